// A long road run: every cross-section read, areas, segments and mass haul.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bm/penampang.h"

namespace {

// Eleven points per station, 25 m apart, rolling ground over a crowned design.
std::string survei(int jumlah_sta) {
  std::string t = "STA;offset;tanah;rencana\n";
  char baris[96];
  for (int i = 0; i < jumlah_sta; ++i) {
    const double s = i * 25.0, g = 100 + 1.8 * std::sin(s / 60) + 0.6 * std::cos(s / 23), l = 100.4 + 0.004 * s;
    const std::string sta = inti::bm::teks_sta(s);
    for (double off : {-8.0, -6.0, -4.5, -3.5, -1.5, 0.0, 1.5, 3.5, 4.5, 6.0, 8.0}) {
      const double r = std::fabs(off) <= 4.5 ? l - 0.02 * std::fabs(off) : l - 0.09 - (std::fabs(off) - 4.5) * 0.5;
      std::snprintf(baris, sizeof baris, "%s;%.2f;%.3f;%.3f\n", sta.c_str(), off, g + off * 0.04, r);
      t += baris;
    }
  }
  return t;
}

// The computation itself: reading, areas, segments, mass haul, totals.
void BM_hitung_penampang(benchmark::State& state) {
  const std::string teks = survei(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(inti::bm::hitung_penampang_rinci(teks, 1.2));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_hitung_penampang)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The same with the answer the operations send (every point of every station as JSON).
void BM_hitung_penampang_json(benchmark::State& state) {
  const std::string teks = survei(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(inti::bm::hitung_penampang(teks, 1.2));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_hitung_penampang_json)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The two halves of the answer's cost apart: building the JSON of a computed
// run, and releasing it again (every point pair is a heap array of its own).
void BM_susun_json_penampang(benchmark::State& state) {
  const auto h = inti::bm::hitung_penampang_rinci(survei(static_cast<int>(state.range(0))), 1.2);
  for (auto _ : state) {
    inti::json j = inti::bm::hasil_penampang_json(h);
    state.PauseTiming();
    j = nullptr;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_susun_json_penampang)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_lepas_json_penampang(benchmark::State& state) {
  const auto h = inti::bm::hitung_penampang_rinci(survei(static_cast<int>(state.range(0))), 1.2);
  for (auto _ : state) {
    state.PauseTiming();
    inti::json j = inti::bm::hasil_penampang_json(h);
    state.ResumeTiming();
    j = nullptr;
  }
}
BENCHMARK(BM_lepas_json_penampang)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
