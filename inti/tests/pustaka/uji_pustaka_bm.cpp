// The road library against figures printed in the annex: analyses
// across the divisions, each with its unit, every coefficient and the printed
// unit price F, which the components must give again at the annex's basic
// prices (plus 10 % overhead and profit). The figures below are typed from
// the printed pages, not taken from the generator.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "dasar/data_bawaan.h"
#include "dasar/lib.h"
#include "pustaka/pustaka.h"
#include "bantu.h"

using namespace inti;
using uji::kunci_nama;

namespace {

struct KomponenCetak {
  const char* kode;
  double koef;
};

struct AnalisaCetak {
  const char* kode;
  const char* satuan;
  int halaman;
  double f;  // printed unit price incl. 10 % overhead and profit, Rp
  std::vector<KomponenCetak> komponen;
};

constexpr double BIAYA_UMUM = 1.10;
constexpr double TOLERANSI_F = 0.005;

const std::vector<AnalisaCetak>& tercetak() {
  static const std::vector<AnalisaCetak> daftar = {
    {"2.2.(1)", "m3", 52, 1000948.81, {{"L01", 1.6064}, {"L02", 0.6426}, {"L03", 0.0803}, {"M02", 1.6114}, {"M12", 165.375}, {"M01b", 0.6254}, {"M280", 0.1603}, {"M170", 105.75}, {"M19", 0.0192}, {"M18", 0.2821}, {"E06", 0.0803}, {"E23", 0.0212}}},
    {"2.3.(22a)", "m'", 169, 911058.91, {{"L01", 0.0458}, {"L02", 0.0229}, {"L03", 0.0229}, {"M12", 49.1763}, {"M01a", 0.1048}, {"M03", 0.1952}, {"M195", 1}, {"M171", 1.5225}, {"M182", 4.5675}, {"M57a", 31.9021}, {"M14", 0.012}, {"E06", 0.0145}, {"E23", 0.0072}, {"E20", 0.0434}, {"E10a", 0.0047}, {"E11a", 0.0609}, {"E07", 0.0229}}},
    {"3.1.(1)", "m3", 319, 42189.8, {{"L01", 0.0286}, {"L03", 0.0143}, {"E10", 0.0143}, {"E35", 0.0393}}},
    {"3.2.(1a)", "m3", 350, 260497.17, {{"L01", 0.0306}, {"L03", 0.0076}, {"M08", 1.1655}, {"E10", 0.0126}, {"E13", 0.0076}, {"E16a", 0.0095}, {"E17", 0.0052}, {"E23", 0.007}, {"E35", 0.267}}},
    {"5.1.(1a)", "m3", 618, 570185.84, {{"L01", 0.0402}, {"L03", 0.0057}, {"M26", 1.2613}, {"E13", 0.0106}, {"E15", 0.0057}, {"E19", 0.0138}, {"E35", 0.0895}}},
    {"5.3.(1a1)", "m3", 661, 2071748.38, {{"L01", 0.4819}, {"L03", 0.0964}, {"M12", 277.8563}, {"M01a", 0.5889}, {"M03", 1.0031}, {"M182", 5.5825}, {"M39a", 33.3095}, {"M94", 0.99}, {"M95", 0.02}, {"M97", 0.4375}, {"M05", 92.6188}, {"E15", 0.0071}, {"E80", 0.0482}, {"E35", 0.396}, {"E42", 0.0191}, {"M98", 0.87}}},
    {"6.1.(1)", "liter", 750, 22131.35, {{"L01", 0.0071}, {"L03", 0.0018}, {"M31a#liter", 1.7895}, {"E41", 0.00177}, {"E05", 0.00137}}},
    {"6.3.(4a1)", "ton", 829, 706623.36, {{"L01", 0.2008}, {"L03", 0.0201}, {"M92", 0.3339}, {"M91", 0.4234}, {"M12", 9.588}, {"E15", 0.0128}, {"E01", 0.0201}, {"E12", 0.0201}, {"E35", 0.138}, {"E02", 0.0124}, {"E17a", 0.0126}, {"E18", 0.0139}}},
    {"6.3.(5a1)", "ton", 849, 700221.03, {{"L01", 0.2008}, {"L03", 0.0201}, {"M92", 0.3871}, {"M91", 0.3753}, {"M12", 9.69}, {"E15", 0.0128}, {"E01", 0.0201}, {"E12", 0.0201}, {"E35", 0.138}, {"E02", 0.0083}, {"E17a", 0.0068}, {"E18", 0.0093}}},
    {"7.1.(5a4)", "m3", 992, 1739320.37, {{"L01", 0.9639}, {"L02", 0.5301}, {"L03", 0.0964}, {"M12", 260.4916}, {"M01a", 0.5868}, {"M03", 0.9946}, {"M19", 0.014}, {"M73a", 0.4451}, {"M182", 5.1765}, {"M05", 86.275}, {"E15", 0.0071}, {"E80", 0.0482}, {"E49", 0.2618}, {"E28", 0.005}, {"E20", 0.2892}, {"E23", 0.0375}}},
    {"7.2.(6a)", "buah", 1056, 2367585.59, {{"L01", 7.1325}, {"L02", 3.5663}, {"L03", 3.5663}, {"E97", 3.5663}}},
    {"7.3.(1)", "kg", 1117, 10684.96, {{"L01", 0.0111}, {"L02", 0.0111}, {"L03", 0.0022}, {"M14", 0.0206}, {"M39a", 1.015}}},
    {"7.9.(1)", "m3", 1301, 918430.93, {{"L01", 0.0443}, {"L02", 0.9699}, {"L03", 1.1429}, {"M01b", 0.5524}, {"M02", 1.6352}, {"M12", 139.59}, {"E06", 0.0422}, {"E10", 0.0136}, {"E23", 0.0261}, {"E35", 0.0549}}},
    {"9.1.(4a)", "jam", 1740, 476699.97, {{"E08", 1}}},
    {"9.2.(1c)", "m2", 1824, 1003755.73, {{"L01", 0.84}, {"L03", 0.084}, {"M17b", 6.579}, {"M34", 0.459}, {"E05", 0.084}, {"E85", 0.084}, {"E88", 0.084}}},
    {"10.1.(5)", "m3", 2928, 638950.27, {{"L01", 1.0877}, {"L03", 0.1813}, {"M27", 1.2479}, {"E05", 0.3347}, {"E08", 0.4018}, {"E15", 0.007}, {"E19a", 0.1813}, {"E26", 0.3347}}},
    {"4.1.(1)", "liter", 461, 22572.11, {{"L01", 0.0071}, {"L03", 0.0018}, {"E41", 0.0018}, {"E05", 0.0022}, {"E03", 0.0023}, {"M31a#liter", 1.79}}},
    {"8.2.(1)", "m3", 1464, 46703535.86, {{"L01", 10.7095}, {"L03", 2.6774}, {"M600", 1.02}, {"M198", 54.45}, {"M129", 3.825}, {"E76", 2.6774}, {"E05", 2.6774}, {"E12", 2.6774}}},
    {"10.1.(1)", "m3", 2914, 71257.58, {{"L01", 0.0504}, {"L03", 0.0039}, {"E08", 0.1208}, {"E10a", 0.0387}}},
    // Another analysis as a material: the tack coat 6.1.(2a) at its price
    // before overhead, the list's EI612a.
    {"10.1.(9a)", "m3", 2946, 2223561.37, {{"L01", 1.1621}, {"L03", 0.0465}, {"M92", 0.1807}, {"M91", 0.5709}, {"M12", 9.588}, {"M10", 62.73}, {"EI612a", 9.35}, {"E76", 0.1406}, {"E26", 0.1406}, {"E05", 0.1406}, {"E15", 0.0165}, {"E01", 0.0465}, {"E12", 0.0465}, {"E08", 0.8546}, {"E19a", 0.5578}}},
    // A line printed under a code at another list price of that code is that
    // row's resource: the 10-15 t crane under E51 (E51#2), the protected bar
    // under M39b (M39b#2), the granular backfill under M09 (M09#2).
    {"7.2.(22)", "m3", 1104, 114309.48, {{"L01", 0.241}, {"L03", 0.1205}, {"E51#2", 0.1205}}},
    {"7.3.(2a)", "kg", 1119, 14906.45, {{"L01", 0.0111}, {"L02", 0.0111}, {"L03", 0.0022}, {"M14", 0.0206}, {"M39b#2", 1.015}}},
    {"3.2.(4)", "m3", 404, 193169.76, {{"L01", 0.504}, {"L03", 0.126}, {"M09#2", 1.1445}, {"E15", 0.0071}, {"E23", 0.007}, {"E35", 0.126}}},
    // Cables by the code printed in the name (M396ae is the 16 mm2 one at
    // 72.623,20 here) and a subdrain pipe the list's cell cut short.
    {"9.4.(13b10)", "m'", 2838, 595909.0, {{"L01", 0.14}, {"L02", 0.07}, {"L03", 0.07}, {"M396aa", 1}}},
    {"2.2.(5)", "m'", 64, 1640059.84, {{"L01", 2.6127}, {"L02", 1.0451}, {"L03", 0.1306}, {"M02", 1.566}, {"M12", 0.3415}, {"M01b", 1.8672}, {"M280", 2.8}, {"M279", 0.0423}, {"M241", 1}, {"M283", 3}, {"M16a", 1}, {"E06", 0.1306}, {"E23", 0.0345}}},
    // Dolomite lime per kg is M293, not the M40 lime per m3.
    {"5.4.(2a)", "m3", 709, 272130.53, {{"L01", 0.0297}, {"L03", 0.003}, {"M293", 110.7492}, {"M259", 0.6767}, {"E35", 0.0157}, {"E13", 0.0018}, {"E23", 0.0139}, {"E18", 0.0073}, {"E27", 0.003}}},
    // A run-together cell holding two printed rows (Air, Triplek) before Paku.
    {"2.3.(32b)", "buah", 265, 5151212.62, {{"L01", 1.1513}, {"L02", 0.5756}, {"L03", 0.2878}, {"M12", 615.9818}, {"M01a", 1.4559}, {"M03", 2.4689}, {"M06", 0.2258}, {"M171", 3.857}, {"M19", 0.089}, {"M170", 348.7731}, {"M130#lembar", 7}, {"M18", 7.02}, {"M592", 2.1}, {"E06", 0.2878}, {"E23", 0.07}, {"E20", 0.8634}}},
    // A list row whose name carries the sheet's subtotal (M370b).
    {"9.3.(28a)", "buah", 2352, 2102941.43, {{"L01", 0.2}, {"L02", 0.1}, {"L03", 0.1}, {"M370b", 1}}},
    // A component name the table cut short ("Guiding Block Go Difabel Stainless").
    {"9.3.(7a)", "m2", 2269, 893152.51, {{"L01", 0.241}, {"L03", 0.0402}, {"M369", 15}, {"M322f", 5}, {"E71", 0.0402}}},
    // A cut name that begins three list names ("Komponen Struktur Jembatan
    // Baja"): the analysis says which, M312 Standar.
    {"7.4.(3)", "kg", 1147, 44942.23, {{"L01", 0.0001}, {"L02", 0.00002}, {"L03", 0.00002}, {"M312", 1}, {"E29a", 0.00102}, {"E51", 0.00002}}},
    {"7.1.(8)", "m3", 1022, 1503430.47, {{"L01", 0.4819}, {"L02", 0.5301}, {"L03", 0.0964}, {"M12", 238.525}, {"M01a", 0.4656}, {"M03", 1.1842}, {"M19", 0.014}, {"M73a", 0.4451}, {"M171", 1.827}, {"E15", 0.0071}, {"E80", 0.0482}, {"E49", 0.2618}, {"E23", 0.0394}, {"E20", 0.2892}}},
  };
  return daftar;
}

// Coded reference prices of the road edition: code -> price.
std::map<std::string, double> harga_berkode(const json& acuan) {
  std::map<std::string, double> h;
  for (const json& r : acuan["acuan"])
    if (r[4].is_array() && r[4].size() == 1) h.emplace(r[4][0].get<std::string>(), r[2].get<double>());
  return h;
}

// The built-in road library with its coded reference prices, read once.
struct PustakaBm {
  json d;
  std::map<std::string, double> harga;
  std::map<std::string, const json*> per_kode;
};

const PustakaBm* pustaka_bm() {
  static const std::unique_ptr<PustakaBm> p = []() -> std::unique_ptr<PustakaBm> {
    auto teks_pustaka = dokumen_bawaan(berkas_data::PUSTAKA_BM);
    auto teks_acuan = dokumen_bawaan(berkas_data::ACUAN_BM);
    if (!teks_pustaka || !teks_acuan) return nullptr;
    auto r = std::make_unique<PustakaBm>();
    r->d = json::parse(*teks_pustaka);
    r->harga = harga_berkode(json::parse(*teks_acuan));
    for (const json& a : r->d["ahsp"]) r->per_kode[a[0].get<std::string>()] = &a;
    return r;
  }();
  return p.get();
}

TEST(PustakaBmTercetak, KoefisienSatuanDanHargaLampiran) {
  const PustakaBm* p = pustaka_bm();
  if (!p) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  const json& d = p->d;
  const auto& harga = p->harga;
  const auto& per_kode = p->per_kode;

  for (const AnalisaCetak& a : tercetak()) {
    SCOPED_TRACE(a.kode);
    auto it = per_kode.find(a.kode);
    ASSERT_NE(it, per_kode.end());
    const json& r = *it->second;
    EXPECT_EQ(r[2], a.satuan);
    EXPECT_TRUE(r[4].get<std::string>().starts_with("SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran V, hlm. " +
                                                     std::to_string(a.halaman)))
        << r[4];
    ASSERT_EQ(r[5].size(), a.komponen.size());
    double jumlah = 0;
    for (std::size_t i = 0; i < a.komponen.size(); ++i) {
      const json& k = r[5][i];
      const std::string kode = d["sd"][k[0].get<std::size_t>()][0];
      EXPECT_EQ(kode, a.komponen[i].kode) << "komponen " << i;
      EXPECT_DOUBLE_EQ(k[1].get<double>(), a.komponen[i].koef) << kode;
      auto h = harga.find(kode);
      ASSERT_NE(h, harga.end()) << kode << " tanpa harga acuan";
      jumlah += a.komponen[i].koef * h->second;
    }
    EXPECT_NEAR(jumlah * BIAYA_UMUM, a.f, a.f * TOLERANSI_F);
  }
}

// Price of a library row at the coded reference prices, before overhead;
// nullopt when a component has no coded price (it shows as not fully priced).
std::optional<double> harga_baris(const json& d, const json& r, const std::map<std::string, double>& harga) {
  double jumlah = 0;
  for (const json& k : r[5]) {
    auto h = harga.find(d["sd"][k[0].get<std::size_t>()][0].get<std::string>());
    if (h == harga.end() || !(h->second > 0)) return std::nullopt;
    jumlah += k[1].get<double>() * h->second;
  }
  return jumlah;
}

// "1.165.937,13" as written in a note.
double angka_catatan(std::string t) {
  std::erase(t, '.');
  std::replace(t.begin(), t.end(), ',', '.');
  return std::stod(t);
}

// A partly confirmed analysis (coefficients agree, printed F not reproduced)
// is kept only where an estimator, at the reference prices, lands within
// 10 % of the printed F, or short of it only by components without a price;
// its note gives F and the difference. Further off it would mislead silently
// (an expansion joint whose joint itself is missing priced at 2 % of F).
TEST(PustakaBmSebagian, DekatFTercetakAtauDikeluarkan) {
  const PustakaBm* p = pustaka_bm();
  if (!p) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  const json& d = p->d;
  const auto& harga = p->harga;
  const auto& per_kode = p->per_kode;
  constexpr double BATAS = 0.10;

  // Printed F and whether the row stays, on both sides of the limit.
  struct Kasus {
    const char* kode;
    double f;
    bool tetap;
  };
  const Kasus kasus[] = {
      {"7.5.(2)", 2706372.95, true},     // -6,5 %
      {"7.11.(1a)", 1165937.13, true},   // -7,1 %
      {"8.10.(10)", 177268.07, true},    // -9,3 %
      {"8.10.(14)", 96984.59, false},    // -17 %: the sander is no longer charged as a second generator
      {"7.5.(8)", 6113052.54, false},    // -10,3 %
      {"7.6.(18a)", 2778215.32, false},  // -18 %
      {"7.11.(5a)", 5881593.72, false},  // modular joint missing, -98 %
  };
  for (const Kasus& k : kasus) {
    auto it = per_kode.find(k.kode);
    EXPECT_EQ(it != per_kode.end(), k.tetap) << k.kode;
    if (it == per_kode.end()) continue;
    const auto h = harga_baris(d, *it->second, harga);
    ASSERT_TRUE(h) << k.kode;
    EXPECT_LE(std::fabs(*h * BIAYA_UMUM - k.f), BATAS * k.f) << k.kode;
  }

  const std::regex nilai(R"(= Rp ([\d.,]+), F tercetak Rp ([\d.,]+), selisih ([+-]\d+,\d\d) %)");
  std::size_t sebagian = 0;
  for (const json& r : d["ahsp"]) {
    const std::string kode = r[0], catatan = r[4];
    if (catatan.find("tidak terkonfirmasi") == std::string::npos) continue;
    ++sebagian;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(catatan, m, nilai)) << kode << ": " << catatan;
    const double f = angka_catatan(m[2]);
    const auto h = harga_baris(d, r, harga);
    if (!h) continue;  // not fully priced: the estimator sees the gap
    EXPECT_NEAR(*h * BIAYA_UMUM, angka_catatan(m[1]), 0.01) << kode;
    EXPECT_LE(std::fabs(*h * BIAYA_UMUM - f), BATAS * f) << kode << ": " << catatan;
    EXPECT_NEAR(angka_catatan(m[3]), (*h * BIAYA_UMUM - f) / f * 100, 0.006) << kode;
  }
  EXPECT_GT(sebagian, 0u);
}

