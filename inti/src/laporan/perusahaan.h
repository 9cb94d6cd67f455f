// The preparer's company profile, kept in the project file's meta table.
#pragma once

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// The ten fields, each under "pt." + name; a missing key reads as "".
HasilOperasi perusahaan_baca(const Db& koneksi);
HasilOperasi perusahaan_ubah(const Db& koneksi, const json& args);

}  // namespace inti
