#include "aset.h"

#include <array>

namespace aplikasi {

namespace {
struct JenisBerkas {
  std::string_view akhiran;
  std::string_view mime;
};

constexpr std::array<JenisBerkas, 17> TABEL_MIME{{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".wasm", "application/wasm"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain"},
}};
constexpr std::string_view MIME_LAIN = "application/octet-stream";
}  // namespace

std::string_view jenis_mime(std::string_view jalur) {
  for (const auto& j : TABEL_MIME)
    if (jalur.ends_with(j.akhiran)) return j.mime;
  return MIME_LAIN;
}

bool mime_teks(std::string_view mime) {
  return mime.starts_with("text/") || mime == "application/json" || mime == "image/svg+xml";
}

inti::Hasil<KonteksCangkang> bangun_konteks() {
  KonteksCangkang k;
  for (const auto& [jalur, isi] : tabel_aset()) k.aset.emplace(jalur, Aset{isi, jenis_mime(jalur)});
  if (!k.aset.contains(HALAMAN_AWAL)) return inti::gagal("Layar bawaan tidak lengkap: " + std::string(HALAMAN_AWAL));
  return k;
}

std::optional<Aset> cari_aset(const KonteksCangkang& k, std::string_view jalur) {
  while (jalur.starts_with('/')) jalur.remove_prefix(1);
  if (jalur.empty()) jalur = HALAMAN_AWAL;
  const auto it = k.aset.find(jalur);
  if (it == k.aset.end()) return std::nullopt;
  return it->second;
}

}  // namespace aplikasi
