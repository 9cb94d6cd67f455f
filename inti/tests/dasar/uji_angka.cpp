/*
 * Fixes how numbers are written and read as text, with the comma as decimal mark and the dot
 * between thousands. One table sends each double through four writers that differ in grouping and
 * rounding, and a second test takes them beyond the 64-bit integer range. The last table goes the
 * other way, from typed text to a number or to a refusal. The functions are called directly and
 * share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dasar/lib.h"

using namespace inti;

namespace {

// One value and the text expected from each writer. For 1234567.891, koma keeps the digits
// ungrouped, angka and jumlah group them, and ringkas rounds to 1234567,9. The two grouping
// writers part only at 2.00005 and at negative zero.
struct KasusTulis {
  double x;
  const char* koma;
  const char* angka;
  const char* ringkas;
  const char* jumlah;
};

TEST(TeksAngka, EmpatPenulisSesuaiTabel) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 2.25 is stored exactly, so it is a true tie at one decimal, and ringkas gives 2,2 and not 2,3.
  const KasusTulis kasus[] = {
      {1234.5, "1234,5", "1.234,5", "1234,5", "1.234,5"},
      {1000, "1000", "1.000", "1000", "1.000"},
      {1234567.891, "1234567,891", "1.234.567,891", "1234567,9", "1.234.567,891"},
      {-1234.56789, "-1234,56789", "-1.234,5679", "-1234,6", "-1.234,5679"},
      {0.12345, "0,12345", "0,1235", "0,1", "0,1235"},
      {2.25, "2,25", "2,25", "2,2", "2,25"},
      {2.9999999999, "2,9999999999", "3", "3", "3"},
      {-0.00004, "-0,00004", "-0", "-0,0", "-0"},
      {2.00005, "2,00005", "2,0001", "2,0", "2"},
      {-0.0, "-0", "-0", "0", "0"},
      {nan, "NaN", "NaN", "NaN", "NaN"},
      {std::numeric_limits<double>::infinity(), "inf", "inf", "inf", "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf", "-inf", "-inf", "-inf"},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.koma);
    EXPECT_EQ(angka_koma(k.x), k.koma);
    EXPECT_EQ(format_angka(k.x), k.angka);
    EXPECT_EQ(angka_ringkas(k.x), k.ringkas);
    EXPECT_EQ(format_jumlah(k.x), k.jumlah);
  }
}

TEST(TeksAngka, BilanganBesarDitulisUtuhTanpaEksponen) {
  EXPECT_EQ(angka_koma(1e20), "100000000000000000000");
  EXPECT_EQ(format_angka(1e20), "100.000.000.000.000.000.000");
  EXPECT_EQ(format_jumlah(1e20), "100.000.000.000.000.000.000");
  EXPECT_EQ(angka_koma(1e-7), "0,0000001");
  // The compact writer stops at the limits of a signed 64-bit integer, while the other two write
  // all the digits of 1e20.
  EXPECT_EQ(angka_ringkas(1e20), "9223372036854775807");
  EXPECT_EQ(angka_ringkas(-1e20), "-9223372036854775808");
}

TEST(TeksAngka, BacaAngkaNotasiIndonesiaDanInggris) {
  struct Kasus {
    const char* teks;
    // nullopt marks text that must be refused, which keeps a refusal apart from a real zero.
    std::optional<double> hasil;
  };
  // When both marks occur, the last one is the decimal mark. A lone comma is decimal, so "1,234"
  // is 1.234, but a lone dot before exactly three digits groups thousands, so "1.234" is 1234. A
  // leading zero or plus sign makes that dot decimal: "0.125" stays 0.125. Exponents and trailing
  // units are refused.
  const Kasus kasus[] = {
      {"1.234,5", 1234.5},      {"1,234.5", 1234.5},     {"1.234.567,89", 1234567.89},
      {"1,5", 1.5},             {"1,234", 1.234},        {"1,234,567", std::nullopt},
      {"1.234", 1234},          {"12.345.678", 12345678}, {"1.5", 1.5},
      {"1.2345", 1.2345},       {"0.500", 0.5},          {"-1.234", -1234},
      {"0.025", 0.025},         {"0.125", 0.125},        {"-0.250", -0.25},
      {"1.250", 1250},          {"12.500", 12500},       {"1.250,5", 1250.5},
      {"12.500,50", 12500.5},   {"Rp 125.000", 125000},  {"Rp. 1.250,5", 1250.5},
      {"rp:5.000.000", 5000000}, {"RP 16.000 ", 16000},  {" 5", 5},
      {"1.2.3", std::nullopt},  {"1,2,3", std::nullopt}, {"12,5 m3", std::nullopt},
      {"abc", std::nullopt},    {"1e", std::nullopt},    {"Rp", std::nullopt},
      {"Rp abc", std::nullopt}, {"5 Rp", std::nullopt},  {"Rpp 5", std::nullopt},
      {"+1.234", 1.234},        {"1.234.5", std::nullopt}, {"  1 500 ", 1500},
      {"1e3", std::nullopt},    {".5", 0.5},             {"5.", 5},
      {"", std::nullopt},       {"   ", std::nullopt},   {"Rp 1.500", 1500},
      {"10%", std::nullopt},    {"NaN", std::nullopt},   {"inf", std::nullopt},
      {"1e999", std::nullopt},  {"+-1", std::nullopt},   {"1\u00a0500", std::nullopt},
      {"2E3", std::nullopt},    {"1,5e2", std::nullopt}, {"1e-2", std::nullopt},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.teks);
    EXPECT_EQ(baca_angka(k.teks), k.hasil);
  }
}

}  // namespace
