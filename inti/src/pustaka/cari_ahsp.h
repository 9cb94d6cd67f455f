// Finding analyses and showing them priced for the project: "ahsp.cari"
// over the project's own analyses, the company library and the built-in
// library; "ahsp.rinci" and "ahsp.lihat" for one analysis with its
// components. All three only read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "pustaka/harga_acuan.h"
#include "dasar/lib.h"
#include "pustaka/pustaka.h"

namespace inti {

// "ahsp.cari": {"proyek_id"?, "sektor"?, "q"?, "sumber"?, "batas"?} →
// {"catatan", "hasil", "jumlah", "versi"}. Each hit priced for the project
// also says whether every component has a price ("lengkap"; null unpriced).
HasilOperasi ahsp_cari(const Db& koneksi, const json& args, const SumberAcuan& acuan = acuan_bawaan());
// "ahsp.rinci": {"proyek_id", "kode"} → an analysis of the project priced
// from the project's price list.
// Each component without a price carries "tanpa_harga": true and
// "alasan_tanpa_harga" (as does "ahsp.lihat").
HasilOperasi ahsp_rinci(const Db& koneksi, const json& args, const SumberAcuan& acuan = acuan_bawaan());
// "ahsp.lihat": {"proyek_id", "kode"} → the project's analysis when the code
// is in use, else a preview of the library analysis.
HasilOperasi ahsp_lihat(const Db& koneksi, const json& args, const SumberAcuan& acuan = acuan_bawaan());

// Whether the project's copy of a library analysis is still the library's:
// the same description, unit and lines.
Hasil<bool> analisa_sama_pustaka(const Db& koneksi, std::string_view proyek_id, const Pustaka& p,
                                 const AhspPustaka& a);

// One row (kode, nama, satuan, koef, harga, jenis, …) as a component object.
HasilOperasi baris_komponen_rinci(const Kueri& q);
// The library, or "Pustaka AHSP sektor … belum tersedia." without one.
Hasil<const Pustaka*> pustaka_sektor_wajib(const Pustaka* pustaka, std::string_view sektor);
// "Normatif" or "Informatif" for a water-resources code listed in annex IV.
std::optional<std::string> status_lampiran(std::string_view sektor, std::string_view kode);
std::optional<std::string> status_lampiran(const json& lampiran, std::string_view sektor, std::string_view kode);

}  // namespace inti
