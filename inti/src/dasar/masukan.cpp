/*
 * Checks amounts against their kind's limit and parses stored JSON under a depth limit, reporting
 * failure through the returned value.
 */
#include "dasar/masukan.h"

#include <cmath>

namespace inti {

// NaN is tested first: it compares false with both bounds and would otherwise pass.
std::optional<std::string> cacat_nilai(std::string_view label, double x, JenisBesaran jenis) {
  const double maks = nilai_maks(jenis);
  std::string pesan(label);
  if (std::isnan(x)) return pesan + " harus angka.";
  if (x < 0) return pesan + " tidak boleh negatif.";
  if (x > maks) return pesan + " terlalu besar (paling besar " + format_angka(maks) + ").";
  return std::nullopt;
}

json urai_json_simpanan(std::string_view teks) {
  auto v = urai_json_terbatas(teks, KEDALAMAN_MAKS_SIMPANAN);
  return v ? std::move(*v) : json(json::value_t::discarded);
}

}  // namespace inti
