// The per-item schedule record kept in meta "jadwal.rinci": each item's
// duration settings and, once a computed schedule is applied, its results.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// One explicit predecessor link of an item.
struct PendahuluTugas {
  std::string id;
  std::string j = "FS";
  double lag = 0;
};

// None for no row and for a text that is not JSON; a database error fails.
Hasil<std::optional<json>> baca_jadwal_rinci(const Db& db);
// The same as an object (empty for no row or a text that is no JSON object),
// shared: the schedule pass reads it on every call while it seldom changes, so
// the last text read is kept parsed and given again while the stored text is
// the same.
Hasil<std::shared_ptr<const json>> baca_jadwal_rinci_bersama(const Db& db);
// Stores the document compactly with keys in ascending order.
HasilKosong simpan_jadwal_rinci(const Db& db, const json& dok);

// A document that is not an object reads as an empty one.
json rinci_sebagai_objek(std::optional<json> dok);
// Whether a computed schedule is applied: the document holds `hasil`, whatever its value.
bool rinci_ada_hasil(const std::optional<json>& dok);
// The settings of one item (an empty object when absent or not an object).
const json& atur_item(const json& dok, const std::string& item_id);

// The readers of one item's settings; each gives none when the stored value does not count.
std::optional<std::string> atur_cara(const json& atur);
std::optional<double> atur_hari(const json& atur);
// Crews: at least 0.5 counts, capped at 50.
std::optional<double> atur_regu(const json& atur);
// Units per crew of one piece of equipment: at least 1 counts, capped at 20; else 1.
double atur_unit_alat(const json& atur, const std::string& nama);
std::optional<double> atur_mulai_min(const json& atur);
// The explicit predecessor list: none when `pend` is not a list (then the rules apply).
std::optional<std::vector<PendahuluTugas>> atur_pendahulu(const json& atur);

}  // namespace inti
