#include <gtest/gtest.h>

#include "laporan/buku_uji.h"
#include "laporan/excel_tabel.h"

using namespace inti;

namespace {

using S = SelTabel;

const json& bundel() {
  static const json d = {{"proyek", {{"nama", "Rehabilitasi Jalan Sentani"}, {"lokasi", "Kabupaten Jayapura"}}}};
  return d;
}

// Writes one table into a fresh workbook and answers the cells of its sheet
// and the sheet part itself.
struct Tertulis {
  std::map<std::string, uji::SelXml> sel;
  std::string xml;
};

Tertulis tulis(TabelSiap t, const std::string& nama) {
  xlsx::BukuKerja b;
  const GayaSel g = buat_gaya_sel(b);
  auto h = tulis_lembar_tabel(b, g, bundel(), std::move(t));
  EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
  auto isi = b.simpan_memori();
  EXPECT_TRUE(isi.ok());
  if (!isi.ok()) return {};
  uji::simpan_untuk_periksa(nama, *isi);
  std::string xml = uji::bagian_zip(*isi, "xl/worksheets/sheet1.xml");
  return {uji::sel_lembar(xml), xml};
}

TabelSiap tabel_dasar() {
  TabelSiap t;
  t.nama_lembar = "Uji";
  t.judul = "TABEL UJI";
  t.kepala = {"Uraian", "Nilai", "C", "D", "E", "F"};
  return t;
}

TEST(LembarTabel, PenandaBaris) {
  struct Kasus {
    const char* rumus;
    uint32_t baris, grup;  // zero-based
    const char* hasil;
  };
  const Kasus kasus[] = {
      {"=C{r}*D{r}", 11, 6, "=C12*D12"},
      {"=SUM(E{R:0}:E{p})", 11, 6, "=SUM(E7:E11)"},
      {"=B{R:15}", 30, 6, "=B22"},
      {"=B{R:+3}", 7, 6, "=B10"},
      {"=SUM(B{g0}:B{p})", 10, 7, "=SUM(B8:B10)"},
      {"=B{g0}", 8, 6, "=B7"},  // before any group heading
      {"=B{R:5}+B{R:6}*{r}", 40, 6, "=B12+B13*41"},
      {"=1+2", 9, 6, "=1+2"},
  };
  for (const auto& k : kasus) {
    auto r = isi_penanda_baris(k.rumus, k.baris, k.grup, 5);
    ASSERT_TRUE(r.ok()) << k.rumus;
    EXPECT_EQ(*r, k.hasil) << k.rumus;
  }
}

// A builder's broken placeholder ends the sheet with an internal-fault text
// instead of spinning on the same "{R:" for ever.
TEST(LembarTabel, PenandaRusakBerhenti) {
  for (const char* rumus : {"=B{R:", "=B{R:}", "=B{R:x}", "=B{R:-1}", "=B{R:+}", "=B{R:3", "=B{R:1 }",
                            "=B{R:2}+C{R:", "=B{R:99999999999999999999}"}) {
    auto r = isi_penanda_baris(rumus, 9, 6, 5);
    ASSERT_FALSE(r.ok()) << rumus;
    EXPECT_NE(r.pesan().find("kesalahan internal"), std::string::npos) << r.pesan();
  }
  TabelSiap t = tabel_dasar();
  t.baris = {{S::teks_sel("x"), S::rumus("=B{R:", 1.0, true)}};
  xlsx::BukuKerja b;
  auto h = tulis_lembar_tabel(b, buat_gaya_sel(b), bundel(), std::move(t));
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(galat_excel(h.galat()).pesan.rfind("Gagal membuat Excel: kesalahan internal", 0), 0u);
}

TEST(LembarTabel, TanpaBarisCatatanDiBaris8) {
  TabelSiap t = tabel_dasar();
  t.catatan = "Catatan uji";
  auto w = tulis(std::move(t), "tabel_kosong");
  EXPECT_EQ(w.sel["A6"].t, "s");
  EXPECT_EQ(w.sel.count("A7"), 0u);
  EXPECT_EQ(w.sel["A8"].t, "s");
  EXPECT_EQ(w.sel["A8"].s, "");  // no style
}

TEST(LembarTabel, BarisDataCatatanDanLebar) {
  TabelSiap t = tabel_dasar();
  t.lebar = {40, 12, 12, 12, 12, 12, 9};
  t.baris = {{S::teks_sel("a"), S::angka(1.5)},
             {S::teks_sel("#bukan grup di kolom B? tidak"), S::teks_sel("#tetap"), S::kosong()},
             {S::teks_sel("c"), S::rumus("=SUM(B{R:0}:B{p})", 1.5, true), S::rumus("=B{r}/3", 0.5, false)}};
  t.catatan = "Catatan";
  auto w = tulis(std::move(t), "tabel_data");
  // The second row begins with "#": it is a band; the other cells are ignored.
  EXPECT_NE(w.xml.find("<mergeCell ref=\"A8:F8\"/>"), std::string::npos);
  EXPECT_EQ(w.sel["B9"].f, "SUM(B7:B8)");
  EXPECT_EQ(w.sel["C9"].f, "B9/3");
  EXPECT_EQ(w.sel.count("A10"), 0u);
  EXPECT_EQ(w.sel["A11"].t, "s");
  // Flag set: two decimals (style of an Angka cell); clear: four (Koefisien).
  EXPECT_EQ(w.sel["B9"].s, w.sel["B7"].s);
  EXPECT_NE(w.sel["C9"].s, w.sel["B9"].s);
  EXPECT_NE(w.xml.find("<col min=\"7\" max=\"7\" width=\"9\""), std::string::npos);
  EXPECT_NE(w.xml.find("<col min=\"1\" max=\"1\" width=\"40\""), std::string::npos);
}

TEST(LembarTabel, PitaGrupDanG0) {
  TabelSiap t = tabel_dasar();
  t.baris = {{S::teks_sel("#Ruas 1 (faktor timbunan 1,1)"), S::angka(9)},
             {S::teks_sel("1"), S::angka(2)},
             {S::teks_sel("2"), S::angka(3)},
             {S::teks_sel("3"), S::angka(4)},
             {S::teks_sel("Jumlah"), S::rumus("=SUM(B{g0}:B{p})", 9, false)},
             {S::teks_sel("#")},
             {S::teks_sel("x"), S::angka(4), S::rumus("=B{g0}", 4, false), S::teks_sel("#teks biasa")}};
  auto w = tulis(std::move(t), "tabel_grup");
  EXPECT_NE(w.xml.find("<mergeCell ref=\"A7:F7\"/>"), std::string::npos);
  EXPECT_EQ(w.sel["B7"].v, "");  // the other cells of a band row are not written
  EXPECT_EQ(w.sel["B11"].f, "SUM(B8:B10)");
  EXPECT_NE(w.xml.find("<mergeCell ref=\"A12:F12\"/>"), std::string::npos);
  EXPECT_EQ(w.sel["A12"].t, "s");  // "#" alone: an empty band
  EXPECT_EQ(w.sel["C13"].f, "B13");  // a group's first row may refer to itself by {g0}
  EXPECT_EQ(w.sel["D13"].t, "s");    // "#" past column A is plain text
}

// A group sum directly under its band covers no row: writing the placeholder
// range would give SUM(B8:B7), which spans its own cell. The computed value
// stands in for it.
TEST(LembarTabel, GrupTanpaBarisTidakTerbalik) {
  TabelSiap t = tabel_dasar();
  t.baris = {{S::teks_sel("#Ruas kosong")}, {S::teks_sel("Jumlah"), S::rumus("=SUM(B{g0}:B{p})", 0, false)},
             {S::teks_sel("#Ruas 2")}, {S::teks_sel("1"), S::angka(5)},
             {S::teks_sel("Jumlah"), S::rumus("=SUM(B{g0}:B{p})", 5, false)}};
  auto w = tulis(std::move(t), "tabel_grup_kosong");
  EXPECT_EQ(w.sel["B8"].f, "");
  EXPECT_EQ(w.sel["B8"].v, "0");
  EXPECT_EQ(w.sel["B11"].f, "SUM(B10:B10)");
}

TEST(LembarTabel, KegagalanPenulisDiteruskan) {
  TabelSiap t = tabel_dasar();
  t.nama_lembar = "a[b]";
  xlsx::BukuKerja b;
  EXPECT_FALSE(tulis_lembar_tabel(b, buat_gaya_sel(b), bundel(), std::move(t)).ok());
}

}  // namespace
