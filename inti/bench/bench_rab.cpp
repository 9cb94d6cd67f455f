// A large estimate through the session the way the window drives it: an item
// edit with its undo snapshot and the status refresh that follows every
// change, the estimate computation, saving and opening. The snapshot and the
// status are also timed alone, to show which part of a write costs most.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "dasar/edisi.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "sesi/riwayat.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

constexpr int JUMLAH_BAGIAN = 20;
constexpr int ITEM_PER_BAGIAN = 100;  // 2,000 items in all
constexpr int ULANGAN = 9;

struct ProyekBesar {
  std::filesystem::path folder;
  std::unique_ptr<Keadaan> keadaan;
  std::string item_id;
  std::string jalur;
  ~ProyekBesar() {
    keadaan.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

json wajib(Keadaan& k, std::string_view nama, const json& args) {
  auto h = jalankan_terkunci(k, nama, args);
  if (!h) throw std::runtime_error(std::string(nama) + ": " + h.pesan());
  return std::move(*h);
}

// Items cycle through the building-works library, so most analyses are used
// several times, as in a real estimate; their prices come from the location.
void isi_proyek(const Db& db, const std::string& proyek_id, ProyekBesar& p) {
  const Pustaka* ck = pustaka_sektor("ck");
  if (!ck || ck->ahsp.empty()) throw std::runtime_error("pustaka ck tidak tersedia");
  auto kepala = muat_proyek(db, proyek_id);
  if (!kepala) throw std::runtime_error(kepala.pesan());
  auto h = dalam_tx(db, [&]() -> HasilOperasi {
    std::size_t n = 0;
    for (int b = 0; b < JUMLAH_BAGIAN; ++b) {
      auto bagian = tambah_bagian(db, proyek_id, "Bagian " + angka_romawi(static_cast<uint64_t>(b + 1)));
      if (!bagian) return bagian.galat();
      for (int i = 0; i < ITEM_PER_BAGIAN; ++i, ++n) {
        const AhspPustaka& a = ck->ahsp[(n * 7) % ck->ahsp.size()];
        auto id = tambah_item_ahsp(db, *kepala, *bagian, a.kode, 1.0 + static_cast<double>(n % 37), std::nullopt);
        if (!id) return id.galat();
        if (p.item_id.empty()) p.item_id = *id;
      }
    }
    return json();
  });
  if (!h) throw std::runtime_error(h.pesan());
}

ProyekBesar& proyek_besar() {
  static ProyekBesar b;
  static const bool siap = [] {
    std::string pola = (std::filesystem::temp_directory_path() / "poltevra-bench-XXXXXX").string();
    if (!mkdtemp(pola.data())) throw std::runtime_error("mkdtemp gagal");
    b.folder = pola;
    auto k = buat_keadaan(*edisi_dari_kode("ck"), b.folder, std::nullopt);
    if (!k) throw std::runtime_error(k.pesan());
    b.keadaan = std::move(*k);
    wajib(*b.keadaan, "berkas.baru", {{"nama", "Gedung Kantor Dinas PUPR"}, {"lokasi", "Kota Bandung"}, {"paksa", true}});
    {
      std::lock_guard kunci(b.keadaan->sesi.kunci);
      const ProyekTerbuka& t = *b.keadaan->sesi.isi.proyek;
      isi_proyek(t.koneksi, t.proyek_id, b);
    }
    b.jalur = (b.folder / "gedung-kantor.poltevra").string();
    wajib(*b.keadaan, "berkas.simpan", {{"jalur", b.jalur}});
    return true;
  }();
  (void)siap;
  return b;
}

Keadaan& siapkan() { return *proyek_besar().keadaan; }

void BM_item_ubah_dengan_status(benchmark::State& state) {
  Keadaan& k = siapkan();
  const std::string id = proyek_besar().item_id;
  double volume = 10;
  for (auto _ : state) {
    volume += 0.5;
    benchmark::DoNotOptimize(wajib(k, "item.ubah", {{"id", id}, {"volume", volume}}));
    benchmark::DoNotOptimize(wajib(k, "berkas.status", json::object()));
  }
}
BENCHMARK(BM_item_ubah_dengan_status)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

void BM_item_ubah(benchmark::State& state) {
  Keadaan& k = siapkan();
  const std::string id = proyek_besar().item_id;
  double volume = 10;
  for (auto _ : state) {
    volume += 0.5;
    benchmark::DoNotOptimize(wajib(k, "item.ubah", {{"id", id}, {"volume", volume}}));
  }
}
BENCHMARK(BM_item_ubah)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// What the estimate screen asks for after a volume edit and after an undo:
// the status, the estimate by fingerprints and the review notes, each of
// which needs the estimate of the same, unchanged database.
json tanda_rab(Keadaan& k) {
  const json rab = wajib(k, "proyek.hitung", {{"dikenal", json::array()}});
  json tanda = json::array();
  for (const json& b : rab["bagian"])
    for (const json& it : b["item"]) tanda.push_back(it["tanda"]);
  return tanda;
}

void segarkan_layar(Keadaan& k, const json& dikenal) {
  benchmark::DoNotOptimize(wajib(k, "berkas.status", json::object()).dump());
  benchmark::DoNotOptimize(wajib(k, "proyek.hitung", dikenal).dump());
}

void BM_item_ubah_layar(benchmark::State& state) {
  Keadaan& k = siapkan();
  const std::string id = proyek_besar().item_id;
  const json dikenal{{"dikenal", tanda_rab(k)}};
  double volume = 10;
  for (auto _ : state) {
    volume += 0.5;
    benchmark::DoNotOptimize(wajib(k, "item.ubah", {{"id", id}, {"volume", volume}}));
    segarkan_layar(k, dikenal);
  }
}
BENCHMARK(BM_item_ubah_layar)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

void BM_urungkan_layar(benchmark::State& state) {
  Keadaan& k = siapkan();
  wajib(k, "item.ubah", {{"id", proyek_besar().item_id}, {"volume", 12.5}});
  const json dikenal{{"dikenal", tanda_rab(k)}};
  bool urung = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(wajib(k, urung ? "urungkan" : "ulangi", json::object()));
    urung = !urung;
    segarkan_layar(k, dikenal);
    benchmark::DoNotOptimize(wajib(k, "koreksi.daftar", json::object()).dump());
  }
}
BENCHMARK(BM_urungkan_layar)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// The undo snapshot alone: a copy of the whole working database.
void BM_cuplikan_undo(benchmark::State& state) {
  Keadaan& k = siapkan();
  std::lock_guard kunci(k.sesi.kunci);
  const Db& db = k.sesi.isi.proyek->koneksi;
  for (auto _ : state) benchmark::DoNotOptimize(ambil_cuplikan(db));
}
BENCHMARK(BM_cuplikan_undo)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

void BM_berkas_status(benchmark::State& state) {
  Keadaan& k = siapkan();
  for (auto _ : state) benchmark::DoNotOptimize(wajib(k, "berkas.status", json::object()));
}
BENCHMARK(BM_berkas_status)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

void BM_proyek_hitung(benchmark::State& state) {
  Keadaan& k = siapkan();
  for (auto _ : state) benchmark::DoNotOptimize(wajib(k, "proyek.hitung", json::object()));
}
BENCHMARK(BM_proyek_hitung)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// The screen's refresh after an edit: the items it holds go along by their
// fingerprints and the answer is written out as text, as the window sends it.
void BM_proyek_hitung_dikenal(benchmark::State& state) {
  Keadaan& k = siapkan();
  json tanda = json::array();
  const json awal = wajib(k, "proyek.hitung", {{"dikenal", json::array()}});
  for (const json& b : awal["bagian"])
    for (const json& it : b["item"]) tanda.push_back(it["tanda"]);
  const json args{{"dikenal", tanda}};
  for (auto _ : state) benchmark::DoNotOptimize(wajib(k, "proyek.hitung", args).dump());
  state.counters["byte"] = static_cast<double>(wajib(k, "proyek.hitung", args).dump().size());
}
BENCHMARK(BM_proyek_hitung_dikenal)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

void BM_berkas_simpan(benchmark::State& state) {
  Keadaan& k = siapkan();
  const std::string jalur = proyek_besar().jalur;
  for (auto _ : state) benchmark::DoNotOptimize(wajib(k, "berkas.simpan", {{"jalur", jalur}}));
}
BENCHMARK(BM_berkas_simpan)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

void BM_berkas_buka(benchmark::State& state) {
  Keadaan& k = siapkan();
  const std::string jalur = proyek_besar().jalur;
  for (auto _ : state) benchmark::DoNotOptimize(wajib(k, "berkas.buka", {{"jalur", jalur}, {"paksa", true}}));
}
BENCHMARK(BM_berkas_buka)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

}  // namespace
