/*
 * Tests how a bill of quantities is read, checked and put into a project. Rows written here as
 * plain text become a workbook or a CSV text, are base64 coded and go as "isi" to the operations,
 * whose JSON answers are compared with expected rows. The first tests take the pure helpers alone.
 * The next ones share a fixture that prepares the schema and one project before each test, and a
 * derived fixture reads the stored sections and items back. The last test takes the same path
 * through the session layer, where an import must count as one undo step.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <stdexcept>

#include "bantu.h"
#include "dasar/base64.h"
#include "berkas/boq.h"
#include "berkas/lembar.h"
#include "sesi/operasi.h"
#include "pustaka/pustaka.h"
#include "dasar/normal.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

using Sel = std::vector<std::string>;
using Baris = std::vector<Sel>;

// ---------------------------------------------------------------- a workbook built here

using uji::buat_zip;

// Turns a zero-based column index into sheet letters. The letters have no zero digit, so one is
// taken off before each division: 0 gives "A", 25 gives "Z", and 26 starts with n = 27, gives 'A',
// leaves n = 1 and gives "AA".
std::string kolom_huruf(std::size_t k) {
  std::string h;
  for (std::size_t n = k + 1; n > 0; n = (n - 1) / 26) h.insert(h.begin(), static_cast<char>('A' + (n - 1) % 26));
  return h;
}

// Works character by character, so the '&' of an entity just written is not escaped again. Quotes
// stay as they are, which is enough for element text but not for attribute values.
std::string xml_aman(std::string_view t) {
  std::string s;
  for (char c : t) {
    if (c == '&') s += "&amp;";
    else if (c == '<') s += "&lt;";
    else if (c == '>') s += "&gt;";
    else s += c;
  }
  return s;
}

// A cell written "#123.5" is stored as a number, anything else as text.
std::string xml_lembar(const Baris& baris) {
  std::string d;
  for (std::size_t r = 0; r < baris.size(); ++r) {
    d += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (std::size_t k = 0; k < baris[r].size(); ++k) {
      const std::string& t = baris[r][k];
      // An empty cell is left out of the XML, but k still counts it, so the cells after it keep
      // their columns. The row {"", "", "m3", "#12"} of boq_gedung is written as C14 and D14, and
      // the reader has to go by the reference, not by the order of the cells.
      if (t.empty()) continue;
      const std::string ref = kolom_huruf(k) + std::to_string(r + 1);
      // A cell without a "t" attribute is a number by the format's default. What follows the '#'
      // is written unescaped, so it has to be a plain number with a decimal point.
      if (t[0] == '#')
        d += "<c r=\"" + ref + "\"><v>" + t.substr(1) + "</v></c>";
      else
        d += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + xml_aman(t) + "</t></is></c>";
    }
    d += "</row>";
  }
  return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData>" +
         d + "</sheetData></worksheet>";
}

// Writes the parts that lead a reader from the package to a sheet: the root relationship names the
// workbook, the workbook gives each sheet a name and an rId, and the workbook's relationships turn
// the rId into a path. Cell texts are inline, so no shared string table is needed.
std::string tulis_xlsx(const std::vector<std::pair<std::string, Baris>>& lembar) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string ns_rel = "http://schemas.openxmlformats.org/package/2006/relationships";
  std::vector<std::pair<std::string, std::string>> b;
  b.push_back({"_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns_rel +
                                  "\"><Relationship Id=\"rId1\" Type=\"" + rel +
                                  "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
  std::string daftar, relasi;
  for (std::size_t i = 0; i < lembar.size(); ++i) {
    // This one number ties together the sheetId, the rId and the file name of a sheet. If they
    // differed, a sheet name would lead to the wrong rows or to none. The sheet name itself goes
    // in unescaped, so it must hold no XML special characters.
    const std::string n = std::to_string(i + 1);
    daftar += "<sheet name=\"" + lembar[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    relasi += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    b.push_back({"xl/worksheets/sheet" + n + ".xml", xml_lembar(lembar[i].second)});
  }
  // The namespace of the "r" prefix is the base of the relationship types without its last slash,
  // hence the substr.
  b.push_back({"xl/workbook.xml",
               "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"" +
                   rel.substr(0, rel.size() - 1) + "\"><sheets>" + daftar + "</sheets></workbook>"});
  b.push_back({"xl/_rels/workbook.xml.rels",
               "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns_rel + "\">" + relasi + "</Relationships>"});
  return buat_zip(b);
}

// A tender BoQ as the owner hands it out: title rows, the header, a row of
// column numbers, numbered sections with their sums, and a recap.
Baris boq_gedung() {
  // The first section stands at index 4, which is why peta_boq starts there, and is reported as
  // row 5 because answers count rows from 1. The volumes come in mixed forms on purpose: number
  // cells, "32,40" with a decimal comma, and "1.250,5" beside "1,250.75", where the later
  // separator is the decimal one.
  return {
      {"DAFTAR KUANTITAS DAN HARGA"},
      {"Pekerjaan : Pembangunan Kantor Desa Cibeureum, Kab. Sumedang"},
      {"No.", "Uraian Pekerjaan", "Satuan", "Volume", "Harga Satuan (Rp)", "Jumlah Harga (Rp)"},
      {"1", "2", "3", "4", "5", "6 = 4 x 5"},
      {"I", "PEKERJAAN PERSIAPAN"},
      {"1", "Pembersihan lapangan dan perataan", "m2", "#240"},
      {"2", "Pengukuran dan pemasangan bouwplank", "m'", "#68.5"},
      {"3", "Mobilisasi dan demobilisasi", "ls", "ls"},
      {"", "Jumlah Harga Pekerjaan Persiapan"},
      {"II", "PEKERJAAN TANAH"},
      {"1", "Galian tanah biasa sedalam 1 m", "m3", "32,40"},
      {"2", "Urugan pasir bawah pondasi", "m3", "1.250,5"},
      {"3", "Urugan tanah kembali", "M3", "1,250.75"},
      {"", "", "m3", "#12"},
      {"4", "Pekerjaan lain-lain", "", "#0"},
      {"", "Sub Total Pekerjaan Tanah"},
      {"", "REKAPITULASI"},
      {"", "II. TOTAL"},
      {"", "PPN 11%", "", "#0.11"},
  };
}

// Writes the same rows with semicolons, dropping the '#' mark so a number becomes bare text such
// as 68.5. Nothing is quoted, so a cell must hold no semicolon, quote or line break.
std::string csv(const Baris& baris) {
  std::string s;
  for (const auto& r : baris) {
    for (std::size_t k = 0; k < r.size(); ++k) {
      if (k) s += ';';
      s += !r[k].empty() && r[k][0] == '#' ? r[k].substr(1) : r[k];
    }
    s += "\r\n";
  }
  return s;
}

// ---------------------------------------------------------------- pure pieces

TEST(TeksSel, KolomDanPotongan) {
  // The bytes C2 A0 are a no-break space in UTF-8, which has to be trimmed like a blank or a tab.
  // A column past the end of a short row reads as empty, and so does an unmapped one: the last
  // case names column 1, which has text, but passes no column.
  const Sel baris{"  1 ", "\xC2\xA0Galian tanah\xC2\xA0", "", "m3\t"};
  struct Kasus {
    bool dipetakan;
    std::size_t kolom;
    const char* teks;
  } kasus[] = {{true, 0, "1"}, {true, 1, "Galian tanah"}, {true, 2, ""}, {true, 3, "m3"},
               {true, 4, ""},  {true, 99, ""},            {false, 1, ""}};
  for (const auto& k : kasus) {
    const auto kolom = k.dipetakan ? std::optional<uint64_t>(k.kolom) : std::nullopt;
    EXPECT_EQ(teks_sel(baris, kolom), k.teks) << k.kolom;
  }
}

TEST(BarisRekap, AwalanSetelahHurufPertama) {
  const std::pair<const char*, bool> kasus[] = {
      {"Jumlah Harga Pekerjaan Persiapan", true},
      {"1. Jumlah harga", true},
      {"A. Jumlah", false},  // its first letter is the a
      {"II. TOTAL", false},
      {"TOTAL", true},
      {"Sub Total Pekerjaan Tanah", true},
      {"SUBTOTAL", true},
      {"PPN 11%", true},
      {"Pajak Pertambahan Nilai", true},
      {"Dibulatkan", true},
      {"Pembulatan", true},
      {"Terbilang : satu juta rupiah", true},
      {"REKAPITULASI", true},
      {"— Jumlah —", true},
      {"(jumlah)", true},
      {"Galian tanah", false},
      {"Pekerjaan jumlah", false},
      {"123", false},
      {"Ä jumlah", false},  // a letter beyond ASCII counts as the first letter
  };
  for (auto [uraian, rekap] : kasus) EXPECT_EQ(baris_rekap(uraian), rekap) << uraian;
}

// Two conditions must hold together: a score of at least 45 (45 passes, 44 does not) and the same
// unit. A score of 100 does not make up for an empty unit, and two empty units are no match
// either. Units are compared by meaning, so "M3" equals "m³", "m" equals "m'" and "bh" equals
// "unit".
TEST(UsulanDipilih, AmbangDanSatuan) {
  struct Kasus {
    uint32_t cocok;
    const char* satuan_usulan;
    const char* satuan_baris;
    bool dipilih;
  } kasus[] = {
      {60, "m3", "m2", false}, {100, "m2", "", false},   {59, "m3", "m3", true},   {50, "m3", "m3", true},
      {50, "m3", "m2", false}, {45, "M3", "m³", true},  {45, "m", "m'", true},    {45, "", "", false},
      {44, "m3", "m3", false}, {0, "m3", "m3", false},  {50, "bh", "unit", true},
  };
  for (const auto& k : kasus)
    EXPECT_EQ(usulan_dipilih(k.cocok, k.satuan_usulan, k.satuan_baris), k.dipilih)
        << k.cocok << " " << k.satuan_usulan << " " << k.satuan_baris;
}

// ---------------------------------------------------------------- operations

class ImporBoq : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this initialiser runs again and the
  // project made in SetUp belongs to one test.
  Db db = uji::db_memori();
  std::string proyek;

  // The schema has to exist before a project can be made, and siapkan_skema gives a true value on
  // failure. A fatal failure here keeps the test body from running with an empty project id. The
  // sector "ck" is the one whose built-in library the later tests look up.
  void SetUp() override {
    ASSERT_FALSE(siapkan_skema(db));
    auto h = jalankan_operasi(db, "proyek.buat", {{"nama", "Kantor Desa Cibeureum"}, {"sektor", "ck"}});
    ASSERT_TRUE(h.ok()) << h.pesan();
    proyek = (*h)["id"].get<std::string>();
  }

  // Overwrites any "proyek_id" in the arguments, so tests of a missing or unknown project have to
  // call jalankan_operasi themselves.
  HasilOperasi op(std::string_view nama, json args) {
    args["proyek_id"] = proyek;
    return jalankan_operasi(db, nama, args);
  }
  // A failure is recorded but does not stop the test. The caller then gets a null JSON value, and
  // its own comparisons fail after it.
  json ok(std::string_view nama, json args) {
    auto h = op(nama, std::move(args));
    EXPECT_TRUE(h.ok()) << nama << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  // The opposite of ok: an unexpected success is reported with the whole answer, and the empty
  // string returned cannot match a real message.
  std::string galat(std::string_view nama, json args) {
    auto h = op(nama, std::move(args));
    EXPECT_FALSE(h.ok()) << nama << " berhasil: " << (h.ok() ? h->dump() : "");
    return h.ok() ? std::string() : h.pesan();
  }

  // Columns count from 0, and "baris_mulai" is the number of rows to skip. 4 passes over the two
  // titles, the header and the row of column numbers in boq_gedung.
  static json peta_boq() {
    return {{"kol_no", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 4}};
  }
  static json berkas_xlsx(const Baris& baris) {
    return {{"isi", base64_kode(tulis_xlsx({{"RAB", baris}}))}, {"nama_file", "boq.xlsx"}};
  }
  // Expects success, since it goes through ok. Cases that should fail put the map into the
  // arguments and call galat instead.
  json periksa(json berkas, json peta = peta_boq()) {
    berkas["peta"] = std::move(peta);
    return ok("rab.impor_periksa", std::move(berkas));
  }

  // Gives -1 when the query returns no row, so a broken query cannot pass for an expected count of
  // 0.
  int64_t hitung(const char* sql) {
    Kueri q(db, sql);
    return q.baris() ? q.bulat(0) : -1;
  }
};

// Each row carries its own number as its volume, so a shifted or cut list shows at once. The
// preview is capped while "jumlah_baris" still gives 1000, and number cells come back as text,
// "400" at index 399.
TEST_F(ImporBoq, BacaMemotongPratinjauDanMenghitungSemuaBaris) {
  Baris besar;
  for (int i = 1; i <= 1000; ++i) besar.push_back({std::to_string(i), "Galian tanah biasa", "m3", "#" + std::to_string(i)});
  const json berkas = {{"isi", base64_kode(tulis_xlsx({{"Rekap", {{"REKAPITULASI"}}}, {"Daftar", besar}}))},
                       {"nama_file", "Daftar Kuantitas.xlsx"}};
  json a = ok("rab.impor_baca", berkas);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0], (json{{"nama", "Rekap"}, {"jumlah_baris", 1}, {"baris", {{"REKAPITULASI"}}}}));
  EXPECT_EQ(a[1]["nama"], "Daftar");
  EXPECT_EQ(a[1]["jumlah_baris"], 1000);
  ASSERT_EQ(a[1]["baris"].size(), MAKS_BARIS_PRATINJAU);
  EXPECT_EQ(a[1]["baris"][399], (json{"400", "Galian tanah biasa", "m3", "400"}));
  // The price-list import reads its file through the same handler.
  EXPECT_EQ(ok("harga.impor_baca", berkas), a);

  // The check works on the whole sheet, not on the preview.
  json p = periksa({{"isi", berkas["isi"]}, {"lembar", "Daftar"}},
                   {{"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 0}});
  EXPECT_EQ(p["pekerjaan"], 1000);
  EXPECT_EQ(p["baris"].back()["baris"], 1000);
  EXPECT_EQ(p["baris"].back()["volume"], 1000.0);
}

TEST_F(ImporBoq, BacaMenolakIsianDanBerkasRusak) {
  const std::string bukan_buku = base64_kode("No;Uraian;Volume\n1;Galian;3\n");
  const std::pair<json, std::string> kasus[] = {
      {json::object(), "Isi file wajib diisi."},
      {{{"isi", "   "}}, "Isi file wajib diisi."},
      {{{"isi", 42}}, "Isi file wajib diisi."},
      {{{"isi", "bukan base64!"}}, "Isi file tidak valid."},
      {{{"isi", "QUJD"}, {"nama_file", "a.xlsx"}}, std::string(PESAN_TIDAK_TERBACA)},
      // Without a name the bytes go the workbook route, CSV text or not.
      {{{"isi", bukan_buku}}, std::string(PESAN_TIDAK_TERBACA)},
  };
  for (const auto& [args, pesan] : kasus) {
    // The second call has no column map, yet it must give the same file error, so the file is
    // examined before the map.
    EXPECT_EQ(galat("rab.impor_baca", args), pesan) << args;
    EXPECT_EQ(galat("rab.impor_periksa", args), pesan) << args;
  }
  // The extension counts without regard to case, and the single sheet of a CSV file is named
  // "CSV".
  EXPECT_EQ(ok("rab.impor_baca", {{"isi", bukan_buku}, {"nama_file", "boq.CSV"}})[0]["nama"], "CSV");

  // Without a file name these bytes would be refused as unreadable, as in the table above. The
  // project message comes instead, so the project is checked before the file is read.
  EXPECT_EQ(jalankan_operasi(db, "rab.impor_baca", {{"isi", bukan_buku}}).pesan(), "Proyek wajib diisi.");
  EXPECT_EQ(jalankan_operasi(db, "rab.impor_baca", {{"proyek_id", "tidak-ada"}, {"isi", bukan_buku}}).pesan(),
            "Proyek tidak ditemukan.");
}

TEST_F(ImporBoq, PeriksaMemilahBagianDanPekerjaan) {
  json p = periksa(berkas_xlsx(boq_gedung()));
  // Header and the row of column numbers are skipped; summary lines dropped.
  const json harapan = json::array({
      {{"baris", 5}, {"jenis", "bagian"}, {"no", "I"}, {"uraian", "PEKERJAAN PERSIAPAN"}},
      {{"baris", 6}, {"jenis", "pekerjaan"}, {"no", "1"}, {"uraian", "Pembersihan lapangan dan perataan"},
       {"satuan", "m2"}, {"volume", 240.0}},
      {{"baris", 7}, {"jenis", "pekerjaan"}, {"no", "2"}, {"uraian", "Pengukuran dan pemasangan bouwplank"},
       {"satuan", "m'"}, {"volume", 68.5}},
      // A volume that is no number marks its line; it never makes it a heading.
      {{"baris", 8}, {"jenis", "pekerjaan"}, {"no", "3"}, {"uraian", "Mobilisasi dan demobilisasi"},
       {"satuan", "ls"}, {"volume", nullptr}, {"masalah", "Volume \"ls\" bukan satu angka yang jelas."}},
      {{"baris", 10}, {"jenis", "bagian"}, {"no", "II"}, {"uraian", "PEKERJAAN TANAH"}},
      {{"baris", 11}, {"jenis", "pekerjaan"}, {"no", "1"}, {"uraian", "Galian tanah biasa sedalam 1 m"},
       {"satuan", "m3"}, {"volume", 32.4}},
      {{"baris", 12}, {"jenis", "pekerjaan"}, {"no", "2"}, {"uraian", "Urugan pasir bawah pondasi"},
       {"satuan", "m3"}, {"volume", 1250.5}},
      {{"baris", 13}, {"jenis", "pekerjaan"}, {"no", "3"}, {"uraian", "Urugan tanah kembali"},
       {"satuan", "M3"}, {"volume", 1250.75}},
      {{"baris", 15}, {"jenis", "pekerjaan"}, {"no", "4"}, {"uraian", "Pekerjaan lain-lain"},
       {"satuan", ""}, {"volume", 0.0}},
      {{"baris", 18}, {"jenis", "bagian"}, {"no", ""}, {"uraian", "II. TOTAL"}},
  });
  ASSERT_EQ(p["baris"].size(), harapan.size()) << p["baris"].dump(1);
  for (std::size_t i = 0; i < harapan.size(); ++i) {
    // Works on a copy, because the proposals and the choice are taken out before comparing. They
    // depend on the library's content and have a test of their own.
    json b = p["baris"][i];
    if (b["jenis"] == "pekerjaan") {
      EXPECT_TRUE(b["usulan"].is_array());
      EXPECT_LE(b["usulan"].size(), 4u);
      b.erase("usulan");
      b.erase("pilih");
    }
    EXPECT_EQ(b, harapan[i]) << i;
  }
  // A line with a problem still counts as work: rows 6, 7, 8, 11, 12, 13 and 15 make seven, and
  // row 8 is also the one counted in "bermasalah".
  EXPECT_EQ(p["pekerjaan"], 7);
  EXPECT_EQ(p["bagian"], 3);
  EXPECT_EQ(p["bermasalah"], 1);
  EXPECT_EQ(p["pustaka"], pustaka_sektor("ck")->versi);

  // The same sheet as a CSV file gives the same rows.
  json c = periksa({{"isi", base64_kode(csv(boq_gedung()))}, {"nama_file", "boq.csv"}});
  EXPECT_EQ(c["baris"].size(), harapan.size());
  for (std::size_t i = 0; i < harapan.size(); ++i) {
    EXPECT_EQ(c["baris"][i]["baris"], harapan[i]["baris"]);
    EXPECT_EQ(c["baris"][i]["jenis"], harapan[i]["jenis"]);
    // Headings have no volume key, and a const JSON object must not be indexed with a key it
    // lacks.
    if (harapan[i].contains("volume")) {
      EXPECT_EQ(c["baris"][i]["volume"], harapan[i]["volume"]);
    }
  }
}

// Volumes that cannot be imported are marked in the preview, each on its own
// line, instead of turning the line into a heading or failing at apply.
TEST_F(ImporBoq, VolumeCacatDitandaiDiPratinjau) {
  // The first three work lines each fail for a different reason: a unit inside the volume cell, a
  // negative number, and a number whose dots separate thousands, 2,000,000,000,000 against a limit
  // of half that. The fourth is good and shows that one bad line does not spoil the next.
  const Baris b = {
      {"No.", "Uraian Pekerjaan", "Satuan", "Volume"},
      {"I", "PEKERJAAN PASANGAN"},
      {"1", "Pasangan bata merah 1:4", "m2", "12,5 m2"},
      {"2", "Plesteran 1:4 tebal 15 mm", "m2", "-5"},
      {"3", "Acian", "m2", "2.000.000.000.000"},
      {"4", "Pengecatan dinding", "m2", "1.250,5"},
  };
  json peta = peta_boq();
  // Here the header is the first row, so one row is skipped instead of four.
  peta["baris_mulai"] = 1;
  json p = periksa({{"isi", base64_kode(csv(b))}, {"nama_file", "boq.csv"}}, peta);
  const json& r = p["baris"];
  ASSERT_EQ(r.size(), 5u) << r.dump(1);
  EXPECT_EQ(r[0]["jenis"], "bagian");
  const char* masalah[] = {"Volume \"12,5 m2\" bukan satu angka yang jelas.", "Volume tidak boleh negatif.",
                           "Volume terlalu besar (paling besar 1.000.000.000.000)."};
  for (int i = 0; i < 3; ++i) {
    // Index 0 is the heading, so the faulty lines stand at 1 to 3.
    EXPECT_EQ(r[i + 1]["jenis"], "pekerjaan") << i;
    EXPECT_EQ(r[i + 1]["masalah"], masalah[i]) << i;
  }
  EXPECT_EQ(r[4]["volume"], 1250.5);
  EXPECT_FALSE(r[4].contains("masalah"));
  EXPECT_EQ(p["bermasalah"], 3);
  EXPECT_EQ(p["bagian"], 1);
}

TEST_F(ImporBoq, BarisMulaiDanPemetaan) {
  const json berkas = berkas_xlsx(boq_gedung());
  // Row numbers are the sheet's, whatever is skipped.
  json p = periksa(berkas, {{"kol_uraian", 1}, {"kol_volume", 3}, {"baris_mulai", 10}});
  EXPECT_EQ(p["baris"][0]["baris"], 11);
  EXPECT_EQ(p["baris"][0]["no"], "");     // number column not mapped
  EXPECT_EQ(p["baris"][0]["satuan"], ""); // unit column not mapped

  // From the first row on, the header is classified too (the titles stand in
  // column A, outside the description column, and drop out).
  p = periksa(berkas, {{"kol_uraian", 1}, {"kol_volume", 3}, {"baris_mulai", 0}});
  // The header's "Volume" is no number: its line is marked, not taken for a heading.
  EXPECT_EQ(p["baris"][0]["baris"], 3);
  EXPECT_EQ(p["baris"][0]["masalah"], "Volume \"Volume\" bukan satu angka yang jelas.");
  // The row of column numbers reads as a work line "2" of volume 4.
  EXPECT_EQ(p["baris"][1]["jenis"], "pekerjaan");
  EXPECT_EQ(p["baris"][1]["uraian"], "2");
  EXPECT_EQ(p["baris"][1]["volume"], 4.0);

  // A "baris_mulai" that is no non-negative integer means 1.
  for (const json& mulai : {json("4"), json(4.0), json(-1), json(nullptr)}) {
    // The text "4", the float 4.0, -1 and null all have to fall back. Had the value been read as
    // 4, the first row would be the section "PEKERJAAN PERSIAPAN" and not the header.
    json q = periksa(berkas, {{"kol_uraian", 1}, {"kol_volume", 3}, {"baris_mulai", mulai}});
    EXPECT_EQ(q["baris"][0]["uraian"], "Uraian Pekerjaan") << mulai;
  }

  // A unit column sent as text is not mapped.
  p = periksa(berkas, {{"kol_uraian", 1}, {"kol_satuan", "2"}, {"kol_volume", 3}, {"baris_mulai", 4}});
  // Index 1 is row 6, whose unit cell holds "m2", so an empty unit here proves the column was not
  // read.
  EXPECT_EQ(p["baris"][1]["satuan"], "");
}

TEST_F(ImporBoq, PeriksaGagal) {
  const json berkas = berkas_xlsx(boq_gedung());
  const std::string pilih = "Pilih kolom uraian pekerjaan dan kolom volume.";
  const std::string tanpa =
      "Tidak ada baris pekerjaan (berisi volume angka) dengan pemetaan kolom ini. Periksa kolom volume dan baris "
      "judul.";
  // The first group fails on the map alone: both columns must be non-negative JSON integers, so
  // 3.0 is refused although it is whole. The rest have a usable map that finds no work row. 19 is
  // the exact length of the sheet, and the largest 64-bit value must not wrap round to a small
  // start.
  const std::pair<json, std::string> kasus[] = {
      {nullptr, pilih},
      {json::object(), pilih},
      {{{"kol_uraian", 1}}, pilih},
      {{{"kol_volume", 3}}, pilih},
      {{{"kol_uraian", 1}, {"kol_volume", 3.0}}, pilih},
      {{{"kol_uraian", 1}, {"kol_volume", 2.5}}, pilih},
      {{{"kol_uraian", -1}, {"kol_volume", 3}}, pilih},
      {{{"kol_uraian", "1"}, {"kol_volume", 3}}, pilih},
      {{{"kol_uraian", 1}, {"kol_volume", nullptr}}, pilih},
      // Skipping every row leaves nothing to classify.
      {{{"kol_uraian", 1}, {"kol_volume", 3}, {"baris_mulai", 19}}, tanpa},
      {{{"kol_uraian", 1}, {"kol_volume", 3}, {"baris_mulai", 18446744073709551615ull}}, tanpa},
      // A volume column of units only: every row a section.
      {{{"kol_uraian", 1}, {"kol_volume", 2}, {"baris_mulai", 4}}, tanpa},
      // A description column beyond every row.
      {{{"kol_uraian", 40}, {"kol_volume", 3}}, tanpa},
  };
  for (const auto& [peta, pesan] : kasus) {
    json args = berkas;
    args["peta"] = peta;
    EXPECT_EQ(galat("rab.impor_periksa", args), pesan) << peta;
  }
}

// A sheet far longer than any bill is refused before any row is searched in
// the library; rows without a description do not count towards the limit.
TEST_F(ImporBoq, BarisTerlaluBanyakDitolak) {
  // Puts the filled rows first and the blank ones after them, below a header that the map skips
  // with "baris_mulai" 1.
  auto csv_baris = [](int berisi, int kosong) {
    std::string t = "No;Uraian;Satuan;Volume\n";
    for (int i = 1; i <= berisi; ++i) t += std::to_string(i) + ";Pemasangan paving block K-300 tebal 8 cm;m2;125,5\n";
    for (int i = 0; i < kosong; ++i) t += ";;;\n";
    return json{{"isi", base64_kode(t)}, {"nama_file", "boq.csv"}};
  };
  const json peta = {{"kol_no", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 1}};
  const std::string pesan =
      "Daftar kuantitas terlalu panjang: lebih dari 20.000 baris berisi uraian. Pecah berkasnya lalu impor per bagian.";
  // 20,001 is the smallest count that is refused, since the message speaks of more than 20,000.
  for (int berisi : {100'000, 20'001}) {
    json args = csv_baris(berisi, 0);
    args["peta"] = peta;
    EXPECT_EQ(galat("rab.impor_periksa", args), pesan) << berisi;
  }
  // The sheet has over 30,000 rows but three descriptions, so a limit on the plain row count would
  // wrongly refuse it.
  json args = csv_baris(3, 30'000);
  args["peta"] = peta;
  EXPECT_EQ(ok("rab.impor_periksa", args)["pekerjaan"], 3);
}

TEST_F(ImporBoq, LembarDipilihMenurutNamaPersis) {
  // Two sheet names differ in case alone, so a lookup that ignored case would return the wrong one
  // of them. No file name is given, which sends the bytes the workbook way.
  const json berkas = {{"isi", base64_kode(tulis_xlsx({{"Rekap", {{"", "Rekap"}}},
                                                        {"Daftar", {{"", "Galian tanah", "m3", "#3"}}},
                                                        {"daftar", {{"", "Urugan pasir", "m3", "#2"}}}}))}};
  const json peta = {{"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 0}};
  json args = berkas;
  args["lembar"] = "daftar";
  EXPECT_EQ(periksa(args, peta)["baris"][0]["uraian"], "Urugan pasir");
  args["lembar"] = "Daftar";
  EXPECT_EQ(periksa(args, peta)["baris"][0]["uraian"], "Galian tanah");
  // An unknown or missing name means the first sheet, which has no work row here.
  args["lembar"] = "Tidak ada";
  args["peta"] = peta;
  // The first 26 characters, up to and including the blank after "pekerjaan", are enough to tell
  // this message from the others.
  EXPECT_EQ(galat("rab.impor_periksa", args).substr(0, 26), "Tidak ada baris pekerjaan ");
}

TEST_F(ImporBoq, TanpaPustakaTidakAdaUsulan) {
  // A project whose field has no built-in library.
  uji::exec(db, "UPDATE proyek SET sektor = 'lain'");
  json p = periksa(berkas_xlsx(boq_gedung()));
  // Sorting rows into sections and work does not need the library. Without one the version is null
  // and no line has a choice.
  EXPECT_EQ(p["pustaka"], nullptr);
  EXPECT_EQ(p["berusulan"], 0);
  for (const auto& b : p["baris"])
    if (b["jenis"] == "pekerjaan") {
      // The list is empty rather than null, so a caller can loop over it in either case.
      EXPECT_EQ(b["usulan"], json::array());
      EXPECT_EQ(b["pilih"], nullptr);
    }
}

TEST_F(ImporBoq, UsulanDariPustakaBawaan) {
  Baris b = boq_gedung();
  // The added lines stand below the recap, so they also show that reading does not stop at a
  // summary row.
  b.push_back({"5", "Beton K-225 untuk sloof", "m3", "#3"});
  // No analysis holds these words together; without its thickness and
  // position phrases the line is plainly a bouwplank.
  b.push_back({"6", "Bouwplank tebal 30 mm pada lisplank di wiremesh", "m'", "#40"});
  json p = periksa(berkas_xlsx(b));
  std::map<std::string, json> per_uraian;
  int64_t berpilih = 0;
  for (const auto& r : p["baris"]) {
    if (r["jenis"] != "pekerjaan") continue;
    // Keyed by description for the lookups below. The descriptions in this sheet are distinct, as
    // a repeated one would replace the earlier row.
    per_uraian[r["uraian"].get<std::string>()] = r;
    const json& u = r["usulan"];
    ASSERT_LE(u.size(), 4u);
    for (std::size_t i = 0; i < u.size(); ++i) {
      EXPECT_EQ(u[i].size(), 4u) << u[i];
      EXPECT_TRUE(u[i]["cocok"].is_number_integer()) << u[i];
      if (i > 0) {
        // The proposals must come best score first, because the choice below is simply the first
        // one that fits.
        EXPECT_GE(u[i - 1]["cocok"], u[i]["cocok"]);
      }
    }
    // Works out the expected choice again from the answer itself: the first proposal that
    // usulan_dipilih accepts, or null if none is. "berusulan" must then equal the number of lines
    // with a choice.
    json dipilih = nullptr;
    for (const auto& x : u)
      if (usulan_dipilih(x["cocok"].get<uint32_t>(), x["satuan"].get<std::string>(), r["satuan"].get<std::string>())) {
        dipilih = x["kode"];
        break;
      }
    EXPECT_EQ(r["pilih"], dipilih) << r;
    berpilih += !dipilih.is_null();
  }
  EXPECT_EQ(p["berusulan"], berpilih);
  // These codes belong to the built-in library, so a change in its content or in the scoring can
  // move them.
  const std::pair<const char*, json> pilihan[] = {
      {"Pembersihan lapangan dan perataan", "1.1.3.1"},
      {"Pengukuran dan pemasangan bouwplank", "1.1.4.2"},
      {"Galian tanah biasa sedalam 1 m", "1.2.1.1.1"},
      {"Beton K-225 untuk sloof", "2.2.1.4.5"},  // K-225 read as the library's f'c 20 MPa
      {"Bouwplank tebal 30 mm pada lisplank di wiremesh", "1.1.4.2"},
      {"Pekerjaan lain-lain", nullptr},
  };
  for (const auto& [uraian, kode] : pilihan) EXPECT_EQ(per_uraian[uraian]["pilih"], kode) << uraian << per_uraian[uraian].dump();
  // A row missing from the answer would also read as a null choice in the loop above. The empty
  // array proves that the row is there and has no proposals.
  EXPECT_EQ(per_uraian["Pekerjaan lain-lain"]["usulan"], json::array());
}

// A well-scored analysis of another unit would price a line measured in m2 or
// m3 per buah or per m'. It stays among the proposals but is not taken; the
// best one of the line's own unit is.
TEST_F(ImporBoq, UsulanSatuanLainTidakDipilih) {
  const Baris b = {
      {"No", "Uraian", "Satuan", "Volume"},
      {"1", "Cor beton kolom praktis", "m3", "#1.4"},
      {"2", "Kusen pintu kayu kelas II 6/15", "m3", "#1.2"},
  };
  json p = periksa(berkas_xlsx(b), {{"kol_no", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 1}});
  ASSERT_EQ(p["baris"].size(), 2u) << p;
  const json& kolom = p["baris"][0];
  const json& kusen = p["baris"][1];
  // The library's best words for both lines belong to analyses measured per m'.
  EXPECT_EQ(kolom["usulan"][0]["kode"], "2.2.1.10.1") << kolom;  // 1 m' kolom praktis beton bertulang
  EXPECT_EQ(kolom["usulan"][0]["satuan"], "m");
  // The score is 60 or more, so the unit alone keeps this proposal from being taken, and the
  // choice falls to a later one measured in m3.
  EXPECT_GE(kolom["usulan"][0]["cocok"], 60);
  EXPECT_EQ(kolom["pilih"], "2.4.3.3") << kolom;  // 1 m3 penuangan beton kolom
  EXPECT_EQ(kusen["usulan"][0]["satuan"], "m") << kusen;
  EXPECT_GE(kusen["usulan"][0]["cocok"], 60);
  // No proposal for this line is measured in m3, so there is nothing to fall back on and the
  // choice stays null.
  for (const auto& u : kusen["usulan"]) EXPECT_NE(u["satuan"], "m3") << u;
  EXPECT_EQ(kusen["pilih"], nullptr);
  // Counts the lines with a chosen analysis, not those with proposals: both lines have proposals,
  // one has a choice.
  EXPECT_EQ(p["berusulan"], 1);
}

// A line's use count is a whole number the analysis must state: formwork for
// 2 uses is not the precast "10-12 kali pakai", the "3 kali pakai" one nor one
// that counts none; they stay proposals to choose from. 3 uses takes its own.
TEST_F(ImporBoq, HitunganPakaiLainTidakDipilih) {
  const Baris b = {
      {"No", "Uraian", "Satuan", "Volume"},
      {"1", "Bekisting 2 kali pakai", "m2", "#24"},
      {"2", "Bekisting balok 2 kali pakai", "m2", "#18"},
      {"3", "Bekisting kolom 3 kali pakai", "m2", "#30"},
  };
  json p = periksa(berkas_xlsx(b), {{"kol_no", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 1}});
  ASSERT_EQ(p["baris"].size(), 3u) << p;
  const Pustaka* ck = pustaka_sektor("ck");
  ASSERT_NE(ck, nullptr);
  // Looks up the description behind a code and normalises it, so the phrases below are compared
  // with normalised text. The result is dereferenced at once, so the code must exist in the
  // library.
  const auto uraian = [&](const json& kode) { return normalkan_uraian(cari_ahsp_pustaka(*ck, kode.get<std::string>())->uraian); };
  for (std::size_t i : {0u, 1u}) {
    const json& r = p["baris"][i];
    ASSERT_FALSE(r["usulan"].empty()) << r;
    // No choice at all is acceptable here, but a chosen analysis must state two uses. The blank
    // before the 2 keeps "12 kali pakai" from matching.
    if (!r["pilih"].is_null()) EXPECT_NE(uraian(r["pilih"]).find(" 2 kali pakai"), std::string::npos) << r;
  }
  const json& kolom = p["baris"][2];
  // Unlike the two lines above, this one must have a choice, and it must name both the column and
  // the three uses.
  ASSERT_FALSE(kolom["pilih"].is_null()) << kolom;
  const std::string u = uraian(kolom["pilih"]);
  EXPECT_NE(u.find("kolom 3 kali pakai"), std::string::npos) << u;
}

// ---------------------------------------------------------------- inserting

struct ItemDb {
  std::string bagian, uraian, satuan;
  double volume;
  // The optional fields keep NULL apart from zero and from empty text. An item with an analysis
  // has a code and NULL in the other two; one without has no code, a manual price of 0 and the
  // cost kind "lain".
  std::optional<std::string> kode;
  std::optional<double> hs_manual;
  std::optional<std::string> jenis_biaya;
  // Volumes are compared exactly, so an expected value must be the same double that was stored.
  bool operator==(const ItemDb&) const = default;
};

// Lets GoogleTest print a row when a comparison fails. The manual price and the cost kind are not
// printed, so two rows that look the same in the output may differ there.
std::ostream& operator<<(std::ostream& o, const ItemDb& i) {
  return o << i.bagian << " | " << i.uraian << " | " << i.satuan << " | " << i.volume << " | " << i.kode.value_or("-");
}

// Adds to the import fixture what is needed to look at the stored result, and short builders for
// the rows that "rab.impor_terapkan" takes.
class TerapkanBoq : public ImporBoq {
 protected:
  // Sorts by the stored order of sections and then of items, so a wrong "urut" shows as a wrong
  // sequence. An item without a section would drop out of the join.
  std::vector<ItemDb> item() {
    std::vector<ItemDb> hasil;
    Kueri q(db,
            "SELECT b.nama, i.uraian, i.satuan, i.volume, i.ahsp_kode, i.hs_manual, i.jenis_biaya FROM item i "
            "JOIN bagian b ON b.id = i.bagian_id ORDER BY b.urut, i.urut");
    while (q.baris())
      hasil.push_back({q.teks(0), q.teks(1), q.teks(2), q.angka(3), q.teks_opt(4), q.angka_opt(5), q.teks_opt(6)});
    // The loop ends when no further row comes, so the query's state is checked afterwards to tell
    // a normal end from an error.
    EXPECT_TRUE(q.ok());
    return hasil;
  }
  std::vector<std::string> bagian() {
    std::vector<std::string> hasil;
    Kueri q(db, "SELECT nama FROM bagian ORDER BY urut");
    while (q.baris()) hasil.push_back(q.teks(0));
    return hasil;
  }
  // The volume is JSON so that a test can pass a number, a text such as "12,5" or null. A code
  // left out is sent as null, meaning no analysis.
  static json kerja(const char* uraian, const char* satuan, json volume, json kode = nullptr) {
    return {{"jenis", "pekerjaan"}, {"uraian", uraian}, {"satuan", satuan}, {"volume", volume}, {"kode", kode}};
  }
  static json judul(const char* uraian) { return {{"jenis", "bagian"}, {"uraian", uraian}}; }
};

TEST_F(TerapkanBoq, BagianDanItemDimasukkanSesuaiUrutan) {
  // An older section already holds place 1, so the imported ones must be added after it and must
  // leave it alone.
  uji::exec(db, "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) "
                "SELECT 'lama', id, 1, 'PEKERJAAN LAMA', '1', '1' FROM proyek");
  json r = ok("rab.impor_terapkan",
              {{"baris",
                {judul("PEKERJAAN PERSIAPAN"),
                 kerja("Pembersihan lapangan", "m2", 240, "1.1.3.1"),
                 kerja("Pengukuran dan pemasangan bouwplank", "m'", 68.5, "1.1.4.2"),
                 kerja("Mobilisasi", "ls", 1, ""),
                 judul("PEKERJAAN TANAH"),
                 kerja("Galian tanah pondasi", "", 32.4, "1.2.1.1.1"),
                 kerja("Urugan pasir", "m3", "12,5"),
                 kerja("Pekerjaan lain", "  ", nullptr),
                 judul("   "),  // blank: no section, the next line stays in the one before
                 kerja("Buang tanah sisa", "m3", nullptr, nullptr),
                 kerja("", "m3", 5),  // no description: skipped
                 json("bukan objek")}}});
  // The blank heading, the line without a description and the entry that is no object appear in no
  // count. The four lines without an analysis are "Mobilisasi", whose code is empty text, and the
  // three whose code is null. Two of those have a null volume, which is stored as 0.
  EXPECT_EQ(r, (json{{"bagian", 2}, {"dengan_ahsp", 3}, {"tanpa_ahsp", 4}}));
  EXPECT_EQ(bagian(), (std::vector<std::string>{"PEKERJAAN LAMA", "PEKERJAAN PERSIAPAN", "PEKERJAAN TANAH"}));
  const std::vector<ItemDb> harapan = {
      {"PEKERJAAN PERSIAPAN", "Pembersihan lapangan", "m2", 240, "1.1.3.1", std::nullopt, std::nullopt},
      // The BoQ's unit stays even where the analysis writes it differently.
      {"PEKERJAAN PERSIAPAN", "Pengukuran dan pemasangan bouwplank", "m'", 68.5, "1.1.4.2", std::nullopt,
       std::nullopt},
      {"PEKERJAAN PERSIAPAN", "Mobilisasi", "ls", 1, std::nullopt, 0.0, "lain"},
      // Without a unit in the BoQ the analysis's unit is taken.
      {"PEKERJAAN TANAH", "Galian tanah pondasi", "m3", 32.4, "1.2.1.1.1", std::nullopt, std::nullopt},
      {"PEKERJAAN TANAH", "Urugan pasir", "m3", 12.5, std::nullopt, 0.0, "lain"},
      {"PEKERJAAN TANAH", "Pekerjaan lain", "", 0, std::nullopt, 0.0, "lain"},
      {"PEKERJAAN TANAH", "Buang tanah sisa", "m3", 0, std::nullopt, 0.0, "lain"},
  };
  EXPECT_EQ(item(), harapan);
  // The analyses used are now in the project with their components.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp WHERE kode IN ('1.1.3.1', '1.1.4.2', '1.2.1.1.1')"), 3);
  EXPECT_GT(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = '1.2.1.1.1'"), 0);
  // Each inserted item must carry both its creation and its change time.
  EXPECT_EQ(hitung("SELECT count(*) FROM item WHERE dibuat IS NULL OR diubah IS NULL"), 0);
}

// A work line that comes before any heading has no section to go to, so one named "Pekerjaan" is
// made for it and counted with the others. It is made on demand: the test above starts with a
// heading and has no such section.
TEST_F(TerapkanBoq, PekerjaanTanpaBagianMembuatBagianPekerjaan) {
  json r = ok("rab.impor_terapkan", {{"baris", {kerja("Galian tanah", "m3", 3), judul("PEKERJAAN PONDASI"),
                                                kerja("Pasangan batu kali", "m3", 7)}}});
  EXPECT_EQ(r, (json{{"bagian", 2}, {"dengan_ahsp", 0}, {"tanpa_ahsp", 2}}));
  EXPECT_EQ(bagian(), (std::vector<std::string>{"Pekerjaan", "PEKERJAAN PONDASI"}));
}

TEST_F(TerapkanBoq, DaftarKosongHanyaMenandaiPerubahan) {
  // Sets a known change mark, so that finding no project with it afterwards proves the operation
  // wrote a new one.
  uji::exec(db, "UPDATE proyek SET diubah = '1'");
  EXPECT_EQ(ok("rab.impor_terapkan", {{"baris", json::array()}}),
            (json{{"bagian", 0}, {"dengan_ahsp", 0}, {"tanpa_ahsp", 0}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM proyek WHERE diubah = '1'"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian"), 0);
}

TEST_F(TerapkanBoq, KegagalanTidakMeninggalkanApapun) {
  // A dump taken before the first case and compared after every one, so a leftover from any case
  // is seen at once.
  const std::string sebelum = uji::isi_db(db);
  // In the cases with rows, the bad line comes after a heading or good lines that could be stored
  // first, so an import without rollback would leave them behind. The last case also has a valid
  // code before the unknown one, whose analysis must not stay in the project either. An empty list
  // is accepted, but a missing or non-list "baris" is an error.
  const std::pair<json, std::string> kasus[] = {
      {json::object(), "Tidak ada baris untuk dimasukkan."},
      {{{"baris", "bukan daftar"}}, "Tidak ada baris untuk dimasukkan."},
      {{{"baris", {judul("PERSIAPAN"), kerja("Pembersihan", "m2", 10), kerja("Galian tanah", "m3", -1)}}},
       "Volume pada \"Galian tanah\" tidak boleh negatif."},
      {{{"baris", {judul("PERSIAPAN"), kerja("Galian tanah", "m3", 1e20)}}},
       "Volume pada \"Galian tanah\" terlalu besar (paling besar 1.000.000.000.000)."},
      {{{"baris", {judul("PERSIAPAN"), kerja("Pembersihan", "m2", 10, "1.1.3.1"), kerja("Galian", "m3", 2, "9.9.9")}}},
       ""},
  };
  for (const auto& [args, pesan] : kasus) {
    std::string p = galat("rab.impor_terapkan", args);
    // An empty expected text means that the wording is left open, and the message must merely name
    // the unknown code.
    if (!pesan.empty()) {
      EXPECT_EQ(p, pesan);
    } else {
      EXPECT_NE(p.find("9.9.9"), std::string::npos) << p;
    }
    EXPECT_EQ(uji::isi_db(db), sebelum) << args;
  }
  EXPECT_EQ(jalankan_operasi(db, "rab.impor_terapkan", {{"baris", json::array()}}).pesan(), "Proyek wajib diisi.");
}

// ---------------------------------------------------------------- through the session

TEST(ImporBoqSesi, SatuLangkahUrung) {
  // Declared before the session state, so it is destroyed after it and the folder outlives the
  // state that was given its path.
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Kantor Desa Cibeureum"}, {"paksa", true}});
  const json berkas = {{"isi", base64_kode(csv(boq_gedung()))}, {"nama_file", "boq.csv"}};
  json args = berkas;
  args["peta"] = {{"kol_no", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 4}};
  json p = uji::panggil(*k, "rab.impor_periksa", args);
  // Reading and checking change nothing.
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["bisa_urung"], false);

  // Turns the preview into the rows to apply: the chosen code "pilih" is sent as "kode", while row
  // numbers and proposals are left behind. The unclear volume of row 8 is null in the preview and
  // goes on as null, so that line is stored too.
  json baris = json::array();
  for (const auto& b : p["baris"]) {
    json e = {{"jenis", b["jenis"]}, {"uraian", b["uraian"]}};
    if (b["jenis"] == "pekerjaan") {
      e["satuan"] = b["satuan"];
      e["volume"] = b["volume"];
      e["kode"] = b["pilih"];
    }
    baris.push_back(e);
  }
  json r = uji::panggil(*k, "rab.impor_terapkan", {{"baris", baris}});
  // "Mobilisasi … ls ls" is a lump-sum work row, not a section heading.
  EXPECT_EQ(r["bagian"], 3);
  // The split between lines with and without an analysis depends on the library, so the sum is
  // checked: the same seven work lines as in the preview.
  EXPECT_EQ(r["dengan_ahsp"].get<int64_t>() + r["tanpa_ahsp"].get<int64_t>(), 7);
  json st = uji::panggil(*k, "berkas.status");
  EXPECT_EQ(st["urung_label"], "Impor daftar kuantitas");
  EXPECT_EQ(st["jumlah_item"], 7);
  EXPECT_EQ(st["kotor"], true);

  // A single undo has to take back the whole import. Afterwards no item is left and nothing more
  // can be undone, so neither the sections nor the single lines were recorded as steps of their
  // own.
  EXPECT_EQ(uji::panggil(*k, "urungkan"), (json{{"label", "Impor daftar kuantitas"}, {"ok", true}}));
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["jumlah_item"], 0);
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["bisa_urung"], false);
}

}  // namespace
