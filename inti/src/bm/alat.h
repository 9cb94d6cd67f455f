// Road-works equipment: productivity, rental and mobilisation.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "dasar/db.h"

namespace inti::bm {

// The next row of a query with two text columns, or none at the end or at the
// first row that cannot be read as text (the query then holds the error).
std::optional<std::pair<std::string, std::string>> baris_pasangan_teks(Kueri& q);

}  // namespace inti::bm
