// The water-resources library against the printed tables of Annex IV
// (circular 47/SE/Dk/2026): a sample across every division, each coefficient
// as printed (labour printed per man-hour enters per man-day of 7 hours), and,
// where the table prints prices, the unit price at Kota Bandung — the city of
// the annex's example prices — against the sum of the printed amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dasar/data_bawaan.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/pustaka.h"

using namespace inti;

namespace {

struct KomponenTercetak {
  const char* kode;
  double koef;
};

struct AnalisaTercetak {
  const char* kode;
  const char* satuan;
  std::vector<KomponenTercetak> komponen;
  double jumlah_tercetak;  // 0 where the table prints coefficients only
};

// Rounding of the reference price to hundreds and of the printed amounts.
constexpr double BATAS_BEDA_HARGA = 0.005;

const std::vector<AnalisaTercetak>& sampel() {
  static const std::vector<AnalisaTercetak> s = {
      {"A.1.02.1a.1", "m3", {{"L.01", 0.700}, {"L.04", 0.070}, {"To.24.b", 0.020}, {"To.24.a", 0.020}, {"To.20", 0.020}}, 0},
      {"A.1.06.1b.3",
       "buah",
       {{"L.01", 0.30}, {"L.04", 0.03}, {"M.142.c", 0.04}, {"M.142.b", 0.01}, {"M.125.d", 0.09}, {"M.149", 0.02}, {"To.18", 0.012}},
       0},
      {"A.1.07.1", "buah", {{"L.01", 0.0080}, {"L.04", 0.0008}, {"E.28.d", 0.003}, {"To.29.c", 0.003}}, 0},
      {"A.1.08.7", "m2", {{"L.01", 0.080}, {"L.02", 0.040}, {"L.03", 0.004}, {"L.04", 0.008}}, 0},
      {"A.2.01.c1.2.b", "m3", {{"L.01", 0.400}, {"L.02", 0.200}, {"L.04", 0.040}, {"E.54.c", 0.0239}}, 0},
      {"A.2.05.1a.2",
       "m'",
       {{"L.01", 0.020},
        {"L.02", 0.010},
        {"L.04", 0.002},
        {"M.56.b", 0.1538},
        {"M.91.e", 0.1538},
        {"To.39.d", 0.010},
        {"To.03.h", 0.010},
        {"To.03.a", 0.010}},
       0},
      {"A.2.08.3a", "m2", {{"L.01", 0.0040}, {"L.04", 0.0004}, {"E.04.a", 0.0006}}, 0},
      // Labour printed as rows 1, 3 and 4, as all six tables of A.3.09.4 number it.
      {"A.3.09.4b.2",
       "m'",
       {{"L.01", 0.2000 / 7},
        {"L.02", 0.1000 / 7},
        {"L.04", 0.0200 / 7},
        {"M.02.b.3", 0.40},
        {"E.21.c", 0.1000},
        {"E.41.b", 0.1000}},
       28794.00},
      {"A.3.11.1a.1.f",
       "m3",
       {{"L.01", 2.5874}, {"L.02", 0.8624}, {"L.04", 0.2587}, {"M.04.a.3", 1.200}, {"M.05.b.3", 0.440}, {"M.23", 252}},
       0},
      // The excavator is printed here at 322.310,08 per hour, in A.3.04.5 and
      // A.3.09.1g at 562.993,62 and 562.993,50 under its name; the library
      // keeps one rate per resource (the one most tables print), so only the
      // coefficients are compared here.
      {"A.3.01.1a.2", "m3", {{"L.01", 0.03346 / 7}, {"L.04", 0.00335 / 7}, {"E.15.c", 0.01673}}, 0},
      // Printed with the dump truck's code in upper case ("E.13.C"): the same
      // truck. The table prices it at 239.651,27 per hour where 18 other lines
      // print 381.961,85; the library keeps one rate per resource, so only the
      // coefficients are compared here.
      {"A.3.02.2b.3", "m3", {{"L.01", 0.0527 / 7}, {"L.04", 0.0053 / 7}, {"E.13.c", 0.0527}}, 0},
      {"A.3.03.2c", "m2", {{"L.01", 0.1600 / 7}, {"L.02", 0.0400 / 7}, {"L.04", 0.0160 / 7}, {"E.15.e", 0.02}}, 16288.44},
      {"A.3.03.3b", "m3", {{"E.48.d", 0.0848}}, 27623.39},
      // "20 Ton, mesin 215 HP" is the dredger's name, not a row number.
      {"A.3.07.4b.6.b", "m3", {{"L.01", 0.500 / 7}, {"L.04", 0.050 / 7}, {"E.12.c", 0.250}, {"E.48.f", 0.250}}, 182828.48},
      // Components that are analyses of their own, priced as the table prints them.
      {"A.3.04.3a",
       "m3",
       {{"L.01", 0.2329 / 7},
        {"L.02", 0.1165 / 7},
        {"L.04", 0.0233 / 7},
        {"A.3.04.1b.2", 1.02},
        {"A.3.04.3d", 2.5},
        {"M.61.f", 10},
        {"E.51.b", 0.1165}},
       2461854.79},
      {"A.3.05.1a.1.b", "m'", {{"L.01", 0.0549 / 7}, {"L.02", 0.0549 / 7}, {"L.04", 0.0055 / 7}, {"E.01.a", 0.0604}}, 5272.83},
      {"A.3.06.4a", "m'", {{"L.01", 0.2579 / 7}, {"L.02", 0.2579 / 7}, {"L.04", 0.0258 / 7}, {"E.06.d", 0.2579}}, 165301.63},
      {"A.3.07.1k",
       "m3",
       {{"L.01", 0.3777 / 7},
        {"L.02", 0.1889 / 7},
        {"L.04", 0.0378 / 7},
        {"M.121.u", 1.511},
        {"M.05.b.3", 0.015},
        {"E.27.c", 0.0346},
        {"E.15.e", 0.0598}},
       1350949.44},
      {"A.3.08.1a.2", "m'", {{"L.01", 0.0713 / 7}, {"L.04", 0.0071 / 7}, {"G.13.a", 0.0713}}, 14099.50},
      // The flat-bed truck is printed per hour here and listed per day.
      {"A.3.09.2b.2.b",
       "m'",
       {{"L.01", 0.1174 / 7},
        {"L.02", 0.1174 / 7},
        {"L.04", 0.0117 / 7},
        {"M.29.c", 1.00},
        {"B.02.a.1", 0.158},
        {"M.05.e.3", 0.058},
        {"To.42.c", 0.0545},
        {"E.20.b", 0.1174 / 7},
        {"E.11.o", 0.1174}},
       1574685.10},
  };
  return s;
}

double harga_kota_bandung(const SumberDaya& sd) {
  const auto u =
      harga_acuan_lokasi({"p", "sda", std::string(LOKASI_DASAR_A4), std::nullopt}, sd.kode, sd.nama, sd.satuan);
  return u ? u->harga : 0;
}

TEST(PustakaSdaLampiranIv, SampelSetiapDivisiSepertiTercetak) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  for (const AnalisaTercetak& t : sampel()) {
    SCOPED_TRACE(t.kode);
    const AhspPustaka* a = cari_ahsp_pustaka(*p, t.kode);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->satuan, t.satuan);
    ASSERT_EQ(a->komponen.size(), t.komponen.size());
    double hs = 0;
    for (std::size_t i = 0; i < t.komponen.size(); ++i) {
      const SumberDaya& sd = p->sd[a->komponen[i].sd];
      EXPECT_EQ(sd.kode, t.komponen[i].kode) << "komponen " << i;
      EXPECT_NEAR(a->komponen[i].koef, t.komponen[i].koef, 1e-9) << sd.kode;
      hs += a->komponen[i].koef * harga_kota_bandung(sd);
    }
    if (t.jumlah_tercetak > 0) {
      EXPECT_NEAR(hs, t.jumlah_tercetak, BATAS_BEDA_HARGA * t.jumlah_tercetak);
    }
  }
}

