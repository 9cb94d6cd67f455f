#include "laporan/perusahaan.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr std::array<std::string_view, 10> BIDANG = {"nama",    "alamat",  "kota", "telepon", "email",
                                                    "direktur", "jabatan", "zona", "npwp",    "nitku"};
constexpr std::array<std::string_view, 4> ZONA_SAH = {"", "WIB", "WITA", "WIT"};
constexpr std::size_t DIGIT_NPWP = 16;
constexpr std::size_t DIGIT_NITKU = 22;

std::string kunci_meta(std::string_view bidang) { return "pt." + std::string(bidang); }

std::size_t jumlah_digit(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Tax numbers keep their punctuation: only their ASCII digits are counted.
bool digit_sah(const std::optional<std::string>& nilai, std::size_t n) {
  if (!nilai) return true;
  std::size_t d = jumlah_digit(*nilai);
  return d == 0 || d == n;
}

}  // namespace

HasilOperasi perusahaan_baca(const Db& koneksi) {
  json hasil = json::object();
  for (auto bidang : BIDANG) {
    Kueri q(koneksi, "SELECT v FROM meta WHERE k = ?1");
    q.ikat(1, kunci_meta(bidang));
    if (q.baris())
      hasil[std::string(bidang)] = q.null(0) ? std::string() : q.teks(0);
    else if (!q.ok())
      return galat_db(q.galat());
    else
      hasil[std::string(bidang)] = "";
  }
  return hasil;
}

HasilOperasi perusahaan_ubah(const Db& koneksi, const json& args) {
  // Values of any other JSON type leave their field unchanged.
  if (auto zona = ambil_teks(args, "zona");
      zona && std::find(ZONA_SAH.begin(), ZONA_SAH.end(), *zona) == ZONA_SAH.end())
    return gagal("Zona waktu: WIB, WITA, atau WIT.");
  if (!digit_sah(ambil_teks(args, "npwp"), DIGIT_NPWP))
    return gagal("NPWP perusahaan harus 16 digit (format Coretax).");
  if (!digit_sah(ambil_teks(args, "nitku"), DIGIT_NITKU))
    return gagal("NITKU harus 22 digit (NPWP 16 digit + 6 digit kode tempat usaha, pusat = 000000).");
  for (auto bidang : BIDANG) {
    auto nilai = ambil_teks(args, bidang);
    if (!nilai) continue;
    if (auto g = jalankan_sql(koneksi,
                              "INSERT INTO meta(k, v) VALUES (?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                              kunci_meta(bidang), potong_spasi(*nilai)))
      return galat_db(*g);
  }
  return perusahaan_baca(koneksi);
}

namespace {
DAFTARKAN_OPERASI("perusahaan.baca", [](const Db& koneksi, const json&) { return perusahaan_baca(koneksi); });
DAFTARKAN_OPERASI("perusahaan.ubah", perusahaan_ubah);
}  // namespace

}  // namespace inti
