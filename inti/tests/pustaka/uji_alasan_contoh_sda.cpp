// The reasons the water templates give for pricing an item at its A.5
// example: every resource a reason calls unpriced has no reference price.
// A resource priced later (G.19.b from its A.4 row) must not keep being
// called unpriced in front of the estimator.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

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

TEST(AlasanContohSda, KodeDibacaDariAlasan) {
  EXPECT_EQ(kode_disebut_tanpa_harga("analisa A.2.02.5d.1 memuat M.79.c Bahan construction joint dan E.16.a Generator (D): "
                                     "Genset 2 KW yang tidak berharga contoh di Lampiran IV (A.4 maupun tabel analisa); "
                                     "G.19.b Grouting pump berharga A.4"),
            (std::vector<std::string>{"M.79.c", "E.16.a"}));
  EXPECT_EQ(kode_disebut_tanpa_harga("analisa A.3.08.2o memuat LS.KABEL Kabel isolasi yang tidak berharga contoh di Lampiran IV"),
            (std::vector<std::string>{"LS.KABEL"}));
  EXPECT_TRUE(kode_disebut_tanpa_harga("Beda harga dengan contoh A.5: 164.073,61").empty());
}

TEST(AlasanContohSda, SumberDayaTanpaHargaMemangTidakBerharga) {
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

}  // namespace
