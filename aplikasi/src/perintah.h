// The command "perintah" as both the desktop window and the loopback
// harness serve it: the shell's own three operations, everything else to the
// session under its lock.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dasar/lib.h"
#include "sesi/sesi.h"

namespace aplikasi {

using inti::HasilOperasi;
using inti::json;

struct PermintaanOperasi {
  std::string nama;
  json args;  // never null: a missing or null value becomes {}
};

// What differs between the window and the harness.
struct AksiCangkang {
  // Ends the program (the window) or does nothing (the harness).
  std::function<void()> keluar;
  // Opens an accepted link; gives the system's error text on failure.
  std::function<std::optional<std::string>(const std::string&)> buka_tautan;
};

// The JSON text {"nama": …, "args": …} sent by the page.
inti::Hasil<PermintaanOperasi> baca_permintaan(std::string_view teks);

HasilOperasi layani_perintah(inti::Keadaan& k, const PermintaanOperasi& p, const AksiCangkang& aksi);

// Decodes and serves one request.
HasilOperasi layani_teks(inti::Keadaan& k, std::string_view teks, const AksiCangkang& aksi);

// "aplikasi.buka_tautan": validates args.url and hands it to `buka`.
HasilOperasi buka_tautan(const json& args, const std::function<std::optional<std::string>(const std::string&)>& buka);

}  // namespace aplikasi
