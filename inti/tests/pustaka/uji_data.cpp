// Checks of the built-in documents against each other: every rule the
// loaders and their readers rely on. A document not yet in the build is
// skipped, not failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <vector>

#include "bantu.h"
#include "dasar/data_bawaan.h"
#include "dasar/lib.h"
#include "dasar/normal.h"
#include "dasar/satuan.h"
#include "dasar/skema.h"
#include "pustaka/cari_ahsp.h"
#include "sesi/operasi.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/pustaka.h"

using namespace inti;

namespace {

#define PERLU_DOKUMEN(var, nama)                                            \
  auto var##_opt = dokumen_bawaan(nama);                                    \
  if (!var##_opt) GTEST_SKIP() << nama << " belum ada di dalam bangunan"; \
  std::string_view var = *var##_opt

json urai(std::string_view teks) { return json::parse(teks); }

std::set<std::string> kode_sd(const Pustaka& p) {
  std::set<std::string> s;
  for (const auto& sd : p.sd) s.insert(sd.kode);
  return s;
}

// The foreman is sized against the labourers: building and water analyses
// count him per labour-day (commonly 1/10 to 1/40 of the labourers), road
// analyses per crew-hour, where a crew of two gives a half.
struct Lib {
  std::string_view berkas;
  const char* sektor;
  const char* versi;
  const char* pekerja;
  const char* mandor;
  double rasio_min, rasio_maks;
};

constexpr Lib PUSTAKA[] = {
    {berkas_data::PUSTAKA_CK, "ck", "SE47-2026-r8", "L.01", "L.04", 0.01, 0.2},
    {berkas_data::PUSTAKA_BM, "bm", "BM-2026.5", "L01", "L03", 0.015, 0.5},
    {berkas_data::PUSTAKA_SDA, "sda", "SDA-SE47-2026-r8", "L.01", "L.04", 0.01, 0.2},
};

// Sum of one resource's coefficients in an analysis row.
double jumlah_koef(const json& row, const json& sd, std::string_view kode) {
  double n = 0;
  for (const json& k : row[5])
    if (sd[k[0].get<std::size_t>()][0] == kode) n += k[1].get<double>();
  return n;
}

// The codes a derived analysis names after "selaras dengan ": one, or several
// whose components it sums ("A.1.03.2f.3 + A.1.03.2i.1"); none when the note
// does not begin so.
std::vector<std::string> kode_selaras(const std::string& catatan) {
  const std::string penanda = "selaras dengan ", tambah = " + ";
  std::vector<std::string> kode;
  if (!catatan.starts_with(penanda)) return kode;
  for (std::size_t i = penanda.size();;) {
    const std::size_t spasi = catatan.find(' ', i);
    kode.push_back(catatan.substr(i, spasi - i));
    if (spasi == std::string::npos || catatan.compare(spasi, tambah.size(), tambah) != 0) break;
    i = spasi + tambah.size();
  }
  return kode;
}

// The analysis rows of a library document by code.
std::map<std::string, const json*> per_kode(const json& dokumen) {
  std::map<std::string, const json*> m;
  for (const json& r : dokumen["ahsp"]) m[r[0]] = &r;
  return m;
}

void PrintTo(const Lib& l, std::ostream* os) { *os << l.berkas; }

class DataPustaka : public ::testing::TestWithParam<Lib> {};

TEST_P(DataPustaka, BentukDanKodeUnik) {
  const Lib lib = GetParam();
  PERLU_DOKUMEN(teks, lib.berkas);
  const json d = urai(teks);
  EXPECT_EQ(d.value("sektor", ""), lib.sektor);
  EXPECT_EQ(d.value("versi", ""), lib.versi);
  ASSERT_TRUE(d["sd"].is_array());
  ASSERT_TRUE(d["divisi"].is_array());
  ASSERT_TRUE(d["ahsp"].is_array());
  const std::size_t jumlah_sd = d["sd"].size(), jumlah_divisi = d["divisi"].size();

  std::set<std::string> sd;
  for (const json& r : d["sd"]) {
    ASSERT_TRUE(r.is_array() && (r.size() == 3 || r.size() == 4)) << r;
    for (const json& e : r) EXPECT_TRUE(e.is_string()) << r;
    EXPECT_FALSE(r[0].get<std::string>().empty()) << r;
    EXPECT_FALSE(r[2].get<std::string>().empty()) << "satuan kosong: " << r;
    if (r.size() == 4) {
      EXPECT_TRUE(r[3] == "A" || r[3] == "B" || r[3] == "C") << r;
    }
    EXPECT_TRUE(sd.insert(r[0].get<std::string>()).second) << "kode sumber daya ganda: " << r[0];
  }
  for (const json& t : d["divisi"]) EXPECT_TRUE(t.is_string() && !t.get<std::string>().empty()) << t;

  std::set<std::string> ahsp;
  for (const json& r : d["ahsp"]) {
    ASSERT_TRUE(r.is_array() && (r.size() == 8 || r.size() == 9)) << r;
    const std::string kode = r[0].is_string() ? r[0].get<std::string>() : "";
    EXPECT_FALSE(kode.empty()) << r;
    EXPECT_TRUE(r[1].is_string() && !r[1].get<std::string>().empty()) << kode;
    EXPECT_TRUE(r[2].is_string() && !r[2].get<std::string>().empty()) << kode;
    EXPECT_TRUE(r[3].is_number_unsigned() && r[3].get<std::size_t>() < jumlah_divisi) << "divisi " << kode;
    EXPECT_TRUE(ahsp.insert(kode).second) << "kode AHSP ganda: " << kode;
    ASSERT_TRUE(r[5].is_array()) << kode;
    EXPECT_FALSE(r[5].empty()) << "AHSP tanpa komponen: " << kode;
    for (const json& k : r[5]) {
      ASSERT_TRUE(k.is_array() && (k.size() == 2 || k.size() == 3)) << kode;
      EXPECT_TRUE(k[0].is_number_unsigned() && k[0].get<std::size_t>() < jumlah_sd) << kode;
      EXPECT_TRUE(k[1].is_number() && std::isfinite(k[1].get<double>()) && k[1].get<double>() > 0) << kode << " " << k;
      if (k.size() == 3) {
        EXPECT_TRUE(k[2].is_string() && !k[2].get<std::string>().empty()) << kode;
      }
    }
  }
}

TEST_P(DataPustaka, PemegangMembangunPustaka) {
  const Lib lib = GetParam();
  if (!dokumen_bawaan(lib.berkas)) GTEST_SKIP() << lib.berkas << " belum ada di dalam bangunan";
  if (std::string_view(lib.sektor) == "sda") {
    if (!dokumen_bawaan(berkas_data::TINJAUAN_SDA) || !dokumen_bawaan(berkas_data::LAMPIRAN_IV))
      GTEST_SKIP() << "dokumen pendamping pustaka SDA belum lengkap";
  }
  const Pustaka* p = pustaka_sektor(lib.sektor);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->versi, lib.versi);
  EXPECT_EQ(p->teks_cari.size(), p->ahsp.size());
  EXPECT_EQ(p->indeks.size(), p->ahsp.size());
}

// Every analysis names the document it comes from, so an estimator can check
// a coefficient against the published table.
TEST_P(DataPustaka, CatatanMenyebutSumber) {
  const Lib lib = GetParam();
  PERLU_DOKUMEN(teks, lib.berkas);
  const json d = urai(teks);
  constexpr const char* PENANDA_SUMBER[] = {"SNI ", "Lampiran", "AHSP", "SE 47", "Permen PUPR"};
  for (const json& r : d["ahsp"]) {
    const std::string catatan = r[4];
    const bool ada = std::any_of(std::begin(PENANDA_SUMBER), std::end(PENANDA_SUMBER),
                                 [&](const char* p) { return catatan.find(p) != std::string::npos; });
    EXPECT_TRUE(ada) << r[0] << ": catatan tidak menyebut sumber: \"" << catatan << "\"";
  }
}

// A foreman far off the usual share of the labourers is nearly always a typing
// error; where the published table really says so, the note must say it.
TEST_P(DataPustaka, RasioMandorWajarAtauDijelaskan) {
  const Lib lib = GetParam();
  PERLU_DOKUMEN(teks, lib.berkas);
  const json d = urai(teks);
  for (const json& r : d["ahsp"]) {
    const double pekerja = jumlah_koef(r, d["sd"], lib.pekerja), mandor = jumlah_koef(r, d["sd"], lib.mandor);
    if (pekerja <= 0 || mandor <= 0) continue;
    const double rasio = mandor / pekerja;
    const bool wajar = rasio >= lib.rasio_min * (1 - 1e-4) && rasio <= lib.rasio_maks * (1 + 1e-4);
    EXPECT_TRUE(wajar || huruf_kecil(r[4].get<std::string>()).find("mandor") != std::string::npos)
        << r[0] << ": mandor/pekerja " << rasio << " di luar " << lib.rasio_min << "–" << lib.rasio_maks
        << " tanpa penjelasan di catatan";
  }
}

// Two codes with the same unit and the same components are usually a row
// copied over another; where the published tables do share coefficients,
// each note names the other code.
TEST_P(DataPustaka, KomponenKembarDisebutDiCatatan) {
  const Lib lib = GetParam();
  PERLU_DOKUMEN(teks, lib.berkas);
  const json d = urai(teks);
  std::map<std::pair<std::string, std::vector<std::pair<std::size_t, double>>>, std::vector<const json*>> kelompok;
  for (const json& r : d["ahsp"]) {
    std::vector<std::pair<std::size_t, double>> komp;
    for (const json& k : r[5]) komp.emplace_back(k[0].get<std::size_t>(), k[1].get<double>());
    std::sort(komp.begin(), komp.end());
    kelompok[{r[2].get<std::string>(), komp}].push_back(&r);
  }
  for (const auto& [_, baris] : kelompok) {
    if (baris.size() < 2) continue;
    for (const json* a : baris) {
      const std::string catatan = (*a)[4];
      bool disebut = false;
      for (const json* b : baris)
        if (b != a && catatan.find("sama dengan " + (*b)[0].get<std::string>()) != std::string::npos) disebut = true;
      EXPECT_TRUE(disebut) << (*a)[0] << " berkomponen sama dengan " << (*baris[a == baris[0] ? 1 : 0])[0]
                           << " tanpa \"sama dengan <kode>\" di catatan";
    }
  }
}

// What a shown line's name must not carry from the printed table: the
// sheet's subtotal, a section heading, the row's list number, the next row's
// number run in, empty brackets where a code stood, an equipment group's
// label ("a) Alat Pemuat", "… 25 Ton c) Alat Penempatan"), a footnote mark
// ("**)"), the comma a cut line ended in.
const std::regex PUING_TABEL(
    R"(Sub Total|^[A-D]\. |\b(TENAGA|MATERIAL|PERALATAN)\b|^\d{1,2}\. |\s\d{1,2}\.\s+[A-Z]|\(\s*\)|(^|\s)[a-e]\)\s|\*+\)|[,;]\s*$)");

TEST_P(DataPustaka, NamaBarisTampilTanpaPuingTabel) {
  const Lib lib = GetParam();
  PERLU_DOKUMEN(teks, lib.berkas);
  const json d = urai(teks);
  for (const json& r : d["ahsp"])
    for (const json& k : r[5]) {
      const std::string nama = k.size() > 2 ? k[2].get<std::string>() : d["sd"][k[0].get<std::size_t>()][1].get<std::string>();
      EXPECT_FALSE(std::regex_search(nama, PUING_TABEL)) << r[0] << ": " << nama;
    }
}

INSTANTIATE_TEST_SUITE_P(Sektor, DataPustaka, ::testing::ValuesIn(PUSTAKA),
                         [](const auto& info) { return std::string(info.param.sektor); });

// What a new estimator types, and the analysis that must be among the first
// hits: the common name or abbreviation has to be in the description itself,
// because the search's synonym table is fixed.
struct Temuan {
  const char* sektor;
  const char* q;
  const char* kode;
};

constexpr Temuan TEMUAN[] = {
    {"bm", "lapis pondasi agregat kelas A", "5.1.(1a)"},
    {"bm", "perkerasan beton semen", "5.3.(1a1)"},
    {"bm", "pemeliharaan rutin", "10.2.(1m)"},
    {"bm", "ac-wc", "6.3.(4a1)"},
    {"bm", "asbuton", "6.5.(1a)"},
    {"bm", "stabilisasi tanah semen", "5.4.(1a)"},
    {"bm", "rabat beton", "5.3.(1m).20"},
    {"bm", "daur ulang", "5.5.(3)"},
    {"bm", "AC-WC", "6.3.(4a1)"},
    {"bm", "baja tulangan ulir", "7.3.(3b)"},
    {"bm", "laston", "6.3.(4a1)"},
    {"bm", "galian biasa", "3.1.(1)"},
    {"bm", "marka jalan", "9.2.(1a)"},
    {"bm", "gorong-gorong", "2.3.(9)"},
    {"bm", "beton fc' 30", "7.1.(5a4)"},
    {"bm", "bronjong manual", "7.10.(3m)"},
    {"bm", "plat duiker", "7.1.(14m)"},
    {"bm", "babad rumput", "10.2.(1m)"},
    {"ck", "pipa PVC 3 inch", "6.4.1.8"},
    {"ck", "pipa pvc 3\"", "6.4.1.8"},
    {"ck", "pipa pvc 1/2 inch", "6.4.1.1"},
    {"ck", "kran 1/2\"", "3.18.6.2.1"},
    {"ck", "pasangan batu kali", "2.2.2.1.6"},
    {"ck", "pondasi batu kali", "2.2.2.1.6"},
    {"ck", "besi tulangan", "2.2.1.1.3"},
    {"ck", "pasangan bata merah", "3.6.1.8"},
    {"ck", "dinding bata 1/2 batu", "3.6.1.8"},
    {"ck", "beton k-225", "2.2.1.4.5"},
    {"ck", "galian tanah", "1.2.1.1.1"},
    {"ck", "urugan pasir", "1.3.1.2"},
    {"ck", "plester 1:4", "3.7.4"},
    {"ck", "acian", "3.7.8"},
    {"ck", "bekisting kolom", "2.2.1.3.4"},
    // The sloof formwork by the code its table prints and by the one it keeps.
    {"ck", "2.2.1.3.2", "2.2.1.3.3"},
    {"ck", "2.2.1.3.3", "2.2.1.3.3"},
    // Codes the index lists otherwise, and letter codes the table prints with a dot.
    {"ck", "2.2.1.2.1", "2.2.1.2.2"},
    {"ck", "8.1.8.1", "8.1.2.1"},
    {"ck", "8.3.8.3", "8.3.2.3"},
    {"ck", "2.2.1.1.4.a", "2.2.1.1.4a"},
    {"ck", "2.2.1.1.1.a", "2.2.1.1.1a"},
    {"ck", "pemolesan lantai", "3.9.9.11"},
    {"ck", "rangka atap baja ringan", "2.1.1.1"},
    {"ck", "keramik 40x40", "3.9.8.14"},
    {"ck", "cat tembok", "3.8.10.1"},
    {"ck", "plafon gypsum", "3.5.2.1"},
    {"ck", "kusen aluminium", "3.11.3.1"},
    {"ck", "closet duduk", "3.18.3.1"},
    {"ck", "stop kontak", "5.1.5.9"},
    {"ck", "titik lampu", "5.3.1.1"},
    {"ck", "paving block", "7.1.1.1"},
    {"ck", "u-ditch", "8.1.1.1"},
    {"ck", "direksi keet", "1.1.2.4"},
    {"ck", "bouwplank", "1.1.4.2"},
    {"ck", "spun pile", "2.2.2.4.10"},
    {"ck", "bondek", "11.2.2.1.3.17"},
    {"ck", "dewatering", "11.1.5.1"},
    {"ck", "septic tank", "6.2.1.7"},
    {"sda", "pasangan batu 1:4", "A.3.11.1a.3.a"},
    {"sda", "dewatering", "A.1.04.4"},
    {"sda", "bendung", "A.1.04.1a"},
};

// A road code typed as printed, brackets and all, answers that analysis
// first (the brackets once fell away and "10.1.(10a)" found 2.3.(31b)).
TEST(DataPustakaTemuan, KodeJalanBerkurungDiketik) {
  if (!pustaka_sektor("bm")) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  for (const char* q : {"10.1.(10b)", "10.1.(10a)", "5.1.(1a)", "8.12.(4).20", "7.1.(4A2)"}) {
    auto h = ahsp_cari(db, {{"sektor", "bm"}, {"q", q}, {"sumber", "pupr"}});
    ASSERT_TRUE(h.ok()) << q;
    ASSERT_FALSE((*h)["hasil"].empty()) << q;
    EXPECT_EQ(huruf_kecil((*h)["hasil"][0]["kode"].get<std::string>()), huruf_kecil(q)) << q;
  }
}

TEST(DataPustakaTemuan, SebutanUmumDitemukanDiLimaTeratas) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  constexpr int LIMA_TERATAS = 5;
  for (const Temuan& t : TEMUAN) {
    if (!pustaka_sektor(t.sektor)) continue;
    auto h = ahsp_cari(db, {{"sektor", t.sektor}, {"q", t.q}, {"sumber", "pupr"}, {"batas", LIMA_TERATAS}});
    ASSERT_TRUE(h.ok()) << t.q;
    std::vector<std::string> kode;
    for (const json& e : (*h)["hasil"]) kode.push_back(e["kode"]);
    EXPECT_NE(std::find(kode.begin(), kode.end(), t.kode), kode.end())
        << t.sektor << " \"" << t.q << "\" harus menemukan " << t.kode << ", dapat: " << json(kode).dump();
  }
  // No filler of words that only look alike: nothing when the library has no
  // such work, and a near miss keeps the query's head word.
  const std::pair<const char*, const char*> tanpa_isian[] = {
      {"mobilisasi alat berat", ""}, {"timbangan truk", ""},
      {"septic tank", "roof tank"}, {"pembersihan lahan", "lahan produksi"}};
  for (const auto& [q, bukan] : tanpa_isian) {
    auto h = ahsp_cari(db, {{"sektor", "ck"}, {"q", q}, {"sumber", "pupr"}});
    ASSERT_TRUE(h.ok()) << q;
    if (!*bukan) {
      EXPECT_EQ((*h)["hasil"], json::array()) << q;
      continue;
    }
    for (const json& e : (*h)["hasil"])
      EXPECT_EQ(huruf_kecil(e["uraian"].get<std::string>()).find(bukan), std::string::npos) << q << ": " << e["uraian"];
  }
}

