// The mobilisation breakdown of road pay item 1.2: rows in five groups whose
// total becomes the price of the lump-sum component LS.1.2.
#pragma once

#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::bm {

// How an equipment travels to site, by keywords of its name.
std::string cara_angkut_alat(std::string_view nama);
// The saved rows, or default rows from the project's estimate, schedule and
// equipment; with the total, the price of LS.1.2 and whether item 1.2 exists.
HasilOperasi mobilisasi_baca(const Db& db, const json& args);
// A row with a positive volume and no positive price.
bool baris_belum_berharga(const json& baris);

}  // namespace inti::bm
