/*
 * Finds an embedded document by exact name, scanning the table linearly.
 */
#include "dasar/data_bawaan.h"

namespace inti {

std::optional<std::string_view> dokumen_bawaan(std::string_view nama) {
  for (const auto& [n, isi] : tabel_dokumen_bawaan())
    if (n == nama) return isi;
  return std::nullopt;
}

}  // namespace inti
