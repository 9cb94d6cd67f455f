// Large estimates side by side: every request below at 2,000 and at 10,000
// items of a building project that has a start date, a computed schedule and
// a stored revision (Rev. 0), as a tender project has. The growth from one
// size to the other shows whether a request stays linear in the items.
// "rss_mb" is the process's peak resident memory after the run, meaningful
// when one benchmark is run alone (--benchmark_filter).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "proyek_bench.h"
#include "sesi/riwayat.h"

using namespace inti;

namespace {

constexpr int ULANGAN = 5;
constexpr int ITEM_KECIL = 2000;
constexpr int ITEM_BESAR = 10000;
constexpr int MINGGU_KONTRAK = 52;
constexpr int MINGGU_SESUAIKAN = 30;
constexpr double LONGGAR_BATAS_ORANG = 1.02;

struct ProyekBesar {
  bench::ProyekBench p;
  std::string item_id;
};

double rss_puncak_mb() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_maxrss) / 1024.0;
}

// One project per size (and with or without its revision), built once per process.
ProyekBesar& proyek(int jumlah_item, bool dengan_revisi = true) {
  static std::map<std::pair<int, bool>, ProyekBesar> semua;
  auto [it, baru] = semua.try_emplace({jumlah_item, dengan_revisi});
  ProyekBesar& b = it->second;
  if (!baru) return b;
  bench::buka_proyek_besar(b.p, "ck", "Gedung Rumah Sakit Umum Daerah", "Kota Surabaya",
                           jumlah_item / bench::BAGIAN_BESAR);
  Keadaan& k = *b.p.keadaan;
  bench::wajib(k, "jadwal.tanggal", {{"tanggal", "2027-01-04"}});
  bench::wajib(k, "jadwal.hitung", {{"minggu", MINGGU_KONTRAK}});
  if (dengan_revisi) bench::wajib(k, "revisi.buat", {{"nama", "Rev. 0"}, {"catatan", "Dokumen lelang"}});
  const json rab = bench::wajib(k, "proyek.hitung", json::object());
  b.item_id = rab["bagian"][0]["item"][0]["id"].get<std::string>();
  return b;
}

void ukuran_kecil_besar(benchmark::internal::Benchmark* b) {
  b->Arg(ITEM_KECIL)->Arg(ITEM_BESAR)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);
}

// The schedule screen's request; the answer's size as the window sends it
// (json_ringkas, as the window writes every answer).
void BM_besar_jadwal(benchmark::State& state) {
  Keadaan& k = *proyek(static_cast<int>(state.range(0))).p.keadaan;
  std::size_t bita = 0;
  for (auto _ : state) bita = json_ringkas(bench::wajib(k, "jadwal", json::object())).size();
  state.counters["bita"] = static_cast<double>(bita);
  state.counters["rss_mb"] = rss_puncak_mb();
}
BENCHMARK(BM_besar_jadwal)->Apply(ukuran_kecil_besar);

void BM_besar_cetak_data(benchmark::State& state) {
  Keadaan& k = *proyek(static_cast<int>(state.range(0))).p.keadaan;
  std::size_t bita = 0;
  for (auto _ : state) bita = json_ringkas(bench::wajib(k, "cetak.data", json::object())).size();
  state.counters["bita"] = static_cast<double>(bita);
  state.counters["rss_mb"] = rss_puncak_mb();
}
BENCHMARK(BM_besar_cetak_data)->Apply(ukuran_kecil_besar);

