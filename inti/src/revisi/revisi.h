// Revisions: frozen snapshots of the estimate (CuplikanRab), the comparison
// of any two states of it (HasilBanding) and the status of the newest
// revision against the current estimate (StatusRevisi).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

struct RabRinci;

// The reference that names the current estimate; the empty text does too.
inline constexpr std::string_view RUJUKAN_KINI = "kini";
inline constexpr std::string_view LABEL_RAB_KINI = "RAB kini";
inline constexpr std::string_view PESAN_REVISI_TIDAK_ADA = "Revisi tidak ditemukan.";
inline constexpr std::string_view PESAN_DATA_REVISI_RUSAK = "Data revisi rusak.";

struct RevisiTersimpan {
  int64_t nomor = 0;
  std::string nama;
  std::string tanggal;
  json data;
};

// One side of a comparison: the label shown for it and its snapshot.
struct SisiBanding {
  std::string label;
  json cuplikan;
};

struct RevisiTerakhir {
  std::string id;
  int64_t nomor = 0;
};

// "Rev. " followed by the number.
std::string label_revisi(int64_t nomor);
// "Usulan awal" for 0, "Perbaikan ke-n" otherwise.
std::string nama_revisi_bawaan(int64_t nomor);

// The current estimate as a snapshot. `rab`, when given, is the estimate the
// caller has just computed on the same connection, so it is not computed twice.
HasilOperasi buat_cuplikan_rab(const Db& koneksi, std::string_view proyek_id, const json* rab = nullptr);
Hasil<RevisiTersimpan> muat_revisi(const Db& koneksi, std::string_view proyek_id, std::string_view revisi_id);
Hasil<SisiBanding> muat_sisi_banding(const Db& koneksi, std::string_view proyek_id, std::string_view rujukan,
                                     bool sertakan_status);
Hasil<std::optional<RevisiTerakhir>> revisi_terakhir(const Db& koneksi, std::string_view proyek_id);

// Compares two loaded sides; fails only when a snapshot lacks its lists.
HasilOperasi banding_cuplikan(const SisiBanding& dari, const SisiBanding& ke);
// `hanya_berubah` leaves the unchanged items out of `item` (the printed and
// the workbook comparison list only the changed ones); the summary and the
// section totals are the same.
HasilOperasi banding_revisi(const Db& koneksi, std::string_view proyek_id, std::string_view dari,
                            std::string_view ke, bool sertakan_status, bool hanya_berubah = false);
// `rab` as for `buat_cuplikan_rab`.
HasilOperasi status_revisi_terakhir(const Db& koneksi, std::string_view proyek_id, const json* rab = nullptr);
// The same against the estimate's records, for the status after every change.
HasilOperasi status_revisi_rinci(const Db& koneksi, std::string_view proyek_id, const RabRinci& rab);
bool cocok_rujukan_kini(const std::vector<std::string>& revisi_ids, std::string_view rujukan);

}  // namespace inti
