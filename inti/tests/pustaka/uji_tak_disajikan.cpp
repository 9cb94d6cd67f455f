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

// The left-out rows are read with the search's own words: an abbreviation
// the annex prints ("Pas.") or the estimator types ("psg."), a word's other
// forms ("pasang" in "Pemasangan"), the code; and no more than those: every
// hit lies under `awalan`, and a query whose words no left-out title holds
// finds none.
struct KasusKata {
  const char* sektor;
  const char* q;
  const char* kode;    // a row it must find; null when it must find none
  const char* awalan;  // every hit's code begins with it
};

void PrintTo(const KasusKata& k, std::ostream* os) { *os << k.sektor << " \"" << k.q << "\""; }

class TakDisajikanKata : public ::testing::TestWithParam<KasusKata> {};

TEST_P(TakDisajikanKata, DicariSepertiPencarianPustaka) {
  const KasusKata& k = GetParam();
  if (daftar_tak_disajikan(k.sektor).empty()) GTEST_SKIP() << "daftar analisa tak disajikan belum dibangun";
  const CariTakDisajikan c = cari_tak_disajikan(k.sektor, k.q, "uji", daftar_tak_disajikan(k.sektor).size());
  ASSERT_EQ(c.hasil.size(), c.jumlah);
  if (!k.kode) {
    EXPECT_EQ(c.jumlah, 0u) << c.hasil.dump();
    return;
  }
  bool ada = false;
  for (const auto& h : c.hasil) {
    const std::string kode = h["kode"];
    ada = ada || kode == k.kode;
    EXPECT_EQ(kode.rfind(k.awalan, 0), 0u) << kode << " " << h["uraian"];
  }
  EXPECT_TRUE(ada) << c.hasil.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Kata, TakDisajikanKata,
    ::testing::Values(
        // Printed "Pas. Bata Merah": the full word finds it, the printed abbreviation too, and neither the
        // stone masonry "Pas. Batu Belah" beside it.
        KasusKata{"sda", "pasangan bata merah", "A.3.11.2a.1.a", "A.3.11.2"},
        KasusKata{"sda", "Pas. Bata Merah mortar tipe M", "A.3.11.2a.1.a", "A.3.11.2"},
        KasusKata{"sda", "pasangan batu belah mortar", "A.3.11.1a.1.g", "A.3.11.1"},
        // Typed abbreviation, printed full word.
        KasusKata{"sda", "psg. batu kosong teratur", "A.1.02.4a.1.e", "A.1.02.4a."},
        // The root typed, its pe-an form printed, and the other way round.
        KasusKata{"sda", "pasang wrapping pipa baja", "A.3.08.3.6.a", "A.3.08.3.6."},
        KasusKata{"bm", "pasang tabung penyuntik", "8.1.(3)", "8.1.(3)"},
        KasusKata{"sda", "pemasangan geotekstil land base", "A.1.07.7.a", "A.1.07.7.a"},
        // Codes, the road's with its brackets.
        KasusKata{"sda", "A.3.11.2a.1.a", "A.3.11.2a.1.a", "A.3.11.2a.1.a"},
        KasusKata{"bm", "8.1.(3)", "8.1.(3)", "8.1.(3)"},
        // Words of served works only: no left-out row answers.
        KasusKata{"sda", "pasangan bata ringan", nullptr, ""},
        KasusKata{"bm", "pemasangan rambu jalan", nullptr, ""}));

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
