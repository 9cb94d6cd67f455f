// Printing straight to a PDF file, for a document too large for one print:
// the page prints it a part at a time ("bagian"), each part its own print
// pass written to a private folder, and then has the parts joined into the
// file the user chose ("gabung"), or dropped ("batal"). Each print holds one
// part in memory, not the whole document.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace aplikasi {

// Registers the "cetak" message handler (with reply) for `web`.
void daftarkan_cetak(WebKitUserContentManager* ucm, WebKitWebView* web);

}  // namespace aplikasi
