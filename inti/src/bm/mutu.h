// Quality-test rules of the road field: a table of analysis-code patterns
// carried by the built-in road clause template, first match wins.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/pola.h"
#include "dokumen/uji_mutu.h"

namespace inti::bm {

struct AturanUji {
  std::string pola_teks;
  Pola pola;
  std::string uji;
  double per = 0;
  std::string satuan;
  double min = 0;
  std::string catatan;
};

struct TabelAturanUji {
  std::vector<AturanUji> aturan;
  std::string catatan;
};

// Parses a rule document; a member of the wrong type or a pattern that does
// not compile throws `DataRusak`.
TabelAturanUji urai_aturan_uji(std::string_view teks);
// The rules of the built-in road template, built once per process.
const TabelAturanUji& muat_aturan_uji_bm();
// The proposal of the first rule whose pattern finds the analysis code.
std::optional<UsulanUjiMutu> usulan_uji_bm(const TabelAturanUji& tabel, std::string_view item_id,
                                           std::string_view kode);

}  // namespace inti::bm
