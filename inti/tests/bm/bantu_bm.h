// A road project on an in-memory database, driven through the dispatcher the
// way the write wrapper hands requests on, with small helpers for price rows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bantu.h"
#include "dasar/skema.h"
#include "sesi/operasi.h"

namespace uji {

class ProyekBm : public UjiProyek {
 protected:
  void SetUp() override { buat("Peningkatan Jalan Cibeber - Sukanagara", "Kabupaten Cianjur", "bm"); }
  void harga(const std::string& kode, const std::string& nama, const std::string& satuan, const std::string& jenis,
             double nilai) {
    ASSERT_FALSE(inti::jalankan_sql(db,
                                    "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, diubah) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, '0') ON CONFLICT(proyek_id, kode) DO UPDATE "
                                    "SET nama = excluded.nama, satuan = excluded.satuan, jenis = excluded.jenis, "
                                    "harga = excluded.harga",
                                    pid, kode, nama, satuan, jenis, nilai));
  }
  // An own analysis of the project with the given (component code, coefficient) pairs.
  void analisa(const std::string& kode, const std::string& uraian, const std::string& satuan,
               const std::vector<std::pair<std::string, double>>& komp) {
    ASSERT_FALSE(inti::jalankan_sql(db, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES (?1, ?2, ?3, ?4, 'proyek')",
                                    pid, kode, uraian, satuan));
    int urut = 0;
    for (const auto& [k, koef] : komp)
      ASSERT_FALSE(inti::jalankan_sql(db, "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES (?1, ?2, ?3, ?4, ?5)",
                                      pid, kode, ++urut, k, koef));
  }
  std::string bagian(const std::string& nama) { return ok("bagian.tambah", {{"nama", nama}})["id"]; }
  // An item of an analysis, appended to its section.
  std::string item(const std::string& bagian_id, const std::string& kode, const std::string& uraian,
                   const std::string& satuan, double volume) {
    const std::string id = inti::uuid_baru();
    EXPECT_FALSE(inti::jalankan_sql(db,
                                    "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, "
                                    "dibuat, diubah) VALUES (?1, ?2, ?3, (SELECT count(*) FROM item), ?4, ?5, ?6, ?7, '0', '0')",
                                    id, pid, bagian_id, kode, uraian, satuan, volume));
    return id;
  }
  std::string meta(const std::string& k) {
    inti::Kueri q(db, "SELECT v FROM meta WHERE k = ?1");
    q.ikat(1, k);
    return q.baris() ? q.teks(0) : "(tidak ada)";
  }
};

}  // namespace uji
