#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "dasar/normal.h"

using namespace inti;

namespace {

TEST(NormalkanUraian, Contoh) {
  const std::pair<const char*, const char*> kasus[] = {
      {"Pasangan Batu 1 : 4", "pasangan batu r1t4"},
      {"Plesteran 1 Pc : 3 Ps, tebal 15 mm", "plesteran r1t3 , tebal 15 mm"},
      {"Kolom 15 x 15 cm", "kolom 15x15"},
      // a size in metres is written in the centimetres the libraries print
      {"0,5 \u00d7 1,2 m", "50x120"},
      {"bata 5 x 10 merah", "bata 5x10 merah"},
      {"Balok 15cmx20cm", "balok 15x20"},
      {"1 m x 2 m", "100x200"},
      {"Beton K-225", "beton k225"},
      {"beton k 225", "beton k225"},
      {"f\u2019c 25 MPa", "fc25 mpa"},
      {"Jum'at", "jumat"},
      {"ri`ng", "ring"},
      {"1:2:3", "r1t2 3"},
      {"Adukan 1 semen : 2 pasir", "adukan r1t2"},
      {"d 10 20", "d10 20"},
      // The diameter mark is the word, apart from its number.
      {"Besi \u00d8 10", "besi diameter 10"},
      {"buis beton \u00f860 cm", "buis beton diameter 600 mm"},
      {"pipa \u2205 15 cm", "pipa diameter 150 mm"},
      {"m\u00b2", "m\u00b2"},
      {"PEKERJAAN  Galian\ttanah\u00a0biasa", "pekerjaan galian tanah biasa"},
      {"Kusen Jati (Kelas I)", "kusen jati kelas i"},
      {"\u00c9MAIL b\u00e9ton", "\u00e9mail b\u00e9ton"},
      {"", ""},
      {" -- ; () ", ""},
      // One inch token however the size is written, framed so that 3" is not
      // found inside 3/4" nor 1/2" inside 1-1/2".
      {"Pipa PVC 3\"", "pipa pvc in3ch"},
      {"pipa pvc 3 inch", "pipa pvc in3ch"},
      {"Pipa 3 Inchi", "pipa in3ch"},
      {"ukuran 3 inci", "ukuran in3ch"},
      {"Pipa PVC AW, DN. 3\" (80 mm)", "pipa pvc aw, dn. in3ch 80 mm"},
      {"Chainsaw 20\u201d; 5,5HP", "chainsaw in20ch 5,5hp"},
      {"pipa 1/2 inch", "pipa in1per2ch"},
      {"DN. 1-1/2\" (40 mm)", "dn. in1dan1per2ch 40 mm"},
      {"pipa 2,5\"", "pipa in2,5ch"},
      {"pipa 3 incinerator", "pipa 3 incinerator"},
      // Printed fractions read as typed ones.
      {"Kran \u00be\u201d dan 1/2\u201d", "kran in3per4ch dan in1per2ch"},
      {"Pipa 1\u00bc\"", "pipa in1dan1per4ch"},
      {"Dinding Tebal \u00bd Batu", "dinding tebal 1 2 batu"},
      // A length is one word in millimetres whatever unit it was written in.
      {"tebal 15 mm", "tebal 15 mm"},
      {"Tebal 1,5 cm", "tebal 15 mm"},
      {"tebal 1.5cm", "tebal 15 mm"},
      {"tebal 2,0 cm", "tebal 20 mm"},
      {"t15cm", "t150 mm"},
      {"geomembran t = 0,75 mm", "geomembran t 0,75 mm"},
      {"0,015 m", "15 mm"},
      {"tinggi 2 meter", "tinggi 2000 mm"},
      {"tinggi 2,5 m, lebar 3 m", "tinggi 2500 mm, lebar 3000 mm"},
      {"bentang 1.500 mm", "bentang 1500 mm"},
      {"\u2205 > 15 s.d. 30 cm", "diameter 150 mm s.d. 300 mm"},
      {"tinggi 2-2,5 meter", "tinggi 2000 mm 2500 mm"},
      {"kedalaman 0 \u2013 2 m", "kedalaman 0 mm 2000 mm"},
      // The running metre of a count, an area, a volume and a strength are no length.
      {"Pemasangan 1 m pipa", "pemasangan 1 m pipa"},
      {"Pembuatan 1 m\u2019 Pagar tinggi 1,8 m\u2019", "pembuatan 1 m pagar tinggi 1,8 m"},
      {"kabel 4 mm2, 1 m3, 12,5Mpa", "kabel 4 mm2, 1 m3, 12,5mpa"},
      {"box 2 m", "box 2000 mm"},
      // Invalid UTF-8 is replaced, never passed through.
      {"abc\xff" "def", "abc def"},
  };
  for (auto [masuk, keluar] : kasus) EXPECT_EQ(normalkan_uraian(masuk), keluar) << masuk;
}

// What the search names when it finds nothing of a size: the length as the
// estimator wrote it, beside the words the normal form gives it.
TEST(NormalkanUraian, PanjangTertulis) {
  const auto p = panjang_tertulis("Plesteran Tebal 1,5 cm; pohon \u2205 15 s.d. 30 cm, pagar 1 m, tinggi 2 M");
  const std::vector<std::pair<std::string, std::string>> harap = {
      {"1,5 cm", "15 mm"}, {"15 cm", "150 mm"}, {"30 cm", "300 mm"}, {"2 m", "2000 mm"}};
  ASSERT_EQ(p.size(), harap.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].tertulis, harap[i].first) << i;
    EXPECT_EQ(p[i].normal, harap[i].second) << i;
  }
  EXPECT_TRUE(panjang_tertulis("pasangan 1 m bouwplank 15x20 cm").empty());
}

