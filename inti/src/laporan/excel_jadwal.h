// The time schedule of the full workbook ("Jadwal", linked to "RAB" by
// formulas) and the S-curve chart drawn from its two plan rows ("Kurva S"),
// with the date texts and groupings they are built from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dasar/lib.h"
#include "laporan/excel.h"
#include "laporan/excel_tulis.h"

namespace inti {

// "7 Maret 2025" of "2025-03-07"; the day is 0 when it cannot be read.
std::string tanggal_panjang(std::string_view tanggal);
// "Maret 2025": the month clamped to 1..12 (1 when unreadable), the year as written.
std::string bulan_tahun(std::string_view tanggal);
// "7/3": day and month without leading zeros, 0 for an unreadable part.
std::string tanggal_pendek(std::string_view tanggal);
// "YYYY-MM" of the first date of week `minggu`; empty when that week has no date.
std::string kunci_bulan_minggu(const json& minggu_tanggal, std::size_t minggu);
// The section text of the first item of the last group, or none before the first group.
std::optional<std::string> bagian_kelompok_terakhir(const std::vector<const json*>* kelompok_terakhir);

// Width in pixels of the S-curve chart for that many weeks.
uint32_t lebar_grafik_kurva_s(int64_t jumlah_minggu);

// "Jadwal": gives the S-curve chart when the schedule has weeks.
Hasil<std::optional<xlsx::GrafikKombinasi>> tulis_lembar_jadwal(
    xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data, std::string_view rujukan_jumlah_rab,
    const std::unordered_map<std::string, std::string>& rujukan_item_rab);
// "Kurva S": the chart with its note.
HasilKosong tulis_lembar_kurva_s(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data,
                                 xlsx::GrafikKombinasi grafik);

}  // namespace inti
