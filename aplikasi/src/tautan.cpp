#include "tautan.h"

#include <glib.h>

namespace aplikasi {

namespace {
constexpr std::string_view AWALAN_AMAN = "https://";
constexpr std::size_t PANJANG_MINIMUM = 8;
constexpr unsigned char BYTE_DEL = 0x7F;
// U+0080..U+009F are encoded as 0xC2 followed by 0x80..0x9F.
constexpr unsigned char AWAL_C1 = 0xC2;
constexpr unsigned char C1_PERTAMA = 0x80;
constexpr unsigned char C1_TERAKHIR = 0x9F;

bool byte_terlarang(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b <= 0x20 || b == '"' || b == BYTE_DEL) return true;
  if (b == AWAL_C1 && i + 1 < s.size()) {
    const auto lanjut = static_cast<unsigned char>(s[i + 1]);
    return lanjut >= C1_PERTAMA && lanjut <= C1_TERAKHIR;
  }
  return false;
}
}  // namespace

bool tautan_diterima(std::string_view url) {
  if (url.size() < PANJANG_MINIMUM || !url.starts_with(AWALAN_AMAN)) return false;
  for (std::size_t i = 0; i < url.size(); ++i)
    if (byte_terlarang(url, i)) return false;
  return true;
}

std::optional<std::string> buka_di_browser(const std::string& url) {
  // An argument vector, never a shell; glib reaps the child itself.
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(url.c_str()), nullptr};
  GError* galat = nullptr;
  const gboolean ok = g_spawn_async(nullptr, argv, nullptr,
                                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                             G_SPAWN_STDERR_TO_DEV_NULL),
                                    nullptr, nullptr, nullptr, &galat);
  if (ok) return std::nullopt;
  std::string pesan = galat ? galat->message : "tidak diketahui";
  g_clear_error(&galat);
  return pesan;
}

}  // namespace aplikasi
