#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "dasar/normal.h"
#include "pustaka/usul_ahsp.h"

using namespace inti;

namespace {

using Baris = std::array<const char*, 3>;  // kode, uraian, satuan

Pustaka pustaka_uji(std::initializer_list<Baris> baris) {
  json d = {{"sektor", "ck"}, {"versi", "uji"}, {"sd", json::array()}, {"divisi", json::array()}, {"ahsp", json::array()}};
  for (const auto& b : baris) d["ahsp"].push_back({b[0], b[1], b[2], 0, "", json::array()});
  return urai_pustaka(d.dump(), {});
}

std::vector<std::pair<std::string, uint32_t>> ringkas(const std::vector<UsulanAhsp>& u) {
  std::vector<std::pair<std::string, uint32_t>> r;
  for (const auto& x : u) r.emplace_back(x.kode, x.cocok);
  return r;
}

using Harap = std::vector<std::pair<std::string, uint32_t>>;

TEST(BobotKata, RarityWeights) {
  const struct {
    std::size_t n, df;
    double bobot;
  } kasus[] = {{9, 3, 1.0163}, {9, 1, 1.7094}, {2800, 2800, 0.1}, {9, 0, 0}, {0, 0, 0}};
  for (auto k : kasus) EXPECT_NEAR(bobot_kata(k.n, k.df), k.bobot, 5e-5) << k.n << " " << k.df;
  // A word in every text weighs exactly the base weight.
  EXPECT_EQ(bobot_kata(9, 9), 0.1);
}

// Nine texts; "plester" occurs in three, "sponeng" in one (T ≈ 2.7257).
Pustaka pustaka_sponeng(const char* teks_sponeng, const char* teks_sudut) {
  return pustaka_uji({{"A.1", teks_sudut, "m"},
                      {"A.2", "Pemasangan plesteran skoneng 1 SP : 3 PP", "m"},
                      {"A.3", "Pemasangan plesteran 1 SP : 4 PP tebal 15 mm", "m2"},
                      {"A.4", teks_sponeng, "m"},
                      {"A.5", "Pemasangan keramik lantai 40 x 40 cm", "m2"},
                      {"A.6", "Pengecatan tembok baru 1 lapis plamir, 2 lapis cat penutup", "m2"},
                      {"A.7", "Galian tanah biasa sedalam 1 m", "m3"},
                      {"A.8", "Urugan pasir bawah pondasi", "m3"},
                      {"A.9", "Pemasangan kusen pintu kayu kelas I", "m3"}});
}

TEST(UsulkanAhsp, ContohBobotDanPenanda) {
  const struct {
    const char* sponeng;
    const char* sudut;
    Harap harap;
  } kasus[] = {
      // 1.7094 / 2.7257 = 0.6271; each plaster text 0.3729, the one in the
      // BoQ unit first among the equal scores.
      {"Pembuatan sponeng lebar 1 cm", "Pemasangan plesteran sudut tali air 1 SP : 3 PP",
       {{"A.4", 63}, {"A.3", 37}, {"A.1", 37}, {"A.2", 37}}},
      // A marker the query does not answer takes 0.12 of T: 0.5071 stays,
      // 0.2529 falls below 0.35.
      {"Pembuatan sponeng lebar 1 cm, setiap tambah 1 cm", "Pemasangan plesteran sudut tali air secara mekanis",
       {{"A.4", 51}, {"A.3", 37}, {"A.2", 37}}},
  };
  for (const auto& k : kasus) {
    const Pustaka p = pustaka_sponeng(k.sponeng, k.sudut);
    EXPECT_EQ(ringkas(usulkan_ahsp(p, "plester sponeng", "m2")), k.harap) << k.sponeng;
  }
  // Answering the marker keeps the full score.
  const Pustaka p = pustaka_sponeng("Pembuatan sponeng lebar 1 cm, setiap tambah 1 cm", "Plesteran sudut");
  EXPECT_EQ(usulkan_ahsp(p, "plester sponeng tambah", "m").at(0).kode, "A.4");
  EXPECT_EQ(usulkan_ahsp(p, "plester sponeng tambah", "m").at(0).cocok, 77u);  // (1.7094 + w(tambah)) / T
}

TEST(UsulkanAhsp, TanpaKataKunciAtauTakDikenal) {
  const Pustaka p = pustaka_sponeng("Pembuatan sponeng lebar 1 cm", "Pemasangan plesteran sudut");
  for (const char* q : {"", "pekerjaan untuk", "m2 dan m3", "wastafel porselen"})
    EXPECT_TRUE(usulkan_ahsp(p, q, "m2").empty()) << q;
  EXPECT_TRUE(usulkan_ahsp(pustaka_uji({}), "plester", "m2").empty());
}

TEST(UsulkanAhsp, UrutanSetaraSkor) {
  // Every text has every keyword (score 1): the primary form present ranks
  // first, a removal the query does not ask for last, then library order.
  const Pustaka p = pustaka_uji({{"B.1", "Pembongkaran pasangan bata urugan", "m3"},
                                 {"B.2", "Timbunan pasangan bata", "m3"},
                                 {"B.3", "Urugan pasangan bata", "m2"},
                                 {"B.4", "Urugan pasangan bata kosong", "m3"},
                                 {"B.5", "Urugan pasangan bata merah", "m3"}});
  EXPECT_EQ(ringkas(usulkan_ahsp(p, "urugan pasangan bata", "m3")),
            (Harap{{"B.4", 100}, {"B.5", 100}, {"B.3", 100}, {"B.2", 100}}));
  EXPECT_EQ(ringkas(usulkan_ahsp(p, "urugan pasangan bata", "m2")),
            (Harap{{"B.3", 100}, {"B.4", 100}, {"B.5", 100}, {"B.2", 100}}));
  // The removal answered, the dismantling comes first in library order.
  EXPECT_EQ(usulkan_ahsp(p, "bongkar urugan pasangan bata", "m3").at(0).kode, "B.1");
}

TEST(PenandaTidakCocok, Aturan) {
  const struct {
    const char* ahsp;
    const char* kueri;
    bool tidak_cocok;
  } kasus[] = {
      {"pengecatan setiap tambah 1 lapis", "pengecatan tembok", true},
      {"pengecatan setiap tambah 1 lapis", "pengecatan tambah lapis", false},
      {"pemasangan dinding bata tebal 1 batu", "dinding bata", true},
      {"pemasangan dinding bata tebal 1 batu", "dinding bata 1 batu", false},
      {"pemasangan dinding bata tebal 1 batu", "dinding bata satu batu", false},
      {"galian tanah secara mekanis", "galian tanah", true},
      {"galian tanah secara mekanis", "galian tanah mekanis", false},
      {"galian tanah secara mekanis", "galian tanah dengan alat", false},
      {"galian tanah biasa", "galian", false},
      // What the analysis leaves out is what the query asks for.
      {"lantai beton tanpa tulangan tebal 10 cm", "besi tulangan", true},
      {"lantai beton tanpa tulangan tebal 10 cm", "beton tanpa tulangan", false},
      {"lantai beton tanpa tulangan tebal 10 cm", "lantai beton", false},
      {"sumur resapan tanpa tutup beton", "tutup beton", true},
      {"lantai beton tanpatulangan", "tulangan", false},  // only the word "tanpa"
      {"beton", "tanpa", false},
      // The use count asked for is not the analysis's.
      {"bekisting untuk balok beton pracetak 10 12 kali pakai", "bekisting 2 kali pakai", true},
      {"bekisting untuk balok beton pracetak 10 12 kali pakai", "bekisting 12 kali pakai", false},
      {"bekisting untuk kolom 3 kali pakai", "bekisting kolom 3 kali pakai", false},
      {"bekisting untuk kolom 3 kali pakai", "bekisting kolom", false},
      {"bekisting batako", "bekisting 2 kali pakai", true},  // none stated is not the one asked
      {"bekisting batako 2 kali pakai", "bekisting 2 kali pakai", false},
  };
  for (auto k : kasus) EXPECT_EQ(penanda_tidak_cocok(k.ahsp, k.kueri), k.tidak_cocok) << k.ahsp << " / " << k.kueri;
}

TEST(BongkarTidakCocok, Aturan) {
  const struct {
    const char* ahsp;
    const char* kueri;
    bool tidak_cocok;
  } kasus[] = {
      {"pembongkaran pasangan bata", "pasangan bata", true},
      {"pembongkaran pasangan bata", "bongkar pasangan bata", false},
      {"pembongkaran pasangan bata", "membongkar pasangan bata", false},
      {"mengangkut tanah hasil galian", "angkut tanah", true},
      {"mengangkut tanah hasil galian", "mengangkut tanah", false},
      {"pencucian pasir", "pencuci pasir", false},  // the six-letter stem is enough
      {"pasangan bata pembongkaran", "pasangan bata", false},  // only the first word counts
      {"pembongkaranbeton", "beton", false},
      {"", "beton", false},
  };
  for (auto k : kasus) EXPECT_EQ(bongkar_tidak_cocok(k.ahsp, k.kueri), k.tidak_cocok) << k.ahsp << " / " << k.kueri;
}

TEST(HitungKataCocok, KataDanKode) {
  const struct {
    const char* kueri;
    const char* kode;
    const char* teks;
    std::size_t jumlah;
    bool semua;
  } kasus[] = {
      {"urugan pasir", "1.1", "timbunan pasir bawah pondasi", 2, true},  // a variant is enough
      {"2.2 beton", "2.2.1.4", "beton mutu fc21,7", 2, true},           // a code-like word through the code
      {"2.2 beton", "3.2.2", "beton 2.2", 2, true},                     // or through the text
      {"beton", "beton.1", "pasangan bata", 0, false},                   // a plain word never through the code
      {"a.1.01 galian", "a.1.01.a.1", "galian tanah biasa", 2, true},
      {"22 galian", "221.1", "galian", 2, true},                         // digits only: code-like too
      {"22x galian", "22x.1", "galian", 1, false},
      {"pekerjaan untuk", "1.1", "pekerjaan untuk", 0, false},          // no keywords: never all
      // A number matches a whole number only, wherever it stands.
      {"pipa 25", "", "pipa pvc 25 mm", 2, true},
      {"pipa 25", "", "pipa pvc 125 mm", 1, false},
      {"pipa 25", "", "pipa pvc 250 mm", 1, false},
      {"pipa 2,5", "", "pipa galvanis 12,5 mm", 1, false},
      {"pipa 5", "", "pipa galvanis 2,5 mm", 1, false},
      {"beton 25", "", "beton mutu fc25 mpa", 2, true},
  };
  for (auto k : kasus) {
    auto h = hitung_kata_cocok(daftar_kata_kunci(k.kueri), k.kode, k.teks);
    EXPECT_EQ(h.jumlah, k.jumlah) << k.kueri << " / " << k.teks;
    EXPECT_EQ(h.semua, k.semua) << k.kueri << " / " << k.teks;
  }
  EXPECT_EQ(kode_untuk_cocok(daftar_kata_kunci("galian tanah"), "A.1.01"), "");
  EXPECT_EQ(kode_untuk_cocok(daftar_kata_kunci("a.1.01 galian"), "A.1.01.a.1"), "a.1.01.a.1");
}

// A use count is asked with its number, which is then no keyword of its own,
// and "2 kali" is never found inside "12 kali".
TEST(HitunganPakai, AngkaUtuh) {
  const struct {
    const char* kueri;
    const char* teks;
    bool semua;
  } kasus[] = {
      {"bekisting 2 kali pakai", "pembuatan 1 m2 bekisting untuk balok beton pracetak 10 12 kali pakai", false},
      {"bekisting 2 kali pakai", "pemasangan 1 m2 bekisting untuk balok 2 kali pakai", true},
      {"bekisting 12 kali pakai", "pembuatan 1 m2 bekisting untuk balok beton pracetak 10 12 kali pakai", true},
      {"bekisting 3 kali pakai", "pemasangan 1 m2 bekisting untuk kolom 3 kali pakai", true},
      {"bekisting 3 kali pakai", "pemasangan 1 m2 bekisting untuk kolom 13 kali pakai", false},
      {"batu kali", "bekisting batu 3 kali pakai", false},  // the stone is no count
  };
  for (auto k : kasus) {
    auto kunci = daftar_kata_kunci(k.kueri);
    kali_sebagai_hitungan(kunci, k.kueri);
    EXPECT_EQ(hitung_kata_cocok(kunci, "2.2.1.3", k.teks).semua, k.semua) << k.kueri << " / " << k.teks;
  }
  auto kunci = daftar_kata_kunci("bekisting 2 kali pakai");
  kali_sebagai_hitungan(kunci, "bekisting 2 kali pakai");
  std::vector<std::string> kata;
  for (const auto& k : kunci) kata.push_back(k.kata);
  EXPECT_EQ(kata, (std::vector<std::string>{"bekisting", "kali", "pakai"}));
  EXPECT_EQ(kunci[1].varian, (std::vector<std::string>{"2 kali"}));
}

TEST(JumlahKataUtama, HanyaBentukPertama) {
  const auto k = daftar_kata_kunci("urugan pasir");
  EXPECT_EQ(jumlah_kata_utama(k, "urugan pasir"), 2u);
  EXPECT_EQ(jumlah_kata_utama(k, "timbunan pasir"), 1u);  // timbun is a variant, not the primary form
  EXPECT_EQ(jumlah_kata_utama({}, "urugan"), 0u);
}

TEST(CalonSebagian, MelewatkanSatuKata) {
  const Pustaka p = pustaka_uji({{"A.1.01.a.1", "Galian tanah biasa", "m3"},
                                 {"A.1.02.1", "Galian batu", "m3"},
                                 {"A.2.01", "Pembongkaran galian batu lama", "m3"},
                                 {"B.1", "Timbunan tanah", "m3"}});
  const auto k = daftar_kata_kunci("a.1.01 galian batu");
  PindaiSebagian pindai{k, "a.1.01 galian batu", p};
  std::vector<std::tuple<std::size_t, unsigned, std::size_t>> dapat;
  while (auto c = calon_sebagian_berikutnya(pindai)) dapat.emplace_back(c->cocok, c->kunci, c->indeks);
  // The code keyword matches A.1.01.a.1 through its lower-case code; the
  // missing primary forms count, a removal verb adds 100.
  EXPECT_EQ(dapat, (std::vector<std::tuple<std::size_t, unsigned, std::size_t>>{{2, 2, 0}, {2, 1, 1}, {2, 101, 2}}));
}

// A near miss without the query's first word, the head of an Indonesian
// name, is marked so that it comes after those with it; the loose scan that
// lets several words go keeps only those with it.
TEST(CalonSebagian, TanpaKataPertamaDitandai) {
  const Pustaka p = pustaka_uji({{"6.1.1", "Pemasangan 1 unit roof tank fiberglass 2 m3", "unit"},
                                 {"6.2.1", "Pemasangan 1 set biofilter anaerobic aerobic", "set"},
                                 {"6.2.2", "Pembuatan septik tank pasangan bata", "unit"}});
  using Calon = std::vector<std::pair<std::size_t, bool>>;
  const auto indeks = [&](const char* q, std::size_t boleh_hilang) {
    const auto k = daftar_kata_kunci(normalkan_uraian(q));
    PindaiSebagian pindai{k, q, p, 0, boleh_hilang};
    Calon dapat;
    while (auto c = calon_sebagian_berikutnya(pindai)) dapat.emplace_back(c->indeks, c->tanpa_kepala);
    return dapat;
  };
  // The roof tank comes, marked as lacking "septic".
  EXPECT_EQ(indeks("septic tank", 1), (Calon{{0, true}, {1, false}, {2, false}}));
  EXPECT_EQ(indeks("tank septic", 1), (Calon{{0, false}, {1, true}, {2, false}}));
  EXPECT_EQ(indeks("lift penumpang", 1), Calon{});
  // Letting two words go, the roof tank ("pemasangan … tank") stays out.
  EXPECT_EQ(indeks("septic tank pasangan bata", 2), (Calon{{1, false}, {2, false}}));
}

TEST(MutuBeton, DalamTeks) {
  EXPECT_EQ(mutu_beton_dalam_teks({"beton fc25 dan fc30", "lantai fc25,5 fc30"}), (std::vector<double>{25, 25.5, 30}));
  // Not grades: "fc" alone, a word that only contains fc, unreadable numbers;
  // grades that are not finite are dropped.
  EXPECT_EQ(mutu_beton_dalam_teks({"fc beton", "afc20 fc2x", "fcnan fcinf", "", " fc7,4  fc9,8"}),
            (std::vector<double>{7.4, 9.8}));
  const struct {
    const char* token;
    std::optional<double> mutu;
  } kasus[] = {{"fc19,3", 19.3}, {"fc+20", 20.0}, {"fc2e1", 20.0}, {"fc", std::nullopt},
               {"fc19,3,1", std::nullopt}, {"fc+-2", std::nullopt}, {"k225", std::nullopt}};
  for (auto k : kasus) EXPECT_EQ(angka_mutu_beton(k.token), k.mutu) << k.token;
  EXPECT_TRUE(std::isnan(*angka_mutu_beton("fcnan")));
}

TEST(SatuanSama, BentukNormal) {
  const struct {
    const char* a;
    const char* b;
    bool sama;
  } kasus[] = {{"M2", "m\u00b2", true}, {"meter persegi", "m2", true}, {"Buah", "unit", true},
               {"m'", "m1", true},      {"m2", "m3", false},           {"", "", false},
               {"  ", " ", false},      {"ls", "paket", true},         {"zak", "zak", true}};
  for (auto k : kasus) EXPECT_EQ(satuan_sama(k.a, k.b), k.sama) << k.a << " / " << k.b;
}

TEST(BuangUkuranDanLetak, Contoh) {
  const std::pair<const char*, const char*> kasus[] = {
      {"plesteran tebal 15 mm untuk dinding", "plesteran"},
      {"galian tanah di bawah air", "galian tanah air"},
      {"t15cm beton", "beton"},
      {"urugan pasir tebal 5 cm", "urugan pasir"},
      {"lantai kerja 7,5 cm bawah pondasi", "lantai kerja"},
      {"kolom 15x15", "kolom 15x15"},
      {"", ""},
  };
  for (auto [masuk, keluar] : kasus) EXPECT_EQ(buang_ukuran_dan_letak(masuk), keluar) << masuk;
}

}  // namespace
