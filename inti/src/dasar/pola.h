// Regular expressions: PCRE2 in UTF + UCP mode (Unicode \d, \s, \b and
// look-around). A pattern is compiled once and shared read-only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dasar/lib.h"

namespace inti {

class Pola {
 public:
  // The compiled pattern, or the engine's error text with its offset.
  static Hasil<Pola> kompilasi(std::string_view pola);
  // For the fixed patterns of the program: a pattern that does not compile is a
  // programming error and throws.
  static Pola pasti(std::string_view pola);

  // Whether the pattern matches anywhere in the text; none when the engine
  // reports an error (for example a text that is not valid UTF-8).
  std::optional<bool> cocok(std::string_view teks) const;
  // The text of capture group `grup` of the leftmost match; none when there is
  // no match, the group did not take part or the engine reports an error.
  std::optional<std::string> tangkap(std::string_view teks, int grup) const;
  // Every non-overlapping match, left to right, replaced by `pengganti`
  // ("$1" or "${1}" for a group); none when the engine reports an error.
  std::optional<std::string> ganti_semua(std::string_view teks, std::string_view pengganti) const;
  // The byte range [mulai, akhir) of every non-overlapping match, left to
  // right; none when the engine reports an error.
  std::optional<std::vector<std::pair<std::size_t, std::size_t>>> semua_cocok(std::string_view teks) const;

 private:
  struct Kode;
  std::shared_ptr<const Kode> kode_;
};

}  // namespace inti