// An older building-works analysis kept for work the annex lacks, written
// from the water-resources analysis of the same work, must still agree with
// it: labour by code, every other component by its unit, coefficients equal;
// equipment the source counts in days is counted here in seven-hour days.
TEST(DataPustaka, CkSelarasDenganSalinanDiSda) {
  constexpr double JAM_KERJA_PER_HARI = 7;
  PERLU_DOKUMEN(teks_ck, berkas_data::PUSTAKA_CK);
  PERLU_DOKUMEN(teks_sda, berkas_data::PUSTAKA_SDA);
  const json ck = urai(teks_ck), sda = urai(teks_sda);
  auto per_kode_sda = per_kode(sda);
  std::size_t jumlah = 0;
  for (const json& r : ck["ahsp"]) {
    const auto kode = kode_selaras(r[4]);
    if (kode.empty()) continue;
    ++jumlah;
    ASSERT_EQ(kode.size(), 1u) << r[0];
    const std::string& kode_sda = kode.front();
    ASSERT_TRUE(per_kode_sda.count(kode_sda)) << r[0] << ": " << kode_sda << " tidak ada di pustaka SDA";
    const json& s = *per_kode_sda[kode_sda];
    ASSERT_EQ(r[5].size(), s[5].size()) << r[0] << " vs " << kode_sda;
    for (std::size_t i = 0; i < r[5].size(); ++i) {
      const json& a = ck["sd"][r[5][i][0].get<std::size_t>()];
      const json& b = sda["sd"][s[5][i][0].get<std::size_t>()];
      if (jenis_dari_kode(a[0].get<std::string>()) == "A") {
        EXPECT_EQ(a[0], b[0]) << r[0] << " komponen " << i;
      }
      const std::string satuan_ck = kunci_satuan(a[2].get<std::string>()), satuan_sda = kunci_satuan(b[2].get<std::string>());
      const bool hari_ke_jam = satuan_sda == "hari" && satuan_ck == "jam";
      EXPECT_TRUE(satuan_ck == satuan_sda || hari_ke_jam) << r[0] << " komponen " << i << ": " << a[2] << " vs " << b[2];
      const double koef_sda = s[5][i][1].get<double>() * (hari_ke_jam ? JAM_KERJA_PER_HARI : 1);
      EXPECT_NEAR(r[5][i][1].get<double>(), koef_sda, 1e-9) << r[0] << " komponen " << i;
    }
  }
  EXPECT_GT(jumlah, 0u) << "tidak ada analisa CK yang diturunkan dari pustaka SDA";
}

// A manual road-works analysis written from the manual tables of the
// water-resources library (by inti/alat/turunkan_bm_manual.py) must still carry
// their labour: man-days there are seven-hour days here, and the head mason,
// a class the road library lacks, is counted as a mason.
TEST(DataPustaka, BmManualSelarasDenganTabelSda) {
  constexpr double JAM_KERJA_PER_HARI = 7;
  PERLU_DOKUMEN(teks_bm, berkas_data::PUSTAKA_BM);
  PERLU_DOKUMEN(teks_sda, berkas_data::PUSTAKA_SDA);
  const json bm = urai(teks_bm), sda = urai(teks_sda);
  auto per_kode_sda = per_kode(sda);
  struct Kelas {
    const char* bm;
    std::vector<const char*> sda;
  };
  const Kelas tenaga[] = {{"L01", {"L.01"}}, {"L02", {"L.02", "L.03"}}, {"L03", {"L.04"}}};
  std::size_t jumlah = 0;
  for (const json& r : bm["ahsp"]) {
    const auto kode = kode_selaras(r[4]);
    if (kode.empty()) continue;
    ++jumlah;
    for (const Kelas& k : tenaga) {
      double jam = 0;
      for (const std::string& kode_sda : kode) {
        ASSERT_TRUE(per_kode_sda.count(kode_sda)) << r[0] << ": " << kode_sda << " tidak ada di pustaka SDA";
        for (const char* l : k.sda) jam += jumlah_koef(*per_kode_sda[kode_sda], sda["sd"], l) * JAM_KERJA_PER_HARI;
      }
      EXPECT_NEAR(jumlah_koef(r, bm["sd"], k.bm), jam, 1e-5) << r[0] << " " << k.bm;
    }
  }
  EXPECT_GT(jumlah, 0u) << "tidak ada analisa BM manual yang diturunkan dari pustaka SDA";
}

