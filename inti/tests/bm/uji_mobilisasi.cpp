#include "bantu_bm.h"
#include "bm/mobilisasi.h"

using namespace inti;

namespace {

TEST(CaraAngkut, MenurutNamaAlat) {
  struct Kasus {
    const char* nama;
    const char* cara;
  };
  for (const Kasus& k : {Kasus{"Dump Truck 4 Ton", "berjalan sendiri"},
                         Kasus{"Crane On Track 35 Ton", "diangkut trailer/lowbed"},
                         Kasus{"Truck Crane 5 Ton", "berjalan sendiri"},
                         Kasus{"Concrete Pump Truck", "alat kecil, diangkut truk"},
                         Kasus{"Wheel Loader", "diangkut trailer/lowbed"},
                         Kasus{"Jack Hydraulic", "alat kecil, diangkut truk"},
                         Kasus{"ASPHALT MIXING PLANT", "unit plant: bongkar-pasang & angkut"},
                         Kasus{"AMP 60 T/jam", "unit plant: bongkar-pasang & angkut"},
                         // "amp" only as a word: a stamper is small equipment, not a plant.
                         Kasus{"Stamper", "alat kecil, diangkut truk"},
                         Kasus{"Tamper", "alat kecil, diangkut truk"}}) {
    EXPECT_EQ(bm::cara_angkut_alat(k.nama), k.cara) << k.nama;
  }
}

class Mobilisasi : public uji::ProyekBm {
 protected:
  std::string galian;
  void SetUp() override {
    uji::ProyekBm::SetUp();
    harga("E10", "Excavator", "jam", "C", 573770);
    harga("E01", "Asphalt Mixing Plant", "jam", "C", 6000000);
    harga("E99", "Alat Bantu", "jam", "C", 1000);
    harga("L01", "Pekerja", "jam", "A", 15000);
    analisa("AS.1", "Galian biasa", "m3", {{"L01", 0.1}, {"E10", 0.7}, {"E99", 1}});
    analisa("AS.2", "Laston lapis aus", "ton", {{"E01", 0.02}});
    const std::string b = bagian("Divisi 3 – Pekerjaan Tanah");
    galian = item(b, "AS.1", "Galian biasa", "m3", 200);
    item(bagian("Divisi 6 – Perkerasan Aspal"), "AS.2", "Laston Lapis Aus (AC-WC)", "ton", 1234.5);
  }
  static const json& cari(const json& r, const std::string& awal) {
    for (const json& b : r["baris"])
      if (b["uraian"].get<std::string>().starts_with(awal)) return b;
    static const json kosong;
    ADD_FAILURE() << "tidak ada baris " << awal;
    return kosong;
  }
};

TEST_F(Mobilisasi, BarisBawaanTanpaJadwal) {
  const json r = ok("mobilisasi.baca");
  EXPECT_FALSE(r["tersimpan"]);
  EXPECT_FALSE(r["ada_item"]);
  EXPECT_TRUE(r["harga_ls"].is_null());
  EXPECT_EQ(r["total"], 0);
  EXPECT_EQ(r["kelompok"].size(), 5u);
  std::vector<std::string> uraian;
  for (const json& b : r["baris"]) uraian.push_back(b["uraian"]);
  EXPECT_EQ(uraian, (std::vector<std::string>{
                        "Sewa lahan base camp dan stockpile",
                        "Asphalt Mixing Plant (E01) – unit plant: bongkar-pasang & angkut",
                        "Excavator (E10) – diangkut trailer/lowbed",
                        "Kantor lapangan kontraktor termasuk perabot",
                        "Barak pekerja, gudang bahan, dan bengkel",
                        "Utilitas base camp (listrik, air, sanitasi) selama pelaksanaan",
                        "Bangunan laboratorium lapangan",
                        "Peralatan laboratorium tanah dan agregat (sewa)",
                        "Peralatan laboratorium aspal (ekstraksi, Marshall, core drill) (sewa)",
                        "Jalan masuk dan perataan lahan base camp",
                        "Demobilisasi: pembongkaran fasilitas dan pemulihan lahan"}));
  const json& amp = cari(r, "Asphalt Mixing Plant");
  EXPECT_EQ(amp["volume"], 1);
  EXPECT_EQ(amp["dasar"],
            "Unit: 1 (jadwal belum dihitung). Biaya angkut pergi-pulang per unit: harga dari survei/penawaran setempat. "
            "Campuran/beton 1.235 ton: hapus baris ini bila dibeli dari plant terdekat.");
  const json& utilitas = cari(r, "Utilitas");
  EXPECT_EQ(utilitas["volume"], 1);
  EXPECT_EQ(utilitas["dasar"], "Lama: waktu pelaksanaan 4 minggu; harga dari survei/penawaran setempat.");
  for (const json& b : r["baris"]) EXPECT_EQ(b["harga"], 0);
}

TEST_F(Mobilisasi, LamaPelaksanaanDalamBulan) {
  struct Kasus {
    int minggu;
    double bulan;
  };
  for (const Kasus& k : {Kasus{30, 7}, Kasus{13, 4}, Kasus{0, 1}}) {
    ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = ?1", k.minggu));
    const json r = ok("mobilisasi.baca");
    const json& u = cari(r, "Utilitas");
    EXPECT_EQ(u["volume"], k.bulan) << k.minggu;
    EXPECT_NE(u["dasar"].get<std::string>().find(std::to_string(k.minggu) + " minggu"), std::string::npos);
  }
}

TEST_F(Mobilisasi, UnitPuncakDariJadwal) {
  ok("jadwal.hitung");
  ok("jadwal.durasi", {{"id", galian}, {"hari", 5}});
  const json r = ok("mobilisasi.baca");
  // 0,7 jam × 200 m³ = 140 jam dalam 5 hari kerja × 7 jam: 4 unit.
  const json& exc = cari(r, "Excavator");
  EXPECT_EQ(exc["volume"], 4);
  EXPECT_TRUE(exc["dasar"].get<std::string>().starts_with("Unit: puncak pemakaian harian dari jadwal."));
}

TEST_F(Mobilisasi, SimpanUlangDanTerapkan) {
  // Applying unpriced default rows fails; the caller's undo puts the store back.
  EXPECT_EQ(pesan("mobilisasi.terapkan", {{"tambah", true}}),
            "Rincian mobilisasi belum berharga. Isi luas dan harga dari survei/penawaran setempat dulu.");

  json baris = json::array({{{"k", 7}, {"uraian", " Sewa lahan "}, {"satuan", "m²"}, {"volume", "1.250,5"}, {"harga", 10}},
                            {{"k", -2}, {"uraian", "Kantor"}, {"volume", 2}},
                            {{"k", "2"}, {"uraian", "   "}, {"volume", 2}},
                            {{"k", 2.5}, {"uraian", "Barak"}, {"volume", 1}, {"harga", 1000}, {"dasar", " survei "}}});
  json r = ok("mobilisasi.simpan", {{"baris", baris}});
  EXPECT_TRUE(r["tersimpan"]);
  ASSERT_EQ(r["baris"].size(), 3u);
  EXPECT_EQ(r["baris"][0], json({{"dasar", ""}, {"harga", 10.0}, {"k", 4}, {"satuan", "m²"}, {"uraian", "Sewa lahan"},
                                 {"volume", 1250.5}}));
  EXPECT_EQ(r["baris"][1]["k"], 0);
  EXPECT_EQ(r["baris"][1]["harga"], 0);
  EXPECT_EQ(r["baris"][2]["k"], 4);
  EXPECT_EQ(r["baris"][2]["dasar"], " survei ");
  EXPECT_EQ(r["total"], 13505.0);

  EXPECT_EQ(pesan("mobilisasi.simpan", {{"baris", {{{"uraian", " "}}, {{"uraian", "X"}, {"volume", -1}}}}}),
            "Baris 2: volume dan harga tidak boleh negatif.");
  // "ulang" as text is no reset.
  r = ok("mobilisasi.simpan", {{"ulang", "true"}, {"baris", json::array()}});
  EXPECT_TRUE(r["tersimpan"]);
  EXPECT_EQ(r["baris"], json::array());
  EXPECT_EQ(r["total"], 0);
  r = ok("mobilisasi.simpan", {{"ulang", true}});
  EXPECT_FALSE(r["tersimpan"]);
  EXPECT_EQ(meta("alat.mobilisasi"), "(tidak ada)");

  ok("mobilisasi.simpan", {{"baris", baris}});
  EXPECT_EQ(pesan("mobilisasi.terapkan", {{"tambah", false}}),
            "Komponen LS.1.2 (Mobilisasi) tidak ada di harga dasar. Tambahkan mata pembayaran 1.2 ke RAB.");
  EXPECT_EQ(teks("SELECT count(*) FROM bagian"), "2");
  r = ok("mobilisasi.terapkan");
  EXPECT_EQ(r, json({{"belum_berharga", {"Kantor"}}, {"ditambah", true}, {"total", 13505.0}}));
  EXPECT_EQ(teks("SELECT harga, otomatis, sumber FROM harga WHERE kode = 'LS.1.2'"), "13505.0|0|Rincian mobilisasi");
  EXPECT_EQ(teks("SELECT b.nama, b.urut, i.uraian, i.volume FROM item i JOIN bagian b ON b.id = i.bagian_id "
                 "WHERE i.ahsp_kode = '1.2'"),
            "Divisi 1 – Umum|-1.0|Mobilisasi dan demobilisasi|1.0");
  const json baca = ok("mobilisasi.baca");
  EXPECT_TRUE(baca["ada_item"]);
  EXPECT_EQ(baca["harga_ls"], 13505.0);
  // A second application finds item 1.2 and adds nothing.
  EXPECT_FALSE(ok("mobilisasi.terapkan")["ditambah"]);
}

TEST_F(Mobilisasi, BagianUmumYangAdaDipakaiDanTotalDibulatkan) {
  const std::string persiapan = bagian("Pekerjaan Persiapan");
  ok("mobilisasi.simpan", {{"baris", {{{"uraian", "Sewa"}, {"volume", 1}, {"harga", 12.5}}}}});
  EXPECT_EQ(ok("mobilisasi.terapkan")["total"], 13);
  EXPECT_EQ(teks("SELECT bagian_id = '" + persiapan + "' FROM item WHERE ahsp_kode = '1.2'"), "1");
  ok("mobilisasi.simpan", {{"baris", {{{"uraian", "Sewa"}, {"volume", 1}, {"harga", 0.4}}}}});
  EXPECT_EQ(pesan("mobilisasi.terapkan"),
            "Rincian mobilisasi belum berharga. Isi luas dan harga dari survei/penawaran setempat dulu.");
  ok("mobilisasi.simpan", {{"baris", {{{"uraian", "Sewa"}, {"volume", 1e300}, {"harga", 1e300}}}}});
  EXPECT_TRUE(ok("mobilisasi.baca")["total"].is_null());
  EXPECT_NE(pesan("mobilisasi.terapkan").find("tak hingga"), std::string::npos);
  EXPECT_EQ(teks("SELECT harga FROM harga WHERE kode = 'LS.1.2'"), "13.0");
}

TEST(BarisBelumBerharga, VolumeTanpaHarga) {
  EXPECT_TRUE(bm::baris_belum_berharga({{"volume", 2}, {"harga", 0}}));
  EXPECT_TRUE(bm::baris_belum_berharga({{"volume", 2}}));
  EXPECT_FALSE(bm::baris_belum_berharga({{"volume", 0}, {"harga", 0}}));
  EXPECT_FALSE(bm::baris_belum_berharga({{"volume", 2}, {"harga", 5}}));
}

}  // namespace