TEST(NormalkanUraian, SudahNormalTidakBerubah) {
  for (const char* t : {"pasangan batu r1t4", "kolom 15x15", "beton k225", "50x120", "d10 20", "tebal 15 mm",
                        "150 mm s.d. 0,5 mm", "diameter 600 mm", "ac 9000 btu"})
    EXPECT_EQ(normalkan_uraian(t), t);
}

TEST(PecahKata, MutuTerdekat) {
  const std::vector<double> mutu = {16.9, 19.3, 21.7};
  const std::pair<const char*, const char*> kasus[] = {
      {"beton k225", "beton fc19,3"},   // 225 × 0.083 = 18.675
      {"beton k175 k300", "beton fc16,9 fc21,7"},
      {"k700", "k700"},
      {"k50", "k50"},
      {"k100", "fc16,9"},
      {"k600", "fc21,7"},
      {"k225,5", "k225,5"},  // a decimal comma does not read
      {"k225.5", "fc19,3"},
      {"k2.5e2", "fc21,7"},  // 250 × 0.083 = 20.75
      {"kolom k", "kolom k"},
      {"  a   b ", "a b"},
  };
  for (auto [masuk, keluar] : kasus) EXPECT_EQ(pecah_kata(masuk, mutu), keluar) << masuk;
  EXPECT_EQ(pecah_kata("beton k225", {}), "beton k225");
  // Equally near grades: the first in the list wins (k241 × 0.083 ≈ 20.0).
  EXPECT_EQ(pecah_kata("k250", {20.0, 21.5}), "fc20");
  EXPECT_EQ(pecah_kata("k250", {19.75, 21.75}), "fc19,75");
}

std::vector<std::pair<std::string, std::vector<std::string>>> ringkas(const std::vector<KataKunci>& kk) {
  std::vector<std::pair<std::string, std::vector<std::string>>> r;
  for (const auto& k : kk) r.emplace_back(k.kata, k.varian);
  return r;
}

TEST(KataKunci, StopDanSinonim) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ringkas(daftar_kata_kunci("pekerjaan urugan pasir urugan")),
            (std::vector<std::pair<std::string, V>>{
                {"urugan", V{"urug", "uruk", "timbun"}}, {"pasir", V{"pasir"}}, {"urugan", V{"urug", "uruk", "timbun"}}}));
  EXPECT_EQ(ringkas(daftar_kata_kunci("wc duduk")),
            (std::vector<std::pair<std::string, V>>{{"wc", V{"closet", "kloset", "wc"}}, {"duduk", V{"duduk"}}}));
  EXPECT_EQ(daftar_kata_kunci("rabat")[0].varian, (V{"rabat", "lantai kerja"}));
  EXPECT_EQ(daftar_kata_kunci("anstamping")[0].varian, (V{"aanstamping", "batu kosong"}));
  EXPECT_TRUE(daftar_kata_kunci("").empty());
  EXPECT_TRUE(daftar_kata_kunci("pekerjaan m3 1 dan untuk t tebal").empty());
  // Whole words only: "m2" is a stop word, "m\u00b2" is not; "pasangan" is no stop word.
  EXPECT_EQ(ringkas(daftar_kata_kunci("m2 m\u00b2")).size(), 1u);
  // "pemasangan" holds the root only as "masang".
  EXPECT_EQ(daftar_kata_kunci("pasangan")[0].varian, (V{"pasang", "masang"}));
}

