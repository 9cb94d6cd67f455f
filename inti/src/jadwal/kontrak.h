// The contract a schedule is measured against: the project's contract weeks,
// a road contract's calendar days, and the working days they allow through
// the working calendar. Shared by the schedule operations and the method
// document, so that a fit, the warnings and the crew advice agree.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "jadwal/kalender.h"

namespace inti {

// The contract weeks of a project: none for NULL; no row is a database error.
Hasil<std::optional<int64_t>> baca_waktu_minggu(const Db& db, std::string_view proyek_id);

// Working days inside the contract weeks.
double hari_kontrak(const KalenderKerja* k, double minggu, double hari_kerja);
// The first working day that falls in calendar week `minggu` (0-based) or later.
int64_t hari_awal_minggu(const KalenderKerja& k, int64_t minggu);
// The first working day on calendar day `hari` (0 = the start date) or
// later: the number of working days before it.
int64_t hari_kerja_sebelum(const KalenderKerja& k, int64_t hari);

// The contract a schedule is measured against: its weeks and, where the road
// record's calendar days are the contract (the weeks are those days rounded
// up), those days; `hari_kerja` is the working days it allows.
struct TargetKontrak {
  int64_t minggu = 0;
  std::optional<double> hari_kalender;
  double hari_kerja = 0;
  // `j` with "hari_kalender_kontrak" added when the days are known.
  json isi_json(json j) const;
};
// None when the project has no contract weeks. Every comparison of a schedule
// with its contract goes through here, so that a fit and the warnings agree.
Hasil<std::optional<TargetKontrak>> hari_target_kontrak(const Db& db, std::string_view proyek_id,
                                                        const KalenderKerja* k, double hari_kerja);

// The stored schedule's end against the contract, for the status bar:
// {minggu, minggu_kontrak} when it ends past the weeks; for a road contract
// in calendar days also "hari_kalender" (the schedule's, "perkiraan" without
// a start date) and "hari_kalender_kontrak", when it ends past the days; else null.
Hasil<json> jadwal_lewat_kontrak(const Db& db, std::string_view proyek_id);

}  // namespace inti