namespace {

// Through the window's write wrapper: a failed application leaves nothing, a
// successful one is undone whole.
TEST(MobilisasiUrung, GagalTidakMeninggalkanApaPunBerhasilBisaDiurungkan) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("bm", folder.path());
  ASSERT_TRUE(uji::panggil(*k, "berkas.baru", {{"nama", "Pemeliharaan Berkala Jalan"}, {"contoh", "bm-pmr"}, {"paksa", true}})
                  .is_object());
  EXPECT_EQ(uji::panggil_gagal(*k, "mobilisasi.terapkan", {{"tambah", true}}),
            "Rincian mobilisasi belum berharga. Isi luas dan harga dari survei/penawaran setempat dulu.");
  EXPECT_FALSE(uji::panggil(*k, "mobilisasi.baca")["tersimpan"]);

  const json awal = uji::panggil(*k, "mobilisasi.baca");
  json baris = awal["baris"];
  baris[0]["volume"] = 400;
  baris[0]["harga"] = 25000;
  uji::panggil(*k, "mobilisasi.simpan", {{"baris", baris}});
  const json t = uji::panggil(*k, "mobilisasi.terapkan", {{"tambah", true}});
  EXPECT_EQ(t["total"], 10000000.0);
  EXPECT_EQ(uji::panggil(*k, "mobilisasi.baca")["harga_ls"], 10000000.0);
  uji::panggil(*k, "urungkan");
  EXPECT_NE(uji::panggil(*k, "mobilisasi.baca")["harga_ls"], 10000000.0);
  EXPECT_TRUE(uji::panggil(*k, "mobilisasi.baca")["tersimpan"]);
  uji::panggil(*k, "urungkan");
  EXPECT_FALSE(uji::panggil(*k, "mobilisasi.baca")["tersimpan"]);
}

}  // namespace
