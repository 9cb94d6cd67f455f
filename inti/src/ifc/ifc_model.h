// The stored IFC model of a project: its document and source file kept
// gzip-compressed, the unpacking of .ifczip archives, and the file texts the
// screens send as Base64. Both come from other people, so every inflate is
// bounded by the size it claims and by the model limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// The largest source file (and .ifczip entry, and inflated blob) accepted.
inline constexpr std::uint64_t MAKS_BERKAS_IFC = 209'715'200;

// Bare Base64 or a data URL; "Data berkas tidak terbaca (base64)." otherwise.
Hasil<std::string> urai_base64_berkas(std::string_view teks);
// A single-member gzip stream at level 6.
Hasil<std::string> kemas_gzip(std::string_view data);
// The inflated bytes, or "Data model rusak: " and the reason.
Hasil<std::string> buka_gzip(std::string_view blob);
// The parsed document, or "Data model rusak.".
HasilOperasi buka_data_model(std::string_view data);
// The project's current `data` blob; none without a model.
Hasil<std::optional<std::string>> baca_data_sebelum(const Db& db, std::string_view proyek_id);

struct BerkasTerbuka {
  std::string nama;  // after the last "/"
  std::string isi;
};
// The first ".ifc" entry of an .ifczip archive, read whole and checked.
Hasil<BerkasTerbuka> buka_ifczip(std::string_view arsip);

}  // namespace inti
