// Dates as day numbers since 1970-01-01, the built-in national holidays and
// the working calendar that maps working days to calendar days and weeks.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// Past this many calendar days after the start every day is a working day,
// so the search for the next working day always ends.
inline constexpr int64_t HORIZON_KALENDER = 10980;

std::optional<int64_t> baca_tanggal(std::string_view teks);
std::string tulis_tanggal(int64_t hari);
int64_t tahun_dari_hari(int64_t hari);
// Monday 0 … Sunday 6.
int hari_pekan(int64_t hari);

struct KalenderKerja {
  int64_t mulai = 0;
  double hari_kerja = 6;
  bool pakai = true;
  std::unordered_set<int64_t> hari_libur;
  std::map<int64_t, std::string> nama_libur;
  std::set<int64_t> tahun_data;
  // Entry n is the day of working day n; filled on demand.
  mutable std::vector<int64_t> daftar_kerja;
};

// The stored meta "jadwal.libur": an empty object for no row or text that is not JSON.
HasilOperasi baca_libur(const Db& db);
// The built-in table by year, then date text → name (leave days marked).
const std::map<int64_t, std::map<std::string, std::string>>& muat_libur_nasional();
// The built-in document itself (for the year's basis and source link).
const json& dokumen_libur_nasional();
// None when the project has no usable start date.
Hasil<std::optional<KalenderKerja>> muat_kalender(const Db& db);
// The stored start date text (not checked), none without a row.
Hasil<std::optional<std::string>> baca_tanggal_mulai(const Db& db);

int64_t hari_kerja_ke(const KalenderKerja& k, int64_t n);
// The day a span of `hari` working days from the start ends on.
int64_t hari_selesai(const KalenderKerja& k, double hari);
double minggu_dari_hari(const KalenderKerja* k, double hari, double hari_per_minggu);
// (start week from 1, number of weeks at least 1) of a task.
std::pair<int64_t, int64_t> rentang_minggu(double mulai, double durasi, double hari_per_minggu,
                                           const KalenderKerja* k);

}  // namespace inti
