// Strict Base64 (RFC 4648 standard alphabet): padding required, no line
// breaks or other characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inti {

std::string base64_kode(std::string_view data);
// None for any text that is not canonical Base64.
std::optional<std::string> base64_urai(std::string_view teks);

// The picture type of bytes by their first bytes ("image/jpeg", "image/png"
// or "image/webp"); none for anything else, whatever it is labelled.
std::optional<std::string_view> kenali_gambar(std::string_view bita);

}  // namespace inti
