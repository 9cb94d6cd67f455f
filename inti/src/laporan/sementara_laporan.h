// STAND-IN until the workbook writers land; the reports work replaces this file.
#pragma once

#include <string>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// The bytes of the full estimate workbook.
Hasil<std::string> buat_excel_lengkap(const Db& koneksi, const json& args);

}  // namespace inti
