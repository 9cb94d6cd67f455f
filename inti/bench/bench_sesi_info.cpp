// The window's first request of a session, "sesi.info", in a fresh process:
// the libraries are read once per process, so only a process that has read
// none shows what the first request costs. Each run starts this program
// again for one hidden benchmark that makes the request once and writes its
// times to a file; "cpu_ms" and "rss_mb" are that process's own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dasar/edisi.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

constexpr const char* ENV_HASIL = "POLTEVRA_BENCH_INFO_HASIL";
constexpr const char* ENV_EDISI = "POLTEVRA_BENCH_INFO_EDISI";
constexpr const char* NAMA_ANAK = "BM_sesi_info_pertama_anak";
constexpr const char* EDISI[] = {"ck", "bm", "sda"};
constexpr int PUTARAN = 5;

double cpu_proses_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// In the started process: one session of the edition, its first "sesi.info".
void BM_sesi_info_pertama_anak(benchmark::State& state) {
  const char* kode = std::getenv(ENV_EDISI);
  const auto edisi = edisi_dari_kode(kode ? kode : "");
  if (!edisi) {
    state.SkipWithError("edisi tidak dikenal");
    return;
  }
  std::string pola = (std::filesystem::temp_directory_path() / "poltevra-bench-info-XXXXXX").string();
  if (!mkdtemp(pola.data())) throw std::runtime_error("mkdtemp gagal");
  const std::filesystem::path folder = pola;
  double cpu = 0, dinding = 0;
  for (auto _ : state) {
    auto k = buat_keadaan(*edisi, folder, std::nullopt);
    if (!k) throw std::runtime_error(k.pesan());
    const double c0 = cpu_proses_ms();
    const auto mulai = std::chrono::steady_clock::now();
    auto h = jalankan_terkunci(**k, "sesi.info", json::object());
    const std::chrono::duration<double, std::milli> lama = std::chrono::steady_clock::now() - mulai;
    if (!h) throw std::runtime_error(h.pesan());
    cpu = cpu_proses_ms() - c0;
    dinding = lama.count();
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  std::ofstream(std::getenv(ENV_HASIL)) << dinding << ' ' << cpu << ' ' << static_cast<double>(r.ru_maxrss) / 1024.0;
}

struct Ukuran {
  double dinding = 0, cpu = 0, rss_mb = 0;
};

Ukuran jalankan_anak(const std::string& edisi, const std::filesystem::path& hasil) {
  const std::string filter = std::string("--benchmark_filter=^") + NAMA_ANAK;
  std::vector<std::string> env_teks = {std::string(ENV_HASIL) + "=" + hasil.string(),
                                       std::string(ENV_EDISI) + "=" + edisi};
  std::vector<char*> argv = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()), nullptr};
  std::vector<char*> envp;
  for (std::string& e : env_teks) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t aksi;
  posix_spawn_file_actions_init(&aksi);
  posix_spawn_file_actions_addopen(&aksi, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &aksi, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&aksi);
  if (rc != 0) throw std::runtime_error("posix_spawn gagal");
  int status = 0;
  waitpid(pid, &status, 0);
  Ukuran u;
  std::ifstream f(hasil);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(f >> u.dinding >> u.cpu >> u.rss_mb))
    throw std::runtime_error("proses sesi.info gagal");
  return u;
}

// Argument: the edition, as an index of EDISI.
void BM_sesi_info_pertama(benchmark::State& state) {
  const std::string edisi = EDISI[state.range(0)];
  const std::filesystem::path hasil =
      std::filesystem::temp_directory_path() / ("poltevra-bench-info-" + std::to_string(getpid()) + "-" + edisi);
  Ukuran u;
  for (auto _ : state) {
    u = jalankan_anak(edisi, hasil);
    state.SetIterationTime(u.dinding / 1e3);
  }
  std::error_code ec;
  std::filesystem::remove(hasil, ec);
  state.SetLabel(edisi);
  state.counters["cpu_ms"] = u.cpu;
  state.counters["rss_mb"] = u.rss_mb;
}
BENCHMARK(BM_sesi_info_pertama)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Repetitions(PUTARAN)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Only in the started process, so that a whole run never makes the request
// after another benchmark has read the libraries.
[[maybe_unused]] const bool terdaftar = [] {
  if (std::getenv(ENV_HASIL))
    benchmark::RegisterBenchmark(NAMA_ANAK, BM_sesi_info_pertama_anak)->Iterations(1)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
