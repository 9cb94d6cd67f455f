// Project files on disk: making a working database, creating a project,
// opening a project file into memory and saving the working database.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "dasar/db.h"
#include "dasar/edisi.h"
#include "dasar/lib.h"
#include "sesi/sesi.h"

namespace inti {

inline constexpr std::string_view PESAN_SKEMA_ASING =
    "Berkas ini memuat trigger atau view yang bukan bagian dari berkas proyek Poltevra, jadi tidak dibuka.";

// An empty in-memory project database for the edition: schema at the current
// version, the edition's application id and "edisi" row.
Hasil<Db> buat_basis_kerja(const Edisi& edisi);
// Every row whose amount lies outside what an estimate can hold (the same
// limits as every write), each with a key that names the row.
Hasil<std::vector<NilaiCacat>> cari_nilai_cacat(const Db& kerja);
// The refusal for the first row in `sesudah` not already in `dikenal`: a
// write may leave rows the file came with, never add one.
std::optional<std::string> nilai_cacat_baru(const std::vector<NilaiCacat>& sesudah, const std::vector<NilaiCacat>& dikenal);
// A new project ("proyek.buat" with the request's arguments, field forced to the edition's).
Hasil<ProyekTerbuka> berkas_baru(const Edisi& edisi, const json& args);
// Loads a project file into a working database; the file itself is only read.
Hasil<ProyekTerbuka> berkas_buka(const Edisi& edisi, const std::string& jalur);
// Removes what saves cut short left in `folder` (a project file's temporary
// copy and its journal); a copy a running save holds is left alone.
void bersihkan_sisa_simpan(const std::filesystem::path& folder);
// How long a save waits while another window saves to the same file.
inline constexpr std::chrono::milliseconds TUNGGU_SIMPAN_LAIN{10000};
// Writes the working database to `tujuan` through a temporary copy with the
// "ringkas" summary; on success the project's origin becomes that file, and
// the answer holds notes for the user on what the save found beside the
// target (a journal of an unfinished transaction and what became of it).
// A save of the same target by another window is waited for up to `tunggu`,
// then refused in plain words.
Hasil<std::vector<std::string>> berkas_simpan(ProyekTerbuka& proyek, const std::string& tujuan,
                                              std::chrono::milliseconds tunggu = TUNGGU_SIMPAN_LAIN);
// The id of the oldest project of the database; "Berkas tidak berisi proyek." when there is none.
Hasil<std::string> proyek_pertama(const Db& koneksi);
// Refuses a database whose schema holds triggers or views: ours has none, so
// any would be code from whoever made the file.
HasilKosong periksa_skema_asing(const Db& koneksi);

}  // namespace inti