// A volume edit with its undo snapshot and the status refresh that follows
// it; the second argument 0 is the same project before its first revision.
void BM_besar_ubah_dengan_status(benchmark::State& state) {
  ProyekBesar& b = proyek(static_cast<int>(state.range(0)), state.range(1) != 0);
  Keadaan& k = *b.p.keadaan;
  double volume = 10;
  for (auto _ : state) {
    volume += 0.5;
    benchmark::DoNotOptimize(bench::wajib(k, "item.ubah", {{"id", b.item_id}, {"volume", volume}}));
    benchmark::DoNotOptimize(bench::wajib(k, "berkas.status", json::object()));
  }
}
BENCHMARK(BM_besar_ubah_dengan_status)
    ->ArgsProduct({{ITEM_KECIL, ITEM_BESAR}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(ULANGAN)
    ->ReportAggregatesOnly(true);

// The whole estimate as the window gets it: the answer written as JSON text.
void BM_besar_proyek_hitung(benchmark::State& state) {
  Keadaan& k = *proyek(static_cast<int>(state.range(0))).p.keadaan;
  for (auto _ : state) {
    auto h = jalankan_terkunci(k, "proyek.hitung", json::object());
    if (!h) throw std::runtime_error(h.pesan());
    benchmark::DoNotOptimize(json_ringkas(*h));
  }
}
BENCHMARK(BM_besar_proyek_hitung)->Apply(ukuran_kecil_besar);

// The estimate screen's own request after an edit (made untimed): it sends
// the fingerprints of the items it holds and gets the changed ones whole.
void BM_besar_proyek_hitung_layar(benchmark::State& state) {
  ProyekBesar& b = proyek(static_cast<int>(state.range(0)));
  Keadaan& k = *b.p.keadaan;
  const json awal = bench::wajib(k, "proyek.hitung", {{"dikenal", json::array()}});
  json dikenal = json::array();
  for (const json& bg : awal["bagian"])
    for (const json& it : bg["item"]) dikenal.push_back(it["tanda"]);
  const json args{{"dikenal", dikenal}};
  double volume = 30;
  for (auto _ : state) {
    state.PauseTiming();
    volume += 0.5;
    bench::wajib(k, "item.ubah", {{"id", b.item_id}, {"volume", volume}});
    bench::wajib(k, "berkas.status", json::object());
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench::wajib(k, "proyek.hitung", args));
  }
}
BENCHMARK(BM_besar_proyek_hitung_layar)->Apply(ukuran_kecil_besar);

// Rev. 0 against the current estimate after one edit.
void BM_besar_revisi_banding(benchmark::State& state) {
  ProyekBesar& b = proyek(static_cast<int>(state.range(0)));
  Keadaan& k = *b.p.keadaan;
  bench::wajib(k, "item.ubah", {{"id", b.item_id}, {"volume", 7.25}});
  const json daftar = bench::wajib(k, "revisi.daftar", json::object());
  const json args{{"dari", daftar["revisi"][0]["id"]}, {"ke", "kini"}};
  for (auto _ : state) benchmark::DoNotOptimize(bench::wajib(k, "revisi.banding", args));
}
BENCHMARK(BM_besar_revisi_banding)->Apply(ukuran_kecil_besar);

// The bundle the workbook and the print are built from, alone: run on its
// own, its "rss_mb" is the floor under the export's, which shows what the
// workbook's writing adds.
void BM_besar_laporan(benchmark::State& state) {
  Keadaan& k = *proyek(static_cast<int>(state.range(0))).p.keadaan;
  for (auto _ : state) benchmark::DoNotOptimize(bench::wajib(k, "laporan", json::object()));
  state.counters["rss_mb"] = rss_puncak_mb();
}
BENCHMARK(BM_besar_laporan)->Apply(ukuran_kecil_besar);

// The same right after an edit (made untimed), before anything has kept the
// new estimate: the comparison computes it itself.
void BM_besar_revisi_banding_sesudah_ubah(benchmark::State& state) {
  ProyekBesar& b = proyek(static_cast<int>(state.range(0)));
  Keadaan& k = *b.p.keadaan;
  const json daftar = bench::wajib(k, "revisi.daftar", json::object());
  const json args{{"dari", daftar["revisi"][0]["id"]}, {"ke", "kini"}};
  double volume = 20;
  for (auto _ : state) {
    state.PauseTiming();
    volume += 0.5;
    bench::wajib(k, "item.ubah", {{"id", b.item_id}, {"volume", volume}});
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench::wajib(k, "revisi.banding", args));
  }
}
BENCHMARK(BM_besar_revisi_banding_sesudah_ubah)->Apply(ukuran_kecil_besar);

// The full workbook with its linked sheets, answered as Base64.
void BM_besar_ekspor_excel(benchmark::State& state) {
  Keadaan& k = *proyek(static_cast<int>(state.range(0))).p.keadaan;
  std::size_t bita = 0;
  for (auto _ : state) bita = bench::wajib(k, "ekspor.excel", json::object())["data"].get_ref<const std::string&>().size();
  state.counters["base64"] = static_cast<double>(bita);
  state.counters["rss_mb"] = rss_puncak_mb();
}
BENCHMARK(BM_besar_ekspor_excel)->Apply(ukuran_kecil_besar);

// ---- the undo history

