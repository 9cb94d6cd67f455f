// Weekly labour: persons per day of every trade in each week of the stored schedule.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

HasilOperasi hitung_tenaga_mingguan(const Db& db, std::string_view proyek_id);
// The labour rows of a project read once, for the peak computed again and
// again while only the weeks of the items change (fitting into the contract).
// `item`: the order in which the weeks will be given.
struct BebanTenaga;
Hasil<std::shared_ptr<BebanTenaga>> baca_beban_tenaga(const Db& db, std::string_view proyek_id,
                                                      const std::vector<std::string>& item);
// The `puncak` of hitung_tenaga_mingguan with item k at weeks `minggu`[k]
// (start week, number of weeks); rows of other items keep the weeks read.
Hasil<double> puncak_beban_tenaga(BebanTenaga& beban, const std::vector<std::pair<int64_t, int64_t>>& minggu);
// Weeks, months and peak of the weekly labour, for the safety cost plan.
HasilOperasi ringkas_tenaga(const Db& db, std::string_view proyek_id);

}  // namespace inti
