// The write wrapper every project operation passes, and the undo history it
// keeps: whole-database snapshots taken before each recorded write.
#pragma once

#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "sesi/sesi.h"

namespace inti {

inline constexpr std::size_t BATAS_URUNGAN = 50;
inline constexpr std::string_view PESAN_SATU_PROYEK =
    "Operasi ini tidak tersedia di Poltevra RAB (satu berkas = satu proyek).";

// A private in-memory copy of the main database behind `koneksi`, foreign keys on.
Hasil<Db> ambil_cuplikan(const Db& koneksi);

// Refuses multi-project names, needs an open project, writes its id into the
// arguments, and for a recorded write keeps the snapshot on success (undo) or
// puts it back on failure.
HasilOperasi jalankan_proyek(Sesi& sesi, std::string_view nama, const json& args);

// "urungkan" and "ulangi".
HasilOperasi urungkan(Sesi& sesi, const json& args);
HasilOperasi ulangi(Sesi& sesi, const json& args);

}  // namespace inti