// The water-resources library with its review notes and annex IV document.
TEST(DataSda, TinjauanDanLampiranCocokDenganPustaka) {
  PERLU_DOKUMEN(pustaka, berkas_data::PUSTAKA_SDA);
  PERLU_DOKUMEN(tinjauan, berkas_data::TINJAUAN_SDA);
  PERLU_DOKUMEN(lampiran, berkas_data::LAMPIRAN_IV);
  const Pustaka utuh = urai_pustaka(pustaka, {});

  const json t = urai(tinjauan);
  ASSERT_TRUE(t["dikeluarkan"].is_array());
  for (const json& e : t["dikeluarkan"]) {
    ASSERT_TRUE(e["kode"].is_string()) << e;
    const std::string kode = e["kode"];
    EXPECT_NE(cari_ahsp_pustaka(utuh, kode), nullptr) << "kode dikeluarkan tidak ada: " << kode;
    EXPECT_TRUE(kode.starts_with("CK.")) << kode;
  }

  // Name overrides and corrections apply (each correction to exactly one component).
  const json l = urai_lampiran_iv(lampiran);
  const Pustaka p = urai_pustaka_sda(pustaka, tinjauan, l);
  ASSERT_TRUE(l["status"].is_object());
  for (const auto& [kode, status] : l["status"].items()) {
    EXPECT_NE(cari_ahsp_pustaka(p, kode), nullptr) << "status untuk AHSP yang tidak ada: " << kode;
    EXPECT_TRUE(status == "N" || status == "I") << kode << " " << status;
  }
  // A coefficient that is not a number would silently widen the correction to every match.
  for (const json& k : l.value("koreksi", json::array()))
    EXPECT_TRUE(!k.contains("koef") || k["koef"].is_number() || k["koef"].is_null()) << k;
}

TEST(DataSda, HargaA4UntukSumberDayaPustaka) {
  PERLU_DOKUMEN(pustaka, berkas_data::PUSTAKA_SDA);
  PERLU_DOKUMEN(a4, berkas_data::HARGA_A4);
  const auto sd = kode_sd(urai_pustaka(pustaka, {}));
  const HargaA4 h = urai_harga_a4(a4);
  EXPECT_FALSE(h.empty());
  for (const auto& [kode, e] : h) {
    EXPECT_TRUE(sd.count(kode)) << "harga A.4 untuk sumber daya yang tidak ada: " << kode;
    EXPECT_TRUE(std::isfinite(e.harga) && e.harga > 0) << kode;
    EXPECT_FALSE(e.kode_a4.empty()) << kode;
    EXPECT_GT(e.hal.value_or(1), 0) << kode;
  }
  // A code is either priced or listed as not filled, never both.
  const json d = urai(a4);
  for (const json& e : d.value("tidak_diisi", json::array())) EXPECT_FALSE(h.count(e.value("kode", ""))) << e;
}

// Outside this band an index is a typing slip, not a place: the dearest
// highland regencies of Papua stand near 360.
constexpr double IKK_TERENDAH = 50, IKK_TERTINGGI = 400;

// Every regency and city of the Kepmendagri list, so an estimator anywhere can
// record the place of the work.
constexpr std::size_t JUMLAH_PROVINSI = 38, JUMLAH_KABUPATEN_KOTA = 514;

// `dok` is the building-works document: it names, per province, the places
// still without an index ("ikk_kosong") and the index's base city.
void periksa_tabel_ikk(const std::vector<ProvinsiIkk>& tabel, const json& dok) {
  EXPECT_EQ(tabel.size(), JUMLAH_PROVINSI);
  std::set<std::string> kosong;
  for (const json& e : dok.value("ikk_kosong", json::array())) {
    EXPECT_FALSE(e.value("alasan", "").empty()) << e;
    kosong.insert(e.value("provinsi", ""));
  }
  std::set<std::string> provinsi, lokasi;
  std::size_t jumlah = 0;
  for (const auto& p : tabel) {
    EXPECT_FALSE(p.provinsi.empty());
    EXPECT_TRUE(provinsi.insert(p.provinsi).second) << "provinsi ganda: " << p.provinsi;
    EXPECT_FALSE(p.lokasi.empty()) << p.provinsi;
    jumlah += p.lokasi.size();
    bool ada_kosong = false;
    for (const auto& l : p.lokasi) {
      EXPECT_TRUE(l.nama.rfind("Kab. ", 0) == 0 || l.nama.rfind("Kota ", 0) == 0) << l.nama;
      EXPECT_TRUE(lokasi.insert(l.nama).second) << "lokasi ganda: " << l.nama;
      // null (not finite) is a place without a published index; anything
      // else must be an index a place can have.
      if (!std::isfinite(l.ikk)) ada_kosong = true;
      else EXPECT_TRUE(l.ikk >= IKK_TERENDAH && l.ikk <= IKK_TERTINGGI) << l.nama << " " << l.ikk;
    }
    // A place without an index leaves its projects without automatic prices
    // until the estimator types one; the note says why it is missing.
    EXPECT_EQ(ada_kosong, kosong.erase(p.provinsi) > 0)
        << p.provinsi << (ada_kosong ? ": ada lokasi tanpa IKK yang tidak tercatat di ikk_kosong"
                                     : ": semua berisi, hapus dari ikk_kosong");
  }
  EXPECT_EQ(jumlah, JUMLAH_KABUPATEN_KOTA);
  for (const auto& p : kosong) ADD_FAILURE() << "ikk_kosong menyebut provinsi yang tidak ada: " << p;
  // The water-resources prices are scaled against this location.
  EXPECT_EQ(cari_ikk(tabel, LOKASI_DASAR_A4), 119.75) << "Kota Bandung";
  // One BPS edition, one base city: it stands at exactly 100 and the note names it.
  const std::string acuan = dok.value("ikk_kota_acuan", "");
  ASSERT_FALSE(acuan.empty()) << "kota acuan IKK tidak dinyatakan";
  EXPECT_EQ(cari_ikk(tabel, acuan), 100.0) << "kota acuan IKK " << acuan;
  EXPECT_NE(dok.value("catatan", "").find("kota acuan " + acuan), std::string::npos) << "catatan tidak menyebut " << acuan;
}

// Every regency and city carries its index of the BPS table "Indeks
// Kemahalan Konstruksi Provinsi dan Kabupaten/Kota 2025" (Kota Surabaya =
// 100): places across the country, the two figures that table corrected
// (Kab. Pandeglang, Kab. Tapin), Kalimantan Barat that came from the 2024
// edition before, the lowest and highest, and names BPS spells otherwise.
TEST(DataAcuan, IkkTabel2025SetiapKabupatenKota) {
  if (!dokumen_bawaan(berkas_data::ACUAN_CK)) GTEST_SKIP() << "tabel IKK belum ada di dalam bangunan";
  const auto& tabel = muat_acuan_ck().ikk;
  std::size_t berangka = 0;
  for (const auto& p : tabel)
    for (const auto& l : p.lokasi) berangka += std::isfinite(l.ikk);
  EXPECT_EQ(berangka, JUMLAH_KABUPATEN_KOTA);
  struct Kasus {
    const char* lokasi;
    const char* provinsi;
    double ikk;
  };
  const Kasus kasus[] = {
      {"Kota Medan", "Sumatera Utara", 93.52},
      {"Kab. Deli Serdang", "Sumatera Utara", 90.09},
      {"Kab. Langkat", "Sumatera Utara", 94.50},
      {"Kota Banda Aceh", "Aceh", 95.75},
      {"Kota Semarang", "Jawa Tengah", 105.47},
      {"Kota Surabaya", "Jawa Timur", 100.00},
      {"Kab. Lombok Timur", "Nusa Tenggara Barat", 98.89},
      {"Kab. Belu", "Nusa Tenggara Timur", 76.68},
      {"Kota Makassar", "Sulawesi Selatan", 94.28},
      {"Kota Tarakan", "Kalimantan Utara", 110.54},
      {"Kota Jayapura", "Papua", 126.76},
      {"Kab. Puncak", "Papua Tengah", 361.36},
      {"Kab. Pandeglang", "Banten", 83.53},
      {"Kab. Tapin", "Kalimantan Selatan", 102.09},
      {"Kota Pontianak", "Kalimantan Barat", 101.06},
      {"Kab. Timor Tengah Selatan", "Nusa Tenggara Timur", 87.93},
      {"Kab. Pangkajene dan Kepulauan", "Sulawesi Selatan", 94.66},
      {"Kab. Pegunungan Bintang", "Papua Pegunungan", 299.88},
  };
  for (const auto& k : kasus) {
    EXPECT_EQ(cari_ikk(tabel, k.lokasi), k.ikk) << k.lokasi;
    EXPECT_EQ(provinsi_dari_lokasi(tabel, k.lokasi), k.provinsi) << k.lokasi;
  }
}

TEST(DataAcuan, AcuanCk) {
  PERLU_DOKUMEN(teks, berkas_data::ACUAN_CK);
  const AcuanHarga a = urai_acuan_ck(teks);  // every pattern compiles
  EXPECT_FALSE(a.acuan.empty());
  for (const auto& b : a.acuan) {
    EXPECT_FALSE(b.nama.empty());
    EXPECT_FALSE(b.kunci.empty()) << b.nama;
    EXPECT_TRUE(std::isfinite(b.harga) && b.harga > 0) << b.nama;
  }
  periksa_tabel_ikk(a.ikk, urai(teks));
  EXPECT_EQ(muat_acuan_ck().acuan.size(), a.acuan.size());
}

// A building-works resource whose name states a size ("40 x 40") must not
// take the price of a reference row made for another size: a 40 × 40 granite
// tile priced as a 60 × 60 one is a wrong price, not a missing one.
TEST(DataAcuan, AcuanCkTidakMenarikUkuranLain) {
  PERLU_DOKUMEN(teks, berkas_data::ACUAN_CK);
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  const AcuanHarga a = urai_acuan_ck(teks);
  const std::regex ukuran(R"((\d+(?:,\d+)?) ?x ?(\d+(?:,\d+)?))");
  const auto ukuran_dari = [&](const std::string& nama) -> std::string {
    const std::string kecil = huruf_kecil(nama);
    std::smatch m;
    return std::regex_search(kecil, m, ukuran) ? m[1].str() + "x" + m[2].str() : "";
  };
  for (const auto& sd : p->sd) {
    // The lookup's own key: lower case, one blank between words.
    const std::string kecil = huruf_kecil(sd.nama);
    std::string kunci;
    PemecahKata kata(kecil);
    while (auto k = kata.berikutnya()) kunci += (kunci.empty() ? "" : " ") + std::string(*k);
    const auto baris = std::find_if(a.acuan.begin(), a.acuan.end(), [&](const BarisAcuan& b) {
      return b.kunci == kunci_satuan(sd.satuan) && b.pola && b.pola->cocok(kunci).value_or(false);
    });
    if (baris == a.acuan.end()) continue;
    const std::string u_sd = ukuran_dari(sd.nama), u_baris = ukuran_dari(baris->nama);
    if (!u_sd.empty() && !u_baris.empty()) {
      EXPECT_EQ(u_sd, u_baris) << sd.kode << " " << sd.nama << " → " << baris->nama;
    }
  }
}

std::string nama_rapi(std::string_view nama);

