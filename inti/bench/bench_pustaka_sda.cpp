// The water-resources library: its first use parses the library with its
// review notes and annex IV document; each search runs on a pause in typing.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "dasar/data_bawaan.h"
#include "dasar/skema.h"
#include "pustaka/cari_ahsp.h"
#include "pustaka/pustaka.h"

using namespace inti;

namespace {

void BM_muat_pustaka_sda(benchmark::State& state) {
  for (auto _ : state) {
    auto p = muat_pustaka_sda();
    if (!p) state.SkipWithError("pustaka SDA tidak ada");
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_muat_pustaka_sda)->Unit(benchmark::kMillisecond);

// Words water estimators type, one benchmark argument each.
constexpr const char* KATA_SDA[] = {"galian tanah saluran", "pasangan batu", "bronjong", "pintu air",
                                    "beton fc' 20",         "cerucuk",       "pengerukan", "sheet pile"};

void BM_cari_pustaka_sda(benchmark::State& state) {
  if (!pustaka_sektor("sda")) {
    state.SkipWithError("pustaka SDA tidak ada");
    return;
  }
  Db db;
  if (buka_memori(db) || siapkan_skema(db)) throw std::runtime_error("database bench");
  const json args = {{"q", KATA_SDA[state.range(0)]}, {"sektor", "sda"}, {"batas", 60}};
  for (auto _ : state) {
    auto h = ahsp_cari(db, args);
    if (!h) state.SkipWithError(h.pesan().c_str());
    benchmark::DoNotOptimize(h);
  }
  state.SetLabel(KATA_SDA[state.range(0)]);
}
BENCHMARK(BM_cari_pustaka_sda)->DenseRange(0, std::size(KATA_SDA) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
