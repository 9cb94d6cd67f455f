// Places of the index table however they are written, and what a project
// without an index lacks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "berkas/proyek_op.h"
#include "dasar/db.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/pustaka.h"

namespace inti {

// The table's own spelling of a place however it is written: the decree's
// "Kabupaten …" / "Kab …" / "Kep.", the table's "Kab. …", and the spacing
// of earlier tables ("Batang Hari", "Palangka Raya") name the same place.
// `cari_ikk` and `provinsi_dari_lokasi` find a place by any of these.
std::optional<std::string> nama_lokasi_tabel(const std::vector<ProvinsiIkk>& tabel, std::string_view lokasi);
std::optional<std::string> nama_lokasi_tabel(std::string_view lokasi);

// What a project lacks to be priced from the reference prices: none when it
// has an index; else which place has none and how many prices stay at 0.
Hasil<std::optional<std::string>> pesan_tanpa_ikk(const Db& koneksi, const KepalaProyek& kepala,
                                                  const SumberAcuan& acuan = acuan_bawaan());

}  // namespace inti
