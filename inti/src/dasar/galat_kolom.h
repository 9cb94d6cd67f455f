// A row read from a project file holding another kind of value than its
// column takes (text in a price, NULL in a code): one wording for every
// reader, naming the column, never the engine's English text.
#pragma once

#include <string>
#include <string_view>

#include "dasar/db.h"

namespace inti {

inline GalatDb galat_jenis_kolom(std::string_view kolom) {
  return GalatDb{"jenis kolom tidak sesuai: " + std::string(kolom), SQLITE_MISMATCH};
}

}  // namespace inti
