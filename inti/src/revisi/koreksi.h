// Review notes: the reviewing official's remarks on single work items or on
// the estimate as a whole, with the preparer's responses and their status.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

struct StatusKoreksi {
  std::string_view kunci;
  std::string_view label;
};

// The statuses in their fixed order; `terbuka` is the open state of every new note.
inline constexpr std::array<StatusKoreksi, 3> STATUS_KOREKSI{{
    {"terbuka", "Terbuka"},
    {"diperbaiki", "Sudah diperbaiki"},
    {"tidak_diubah", "Tidak diubah (dijelaskan)"},
}};

// One stored note as the list reads it.
struct CatatanKoreksi {
  std::string id;
  std::optional<std::string> item_id;
  std::string uraian_item;
  std::optional<int64_t> revisi;
  std::string oleh;
  std::string tanggal;
  std::string isi;
  std::string tanggapan;
  std::string status;
};

// Columns 0 to 8 of the list query.
Hasil<CatatanKoreksi> baca_catatan_koreksi(const Kueri& q);
// The response given in the call, else the stored one; empty when it cannot be read.
std::string baca_tanggapan_koreksi(const Db& koneksi, std::string_view id, const std::optional<std::string>& diberi);
// "koreksi.daftar": {`koreksi`, `jumlah`} (DaftarKoreksi).
HasilOperasi koreksi_daftar(const Db& koneksi, const json& args);

}  // namespace inti
