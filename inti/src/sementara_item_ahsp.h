// Stand-in for adding an analysis-priced item until the estimate module
// offers it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db.h"
#include "lib.h"
#include "proyek_op.h"

namespace inti {

// Brings the analysis into the project when it is not there yet and appends
// the item at the end of the section; the analysis's description unless one is given.
Hasil<std::string> tambah_item_ahsp(const Db& koneksi, const KepalaProyek& kepala, std::string_view bagian_id,
                                    std::string_view kode, double volume, const std::optional<std::string>& uraian);

}  // namespace inti
