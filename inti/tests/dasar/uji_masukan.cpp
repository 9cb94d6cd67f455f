/*
 * Checks the two guards on incoming data: one judges a number against the limits of its kind and
 * answers with a message or nothing, the other parses stored JSON and refuses text that is broken
 * or nested too deeply. Both are driven by tables of input and expected result, and the tests
 * share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dasar/masukan.h"

namespace {

using inti::cacat_nilai;
using inti::JenisBesaran;

// The ceiling itself is allowed: 1e12 passes as a volume and 1.0000001e12 does not. Minus infinity
// gets the message for negatives, and NaN has its own, since it compares false with both limits.
TEST(CacatNilai, BatasTiapJenis) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Kasus {
    double x;
    JenisBesaran jenis;
    std::optional<std::string> pesan;
  };
  const Kasus kasus[] = {
      {0, JenisBesaran::volume, std::nullopt},
      {1e12, JenisBesaran::volume, std::nullopt},
      {1.0000001e12, JenisBesaran::volume, "Nilai terlalu besar (paling besar 1.000.000.000.000)."},
      {1e15, JenisBesaran::uang, std::nullopt},
      {1e308, JenisBesaran::uang, "Nilai terlalu besar (paling besar 1.000.000.000.000.000)."},
      {1e6, JenisBesaran::koefisien, std::nullopt},
      {inf, JenisBesaran::koefisien, "Nilai terlalu besar (paling besar 1.000.000)."},
      {-inf, JenisBesaran::koefisien, "Nilai tidak boleh negatif."},
      {-0.001, JenisBesaran::uang, "Nilai tidak boleh negatif."},
      {std::nan(""), JenisBesaran::volume, "Nilai harus angka."},
  };
  for (const auto& c : kasus) EXPECT_EQ(cacat_nilai("Nilai", c.x, c.jenis), c.pesan) << c.x;
}

TEST(UraiJsonSimpanan, TerlaluDalamSamaDenganRusak) {
  auto bersarang = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  // Each empty level prints as one pair of brackets, so a length of twice the depth shows that no
  // level was lost.
  EXPECT_EQ(inti::urai_json_simpanan(bersarang(inti::KEDALAMAN_MAKS_SIMPANAN)).dump().size(),
            static_cast<std::size_t>(2 * inti::KEDALAMAN_MAKS_SIMPANAN));
  for (int n : {inti::KEDALAMAN_MAKS_SIMPANAN + 1, 100'000}) EXPECT_TRUE(inti::urai_json_simpanan(bersarang(n)).is_discarded()) << n;
  EXPECT_TRUE(inti::urai_json_simpanan("{\"a\": ").is_discarded());
  EXPECT_EQ(inti::urai_json_simpanan(R"({"libur": ["2026-08-17"]})")["libur"][0], "2026-08-17");
}

// Brackets inside strings do not nest, and an escaped quote or backslash does
// not end or prolong a string: a reader that miscounted either would let a
// too-deep record through or refuse a sound one.
TEST(UraiJsonSimpanan, KedalamanDihitungDiLuarTeks) {
  const int m = inti::KEDALAMAN_MAKS_SIMPANAN;
  const std::string dalam = std::string(m, '[') + std::string(m, ']');
  const std::string kurung(m + 5, '[');
  struct Kasus {
    std::string teks;
    bool utuh;
  };
  // With m the deepest nesting allowed, the second row reaches exactly m: the outer bracket plus m
  // - 1. The third and fourth reach m + 1. In the fourth the backslash is itself escaped, so the
  // next quote closes the string and the brackets after it count.
  const Kasus kasus[] = {
      {R"({"a": ")" + kurung + R"("})", true},
      {R"(["\"[", )" + std::string(m - 1, '[') + std::string(m - 1, ']') + "]", true},
      {R"(["\"", )" + dalam + "]", false},
      {R"(["a\\", )" + dalam + "]", false},
      {R"({"a": {"b": [1, "\\\"", {"c": null}]}, "d": {}})", true},
  };
  for (const Kasus& k : kasus) {
    const inti::json v = inti::urai_json_simpanan(k.teks);
    EXPECT_EQ(!v.is_discarded(), k.utuh) << k.teks.substr(0, 40);
    // The depth check must not change the value, so it is compared with a plain parse.
    if (k.utuh) EXPECT_EQ(v, inti::json::parse(k.teks)) << k.teks.substr(0, 40);
  }
}

}  // namespace
