#include "sda/mutu.h"

#include <string>

#include "jadwal/kategori.h"

namespace inti::sda {

const char* const CATATAN_UJI_SDA =
    "Hanya ketentuan pengujian yang tertulis di Lampiran IV SE 47/2026 (beton: SNI 2834; pemadatan: SNI "
    "1742/1743). Pengujian lain mengikuti spesifikasi teknis pemberi tugas.";

namespace {

constexpr double PER_BETON = 10;
constexpr double AMBANG_BETON = 10;
constexpr std::string_view SATUAN_BETON = "m3";

UsulanUjiMutu usulan_padat(std::string_view item_id) {
  return UsulanUjiMutu{std::string(item_id),
                       "sda:padat",
                       "Uji kepadatan lapangan: ≥ 90 % berat isi kering standar proctor (SNI 1742:2008); kasus "
                       "khusus modified proctor (SNI 1743:2008)",
                       std::nullopt,
                       "",
                       0,
                       0,
                       "Lampiran IV hlm. 342–343. Frekuensi uji tidak diatur lampiran: isi dari spesifikasi teknis "
                       "pemberi tugas.",
                       false};
}

UsulanUjiMutu usulan_beton(std::string_view item_id) {
  return UsulanUjiMutu{std::string(item_id),
                       "sda:beton",
                       "Job mix beton; pengambilan & uji sampel (kuat tekan) — SNI 2834",
                       PER_BETON,
                       std::string(SATUAN_BETON),
                       0,
                       AMBANG_BETON,
                       "Lampiran IV hlm. 609: tiap 10 m³ campuran untuk pengecoran > 10 m³; biaya sudah termasuk "
                       "harga satuan beton.",
                       false};
}

}  // namespace

std::optional<UsulanUjiMutu> usulan_uji_sda(std::string_view item_id, std::string_view kode,
                                            std::string_view satuan) {
  const auto jenis = kategori_sda(kode);
  if (!jenis) return std::nullopt;
  if (*jenis == "sda.padat") return usulan_padat(item_id);
  const bool beton = *jenis == "sda.beton" || *jenis == "sda.lk";
  if (beton && kunci_satuan(satuan) == SATUAN_BETON) return usulan_beton(item_id);
  return std::nullopt;
}

}  // namespace inti::sda
