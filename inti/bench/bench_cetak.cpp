// The print data of a 2,000-item building project through the session, as
// the reports screen asks for it.
#include <benchmark/benchmark.h>

#include "proyek_bench.h"

using namespace inti;

namespace {

constexpr int ULANGAN = 5;

bench::ProyekBench& proyek_cetak() {
  static bench::ProyekBench p;
  static const bool siap = [] {
    bench::buka_proyek_besar(p, "ck", "Gedung Kantor Dinas PUPR", "Kota Bandung");
    return true;
  }();
  (void)siap;
  return p;
}

void BM_cetak_data_2000_item(benchmark::State& state) {
  bench::ProyekBench& p = proyek_cetak();
  std::size_t ukuran = 0;
  for (auto _ : state) {
    json d = bench::wajib(*p.keadaan, "cetak.data", json::object());
    ukuran = d["rab"]["bagian"].size();
    benchmark::DoNotOptimize(d);
  }
  state.counters["bagian"] = static_cast<double>(ukuran);
}
BENCHMARK(BM_cetak_data_2000_item)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

}  // namespace