// The loading and hauling analyses priced at Rp 0 while the loader and the
// dump truck had no A.4 price; the annex prints both rates on these tables.
TEST(PustakaSdaLampiranIv, MuatAngkutLoaderDanDumpTruckBerharga) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  const std::pair<const char*, double> tarif[] = {{"E.27.c", 591193.50}, {"E.13.c", 381961.85}};
  for (const auto& [kode, per_jam] : tarif) {
    const SumberDaya* sd = nullptr;
    for (const auto& s : p->sd)
      if (s.kode == kode) sd = &s;
    ASSERT_NE(sd, nullptr) << kode;
    EXPECT_EQ(sd->satuan, "jam") << kode;
    EXPECT_NEAR(harga_kota_bandung(*sd), per_jam, BATAS_BEDA_HARGA * per_jam) << kode;
  }
  for (const char* kode : {"A.3.01.1h.1.a", "A.3.01.1h.3.b", "A.3.01.1h.5.b"}) {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, kode);
    ASSERT_NE(a, nullptr) << kode;
    for (const auto& k : a->komponen) EXPECT_GT(harga_kota_bandung(p->sd[k.sd]), 0) << kode << " " << p->sd[k.sd].kode;
  }
}

// A table that prints prices lost the coefficient of some equipment lines,
// and the price slid into its place ("E.20.b jam 372.097,42"): thousands of
// hours of a truck per metre of ditch. No equipment line of an analysis
// reaches a coefficient that only a price has.
TEST(PustakaSdaLampiranIv, KoefisienAlatBukanHarga) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  constexpr double KOEF_ALAT_MAKS = 1000;
  for (const AhspPustaka& a : p->ahsp) {
    for (const auto& k : a.komponen) {
      if (p->sd[k.sd].jenis == "C") {
        EXPECT_LT(k.koef, KOEF_ALAT_MAKS) << a.kode << " " << p->sd[k.sd].kode;
      }
    }
  }
}

