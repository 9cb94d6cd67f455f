// Files the user chooses: suggested names, writing a file whole through a
// temporary file, and picture files for the printed document.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dasar/lib.h"

namespace inti {

inline constexpr std::size_t UKURAN_GAMBAR_MAKS = 4 * 1024 * 1024;
inline constexpr std::size_t PANJANG_USULAN_MAKS = 80;
inline constexpr std::string_view AKHIRAN_SEMENTARA = ".menyimpan";

// The project's name made fit for a file name: characters that Windows
// refuses and control characters become blanks, white space runs collapse,
// at most 80 characters; "Proyek" when nothing is left.
std::string usulan_nama_berkas(std::string_view nama);

// Writes `isi` to `tujuan` + ".menyimpan", flushes it to disk and renames it
// over `tujuan`. On failure the temporary file is removed, `tujuan` is left as
// it was, and the system's error text is returned.
std::optional<std::string> tulis_atomik(const std::filesystem::path& tujuan, std::string_view isi);
// `tulis_atomik` for an exported workbook, failing with the message users see.
std::optional<std::string> tulis_berkas_ekspor(const std::filesystem::path& tujuan, std::string_view isi);
// Flushes a written file to disk; the system's error text on failure.
std::optional<std::string> sinkronkan_berkas(const std::filesystem::path& jalur);

// A JPEG, PNG or WebP file of at most 4 MB as a data URL; the kind is read
// from the content, never from the name.
Hasil<std::string> baca_gambar(const std::string& jalur);

// Whether `jalur` names a regular file (links followed). Looked at before a
// path from the user is opened: a FIFO or a device would block the engine.
bool berkas_biasa(const std::string& jalur);
// Why no file can be written at `jalur`, in words the user can act on (the
// target is a folder or no regular file, its folder does not exist); none
// when it can. Looked at before anything opens the path.
std::optional<std::string> alasan_tujuan_ditolak(const std::string& jalur);

// Stands for "not a regular file" where an errno value is expected.
inline constexpr int GALAT_BUKAN_BERKAS_BIASA = -1;
// The text of errno, for the messages that quote the system's error.
std::string teks_galat_sistem(int kode);
// What the system and the database say of a full disk.
inline constexpr std::string_view TEKS_DISK_PENUH = "ruang disk habis";
// A write past the size limit the system puts on one file (EFBIG).
inline constexpr std::string_view TEKS_BATAS_UKURAN = "melebihi batas ukuran berkas di sistem ini";
// The message of a failed write: `awalan` and the error text, except for a
// full disk, which the message names first because that is what to mend.
std::string pesan_gagal_tulis(std::string_view awalan, std::string_view galat);
// The same for a database error of a save (SQLite's SQLITE_FULL is a full disk).
// `errno_sistem`: the system's errno behind the failure (sqlite3_system_errno), 0 when unknown.
std::string pesan_gagal_tulis_db(const GalatDb& g, int errno_sistem = 0);
// Reads at most `batas` bytes; a file longer than that comes back with
// `batas` + 1 bytes, so the caller can tell it is too big without holding it all.
// None on failure, with errno (or GALAT_BUKAN_BERKAS_BIASA) in `galat`.
std::optional<std::string> baca_terbatas(const std::string& jalur, std::size_t batas, int& galat);
// Writes all of `isi` to an open descriptor; the system's error text on failure.
std::optional<std::string> tulis_semua(int fd, std::string_view isi);

}  // namespace inti
