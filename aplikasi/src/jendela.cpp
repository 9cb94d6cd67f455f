#include "jendela.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "aset.h"
#include "cetak.h"
#include "perintah.h"
#include "tautan.h"

namespace aplikasi {

namespace {

constexpr std::string_view EDISI_CADANGAN = "ck";
constexpr std::string_view LABEL_JENDELA = "main";
constexpr std::string_view AWALAN_HALAMAN = "poltevra://app/";
constexpr std::size_t TUMPUKAN_KONTEKS = 8 * 1024 * 1024;
constexpr const char* NAMA_UTAS_KONTEKS = "konteks-layar";
// The DOM event host.js listens to for events of the shell.
constexpr std::string_view ACARA_HALAMAN = "poltevra-acara";
constexpr const char* FOLDER_DRM = "/dev/dri";
constexpr std::string_view AWALAN_SIMPUL_RENDER = "renderD";
constexpr const char* VAR_LUKIS_CPU = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

struct Aplikasi {
  inti::Edisi edisi;
  KonteksCangkang konteks;
  std::unique_ptr<inti::Keadaan> keadaan;
  GtkWindow* jendela = nullptr;
  WebKitWebView* web = nullptr;
  AksiCangkang aksi;
};

// ---- context, built on its own thread with a large stack ----

struct KerjaKonteks {
  std::optional<inti::Hasil<KonteksCangkang>> hasil;
};

void* bangun_konteks_utas(void* p) {
  auto* kerja = static_cast<KerjaKonteks*>(p);
  kerja->hasil.emplace(bangun_konteks());
  return nullptr;
}

// Gives the context, or the exit code when it cannot be built.
std::variant<KonteksCangkang, int> konteks_di_utas() {
  KerjaKonteks kerja;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, TUMPUKAN_KONTEKS);
  pthread_t utas;
  const int rc = pthread_create(&utas, &attr, bangun_konteks_utas, &kerja);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "Utas konteks tidak bisa dibuat.\n");
    std::abort();
  }
  pthread_setname_np(utas, NAMA_UTAS_KONTEKS);
  pthread_join(utas, nullptr);
  if (!kerja.hasil || !kerja.hasil->ok()) {
    std::fprintf(stderr, "Konteks gagal dibangun: %s\n", kerja.hasil ? kerja.hasil->pesan().c_str() : "");
    return KELUAR_KONTEKS_GAGAL;
  }
  return std::move(kerja.hasil->nilai());
}

// ---- the built-in screens under poltevra://app/ ----

void layani_skema(WebKitURISchemeRequest* req, gpointer data) {
  const auto* app = static_cast<Aplikasi*>(data);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(req);
  std::optional<Aset> aset;
  if (uri.starts_with(AWALAN_HALAMAN)) aset = cari_aset(app->konteks, webkit_uri_scheme_request_get_path(req));
  if (!aset) {
    GError* galat = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Tidak ada: %s", uri.data());
    webkit_uri_scheme_request_finish_error(req, galat);
    g_error_free(galat);
    return;
  }
  // The bytes live in the program image for its whole life.
  GInputStream* aliran = g_memory_input_stream_new_from_data(aset->isi.data(), static_cast<gssize>(aset->isi.size()), nullptr);
  WebKitURISchemeResponse* jawab = webkit_uri_scheme_response_new(aliran, static_cast<gint64>(aset->isi.size()));
  const std::string mime(aset->mime);
  webkit_uri_scheme_response_set_content_type(jawab, mime.c_str());
  webkit_uri_scheme_response_set_status(jawab, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(req, jawab);
  g_object_unref(jawab);
  g_object_unref(aliran);
}

// Only the built-in screens may be shown; links are opened by the screens
// through "aplikasi.buka_tautan".
gboolean putuskan_navigasi(WebKitWebView*, WebKitPolicyDecision* keputusan, WebKitPolicyDecisionType jenis, gpointer) {
  if (jenis == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(keputusan);
    return TRUE;
  }
  if (jenis != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* aksi = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(keputusan));
  const std::string_view uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(aksi));
  if (uri.starts_with(AWALAN_HALAMAN)) webkit_policy_decision_use(keputusan);
  else webkit_policy_decision_ignore(keputusan);
  return TRUE;
}

