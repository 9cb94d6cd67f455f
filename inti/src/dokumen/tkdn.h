// Local content (TKDN): every cost component and free item of the estimate
// with its value and percentage, and the value-weighted totals.
#pragma once

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// The list behind "tkdn.daftar"; arguments {proyek_id}.
HasilOperasi tkdn_daftar(const Db& db, const json& args);

}  // namespace inti
