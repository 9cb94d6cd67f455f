// Built-in JSON documents, embedded into the program at build time.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace inti {

// Every embedded file as (file name, contents), in file-name order of the build.
const std::vector<std::pair<std::string_view, std::string_view>>& tabel_dokumen_bawaan();
// The contents of one built-in document by its file name, or none.
std::optional<std::string_view> dokumen_bawaan(std::string_view nama);

}  // namespace inti
