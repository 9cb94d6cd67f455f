// The write wrapper every project operation passes, and the undo history it
// keeps.
//
// A recorded write runs inside its own savepoint with SQLite's session
// extension recording the rows it changes in "main"; on success the history
// keeps that changeset (kilobytes, where a copy of a 10,000-item project is
// megabytes and costs milliseconds per edit), on failure the savepoint is
// rolled back, the user library included. Undo applies the changeset
// inverted, redo as it is, each all or nothing on the same connection: data
// that no longer matches it fails with a message and changes nothing.
//
// A whole copy of the database (`ambil_cuplikan`, the online backup) is still
// taken before a write when the library lacks the extension, or when the
// extension would miss rows: a table without a primary key, or a key holding
// NULL, which only a file from outside can bring. Such an entry is undone by
// exchanging the connection, as before; both kinds mix in one history.
#pragma once

#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "sesi/sesi.h"

namespace inti {

inline constexpr std::size_t BATAS_URUNGAN = 50;
// Steps that each hold a whole copy of the project (a file whose rows the
// change recorder cannot see): a few, or fifty copies of a large project
// would take gigabytes.
inline constexpr std::size_t BATAS_URUNGAN_SALINAN = 4;
inline constexpr std::string_view PESAN_SATU_PROYEK =
    "Operasi ini tidak tersedia di Poltevra RAB (satu berkas = satu proyek).";

// A private in-memory copy of the main database behind `koneksi`, foreign keys on.
Hasil<Db> ambil_cuplikan(const Db& koneksi);

// Refuses multi-project names, needs an open project, writes its id into the
// arguments, and for a recorded write keeps its change on success (undo) or
// takes it back on failure.
HasilOperasi jalankan_proyek(Sesi& sesi, std::string_view nama, const json& args);

// "urungkan" and "ulangi".
HasilOperasi urungkan(Sesi& sesi, const json& args);
HasilOperasi ulangi(Sesi& sesi, const json& args);

}  // namespace inti
