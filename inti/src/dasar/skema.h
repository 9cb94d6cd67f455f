// The project database schema and its forward migrations.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"

namespace inti {

inline constexpr std::string_view FORMAT_PROYEK = "poltevra-rab-3";
inline constexpr int VERSI_SKEMA = 8;

// Prepares a connection as a project database: foreign keys on, base schema
// when empty, format and version checked, missing migration steps run.
std::optional<GalatDb> siapkan_skema(const Db& db);
// The format and version check alone (also used on a file before copying it).
std::optional<GalatDb> periksa_format_proyek(const Db& db);
std::optional<GalatDb> isi_meta_baru(const Db& db, std::string_view format, std::string_view ruang_id);

}  // namespace inti
