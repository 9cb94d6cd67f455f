// The schedule operations on a 2,000-item building project through the
// session, the way the schedule screen calls them.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "dasar/edisi.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "proyek_bench.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

constexpr int BAGIAN = 25;
constexpr int ITEM_PER_BAGIAN = 80;  // 2,000 items
constexpr int ULANGAN = 9;
constexpr int MINGGU_KONTRAK = 40;

json wajib(Keadaan& k, std::string_view nama, const json& args) {
  auto h = jalankan_terkunci(k, nama, args);
  if (!h) throw std::runtime_error(std::string(nama) + ": " + h.pesan());
  return std::move(*h);
}

struct ProyekJadwalBesar {
  std::filesystem::path folder;
  std::unique_ptr<Keadaan> keadaan;
  ~ProyekJadwalBesar() {
    keadaan.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

// Sections of building works, each cycling through a stretch of the library.
void isi_pekerjaan(const Db& db, const std::string& pid) {
  const Pustaka* ck = pustaka_sektor("ck");
  if (!ck || ck->ahsp.empty()) throw std::runtime_error("pustaka ck tidak tersedia");
  auto kepala = muat_proyek(db, pid);
  if (!kepala) throw std::runtime_error(kepala.pesan());
  auto h = dalam_tx(db, [&]() -> HasilOperasi {
    std::size_t n = 0;
    for (int b = 0; b < BAGIAN; ++b) {
      auto bagian = tambah_bagian(db, pid, "Pekerjaan Blok " + angka_romawi(static_cast<uint64_t>(b + 1)));
      if (!bagian) return bagian.galat();
      for (int i = 0; i < ITEM_PER_BAGIAN; ++i, ++n) {
        const AhspPustaka& a = ck->ahsp[(n * 11) % ck->ahsp.size()];
        auto id = tambah_item_ahsp(db, *kepala, *bagian, a.kode, 2.0 + static_cast<double>(n % 41), std::nullopt);
        if (!id) return id.galat();
      }
    }
    return json();
  });
  if (!h) throw std::runtime_error(h.pesan());
}

Keadaan& siapkan() {
  static ProyekJadwalBesar p;
  static const bool siap = [] {
    std::string pola = (std::filesystem::temp_directory_path() / "poltevra-bench-jadwal-XXXXXX").string();
    if (!mkdtemp(pola.data())) throw std::runtime_error("mkdtemp gagal");
    p.folder = pola;
    auto k = buat_keadaan(*edisi_dari_kode("ck"), p.folder, std::nullopt);
    if (!k) throw std::runtime_error(k.pesan());
    p.keadaan = std::move(*k);
    wajib(*p.keadaan, "berkas.baru",
          {{"nama", "Gedung Pelayanan Terpadu Satu Pintu"}, {"lokasi", "Kota Semarang"}, {"paksa", true}});
    {
      std::lock_guard kunci(p.keadaan->sesi.kunci);
      const ProyekTerbuka& t = *p.keadaan->sesi.isi.proyek;
      isi_pekerjaan(t.koneksi, t.proyek_id);
    }
    wajib(*p.keadaan, "jadwal.tanggal", {{"tanggal", "2027-01-04"}});
    wajib(*p.keadaan, "jadwal.otomatis", {{"minggu", MINGGU_KONTRAK}});
    return true;
  }();
  (void)siap;
  return *p.keadaan;
}

void BM_jadwal(benchmark::State& state) {
  Keadaan& k = siapkan();
  for (auto _ : state) benchmark::DoNotOptimize(wajib(k, "jadwal", json::object()));
}
BENCHMARK(BM_jadwal)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// Includes the undo snapshot the write wrapper takes before every write.
void BM_jadwal_otomatis(benchmark::State& state) {
  Keadaan& k = siapkan();
  for (auto _ : state) benchmark::DoNotOptimize(wajib(k, "jadwal.otomatis", {{"minggu", MINGGU_KONTRAK}}));
}
BENCHMARK(BM_jadwal_otomatis)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// Durations, the critical-path pass and the weeks through the calendar,
// written into every item; the undo snapshot included.
void BM_jadwal_hitung(benchmark::State& state) {
  Keadaan& k = siapkan();
  for (auto _ : state) benchmark::DoNotOptimize(wajib(k, "jadwal.hitung", json::object()));
}
BENCHMARK(BM_jadwal_hitung)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// Fitting into a contract shorter than the plain schedule: crews are added one
// at a time, each trial recomputing the whole schedule. Every run starts from
// the same settings (cleared untimed).
void BM_jadwal_hitung_sesuaikan(benchmark::State& state) {
  Keadaan& k = siapkan();
  const int64_t minggu = static_cast<int64_t>(state.range(0));
  int64_t ditambah = 0;
  for (auto _ : state) {
    state.PauseTiming();
    wajib(k, "jadwal.hitung", {{"ulang", true}, {"minggu", minggu}});
    state.ResumeTiming();
    json r = wajib(k, "jadwal.hitung", {{"sesuaikan", true}});
    ditambah = r["regu_ditambah"].get<int64_t>();
  }
  state.counters["regu_ditambah"] = static_cast<double>(ditambah);
}
BENCHMARK(BM_jadwal_hitung_sesuaikan)->Arg(30)->Unit(benchmark::kMillisecond)->Repetitions(1)->Iterations(1)->ReportAggregatesOnly(true)->UseRealTime();

// Requirements of the whole project with a computed schedule, asked again
// with nothing changed (as when the screen is opened twice): the daily
// equipment peaks come from the schedule kept since the previous call.
void BM_kebutuhan(benchmark::State& state) {
  Keadaan& k = siapkan();
  wajib(k, "jadwal.hitung", json::object());
  for (auto _ : state) benchmark::DoNotOptimize(wajib(k, "kebutuhan", json::object()));
}
BENCHMARK(BM_kebutuhan)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// The same after a write (untimed) before every call, so the peaks are worked
// out from a fresh schedule pass each time.
void BM_kebutuhan_setelah_ubah(benchmark::State& state) {
  Keadaan& k = siapkan();
  wajib(k, "jadwal.hitung", json::object());
  for (auto _ : state) {
    state.PauseTiming();
    wajib(k, "jadwal.tanggal", {{"tanggal", "2027-01-04"}});
    state.ResumeTiming();
    benchmark::DoNotOptimize(wajib(k, "kebutuhan", json::object()));
  }
}
BENCHMARK(BM_kebutuhan_setelah_ubah)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- growth

constexpr int ITEM_KECIL = 2000;
constexpr int ITEM_BESAR = 10000;
constexpr int MINGGU_KONTRAK_TUMBUH = 52;
// Shorter than either size can reach within the fit's 400 trials, with room
// for as many crews per task as the settings allow: both fits run every
// trial, each adding one crew, so both do the same work.
constexpr int MINGGU_SESUAIKAN = 8;
constexpr int MAKS_REGU_TUMBUH = 50;
constexpr int PUTARAN_TUMBUH = 5;

// A building project of that many items (20 sections) with a start date, up
// to 50 crews per task and a computed schedule, built once per process.
Keadaan& proyek_ukuran(int jumlah_item) {
  static std::map<int, bench::ProyekBench> semua;
  auto [it, baru] = semua.try_emplace(jumlah_item);
  if (baru) {
    bench::buka_proyek_besar(it->second, "ck", "Gedung Rumah Sakit Umum Daerah", "Kota Surabaya",
                             jumlah_item / bench::BAGIAN_BESAR);
    bench::wajib(*it->second.keadaan, "jadwal.tanggal", {{"tanggal", "2027-01-04"}});
    bench::wajib(*it->second.keadaan, "tenaga.atur", {{"maks_regu", MAKS_REGU_TUMBUH}});
    bench::wajib(*it->second.keadaan, "jadwal.hitung", {{"minggu", MINGGU_KONTRAK_TUMBUH}});
  }
  return *it->second.keadaan;
}

double cpu_utas_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The answer as the window sends it to the screen: the command and its text,
// not a copy of the tree (which the screen never pays for).
std::string jawaban_teks(Keadaan& k, std::string_view nama) {
  auto h = jalankan_terkunci(k, nama, json::object());
  if (!h) throw std::runtime_error(std::string(nama) + ": " + h.pesan());
  return json_ringkas(*h);
}

// The trials a fit ran: as it says when it gave up, else (no limit of workers
// set, so no crew turned back) one per crew added.
int64_t percobaan_sesuai(const json& r) {
  const json& t = r["tidak_muat"];
  if (t.is_object() && t.contains("percobaan")) return t["percobaan"].get<int64_t>();
  return r["regu_ditambah"].get<int64_t>();
}

// "Sesuaikan" into a contract shorter than the plain schedule, and the first
// "jadwal" after it (the screen's read once the fit is done), at 2,000 and
// at 10,000 items measured in one run: the two sizes alternate, so a busy
// moment on a shared machine weighs on both. Each run starts from the same
// settings (cleared untimed). CPU time is this thread's own; "tumbuh_*" is
// the ratio of the medians, 5 for a request that grows as the items do. The
// contract is one neither size reaches, so both fits run the same number of
// trials ("percobaan_*"); the time per trial is reported beside it.
void BM_jadwal_tumbuh(benchmark::State& state) {
  struct Ukuran {
    Keadaan* k;
    std::vector<double> sesuaikan, per_percobaan, jadwal;
    int64_t regu = 0, percobaan = 0;
  };
  Ukuran ukuran[] = {{&proyek_ukuran(ITEM_KECIL), {}, {}, {}, 0, 0}, {&proyek_ukuran(ITEM_BESAR), {}, {}, {}, 0, 0}};
  for (auto _ : state) {
    double detik = 0;
    for (Ukuran& u : ukuran) {
      bench::wajib(*u.k, "jadwal.hitung", {{"ulang", true}, {"minggu", MINGGU_SESUAIKAN}});
      const auto mulai = std::chrono::steady_clock::now();
      double cpu = cpu_utas_ms();
      const json r = bench::wajib(*u.k, "jadwal.hitung", {{"sesuaikan", true}});
      u.sesuaikan.push_back(cpu_utas_ms() - cpu);
      u.regu = r["regu_ditambah"].get<int64_t>();
      u.percobaan = percobaan_sesuai(r);
      u.per_percobaan.push_back(u.percobaan > 0 ? u.sesuaikan.back() / static_cast<double>(u.percobaan) : 0);
      cpu = cpu_utas_ms();
      benchmark::DoNotOptimize(jawaban_teks(*u.k, "jadwal"));
      u.jadwal.push_back(cpu_utas_ms() - cpu);
      const std::chrono::duration<double> lama = std::chrono::steady_clock::now() - mulai;
      detik += lama.count();
    }
    state.SetIterationTime(detik);
  }
  auto catat = [&](const char* nama, std::vector<double> Ukuran::*daftar) {
    const double kecil = median(ukuran[0].*daftar), besar = median(ukuran[1].*daftar);
    state.counters[std::string(nama) + "_2000_ms"] = kecil;
    state.counters[std::string(nama) + "_10000_ms"] = besar;
    state.counters[std::string("tumbuh_") + nama] = kecil > 0 ? besar / kecil : 0;
  };
  catat("sesuaikan", &Ukuran::sesuaikan);
  catat("sesuaikan_per_percobaan", &Ukuran::per_percobaan);
  state.counters["percobaan_2000"] = static_cast<double>(ukuran[0].percobaan);
  state.counters["percobaan_10000"] = static_cast<double>(ukuran[1].percobaan);
  state.counters["regu_2000"] = static_cast<double>(ukuran[0].regu);
  state.counters["regu_10000"] = static_cast<double>(ukuran[1].regu);
  catat("jadwal", &Ukuran::jadwal);
}
BENCHMARK(BM_jadwal_tumbuh)->Iterations(PUTARAN_TUMBUH)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
