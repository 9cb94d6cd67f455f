/*
 * Checks the calculation core of the estimate directly on an in-memory database, without sessions
 * or the dispatcher. Pure helpers for amounts in words, Roman numerals and unit price rounding
 * come first. The database tests then insert rows by SQL, run hitung_rab and compare the JSON it
 * returns: numbering, completeness marks, line amounts and totals. The later groups cover order
 * numbers and moves, then items that bring an analysis along from the project, the user library or
 * a small library parsed from text. SetUp builds a new database for each database test, so the row
 * counts and order numbers expected are exact.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bantu.h"
#include "dasar/lib.h"
#include "rab/rab.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

TEST(Terbilang, ContohJumlah) {
  // NaN reads as zero, and a fraction is cut, not rounded: 1999.99 stays at 1.999. 1e30 is beyond
  // the range and stops at 18.446.744.073.709.551.615, the largest unsigned 64-bit number. The
  // sign is dropped when nothing is left after the cut, so -0.4 gives no "Minus".
  const std::pair<double, const char*> kasus[] = {
      {0, "Nol rupiah"},
      {std::nan(""), "Nol rupiah"},
      {1999.99, "Seribu sembilan ratus sembilan puluh sembilan rupiah"},
      {11, "Sebelas rupiah"},
      {12, "Dua belas rupiah"},
      {20, "Dua puluh rupiah"},
      {111, "Seratus sebelas rupiah"},
      {100000, "Seratus ribu rupiah"},
      {1001000, "Satu juta seribu rupiah"},
      {2500000, "Dua juta lima ratus ribu rupiah"},
      {1370000, "Satu juta tiga ratus tujuh puluh ribu rupiah"},
      {1e9, "Satu miliar rupiah"},
      {1e12, "Satu triliun rupiah"},
      {1e15, "Seribu triliun rupiah"},
      {1e30,
       "Delapan belas juta empat ratus empat puluh enam ribu tujuh ratus empat puluh empat triliun tujuh puluh tiga "
       "miliar tujuh ratus sembilan juta lima ratus lima puluh satu ribu enam ratus lima belas rupiah"},
      // A negative total keeps its amount instead of reading as nothing.
      {-1370000, "Minus satu juta tiga ratus tujuh puluh ribu rupiah"},
      {-0.4, "Nol rupiah"},
  };
  for (auto [x, kata] : kasus) EXPECT_EQ(terbilang_rupiah(x), kata) << x;
}

TEST(Romawi, Contoh) {
  // Zero has no Roman numeral and gives an empty text. From 4000 on the M is simply repeated, as
  // there is no larger letter to subtract from.
  const std::pair<uint64_t, const char*> kasus[] = {{0, ""},    {1, "I"},    {4, "IV"},    {9, "IX"},
                                                    {14, "XIV"}, {40, "XL"},  {90, "XC"},  {400, "CD"},
                                                    {900, "CM"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}};
  for (auto [n, r] : kasus) EXPECT_EQ(angka_romawi(n), r) << n;
}

TEST(HargaSatuan, PembulatanLangkah) {
  // The arguments are cost, overhead in percent and rounding step. 123456.78 × 1.1 = 135802.458,
  // and the nearest hundred is 135800.
  EXPECT_EQ(harga_satuan_ahsp(123456.78, 10, 100), 135800);
  // 1250 / 500 = 2.5 lies exactly between two steps and goes up to 3 × 500 = 1500.
  EXPECT_EQ(harga_satuan_ahsp(1250, 0, 500), 1500);
  // A step of zero or below means no rounding, so it must not be used as a divisor. 1250 × 1.1 is
  // compared with a tolerance because 1.1 has no exact binary form.
  EXPECT_NEAR(harga_satuan_ahsp(1250, 10, 0), 1375, 1e-9);
  EXPECT_NEAR(harga_satuan_ahsp(1250, 10, -5), 1375, 1e-9);
}

// One project with 10 % overhead, 11 % PPN and no unit price rounding. The seed holds the awkward
// cases on purpose: M.01 has price 0, which leaves A.2 incomplete, and A.3 has no components at
// all.
class HitungRab : public ::testing::Test {
 protected:
  void SetUp() override {
    db = uji::db_memori();
    ASSERT_FALSE(siapkan_skema(db));
    uji::exec(db, R"sql(
      INSERT INTO proyek(id, nama, oh, ppn, rhs, dibuat, diubah) VALUES ('p', 'Gedung Kantor', 10, 11, 0, '1', '1');
      INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES
        ('p', 'L.01', 'Pekerja', 'OH', 'A', 150000, '1'),
        ('p', 'L.04', 'Mandor', 'OH', 'A', 200000, '1'),
        ('p', 'M.01', 'Semen Portland', 'kg', 'B', 0, '1');
      INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES
        ('p', 'A.1', 'Galian tanah biasa sedalam 1 m', 'm3', 'pupr'),
        ('p', 'A.2', 'Plesteran 1:4 tebal 15 mm', 'm2', 'pupr'),
        ('p', 'A.3', 'Tanpa komponen', 'ls', 'sendiri');
      INSERT INTO ahsp_komp VALUES ('p', 'A.1', 1, 'L.01', 0.75, NULL), ('p', 'A.1', 2, 'L.04', 0.025, NULL),
        ('p', 'A.2', 1, 'L.01', 0.3, NULL), ('p', 'A.2', 2, 'M.01', 6.24, NULL);
      INSERT INTO bagian VALUES ('b1', 'p', 1, 'Persiapan', '1', '1'), ('b2', 'p', 2, 'Tanah', '1', '1');
    )sql");
  }
  // Inserts the row straight into the table, past the checks of the operations, so a test can
  // store a code without an analysis or any order number it needs. A null kode and a missing
  // hs_manual both become NULL, which differs from a typed price of 0.
  void item(const char* id, const char* bagian, double urut, const char* kode, double volume,
            std::optional<double> hs_manual = std::nullopt) {
    ASSERT_FALSE(jalankan_sql(db,
                              "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, volume, hs_manual, "
                              "dibuat, diubah) VALUES (?1, 'p', ?2, ?3, ?4, 'x', ?5, ?6, '1', '1')",
                              id, bagian, urut, kode ? std::optional<std::string>(kode) : std::nullopt, volume,
                              hs_manual));
  }
  // A failed calculation is recorded here with its message and gives a null JSON, so the caller's
  // own expectations then fail as well. Tests that expect a failure call hitung_rab themselves.
  json hitung() {
    auto h = hitung_rab(db, "p");
    EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  Db db;
};

TEST_F(HitungRab, ProyekTanpaBagian) {
  uji::exec(db, "DELETE FROM bagian");
  json r = hitung();
  // The section list must be an empty array, not null, for a project that has none.
  EXPECT_EQ(r["bagian"], json::array());
  EXPECT_EQ(r["sub"], 0.0);
  EXPECT_EQ(r["dibulatkan"], 0.0);
  EXPECT_EQ(r["jumlah_item"], 0);
  EXPECT_EQ(r["terbilang"], "Nol rupiah");
}

TEST_F(HitungRab, AturanHargaDanPenomoran) {
  item("i1", "b2", 1, "A.1", 10);           // 1.1 × (0.75×150000 + 0.025×200000) = 129250
  item("i2", "b2", 2, "A.2", 2);            // semen unpriced: incomplete
  item("i3", "b2", 3, nullptr, 5);          // free item without price
  item("i4", "b2", 4, "A.1", 1, 50000);     // typed price wins
  item("i5", "b2", 5, "A.3", 1);            // analysis without components
  item("i6", "b2", 6, "X.9", 1);            // code without analysis
  item("i7", "b2", 7, nullptr, 3, 0);       // typed 0: incomplete
  json r = hitung();
  ASSERT_EQ(r["bagian"].size(), 2u);
  // An empty section still takes its number, which is why the items of the second one start with
  // "II".
  EXPECT_EQ(r["bagian"][0]["no"], "I");
  const json& it = r["bagian"][1]["item"];
  EXPECT_EQ(it[0]["no"], "II.1");
  EXPECT_NEAR(it[0]["hs"].get<double>(), 129250, 1e-6);
  EXPECT_NEAR(it[0]["jumlah"].get<double>(), 1292500, 1e-6);
  EXPECT_TRUE(it[0]["lengkap"]);
  EXPECT_EQ(it[0]["sumber"], "pupr");
  EXPECT_FALSE(it[1]["lengkap"]);
  EXPECT_EQ(it[2]["hs"], 0.0);
  EXPECT_FALSE(it[2]["lengkap"]);
  EXPECT_EQ(it[2]["sumber"], nullptr);
  // The typed 50000 is used as it stands: neither the analysis price of 129250 nor the 10 %
  // overhead comes in. The code stays on the line all the same.
  EXPECT_EQ(it[3]["hs"], 50000.0);
  EXPECT_TRUE(it[3]["manual"]);
  EXPECT_EQ(it[3]["kode"], "A.1");
  EXPECT_EQ(it[4]["hs"], 0.0);
  EXPECT_EQ(it[4]["sumber"], "sendiri");
  // The item keeps a code that no analysis answers to; the calculation goes on and only the source
  // is null.
  EXPECT_EQ(it[5]["sumber"], nullptr);
  EXPECT_FALSE(it[6]["lengkap"]);
  EXPECT_EQ(r["jumlah_item"], 7);
  // i2, i3, i5, i6 and i7 lack a full price; i1 has one from its analysis and i4 a typed one.
  EXPECT_EQ(r["belum_berharga"], 5);
  double sub = r["sub"];
  EXPECT_NEAR(r["ppn"].get<double>(), sub * 11 / 100, 1e-6);
  // Holds because the first section has no items, so the second carries the whole subtotal.
  EXPECT_EQ(r["bagian"][1]["jumlah"], r["sub"]);
}

TEST_F(HitungRab, TotalPpnDanPembulatanRibuan) {
  item("i1", "b1", 1, nullptr, 1, 1234567);
  json r = hitung();
  // 11 % of 1.234.567 is 135.802,37: PPN is printed, and so computed, in whole rupiah.
  EXPECT_EQ(r["ppn"], 135802.0);
  // 1.234.567 + 135.802 = 1.370.369, and the nearest thousand below is what the words spell out.
  EXPECT_EQ(r["total"], 1370369.0);
  EXPECT_EQ(r["dibulatkan"], 1370000.0);
  EXPECT_EQ(r["terbilang"], "Satu juta tiga ratus tujuh puluh ribu rupiah");
}

// The estimate adds up as printed, so the screen, the paper and the workbook
// show one figure: an item in whole rupiah (a half upward), a section the sum
// of its items, "sub" the sum of the sections, PPN the whole-rupiah share of
// it, and the thousands taken from that total.
TEST_F(HitungRab, JumlahMenurutBarisRupiahBulat) {
  // The products sit around the half: 0.5 × 5 = 2.5 gives 3, 3 × 0.83 = 2.49 gives 2, 2 × 0.25 =
  // 0.5 gives 1 and 0.49 gives 0. Three lines of 1000.4 add up to 3000, not to the 3001 that a
  // late rounding would print.
  const struct {
    double volume, hs, jumlah;
  } b1[] = {{1, 1000.4, 1000}, {1, 1000.4, 1000}, {1, 1000.4, 1000}, {0.5, 5, 3}, {3, 0.83, 2}},
    b2[] = {{7, 214.45, 1501}, {2, 0.25, 1}, {1, 0.49, 0}};
  // One counter runs through both sections: it keeps the ids unique and the order numbers rising,
  // so the amounts come back in the order of the tables above.
  int n = 0;
  for (auto [bagian, daftar] : {std::pair{"b1", std::vector(std::begin(b1), std::end(b1))},
                                std::pair{"b2", std::vector(std::begin(b2), std::end(b2))}})
    for (const auto& x : daftar) {
      const std::string id = "i" + std::to_string(++n);
      item(id.c_str(), bagian, n, nullptr, x.volume, x.hs);
    }
  json r = hitung();
  std::vector<double> jumlah;
  for (const json& b : r["bagian"])
    for (const json& i : b["item"]) jumlah.push_back(i["jumlah"].get<double>());
  EXPECT_EQ(jumlah, (std::vector<double>{1000, 1000, 1000, 3, 2, 1501, 1, 0}));
  EXPECT_EQ(r["bagian"][0]["jumlah"], 3005.0);  // unrounded 3.006,19
  EXPECT_EQ(r["bagian"][1]["jumlah"], 1502.0);  // unrounded 1502,14
  EXPECT_EQ(r["sub"], 4507.0);
  EXPECT_EQ(r["ppn"], 496.0);  // 495,77
  EXPECT_EQ(r["total"], 5003.0);
  EXPECT_EQ(r["dibulatkan"], 5000.0);

  // A total whose thousands turn on the rounding of the lines: 7 × 214,45 =
  // 1.501,15 unrounded, but the lines print 214 each, 1.498 in all.
  uji::exec(db, "DELETE FROM item; UPDATE proyek SET ppn = 0");
  // The price of one line is 214.45 and each is rounded to 214 before adding. The unrounded 1.501
  // would go up to 2.000, while 7 × 214 = 1.498 goes down to 1.000. The temporary string lives
  // until the call ends, so its c_str() stays valid inside item().
  for (int i = 0; i < 7; ++i) item(("j" + std::to_string(i)).c_str(), "b1", i, nullptr, 1, 214.45);
  r = hitung();
  EXPECT_EQ(r["sub"], 1498.0);
  EXPECT_EQ(r["total"], 1498.0);
  EXPECT_EQ(r["dibulatkan"], 1000.0);
  EXPECT_EQ(r["terbilang"], "Seribu rupiah");
}

TEST_F(HitungRab, BagianSmkkDanCatatanKoreksi) {
  item("i1", "b1", 1, nullptr, 1, 100);
  // The setting in meta names b2 as the SMKK section. Of the two notes only k1 is open, so the
  // count expected is 1, and one volume_rinci row is enough to mark the item as backed up.
  uji::exec(db, R"sql(
    INSERT INTO meta VALUES ('smkk.atur', '{"bagian_id":"b2"}');
    INSERT INTO koreksi(id, proyek_id, item_id, isi, status, dibuat, diubah) VALUES
      ('k1', 'p', 'i1', 'cek volume', 'terbuka', '1', '1'), ('k2', 'p', 'i1', 'sudah', 'diperbaiki', '1', '1');
    INSERT INTO volume_rinci(id, proyek_id, item_id, urut) VALUES ('v1', 'p', 'i1', 1);
  )sql");
  json r = hitung();
  EXPECT_FALSE(r["bagian"][0]["smkk"]);
  EXPECT_TRUE(r["bagian"][1]["smkk"]);
  EXPECT_EQ(r["bagian"][0]["item"][0]["koreksi"], 1);
  EXPECT_TRUE(r["bagian"][0]["item"][0]["backup"]);
  uji::exec(db, "DELETE FROM bagian WHERE id = 'b2'");
  // The setting now points at a deleted section; the mark must not slide to another one.
  EXPECT_FALSE(hitung()["bagian"][0]["smkk"]);
  // A setting that does not parse must not stop the estimate from being calculated.
  uji::exec(db, "UPDATE meta SET v = 'bukan json' WHERE k = 'smkk.atur'");
  EXPECT_TRUE(hitung_rab(db, "p").ok());
}

// Items belong to the section they name, whatever project they carry, and
// keep their order within it.
TEST_F(HitungRab, ButirMenurutBagiannyaSaja) {
  uji::exec(db, R"sql(
    INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('q', 'Lain', '1', '1');
    INSERT INTO bagian VALUES ('bq', 'q', 1, 'Bagian proyek lain', '1', '1');
  )sql");
  item("c", "b2", 3, nullptr, 1, 30);
  item("a", "b2", 1, nullptr, 1, 10);
  item("x", "bq", 1, nullptr, 1, 99);
  item("b", "b1", 2, nullptr, 1, 20);
  // "a" now carries project q but sits in a section of p, while "x" carries p and sits in a
  // section of q. Following the section keeps "a" and leaves out the 99 of "x": 10 + 20 + 30 = 60.
  uji::exec(db, "UPDATE item SET proyek_id = 'q' WHERE id = 'a'");
  json r = hitung();
  std::vector<std::string> id;
  for (const json& b : r["bagian"])
    for (const json& i : b["item"]) id.push_back(b["nama"].get<std::string>() + ":" + i["id"].get<std::string>());
  EXPECT_EQ(id, (std::vector<std::string>{"Persiapan:b", "Tanah:a", "Tanah:c"}));
  EXPECT_EQ(r["sub"], 60.0);
}

TEST_F(HitungRab, GalatDanProyekHilang) {
  EXPECT_EQ(hitung_rab(db, "tidak-ada").pesan(), "Proyek tidak ditemukan.");
  // SQLite accepts the fraction in mulai at insert, so the wrong type comes to light only when the
  // calculation reads the row.
  uji::exec(db, "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, volume, mulai, dibuat, diubah) "
                "VALUES ('i9', 'p', 'b1', 1, 'x', 1, 1.5, '1', '1')");
  auto h = hitung_rab(db, "p");
  ASSERT_FALSE(h.ok());
  // Named in words: which column of which item, not the database's wording.
  EXPECT_EQ(h.pesan(),
            "Isi proyek rusak: kolom mulai pekerjaan \"x\" berisi nilai yang bukan jenisnya, jadi RAB belum bisa "
            "dihitung. Perbaiki atau hapus pekerjaan itu.");
}

}  // namespace

namespace {

// The table name is joined into the text because SQLite binds values, not names. It fits any table
// with urut and id columns.
double urut_dari(const Db& db, const std::string& tabel, const std::string& id) {
  Kueri q(db, "SELECT urut FROM " + tabel + " WHERE id = ?1");
  q.ikat(1, id);
  EXPECT_TRUE(q.baris());
  return q.angka(0);
}

TEST_F(HitungRab, UrutBerikutDanBarisBaru) {
  const char* q = "SELECT max(urut) FROM item WHERE bagian_id = ?1";
  // max() over no rows is NULL, which counts as 0, so the first row gets 1.
  EXPECT_EQ(*hitung_urut_berikut(db, q, "b1"), 1.0);
  item("a", "b1", 1, nullptr, 1);
  item("b", "b1", 2, nullptr, 1);
  item("c", "b1", 7, nullptr, 1);
  // The next number follows the largest one, not the row count: 1, 2 and 7 give 8, where counting
  // would give 4 and land among the existing rows. Fractions are kept, so 2.5 leads to 3.5.
  EXPECT_EQ(*hitung_urut_berikut(db, q, "b1"), 8.0);
  uji::exec(db, "UPDATE item SET urut = 2.5 WHERE id = 'c'");
  EXPECT_EQ(*hitung_urut_berikut(db, q, "b1"), 3.5);

  auto b = tambah_bagian(db, "p", "Pekerjaan Atap");
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(urut_dari(db, "bagian", *b), 3.0);

  // A cost type is matched by exact spelling. "Subkon" with a capital and an empty text both fall
  // back to "lain" instead of failing.
  for (auto [masuk, simpan] : {std::pair{"Subkon", "lain"}, {"", "lain"}, {"sewa", "sewa"}, {"lumsum", "lumsum"}}) {
    auto id = tambah_item_bebas(db, "p", *b, "Sewa perancah", "ls", 1, 2500000, masuk);
    ASSERT_TRUE(id.ok());
    Kueri k(db, "SELECT jenis_biaya, hs_manual, ahsp_kode FROM item WHERE id = ?1");
    k.ikat(1, *id);
    ASSERT_TRUE(k.baris());
    EXPECT_EQ(k.teks(0), simpan) << masuk;
    EXPECT_EQ(k.angka(1), 2500000);
    EXPECT_TRUE(k.null(2));
  }
}

TEST_F(HitungRab, PindahUrutanHanyaTetanggaSeinduk) {
  item("a", "b1", 1, nullptr, 1);
  item("b", "b1", 2, nullptr, 1);
  item("c", "b1", 2, nullptr, 1);
  item("d", "b1", 5, nullptr, 1);
  // Its number lies between the 2 of "b" and the 5 of "d". Were the neighbour looked up without
  // regard to the section, "b" would trade places with this row.
  item("x", "b2", 3, nullptr, 1);
  // The first row moved up and the last moved down stay put.
  ASSERT_TRUE(pindah_urutan(db, "item", "bagian_id", "a", -1).ok());
  EXPECT_EQ(urut_dari(db, "item", "a"), 1.0);
  ASSERT_TRUE(pindah_urutan(db, "item", "bagian_id", "d", 1).ok());
  EXPECT_EQ(urut_dari(db, "item", "d"), 5.0);
  // Equal order numbers are never swapped: "b" skips past "c" to "d".
  ASSERT_TRUE(pindah_urutan(db, "item", "bagian_id", "b", 1).ok());
  EXPECT_EQ(urut_dari(db, "item", "b"), 5.0);
  // The move is an exchange of the two numbers, so "d" takes the 2 that "b" gave up and no other
  // row is renumbered.
  EXPECT_EQ(urut_dari(db, "item", "d"), 2.0);
  // Any negative direction moves one place up.
  ASSERT_TRUE(pindah_urutan(db, "item", "bagian_id", "b", -3).ok());
  EXPECT_EQ(urut_dari(db, "item", "b"), 2.0);
  EXPECT_EQ(urut_dari(db, "item", "x"), 3.0);
  EXPECT_EQ(pindah_urutan(db, "item", "bagian_id", "tidak-ada", 1).pesan(), "Data tidak ditemukan.");
  ASSERT_TRUE(pindah_urutan(db, "bagian", "proyek_id", "b2", -1).ok());
  EXPECT_EQ(urut_dari(db, "bagian", "b2"), 1.0);
}

}  // namespace

namespace {

// A small building-works library and reference, so that the copies made while
// adding items are known row by row.
struct PustakaUji {
  Pustaka ck = urai_pustaka(R"j({"sektor": "ck", "versi": "SE47-2026-r5",
    "sd": [["L.01", "Pekerja", "OH"], ["L.02", "Tukang batu", "OH"], ["M.01", "Semen Portland", "kg"]],
    "divisi": ["Divisi 2 Pekerjaan Struktur"],
    "ahsp": [["2.2.1.1", "Pemasangan 1 m3 pondasi batu belah 1 SP : 4 PP", "m3", 0, "",
              [[0, 1.5], [1, 0.75], [2, 163]], 0, 0]]})j",
                            {});
  // Only "Pekerja" has a reference price. The other two resources still get a row in harga when
  // the analysis is copied, so three rows are expected, not one.
  AcuanHarga acuan = urai_acuan_ck(R"j({"acuan": [["Pekerja", "OH", 140000, "^pekerja\\b", ""]],
    "ikk": [["Jawa Tengah", [["Kota Semarang", 100]]]]})j");
  AcuanHarga kosong;
  HargaA4 a4;
  // The functions capture this and hand out references to the members, so the struct must outlive
  // the returned value and must not be moved meanwhile. A field other than "ck" gets a null
  // library.
  SumberAcuan sumber() const {
    return {[this]() -> const AcuanHarga& { return acuan; }, [this]() -> const AcuanHarga& { return kosong; },
            [this]() -> const HargaA4& { return a4; },
            [this](std::string_view s) -> const Pustaka* { return s == "ck" ? &ck : nullptr; }};
  }
};

class TambahItemAhsp : public ::testing::Test {
 protected:
  void SetUp() override {
    db = uji::db_memori();
    ASSERT_FALSE(siapkan_skema(db));
    uji::exec(db, R"sql(
      INSERT INTO proyek(id, nama, sektor, lokasi, dibuat, diubah) VALUES ('p', 'Gudang', 'ck', 'Kota Semarang', '1', '1');
      INSERT INTO bagian VALUES ('b1', 'p', 1, 'Pondasi', '1', '1');
      INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES ('p', 'AS.001', 'Urugan pasir sendiri', 'm3', 'proyek');
      INSERT INTO analisa_pt(kode, uraian, satuan, dibuat, diubah) VALUES ('AP.001', 'Plesteran 1 SP : 4 PP', 'm2', '0', '0');
      INSERT INTO analisa_pt_komp VALUES ('AP.001', 0, 'L.01', 'Pekerja', 'OH', 'A', 0.3);
    )sql");
  }
  // Passes the description on as an optional, because a missing one and an empty one have
  // different results.
  Hasil<std::string> tambah(const char* kode, std::optional<std::string> uraian = std::nullopt) {
    return tambah_item_ahsp(db, kepala, "b1", kode, 12.5, uraian, pustaka.sumber());
  }
  std::string kolom(const std::string& sql, const std::string& id) {
    Kueri q(db, sql);
    q.ikat(1, id);
    EXPECT_TRUE(q.baris()) << sql;
    std::string t;
    for (int i = 0; i < q.kolom(); ++i) t += (i ? "|" : "") + (q.null(i) ? std::string("NULL") : q.teks(i));
    return t;
  }
  int64_t hitung(const char* sql) {
    Kueri q(db, sql);
    EXPECT_TRUE(q.baris());
    return q.bulat(0);
  }
  const PustakaUji pustaka;
  // Handed to tambah_item_ahsp as it is, so the id, field and location must agree with the project
  // row that SetUp inserts.
  const KepalaProyek kepala{"p", "ck", "Kota Semarang", std::nullopt, 10, 11, 0};
  Db db;
};

constexpr const char* KOLOM_ITEM =
    "SELECT bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi FROM item "
    "WHERE id = ?1";

TEST_F(TambahItemAhsp, KodeDiProyekDipakaiLangsung) {
  auto id = tambah("AS.001");
  ASSERT_TRUE(id.ok()) << id.pesan();
  EXPECT_EQ(kolom(KOLOM_ITEM, *id), "b1|1.0|AS.001|Urugan pasir sendiri|m3|12.5|NULL|NULL|NULL|NULL");
  // The analysis is in the project already, so nothing is copied and no price is added.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), 1);
  EXPECT_EQ(hitung("SELECT count(*) FROM harga"), 0);
}

TEST_F(TambahItemAhsp, SalinanPustakaSektorDenganHarga) {
  auto id = tambah("2.2.1.1", "Pondasi batu kali");
  ASSERT_TRUE(id.ok()) << id.pesan();
  EXPECT_EQ(kolom(KOLOM_ITEM, *id), "b1|1.0|2.2.1.1|Pondasi batu kali|m3|12.5|NULL|NULL|NULL|NULL");
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = '2.2.1.1'"), 3);
  EXPECT_EQ(kolom("SELECT harga, otomatis FROM harga WHERE kode = ?1", "L.01"), "140000.0|1");
  // A second item with the same code copies nothing more and comes after the first.
  auto kedua = tambah("2.2.1.1", std::string());
  ASSERT_TRUE(kedua.ok());
  // An empty description that was passed is stored empty; only a missing one is filled from the
  // analysis.
  EXPECT_EQ(kolom("SELECT urut, uraian FROM item WHERE id = ?1", *kedua), "2.0|");
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp"), 3);
  EXPECT_EQ(hitung("SELECT count(*) FROM harga"), 3);
}

TEST_F(TambahItemAhsp, KodePerusahaanDanKodeTakDikenal) {
  auto id = tambah("AP.001");
  ASSERT_TRUE(id.ok()) << id.pesan();
  EXPECT_EQ(kolom("SELECT uraian, satuan FROM item WHERE id = ?1", *id), "Plesteran 1 SP : 4 PP|m2");
  EXPECT_EQ(kolom("SELECT sumber FROM ahsp WHERE kode = ?1", "AP.001"), "perusahaan");

  // Only the upper-case prefix names the user library; the rest go to the field's library.
  const std::pair<const char*, const char*> gagal[] = {
      {"ap.001", "Kode AHSP ap.001 tidak ada di pustaka SE47-2026-r5."},
      {"9.9.9", "Kode AHSP 9.9.9 tidak ada di pustaka SE47-2026-r5."},
      {"AP.404", "Analisa AP.404 tidak ada di pustaka perusahaan."},
  };
  for (auto [kode, pesan] : gagal) EXPECT_EQ(tambah(kode).pesan(), pesan) << kode;
  // The one item is from the successful call at the top; the three refused codes added none.
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 1);
}

}  // namespace
