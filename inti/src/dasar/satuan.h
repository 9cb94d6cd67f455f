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

// How a price per one unit becomes a price per another: the larger unit
// holds `faktor` of the smaller one; `bagi` when the price is per the larger.
struct KonversiSatuan {
  double faktor = 1;
  bool bagi = true;
};
// The conversion between two forms of `normalkan_satuan`: m3 and liter
// (1000), oh and jam (`jam_per_hari`), zak and kg (`kg_per_zak`, when a
// content is known). None for any other pair, and for equal forms.
std::optional<KonversiSatuan> konversi_satuan(std::string_view dari, std::string_view ke, double jam_per_hari,
                                              std::optional<double> kg_per_zak);
// A price per one `dari` as a price per one `ke`.
double harga_dikonversi(const KonversiSatuan& k, double harga);

}  // namespace inti
