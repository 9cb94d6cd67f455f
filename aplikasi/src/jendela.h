// The desktop program of one edition: a GTK window holding a web view that
// shows the built-in screens, with "perintah", the file dialogs, the window
// title and the close guard.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

#include "sesi/sesi.h"

namespace aplikasi {

inline constexpr std::string_view SKEMA = "poltevra";
inline constexpr std::string_view ALAMAT_HALAMAN = "poltevra://app/index.html";
inline constexpr int LEBAR_AWAL = 1440;
inline constexpr int TINGGI_AWAL = 900;
inline constexpr int LEBAR_MINIMUM = 1024;
inline constexpr int TINGGI_MINIMUM = 640;

// Exit codes of the start sequence.
inline constexpr int KELUAR_GAGAL_MULAI = 1;
inline constexpr int KELUAR_KONTEKS_GAGAL = 101;

// Lets the window test add its own script and message handler before the
// page is loaded; the program itself passes none.
struct KaitJendela {
  std::function<void(GtkWindow*, WebKitWebView*, WebKitUserContentManager*, inti::Keadaan&)> sebelum_muat;
};

// The start sequence; gives the process exit code.
int jalankan(std::string_view kode_edisi, int argc, char** argv, const KaitJendela* kait = nullptr);

// Dispatches an event of the shell into the page (host.js hands it to the
// listeners registered with `dengar`).
void kirim_acara(WebKitWebView* web, std::string_view nama);

}  // namespace aplikasi
