// A 2,000-item estimate (or, with more items per section, a larger one) opened in a session, for the benchmarks that time
// operations the way the window calls them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dasar/edisi.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "sesi/sesi.h"

namespace bench {

inline constexpr int BAGIAN_BESAR = 20;
inline constexpr int ITEM_PER_BAGIAN_BESAR = 100;  // 2,000 items

struct ProyekBench {
  std::filesystem::path folder;
  std::unique_ptr<inti::Keadaan> keadaan;
  ProyekBench() = default;
  ProyekBench(const ProyekBench&) = delete;
  ProyekBench& operator=(const ProyekBench&) = delete;
  ~ProyekBench() {
    keadaan.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

inline inti::json wajib(inti::Keadaan& k, std::string_view nama, const inti::json& args) {
  auto h = inti::jalankan_terkunci(k, nama, args);
  if (!h) throw std::runtime_error(std::string(nama) + ": " + h.pesan());
  return inti::urai_json_siap(*h);
}

// A new, empty project of the edition in a session with its own data folder.
inline void buka_proyek_kosong(ProyekBench& p, const char* edisi, const std::string& nama, const std::string& lokasi) {
  std::string pola = (std::filesystem::temp_directory_path() / "poltevra-bench-XXXXXX").string();
  if (!mkdtemp(pola.data())) throw std::runtime_error("mkdtemp gagal");
  p.folder = pola;
  auto k = inti::buat_keadaan(*inti::edisi_dari_kode(edisi), p.folder, std::nullopt);
  if (!k) throw std::runtime_error(k.pesan());
  p.keadaan = std::move(*k);
  wajib(*p.keadaan, "berkas.baru", {{"nama", nama}, {"lokasi", lokasi}, {"paksa", true}});
}

// A new project of the edition whose items cycle through its library, so most
// analyses are used several times, as in a real estimate.
inline void buka_proyek_besar(ProyekBench& p, const char* edisi, const std::string& nama, const std::string& lokasi,
                              int item_per_bagian = ITEM_PER_BAGIAN_BESAR) {
  buka_proyek_kosong(p, edisi, nama, lokasi);
  std::lock_guard kunci(p.keadaan->sesi.kunci);
  const inti::ProyekTerbuka& t = *p.keadaan->sesi.isi.proyek;
  const inti::Pustaka* pustaka = inti::pustaka_sektor(edisi);
  if (!pustaka || pustaka->ahsp.empty()) throw std::runtime_error(std::string("pustaka tidak tersedia: ") + edisi);
  auto kepala = inti::muat_proyek(t.koneksi, t.proyek_id);
  if (!kepala) throw std::runtime_error(kepala.pesan());
  auto h = inti::dalam_tx(t.koneksi, [&]() -> inti::HasilOperasi {
    std::size_t n = 0;
    for (int b = 0; b < BAGIAN_BESAR; ++b) {
      auto bagian = inti::tambah_bagian(t.koneksi, t.proyek_id, "Bagian " + inti::angka_romawi(static_cast<uint64_t>(b + 1)));
      if (!bagian) return bagian.galat();
      for (int i = 0; i < item_per_bagian; ++i, ++n) {
        const inti::AhspPustaka& a = pustaka->ahsp[(n * 7) % pustaka->ahsp.size()];
        auto id = inti::tambah_item_ahsp(t.koneksi, *kepala, *bagian, a.kode, 1.0 + static_cast<double>(n % 37),
                                         std::nullopt);
        if (!id) return id.galat();
      }
    }
    return inti::json();
  });
  if (!h) throw std::runtime_error(h.pesan());
}

}  // namespace bench