// A reference row prices what it names: the ½" stop tap is no gate valve of
// 4", the 1 PK split unit no 24.200 Btu/h duct unit, bare conduit no cable
// drawn in conduit, an exhaust fan no grille, the 1 m³ tank no 50 m³
// biofilter. Those stay unpriced, listed with their reason.
TEST(DataAcuan, AcuanCkHanyaUntukBarangYangDisebut) {
  PERLU_DOKUMEN(teks, berkas_data::ACUAN_CK);
  const AcuanHarga a = urai_acuan_ck(teks);
  const json d = urai(teks);
  const struct {
    const char* nama;
    const char* satuan;
    const char* baris;  // the row that prices it, or none
  } kasus[] = {
      {"Gate valve 10 K ; DN 4“ (100 mm) + Material Bantu", "buah", nullptr},
      {"Gate valve DN 1/2” (15 mm)", "buah", nullptr},
      {"AC Split Duct Kap. 24.200 Btu/h dan aksesoris", "buah", nullptr},
      {"AC split 1 PK", "buah", "AC split 1 PK"},
      {"Kabel NYA 3 x 2,5 mm2 + PVC Conduit HI 20 mm dan aksesoris", "m", nullptr},
      {"Kabel UTP CAT 6 + PVC Conduit HI 20 mm dan aksesoris", "m", nullptr},
      {"Pipa HDPE Conduit 20 mm dan aksesoris", "m", nullptr},
      {"Conduit HI 20 mm", "m", "Pipa conduit PVC 20 mm"},
      {"PVC Conduit HI 20 mm dan aksesoris", "m", "Pipa conduit PVC 20 mm"},
      {"Exhaust Grille, 600 x 300 mm dan aksesoris", "buah", nullptr},
      {"Exhaust Louvre, 450 x 250 mm dan aksesoris", "buah", nullptr},
      {"BioFilter Anaerobic Aerobic Clarifier Packed Kap. 50 m3 + Material Bantu / Aksesoris", "buah", nullptr},
      {"Tangki septik biofilter fiberglass 1,0 m3", "buah", "Tangki septik biofilter fiberglass 1,0 m3"},
  };
  for (const auto& k : kasus) {
    const std::string kunci = nama_rapi(k.nama);
    const auto baris = std::find_if(a.acuan.begin(), a.acuan.end(), [&](const BarisAcuan& b) {
      return b.kunci == kunci_satuan(k.satuan) && b.pola && b.pola->cocok(kunci).value_or(false);
    });
    if (k.baris) {
      ASSERT_NE(baris, a.acuan.end()) << k.nama;
      EXPECT_EQ(baris->nama, k.baris) << k.nama;
    } else {
      EXPECT_EQ(baris, a.acuan.end()) << k.nama << " → " << baris->nama;
    }
  }
  // Every such resource of the library is listed unpriced with the reason naming the row it is not.
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  std::map<std::string, std::string> alasan;
  for (const json& e : d["tidak_diisi"]) alasan[e["kode"]] = e["alasan"];
  for (const auto& sd : p->sd)
    for (const auto& k : kasus)
      if (!k.baris && sd.nama == k.nama) {
        ASSERT_TRUE(alasan.contains(sd.kode)) << sd.kode << " " << sd.nama;
        EXPECT_NE(alasan[sd.kode].find("hanya untuk barang yang disebutnya"), std::string::npos) << sd.kode;
      }
}

TEST(DataAcuan, AcuanBmKodeAdaDiPustaka) {
  PERLU_DOKUMEN(teks, berkas_data::ACUAN_BM);
  PERLU_DOKUMEN(pustaka, berkas_data::PUSTAKA_BM);
  const AcuanHarga a = urai_acuan_bm(teks);
  const auto sd = kode_sd(urai_pustaka(pustaka, {}));
  // A row of the annex's price list may name a code no library analysis
  // uses: an estimator's own analysis with that code takes its price.
  std::set<std::string> dari_daftar;
  const json dokumen = urai(teks);
  for (const json& r : dokumen["acuan"])
    if (r.size() > 5 && r[4].is_array() && r[4].size() == 1 && r[5].is_string() &&
        r[5].get<std::string>().starts_with("Lampiran V, daftar Upah Bahan baris "))
      dari_daftar.insert(r[4][0].get<std::string>());
  std::set<std::string> dipakai;
  bool masih_kode = true;
  for (const auto& b : a.acuan) {
    EXPECT_TRUE(std::isfinite(b.harga) && b.harga > 0) << b.nama;
    EXPECT_NE(b.kode.empty(), !b.pola.has_value()) << "baris harus berkode atau berpola: " << b.nama;
    if (b.kode.empty()) {
      masih_kode = false;
      EXPECT_FALSE(b.kunci.empty()) << b.nama;
      continue;
    }
    // Code rows come first, so a resource with a code row never falls to a pattern.
    EXPECT_TRUE(masih_kode) << "baris berkode sesudah baris berpola: " << b.nama;
    for (const auto& k : b.kode) {
      EXPECT_TRUE(sd.count(k) || dari_daftar.count(k)) << "kode acuan BM tidak ada di pustaka: " << k;
      EXPECT_TRUE(dipakai.insert(k).second) << "kode acuan BM ganda: " << k;
    }
  }
}

// A road line shows the name, unit and price of one row of the annex's
// price list: the resource's reference row carries its name and unit, and a
// name printed on the line is never the name of another code's row at
// another price.
TEST(DataAcuan, BarisTampilBmSatuBarisDaftar) {
  PERLU_DOKUMEN(teks, berkas_data::ACUAN_BM);
  PERLU_DOKUMEN(pustaka, berkas_data::PUSTAKA_BM);
  const json acuan = urai(teks), p = urai(pustaka);
  std::map<std::string, const json*> baris;        // code → its reference row
  std::map<std::string, std::set<double>> harga;   // lower-case name → prices of code rows
  for (const json& r : acuan["acuan"]) {
    // Rows of the annex's list only; the lump sums and the tool allowance are ours.
    if (!r[4].is_array() || r.size() < 6 || !r[5].get<std::string>().starts_with("Lampiran V")) continue;
    const std::string kode = r[4][0];
    baris[kode] = &r;
    const std::string nama = r[0];
    const std::string akhiran = " (" + kode.substr(0, kode.find('#')) + ")";
    if (nama.ends_with(akhiran)) harga[huruf_kecil(nama.substr(0, nama.size() - akhiran.size()))].insert(r[2].get<double>());
  }
  std::set<std::size_t> dipakai;
  for (const json& a : p["ahsp"])
    for (const json& k : a[5]) {
      const json& sd = p["sd"][k[0].get<std::size_t>()];
      const auto it = baris.find(sd[0]);
      if (it == baris.end()) continue;  // a resource the list leaves unpriced
      const json& r = *it->second;
      if (dipakai.insert(k[0].get<std::size_t>()).second) {
        // The printed code once, without our key after "#".
        const std::string nama = sd[1], kode = sd[0], akhiran = "(" + kode.substr(0, kode.find('#')) + ")";
        EXPECT_EQ(r[0], nama.ends_with(akhiran) ? nama : nama + " " + akhiran) << "nama " << sd;
        EXPECT_EQ(r[1], sd[2]) << "satuan " << sd;
      }
      if (k.size() > 2) {
        const auto lain = harga.find(huruf_kecil(k[2].get<std::string>()));
        if (lain != harga.end()) {
          EXPECT_TRUE(lain->second.count(r[2].get<double>()))
              << a[0] << ": " << k[2] << " adalah nama baris daftar berharga lain, tampil dengan harga " << r[2];
        }
      }
    }
}

// The water reference price of a resource is its A.4 price, else the price
// the annex's tables print most often for it; every other entry is listed
// with its reason.
TEST(DataSda, HargaAcuanMenurutAturan) {
  PERLU_DOKUMEN(a4, berkas_data::HARGA_A4);
  const json d = urai(a4);
  std::map<std::string, std::string> pengecualian;
  for (const json& e : d.value("pengecualian_aturan", json::array())) {
    EXPECT_FALSE(e.value("alasan", "").empty()) << e;
    pengecualian[e.value("kode", "")] = e.value("alasan", "");
  }
  for (const auto& [kode, e] : d["harga"].items()) {
    const bool a4_sendiri = !e.contains("asal"), tercetak = e.contains("bacaan");
    EXPECT_EQ(a4_sendiri || tercetak, !pengecualian.count(kode))
        << kode << (a4_sendiri || tercetak ? ": harga menurut aturan tercatat sebagai pengecualian"
                                           : ": harga di luar aturan tanpa alasan");
    if (tercetak) {
      // The most often printed: no other printed price of the code outnumbers it.
      EXPECT_GE(e["bacaan"].get<int>(), 1) << kode;
      for (const json& b : e.value("beda", json::array())) EXPECT_NE(b[0].get<double>(), e["harga"].get<double>()) << kode;
    }
    pengecualian.erase(kode);
  }
  for (const auto& [kode, alasan] : pengecualian) ADD_FAILURE() << "pengecualian untuk kode tanpa harga: " << kode;
  // E.15.f: 746.326,28 on 37 printed lines, 428.639,74 on fewer.
  EXPECT_EQ(d["harga"]["E.15.f"]["harga"].get<double>(), 746326.28);
}

// The dewatering pumps the annex prints with a coefficient and no price stay
// unpriced, never at another pump's price, and their reason names the table
// and page that were read; the 10 KW pump priced from the A.5 example keeps
// its price.
struct PompaTanpaHarga {
  const char* kode;
  const char* analisa;  // the table printing it
  int hlm;
};

constexpr PompaTanpaHarga POMPA_TANPA_HARGA[] = {
    {"E.39.i", "A.1.04.5", 1000},
    {"E.39.j#pompa", "A.1.04.7", 1001},
    {"E.39.1", "A.1.04.8", 1002},
    {"E.39.1#pompa", "A.1.04.9", 1003},
};

TEST(DataSda, PompaTanpaHargaTercetakBeralasan) {
  PERLU_DOKUMEN(a4, berkas_data::HARGA_A4);
  const Pustaka* p = pustaka_sektor("sda");
  if (!p || !dokumen_bawaan(berkas_data::ACUAN_CK)) GTEST_SKIP() << "pustaka SDA atau tabel IKK belum ada di dalam bangunan";
  const json d = urai(a4);
  std::map<std::string, std::string> alasan;
  for (const json& e : d["tidak_diisi"]) alasan[e["kode"]] = e["alasan"];
  const KepalaProyek k{"p", "sda", std::string(LOKASI_DASAR_A4), std::nullopt};
  for (const PompaTanpaHarga& t : POMPA_TANPA_HARGA) {
    SCOPED_TRACE(t.kode);
    const std::string kode = t.kode;
    EXPECT_FALSE(harga_acuan_lokasi(k, kode, "", "jam").has_value());
    ASSERT_TRUE(alasan.count(kode));
    EXPECT_EQ(alasan[kode].rfind("Lampiran IV tidak mencetak harga sewa", 0), 0u) << alasan[kode];
    EXPECT_NE(alasan[kode].find(std::string(t.analisa) + " (hlm. " + std::to_string(t.hlm)), std::string::npos)
        << alasan[kode];
    const AhspPustaka* a = cari_ahsp_pustaka(*p, t.analisa);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->komponen.size(), 1u);
    EXPECT_EQ(p->sd[a->komponen[0].sd].kode, kode);
  }
  EXPECT_TRUE(harga_acuan_lokasi(k, "E.39.j", "", "jam").has_value());
}

// Every water analysis names the circular as the building library does,
// with the printed page its row carries; a lump sum says it is one.
TEST(DataSda, CatatanMenyebutSuratDanHalamanLampiranIv) {
  PERLU_DOKUMEN(teks, berkas_data::PUSTAKA_SDA);
  const std::regex sumber(R"(^SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran IV(, hlm\. (\d{3,4})| \(butir lumsum\))(;|$))");
  const json d = urai(teks);
  std::size_t dibaca = 0;
  for (const json& r : d["ahsp"]) {
    const std::string kode = r[0], catatan = r[4];
    if (kode.rfind("A.", 0) != 0 && kode.rfind("LS.", 0) != 0) continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(catatan, m, sumber)) << kode << ": " << catatan;
    EXPECT_EQ(kode.rfind("LS.", 0) == 0, !m[2].matched) << kode << ": " << catatan;
    if (m[2].matched) {
      EXPECT_EQ(std::stoi(m[2]), r[6].get<int>()) << kode << ": halaman catatan lain dari halaman barisnya";
    }
    ++dibaca;
  }
  EXPECT_GT(dibaca, 1000u);
}

// The component search offers the library's resources that analyses use:
// not the diver no served analysis names, nor the unpriced U-ditch sizes;
// but the supervisor an annex IV correction puts into an analysis.
TEST(DataSda, CariKomponenHanyaSumberDayaYangDipakai) {
  if (!pustaka_sektor("sda")) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto b = jalankan_operasi(db, "proyek.buat", {{"nama", "Cari"}, {"sektor", "sda"}, {"lokasi", "Kota Bandung"}});
  ASSERT_TRUE(b.ok()) << b.pesan();
  const auto kode = [&](const char* q) {
    auto h = jalankan_operasi(db, "komponen.cari", {{"proyek_id", (*b)["id"]}, {"q", q}});
    EXPECT_TRUE(h.ok()) << h.pesan();
    std::set<std::string> k;
    for (const json& e : (*h)["hasil"]) k.insert(e["kode"].get<std::string>());
    return k;
  };
  for (const char* tidak : {"l.05", "m.56.u", "m.39.f"}) EXPECT_TRUE(kode(tidak).empty()) << tidak;
  EXPECT_TRUE(kode("l.12.p").count("L.12.p"));
  EXPECT_TRUE(kode("e.15.f").count("E.15.f"));
}

