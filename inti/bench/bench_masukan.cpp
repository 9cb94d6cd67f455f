// Files from outside that used to stall the engine: walls sharing one long
// outline, a user library whose codes all clash with ours, and a bill of
// quantities far longer than any real one. Each runs once per setup, as the
// user would meet it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "dasar/base64.h"
#include "dasar/db.h"
#include "dasar/lib.h"
#include "ifc/ifc_periksa.h"
#include "proyek_bench.h"
#include "sesi/operasi.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

constexpr int kTitikTepi = 3000;
constexpr int kDindingBersama = 1500;

std::string angka(double x) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6f", x);
  return b;
}

// The plan of a curved retaining wall, 0.3 thick on a 40 m radius, traced as
// one 3,000-point polyline (a survey export), extruded 3 m high by 1,500
// walls placed along a road, all naming the same profile.
std::string model_tepi_bersama() {
  std::string d = "#1=IFCPOLYLINE((";
  const int separuh = kTitikTepi / 2;
  std::string titik;
  for (int i = 0; i < kTitikTepi; ++i) {
    const bool luar = i < separuh;
    const int k = luar ? i : kTitikTepi - 1 - i;
    const double sudut = 1.2 * k / (separuh - 1);
    const double r = luar ? 40.3 : 40.0;
    const int n = 10 + i;
    d += (i ? ",#" : "#") + std::to_string(n);
    titik += "#" + std::to_string(n) + "=IFCCARTESIANPOINT((" + angka(r * std::cos(sudut)) + "," +
             angka(r * std::sin(sudut)) + "));";
  }
  d += ",#10));" + titik + "#2=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#1);";
  for (int w = 0; w < kDindingBersama; ++w) {
    const std::string n = std::to_string(100000 + 10 * w);
    auto s = [&](int k) { return "#" + std::to_string(100000 + 10 * w + k); };
    d += "#" + n + "=IFCWALL('0123456789012345678901',$,$,$,$," + s(1) + "," + s(2) + ",$,$);" + s(1) +
         "=IFCLOCALPLACEMENT($," + s(3) + ");" + s(3) + "=IFCAXIS2PLACEMENT3D(" + s(4) + ",$,$);" + s(4) +
         "=IFCCARTESIANPOINT((" + angka(100.0 * w) + ",0.,0.));" + s(2) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + s(5) +
         "));" + s(5) + "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + s(6) + "));" + s(6) +
         "=IFCEXTRUDEDAREASOLID(#2,$,$,3.);";
  }
  return "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n" + d + "\nENDSEC;\nEND-ISO-10303-21;\n";
}

void BM_IfcGarisTepiBersama(benchmark::State& state) {
  static const std::string teks = model_tepi_bersama();
  json dokumen = {{"elements", json::array()}};
  for (auto _ : state) {
    auto n = baca_step_ifc(teks, dokumen);
    if (!n) {
      state.SkipWithError(n.pesan().c_str());
      return;
    }
  }
  state.counters["bita"] = static_cast<double>(teks.size());
}
BENCHMARK(BM_IfcGarisTepiBersama)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string baca_semua(const std::filesystem::path& jalur) {
  std::ifstream f(jalur, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Our library holds `n` components KU.001 …; the imported one the same codes
// with another unit, so every one of them is renumbered.
void BM_PustakaImporBentrok(benchmark::State& state) {
  const std::string deret = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                            std::to_string(state.range(0)) + ") ";
  auto isi_pustaka = [&](bench::ProyekBench& p, const char* satuan) {
    std::lock_guard kunci(p.keadaan->sesi.kunci);
    const std::string sql = "INSERT INTO pengguna.komponen_pt " + deret +
                            "SELECT printf('KU.%03d', x), 'Besi beton ulir D' || (10 + x % 23), '" + satuan +
                            "', 'B', 14500, '0', '0' FROM c";
    if (auto g = jalankan_sql(p.keadaan->sesi.isi.proyek->koneksi, sql)) throw std::runtime_error(g->pesan);
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::string isi;
    {
      bench::ProyekBench lain;
      bench::buka_proyek_kosong(lain, "ck", "Kantor Dinas PUPR Kab. Kendal", "Kabupaten Kendal");
      isi_pustaka(lain, "batang");
      lain.keadaan.reset();
      isi = base64_kode(baca_semua(lain.folder / "pustaka-pengguna-ck.sqlite"));
    }
    bench::ProyekBench kita;
    bench::buka_proyek_kosong(kita, "ck", "Kantor Dinas PUPR Kota Semarang", "Kota Semarang");
    isi_pustaka(kita, "kg");
    state.ResumeTiming();
    bench::wajib(*kita.keadaan, "pustaka.impor", {{"isi", isi}});
  }
}
BENCHMARK(BM_PustakaImporBentrok)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A bill of quantities of `n` work lines as CSV, checked against the library.
void BM_BoqPeriksa(benchmark::State& state) {
  const auto n = state.range(0);
  std::string csv = "No;Uraian;Satuan;Volume\n";
  const char* const uraian[] = {"Galian tanah biasa sedalam 1 m", "Urugan pasir bawah pondasi",
                                "Pasangan bata merah 1/2 batu 1 PC : 4 PP", "Plesteran 1 PC : 4 PP tebal 15 mm",
                                "Beton mutu fc' 20 MPa untuk sloof", "Pengecatan tembok baru"};
  const char* const satuan[] = {"m3", "m3", "m2", "m2", "m3", "m2"};
  for (int64_t i = 0; i < n; ++i)
    csv += std::to_string(i + 1) + ";" + uraian[i % 6] + ";" + satuan[i % 6] + ";" + std::to_string(1 + i % 97) + ",5\n";
  const json args = {{"isi", base64_kode(csv)},
                     {"nama_file", "boq.csv"},
                     {"peta", {{"kol_no", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 1}}}};
  bench::ProyekBench p;
  bench::buka_proyek_kosong(p, "ck", "Gedung Puskesmas Kecamatan Tembalang", "Kota Semarang");
  std::size_t jawaban = 0;
  for (auto _ : state) {
    auto h = jalankan_terkunci(*p.keadaan, "rab.impor_periksa", args);
    jawaban = h ? h->dump().size() : h.pesan().size();
  }
  state.counters["jawaban_bita"] = static_cast<double>(jawaban);
}
BENCHMARK(BM_BoqPeriksa)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