// A note cites the circular only on what the annex holds: rows the review
// file does not list as printed carry their own derivation instead.
TEST(PustakaBmTercetak, CatatanMengutipLampiranHanyaPadaBarisTercetak) {
  auto teks_pustaka = dokumen_bawaan(berkas_data::PUSTAKA_BM);
  if (!teks_pustaka) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  const json d = json::parse(*teks_pustaka);
  constexpr std::string_view KUTIPAN = "SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran V, hlm. ";
  std::size_t dikutip = 0, sebagian = 0, sendiri = 0;
  for (const json& r : d["ahsp"]) {
    const std::string kode = r[0], catatan = r[4];
    if (catatan.find("Lampiran V") == std::string::npos) {
      // Manual works and lump sums of our own say how they are made.
      EXPECT_NE(catatan.find("bukan tabel terbitan"), std::string::npos) << kode << ": " << catatan;
      ++sendiri;
      continue;
    }
    EXPECT_TRUE(catatan.starts_with(KUTIPAN)) << kode << ": " << catatan;
    if (catatan.find("tidak terkonfirmasi") != std::string::npos) ++sebagian;
    ++dikutip;
  }
  EXPECT_GE(dikutip - sebagian, 650u);
  EXPECT_GT(sendiri, 0u);
}

// One field after another of a line of the review file ("a,\"b, c\",d").
std::vector<std::string> kolom_csv(const std::string& baris) {
  std::vector<std::string> kolom(1);
  bool kutip = false;
  for (std::size_t i = 0; i < baris.size(); ++i) {
    const char c = baris[i];
    if (c == '"' && kutip && i + 1 < baris.size() && baris[i + 1] == '"') {
      kolom.back() += '"';
      ++i;
    } else if (c == '"') {
      kutip = !kutip;
    } else if (c == ',' && !kutip) {
      kolom.emplace_back();
    } else {
      kolom.back() += c;
    }
  }
  return kolom;
}

