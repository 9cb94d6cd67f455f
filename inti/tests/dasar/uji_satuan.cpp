/*
 * Checks how unit spellings become one short form, how a pack weight is read from a material name,
 * and how a price moves from one unit to another. Unit text meets a first table and, if that does
 * not know it, a second one that can also be called alone. The price conversion uses such short
 * forms as its keys, plus the hours of a day and the kilograms of a sack.
 */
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

// Called alone, the second table leaves "ltr", "sak" and "hari" as they are; only the first table
// turns them into liter, zak and oh.
TEST(NormalkanSatuanLanjut, Bentuk) {
  const std::pair<const char*, const char*> kasus[] = {
      {"liter", "liter"}, {"ltr", "ltr"},      {"sak", "sak"},   {"hari", "hari"}, {"Meter Kubik", "m3"},
      {"m\u00b3", "m3"},  {"paket", "ls"},     {"Buah", "bh"},   {"M`1", "m"},     {"m\t2", "m\t2"},
      {"Ttk", "titik"},   {"Lumpsum", "ls"},   {"unt", "bh"},    {"M.L.", "m"},    {"", ""},
  };
  for (auto [masuk, keluar] : kasus) EXPECT_EQ(normalkan_satuan_lanjut(masuk), keluar) << masuk;
}

// The number must stand before kg, with or without a space. The first weight wins, so "50 kg isi
// 40 kg" gives 50. Zero and 500 are refused, while 100 still counts.
TEST(BeratKemasan, Kg) {
  const std::pair<const char*, std::optional<double>> kasus[] = {
      {"Semen Portland 50 Kg", 50},  {"Semen PCC 40kg/zak", 40}, {"Kapur 2,5 kg", 2.5},   {"isi 100 kg", 100},
      {"karung 0 kg", std::nullopt}, {"Pasir 500 kg", std::nullopt}, {"Semen 50 kg isi 40 kg", 50},
      {"Semen 50 zak", std::nullopt}, {"PC50KG", 50},           {"50 kgs", 50},          {"", std::nullopt},
  };
  for (auto [masuk, keluar] : kasus) EXPECT_EQ(berat_kemasan_kg(masuk), keluar) << masuk;
}

// A price per one unit as a price per another, both ways of each pair.
TEST(KonversiSatuan, HargaPerSatuanLain) {
  struct Kasus {
    const char *dari, *ke;
    std::optional<double> kg_per_zak;
    double harga;
    std::optional<double> harap;
  };
  // A price per large unit is divided, the other way multiplied: 68500 per zak of 50 kg is 1370
  // per kg, and 105000 per oh of 7 hours is 15000 per jam. A sack of 0 kg gives no conversion, and
  // neither does a unit to itself.
  const Kasus kasus[] = {
      {"zak", "kg", 50, 68500, 1370},      {"kg", "zak", 40, 1500, 60000},
      {"oh", "jam", std::nullopt, 105000, 15000}, {"jam", "oh", std::nullopt, 15000, 105000},
      {"m3", "liter", std::nullopt, 150000, 150}, {"liter", "m3", std::nullopt, 150, 150000},
      // no content known, or units that do not convert
      {"zak", "kg", std::nullopt, 68500, std::nullopt}, {"zak", "kg", 0, 68500, std::nullopt},
      {"m2", "m3", std::nullopt, 1, std::nullopt},       {"kg", "kg", 50, 1, std::nullopt},
      {"oh", "liter", std::nullopt, 1, std::nullopt},
  };
  for (const auto& k : kasus) {
    auto kv = konversi_satuan(k.dari, k.ke, 7, k.kg_per_zak);
    // Stops here on a mismatch, so the expected price is read only when it exists.
    ASSERT_EQ(kv.has_value(), k.harap.has_value()) << k.dari << " → " << k.ke;
    if (kv) {
      EXPECT_DOUBLE_EQ(harga_dikonversi(*kv, k.harga), *k.harap) << k.dari << " → " << k.ke;
    }
  }
}

}  // namespace
