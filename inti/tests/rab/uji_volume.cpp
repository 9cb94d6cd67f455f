/*
 * Checks how measurement rows are turned into an item's volume, stored and read back. Rows go in
 * through `volume.simpan`, which multiplies each one out, adds them up and writes the sum to the
 * item. The tests then compare the reply, the `volume.baca` output and the `item` table itself.
 * Clearing the rows leaves the item's last volume in place, and several tests depend on that. The
 * final test parses rows without a database.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include "sesi/operasi.h"
#include "dasar/skema.h"
#include "rab/volume.h"

using namespace inti;

namespace {

// The items start at different volumes and spell their units differently (m3, m², m2), so unwanted
// writes and unit matching both show up. `diubah` starts at '1' as a marker for detecting a new
// change stamp.
class Volume : public ::testing::Test {
 protected:
  void SetUp() override {
    db = uji::db_memori();
    ASSERT_FALSE(siapkan_skema(db));
    // The `bagian` insert names no columns, so its values must follow the table's column order.
    uji::exec(db, R"sql(
      INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('p', 'Saluran Cikapundung', '1', '1');
      INSERT INTO bagian VALUES ('b1', 'p', 1, 'Persiapan', '1', '1'), ('b2', 'p', 2, 'Pasangan', '1', '1');
      INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, dibuat, diubah) VALUES
        ('i1', 'p', 'b2', 1, 'Pasangan batu 1:4', 'm3', 7, '1', '1'),
        ('i2', 'p', 'b2', 2, 'Plesteran dinding', 'm²', 0, '1', '1'),
        ('i3', 'p', 'b1', 1, 'Pembersihan lapangan', 'm2', 3, '1', '1');
    )sql");
  }
  HasilOperasi op(const char* nama, const json& args) { return jalankan_operasi(db, nama, args); }
  json simpan(const char* id, const json& baris) {
    auto h = op("volume.simpan", {{"id", id}, {"baris", baris}});
    EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  // An unexpected success is recorded and returns an empty text, so the caller's message
  // comparison fails too.
  std::string gagal_simpan(const char* id, const json& baris) {
    auto h = op("volume.simpan", {{"id", id}, {"baris", baris}});
    EXPECT_FALSE(h.ok()) << baris;
    return h.ok() ? "" : h.pesan();
  }
  // Reads the column directly, to check what was stored and not merely what the reply claims.
  double volume_item(const char* id) {
    Kueri q(db, "SELECT volume FROM item WHERE id = ?1");
    q.ikat(1, id);
    EXPECT_TRUE(q.baris());
    return q.angka(0);
  }
  std::string diubah() {
    Kueri q(db, "SELECT diubah FROM proyek WHERE id = 'p'");
    EXPECT_TRUE(q.baris());
    return q.teks(0);
  }
  Db db;
};

TEST_F(Volume, HasilBarisDanJumlahDenganPengurangan) {
  // Blank sizes ("" or null) are left out of the product, so 2 × 3 stays 6, while a real 0 makes
  // the row 0. A missing `jumlah` counts as 1: 4 × 3.25 = 13. A negative `jumlah` deducts, and a
  // row may consist of `jumlah` alone.
  const std::pair<json, double> kasus[] = {
      {{{"jumlah", 2}, {"p", 3}, {"l", ""}, {"t", nullptr}}, 6},
      {{{"jumlah", 2}, {"p", 3}, {"l", 0}}, 0},
      {{{"uraian", "Dinding"}, {"p", "4"}, {"l", "3,25"}}, 13},
      {{{"uraian", "Pintu"}, {"jumlah", "-1"}, {"p", 0.9}, {"l", "2,1"}}, -1 * 0.9 * 2.1},
      {{{"uraian", "Lubang"}, {"jumlah", -2}}, -2},
  };
  json baris = json::array();
  for (const auto& k : kasus) baris.push_back(k.first);
  json r = simpan("i1", baris);
  // 6 + 0 + 13 − 1.89 − 2 = 15.11.
  double total = 6 + 0 + 13 - 1 * 0.9 * 2.1 - 2;
  EXPECT_DOUBLE_EQ(r["volume"].get<double>(), total);
  EXPECT_EQ(r["baris"], 5);
  EXPECT_DOUBLE_EQ(volume_item("i1"), total);

  // The padded id shows that ids are trimmed before the lookup.
  auto b = op("volume.baca", {{"id", " i1 "}});
  ASSERT_TRUE(b.ok()) << b.pesan();
  EXPECT_EQ((*b)["id"], "i1");
  EXPECT_TRUE((*b)["ada"]);
  EXPECT_DOUBLE_EQ((*b)["total"].get<double>(), total);
  const json& rows = (*b)["baris"];
  ASSERT_EQ(rows.size(), 5u);
  // Rows must come back in the order they were sent, since each is compared with the case at the
  // same index.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_DOUBLE_EQ(rows[i]["hasil"].get<double>(), kasus[i].second) << i;
  EXPECT_EQ(rows[2]["uraian"], "Dinding");
  // A size that was left out stays null and does not turn into 0 or 1, which would change its
  // meaning.
  EXPECT_EQ(rows[2]["t"], nullptr);
  EXPECT_EQ(rows[2]["rumus"], nullptr);
  EXPECT_EQ(rows[3]["jumlah"], -1.0);
  EXPECT_EQ(rows[4]["p"], nullptr);
}

TEST_F(Volume, PenolakanBaris) {
  // All cases run against i1, whose unit is m3. Messages quote the trimmed description, or give
  // the position when there is none. Deductions are judged on the sum: a single negative row is
  // fine, but 1 − 2 = −1 is refused. A formula must yield the item's unit, so the m² formula `bid`
  // is rejected here. An unknown formula code is reported without naming the row.
  const std::pair<json, const char*> kasus[] = {
      {json::array({{{"uraian", "Dinding"}}}), "\"Dinding\": isi banyaknya atau ukurannya."},
      {json::array({{{"uraian", " Kolom "}, {"jumlah", "dua"}}}), "\"Kolom\": banyaknya harus angka."},
      {json::array({{{"jumlah", true}}}), "Baris 1: banyaknya harus angka."},
      {json::array({{{"jumlah", 1}, {"p", "3 m"}}}), "Baris 1: panjang, lebar, dan tinggi harus angka (contoh 3,25)."},
      {json::array({{{"jumlah", 1}, {"l", json::array()}}}),
       "Baris 1: panjang, lebar, dan tinggi harus angka (contoh 3,25)."},
      {json::array({{{"jumlah", 1}, {"t", -0.5}}}),
       "Baris 1: ukuran tidak boleh negatif; untuk pengurangan isi banyaknya negatif."},
      // The second entry is skipped as blank, yet the third keeps its position.
      {json::array({{{"p", 1}}, {{"ket", "catatan saja"}}, {{"jumlah", 1}, {"p", "x"}}}),
       "Baris 3: panjang, lebar, dan tinggi harus angka (contoh 3,25)."},
      {json::array({{{"p", 1}}, {{"jumlah", -1}, {"p", 2}}}),
       "Jumlah volume negatif: pengurangan lebih besar dari penambahan."},
      {json::array({{{"rumus", {{"jenis", "xyz"}}}}}), "Rumus xyz tidak dikenal."},
      {json::array({{{"uraian", "Galian"}, {"rumus", {{"jenis", "bid"}, {"param", {{"L", 1}, {"B", 1}}}}}}}),
       "\"Galian\": rumus menghasilkan m², sedangkan satuan pekerjaan m3. Pilih rumus yang satuannya sama."},
      {json::array({{{"rumus", {{"jenis", "kts"}, {"param", {{"L", 1}, {"b", 1}}}}}}}), "Baris 1: Isi Tinggi (m)."},
      // An overflowing product would store an infinite volume and blank the estimate.
      {json::array({{{"jumlah", 1e200}, {"p", 1e200}}}),
       "Jumlah volume terlalu besar untuk dihitung; periksa angka banyaknya dan ukurannya."},
  };
  for (const auto& [baris, pesan] : kasus) EXPECT_EQ(gagal_simpan("i1", baris), pesan);
  // Nothing was written by any of them.
  EXPECT_EQ(volume_item("i1"), 7);
  // No measurement rows were left behind either.
  EXPECT_EQ((*op("volume.baca", {{"id", "i1"}}))["ada"], false);
}

TEST_F(Volume, SimpanKosongMempertahankanVolume) {
  // 2 × 4 = 8 replaces the starting volume of 7, so the 8 expected below can only come from this
  // save.
  simpan("i1", json::array({{{"jumlah", 2}, {"p", 4}}}));
  EXPECT_EQ(volume_item("i1"), 8);
  // A list without usable rows, or a value that is no list, removes the stored rows yet succeeds.
  // A row holding only a note counts as blank.
  for (const json& baris : {json::array(), json::array({{{"ket", "x"}}, json::object()}), json("bukan daftar")}) {
    auto h = op("volume.simpan", {{"id", "i1"}, {"baris", baris}});
    ASSERT_TRUE(h.ok()) << h.pesan();
    // The item keeps its last sum, and the reply says so rather than 0.
    EXPECT_EQ(*h, (json{{"baris", 0}, {"volume", 8.0}}));
    EXPECT_EQ(volume_item("i1"), 8);
  }
  EXPECT_EQ((*op("volume.baca", {{"id", "i1"}}))["ada"], false);
}

TEST_F(Volume, BatasToleransiNol) {
  // The sum is 1 − 1.0000000005 = −5e-10, small enough to be taken as rounding noise and stored as
  // exactly 0.
  json r = simpan("i1", json::array({{{"p", 1}}, {{"jumlah", -1}, {"p", 1.0000000005}}}));
  EXPECT_EQ(r["volume"], 0.0);
  EXPECT_EQ(volume_item("i1"), 0);
  // Here the sum is −2e-9, past the tolerance, so it is refused as a real excess deduction.
  EXPECT_EQ(gagal_simpan("i1", json::array({{{"p", 1}}, {{"jumlah", -1}, {"p", 1.000000002}}})),
            "Jumlah volume negatif: pengurangan lebih besar dari penambahan.");
}

TEST_F(Volume, BarisRumus) {
  // The capital M checks that unit comparison ignores case; `trap` yields m³.
  uji::exec(db, "UPDATE item SET satuan = 'M3' WHERE id = 'i1'");
  json param = {{"L", "10"}, {"b", 1}, {"h", 1}, {"m", 1}, {"h0", 0.5}};
  json r = simpan("i1", json::array({{{"jumlah", 2}, {"rumus", {{"jenis", "trap"}, {"param", param}}}, {"p", 9}}}));
  // The formula gives 12.5, times `jumlah` 2. The p of 9 plays no part, because a formula replaces
  // the typed sizes.
  EXPECT_EQ(r["volume"], 25.0);

  Kueri q(db, "SELECT uraian, p, l, t, hasil, rumus FROM volume_rinci WHERE item_id = 'i1'");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.teks(0), "");
  // The ignored sizes are stored as NULL.
  EXPECT_TRUE(q.null(1) && q.null(2) && q.null(3));
  EXPECT_EQ(q.angka(4), 25);
  // The stored text keeps the parameters as they were typed, including "10" as a string, and
  // `nilai` is the result for one unit, before `jumlah`. Keys are in sorted order, so this
  // comparison depends on the json type's key ordering.
  EXPECT_EQ(q.teks(5),
            R"({"info":"A = (b + m·h)·h = (1 + 1×1)×1 − eksisting h₀ 0,5 = 1,25 m² × 10 m","jenis":"trap",)"
            R"("nilai":12.5,"param":{"L":"10","b":1,"h":1,"h0":0.5,"m":1}})");

  auto b = op("volume.baca", {{"id", "i1"}});
  EXPECT_EQ((*b)["baris"][0]["rumus"]["jenis"], "trap");
  // m² items take area formulas only, whatever the spelling of the unit.
  EXPECT_EQ(simpan("i2", json::array({{{"rumus", {{"jenis", "bid"}, {"param", {{"L", 2}, {"B", 3}}}}}}}))["volume"],
            6.0);
}

TEST_F(Volume, BacaTeksTersimpan) {
  // Inserted directly, past the checks in `volume.simpan`, and with the later row first, so the
  // read has to sort by `urut`.
  uji::exec(db, R"sql(
    INSERT INTO volume_rinci(id, proyek_id, item_id, urut, uraian, jumlah, p, hasil, ket, rumus) VALUES
      ('v2', 'p', 'i1', 1, 'STA 0+050', 1, 12, 12, 'penampang:STA 0+050', 'bukan json'),
      ('v1', 'p', 'i1', 0, 'STA 0+000', 1, 10, 10, 'penampang', NULL);
  )sql");
  auto b = op("volume.baca", {{"id", "i1"}});
  ASSERT_TRUE(b.ok()) << b.pesan();
  const json& rows = (*b)["baris"];
  EXPECT_EQ(rows[0]["ket_tampil"], "penampang");
  // A note starting with "penampang:" gets a readable label in `ket_tampil`, while the raw `ket`
  // stays intact. The bare word without a colon is shown unchanged.
  EXPECT_EQ(rows[1]["ket_tampil"], "Dari Penampang & STA");
  EXPECT_EQ(rows[1]["ket"], "penampang:STA 0+050");
  // Stored text that is not valid json reads as null and does not make the whole read fail.
  EXPECT_EQ(rows[1]["rumus"], nullptr);
  // The total is summed from the rows (10 + 12), while `volume` is the item's own column, still 7
  // because no save has run.
  EXPECT_EQ((*b)["total"], 22.0);
  EXPECT_EQ((*b)["volume"], 7.0);
  EXPECT_EQ((*b)["kode"], "");
}

TEST_F(Volume, HapusMempertahankanVolume) {
  simpan("i1", json::array({{{"jumlah", 3}, {"p", 2}}}));
  // Resets the marker after the save, so the check below proves that the delete itself stamps the
  // project.
  uji::exec(db, "UPDATE proyek SET diubah = '1'");
  auto h = op("volume.hapus", {{"id", "i1"}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(*h, jawab_ok());
  // 3 × 2 = 6 remains although its rows are gone.
  EXPECT_EQ(volume_item("i1"), 6);
  EXPECT_NE(diubah(), "1");
  auto n = hitung_baris_volume_item(db, "i1");
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 0);
  // An item without rows may be cleared as well.
  uji::exec(db, "UPDATE proyek SET diubah = '1'");
  EXPECT_TRUE(op("volume.hapus", {{"id", "i2"}}).ok());
  EXPECT_NE(diubah(), "1");
}

// A blank or missing id and an unknown id give different messages. `pastikan_analisa_ada` turns an
// empty optional into an error and passes a present value through.
TEST_F(Volume, PesanIdDanItem) {
  EXPECT_EQ(op("volume.baca", {{"id", " "}}).pesan(), "Pekerjaan wajib diisi.");
  EXPECT_EQ(op("volume.simpan", json::object()).pesan(), "Pekerjaan wajib diisi.");
  EXPECT_EQ(op("volume.hapus", {{"id", "x"}}).pesan(), "Pekerjaan tidak ditemukan.");
  EXPECT_EQ(op("volume.semua", json::object()).pesan(), "Proyek wajib diisi.");
  EXPECT_EQ(pastikan_analisa_ada(std::nullopt).pesan(), "Analisa tidak ada di proyek ini.");
  EXPECT_EQ(*pastikan_analisa_ada(std::string("m3")), "m3");
}

TEST_F(Volume, SemuaHanyaItemBerbackup) {
  simpan("i2", json::array({{{"uraian", "Dinding utara"}, {"p", 5}, {"l", 3}}}));
  auto h = op("volume.semua", {{"proyek_id", "p"}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  ASSERT_EQ(h->size(), 1u);
  const json& bag = (*h)[0];
  // Numbers come from the real position in the project: the section is II and the item II.2, even
  // though each is the only one listed.
  EXPECT_EQ(bag["no"], "II");
  EXPECT_EQ(bag["nama"], "Pasangan");
  ASSERT_EQ(bag["item"].size(), 1u);
  EXPECT_EQ(bag["item"][0]["id"], "i2");
  EXPECT_EQ(bag["item"][0]["no"], "II.2");
  EXPECT_EQ(bag["item"][0]["volume"], 15.0);
  EXPECT_EQ(bag["item"][0]["baris"][0]["hasil"], 15.0);
}

// The parser returns nothing unless p is a real number that is not negative; the text "2" does not
// qualify. −0.0 passes because it does not compare below zero. A `jumlah` sent as text falls back
// to 1, a negative number is kept, and the description is not trimmed.
TEST(VolumeJson, BarisDariModelIfc) {
  EXPECT_FALSE(baca_baris_volume_json(json::array()));
  EXPECT_FALSE(baca_baris_volume_json({{"p", "2"}}));
  EXPECT_FALSE(baca_baris_volume_json({{"p", -0.1}}));
  EXPECT_FALSE(baca_baris_volume_json({{"jumlah", 1}}));
  auto b = baca_baris_volume_json({{"p", -0.0}, {"uraian", " Kolom K1 "}, {"jumlah", "3"}});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->jumlah, 1);
  EXPECT_EQ(b->uraian, " Kolom K1 ");
  EXPECT_EQ(b->ket, "");
  auto c = baca_baris_volume_json({{"p", 2.5}, {"jumlah", -2}, {"ket", "IfcWall"}});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->p, 2.5);
  EXPECT_EQ(c->jumlah, -2);
  EXPECT_EQ(c->ket, "IfcWall");
}

}  // namespace