TEST(KataKunci, BerikutnyaBerhentiDiAkhir) {
  PemecahKata kata("dan   bekesting  ");
  auto k = kata_kunci_berikutnya(kata);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->kata, "bekesting");
  EXPECT_EQ(k->varian, std::vector<std::string>{"bekisting"});
  EXPECT_FALSE(kata_kunci_berikutnya(kata));
  EXPECT_FALSE(kata_kunci_berikutnya(kata));
}

// Only markers that name their number take it; any other short word stays a
// word of its own, and thousands points go.
TEST(NormalkanUraian, PenandaDanAngka) {
  const std::pair<const char*, const char*> kasus[] = {
      {"Plat lantai t=12 cm", "plat lantai t 120 mm"},
      {"KM 20x20", "km 20x20"},
      // a size written with a slash is the size its x writes; a fraction is not
      {"kayu kelas II 6/15", "kayu kelas ii 6x15"},
      {"Kolom praktis 15/15", "kolom praktis 15x15"},
      {"Aspal Pen.60/70", "aspal pen.60x70"},
      {"Pasangan dinding 1/2 bata", "pasangan dinding 1 2 bata"},
      {"Pipa PVC 3/16\"", "pipa pvc in3per16ch"},
      {"Downlight 12 Watt LED", "downlight 12 w led"},
      // a whole number written with a decimal zero is that number
      {"Blok beton berat 2,0 ton", "blok beton berat 2 ton"},
      {"Box culvert 2,0 x 2,0 m", "box culvert 200x200"},
      {"ukuran dalam 200 cm x 200 cm", "ukuran dalam 200x200"},
      {"Pasangan 1 m x 2 m2", "pasangan 1 m x 2 m2"},
      {"D 13", "d13"},
      {"Pipa DN 100", "pipa dn100"},
      {"AC split 9.000 BTU", "ac split 9000 btu"},
      {"AC 1 PK 9.000 BTUH", "ac 1 pk 9000 btuh"},
      {"volume 200 m3 s.d 2.000 m3", "volume 200 m3 s.d 2000 m3"},
      // a decimal comma, a code and a point that groups no thousands stay
      {"1,500 kg", "1,500 kg"},
      {"2.2.1.10", "2.2.1.10"},
      {"12.50", "12.50"},
  };
  for (auto [masuk, keluar] : kasus) EXPECT_EQ(normalkan_uraian(masuk), keluar) << masuk;
}

TEST(AkarKata, ImbuhanDilepas) {
  const std::pair<const char*, const char*> kasus[] = {
      {"pemasangan", "pasang"}, {"penggalian", "gali"},     {"pembongkaran", "bongkar"}, {"penebangan", "tebang"},
      {"pengecoran", "cor"},    {"pengecatan", "cat"},       {"penulangan", "tulang"},    {"penyiraman", "siram"},
      {"pengukuran", "ukur"},  {"pekerjaan", "kerja"},      {"perbaikan", "baik"},       {"pelapisan", "lapis"},
      {"perataan", "rata"},     {"pasangan", "pasang"},      {"galian", "gali"},          {"kedalaman", "dalam"},
      {"terpasang", "pasang"},  {"melapisi", "lapis"},       {"pemadatan", "padat"},      {"pembersihan", "bersih"},
      // roots, and words whose stripping would leave too little
      {"keramik", "keramik"},   {"dinding", "dinding"},      {"jalan", "jalan"},          {"besi", "besi"},
      {"papan", "papan"},       {"semen", "semen"},          {"beton", "beton"},          {"d13", "d13"},
  };
  for (auto [kata, akar] : kasus) EXPECT_EQ(akar_kata(kata), akar) << kata;
}

TEST(AkarKata, BentukDalamKataLain) {
  using V = std::vector<std::string>;
  // "pasang" is found in "pemasangan" as masang, "tebang" in "penebangan" as nebang.
  EXPECT_EQ(bentuk_akar("pasang"), (V{"masang"}));
  EXPECT_EQ(bentuk_akar("pemasangan"), (V{"pasang", "masang"}));
  EXPECT_EQ(bentuk_akar("tebang"), (V{"nebang"}));
  // "penggalian" holds gali itself; "pengukuran" holds ukur as ngukur.
  EXPECT_TRUE(bentuk_akar("gali").empty());
  EXPECT_EQ(bentuk_akar("ukur"), (V{"ngukur"}));
  EXPECT_EQ(bentuk_akar("pengupasan"), (V{"upas", "ngupas", "kupas"}));
  EXPECT_TRUE(bentuk_akar("besi").empty());
  EXPECT_TRUE(bentuk_akar("k225").empty());
}

