// Price-adjustment coefficients of a multi-year unit-price contract,
// Hn = Ho × (a + b·Bn/Bo + …), derived from the cost structure of the estimate.
#pragma once

#include <string>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// The cost group of one requirement component (kode, jenis, nama).
std::string kelompok_penyesuaian(const json& komponen);
// The body of operation "penyesuaian.koefisien".
HasilOperasi penyesuaian_koefisien(const Db& db, const json& args);

}  // namespace inti
