// Unit names reduced to short canonical forms, and the net weight of a
// packaged good read from its description.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inti {

// The form that price-list matching compares: person-days, litres, pieces,
// bags, bars, sheets and hours first, then the forms of
// `normalkan_satuan_lanjut`.
std::string normalkan_satuan(std::string_view satuan);
// Metres, square and cubic metres, pieces, points, lump sums, kilograms and
// sheets; any other unit comes back lower-cased and stripped.
std::string normalkan_satuan_lanjut(std::string_view satuan);
// The package weight in kg stated in a description ("Semen Portland 50 kg"),
// when the first such figure lies in (0, 100].
std::optional<double> berat_kemasan_kg(std::string_view uraian);

}  // namespace inti
