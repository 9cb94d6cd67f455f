// The bill-of-quantities edits of the dispatcher: sections and items, and
// attaching an analysis to an item.
#pragma once

#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// "item.pasang_ahsp": {"id", "kode"} → {"ok", "satuan_ahsp", "satuan_beda", "satuan_item"}.
// Copies a missing analysis into the item's project first; opens no savepoint.
HasilOperasi item_pasang_ahsp(const Db& koneksi, const json& args);

// The item's unit, empty when it has none.
Hasil<std::string> baca_satuan_item(const Db& koneksi, std::string_view item_id);
// The unit of an analysis of the project, empty when it has none.
Hasil<std::string> baca_satuan_ahsp(const Db& koneksi, std::string_view proyek_id, std::string_view kode);

}  // namespace inti
