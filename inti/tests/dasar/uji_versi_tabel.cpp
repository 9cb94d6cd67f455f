#include <gtest/gtest.h>

#include "bantu.h"
#include "dasar/sekali.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

class VersiTabelUji : public ::testing::Test {
 protected:
  Db db = uji::db_memori();
  void SetUp() override {
    ASSERT_FALSE(siapkan_skema(db));
    uji::exec(db, "INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('p', 'Gedung', '', '')");
  }
  VersiTabel baca() {
    auto v = versi_tabel(db, {"harga", "item"});
    if (!v) throw std::runtime_error("tanpa versi");
    return *v;
  }
};

TEST_F(VersiTabelUji, BergerakHanyaUntukTabelnyaSendiri) {
  const VersiTabel awal = baca();
  EXPECT_EQ(baca(), awal);
  uji::exec(db, "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p', 'M.1', 'Semen', 'kg', 'bahan', 1370, '')");
  const VersiTabel harga = baca();
  EXPECT_NE(harga.versi[0], awal.versi[0]);
  EXPECT_EQ(harga.versi[1], awal.versi[1]);
  uji::exec(db, "UPDATE harga SET harga = 1400");
  EXPECT_NE(baca(), harga);
  const VersiTabel ubah = baca();
  uji::exec(db, "DELETE FROM harga");
  EXPECT_NE(baca(), ubah);
  // Another table, here the sections, leaves both as they were.
  const VersiTabel hapus = baca();
  uji::exec(db, "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b', 'p', 1, 'Tanah', '', '')");
  EXPECT_EQ(baca(), hapus);
}

TEST_F(VersiTabelUji, TransaksiSkemaDanKoneksiLain) {
  const VersiTabel awal = baca();
  uji::exec(db, "SAVEPOINT s");
  EXPECT_FALSE(versi_tabel(db, {"harga"}));  // nothing is kept from inside a transaction
  uji::exec(db, "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p', 'M.1', 'Semen', 'kg', 'bahan', 1, '')");
  uji::exec(db, "ROLLBACK TO s; RELEASE s");
  EXPECT_EQ(baca(), awal);  // the rows went back with the count

  // A table made again after a schema change is followed by new triggers.
  uji::exec(db, "ALTER TABLE harga RENAME TO harga_lama; CREATE TABLE harga AS SELECT * FROM harga_lama");
  const VersiTabel baru = baca();
  EXPECT_NE(baru.koneksi, awal.koneksi);
  uji::exec(db, "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p', 'M.2', 'Pasir', 'm3', 'bahan', 1, '')");
  EXPECT_NE(baca().versi[0], baru.versi[0]);

  Db lain = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(lain));
  auto v = versi_tabel(lain, {"harga", "item"});
  ASSERT_TRUE(v);
  EXPECT_NE(v->koneksi, baca().koneksi);
  // A database without the project's tables keeps nothing.
  Db kosong = uji::db_memori();
  EXPECT_FALSE(versi_tabel(kosong, {"harga"}));
}

}  // namespace
