// STAND-IN until the estimate computation lands: that work replaces this file
// (and the includes of it) with the real `hitung_rab`.
#pragma once

#include <string_view>

#include "db.h"
#include "lib.h"

namespace inti {

// The estimate of a project. The stand-in answers the exact document of a
// project without sections (all sums 0, "Nol rupiah") and refuses anything
// else with "Perhitungan RAB belum tersedia.", never made-up figures.
HasilOperasi hitung_rab(const Db& koneksi, std::string_view proyek_id);

}  // namespace inti
