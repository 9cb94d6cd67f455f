// Equipment productivity: the catalogue of eight equipment kinds with the
// cycle formulas of the road annex, and the own analyses made from them.
#pragma once

#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::bm {

// The derivations of own analyses, by analysis code; each names its machine
// ("alat") and its components ("koef", a list of {kode, koef}).
inline constexpr std::string_view KUNCI_META_PRODUKTIVITAS = "alat.produktivitas";

// Without "jenis" (or with a "jenis" that is no text) the catalogue; otherwise
// the capacity Q per hour of that kind and the coefficients 1 ÷ Q, P ÷ Q, M ÷ Q.
// Reads no database.
HasilOperasi produktivitas_hitung(const json& args);

// The handler of "produktivitas.buat_ahsp": an own analysis of the project
// (labour, foreman and the chosen machine per unit of work) and the record of
// its derivation under meta "alat.produktivitas".
HasilOperasi produktivitas_buat_ahsp(const Db& db, const json& args);

// The derivations of the analyses that still exist, ordered by analysis code,
// each with its current description, use count and equipment name.
HasilOperasi susun_cetak_produktivitas(const Db& db, std::string_view proyek_id);

}  // namespace inti::bm
