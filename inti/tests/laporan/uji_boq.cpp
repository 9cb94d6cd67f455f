/*
 * Checks the bill of quantities sheet made for tenders. Most tests build a report bundle by hand
 * as JSON and pass it to tulis, which writes a workbook in memory, unpacks its first sheet and
 * lets the test compare formulas, texts, styles and merges by cell reference. Two tests go the
 * longer way, from a project in an in-memory database through buat_excel_boq to the finished
 * bytes. The expected rows follow from one layout: up to four heading lines, an empty row 5, the
 * table head in row 6 and the first section in row 7, so one row more or less shifts every later
 * reference.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include "berkas/lembar.h"
#include "dasar/skema.h"
#include "laporan/boq.h"
#include "laporan/buku_uji.h"
#include "laporan/perusahaan.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

// The item carries no price at all, so the unit-price column of the written sheet has nothing to
// copy from here.
json item(const char* uraian, const char* satuan, json volume) {
  return {{"uraian", uraian}, {"satuan", satuan}, {"volume", volume}};
}

// A report bundle in the shape the writer takes. `smkk` is null, so a section flagged as smkk
// lists its own items until a test puts a plan there. `ppn` is a percentage, not a fraction: 11
// ends up as F14*11/100.
json data_dasar(json bagian, double ppn = 11) {
  return {{"proyek", {{"nama", "Rehabilitasi Gedung SDN 2 Sleman"}, {"lokasi", "Kab. Sleman"}, {"tahun", 2025}, {"ppn", ppn}}},
          {"perusahaan", {{"nama", "CV Griya Karya"}}},
          {"revisi", {{"label", "Rev. 2"}}},
          {"rab", {{"bagian", bagian}}},
          {"smkk", nullptr}};
}

// With two and three items the section rows fall on 7 and 10, the items on 8-9 and 11-13 and the
// totals on 14-16. Adding or removing an item here moves the references in every test that uses
// these sections.
json dua_bagian() {
  return json::array(
      {{{"no", "I"}, {"nama", "PEKERJAAN PERSIAPAN"}, {"smkk", false},
        {"item", {item("Pembersihan lapangan dan perataan", "m2", 250), item("Pengukuran dan pemasangan bouwplank", "m'", 64)}}},
       {{"no", "II"}, {"nama", "PEKERJAAN TANAH"}, {"smkk", false},
        {"item", {item("Galian tanah pondasi sedalam 1 m", "m3", 42.5), item("Urugan kembali galian", "m3", 14.2),
                  item("Urugan pasir bawah pondasi t = 5 cm", "m3", 2.1)}}}});
}

// One written sheet read back, as raw XML and as cells by reference, together with the shared
// texts its text cells point to.
struct Boq {
  std::string isi;
  std::map<std::string, uji::SelXml> sel;
  std::string xml;
  // A cell that is absent or not a shared text gives a marker naming it instead of an exception,
  // so a shifted layout shows up as a readable failed comparison.
  std::string teks(const std::string& ref) const {
    auto it = sel.find(ref);
    if (it == sel.end() || it->second.t != "s") return "<" + ref + " bukan teks>";
    return teks_bersama.at(std::stoul(it->second.v));
  }
  // Entry n is the text of a cell whose stored value is n, so the order of the archive part must
  // be kept. XML escapes are left in.
  std::vector<std::string> teks_bersama;
};

// The check is an EXPECT because the fatal ASSERT macros work only in functions returning void,
// and this one returns the sheet.
Boq tulis(const json& data, const std::string& nama_periksa) {
  xlsx::BukuKerja buku;
  auto h = tulis_buku_boq(buku, data);
  EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
  Boq b;
  b.isi = *buku.simpan_memori();
  uji::simpan_untuk_periksa(nama_periksa, b.isi);
  b.xml = uji::bagian_zip(b.isi, "xl/worksheets/sheet1.xml");
  b.sel = uji::sel_lembar(b.xml);
  const std::string sst = uji::bagian_zip(b.isi, "xl/sharedStrings.xml");
  // The search stops at each opening text tag and then moves behind its ">", which also skips
  // attributes such as xml:space. As p then stands at the start of the text, the next round finds
  // the following tag and not the same one again.
  for (std::size_t p = 0; (p = sst.find("<t", p)) != std::string::npos;) {
    p = sst.find('>', p) + 1;
    b.teks_bersama.push_back(sst.substr(p, sst.find("</t>", p) - p));
  }
  return b;
}

// The formula cells of column F in row order, as "row:formula".
std::vector<std::string> rumus_f(const Boq& b) {
  // The map orders references as text, which puts F10 before F8, so the row is turned into a
  // number and sorted by that.
  std::vector<std::pair<int, std::string>> r;
  for (const auto& [ref, c] : b.sel)
    if (ref[0] == 'F' && !c.f.empty()) r.emplace_back(std::stoi(ref.substr(1)), c.f);
  std::sort(r.begin(), r.end());
  std::vector<std::string> hasil;
  for (const auto& [n, f] : r) hasil.push_back(std::to_string(n) + ":" + f);
  return hasil;
}

// The inner ROUND to six places removes the noise of binary fractions before the rounding to whole
// rupiah: a product held as 14.4999999999 becomes 14.5 and then 15, where a single rounding would
// give 14. Section rows sum only their own items, and the total adds the section rows.
TEST(BoqTender, DuaBagianDuaDanTigaItem) {
  const Boq b = tulis(data_dasar(dua_bagian()), "boq_dua_bagian");
  // Each amount is whole rupiah, so the shown totals add up by hand.
  EXPECT_EQ(rumus_f(b), (std::vector<std::string>{
                            "7:SUM(F8:F9)", "8:ROUND(ROUND(D8*E8,6),0)", "9:ROUND(ROUND(D9*E9,6),0)",
                            "10:SUM(F11:F13)", "11:ROUND(ROUND(D11*E11,6),0)", "12:ROUND(ROUND(D12*E12,6),0)",
                            "13:ROUND(ROUND(D13*E13,6),0)", "14:F7+F10", "15:ROUND(F14*11/100,0)", "16:F14+F15"}));
  EXPECT_EQ(b.teks("A1"), "DAFTAR KUANTITAS DAN HARGA (BILL OF QUANTITY)");
  EXPECT_EQ(b.teks("A2"), "Pekerjaan : Rehabilitasi Gedung SDN 2 Sleman");
  EXPECT_EQ(b.teks("A3"), "Lokasi    : Kab. Sleman \u00B7 TA 2025");
  EXPECT_EQ(b.teks("A4"), "Disusun oleh : CV Griya Karya \u00B7 Rev. 2");
  EXPECT_EQ(b.sel.count("A5"), 0u);
  const char* kepala[] = {"No", "Uraian pekerjaan", "Satuan", "Volume", "Harga satuan (Rp)", "Jumlah harga (Rp)"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(b.teks(std::string(1, char('A' + k)) + "6"), kepala[k]);
  EXPECT_EQ(b.teks("A7"), "I");
  EXPECT_EQ(b.teks("B7"), "PEKERJAAN PERSIAPAN");
  EXPECT_EQ(b.teks("A10"), "II");
  // Running numbers restart in every section and are numbers.
  for (auto [ref, n] : {std::pair{"A8", "1"}, {"A9", "2"}, {"A11", "1"}, {"A13", "3"}}) {
    // An empty type means a number in the sheet format; a text cell would have "s" and an index as
    // its value.
    EXPECT_EQ(b.sel.at(ref).t, "") << ref;
    EXPECT_EQ(b.sel.at(ref).v, n) << ref;
  }
  EXPECT_EQ(b.teks("B12"), "Urugan kembali galian");
  EXPECT_EQ(b.teks("C11"), "m3");
  EXPECT_EQ(b.sel.at("D11").v, "42.5");
  EXPECT_EQ(b.sel.at("E11").v, "");  // the price is the bidder's to fill in
  EXPECT_EQ(b.teks("B14"), "Jumlah");
  EXPECT_EQ(b.teks("B15"), "PPN 11%");
  EXPECT_EQ(b.teks("B16"), "Jumlah total");
  // The totals start in column B and leave column A without a cell, and row 17 stays empty between
  // the grand total and the note in B18.
  for (const char* r : {"A14", "A15", "A16", "F17", "B17"}) EXPECT_EQ(b.sel.count(r), 0u) << r;
  EXPECT_EQ(b.teks("B18"), "Kolom harga satuan (kuning) diisi oleh peserta. Volume dan uraian tidak boleh diubah.");
  EXPECT_EQ(b.sel.at("B18").s, "");
  for (const char* m : {"B7:E7", "B10:E10", "B14:E14", "B15:E15", "B16:E16"})
    EXPECT_NE(b.xml.find(std::string("<mergeCell ref=\"") + m + "\"/>"), std::string::npos) << m;
  // Two section rows and three total rows make five, so the count also rules out a merge in the
  // heading or the note.
  EXPECT_NE(b.xml.find("<mergeCells count=\"5\">"), std::string::npos);
  EXPECT_NE(b.xml.find("<col min=\"1\" max=\"1\" width=\"7\""), std::string::npos);
  EXPECT_NE(b.xml.find("<col min=\"6\" max=\"6\" width=\"22\""), std::string::npos);
  // The unit-price style: unlocked, yellow, two decimals.
  const std::string gaya = uji::bagian_zip(b.isi, "xl/styles.xml");
  EXPECT_NE(gaya.find("<fgColor rgb=\"FFFFF8DC\"/>"), std::string::npos);
  EXPECT_NE(gaya.find("<protection locked=\"0\"/>"), std::string::npos);
  // The two searches above only show that such a style exists somewhere in the workbook. Here the
  // price cells of both sections prove to share one style, which differs from that of the amount
  // next to them.
  EXPECT_EQ(b.sel.at("E8").s, b.sel.at("E13").s);
  EXPECT_NE(b.sel.at("E8").s, b.sel.at("F8").s);
}

TEST(BoqTender, TanpaBagianDanBagianKosong) {
  const Boq kosong = tulis(data_dasar(json::array()), "boq_kosong");
  // Without sections the totals move up to row 7, and the sum over no section rows is still a
  // formula, "=0", so the tax and the grand total keep a cell to refer to.
  EXPECT_EQ(rumus_f(kosong), (std::vector<std::string>{"7:0", "8:ROUND(F7*11/100,0)", "9:F7+F8"}));
  EXPECT_EQ(kosong.teks("B7"), "Jumlah");
  EXPECT_NE(kosong.teks("B11").find("Kolom harga satuan"), std::string::npos);

  json bagian = dua_bagian();
  bagian[0]["item"] = json::array();
  const Boq b = tulis(data_dasar(bagian, 11.5), "boq_bagian_kosong");
  EXPECT_EQ(b.sel.at("F7").f, "");
  EXPECT_EQ(b.sel.at("F7").v, "0");  // a number, not a formula
  EXPECT_EQ(b.sel.at("F8").f, "SUM(F9:F11)");
  // The label is for reading and takes the Indonesian decimal comma, while the formula needs a
  // point, because formulas are stored in one notation whatever the user's locale.
  EXPECT_EQ(b.teks("B13"), "PPN 11,5%");
  EXPECT_EQ(b.sel.at("F13").f, "ROUND(F12*11.5/100,0)");
  // A rate of zero keeps the tax row and its formula instead of dropping the row.
  EXPECT_EQ(tulis(data_dasar(bagian, 0), "boq_ppn_nol").sel.at("F13").f, "ROUND(F12*0/100,0)");
}

TEST(BoqTender, KepalaTanpaPenyusunDanRevisi) {
  json data = data_dasar(json::array());
  // An empty company name and a null revision label leave nothing for the fourth heading line, and
  // a missing year takes its "· TA" separator with it.
  data["perusahaan"]["nama"] = "";
  data["revisi"] = {{"label", nullptr}};
  data["proyek"].erase("tahun");
  const Boq b = tulis(data, "boq_kepala");
  EXPECT_EQ(b.teks("A3"), "Lokasi    : Kab. Sleman");
  // No compiler: no line, and no hint meant for the screen.
  EXPECT_EQ(b.sel.count("A4"), 0u);
  // An array in place of the bundle must neither throw nor fail: each lookup counts as missing,
  // and only the fixed labels remain.
  const Boq bukan_objek = tulis(json::array(), "boq_bukan_objek");
  EXPECT_EQ(bukan_objek.teks("A2"), "Pekerjaan : ");
  EXPECT_EQ(bukan_objek.teks("A3"), "Lokasi    : ");
}

// The middle component has no lines. It should take up no rows, yet the one after it must keep its
// own number and letter.
json rencana_smkk() {
  return {{"komponen",
           {{{"nama", "Penyiapan RKK"}, {"baris", {item("Pembuatan dokumen RKK", "set", 1), item("Pembuatan prosedur kerja", "set", 1)}}},
            {{"nama", "Sosialisasi, promosi dan pelatihan"}, {"baris", json::array()}},
            {{"nama", "Alat pelindung kerja dan alat pelindung diri"}, {"baris", {item("Helm pelindung", "buah", 12)}}}}}};
}

TEST(BoqTender, BagianSmkkMemakaiRencana) {
  json bagian = dua_bagian();
  bagian.push_back({{"no", "III"}, {"nama", "BIAYA PENERAPAN SMKK"}, {"smkk", true},
                    {"item", {item("Biaya penerapan SMKK", "ls", 1)}}});
  json data = data_dasar(bagian);
  data["smkk"] = rencana_smkk();
  const Boq b = tulis(data, "boq_smkk");
  // Section row 14, component A in 15 with lines 16-17, component C in 18 with line 19.
  EXPECT_EQ(b.teks("B14"), "BIAYA PENERAPAN SMKK (Daftar 2: mata pembayaran biaya penerapan SMKK)");
  // Only the component rows are added. A range over F15:F19 would count each line twice, once by
  // itself and once within its component.
  EXPECT_EQ(b.sel.at("F14").f, "F15+F18");
  EXPECT_EQ(b.teks("A15"), "A");
  EXPECT_EQ(b.teks("B15"), "1. Penyiapan RKK");
  EXPECT_EQ(b.sel.at("F15").f, "SUM(F16:F17)");
  EXPECT_EQ(b.teks("A16"), "1.1");
  EXPECT_EQ(b.teks("A17"), "1.2");
  // Letter and number come from the place in the plan, not from the count of components shown:
  // index 2 gives "C", "3." and "3.1" although it is the second one on the sheet.
  EXPECT_EQ(b.teks("A18"), "C");
  EXPECT_EQ(b.teks("B18"), "3. Alat pelindung kerja dan alat pelindung diri");
  EXPECT_EQ(b.teks("A19"), "3.1");
  EXPECT_EQ(b.sel.at("F19").f, "ROUND(ROUND(D19*E19,6),0)");
  // The sections are added one by one for the same reason, as a range from F7 down would mix
  // section sums with their items.
  EXPECT_EQ(b.sel.at("F20").f, "F7+F10+F14");

  // Without a plan object the section lists its own items.
  data["smkk"] = nullptr;
  const Boq biasa = tulis(data, "boq_smkk_tanpa_rencana");
  EXPECT_EQ(biasa.teks("B14"), "BIAYA PENERAPAN SMKK");
  EXPECT_EQ(biasa.sel.at("F14").f, "SUM(F15:F15)");
  EXPECT_EQ(biasa.teks("B15"), "Biaya penerapan SMKK");

  // A plan whose components all lack lines sums to "=0".
  data["smkk"] = {{"komponen", {{{"nama", "Penyiapan RKK"}, {"baris", json::array()}}}}};
  // An empty ordinary section stores the number 0, while this one holds a formula whose text,
  // without the equals sign, is 0.
  EXPECT_EQ(tulis(data, "boq_smkk_kosong").sel.at("F14").f, "0");
}

// The export reads the project from the database and writes a real workbook.
TEST(BoqTender, EksporDariProyek) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto p = jalankan_operasi(db, "proyek.buat", {{"nama", "Pembangunan Puskesmas Pembantu Wonosari"}, {"lokasi", "Kab. Gunungkidul"}, {"tahun", 2025}});
  ASSERT_TRUE(p.ok()) << p.pesan();
  const std::string id = (*p)["id"];
  auto b1 = tambah_bagian(db, id, "PEKERJAAN PERSIAPAN");
  ASSERT_TRUE(b1.ok());
  ASSERT_TRUE(tambah_item_bebas(db, id, *b1, "Pembersihan lapangan", "m2", 180, 9500, "langsung").ok());
  ASSERT_TRUE(perusahaan_ubah(db, {{"nama", "PT Cipta Rancang"}}).ok());
  auto isi = buat_excel_boq(db, {{"proyek_id", id}});
  ASSERT_TRUE(isi.ok()) << isi.pesan();
  uji::simpan_untuk_periksa("boq_ekspor", *isi);
  auto lembar = baca_lembar_kerja(*isi, "boq.xlsx");
  ASSERT_TRUE(lembar.ok()) << lembar.pesan();
  ASSERT_EQ((*lembar)[0].nama, "BoQ");
  // The reader counts rows and columns from 0, so r[6][1] is cell B7 and r[9][1] is B10.
  const auto& r = (*lembar)[0].baris;
  EXPECT_EQ(r[1][0], "Pekerjaan : Pembangunan Puskesmas Pembantu Wonosari");
  // The province comes with the place, as the project records it.
  EXPECT_EQ(r[2][0], "Lokasi    : Kab. Gunungkidul, DI Yogyakarta \u00B7 TA 2025");
  // The project has no revision, so the line ends after the company name without a separator.
  EXPECT_EQ(r[3][0], "Disusun oleh : PT Cipta Rancang");
  EXPECT_EQ(r[6][1], "PEKERJAAN PERSIAPAN");
  EXPECT_EQ(r[7][1], "Pembersihan lapangan");
  EXPECT_EQ(r[7][3], "180");
  EXPECT_EQ(r[9][1], "PPN 11%");
  // No price of the estimate leaves the engine.
  EXPECT_EQ(isi->find("9500"), std::string::npos);

  // Only the message for a missing id is fixed here; for an unknown project any failure will do.
  EXPECT_EQ(buat_excel_boq(db, json::object()).pesan(), "Proyek wajib diisi.");
  EXPECT_FALSE(buat_excel_boq(db, {{"proyek_id", "tidak-ada"}}).ok());
}

// `k` is the component's index from 0, so lines with 0 come under letter A and lines with 2 under
// C.
json baris_smkk(int k, const char* uraian, const char* satuan, double volume, double harga) {
  return {{"k", k}, {"uraian", uraian}, {"satuan", satuan}, {"volume", volume}, {"harga", harga}};
}

// A project with an SMKK plan: the exported sheet lays its safety section out
// as Daftar 2 from the plan in the report bundle, and the spreadsheet
// program, given the bidder's prices, sums each component and the section.
TEST(BoqTender, Daftar2DariRencanaSmkkProyek) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto p = jalankan_operasi(db, "proyek.buat", {{"nama", "Pembangunan Kantor Kecamatan Cimenyan"}, {"lokasi", "Kab. Bandung"}, {"tahun", 2026}});
  ASSERT_TRUE(p.ok()) << p.pesan();
  const std::string id = (*p)["id"];
  auto b1 = tambah_bagian(db, id, "PEKERJAAN PERSIAPAN");
  ASSERT_TRUE(b1.ok());
  ASSERT_TRUE(tambah_item_bebas(db, id, *b1, "Pembersihan lapangan dan perataan", "m2", 180, 9500, "langsung").ok());
  // Components 1 and 3 have lines, component 2 none: its letter B stays taken.
  auto s = jalankan_operasi(db, "smkk.simpan",
                            {{"proyek_id", id},
                             {"risiko", "kecil"},
                             {"terapkan", true},
                             {"baris", {baris_smkk(0, "Penyusunan dokumen RKK", "set", 1, 1500000),
                                        baris_smkk(0, "Pembuatan prosedur dan instruksi kerja", "set", 1, 750000),
                                        baris_smkk(2, "Helm pelindung", "buah", 12, 85000),
                                        baris_smkk(2, "Rompi keselamatan reflektif", "buah", 12, 65000)}}});
  ASSERT_TRUE(s.ok()) << s.pesan();
  // Names, units, volumes and totals are compared with this bundle, so the test follows the plan's
  // own component names instead of repeating them.
  auto bundel = jalankan_operasi(db, "laporan", {{"proyek_id", id}});
  ASSERT_TRUE(bundel.ok()) << bundel.pesan();
  const json& komponen = (*bundel)["smkk"]["komponen"];
  const json& rab = (*bundel)["rab"];

  auto isi = buat_excel_boq(db, {{"proyek_id", id}});
  ASSERT_TRUE(isi.ok()) << isi.pesan();
  const std::string nama = "boq_daftar2_proyek";
  uji::simpan_untuk_periksa(nama, *isi);
  const uji::BukuBaca b = uji::baca_buku(*isi);
  const auto ref = [](char kolom, uint32_t baris) { return std::string(1, kolom) + std::to_string(baris); };
  // Zero stands for "not found" and also ends the loop at the first match. Row 7 belongs to the
  // first section, so the safety section must lie below it.
  uint32_t s0 = 0;
  for (uint32_t r = 7; r < 40 && !s0; ++r)
    if (b.teks("BoQ", ref('B', r)).ends_with(" (Daftar 2: mata pembayaran biaya penerapan SMKK)")) s0 = r;
  ASSERT_GT(s0, 7u) << "tidak ada baris Daftar 2";
  // The section, component A with lines 1.1 and 1.2, component C with 3.1 and 3.2.
  const uint32_t a = s0 + 1, c = s0 + 4;
  EXPECT_EQ(b.rumus("BoQ", ref('F', s0)), "F" + std::to_string(a) + "+F" + std::to_string(c));
  // `baris` is the component's row on the sheet and `i` its index in the bundle; the printed
  // number is i + 1.
  struct Komponen {
    uint32_t baris;
    std::size_t i;
    const char* huruf;
  };
  json isian = json::object();
  for (const Komponen& k : {Komponen{a, 0, "A"}, Komponen{c, 2, "C"}}) {
    EXPECT_EQ(b.teks("BoQ", ref('A', k.baris)), k.huruf);
    EXPECT_EQ(b.teks("BoQ", ref('B', k.baris)), std::to_string(k.i + 1) + ". " + komponen[k.i]["nama"].get<std::string>());
    EXPECT_EQ(b.rumus("BoQ", ref('F', k.baris)),
              "SUM(F" + std::to_string(k.baris + 1) + ":F" + std::to_string(k.baris + 2) + ")");
    for (uint32_t j = 0; j < 2; ++j) {
      const json& garis = komponen[k.i]["baris"][j];
      const uint32_t r = k.baris + 1 + j;
      EXPECT_EQ(b.teks("BoQ", ref('A', r)), std::to_string(k.i + 1) + "." + std::to_string(j + 1));
      EXPECT_EQ(b.teks("BoQ", ref('B', r)), garis["uraian"]);
      EXPECT_EQ(b.teks("BoQ", ref('C', r)), garis["satuan"]);
      EXPECT_EQ(b.c("BoQ", ref('D', r)).v, inti::angka_pendek(garis["volume"].get<double>()));
      EXPECT_EQ(b.rumus("BoQ", ref('F', r)),
                "ROUND(ROUND(D" + std::to_string(r) + "*E" + std::to_string(r) + ",6),0)");
      isian["BoQ!" + ref('E', r)] = garis["harga"];
    }
  }
  // Component C takes its own row and two lines, so the subtotal is three rows below it, with the
  // tax and the grand total after that.
  const uint32_t jumlah = c + 3;
  EXPECT_EQ(b.teks("BoQ", ref('B', jumlah)), "Jumlah");
  EXPECT_EQ(b.teks("BoQ", ref('B', jumlah + 2)), "Jumlah total");
  // The bidder prices every line as the estimate does: the recalculated sums
  // are the plan's component totals, its total, and the estimate's totals.
  ASSERT_EQ(b.teks("BoQ", "B8"), "Pembersihan lapangan dan perataan");
  // The ordinary item needs its price as well, or the recalculated subtotal would lack 180 × 9,500
  // = 1,710,000.
  isian["BoQ!E8"] = 9500;
  const json ubahan = {{"isian", isian},
                       {"harapan",
                        {{"BoQ!" + ref('F', a), komponen[0]["jumlah"]},
                         {"BoQ!" + ref('F', c), komponen[2]["jumlah"]},
                         {"BoQ!" + ref('F', s0), (*bundel)["smkk"]["total"]},
                         {"BoQ!" + ref('F', jumlah), rab["sub"]},
                         {"BoQ!" + ref('F', jumlah + 2), rab["total"]}}}};
  uji::simpan_ubahan_untuk_periksa(nama, ubahan.dump());
  EXPECT_EQ(rab["sub"], 180 * 9500 + (*bundel)["smkk"]["total"].get<double>());
}

// Calls the writer directly, because tulis expects success. The 40,000 characters exceed what one
// cell may hold, and the low-level error must arrive behind the export's own prefix.
TEST(BoqTender, GagalPenulisMenjadiPesanEkspor) {
  json data = data_dasar(dua_bagian());
  data["rab"]["bagian"][0]["item"][0]["uraian"] = std::string(40000, 'x');
  xlsx::BukuKerja buku;
  auto h = tulis_buku_boq(buku, data);
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.pesan(), "Gagal membuat Excel: teks sel lebih dari 32767 karakter");
}

}  // namespace
