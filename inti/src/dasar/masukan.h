// What enters the estimate from outside the screens' checks: amounts (from
// operations, project files, libraries) and JSON stored in the database or
// read from a file. One rule for each, on every path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dasar/lib.h"

namespace inti {

// Amounts that enter the estimate: prices in rupiah, volumes, coefficients.
// Each kind has a largest value no real estimate comes near (the largest
// state works cost a few trillion rupiah), so that a product of a volume, a
// coefficient and a price always stays finite.
enum class JenisBesaran { uang, volume, koefisien };
inline constexpr double UANG_MAKS = 1e15;
inline constexpr double VOLUME_MAKS = 1e12;
inline constexpr double KOEFISIEN_MAKS = 1e6;
constexpr double nilai_maks(JenisBesaran j) {
  return j == JenisBesaran::uang ? UANG_MAKS : j == JenisBesaran::volume ? VOLUME_MAKS : KOEFISIEN_MAKS;
}
// None when `x` is from 0 to the kind's largest value; otherwise the
// message: `label` followed by what is wrong (an infinity is too large or
// negative, not-a-number is no number).
std::optional<std::string> cacat_nilai(std::string_view label, double x, JenisBesaran jenis);

// JSON read back from the project database or a file nests no deeper than a
// request may: what we store came in through requests.
inline constexpr int KEDALAMAN_MAKS_SIMPANAN = KEDALAMAN_MAKS_PERMINTAAN;
// Stored JSON text within KEDALAMAN_MAKS_SIMPANAN levels. Text that is no
// JSON or nests deeper gives a discarded value, so every reader treats a
// too-deep value exactly as it treats damaged text.
json urai_json_simpanan(std::string_view teks);

}  // namespace inti
