// A small building-works estimate driven through the dispatcher the way the
// write wrapper hands requests on: two sections, three items priced by the
// field's library and one free item.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bantu.h"
#include "dasar/skema.h"
#include "sesi/operasi.h"

namespace uji {

// Base fixture for tests that change an estimate. After `SetUp` the string members hold the ids of
// the project, its sections and its items.
class ProyekRevisi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(inti::siapkan_skema(db));
    // The project id must be set first, because `op` puts it into every later request. Sections
    // come before items for the same reason: items refer to their ids.
    pid = buat_proyek("Rehabilitasi Puskesmas Cibeunying");
    persiapan = ok("bagian.tambah", {{"nama", "Pekerjaan Persiapan"}})["id"];
    beton = ok("bagian.tambah", {{"nama", "Pekerjaan Beton"}})["id"];
    pagar = ok("item.tambah", {{"bagian_id", persiapan}, {"kode", "1.1.1.1"}, {"volume", 48}})["id"];
    // The free item has no kode, so it brings its own description, unit and unit price.
    papan = ok("item.tambah", {{"bagian_id", persiapan},
                               {"uraian", "Papan nama proyek"},
                               {"satuan", "ls"},
                               {"volume", 1},
                               {"hs_manual", 750000}})["id"];
    lantai = ok("item.tambah", {{"bagian_id", beton}, {"kode", "2.2.1.4.1"}, {"volume", 3.6}})["id"];
    kolom = ok("item.tambah", {{"bagian_id", beton}, {"kode", "2.2.1.4.6"}, {"volume", 12.5}})["id"];
  }

  // Calls the dispatcher directly, since `op` would add the id of a project that does not exist
  // yet.
  std::string buat_proyek(const std::string& nama) {
    auto h = inti::jalankan_operasi(db, "proyek.buat", {{"nama", nama}, {"lokasi", "Kota Bandung"}});
    EXPECT_TRUE(h.ok()) << h.pesan();
    return h.ok() ? (*h)["id"].get<std::string>() : std::string();
  }
  inti::HasilOperasi op(std::string_view nama, inti::json args) {
    args["proyek_id"] = pid;
    return inti::jalankan_operasi(db, nama, args);
  }
  inti::json ok(std::string_view nama, const inti::json& args = inti::json::object()) {
    auto h = op(nama, args);
    EXPECT_TRUE(h.ok()) << nama << " " << args.dump() << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : inti::json();
  }
  // For calls expected to fail; an unexpected success is recorded and returns an empty text.
  std::string pesan(std::string_view nama, const inti::json& args = inti::json::object()) {
    auto h = op(nama, args);
    EXPECT_FALSE(h.ok()) << nama << " " << args.dump() << " berhasil";
    return h.ok() ? std::string() : h.pesan();
  }
  // Returns only the first row, its columns joined with "|" and NULL spelled out, so a text and a
  // null read as "x|NULL".
  std::string teks(const std::string& sql, const std::string& p1) {
    inti::Kueri q(db, sql);
    q.ikat(1, p1);
    if (!q.baris()) return "(tidak ada)";
    std::string t;
    for (int i = 0; i < q.kolom(); ++i) t += (i ? "|" : "") + (q.null(i) ? std::string("NULL") : q.teks(i));
    return t;
  }
  // The assertion leaves only this helper, so the calling test carries on after a failed
  // statement.
  void sql(const std::string& perintah, const std::string& p1) {
    auto g = inti::jalankan_sql(db, perintah, p1);
    ASSERT_FALSE(g) << g->pesan;
  }

  inti::Db db = db_memori();
  std::string pid, persiapan, beton, pagar, papan, lantai, kolom;
};

}  // namespace uji
