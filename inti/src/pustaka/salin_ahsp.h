// Copying analyses into a project: a library analysis with its components
// and, for every component without one, a base-price row of the project.
// None of these opens a savepoint; callers run them inside their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "pustaka/harga_acuan.h"
#include "dasar/lib.h"

namespace inti {

// An analysis of the field's built-in library; nothing happens when the code
// is already in the project. New components are priced for the location.
HasilKosong salin_ahsp_pustaka(const Db& koneksi, const KepalaProyek& kepala, std::string_view kode,
                               const SumberAcuan& acuan = acuan_bawaan());
// An analysis of the user library ("Pustaka perusahaan"), keeping its
// component order values.
HasilKosong salin_ahsp_perusahaan(const Db& koneksi, const KepalaProyek& kepala, std::string_view kode,
                                  const SumberAcuan& acuan = acuan_bawaan());

// Library analyses a project keeps from an earlier version of the library,
// as {code: version} in meta: opening a file made on an earlier library keeps
// its analyses (its total stays), and the notes, the search and the label
// must still say where each came from.
inline constexpr std::string_view META_ANALISA_LAMA = "pustaka.analisa_lama";
// The map; an empty object when there is none.
Hasil<json> baca_analisa_lama(const Db& koneksi);
// The version of the library a kept analysis was copied from, when earlier.
std::optional<std::string> versi_analisa_lama(const json& peta, std::string_view kode);
// The project's library label: today's version, then the earlier versions
// kept analyses come from ("SE47-2026-r5 (sebagian analisa dari SE182-2025-r1)").
std::string label_pustaka(std::string_view versi, const json& peta);
// The library version a label names first.
std::string versi_label(std::string_view label);
// Stores the map and the label that goes with it.
std::optional<GalatDb> simpan_analisa_lama(const Db& koneksi, std::string_view proyek_id, std::string_view versi,
                                           const json& peta);

// What the caller knows of a component when no library does.
struct CadanganKomponen {
  std::string nama;
  std::string satuan;
  std::string jenis;
};

// Gives a component code a price row when it has none: from the built-in
// library of the field, else the user library, else the caller's fallback.
HasilKosong pastikan_harga_komponen(const Db& koneksi, const KepalaProyek& kepala, std::string_view kode,
                                    const std::optional<CadanganKomponen>& cadangan,
                                    const SumberAcuan& acuan = acuan_bawaan());

}  // namespace inti
