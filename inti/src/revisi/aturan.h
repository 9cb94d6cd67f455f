// The rules by which an estimate's amounts have been rounded. A revision
// keeps the figures of the rule it was made under and is compared under that
// rule, so that a change of rule alone never reads as a change the user made.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

enum class AturanHitung {
  // Amounts of items and the VAT in whole rupiah, analysis lines in cents,
  // coefficients to six decimals.
  sekarang,
  // Before that: nothing rounded but the unit price (to its step) and the
  // total (to thousands).
  tanpa_pembulatan,
};

// The rule a stored snapshot was computed by. Under today's rule every item
// amount and the VAT are whole rupiah; a snapshot holding a fraction of a
// rupiah in either was made under the earlier one.
AturanHitung aturan_cuplikan(const json& cuplikan);

// The current estimate computed under the earlier rule, from the same items,
// analyses, prices and project settings: the unit price per item id and the
// rounded total.
struct RabAturanLama {
  std::unordered_map<std::string, double> hs;
  double dibulatkan = 0;
};
// Kept while the tables it reads stay as they were.
Hasil<std::shared_ptr<const RabAturanLama>> hitung_rab_aturan_lama(const Db& koneksi, std::string_view proyek_id);

// Opening a project whose newest revision was made under the earlier rule:
// the one notice, in plain words, that totals are now computed by today's rule
// and by how much the rounded total moved for it. Nothing when the newest
// revision is of today's rule, or the notice was given for this revision
// before (the project records it, so a saved file does not tell again).
Hasil<std::optional<std::string>> beritahu_aturan_hitung(const Db& koneksi, std::string_view proyek_id);

}  // namespace inti
