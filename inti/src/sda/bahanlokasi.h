// Price at site of a water-works material bought per m³ at a quarry: the
// source price plus excavator loading plus dump-truck hauling plus other
// costs (annex IV, method A.3.01.2c).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::sda {

// One numeric input of the computation; the three without a default are required.
struct IsianBahanLokasiSda {
  std::string_view kunci;
  std::string_view label;
  std::optional<double> bawaan;
};

inline constexpr std::string_view KUNCI_META_BAHANLOKASI = "sda.bahan.lokasi";
inline constexpr std::string_view EXC_BAWAAN = "E.15.e";
inline constexpr std::string_view DT_BAWAAN = "E.13.c";

// The 15 inputs in their fixed order.
const std::array<IsianBahanLokasiSda, 15>& isian_bahanlokasi_sda();
const IsianBahanLokasiSda* cari_isian_bahanlokasi(std::string_view kunci);

// The defaults overlaid by what the user saved for the material.
Hasil<json> sda_isian_bahanlokasi(const Db& db, std::string_view kode);
// The hourly rate (a per-day price over 7 hours) and the name of a price
// code; a machine the project has no row for takes its library reference
// price at the project's place; 0 and "" when neither has a price.
Hasil<std::pair<double, std::string>> sda_cari_harga_alat(const Db& db, std::string_view proyek_id,
                                                           std::string_view kode);
// The result record of the computation from effective inputs.
HasilOperasi sda_hitung_bahanlokasi(const Db& db, std::string_view proyek_id, const json& isian);
// [key, label, default or null] per input, for the screen's form.
json sda_daftar_isian_bahanlokasi();

HasilOperasi sda_bahanlokasi_daftar(const Db& db, const json& args);
HasilOperasi sda_bahanlokasi_simpan(const Db& db, const json& args);
HasilOperasi sda_bahanlokasi_pakai(const Db& db, const json& args);

}  // namespace inti::sda
