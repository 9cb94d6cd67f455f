// Road-works equipment: productivity, rental and mobilisation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::bm {

// The next row of a query with two text columns, or none at the end or at the
// first row that cannot be read as text (the query then holds the error).
std::optional<std::pair<std::string, std::string>> baris_pasangan_teks(Kueri& q);

// Equipment name as the schedule shows it (the replacement name of the
// component when it has one) → the most units one item needs on one day.
using PuncakAlat = std::unordered_map<std::string, int64_t>;
// Empty while no schedule has been computed or while it cannot be computed.
Hasil<PuncakAlat> hitung_puncak_alat_harian(const Db& db, std::string_view proyek_id);

}  // namespace inti::bm
