// The schedule operations: the schedule document with its S-curve and the
// layout of all items by the sections' shares of the amount.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "jadwal/durasi.h"
#include "jadwal/kalender.h"
#include "jadwal/kontrak.h"
#include "jadwal/metode.h"

namespace inti {

// A schedule longer than this (a thousand years) can only come from damaged
// stored weeks: the document refuses it with a message instead of building
// weekly lists of that length.
inline constexpr int64_t BATAS_MINGGU_JADWAL = 52'180;
// The most contract weeks a user may type.
inline constexpr int64_t MINGGU_MAKS_ISIAN = 520;

// A weekly list as JSON; a value that is no finite number becomes null.
json daftar_angka(const std::vector<double>& v);
// Weekly values kept only where there is work: the weeks from the first to
// the last non-zero value. `awal` is the 0-based week of nilai[0].
struct RentangMinggu {
  int64_t awal = 0;
  std::vector<double> nilai;
};
// As JSON: {"awal": first week counted from 1, "nilai": [...]}; a week outside it carries 0.
json rentang_json(const RentangMinggu& r);
// The message for a schedule of `minggu` weeks beyond BATAS_MINGGU_JADWAL; none within it.
std::optional<std::string> galat_minggu_jadwal(int64_t minggu);

// The schedule document (DokumenJadwal) of one project. The documents' shape
// leaves out what only the schedule screen shows: the crew trials, the peak
// against the site limit, an item's single weekly weight beside its range.
// With `item_teks` the item list comes as JSON text written item by item
// (json_siap), which the print sends on as it stands.
HasilOperasi dokumen_jadwal(const Db& db, std::string_view proyek_id, BentukJadwal bentuk = BentukJadwal::layar,
                            bool item_teks = false);
// For each week i, the pair of its first and last calendar date texts.
json tanggal_minggu(int64_t mulai, int64_t n);
// The entries of a weekly list that exceed 1e-12, in week order.
std::vector<double> minggu_berbobot(const std::vector<double>& minggu);

struct JadwalTerapan {
  std::vector<TugasJadwal> tugas;
  double hari_kerja = 6;
};
// Computes the schedule from the stored settings, writes every item's start
// week and number of weeks, and stores the record with its new results.
Hasil<JadwalTerapan> terapkan_jadwal(const Db& db, std::string_view proyek_id, json& rinci);
// Re-applies a computed schedule after a calendar change; nothing without one.
HasilKosong segarkan_jadwal(const Db& db, std::string_view proyek_id);
// Upper-case item number → item id, the later of equal numbers winning.
std::unordered_map<std::string, std::string> indeks_nomor_item(const std::vector<TugasJadwal>& tugas);
// The predecessor text as typed, such as "II.3; II.4 SS+2; III.1 FF-1".
Hasil<std::vector<PendahuluTugas>> urai_pendahulu(std::string_view teks,
                                                  const std::unordered_map<std::string, std::string>& indeks);

}  // namespace inti
