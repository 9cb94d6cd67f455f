// Stand-in for the price-breakdown module until it lands: storing a
// breakdown, listing a project's breakdowns and the default group names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db.h"
#include "lib.h"

namespace inti {

struct BarisRincian {
  std::string kelompok;
  std::string uraian;
  std::string satuan;
  double volume = 0;
  double harga = 0;
};

// Replaces the code's lines and settings; the component price the lines give,
// written into `harga` only when `perbarui_harga`.
Hasil<double> simpan_rincian(const Db& koneksi, std::string_view proyek_id, std::string_view kode,
                             std::string_view judul, bool termasuk_bu, const std::vector<BarisRincian>& baris,
                             bool perbarui_harga);
// Every breakdown of the project with a price row, SMKK left out, by code.
HasilOperasi daftar_rincian_proyek(const Db& koneksi, std::string_view proyek_id);
std::string nama_kelompok_mobilisasi(uint64_t i);
std::string nama_komponen_smkk(uint64_t i);

}  // namespace inti
