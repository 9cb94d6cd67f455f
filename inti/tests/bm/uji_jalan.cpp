#include <gtest/gtest.h>

#include "bantu.h"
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
