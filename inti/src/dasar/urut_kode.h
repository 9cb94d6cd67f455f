// The order of codes (prices, analyses): the numbers in a code count as
// numbers, so M.2 comes before M.10 and 1.2.9 before 1.2.10.
#pragma once

#include <sqlite3.h>

#include <string_view>

namespace inti {

// Negative, zero or positive as `a` comes before, with or after `b`. Runs of
// digits compare by their value, everything else byte by byte; codes that
// differ only in leading zeros ("M.01", "M.1") fall back to the byte order,
// so only equal codes compare equal.
int banding_kode(std::string_view a, std::string_view b);

inline bool kode_sebelum(std::string_view a, std::string_view b) { return banding_kode(a, b) < 0; }

// The collation "KODE" on a connection: `ORDER BY kode COLLATE KODE`.
inline constexpr const char* KOLASI_KODE = "KODE";
int pasang_kolasi_kode(sqlite3* h);

}  // namespace inti
