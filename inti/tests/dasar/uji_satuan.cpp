#include <gtest/gtest.h>

#include "dasar/satuan.h"

using namespace inti;

namespace {

TEST(NormalkanSatuan, Bentuk) {
  const std::pair<const char*, const char*> kasus[] = {
      {"Ltr.", "liter"}, {"L", "liter"},       {"Zak", "zak"},       {"sak", "zak"},      {"Org/Hari", "oh"},
      {"orang hari", "oh"}, {"OH", "oh"},      {"Hari", "oh"},       {"Jam/Hari", "jam"}, {"Buah", "bh"},
      {"pcs", "bh"},     {"Unit", "bh"},       {"biji", "bh"},       {"Batang", "btg"},   {"Lembar", "lbr"},
      {"Kilogram", "kg"},
      // handed on to the second table, which prepares the caller's text itself
      {"M3", "m3"},      {"m\u00b2", "m2"},    {"m'", "m"},          {"Meter Persegi", "m2"}, {"lump sum", "ls"},
      {"Ls", "ls"},      {"titik", "titik"},   {"m\u2019", "m"},
      // outside both tables
      {"Set", "set"},    {"M.P.", "mp"},       {"", ""},             {"m\t2", "m\t2"},    {"Ton-Km", "tonkm"},
  };
  for (auto [masuk, keluar] : kasus) EXPECT_EQ(normalkan_satuan(masuk), keluar) << masuk;
}

TEST(NormalkanSatuanLanjut, Bentuk) {
  const std::pair<const char*, const char*> kasus[] = {
      {"liter", "liter"}, {"ltr", "ltr"},      {"sak", "sak"},   {"hari", "hari"}, {"Meter Kubik", "m3"},
      {"m\u00b3", "m3"},  {"paket", "ls"},     {"Buah", "bh"},   {"M`1", "m"},     {"m\t2", "m\t2"},
      {"Ttk", "titik"},   {"Lumpsum", "ls"},   {"unt", "bh"},    {"M.L.", "m"},    {"", ""},
  };
  for (auto [masuk, keluar] : kasus) EXPECT_EQ(normalkan_satuan_lanjut(masuk), keluar) << masuk;
}

TEST(BeratKemasan, Kg) {
  const std::pair<const char*, std::optional<double>> kasus[] = {
      {"Semen Portland 50 Kg", 50},  {"Semen PCC 40kg/zak", 40}, {"Kapur 2,5 kg", 2.5},   {"isi 100 kg", 100},
      {"karung 0 kg", std::nullopt}, {"Pasir 500 kg", std::nullopt}, {"Semen 50 kg isi 40 kg", 50},
      {"Semen 50 zak", std::nullopt}, {"PC50KG", 50},           {"50 kgs", 50},          {"", std::nullopt},
  };
  for (auto [masuk, keluar] : kasus) EXPECT_EQ(berat_kemasan_kg(masuk), keluar) << masuk;
}

}  // namespace
