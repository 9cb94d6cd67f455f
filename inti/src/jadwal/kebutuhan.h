// Resource requirements: labour, material and equipment of the priced items
// at base prices, the free items by cost kind, and the daily equipment peaks.
#pragma once

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// Arguments `proyek_id` and, optionally, `bagian_id` for one section.
HasilOperasi hitung_kebutuhan(const Db& db, const json& args);

}  // namespace inti
