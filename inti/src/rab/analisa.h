// A project's analyses: the list with unit prices, own analyses (new or
// copied), their edits, removal, and the exchange with the user library; and
// the helpers these share (new codes, component lists, row readers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "berkas/proyek_op.h"

namespace inti {

// One component of an analysis as an edit gives it.
struct KomponenKoef {
  std::string kode;
  double koef = 0;
};
using DaftarKomponen = std::vector<KomponenKoef>;

// The prefix followed by one more than the largest number after the prefix
// among the codes the query lists, at least three digits ("AS.001",
// "KP.012"). `param`, when given, is bound as ?1.
Hasil<std::string> buat_kode_baru(const Db& db, std::string_view awalan, std::string_view kueri,
                                  std::optional<std::string_view> param = std::nullopt);
// The same numbering over many inserts of one prefix: the codes are read once,
// then every code inserted (renumbered or kept) moves the largest number on,
// so that a merge of n entries reads the table once instead of n times.
struct PenomorKode {
  std::string awalan;
  uint64_t terbesar = 0;
};
Hasil<PenomorKode> mulai_penomoran(const Db& db, std::string_view awalan, std::string_view kueri);
void catat_kode(PenomorKode& p, std::string_view kode);
Hasil<std::string> kode_berikut(PenomorKode& p);
// A new user-library component code ("KU.") that is also free in the
// project's price list and in every table keyed by component code, so that
// moving a component into the library never meets an existing row.
Hasil<std::string> buat_kode_komponen_pustaka(const Db& db, std::string_view proyek_id);
// Whether a component code already keys a price row, analysis component,
// breakdown, source or local-content share of the project.
Hasil<bool> kode_dipakai_proyek(const Db& db, std::string_view proyek_id, std::string_view kode);
// The purchase choices per resource code (the shopping list's rows).
inline constexpr std::string_view KUNCI_META_BELANJA_BARIS = "belanja.baris";
// Moves every setting kept in `meta` under resource code `lama` (and every
// name of it inside such settings) to `baru`.
HasilKosong pindahkan_pengaturan_kode(const Db& db, std::string_view lama, std::string_view baru);
// Moves a component to another code in every table keyed by component code,
// so that it keeps its price, breakdown, sources and local-content share, and
// with it the settings typed for it.
HasilKosong ganti_kode_komponen(const Db& db, std::string_view proyek_id, std::string_view lama, std::string_view baru);

// Drops from the map of analyses kept from an earlier library every code no
// item of the project uses any more (removed, or its items moved to another
// analysis), and rewrites the project's library label with what remains: the
// label names an earlier library only while the estimate holds its work.
HasilKosong rapikan_analisa_lama(const Db& db, std::string_view proyek_id);

// The analysis's origin (`sumber`), none when the project lacks it.
Hasil<std::optional<std::string>> baca_sumber_ahsp(const Db& db, const KepalaProyek& kepala, std::string_view kode);
// The `komponen` list of an edit: codes trimmed, coefficients read as numbers, none negative.
Hasil<DaftarKomponen> baca_komponen_koef(const json& args);
// Replaces the analysis's components; every code gets a price row first.
HasilKosong tulis_ulang_ahsp_komp(const Db& db, const KepalaProyek& kepala, std::string_view kode,
                                  const DaftarKomponen& komponen);
// (uraian, satuan) of a project analysis; a missing one is a database failure.
Hasil<std::pair<std::string, std::string>> baca_uraian_satuan_ahsp(const Db& db, std::string_view proyek_id,
                                                                   std::string_view kode);

// Row readers. A NULL or a value of another type where the row needs one is a database failure.
struct BarisAhsp {
  std::string kode, uraian, satuan, sumber;
  std::optional<std::string> asal;
  int64_t dipakai = 0;
};
Hasil<BarisAhsp> baca_baris_ahsp(const Kueri& q);
// kode, uraian, satuan, asal, diubah, count → the "pustaka.daftar" entry.
HasilOperasi baca_baris_analisa_pt(const Kueri& q);

struct KomponenHarga {
  std::string kode, nama, satuan, jenis;
  double harga = 0;
  int64_t kustom = 0;
};
// kode, nama, satuan, jenis, harga.
Hasil<KomponenHarga> baca_baris_harga(const Kueri& q);
// kode, nama, satuan, jenis, harga, kustom.
Hasil<KomponenHarga> baca_baris_harga_kustom(const Kueri& q);

HasilOperasi analisa_daftar(const Db& db, const json& args);
HasilOperasi analisa_buat(const Db& db, const json& args);
HasilOperasi pustaka_daftar(const Db& db, const json& args);
HasilOperasi analisa_ambil(const Db& db, const json& args);
HasilOperasi analisa_ubah(const Db& db, const json& args);
HasilOperasi analisa_hapus(const Db& db, const json& args);
HasilOperasi analisa_ke_pustaka(const Db& db, const json& args);

}  // namespace inti
