#include "bantu_jadwal.h"
#include "jadwal/pengaturan.h"
#include "jadwal/rinci.h"

using namespace inti;

namespace {

using Pengaturan = uji::ProyekJadwal;

const json BAWAAN = {{"hari_kerja", 6.0}, {"batas_orang", nullptr}, {"maks_regu", 5.0}, {"regu_bawaan", 1.0},
                     {"tumpang_bm", 0.0}};

std::string semua_meta(const Db& db) {
  Kueri q(db, "SELECT k, v FROM meta WHERE k LIKE 'jadwal.%' ORDER BY k");
  std::string r;
  while (q.baris()) r += q.teks(0) + "=" + q.teks(1) + ";";
  return r;
}

TEST_F(Pengaturan, BawaanProyekBaru) {
  auto h = baca_pengaturan_jadwal(db);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(*h, BAWAAN);
}

TEST_F(Pengaturan, TenagaAturMembulatkanMembatasiDanMenghapus) {
  struct Kasus {
    json args;
    const char* hasil;  // the stored keys afterwards, or the failure message
  };
  const Kasus kasus[] = {
      {{{"hari_kerja", "5"}}, "jadwal.hari_kerja=5;"},
      {{{"hari_kerja", 7.4}}, "jadwal.hari_kerja=7;"},
      {{{"hari_kerja", 0.5}}, "jadwal.hari_kerja=1;"},
      {{{"hari_kerja", 6}}, "jadwal.hari_kerja=6;"},
      {{{"hari_kerja", 7.5}}, "Hari kerja per minggu 1–7."},
      {{{"hari_kerja", true}}, "Hari kerja per minggu 1–7."},
      {{{"hari_kerja", "enam"}}, "Hari kerja per minggu 1–7."},
      {{{"batas_orang", "1.000"}}, "jadwal.batas_orang=1000;"},
      {{{"batas_orang", 10000}}, "jadwal.batas_orang=10000;"},
      {{{"batas_orang", 10000.6}}, "Batas orang per hari 1–10.000 (kosongkan bila tanpa batas)."},
      {{{"batas_orang", 0}}, "Batas orang per hari 1–10.000 (kosongkan bila tanpa batas)."},
      {{{"batas_orang", json::array()}}, "Batas orang per hari 1–10.000 (kosongkan bila tanpa batas)."},
      {{{"maks_regu", 50}}, "jadwal.maks_regu=50;"},
      {{{"maks_regu", 50.5}}, "Regu terbanyak per pekerjaan 1–50."},
      {{{"regu_bawaan", 2.4}}, "jadwal.regu_bawaan=2;"},
      {{{"regu_bawaan", 1}}, ""},
      {{{"regu_bawaan", 3.5}}, "Regu bawaan 1, 2, atau 3."},
      {{{"tumpang_bm", "2,5"}}, "jadwal.tumpang_bm=2.5;"},
      {{{"tumpang_bm", 365}}, "jadwal.tumpang_bm=365;"},
      {{{"tumpang_bm", 0}}, ""},
      {{{"tumpang_bm", 365.01}}, "Tumpang tindih lapisan 0–365 hari kerja."},
      {{{"tumpang_bm", -0.1}}, "Tumpang tindih lapisan 0–365 hari kerja."},
      {json::object(), "Tidak ada pengaturan yang diubah."},
      {{{"hari_kerja", nullptr}, {"maks_regu", nullptr}, {"regu_bawaan", nullptr}}, "Tidak ada pengaturan yang diubah."},
  };
  for (const Kasus& c : kasus) {
    uji::exec(db, "DELETE FROM meta WHERE k LIKE 'jadwal.%'");
    auto h = op("tenaga.atur", c.args);
    EXPECT_EQ(h.ok() ? semua_meta(db) : h.pesan(), c.hasil) << c.args;
  }
}

TEST_F(Pengaturan, NullDanKosongMenghapusBatas) {
  for (const json& kosong : {json(nullptr), json(""), json("   ")}) {
    meta("jadwal.batas_orang", "40");
    meta("jadwal.tumpang_bm", "3");
    json r = ok("tenaga.atur", {{"batas_orang", kosong}, {"tumpang_bm", kosong}});
    EXPECT_EQ(r, BAWAAN) << kosong;
    EXPECT_EQ(semua_meta(db), "");
  }
}

TEST_F(Pengaturan, PembacaJatuhKeBawaan) {
  struct Kasus {
    const char* kunci;
    const char* teks;
    json hasil;
  };
  const Kasus kasus[] = {
      {"jadwal.hari_kerja", "5.5", 5.5},   {"jadwal.hari_kerja", "enam", 6.0}, {"jadwal.hari_kerja", "0", 6.0},
      {"jadwal.hari_kerja", "8", 6.0},     {"jadwal.hari_kerja", "6,0", 6.0},  {"jadwal.hari_kerja", " 5", 6.0},
      {"jadwal.hari_kerja", "nan", 6.0},   {"jadwal.hari_kerja", "5e0", 5.0},  {"jadwal.tumpang_bm", "-3", 0.0},
      {"jadwal.tumpang_bm", "400", 400.0}, {"jadwal.batas_orang", "0.5", nullptr},
      {"jadwal.batas_orang", "20000", 20000.0}, {"jadwal.maks_regu", "51", 5.0}, {"jadwal.regu_bawaan", "+2", 2.0},
  };
  for (const Kasus& c : kasus) {
    uji::exec(db, "DELETE FROM meta WHERE k LIKE 'jadwal.%'");
    meta(c.kunci, c.teks);
    auto h = baca_pengaturan_jadwal(db);
    ASSERT_TRUE(h.ok());
    std::string kunci = std::string(c.kunci).substr(7);
    EXPECT_EQ((*h)[kunci], c.hasil) << c.kunci << "=" << c.teks;
  }
}

TEST(PengaturanSesi, TenagaAturDiurungkanSatuLangkah) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Gedung Serbaguna Kecamatan"}, {"paksa", true}});
  uji::panggil(*k, "tenaga.atur", {{"hari_kerja", 5}});
  json r = uji::panggil(*k, "tenaga.atur", {{"batas_orang", 25}});
  EXPECT_EQ(r["batas_orang"], 25.0);
  EXPECT_EQ(r["hari_kerja"], 5.0);
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Ubah hari kerja per minggu");
  // A failed call records nothing and leaves the earlier value.
  EXPECT_EQ(uji::panggil_gagal(*k, "tenaga.atur", {{"hari_kerja", 7}, {"maks_regu", 80}}),
            "Regu terbanyak per pekerjaan 1–50.");
  EXPECT_EQ(uji::panggil_gagal(*k, "tenaga.atur", json::object()), "Tidak ada pengaturan yang diubah.");
  EXPECT_EQ(uji::panggil(*k, "urungkan")["label"], "Ubah hari kerja per minggu");
  {
    std::lock_guard kunci(k->sesi.kunci);
    const Db& db = k->sesi.isi.proyek->koneksi;
    EXPECT_FALSE(baca_batas_orang(db)->has_value());
    EXPECT_EQ(*baca_hari_kerja(db), 5);
  }
  EXPECT_EQ(uji::panggil(*k, "urungkan")["label"], "Ubah hari kerja per minggu");
  std::lock_guard kunci(k->sesi.kunci);
  EXPECT_EQ(*baca_hari_kerja(k->sesi.isi.proyek->koneksi), 6);
}

