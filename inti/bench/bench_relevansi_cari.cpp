// Whether "ahsp.cari" puts first the analysis an estimator means. Each edition's
// lines of the relevance set (inti/tests/data/relevansi-cari) go through the
// same call the search screens make, and the quality is printed beside the
// timing: right analysis first, in the first three, mean reciprocal rank, lines
// the library holds answered "Tidak ada di AHSP", and lines it cannot serve
// that still show an analysis. The timing is one pass over the edition's lines;
// p50/p95 are the single searches.
//
// POLTEVRA_RELEVANSI chooses the lines: "tuning" (the default), "simpan" (the
// held-out part, scored only once the ranking is final), "contoh" (the
// templates' own item texts, each expected to find its own analysis), or the
// path of another file in the set's format. POLTEVRA_RELEVANSI_MELESET=1 lists
// every miss on stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/skema.h"
#include "pustaka/cari_ahsp.h"
#include "pustaka/pustaka.h"

using namespace inti;

namespace {

#ifndef POLTEVRA_RELEVANSI_DATA
#define POLTEVRA_RELEVANSI_DATA "inti/tests/data/relevansi-cari"
#endif

constexpr std::string_view EDISI[] = {"ck", "bm", "sda"};
constexpr std::string_view SET_BAWAAN = "tuning";
constexpr std::string_view SET_CONTOH = "contoh";
constexpr std::string_view TANDA_TAK_DILAYANI = "-";
constexpr std::string_view AWAL_TIDAK_ADA = "Tidak ada di AHSP";
// The dialog that picks an analysis for an item asks for about this many.
constexpr int BATAS_CARI = 60;
constexpr std::size_t TIGA_BESAR = 3;
constexpr std::size_t TERATAS_DICETAK = 3;

// One line to search and the codes an estimator accepts; none when the
// library cannot serve it.
struct BarisRelevansi {
  std::string edisi;
  std::string teks;
  std::vector<std::string> diterima;
};

std::vector<std::string> pisah(const std::string& s, char pemisah) {
  std::vector<std::string> r;
  std::stringstream in(s);
  for (std::string bagian; std::getline(in, bagian, pemisah);) r.push_back(bagian);
  return r;
}

std::string nama_set() {
  const char* v = std::getenv("POLTEVRA_RELEVANSI");
  return v && *v ? v : std::string(SET_BAWAAN);
}

bool cetak_meleset() {
  const char* v = std::getenv("POLTEVRA_RELEVANSI_MELESET");
  return v && std::string_view(v) == "1";
}

std::string berkas_set(const std::string& nama) {
  if (nama.find('/') != std::string::npos || nama.ends_with(".tsv")) return nama;
  return std::string(POLTEVRA_RELEVANSI_DATA) + "/" + nama + ".tsv";
}

// "edisi<TAB>teks<TAB>kode|kode" (or "-"); "#" comments and the header line
// are skipped.
std::vector<BarisRelevansi> baca_set(const std::string& path) {
  std::ifstream f(path);
  if (!f) throw std::runtime_error("set relevansi tidak terbaca: " + path);
  std::vector<BarisRelevansi> r;
  int nomor = 0;
  for (std::string baris; std::getline(f, baris);) {
    ++nomor;
    if (baris.empty() || baris.starts_with('#') || baris.starts_with("edisi\t")) continue;
    const auto kolom = pisah(baris, '\t');
    if (kolom.size() != 3 || std::find(std::begin(EDISI), std::end(EDISI), kolom[0]) == std::end(EDISI) ||
        kolom[1].empty() || kolom[2].empty())
      throw std::runtime_error(path + ":" + std::to_string(nomor) + ": harus tiga kolom edisi (ck/bm/sda), teks, kode");
    BarisRelevansi b{kolom[0], kolom[1], {}};
    if (kolom[2] != TANDA_TAK_DILAYANI) b.diterima = pisah(kolom[2], '|');
    r.push_back(std::move(b));
  }
  return r;
}

// Every template item priced from the library, with its own code.
std::vector<BarisRelevansi> baris_contoh() {
  std::vector<BarisRelevansi> r;
  for (const auto& c : muat_contoh_proyek()) {
    const Pustaka* p = pustaka_sektor(c.sektor);
    if (!p) continue;
    for (const auto& b : c.bag)
      for (const auto& i : b.item)
        if (!i.kode.empty() && i.uraian && cari_ahsp_pustaka(*p, i.kode)) r.push_back({c.sektor, *i.uraian, {i.kode}});
  }
  return r;
}

const std::vector<BarisRelevansi>& semua_baris() {
  static const std::vector<BarisRelevansi> r = [] {
    const std::string nama = nama_set();
    return nama == SET_CONTOH ? baris_contoh() : baca_set(berkas_set(nama));
  }();
  return r;
}

// A code the library no longer holds makes the line unscorable: the set is
// mended, not silently scored as a miss.
std::vector<BarisRelevansi> baris_edisi(const Pustaka& p, std::string_view edisi) {
  std::vector<BarisRelevansi> r;
  for (const auto& b : semua_baris()) {
    if (b.edisi != edisi) continue;
    for (const auto& k : b.diterima)
      if (!cari_ahsp_pustaka(p, k))
        throw std::runtime_error("kode " + k + " tidak ada di pustaka " + std::string(edisi) + ": " + b.teks);
    r.push_back(b);
  }
  return r;
}

json permintaan(std::string_view edisi, const std::string& teks) {
  return json{{"sektor", edisi}, {"q", teks}, {"batas", BATAS_CARI}};
}

json cari(const Db& db, std::string_view edisi, const std::string& teks) {
  auto h = ahsp_cari(db, permintaan(edisi, teks));
  if (!h) throw std::runtime_error("ahsp.cari \"" + teks + "\": " + h.pesan());
  return std::move(*h);
}

// 1-based place of the first accepted code among the hits; 0 when absent.
std::size_t peringkat(const json& hasil, const std::vector<std::string>& diterima) {
  for (std::size_t i = 0; i < hasil.size(); ++i)
    if (std::find(diterima.begin(), diterima.end(), hasil[i]["kode"].get<std::string>()) != diterima.end())
      return i + 1;
  return 0;
}

std::string gabung(const std::vector<std::string>& v, std::string_view pemisah) {
  std::string r;
  for (const auto& s : v) r += (r.empty() ? "" : std::string(pemisah)) + s;
  return r;
}

std::string teratas(const json& hasil) {
  std::string r;
  for (std::size_t i = 0; i < std::min(hasil.size(), TERATAS_DICETAK); ++i)
    r += "\n      " + std::to_string(i + 1) + ". " + hasil[i]["kode"].get<std::string>() + " " +
         hasil[i]["uraian"].get<std::string>();
  return r;
}

struct Nilai {
  std::size_t dilayani = 0;
  std::size_t pertama = 0;
  std::size_t tiga = 0;
  double jumlah_rr = 0;
  std::size_t tidak_ada = 0;      // held by the library, answered "Tidak ada di AHSP"
  std::size_t tak_dilayani = 0;
  std::size_t tak_dilayani_salah = 0;  // not held, yet an analysis is shown
  std::vector<std::string> meleset;
};

void nilai_baris(const BarisRelevansi& b, const json& jawab, Nilai& n) {
  const json& hasil = jawab["hasil"];
  const std::string catatan = jawab["catatan"].is_string() ? jawab["catatan"].get<std::string>() : "";
  if (b.diterima.empty()) {
    ++n.tak_dilayani;
    if (hasil.empty()) return;
    ++n.tak_dilayani_salah;
    n.meleset.push_back("[tak dilayani, tetap menampilkan] " + b.teks + "  (catatan: " + catatan + ")" +
                        teratas(hasil));
    return;
  }
  ++n.dilayani;
  const std::size_t p = peringkat(hasil, b.diterima);
  if (p == 1) ++n.pertama;
  if (p >= 1 && p <= TIGA_BESAR) ++n.tiga;
  if (p >= 1) n.jumlah_rr += 1.0 / static_cast<double>(p);
  if (hasil.empty() && catatan.starts_with(AWAL_TIDAK_ADA)) ++n.tidak_ada;
  if (p != 1)
    n.meleset.push_back("[" + (p ? "ke-" + std::to_string(p) : std::string("tidak ada")) + "] " + b.teks +
                        "  (diterima: " + gabung(b.diterima, "|") + ")" + teratas(hasil));
}

std::string persen(std::size_t a, std::size_t b) {
  std::ostringstream s;
  s << a << "/" << b << " (" << std::fixed << std::setprecision(1) << (b ? 100.0 * a / b : 0.0) << " %)";
  return s.str();
}

void cetak_nilai(std::string_view edisi, const Nilai& n) {
  std::ostringstream s;
  s << "relevansi " << edisi << " [" << nama_set() << "]: pertama " << persen(n.pertama, n.dilayani)
    << ", tiga besar " << persen(n.tiga, n.dilayani) << ", MRR " << std::fixed << std::setprecision(3)
    << (n.dilayani ? n.jumlah_rr / static_cast<double>(n.dilayani) : 0.0) << ", \"Tidak ada di AHSP\" padahal ada "
    << n.tidak_ada << ", tak dilayani " << n.tak_dilayani << " (menampilkan analisa " << n.tak_dilayani_salah
    << ")\n";
  if (cetak_meleset())
    for (const auto& m : n.meleset) s << "  " << edisi << " " << m << "\n";
  std::cerr << s.str();
}

double persentil(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(i, 1, v.size()) - 1];
}