// A length inside a printed range, in millimetres whatever the unit, with
// which of its ends the range leaves out.
TEST(RentangPanjang, DibacaDariUraian) {
  const double tak_hingga = std::numeric_limits<double>::infinity();
  using Rentang = std::tuple<double, double, bool, bool>;  // bawah, atas, bawah terbuka, atas terbuka
  const struct {
    const char* uraian;
    std::vector<Rentang> rentang;
  } kasus[] = {
      {"Penggalian 1 m3 tanah biasa sedalam > 1 m s.d. 2 m untuk volume s.d 200 m3", {{1000, 2000, true, false}}},
      {"Penggalian 1 m3 pasir sedalam > 0 s.d. 1 m cara manual", {{0, 1000, true, false}}},
      {"Penggalian 1 m3 tanah biasa sedalam s.d. 1 m untuk volume s.d. 200 m3", {{0, 1000, false, false}}},
      {"Tebas tebang 1 batang pohon \u2205 > 50 s.d 75 cm", {{500, 750, true, false}}},
      {"Pemotongan Pohon Pilihan diameter >75 cm", {{750, tak_hingga, true, false}}},
      {"Penulangan slab untuk BjTP diameter \u2265 12 mm", {{12, tak_hingga, false, false}}},
      {"Galian struktur kedalaman 0\u20132 m", {{0, 2000, false, false}}},
      // the metre with its prime
      {"Galian tanah sedalam > 1 m' s.d. 2 m'", {{1000, 2000, true, false}}},
      {"1 m3 Pasangan Batu Kosong teratur, beda tinggi > 1 s.d 2 m'", {{1000, 2000, true, false}}},
      // "<" after the joining word leaves the upper end out
      {"Galian tanah biasa mekanis kedalaman 0 s.d. < 2,6 m", {{0, 2600, false, true}}},
      {"Galian tanah biasa mekanis kedalaman 2,6 - < 5 m", {{2600, 5000, false, true}}},
      // the bracketed water-works form; the share of the depth is no length
      {"Menggali 1 m3 tanah biasa sedalam (0 - 40%) Dm atau (0 - <2,64)m' dimuat ke DT", {{0, 2640, false, true}}},
      {"Menggali 1 m3 pasir sedalam (40-75)% Dm atau (2,64 - < 5,0)m' dimuat ke DT", {{2640, 5000, false, true}}},
      {"1 m3 Pasangan batu 1 kg - < 3 kg (lapisan antara)", {}},
      {"beda tinggi 1,5 m'", {}},
      {"Pemasangan 1 m2 keramik 30x30", {}},
  };
  for (const auto& k : kasus) {
    std::vector<Rentang> dapat;
    for (const auto& r : rentang_panjang(k.uraian)) dapat.emplace_back(r.bawah, r.atas, r.bawah_terbuka, r.atas_terbuka);
    EXPECT_EQ(dapat, k.rentang) << k.uraian;
  }
  // A border length belongs to the row that includes it.
  const RentangPanjang sampai_2_6{0, 2600, false, true}, dari_2_6{2600, 5000, false, true}, lebih_1{1000, 2000, true, false};
  EXPECT_FALSE(rentang_memuat_panjang(sampai_2_6, 2600));
  EXPECT_TRUE(rentang_memuat_panjang(dari_2_6, 2600));
  EXPECT_FALSE(rentang_memuat_panjang(lebih_1, 1000));
  EXPECT_TRUE(rentang_memuat_panjang(lebih_1, 2000));
  // A typed range names the printed row it nearly equals, not a wider one.
  const RentangPanjang ketik{2600, 5000, false, true}, dari_2_64{2640, 5000, false, true}, sampai_5_4{0, 5400, false, true};
  EXPECT_TRUE(rentang_sepadan(ketik, dari_2_64));
  EXPECT_FALSE(rentang_sepadan(ketik, sampai_2_6));
  EXPECT_FALSE(rentang_sepadan(ketik, sampai_5_4));
  EXPECT_TRUE(rentang_sepadan({3000, tak_hingga}, {2000, tak_hingga}));
  EXPECT_FALSE(rentang_sepadan({3000, tak_hingga}, {3000, 4000}));
  EXPECT_EQ(mm_dari_normal("1500 mm"), 1500.0);
  EXPECT_EQ(mm_dari_normal("0,75 mm"), 0.75);
  EXPECT_FALSE(mm_dari_normal("1500"));
}

}  // namespace