// Every analysis the review file marks as printed gives its printed F again
// at the reference prices within 1 %; one further off is listed as partly
// confirmed with both figures, never as printed.
TEST(PustakaBmTercetak, HargaAcuanDalamSatuPersenDariF) {
  const PustakaBm* p = pustaka_bm();
  if (!p) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  std::ifstream f(std::string(POLTEVRA_UJI_DATA) + "/../../data/tinjauan-pustaka-bm.csv");
  ASSERT_TRUE(f) << "tinjauan-pustaka-bm.csv";
  constexpr double BATAS = 0.01;
  std::string baris;
  std::getline(f, baris);
  std::size_t tercetak = 0;
  while (std::getline(f, baris)) {
    const auto k = kolom_csv(baris);
    ASSERT_GE(k.size(), 5u) << baris;
    if (k[2] != "tercetak") continue;
    ++tercetak;
    auto it = p->per_kode.find(k[0]);
    ASSERT_NE(it, p->per_kode.end()) << k[0];
    // A resource the annex lists at Rp 0 has no reference price: the printed
    // F leaves it out too (8.13.(1) and its primer).
    double h = 0;
    for (const json& c : (*it->second)[5]) {
      auto harga = p->harga.find(p->d["sd"][c[0].get<std::size_t>()][0].get<std::string>());
      if (harga != p->harga.end()) h += c[1].get<double>() * harga->second;
    }
    const double f_cetak = std::stod(k[4]);
    EXPECT_LE(std::fabs(h * BIAYA_UMUM - f_cetak), BATAS * f_cetak) << k[0] << ": " << h * BIAYA_UMUM << " vs " << f_cetak;
  }
  EXPECT_GE(tercetak, 650u);
}

