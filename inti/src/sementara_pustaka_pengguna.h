// STAND-IN until the user-library file lands; that work replaces this file.
// Until then no library is attached and its session commands say so.
#pragma once

#include "lib.h"
#include "sesi.h"

namespace inti {

// Attaches the user library to the open project's connection as `pengguna`.
HasilKosong pasang_pustaka_pengguna(Sesi& sesi);

HasilOperasi pustaka_info(Sesi& sesi, const json& args);
HasilOperasi pustaka_ekspor(Sesi& sesi, const json& args);
HasilOperasi pustaka_impor(Sesi& sesi, const json& args);

}  // namespace inti
