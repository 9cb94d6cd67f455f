#include <map>

#include "bantu_jadwal.h"
#include "bm/alat.h"

using namespace inti;

namespace {

// A school block: brick walls in two sections, a machine excavation, and free
// items of three cost kinds. Every sum below is worked out by hand.
class Kebutuhan : public uji::ProyekJadwal {
 protected:
  std::string dinding, tanah, galian, bata_tanah;

  void SetUp() override {
    uji::ProyekJadwal::SetUp();
    uji::analisa(db, pid, "A.4.4.1.9", "Pemasangan 1 m2 dinding bata merah tebal 1/2 bata 1PC:4PP",
                 {{"L.01", "Pekerja", "OH", "A", 0.3},
                  {"L.02", "Tukang batu", "OH", "A", 0.1},
                  {"M.01", "Bata merah", "buah", "B", 70},
                  {"M.02", "Semen portland", "kg", "B", 11.5}});
    uji::analisa(db, pid, "A.2.2.1.4", "Penggalian 1 m3 tanah biasa dengan excavator",
                 {{"L.01", "Pekerja", "OH", "A", 0.02},
                  {"E.10", "Excavator", "jam", "C", 0.04, "Excavator PC-200"},
                  {"E.11", "Stamper", "Jam ", "C", 0.175},
                  {"E.12", "Pompa air", "hari", "C", 0.01},
                  {"E.13", "Generator set", "jam kerja", "C", 0.01}});
    const std::map<std::string, double> harga = {{"L.01", 120000}, {"L.02", 150000}, {"M.01", 900},
                                                 {"M.02", 1500},   {"E.10", 450000}, {"E.11", 60000},
                                                 {"E.12", 250000}, {"E.13", 100000}};
    for (const auto& [kode, h] : harga)
      ASSERT_FALSE(jalankan_sql(db, "UPDATE harga SET harga = ?3 WHERE proyek_id = ?1 AND kode = ?2", pid, kode, h));

    dinding = bagian("Pekerjaan Dinding");
    tanah = bagian("Pekerjaan Tanah");
    uji::item_ahsp(db, pid, dinding, "A.4.4.1.9", "Pasangan dinding bata ruang kelas", 100);
    galian = uji::item_ahsp(db, pid, tanah, "A.2.2.1.4", "Galian tanah pondasi", 200);
    bata_tanah = uji::item_ahsp(db, pid, tanah, "A.4.4.1.9", "Pasangan bata pondasi rollag", 40);

    bebas(dinding, "Mobilisasi dan demobilisasi", 5000000, "lumsum");
    bebas(tanah, "Sewa perancah", 1500000, "sewa");
    // A manual price wins over the analysis it also names.
    const std::string manual = bebas(tanah, "Pasangan bata pagar", 2000000, std::nullopt);
    ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET ahsp_kode = 'A.4.4.1.9' WHERE id = ?1", manual));
  }
  std::string bebas(const std::string& b, const std::string& uraian, double jumlah,
                    const std::optional<std::string>& jenis) {
    const std::string id = item(b, uraian, jumlah);
    EXPECT_FALSE(jalankan_sql(db, "UPDATE item SET jenis_biaya = ?2 WHERE id = ?1", id, jenis));
    return id;
  }
  static const json& baris(const json& r, const std::string& kode) {
    for (const json& k : r["komponen"])
      if (k["kode"] == kode) return k;
    static const json kosong;
    ADD_FAILURE() << "tidak ada " << kode;
    return kosong;
  }
};

std::vector<std::string> kode_urut(const json& r) {
  std::vector<std::string> v;
  for (const json& k : r["komponen"]) v.push_back(k["kode"]);
  return v;
}

TEST_F(Kebutuhan, SeluruhProyekDihitungTangan) {
  const json r = ok("kebutuhan");
  EXPECT_EQ(kode_urut(r), (std::vector<std::string>{"L.01", "L.02", "M.01", "M.02", "E.10", "E.11", "E.12", "E.13"}));
  // Pekerja: 0,3 × (100 + 40) + 0,02 × 200 = 46 OH over two analyses and three items.
  struct Harap {
    const char* kode;
    double jumlah, nilai;
  };
  for (const Harap& h : {Harap{"L.01", 46, 5520000}, Harap{"L.02", 14, 2100000}, Harap{"M.01", 9800, 8820000},
                         Harap{"M.02", 1610, 2415000}, Harap{"E.10", 8, 3600000}, Harap{"E.11", 35, 2100000},
                         Harap{"E.12", 2, 500000}, Harap{"E.13", 2, 200000}}) {
    const json& k = baris(r, h.kode);
    EXPECT_NEAR(k["jumlah"].get<double>(), h.jumlah, 1e-9) << h.kode;
    EXPECT_NEAR(k["nilai"].get<double>(), h.nilai, 1e-6) << h.kode;
  }
  // The price list's name, not the replacement name of the component.
  EXPECT_EQ(baris(r, "E.10")["nama"], "Excavator");
  EXPECT_EQ(baris(r, "L.02")["satuan"], "OH");
  EXPECT_EQ(baris(r, "M.01")["harga"], 900);

  EXPECT_NEAR(r["upah"].get<double>(), 7620000, 1e-6);
  EXPECT_NEAR(r["bahan"].get<double>(), 11235000, 1e-6);
  EXPECT_NEAR(r["alat"].get<double>(), 6400000, 1e-6);
  EXPECT_NEAR(r["dasar"].get<double>(), 25255000, 1e-6);
  EXPECT_EQ(r["oh_persen"], 10);
  EXPECT_NEAR(r["oh"].get<double>(), 2525500, 1e-6);
  EXPECT_EQ(r["bebas"], json::parse(R"([{"item":1,"jenis_biaya":"lain","nilai":2000000.0},
                                        {"item":1,"jenis_biaya":"lumsum","nilai":5000000.0},
                                        {"item":1,"jenis_biaya":"sewa","nilai":1500000.0}])"));
  EXPECT_EQ(r["nilai_bebas"], 8500000);
  EXPECT_NEAR(r["jumlah"].get<double>(), 8500000 + 25255000 * 1.1, 1e-6);
  EXPECT_EQ(r["rhs"], 0);
}

TEST_F(Kebutuhan, SatuanJamSajaMendapatHariUnit) {
  const json r = ok("kebutuhan");
  EXPECT_NEAR(baris(r, "E.11")["hari_unit"].get<double>(), 5, 1e-12);  // "Jam " counts as jam
  EXPECT_NEAR(baris(r, "E.10")["hari_unit"].get<double>(), 8.0 / 7, 1e-12);
  for (const char* kode : {"E.12", "E.13", "L.01", "M.01"}) {
    EXPECT_FALSE(baris(r, kode).contains("hari_unit")) << kode;
    EXPECT_FALSE(baris(r, kode).contains("unit_puncak")) << kode;
  }
  // No schedule computed yet: no peaks at all.
  EXPECT_FALSE(baris(r, "E.10").contains("unit_puncak"));
  EXPECT_FALSE(baris(r, "E.11").contains("unit_puncak"));
}

TEST_F(Kebutuhan, PuncakAlatMengikutiNamaPenggantiDariJadwal) {
  auto kosong = bm::hitung_puncak_alat_harian(db, pid);
  ASSERT_TRUE(kosong.ok()) << kosong.pesan();
  EXPECT_TRUE(kosong->empty());

  ok("jadwal.hitung");
  ok("jadwal.durasi", {{"id", galian}, {"hari", 1}});
  auto puncak = bm::hitung_puncak_alat_harian(db, pid);
  ASSERT_TRUE(puncak.ok()) << puncak.pesan();
  // One day for 8 excavator hours and 35 stamper hours: 2 and 5 units.
  EXPECT_EQ(*puncak, (bm::PuncakAlat{{"Excavator PC-200", 2}, {"Stamper", 5}}));

  const json r = ok("kebutuhan");
  // The row keeps the price list's name yet finds the peak under the name the schedule shows.
  EXPECT_EQ(baris(r, "E.10")["unit_puncak"], 2);
  EXPECT_EQ(baris(r, "E.11")["unit_puncak"], 5);
  EXPECT_FALSE(baris(r, "E.12").contains("unit_puncak"));
  EXPECT_FALSE(baris(r, "E.13").contains("unit_puncak"));
}

TEST_F(Kebutuhan, SatuBagianSajaTetapiPuncakDariSeluruhJadwal) {
  ok("jadwal.hitung");
  ok("jadwal.durasi", {{"id", galian}, {"hari", 1}});
  const json d = ok("kebutuhan", {{"bagian_id", dinding}});
  EXPECT_EQ(kode_urut(d), (std::vector<std::string>{"L.01", "L.02", "M.01", "M.02"}));
  EXPECT_NEAR(baris(d, "L.01")["jumlah"].get<double>(), 30, 1e-9);
  EXPECT_EQ(d["alat"], 0);
  EXPECT_EQ(d["bebas"], json::parse(R"([{"item":1,"jenis_biaya":"lumsum","nilai":5000000.0}])"));

  const json t = ok("kebutuhan", {{"bagian_id", tanah}});
  EXPECT_NEAR(baris(t, "L.01")["jumlah"].get<double>(), 16, 1e-9);  // 0,02 × 200 + 0,3 × 40
  EXPECT_NEAR(baris(t, "M.01")["jumlah"].get<double>(), 2800, 1e-9);
  EXPECT_EQ(baris(t, "E.10")["unit_puncak"], 2);
  EXPECT_EQ(t["nilai_bebas"], 3500000);

  // Empty: the whole project; a number is no section and is refused.
  EXPECT_EQ(ok("kebutuhan", {{"bagian_id", ""}}), ok("kebutuhan"));
  auto salah = op("kebutuhan", {{"bagian_id", 7}});
  ASSERT_FALSE(salah.ok());
  EXPECT_EQ(salah.pesan(), "Bagian harus berupa teks, bukan angka 7. Tidak ada yang diubah.");
}

// Components, prices and items are read afresh by every request: each write
// between two requests shows in the next answer, with the schedule computed
// so the peaks are read in the same request.
TEST_F(Kebutuhan, TulisanDiantaraPermintaanTerlihat) {
  ok("jadwal.hitung");
  EXPECT_NEAR(baris(ok("kebutuhan"), "L.01")["jumlah"].get<double>(), 46, 1e-9);  // 0,3 × 140 + 0,02 × 200
  struct Langkah {
    const char* sql;
    std::string id;
    std::vector<std::string> kode;
    double pekerja;
  };
  const Langkah langkah[] = {
      {"UPDATE item SET volume = 100 WHERE id = ?1", galian, {"L.01", "L.02", "M.01", "M.02", "E.10", "E.11", "E.12", "E.13"}, 44},
      // A component without a price row drops out, as it always did.
      {"DELETE FROM harga WHERE kode = 'M.02' AND ?1 <> ''", galian, {"L.01", "L.02", "M.01", "E.10", "E.11", "E.12", "E.13"}, 44},
      {"UPDATE item SET hs_manual = 1 WHERE id = ?1", galian, {"L.01", "L.02", "M.01"}, 42},
      {"UPDATE ahsp_komp SET koef = 0.5 WHERE kode = 'L.01' AND ahsp_kode = 'A.4.4.1.9' AND ?1 <> ''", galian,
       {"L.01", "L.02", "M.01"}, 70},
  };
  for (const Langkah& l : langkah) {
    ASSERT_FALSE(jalankan_sql(db, l.sql, l.id)) << l.sql;
    const json r = ok("kebutuhan");
    EXPECT_EQ(kode_urut(r), l.kode) << l.sql;
    EXPECT_NEAR(baris(r, "L.01")["jumlah"].get<double>(), l.pekerja, 1e-9) << l.sql;
  }
}

TEST_F(Kebutuhan, BagianTakDikenalDanProyekKosong) {
  const json r = ok("kebutuhan", {{"bagian_id", "bagian-lain"}});
  EXPECT_TRUE(r["komponen"].empty());
  EXPECT_TRUE(r["bebas"].empty());
  for (const char* k : {"upah", "bahan", "alat", "dasar", "oh", "nilai_bebas", "jumlah"}) EXPECT_EQ(r[k], 0) << k;
  EXPECT_EQ(r["oh_persen"], 10);

  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET oh = 15, rhs = 100 WHERE id = ?1", pid));
  ASSERT_FALSE(jalankan_sql(db, "DELETE FROM item WHERE proyek_id = ?1", pid));
  const json kosong = ok("kebutuhan");
  EXPECT_TRUE(kosong["komponen"].empty());
  EXPECT_EQ(kosong["jumlah"], 0);
  EXPECT_EQ(kosong["oh_persen"], 15);
  EXPECT_EQ(kosong["rhs"], 100);
}

TEST_F(Kebutuhan, JenisLainDihitungSebagaiBahan) {
  ASSERT_FALSE(jalankan_sql(db, "UPDATE harga SET jenis = 'X' WHERE proyek_id = ?1 AND kode = 'E.12'", pid));
  ASSERT_FALSE(jalankan_sql(db, "UPDATE harga SET jenis = '' WHERE proyek_id = ?1 AND kode = 'L.02'", pid));
  const json r = ok("kebutuhan");
  EXPECT_EQ(kode_urut(r), (std::vector<std::string>{"L.02", "L.01", "M.01", "M.02", "E.10", "E.11", "E.13", "E.12"}));
  EXPECT_NEAR(r["bahan"].get<double>(), 11235000 + 2100000 + 500000, 1e-6);
  EXPECT_NEAR(r["upah"].get<double>(), 5520000, 1e-6);
  EXPECT_NEAR(r["alat"].get<double>(), 5900000, 1e-6);
}

TEST_F(Kebutuhan, Galat) {
  EXPECT_EQ(jalankan_operasi(db, "kebutuhan", json::object()).pesan(), "Proyek wajib diisi.");
  EXPECT_EQ(jalankan_operasi(db, "kebutuhan", {{"proyek_id", "tidak-ada"}}).pesan(), "Proyek tidak ditemukan.");
}

// Peak units per day from an item's equipment hours and its typed duration.
TEST_F(Kebutuhan, UnitPuncakDariJamDanHari) {
  ok("jadwal.hitung");
  struct Kasus {
    double volume, hari;
    int64_t unit;
  };
  // Excavator hours = 0,04 × volume: 140 h and 35 h.
  for (const Kasus& c : {Kasus{3500, 5, 4}, Kasus{3500, 20, 1}, Kasus{875, 5, 1}}) {
    ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET volume = ?2 WHERE id = ?1", galian, c.volume));
    ok("jadwal.durasi", {{"id", galian}, {"hari", c.hari}});
    auto p = bm::hitung_puncak_alat_harian(db, pid);
    ASSERT_TRUE(p.ok()) << p.pesan();
    EXPECT_EQ(p->at("Excavator PC-200"), c.unit) << c.volume << " / " << c.hari;
  }
}

// Peaks come from the schedule kept between reads; every way the data can
// change under it must be seen. Excavator hours 0,04 × volume in 5 days:
// 3500 → 4 units, 875 → 1.
class PuncakTersimpan : public Kebutuhan {
 protected:
  void SetUp() override {
    Kebutuhan::SetUp();
    ok("jadwal.hitung");
    ok("jadwal.durasi", {{"id", galian}, {"hari", 5}});
  }
  void volume(const Db& d, double v) {
    ASSERT_FALSE(jalankan_sql(d, "UPDATE item SET volume = ?2 WHERE id = ?1", galian, v));
  }
  static int64_t excavator(const Db& d, const std::string& proyek) {
    auto p = bm::hitung_puncak_alat_harian(d, proyek);
    EXPECT_TRUE(p.ok()) << p.pesan();
    return p.ok() && p->count("Excavator PC-200") ? p->at("Excavator PC-200") : -1;
  }
};

// A savepoint rolled back restores rows without lowering the change count:
// what was read inside it must not answer afterwards.
TEST_F(PuncakTersimpan, SavepointYangDibatalkan) {
  volume(db, 3500);
  EXPECT_EQ(excavator(db, pid), 4);
  ASSERT_FALSE(db.exec("SAVEPOINT coba"));
  volume(db, 875);
  EXPECT_EQ(excavator(db, pid), 1);
  ASSERT_FALSE(db.exec("ROLLBACK TO coba; RELEASE coba"));
  EXPECT_EQ(excavator(db, pid), 4);
  EXPECT_EQ(baris(ok("kebutuhan"), "E.10")["unit_puncak"], 4);
}

// Another connection commits to the same file; then a connection closes and a
// fresh one (possibly at the same address, with the same change count) opens
// a file holding other data.
TEST_F(PuncakTersimpan, KoneksiLainDanKoneksiBaru) {
  uji::FolderSementara folder;
  const std::string satu = folder.berkas("satu.db"), dua = folder.berkas("dua.db");
  volume(db, 3500);
  ASSERT_FALSE(jalankan_sql(db, "VACUUM INTO ?1", satu));
  volume(db, 875);
  ASSERT_FALSE(jalankan_sql(db, "VACUUM INTO ?1", dua));

  Db a = uji::db_berkas(satu), b = uji::db_berkas(satu);
  EXPECT_EQ(excavator(a, pid), 4);
  volume(b, 875);
  EXPECT_EQ(excavator(a, pid), 1);

  volume(b, 3500);
  b.tutup();
  // Fresh connections on the two files have the same change count and versions.
  for (const auto& [jalur, unit] : {std::pair{satu, 4}, std::pair{dua, 1}, std::pair{satu, 4}, std::pair{dua, 1}}) {
    a.tutup();
    a = uji::db_berkas(jalur);
    EXPECT_EQ(excavator(a, pid), unit) << jalur;
  }
}

}  // namespace
