/*
 * Tests the small helpers that operations are built from: reading arguments out of JSON,
 * normalising units and letter case, making times and ids, and writing JSON text. The database
 * part covers stored settings, transactions and reading rows. Those tests use the DbUji fixture,
 * which opens a new in-memory database for each test, so rows left by one cannot reach another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "bantu.h"
#include "dasar/lib.h"

using namespace inti;

namespace {

// ambil_teks hands the text back untouched, blanks included, while wajib_teks trims it and refuses
// what is blank or not text. Only the ends are trimmed: the double space inside "Gedung  Kantor"
// stays.
TEST(Argumen, TeksDanTeksWajib) {
  json a = {{"nama", "  "}, {"n", 5}, {"isi", " Gedung  Kantor "}};
  EXPECT_EQ(ambil_teks(a, "nama"), "  ");
  auto w = wajib_teks(a, "nama", "Nama proyek");
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.pesan(), "Nama proyek wajib diisi.");
  // A number is not converted to text; it gets the same message as a blank value.
  EXPECT_EQ(wajib_teks(a, "n", "Jumlah").pesan(), "Jumlah wajib diisi.");
  EXPECT_EQ(*wajib_teks(a, "isi", "Isi"), "Gedung  Kantor");
  EXPECT_EQ(wajib_teks(json{{"x", "\u3000a\u00a0"}}, "x", "X").nilai(), "a");
}

// Arguments that are no object must read as having no keys. The array even contains the word
// "nama", which must not pass for a key.
TEST(Argumen, BukanObjekBerartiKunciTidakAda) {
  for (const json& a : {json::array({"nama"}), json(nullptr), json("nama")}) {
    EXPECT_FALSE(ambil_teks(a, "nama"));
    EXPECT_FALSE(ambil_angka(a, "nama"));
    EXPECT_FALSE(wajib_teks(a, "nama", "Nama").ok());
  }
}

// Text goes by Indonesian notation, so "1.234,5" equals the number 1234.5. A boolean is not taken
// as 0 or 1, and unreadable text counts as no value.
TEST(Argumen, AngkaDariAngkaAtauTeks) {
  json a = {{"t", "1.234,5"}, {"n", 1234.5}, {"b", true}, {"k", ""}, {"h", "abc"}, {"x", "NaN"}, {"z", nullptr}};
  EXPECT_EQ(ambil_angka(a, "t"), 1234.5);
  EXPECT_EQ(ambil_angka(a, "n"), 1234.5);
  for (const char* k : {"b", "k", "h", "x", "z", "tidak_ada"}) EXPECT_FALSE(ambil_angka(a, k)) << k;
}

// Different spellings of one unit must meet in one key: "M³", "m3" and "m 3" all give "m3".
// Punctuation is dropped, so "m/jam" becomes "mjam", yet "bh/unit" gives "bh" because the word
// unit falls away.
TEST(KunciSatuan, ContohBentuk) {
  const std::pair<const char*, const char*> kasus[] = {
      {"M\u00b3", "m3"}, {" m 2 ", "m2"}, {"Kg.", "kg"},  {"m'", "m"},
      {"m/jam", "mjam"}, {"Unit", ""},   {"bh/unit", "bh"}, {"Ls", "ls"},
      {"m3", "m3"},      {"m 3", "m3"},  {"m\u2019", "m"}, {"M\u00b2", "m2"},
  };
  for (auto [masuk, kunci] : kasus) EXPECT_EQ(kunci_satuan(masuk), kunci) << masuk;
}

TEST(WaktuDanId, BentukTeks) {
  std::string w = waktu_sekarang();
  EXPECT_EQ(w.size(), 13u);
  // Thirteen digits without a leading zero is the width of present-day Unix time in milliseconds.
  EXPECT_TRUE(std::regex_match(w, std::regex("[1-9][0-9]{12}")));
  std::string a = uuid_baru(), b = uuid_baru();
  EXPECT_NE(a, b);
  // The fixed 4 and the [89ab] place are the version and variant marks of a random UUID.
  EXPECT_TRUE(std::regex_match(a, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
}

class DbUji : public ::testing::Test {
 protected:
  void SetUp() override {
    db = uji::db_memori();
    uji::exec(db, "CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL); CREATE TABLE t (a INTEGER);");
  }
  // Returns the first column of the first row, for queries that give a single number.
  int64_t hitung(const char* sql) {
    Kueri q(db, sql);
    EXPECT_TRUE(q.baris());
    return q.bulat(0);
  }
  Db db;
};

// A list written ahead goes into the answer's text as it stands: the text is
// the one the same value would give written whole, at each level it may sit.
TEST(JsonSiap, DitulisApaAdanyaSepertiNilaiUtuh) {
  const json daftar = json::array({{{"no", "I.1"}, {"bobot", 0.1 + 0.2}, {"nan", std::nan("")}},
                                   {{"uraian", "Beton K-250 \"ready mix\" \u00B1 5%"}}});
  const json siap = json_siap(json_ringkas(daftar));
  EXPECT_TRUE(adalah_json_siap(siap));
  // An ordinary binary value must not be mistaken for JSON text written ahead.
  EXPECT_FALSE(adalah_json_siap(json::binary({1, 2})));
  // Compared with a parsed copy, because daftar holds a NaN and NaN never equals itself.
  EXPECT_EQ(urai_json_siap(siap), json::parse(json_ringkas(daftar)));
  struct Kasus {
    const char* nama;
    json dengan, tanpa;
  };
  // The same list placed as the whole value, one level down and two levels down. The key with a
  // quote in it checks that escaping still works beside the inserted text.
  const Kasus kasus[] = {
      {"nilainya sendiri", siap, daftar},
      {"anggota jawaban", json{{"item", siap}, {"a\"b", 1}}, json{{"item", daftar}, {"a\"b", 1}}},
      {"anggota dari anggota", json{{"jadwal", {{"item", siap}, {"sub", 2.5}}}, {"rab", {{"x", {1, 2}}}}},
       json{{"jadwal", {{"item", daftar}, {"sub", 2.5}}}, {"rab", {{"x", {1, 2}}}}}},
  };
  for (const Kasus& k : kasus) {
    const json utuh = json::parse(json_ringkas(k.tanpa));
    EXPECT_EQ(json_ringkas(k.dengan), json_ringkas(utuh)) << k.nama;
  }
}

TEST_F(DbUji, SimpanMetaMenyimpanJsonRingkasDanMengganti) {
  ASSERT_FALSE(simpan_meta(db, "x", "abc"));
  ASSERT_FALSE(simpan_meta(db, "x", json{{"b", 1}, {"a", 2.5}}));
  Kueri q(db, "SELECT v FROM meta WHERE k = 'x'");
  ASSERT_TRUE(q.baris());
  // Object keys come out sorted, so b before a on the way in is stored as a before b.
  EXPECT_EQ(q.teks(0), R"({"a":2.5,"b":1})");
  EXPECT_EQ(hitung("SELECT count(*) FROM meta"), 1);
  ASSERT_FALSE(simpan_meta(db, "y", "abc"));
  Kueri y(db, "SELECT length(v) FROM meta WHERE k = 'y'");
  ASSERT_TRUE(y.baris());
  // The three letters are stored as JSON text, so the two quotes make the length 5.
  EXPECT_EQ(y.bulat(0), 5);
}

TEST_F(DbUji, TransaksiGagalTidakMeninggalkanJejak) {
  auto h = dalam_tx(db, [&]() -> HasilOperasi {
    if (auto g = jalankan_sql(db, "INSERT INTO t VALUES (1)")) return galat_db(*g);
    // No database error happens here: a plain refusal must also undo the insert that already
    // succeeded.
    return gagal("Ditolak.");
  });
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.pesan(), "Ditolak.");
  // A connection sees its own uncommitted rows, so a count of 0 on this one means the insert was
  // really undone.
  EXPECT_EQ(hitung("SELECT count(*) FROM t"), 0);

  auto db_gagal = dalam_tx(db, [&]() -> HasilOperasi {
    if (auto g = jalankan_sql(db, "INSERT INTO t VALUES (2)")) return galat_db(*g);
    if (auto g = jalankan_sql(db, "INSERT INTO tidak_ada VALUES (2)")) return galat_db(*g);
    return jawab_ok();
  });
  EXPECT_EQ(db_gagal.pesan(), "Galat database: no such table: tidak_ada");
  EXPECT_EQ(hitung("SELECT count(*) FROM t"), 0);

  auto baik = dalam_tx(db, [&]() -> HasilOperasi {
    if (auto g = jalankan_sql(db, "INSERT INTO t VALUES (3)")) return galat_db(*g);
    return jawab_ok();
  });
  EXPECT_TRUE(baik.ok());
  // Only the 3 is left, which also shows that the two failed transactions did not block the next
  // one.
  EXPECT_EQ(hitung("SELECT count(*) FROM t"), 1);
}

TEST_F(DbUji, PenjagaMembatalkanSaatPengecualian) {
  EXPECT_THROW(dalam_tx(db,
                        [&]() -> HasilOperasi {
                          // The row is in the table when the exception leaves the lambda. dalam_tx
                          // must roll it back and still let the exception reach the caller.
                          jalankan_sql(db, "INSERT INTO t VALUES (1)");
                          throw std::runtime_error("rusak");
                        }),
               std::runtime_error);
  EXPECT_EQ(hitung("SELECT count(*) FROM t"), 0);
}

TEST_F(DbUji, PetaTeksDanBarisTeksAngka) {
  uji::exec(db, "CREATE TABLE p (a TEXT, b); INSERT INTO p VALUES ('x', '1'), ('y', '2'), ('x', '3');");
  // The order matters because x occurs twice and the later row wins, giving "3".
  Kueri q(db, "SELECT a, b FROM p ORDER BY rowid");
  auto peta = kumpulkan_peta_teks(q);
  ASSERT_TRUE(peta.ok());
  EXPECT_EQ(peta->at("x"), "3");
  uji::exec(db, "INSERT INTO p VALUES ('z', NULL)");
  Kueri q2(db, "SELECT a, b FROM p ORDER BY rowid");
  // A NULL value fails the whole collection; it is neither skipped nor read as text.
  EXPECT_FALSE(kumpulkan_peta_teks(q2).ok());
  Kueri q3(db, "SELECT 'a', 2");
  ASSERT_TRUE(q3.baris());
  EXPECT_EQ(baris_teks_angka(q3)->second, 2.0);
}

// Plain ASCII takes a short path of its own; both paths must agree with the
// root locale's full mapping, the characters beside the letter ranges included.
TEST(HurufKecilBesar, AsciiDanUnicode) {
  struct Kasus {
    std::string asli, kecil, besar;
  };
  // Upper and lower case need not have the same length: "ß" becomes "SS", and "İ" becomes an i
  // followed by a combining dot. Code must not assume that byte positions survive the change.
  const Kasus kasus[] = {
      {"", "", ""},
      {"Tukang BATU", "tukang batu", "TUKANG BATU"},
      {"@AZ[`az{ 09-_", "@az[`az{ 09-_", "@AZ[`AZ{ 09-_"},
      {"Beton K-225 m\u00b3", "beton k-225 m\u00b3", "BETON K-225 M\u00b3"},
      {"\u00c9T\u00c9 \u0130zmir", "\u00e9t\u00e9 i\u0307zmir", "\u00c9T\u00c9 \u0130ZMIR"},
      {"Stra\u00dfe", "stra\u00dfe", "STRASSE"},
  };
  for (const Kasus& k : kasus) {
    EXPECT_EQ(huruf_kecil(k.asli), k.kecil) << k.asli;
    EXPECT_EQ(huruf_besar(k.asli), k.besar) << k.asli;
  }
}

}  // namespace