// ---- "perintah" ----

std::string json_dari_jsc(JSCValue* nilai) {
  gchar* teks = jsc_value_to_json(nilai, 0);
  std::string hasil = teks ? teks : "null";
  g_free(teks);
  return hasil;
}

// The page sends the request as JSON text (an object is still taken) and
// gets the answer as JSON text, which it parses itself: a large estimate
// turned into objects here would be copied value by value into the page.
std::string teks_permintaan(JSCValue* nilai) {
  if (!jsc_value_is_string(nilai)) return json_dari_jsc(nilai);
  gchar* teks = jsc_value_to_string(nilai);
  std::string hasil = teks ? teks : "";
  g_free(teks);
  return hasil;
}

gboolean terima_perintah(WebKitUserContentManager*, JSCValue* nilai, WebKitScriptMessageReply* balas, gpointer data) {
  auto* app = static_cast<Aplikasi*>(data);
  const HasilOperasi h = layani_teks(*app->keadaan, teks_permintaan(nilai), app->aksi);
  if (!h.ok()) {
    webkit_script_message_reply_return_error_message(balas, h.pesan().c_str());
    return TRUE;
  }
  const std::string teks = inti::json_ringkas(h.nilai());
  JSCValue* jawab = jsc_value_new_string(jsc_value_get_context(nilai), teks.c_str());
  webkit_script_message_reply_return_value(balas, jawab);
  g_object_unref(jawab);
  return TRUE;
}

// ---- file dialogs ----

struct PermintaanDialog {
  WebKitScriptMessageReply* balas;
  JSCContext* ctx;
  GtkFileChooserNative* dialog;
};

void jawab_dialog(GtkNativeDialog* d, gint respons, gpointer data) {
  auto* p = static_cast<PermintaanDialog*>(data);
  inti::json jalur = nullptr;
  if (respons == GTK_RESPONSE_ACCEPT) {
    if (gchar* nama = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
      jalur = std::string(nama);
      g_free(nama);
    }
  }
  JSCValue* jawab = jsc_value_new_from_json(p->ctx, inti::json_ringkas(jalur).c_str());
  webkit_script_message_reply_return_value(p->balas, jawab);
  g_object_unref(jawab);
  g_object_unref(p->ctx);
  webkit_script_message_reply_unref(p->balas);
  g_object_unref(p->dialog);
  delete p;
}

// {"jenis": "buka"|"simpan", "filter": {"nama", "ekstensi"}, "usulan"}
gboolean terima_dialog(WebKitUserContentManager*, JSCValue* nilai, WebKitScriptMessageReply* balas, gpointer data) {
  auto* app = static_cast<Aplikasi*>(data);
  const inti::json arg = inti::urai_json_terbatas(json_dari_jsc(nilai), inti::KEDALAMAN_MAKS_PERMINTAAN)
                            .value_or(inti::json::object());
  const bool simpan = inti::ambil_teks(arg, "jenis") == "simpan";
  const inti::json& filter = inti::ambil_nilai(arg, "filter");
  const std::string nama_filter = inti::ambil_teks(filter, "nama").value_or("");
  const std::string ekstensi = inti::ambil_teks(filter, "ekstensi").value_or("");
  const std::string usulan = inti::ambil_teks(arg, "usulan").value_or("");

  GtkFileChooserNative* d = gtk_file_chooser_native_new(
      simpan ? "Simpan" : "Buka", app->jendela, simpan ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      simpan ? "_Simpan" : "_Buka", "_Batal");
  auto* pilih = GTK_FILE_CHOOSER(d);
  gtk_file_chooser_set_select_multiple(pilih, FALSE);
  if (!ekstensi.empty()) {
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, nama_filter.c_str());
    gtk_file_filter_add_pattern(f, ("*." + ekstensi).c_str());
    gtk_file_chooser_add_filter(pilih, f);  // the chooser takes the floating reference
  }
  if (simpan) {
    gtk_file_chooser_set_do_overwrite_confirmation(pilih, TRUE);
    if (!usulan.empty()) {
      gchar* folder = g_path_get_dirname(usulan.c_str());
      gchar* dasar = g_path_get_basename(usulan.c_str());
      if (g_path_is_absolute(usulan.c_str())) gtk_file_chooser_set_current_folder(pilih, folder);
      gtk_file_chooser_set_current_name(pilih, dasar);
      g_free(folder);
      g_free(dasar);
    }
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(d), TRUE);
  auto* ctx = JSC_CONTEXT(g_object_ref(jsc_value_get_context(nilai)));
  auto* p = new PermintaanDialog{webkit_script_message_reply_ref(balas), ctx, d};
  g_signal_connect(d, "response", G_CALLBACK(jawab_dialog), p);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(d));
  return TRUE;
}

