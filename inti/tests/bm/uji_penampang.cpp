// The road cross-section engine on hand-computed sections and survey texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bm/penampang.h"

using inti::json;
using namespace inti::bm;

namespace {

// Two points per line over the offsets given: ground and design elevations at each.
std::string stasiun(const std::string& sta, const std::vector<std::vector<double>>& titik) {
  std::string t;
  for (const auto& p : titik) {
    t += sta + ";" + std::to_string(p[0]) + ";" + std::to_string(p[1]) + ";" + std::to_string(p[2]) + "\n";
  }
  return t;
}
// Flat ground 1 m above (galian 10) or below (timbunan 10) a flat design, 10 m wide.
std::string gali10(const std::string& sta) { return stasiun(sta, {{-5, 101, 100}, {5, 101, 100}}); }
std::string timbun10(const std::string& sta) { return stasiun(sta, {{-5, 99, 100}, {5, 99, 100}}); }

PenampangSta sta_dari(std::vector<TitikGaris> tanah, std::vector<TitikGaris> rencana) {
  PenampangSta p;
  p.tanah = std::move(tanah);
  p.rencana = std::move(rencana);
  hitung_luas_sta(p);
  return p;
}

std::vector<int64_t> salah(const json& h) { return h["baris_salah"].get<std::vector<int64_t>>(); }

}  // namespace

TEST(PenampangBm, LuasPenampangDihitungTangan) {
  struct Kasus {
    const char* nama;
    std::vector<TitikGaris> tanah, rencana;
    double galian, timbunan, lebar;
  };
  const std::vector<Kasus> kasus = {
      // Ditch: top 12 m, bottom 6 m, 2 m deep → (12 + 6) / 2 × 2.
      {"galian trapesium", {{-6, 102}, {6, 102}}, {{-6, 102}, {-3, 100}, {3, 100}, {6, 102}}, 18, 0, 12},
      // Embankment: base 12 m, crown 8 m, 2 m high.
      {"timbunan trapesium", {{-6, 100}, {6, 100}}, {{-6, 100}, {-4, 102}, {4, 102}, {6, 100}}, 0, 20, 12},
      // Ground crosses the design at offset 0: a triangle each side.
      {"campuran", {{-4, 101}, {4, 99}}, {{-4, 100}, {4, 100}}, 2, 2, 8},
      {"campuran sempit", {{0, 101}, {2, 99}}, {{0, 100}, {2, 100}}, 0.5, 0.5, 2},
      // Only the common offset range counts.
      {"rentang bersama", {{-10, 101}, {5, 101}}, {{-5, 100}, {10, 100}}, 10, 0, 10},
  };
  for (const auto& k : kasus) {
    auto p = sta_dari(k.tanah, k.rencana);
    EXPECT_TRUE(p.ok) << k.nama;
    EXPECT_NEAR(p.galian, k.galian, 1e-9) << k.nama;
    EXPECT_NEAR(p.timbunan, k.timbunan, 1e-9) << k.nama;
    EXPECT_NEAR(p.lebar, k.lebar, 1e-9) << k.nama;
  }
}

TEST(PenampangBm, PenampangTidakLengkap) {
  // One ground point; lines that do not overlap.
  for (const auto& p : {sta_dari({{0, 100}}, {{-1, 100}, {0, 99}, {1, 100}}),
                        sta_dari({{-8, 101}, {-1, 101}}, {{1, 100}, {8, 100}})}) {
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.galian, 0);
    EXPECT_EQ(p.timbunan, 0);
    EXPECT_EQ(p.lebar, 0);
  }
}

TEST(PenampangBm, LangkahTegakMemakaiTitikPertama) {
  // Ground steps down at offset 2: 101 written first, then 99.
  std::vector<TitikGaris> tanah{{0, 101}, {2, 101}, {2, 99}, {4, 99}};
  EXPECT_DOUBLE_EQ(*elevasi_pada(tanah, 2), 101);
  EXPECT_DOUBLE_EQ(*elevasi_pada(tanah, 3), 99);
  EXPECT_FALSE(elevasi_pada(tanah, -0.1));
  EXPECT_FALSE(elevasi_pada(tanah, 4.1));
  auto p = sta_dari(tanah, {{0, 100}, {4, 100}});
  // Left of the step the 101 counts at both ends; right of it 101 at 2 and 99 at 4.
  EXPECT_NEAR(p.galian, 2 + 0.5, 1e-12);
  EXPECT_NEAR(p.timbunan, 0.5, 1e-12);
}

