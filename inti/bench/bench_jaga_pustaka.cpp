// A cheap read of an open project (the status the window asks for after
// every change, the whole estimate) with and without a company library
// attached, and with the library looked at before every command as the
// dispatcher once did: what that look costs on the hot path.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "proyek_bench.h"
#include "pustaka/pustaka_pengguna.h"

using namespace inti;

namespace {

constexpr const char* PERINTAH[] = {"berkas.status", "proyek.hitung"};
enum Pustaka : int64_t { tanpa = 0, terpasang = 1, dijaga_tiap_perintah = 2 };
constexpr const char* LABEL[] = {"tanpa pustaka", "pustaka terpasang", "pustaka dibaca tiap perintah"};

// The house template in a session whose data folder holds the company
// library, or in one without a data folder (no library at all).
void siapkan(bench::ProyekBench& s, bool dengan_pustaka) {
  std::string pola = (std::filesystem::temp_directory_path() / "poltevra-bench-jaga-XXXXXX").string();
  if (!mkdtemp(pola.data())) throw std::runtime_error("mkdtemp gagal");
  s.folder = pola;
  auto k = buat_keadaan(*edisi_dari_kode("ck"), dengan_pustaka ? std::optional(s.folder) : std::nullopt, std::nullopt);
  if (!k) throw std::runtime_error(k.pesan());
  s.keadaan = std::move(*k);
  bench::wajib(*s.keadaan, "berkas.baru", {{"nama", "Rumah Tinggal"}, {"lokasi", "Kota Bandung"}, {"contoh", "r1"}});
  std::lock_guard kunci(s.keadaan->sesi.kunci);
  if (dengan_pustaka && awalan_pengguna(s.keadaan->sesi.isi.proyek->koneksi).empty())
    throw std::runtime_error("pustaka perusahaan tidak terpasang");
}

// Arguments: the command (index of PERINTAH) and the library case.
void BM_baca_ringan(benchmark::State& state) {
  const char* nama = PERINTAH[state.range(0)];
  const auto kasus = static_cast<Pustaka>(state.range(1));
  bench::ProyekBench s;
  siapkan(s, kasus != tanpa);
  Sesi& sesi = s.keadaan->sesi.isi;
  const json args = json::object();
  bench::wajib(*s.keadaan, nama, args);
  for (auto _ : state) {
    std::lock_guard kunci(s.keadaan->sesi.kunci);
    if (kasus == dijaga_tiap_perintah) jaga_pustaka_pengguna(sesi);
    auto h = jalankan_perintah(sesi, nama, args);
    if (!h) throw std::runtime_error(h.pesan());
    benchmark::DoNotOptimize(h);
  }
  state.SetLabel(std::string(nama) + ", " + LABEL[kasus]);
}
BENCHMARK(BM_baca_ringan)
    ->ArgsProduct({{0, 1}, {tanpa, terpasang, dijaga_tiap_perintah}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
