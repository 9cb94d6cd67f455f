#include "sesi.h"

#include <cstdlib>

#include "skema.h"

namespace inti {

namespace {
constexpr std::string_view ID_APLIKASI = "id.poltevra.rab";
}

Hasil<std::unique_ptr<Keadaan>> buat_keadaan(const Edisi& edisi, std::optional<std::filesystem::path> folder_data,
                                             std::optional<std::string> berkas_awal) {
  auto k = std::make_unique<Keadaan>();
  Sesi& s = k->sesi.isi;
  if (auto g = buka_memori(s.memori)) return gagal("memori " + g->pesan);
  if (auto g = siapkan_skema(s.memori)) return gagal("skema " + g->pesan);
  if (folder_data) {
    std::error_code ec;
    std::filesystem::create_directories(*folder_data, ec);  // a failure shows later, where the folder is used
    s.jalur_pustaka = *folder_data / ("pustaka-pengguna-" + edisi.kode + ".sqlite");
  }
  s.folder_data = std::move(folder_data);
  s.edisi = edisi;
  k->berkas_awal.isi = std::move(berkas_awal);
  return k;
}

HasilOperasi jalankan_perintah(Sesi&, std::string_view nama, const json&) {
  return gagal("Operasi tidak dikenal: " + std::string(nama));
}

HasilOperasi jalankan_terkunci(Keadaan& k, std::string_view nama, const json& args) {
  std::lock_guard<std::mutex> g(k.sesi.kunci);
  if (k.sesi.rusak) return gagal(std::string(PESAN_STATUS_RUSAK));
  try {
    return jalankan_perintah(k.sesi.isi, nama, args.is_null() ? json::object() : args);
  } catch (...) {
    k.sesi.rusak = true;
    return gagal(std::string(PESAN_STATUS_RUSAK));
  }
}

HasilOperasi ambil_berkas_awal(Keadaan& k) {
  std::lock_guard<std::mutex> g(k.berkas_awal.kunci);
  if (k.berkas_awal.rusak) return gagal("Status aplikasi rusak.");
  auto jalur = std::exchange(k.berkas_awal.isi, std::nullopt);
  return jalur ? json(*jalur) : json(nullptr);
}

bool ada_perubahan_belum_disimpan(Keadaan& k) {
  std::lock_guard<std::mutex> g(k.sesi.kunci);
  if (k.sesi.rusak) return false;
  return k.sesi.isi.proyek.has_value() && k.sesi.isi.kotor;
}

std::optional<std::string> berkas_dari_argumen(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a.empty() || a[0] == '-') continue;
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(a), ec)) return std::string(a);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> folder_data_bawaan() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path dasar;
  if (xdg && *xdg) {
    dasar = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return std::nullopt;
    dasar = std::filesystem::path(home) / ".local" / "share";
  }
  return dasar / ID_APLIKASI;
}

}  // namespace inti
