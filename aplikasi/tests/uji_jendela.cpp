// The real window under a virtual display: the page loads from the built-in
// screens, host.js reaches "perintah" and the title, the close guard holds two
// close requests back with one "tutup-diminta" each, and "aplikasi.keluar"
// ends the program with exit code 0. With the argument "tanpa-perubahan" no
// project is open and one close request closes the window at once.
// A script added to the page does the page's part and reports back through a
// message handler of its own.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jendela.h"
#include "lib.h"

namespace fs = std::filesystem;
using inti::json;

namespace {

constexpr unsigned BATAS_DETIK = 60;
constexpr int PERMINTAAN_TUTUP = 2;

// The page's part: round trips through host.js, then waits for the close
// requests the test sends and finally asks to quit.
constexpr const char* SKRIP_HALAMAN = R"JS(
(async () => {
  const lapor = (x) => window.webkit.messageHandlers.uji.postMessage(JSON.stringify(x));
  try {
    const host = await import(new URL('js/host.js', document.baseURI).href);
    const r = { tahap: 'siap', desktop: host.desktop };
    r.berkas_awal = [await host.panggil('aplikasi.berkas_awal'), await host.panggil('aplikasi.berkas_awal', null)];
    try { await host.panggil('operasi.yang.tidak.ada'); } catch (e) { r.tolak = e.message; }
    try { await host.panggil('aplikasi.buka_tautan', { url: 'http://pu.go.id' }); } catch (e) { r.tautan = e.message; }
    let acara = 0;
    host.dengar('tutup-diminta', (data) => {
      acara += 1;
      r.data_acara = data;
      if (acara === 2) setTimeout(async () => {
        lapor({ tahap: 'acara', jumlah: acara, data: r.data_acara });
        await host.panggil('aplikasi.keluar');
      }, 300);
    });
    try {
      localStorage.setItem('tema', 'dark');
      r.penyimpanan = localStorage.getItem('tema');
    } catch (e) { r.penyimpanan = String(e); }
    host.judulJendela('Judul dari halaman');
    r.judul_halaman = document.title;
    lapor(r);
  } catch (e) {
    lapor({ tahap: 'galat', pesan: String(e) });
  }
})();
)JS";

struct Uji {
  bool kotor = true;
  bool ditutup_saat_berjalan = false;
  GtkWindow* jendela = nullptr;
  std::vector<json> laporan;
  std::string judul_saat_siap;
  bool waktu_habis = false;
};

void terima_laporan(WebKitUserContentManager*, WebKitJavascriptResult* hasil, gpointer data) {
  auto* u = static_cast<Uji*>(data);
  gchar* teks = jsc_value_to_string(webkit_javascript_result_get_js_value(hasil));
  u->laporan.push_back(json::parse(teks, nullptr, false));
  g_free(teks);
  if (u->laporan.back().value("tahap", "") == "galat") gtk_main_quit();
  if (u->laporan.back().value("tahap", "") == "siap") {
    u->judul_saat_siap = gtk_window_get_title(u->jendela);
    for (int i = 0; i < (u->kotor ? PERMINTAAN_TUTUP : 1); ++i) gtk_window_close(u->jendela);
  }
}

void jendela_hilang(GtkWidget*, gpointer data) {
  if (gtk_main_level() > 0) static_cast<Uji*>(data)->ditutup_saat_berjalan = true;
}

gboolean habis(gpointer data) {
  static_cast<Uji*>(data)->waktu_habis = true;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

int gagal = 0;
void periksa(bool ok, const std::string& apa) {
  if (!ok) {
    std::fprintf(stderr, "GAGAL: %s\n", apa.c_str());
    ++gagal;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string pola = (fs::temp_directory_path() / "uji-jendela-XXXXXX").string();
  const fs::path folder = mkdtemp(pola.data());
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);  // the web process may outlive the folder
  const std::string berkas = (folder / "rumah-dinas.poltevra").string();
  std::ofstream(berkas) << "x";

  Uji u;
  u.kotor = !(argc > 1 && std::string(argv[1]) == "tanpa-perubahan");
  aplikasi::KaitJendela kait;
  kait.sebelum_muat = [&u](GtkWindow* w, WebKitWebView*, WebKitUserContentManager* ucm, inti::Keadaan& k) {
    u.jendela = w;
    g_signal_connect(w, "destroy", G_CALLBACK(jendela_hilang), &u);
    if (u.kotor) {
      // An open project with unsaved changes, so the guard holds the window.
      k.sesi.isi.proyek.emplace(inti::ProyekTerbuka{inti::AsalBaru{}, "p1", inti::Db{}});
      k.sesi.isi.kotor = true;
    }
    webkit_user_content_manager_register_script_message_handler(ucm, "uji");
    g_signal_connect(ucm, "script-message-received::uji", G_CALLBACK(terima_laporan), &u);
    WebKitUserScript* s = webkit_user_script_new(SKRIP_HALAMAN, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, s);
    webkit_user_script_unref(s);
    g_timeout_add_seconds(BATAS_DETIK, habis, &u);
  };
  std::string program = "poltevra-ck", strip = "--abc";
  char* argumen[] = {program.data(), strip.data(), const_cast<char*>(berkas.c_str()), nullptr};
  const int kode = aplikasi::jalankan("ck", 3, argumen, &kait);

  periksa(!u.waktu_habis, "program berakhir sebelum batas waktu");
  periksa(kode == 0, "kode keluar 0, bukan " + std::to_string(kode));
  for (const auto& l : u.laporan) std::fprintf(stderr, "laporan: %s\n", l.dump().c_str());
  if (!u.kotor) {
    periksa(u.ditutup_saat_berjalan, "jendela tertutup oleh permintaan tutup");
    periksa(u.laporan.size() == 1, "tanpa tutup-diminta, ada " + std::to_string(u.laporan.size()) + " laporan");
  } else {
    periksa(!u.ditutup_saat_berjalan, "jendela bertahan sampai aplikasi.keluar");
    periksa(u.laporan.size() == 2, "dua laporan dari halaman, ada " + std::to_string(u.laporan.size()));
  }
  if (u.kotor && u.laporan.size() == 2) {
    const json& siap = u.laporan[0];
    periksa(siap.value("desktop", false), "host.js mengenali jendela aplikasi");
    periksa(siap["berkas_awal"] == json::array({berkas, nullptr}), "berkas awal sekali, lalu null");
    periksa(siap.value("tolak", "") == "Operasi tidak dikenal: operasi.yang.tidak.ada", "penolakan sesi utuh");
    periksa(siap.value("tautan", "") == "Tautan tidak bisa dibuka.", "tautan http ditolak");
    periksa(siap.value("judul_halaman", "") == "Judul dari halaman", "judul halaman");
    periksa(siap.value("penyimpanan", "") == "dark", "penyimpanan lokal halaman");
    periksa(u.judul_saat_siap == "Judul dari halaman", "judul jendela: " + u.judul_saat_siap);
    const json& acara = u.laporan[1];
    periksa(acara.value("jumlah", 0) == PERMINTAAN_TUTUP, "satu tutup-diminta per permintaan tutup");
    periksa(acara.contains("data") && acara["data"].is_null(), "tutup-diminta tanpa muatan");
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (gagal == 0) std::fprintf(stderr, "Jendela: semua pemeriksaan lulus.\n");
  return gagal == 0 ? 0 : 1;
}