// ---- window title ----

void terima_judul(WebKitUserContentManager*, WebKitJavascriptResult* hasil, gpointer data) {
  auto* app = static_cast<Aplikasi*>(data);
  JSCValue* nilai = webkit_javascript_result_get_js_value(hasil);
  if (!jsc_value_is_string(nilai)) return;
  gchar* judul = jsc_value_to_string(nilai);
  gtk_window_set_title(app->jendela, judul);
  g_free(judul);
}

// ---- close guard ----

gboolean tangani_jendela(GtkWidget*, GdkEvent*, gpointer data) {
  auto* app = static_cast<Aplikasi*>(data);
  if (!inti::ada_perubahan_belum_disimpan(*app->keadaan)) return FALSE;
  kirim_acara(app->web, "tutup-diminta");
  return TRUE;
}

void jendela_hilang(GtkWidget*, gpointer data) {
  auto* app = static_cast<Aplikasi*>(data);
  app->jendela = nullptr;
  app->web = nullptr;
  gtk_main_quit();
}

void akhiri(int kode) {
  if (gtk_main_level() > 0) gtk_main_quit();
  else std::exit(kode);
}

// ---- setup ----

// Runs once, before the page can send anything. Gives false (after writing the
// message) when the session cannot be prepared.
bool siapkan_aplikasi(Aplikasi& app, std::optional<std::string> berkas_awal) {
  auto k = inti::buat_keadaan(app.edisi, inti::folder_data_bawaan(), std::move(berkas_awal));
  if (!k) {
    std::fprintf(stderr, "%s\n", k.pesan().c_str());
    return false;
  }
  app.keadaan = std::move(k.nilai());
  if (app.jendela) gtk_window_set_title(app.jendela, app.edisi.nama.c_str());
  return true;
}

void daftarkan_penangan(Aplikasi& app, WebKitUserContentManager* ucm) {
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "perintah", nullptr);
  g_signal_connect(ucm, "script-message-with-reply-received::perintah", G_CALLBACK(terima_perintah), &app);
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "dialog", nullptr);
  g_signal_connect(ucm, "script-message-with-reply-received::dialog", G_CALLBACK(terima_dialog), &app);
  webkit_user_content_manager_register_script_message_handler(ucm, "judul");
  g_signal_connect(ucm, "script-message-received::judul", G_CALLBACK(terima_judul), &app);
}

WebKitWebView* buat_web(Aplikasi& app, WebKitUserContentManager* ucm) {
  WebKitWebContext* ctx = webkit_web_context_get_default();
  const std::string skema(SKEMA);
  webkit_web_context_register_uri_scheme(ctx, skema.c_str(), layani_skema, &app, nullptr);
  WebKitSecurityManager* keamanan = webkit_web_context_get_security_manager(ctx);
  webkit_security_manager_register_uri_scheme_as_secure(keamanan, skema.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(keamanan, skema.c_str());

  auto* web = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx, "user-content-manager", ucm, nullptr));
  WebKitSettings* s = webkit_web_view_get_settings(web);
  webkit_settings_set_enable_developer_extras(s, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
  g_signal_connect(web, "decide-policy", G_CALLBACK(putuskan_navigasi), &app);
  return web;
}

bool ada_gpu() {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FOLDER_DRM, ec), akhir; !ec && it != akhir; it.increment(ec))
    if (it->path().filename().string().starts_with(AWALAN_SIMPUL_RENDER)) return true;
  return false;
}

