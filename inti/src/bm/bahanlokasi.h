// Delivered-to-site price of a bulk road material: the source price plus
// loading (loader rental ÷ its output) plus haulage (dump-truck rental ÷ its
// output) plus other costs, in the material's own unit (m³ or ton).
#pragma once

#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::bm {

// The saved inputs, an object of entries per material code; an entry's
// "pemuat" and "truk" name the equipment codes it was computed with.
inline constexpr std::string_view KUNCI_META_BAHAN_LOKASI = "bahan.lokasi";
// The saved inputs per material code (meta "bahan.lokasi"); no row or no JSON reads as {}.
HasilOperasi baca_bahanlokasi_tersimpan(const Db& db);
// Defaults, overlaid by the saved entry of the material, overlaid by args "p".
HasilOperasi lengkapi_isian_bahanlokasi(const Db& db, std::string_view kode, const json& args);
// Computes from the inputs as given; reads `harga`, writes nothing.
HasilOperasi hitung_bahanlokasi(const Db& db, std::string_view proyek_id, std::string_view kode, const json& isian);
// [key, label, default or null] of the fourteen numeric inputs, in screen order.
json daftar_isian_bahanlokasi();
// The analyses in force, recomputed from their saved inputs, by material code.
HasilOperasi susun_cetak_bahanlokasi(const Db& db, std::string_view proyek_id);

}  // namespace inti::bm
