// Quality-test plan: the count of one row from the estimate, unit matching,
// and the stored plan's operations on a project without rule proposals.
#include <gtest/gtest.h>

#include "dokumen/uji_mutu.h"
#include "jadwal/bantu_jadwal.h"

using namespace inti;

namespace {

// Builds an estimate holding the single item "i1", the id that baris_uji points to, so the two
// helpers pair up.
PetaItemRab peta_satu(double volume, const char* satuan) {
  PetaItemRab p;
  p["i1"] = {0, json{{"id", "i1"}, {"no", "I.1"}, {"kode", "3.2.1"}, {"uraian", "Timbunan biasa"},
                     {"satuan", satuan}, {"volume", volume}}};
  return p;
}

// An empty per means that no frequency is set; the default ambang of 0 leaves the volume threshold
// out of play.
BarisUjiMutu baris_uji(std::optional<double> per, double minimum, double ambang = 0, const char* acuan = "m3") {
  BarisUjiMutu b;
  b.item_id = "i1";
  b.kunci = "bm:^3\\.2\\.";
  b.uji = "Kepadatan lapangan (sand cone) per lapis";
  b.per = per;
  b.minimum = minimum;
  b.ambang = ambang;
  b.satuan_acuan = acuan;
  return b;
}

// The count is volume / per rounded up, then raised to the minimum: 80.5 / 40 gives 3, while 10 /
// 40 gives 1 and is lifted to 3. At or below the threshold the count is 0, and this is decided
// before the units are compared, as the 2 m2 case shows. Differing units give the minimum with a
// warning.
TEST(HitungBarisUji, JumlahMenurutVolume) {
  struct {
    double volume;
    const char* satuan;
    BarisUjiMutu b;
    // Held as json so that a case can expect null, the result when per is empty or 0 and no count
    // can be derived.
    json jumlah;
    const char* catatan;
  } kasus[] = {
      {80, "m3", baris_uji(40, 1), 2.0, ""},
      {80.5, "m3", baris_uji(40, 1), 3.0, ""},
      {10, "m3", baris_uji(40, 3), 3.0, ""},
      {0.3 * 3, "M3", baris_uji(0.3, 1), 3.0, ""},  // 2.9999999999999996 is three, not four
      {10, "m3", baris_uji(40, 3, 10), 0.0, "Volume ≤ 10 m3: tidak diwajibkan acuan; ikuti petunjuk pengawas."},
      {2, "m2", baris_uji(40, 3, 2.5), 0.0, "Volume ≤ 2,5 m3: tidak diwajibkan acuan; ikuti petunjuk pengawas."},
      {100, "m2", baris_uji(40, 3), 3.0, "Satuan pekerjaan m2 berbeda dengan acuan (m3); jumlah minimum, periksa."},
      {100, "Bh", baris_uji(40, 1, 0, "titik"), 3.0, ""},
      {100, "m3", baris_uji(std::nullopt, 3), nullptr, ""},
      {100, "m3", baris_uji(0, 3), nullptr, ""},
  };
  for (const auto& k : kasus) {
    json r = hitung_baris_uji(k.b, peta_satu(k.volume, k.satuan));
    EXPECT_EQ(r["jumlah"], k.jumlah) << k.volume << " " << k.satuan;
    EXPECT_EQ(r["catatan"], k.catatan) << k.volume << " " << k.satuan;
    // The row has the same 19 fields in each case, including those where the count is null.
    EXPECT_EQ(r.size(), 19u);
  }
}

TEST(HitungBarisUji, ItemHilangDanBarisTambahan) {
  BarisUjiMutu b = baris_uji(40, 1);
  b.catatan = "SNI 2828:2011";
  // A count fixed by the user wins over the calculation, and 0 is a valid fixed count, not a
  // missing one.
  b.jumlah = 0;
  json r = hitung_baris_uji(b, PetaItemRab{});
  EXPECT_EQ(r["jumlah"], 0.0);
  EXPECT_TRUE(r["jumlah_tetap"]);
  // The row names an item that the empty map lacks: it is reported as lost with volume 0, and the
  // warning is appended to the user's own note.
  EXPECT_TRUE(r["hilang"]);
  EXPECT_EQ(r["volume"], 0.0);
  EXPECT_EQ(r["no"], "");
  EXPECT_EQ(r["catatan"], "SNI 2828:2011 Pekerjaan ini sudah tidak ada di RAB.");

  // Without an item id the row is a free-standing one. It has no volume to count from, so volume
  // and count are null although per and minimum are set, and it is not reported as lost.
  b.item_id.reset();
  b.jumlah.reset();
  b.uraian = "Uji tekan beton silinder";
  r = hitung_baris_uji(b, peta_satu(80, "m3"));
  EXPECT_TRUE(r["volume"].is_null());
  EXPECT_TRUE(r["jumlah"].is_null());
  EXPECT_FALSE(r["hilang"]);
  EXPECT_EQ(r["uraian"], "Uji tekan beton silinder");
}

TEST(SamakanSatuan, KunciPerbandingan) {
  EXPECT_EQ(samakan_satuan("M3"), samakan_satuan("m³"));
  EXPECT_EQ(samakan_satuan("bh"), samakan_satuan("Titik"));
  // Several counting units share the key "buah", which is why a volume in "Bh" matches a reference
  // in "titik" in the table above.
  EXPECT_EQ(samakan_satuan("tiang"), "buah");
  EXPECT_NE(samakan_satuan("m2"), samakan_satuan("m3"));
}

class RencanaUji : public uji::ProyekJadwal {
 protected:
  std::string item_id;
  void SetUp() override {
    ProyekJadwal::SetUp();
    item_id = item(bagian("Pekerjaan Tanah"), "Timbunan pilihan", 1000000);
  }
};

TEST_F(RencanaUji, TanpaUsulanRencanaKosong) {
  EXPECT_EQ(ok("mutu.daftar"),
            (json{{"disusun", false}, {"baris", json::array()}, {"catatan", ""}, {"baru", 0}, {"dihapus", 0}}));
  EXPECT_EQ(ok("mutu.rencana"), (json{{"baris", json::array()}, {"catatan", ""}}));
  // Composing finds nothing to add here, yet it still marks the plan as composed, which the next
  // check reads back.
  EXPECT_EQ(ok("mutu.susun"), (json{{"ditambah", 0}, {"diperbarui", 0}, {"dihapus", 0}}));
  EXPECT_TRUE(ok("mutu.daftar")["disusun"]);
}

TEST_F(RencanaUji, TambahUbahHapus) {
  // An empty item id and a blank description both count as absent, so neither identifies the work.
  EXPECT_EQ(pesan("mutu.tambah", {{"item_id", ""}, {"uraian", "  "}, {"uji", "Uji CBR"}}),
            "Isi uraian atau pilih pekerjaan.");
  EXPECT_EQ(pesan("mutu.tambah", {{"item_id", "x"}, {"uji", "Uji CBR"}}), "Pekerjaan tidak ditemukan.");
  EXPECT_EQ(pesan("mutu.tambah", {{"uraian", "A"}, {"uji", " "}}), "Jenis pengujian wajib diisi.");
  EXPECT_EQ(pesan("mutu.tambah", {{"uraian", "A"}, {"uji", "Uji CBR"}, {"per", 0}}),
            "Frekuensi harus lebih dari 0 (kosongkan bila tidak ditetapkan).");
  EXPECT_EQ(teks("SELECT count(*) FROM uji_mutu"), "0");
  // A refused add must leave no trace: neither a row nor the mark that the plan has been composed.
  EXPECT_EQ(teks("SELECT count(*) FROM meta WHERE k = 'mutu.disusun'"), "0");

  const std::string id =
      ok("mutu.tambah", {{"item_id", item_id}, {"uraian", "diabaikan"}, {"uji", " Uji CBR lapangan "}, {"per", "2,5"},
                         {"satuan_acuan", "ls"}})["id"];
  // The item's own name replaces the description sent along, the test name is trimmed and "2,5" is
  // stored as 2.5. The empty kunci marks a row without a built-in rule, and diubah is 1 from the
  // start.
  EXPECT_EQ(teks("SELECT uraian, uji, per, kunci, diubah FROM uji_mutu WHERE id = '" + id + "'"),
            "Timbunan pilihan|Uji CBR lapangan|2.5||1");
  json d = ok("mutu.daftar");
  // A successful add sets the composed mark even though mutu.susun was never called.
  EXPECT_TRUE(d["disusun"]);
  ASSERT_EQ(d["baris"].size(), 1u);
  // 1 / 2.5 = 0.4, rounded up to one test.
  EXPECT_EQ(d["baris"][0]["jumlah"], 1.0);  // volume 1 ls, one test per 2.5 ls

  // The 0 is stored as a fixed count, whereas a null minimum falls back to 0 and a blank
  // description becomes empty.
  ok("mutu.ubah", {{"id", id}, {"jumlah", 0}, {"minimum", nullptr}, {"uraian", "   "}});
  EXPECT_EQ(teks("SELECT jumlah, minimum, uraian FROM uji_mutu WHERE id = '" + id + "'"), "0.0|0.0|");
  // For per and jumlah an empty value means unset and is stored as NULL, so it stays distinct from
  // 0.
  ok("mutu.ubah", {{"id", id}, {"per", ""}, {"jumlah", nullptr}});
  EXPECT_EQ(teks("SELECT per, jumlah FROM uji_mutu WHERE id = '" + id + "'"), "NULL|NULL");
  struct {
    json args;
    const char* pesan;
  } salah[] = {{{{"per", 0}}, "Frekuensi harus lebih dari 0 (kosongkan bila tidak ditetapkan)."},
               {{{"minimum", "dua"}}, "Jumlah minimum harus angka."},
               {{{"ambang", -1}}, "Ambang volume tidak boleh negatif."},
               {{{"jumlah", true}}, "Jumlah uji harus angka."},
               {{{"uji", ""}}, "Jenis pengujian wajib diisi."}};
  // Each case is copied, since the row id is added to its arguments before the call.
  for (auto k : salah) {
    k.args["id"] = id;
    EXPECT_EQ(pesan("mutu.ubah", k.args), k.pesan) << k.args;
  }
  EXPECT_EQ(pesan("mutu.ubah", {{"id", "lain"}}), "Baris pengujian tidak ditemukan.");
  EXPECT_EQ(pesan("mutu.hapus", json::object()), "Baris pengujian wajib diisi.");
  EXPECT_EQ(pesan("mutu.kembalikan", {{"id", id}}), "Baris tambahan tidak punya isian bawaan.");
  ok("mutu.hapus", {{"id", id}});
  EXPECT_EQ(teks("SELECT count(*) FROM uji_mutu"), "0");  // a user row goes for real
}

TEST_F(RencanaUji, BarisBawaanDihapusLaluDikembalikan) {
  // A built-in row as composing would have left it, its proposal now gone.
  ASSERT_FALSE(jalankan_sql(db,
                            "INSERT INTO uji_mutu(id, proyek_id, urut, item_id, kunci, uraian, uji, per, minimum) "
                            "VALUES ('b1', ?1, 1, ?2, 'bm:^3\\.2\\.', 'Timbunan', 'Sand cone', 40, 3)",
                            pid, item_id));
  // Sets by hand the mark that composing would have stored.
  meta("mutu.disusun", "1");
  // Any edit, even of the note alone, marks the row as the user's, and that shields it from the
  // next merge.
  ok("mutu.ubah", {{"id", "b1"}, {"catatan", "periksa"}});
  EXPECT_EQ(ok("mutu.susun")["dihapus"], 0);  // touched by the user: kept
  // Unlike an added row, a built-in one is only switched off: it leaves the list but stays in the
  // table and is counted under "dihapus", so it can be restored.
  ok("mutu.hapus", {{"id", "b1"}});
  json d = ok("mutu.daftar");
  EXPECT_EQ(d["baris"].size(), 0u);
  EXPECT_EQ(d["dihapus"], 1);
  EXPECT_EQ(teks("SELECT aktif, diubah FROM uji_mutu WHERE id = 'b1'"), "0|1");
  // Restored, the row is untouched again and the merge drops it, its proposal gone.
  ok("mutu.kembalikan");
  EXPECT_EQ(teks("SELECT count(*) FROM uji_mutu"), "0");
}

}  // namespace