TEST_F(Pengaturan, RekamanPerItem) {
  EXPECT_FALSE(baca_jadwal_rinci(db)->has_value());
  meta("jadwal.rinci", "{");
  EXPECT_FALSE(baca_jadwal_rinci(db)->has_value());
  meta("jadwal.rinci", "[]");
  json dok = rinci_sebagai_objek(*baca_jadwal_rinci(db));
  dok["v"] = 1;
  dok["item"] = json::object();
  dok["hasil"] = nullptr;
  dok["hk"] = 6.0;
  ASSERT_TRUE(simpan_jadwal_rinci(db, dok).ok());
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'jadwal.rinci'"), R"({"hasil":null,"hk":6.0,"item":{},"v":1})");
  EXPECT_TRUE(rinci_ada_hasil(*baca_jadwal_rinci(db)));

  const json atur = json::parse(R"({"cara":5,"hari":-3,"regu":80,"unit_alat":{"Excavator":0.5,"Dump Truck":25,
      "Vibro Roller":"2","Tandem Roller":3},"mulai_min":-2,
      "pend":[{"j":"SS","lag":2},{"id":"x"},{"id":"y","j":"ss","lag":"3"},{"id":"z","j":"FF","lag":-1.5}]})");
  EXPECT_FALSE(atur_cara(atur));
  EXPECT_FALSE(atur_hari(atur));
  EXPECT_EQ(atur_regu(atur), 50);
  EXPECT_EQ(atur_regu(json{{"regu", 0.4}}), std::nullopt);
  EXPECT_EQ(atur_regu(json{{"regu", 1.5}}), 1.5);
  EXPECT_EQ(atur_unit_alat(atur, "Excavator"), 1);
  EXPECT_EQ(atur_unit_alat(atur, "Dump Truck"), 20);
  EXPECT_EQ(atur_unit_alat(atur, "Vibro Roller"), 1);
  EXPECT_EQ(atur_unit_alat(atur, "Tandem Roller"), 3);
  EXPECT_EQ(atur_mulai_min(atur), -2);
  auto pend = atur_pendahulu(atur);
  ASSERT_TRUE(pend);
  ASSERT_EQ(pend->size(), 3u);
  EXPECT_EQ((*pend)[0].id + (*pend)[0].j + std::to_string((*pend)[0].lag), "xFS0.000000");
  EXPECT_EQ((*pend)[1].j + std::to_string((*pend)[1].lag), "ss0.000000");
  EXPECT_EQ((*pend)[2].j + std::to_string((*pend)[2].lag), "FF-1.500000");
  EXPECT_TRUE(atur_pendahulu(json{{"pend", json::array()}})->empty());
  EXPECT_FALSE(atur_pendahulu(json{{"pend", json::object()}}));
}

}  // namespace