// A water line's unit is the unit its A.4 price is for, save the stated
// conversions (hour to day, bag to kg, m3 to litre).
TEST(DataSda, SatuanSumberDayaSamaDenganHargaA4) {
  PERLU_DOKUMEN(a4, berkas_data::HARGA_A4);
  PERLU_DOKUMEN(pustaka, berkas_data::PUSTAKA_SDA);
  const json d = urai(a4), p = urai(pustaka);
  std::map<std::string, std::string> satuan;
  for (const json& r : p["sd"]) satuan[r[0]] = r[2];
  for (const auto& [kode, e] : d["harga"].items()) {
    if (e.contains("konversi") || !satuan.count(kode)) continue;
    EXPECT_EQ(normalkan_satuan_lanjut(e.value("satuan_a4", "")), normalkan_satuan_lanjut(satuan[kode]))
        << kode << ": " << e.value("satuan_a4", "") << " terhadap " << satuan[kode];
  }
}

// Every resource of a field's library gets a reference price, or is listed
// in the field's price document as deliberately unpriced with a reason; a
// listed resource that has since gained a price must leave the list.
struct AcuanSektor {
  const char* sektor;
  std::string_view berkas_harga;  // the document holding "tidak_diisi"
};

constexpr AcuanSektor ACUAN_SEKTOR[] = {
    {"ck", berkas_data::ACUAN_CK},
    {"bm", berkas_data::ACUAN_BM},
    {"sda", berkas_data::HARGA_A4},
};

void PrintTo(const AcuanSektor& a, std::ostream* os) { *os << a.sektor; }

class DataAcuanSektor : public ::testing::TestWithParam<AcuanSektor> {};

TEST_P(DataAcuanSektor, SetiapSumberDayaBerhargaAtauTercatat) {
  const AcuanSektor a = GetParam();
  PERLU_DOKUMEN(teks, a.berkas_harga);
  if (!dokumen_bawaan(berkas_data::ACUAN_CK)) GTEST_SKIP() << "tabel IKK belum ada di dalam bangunan";
  const Pustaka* p = pustaka_sektor(a.sektor);
  if (!p) GTEST_SKIP() << "pustaka " << a.sektor << " belum ada di dalam bangunan";

  std::map<std::string, std::string> tercatat;  // code → reason
  for (const json& e : urai(teks).value("tidak_diisi", json::array())) {
    const std::string kode = e.value("kode", "");
    EXPECT_FALSE(e.value("alasan", "").empty()) << "tanpa alasan: " << e;
    EXPECT_TRUE(tercatat.emplace(kode, e.value("alasan", "")).second) << "tercatat ganda: " << kode;
  }
  // Index 100 with no listed place: the reference price itself.
  const KepalaProyek k{"p", a.sektor, "", 100.0};
  json tanpa_harga = json::array();
  for (const auto& sd : p->sd) {
    const bool berharga = harga_acuan_lokasi(k, sd.kode, sd.nama, sd.satuan).has_value();
    const bool dicatat = tercatat.erase(sd.kode) > 0;
    if (berharga) {
      EXPECT_FALSE(dicatat) << "sudah berharga, hapus dari tidak_diisi: " << sd.kode;
    }
    if (!berharga && !dicatat) tanpa_harga.push_back({{"kode", sd.kode}, {"nama", sd.nama}, {"satuan", sd.satuan}});
  }
  EXPECT_TRUE(tanpa_harga.empty()) << "tanpa harga acuan dan tidak tercatat: " << tanpa_harga.dump();
  for (const auto& [kode, alasan] : tercatat) ADD_FAILURE() << "tercatat tetapi tidak ada di pustaka: " << kode;
}

INSTANTIATE_TEST_SUITE_P(Sektor, DataAcuanSektor, ::testing::ValuesIn(ACUAN_SEKTOR),
                         [](const auto& info) { return std::string(info.param.sektor); });

const SumberDaya* sumber_daya(const Pustaka& p, std::string_view kode) {
  for (const auto& sd : p.sd)
    if (sd.kode == kode) return &sd;
  return nullptr;
}

// Where a building-works resource is the same material as an A.4 entry, a
// project in Kota Bandung gets the same price in both fields.
TEST(DataAcuan, HargaCkSamaDenganA4DiKotaBandung) {
  if (!dokumen_bawaan(berkas_data::ACUAN_CK) || !dokumen_bawaan(berkas_data::HARGA_A4))
    GTEST_SKIP() << "dokumen harga acuan belum ada di dalam bangunan";
  const Pustaka* ck = pustaka_sektor("ck");
  const Pustaka* sda = pustaka_sektor("sda");
  if (!ck || !sda) GTEST_SKIP() << "pustaka CK atau SDA belum ada di dalam bangunan";
  const auto harga = [](const char* sektor, const SumberDaya& sd) {
    const auto u = harga_acuan_lokasi({"p", sektor, std::string(LOKASI_DASAR_A4), std::nullopt}, sd.kode, sd.nama,
                                      sd.satuan);
    return u ? u->harga : -1;
  };
  const std::pair<const char*, const char*> sama[] = {
      {"L.01", "L.01"},  {"L.02", "L.02"},     {"L.03", "L.03"},   {"L.04", "L.04"},    {"M.6", "M.05.b.3"},
      {"M.14", "M.02.a.3"}, {"M.22", "M.141.b"}, {"M.11", "M.07.2"}, {"M.1", "M.23"},
      {"M.7", "M.05.e.3"},  {"M.10", "M.04.a.3"},
      {"M.9", "M.04.c.3"},  {"M.12", "M.08.a.3"}, {"E.08", "To.21.a"},
      // One A.4 wage class, "Operator alat berat/Penyelam Madya": the water library names it after the diver.
      {"L.08", "L.05"},
      // Prices printed in the annex's analyses for Kota Bandung, and two A.4 materials.
      {"M.33", "M.74"},     {"M.2175", "M.29.a"}, {"M.2177", "M.29.c"}, {"M.2179", "M.29.e"}, {"M.2180", "M.29.h"},
      {"M.2127", "M.39.f"}, {"M.2133", "M.39.l"}, {"M.2136", "M.39.o"}, {"M.2142", "M.39.v"}, {"M.2149", "M.39.ac"},
      {"M.2448", "M.30.b"}, {"M.2449", "M.30.c"}, {"M.2450", "M.30.d"}, {"M.2451", "M.30.e"}, {"M.405", "M.117.e"},
      {"M.330", "M.35"},    {"M.897", "M.22"},    {"M.300", "M.21"},    {"M.297", "M.132.p"},
      // Concrete aggregates by weight, printed in the annex's concrete mixes.
      {"M.4", "M.05.a.3"},  {"M.8", "M.04.d.3"},
      // Rental rates printed in the annex's analyses, in the unit they are printed in.
      {"E.54", "E.19.b"},
  };
  for (const auto& [kode_ck, kode_sda] : sama) {
    const SumberDaya* a = sumber_daya(*ck, kode_ck);
    const SumberDaya* b = sumber_daya(*sda, kode_sda);
    if (!a || !b) {
      ADD_FAILURE() << "sumber daya tidak ada: " << kode_ck << " / " << kode_sda;
      continue;
    }
    const double h_sda = harga("sda", *b);
    EXPECT_GT(h_sda, 0) << kode_sda;
    EXPECT_EQ(harga("ck", *a), h_sda) << a->nama << " (" << kode_ck << ") dan " << b->nama << " (" << kode_sda << ")";
  }
}

// A building-works material priced from the road annex's basic price list is
// the same material at the same price as the road row, wherever the project is.
TEST(DataAcuan, HargaCkSamaDenganDaftarLampiranV) {
  const Pustaka* ck = pustaka_sektor("ck");
  const Pustaka* bm = pustaka_sektor("bm");
  if (!ck || !bm || !dokumen_bawaan(berkas_data::ACUAN_BM)) GTEST_SKIP() << "pustaka atau harga acuan BM belum ada";
  const std::pair<const char*, const char*> sama[] = {{"M.1316", "M396o"}, {"M.2114", "M94"}, {"M.2115", "M98"}};
  for (const char* lokasi : {"Kota Surabaya", "Kota Jambi", "Kota Sorong"})
    for (const auto& [kode_ck, kode_bm] : sama) {
      const SumberDaya* a = sumber_daya(*ck, kode_ck);
      const SumberDaya* b = sumber_daya(*bm, kode_bm);
      ASSERT_TRUE(a && b) << kode_ck << " / " << kode_bm;
      const auto h_ck = harga_acuan_lokasi({"p", "ck", lokasi, std::nullopt}, a->kode, a->nama, a->satuan);
      const auto h_bm = harga_acuan_lokasi({"p", "bm", lokasi, std::nullopt}, b->kode, b->nama, b->satuan);
      ASSERT_TRUE(h_ck && h_bm) << kode_ck << " / " << kode_bm << " di " << lokasi;
      EXPECT_EQ(h_ck->harga, h_bm->harga) << a->nama << " dan " << b->nama << " di " << lokasi;
    }
}

// Grades of one material stay on one price basis: a stronger ready-mix
// concrete never costs less than a weaker one.
TEST(DataAcuan, BetonReadyMixNaikMenurutMutu) {
  auto teks = dokumen_bawaan(berkas_data::ACUAN_CK);
  if (!teks) GTEST_SKIP() << "harga acuan CK belum ada di dalam bangunan";
  std::map<int, double> harga;  // K grade → price
  const std::regex mutu(R"(\(K-(\d+)\))");
  const json dokumen = urai(*teks);
  for (const json& b : dokumen["acuan"]) {
    const std::string nama = b[0].get<std::string>();
    std::smatch m;
    if (nama.starts_with("Beton ready mix") && std::regex_search(nama, m, mutu)) harga[std::stoi(m[1])] = b[2].get<double>();
  }
  ASSERT_GE(harga.size(), 2u);
  for (auto a = harga.begin(), b = std::next(a); b != harga.end(); ++a, ++b)
    EXPECT_LT(a->second, b->second) << "K-" << a->first << " dan K-" << b->first;
}

// Every template project, created in a place on each of five islands, is
// fully priced automatically, apart from resources listed as unpriced; a
// building-works template has no such exception.
// Kab. Banjar is where an estimator found water-resources template materials
// without a price: the place must stay in the table and every gap listed.
TEST(DataAcuan, ContohProyekBerhargaDiLimaPulau) {
  if (!dokumen_bawaan(berkas_data::ACUAN_CK)) GTEST_SKIP() << "tabel IKK belum ada di dalam bangunan";
  const char* lokasi[] = {"Kota Jambi", "Kota Surabaya", "Kota Pontianak", "Kab. Banjar", "Kab. Gowa", "Kota Sorong"};
  std::map<std::string, std::set<std::string>> tidak_diisi;  // field → codes
  for (const auto& a : ACUAN_SEKTOR)
    if (auto t = dokumen_bawaan(a.berkas_harga))
      for (const json& e : urai(*t).value("tidak_diisi", json::array())) tidak_diisi[a.sektor].insert(e.value("kode", ""));

  for (const auto& c : muat_contoh_proyek()) {
    if (!pustaka_sektor(c.sektor)) continue;
    for (const char* l : lokasi) {
      Db db = uji::db_memori();
      ASSERT_FALSE(siapkan_skema(db));
      auto b = jalankan_operasi(db, "proyek.buat", {{"nama", "Contoh"}, {"sektor", c.sektor}, {"lokasi", l}, {"contoh", c.kunci}});
      ASSERT_TRUE(b.ok()) << c.kunci << " " << l << ": " << b.pesan();
      auto h = harga_otomatis(db, {{"proyek_id", (*b)["id"]}, {"timpa", true}});
      ASSERT_TRUE(h.ok()) << c.kunci << " " << l << ": " << h.pesan();
      EXPECT_GT((*h)["diterapkan"].get<int64_t>(), 0) << c.kunci << " " << l;
      for (Kueri q(db, "SELECT kode FROM harga WHERE otomatis = 0"); q.baris();)
        EXPECT_TRUE(c.sektor != "ck" && tidak_diisi[c.sektor].count(q.teks(0)))
            << c.kunci << " di " << l << ": tanpa harga " << q.teks(0);
    }
  }
}

