#include <gtest/gtest.h>

#include "bantu.h"
#include "bantu_bm.h"
#include "dasar/skema.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

TEST(DataJalan, DibacaDenganWaktuDanPilihanPenanganan) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto p = jalankan_operasi(db, "proyek.buat", {{"nama", "Peningkatan Jalan Cibeber - Sukanagara"}, {"lokasi", "Kabupaten Cianjur"}});
  ASSERT_TRUE(p.ok()) << p.pesan();
  const json args{{"proyek_id", (*p)["id"]}};
  auto h = jalankan_operasi(db, "proyek.jalan", args);
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ((*h)["waktu_minggu"], nullptr);
  ASSERT_EQ((*h)["penanganan_pilihan"].size(), 11u);
  EXPECT_EQ((*h)["penanganan_pilihan"][3], "Rehabilitasi / peningkatan struktur (lapis tambah)");

  uji::exec(db, "UPDATE proyek SET waktu_minggu = 26");
  ASSERT_FALSE(jalankan_sql(db, "INSERT INTO meta(k, v) VALUES ('proyek.jalan', ?1)",
                            R"({"hari_kalender":180,"ruas":"Cibeber - Sukanagara"})"));
  h = jalankan_operasi(db, "proyek.jalan", args);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ((*h)["waktu_minggu"], 26);
  EXPECT_EQ((*h)["hari_kalender"], 180);
  EXPECT_EQ((*h)["ruas"], "Cibeber - Sukanagara");

  uji::exec(db, "UPDATE meta SET v = '[1,2]' WHERE k = 'proyek.jalan'");
  h = jalankan_operasi(db, "proyek.jalan", args);
  ASSERT_TRUE(h.ok());
  EXPECT_FALSE(h->contains("ruas"));
  h = jalankan_operasi(db, "proyek.jalan", json::object());
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.pesan(), "Proyek wajib diisi.");
}

}  // namespace

namespace {

class UbahJalan : public uji::ProyekBm {
 protected:
  json ubah(const json& args) { return ok("proyek.jalan_ubah", args); }
  std::string minggu() { return teks("SELECT waktu_minggu FROM proyek"); }
};

TEST_F(UbahJalan, AngkaDibacaDanDibatasi) {
  struct Kasus {
    const char* kunci;
    json nilai;
    json tersimpan;  // null: the call fails with `pesan`
    const char* pesan;
  };
  const Kasus kasus[] = {
      {"panjang_km", "1,25", 1.25, ""},
      {"panjang_km", "1.250,5", 1250.5, ""},
      {"panjang_km", 12.5, 12.5, ""},
      {"panjang_km", "abc", nullptr, "Panjang efektif harus angka."},
      {"panjang_km", true, nullptr, "Panjang efektif harus angka."},
      {"panjang_km", "10000,01", nullptr, "Panjang efektif harus lebih dari 0 dan paling besar 10000."},
      {"lebar_m", 200, 200, ""},
      {"lebar_m", "200.01", nullptr, "Lebar perkerasan harus lebih dari 0 dan paling besar 200."},
      {"lebar_m", "-7", nullptr, "Lebar perkerasan harus lebih dari 0 dan paling besar 200."},
      {"hari_kalender", "0", nullptr, "Waktu pelaksanaan harus lebih dari 0 dan paling besar 3650."},
      {"hari_kalender", "0,5", nullptr, "Waktu pelaksanaan dalam hari kalender harus bilangan bulat."},
      {"hari_kalender", 3651, nullptr, "Waktu pelaksanaan harus lebih dari 0 dan paling besar 3650."},
      {"hari_kalender", "x", nullptr, "Waktu pelaksanaan harus angka."},
  };
  for (const auto& k : kasus) {
    const std::string sebelum = meta("proyek.jalan");
    auto h = op("proyek.jalan_ubah", {{k.kunci, k.nilai}});
    if (k.tersimpan.is_null()) {
      EXPECT_EQ(h.ok() ? "" : h.pesan(), k.pesan) << k.kunci << " " << k.nilai;
      EXPECT_EQ(meta("proyek.jalan"), sebelum);
    } else {
      ASSERT_TRUE(h.ok()) << h.pesan();
      EXPECT_EQ((*h)[k.kunci], k.tersimpan) << k.kunci << " " << k.nilai;
    }
  }
  EXPECT_EQ(meta("proyek.jalan"), R"({"lebar_m":200,"panjang_km":12.5})");
}

TEST_F(UbahJalan, HariKalenderMenentukanMinggu) {
  for (auto [hari, mg] : {std::pair{"180", "26"}, {"182", "26"}, {"183", "27"}, {"3650", "522"}}) {
    EXPECT_EQ(ubah({{"hari_kalender", hari}})["waktu_minggu"], std::stoi(mg)) << hari;
    EXPECT_EQ(minggu(), mg);
  }
  EXPECT_EQ(meta("proyek.jalan"), R"({"hari_kalender":3650})");
  const json h = ubah({{"hari_kalender", " "}});
  EXPECT_FALSE(h.contains("hari_kalender"));
  EXPECT_EQ(h["waktu_minggu"], 522);
  ubah({{"hari_kalender", 180}});
  ok("jadwal.waktu", {{"minggu", 26}});
  EXPECT_EQ(ok("proyek.jalan")["hari_kalender"], 180);
  ok("jadwal.waktu", {{"minggu", 20}});
  EXPECT_FALSE(ok("proyek.jalan").contains("hari_kalender"));
}

TEST_F(UbahJalan, TeksDirapikanAtauDihapus) {
  ubah({{"ruas", "  Cibeber - Sukanagara "}, {"nomor_ruas", "045"}, {"penanganan", "Pemeliharaan berkala"}});
  const json h = ubah({{"nomor_ruas", 45}, {"penanganan", ""}});
  EXPECT_EQ(h["ruas"], "Cibeber - Sukanagara");
  EXPECT_FALSE(h.contains("nomor_ruas"));
  EXPECT_FALSE(h.contains("penanganan"));
  EXPECT_EQ(h["penanganan_pilihan"].size(), 11u);
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET diubah = '0'"));
  ubah(json::object());
  EXPECT_EQ(meta("proyek.jalan"), R"({"ruas":"Cibeber - Sukanagara"})");
  EXPECT_NE(teks("SELECT diubah FROM proyek"), "0");
}

TEST(UbahJalanUrung, UbahDapatDiurungkan) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("bm", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Rekonstruksi Jalan Sukabumi - Sagaranten"}, {"sektor", "bm"}, {"paksa", true}});
  uji::panggil(*k, "proyek.jalan_ubah", {{"ruas", "Sukabumi - Sagaranten"}});
  uji::panggil(*k, "proyek.jalan_ubah", {{"hari_kalender", "150"}});
  EXPECT_EQ(uji::panggil(*k, "proyek.jalan")["waktu_minggu"], 22);
  uji::panggil(*k, "urungkan");
  const json j = uji::panggil(*k, "proyek.jalan");
  EXPECT_EQ(j["ruas"], "Sukabumi - Sagaranten");
  EXPECT_FALSE(j.contains("hari_kalender"));
  EXPECT_EQ(j["waktu_minggu"], nullptr);
  EXPECT_EQ(uji::panggil_gagal(*k, "proyek.jalan_ubah", {{"lebar_m", "0"}}),
            "Lebar perkerasan harus lebih dari 0 dan paling besar 200.");
}

}  // namespace