// Without a graphics device the web view's GL is emulated on the processor,
// which draws a frame of the estimate table slower than painting it there
// directly. Must run before the web process starts, which inherits it; a
// value the user set stays.
void pilih_cara_lukis() {
  if (!ada_gpu()) g_setenv(VAR_LUKIS_CPU, "1", FALSE);
}

GtkWindow* buat_jendela(const inti::Edisi& edisi) {
  auto* w = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  const std::string label(LABEL_JENDELA);
  gtk_widget_set_name(GTK_WIDGET(w), label.c_str());
  gtk_window_set_role(w, label.c_str());
  gtk_window_set_title(w, edisi.nama.c_str());
  gtk_window_set_default_size(w, LEBAR_AWAL, TINGGI_AWAL);
  GdkGeometry batas{};
  batas.min_width = LEBAR_MINIMUM;
  batas.min_height = TINGGI_MINIMUM;
  gtk_window_set_geometry_hints(w, nullptr, &batas, GDK_HINT_MIN_SIZE);
  return w;
}

}  // namespace

void kirim_acara(WebKitWebView* web, std::string_view nama) {
  const inti::json detail{{"nama", std::string(nama)}, {"data", nullptr}};
  const std::string skrip = "window.dispatchEvent(new CustomEvent(" + inti::json(std::string(ACARA_HALAMAN)).dump() +
                            ", {detail: " + inti::json_ringkas(detail) + "}));";
  // A failure leaves the window open, which is what the guard wants anyway.
  webkit_web_view_evaluate_javascript(web, skrip.c_str(), static_cast<gssize>(skrip.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

int jalankan(std::string_view kode_edisi, int argc, char** argv, const KaitJendela* kait) {
  // 1. The edition record; an unknown id falls back to building works.
  const inti::Edisi* e = inti::edisi_dari_kode(kode_edisi);
  if (!e) e = inti::edisi_dari_kode(EDISI_CADANGAN);
  Aplikasi app;
  app.edisi = *e;
  // 2. The start-up project path; GTK is not given the command line, so no
  //    other option is read.
  std::optional<std::string> berkas_awal = inti::berkas_dari_argumen(argc, argv);
  // 4. The screens' index on its own thread.
  auto konteks = konteks_di_utas();
  if (std::holds_alternative<int>(konteks)) return std::get<int>(konteks);
  app.konteks = std::move(std::get<KonteksCangkang>(konteks));
  // 5. The event loop.
  pilih_cara_lukis();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "Poltevra gagal dijalankan: layar tidak bisa dibuka\n");
    return KELUAR_GAGAL_MULAI;
  }
  app.jendela = buat_jendela(app.edisi);
  if (!siapkan_aplikasi(app, std::move(berkas_awal))) return KELUAR_GAGAL_MULAI;
  app.aksi.keluar = [] { akhiri(0); };
  app.aksi.buka_tautan = buka_di_browser;

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  daftarkan_penangan(app, ucm);
  app.web = buat_web(app, ucm);
  daftarkan_cetak(ucm, app.web);
  gtk_container_add(GTK_CONTAINER(app.jendela), GTK_WIDGET(app.web));
  g_signal_connect(app.jendela, "delete-event", G_CALLBACK(tangani_jendela), &app);
  const gulong sambungan_tutup = g_signal_connect(app.jendela, "destroy", G_CALLBACK(jendela_hilang), &app);
  if (kait && kait->sebelum_muat) kait->sebelum_muat(app.jendela, app.web, ucm, *app.keadaan);

  const std::string alamat(ALAMAT_HALAMAN);
  webkit_web_view_load_uri(app.web, alamat.c_str());
  gtk_widget_show_all(GTK_WIDGET(app.jendela));
  gtk_main();
  // Ended by "aplikasi.keluar" or by the window closing; the open project is
  // dropped without saving.
  if (app.jendela) {
    g_signal_handler_disconnect(app.jendela, sambungan_tutup);
    gtk_widget_destroy(GTK_WIDGET(app.jendela));
  }
  g_object_unref(ucm);
  return 0;
}

}  // namespace aplikasi
