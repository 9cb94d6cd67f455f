// The JSON documents the water-resources tools keep under `meta` keys.
#pragma once

#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::sda {

// The document under `kunci`: a missing row or text that is not JSON reads as
// an empty object; only a database error fails.
Hasil<json> baca_meta_sda(const Db& db, std::string_view kunci);

}  // namespace inti::sda
