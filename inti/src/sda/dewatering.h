// Pump operating hours from the schedule: the span of the wet works times the
// pumping hours per day times the number of pumps, written on request as the
// volume of a chosen pump-operation item.
#pragma once

#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "jadwal/durasi.h"

namespace inti::sda {

// The `ket` of the back-up row this tool writes; applying again replaces only it.
inline constexpr std::string_view KET_DEWATERING = "Dari jadwal (rentang pekerjaan basah)";

bool jenis_pekerjaan_basah(const TugasJadwal& t);
bool ada_pompa_terpilih(const json& pompa, std::string_view id);
// Both operations; "pakai" in the arguments says whether to write.
HasilOperasi sda_dewatering_hitung(const Db& db, const json& args);

}  // namespace inti::sda