// A "CK." row of the water library is the building-works analysis of the same
// code on the water library's resources: at the same place and index it has
// to cost what the building edition costs, or an estimator gets two prices
// for one piece of work depending on the edition he opened.
double harga_analisa(const Pustaka& p, const AhspPustaka& a, const KepalaProyek& kepala) {
  double hs = 0;
  for (const auto& k : a.komponen) {
    const SumberDaya& sd = p.sd[k.sd];
    const auto u = harga_acuan_lokasi(kepala, sd.kode, k.nama_alt.value_or(sd.nama), sd.satuan);
    hs += k.koef * (u ? u->harga : 0);
  }
  return hs;
}

// Water-library resources whose price rests on another basis than the
// building reference's, so that a "CK." row holding one cannot match.
const std::pair<const char*, const char*> BEDA_DASAR[] = {
    // The building analyses name a 1,5 kW drill with a 3 kWh genset and a
    // 12 HP set; the water edition prices both with the 2,5 kW + 5 kW set.
    {"E.19.b", "harga Lampiran IV untuk jack hammer 2,5 kW + genset 5 kW, bukan alat yang disebut analisa gedung"},
};

// The listed reason a row holds, or null.
const char* berdasar_lain(const Pustaka& p, const AhspPustaka& a) {
  for (const auto& k : a.komponen)
    for (const auto& [kode, alasan] : BEDA_DASAR)
      if (p.sd[k.sd].kode == kode) return alasan;
  return nullptr;
}

TEST(PustakaSdaLampiranIv, BarisCkBerhargaSamaDenganEdisiGedung) {
  const Pustaka* sda = pustaka_sektor("sda");
  const Pustaka* ck = pustaka_sektor("ck");
  if (!sda || !ck) GTEST_SKIP() << "pustaka SDA atau CK belum ada di dalam bangunan";
  constexpr double BATAS = 0.01;
  std::size_t dibanding = 0;
  for (const char* lokasi : {"Kota Bandung", "Kab. Aceh Barat"}) {
    for (const AhspPustaka& a : sda->ahsp) {
      if (a.kode.rfind("CK.", 0) != 0) continue;
      // A work the building library leaves out keeps its older water row.
      const AhspPustaka* g = cari_ahsp_pustaka(*ck, a.kode.substr(3));
      if (!g) continue;
      const double h_sda = harga_analisa(*sda, a, {"p", "sda", lokasi, std::nullopt});
      const double h_ck = harga_analisa(*ck, *g, {"p", "ck", lokasi, std::nullopt});
      // A listed difference that no longer shows would hide the next one.
      if (const char* alasan = berdasar_lain(*sda, a)) {
        EXPECT_GT(std::fabs(h_sda - h_ck), BATAS * h_ck) << a.kode << " di " << lokasi << ": tidak lagi " << alasan;
      } else {
        EXPECT_NEAR(h_sda, h_ck, BATAS * h_ck) << a.kode << " di " << lokasi;
      }
      ++dibanding;
    }
  }
  EXPECT_GT(dibanding, 0u);
}

}  // namespace
