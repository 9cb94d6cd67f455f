// Equipment rental cost per working hour from sixteen parameters (ownership
// plus operating cost), shared by the road and water-resources editions, and
// the built-in road equipment document that supplies the road defaults.
#pragma once

#include <array>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::bm {

// The sixteen parameter keys, in the order the screens list them; also the
// only keys the save operations accept.
inline constexpr std::array<std::string_view, 16> KUNCI_SEWA = {"B",  "A",  "W",  "C",  "i",  "Pw", "Ms", "Mp",
                                                                "U1", "U2", "fh", "fi", "fj", "fk", "no", "nm"};

// Hourly cost of one machine. C is the residual value in rupiah, D the
// capital-recovery factor; every other member is rupiah per working hour.
// A member that overflowed or divided by zero is not finite.
struct BiayaSewaAlat {
  double C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, I = 0, J = 0, K = 0, L = 0, M = 0, P = 0, S = 0;
};

// The cost of one set of parameters (a JSON object of some of the KUNCI_SEWA
// keys, each a JSON number). A key that is missing or holds anything but a
// number takes its default: W 2000 (also when not above 0), `no` and `nm` 1,
// every other key 0. Any JSON value is accepted; it never fails.
BiayaSewaAlat hitung_biaya_sewa_alat(const json& parameter);
// The thirteen amounts as a JSON object; a value that is not finite is null.
json biaya_sewa_json(const BiayaSewaAlat& b);

// A built-in equipment document parsed as a JSON object; an empty object
// when it is missing or no object.
json urai_dokumen_alat(std::string_view nama);
// The built-in road equipment document ("sewa_umum", "sewa" per code,
// "produktivitas"), parsed on first use and kept for the life of the process.
const json& muat_parameter_bm();

// The user's rental parameters, an object of entries per equipment code.
inline constexpr std::string_view KUNCI_META_SEWA = "alat.sewa";

// Whether `k` is one of the KUNCI_SEWA keys.
bool kunci_sewa(std::string_view k);
// Checks one submitted parameter and writes it into the user's entry (null
// removes it). `umur_wajib`: an economic life "A" of 0 is refused, as the road
// edition wants; otherwise it is kept and the list asks for it.
HasilKosong terapkan_parameter_sewa(json& entri, const std::string& kunci, const json& nilai, bool umur_wajib);

// One `meta` value parsed as JSON; no row, NULL, or text that is no JSON (or
// nests deeper than a request may) reads as an empty object.
HasilOperasi baca_meta_json(const Db& db, std::string_view kunci);

struct ParameterSewaEfektif {
  json param;             // all sixteen keys
  bool lampiran = false;  // the built-in table has a row for the code
};
// General values, overlaid by the built-in row of the code, overlaid by the
// user's values kept in meta "alat.sewa".
Hasil<ParameterSewaEfektif> muat_parameter_sewa(const Db& db, std::string_view kode);

}  // namespace inti::bm
