/*
 * Saves cost lines for a price component through the dispatcher, reads them back, and checks how
 * they become the component's price. Each test starts on a fresh in-memory database with one
 * project at 10 percent `oh` and six price rows. Most tests go through `harga.rincian_simpan` and
 * then `harga.rincian`, with raw SQL where the stored row itself matters. The last test calls the
 * library functions directly, so it can store breakdowns without a price update and list them per
 * project.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include "sesi/operasi.h"
#include "rab/rincian.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

// Only LS.1.2 and M.01 start with a price; the other rows differ in kode and nama so the choice of
// default groups can be tested.
class Rincian : public ::testing::Test {
 protected:
  void SetUp() override {
    db = uji::db_memori();
    // The tables must exist before the inserts below. A fatal failure here also keeps the test
    // body from running.
    ASSERT_FALSE(siapkan_skema(db));
    uji::exec(db, R"sql(
      INSERT INTO proyek(id, nama, sektor, oh, dibuat, diubah) VALUES ('p', 'Gedung Puskesmas', 'ck', 10, '1', '1');
      INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) VALUES
        ('p', 'LS.1.2', 'Mobilisasi dan demobilisasi', 'ls', 'C', 5000000, 1, 'Harga acuan', '1'),
        ('p', 'LS.1.2.3', 'Pengangkutan alat berat', 'ls', 'C', 0, 0, '', '1'),
        ('p', 'ls.mob', 'Angkutan peralatan', 'ls', 'C', 0, 0, '', '1'),
        ('p', 'LS.9', 'Biaya mobilisasi tenaga', 'ls', 'C', 0, 0, '', '1'),
        ('p', 'LS.10', 'Biaya smkk proyek', 'ls', 'C', 0, 0, '', '1'),
        ('p', 'M.01', 'Semen Portland', 'kg', 'B', 1500, 1, '', '1');
    )sql");
  }
  // `args` is taken by value so the project id can be added without changing the caller's object;
  // a `proyek_id` passed in is overwritten.
  HasilOperasi op(const char* nama, json args) {
    args["proyek_id"] = "p";
    return jalankan_operasi(db, nama, args);
  }
  // A failed read is recorded and gives a null json, so the error result is never dereferenced.
  json baca(const char* kode) {
    auto h = op("harga.rincian", {{"kode", kode}});
    EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  Db db;
};

// The lines add up to 2 × 350000 + 1250.5 × 0 + 1 × 400000 = 1100000. With `termasuk_bu` set that
// sum already contains the 10 percent, so the stored price is 1100000 / 1.1 = 1000000. The texts
// "1.250,5" and "400.000" use a dot for thousands and a comma for decimals.
TEST_F(Rincian, TermasukBuMenurunkanHargaDasar) {
  json baris = json::array({
      {{"kelompok", "Mobilisasi peralatan"}, {"uraian", " Excavator 0,8 m3 "}, {"satuan", "unit"}, {"volume", 2},
       {"harga", 350000}},
      {{"kelompok", "Fasilitas kontraktor"}, {"uraian", "Direksi keet"}, {"satuan", "m2"}, {"volume", "1.250,5"},
       {"harga", 0}},
      {{"uraian", "Papan nama proyek"}, {"volume", "1"}, {"harga", "400.000"}},
  });
  auto h = op("harga.rincian_simpan",
              {{"kode", "LS.1.2"}, {"baris", baris}, {"judul", " Rincian mobilisasi "}, {"termasuk_bu", true}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ((*h)["baris"], 3);
  EXPECT_DOUBLE_EQ((*h)["harga"].get<double>(), 1000000);

  // Saving takes over the price row: `otomatis` drops from 1 to 0 and the old source text is
  // replaced.
  Kueri q(db, "SELECT harga, otomatis, sumber FROM harga WHERE proyek_id = 'p' AND kode = 'LS.1.2'");
  ASSERT_TRUE(q.baris());
  EXPECT_DOUBLE_EQ(q.angka(0), 1000000);
  EXPECT_EQ(q.bulat(1), 0);
  EXPECT_EQ(q.teks(2), "Rincian");

  json r = baca("LS.1.2");
  EXPECT_EQ(r["judul"], "Rincian mobilisasi");
  EXPECT_EQ(r["termasuk_bu"], true);
  EXPECT_EQ(r["ada"], true);
  EXPECT_EQ(r["oh"], 10.0);
  // The total is the plain sum of the lines, before the division that gives the price.
  EXPECT_DOUBLE_EQ(r["total"].get<double>(), 1100000);
  ASSERT_EQ(r["baris"].size(), 3u);
  // Comparing the whole object also fails if a line gains or loses a key.
  EXPECT_EQ(r["baris"][0], (json{{"harga", 350000.0}, {"kelompok", "Mobilisasi peralatan"}, {"satuan", "unit"},
                                 {"uraian", "Excavator 0,8 m3"}, {"volume", 2.0}}));
  EXPECT_EQ(r["baris"][1]["volume"], 1250.5);
  EXPECT_EQ(r["kelompok_bawaan"].size(), 5u);
  EXPECT_EQ(r["kelompok_bawaan"][0], "Sewa lahan");

  // Without the flag the lines are the price; an empty title reads as the default.
  h = op("harga.rincian_simpan", {{"kode", "LS.1.2"}, {"baris", baris}, {"judul", "  "}, {"termasuk_bu", "true"}});
  // The flag was sent as the text "true", which does not count as a boolean, so no division takes
  // place.
  EXPECT_DOUBLE_EQ((*h)["harga"].get<double>(), 1100000);
  r = baca("LS.1.2");
  EXPECT_EQ(r["judul"], "Rincian Mobilisasi dan demobilisasi");
  EXPECT_EQ(r["termasuk_bu"], false);
}

TEST_F(Rincian, SimpanKosongMenolkanHarga) {
  // Gives the component a price of 9 first, so the zeros below must come from the empty saves.
  op("harga.rincian_simpan", {{"kode", "LS.1.2"}, {"baris", {{{"uraian", "Sewa lahan"}, {"volume", 1}, {"harga", 9}}}}});
  // Null, a value that is no list, and a list of blank entries all mean "no lines": the save
  // succeeds and the price becomes 0.
  for (const json& baris : {json(nullptr), json("x"), json::array({{{"volume", nullptr}, {"harga", " "}}, {}})}) {
    auto h = op("harga.rincian_simpan", {{"kode", "LS.1.2"}, {"baris", baris}});
    ASSERT_TRUE(h.ok()) << h.pesan();
    EXPECT_EQ(*h, (json{{"baris", 0}, {"harga", 0.0}}));
    json r = baca("LS.1.2");
    EXPECT_EQ(r["ada"], false);
    EXPECT_EQ(r["harga"], 0.0);
  }
  // Four saves leave a single settings row, and it stays even though `ada` is false.
  Kueri q(db, "SELECT count(*) FROM harga_rincian_atur WHERE kode = 'LS.1.2'");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.bulat(0), 1);
}

TEST_F(Rincian, PenolakanBaris) {
  // A blank entry is skipped but still counted, hence "Baris 2" in the first case, where a volume
  // of 0 is enough to make an entry non-blank. The second case shows that the missing description
  // is reported before the bad price. Once a line has a description, messages quote it instead of
  // the position.
  const std::pair<json, const char*> kasus[] = {
      {json::array({{}, {{"volume", 0}}}), "Baris 2: uraian wajib diisi."},
      {json::array({{{"uraian", " "}, {"harga", "abc"}}}), "Baris 1: uraian wajib diisi."},
      {json::array({{{"uraian", "Sewa lahan"}, {"volume", -1}}}), "\"Sewa lahan\": volume harus angka tidak negatif."},
      {json::array({{{"uraian", "Sewa lahan"}, {"volume", "-1"}}}), "\"Sewa lahan\": volume harus angka tidak negatif."},
      {json::array({{{"uraian", "Sewa lahan"}, {"volume", true}}}), "\"Sewa lahan\": volume harus angka tidak negatif."},
      {json::array({{{"uraian", "Sewa lahan"}, {"volume", 1}, {"harga", "abc"}}}),
       "\"Sewa lahan\": harga satuan harus angka tidak negatif (Rp)."},
  };
  for (const auto& [baris, pesan] : kasus) {
    auto h = op("harga.rincian_simpan", {{"kode", "LS.1.2"}, {"baris", baris}});
    ASSERT_FALSE(h.ok()) << baris;
    EXPECT_EQ(h.pesan(), pesan);
  }
  // The starting price survives, so a refused save leaves the price row alone.
  EXPECT_EQ(baca("LS.1.2")["harga"], 5000000.0);
  EXPECT_EQ(op("harga.rincian", {{"kode", "X.1"}}).pesan(), "Komponen harga tidak ditemukan.");
  EXPECT_EQ(op("harga.rincian_simpan", {{"kode", "X.1"}}).pesan(), "Komponen harga tidak ditemukan.");
  EXPECT_EQ(op("harga.rincian", {{"kode", " "}}).pesan(), "Kode komponen wajib diisi.");
}

TEST_F(Rincian, KelompokBawaanDanJudul) {
  json smkk = baca("LS.10");
  EXPECT_EQ(smkk["termasuk_bu"], true);
  EXPECT_EQ(smkk["judul"], "Rincian biaya penerapan SMKK");
  EXPECT_EQ(smkk["kelompok_bawaan"].size(), 9u);

  // LS.1.2.3 gets the five groups though its name lacks the word mobilisasi, and LS.9 gets them
  // though its kode is unrelated; ls.mob matches neither way.
  const std::pair<const char*, std::size_t> kasus[] = {
      {"LS.1.2", 5}, {"LS.1.2.3", 5}, {"ls.mob", 0}, {"LS.9", 5}, {"M.01", 0}};
  for (auto [kode, n] : kasus) {
    json r = baca(kode);
    EXPECT_EQ(r["kelompok_bawaan"].size(), n) << kode;
    EXPECT_EQ(r["termasuk_bu"], false) << kode;
  }
  // The default groups follow the project's sector; an unknown sector gives an empty array, not
  // null.
  uji::exec(db, "UPDATE proyek SET sektor = 'sda'");
  EXPECT_EQ(baca("LS.1.2")["kelompok_bawaan"][0], "Tenaga ahli atau petugas");
  uji::exec(db, "UPDATE proyek SET sektor = 'xx'");
  EXPECT_EQ(baca("LS.1.2")["kelompok_bawaan"], json::array());

  // Indexes start at 0, and one past the last known name falls back to a label numbered index + 1.
  EXPECT_EQ(nama_kelompok_mobilisasi(0), "Sewa lahan");
  EXPECT_EQ(nama_kelompok_mobilisasi(5), "Kelompok 6");
  EXPECT_EQ(nama_komponen_smkk(8), "Kegiatan dan peralatan terkait pengendalian risiko keselamatan konstruksi");
  EXPECT_EQ(nama_komponen_smkk(9), "Komponen 10");
}

TEST_F(Rincian, DaftarProyekTanpaSmkk) {
  // One line worth 20 × 75000 = 1500000, reused for all four breakdowns.
  std::vector<BarisRincian> b = {{"", "Helm pelindung", "bh", 20, 75000}};
  ASSERT_TRUE(simpan_rincian(db, "p", "SMKK", "Rincian biaya penerapan SMKK", true, b, false).ok());
  ASSERT_TRUE(simpan_rincian(db, "p", "X.9", "", false, b, false).ok());  // no price row
  auto harga = simpan_rincian(db, "p", "LS.9", "", true, b, false);
  ASSERT_TRUE(harga.ok());
  // The result is not rounded to whole rupiah: about 1363636.36.
  EXPECT_DOUBLE_EQ(*harga, 1500000 / 1.1);
  ASSERT_TRUE(simpan_rincian(db, "p", "LS.1.2", "", false, b, false).ok());
  // Stored without touching the price row.
  EXPECT_EQ(baca("LS.9")["harga"], 0.0);

  auto d = daftar_rincian_proyek(db, "p");
  ASSERT_TRUE(d.ok()) << d.pesan();
  // Four breakdowns were stored, but SMKK and X.9, which has no price row, are left out. LS.1.2
  // comes first although it was saved last.
  ASSERT_EQ(d->size(), 2u);
  EXPECT_EQ((*d)[0]["kode"], "LS.1.2");
  EXPECT_EQ((*d)[1]["kode"], "LS.9");
  EXPECT_EQ((*d)[1]["total"], 1500000.0);
}

}  // namespace
