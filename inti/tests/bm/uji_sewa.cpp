/*
 * Checks the hourly rental cost of equipment at three levels. The evaluator is fed bare JSON
 * parameters, the built-in road document is checked for completeness and against example costs,
 * and the parameters of a project are built by laying user values from the meta key alat.sewa over
 * that document. The evaluator has to cope with missing or extreme values, since it does not
 * reject its input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bantu.h"
#include "bm/sewa.h"
#include "rab/rab.h"
#include "dasar/skema.h"
#include "pustaka/pustaka.h"
#include "sesi/operasi.h"

using namespace inti;
using inti::bm::hitung_biaya_sewa_alat;

namespace {

// Rounds to the given number of decimals, halves away from zero, so results can be compared with
// printed figures: 0.229607 at 5 decimals becomes 0.22961.
double bulat(double x, int desimal) {
  const double f = std::pow(10.0, desimal);
  return std::round(x * f) / f;
}

// ---- the evaluator

TEST(BiayaSewa, TanpaParameterSemuaNol) {
  // Anything that is not an object counts as an object without parameters. The results must be
  // exactly 0, which also rules out a NaN from dividing by a missing A or W.
  for (const json& p : {json::object(), json(nullptr), json::array({1, 2}), json("B"), json(5)}) {
    const json b = bm::biaya_sewa_json(hitung_biaya_sewa_alat(p));
    ASSERT_EQ(b.size(), 13u);
    for (const auto& [k, v] : b.items()) EXPECT_EQ(v, 0.0) << p.dump() << " " << k;
  }
}

// The water edition's general values with B, A and Pw of four machines: the
// same formula must give the costs its annex quotes.
TEST(BiayaSewa, NilaiUmumSdaEmpatAlat) {
  // The zeros for B, A and Pw are placeholders that the loop overwrites for each machine.
  const json umum = {{"B", 0},      {"A", 0},  {"W", 2000}, {"C", 10},  {"i", 10},  {"Pw", 0},
                     {"Ms", 14500}, {"Mp", 40000}, {"U1", 0}, {"U2", 0}, {"fh", 12}, {"fi", 0.35},
                     {"fj", 2.8},   {"fk", 9},  {"no", 0},   {"nm", 0}};
  struct Kasus {
    double B, A, Pw, S, D;
  };
  // D depends on i and A, not on B: with i = 10 % and A = 6, 0.1 * 1.771561 / 0.771561 = 0.22961,
  // and with A = 5 it is 0.26380.
  for (const Kasus& k : {Kasus{1500000000, 6, 500, 1184984.98, 0.22961}, Kasus{150000000, 5, 120, 252406.33, 0.26380},
                         Kasus{600000000, 6, 300, 661993.99, 0.22961}, Kasus{485000000, 5, 160, 387473.80, 0.26380}}) {
    json p = umum;
    p["B"] = k.B;
    p["A"] = k.A;
    p["Pw"] = k.Pw;
    const auto b = hitung_biaya_sewa_alat(p);
    EXPECT_DOUBLE_EQ(bulat(b.S, 2), k.S) << k.B;
    EXPECT_DOUBLE_EQ(bulat(b.D, 5), k.D) << k.B;
  }
}

// At zero interest the annuity formula would be 0 / 0, so D falls back to 1 / A, here 1 / 5 = 0.2.
// A missing i behaves like 0, and A = 0 gives D = 0 even with interest.
TEST(BiayaSewa, BungaNolSusutLurusUmurNolTanpaModal) {
  auto b = hitung_biaya_sewa_alat({{"B", 1000000}, {"A", 5}});
  EXPECT_DOUBLE_EQ(b.D, 0.2);
  b = hitung_biaya_sewa_alat({{"B", 1000000}, {"A", 5}, {"i", 0}});
  EXPECT_DOUBLE_EQ(b.D, 0.2);
  b = hitung_biaya_sewa_alat({{"B", 1000000}, {"A", 0}, {"i", 10}});
  EXPECT_EQ(b.D, 0);
  EXPECT_EQ(b.E, 0);
}

TEST(BiayaSewa, JamKerjaNolAtauNegatifMemakai2000) {
  const json dasar = {{"B", 1000000}, {"fj", 10}};
  // Zero or negative hours are replaced by 2000, so J is 10 % of 1000000 / 2000 = 50. A positive
  // value is used as it stands: 1600 hours give 62.5.
  for (double w : {0.0, -5.0}) {
    json p = dasar;
    p["W"] = w;
    EXPECT_DOUBLE_EQ(hitung_biaya_sewa_alat(p).J, 0.1 * 1000000 / 2000) << w;
  }
  json p = dasar;
  p["W"] = 1600;
  EXPECT_DOUBLE_EQ(hitung_biaya_sewa_alat(p).J, 0.1 * 1000000 / 1600);
}

TEST(BiayaSewa, TeksDianggapTidakAda) {
  // The evaluator takes JSON numbers only; B sent as text counts as missing. Typed text has to be
  // turned into numbers before it gets here, as sewa.simpan does.
  const auto b = hitung_biaya_sewa_alat({{"B", "1500000"}, {"fj", 10}});
  EXPECT_EQ(b.J, 0);
  EXPECT_EQ(b.F, 0);
}

TEST(BiayaSewa, BungaAmatKecilMenjadiNull) {
  // With i this small, 1 + i rounds to exactly 1 and the annuity divides by zero. The results
  // built on D become null in JSON, while F, J and P do not depend on it and stay finite: P is 50
  // + 100 = 150.
  const json b = bm::biaya_sewa_json(hitung_biaya_sewa_alat({{"B", 1000000}, {"A", 5}, {"i", 1e-300}, {"fj", 10}, {"U1", 100}}));
  for (const char* k : {"D", "E", "G", "S"}) EXPECT_TRUE(b[k].is_null()) << k;
  EXPECT_DOUBLE_EQ(b["F"].get<double>(), 1);
  EXPECT_DOUBLE_EQ(b["J"].get<double>(), 50);
  EXPECT_DOUBLE_EQ(b["P"].get<double>(), 150);
}

// An explicit 0 operators removes the wage, but leaving "no" out means one operator. The helper
// wage is multiplied the same way: 2 * 20000 = 40000.
TEST(BiayaSewa, JumlahOperatorDanPembantu) {
  EXPECT_EQ(hitung_biaya_sewa_alat({{"U1", 30000}, {"no", 0}}).L, 0);
  EXPECT_EQ(hitung_biaya_sewa_alat({{"U1", 30000}}).L, 30000);
  EXPECT_EQ(hitung_biaya_sewa_alat({{"U2", 20000}, {"nm", 2}}).M, 40000);
}

// ---- the built-in road document

TEST(DokumenAlatBm, TiapKodeLengkapDanAdaDiPustaka) {
  const json& d = bm::muat_parameter_bm();
  ASSERT_TRUE(d["sewa"].is_object());
  EXPECT_EQ(d["sewa"].size(), 37u);
  EXPECT_EQ(d["sewa_umum"].size(), 16u);
  const Pustaka* pustaka = pustaka_sektor("bm");
  ASSERT_NE(pustaka, nullptr);
  for (const auto& [kode, p] : d["sewa"].items()) {
    // Together with the loop below, the count proves that a machine has the keys of KUNCI_SEWA and
    // no others.
    ASSERT_EQ(p.size(), 16u) << kode;
    for (std::string_view k : bm::KUNCI_SEWA) EXPECT_TRUE(p[std::string(k)].is_number()) << kode << " " << k;
    // E16 has parameters but no equipment of that code in the road library.
    if (kode == "E16") continue;
    const SumberDaya* sd = nullptr;
    for (const SumberDaya& s : pustaka->sd)
      if (s.kode == kode) sd = &s;
    ASSERT_NE(sd, nullptr) << kode;
    // Kind C and unit jam are also what sewa.daftar requires, so a library machine with parameters
    // can show up in that list.
    EXPECT_EQ(sd->jenis, "C") << kode;
    EXPECT_EQ(sd->satuan, "jam") << kode;
  }
  EXPECT_EQ(d["produktivitas"]["jenis"].size(), 8u);
}

// The rental costs the road annex prints for its example analyses.
TEST(DokumenAlatBm, BarisLampiranMenghasilkanSewaContoh) {
  const json& sewa = bm::muat_parameter_bm()["sewa"];
  const json& umum = bm::muat_parameter_bm()["sewa_umum"];
  struct Kasus {
    const char* kode;
    double S;
  };
  for (const Kasus& k : {Kasus{"E15", 591374}, Kasus{"E08", 433364}, Kasus{"E10", 573770}, Kasus{"E35", 734422},
                         Kasus{"E13", 597583}}) {
    // The general values come first and the machine's own overwrite them, the same order
    // muat_parameter_sewa uses.
    json p = umum;
    for (const auto& [kunci, v] : sewa[k.kode].items()) p[kunci] = v;
    const auto b = hitung_biaya_sewa_alat(p);
    EXPECT_EQ(bulat_rupiah(b.S), k.S) << k.kode;
    EXPECT_DOUBLE_EQ(bulat(b.D, 5), 0.25876) << k.kode;
  }
}

// ---- effective parameters of a project

class ParameterSewa : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, so stored parameters never carry over from one test
  // to another.
  Db db = uji::db_memori();
  void SetUp() override { ASSERT_FALSE(siapkan_skema(db)); }
  // Writes the raw text, valid JSON or not, and replaces an earlier value, so a test can call it
  // repeatedly.
  void simpan(const std::string& v) {
    ASSERT_FALSE(jalankan_sql(db, "INSERT INTO meta(k, v) VALUES ('alat.sewa', ?1) ON CONFLICT(k) DO UPDATE SET v = excluded.v", v));
  }
};

TEST_F(ParameterSewa, BawaanLaluNilaiPengguna) {
  auto e15 = bm::muat_parameter_sewa(db, "E15");
  ASSERT_TRUE(e15.ok()) << e15.pesan();
  EXPECT_TRUE(e15->lampiran);
  EXPECT_EQ(e15->param["B"], 1700000000);
  EXPECT_EQ(e15->param["Pw"], 96);
  EXPECT_EQ(e15->param.size(), 16u);

  // A code the document does not know is no error: it gets the general values with lampiran false.
  // Codes are case-sensitive, so "e15" is unknown too.
  auto lain = bm::muat_parameter_sewa(db, "E99");
  ASSERT_TRUE(lain.ok());
  EXPECT_FALSE(lain->lampiran);
  EXPECT_EQ(lain->param, bm::muat_parameter_bm()["sewa_umum"]);
  EXPECT_FALSE(bm::muat_parameter_sewa(db, "e15")->lampiran);

  // User values are merged key by key: E15 changes only B and keeps Pw 96 from the document, and
  // E99 puts its Pw over the general values.
  simpan(R"({"E15":{"B":1500000000},"E99":{"Pw":80},"E10":5})");
  e15 = bm::muat_parameter_sewa(db, "E15");
  EXPECT_EQ(e15->param["B"], 1500000000);
  EXPECT_EQ(e15->param["Pw"], 96);
  EXPECT_EQ(bm::muat_parameter_sewa(db, "E99")->param["Pw"], 80);
  // An entry that is no object sets nothing.
  EXPECT_EQ(bm::muat_parameter_sewa(db, "E10")->param["B"], 1100000000);
}

TEST_F(ParameterSewa, MetaRusakDibacaKosong) {
  for (const char* v : {"bukan json", "[[[[", ""}) {
    simpan(v);
    auto m = bm::baca_meta_json(db, "alat.sewa");
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(*m, json::object()) << v;
  }
  // This text is well-formed JSON, but 300 levels of nesting are too deep for the reader, which
  // answers with an empty object as it does for broken text.
  simpan(std::string(300, '[') + std::string(300, ']'));
  EXPECT_EQ(*bm::baca_meta_json(db, "alat.sewa"), json::object());
  // Valid JSON of another type comes back unchanged, so callers must check for an object
  // themselves before looking up a code.
  simpan("[1,2]");
  EXPECT_EQ(*bm::baca_meta_json(db, "alat.sewa"), json::array({1, 2}));
  EXPECT_EQ(*bm::baca_meta_json(db, "tidak.ada"), json::object());
}

}  // namespace
