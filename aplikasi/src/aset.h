// The built-in screens (the ui/ folder), compiled into the program and
// looked up by their path relative to it ("index.html", "js/host.js").
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "dasar/lib.h"

namespace aplikasi {

inline constexpr std::string_view HALAMAN_AWAL = "index.html";

struct Aset {
  std::string_view isi;
  std::string_view mime;  // without a charset parameter
};

// Every embedded file, path and bytes (generated at build time).
const std::vector<std::pair<std::string_view, std::string_view>>& tabel_aset();

// The media type for a path, from its extension.
std::string_view jenis_mime(std::string_view jalur);
// Text types are served with an explicit UTF-8 charset where a header allows it.
bool mime_teks(std::string_view mime);

// The index of the screens that the window and the harness serve from.
struct KonteksCangkang {
  std::map<std::string_view, Aset> aset;
};

// Fails when the page itself is missing.
inti::Hasil<KonteksCangkang> bangun_konteks();

// A request path ("/", "/js/host.js") to its file; "/" is the page.
std::optional<Aset> cari_aset(const KonteksCangkang& k, std::string_view jalur);

}  // namespace aplikasi
