// The recent-projects list, "terakhir.json" in the application-data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "dasar/lib.h"
#include "sesi/sesi.h"

namespace inti {

inline constexpr std::size_t BATAS_TERAKHIR = 12;

std::optional<std::filesystem::path> jalur_terakhir(const Sesi& sesi);
// The list as stored; a missing, unreadable or malformed file reads as [].
json baca_terakhir(const Sesi& sesi);
// Puts `jalur` first with the open project's name and total; never fails.
void catat_terakhir(const Sesi& sesi, const std::string& jalur);
// The list without the objects whose "jalur" is `jalur`.
json hapus_terakhir(json daftar, const std::string& jalur);

// "berkas.terakhir" and "berkas.terakhir_hapus".
HasilOperasi berkas_terakhir(Sesi& sesi, const json& args);
HasilOperasi berkas_terakhir_hapus(Sesi& sesi, const json& args);

}  // namespace inti
