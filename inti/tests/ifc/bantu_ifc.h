// Small STEP texts for the IFC tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ifc/ifc_baca.h"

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

}  // namespace uji
