// STAND-IN until the user-library file lands; that work replaces this file.
// Until then no library is attached and its session commands say so.
#pragma once

#include <string>

#include "db.h"
#include "lib.h"
#include "sesi.h"

namespace inti {

// "pengguna." while the user library is attached to the connection, else the
// empty text (then the project database's own copies of its tables are used,
// also when the check itself fails). One of two fixed texts, never input.
std::string awalan_pengguna(const Db& koneksi);

// Attaches the user library to the open project's connection as `pengguna`.
HasilKosong pasang_pustaka_pengguna(Sesi& sesi);

HasilOperasi pustaka_info(Sesi& sesi, const json& args);
HasilOperasi pustaka_ekspor(Sesi& sesi, const json& args);
HasilOperasi pustaka_impor(Sesi& sesi, const json& args);

}  // namespace inti
