// STAND-IN until revisions and the budget ceiling land; that work replaces
// this file. The stand-ins answer exactly for a project without revisions
// and without a ceiling, and refuse otherwise rather than guess.
#pragma once

#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// `rab`, when given, is the estimate the caller has just computed on the same
// connection; the status refresh passes it so the estimate is computed once.
HasilOperasi pagu_posisi(const Db& koneksi, std::string_view proyek_id, const json* rab = nullptr);
HasilOperasi status_revisi_terakhir(const Db& koneksi, std::string_view proyek_id);

}  // namespace inti
