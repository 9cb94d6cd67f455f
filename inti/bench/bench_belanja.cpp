// The purchasing list and the price-adjustment coefficients of a 2,000-item
// building project, as the screens ask for them.
#include <benchmark/benchmark.h>

#include "proyek_bench.h"

namespace {

constexpr int ULANGAN = 9;

inti::Keadaan& siapkan() {
  static bench::ProyekBench p;
  static const bool siap = [] {
    bench::buka_proyek_besar(p, "ck", "Gedung Rawat Inap RSUD Bangil", "Kab. Pasuruan");
    // Reference prices of the location, and a changed setting as after a user's edits.
    bench::wajib(*p.keadaan, "harga.otomatis", {{"timpa", true}});
    bench::wajib(*p.keadaan, "belanja.atur", {{"rit", 4}});
    return true;
  }();
  (void)siap;
  return *p.keadaan;
}

void BM_belanja_2000_item(benchmark::State& state) {
  inti::Keadaan& k = siapkan();
  std::size_t baris = 0;
  for (auto _ : state) {
    inti::json r = bench::wajib(k, "belanja", inti::json::object());
    baris = 0;
    for (const auto& g : r["golongan"]) baris += g["baris"].size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["baris"] = static_cast<double>(baris);
}
BENCHMARK(BM_belanja_2000_item)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

void BM_penyesuaian_2000_item(benchmark::State& state) {
  inti::Keadaan& k = siapkan();
  for (auto _ : state) benchmark::DoNotOptimize(bench::wajib(k, "penyesuaian.koefisien", inti::json::object()));
}
BENCHMARK(BM_penyesuaian_2000_item)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

}  // namespace