TEST(PenampangBm, VolumeRuasDanDiagramMassa) {
  auto h = hitung_penampang(gali10("0+000") + gali10("0+020"), 1.2);
  ASSERT_EQ(h["ruas"].size(), 1u);
  const json& r = h["ruas"][0];
  EXPECT_EQ(r["teks"], "0+000 – 0+020");
  EXPECT_DOUBLE_EQ(r["panjang"].get<double>(), 20);
  EXPECT_DOUBLE_EQ(r["galian"].get<double>(), 200);
  EXPECT_DOUBLE_EQ(r["timbunan"].get<double>(), 0);
  EXPECT_DOUBLE_EQ(r["kumulatif"].get<double>(), 200);
  EXPECT_DOUBLE_EQ(h["buang"].get<double>(), 200);
  EXPECT_DOUBLE_EQ(h["pinjam"].get<double>(), 0);
  EXPECT_DOUBLE_EQ(h["panjang"].get<double>(), 20);
  EXPECT_EQ(h["ordinat"], json::parse(R"([{"m":0.0,"sta":0.0},{"m":200.0,"sta":20.0}])"));
  EXPECT_TRUE(h["seimbang"].empty());
}

TEST(PenampangBm, TitikSeimbangBuangDanPinjam) {
  // Cut 10 m² at 0 and 10, fill 10 m² at 30 and 50: 200 m³ cut, 300 m³ fill;
  // the segment 10–30 carries 100 m³ of each.
  const std::string teks = gali10("0+000") + gali10("0+010") + timbun10("0+030") + timbun10("0+050");
  // Ordinates 0, 100, 200 − 100·f, 200 − 300·f: a balance point only while the last one is negative.
  struct Kasus {
    double faktor;
    std::optional<double> sta_seimbang;
    double buang, pinjam;
  };
  for (const auto& k : {Kasus{1.0, 40, 0, 100}, Kasus{1.2, 30 + 20.0 * 80 / 240, 0, 160}, Kasus{0.8, 45, 0, 40},
                        Kasus{0.5, {}, 50, 0}}) {
    auto h = hitung_penampang(teks, k.faktor);
    EXPECT_DOUBLE_EQ(h["galian"].get<double>(), 200);
    EXPECT_DOUBLE_EQ(h["timbunan"].get<double>(), 300);
    ASSERT_EQ(h["seimbang"].size(), k.sta_seimbang ? 1u : 0u) << k.faktor;
    if (k.sta_seimbang) {
      EXPECT_NEAR(h["seimbang"][0]["sta"].get<double>(), *k.sta_seimbang, 1e-9) << k.faktor;
    }
    EXPECT_NEAR(h["buang"].get<double>(), k.buang, 1e-9) << k.faktor;
    EXPECT_NEAR(h["pinjam"].get<double>(), k.pinjam, 1e-9) << k.faktor;
    EXPECT_EQ(h["faktor"].get<double>(), k.faktor);
  }
  EXPECT_EQ(hitung_penampang(teks, 1.0)["seimbang"][0]["teks"], "0+040");
}

TEST(PenampangBm, OrdinatNolTidakMemberiTitikSeimbang) {
  // Ordinates 0, 100, 100, 0, -100: the zero between 100 and -100 makes no balance point.
  auto h = hitung_penampang(
      gali10("0+000") + gali10("0+010") + timbun10("0+020") + timbun10("0+030") + timbun10("0+040"), 1.0);
  ASSERT_EQ(h["ordinat"].size(), 5u);
  EXPECT_DOUBLE_EQ(h["ordinat"][3]["m"].get<double>(), 0);
  EXPECT_DOUBLE_EQ(h["ordinat"][4]["m"].get<double>(), -100);
  EXPECT_TRUE(h["seimbang"].empty());
}

