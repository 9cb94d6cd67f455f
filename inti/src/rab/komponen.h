// Price components for own analyses: searching the project's prices, the
// user library and the field's built-in resources at once, and creating a
// component typed by the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// Whether a component passes the kind filter (exact, empty = none) and every
// word of the normalised query (a prefix of the lower-cased code, or a part
// of the normalised name).
bool komponen_cocok(std::string_view jenis_saring, const std::vector<std::string>& kata, std::string_view kode,
                    std::string_view nama, std::string_view jenis);

HasilOperasi komponen_cari(const Db& db, const json& args);
HasilOperasi komponen_buat(const Db& db, const json& args);

}  // namespace inti
