// Quality tests of the water-resources field: the two tests the regulation
// text prescribes, for compaction and for concrete work.
#pragma once

#include <optional>
#include <string_view>

#include "dokumen/uji_mutu.h"

namespace inti::sda {

// The note shown with every water-resources plan.
extern const char* const CATATAN_UJI_SDA;

// The proposal for one item from its analysis code's work kind and its unit.
std::optional<UsulanUjiMutu> usulan_uji_sda(std::string_view item_id, std::string_view kode,
                                            std::string_view satuan);

}  // namespace inti::sda
