// Replacing an item's analysis: a preview of the item and the project total
// before and after (the attachment is tried and rolled back), the swap itself,
// and a new item description that keeps the preparer's wording and rewrites
// only the grades it mentions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// One grade mentioned in a text: concrete strength, mix ratio, mortar type,
// asphalt mix, class or steel grade.
struct SebutanMutu {
  std::string kunci;       // the normalised key compared between texts
  std::string_view jenis;  // "beton", "campuran", "mortar", "aspal", "kelas", "baja"
  std::size_t mulai = 0;   // byte range in the text, end exclusive
  std::size_t akhir = 0;
};

struct UsulanUraian {
  std::string uraian_usul;
  bool ganti_uraian = false;
  std::string alasan;
};

// The mentions by kind (in the fixed kind order), then in text order.
std::vector<SebutanMutu> normalkan_teks_mutu(std::string_view teks);
UsulanUraian usulkan_uraian_mutu(std::string_view uraian_item, const std::optional<std::string>& uraian_lama,
                                 std::string_view uraian_baru);
// Lower case, white space runs as one blank, ends trimmed.
std::string kecilkan_rapikan_teks(std::string_view teks);
bool uraian_sama_longgar(std::string_view a, std::string_view b);

// The item's figures and the project's totals from the estimate.
HasilOperasi ringkas_item_rab(const Db& db, std::string_view proyek_id, std::string_view item_id);
// The description of a project analysis; none also when the read fails.
std::optional<std::string> baca_uraian_ahsp(const Db& db, std::string_view proyek_id, std::string_view kode);

HasilOperasi item_ganti_pratinjau(const Db& db, const json& args);
HasilOperasi item_ganti_ahsp(const Db& db, const json& args);

}  // namespace inti
