#include "perintah.h"

#include "tautan.h"

namespace aplikasi {

namespace {
constexpr std::string_view PESAN_BUKAN_JSON = "Permintaan tidak sah: isinya bukan JSON.";
constexpr std::string_view PESAN_TANPA_NAMA = "Permintaan tidak sah: nama operasi harus berupa teks.";
}  // namespace

inti::Hasil<PermintaanOperasi> baca_permintaan(std::string_view teks) {
  const auto urai = inti::urai_permintaan(teks, PESAN_BUKAN_JSON);
  if (!urai) return urai.galat();
  const json& isi = *urai;
  if (!isi.is_object()) return inti::gagal(std::string(PESAN_TANPA_NAMA));
  const auto nama = isi.find("nama");
  if (nama == isi.end() || !nama->is_string()) return inti::gagal(std::string(PESAN_TANPA_NAMA));
  const auto args = isi.find("args");
  PermintaanOperasi p{nama->get<std::string>(), json::object()};
  if (args != isi.end() && !args->is_null()) p.args = *args;
  return p;
}

HasilOperasi buka_tautan(const json& args, const std::function<std::optional<std::string>(const std::string&)>& buka) {
  const auto url = inti::ambil_teks(args, "url");
  if (!url || !tautan_diterima(*url)) return inti::gagal(std::string(PESAN_TAUTAN_DITOLAK));
  if (auto galat = buka(*url)) return inti::gagal("Browser tidak bisa dibuka: " + *galat + ". Salin tautannya: " + *url);
  return inti::jawab_ok();
}

HasilOperasi layani_perintah(inti::Keadaan& k, const PermintaanOperasi& p, const AksiCangkang& aksi) {
  if (p.nama == "aplikasi.keluar") {
    aksi.keluar();
    return inti::jawab_ok();
  }
  if (p.nama == "aplikasi.berkas_awal") return inti::ambil_berkas_awal(k);
  if (p.nama == "aplikasi.buka_tautan") return buka_tautan(p.args, aksi.buka_tautan);
  return inti::jalankan_terkunci(k, p.nama, p.args);
}

HasilOperasi layani_teks(inti::Keadaan& k, std::string_view teks, const AksiCangkang& aksi) {
  auto p = baca_permintaan(teks);
  if (!p) return p.galat();
  return layani_perintah(k, *p, aksi);
}

}  // namespace aplikasi
