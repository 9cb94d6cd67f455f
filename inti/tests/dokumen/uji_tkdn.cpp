// Local content: the value-weighted list and the two write operations.
#include <gtest/gtest.h>

#include "jadwal/bantu_jadwal.h"

using namespace inti;

namespace {

// One analysis (labour 1 OH, material 2 units, at 150 000 each) on 10 m2 and
// one free item of 1 000 000; overhead and profit 10 %.
class Tkdn : public uji::ProyekJadwal {
 protected:
  std::string item_bebas;
  void SetUp() override {
    // The base set-up has to run first, because the calls below write into the project that pid
    // names.
    ProyekJadwal::SetUp();
    uji::analisa(db, pid, "P.01", "Plesteran 1:4",
                 {{"L.01", "Pekerja", "OH", "A", 1}, {"M.01", "Semen Portland", "kg", "B", 2}});
    const std::string b = bagian("Pekerjaan Dinding");
    // A volume of 10 makes the labour worth 10 × 1 × 150 000 × 1.1 = 1 650 000 and the material
    // twice that, 3 300 000. With the free item, which is counted without the 10 %, the project
    // totals 5 950 000.
    uji::item_ahsp(db, pid, b, "P.01", "Plesteran dinding", 10);
    item_bebas = item(b, "Papan nama proyek", 1000000);
  }
};

TEST_F(Tkdn, DaftarBerbobotNilai) {
  json d = ok("tkdn.daftar");
  ASSERT_EQ(d["komponen"].size(), 2u);
  // The list order is not part of the contract, so the labour row is picked by its type.
  const json& upah = d["komponen"][0]["jenis"] == "A" ? d["komponen"][0] : d["komponen"][1];
  EXPECT_EQ(upah["persen"], 100.0);
  // Nothing has been stored yet: the 100 % is a default for labour, flagged by "bawaan" and given
  // a source text of its own.
  EXPECT_EQ(upah["bawaan"], true);
  EXPECT_EQ(upah["sumber"], "Tenaga kerja Indonesia (anggapan)");
  EXPECT_DOUBLE_EQ(upah["nilai"].get<double>(), 1650000);  // 10 × 150 000 × 1.1
  EXPECT_EQ(d["belum"], 2u);                                // material and free item
  EXPECT_DOUBLE_EQ(d["nilai"].get<double>(), 1650000 + 3300000 + 1000000);
  // Components without a percentage still count in the divisor but add no local value, so this is
  // about 27.73 %.
  EXPECT_DOUBLE_EQ(d["persen"].get<double>(), 1650000.0 / 5950000 * 100);
  // This figure divides by the value of the filled components alone: 1 650 000 of 1 650 000.
  EXPECT_DOUBLE_EQ(d["persen_terisi"].get<double>(), 100);
  ASSERT_EQ(d["bebas"].size(), 1u);
  // A free item has no component code, so its key is "item:" plus its id. The write operations and
  // the stored row use the same key.
  EXPECT_EQ(d["bebas"][0]["kunci"], "item:" + item_bebas);
  EXPECT_TRUE(d["bebas"][0]["persen"].is_null());

  ok("tkdn.atur", {{"kunci", "M.01"}, {"persen", "40"}, {"sumber", " Sertifikat TKDN 1234 "}});
  ok("tkdn.atur", {{"kunci", "item:" + item_bebas}, {"persen", 25}});
  // An explicit 0 is a real entry: it replaces the labour default of 100 and the component still
  // counts as filled.
  ok("tkdn.atur", {{"kunci", "L.01"}, {"persen", 0}});
  // A key that matches no component is accepted and stored. It raises "isian" to 4 below but adds
  // nothing to the values.
  ok("tkdn.atur", {{"kunci", "tidak-ada"}, {"persen", 50}});
  d = ok("tkdn.daftar");
  // kdn = 0 + 3 300 000 × 40 % + 1 000 000 × 25 % = 1 570 000.
  EXPECT_DOUBLE_EQ(d["kdn"].get<double>(), 1570000);
  EXPECT_DOUBLE_EQ(d["persen"].get<double>(), 1570000.0 / 5950000 * 100);
  EXPECT_EQ(d["belum"], 0u);
  EXPECT_EQ(d["isian"], 4u);
  EXPECT_DOUBLE_EQ(d["porsi_terisi"].get<double>(), 100);
  EXPECT_DOUBLE_EQ(d["bahan"]["persen"].get<double>(), 40);
  EXPECT_EQ(d["upah"]["jumlah"], 1u);
  EXPECT_EQ(d["item_bebas"]["kdn"], 250000.0);
  EXPECT_EQ(teks("SELECT sumber FROM tkdn WHERE kunci = 'M.01'"), "Sertifikat TKDN 1234");
}

TEST_F(Tkdn, PersenDiLuarRentangDitolak) {
  // The values sit just outside both ends of the range, and a boolean must be refused rather than
  // read as 1.
  for (json p : {json(-0.5), json(100.01), json("abc"), json(true)})
    EXPECT_EQ(pesan("tkdn.atur", {{"kunci", "M.01"}, {"persen", p}}), "Persen TKDN 0–100.") << p;
  // The bulk fill requires a percentage, whereas tkdn.atur without one means clearing the entry.
  EXPECT_EQ(pesan("tkdn.massal", {{"jenis", "B"}}), "Persen TKDN 0–100.");
  EXPECT_EQ(pesan("tkdn.massal", {{"jenis", "B"}, {"persen", 101}}), "Persen TKDN 0–100.");
  EXPECT_EQ(pesan("tkdn.atur", {{"persen", 1}}), "Komponen wajib diisi.");
  EXPECT_EQ(pesan("tkdn.massal", {{"persen", 1}}), "Jenis wajib diisi.");
  EXPECT_EQ(teks("SELECT count(*) FROM tkdn"), "0");
  // Both limits are allowed. All three writes go to the same key, so the last one remains, with
  // its decimal comma read as 12.5.
  for (json p : {json(0), json(100), json("12,5")}) ok("tkdn.atur", {{"kunci", "M.01"}, {"persen", p}});
  EXPECT_EQ(teks("SELECT persen FROM tkdn WHERE kunci = 'M.01'"), "12.5");
}

TEST_F(Tkdn, SumberDipertahankanDanDikosongkan) {
  ok("tkdn.atur", {{"kunci", "M.01"}, {"persen", 30}, {"sumber", "SK 77"}});
  // Leaving "sumber" out keeps the stored text; only an explicit empty string, as in the next
  // write, clears it.
  ok("tkdn.atur", {{"kunci", "M.01"}, {"persen", 35}});
  EXPECT_EQ(teks("SELECT persen, sumber FROM tkdn WHERE kunci = 'M.01'"), "35.0|SK 77");
  ok("tkdn.atur", {{"kunci", "M.01"}, {"persen", 35}, {"sumber", ""}});
  EXPECT_EQ(teks("SELECT sumber FROM tkdn WHERE kunci = 'M.01'"), "");
  // A blank percentage deletes the whole row, so the source goes with it.
  ok("tkdn.atur", {{"kunci", "M.01"}, {"persen", "  "}});
  EXPECT_EQ(teks("SELECT count(*) FROM tkdn"), "0");
  EXPECT_EQ(ok("tkdn.atur", {{"kunci", "M.01"}}), json({{"ok", true}}));  // clearing nothing is fine
}

TEST_F(Tkdn, IsiSekaligusHanyaYangBelumTerisi) {
  // The labour default does not count as filled, since it is not stored; the first bulk fill
  // therefore writes one row and the second finds nothing left.
  EXPECT_EQ(ok("tkdn.massal", {{"jenis", "A"}, {"persen", 90}}), json({{"diisi", 1}}));
  EXPECT_EQ(ok("tkdn.massal", {{"jenis", "A"}, {"persen", 80}}), json({{"diisi", 0}}));
  EXPECT_EQ(teks("SELECT persen FROM tkdn WHERE kunci = 'L.01'"), "90.0");
  ok("tkdn.atur", {{"kunci", "M.01"}, {"persen", 45}});
  // The only material was set by hand just before, so the bulk fill must leave its 45 alone.
  EXPECT_EQ(ok("tkdn.massal", {{"jenis", "B"}, {"persen", 10}}), json({{"diisi", 0}}));
  EXPECT_EQ(ok("tkdn.massal", {{"jenis", "bebas"}, {"persen", "60"}}), json({{"diisi", 1}}));
  // An unknown type is no error; it simply matches nothing.
  EXPECT_EQ(ok("tkdn.massal", {{"jenis", "X"}, {"persen", 60}}), json({{"diisi", 0}}));
  EXPECT_EQ(teks("SELECT persen FROM tkdn WHERE kunci = 'item:" + item_bebas + "'"), "60.0");
}

TEST(TkdnKosong, ProyekTanpaPekerjaan) {
  Db db = uji::db_memori();
  // siapkan_skema returns an error value, so false means success.
  ASSERT_FALSE(siapkan_skema(db));
  auto p = jalankan_operasi(db, "proyek.buat", {{"nama", "Kosong"}});
  ASSERT_TRUE(p.ok());
  auto d = jalankan_operasi(db, "tkdn.daftar", {{"proyek_id", (*p)["id"]}});
  ASSERT_TRUE(d.ok()) << d.pesan();
  EXPECT_EQ((*d)["nilai"], 0.0);
  // With a total value of zero the percentage must come out as 0, not as the result of 0 / 0.
  EXPECT_EQ((*d)["persen"], 0.0);
  EXPECT_EQ((*d)["upah"], (json{{"nilai", 0.0}, {"kdn", 0.0}, {"persen", 0.0}, {"jumlah", 0u}, {"belum", 0u}}));
  EXPECT_EQ(jalankan_operasi(db, "tkdn.daftar", {{"proyek_id", "x"}}).pesan(), "Proyek tidak ditemukan.");
}

}  // namespace
