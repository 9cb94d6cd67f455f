// STAND-IN until revisions and the budget ceiling land; that work replaces
// this file. The stand-ins answer exactly for a project without revisions
// and without a ceiling, and refuse otherwise rather than guess.
#pragma once

#include <string_view>

#include "db.h"
#include "lib.h"

namespace inti {

HasilOperasi pagu_posisi(const Db& koneksi, std::string_view proyek_id);
HasilOperasi status_revisi_terakhir(const Db& koneksi, std::string_view proyek_id);

}  // namespace inti
