// Normalisation runs over every library description on each search keystroke
// and reference-price lookups walk every reference row per component.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "pustaka/harga_acuan.h"
#include "dasar/normal.h"

using namespace inti;

namespace {

const std::vector<std::string>& uraian_contoh() {
  static const std::vector<std::string> u = {
      "Pemasangan 1 m3 Pondasi Batu Belah campuran 1 SP : 4 PP",
      "Pembuatan 1 m3 beton mutu f'c = 19,3 MPa (K-225), slump (12 ± 2) cm, w/c = 0,58",
      "Pemasangan 1 m2 Dinding Bata Merah (5 x 11 x 22) cm Tebal 1/2 Bata, Campuran 1 SP : 4 PP",
      "Pemasangan 1 m2 Lantai Keramik Ukuran 40 x 40 cm",
      "Pembesian 10 kg dengan Besi Polos atau Besi Ulir",
      "Galian Tanah Biasa Sedalam 1 m",
  };
  return u;
}

void BM_normalkan_uraian(benchmark::State& state) {
  const auto& u = uraian_contoh();
  for (auto _ : state)
    for (const auto& t : u) benchmark::DoNotOptimize(normalkan_uraian(t));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(u.size()));
}
BENCHMARK(BM_normalkan_uraian);

void BM_daftar_kata_kunci(benchmark::State& state) {
  std::vector<std::string> n;
  for (const auto& t : uraian_contoh()) n.push_back(normalkan_uraian(t));
  for (auto _ : state)
    for (const auto& t : n) benchmark::DoNotOptimize(daftar_kata_kunci(t));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n.size()));
}
BENCHMARK(BM_daftar_kata_kunci);

// A building-works reference of 200 pattern rows, the component matching the last.
void BM_harga_acuan_lokasi_ck(benchmark::State& state) {
  json dok = {{"acuan", json::array()}, {"ikk", json::array({json::array({"Jawa Barat", json::array({json::array({"Kota Bandung", 119.75})})})})}};
  for (int i = 0; i < 199; ++i)
    dok["acuan"].push_back({"Bahan " + std::to_string(i), "kg", 1000 + i, "^bahan " + std::to_string(i) + "\\b(?!.*impor)", ""});
  dok["acuan"].push_back({"Semen Portland", "kg", 1500, "semen portland|^semen \\((pc|sp)\\)", ""});
  static AcuanHarga acuan;
  acuan = urai_acuan_ck(dok.dump());
  static const AcuanHarga kosong;
  static const HargaA4 a4;
  SumberAcuan s{[]() -> const AcuanHarga& { return acuan; }, []() -> const AcuanHarga& { return kosong; },
                []() -> const HargaA4& { return a4; }, [](std::string_view) -> const Pustaka* { return nullptr; }};
  KepalaProyek k{"p", "ck", "Kota Bandung", std::nullopt, 10, 11, 0};
  for (auto _ : state) benchmark::DoNotOptimize(harga_acuan_lokasi(k, "M.01", "Semen Portland 50 kg", "Kg", s));
}
BENCHMARK(BM_harga_acuan_lokasi_ck);

}  // namespace