struct Contoh {
  std::string_view berkas;
  const char* sektor;
};

constexpr Contoh CONTOH[] = {
    {berkas_data::CONTOH_CK, "ck"},
    {berkas_data::CONTOH_BM, "bm"},
    {berkas_data::CONTOH_SDA, "sda"},
};

void PrintTo(const Contoh& c, std::ostream* os) { *os << c.berkas; }

class DataContoh : public ::testing::TestWithParam<Contoh> {};

TEST_P(DataContoh, KodeAdaDiPustakaSektornya) {
  const Contoh c = GetParam();
  PERLU_DOKUMEN(teks, c.berkas);
  const Pustaka* p = pustaka_sektor(c.sektor);
  if (!p) GTEST_SKIP() << "pustaka " << c.sektor << " belum ada di dalam bangunan";
  const json d = urai(teks);
  ASSERT_TRUE(d.is_object());
  EXPECT_FALSE(d.empty());
  for (const auto& [kunci, isi] : d.items()) {
    const ContohProyek cp = urai_contoh_proyek(kunci, isi);
    EXPECT_EQ(cp.sektor, c.sektor) << kunci;
    EXPECT_FALSE(cp.n.empty()) << kunci;
    EXPECT_FALSE(cp.bag.empty()) << kunci;
    for (const auto& b : cp.bag) {
      EXPECT_FALSE(b.nama.empty()) << kunci;
      for (const auto& i : b.item) {
        EXPECT_TRUE(std::isfinite(i.volume) && i.volume > 0) << kunci << " " << i.kode;
        if (!i.kode.empty()) {
          EXPECT_NE(cari_ahsp_pustaka(*p, i.kode), nullptr) << kunci << ": kode tidak ada atau dikeluarkan: " << i.kode;
          continue;
        }
        // A free item names its unit, price and cost kind.
        EXPECT_TRUE(i.uraian && !i.uraian->empty()) << kunci;
        EXPECT_TRUE(i.satuan && !i.satuan->empty()) << kunci << " " << i.uraian.value_or("");
        EXPECT_TRUE(i.harga && *i.harga > 0) << kunci << " " << i.uraian.value_or("");
        EXPECT_TRUE(i.jenis == "lumsum" || i.jenis == "lain") << kunci << " " << i.uraian.value_or("");
      }
    }
  }
}

// The estimate numbers its sections itself; a name that carries its own
// numeral ("I Pekerjaan Persiapan", "II. Revetmen") would be shown twice.
TEST_P(DataContoh, NamaBagianTanpaNomorSendiri) {
  const Contoh c = GetParam();
  PERLU_DOKUMEN(teks, c.berkas);
  const std::regex bernomor(R"(^\s*([IVXLCDM]+|[0-9]+)[.)]?\s)");
  const json d = urai(teks);
  for (const auto& [kunci, isi] : d.items())
    for (const auto& b : urai_contoh_proyek(kunci, isi).bag)
      EXPECT_FALSE(std::regex_search(b.nama, bernomor)) << kunci << ": " << b.nama;
}

INSTANTIATE_TEST_SUITE_P(Sektor, DataContoh, ::testing::ValuesIn(CONTOH),
                         [](const auto& info) { return std::string(info.param.sektor); });

TEST(DataContoh, DaftarTersusun) {
  if (!dokumen_bawaan(berkas_data::CONTOH_CK) && !dokumen_bawaan(berkas_data::CONTOH_BM) &&
      !dokumen_bawaan(berkas_data::CONTOH_SDA))
    GTEST_SKIP() << "belum ada dokumen contoh proyek di dalam bangunan";
  // No key is shared between documents, where a later one would replace an earlier.
  std::size_t jumlah = 0;
  for (const auto& c : CONTOH)
    if (auto t = dokumen_bawaan(c.berkas)) jumlah += urai(*t).size();
  EXPECT_EQ(muat_contoh_proyek().size(), jumlah);
}

}  // namespace

