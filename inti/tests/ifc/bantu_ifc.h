// Small STEP texts and a project on a fresh database for the IFC tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bantu.h"
#include "dasar/skema.h"
#include "ifc/ifc_baca.h"
#include "sesi/operasi.h"

namespace uji {

// A whole exchange file around the given DATA lines.
inline std::string teks_step(const std::string& data) {
  return "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n" + data + "\nENDSEC;\nEND-ISO-10303-21;\n";
}

inline inti::ModelStep model_step(const std::string& data) {
  auto m = inti::baca_model_step(teks_step(data));
  EXPECT_TRUE(m.ok()) << (m.ok() ? "" : m.pesan());
  return m.ok() ? std::move(*m) : inti::ModelStep{};
}

inline std::string baca_berkas_uji(const std::string& nama) {
  std::ifstream f(std::string(POLTEVRA_UJI_DATA) + "/ifc/" + nama, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A building project on a fresh database, and operations run on it.
class ProyekIfc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(inti::siapkan_skema(db));
    auto h = inti::jalankan_operasi(db, "proyek.buat", {{"nama", "Puskesmas Pembantu Cibeureum"}, {"sektor", "ck"}});
    ASSERT_TRUE(h.ok()) << h.pesan();
    pid = (*h)["id"].get<std::string>();
  }
  inti::HasilOperasi op(std::string_view nama, inti::json args = inti::json::object()) {
    args["proyek_id"] = pid;
    return inti::jalankan_operasi(db, nama, args);
  }
  inti::json ok(std::string_view nama, inti::json args = inti::json::object()) {
    auto h = op(nama, std::move(args));
    EXPECT_TRUE(h.ok()) << nama << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : inti::json();
  }
  std::string pesan(std::string_view nama, inti::json args = inti::json::object()) {
    auto h = op(nama, std::move(args));
    EXPECT_FALSE(h.ok()) << nama;
    return h.ok() ? std::string() : h.pesan();
  }

  inti::Db db = db_memori();
  std::string pid;
};

}  // namespace uji
