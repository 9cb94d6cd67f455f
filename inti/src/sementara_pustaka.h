// STAND-IN until the built-in libraries and the location index table are
// loaded by the library module, which replaces this file. Until then no field
// has a library and no regency or city is listed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "proyek_op.h"

namespace inti {

// The version text of the field's built-in library, or none.
std::optional<std::string> versi_pustaka_sektor(std::string_view sektor);
// The province of a regency or city of the index table, or none.
std::optional<std::string> provinsi_dari_lokasi(std::string_view lokasi);
// The project's location cost index: the table's index of its `lokasi`,
// else the index typed into the project.
std::optional<double> ikk_efektif(const KepalaProyek& kepala);

}  // namespace inti
