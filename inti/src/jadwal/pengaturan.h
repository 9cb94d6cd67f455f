// The five project-wide schedule settings kept in meta, their readers
// (which fall back to the default instead of failing on a bad stored value),
// and the shared number rules of the schedule: rounding half away from zero,
// saturating conversion to integers and the 1e-9 floor/ceil tolerance.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

inline constexpr double EPS_JADWAL = 1e-9;
inline constexpr double HARI_KERJA_BAWAAN = 6;
inline constexpr double MAKS_REGU_BAWAAN = 5;
inline constexpr double REGU_BAWAAN = 1;
inline constexpr double JAM_PER_HARI = 7;

// Labour paid per hour ("jam" in the road tables, "OJ" in the building annex):
// durations and weekly labour count it as hours over JAM_PER_HARI man-days.
bool tenaga_per_jam(std::string_view satuan);

// A real turned into an integer: truncates, saturates at the 64-bit limits, NaN gives 0.
int64_t ke_bulat(double x);
// Nearest integer, halves away from zero, as an integer.
inline int64_t bulatkan(double x) { return ke_bulat(std::round(x)); }
inline int64_t lantai_eps(double x) { return ke_bulat(std::floor(x + EPS_JADWAL)); }
inline int64_t atap_eps(double x) { return ke_bulat(std::ceil(x - EPS_JADWAL)); }
// Sum and difference that stop at the 64-bit limits instead of wrapping.
int64_t tambah_jenuh(int64_t a, int64_t b);
int64_t kurang_jenuh(int64_t a, int64_t b);

// A plain decimal text ("2.5", "-3", "1e3"): point as decimal sign, no blanks,
// no grouping, no "inf"/"nan". Anything else gives none.
std::optional<double> baca_desimal_polos(std::string_view teks);

Hasil<double> baca_hari_kerja(const Db& db);
Hasil<std::optional<double>> baca_batas_orang(const Db& db);
Hasil<double> baca_maks_regu(const Db& db);
Hasil<double> baca_regu_bawaan(const Db& db);
Hasil<double> baca_tumpang_bm(const Db& db);

// Upserts one meta key, or deletes it when no value is given.
HasilKosong atur_meta(const Db& db, std::string_view kunci, const std::optional<std::string>& nilai);

// The five settings as the readers give them, as one JSON object.
HasilOperasi baca_pengaturan_jadwal(const Db& db);

}  // namespace inti
