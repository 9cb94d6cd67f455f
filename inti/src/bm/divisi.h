// Division order of a road bill of quantities: every item belongs in the
// section of the division its pay-item code names ("3.1.(1)" → division 3).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::bm {

inline constexpr uint64_t DIVISI_PERTAMA = 1;
inline constexpr uint64_t DIVISI_TERAKHIR = 10;

// The division an item's analysis code names, 1–10; none for codes without a
// point, with a non-numeric or out-of-range first number.
std::optional<uint64_t> nomor_divisi_item(std::string_view kode);
// The division a section's name begins with ("Divisi 3 – …" → 3), 1–10.
std::optional<uint64_t> nomor_divisi_bagian(std::string_view nama);
// "Divisi 3 – Pekerjaan Tanah dan Geosintetik"; only for 1–10.
std::string nama_bagian_divisi(uint64_t nomor);
Hasil<int64_t> hitung_item_bagian(const Db& db, std::string_view bagian_id);

HasilOperasi rab_periksa_divisi(const Db& db, const json& args);
HasilOperasi rab_susun_divisi(const Db& db, const json& args);

}  // namespace inti::bm
