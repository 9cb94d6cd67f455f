// Reading a large IFC file and checking every element's volume happen inside
// one "ifc.simpan" call. The model comes from `inti/tests/alat/buat_ifc.py
// besar`; POLTEVRA_IFC_BESAR names it (inti/tests/alat/bench_ifc.mjs does all).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ifc/ifc_baca.h"
#include "ifc/ifc_periksa.h"

using namespace inti;

namespace {

const std::string& teks_besar() {
  static const std::string teks = [] {
    const char* p = std::getenv("POLTEVRA_IFC_BESAR");
    std::ifstream f(p ? p : "ifc-besar.ifc", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }();
  return teks;
}

void BM_IfcBacaModel(benchmark::State& state) {
  const std::string& t = teks_besar();
  if (t.empty()) {
    state.SkipWithError("POLTEVRA_IFC_BESAR tidak menunjuk berkas IFC");
    return;
  }
  // The first reading of a process pays for fresh memory pages; the figure
  // compared is the steady one (web-ifc's side is timed warm as well).
  static const bool hangat = baca_model_step(t).ok();
  benchmark::DoNotOptimize(hangat);
  std::size_t instansi = 0;
  for (auto _ : state) {
    auto m = baca_model_step(t);
    if (!m) {
      state.SkipWithError(m.pesan().c_str());
      return;
    }
    instansi = m->instansi.size();
    benchmark::DoNotOptimize(instansi);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
  state.counters["instansi"] = static_cast<double>(instansi);
}
BENCHMARK(BM_IfcBacaModel)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IfcPeriksaVolume(benchmark::State& state) {
  const std::string& t = teks_besar();
  if (t.empty()) {
    state.SkipWithError("POLTEVRA_IFC_BESAR tidak menunjuk berkas IFC");
    return;
  }
  std::size_t lengkap = 0, elemen = 0;
  for (auto _ : state) {
    auto m = baca_model_step(t);
    if (!m) {
      state.SkipWithError(m.pesan().c_str());
      return;
    }
    auto hasil = ukur_elemen_ifc(*m);
    if (!hasil) {
      state.SkipWithError(hasil.pesan().c_str());
      return;
    }
    elemen = hasil->size();
    lengkap = 0;
    for (const auto& [_, h] : *hasil) lengkap += h.lengkap;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
  state.counters["elemen"] = static_cast<double>(elemen);
  state.counters["terukur"] = static_cast<double>(lengkap);
}
BENCHMARK(BM_IfcPeriksaVolume)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
