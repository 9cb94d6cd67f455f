// The search screens call "ahsp.cari" on every pause in typing, so one call
// over the largest built-in library must stay well inside a keystroke.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/data_bawaan.h"
#include "pustaka/cari_ahsp.h"
#include "pustaka/pustaka.h"
#include "dasar/normal.h"
#include "dasar/skema.h"
#include "pustaka/usul_ahsp.h"

using namespace inti;

namespace {

// A working database with one project of the field in Kota Bandung.
Db db_proyek(const char* sektor) {
  Db db;
  if (buka_memori(db) || siapkan_skema(db)) throw std::runtime_error("database bench");
  if (jalankan_sql(db,
                   "INSERT INTO proyek(id, nama, sektor, lokasi, dibuat, diubah) VALUES ('p', 'Bench', ?1, "
                   "'Kota Bandung', '0', '0')",
                   sektor))
    throw std::runtime_error("proyek bench");
  return db;
}

void cari(benchmark::State& state, const char* sektor, const char* q, bool dengan_proyek, int batas) {
  const Pustaka* p = pustaka_sektor(sektor);
  if (!p) {
    state.SkipWithError("pustaka tidak ada");
    return;
  }
  Db db = db_proyek(sektor);
  json args = {{"q", q}, {"batas", batas}};
  if (dengan_proyek)
    args["proyek_id"] = "p";
  else
    args["sektor"] = sektor;
  for (auto _ : state) {
    auto h = ahsp_cari(db, args);
    if (!h) state.SkipWithError(h.pesan().c_str());
    benchmark::DoNotOptimize(h);
  }
  state.counters["analisa"] = static_cast<double>(p->ahsp.size());
}

// Water resources has the most components per analysis.
void BM_cari_sda_kata(benchmark::State& s) { cari(s, "sda", "galian tanah", false, 60); }
BENCHMARK(BM_cari_sda_kata)->Unit(benchmark::kMillisecond);
// No analysis has all words: the size-phrase and partial scans run too.
void BM_cari_sda_sebagian(benchmark::State& s) { cari(s, "sda", "pasangan batu tebal 30 cm 1:4", false, 60); }
BENCHMARK(BM_cari_sda_sebagian)->Unit(benchmark::kMillisecond);
// The search screen's widest call: every analysis, 150 of them priced for the project.
void BM_cari_sda_kosong_proyek(benchmark::State& s) { cari(s, "sda", "", true, 150); }
BENCHMARK(BM_cari_sda_kosong_proyek)->Unit(benchmark::kMillisecond);
void BM_cari_sda_kata_proyek(benchmark::State& s) { cari(s, "sda", "galian", true, 150); }
BENCHMARK(BM_cari_sda_kata_proyek)->Unit(benchmark::kMillisecond);
// Building works price components through the reference name patterns.
void BM_cari_ck_kosong_proyek(benchmark::State& s) { cari(s, "ck", "", true, 150); }
BENCHMARK(BM_cari_ck_kosong_proyek)->Unit(benchmark::kMillisecond);
// Building works is the largest library (about 2,500 analyses): what an
// estimator types, a size in inches, and a query only near misses answer.
void BM_cari_ck_kata(benchmark::State& s) { cari(s, "ck", "pasangan batu kali", false, 150); }
BENCHMARK(BM_cari_ck_kata)->Unit(benchmark::kMillisecond);
void BM_cari_ck_inci(benchmark::State& s) { cari(s, "ck", "pipa pvc 3\"", false, 150); }
BENCHMARK(BM_cari_ck_inci)->Unit(benchmark::kMillisecond);
void BM_cari_ck_sebagian(benchmark::State& s) { cari(s, "ck", "septic tank pasangan bata tebal 15 cm", false, 150); }
BENCHMARK(BM_cari_ck_sebagian)->Unit(benchmark::kMillisecond);
void BM_cari_ck_kata_proyek(benchmark::State& s) { cari(s, "ck", "beton k-225", true, 150); }
BENCHMARK(BM_cari_ck_kata_proyek)->Unit(benchmark::kMillisecond);

// The first use of a field parses its whole document and normalises every
// description once.
void muat_pustaka(benchmark::State& state, std::string_view berkas) {
  const auto dokumen = dokumen_bawaan(berkas);
  if (!dokumen) {
    state.SkipWithError("pustaka tidak ada");
    return;
  }
  for (auto _ : state) {
    Pustaka p = urai_pustaka(*dokumen, {});
    benchmark::DoNotOptimize(p);
  }
}
void BM_muat_pustaka_ck(benchmark::State& s) { muat_pustaka(s, berkas_data::PUSTAKA_CK); }
BENCHMARK(BM_muat_pustaka_ck)->Unit(benchmark::kMillisecond);
// The road library (Annex V, about 850 analyses): under 60 ms to load.
void BM_muat_pustaka_bm(benchmark::State& s) { muat_pustaka(s, berkas_data::PUSTAKA_BM); }
BENCHMARK(BM_muat_pustaka_bm)->Unit(benchmark::kMillisecond);
// Road searches as estimators type them: under 2 ms each.
void BM_cari_bm_kata(benchmark::State& s) { cari(s, "bm", "lapis pondasi agregat kelas A", false, 150); }
BENCHMARK(BM_cari_bm_kata)->Unit(benchmark::kMillisecond);
void BM_cari_bm_singkatan(benchmark::State& s) { cari(s, "bm", "aspal AC-WC", false, 150); }
BENCHMARK(BM_cari_bm_singkatan)->Unit(benchmark::kMillisecond);
void BM_cari_bm_kosong_proyek(benchmark::State& s) { cari(s, "bm", "", true, 150); }
BENCHMARK(BM_cari_bm_kosong_proyek)->Unit(benchmark::kMillisecond);

// The item texts of a field's templates, one search each, as the BoQ import
// and the replacement dialog run them: the 95th percentile of one search
// (counter p95_ms) must stay under 30 ms.
std::vector<std::string> uraian_templat(std::string_view berkas) {
  std::vector<std::string> hasil;
  const auto dokumen = dokumen_bawaan(berkas);
  if (!dokumen) return hasil;
  const json d = json::parse(*dokumen, nullptr, false);
  if (!d.is_object()) return hasil;
  for (const auto& templat : d)
    for (const auto& bagian : templat.value("bag", json::array()))
      for (const auto& butir : bagian.size() > 1 ? bagian[1] : json::array()) {
        if (butir.is_array() && butir.size() > 2 && butir[2].is_string()) hasil.push_back(butir[2].get<std::string>());
        if (butir.is_object() && butir.contains("u") && butir["u"].is_string()) hasil.push_back(butir["u"].get<std::string>());
      }
  return hasil;
}

void cari_templat(benchmark::State& state, const char* sektor, std::string_view berkas) {
  const auto kueri = uraian_templat(berkas);
  if (kueri.empty() || !pustaka_sektor(sektor)) {
    state.SkipWithError("templat atau pustaka tidak ada");
    return;
  }
  Db db = db_proyek(sektor);
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (const auto& q : kueri) {
      const auto mulai = std::chrono::steady_clock::now();
      auto h = ahsp_cari(db, {{"q", q}, {"sektor", sektor}, {"batas", 60}});
      benchmark::DoNotOptimize(h);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mulai).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["maks_ms"] = ms.back();
  state.counters["kueri"] = static_cast<double>(ms.size());
}
void BM_cari_templat_ck(benchmark::State& s) { cari_templat(s, "ck", "contoh-ck.json"); }
BENCHMARK(BM_cari_templat_ck)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_cari_templat_bm(benchmark::State& s) { cari_templat(s, "bm", "contoh-bm.json"); }
BENCHMARK(BM_cari_templat_bm)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_cari_templat_sda(benchmark::State& s) { cari_templat(s, "sda", "contoh-sda.json"); }
BENCHMARK(BM_cari_templat_sda)->Unit(benchmark::kMillisecond)->Iterations(1);

// One bill-of-quantities line against the largest library.
void BM_usulkan_ahsp_sda(benchmark::State& state) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) {
    state.SkipWithError("pustaka tidak ada");
    return;
  }
  const std::string q = normalkan_uraian("Pasangan batu kosong teratur, beda tinggi 1 s.d. 2 m");
  for (auto _ : state) benchmark::DoNotOptimize(usulkan_ahsp(*p, q, "m3"));
}
BENCHMARK(BM_usulkan_ahsp_sda)->Unit(benchmark::kMicrosecond);

}  // namespace
