/*
 * Orders codes by walking both strings together, taking digit runs as whole numbers and other
 * bytes one at a time. The same comparison is handed to SQLite as a collation, so sorting in SQL
 * and in C++ agrees.
 */
#include "dasar/urut_kode.h"

#include <cstddef>

namespace inti {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The digit run starting at `i`, without its leading zeros; `i` moves past it.
std::string_view angka_di(std::string_view s, std::size_t& i) {
  std::size_t awal = i;
  while (i < s.size() && digit(s[i])) ++i;
  while (awal + 1 < i && s[awal] == '0') ++awal;
  // A run of zeros keeps its last one, so "00" gives "0" and not an empty text.
  return s.substr(awal, i - awal);
}

int tanda(int x) { return (x > 0) - (x < 0); }

int kolasi(void*, int na, const void* a, int nb, const void* b) {
  return banding_kode(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                      std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

}  // namespace

int banding_kode(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      const std::string_view x = angka_di(a, i), y = angka_di(b, j);
      // Without leading zeros the longer run is the larger number.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      // With equal lengths the text order is the numeric order, so no run can overflow an integer.
      if (int c = x.compare(y)) return tanda(c);
      continue;
    }
    const auto p = static_cast<unsigned char>(a[i]), q = static_cast<unsigned char>(b[j]);
    if (p != q) return p < q ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  // "M.01" and "M.1" both end here.
  return tanda(a.compare(b));
}

int pasang_kolasi_kode(sqlite3* h) { return sqlite3_create_collation_v2(h, KOLASI_KODE, SQLITE_UTF8, nullptr, kolasi, nullptr); }

}  // namespace inti
