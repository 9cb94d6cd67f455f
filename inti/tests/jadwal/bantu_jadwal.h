// A small priced project on an in-memory database for the schedule tests,
// driven through the dispatcher as the write wrapper hands requests on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bantu.h"
#include "dasar/skema.h"
#include "sesi/operasi.h"

namespace uji {

// A weekly range of the schedule document ({"awal", "nilai"}) spread back
// over all n weeks, zeros outside it.
inline std::vector<double> mingguan_penuh(const inti::json& r, size_t n) {
  std::vector<double> z(n, 0.0);
  const auto awal = r.at("awal").get<size_t>();
  const auto& nilai = r.at("nilai");
  for (size_t j = 0; j < nilai.size(); ++j) z.at(awal - 1 + j) = nilai[j].get<double>();
  return z;
}

class ProyekJadwal : public UjiProyek {
 protected:
  void SetUp() override { buat("Rehabilitasi Gedung SD Negeri 3 Sleman", "Kabupaten Sleman", "ck"); }
  std::string bagian(const std::string& nama) { return ok("bagian.tambah", {{"nama", nama}})["id"]; }
  // A free item of the given amount (volume 1 × price).
  std::string item(const std::string& bagian_id, const std::string& uraian, double jumlah) {
    return ok("item.tambah", {{"bagian_id", bagian_id}, {"uraian", uraian}, {"satuan", "ls"}, {"volume", 1},
                              {"hs_manual", jumlah}})["id"];
  }
  void minggu_item(const std::string& id, inti::json mulai, inti::json durasi) {
    ASSERT_FALSE(inti::jalankan_sql(db, "UPDATE item SET mulai = ?2, durasi = ?3 WHERE id = ?1", id,
                                    mulai.is_null() ? std::optional<double>() : mulai.get<double>(),
                                    durasi.is_null() ? std::optional<double>() : durasi.get<double>()));
  }
  void meta(const char* k, const std::string& v) {
    ASSERT_FALSE(inti::jalankan_sql(
        db, "INSERT INTO meta(k, v) VALUES (?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v", k, v));
  }
};

}  // namespace uji

namespace uji {

// One component of an own analysis: price code, name, unit, kind, coefficient, replacement name.
struct Komp {
  const char* kode;
  const char* nama;
  const char* satuan;
  const char* jenis;
  double koef;
  const char* nama_alt = nullptr;
};

inline void analisa(const inti::Db& db, const std::string& pid, const std::string& kode, const std::string& uraian,
                    const std::vector<Komp>& komp) {
  ASSERT_FALSE(inti::jalankan_sql(db, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES (?1, ?2, ?3, 'm2', 'proyek')",
                                  pid, kode, uraian));
  int urut = 0;
  for (const Komp& k : komp) {
    ASSERT_FALSE(inti::jalankan_sql(db,
                                    "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
                                    "(?1, ?2, ?3, ?4, ?5, 150000, '0') ON CONFLICT DO NOTHING",
                                    pid, k.kode, k.nama, k.satuan, k.jenis));
    ASSERT_FALSE(inti::jalankan_sql(db, "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                                    pid, kode, ++urut, k.kode, k.koef,
                                    k.nama_alt ? std::optional<std::string>(k.nama_alt) : std::nullopt));
  }
}

// An item priced by an analysis of the project, appended to its section.
inline std::string item_ahsp(const inti::Db& db, const std::string& pid, const std::string& bagian_id,
                             const std::string& kode, const std::string& uraian, double volume) {
  const std::string id = inti::uuid_baru();
  EXPECT_FALSE(inti::jalankan_sql(db,
                                  "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, dibuat, diubah) "
                                  "VALUES (?1, ?2, ?3, (SELECT count(*) FROM item), ?4, ?5, 'm2', ?6, '0', '0')",
                                  id, pid, bagian_id, kode, uraian, volume));
  return id;
}

// Brickwork of 10 working days and plastering of 20 that waits for it by rule.
class DindingBataPlester : public ProyekJadwal {
 protected:
  std::string b, bata, plester;
  void SetUp() override {
    ProyekJadwal::SetUp();
    b = bagian("Pekerjaan Dinding");
    analisa(db, pid, "AP.B", "Pasangan bata merah 1PC:4PP",
            {{"L.01", "Pekerja", "OH", "A", 0.3}, {"L.02", "Tukang batu", "OH", "A", 0.1}});
    analisa(db, pid, "AP.P", "Plesteran 1PC:4PP tebal 15 mm",
            {{"L.01", "Pekerja", "OH", "A", 0.2}, {"L.02", "Tukang batu", "OH", "A", 0.1}});
    bata = item_ahsp(db, pid, b, "AP.B", "Pasangan dinding bata merah", 100);
    plester = item_ahsp(db, pid, b, "AP.P", "Plesteran dinding", 200);
  }
};

}  // namespace uji
