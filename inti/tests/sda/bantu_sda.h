// A small water-resources project on an in-memory database, driven through
// the dispatcher as the write wrapper hands requests on.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bantu.h"
#include "dasar/skema.h"
#include "sesi/operasi.h"

namespace uji {

class ProyekSda : public UjiProyek {
 protected:
  void SetUp() override { buat("Rehabilitasi Saluran Induk Cisadane", "Kabupaten Tangerang", "sda"); }
  std::string bagian(const std::string& nama) { return ok("bagian.tambah", {{"nama", nama}})["id"]; }
  std::string item_bebas(const std::string& bagian_id, const std::string& uraian, const std::string& satuan) {
    return ok("item.tambah", {{"bagian_id", bagian_id}, {"uraian", uraian}, {"satuan", satuan}})["id"];
  }
  std::string item_ahsp(const std::string& bagian_id, const std::string& kode) {
    return ok("item.tambah", {{"bagian_id", bagian_id}, {"kode", kode}})["id"];
  }
  // A base price row as a user or an import leaves it.
  void harga(const std::string& kode, const std::string& nama, const std::string& satuan, const std::string& jenis,
             double nilai) {
    ASSERT_FALSE(inti::jalankan_sql(db,
                                    "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) "
                                    "VALUES (?1,?2,?3,?4,?5,?6,'0') ON CONFLICT(proyek_id, kode) DO UPDATE SET "
                                    "nama = excluded.nama, satuan = excluded.satuan, harga = excluded.harga",
                                    pid, kode, nama, satuan, jenis, nilai));
  }
  void meta(const std::string& k, const std::string& v) {
    ASSERT_FALSE(inti::jalankan_sql(
        db, "INSERT INTO meta(k, v) VALUES (?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v", k, v));
  }
};

}  // namespace uji