TEST(PenampangBm, StasiunTakLengkapDilewati) {
  auto h = hitung_penampang(gali10("0+000") + "0+025;0;100;100\n" + gali10("0+050"), 1.0);
  ASSERT_EQ(h["penampang"].size(), 3u);
  EXPECT_FALSE(h["penampang"][1]["ok"].get<bool>());
  ASSERT_EQ(h["ruas"].size(), 1u);
  EXPECT_DOUBLE_EQ(h["ruas"][0]["panjang"].get<double>(), 50);
  EXPECT_DOUBLE_EQ(h["ruas"][0]["galian"].get<double>(), 500);
}

TEST(PenampangBm, SatuStasiunLengkapSaja) {
  auto h = hitung_penampang(gali10("0+000"), 1.0);
  EXPECT_TRUE(h["ruas"].empty());
  EXPECT_EQ(h["ordinat"], json::parse(R"([{"m":0.0,"sta":0.0}])"));
  EXPECT_DOUBLE_EQ(h["panjang"].get<double>(), 0);
}

TEST(PenampangBm, TeksKosong) {
  for (const char* teks : {"", "\n\n# hanya catatan\n   \n"}) {
    auto h = hitung_penampang(teks, 1.3);
    EXPECT_EQ(h["titik"], 0);
    for (const char* k : {"baris_salah", "penampang", "ruas", "ordinat", "seimbang"}) EXPECT_TRUE(h[k].empty()) << k;
    for (const char* k : {"galian", "timbunan", "buang", "pinjam", "panjang"}) EXPECT_EQ(h[k].get<double>(), 0) << k;
    EXPECT_EQ(h["faktor"].get<double>(), 1.3);
  }
}

TEST(PenampangBm, StasiunAcakDanGandaDiurutkan) {
  // Stations out of order and one station split over two places in the text.
  const std::string teks = "0+020;5;101;100\n0+000;-5;101;100\n0+020;-5;101;100\n0+000;5;101;100\n";
  auto h = hitung_penampang(teks, 1.0);
  ASSERT_EQ(h["penampang"].size(), 2u);
  EXPECT_EQ(h["penampang"][0]["sta_teks"], "0+000");
  EXPECT_EQ(h["penampang"][1]["sta_teks"], "0+020");
  EXPECT_EQ(h["penampang"][1]["tanah"], json::parse("[[-5.0,101.0],[5.0,101.0]]"));
  EXPECT_DOUBLE_EQ(h["galian"].get<double>(), 200);
  // Within the station tolerance one station; beyond it two.
  EXPECT_EQ(hitung_penampang("100;0;1;\n100.0000000005;1;1;", 1)["penampang"].size(), 1u);
  EXPECT_EQ(hitung_penampang("100;0;1;\n100.000001;1;1;", 1)["penampang"].size(), 2u);
}

TEST(PenampangBm, BarisRusakDilaporkanDenganNomornya) {
  struct Kasus {
    const char* nama;
    std::string teks;
    std::vector<int64_t> salah;
    int titik;
  };
  const std::vector<Kasus> kasus = {
      {"judul di baris 1", "STA;offset;tanah;rencana\n0+000;-8;100;", {}, 1},
      {"judul di baris 2", "# catatan\nSTA;offset;tanah;rencana\n0+000;-8;100;", {2}, 1},
      {"nomor menghitung catatan", "# a\n# b\n0+000;x;100;100\n", {3}, 0},
      {"kolom kurang", "0+000;-8\n0+000\n", {1, 2}, 0},
      {"elevasi bukan angka", "0+000;-8;abc;xyz\n0+000;-8;abc;100\n", {1}, 1},
      {"koma lima kolom", "0+000,-8,100,25,1\n", {1}, 0},
      {"koma lima kolom di baris 1 tanpa angka", "a,b,c,d,e\n", {1}, 0},
      {"spasi di dalam offset", "0+000;- 8;100;100\n", {1}, 0},
      {"stasiun tak terhingga", "1e308+0;0;100;\n", {1}, 0},
      {"spasi Unicode di ujung baris", "\u3000 0+000;-8;100;\u00a0\n", {}, 1},
      {"CRLF dan baris kosong", "0+000;-8;100;\r\n\r\n0+000;oops;1;1\r\n", {3}, 1},
  };
  for (const auto& k : kasus) {
    auto h = hitung_penampang(k.teks, 1);
    EXPECT_EQ(salah(h), k.salah) << k.nama;
    EXPECT_EQ(h["titik"], k.titik) << k.nama;
  }
}