namespace {

// Rows of Annex VI of circular 182/SE/Dk/2025 copied by hand from the printed
// table (as transcribed), one or more from every division: the building-works
// library must carry each with its unit and every component in order, under
// its printed name, in its printed unit, with its printed coefficient.
struct KomponenTercetak {
  const char* nama;
  const char* satuan;
  double koef;
};

struct AnalisaTercetak {
  const char* kode;
  const char* satuan;
  std::vector<KomponenTercetak> komponen;
};

const AnalisaTercetak LAMPIRAN_VI[] = {
    {"1.2.1.1.1", "m3", {{"Pekerja", "OH", 0.75}, {"Mandor", "OH", 0.038}}},
    {"1.3.1.2", "m3", {{"Pekerja", "OH", 0.3}, {"Mandor", "OH", 0.015}, {"Pasir uruk", "m3", 1.2}}},
    {"1.6.34", "m2",
     {{"Pekerja", "OH", 0.0275}, {"Tukang Kayu", "OH", 0.0092}, {"Kepala Tukang", "OH", 0.0009}, {"Mandor", "OH", 0.0003}}},
    {"2.2.1.4.5", "m3",
     {{"Pekerja", "OH", 1.65}, {"Tukang batu/tembok", "OH", 0.275}, {"Kepala Tukang", "OH", 0.028},
      {"Mandor", "OH", 0.009}, {"Semen Portland", "kg", 348}, {"Pasir beton", "kg", 790}, {"Kerikil", "kg", 1009},
      {"Air", "liter", 202}}},
    {"2.2.2.1.6", "m3",
     {{"Pekerja", "OH", 1.5}, {"Tukang batu/tembok", "OH", 0.5}, {"Mandor", "OH", 0.15}, {"Batu belah", "m3", 1.2},
      {"Semen Portland", "kg", 163}, {"Pasir Pasang", "m3", 0.52}}},
    // The tables number the formwork one lower than the index and 2025: the column's, printed
    // 2.2.1.3.3, keeps 2.2.1.3.4.
    {"2.2.1.3.4", "m2",
     {{"Pekerja", "OH", 0.66}, {"Tukang Kayu", "OH", 0.33}, {"Kepala Tukang", "OH", 0.033}, {"Mandor", "OH", 0.011},
      {"Paku 5 – 12 cm", "kg", 0.4}, {"Minyak bekisting", "liter", 0.2}, {"Balok kayu kelas II", "m3", 0.00465},
      {"Plywood tebal 12 mm", "lembar", 0.12705}, {"Dolken kayu 8-10 cm panjang 4 m", "batang", 0.65}}},
    {"3.6.1.8", "m2",
     {{"Pekerja", "OH", 0.2}, {"Tukang", "OH", 0.1}, {"Kepala Tukang", "OH", 0.01}, {"Mandor", "OH", 0.0033},
      {"Bata Merah", "buah", 71.91}, {"Semen Portland", "kg", 11.5}, {"Pasir Pasang", "m3", 0.043}}},
    {"3.7.4", "m2",
     {{"Pekerja", "OH", 0.2}, {"Tukang", "OH", 0.1}, {"Kepala Tukang", "OH", 0.01}, {"Mandor", "OH", 0.0033},
      {"Semen Portland", "kg", 6.24}, {"Pasir Pasang", "m3", 0.024}}},
    {"3.9.8.14", "m2",
     {{"Pekerja", "OH", 0.1538}, {"Tukang", "OH", 0.0769}, {"Kepala Tukang", "OH", 0.0077}, {"Mandor", "OH", 0.0026},
      {"Keramik Lantai uk. 40 x 40 cm, Unpolished", "buah", 6.563}, {"Semen Portland", "kg", 13.632},
      {"Semen Warna", "kg", 1.5}, {"Pasir Pasang", "m3", 0.027}}},
    {"3.8.10.1", "m2",
     {{"Pekerja", "OH", 0.0667}, {"Tukang Cat/Pelitur", "OH", 0.0667}, {"Kepala Tukang", "OH", 0.0067},
      {"Mandor", "OH", 0.0022}, {"Cat Dasar Tembok", "kg", 0.1}, {"Cat Tembok Interior", "kg", 0.26}}},
    {"3.11.3.5", "m'",
     {{"Pekerja", "OH", 0.2857}, {"Tukang Kayu", "OH", 0.1429}, {"Kepala Tukang", "OH", 0.0143},
      {"Mandor", "OH", 0.0048}, {"Balok Kayu 6/15 Kelas II atau III", "m3", 0.0108}, {"Paku 10 cm", "kg", 0.1276},
      {"Lem Kayu", "kg", 1}}},
    {"4.2.3.2", "m2",
     {{"Tukang Pemelihara Taman", "OH", 0.00053}, {"Mandor", "OH", 3.5e-05}, {"Pupuk anorganik padat", "m3", 1.2e-05},
      {"Air Bersih", "liter", 5}, {"Sprayer Gendong", "hari", 0.00053}}},
    {"5.1.5.9", "unit",
     {{"Pekerja", "OH", 0.026}, {"Tukang Listrik / Elektronik", "OH", 0.044}, {"Kepala Tukang", "OH", 0.004},
      {"Mandor", "OH", 0.001}, {"Stop Kontak 1 P, 10 A, 200 W dan aksesoris", "buah", 1.1}}},
    {"5.3.1.1", "titik",
     {{"Pekerja", "OH", 0.19}, {"Tukang Listrik / Elektronik", "OH", 0.318}, {"Kepala Tukang", "OH", 0.032},
      {"Mandor", "OH", 0.011}, {"Kabel NYM 3 x 2,5 mm2", "m", 8.8}, {"Conduit HI 20 mm", "m", 8.8},
      {"T Dus", "buah", 1}, {"Socket Conduit 20 mm", "buah", 5}, {"Klem 20 mm", "buah", 10},
      {"Fischer S6 + sekrup", "buah", 15}, {"Flexible Conduit 20 mm", "m", 1}, {"Elbow", "buah", 4},
      {"Isolasi", "m", 0.5}, {"Lasdop", "buah", 4}}},
    {"6.4.1.8", "m",
     {{"Pekerja", "OH", 0.094}, {"Tukang Pipa", "OH", 0.157}, {"Kepala Tukang", "OH", 0.016}, {"Mandor", "OH", 0.005},
      {"Pipa PVC AW ; DN. 3\" (80 mm) + fitting & aksesoris", "m'", 1.45}}},
    {"6.3.2", "buah",
     {{"Pekerja", "OH", 3.2}, {"Tukang batu/tembok", "OH", 1.15}, {"Kepala Tukang", "OH", 0.011}, {"Mandor", "OH", 0.016},
      {"Bata Merah", "Buah", 70}, {"Semen Portland", "Kg", 77}, {"Pasir Pasang", "m3", 0.13}, {"Pasir Beton", "m3", 0.09},
      {"Kerikil", "m3", 0.02}, {"Baja Tulangan", "Kg", 2.6}}},
    {"7.1.1.1", "m2",
     {{"Pekerja", "OH", 0.2}, {"Tukang batu/tembok", "OH", 0.1}, {"Kepala Tukang", "OH", 0.01}, {"Mandor", "OH", 0.003},
      {"Paving block Tebal 6 cm f'c 20 MPa", "m2", 1.05}, {"Pasir filler", "m3", 0.003}, {"Pasir beton", "m3", 0.06}}},
    // The footnote mark "*)" after the crane is no part of its name.
    {"8.1.1.1", "m'",
     {{"Pekerja", "OJ", 0.0976}, {"Tukang batu/tembok", "OJ", 0.0976}, {"Mandor", "OJ", 0.0049},
      {"Lantai kerja f'c 10 MPa", "m3", 0.025}, {"Urukan pasir uruk", "m3", 0.05}, {"U-Ditch 30 x 30 x 120 cm", "buah", 0.8333},
      {"Crane truck 3 Ton, Winch 5 Ton", "jam", 0.0976}}},
    {"9.1.1.2", "m",
     {{"Pekerja", "OH", 0.094}, {"Tukang pipa", "OH", 0.047}, {"Mandor", "OH", 0.009}, {"Pipa PVC, DN. 3\" (80 mm)", "m", 1}}},
    // The sloof's, printed 2.2.1.3.2, keeps 2.2.1.3.3; the bridge formwork, printed 2.2.1.3.8, keeps 2.2.1.3.9.
    {"2.2.1.3.3", "m2",
     {{"Pekerja", "OH", 0.52}, {"Tukang Kayu", "OH", 0.26}, {"Kepala Tukang", "OH", 0.026}, {"Mandor", "OH", 0.009},
      {"Papan Kayu kelas III", "m3", 0.018}, {"Paku 5 – 10 cm", "kg", 0.3}, {"Minyak bekisting", "liter", 0.1}}},
    {"2.2.1.3.9", "m2",
     {{"Pekerja", "OH", 0.15}, {"Tukang Kayu", "OH", 0.05}, {"Kepala Tukang", "OH", 0.005}, {"Mandor", "OH", 0.002},
      {"Papan Kayu kelas III", "m3", 0.0106}, {"Paku 5 – 12 cm", "kg", 0.6},
      {"Dolken kayu 8-10 cm panjang 4 m", "batang", 0.1625}}},
    // Tables once missed: a heading without a blank after its code, a tool per "unit/hari", a plant per
    // "Polybag", materials under sub-parts B.1–B.3.
    {"3.13.6", "buah",
     {{"Pekerja", "OH", 1}, {"Tukang", "OH", 0.5}, {"Kepala Tukang", "OH", 0.05}, {"Mandor", "OH", 0.0167},
      {"Tangga Servis tinggi 4 m", "buah", 1}, {"Dynabolt m12", "buah", 16}}},
    {"3.9.9.11", "m2",
     {{"Pekerja", "OH", 0.2222}, {"Tukang", "OH", 0.1111}, {"Kepala Tukang", "OH", 0.0111}, {"Mandor", "OH", 0.0037},
      {"Bubuk Poles", "kg", 0.0667}, {"Wax", "kg", 0.0667}, {"Mesin Poles", "hari", 0.1}}},
    {"4.1.1.19", "buah",
     {{"Pekerja", "OJ", 0.0054}, {"Mandor", "OJ", 0.0005},
      {"Palem Rumpun (Palem Waregu) di Polybag 11 Liter", "polybag", 1}, {"Pick up L300", "jam", 0.0163}}},
    {"10.3.1", "set",
     {{"Tukang Ereksi", "OH", 8}, {"Tukang batu/tembok", "OH", 2}, {"Kepala Tukang", "OH", 0.2}, {"Mandor", "OH", 0.04},
      {"Baut dan Mur f12, L=4\", ASTM A307", "buah", 104}, {"Baut dan Mur f12, L=6\", ASTM A307", "buah", 133},
      {"Baut dan Mur f12, L=7\", ASTM A307", "buah", 156}, {"Ring Pelat", "buah", 786},
      {"Pelat Strip t=2,6 mm, L=12 cm", "buah", 80}, {"Pelat Strip t=2,6 mm, L=14 cm", "buah", 24},
      {"Pelat Strip t=2,6 mm, L=17 cm", "buah", 174}, {"Pelat Strip t=2,6 mm, L=34 cm", "buah", 12},
      {"Angkur Baja Full Drat ASTM 307 Ø 10 mm panjang 35 cm", "buah", 30},
      {"Angkur Baja Full Drat ASTM 307 Ø 10 mm panjang 65 cm", "buah", 15}}},
    // Lines once run together: the insulation tape and the wire nuts; the skilled operator and the
    // junior expert (L.12c), each its own labour.
    {"5.1.5.14", "titik",
     {{"Pekerja", "OH", 0.205}, {"Tukang Listrik / Elektronik", "OH", 0.342}, {"Kepala Tukang", "OH", 0.034},
      {"Mandor", "OH", 0.011}, {"Kabel NYM 3 x 2,5 mm2 (LSOH)", "m", 14.3}, {"Conduit HI 20 mm", "m", 14.3},
      {"T Dus", "buah", 1}, {"Socket Conduit 20 mm", "buah", 8}, {"Klem 20 mm", "buah", 8},
      {"Fischer S6 + sekrup", "buah", 12}, {"Elbow", "buah", 4}, {"Isolasi", "m", 0.5}, {"Lasdop", "buah", 4}}},
    {"5.3.1.41", "titik",
     {{"Pekerja", "OH", 0.769}, {"Tenaga Terampil Operator", "OH", 0.231}, {"Tenaga Ahli Muda", "OH", 0.115}}},
    // Names over three lines each, a bracket closed on the line below.
    {"2.1.1.1", "m2",
     {{"Pekerja", "OH", 0.1014}, {"Tukang besi/besi beton", "OH", 0.0169}, {"Kepala Tukang", "OH", 0.0017},
      {"Mandor", "OH", 0.0006}, {"Baja Ringan C75, t=1 mm (Batang Utama)", "batang", 0.6137},
      {"Baja Ringan C75, t=0,75 mm (Batang Pengaku)", "batang", 0.5016},
      {"Baja Ringan C.75, t=1,00 mm (L Bracket)", "batang", 0.0113}, {"Dynabolt dia. 12 x 120 mm", "buah", 0.6429},
      {"Self Drilling Screw dia-6 x 20 mm (Main Truss Screw)", "buah", 15.75},
      {"Reng/ Roof Bottom RT-35 t=0,45 mm", "batang", 0.3357},
      {"Self Drilling Screw dia-4 x 16 mm (Roof Bottom Screw)", "buah", 3}, {"Mesin bor listrik", "jam", 0.3726}}},
    // Labour printed per hour enters per day of seven hours.
    {"1.1.2.5", "m2",
     {{"Pekerja", "OJ", 2.0296}, {"Mandor", "OJ", 0.1309}, {"Agg Pokok", "m3", 1.0594}, {"Agg Pengunci", "m3", 0.3311},
      {"Agg Penutup", "kg", 0.1854}, {"Aspal", "kg", 80}, {"Wheel Loader", "jam", 0.0071}, {"Dump Truck 1", "jam", 0.3189},
      {"Dump Truck 2", "jam", 0.3202}, {"Dump Truck 3", "jam", 0.3237}, {"Three Wheel Roller", "jam", 0.0655},
      {"Asphalt Distributor", "jam", 0.0157}}},
    // Changed in 2026: the exit light, the HDPE weld now per piece of 65 mm.
    {"5.3.1.12", "unit",
     {{"Pekerja", "OH", 0.076}, {"Tukang Listrik / Elektronik", "OH", 0.127}, {"Kepala Tukang", "OH", 0.013},
      {"Mandor", "OH", 0.004}, {"Lampu Eksit LED 3 Watt c/w Battery dan aksesoris", "Unit", 1.1}}},
    {"9.3.3.1", "buah",
     {{"Pekerja", "OH", 0.008}, {"Tukang pipa", "OH", 0.016}, {"Mandor", "OH", 0.008}, {"Butt Fushion dan Genset", "Hari", 0.067}}},
    // New in 2026.
    {"9.3.4.1", "m'", {{"Pekerja", "OH", 0.661}, {"Tukang", "OH", 0.165}, {"Mandor", "OH", 0.0661}}},
    {"6.5.1.8", "buah",
     {{"Pekerja", "OH", 0.471}, {"Tukang Pipa", "OH", 0.787}, {"Kepala Tukang", "OH", 0.079}, {"Mandor", "OH", 0.024},
      {"Gate valve 10 K ; DN 3“ (80 mm) + Material Bantu", "Unit", 1.3}}},
    {"10.1.4", "buah",
     {{"Pekerja", "OH", 0.071}, {"Tukang Besi/Besi Beton", "OH", 0.024}, {"Mandor", "OH", 0.005},
      {"Minyak Bekisting", "liter", 0.072}}},
};

// Units as the library keys them; a piece counted per "unit" is priced per "buah".
std::string kunci_satuan_tercetak(std::string_view satuan) {
  const std::string k = kunci_satuan(satuan);
  return k.empty() ? "buah" : k;
}

std::string nama_rapi(std::string_view nama) {
  std::string r;
  const std::string kecil = huruf_kecil(nama);
  PemecahKata kata(kecil);
  while (auto k = kata.berikutnya()) r += (r.empty() ? "" : " ") + std::string(*k);
  return r;
}

// The library's row of a printed analysis, component by component.
void periksa_tercetak(const Pustaka& p, const AnalisaTercetak& a) {
  const AhspPustaka* ahsp = cari_ahsp_pustaka(p, a.kode);
  ASSERT_NE(ahsp, nullptr) << a.kode;
  EXPECT_EQ(kunci_satuan(ahsp->satuan), kunci_satuan(a.satuan)) << a.kode;
  EXPECT_NE(huruf_kecil(ahsp->divisi).find("divisi"), std::string::npos) << a.kode;
  ASSERT_EQ(ahsp->komponen.size(), a.komponen.size()) << a.kode;
  for (std::size_t i = 0; i < a.komponen.size(); ++i) {
    const KomponenAhsp& k = ahsp->komponen[i];
    const SumberDaya& sd = p.sd[k.sd];
    const KomponenTercetak& t = a.komponen[i];
    EXPECT_EQ(nama_rapi(k.nama_alt.value_or(sd.nama)), nama_rapi(t.nama)) << a.kode << " komponen " << i + 1;
    // Labour printed per hour (OJ) is listed per day of seven hours.
    const bool per_jam = std::string_view(t.satuan) == "OJ";
    EXPECT_EQ(kunci_satuan_tercetak(sd.satuan), kunci_satuan_tercetak(per_jam ? "OH" : t.satuan))
        << a.kode << " komponen " << i + 1;
    EXPECT_NEAR(k.koef, per_jam ? t.koef / 7 : t.koef, 1e-9) << a.kode << " komponen " << i + 1;
  }
}

TEST(DataPustakaCk, BarisLampiranViTercetak) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  std::set<char> divisi;
  for (const AnalisaTercetak& a : LAMPIRAN_VI) {
    divisi.insert(a.kode[0] == '1' && a.kode[1] == '0' ? 'X' : a.kode[0]);
    periksa_tercetak(*p, a);
  }
  EXPECT_EQ(divisi.size(), 10u) << "contoh tidak mencakup semua divisi";
}

