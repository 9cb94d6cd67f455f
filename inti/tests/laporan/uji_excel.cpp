/*
 * Checks the workbook writer and the formula and style helpers built on it, from column letters to
 * charts and refused input. A test fills sheets through BukuKerja, saves them to bytes and reads
 * these back, either with the engine's own spreadsheet reader or by searching the XML parts for
 * exact markup, so attribute order and the spelling of numbers matter too. Rows and columns given
 * to the writer count from 0, while references in the file count from 1: row 5, column 1 is B6.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "bantu.h"
#include "berkas/lembar.h"
#include "laporan/buku_uji.h"
#include "laporan/excel.h"

using namespace inti;
namespace fs = std::filesystem;

namespace {

// A failed save is reported and gives an empty string, so the checks after it run on missing
// content instead of on an error result.
std::string simpan(xlsx::BukuKerja& b) {
  auto isi = b.simpan_memori();
  EXPECT_TRUE(isi.ok()) << (isi.ok() ? "" : isi.pesan());
  return isi.ok() ? *isi : std::string();
}

// Column names have no zero digit. The 26 names of one letter and 676 of two fill the indexes 0 to
// 701, so 702 is the first with three. The reference helper takes the row first, then the column.
TEST(ExcelTulis, HurufKolom) {
  const std::pair<uint32_t, const char*> kasus[] = {{0, "A"},   {25, "Z"},   {26, "AA"}, {27, "AB"},
                                                    {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
  for (auto [k, h] : kasus) EXPECT_EQ(xlsx::huruf_kolom(k), h) << k;
  EXPECT_EQ(xlsx::sel_a1(4, 5), "F5");
}

// Numbers inside formula text need a decimal point and are spelled out without an exponent.
// Negative zero loses its sign, and NaN or infinity becomes 0, since neither can stand in a
// formula.
TEST(ExcelTulis, AngkaRumus) {
  const std::pair<double, const char*> kasus[] = {{1234.5, "1234.5"}, {3.0, "3"},     {0.1, "0.1"},
                                                  {1e-7, "0.0000001"}, {-2.25, "-2.25"}, {-0.0, "0"},
                                                  {1e21, "1000000000000000000000"}};
  for (auto [x, t] : kasus) EXPECT_EQ(angka_rumus(x), t) << x;
  EXPECT_EQ(angka_rumus(std::nan("")), "0");
  EXPECT_EQ(angka_rumus(std::numeric_limits<double>::infinity()), "0");
  // The rows are indexes from 0 and column 2 is C, so 7, 9 and 12 become C8, C10 and C13. An empty
  // list must still give a valid formula.
  EXPECT_EQ(rumus_jumlah_sel({7, 9, 12}, 2), "=C8+C10+C13");
  EXPECT_EQ(rumus_jumlah_sel({}, 2), "=0");
}

// What is written reads back through the engine's own spreadsheet reader,
// including texts that need escaping.
TEST(ExcelTulis, IsiTerbacaKembali) {
  xlsx::BukuKerja b;
  auto l = b.tambah_lembar("Data & <Uji>");
  ASSERT_TRUE(l.ok());
  // Each text tests something different: markup characters, leading blanks that XML readers may
  // drop, a literal _x0041_ that the format would otherwise read as an escaped "A", a control
  // character XML cannot hold, and letters beyond ASCII.
  const std::string sulit[] = {"A & B < C > \"D\"", "  spasi depan", "_x0041_ harfiah", std::string("tab\tdan\x01kontrol"),
                               "Ruang · Lantai › 2"};
  for (uint32_t i = 0; i < std::size(sulit); ++i) ASSERT_TRUE((*l)->tulis_teks(i, 0, sulit[i]).ok());
  ASSERT_TRUE((*l)->tulis_angka(0, 1, 1234.5).ok());
  ASSERT_TRUE((*l)->tulis_angka(1, 1, 7).ok());
  ASSERT_TRUE((*l)->tulis_angka(1, 1, 8).ok());  // the later write wins
  // The result comes from the caller and is stored beside the formula: 1234.5 plus the 8 of the
  // later write.
  ASSERT_TRUE((*l)->tulis_rumus(2, 1, "=B1+B2", 1242.5).ok());
  const std::string isi = simpan(b);
  uji::simpan_untuk_periksa("tulis_isi", isi);

  auto lembar = baca_lembar_kerja(isi, "uji.xlsx");
  ASSERT_TRUE(lembar.ok()) << lembar.pesan();
  ASSERT_EQ(lembar->size(), 1u);
  EXPECT_EQ((*lembar)[0].nama, "Data & <Uji>");
  const auto& baris = (*lembar)[0].baris;
  // The reader trims cell texts, so the kept blanks are checked in the part itself.
  for (uint32_t i = 0; i < std::size(sulit); ++i) EXPECT_EQ(baris[i][0], potong_spasi(sulit[i])) << i;
  EXPECT_NE(uji::bagian_zip(isi, "xl/sharedStrings.xml").find("<t xml:space=\"preserve\">  spasi depan</t>"),
            std::string::npos);
  // The reader returns numbers as text with a decimal comma, whatever the stored spelling.
  EXPECT_EQ(baris[0][1], "1234,5");
  EXPECT_EQ(baris[1][1], "8");
  EXPECT_EQ(baris[2][1], "1242,5");
}

TEST(ExcelTulis, RumusMembawaNilaiCache) {
  xlsx::BukuKerja b;
  auto l = b.tambah_lembar("R");
  ASSERT_TRUE(l.ok());
  ASSERT_TRUE(tulis_rumus(**l, 0, 0, "=1/3", 1.0 / 3.0, xlsx::GAYA_BAWAAN).ok());
  // The free function stores 0 for a NaN result, whereas the sheet's own tulis_angka refuses a
  // number that is not finite.
  ASSERT_TRUE(tulis_rumus(**l, 1, 0, "=A1*0", std::nan(""), xlsx::GAYA_BAWAAN).ok());
  ASSERT_TRUE((*l)->tulis_rumus(2, 0, "=\"PPN \"&11&\"%\"", std::string("PPN 11%")).ok());
  // An empty cache writes the formula without a stored value, leaving the result to the
  // spreadsheet program.
  ASSERT_TRUE((*l)->tulis_rumus(3, 0, "=A1<2", xlsx::NilaiCache{}).ok());
  const std::string isi = simpan(b);
  uji::simpan_untuk_periksa("tulis_rumus", isi);
  auto sel = uji::sel_lembar(uji::bagian_zip(isi, "xl/worksheets/sheet1.xml"));
  EXPECT_EQ(sel["A1"].f, "1/3");
  EXPECT_EQ(std::stod(sel["A1"].v), 1.0 / 3.0);  // shortest text that reads back exactly
  EXPECT_EQ(sel["A2"].v, "0");
  // "str" marks a formula result kept as text in the cell itself, not as an index into the shared
  // texts.
  EXPECT_EQ(sel["A3"].t, "str");
  // Formulas are read back as they stand in the XML, so quotes and ampersands are still escaped
  // here.
  EXPECT_EQ(sel["A3"].f, "&quot;PPN &quot;&amp;11&amp;&quot;%&quot;");
  EXPECT_EQ(sel["A3"].v, "PPN 11%");
  EXPECT_EQ(sel["A4"].f, "A1&lt;2");
  EXPECT_EQ(sel["A4"].v, "");
}

TEST(ExcelTulis, KesalahanPenulis) {
  xlsx::BukuKerja b;
  EXPECT_FALSE(b.simpan_memori().ok());  // no sheet
  // In turn: empty, brackets, a colon, a leading apostrophe, and 40 characters where a sheet name
  // may have 31.
  for (const char* nama : {"", "a[b]", "x:y", "'kutip", "Nama yang jauh lebih panjang dari 31 kar"})
    EXPECT_FALSE(b.tambah_lembar(nama).ok()) << nama;
  ASSERT_TRUE(b.tambah_lembar("BoQ").ok());
  // Sheet names are compared without regard to case, as spreadsheet programs do.
  EXPECT_EQ(b.tambah_lembar("boq").pesan(), "nama lembar sudah dipakai: boq");
  xlsx::Lembar& l = **b.tambah_lembar("L");
  // The limits are counts, so the constant itself is the first index outside the sheet.
  EXPECT_FALSE(l.tulis_teks(xlsx::BARIS_MAKS, 0, "x").ok());
  EXPECT_FALSE(l.tulis_teks(0, xlsx::KOLOM_MAKS, "x").ok());
  EXPECT_FALSE(l.tulis_teks(0, 0, "x", 99).ok());
  // The byte C3 opens a two-byte UTF-8 character, but 28 cannot continue one.
  EXPECT_FALSE(l.tulis_teks(0, 0, std::string("\xC3\x28")).ok());
  EXPECT_FALSE(l.tulis_teks(0, 0, std::string(xlsx::PANJANG_TEKS_SEL_MAKS + 1, 'a')).ok());
  EXPECT_FALSE(l.tulis_angka(0, 0, std::numeric_limits<double>::infinity()).ok());
  EXPECT_FALSE(l.tulis_rumus(0, 0, "A1+1", 0.0).ok());
  EXPECT_TRUE(l.gabung(0, 1, 0, 4, "ok").ok());
  // The merge above covers B1:E1, and this one starts at E1, so a single shared cell is enough to
  // refuse it.
  EXPECT_FALSE(l.gabung(0, 4, 1, 5, "bertumpuk").ok());
  EXPECT_FALSE(l.gabung(2, 2, 2, 2, "satu sel").ok());
  EXPECT_FALSE(l.lebar_kolom(0, 0, 300).ok());
  xlsx::AturHalaman h;
  h.kiri = -1;
  EXPECT_FALSE(l.atur_halaman(h).ok());
}

// Sheets written in one order and shown in another: the tabs follow the
// order in which they are attached, and a name stays unique across both ways.
// A merge meets an earlier one on any shared cell, also on a row below the
// earlier merge's first row.
TEST(ExcelTulis, GabunganBertumpukDiBarisManaPun) {
  xlsx::BukuKerja b;
  xlsx::Lembar& l = **b.tambah_lembar("L");
  // Covers A4:B7. The cases below give first row, first column, last row and last column in the
  // same way.
  ASSERT_TRUE(l.gabung(3, 0, 6, 1, "tinggi").ok());
  struct Kasus {
    uint32_t b1;
    uint16_t k1;
    uint32_t b2;
    uint16_t k2;
    bool diterima;
  };
  const Kasus kasus[] = {
      {5, 1, 7, 2, false},  // meets row 5 of the earlier one
      {6, 0, 6, 2, false},  // its last row
      {0, 1, 3, 1, false},  // its first row, from above
      {4, 2, 5, 3, true},   // beside it
      {7, 0, 7, 1, true},   // below it
  };
  // All cases use the same sheet, so the two accepted ones also show that a refused merge leaves
  // no trace: the first refused one, B6:C8, shares a cell with each of them.
  for (const Kasus& k : kasus)
    EXPECT_EQ(l.gabung(k.b1, k.k1, k.b2, k.k2, "x").ok(), k.diterima) << k.b1 << "," << k.k1;
}

// buat_lembar gives a sheet that is not yet among the tabs; pasang_lembar puts it at the end.
// "Kedua" is filled first but attached after "Pertama", so it becomes the second tab.
TEST(ExcelTulis, LembarTerpisahDipasangKemudian) {
  xlsx::BukuKerja b, lain;
  auto kedua = b.buat_lembar("Kedua");
  ASSERT_TRUE(kedua.ok());
  ASSERT_TRUE((*kedua)->tulis_teks(0, 0, "isi kedua").ok());
  ASSERT_TRUE(b.tambah_lembar("Pertama").ok());
  auto ganda = b.buat_lembar("pertama");
  EXPECT_EQ(ganda.ok() ? "" : ganda.pesan(), "nama lembar sudah dipakai: pertama");
  auto asing = lain.buat_lembar("Asing");
  ASSERT_TRUE(asing.ok());
  // A sheet can only be attached to the workbook that created it.
  EXPECT_FALSE(b.pasang_lembar(std::move(*asing)).ok());
  // Names are checked against attached sheets, both at creation and again when attaching. A second
  // "Kedua" can therefore be created while the first is still loose, but not attached after it.
  auto sama = b.buat_lembar("Kedua");
  ASSERT_TRUE(sama.ok());
  ASSERT_TRUE(b.pasang_lembar(std::move(*kedua)).ok());
  EXPECT_FALSE(b.pasang_lembar(std::move(*sama)).ok());  // taken meanwhile
  const std::string isi = simpan(b);
  const std::string buku = uji::bagian_zip(isi, "xl/workbook.xml");
  EXPECT_LT(buku.find("name=\"Pertama\""), buku.find("name=\"Kedua\""));
  EXPECT_NE(uji::bagian_zip(isi, "xl/worksheets/sheet2.xml").find("<c r=\"A1\" t=\"s\">"), std::string::npos);
}

TEST(ExcelTulis, GabunganLebarHalamanDanNama) {
  xlsx::BukuKerja b;
  const GayaSel g = buat_gaya_sel(b);
  auto l = b.tambah_lembar("Rekap'an");
  ASSERT_TRUE(l.ok());
  ASSERT_TRUE((*l)->gabung(5, 1, 5, 4, "Jumlah", g.bagian).ok());
  ASSERT_TRUE((*l)->lebar_kolom(0, 2, 9).ok());
  // The later width replaces the earlier one for the third column only, so the range 0-2 is
  // written as two entries, 1-2 and 3.
  ASSERT_TRUE((*l)->lebar_kolom(2, 2, 12.5).ok());
  ASSERT_TRUE((*l)->tinggi_baris(9, 30).ok());
  xlsx::AturHalaman h;
  h.kertas = 9;
  h.orientasi = xlsx::Orientasi::mendatar;
  h.kiri = h.kanan = 0.5;
  // One page wide and 0 high means the height is left free, so long sheets run on over further
  // pages.
  h.muat_lebar = 1;
  h.muat_tinggi = 0;
  h.baris_judul = {{5, 5}};
  h.teks_kaki = "&CHalaman &P dari &N";
  ASSERT_TRUE((*l)->atur_halaman(h).ok());
  // An apostrophe in a sheet name is doubled inside the quoted reference. Defined names, like
  // sheet names, are unique regardless of case.
  ASSERT_TRUE(b.tambah_nama("Total_RAB", "'Rekap''an'!$F$14").ok());
  EXPECT_FALSE(b.tambah_nama("total_rab", "'Rekap''an'!$F$15").ok());
  const std::string isi = simpan(b);
  uji::simpan_untuk_periksa("tulis_halaman", isi);

  const std::string xml = uji::bagian_zip(isi, "xl/worksheets/sheet1.xml");
  EXPECT_NE(xml.find("<mergeCell ref=\"B6:E6\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<col min=\"1\" max=\"2\" width=\"9\" customWidth=\"1\"/><col min=\"3\" max=\"3\" width=\"12.5\""),
            std::string::npos);
  // A row with a set height is written even though it has no cells.
  EXPECT_NE(xml.find("<row r=\"10\" ht=\"30\" customHeight=\"1\"></row>"), std::string::npos);
  EXPECT_NE(xml.find("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>"), std::string::npos);
  EXPECT_NE(xml.find("<pageSetup paperSize=\"9\" fitToWidth=\"1\" fitToHeight=\"0\" orientation=\"landscape\"/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<pageMargins left=\"0.5\" right=\"0.5\" top=\"0.75\""), std::string::npos);
  EXPECT_NE(xml.find("<oddFooter>&amp;CHalaman &amp;P dari &amp;N</oddFooter>"), std::string::npos);
  auto sel = uji::sel_lembar(xml);
  // Every cell of the merge carries the style, not just the first, so the border can run round the
  // whole merged area.
  for (const char* r : {"B6", "C6", "D6", "E6"}) EXPECT_EQ(sel[r].s, std::to_string(g.bagian)) << r;
  const std::string buku = uji::bagian_zip(isi, "xl/workbook.xml");
  EXPECT_NE(buku.find("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'Rekap''an'!$6:$6</definedName>"),
            std::string::npos);
  EXPECT_NE(buku.find("<definedName name=\"Total_RAB\">'Rekap''an'!$F$14</definedName>"), std::string::npos);
}

TEST(ExcelTulis, GayaSelBersama) {
  xlsx::BukuKerja b;
  const GayaSel g = buat_gaya_sel(b);
  EXPECT_EQ(buat_gaya_sel(b).total, g.total);  // equal formats share one index
  // Eight different formats and the default style make the nine entries expected in cellXfs; the
  // second buat_gaya_sel call above adds none.
  const xlsx::Gaya semua[] = {g.judul, g.kepala, g.teks, g.bagian, g.angka, g.total, g.koefisien, g.persen};
  ASSERT_TRUE(b.tambah_lembar("G").ok());
  const std::string gaya = uji::bagian_zip(simpan(b), "xl/styles.xml");
  for (const char* f : {"formatCode=\"#,##0.00\"", "formatCode=\"#,##0\"", "formatCode=\"#,##0.0000\"",
                        "formatCode=\"0.00\"", "<fgColor rgb=\"FFE8F0FC\"/>", "<fgColor rgb=\"FFF3F6FB\"/>",
                        "<b/><sz val=\"13\"/>", "<alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/>",
                        "<cellXfs count=\"9\">"})
    EXPECT_NE(gaya.find(f), std::string::npos) << f;
  // Every style but the title draws borders.
  const auto f = format_gaya_sel();
  EXPECT_FALSE(f.judul.garis_tipis);
  for (const auto* x : {&f.kepala, &f.teks, &f.bagian, &f.angka, &f.total, &f.koefisien, &f.persen})
    EXPECT_TRUE(x->garis_tipis);
  EXPECT_EQ(std::set<xlsx::Gaya>(std::begin(semua), std::end(semua)).size(), 8u);
}

// Two sheets, the first with a chart, filled the same way each time.
void isi_dua_lembar(xlsx::BukuKerja& b, bool alirkan) {
  xlsx::Lembar* a = *b.tambah_lembar("Jadwal");
  // Only 40 different texts occur in the 3,000 rows, so most text cells refer to an entry that
  // already exists.
  for (uint32_t r = 0; r < 3000; ++r) {
    ASSERT_TRUE(a->tulis_teks(r, 0, "Pekerjaan " + std::to_string(r % 40)).ok());
    ASSERT_TRUE(a->tulis_rumus(r, 1, "=" + xlsx::sel_a1(r, 2) + "*2", double(r) * 2).ok());
    ASSERT_TRUE(a->tulis_angka(r, 2, r).ok());
  }
  xlsx::GrafikKombinasi g;
  g.judul = "Kurva S";
  g.rujukan_kategori = "'Jadwal'!$A$1:$A$3";
  g.batang = {"Bobot", "'Jadwal'!$B$1:$B$3", {0, 2, 4}, "#4472C4"};
  g.garis = {"Kumulatif", "'Jadwal'!$C$1:$C$3", {0, 1, 2}, "#ED7D31"};
  ASSERT_TRUE(a->sisipkan_grafik(0, 5, g).ok());
  if (alirkan) {
    // Writes the first sheet out before the second one exists; from here on it is closed to
    // changes.
    ASSERT_TRUE(b.alirkan().ok());
  }
  xlsx::Lembar* c = *b.tambah_lembar("Catatan");
  // This text already occurs on the first sheet, so its shared index must come out the same even
  // when that sheet has been written out.
  ASSERT_TRUE(c->tulis_teks(0, 0, "Pekerjaan 7").ok());
  ASSERT_TRUE(c->sisipkan_grafik(2, 0, g).ok());
  if (alirkan) {
    // A written sheet takes nothing more, whatever the kind of write.
    EXPECT_FALSE(a->tulis_angka(5000, 0, 1).ok());
    EXPECT_FALSE(a->lebar_kolom(0, 0, 10).ok());
    EXPECT_FALSE(a->garis_tipis(0, 0, 1, 1).ok());
  }
}

// Writing sheets into the archive as they are finished gives the same file
// as writing them all at the save.
TEST(ExcelTulis, LembarDialirkanSamaDenganSekaligus) {
  xlsx::BukuKerja sekaligus, bertahap;
  isi_dua_lembar(sekaligus, false);
  isi_dua_lembar(bertahap, true);
  const std::string isi = simpan(bertahap);
  // Compares the whole archive byte for byte, so the order of parts and the numbering of texts,
  // styles and charts must not depend on when a sheet is written.
  EXPECT_EQ(isi, simpan(sekaligus));
  const auto buku = uji::baca_buku(isi);
  EXPECT_EQ(buku.lembar, (std::vector<std::string>{"Jadwal", "Catatan"}));
  EXPECT_EQ(buku.rumus("Jadwal", "B2999"), "C2999*2");
  EXPECT_EQ(buku.teks("Catatan", "A1"), "Pekerjaan 7");
  EXPECT_NE(uji::bagian_zip(isi, "xl/charts/chart2.xml"), "");
  EXPECT_NE(uji::bagian_zip(isi, "xl/drawings/drawing2.xml").find("Grafik 2"), std::string::npos);
}

TEST(ExcelTulis, SimpanBerkasLewatSementara) {
  uji::FolderSementara folder;
  xlsx::BukuKerja b;
  ASSERT_TRUE((*b.tambah_lembar("A"))->tulis_teks(0, 0, "isi").ok());
  const fs::path tujuan = folder.path() / "a.xlsx";
  ASSERT_TRUE(b.simpan_berkas(tujuan).ok());
  std::ifstream f(tujuan, std::ios::binary);
  const std::string isi((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(isi, *b.simpan_memori());  // equal workbooks give equal bytes
  // The file is first written under this neighbouring name, which must be gone once the save has
  // succeeded. A missing target folder is an error and is not created.
  EXPECT_FALSE(fs::exists(tujuan.string() + ".menyimpan"));
  EXPECT_FALSE(b.simpan_berkas(folder.path() / "tidak" / "ada.xlsx").ok());
}

}  // namespace

namespace {

// Italic and a font colour make their own font; a colour the format cannot
// carry is dropped.
TEST(ExcelTulis, HurufMiringDanBerwarna) {
  xlsx::BukuKerja b;
  xlsx::FormatSel f;
  f.miring = true;
  f.warna_huruf = "#555555";
  const xlsx::Gaya g = b.tambah_gaya(f);
  f.warna_huruf = "abu-abu";
  // "abu-abu" is no #RRGGBB value, so the format falls back to italic in the default colour, which
  // is a different style from g.
  EXPECT_NE(b.tambah_gaya(f), g);
  ASSERT_TRUE((*b.tambah_lembar("L"))->tulis_teks(0, 0, "catatan", g).ok());
  auto isi = b.simpan_memori();
  ASSERT_TRUE(isi.ok());
  const std::string gaya = uji::bagian_zip(*isi, "xl/styles.xml");
  // The colour is stored with a leading FF for full opacity; without a usable colour the font
  // refers to the theme's text colour.
  EXPECT_NE(gaya.find("<font><i/><sz val=\"11\"/><color rgb=\"FF555555\"/>"), std::string::npos);
  EXPECT_NE(gaya.find("<font><i/><sz val=\"11\"/><color theme=\"1\"/>"), std::string::npos);
}

}  // namespace
