/*
 * Tests the import of a regional price list, from the text of one cell to prices stored in a
 * project. Rows are collected from a sheet by a column map, matched to the project's components by
 * name, and their prices converted to each component's unit; the best proposal may be picked
 * automatically or left to the user. The first tests call these functions directly on small
 * sheets, the later ones run harga.impor_periksa and then harga.impor_terapkan on a database. The
 * last test carries proposals from one operation to the other in a session and takes the import
 * back with one undo.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include "dasar/base64.h"
#include "dasar/skema.h"
#include "harga/impor_ssh.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

// Dots group thousands and a comma starts the decimals, so "12.500" is 12500 but "12,5" is 12.5. A
// cell without digits gives no value rather than 0, which lets callers tell a heading or a dash
// from a price.
TEST(HargaSel, TeksHargaDaftar) {
  const std::pair<const char*, std::optional<double>> kasus[] = {
      {"Rp 12.500", 12500}, {"rp12500", 12500},     {"RP 12.500", 12500}, {"Rp 65.000,-", 65000},
      {"65.000,00", 65000}, {"1.250.000", 1250000}, {" 950 ", 950},            {"", std::nullopt},
      {"-", std::nullopt},  {"Rp", std::nullopt},   {"harga", std::nullopt},   {"12,5", 12.5},
  };
  for (const auto& [teks, harap] : kasus) EXPECT_EQ(baca_harga_sel(teks), harap) << teks;
}

// Covers the ways a row drops out: an empty description, a row too short to reach the price
// column, a price of 0, a negative price and a wholly empty row. A missing unit or code is no
// reason to drop one, as the last row shows.
TEST(BarisSsh, BarisTanpaUraianAtauHargaDilewati) {
  Lembar l{"SSH",
           {{"Kode", "Uraian", "Satuan", "Harga"},
            {"1.1", "Semen Portland 50 kg", "Zak", "Rp 65.000"},
            {"1.2", "", "m3", "250000"},
            {"1.3", "Pasir pasang", "m3"},
            {"1.4", "Kayu kelas II", "m3", "0"},
            {"1.5", "Paku 5 cm", "kg", "-20000"},
            {},
            {"", " Bata merah ", "", "850"}}};
  PetaSsh p;
  p.kode = 0;
  p.uraian = 1;
  p.satuan = 2;
  p.harga = 3;
  auto b = kumpulkan_baris_ssh(l, p);
  ASSERT_EQ(b.size(), 2u);
  // Row numbers count from 1 and include the heading and the skipped rows, so they agree with what
  // a user sees in a spreadsheet: the first goods row is 2 and "Bata merah" is 8.
  EXPECT_EQ(b[0].baris, 2u);
  EXPECT_EQ(b[0].kode, "1.1");
  EXPECT_EQ(b[1].baris, 8u);
  EXPECT_EQ(b[1].uraian, "Bata merah");
  EXPECT_EQ(b[1].satuan, "");
  EXPECT_EQ(b[1].harga, 850);
  // Starting at the heading: a heading without a price still drops out.
  p.baris_mulai = 0;
  EXPECT_EQ(kumpulkan_baris_ssh(l, p).size(), 2u);
  // The start row counts from 0, unlike the reported numbers. The sheet has eight rows, so 8 is
  // the first position past its end and must give an empty result, not a read beyond the rows.
  p.baris_mulai = 8;
  EXPECT_TRUE(kumpulkan_baris_ssh(l, p).empty());
}

// Puts the heading on top, so the first row a test passes in is reported as row 2, the second as
// row 3, and so on. The row numbers expected in the tests below rest on this.
Lembar lembar_ssh(std::vector<std::vector<std::string>> baris) {
  baris.insert(baris.begin(), {"Kode", "Uraian", "Satuan", "Harga"});
  return Lembar{"SSH", std::move(baris)};
}

// Leaves the specification column unmapped, which is why proposals made through cocokkan carry an
// empty spesifikasi.
PetaSsh peta_ssh() {
  PetaSsh p;
  p.kode = 0;
  p.uraian = 1;
  p.satuan = 2;
  p.harga = 3;
  return p;
}

// Runs collecting and matching in one go. With semua true a component that no work item uses is
// kept in the result; with false it is left out.
json cocokkan(std::vector<std::vector<std::string>> baris, std::vector<KomponenSsh> komponen, bool semua = true) {
  return cocokkan_ssh(kumpulkan_baris_ssh(lembar_ssh(std::move(baris)), peta_ssh()), komponen, semua);
}

// The last two numbers are the current price and the number of uses. The price comes back as
// harga_lama, and a use count of 0 drops the component when semua is false.
const KomponenSsh SEMEN{"M.1", "Semen Portland", "kg", "B", 1800, 2};
const KomponenSsh PASIR{"M.6", "Pasir pasang", "m3", "B", 0, 1};

TEST(CocokSsh, HargaPerZakMenjadiHargaPerKg) {
  json h = cocokkan({{"1.1.7.01.01.01.001", "Semen Portland 50 kg", "Zak", "Rp 65.000,-"},
                     {"1.1.7.01.01.01.002", "Semen Portland", "Zak", "64000"},
                     {"1.1.7.01.01.02.001", "Pasir pasang", "M3", "250.000"},
                     {"1.1.7.01.03.01.001", "Besi beton polos", "Kg", "14.500"},
                     {"1.1.7.01.01.01.003", "Semen putih 40 kg", "Zak", "95.000"}},
                    {SEMEN, PASIR, {"M.99", "Besi beton ulir", "kg", "B", 0, 0}}, false);
  // The keyword weights in the scores below depend on the whole list. With five rows, "semen"
  // stands in three and weighs ln(6/4) + 0.1 = 0.505, while "portland" stands in two and weighs
  // ln(6/3) + 0.1 = 0.793; together they make 1.2986. Adding or removing a row here changes the
  // expected scores.
  EXPECT_EQ(h["baris_ssh"], 5);
  EXPECT_EQ(h["jumlah"], 2);  // the unused component is left out
  EXPECT_EQ(h["berusulan"], 2);
  const json& semen = h["komponen"][0];
  EXPECT_EQ(semen["pilih"], 0);
  EXPECT_EQ(semen["harga_lama"], 1800.0);
  ASSERT_EQ(semen["usulan"].size(), 3u);
  // Both keywords found (share 1), two of three lettered words covered: 0.85 + 0.1.
  EXPECT_EQ(semen["usulan"][0], (json{{"baris", 2}, {"cocok", 95}, {"harga", 65000.0}, {"harga_proyek", 1300.0},
                                      {"kata_beda", nullptr}, {"kode", "1.1.7.01.01.01.001"},
                                      {"konversi", "Rp 65.000 per Zak ÷ 50 kg"}, {"satuan", "Zak"}, {"satuan_kosong", false},
                                      {"satuan_sama", true}, {"spesifikasi", ""}, {"uraian", "Semen Portland 50 kg"}}));
  // A bag without a stated weight cannot be reconciled with kg: 1.0 × 0.75.
  EXPECT_EQ(semen["usulan"][1]["cocok"], 75);
  // With no weight to divide by, the price stays 64000 per bag. The proposal is still shown, but
  // marked as being in another unit.
  EXPECT_EQ(semen["usulan"][1]["satuan_sama"], false);
  EXPECT_EQ(semen["usulan"][1]["konversi"], nullptr);
  EXPECT_EQ(semen["usulan"][1]["harga_proyek"], 64000.0);
  // Only the rarer keyword "semen" found: ln(6/4)+0.1 of 1.2986 × 0.85 + 0.15/3.
  EXPECT_EQ(semen["usulan"][2]["cocok"], 38);
  // The 40 kg in the description is the divisor: 95000 / 40 = 2375 per kg. The price is converted
  // even though the match is weak.
  EXPECT_EQ(semen["usulan"][2]["harga_proyek"], 2375.0);
  // The full name and the unit both match, and the capital M3 counts as m3, so nothing is taken
  // off the score.
  EXPECT_EQ(h["komponen"][1]["usulan"][0]["cocok"], 100);

}

// Checks the order of the proposals, the limit of four and when the first one is picked. A pick
// needs a matching unit and a lead over the runner-up, so two equally good rows leave the choice
// to the user.
TEST(CocokSsh, UrutanPilihanOtomatisDanBatasEmpat) {
  struct Kasus {
    const char* nama;
    std::vector<std::vector<std::string>> baris;
    KomponenSsh komponen;
    std::vector<uint64_t> urut_baris;
    json pilih;
  };
  // The expected rows follow from the heading in row 1. In the case with six goods, the exact name
  // in row 5 comes first, rows 2 to 4 follow in list order, and row 6, as good as those three,
  // falls to the limit of four. In the case before it the row priced per kg leads because the bags
  // state no weight, which lowers their score.
  const Kasus kasus[] = {
      {"satuan beda tidak pernah dipilih", {{"", "Semen Portland", "Zak", "64000"}}, SEMEN, {2}, nullptr},
      {"berat kemasan di luar 0..100 kg tidak mengubah satuan",
       {{"", "Semen Portland 150 kg", "Zak", "64000"}, {"", "Semen Portland 0 kg", "Zak", "64000"}}, SEMEN, {2, 3},
       nullptr},
      {"skor sama: baris lebih atas dulu, selisih 0 tidak dipilih",
       {{"", "Pasir pasang", "m3", "250000"}, {"", "Pasir pasang", "M3", "240000"}}, PASIR, {2, 3}, nullptr},
      {"satuan yang cocok (kg) di atas zak tanpa berat; sak dan Zak sama, baris atas dulu",
       {{"", "Semen Portland", "sak", "64000"}, {"", "Semen Portland", "Zak", "64000"}, {"", "Semen Portland", "kg", "1300"}},
       SEMEN, {4, 2, 3}, 0},
      {"paling banyak empat usulan",
       {{"", "Pasir pasang a", "m3", "1"}, {"", "Pasir pasang b", "m3", "2"}, {"", "Pasir pasang c", "m3", "3"},
        {"", "Pasir pasang", "m3", "4"}, {"", "Pasir pasang d", "m3", "5"}, {"", "Pasir urug", "m3", "6"}},
       PASIR, {5, 2, 3, 4}, 0},
      {"nama tanpa kata kunci", {{"", "Pasir pasang", "m3", "250000"}}, {"X.1", "-", "m3", "B", 0, 1}, {}, nullptr},
  };
  for (const auto& k : kasus) {
    json h = cocokkan(k.baris, {k.komponen});
    const json& c = h["komponen"][0];
    std::vector<uint64_t> urut;
    for (const json& u : c["usulan"]) urut.push_back(u["baris"]);
    EXPECT_EQ(urut, k.urut_baris) << k.nama;
    EXPECT_EQ(c["pilih"], k.pilih) << k.nama;
    // A component without any proposal, such as the one named "-", still counts and stays in the
    // result.
    EXPECT_EQ(h["jumlah"], 1) << k.nama;
  }
}

// A list with a specification column, as many regions publish it.
json usulan_dengan_spesifikasi(std::vector<std::string> baris, const KomponenSsh& komponen) {
  // Builds a list with a single goods row, so it is row 2 and has no rival that could hold back
  // the automatic pick. The return by value copies the component out of the temporary result.
  Lembar l{"SSH", {{"Kode", "Uraian", "Spesifikasi", "Satuan", "Harga"}, std::move(baris)}};
  PetaSsh p;
  p.kode = 0;
  p.uraian = 1;
  p.spesifikasi = 2;
  p.satuan = 3;
  p.harga = 4;
  return cocokkan_ssh(kumpulkan_baris_ssh(l, p), {komponen}, true)["komponen"][0];
}

// A price per bag, per person-day, per cubic metre or per kg becomes the
// price per the component's unit; the content of a bag may stand in the
// description or in the specification column.
TEST(CocokSsh, HargaDikonversiKeSatuanKomponen) {
  struct Kasus {
    std::vector<std::string> baris;
    KomponenSsh komponen;
    double harga_proyek;
    const char* konversi;
  };
  // The factor comes from the bag weight, from 7 working hours in a person-day or from 1000 litres
  // in a cubic metre. It divides when the list's unit is the larger one and multiplies when it is
  // the smaller. The result is rounded to two decimals: 110000 / 7 = 15714.29.
  const Kasus kasus[] = {
      {{"1.1.7.01.01.01.001", "Semen Portland", "Spesifikasi 50 kg", "zak", "68.500"}, SEMEN, 1370,
       "Rp 68.500 per zak ÷ 50 kg"},
      {{"5.1.02.02.01.003", "Pekerja", "", "OH", "110.000"}, {"L01", "Pekerja", "Jam", "A", 0, 1}, 15714.29,
       "Rp 110.000 per OH ÷ 7 Jam"},
      {{"", "Pekerja", "", "jam", "15.000"}, {"L.01", "Pekerja", "OH", "A", 0, 1}, 105000, "Rp 15.000 per jam × 7 jam"},
      {{"", "Air bersih", "PDAM", "m3", "25.000"}, {"M.120", "Air", "liter", "B", 0, 1}, 25,
       "Rp 25.000 per m3 ÷ 1000 liter"},
      {{"", "Semen Portland", "PCC 40 kg", "kg", "1.500"}, {"M.1a", "Semen Portland", "zak", "B", 0, 1}, 60000,
       "Rp 1.500 per kg × 40 kg"},
  };
  for (const auto& k : kasus) {
    const json c = usulan_dengan_spesifikasi(k.baris, k.komponen);
    ASSERT_EQ(c["usulan"].size(), 1u) << k.konversi;
    const json& u = c["usulan"][0];
    EXPECT_EQ(u["harga_proyek"], k.harga_proyek) << k.konversi;
    EXPECT_EQ(u["konversi"], k.konversi);
    // After a conversion the unit counts as the same, and that is what allows the row to be picked
    // in the last check of this loop.
    EXPECT_EQ(u["satuan_sama"], true) << k.konversi;
    EXPECT_EQ(u["spesifikasi"], k.baris[2]) << k.konversi;
    EXPECT_EQ(c["pilih"], 0) << k.konversi;
  }
  // A bag whose content is stated nowhere stays a price per bag, offered only.
  const json c = usulan_dengan_spesifikasi({"", "Semen Portland", "Tipe I", "zak", "68.500"}, SEMEN);
  // "Tipe I" gives no weight, so the price is passed on undivided and the unit stays different.
  EXPECT_EQ(c["usulan"][0]["harga_proyek"], 68500.0);
  EXPECT_EQ(c["usulan"][0]["satuan_sama"], false);
  EXPECT_EQ(c["pilih"], nullptr);
}

// Part of a regional list: the goods that surround the one being matched.
const std::vector<std::vector<std::string>> BAHAN_LAIN = {
    {"1.1.7.01.01.01.001", "Semen Portland 50 kg", "Zak", "65.000"},
    {"1.1.7.01.01.02.001", "Pasir pasang", "M3", "250.000"},
    {"1.1.7.01.01.02.003", "Pasir beton", "M3", "285.000"},
    {"1.1.7.01.01.02.004", "Pasir urug", "M3", "150.000"},
    {"1.1.7.01.01.03.001", "Batu kali", "M3", "285.000"},
    {"1.1.7.01.01.03.002", "Batu pecah mesin 2/3", "M3", "310.000"},
    {"1.1.7.01.02.01.001", "Bata merah", "Bh", "850"},
    {"1.1.7.01.03.01.002", "Besi beton ulir", "Kg", "15.500"},
    {"1.1.7.01.03.02.001", "Kawat beton", "Kg", "25.000"},
    {"1.1.7.01.03.03.001", "Paku 5 cm - 10 cm", "Kg", "22.000"},
    {"1.1.7.01.04.01.002", "Kayu kelas II balok", "M3", "6.500.000"},
    {"1.1.7.01.04.03.001", "Multiplek tebal 9 mm", "Lbr", "145.000"},
    {"1.1.7.01.05.01.001", "Keramik lantai 40x40", "M2", "95.000"},
    {"1.1.7.01.06.01.001", "Seng gelombang BJLS 0,20", "Lbr", "65.000"},
    {"1.1.7.01.07.01.004", "Pipa PVC AW 4 inci", "Btg", "210.000"},
    {"1.1.7.01.08.01.001", "Genteng beton", "Bh", "6.500"},
};

// A row that says interior for a component that says eksterior is offered
// with the contradiction named, never chosen by itself; the same row is
// chosen for the interior paint.
TEST(CocokSsh, KataPembedaMenahanPilihanOtomatis) {
  auto daftar = BAHAN_LAIN;
  // The sixteen goods of BAHAN_LAIN fill rows 2 to 17, so the interior paint becomes row 18 and
  // the plain bars row 19. Inserting goods into BAHAN_LAIN shifts the row numbers expected below.
  daftar.push_back({"1.1.7.01.09.01.002", "Cat Tembok Interior", "Kg", "45.000"});
  daftar.push_back({"1.1.7.01.03.01.001", "Besi beton polos", "Kg", "14.500"});
  struct Kasus {
    KomponenSsh komponen;
    uint64_t baris;
    json kata_beda, pilih;
  };
  // The first two cases meet the same paint row, and the component's own name decides whether it
  // is a contradiction. The two kinds of bars stand in one list here, and each component must find
  // its own without a warning.
  const Kasus kasus[] = {
      {{"M.140", "Cat tembok eksterior", "kg", "B", 0, 1}, 18, "interior, bukan eksterior", nullptr},
      {{"M.139", "Cat tembok interior", "kg", "B", 0, 1}, 18, nullptr, 0},
      {{"M.57", "Besi beton ulir", "kg", "B", 0, 1}, 9, nullptr, 0},
      {{"M.56", "Besi beton polos", "kg", "B", 0, 1}, 19, nullptr, 0},
      {{"M.6", "Pasir beton", "m3", "B", 0, 1}, 4, nullptr, 0},
  };
  for (const auto& k : kasus) {
    const json c = cocokkan(daftar, {k.komponen})["komponen"][0];
    ASSERT_FALSE(c["usulan"].empty()) << k.komponen.nama;
    EXPECT_EQ(c["usulan"][0]["baris"], k.baris) << k.komponen.nama;
    EXPECT_EQ(c["usulan"][0]["kata_beda"], k.kata_beda) << k.komponen.nama;
    EXPECT_EQ(c["pilih"], k.pilih) << k.komponen.nama;
  }
  // Only the rival row: besi beton polos is offered for ulir, not chosen.
  const json c = cocokkan({BAHAN_LAIN[0], {"", "Besi beton polos", "Kg", "14.500"}}, {{"M.57", "Besi beton ulir", "kg", "B", 0, 1}})
                     ["komponen"][0];
  // The text names the list's word first and the component's second.
  EXPECT_EQ(c["usulan"][0]["kata_beda"], "polos, bukan ulir");
  EXPECT_EQ(c["pilih"], nullptr);
}

// Classes, grades and sizes that differ set goods apart: the row is offered
// with the difference named, never chosen by itself, and ranks below a row
// of the component's own class.
TEST(CocokSsh, KelasMutuDanUkuranBedaDiperingatkan) {
  // The rest of a list, without the goods the cases name.
  std::vector<std::vector<std::string>> lain;
  // Goods of the same families as the cases are taken out, so that each case alone decides which
  // rivals are in the list. Were "Besi beton ulir" to stay, for example, the D10 component would
  // have a second candidate without a size.
  for (const auto& b : BAHAN_LAIN)
    if (b[1].find("Besi") == std::string::npos && b[1].find("Multiplek") == std::string::npos &&
        b[1].find("Keramik") == std::string::npos && b[1].find("Kayu") == std::string::npos)
      lain.push_back(b);
  struct Kasus {
    std::vector<std::vector<std::string>> baris;
    KomponenSsh komponen;
    json kata_beda, pilih;
    const char* uraian_pertama;
  };
  // Grade, strength, diameter, thickness and tile format are each compared as a number with its
  // mark, so K-300 against K-250 is a difference although the other words agree. The third case
  // has both classes in the list: the row of class B must come first, without a warning, and be
  // picked.
  const Kasus kasus[] = {
      {{{"", "Agregat kelas A", "m3", "365.000"}}, {"M27", "Agregat Kelas B", "m3", "B", 0, 1}, "kelas A, bukan kelas B",
       nullptr, "Agregat kelas A"},
      {{{"", "Agregat kelas A", "m3", "365.000"}}, {"M29", "Agregat Kelas S", "m3", "B", 0, 1}, "kelas A, bukan kelas S",
       nullptr, "Agregat kelas A"},
      {{{"", "Agregat kelas A", "m3", "365.000"}, {"", "Agregat kelas B", "m3", "340.000"}},
       {"M27", "Agregat Kelas B", "m3", "B", 0, 1}, nullptr, 0, "Agregat kelas B"},
      {{{"", "Beton ready mix K-300", "m3", "1.150.000"}}, {"M.85", "Beton ready mix K-250", "m3", "B", 0, 1},
       "K-300, bukan K-250", nullptr, "Beton ready mix K-300"},
      {{{"", "Beton ready mix fc' 25 MPa", "m3", "1.100.000"}}, {"M.86", "Beton ready mix fc' 30 MPa", "m3", "B", 0, 1},
       "fc' 25, bukan fc' 30", nullptr, "Beton ready mix fc' 25 MPa"},
      {{{"", "Besi beton ulir D13", "kg", "15.500"}}, {"M.57", "Besi beton ulir D10", "kg", "B", 0, 1}, "D13, bukan D10",
       nullptr, "Besi beton ulir D13"},
      {{{"", "Multiplek tebal 12 mm", "lbr", "185.000"}}, {"M.70", "Multiplek tebal 9 mm", "lbr", "B", 0, 1},
       "12 mm, bukan 9 mm", nullptr, "Multiplek tebal 12 mm"},
      {{{"", "Keramik lantai 30x30", "m2", "75.000"}}, {"M.90", "Keramik lantai 40x40", "m2", "B", 0, 1},
       "30x30, bukan 40x40", nullptr, "Keramik lantai 30x30"},
      {{{"", "Kayu kelas II balok", "m3", "6.500.000"}}, {"M.40", "Kayu kelas II balok", "m3", "B", 0, 1}, nullptr, 0,
       "Kayu kelas II balok"},
      // a K word too short to be a grade (K3 safety) is no grade
      {{{"", "Rambu K3", "bh", "150.000"}}, {"M.200", "Rambu K3", "bh", "B", 0, 1}, nullptr, 0, "Rambu K3"},
  };
  for (const auto& k : kasus) {
    // A fresh copy for each case; otherwise the rows of one case would stay in the list and
    // compete in the next.
    auto daftar = lain;
    daftar.insert(daftar.end(), k.baris.begin(), k.baris.end());
    const json c = cocokkan(daftar, {k.komponen})["komponen"][0];
    ASSERT_FALSE(c["usulan"].empty()) << k.komponen.nama;
    EXPECT_EQ(c["usulan"][0]["uraian"], k.uraian_pertama) << k.komponen.nama;
    EXPECT_EQ(c["usulan"][0]["kata_beda"], k.kata_beda) << k.komponen.nama;
    EXPECT_EQ(c["pilih"], k.pilih) << k.komponen.nama;
  }
}

// A merged or empty unit cell is an unknown unit: offered below 100 % and
// left for the user to confirm, whatever the component's unit.
TEST(CocokSsh, SatuanKosongPerluKonfirmasi) {
  const json h = cocokkan({{"", "Semen Portland", "", "62.000"}, {"", "Minyak bekisting", "", "40.000.000"}},
                          {SEMEN, {"M.160", "Minyak bekisting", "liter", "B", 0, 1}});
  // Both components must behave alike, though one is sold by weight and the other by volume. An
  // empty cell must not pass for a match, since then a price for a whole bag or drum could be
  // taken as the price of one kg or litre.
  for (const json& c : h["komponen"]) {
    ASSERT_EQ(c["usulan"].size(), 1u) << c["nama"];
    const json& u = c["usulan"][0];
    EXPECT_LT(u["cocok"].get<int>(), 100) << c["nama"];
    EXPECT_EQ(u["satuan_sama"], false) << c["nama"];
    EXPECT_EQ(u["satuan_kosong"], true) << c["nama"];
    // No conversion is tried without a unit, so the price goes through unchanged.
    EXPECT_EQ(u["harga_proyek"], u["harga"]) << c["nama"];
    EXPECT_EQ(c["pilih"], nullptr) << c["nama"];
  }
  // Each component has one proposal and berusulan is still 0, so a proposal that waits for
  // confirmation does not count there.
  EXPECT_EQ(h["berusulan"], 0);
}

// A component whose name states its bag takes the list's price over to that
// bag; a labour row per hour prices the library's per-person-hour labour.
TEST(CocokSsh, KantongNamaKomponenDanOrangJam) {
  // Here the component's unit is itself a bag, and its size is stated in the name alone.
  const KomponenSsh semen40{"M.1b", "Semen Portland 40 kg", "zak", "B", 0, 1};
  struct Kasus {
    std::vector<std::string> baris;
    KomponenSsh komponen;
    double harga_proyek;
    json konversi;
  };
  // From bag to bag the price is scaled by weight: 65000 × 40 / 50 = 52000. Where the sizes agree,
  // or an hourly rate meets OJ, the price is taken over as it is and the conversion is null
  // instead of a text. A person-day is again 7 hours: 140000 / 7 = 20000.
  const Kasus kasus[] = {
      {{"", "Semen Portland 50 kg", "", "Zak", "65.000"}, semen40, 52000, "Rp 65.000 per Zak isi 50 kg × 40/50"},
      {{"", "Semen Portland", "50 kg", "sak", "65.000"}, semen40, 52000, "Rp 65.000 per sak isi 50 kg × 40/50"},
      {{"", "Semen Portland 40 kg", "", "Zak", "58.000"}, semen40, 58000, nullptr},
      {{"", "Semen Portland", "", "kg", "1.300"}, semen40, 52000, "Rp 1.300 per kg × 40 kg"},
      {{"", "Tukang batu", "", "jam", "18.000"}, {"L.02.j", "Tukang batu", "OJ", "A", 0, 1}, 18000, nullptr},
      {{"", "Tukang batu", "", "OH", "140.000"}, {"L.02.j", "Tukang batu", "OJ", "A", 0, 1}, 20000,
       "Rp 140.000 per OH ÷ 7 OJ"},
  };
  for (const auto& k : kasus) {
    const json c = usulan_dengan_spesifikasi(k.baris, k.komponen);
    ASSERT_EQ(c["usulan"].size(), 1u) << k.baris[1];
    const json& u = c["usulan"][0];
    EXPECT_EQ(u["harga_proyek"], k.harga_proyek) << k.baris[1] << " " << k.baris[3];
    EXPECT_EQ(u["konversi"], k.konversi) << k.baris[1] << " " << k.baris[3];
    EXPECT_EQ(u["satuan_sama"], true) << k.baris[1] << " " << k.baris[3];
    EXPECT_EQ(c["pilih"], 0) << k.baris[1] << " " << k.baris[3];
  }
}

// A price the user typed or surveyed is offered a replacement, not given one;
// reference prices and an earlier list's prices are.
TEST(CocokSsh, HargaPenggunaTidakDipilihUntukDiganti) {
  const std::vector<std::vector<std::string>> daftar = {{"", "Pasir pasang", "m3", "250.000"}};
  struct Kasus {
    bool otomatis;
    double harga;
    const char* sumber;
    json pilih;
  };
  // A price counts as the user's own when it is not automatic, is above 0 and its source does not
  // name an SSH or HSPK list. The last two cases matter for a yearly update: prices taken from an
  // earlier list can be replaced by a new one without asking row by row.
  const Kasus kasus[] = {
      {false, 240000, "Diisi pengguna", nullptr},
      {false, 235000, "Survei toko: TB Sinar Jaya", nullptr},
      {false, 238000, "Rata-rata 3 sumber", nullptr},
      {true, 231000, "Harga acuan × IKK", 0},
      {false, 0, "", 0},
      {false, 245000, "SSH: SSH Kab. Banyumas 2025", 0},
      {false, 245000, "HSPK: HSPK Kota Purwokerto", 0},
  };
  for (const auto& k : kasus) {
    // The shared constant is copied so that price and flag can differ from case to case.
    KomponenSsh pasir = PASIR;
    pasir.harga = k.harga;
    pasir.harga_sendiri = harga_dari_pengguna(k.otomatis, k.harga, k.sumber);
    const json c = cocokkan(daftar, {pasir})["komponen"][0];
    EXPECT_EQ(c["pilih"], k.pilih) << k.sumber;
    // The flag reported to the caller must be set in exactly the cases where nothing was picked,
    // so the reason for holding back can be shown.
    EXPECT_EQ(c["harga_sendiri"], k.pilih.is_null()) << k.sumber;
    // Holding back the pick does not hide the row; the user can still choose it.
    EXPECT_EQ(c["usulan"].size(), 1u) << k.sumber;
  }
}

// A project in which one work item uses M.1 and M.6 through its analysis, while L.01 has a price
// but no use. That split is what separates the default scope from "semua". The change stamps start
// at '1', so a later write to them can be noticed.
class ImporSsh : public uji::UjiProyekP {
 protected:
  void SetUp() override {
    isi(R"sql(
      INSERT INTO proyek(id, nama, sektor, lokasi, dibuat, diubah) VALUES ('p', 'Puskesmas Pembantu', 'ck', 'Kab. Banyumas', '1', '1');
      INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) VALUES
        ('p', 'M.1', 'Semen Portland', 'kg', 'B', 1800, 1, 'Harga acuan × IKK', '1'),
        ('p', 'M.6', 'Pasir pasang', 'm3', 'B', 0, 0, '', '1'),
        ('p', 'L.01', 'Pekerja', 'OH', 'A', 110000, 1, 'Harga acuan × IKK', '1');
      INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES ('p', 'A.4.4.1.9', 'Pasangan bata merah 1:4', 'm2');
      INSERT INTO ahsp_komp VALUES ('p', 'A.4.4.1.9', 0, 'M.1', 11.5, NULL), ('p', 'A.4.4.1.9', 1, 'M.6', 0.043, NULL);
      INSERT INTO bagian VALUES ('b', 'p', 1, 'Pekerjaan Pasangan', '1', '1');
      INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, dibuat, diubah) VALUES
        ('i1', 'p', 'b', 1, 'A.4.4.1.9', 'Dinding', '1', '1');
    )sql");
  }
};

// A title row and a heading row come before the goods, so the goods are rows 3 to 5. The separator
// is a semicolon, which leaves the comma in "65.000,-" inside its cell.
const std::string CSV_SSH =
    "STANDAR SATUAN HARGA KABUPATEN BANYUMAS TAHUN 2026;;;\n"
    "Kode Barang;Uraian;Satuan;Harga Satuan\n"
    "1.1.7.01.01.01.001;Semen Portland 50 kg;Zak;Rp 65.000,-\n"
    "1.1.7.01.01.02.001;Pasir pasang;M3;Rp 250.000\n"
    "1.1.7.01.01.02.002;Pasir urug;M3;RP 150.000\n";

json periksa_args(json peta) {
  return {{"isi", base64_kode(CSV_SSH)}, {"nama_file", "ssh-banyumas-2026.csv"}, {"peta", std::move(peta)}};
}

// Columns and the start row count from 0: baris_mulai 2 skips the title and the heading, and the
// first goods row is still reported as row 3.
const json PETA = {{"kol_kode", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_harga", 3}, {"baris_mulai", 2}};

TEST_F(ImporSsh, PeriksaDariBerkasDanPesannya) {
  auto h = op("harga.impor_periksa", periksa_args(PETA));
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ((*h)["baris_ssh"], 3);  // "RP" in capitals is a currency mark too
  EXPECT_EQ((*h)["jumlah"], 2);
  EXPECT_EQ((*h)["komponen"][0]["kode"], "M.1");
  EXPECT_EQ((*h)["komponen"][0]["dipakai"], 1);
  EXPECT_EQ((*h)["komponen"][0]["usulan"][0]["baris"], 3);
  json semua = periksa_args(PETA);
  semua["cakupan"] = "semua";
  semua["lembar"] = "tidak ada";
  // The scope "semua" adds the unused L.01 to the two components in use. The sheet name that does
  // not exist is no error for this CSV file.
  EXPECT_EQ((*op("harga.impor_periksa", semua))["jumlah"], 3);

  // Changes one key of a valid column map and gives back the message, so each check below differs
  // from a working call in a single value.
  auto tanpa = [&](const char* kunci, json nilai) {
    json peta = PETA;
    peta[kunci] = std::move(nilai);
    auto r = op("harga.impor_periksa", periksa_args(peta));
    return r.ok() ? "ok" : r.pesan();
  };
  // A column must be a whole JSON number from 0 up. The text "3", the floating-point 3.0 and -1
  // are all treated as a column that was not chosen, not converted.
  EXPECT_EQ(tanpa("kol_harga", "3"), "Pilih kolom uraian dan kolom harga.");
  EXPECT_EQ(tanpa("kol_harga", 3.0), "Pilih kolom uraian dan kolom harga.");
  EXPECT_EQ(tanpa("kol_uraian", -1), "Pilih kolom uraian dan kolom harga.");
  // The start row lies far past the end of the file. Pointing the price column at the units leads
  // to the same message, as neither leaves a row with a price.
  EXPECT_EQ(tanpa("baris_mulai", 40),
            "Tidak ada baris berharga dengan pemetaan kolom ini. Periksa kolom harga dan baris judul.");
  EXPECT_EQ(tanpa("kol_harga", 2),
            "Tidak ada baris berharga dengan pemetaan kolom ini. Periksa kolom harga dan baris judul.");
  json rusak = periksa_args(PETA);
  // Two stages can fail: first the base64 text itself, then, with valid base64, the reading of a
  // file that calls itself .xlsx but holds plain text.
  rusak["isi"] = "UEsDB===";
  EXPECT_EQ(op("harga.impor_periksa", rusak).pesan(), "Isi file tidak valid.");
  rusak["isi"] = base64_kode("bukan buku kerja");
  rusak["nama_file"] = "ssh.xlsx";
  EXPECT_EQ(op("harga.impor_periksa", rusak).pesan(), "File Excel tidak bisa dibaca (gunakan .xlsx, .xls, .ods, atau .csv).");
  rusak = periksa_args(PETA);
  rusak["proyek_id"] = "lain";
  EXPECT_EQ(jalankan_operasi(db, "harga.impor_periksa", rusak).pesan(), "Proyek tidak ditemukan.");
}

// Any priced row can be picked by hand for a component, even one the
// matching did not propose; the engine values it as a proposal.
TEST_F(ImporSsh, BarisDipilihSendiri) {
  auto h = op("harga.impor_periksa", periksa_args(PETA));
  ASSERT_TRUE(h.ok()) << h.pesan();
  // The answer also carries the priced rows as a flat list, from which a row can be picked by
  // hand.
  ASSERT_EQ((*h)["daftar"].size(), 3u);
  EXPECT_EQ((*h)["daftar"][1], (json{{"baris", 4}, {"harga", 250000.0}, {"satuan", "M3"}, {"spesifikasi", ""},
                                      {"uraian", "Pasir pasang"}}));
  struct Kasus {
    const char* kode;
    uint64_t baris;
    double harga_proyek;
    bool satuan_sama;
  };
  // A pick by hand goes through the same conversion as a proposal: 65000 per 50 kg bag becomes
  // 1300 per kg. Where no conversion exists, as from a bag to a person-day, the price is kept and
  // the unit is marked as different.
  const Kasus kasus[] = {
      {"M.6", 4, 250000, true},
      {"M.1", 3, 1300, true},     // the bag converted to the component's kg
      {"M.1", 4, 250000, false},  // a row the matching never proposes, in another unit
      {"L.01", 3, 65000, false},
  };
  for (const auto& k : kasus) {
    json tangan = periksa_args(PETA);
    tangan["kode"] = k.kode;
    tangan["baris_pilih"] = k.baris;
    auto u = op("harga.impor_periksa", tangan);
    ASSERT_TRUE(u.ok()) << u.pesan();
    EXPECT_EQ((*u)["usulan"]["baris"], k.baris) << k.kode;
    EXPECT_EQ((*u)["usulan"]["harga_proyek"], k.harga_proyek) << k.kode << " " << k.baris;
    EXPECT_EQ((*u)["usulan"]["satuan_sama"], k.satuan_sama) << k.kode << " " << k.baris;
    EXPECT_EQ((*u)["usulan"]["tangan"], true);
  }
  json tangan = periksa_args(PETA);
  tangan["kode"] = "M.6";
  tangan["baris_pilih"] = 6;  // past the list's last row
  EXPECT_EQ(op("harga.impor_periksa", tangan).pesan(), "Baris itu tidak ada di daftar harga (atau tanpa harga).");
  // The row number is still the bad 6, so this message also shows that the component is looked up
  // before the row.
  tangan["kode"] = "M.404";
  EXPECT_EQ(op("harga.impor_periksa", tangan).pesan(), "Komponen harga tidak ditemukan.");
}

// Builds one entry for harga.impor_terapkan. The fields in tambah overwrite the defaults, which
// describe a bag of cement; an entry for another component or unit must therefore replace uraian
// and satuan.
json entri(const char* kode, json harga, json tambah = json::object()) {
  json e = {{"kode", kode}, {"harga", std::move(harga)}, {"uraian", "Semen Portland 50 kg"}, {"satuan", "Zak"}};
  e.update(tambah);
  return e;
}

TEST_F(ImporSsh, TerapkanMenambahAtauMemperbaruiSumber) {
  // M.1 starts with two sources and uses the survey s0. Source s1 has the same kind and document
  // name as the import below, so it has to be updated in place and become the one in use.
  uji::exec(db, "INSERT INTO harga_sumber(id, proyek_id, kode, urut, jenis, nama, harga, gambar, dipakai) VALUES "
                "('s0', 'p', 'M.1', 0, 'survei', 'TB Sinar', 1750, NULL, 1), "
                "('s1', 'p', 'M.1', 1, 'ssh', 'SSH Kab. Banyumas 2026', 1200, 'data:image/png;base64,iVBORw0K', 0)");
  // Blanks around the document name and date are trimmed; without that, the name would not match
  // s1 and a third source would appear. M.1 comes with a conversion text and M.6, whose unit is
  // empty, with an explicit consent, so both get past the unit check.
  json args = {{"dokumen", " SSH Kab. Banyumas 2026 "},
               {"tanggal", " Januari 2026 "},
               {"baris", json::array({entri("M.1", 1300, {{"baris", 12}, {"konversi", "Rp 65.000 per Zak ÷ 50 kg"}}),
                                      entri("M.6", 250000, {{"uraian", "Pasir pasang"}, {"satuan", ""}, {"setuju_satuan", true}})})}};
  auto h = op("harga.impor_terapkan", args);
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ((*h)["diterapkan"], 2);
  EXPECT_EQ((*h)["satuan_beda"][0]["kode"], "M.6");
  // The existing source of the same kind and document keeps its id, place and photo.
  EXPECT_EQ(kueri("SELECT id, urut, harga, tanggal, bukti, gambar, dipakai FROM harga_sumber WHERE kode = 'M.1' AND urut = 1"),
            "s1|1|1300.0|Januari 2026|baris 12: Semen Portland 50 kg (Zak); Rp 65.000 per Zak ÷ 50 kg|"
            "data:image/png;base64,iVBORw0K|1");
  EXPECT_EQ(kueri("SELECT count(*) FROM harga_sumber WHERE kode = 'M.1'"), "2");
  // The choice is stored as a pick of one given source, so the price follows s1 rather than s0.
  EXPECT_EQ(kueri("SELECT cara, pilih_id FROM harga_sumber_atur WHERE kode = 'M.1'"), "pilih|s1");
  // The price is no longer automatic, and its source text is the kind in capitals followed by the
  // document name. The same form marks a price as taken from a list in the pick rules tested
  // above.
  EXPECT_EQ(kueri("SELECT harga, otomatis, sumber FROM harga WHERE kode = 'M.1'"),
            "1300.0|0|SSH: SSH Kab. Banyumas 2026");
  // A component without sources gets its first one.
  EXPECT_EQ(kueri("SELECT urut, jenis, nama, bukti, gambar FROM harga_sumber WHERE kode = 'M6' OR kode = 'M.6'"),
            "0|ssh|SSH Kab. Banyumas 2026|Pasir pasang ()|NULL");
  // One import writes a single change stamp for all the prices it touches.
  EXPECT_EQ(kueri("SELECT count(DISTINCT diubah) FROM harga WHERE kode IN ('M.1', 'M.6')"), "1");

  // The kind names the source; the same component twice: the later entry wins.
  const json pasir = {{"uraian", "Pasir pasang"}, {"satuan", "M3"}};
  args = {{"dokumen", "HSPK Kota Purwokerto"}, {"jenis", "hspk"},
          {"baris", json::array({entri("M.6", 240000, pasir), entri("M.6", 245000, pasir)})}};
  ASSERT_TRUE(op("harga.impor_terapkan", args).ok());
  EXPECT_EQ(kueri("SELECT harga, sumber FROM harga WHERE kode = 'M.6'"), "245000.0|HSPK: HSPK Kota Purwokerto");
  // Two sources, not three: the second entry for M.6 updated the one the first had just made, and
  // the HSPK document stands beside the SSH one because its kind and name differ.
  EXPECT_EQ(kueri("SELECT count(*), max(urut) FROM harga_sumber WHERE kode = 'M.6'"), "2|1");
}

TEST_F(ImporSsh, TerapkanGagalTidakMeninggalkanApaPun) {
  // A snapshot of the whole database, so a leftover in any table would be noticed, not just in the
  // price tables.
  const std::string sebelum = uji::isi_db(db);
  // Several cases put valid entries before the bad one, so their earlier writes must be undone
  // with it. The price as text "65000" is refused, not converted. An entry without a code leaves a
  // gap in the message, hence the two spaces. Consent has to be a real true: the text "ya" does
  // not count.
  const std::pair<json, std::string> kasus[] = {
      {{{"baris", json::array()}}, "Nama dokumen (mis. SSH Kab. Banyumas 2026) wajib diisi."},
      {{{"dokumen", "SSH"}, {"jenis", "SSH"}, {"baris", json::array()}}, "Jenis sumber tidak dikenal."},
      {{{"dokumen", "SSH"}, {"baris", json::object()}}, "Tidak ada harga yang diterapkan."},
      {{{"dokumen", "SSH"}, {"baris", json::array({entri("M.1", "65000")})}}, "Harga M.1 tidak valid."},
      {{{"dokumen", "SSH"}, {"baris", json::array({entri("M.1", 1300, {{"satuan", "kg"}}), json{{"harga", 0}}})}},
       "Harga  tidak valid."},
      {{{"dokumen", "SSH"},
        {"baris", json::array({entri("M.1", 1300, {{"satuan", "kg"}}), entri("M.6", 250000, {{"satuan", "m3"}}),
                               entri("M.404", 1)})}},
       "Komponen harga tidak ditemukan."},
      // a price per another unit, neither converted nor confirmed
      {{{"dokumen", "SSH"}, {"baris", json::array({entri("M.6", 5000, {{"uraian", "Pasir pasang"}, {"satuan", "kg"}})})}},
       "Harga M.6 Pasir pasang dari daftar per kg, sedangkan komponen per m3. Konfirmasi baris itu dulu bila harganya "
       "memang dipakai."},
      {{{"dokumen", "SSH"},
        {"baris", json::array({entri("L.01", 15000, {{"uraian", "Pekerja"}, {"satuan", "jam"}, {"setuju_satuan", "ya"}})})}},
       "Harga L.01 Pekerja dari daftar per jam, sedangkan komponen per OH. Konfirmasi baris itu dulu bila harganya memang "
       "dipakai."},
      // a row whose unit cell is empty says nothing of its unit
      {{{"dokumen", "SSH"}, {"baris", json::array({entri("M.1", 62000, {{"uraian", "Semen Portland"}, {"satuan", " "}})})}},
       "Harga M.1 Semen Portland dari daftar tanpa satuan, sedangkan komponen per kg. Konfirmasi baris itu dulu bila "
       "harganya memang dipakai."},
      {{{"dokumen", "SSH"}, {"baris", json::array({entri("M.1", 1300, {{"satuan", "kg"}}), entri("M.6", 1e308, {{"satuan", "m3"}})})}},
       "Harga M.6 terlalu besar (paling besar 1.000.000.000.000.000)."},
  };
  for (const auto& [args, harap] : kasus) {
    auto h = op("harga.impor_terapkan", args);
    EXPECT_EQ(h.ok() ? "ok" : h.pesan(), harap) << args.dump();
  }
  EXPECT_EQ(uji::isi_db(db), sebelum);
  // An empty list is no failure, and still marks the project changed.
  auto h = op("harga.impor_terapkan", {{"dokumen", "SSH"}, {"jenis", "survei"}, {"baris", json::array()}});
  // With nothing applied, the answer has no satuan_beda key at all, not an empty list.
  EXPECT_EQ(*h, (json{{"diterapkan", 0}}));
  EXPECT_NE(kueri("SELECT diubah FROM proyek"), "1");
}

// A row kept in another unit is applied only as confirmed, and the answer
// names it; a converted row and a row of the same unit are not named.
TEST_F(ImporSsh, SatuanBedaHanyaDenganKonfirmasi) {
  // One entry for each way past the unit check: M.1 brings a conversion text, M.6 a consent, and
  // L.01 needs neither because "Org/Hari" is read as the same unit as OH.
  json args = {{"dokumen", "SSH Kab. Banyumas 2026"},
               {"baris", json::array({entri("M.1", 1370, {{"baris", 7}, {"uraian", "Semen Portland"},
                                                          {"spesifikasi", "Spesifikasi 50 kg"}, {"satuan", "zak"},
                                                          {"konversi", "Rp 68.500 per zak ÷ 50 kg"}}),
                                      entri("M.6", 5000, {{"baris", 9}, {"uraian", "Pasir pasang"}, {"satuan", "kg"},
                                                          {"setuju_satuan", true}}),
                                      entri("L.01", 110000, {{"uraian", "Pekerja"}, {"satuan", "Org/Hari"}})})}};
  auto h = op("harga.impor_terapkan", args);
  ASSERT_TRUE(h.ok()) << h.pesan();
  // Comparing the whole answer shows that M.6 is the one entry named. satuan is the component's
  // unit and satuan_daftar the one in the list, so a reader can see what was accepted.
  EXPECT_EQ(*h, (json{{"diterapkan", 3},
                      {"satuan_beda", json::array({json{{"baris", 9},
                                                        {"kode", "M.6"},
                                                        {"nama", "Pasir pasang"},
                                                        {"satuan", "m3"},
                                                        {"satuan_daftar", "kg"},
                                                        {"uraian", "Pasir pasang"}}})}}));
  // Consent converts nothing: the 5000 per kg is stored as the price per m3.
  EXPECT_EQ(kueri("SELECT harga FROM harga WHERE kode = 'M.6'"), "5000.0");
  // The evidence text joins row, description, specification, unit in brackets and conversion. A
  // part that is not given is left out, as in "Pasir pasang ()" above, which has no row number and
  // no conversion.
  EXPECT_EQ(kueri("SELECT bukti FROM harga_sumber WHERE kode = 'M.1'"),
            "baris 7: Semen Portland, Spesifikasi 50 kg (zak); Rp 68.500 per zak ÷ 50 kg");
}

// Reading, matching and applying through the session, then one undo.
TEST(ImporSshSesi, TerapkanSatuLangkahUrung) {
  // Declared before the session so that it is destroyed after it; the session works in this folder
  // until the end.
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Puskesmas Pembantu Desa Karangsari"}, {"paksa", true}});
  const std::string bagian = uji::panggil(*k, "bagian.tambah", {{"nama", "PEKERJAAN BETON"}})["id"];
  // The work item brings in the components that the list is matched against. Its analysis must use
  // at least one that gets picked automatically, or there would be nothing to apply.
  uji::panggil(*k, "item.tambah", {{"bagian_id", bagian}, {"kode", "2.2.1.4.6"}, {"volume", 12.5}});
  const json sebelum = uji::panggil(*k, "harga.daftar")["harga"];

  json periksa = periksa_args(PETA);
  const json usulan = uji::panggil(*k, "harga.impor_periksa", periksa);
  json baris = json::array();
  for (const json& c : usulan["komponen"]) {
    // pilih is null or the position 0, and null differs from 0, so components left to the user are
    // skipped here.
    if (c["pilih"] != 0) continue;
      const json& u = c["usulan"][0];
      // Hands over the converted price, not the price in the list, together with the conversion
      // text. Without that text a bag price turned into a price per kg would be refused for its
      // unit.
      baris.push_back({{"kode", c["kode"]}, {"harga", u["harga_proyek"]}, {"uraian", u["uraian"]},
                       {"satuan", u["satuan"]}, {"baris", u["baris"]}, {"konversi", u["konversi"]}});
  }
  ASSERT_FALSE(baris.empty()) << usulan.dump(1);
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Tambah pekerjaan");  // matching leaves no step

  const json h = uji::panggil(*k, "harga.impor_terapkan", {{"dokumen", "SSH Kab. Banyumas 2026"}, {"baris", baris}});
  EXPECT_EQ(h["diterapkan"], baris.size());
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Impor harga SSH/HSPK");
  const json sesudah = uji::panggil(*k, "harga.daftar")["harga"];
  EXPECT_NE(sesudah, sebelum);
  for (const json& r : sesudah) {
    if (r["kode"] == baris[0]["kode"]) {
      EXPECT_EQ(r["sumber"], "SSH: SSH Kab. Banyumas 2026");
    }
  }

  // Both the prices and the sources added by the import must go back in this one step.
  uji::panggil(*k, "urungkan");
  EXPECT_EQ(uji::panggil(*k, "harga.daftar")["harga"], sebelum);
  EXPECT_EQ(uji::panggil(*k, "harga.sumber_semua"), json::array());
}

}  // namespace
