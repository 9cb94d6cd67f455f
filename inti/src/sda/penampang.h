// Earthwork of a canal or river reach from cross-section areas measured at
// stations: segment volumes by the average-end-area rule, written on request
// into the back-up rows of a chosen cut item and fill item.
#pragma once

#include <optional>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::sda {

inline constexpr std::string_view KUNCI_META_PENAMPANG = "sda.penampang";
// The `ket` of the back-up rows this tool writes; placing again replaces only these.
inline constexpr std::string_view KET_PENAMPANG_SDA = "Dari penampang per patok";

// The stored document; {"patok": []} when nothing usable is stored.
Hasil<json> sda_baca_patok(const Db& db);
// The cut area of a station: "galian", else (b + m·h)·h from a trapezoid.
std::optional<double> luas_galian_patok(const json& patok);
// Segments and totals of the stations in list order.
HasilOperasi sda_hitung_volume_patok(const json& patok);
// The back-up row of one segment for one kind ("ag1"/"ag2" or "at1"/"at2").
json sda_baris_penampang(const json& segmen, std::string_view kunci_a1, std::string_view kunci_a2);

HasilOperasi sda_penampang_baca(const Db& db, const json& args);
HasilOperasi sda_penampang_simpan(const Db& db, const json& args);
HasilOperasi sda_penampang_pasang(const Db& db, const json& args);
// Read-only: what "sda.penampang_pasang" would do, per kind the chosen item
// {id, uraian, satuan, volume_lama, volume_baru}; nothing is written.
HasilOperasi sda_penampang_periksa(const Db& db, const json& args);

}  // namespace inti::sda
