// Price breakdowns: the lines that explain the price of one price component
// (mobilisation, SMKK and other lump sums) and set it from their sum.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

struct BarisRincian {
  std::string kelompok;
  std::string uraian;
  std::string satuan;
  double volume = 0;
  double harga = 0;
};

// Replaces the lines of a code, stores title and flag, and gives the price the
// lines make (their sum, less overhead and profit when `termasuk_bu`). With
// `perbarui_harga` the component's price row takes that price.
Hasil<double> simpan_rincian(const Db& db, std::string_view proyek_id, std::string_view kode, std::string_view judul,
                             bool termasuk_bu, const std::vector<BarisRincian>& baris, bool perbarui_harga);
// Every breakdown of the project with a price row, SMKK aside, by code.
HasilOperasi daftar_rincian_proyek(const Db& db, std::string_view proyek_id);

// Default group names of converted breakdown lines ("Kelompok 6", "Komponen 10" past the lists).
std::string nama_kelompok_mobilisasi(std::size_t i);
std::string nama_komponen_smkk(std::size_t i);

// "harga.rincian" and "harga.rincian_simpan".
HasilOperasi baca_harga_rincian(const Db& db, const json& args);
HasilOperasi harga_rincian_simpan(const Db& db, const json& args);

}  // namespace inti