// Resident memory now, not the peak: what the history keeps after its writes.
double rss_kini_mb() {
  long halaman = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &halaman, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double ukuran_db_mb(Keadaan& k) {
  const Db& db = k.sesi.isi.proyek->koneksi;
  Kueri q(db, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
  return q.baris() ? static_cast<double>(q.bulat(0)) / (1024.0 * 1024.0) : 0;
}

// Undo and redo of one volume edit (made untimed before the loop).
void BM_besar_urung_ulang(benchmark::State& state) {
  ProyekBesar& b = proyek(static_cast<int>(state.range(0)));
  Keadaan& k = *b.p.keadaan;
  bench::wajib(k, "item.ubah", {{"id", b.item_id}, {"volume", 31.5}});
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::wajib(k, "urungkan", json::object()));
    benchmark::DoNotOptimize(bench::wajib(k, "ulangi", json::object()));
  }
}
BENCHMARK(BM_besar_urung_ulang)->Apply(ukuran_kecil_besar);

// A full history: 50 volume edits, each with its status. "tambah_mb" is what
// the resident memory grew by over them, "db_mb" the project database's size,
// "perubahan_kb" what the history's changesets hold.
void BM_besar_riwayat_penuh(benchmark::State& state) {
  ProyekBesar& b = proyek(static_cast<int>(state.range(0)));
  Keadaan& k = *b.p.keadaan;
  double awal = 0, volume = 40;
  for (auto _ : state) {
    awal = rss_kini_mb();
    for (std::size_t i = 0; i < BATAS_URUNGAN; ++i) {
      volume += 0.25;
      bench::wajib(k, "item.ubah", {{"id", b.item_id}, {"volume", volume}});
      bench::wajib(k, "berkas.status", json::object());
    }
  }
  state.counters["db_mb"] = ukuran_db_mb(k);
  state.counters["rss_mb"] = rss_kini_mb();
  state.counters["tambah_mb"] = rss_kini_mb() - awal;
  std::size_t bita = 0;
  for (const EntriRiwayat& e : k.sesi.isi.urungan) bita += e.perubahan.size();
  state.counters["perubahan_kb"] = static_cast<double>(bita) / 1024.0;
}
BENCHMARK(BM_besar_riwayat_penuh)
    ->Arg(ITEM_KECIL)
    ->Arg(ITEM_BESAR)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1);

// "Sesuaikan": fitting into a contract shorter than the plain schedule; every
// run starts from the same settings (cleared untimed). Registered last: it
// leaves the project with a shorter contract and added crews.
void ukur_sesuaikan(benchmark::State& state, Keadaan& k) {
  int64_t ditambah = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::wajib(k, "jadwal.hitung", {{"ulang", true}, {"minggu", MINGGU_SESUAIKAN}});
    state.ResumeTiming();
    ditambah = bench::wajib(k, "jadwal.hitung", {{"sesuaikan", true}})["regu_ditambah"].get<int64_t>();
  }
  state.counters["regu_ditambah"] = static_cast<double>(ditambah);
}

void BM_besar_sesuaikan(benchmark::State& state) {
  ukur_sesuaikan(state, *proyek(static_cast<int>(state.range(0))).p.keadaan);
}

// The same under a limit of workers per day a little above the plain
// schedule's peak, so that raises are undone and the peak is counted on
// every trial. It leaves the limit set.
void BM_besar_sesuaikan_batas(benchmark::State& state) {
  Keadaan& k = *proyek(static_cast<int>(state.range(0))).p.keadaan;
  bench::wajib(k, "jadwal.hitung", {{"ulang", true}, {"minggu", MINGGU_SESUAIKAN}});
  const double puncak = bench::wajib(k, "tenaga.mingguan", json::object())["puncak"].get<double>();
  bench::wajib(k, "tenaga.atur", {{"batas_orang", std::floor(puncak * LONGGAR_BATAS_ORANG)}});
  ukur_sesuaikan(state, k);
}

void sekali_kecil_besar(benchmark::internal::Benchmark* b) {
  b->Arg(ITEM_KECIL)->Arg(ITEM_BESAR)->Unit(benchmark::kMillisecond)->Repetitions(1)->Iterations(1)->UseRealTime();
}
BENCHMARK(BM_besar_sesuaikan)->Apply(sekali_kecil_besar);

BENCHMARK(BM_besar_sesuaikan_batas)->Apply(sekali_kecil_besar);

}  // namespace
