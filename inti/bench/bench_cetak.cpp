// The print data of a 2,000-item building project through the session, as
// the reports screen asks for it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "dasar/edisi.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

constexpr int JUMLAH_BAGIAN = 20;
constexpr int ITEM_PER_BAGIAN = 100;  // 2,000 items
constexpr int ULANGAN = 5;

struct ProyekCetak {
  std::filesystem::path folder;
  std::unique_ptr<Keadaan> keadaan;
  ~ProyekCetak() {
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

ProyekCetak& proyek_cetak() {
  static ProyekCetak p;
  static const bool siap = [] {
    std::string pola = (std::filesystem::temp_directory_path() / "poltevra-bench-XXXXXX").string();
    if (!mkdtemp(pola.data())) throw std::runtime_error("mkdtemp gagal");
    p.folder = pola;
    auto k = buat_keadaan(*edisi_dari_kode("ck"), p.folder, std::nullopt);
    if (!k) throw std::runtime_error(k.pesan());
    p.keadaan = std::move(*k);
    wajib(*p.keadaan, "berkas.baru", {{"nama", "Gedung Kantor Dinas PUPR"}, {"lokasi", "Kota Bandung"}, {"paksa", true}});
    std::lock_guard kunci(p.keadaan->sesi.kunci);
    const ProyekTerbuka& t = *p.keadaan->sesi.isi.proyek;
    const Pustaka* ck = pustaka_sektor("ck");
    if (!ck || ck->ahsp.empty()) throw std::runtime_error("pustaka ck tidak tersedia");
    auto kepala = muat_proyek(t.koneksi, t.proyek_id);
    if (!kepala) throw std::runtime_error(kepala.pesan());
    auto h = dalam_tx(t.koneksi, [&]() -> HasilOperasi {
      std::size_t n = 0;
      for (int b = 0; b < JUMLAH_BAGIAN; ++b) {
        auto bagian = tambah_bagian(t.koneksi, t.proyek_id, "Bagian " + angka_romawi(static_cast<uint64_t>(b + 1)));
        if (!bagian) return bagian.galat();
        for (int i = 0; i < ITEM_PER_BAGIAN; ++i, ++n) {
          const AhspPustaka& a = ck->ahsp[(n * 7) % ck->ahsp.size()];
          auto id = tambah_item_ahsp(t.koneksi, *kepala, *bagian, a.kode, 1.0 + static_cast<double>(n % 37), std::nullopt);
          if (!id) return id.galat();
        }
      }
      return json();
    });
    if (!h) throw std::runtime_error(h.pesan());
    return true;
  }();
  (void)siap;
  return p;
}

void BM_cetak_data_2000_item(benchmark::State& state) {
  ProyekCetak& p = proyek_cetak();
  std::size_t ukuran = 0;
  for (auto _ : state) {
    json d = wajib(*p.keadaan, "cetak.data", json::object());
    ukuran = d["rab"]["bagian"].size();
    benchmark::DoNotOptimize(d);
  }
  state.counters["bagian"] = static_cast<double>(ukuran);
}
BENCHMARK(BM_cetak_data_2000_item)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

}  // namespace