// The runner calls a benchmark several times while it settles the iteration
// count; the lines are scored and printed once per edition.
const Nilai& nilai_edisi(const Db& db, std::string_view edisi, const std::vector<BarisRelevansi>& baris) {
  static std::map<std::string, Nilai, std::less<>> sudah;
  if (auto it = sudah.find(edisi); it != sudah.end()) return it->second;
  Nilai n;
  for (const auto& b : baris) nilai_baris(b, cari(db, edisi, b.teks), n);
  cetak_nilai(edisi, n);
  return sudah.emplace(std::string(edisi), std::move(n)).first->second;
}

void relevansi(benchmark::State& state, const char* edisi) {
  const Pustaka* p = pustaka_sektor(edisi);
  if (!p) {
    state.SkipWithError("pustaka tidak ada");
    return;
  }
  std::vector<BarisRelevansi> baris;
  Db db;
  const Nilai* nilai = nullptr;
  try {
    baris = baris_edisi(*p, edisi);
    if (baris.empty()) throw std::runtime_error("set relevansi tanpa baris edisi ini");
    if (buka_memori(db) || siapkan_skema(db)) throw std::runtime_error("database bench");
    nilai = &nilai_edisi(db, edisi, baris);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const Nilai& n = *nilai;

  std::vector<double> lama_us;
  for (auto _ : state)
    for (const auto& b : baris) {
      const auto mulai = std::chrono::steady_clock::now();
      auto h = ahsp_cari(db, permintaan(edisi, b.teks));
      lama_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - mulai).count());
      benchmark::DoNotOptimize(h);
    }
  const double dilayani = static_cast<double>(std::max<std::size_t>(n.dilayani, 1));
  state.counters["baris"] = static_cast<double>(baris.size());
  state.counters["pertama_%"] = 100.0 * static_cast<double>(n.pertama) / dilayani;
  state.counters["tiga_%"] = 100.0 * static_cast<double>(n.tiga) / dilayani;
  state.counters["MRR_%"] = 100.0 * n.jumlah_rr / dilayani;
  state.counters["tidak_ada"] = static_cast<double>(n.tidak_ada);
  state.counters["tak_dilayani_salah"] = static_cast<double>(n.tak_dilayani_salah);
  state.counters["p50_us"] = persentil(lama_us, 0.50);
  state.counters["p95_us"] = persentil(lama_us, 0.95);
}

void BM_relevansi_cari_ck(benchmark::State& s) { relevansi(s, "ck"); }
BENCHMARK(BM_relevansi_cari_ck)->Unit(benchmark::kMillisecond);
void BM_relevansi_cari_bm(benchmark::State& s) { relevansi(s, "bm"); }
BENCHMARK(BM_relevansi_cari_bm)->Unit(benchmark::kMillisecond);
void BM_relevansi_cari_sda(benchmark::State& s) { relevansi(s, "sda"); }
BENCHMARK(BM_relevansi_cari_sda)->Unit(benchmark::kMillisecond);

}  // namespace
