// The water library where its tables print one thing under another's code,
// and the reasons its templates give for pricing an item at its A.5 example:
// every resource a reason calls unpriced has no reference price (a resource
// priced later, G.19.b from its A.4 row, must not keep being called unpriced
// in front of the estimator).
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "pustaka/harga_acuan.h"
#include "pustaka/pustaka.h"

using namespace inti;

namespace {

constexpr std::string_view PENANDA_TANPA_HARGA = " yang tidak berharga contoh di Lampiran IV";
// "analisa A.2.02.5d.1 memuat M.79.c Bahan …, E.16.a Generator … yang tidak berharga …"
const std::regex KODE_SUMBER_DAYA(R"((^|[\s,])([A-Z]{1,3}[a-z]?\.[0-9A-Z][0-9A-Za-z.]*)(?=\s))");

// The codes a reason names between "memuat" and its unpriced mark.
std::vector<std::string> kode_disebut_tanpa_harga(const std::string& cat) {
  const auto akhir = cat.find(PENANDA_TANPA_HARGA);
  if (akhir == std::string::npos) return {};
  const auto awal = cat.rfind(" memuat ", akhir);
  if (awal == std::string::npos) return {};
  const std::string bagian = cat.substr(awal + 8, akhir - awal - 8) + " ";
  std::vector<std::string> kode;
  for (auto it = std::sregex_iterator(bagian.begin(), bagian.end(), KODE_SUMBER_DAYA); it != std::sregex_iterator(); ++it)
    kode.push_back((*it)[2]);
  return kode;
}

TEST(PustakaSda, KodeDibacaDariAlasanContoh) {
  EXPECT_EQ(kode_disebut_tanpa_harga("analisa A.2.02.5d.1 memuat M.79.c Bahan construction joint dan E.16.a Generator (D): "
                                     "Genset 2 KW yang tidak berharga contoh di Lampiran IV (A.4 maupun tabel analisa); "
                                     "G.19.b Grouting pump berharga A.4"),
            (std::vector<std::string>{"M.79.c", "E.16.a"}));
  EXPECT_EQ(kode_disebut_tanpa_harga("analisa A.3.08.2o memuat LS.KABEL Kabel isolasi yang tidak berharga contoh di Lampiran IV"),
            (std::vector<std::string>{"LS.KABEL"}));
  EXPECT_TRUE(kode_disebut_tanpa_harga("Beda harga dengan contoh A.5: 164.073,61").empty());
}

TEST(PustakaSda, SumberDayaAlasanContohTanpaHargaMemangTidakBerharga) {
  const HargaA4& harga = muat_harga_a4_sda();
  if (harga.empty()) GTEST_SKIP() << "daftar harga A.4 belum ada di dalam bangunan";
  int disebut = 0;
  for (const ContohProyek& c : muat_contoh_proyek()) {
    if (c.sektor != "sda") continue;
    for (const BagianContoh& b : c.bag)
      for (const ItemContoh& i : b.item)
        for (const std::string& kode : kode_disebut_tanpa_harga(i.cat.value_or(""))) {
          ++disebut;
          EXPECT_FALSE(harga.contains(kode)) << c.kunci << " " << i.uraian.value_or(i.kode) << ": " << kode
                                             << " disebut tanpa harga, padahal berharga " << harga.at(kode).harga;
        }
  }
  EXPECT_GT(disebut, 0) << "tidak ada alasan contoh SDA yang terbaca";
}

// A table line printing one resource's code for another, told by its printed
// name and price: A.3.07.1b prints its 0,4 m' cube under the code of the
// 0,3 m' cube (M.121.k, 43.200) at 102.400, so the line is the 40 cm cube
// M.121.b and the manual 40 cm armour A.1.07.4.b is priced alike; A.3.09.4c.1
// prints the 5,0 mud pump E.41.b under the code of the 10 one. The note says
// which code the page prints.
TEST(PustakaSda, BarisBerkodeLainDihargaiSumberDayaTercetaknya) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  const KepalaProyek kepala{"p", "sda", std::string(LOKASI_DASAR_A4), std::nullopt};
  auto baris = [&](const char* analisa, const char* awal_kode) -> std::optional<std::pair<std::string, double>> {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, analisa);
    if (!a) return std::nullopt;
    for (const KomponenAhsp& k : a->komponen) {
      const SumberDaya& sd = p->sd[k.sd];
      if (sd.kode.rfind(awal_kode, 0) != 0) continue;
      const auto h = harga_acuan_lokasi(kepala, sd.kode, sd.nama, sd.satuan);
      return std::pair{sd.kode, h ? h->harga : 0.0};
    }
    return std::nullopt;
  };
  struct Kasus {
    const char* analisa;
    const char* awal_kode;
    const char* kode;
    double harga;  // at Kota Bandung, as the program rounds it
    const char* sama_dengan;  // another analysis whose line is the same resource
    std::vector<const char*> catatan;
  };
  const Kasus kasus[] = {
      {"A.3.07.1b", "M.121.", "M.121.b", 102400, "A.1.07.4.b", {"hlm. 1041", "berkode M.121.k", "102.400,00", "M.121.b"}},
      {"A.3.09.4c.1", "E.41.", "E.41.b", 61700, "A.3.09.4b.2", {"hlm. 1787", "berkode E.41.d", "61.656,63", "E.41.b"}},
  };
  for (const Kasus& k : kasus) {
    SCOPED_TRACE(k.analisa);
    const auto dipakai = baris(k.analisa, k.awal_kode);
    ASSERT_TRUE(dipakai.has_value());
    EXPECT_EQ(dipakai->first, k.kode);
    EXPECT_DOUBLE_EQ(dipakai->second, k.harga);
    EXPECT_EQ(baris(k.sama_dengan, k.awal_kode), dipakai);
    const std::string catatan = cari_ahsp_pustaka(*p, k.analisa)->catatan;
    for (const char* teks : k.catatan) EXPECT_NE(catatan.find(teks), std::string::npos) << teks << ": " << catatan;
  }
}

