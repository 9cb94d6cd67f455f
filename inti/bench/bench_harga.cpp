// Matching a regional price list of 5,000 rows against a project with 300
// base-price components: the matching alone, and the whole "harga.impor_periksa"
// with the list sent as a CSV file.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dasar/base64.h"
#include "dasar/skema.h"
#include "harga/impor_ssh.h"
#include "pustaka/pustaka.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

constexpr std::size_t JUMLAH_BARIS = 5000;
constexpr std::size_t JUMLAH_KOMPONEN = 300;

// How price lists qualify one good in several rows.
constexpr const char* RAGAM[] = {"", " kualitas I", " kualitas II", " ex lokal", " ex pabrik", " SNI", " eceran",
                                 " grosir"};

std::vector<SumberDaya> sumber_daya_semua() {
  std::vector<SumberDaya> sd;
  for (const char* sektor : {"ck", "bm", "sda"}) {
    const Pustaka* p = pustaka_sektor(sektor);
    if (!p) throw std::runtime_error(std::string("pustaka tidak tersedia: ") + sektor);
    sd.insert(sd.end(), p->sd.begin(), p->sd.end());
  }
  return sd;
}

// The resources of the three built-in libraries, each in several rows.
std::string daftar_csv() {
  const auto sd = sumber_daya_semua();
  std::string csv = "Kode;Uraian;Satuan;Harga\n";
  for (std::size_t i = 0; i < JUMLAH_BARIS; ++i) {
    const SumberDaya& s = sd[i % sd.size()];
    const char* ragam = RAGAM[(i / sd.size()) % std::size(RAGAM)];
    csv += "1.1.7." + std::to_string(i + 1) + ";" + s.nama + ragam + ";" + s.satuan + ";" +
           std::to_string(1000 + (i * 7919) % 250000) + "\n";
  }
  return csv;
}

std::vector<KomponenSsh> komponen_proyek() {
  const auto sd = sumber_daya_semua();
  std::vector<KomponenSsh> k;
  for (std::size_t i = 0; i < JUMLAH_KOMPONEN; ++i)
    k.push_back({sd[i].kode, sd[i].nama, sd[i].satuan, sd[i].jenis, 0, 1});
  return k;
}

void BM_cocokkan_ssh(benchmark::State& state) {
  const std::string csv = daftar_csv();
  auto lembar = baca_lembar_kerja(csv, "ssh.csv");
  if (!lembar) throw std::runtime_error(lembar.pesan());
  PetaSsh peta;
  peta.kode = 0;
  peta.uraian = 1;
  peta.satuan = 2;
  peta.harga = 3;
  const auto baris = kumpulkan_baris_ssh(lembar->front(), peta);
  const auto komponen = komponen_proyek();
  for (auto _ : state) benchmark::DoNotOptimize(cocokkan_ssh(baris, komponen, true));
}
BENCHMARK(BM_cocokkan_ssh)->Unit(benchmark::kMillisecond);

void BM_harga_impor_periksa(benchmark::State& state) {
  Db db;
  if (auto g = buka_memori(db)) throw std::runtime_error(g->pesan);
  if (auto g = siapkan_skema(db)) throw std::runtime_error(g->pesan);
  if (auto g = jalankan_sql(db, "INSERT INTO proyek(id, nama, sektor, dibuat, diubah) VALUES ('p', 'Uji', 'ck', '1', '1')"))
    throw std::runtime_error(g->pesan);
  for (const auto& k : komponen_proyek())
    if (auto g = jalankan_sql(db,
                              "INSERT OR IGNORE INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, "
                              "sumber, diubah) VALUES ('p', ?1, ?2, ?3, ?4, 0, 0, '', '1')",
                              k.kode, k.nama, k.satuan, k.jenis))
      throw std::runtime_error(g->pesan);
  const json args = {{"proyek_id", "p"},
                     {"isi", base64_kode(daftar_csv())},
                     {"nama_file", "ssh.csv"},
                     {"cakupan", "semua"},
                     {"peta", {{"kol_kode", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_harga", 3}}}};
  for (auto _ : state) {
    auto h = jalankan_operasi(db, "harga.impor_periksa", args);
    if (!h) throw std::runtime_error(h.pesan());
    benchmark::DoNotOptimize(h);
  }
}
BENCHMARK(BM_harga_impor_periksa)->Unit(benchmark::kMillisecond);

}  // namespace
