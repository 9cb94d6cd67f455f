// Opening web links from the screens: only secure web links, handed to the
// desktop's URL handler without a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace aplikasi {

inline constexpr std::string_view PESAN_TAUTAN_DITOLAK = "Tautan tidak bisa dibuka.";

// At least 8 bytes, "https://" in lower case, and no blank, double quote,
// control character below U+0020 nor character from U+007F to U+009F.
bool tautan_diterima(std::string_view url);

// Starts xdg-open with the link as its only argument and does not wait for it.
// Gives the system's error text when the process cannot be started.
std::optional<std::string> buka_di_browser(const std::string& url);

}  // namespace aplikasi
