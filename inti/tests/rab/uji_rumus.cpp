/*
 * Runs the volume formulas over tables of inputs and compares both the number and the exact
 * explanation text. The formula tests call `hitung_rumus` directly, while the catalogue and
 * preview tests send `volume.rumus` through the dispatcher with a default-constructed `Db`, so
 * neither needs a schema or stored data. Refusals are compared by message, which also fixes the
 * order in which parameters are checked.
 */
#include <gtest/gtest.h>

#include <set>

#include "sesi/operasi.h"
#include "rab/rumus.h"

using namespace inti;

namespace {

// One table row: formula code, parameters, expected value and expected text. The text uses a
// decimal comma and dots for thousands, so 1200 appears as "1.200".
struct KasusRumus {
  const char* jenis;
  json param;
  double nilai;
  const char* info;
};

TEST(Rumus, NilaiDanPenjelasan) {
  // Cases that share a code cover optional parameters. In `bdj` a missing m counts as 0. In
  // `trap`, h0 = 0.5 removes the existing section (1 + 1×0.5)×0.5 = 0.75 from 2, leaving 1.25 m²
  // and 12.5 over 10 m; h0 = 2 is cut back to h = 1, so the result is 0 and never negative. In
  // `tld` the foundation is left out when tp is missing, even though bp is given. `bid` shows that
  // numbers may arrive as text with a decimal comma.
  const KasusRumus kasus[] = {
      {"lap", {{"L", 100}, {"W", 3.5}, {"tb", 0.05}}, 17.5, "100 m × 3,5 m × 0,05 m"},
      {"lpt", {{"L", 100}, {"W", 3.5}, {"tb", 0.05}, {"D", 2.315}}, 17.5 * 2.315,
       "100 × 3,5 × 0,05 = 17,5 m³ × berat isi 2,315 t/m³"},
      {"smp", {{"L", 200}, {"W", 6}, {"k", 0.8}}, 960, "luas 1.200 m² × 0,8 liter/m²"},
      {"asp", {{"T", 20}, {"As", 5.5}}, 1100, "20 ton campuran × 5,5% × 1.000"},
      {"mrk", {{"L", 1000}, {"W", 0.12}, {"r", 0.375}}, 45, "1.000 m × 0,12 m × rasio 0,375"},
      {"bdj", {{"L", 50}, {"B", 6}, {"H", 1}, {"m", 2}}, 400, "A = B·H + m·H² = 6×1 + 2×1² = 8 m² × 50 m"},
      {"bdj", {{"L", 50}, {"B", 6}, {"H", 1}}, 300, "A = B·H + m·H² = 6×1 + 0×1² = 6 m² × 50 m"},
      {"trap", {{"L", 10}, {"b", 1}, {"h", 1}, {"m", 1}}, 20, "A = (b + m·h)·h = (1 + 1×1)×1 = 2 m² × 10 m"},
      {"trap", {{"L", 10}, {"b", 1}, {"h", 1}, {"m", 1}, {"h0", 0.5}}, 12.5,
       "A = (b + m·h)·h = (1 + 1×1)×1 − eksisting h₀ 0,5 = 1,25 m² × 10 m"},
      {"trap", {{"L", 10}, {"b", 1}, {"h", 1}, {"m", 1}, {"h0", 2}}, 0,
       "A = (b + m·h)·h = (1 + 1×1)×1 − eksisting h₀ 1 = 0 m² × 10 m"},
      {"tgl", {{"L", 10}, {"B", 3}, {"H", 2}, {"m1", 1}, {"m2", 2}}, 120,
       "A = B·H + ½(m₁+m₂)·H² = 3×2 + ½(1+2)×2² = 12 m² × 10 m"},
      {"tld", {{"L", 10}, {"a", 0.3}, {"b", 0.5}, {"h", 1}, {"bp", 0.7}, {"tp", 0.2}}, 10 * (0.7 * 0.2 + 1 * 0.4),
       "A = (0,3 + 0,5)/2 × 1 + pondasi 0,7×0,2 = 0,54 m² × 10 m"},
      {"tld", {{"L", 10}, {"a", 0.3}, {"b", 0.5}, {"h", 1}, {"bp", 0.5}}, 4, "A = (0,3 + 0,5)/2 × 1 = 0,4 m² × 10 m"},
      {"lin", {{"L", 100}, {"b", 1}, {"h", 1}, {"t", 0.1}}, 30, "keliling = b + 2·h·√(1+m²) = 3 m × t 0,1 = 0,3 m² × 100 m"},
      {"kts", {{"L", 10}, {"b", 0.4}, {"h", 0.5}}, 2, "0,4 × 0,5 = 0,2 m² × 10 m"},
      {"lgk", {{"L", 10}, {"D", 1}}, 7.853981633974483, "π/4 × (1²) = 0,7854 m² × 10 m"},
      {"lgk", {{"L", 10}, {"D", 1}, {"d", 0.8}}, 10 * ((1 - 0.8 * 0.8) * 0.7853981633974483),
       "π/4 × (1² − 0,8²) = 0,2827 m² × 10 m"},
      {"brj", {{"p", 2}, {"l", 1}, {"tt", 0.5}}, 1, "2 × 1 × 0,5 = 1 m³ per buah"},
      {"lrg", {{"L", 10}, {"h", 3}, {"m", 0}}, 30, "panjang miring = h·√(1+m²) = 3 m × 10 m"},
      {"kel", {{"L", 10}, {"b", 2}, {"h", 1}}, 40, "keliling basah = b + 2·h·√(1+m²) = 4 m × 10 m"},
      {"bid", {{"L", "12,5"}, {"B", "4"}}, 50, "12,5 × 4 m"},
      {"besi", {{"L", 12}, {"d", 10}}, 12 * ((0.0061654 * 10) * 10),
       "12 m × berat nominal Ø10 = 0,0061654 × 10² = 0,6165 kg/m"},
  };
  for (const auto& k : kasus) {
    auto h = hitung_rumus(k.jenis, k.param);
    // Stops at the first refused case, because the lines below dereference the result.
    ASSERT_TRUE(h.ok()) << k.jenis << ": " << h.pesan();
    // Allows a few units of rounding in the last place, since the expected values may be
    // multiplied in another order.
    EXPECT_DOUBLE_EQ(h->nilai, k.nilai) << k.jenis << " " << k.param;
    EXPECT_EQ(h->info, k.info) << k.jenis;
  }
  // The value keeps every digit; only the text is rounded.
  EXPECT_EQ(hitung_rumus("besi", {{"L", 12}, {"d", 10}})->nilai, 12 * ((0.0061654 * 10) * 10));
}

TEST(Rumus, PenolakanParameter) {
  // Codes are case sensitive, and an empty one leaves a double space in the message. A required
  // parameter of 0 counts as not filled in, and a `param` that is no object counts as having none.
  // Parameters are checked in order: for `lap`, L = -1 is reported before W = 0, and W = 0 before
  // tb = -1. A negative optional parameter is refused as well.
  const std::tuple<const char*, json, const char*> kasus[] = {
      {"", json::object(), "Rumus  tidak dikenal."},
      {"LAP", json::object(), "Rumus LAP tidak dikenal."},
      {"kts", {{"L", 10}, {"b", 1}, {"h", 0}}, "Isi Tinggi (m)."},
      {"kts", {{"L", 10}, {"b", 1}, {"h", "abc"}}, "Tinggi (m) bukan satu angka yang jelas: \"abc\"."},
      {"kts", json::array(), "Isi Panjang (m)."},
      {"bdj", {{"L", 10}, {"B", 1}, {"H", 1}, {"m", -1}}, "Talud 1 : m tidak boleh negatif; untuk pengurangan isi jumlah negatif."},
      {"lap", {{"L", -1}, {"W", 0}}, "Panjang ruas (m) tidak boleh negatif; untuk pengurangan isi jumlah negatif."},
      {"lap", {{"L", 1}, {"W", 0}, {"tb", -1}}, "Isi Lebar lapisan (m)."},
      // A bore larger than the outside diameter would give a negative volume.
      {"lgk", {{"L", 10}, {"D", 0.5}, {"d", 0.6}}, "Diameter dalam d tidak boleh lebih besar dari diameter luar D."},
  };
  for (const auto& [jenis, param, pesan] : kasus) {
    auto h = hitung_rumus(jenis, param);
    ASSERT_FALSE(h.ok()) << jenis << " " << param;
    EXPECT_EQ(h.pesan(), pesan);
  }
  // Optional parameters typed as text that is not a number are refused too.
  EXPECT_FALSE(hitung_rumus("trap", {{"L", 10}, {"b", 1}, {"h", 1}, {"m", 1}, {"h0", "x"}}).ok());
  // An outside diameter equal to the bore is an empty section, not an error.
  EXPECT_EQ(hitung_rumus("lgk", {{"L", 10}, {"D", 0.5}, {"d", 0.5}})->nilai, 0);
}

TEST(Rumus, Katalog) {
  auto h = jalankan_operasi(Db(), "volume.rumus", json::object());
  ASSERT_TRUE(h.ok()) << h.pesan();
  const json& k = *h;
  ASSERT_EQ(k.size(), 17u);
  EXPECT_EQ(k[0]["kode"], "lap");
  // Each parameter is a pair of code and label, and their order is part of what is checked.
  EXPECT_EQ(k[0]["param"][2], json::array({"tb", "Tebal padat (m)"}));
  EXPECT_EQ(k[16]["kode"], "besi");
  EXPECT_EQ(k[16]["satuan"], "kg");
  int tanpa_petunjuk = 0;
  std::set<std::string> kode;
  for (const auto& e : k) {
    // `is_null()` adds 1 for each entry without a hint; ten of the 17 have none.
    tanpa_petunjuk += e["petunjuk"].is_null();
    // The set drops duplicates, so a size of 17 below proves that every code is unique.
    kode.insert(e["kode"].get<std::string>());
    // Every listed code must also have a unit, otherwise a formula could be offered that has none.
    EXPECT_TRUE(satuan_rumus(e["kode"].get<std::string>()).ok());
  }
  EXPECT_EQ(tanpa_petunjuk, 10);
  EXPECT_EQ(kode.size(), 17u);
  // A `jenis` that is no text lists the catalogue too.
  EXPECT_EQ(jalankan_operasi(Db(), "volume.rumus", {{"jenis", 3}})->size(), 17u);
}

TEST(Rumus, PratinjauSatuRumus) {
  // 20 × 5.5 / 100 × 1000 = 1100, with both parameters sent as text.
  auto h = jalankan_operasi(Db(), "volume.rumus", {{"jenis", "asp"}, {"param", {{"T", "20"}, {"As", "5,5"}}}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(*h, (json{{"info", "20 ton campuran × 5,5% × 1.000"}, {"nilai", 1100.0}, {"satuan", "kg"}}));
  // Once `jenis` is a text, missing parameters are an error naming the first required one; there
  // is no fallback to the catalogue.
  auto g = jalankan_operasi(Db(), "volume.rumus", {{"jenis", "kts"}});
  ASSERT_FALSE(g.ok());
  EXPECT_EQ(g.pesan(), "Isi Panjang (m).");
}

}  // namespace
