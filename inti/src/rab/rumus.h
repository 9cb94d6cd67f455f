// The fixed catalogue of quantity formulas a back-up row may use instead of
// length × width × height, with their evaluation and explanation texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dasar/lib.h"

namespace inti {

struct ParamRumus {
  std::string_view kode;   // key in the parameters object
  std::string_view label;  // shown at the input box and in messages
};

struct JenisRumus {
  std::string_view kode;
  std::string_view nama;
  std::string_view satuan;
  std::vector<ParamRumus> param;
  std::string_view label_jumlah;
  std::string_view petunjuk;  // empty: no hint
};

// The 17 formulas in catalogue order.
const std::vector<JenisRumus>& katalog_rumus();
// The entry of an exact key, or null.
const JenisRumus* cari_rumus(std::string_view kode);

struct HasilRumus {
  double nilai = 0;
  std::string info;  // the formula with the figures put in
};

// "Rumus <key> tidak dikenal." for a key outside the catalogue.
Hasil<HasilRumus> hitung_rumus(std::string_view jenis, const json& param);
Hasil<std::string> satuan_rumus(std::string_view jenis);
// A parameter's value; 0 when not given or not a number.
double ambil_param_rumus(const json& param, std::string_view kunci);

// "volume.rumus": the catalogue, or one evaluation when `jenis` is a text.
HasilOperasi volume_rumus(const json& args);

}  // namespace inti
