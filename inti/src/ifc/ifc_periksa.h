// The element volume check: the IFC file is re-read natively, every element's
// body is measured after its openings and cuts, and the screens' element
// records are corrected where the two disagree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dasar/lib.h"
#include "ifc/ifc_baca.h"

namespace inti {

struct SisiLuas {
  double samping = 0, atas = 0, bawah = 0;
};
struct UkuranSi {
  double l = 0, b = 0, h = 0;
};
struct HasilBentuk {
  bool lengkap = false;
  std::string alasan;  // why an incomplete result could not be measured
  double v = 0;        // net volume, m3
  std::optional<SisiLuas> luas;
  std::optional<UkuranSi> sec;
  std::optional<double> cap, capnz;
  bool kira = false;
};

// The beginning of the refusal of a model whose mapped items multiply past
// the reading's budget; unlike other reading failures it stops the import.
inline constexpr std::string_view PESAN_MODEL_RUMIT = "Model IFC terlalu rumit untuk dihitung";

// Every selected element's result, keyed by instance number; a model whose
// items multiply past the budget fails with PESAN_MODEL_RUMIT.
Hasil<std::unordered_map<std::uint32_t, HasilBentuk>> ukur_elemen_ifc(const ModelStep& m);

// Corrects `dokumen.elements[*].g` in place; the count of corrected volumes.
Hasil<std::uint32_t> baca_step_ifc(std::string_view berkas, json& dokumen);

}  // namespace inti
