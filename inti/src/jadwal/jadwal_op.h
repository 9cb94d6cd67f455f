// The schedule operations: the schedule document with its S-curve and the
// layout of all items by the sections' shares of the amount.
#pragma once

#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// Documents never span more weeks than this (30 years, the calendar's
// horizon): a stored week far beyond it would otherwise make every weekly
// list of the document that long.
inline constexpr int64_t BATAS_MINGGU_DOKUMEN = 1565;

// The schedule document (DokumenJadwal) of one project.
HasilOperasi dokumen_jadwal(const Db& db, std::string_view proyek_id);
// For each week i, the pair of its first and last calendar date texts.
json tanggal_minggu(int64_t mulai, int64_t n);
// The entries of a weekly list that exceed 1e-12, in week order.
std::vector<double> minggu_berbobot(const std::vector<double>& minggu);

}  // namespace inti