// Where the analysis tables price a resource (their D printed with it) and
// the A.4 row read from the run-in record prints another figure, the table's
// price stays and the note the estimator reads states both figures.
TEST(PustakaSda, CatatanMenyebutHargaTabelDanBarisA4) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  const KepalaProyek kepala{"p", "sda", std::string(LOKASI_DASAR_A4), std::nullopt};
  struct Kasus {
    const char* analisa;
    const char* kode;
    double harga;  // the table's, as the program rounds it at Kota Bandung
    const char* tabel;
    const char* a4;
  };
  const Kasus kasus[] = {
      {"A.3.08.1a.1", "G.13.a", 173100, "173.147,26", "tabel A.4 baris 59"},
      {"A.3.08.1c.1", "G.13.d", 173100, "173.147,26", "405.980,96"},
      {"A.3.07.2.a.3", "G.02.q", 191400, "191.430,84", "286.326,79"},
      {"A.3.07.4b.3", "M.132.f", 25000, "24.960,00", "12.480,00"},
      {"A.3.08.2p", "LKA.50.b", 81700, "81.725,91", "27.323,95"},
  };
  for (const Kasus& k : kasus) {
    SCOPED_TRACE(std::string(k.analisa) + " " + k.kode);
    const AhspPustaka* a = cari_ahsp_pustaka(*p, k.analisa);
    ASSERT_NE(a, nullptr);
    for (const char* teks : {k.kode, k.tabel, k.a4}) EXPECT_NE(a->catatan.find(teks), std::string::npos) << a->catatan;
    const SumberDaya* sd = nullptr;
    for (const KomponenAhsp& c : a->komponen)
      if (p->sd[c.sd].kode == k.kode) sd = &p->sd[c.sd];
    ASSERT_NE(sd, nullptr);
    const auto h = harga_acuan_lokasi(kepala, sd->kode, sd->nama, sd->satuan);
    ASSERT_TRUE(h.has_value());
    EXPECT_DOUBLE_EQ(h->harga, k.harga);
  }
}

}  // namespace
