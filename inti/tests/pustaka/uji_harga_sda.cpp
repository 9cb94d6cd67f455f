// The water-resources library against the tables the annex prints: the unit
// price at the reference prices of Kota Bandung, and the names its lines show.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "berkas/lembar.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"

using namespace inti;

namespace {

// How near the program's D must come to the printed D for an analysis to be
// marked as printed; beyond it the review file names the analysis and why.
constexpr double BATAS_SEPERTI_TERCETAK = 0.01;
constexpr double SATU_SEN = 0.01;
constexpr std::string_view SEPERTI_TERCETAK = "seperti tercetak";

std::string berkas_tinjauan() {
  // The review file sits beside the library's documents, outside the build.
  return std::string(POLTEVRA_UJI_DATA) + "/../../data/tinjauan-pustaka-sda.csv";
}

// Rows of the review file by column name; empty when the file is not there.
std::vector<std::map<std::string, std::string>> baca_tinjauan() {
  std::ifstream f(berkas_tinjauan());
  std::vector<std::map<std::string, std::string>> hasil;
  std::string baris;
  if (!std::getline(f, baris)) return hasil;
  const auto kolom = pecah_baris_csv(baris, ',');
  while (std::getline(f, baris)) {
    const auto sel = pecah_baris_csv(baris, ',');
    std::map<std::string, std::string> r;
    for (std::size_t i = 0; i < kolom.size() && i < sel.size(); ++i) r[kolom[i]] = sel[i];
    hasil.push_back(std::move(r));
  }
  return hasil;
}


// D of a library analysis as a project at Kota Bandung prices it: each line
// coefficient × reference price rounded to the sen, summed.
double d_kota_bandung(const Pustaka& p, const AhspPustaka& a) {
  const KepalaProyek kepala{"p", "sda", std::string(LOKASI_DASAR_A4), std::nullopt};
  double d = 0;
  for (const auto& k : a.komponen) {
    const SumberDaya& sd = p.sd[k.sd];
    const auto h = harga_acuan_lokasi(kepala, sd.kode, sd.nama, sd.satuan);
    d += jumlah_komponen(k.koef, h ? h->harga : 0);
  }
  return d;
}

TEST(HargaSda, AnalisaSepertiTercetakAtauDisebutDiTinjauan) {
  const Pustaka* p = pustaka_sektor("sda");
  const auto tinjauan = baca_tinjauan();
  if (!p || tinjauan.empty()) GTEST_SKIP() << "pustaka SDA atau " << berkas_tinjauan() << " tidak ada";
  std::size_t tercetak = 0, ditinjau = 0;
  for (const auto& r : tinjauan) {
    const std::string& kode = r.at("kode");
    if (r.at("D_tercetak").empty()) continue;
    const AhspPustaka* a = cari_ahsp_pustaka(*p, kode);
    ASSERT_NE(a, nullptr) << kode << " ditinjau tetapi tidak ada di pustaka";
    const double d = d_kota_bandung(*p, *a), cetak = std::stod(r.at("D_tercetak"));
    SCOPED_TRACE(kode + ": D " + std::to_string(d) + ", tercetak " + std::to_string(cetak));
    // The review's own figure is what the program computes.
    EXPECT_NEAR(std::stod(r.at("D_acuan")), d, SATU_SEN);
    const bool dekat = std::fabs(d - cetak) <= BATAS_SEPERTI_TERCETAK * cetak;
    if (r.at("harga_satuan") == SEPERTI_TERCETAK) {
      ++tercetak;
      EXPECT_TRUE(dekat);
    } else {
      ++ditinjau;
      EXPECT_FALSE(dekat) << "beda yang sudah tidak ada masih disebut";
      EXPECT_EQ(r.at("harga_satuan").rfind("beda ", 0), 0u) << r.at("harga_satuan");
      EXPECT_FALSE(r.at("alasan_harga").empty());
    }
  }
  EXPECT_GT(tercetak, ditinjau);
}

std::string rapat(std::string_view s) {
  std::string t;
  for (unsigned char c : s)
    if (std::isalnum(c)) t += static_cast<char>(std::tolower(c));
  return t;
}

// The code-less resources we name ourselves ("SDA.") and the other resources
// the annex prints under one code ("E.27.c#loader") own no name of the annex.
bool kode_lampiran(std::string_view kode) {
  return kode.rfind("SDA.", 0) != 0 && kode.find('#') == std::string_view::npos;
}

// A line of a water analysis shows a name of its own resource, never the
// name of another coded resource of the same unit: name, code, unit and
// price of a shown line belong together.
TEST(HargaSda, NamaBarisMilikKodenya) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> pemilik;  // (name, unit) -> codes
  for (const auto& sd : p->sd)
    if (kode_lampiran(sd.kode)) pemilik[{rapat(sd.nama), rapat(sd.satuan)}].push_back(sd.kode);
  for (const auto& a : p->ahsp) {
    if (a.kode.rfind("A.", 0) != 0) continue;
    for (const auto& k : a.komponen) {
      const SumberDaya& sd = p->sd[k.sd];
      const std::string nama = k.nama_alt.value_or(sd.nama);
      auto it = pemilik.find({rapat(nama), rapat(sd.satuan)});
      if (it == pemilik.end() || rapat(nama) == rapat(sd.nama)) continue;
      for (const auto& lain : it->second)
        EXPECT_EQ(lain, sd.kode) << a.kode << ": baris " << sd.kode << " tampil dengan nama " << nama << " milik " << lain;
    }
  }
}

}  // namespace
