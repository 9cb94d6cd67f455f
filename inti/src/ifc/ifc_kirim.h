// Sending model lines to the estimate ("ifc.kirim") and its helpers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "rab/volume.h"

namespace inti {

// The line's key, or "Baris model tanpa kunci.".
Hasil<std::string> kunci_baris_ifc(const json& baris);
// The quantity rows that read as rows, in order.
std::vector<BarisVolumeJson> baris_rincian_ifc(const json& rincian);
// The item linked to a line key, if any.
Hasil<std::optional<std::string>> cari_item_ifc(const Db& db, std::string_view proyek_id, std::string_view kunci);
// The item's analysis code, empty when it has none.
Hasil<std::string> ahsp_item(const Db& db, std::string_view item_id);

struct BagianUrut {
  std::string nama;
  double urut;
};
// `peringkat` is an object from section name to rank; other values are no rank.
std::optional<std::size_t> peringkat_lebih_tinggi(const std::vector<BagianUrut>& bagian, const json& peringkat,
                                                  double d);
Hasil<double> urut_bagian_baru(const Db& db, std::string_view proyek_id, const std::string& nama,
                               const json& peringkat);

}  // namespace inti
