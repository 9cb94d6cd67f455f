// An analysis the annex prints and the library leaves out is found by its
// code and by the words of its title in every edition, and says it is not
// served, why and on which page, so that the estimator prices it as an own
// analysis.
#include <gtest/gtest.h>

#include <string>

#include "bantu.h"
#include "dasar/data_bawaan.h"
#include "pustaka/pustaka.h"
#include "pustaka/tak_disajikan.h"

using namespace inti;

namespace {

struct KasusTakDisajikan {
  const char* sektor;
  const char* lokasi;
  const char* kode;
  const char* kata;    // what an estimator types for the work
  const char* alasan;  // a part of the reason the review file gives
  const char* hlm;     // the printed page as the message cites it
};

void PrintTo(const KasusTakDisajikan& k, std::ostream* os) { *os << k.sektor << " " << k.kode; }

class TakDisajikanTiapEdisi : public uji::UjiProyek, public ::testing::WithParamInterface<KasusTakDisajikan> {
 protected:
  void SetUp() override {
    if (!dokumen_bawaan(berkas_data::TAK_DISAJIKAN)) GTEST_SKIP() << "daftar analisa tak disajikan belum dibangun";
    buat("Proyek uji", GetParam().lokasi, GetParam().sektor);
  }
  std::string versi() const { return versi_pustaka_sektor(GetParam().sektor).value_or("?"); }

  // The search answer names the analysis with its reason and page, apart from the served hits.
  void periksa_cari(const std::string& q) {
    const KasusTakDisajikan& k = GetParam();
    SCOPED_TRACE(q);
    json r = ok("ahsp.cari", {{"q", q}});
    ASSERT_TRUE(r.contains("tak_disajikan")) << r.dump();
    const json* entri = nullptr;
    for (const auto& e : r["tak_disajikan"])
      if (e["kode"] == k.kode) entri = &e;
    ASSERT_NE(entri, nullptr) << r["tak_disajikan"].dump();
    EXPECT_NE((*entri)["alasan"].get<std::string>().find(k.alasan), std::string::npos);
    EXPECT_EQ((*entri)["halaman"].dump(), k.hlm);
    for (const auto& h : r["hasil"]) EXPECT_NE(h["kode"], k.kode);
    const std::string pesan = (*entri)["pesan"];
    EXPECT_NE(pesan.find("tidak disajikan di pustaka " + versi()), std::string::npos) << pesan;
    EXPECT_NE(pesan.find(std::string("hlm. ") + k.hlm), std::string::npos) << pesan;
  }
};

TEST_P(TakDisajikanTiapEdisi, LihatMenyebutAlasanDanHalaman) {
  const KasusTakDisajikan& k = GetParam();
  const std::string p = pesan("ahsp.lihat", {{"kode", k.kode}});
  EXPECT_EQ(p.rfind(std::string("Analisa ") + k.kode + " \"", 0), 0u) << p;
  EXPECT_NE(p.find("tidak disajikan di pustaka " + versi() + ": "), std::string::npos) << p;
  EXPECT_NE(p.find(k.alasan), std::string::npos) << p;
  EXPECT_NE(p.find(std::string("hlm. ") + k.hlm + ")"), std::string::npos) << p;
  EXPECT_NE(p.find("Hargai sebagai analisa sendiri."), std::string::npos) << p;
}

TEST_P(TakDisajikanTiapEdisi, DicariDenganKode) {
  periksa_cari(GetParam().kode);
  // Alone under its code: the library holds nothing else there, so the note says it.
  json r = ok("ahsp.cari", {{"q", GetParam().kode}});
  if (r["jumlah"] == 0) {
    EXPECT_NE(r["catatan"].get<std::string>().find("tidak disajikan"), std::string::npos) << r["catatan"];
  }
}

TEST_P(TakDisajikanTiapEdisi, DicariDenganKata) { periksa_cari(GetParam().kata); }

INSTANTIATE_TEST_SUITE_P(
    Edisi, TakDisajikanTiapEdisi,
    ::testing::Values(
        KasusTakDisajikan{"ck", "Kota Bandung", "1.1.2.6", "jalan sementara jalan tanah", "analisa gabungan", "5258"},
        // The road estimator's words: "pondasi" as commonly written, the annex prints "Fondasi".
        KasusTakDisajikan{"bm", "Kabupaten Cianjur", "5.1.(2a)", "lapis pondasi agregat kelas B",
                          "transkripsi berharga tidak berjumlah F", "625"},
        KasusTakDisajikan{"sda", "Kabupaten Tangerang", "A.1.07.4.j", "armor blok beton 1,0 ton",
                          "baris bahan hilang dari transkripsi", "1025"},
        // Served before with sand and cement only: its printed bricks line is lost.
        KasusTakDisajikan{"sda", "Kabupaten Tangerang", "A.3.11.2a.1.a", "bata merah mortar manual",
                          "judul \"Pas. Bata Merah\" tanpa baris bata merah", "1806"}));

TEST(TakDisajikan, KodeDiPustakaTidakTercatat) {
  // A code the library serves is never listed as left out.
  for (const char* sektor : {"ck", "bm", "sda"}) {
    const Pustaka* p = pustaka_sektor(sektor);
    if (!p) continue;
    for (const auto& t : daftar_tak_disajikan(sektor))
      EXPECT_EQ(cari_ahsp_pustaka(*p, t.kode), nullptr) << sektor << " " << t.kode;
  }
  EXPECT_TRUE(daftar_tak_disajikan("xx").empty());
  EXPECT_EQ(tak_disajikan_kode("sda", "A.9.99"), nullptr);
}

}  // namespace