// A line shows its printed name only where that name is not another
// resource's: name, code, unit and price of a shown line belong together.
TEST(PustakaBmTercetak, NamaTampilMilikKodenyaSendiri) {
  const PustakaBm* p = pustaka_bm();
  if (!p) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  const json& sd = p->d["sd"];
  std::map<std::string, std::string> pemilik;  // name -> code, of the library's resources
  for (const json& r : sd) pemilik.emplace(kunci_nama(r[1].get<std::string>()), r[0].get<std::string>());
  std::size_t bernama = 0;
  for (const json& r : p->d["ahsp"])
    for (const json& k : r[5]) {
      if (k.size() < 3) continue;
      ++bernama;
      const std::string kode = sd[k[0].get<std::size_t>()][0];
      auto it = pemilik.find(kunci_nama(k[2].get<std::string>()));
      EXPECT_TRUE(it == pemilik.end() || it->second == kode)
          << r[0] << ": " << kode << " tampil sebagai " << k[2] << " milik " << it->second;
    }
  EXPECT_GT(bernama, 0u);
}

// The unit shown on a line is the unit its table prints: the emulsion the
// seal and tack-coat tables print per litre is the list's row per litre, and
// a unit the list has no row for keeps the price the table prints with it.
// The price is the resource's own either way, so F does not move.
TEST(PustakaBmTercetak, SatuanBarisSepertiTercetak) {
  const PustakaBm* p = pustaka_bm();
  if (!p) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  struct Kasus {
    const char* analisa;
    const char* kode;  // the list code printed on the line
    const char* satuan;
  };
  const Kasus kasus[] = {
      {"4.1.(1)", "M31a", "liter"},   {"4.4.(1)", "M31a", "liter"},   {"4.4.(3)", "M31a", "liter"},
      {"4.4.(5)", "M31a", "liter"},   {"6.1.(1)", "M31a", "liter"},   {"6.4.(1)", "M31a", "kg"},
      {"4.2.(1)", "M10", "liter"},    {"10.1.(9a)", "M10", "kg"},     {"6.2.(4)", "M31d", "kg"},
      {"3.1.(10a)", "E23", "m3"},     {"2.2.(1)", "E23", "jam"},      {"9.3.(37a)", "M40", "kg"},
      {"9.3.(37b)", "M40", "m3"},     {"8.12.(4).20", "M81a", "buah"}, {"7.12.(4a)", "M81a", "m'"},
      {"8.8.(1)", "M195", "m3"},      {"8.8.(2)", "M195", "m2"},      {"8.8.(6)", "M195", "m2"},
  };
  const json& sd = p->d["sd"];
  for (const Kasus& k : kasus) {
    SCOPED_TRACE(k.analisa);
    auto it = p->per_kode.find(k.analisa);
    ASSERT_NE(it, p->per_kode.end());
    std::size_t ketemu = 0;
    for (const json& c : (*it->second)[5]) {
      const json& r = sd[c[0].get<std::size_t>()];
      const std::string kode = r[0];
      if (kode.substr(0, kode.find('#')) != k.kode) continue;
      ++ketemu;
      EXPECT_EQ(r[2], k.satuan) << kode;
      ASSERT_TRUE(p->harga.contains(kode)) << kode << " tanpa harga acuan";
      EXPECT_DOUBLE_EQ(p->harga.at(kode), p->harga.at(k.kode)) << kode;
    }
    EXPECT_EQ(ketemu, 1u) << k.kode;
  }
}

