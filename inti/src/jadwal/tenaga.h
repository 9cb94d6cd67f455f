// Weekly labour: persons per day of every trade in each week of the stored schedule.
#pragma once

#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

HasilOperasi hitung_tenaga_mingguan(const Db& db, std::string_view proyek_id);
// Weeks, months and peak of the weekly labour, for the safety cost plan.
HasilOperasi ringkas_tenaga(const Db& db, std::string_view proyek_id);

}  // namespace inti
