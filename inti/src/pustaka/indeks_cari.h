// A full-text index of a library's descriptions (SQLite FTS5, ranked by
// bm25) over the stemmed words, the head word of each description weighted
// apart. The search's own passes rank what matches every keyword; this index
// answers a line whose words only partly meet the library's, where those
// passes find nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/normal.h"
#include "pustaka/pustaka.h"

namespace inti {

// A word as the index holds it: its root (`akar_kata`), marks other than
// letters and digits made "_" so that "fc21,7" and "1/2" stay one word.
std::string kata_indeks(std::string_view kata);

// The library positions of the analyses holding any form of any keyword,
// best bm25 first, at most `batas`. Empty without keywords.
std::vector<std::size_t> cari_indeks(const Pustaka& p, const std::vector<KataKunci>& kunci, std::size_t batas);

}  // namespace inti