// The steel-replacement tables name each line as printed, where the price
// list runs a steel grade and the bolt row below it into one cell.
TEST(PustakaBmTercetak, NamaBajaBautDanPerancahSepertiTercetak) {
  const PustakaBm* p = pustaka_bm();
  if (!p) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  struct Kasus {
    const char* analisa;
    const char* kode;
    const char* nama;
  };
  const Kasus kasus[] = {
      {"8.8.(3)", "M49", "Baja Mutu SS400 / SM 400 A, B, C atau setara"},
      {"8.8.(3)", "M211a", "Baut mutu tinggi A490 Tipe 1 diameter M25"},
      {"8.8.(4)", "M53a", "Baja Mutu SS490 atau setara"},
      {"8.8.(7a)", "M54", "Baja Mutu SM 520 B, C atau setara"},
      {"8.8.(2)", "M195", "Perancah (Scafolding)"},
  };
  const json& sd = p->d["sd"];
  for (const Kasus& k : kasus) {
    SCOPED_TRACE(std::string(k.analisa) + " " + k.kode);
    auto it = p->per_kode.find(k.analisa);
    ASSERT_NE(it, p->per_kode.end());
    const json* baris = nullptr;
    for (const json& c : (*it->second)[5])
      if (sd[c[0].get<std::size_t>()][0] == k.kode) baris = &c;
    ASSERT_NE(baris, nullptr);
    const json& nama = baris->size() > 2 ? (*baris)[2] : sd[(*baris)[0].get<std::size_t>()][1];
    EXPECT_EQ(nama, k.nama);
  }
}

// A code both transcriptions print without its opening bracket is stored
// and looked up as the annex prints it.
TEST(PustakaBmTercetak, KodeTercetakDitemukan) {
  const Pustaka* p = pustaka_sektor("bm");
  if (!p) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  const AhspPustaka* a = cari_ahsp_pustaka(*p, "10.1.(10b)");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->uraian, "Perbaikan HRS -Base");
  EXPECT_EQ(a->satuan, "m3");
  EXPECT_TRUE(a->catatan.starts_with("SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran V, hlm. 2962")) << a->catatan;
  EXPECT_EQ(cari_ahsp_pustaka(*p, "10.1.10b)"), nullptr);
}

}  // namespace