TEST(PenampangBm, PemisahDanKomaDesimal) {
  auto titik = [](const std::string& baris) { return hitung_penampang(baris, 1)["penampang"][0]; };
  auto t = titik("0+000;-8;100,25;");
  EXPECT_EQ(t["tanah"], json::parse("[[-8.0,100.25]]"));
  EXPECT_TRUE(t["rencana"].empty());
  t = titik("0+000,-8,100,25");  // comma separates: ground 100, design 25
  EXPECT_EQ(t["tanah"], json::parse("[[-8.0,100.0]]"));
  EXPECT_EQ(t["rencana"], json::parse("[[-8.0,25.0]]"));
  t = titik("0+000,-4.5,100.10,100.31");
  EXPECT_EQ(t["tanah"], json::parse("[[-4.5,100.1]]"));
  t = titik("0 + 025\t-4,5\t100,25\t99,5\t9");
  EXPECT_DOUBLE_EQ(t["sta"].get<double>(), 25);
  EXPECT_EQ(t["tanah"], json::parse("[[-4.5,100.25]]"));
  EXPECT_EQ(t["rencana"], json::parse("[[-4.5,99.5]]"));
}

TEST(PenampangBm, UraiAngka) {
  struct Kasus {
    const char* teks;
    std::optional<double> nilai;
  };
  for (const auto& k : std::vector<Kasus>{{"100,25", 100.25}, {"-4,5", -4.5},     {"1.234,5", 1234.5},
                                           {"1.234.567", 1234567}, {"1.234", 1.234}, {"12.34.5", {}},
                                           {"1,2,3", {}},        {"1 234", {}},    {",5", 0.5},
                                           {"1e3", 1000},        {" 7 ", 7},       {"", {}},
                                           {"abc", {}},          {"1e999", {}},    {"+2", 2}}) {
    EXPECT_EQ(urai_angka(k.teks), k.nilai) << k.teks;
  }
}

TEST(PenampangBm, UraiSta) {
  struct Kasus {
    const char* teks;
    std::optional<double> nilai;
  };
  for (const auto& k : std::vector<Kasus>{{"1+250,5", 1250.5}, {"-1+010", -990}, {"0 + 025", 25}, {"1.250", 1.25},
                                           {"1.250.000", 1250000}, {"250", 250},  {"", {}},      {"+250", {}},
                                           {"1,5+000", {}},       {"1+2+3", {}}}) {
    EXPECT_EQ(urai_sta(k.teks), k.nilai) << k.teks;
  }
}

TEST(PenampangBm, TeksSta) {
  struct Kasus {
    double sta;
    const char* teks;
  };
  for (const auto& k : std::vector<Kasus>{{0, "0+000"},
                                           {25, "0+025"},
                                           {1250, "1+250"},
                                           {999.9999999, "1+000"},
                                           {1250.5, "1+250,50"},
                                           {5.25, "0+005,25"},
                                           {-25, "-1+975"},
                                           {-990, "-1+010"},
                                           {1250.125, "1+250,12"},
                                           {12345.678, "12+345,68"},
                                           {1e12, "1000000000+000"}}) {
    EXPECT_EQ(teks_sta(k.sta), k.teks) << k.sta;
    // The text reads back to the station it was made from (to its two decimals).
    EXPECT_NEAR(*urai_sta(k.teks), k.sta, 0.0051) << k.teks;
  }
}
