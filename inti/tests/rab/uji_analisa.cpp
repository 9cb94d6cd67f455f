/*
 * Runs the named operations on analyses and components against an in-memory database and compares
 * the answers, the error messages and the rows left behind. The fixture seeds one project and one
 * section; its helpers pass arguments to the operation dispatcher and then read the tables with
 * plain SQL over the same connection, so each check sees the state the preceding calls left. Order
 * matters inside a test, because new codes are numbered from the codes already stored. A
 * parameterised test goes through the whole application state instead, creating a sample project
 * and recomputing its printed analyses line by line. The last test checks the cent rounding alone,
 * without a database.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "rab/analisa.h"
#include "rab/rab.h"
#include "bantu.h"
#include "sesi/operasi.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

// Names the schema "pengguna" throughout, so these statements work only after a database is
// attached under that name. The key (analisa_kode, urut) lets one analysis list the same component
// code twice. The cascade is declared on an unqualified parent, which SQLite looks up in the
// child's own schema.
constexpr const char* TABEL_PENGGUNA = R"sql(
CREATE TABLE pengguna.komponen_pt (kode TEXT PRIMARY KEY, nama TEXT NOT NULL, satuan TEXT NOT NULL,
  jenis TEXT NOT NULL, harga REAL NOT NULL DEFAULT 0, dibuat TEXT NOT NULL, diubah TEXT NOT NULL);
CREATE TABLE pengguna.analisa_pt (kode TEXT PRIMARY KEY, uraian TEXT NOT NULL, satuan TEXT NOT NULL,
  kelompok TEXT NOT NULL DEFAULT '', catatan TEXT NOT NULL DEFAULT '', asal TEXT, dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL);
CREATE TABLE pengguna.analisa_pt_komp (analisa_kode TEXT NOT NULL REFERENCES analisa_pt(kode) ON DELETE CASCADE,
  urut INTEGER NOT NULL, kode TEXT NOT NULL, nama TEXT NOT NULL, satuan TEXT NOT NULL, jenis TEXT NOT NULL,
  koef REAL NOT NULL, PRIMARY KEY (analisa_kode, urut));
)sql";

// The concrete analysis K-250 of the building-works library.
constexpr const char* BETON_K250 = "2.2.1.4.6";

// Gives each test its own database with project 'p' and section 'b', which item() relies on. Until
// pasang_pustaka() is called, the company library is the set of tables in the main schema;
// afterwards the tests address it with the prefix "pengguna.".
class Analisa : public ::testing::Test {
 protected:
  // The time stamps are set to '1' so that a test can tell whether an operation touched the
  // project. Overhead is 10 percent and the rounding step rhs is 0; a test that needs a step sets
  // it itself.
  void SetUp() override {
    db = uji::db_memori();
    ASSERT_FALSE(siapkan_skema(db));
    uji::exec(db, R"sql(
      INSERT INTO proyek(id, nama, sektor, lokasi, oh, rhs, dibuat, diubah)
        VALUES ('p', 'Puskesmas Cibeunying', 'ck', 'Kota Bandung', 10, 0, '1', '1');
      INSERT INTO bagian VALUES ('b', 'p', 1, 'Struktur', '1', '1');
    )sql");
  }
  // Call it once per connection, since SQLite refuses a second ATTACH under the same name. The
  // main schema has tables of the same names and an unqualified name finds those first, so test
  // SQL must write "pengguna." from here on.
  void pasang_pustaka() {
    uji::exec(db, "ATTACH DATABASE ':memory:' AS pengguna");
    uji::exec(db, TABEL_PENGGUNA);
  }
  // Takes the arguments by value and sets proyek_id in the copy, so the tests never pass it; they
  // must pass a JSON object, as a list cannot be indexed by a key.
  HasilOperasi op(const char* nama, json args) {
    args["proyek_id"] = "p";
    return jalankan_operasi(db, nama, args);
  }
  // A refused operation is recorded as a failure with its message, but the test goes on with a
  // null JSON value, so later checks on the answer may fail as a consequence.
  json ok(const char* nama, json args) {
    auto h = op(nama, std::move(args));
    EXPECT_TRUE(h.ok()) << nama << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  // The counterpart of ok(): success is the failure here, and it yields an empty text that matches
  // none of the expected messages.
  std::string pesan(const char* nama, json args) {
    auto h = op(nama, std::move(args));
    EXPECT_FALSE(h.ok()) << nama << " " << args;
    return h.ok() ? "" : h.pesan();
  }
  // Reads the first column of the first row as text, whatever its type. A REAL value therefore
  // carries its decimal point: 175000 comes back as "175000.0".
  std::string satu(const std::string& sql) {
    Kueri q(db, sql);
    EXPECT_TRUE(q.baris()) << sql << " " << q.galat().pesan;
    return q.teks(0);
  }
  int64_t hitung(const std::string& sql) {
    Kueri q(db, sql);
    EXPECT_TRUE(q.baris()) << sql << " " << q.galat().pesan;
    return q.bulat(0);
  }
  // Each item gets unit 'm3', volume 1 and position 1. The code is stored as given, even before
  // its analysis is in the project. ASSERT_FALSE leaves only this helper, so the calling test
  // continues after a failed insert.
  void item(const char* id, const char* kode) {
    ASSERT_FALSE(jalankan_sql(db,
                              "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, "
                              "dibuat, diubah) VALUES (?1, 'p', 'b', 1, ?2, 'x', 'm3', 1, '1', '1')",
                              id, kode));
  }
  Db db;
};

// ---------------------------------------------------------------- codes

TEST_F(Analisa, KodeBaru) {
  uji::exec(db, "CREATE TABLE kode(k TEXT)");
  // The highest number after the exact prefix counts, plus one. In the second case AS.7 and AS.+12
  // are read as 7 and 12, while AS.X, the lower-case as.050 and the negative AS.-3 are ignored,
  // giving 013. Three digits are a minimum width, so 999 is followed by 1000. The twenty nines of
  // the last case do not fit in 64 bits and are ignored like any unreadable number, so counting
  // starts at 001.
  const std::pair<std::vector<const char*>, const char*> kasus[] = {
      {{}, "AS.001"},
      {{"AS.001", "AS.7", "AS.+12", "AS.X", "as.050", "AS.-3"}, "AS.013"},
      {{"AS", "AS.+", "AS.-", "AS. 5", "AS.5a"}, "AS.001"},
      {{"AS.007"}, "AS.008"},
      {{"AS.999"}, "AS.1000"},
      // Numbers count in 64 bits: past 32 bits nothing wraps back to "000".
      {{"AS.4294967295"}, "AS.4294967296"},
      {{"AS.9999999999"}, "AS.10000000000"},
      {{"AS.99999999999999999999"}, "AS.001"},
  };
  for (const auto& [kode, harap] : kasus) {
    uji::exec(db, "DELETE FROM kode");
    for (const char* k : kode) ASSERT_FALSE(jalankan_sql(db, "INSERT INTO kode VALUES (?1)", k));
    auto h = buat_kode_baru(db, "AS.", "SELECT k FROM kode");
    ASSERT_TRUE(h.ok()) << h.pesan();
    EXPECT_EQ(*h, harap);
  }
  // This is 2^64 − 1, the largest number that still fits. It is read, but adding one would wrap to
  // 0, so an error is expected instead of a code that may already exist.
  uji::exec(db, "DELETE FROM kode; INSERT INTO kode VALUES ('AS.18446744073709551615')");
  EXPECT_EQ(buat_kode_baru(db, "AS.", "SELECT k FROM kode").pesan(), "Nomor kode AS. sudah habis.");
  // The parameter is bound as ?1.
  uji::exec(db, R"sql(
    INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('q', 'Proyek lain', '1', '1');
    INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES ('p', 'AS.041', 'a', 'm'), ('q', 'AS.090', 'a', 'm');
  )sql");
  // Numbering is per project: AS.090 belongs to 'q' and must not count, otherwise the answer would
  // be AS.091.
  EXPECT_EQ(*buat_kode_baru(db, "AS.", "SELECT kode FROM ahsp WHERE proyek_id = ?1", "p"), "AS.042");
}

// Codes are trimmed, a coefficient may be text with a decimal comma ("0,5" gives 0.5), and a
// coefficient of 0 is valid and keeps its row.
TEST_F(Analisa, BacaKomponenKoef) {
  auto h = baca_komponen_koef({{"komponen", {{{"kode", " L.01 "}, {"koef", "0,5"}}, {{"kode", "M.01"}, {"koef", 0}}}}});
  ASSERT_TRUE(h.ok());
  ASSERT_EQ(h->size(), 2u);
  EXPECT_EQ((*h)[0].kode, "L.01");
  EXPECT_EQ((*h)[0].koef, 0.5);
  EXPECT_EQ((*h)[1].koef, 0);
  // Anything that is not a list reads as an empty list, not as an error. That is why an explicit
  // null in analisa.buat and analisa.ubah leaves an analysis without components.
  for (const json& kosong : {json(nullptr), json::object(), json("L.01")})
    EXPECT_TRUE(baca_komponen_koef({{"komponen", kosong}})->empty());

  // Rows are counted from 1 in the messages, and a row is named by its number only when it has no
  // usable code; the number 5 is no code, as only text counts. json::array keeps the outer braces
  // a list, since nlohmann turns a brace list of string-keyed pairs into an object.
  const std::pair<json, const char*> gagal[] = {
      {json::array({{{"kode", "L.01"}}}), "Koefisien L.01 harus angka."},
      {json::array({{{"kode", "L.01"}, {"koef", "x"}}}), "Koefisien L.01 harus angka."},
      {json::array({{{"kode", "L.01"}, {"koef", 1}}, {{"koef", 1}}}), "Komponen baris 2 tidak punya kode."},
      {json::array({{{"kode", 5}, {"koef", 1}}}), "Komponen baris 1 tidak punya kode."},
      {json::array({{{"kode", "L.01"}, {"koef", -0.1}}}), "Koefisien L.01 tidak boleh negatif."},
  };
  for (const auto& [k, p] : gagal) EXPECT_EQ(baca_komponen_koef({{"komponen", k}}).pesan(), p);
}

// ---------------------------------------------------------------- list and create

TEST_F(Analisa, DaftarHargaSatuanDanUrutan) {
  // One analysis from the sector library, two of the project's own and one from the company
  // library. Paku is priced 0 on purpose, to make AP.001 incomplete, and rhs = 100 turns on
  // rounding to hundreds.
  uji::exec(db, R"sql(
    UPDATE proyek SET rhs = 100;
    INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES
      ('p', 'KP.001', 'Bekisting multipleks', 'm2', 'B', 1250, '1'), ('p', 'KP.002', 'Paku', 'kg', 'B', 0, '1');
    INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber, asal) VALUES
      ('p', 'A.2.3.1.1', 'Galian tanah biasa', 'm3', 'pupr', NULL),
      ('p', 'AS.010', 'Bekisting kolom', 'm2', 'proyek', 'A.4.1'),
      ('p', 'AS.011', 'Tanpa komponen', 'ls', 'proyek', NULL),
      ('p', 'AP.001', 'Bekisting balok', 'm2', 'perusahaan', NULL);
    INSERT INTO ahsp_komp VALUES ('p', 'AS.010', 0, 'KP.001', 1, NULL),
      ('p', 'AP.001', 0, 'KP.001', 1, NULL), ('p', 'AP.001', 1, 'KP.002', 0.2, NULL);
  )sql");
  item("i1", "AS.010");
  item("i2", "AS.010");
  json d = ok("analisa.daftar", json::object());
  ASSERT_EQ(d.size(), 4u);
  std::vector<std::string> kode;
  for (const auto& a : d) kode.push_back(a["kode"]);
  // Plain code order would put A.2.3.1.1 first, because '.' sorts before 'P' and 'S'. The expected
  // list has it last: the sector library's analyses follow the others, which are in code order.
  EXPECT_EQ(kode, (std::vector<std::string>{"AP.001", "AS.010", "AS.011", "A.2.3.1.1"}));
  // 1.1 × 1250 = 1375, to the step of 100: 1400.
  EXPECT_EQ(d[1], (json{{"asal", "A.4.1"}, {"dipakai", 2}, {"hs", 1400.0}, {"kode", "AS.010"}, {"lengkap", true},
                        {"satuan", "m2"}, {"sumber", "proyek"}, {"uraian", "Bekisting kolom"}}));
  // The same 1400 as AS.010, because 0.2 × 0 for Paku adds nothing. Only "lengkap" being false
  // tells the user that a price is still open.
  EXPECT_EQ(d[0]["hs"], 1400.0);
  EXPECT_EQ(d[0]["dipakai"], 0);
  EXPECT_EQ(d[0]["lengkap"], false);
  // Having no components gives a unit price of 0 and also counts as incomplete, although no single
  // price is absent.
  EXPECT_EQ(d[2]["hs"], 0.0);
  EXPECT_EQ(d[2]["lengkap"], false);
  EXPECT_EQ(d[2]["asal"], nullptr);
}

// An analysis made from scratch needs a description and a unit, both non-blank after trimming;
// with "dari" they may be left out, as the copy takes them from its source.
TEST_F(Analisa, BuatDariNol) {
  json r = ok("analisa.buat", {{"uraian", "  Galian  "}, {"satuan", "m3"}});
  EXPECT_EQ(r, (json{{"dialihkan", 0}, {"kode", "AS.001"}}));
  Kueri q(db, "SELECT uraian, satuan, divisi, sumber, asal FROM ahsp WHERE kode = 'AS.001'");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.teks(0), "Galian");
  EXPECT_EQ(q.teks(2), "Analisa sendiri");
  EXPECT_EQ(q.teks(3), "proyek");
  // NULL, not an empty text, records that the analysis was not copied from another one.
  EXPECT_TRUE(q.null(4));
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp"), 0);
  // SetUp stored '1', so any other value shows that the project was stamped as changed.
  EXPECT_NE(satu("SELECT diubah FROM proyek"), "1");

  EXPECT_EQ(pesan("analisa.buat", {{"satuan", "m3"}}), "Uraian analisa wajib diisi.");
  EXPECT_EQ(pesan("analisa.buat", {{"uraian", "Urugan"}, {"satuan", " "}}), "Satuan analisa wajib diisi.");
  // Description and unit are valid here, so the refusal comes from the component alone; the counts
  // at the end of the test prove that no half-made analysis stays behind.
  EXPECT_EQ(pesan("analisa.buat", {{"uraian", "Urugan"}, {"satuan", "m3"}, {"komponen", {{{"kode", "ZZ.9"}, {"koef", 1}}}}}),
            "Komponen ZZ.9 tidak dikenal.");
  // The form of the code decides the message: 9.9.9 is reported as absent from the sector library,
  // a code starting with AP. as absent from the company library.
  EXPECT_EQ(pesan("analisa.buat", {{"dari", "9.9.9"}}), uji::kode_tak_di_pustaka("9.9.9"));
  EXPECT_EQ(pesan("analisa.buat", {{"dari", "AP.404"}}), "Analisa AP.404 tidak ada di pustaka perusahaan.");
  // Nothing of the failed attempts remains.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), 1);
  EXPECT_EQ(hitung("SELECT count(*) FROM harga"), 0);
}

// Copying follows a fixed path: bring the source into the project if needed, write the copy under
// the next AS. code, then move the items of the source to it when "alihkan" is the boolean true.
TEST_F(Analisa, SalinDanAlihkan) {
  item("i1", BETON_K250);
  // The source is not in the project yet: it is copied first and stays.
  json r = ok("analisa.buat", {{"dari", BETON_K250}, {"satuan", "M3"}, {"alihkan", true}});
  EXPECT_EQ(r, (json{{"dialihkan", 1}, {"kode", "AS.001"}}));
  EXPECT_EQ(satu("SELECT sumber FROM ahsp WHERE kode = '2.2.1.4.6'"), "pupr");
  EXPECT_EQ(satu("SELECT uraian FROM ahsp WHERE kode = 'AS.001'"),
            satu("SELECT uraian FROM ahsp WHERE kode = '2.2.1.4.6'") + " (modifikasi)");
  EXPECT_EQ(satu("SELECT asal FROM ahsp WHERE kode = 'AS.001'"), BETON_K250);
  // The item was inserted with 'm3'. The unit given for the copy goes along with the new code, so
  // item and analysis agree on the unit.
  EXPECT_EQ(satu("SELECT ahsp_kode || ' ' || satuan FROM item WHERE id = 'i1'"), "AS.001 M3");
  // Joining code and coefficient into one text catches a lost row as well as a changed
  // coefficient. The name override is left out because it is expected to differ.
  EXPECT_EQ(satu("SELECT group_concat(kode || ':' || koef, ' ') FROM ahsp_komp WHERE ahsp_kode = 'AS.001'"),
            satu("SELECT group_concat(kode || ':' || koef, ' ') FROM ahsp_komp WHERE ahsp_kode = '2.2.1.4.6'"));
  // The library's name overrides ("Tukang batu/tembok", "Kerikil") are not carried into the copy.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = '2.2.1.4.6' AND nama_alt IS NOT NULL"), 2);
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = 'AS.001' AND nama_alt IS NOT NULL"), 0);

  // A copy of an own analysis; "alihkan" as text moves nothing.
  r = ok("analisa.buat", {{"dari", "AS.001"}, {"alihkan", "true"}, {"komponen", nullptr}});
  EXPECT_EQ(r, (json{{"dialihkan", 0}, {"kode", "AS.002"}}));
  // The suffix is added to the source's description as it stands, and AS.001 already carried one.
  EXPECT_TRUE(satu("SELECT uraian FROM ahsp WHERE kode = 'AS.002'").ends_with("(modifikasi) (modifikasi)"));
  // A "komponen" key that is present, even as null, replaces the source's list. The first copy had
  // no such key and so kept the source's rows.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = 'AS.002'"), 0);
  // Without a source "alihkan" moves nothing.
  EXPECT_EQ(ok("analisa.buat", {{"uraian", "Cor"}, {"satuan", "m3"}, {"alihkan", true}})["dialihkan"], 0);
}

// The library is not attached in this test, so the entries go into the main schema and must still
// be listed.
TEST_F(Analisa, DaftarPustakaPengguna) {
  uji::exec(db, R"sql(
    INSERT INTO analisa_pt(kode, uraian, satuan, asal, dibuat, diubah) VALUES
      ('AP.001', 'Beton cor di tempat mutu K-250', 'm3', '2.2.1.4.6', '1', '5'),
      ('AP.010', 'Pasangan bata merah 1:4', 'm2', NULL, '1', '1'),
      ('AP.100', 'Cor beton lantai kerja', 'm3', NULL, '1', '1');
    INSERT INTO analisa_pt_komp VALUES ('AP.001', 0, 'L.01', 'Pekerja', 'OH', 'A', 1.65),
      ('AP.001', 1, 'L.02', 'Tukang batu', 'OH', 'A', 0.275);
  )sql");
  auto kode = [&](const char* q) {
    std::vector<std::string> k;
    for (const auto& e : ok("pustaka.daftar", {{"q", q}})) k.push_back(e["kode"]);
    return k;
  };
  EXPECT_EQ(kode(""), (std::vector<std::string>{"AP.001", "AP.010", "AP.100"}));
  // Case does not matter and the code is searched too: "ap.0" is in AP.001 and AP.010 but not in
  // AP.100.
  EXPECT_EQ(kode("ap.0"), (std::vector<std::string>{"AP.001", "AP.010"}));
  // The words may stand in any order, so "Cor beton lantai kerja" is found as well.
  EXPECT_EQ(kode("beton cor"), (std::vector<std::string>{"AP.001", "AP.100"}));
  // Every word has to match the same entry. "bata" is only in AP.010 and "ap.1" only in AP.100, so
  // nothing is left.
  EXPECT_EQ(kode("bata ap.1"), std::vector<std::string>{});
  json e = ok("pustaka.daftar", {{"q", "k-250"}});
  ASSERT_EQ(e.size(), 1u);
  // "komponen" is the number of component rows, not the rows themselves.
  EXPECT_EQ(e[0], (json{{"asal", "2.2.1.4.6"}, {"diubah", "5"}, {"komponen", 2}, {"kode", "AP.001"},
                        {"satuan", "m3"}, {"uraian", "Beton cor di tempat mutu K-250"}}));
}

// ---------------------------------------------------------------- components

TEST_F(Analisa, CariKomponenTigaSumber) {
  pasang_pustaka();
  // The codes overlap on purpose: L.01 is in the project, the company library and the built-in
  // list, L.02 in the last two. KP.001 has kustom = 1, which is what makes its source "sendiri"
  // and not "proyek".
  uji::exec(db, R"sql(
    INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah, kustom) VALUES
      ('p', 'L.01', 'Pekerja harian lepas', 'OH', 'A', 135000, '1', 0),
      ('p', 'KP.001', 'Cat kayu Avian', 'kg', 'B', 62000, '1', 1),
      ('p', 'M.01', 'Semen', 'kg', 'B', 1500, '1', 0);
    INSERT INTO pengguna.komponen_pt VALUES ('KU.001', 'Cat tembok Jotun', 'kg', 'B', 48000, '1', '1'),
      ('L.01', 'Pekerja pustaka', 'OH', 'A', 1, '1', '1'), ('L.02', 'Tukang pustaka', 'OH', 'A', 2, '1', '1');
  )sql");
  // The limit is given as text and lies above the number of resources, so this answer is the full
  // list that the later totals are compared with.
  json semua = ok("komponen.cari", {{"batas", "100000"}});
  const json& h = semua["hasil"];
  EXPECT_EQ(semua["jumlah"].get<std::size_t>(), h.size());
  ASSERT_GT(h.size(), 6u);
  // Project rows by kind then code, then the library, then built-in resources.
  EXPECT_EQ(h[0]["kode"], "L.01");
  EXPECT_EQ(h[0]["sumber"], "proyek");
  EXPECT_EQ(h[1]["kode"], "KP.001");
  EXPECT_EQ(h[1]["sumber"], "sendiri");
  EXPECT_EQ(h[2]["kode"], "M.01");
  // Within the library the order is by code alone: KU.001 of kind B comes before L.02 of kind A.
  // Among the project rows the kind goes first, which puts L.01 before KP.001.
  EXPECT_EQ(h[3]["kode"], "KU.001");
  EXPECT_EQ(h[3]["sumber"], "perusahaan");
  EXPECT_EQ(h[4]["kode"], "L.02");
  EXPECT_EQ(h[4]["sumber"], "perusahaan");
  // A code is listed once, from the first source that has it, so neither L.01 nor L.02 may come
  // back among the built-in resources.
  for (std::size_t i = 5; i < h.size(); ++i) {
    EXPECT_EQ(h[i]["sumber"], "pupr");
    EXPECT_NE(h[i]["kode"], "L.01");
    EXPECT_NE(h[i]["kode"], "L.02");
  }
  // Without "batas" the answer stops at 50 rows.
  EXPECT_EQ(ok("komponen.cari", json::object())["hasil"].size(), 50u);

  // Fractions are cut (2.9 gives 2), text is read as a number and a negative limit counts as 0.
  // "jumlah" stays the number of matches before the limit, so a caller can tell how many rows were
  // held back.
  const std::tuple<json, std::size_t, std::size_t> batas[] = {
      {0, 0, h.size()}, {2.9, 2, h.size()}, {"80", 80, h.size()}, {-3, 0, h.size()}};
  for (const auto& [b, n, jumlah] : batas) {
    json r = ok("komponen.cari", {{"batas", b}});
    EXPECT_EQ(r["hasil"].size(), n) << b;
    EXPECT_EQ(r["jumlah"], jumlah);
  }

  auto kode = [&](json args) {
    std::vector<std::string> k;
    // The answer needs a name: looping directly over ok(...)["hasil"] would refer into a temporary
    // already destroyed when the loop starts.
    const json r = ok("komponen.cari", std::move(args));
    for (const auto& e : r["hasil"]) k.push_back(e["kode"]);
    return k;
  };
  // The kind is compared exactly. Lower-case "b" matches nothing and is not reported as an error.
  EXPECT_EQ(kode({{"q", "b"}, {"jenis", "b"}}), std::vector<std::string>{});
  auto cat = kode({{"q", "cat"}, {"jenis", "B"}});
  ASSERT_GT(cat.size(), 2u);  // the built-in paints follow
  EXPECT_EQ(cat[0], "KP.001");
  EXPECT_EQ(cat[1], "KU.001");
  // The project's L.01 hides the built-in one even when it does not match.
  EXPECT_EQ(kode({{"q", "l.01"}}), (std::vector<std::string>{"L.01"}));
  auto pekerja = kode({{"q", "pekerja"}});
  ASSERT_FALSE(pekerja.empty());
  EXPECT_EQ(pekerja[0], "L.01");
  // Both the project and the library have a worker L.01 that matches; the project's hides the
  // other.
  EXPECT_EQ(std::count(pekerja.begin(), pekerja.end(), "L.01"), 1);
}

// Kind and price are optional: left out, they become B and 0. The row is marked as entered by the
// user (kustom 1, otomatis 0).
TEST_F(Analisa, BuatKomponen) {
  EXPECT_EQ(ok("komponen.buat", {{"nama", " Lem kayu "}, {"satuan", "kg"}}), (json{{"kode", "KP.001"}}));
  Kueri q(db, "SELECT nama, jenis, harga, otomatis, sumber, kustom FROM harga WHERE kode = 'KP.001'");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.teks(0), "Lem kayu");
  EXPECT_EQ(q.teks(1), "B");
  EXPECT_EQ(q.angka(2), 0);
  EXPECT_EQ(q.bulat(3), 0);
  EXPECT_EQ(q.teks(4), "Diisi pengguna");
  EXPECT_EQ(q.bulat(5), 1);

  // KPX lacks the dot of the prefix and is ignored, so the next code follows KP.009.
  uji::exec(db, "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, diubah) VALUES ('p', 'KP.009', 'x', 'kg', 'B', '1'), ('p', 'KPX', 'x', 'kg', 'B', '1')");
  // The point in "175.000" separates thousands, as in Indonesian notation: the stored price is
  // 175000, not 175.
  EXPECT_EQ(ok("komponen.buat", {{"nama", "Mandor"}, {"satuan", "OH"}, {"jenis", "A"}, {"harga", "175.000"}})["kode"],
            "KP.010");
  EXPECT_EQ(satu("SELECT harga FROM harga WHERE kode = 'KP.010'"), "175000.0");

  // Leaving "jenis" out gives B, but an empty text or a lower-case letter is refused.
  const std::pair<json, const char*> gagal[] = {
      {{{"satuan", "kg"}}, "Nama komponen wajib diisi."},
      {{{"nama", "Lem"}}, "Satuan wajib diisi."},
      {{{"nama", "Lem"}, {"satuan", "kg"}, {"jenis", ""}}, "Jenis komponen harus Upah, Bahan, atau Alat."},
      {{{"nama", "Lem"}, {"satuan", "kg"}, {"jenis", "b"}}, "Jenis komponen harus Upah, Bahan, atau Alat."},
      {{{"nama", "Lem"}, {"satuan", "kg"}, {"harga", -1}}, "Harga tidak boleh negatif."},
  };
  for (const auto& [args, p] : gagal) EXPECT_EQ(pesan("komponen.buat", args), p);
}

// The next KU. code has to be free in the library and in the project alike. Here 002 is taken in
// the library, 003 by a price and 004 only by a TKDN row, which gives 005. Under KU.004 the new
// component would share its key with that 40 percent entry.
TEST_F(Analisa, KomponenKePustakaMelewatiKodeTerpakai) {
  pasang_pustaka();
  // The project already holds KU.001 (taken from the library earlier, since removed there).
  uji::exec(db, R"sql(
    INSERT INTO pengguna.komponen_pt VALUES ('KU.002', 'Dempul', 'kg', 'B', 1, '1', '1');
    INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, diubah) VALUES ('p', 'KU.003', 'Cat', 'kg', 'B', '1');
    INSERT INTO tkdn(proyek_id, kunci, persen) VALUES ('p', 'KU.004', 40);
  )sql");
  json r = ok("komponen.buat", {{"nama", "Plamir"}, {"satuan", "kg"}, {"harga", 30000}, {"ke_pustaka", true}});
  EXPECT_EQ(r["kode"], "KU.005");
  EXPECT_EQ(satu("SELECT nama FROM pengguna.komponen_pt WHERE kode = 'KU.005'"), "Plamir");
  EXPECT_EQ(satu("SELECT nama FROM harga WHERE kode = 'KU.005'"), "Plamir");
}

// ---------------------------------------------------------------- inline edits

TEST_F(Analisa, UbahAnalisa) {
  // Leaves two analyses in the project, the source and its copy AS.001, so the tests below can set
  // an editable one against a read-only one.
  ASSERT_TRUE(op("analisa.buat", {{"dari", BETON_K250}}).ok());
  item("i1", "AS.001");
  item("i2", BETON_K250);
  EXPECT_EQ(pesan("analisa.ubah", {{"kode", BETON_K250}, {"uraian", "x"}}),
            "AHSP PUPR tidak bisa diubah. Salin dulu menjadi analisa sendiri.");
  EXPECT_EQ(pesan("analisa.ubah", {{"kode", "AS.404"}}), "Analisa tidak ditemukan.");
  EXPECT_EQ(pesan("analisa.ubah", {{"kode", " "}}), "Kode analisa wajib diisi.");

  // Creating the copy already stamped the project; the stamp is put back so that the check below
  // proves the edit's own effect.
  uji::exec(db, "UPDATE proyek SET diubah = '1'");
  // Only the fields that are present change; description, unit and components stay as they were.
  EXPECT_EQ(ok("analisa.ubah", {{"kode", "AS.001"}, {"catatan", " agregat dari Cimalaka "}}), jawab_ok());
  EXPECT_EQ(satu("SELECT catatan FROM ahsp WHERE kode = 'AS.001'"), "agregat dari Cimalaka");
  EXPECT_NE(satu("SELECT diubah FROM proyek"), "1");

  ok("analisa.ubah", {{"kode", "AS.001"}, {"uraian", " Beton K-250 kolom "}, {"satuan", "M3"}});
  EXPECT_EQ(satu("SELECT uraian || '|' || satuan FROM ahsp WHERE kode = 'AS.001'"), "Beton K-250 kolom|M3");
  // A new unit is passed on to the items that use the analysis. i2 has another code and keeps m3.
  EXPECT_EQ(satu("SELECT satuan FROM item WHERE id = 'i1'"), "M3");
  EXPECT_EQ(satu("SELECT satuan FROM item WHERE id = 'i2'"), "m3");

  // A failure after a valid change leaves that change undone too.
  EXPECT_EQ(pesan("analisa.ubah", {{"kode", "AS.001"}, {"uraian", "Baru"}, {"satuan", ""}}),
            "Satuan analisa wajib diisi.");
  EXPECT_EQ(satu("SELECT uraian FROM ahsp WHERE kode = 'AS.001'"), "Beton K-250 kolom");
  // Remembered because the next two calls must be refused before the stored list is replaced. In
  // the first of them L.01 is valid and only the second row fails, so writing row by row would
  // show up here.
  const int64_t n = hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = 'AS.001'");
  EXPECT_EQ(pesan("analisa.ubah", {{"kode", "AS.001"}, {"komponen", {{{"kode", "L.01"}, {"koef", 1}}, {{"kode", "ZZ"}, {"koef", 1}}}}}),
            "Komponen ZZ tidak dikenal.");
  EXPECT_EQ(pesan("analisa.ubah", {{"kode", "AS.001"}, {"komponen", {{{"kode", " "}, {"koef", 1}}}}}),
            "Komponen baris 1 tidak punya kode.");
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = 'AS.001'"), n);

  // The new list replaces the old one as a whole and is numbered from 0. The same code may occur
  // twice and a coefficient may be 0.
  ok("analisa.ubah", {{"kode", "AS.001"}, {"komponen", {{{"kode", "L.01"}, {"koef", "1,5"}}, {{"kode", "L.01"}, {"koef", 0}}}}});
  EXPECT_EQ(satu("SELECT group_concat(urut || ':' || kode || ':' || koef, ' ') FROM ahsp_komp WHERE ahsp_kode = 'AS.001'"),
            "0:L.01:1.5 1:L.01:0.0");
  ok("analisa.ubah", {{"kode", "AS.001"}, {"komponen", nullptr}});
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = 'AS.001'"), 0);
}

// Covers removing an analysis from the project and taking one over from the company library.
TEST_F(Analisa, HapusDanAmbil) {
  ASSERT_TRUE(op("analisa.buat", {{"dari", BETON_K250}}).ok());
  item("i1", "AS.001");
  item("i2", "AS.001");
  item("i3", "AS.001");
  EXPECT_EQ(pesan("analisa.hapus", {{"kode", "AS.001"}}),
            "Analisa masih dipakai di 3 pekerjaan. Hapus atau alihkan pekerjaan itu dulu.");
  // Prices belong to the project, not to the analysis: its component rows go with it, the price
  // rows stay.
  const int64_t harga = hitung("SELECT count(*) FROM harga");
  // Being the origin of AS.001 does not protect the source; only items that use a code block its
  // removal.
  EXPECT_EQ(ok("analisa.hapus", {{"kode", BETON_K250}}), jawab_ok());
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = '2.2.1.4.6'"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM harga"), harga);
  // Removing an unknown code succeeds, so a repeated request does no harm.
  EXPECT_EQ(ok("analisa.hapus", {{"kode", "X.404"}}), jawab_ok());

  pasang_pustaka();
  uji::exec(db, R"sql(
    INSERT INTO pengguna.komponen_pt VALUES ('KU.001', 'Cat tembok', 'kg', 'B', 48000, '1', '1');
    INSERT INTO pengguna.analisa_pt(kode, uraian, satuan, dibuat, diubah) VALUES ('AP.001', 'Pengecatan tembok', 'm2', '1', '1');
    INSERT INTO pengguna.analisa_pt_komp VALUES ('AP.001', 0, 'KU.001', 'Cat tembok', 'kg', 'B', 0.26),
      ('AP.001', 1, 'L.01', 'Pekerja', 'OH', 'A', 0.02);
  )sql");
  EXPECT_EQ(ok("analisa.ambil", {{"kode", "AP.001"}}), (json{{"kode", "AP.001"}}));
  EXPECT_EQ(satu("SELECT sumber FROM ahsp WHERE kode = 'AP.001'"), "perusahaan");
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = 'AP.001'"), 2);
  // A second take is refused, so edits made to the project's copy are not overwritten.
  EXPECT_EQ(pesan("analisa.ambil", {{"kode", "AP.001"}}), "Analisa ini sudah ada di proyek.");
  EXPECT_EQ(pesan("analisa.ambil", {{"kode", "AP.002"}}), "Analisa AP.002 tidak ada di pustaka perusahaan.");
  // A copy from the library may be edited.
  EXPECT_TRUE(op("analisa.ubah", {{"kode", "AP.001"}, {"uraian", "Pengecatan tembok 2 lapis"}}).ok());
}

// Component rows keyed by code in every table that keys by it.
constexpr const char* JEJAK_KOMPONEN = R"sql(
  INSERT INTO harga_rincian(id, proyek_id, kode, urut, uraian, volume, harga)
    VALUES ('r1', 'p', 'KP.001', 0, 'Sewa perancah', 1, 10);
  INSERT INTO harga_rincian_atur(proyek_id, kode, judul) VALUES ('p', 'KP.001', 'Rincian perancah');
  INSERT INTO harga_sumber(id, proyek_id, kode, urut, jenis) VALUES ('s1', 'p', 'KP.001', 0, 'survei');
  INSERT INTO harga_sumber_atur(proyek_id, kode) VALUES ('p', 'KP.001');
  INSERT INTO tkdn(proyek_id, kunci, persen) VALUES ('p', 'KP.001', 60);
)sql";

// Sending an own analysis to the library gives its KP. components new KU. codes. The project must
// follow the renaming, or prices, sources and TKDN entries would lose their component.
TEST_F(Analisa, KePustakaMemindahkanKomponenSendiri) {
  for (bool terpasang : {true, false}) {
    SCOPED_TRACE(terpasang ? "pustaka terpasang" : "tabel proyek");
    // gtest has run SetUp once already; calling it again gives each round a fresh database, so
    // that codes start from 001 in both.
    SetUp();
    if (terpasang) pasang_pustaka();
    const std::string p = terpasang ? "pengguna." : "";
    ASSERT_TRUE(op("komponen.buat", {{"nama", "Perancah besi"}, {"satuan", "set"}, {"harga", 25000}}).ok());
    ASSERT_TRUE(op("komponen.buat", {{"nama", "Papan kayu"}, {"satuan", "lbr"}, {"harga", 40000}}).ok());
    uji::exec(db, JEJAK_KOMPONEN);
    // With KU.007 taken, the two own components must become KU.008 and KU.009.
    uji::exec(db, ("INSERT INTO " + p + "komponen_pt VALUES ('KU.007', 'Dempul', 'kg', 'B', 1, '1', '1')").c_str());
    json komponen = {{{"kode", "KP.001"}, {"koef", 0.5}}, {{"kode", "KP.002"}, {"koef", 2}}, {{"kode", "L.01"}, {"koef", 0.1}}};
    ASSERT_TRUE(op("analisa.buat", {{"uraian", "Perancah kolom"}, {"satuan", "m2"}, {"komponen", komponen}}).ok());
    // Uses KP.001 as well but is never sent itself, which shows that the renaming covers the whole
    // project.
    ASSERT_TRUE(op("analisa.buat", {{"uraian", "Perancah balok"}, {"satuan", "m2"}, {"komponen", {komponen[0]}}}).ok());

    json r = ok("analisa.ke_pustaka", {{"kode", "AS.001"}});
    EXPECT_EQ(r, (json{{"kode", "AP.001"}}));
    EXPECT_EQ(hitung("SELECT count(*) FROM " + p + "komponen_pt WHERE kode IN ('KU.008', 'KU.009')"), 2);
    // Renamed everywhere the code is a key: both analyses, the price, its breakdown, sources and TKDN.
    EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE kode LIKE 'KP.%'"), 0);
    EXPECT_EQ(satu("SELECT kode FROM ahsp_komp WHERE ahsp_kode = 'AS.002'"), "KU.008");
    for (const char* tabel : {"harga_rincian", "harga_rincian_atur", "harga_sumber", "harga_sumber_atur"})
      EXPECT_EQ(satu(std::string("SELECT kode FROM ") + tabel), "KU.008") << tabel;
    EXPECT_EQ(satu("SELECT kunci FROM tkdn"), "KU.008");
    EXPECT_EQ(satu("SELECT group_concat(kode || '=' || harga, ' ') FROM harga WHERE kode LIKE 'KU.%'"),
              "KU.008=25000.0 KU.009=40000.0");
    // The library keeps name and coefficient in its own rows. L.01 is built in, so it keeps its
    // code.
    EXPECT_EQ(satu("SELECT group_concat(urut || ':' || kode || ':' || nama || ':' || koef, ' ') FROM " + p +
                   "analisa_pt_komp WHERE analisa_kode = 'AP.001'"),
              "0:KU.008:Perancah besi:0.5 1:KU.009:Papan kayu:2.0 2:L.01:Pekerja:0.1");
    EXPECT_EQ(satu("SELECT uraian FROM " + p + "analisa_pt WHERE kode = 'AP.001'"), "Perancah kolom");
    // The project's analysis remains its own, so sending it again creates AP.002 and does not
    // overwrite AP.001.
    EXPECT_EQ(satu("SELECT sumber FROM ahsp WHERE kode = 'AS.001'"), "proyek");

    // Again: another library entry, but the components are library ones already.
    EXPECT_EQ(ok("analisa.ke_pustaka", {{"kode", "AS.001"}})["kode"], "AP.002");
    // KU.007, KU.008 and KU.009: the second sending added no component.
    EXPECT_EQ(hitung("SELECT count(*) FROM " + p + "komponen_pt"), 3);
  }
}

// An analysis that came from the library goes back to the entry with its own code, unlike an AS.
// analysis, which gets a new one each time.
TEST_F(Analisa, KePustakaMenimpaAnalisaDariPustaka) {
  pasang_pustaka();
  uji::exec(db, R"sql(
    INSERT INTO pengguna.analisa_pt(kode, uraian, satuan, dibuat, diubah) VALUES ('AP.004', 'Plesteran 1:4', 'm2', '1', '1');
    INSERT INTO pengguna.analisa_pt_komp VALUES ('AP.004', 0, 'L.01', 'Pekerja', 'OH', 'A', 0.3);
  )sql");
  ASSERT_TRUE(op("analisa.ambil", {{"kode", "AP.004"}}).ok());
  ASSERT_TRUE(op("analisa.ubah", {{"kode", "AP.004"}, {"uraian", "Plesteran 1:4 tebal 15 mm"},
                                  {"komponen", {{{"kode", "L.01"}, {"koef", 0.35}}, {{"kode", "L.02"}, {"koef", 0.15}}}}})
                  .ok());
  EXPECT_EQ(ok("analisa.ke_pustaka", {{"kode", "AP.004"}}), (json{{"kode", "AP.004"}}));
  EXPECT_EQ(satu("SELECT uraian FROM pengguna.analisa_pt WHERE kode = 'AP.004'"), "Plesteran 1:4 tebal 15 mm");
  // The query has no filter, so a leftover of the old row with 0.3 would appear in the text.
  EXPECT_EQ(satu("SELECT group_concat(kode || ':' || koef, ' ') FROM pengguna.analisa_pt_komp"), "L.01:0.35 L.02:0.15");

  // The library lost the entry meanwhile: it is written again under its code.
  uji::exec(db, "DELETE FROM pengguna.analisa_pt");
  EXPECT_EQ(ok("analisa.ke_pustaka", {{"kode", "AP.004"}}), (json{{"kode", "AP.004"}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM pengguna.analisa_pt_komp"), 2);

  ASSERT_TRUE(op("analisa.buat", {{"dari", BETON_K250}}).ok());
  EXPECT_EQ(pesan("analisa.ke_pustaka", {{"kode", BETON_K250}}),
            "AHSP PUPR sudah tersedia di pustaka sektor; salin dulu menjadi analisa sendiri bila ingin diubah.");
  EXPECT_EQ(pesan("analisa.ke_pustaka", {{"kode", "AS.404"}}), "Analisa tidak ditemukan.");
  // An analysis without components makes an entry without components.
  ASSERT_TRUE(op("analisa.buat", {{"uraian", "Kosong"}, {"satuan", "ls"}}).ok());
  // The new entry is numbered after AP.004, the highest code in the library.
  EXPECT_EQ(ok("analisa.ke_pustaka", {{"kode", "AS.002"}})["kode"], "AP.005");
}

// An analysis as printed checks by hand to the cent: each line is koef × price
// in cents, D the sum of the lines, E the overhead share of D in cents, F = D + E,
// and that F is the unit price every item of the code is priced at.
class AnalisaTercetak : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// Tests for whole cents with a small tolerance, since most cent amounts have no exact binary form.
// 12530.18 gives 1253018 and passes; 12530.175 lies half a cent off and fails.
bool sen_bulat(double x) { return std::fabs(x * 100 - std::round(x * 100)) < 1e-6; }

TEST_P(AnalisaTercetak, JumlahSamaDenganBarisYangTampil) {
  const auto [edisi, contoh] = GetParam();
  // Declared before the state that works in it, so it is destroyed after that state.
  uji::FolderSementara folder;
  auto k = uji::keadaan(edisi, folder.path());
  auto panggil = [&](std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); };
  panggil("berkas.baru", {{"nama", "Contoh"}, {"lokasi", "Kota Bandung"}, {"contoh", contoh}, {"paksa", true}});
  // Keyed by code, so items sharing an analysis are checked once, with the price of the last one
  // read.
  std::map<std::string, double> hs_item;
  const json rab = panggil("proyek.hitung");
  for (const json& b : rab["bagian"])
    for (const json& i : b["item"])
      if (i["kode"].is_string()) hs_item[i["kode"].get<std::string>()] = i["hs"].get<double>();
  // Without this a sample lacking items would pass, because the loop below would have nothing to
  // check.
  ASSERT_GT(hs_item.size(), 5u);
  for (const auto& [kode, hs] : hs_item) {
    const json r = panggil("ahsp.rinci", {{"kode", kode}});
    double d = 0;
    for (const json& c : r["komponen"]) {
      const double jumlah = c["jumlah"].get<double>();
      EXPECT_TRUE(sen_bulat(jumlah)) << kode << " " << c["kode"] << ": " << jumlah;
      // The coefficient as shown, to 6 decimals, × the price gives the line.
      const double koef = std::round(c["koef"].get<double>() * 1e6) / 1e6;
      // Rounding to the nearest cent moves an amount by at most half a cent; the 1e-9 absorbs
      // floating-point noise.
      EXPECT_LE(std::fabs(jumlah - koef * c["harga"].get<double>()), 0.005 + 1e-9) << kode;
      d += jumlah;
    }
    const double dasar = r["dasar"].get<double>(), oh = r["oh"].get<double>();
    EXPECT_NEAR(dasar, d, 1e-6) << kode;
    EXPECT_TRUE(sen_bulat(oh)) << kode << ": " << oh;
    EXPECT_LE(std::fabs(oh - dasar * r["oh_persen"].get<double>() / 100), 0.005 + 1e-9) << kode;
    EXPECT_NEAR(r["hs"].get<double>(), dasar + oh, 1e-6) << kode;
    // Compared exactly, unlike the sums above: the printed analysis and the item list must arrive
    // at the identical number.
    EXPECT_EQ(r["hs"].get<double>(), hs) << kode;
  }
}

// Each pair is an edition and a sample project that belongs to it; adding a pair puts another
// edition under the same checks.
INSTANTIATE_TEST_SUITE_P(Edisi, AnalisaTercetak,
                         ::testing::Values(std::pair{"ck", "r1"}, std::pair{"bm", "bm-jbl"},
                                           std::pair{"sda", "sda-saluran"}));

TEST(HargaSatuan, SetengahSenNaikSepertiDihitungTangan) {
  // 1,015 × 12.345 = 12.530,175 lands a hair below in binary; by hand it is 12.530,18.
  const std::tuple<double, double, double> baris[] = {
      {1.015, 12345, 12530.18}, {0.0206, 15000, 309}, {0.0111, 21428.57, 237.86}, {0.005, 1, 0.01}, {0, 5000, 0}};
  // A half goes up, as 0,005 × 1 = 0,01 shows. EXPECT_DOUBLE_EQ allows only a few units in the
  // last binary place, so an amount not rounded to cents would fail.
  for (auto [koef, harga, harap] : baris) EXPECT_DOUBLE_EQ(jumlah_komponen(koef, harga), harap) << koef << " × " << harga;
  // A coefficient stored with more than 6 decimals is shown, and so multiplied,
  // with 6: 0,015057 × 1.000.000 = 15.057,00 (not 15.057,14), 0,000051 ×
  // 250.000 = 12,75 (not 12,87); one below half a millionth shows 0.
  const std::tuple<double, double, double> rinci[] = {
      {0.0150571429, 1000000, 15057}, {5.148e-05, 250000, 12.75}, {7e-08, 95000, 0}, {0.622143, 202100, 125735.10}};
  // The order of the roundings matters in the third case: 7e-08 × 95.000 = 0,00665 would round to
  // 0,01, but the coefficient becomes 0 first.
  for (auto [koef, harga, harap] : rinci) EXPECT_DOUBLE_EQ(jumlah_komponen(koef, harga), harap) << koef << " × " << harga;
  // E = 15 % of 1.000,05 = 150,0075 → 150,01; F = 1.150,06.
  EXPECT_DOUBLE_EQ(bu_ahsp(1000.05, 15), 150.01);
  EXPECT_DOUBLE_EQ(harga_satuan_ahsp(1000.05, 15, 0), 1150.06);
}

}  // namespace
