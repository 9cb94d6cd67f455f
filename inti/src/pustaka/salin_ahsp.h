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