// Rows whose printed lines run over several text lines or apart from their
// coefficient: two labour lines (the "02" of "L.02" is no coefficient: the
// garden hand of 4.2.2.1 is 0,0179), plant names cut at "di Polybag", a name
// centred on its unit line (the tripod of a steel pipe, the post of a
// survey peg), and the BjTS slab reinforcement 2.2.1.1.1a.
const AnalisaTercetak LAMPIRAN_VI_DARI_XLSX[] = {
    {"4.2.2.1", "buah",
     {{"Tukang Pemelihara Taman", "OH", 0.0179}, {"Mandor", "OH", 0.000895}, {"Pupuk organik", "m3", 0.0024}}},
    {"5.5.2.48", "unit",
     {{"Pekerja", "OH", 1.333}, {"Tukang Listrik/Elektronik", "OH", 2.227}, {"Kepala tukang", "OH", 0.223}, {"Mandor", "OH", 0.074}, {"Propeller Fan, 1200 CFM dan aksesoris", "Unit", 1.1}}},
    {"2.2.1.1.1a", "kg",
     {{"Pekerja", "OH", 0.007}, {"Tukang besi/besi beton", "OH", 0.007}, {"Kepala tukang", "OH", 0.0007}, {"Mandor", "OH", 0.0007}, {"Baja Tulangan Sirip (BjTS) diameter < 12 mm", "kg", 1.02}, {"Kawat tali beton", "kg", 0.015}}},
    {"4.1.2.1.14", "buah",
     {{"Tukang Tanam", "OH", 0.0143}, {"Kepala Tukang Tanam", "OH", 0.0048}, {"Mandor", "OH", 0.0016}, {"Pohon Turi di Polybag 20 Liter", "buah", 1.05}, {"Anti Rayap pada Tanah", "kg", 0.005}, {"Steger bambu dia. 3-5 cm", "m'", 6}, {"Tali ijuk/pengikat sejenisnya", "m'", 10}, {"Tanah subur (media tanam 75%)", "m3", 0.0146}, {"Pupuk organik (media tanam 20%)", "m3", 0.0039}, {"Pasir pasang (media tanam 5%)", "m3", 0.001}}},
    {"4.1.2.1.15", "buah",
     {{"Tukang Tanam", "OH", 0.0143}, {"Kepala Tukang Tanam", "OH", 0.0048}, {"Mandor", "OH", 0.0016}, {"Pohon Kembang Merak di Polybag 20 Liter", "buah", 1.05}, {"Anti Rayap pada Tanah", "kg", 0.005}, {"Steger bambu dia. 3-5 cm", "m'", 6}, {"Tali ijuk/pengikat sejenisnya", "m'", 10}, {"Tanah subur (media tanam 75%)", "m3", 0.0146}, {"Pupuk organik (media tanam 20%)", "m3", 0.0039}, {"Pasir pasang (media tanam 5%)", "m3", 0.001}}},
    {"4.1.2.5.1", "buah",
     {{"Pekerja", "OH", 0.04}, {"Tukang Tanam", "OH", 0.04}, {"Kepala Tukang Tanam", "OH", 0.02}, {"Mandor", "OH", 0.0067}, {"Pohon Beringin di Polybag 100 Liter", "buah", 1.05}, {"Anti Rayap pada Tanah", "kg", 0.02}, {"Steger bambu dia. 8-10 cm", "m'", 18}, {"Tali/pengikat sejenisnya", "m'", 10}, {"Tanah subur (media tanam 75%)", "m3", 0.098}, {"Pupuk organik (media tanam 20%)", "m3", 0.026}, {"Pasir pasang (media tanam 5%)", "m3", 0.007}, {"Sewa crane kapasitas 1 ton", "jam", 0.28}}},
    {"1.1.2.4", "m2",
     {{"Pekerja", "OH", 1.2}, {"Tukang batu/tembok", "OH", 0.4}, {"Kepala tukang", "OH", 0.04}, {"Mandor", "OH", 0.12}, {"Kaso 5/7", "m3", 0.35}, {"Dinding triplek 4mm", "lembar", 1}, {"Fondasi pasangan batu", "m3", 0.17}, {"GRC pelat, t=4mm, uk 122x244 cm", "lembar", 1.24}, {"Paku", "kg", 0.75}, {"Asbes gelombang", "lembar", 0.3}, {"Paku asbes", "kg", 0.1}, {"Lantai (Beton lantai kerja)", "m3", 0.15}, {"Pintu Double teakwood rangka kayu", "m2", 0.1}, {"Frame besi Kaca Nako", "daun", 1}, {"Cat dinding/plafon", "m2", 16.5}}},
    {"1.1.4.4", "buah",
     {{"Pekerja", "OH", 0.012}, {"Tukang Kayu", "OH", 0.006}, {"Kepala tukang", "OH", 0.0006}, {"Mandor", "OH", 0.0012}, {"Kayu kaso 5/7 cm kelas II", "m3", 0.0035}, {"Paku payung", "buah", 1.1}, {"Waterpass", "hari", 0.006}}},
    {"9.5.1.9", "m",
     {{"Pekerja", "OH", 2.662}, {"Tukang pipa", "OH", 0.532}, {"Mandor", "OH", 0.267}, {"Pipa Baja Karbon, DN. 18\" (450 mm)", "m", 1}, {"Sewa excavator type 225 kapasitas 0,5 -1,0 m3", "hari", 0.03}, {"Sewa Tripot/Tackel", "hari", 0.044}}},
    {"9.5.1.11", "m",
     {{"Pekerja", "OH", 3.549}, {"Tukang pipa", "OH", 0.71}, {"Mandor", "OH", 0.356}, {"Pipa Baja Karbon, DN. 24\" (600 mm)", "m", 1}, {"Sewa excavator type 225 kapasitas 0,5 -1,0 m3", "hari", 0.041}, {"Sewa Tripot/Tackel", "hari", 0.059}}},
    {"9.4.1.7", "m",
     {{"Pekerja", "OH", 1.545}, {"Tukang Pipa", "OH", 0.309}, {"Mandor", "OH", 0.154}, {"Pipa DCI, DN. 16\" (400 mm)", "m", 1}, {"Sewa excavator type 225 kapasitas 0,5 - 1,0 m3", "Hari", 0.023}, {"Sewa Tripot/Tackel", "hari", 0.031}}},
    {"9.4.1.9", "m",
     {{"Pekerja", "OH", 2.047}, {"Tukang Pipa", "OH", 0.409}, {"Mandor", "OH", 0.205}, {"Pipa DCI, DN. 20\" (500 mm)", "m", 1}, {"Sewa excavator type 225 kapasitas 0,5 - 1,0 m3", "Hari", 0.034}, {"Sewa Tripot/Tackel", "hari", 0.045}}},
    {"5.4.1.18", "titik",
     {{"Pekerja", "OH", 0.19}, {"Tukang Listrik / Elektronik", "OH", 0.318}, {"Kepala tukang", "OH", 0.032}, {"Mandor", "OH", 0.011}, {"Kabel STP AWG 18 1 pair", "m", 8.8}, {"Conduit 20 mm", "m", 8.8}, {"T Dus", "buah", 1}, {"Socket Conduit 20 mm", "buah", 5}, {"Klem 20 mm", "buah", 10}, {"Flexible Conduit 20 mm", "buah", 1}, {"Fischer S6 + sekrup", "buah", 15}}},
};

TEST(DataPustakaCk, BarisDipulihkanDariXlsxTercetak) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  for (const AnalisaTercetak& a : LAMPIRAN_VI_DARI_XLSX) periksa_tercetak(*p, a);
}

// A survey peg is its brass pin and its engraved marble plate besides the
// excavation, reinforcement, formwork and concrete it is composed of; the CSV
// lost both lines of the main peg, the xlsx lists them after the composed works.
TEST(DataPustakaCk, PatokMemuatPenDanMarmer) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  const struct {
    const char* analisa;
    const char* marmer;
  } kasus[] = {{"1.1.4.5", "Marmer graphir 10x10 cm"}, {"1.1.4.6", "Marmer graphir 12x12 cm"}};
  for (const auto& k : kasus) {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, k.analisa);
    ASSERT_NE(a, nullptr) << k.analisa;
    for (const char* bahan : {"Pen kuningan titik acuan", k.marmer}) {
      std::size_t n = 0;
      for (const KomponenAhsp& c : a->komponen) {
        const SumberDaya& sd = p->sd[c.sd];
        if (c.nama_alt.value_or(sd.nama) != bahan) continue;
        ++n;
        EXPECT_EQ(sd.satuan, "buah") << k.analisa << " " << bahan;
        EXPECT_DOUBLE_EQ(c.koef, 1.05) << k.analisa << " " << bahan;
      }
      EXPECT_EQ(n, 1u) << k.analisa << " " << bahan;
    }
  }
}

// A component name never carries what the transcription ran into it from
// the next columns: a labour code with its unit ("L.02 OH"), a unit word, or
// a coefficient ("0,0035", "0,0759 Alat ...").
TEST(DataPustakaCk, NamaKomponenTanpaKodeAtauAngkaTetangga) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  // ... nor a labour or equipment code run into it ("Tenaga Terampil L.14.b Operator", "T = 50 E.45.p m'"),
  // nor the next line's unit and coefficient ("Isolasi M 0,5 Lasdop").
  const std::regex tetangga(
      R"(\b(OH|OJ)\b|\b\d+,\d+\s+\d|\b0,\d{3,}\b|(^|\s)(L\.\d{2}\.?[a-z]?|E\.\d+\.[a-z])(\s|$)|\s(M|m|kg|buah)\s+\d+,\d+(\s|$))");
  for (const AhspPustaka& a : p->ahsp)
    for (const KomponenAhsp& k : a.komponen) {
      const std::string nama = k.nama_alt.value_or(p->sd[k.sd].nama);
      EXPECT_FALSE(std::regex_search(nama, tetangga)) << a.kode << ": " << nama;
    }
  for (const SumberDaya& s : p->sd) EXPECT_FALSE(std::regex_search(s.nama, tetangga)) << s.kode << ": " << s.nama;
}

// The row every reader of the library relies on: the temporary timber fence
// as the annex prints it, both carpenters on the one "Tukang" resource.
TEST(DataPustakaCk, BarisPatokan111) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  const AhspPustaka* a = cari_ahsp_pustaka(*p, "1.1.1.1");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->satuan, "m");
  EXPECT_EQ(a->divisi, "Divisi 1 Persiapan Lapangan");
  ASSERT_EQ(a->komponen.size(), 13u);
  const auto koef = [&](std::size_t i) { return a->komponen[i].koef; };
  EXPECT_EQ(p->sd[a->komponen[0].sd].kode, "L.01");
  EXPECT_DOUBLE_EQ(koef(0), 0.6);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(a->komponen[i].sd, 1u);
    EXPECT_EQ(p->sd[1].nama, "Tukang");
    EXPECT_DOUBLE_EQ(koef(i), 0.2);
  }
  EXPECT_EQ(a->komponen[1].nama_alt, "Tukang Kayu");
  EXPECT_EQ(a->komponen[2].nama_alt, "Tukang batu");
  EXPECT_EQ(p->sd[a->komponen[4].sd].kode, "L.04");
  EXPECT_DOUBLE_EQ(koef(4), 0.013);
  EXPECT_EQ(p->sd[a->komponen[8].sd].nama, "Semen Portland");
  EXPECT_DOUBLE_EQ(koef(8), 26.406);
  EXPECT_DOUBLE_EQ(koef(10), 83.349);  // gravel in kg, its decimal point kept
}

// Every analysis cites the circular and the printed page, or says it is an
// older analysis the annex has no such work for.
TEST(DataPustakaCk, CatatanMenyebutHalamanLampiranVi) {
  PERLU_DOKUMEN(teks, berkas_data::PUSTAKA_CK);
  const json d = urai(teks);
  const std::regex halaman(
      R"(^SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran VI, hlm\. \d{4}; status (Tetap|Ada Perubahan|Baru|tidak tercantum di daftar isi)(;|$))");
  std::size_t lama = 0;
  for (const json& r : d["ahsp"]) {
    const std::string catatan = r[4];
    if (catatan.find("tidak ada di Lampiran VI SE 182/SE/Dk/2025") != std::string::npos) {
      ++lama;
      EXPECT_EQ(r[0].get<std::string>().rfind("11.", 0), 0u) << r[0] << ": analisa lama di luar divisi terakhir";
      continue;
    }
    EXPECT_TRUE(std::regex_search(catatan, halaman)) << r[0] << ": " << catatan;
  }
  EXPECT_GE(d["ahsp"].size() - lama, 2500u);
}

}  // namespace
