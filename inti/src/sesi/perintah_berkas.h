// The session's file commands: save, export a workbook, suggest its name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "sesi/sesi.h"

namespace inti {

// "berkas.simpan", "berkas.ekspor", "berkas.usulan_ekspor" (an open project is required by the caller).
HasilOperasi berkas_simpan_perintah(Sesi& sesi, const json& args);
HasilOperasi berkas_ekspor(Sesi& sesi, const json& args);
HasilOperasi berkas_usulan_ekspor(Sesi& sesi, const json& args);

// The project's name; the database error (wrapped by `galat_db`) also when
// the row is missing or the name is null.
Hasil<std::string> nama_proyek(const Db& koneksi, std::string_view proyek_id);
// `nama` inside `folder`, or none without a folder.
std::optional<std::string> jalur_dalam_folder(const std::optional<std::filesystem::path>& folder,
                                              std::string_view nama);
// `jalur` ending in `ekstensi`: kept when its extension equals it ignoring
// ASCII case, otherwise "." and the extension are appended.
std::string pastikan_ekstensi(std::string_view jalur, std::string_view ekstensi);

}  // namespace inti
