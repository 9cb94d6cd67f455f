// The budget ceiling (pagu anggaran) of the project and where the current
// estimate stands against it (PosisiPagu). Exceeding it is reported, never refused.
#pragma once

#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

inline constexpr std::string_view PESAN_PAGU_TIDAK_SAH = "Pagu harus angka lebih dari 0 (Rp).";

// The stored record, any JSON value; the default record when none is stored
// or its text is no JSON. Fails only on a database error.
HasilOperasi baca_pagu(const Db& koneksi);
// `rab`, when given, is the estimate the caller has just computed on the same
// connection, so it is not computed twice.
HasilOperasi pagu_posisi(const Db& koneksi, std::string_view proyek_id, const json* rab = nullptr);

}  // namespace inti
