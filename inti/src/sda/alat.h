// Water-works equipment rental: the hourly cost formula shared with the road
// edition over the general factors of the water guideline (it has no
// parameters per machine), and per-day prices at 7 working hours a day.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::sda {

inline constexpr std::string_view KUNCI_META_SEWA_SDA = "sda.alat.sewa";
// Effective working hours in a day of a per-day equipment price.
inline constexpr double JAM_KERJA_PER_HARI = 7;

struct WajibSewa {
  std::string_view kunci, label;
};
// The parameters the user must set before a price is applied, in message order.
inline constexpr std::array<WajibSewa, 3> WAJIB_SEWA_SDA{
    {{"B", "harga alat (B)"}, {"A", "umur ekonomis (A)"}, {"Pw", "tenaga mesin (Pw)"}}};

// The built-in water equipment document, parsed once.
const json& muat_parameter_sda();
// The general values overlaid by the user's values for the code.
HasilOperasi sda_parameter_sewa(const Db& db, std::string_view kode);
// Not an object, key missing, not a number, or not above 0.
bool parameter_belum_diisi(const json& param, std::string_view kunci);
// Labels of the required parameters still missing, in table order.
json parameter_kurang(const json& param);
// "Isi " + the labels joined with ", " + " dulu.".
std::string pesan_isi_dulu(const json& label);
// Writes an applied analysis price into the base prices and marks the
// project changed; false when the project has no price row with the code.
Hasil<bool> tulis_harga_analisa(const Db& db, std::string_view proyek_id, std::string_view kode, double harga,
                                std::string_view sumber);
// Whether a price unit is a day ("hari", any ASCII case, blanks around ignored).
bool satuan_per_hari(std::string_view satuan);

HasilOperasi sda_sewa_daftar(const Db& db, const json& args);
HasilOperasi sda_sewa_simpan(const Db& db, const json& args);
HasilOperasi sda_sewa_pakai(const Db& db, const json& args);

}  // namespace inti::sda
