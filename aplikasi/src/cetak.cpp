#include "cetak.h"

#include <glib/gstdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dasar/lib.h"

namespace aplikasi {

namespace {

namespace fs = std::filesystem;

// GTK's own file printer, whatever the language of the desktop.
constexpr const char* PENCETAK_BERKAS = "Print to File";
constexpr const char* POLA_FOLDER = "poltevra-cetak-XXXXXX";
// Joins the parts' PDFs into one (poppler-utils).
constexpr const char* PENGGABUNG = "pdfunite";
constexpr double KERTAS_MIN_MM = 50;
constexpr double KERTAS_MAKS_MM = 1200;
constexpr double A4_LEBAR_MM = 210;
constexpr double A4_TINGGI_MM = 297;

// One print job in parts: the private folder its parts are written to.
struct KeadaanCetak {
  WebKitWebView* web = nullptr;
  std::string folder;
  int bagian = 0;
  bool sibuk = false;
};

struct BagianBerjalan {
  KeadaanCetak* k;
  WebKitScriptMessageReply* balas;
  JSCContext* ctx;
  std::string berkas;
  bool gagal = false;
  std::string pesan;
};

void jawab_galat(WebKitScriptMessageReply* balas, const std::string& pesan) {
  webkit_script_message_reply_return_error_message(balas, pesan.c_str());
}

void jawab_json(WebKitScriptMessageReply* balas, JSCContext* ctx, const inti::json& nilai) {
  JSCValue* jawab = jsc_value_new_from_json(ctx, inti::json_ringkas(nilai).c_str());
  webkit_script_message_reply_return_value(balas, jawab);
  g_object_unref(jawab);
}

std::string berkas_bagian(const KeadaanCetak& k, int n) {
  return (fs::path(k.folder) / ("bagian-" + std::to_string(1000 + n).substr(1) + ".pdf")).string();
}

void buang_folder(KeadaanCetak& k) {
  if (!k.folder.empty()) {
    std::error_code ec;
    fs::remove_all(k.folder, ec);
  }
  k.folder.clear();
  k.bagian = 0;
}

double kertas_mm(const inti::json& kertas, std::string_view kunci, double bawaan) {
  const double v = inti::ambil_angka(kertas, kunci).value_or(bawaan);
  return v >= KERTAS_MIN_MM && v <= KERTAS_MAKS_MM ? v : bawaan;
}

// The paper the page composed for; its margins are the document's own (@page).
GtkPageSetup* tata_halaman(const inti::json& kertas) {
  GtkPageSetup* t = gtk_page_setup_new();
  GtkPaperSize* ukuran = gtk_paper_size_new_custom("poltevra", "Dokumen", kertas_mm(kertas, "w", A4_LEBAR_MM),
                                                   kertas_mm(kertas, "h", A4_TINGGI_MM), GTK_UNIT_MM);
  gtk_page_setup_set_paper_size(t, ukuran);
  gtk_paper_size_free(ukuran);
  gtk_page_setup_set_orientation(t, GTK_PAGE_ORIENTATION_PORTRAIT);
  for (auto atur : {gtk_page_setup_set_top_margin, gtk_page_setup_set_bottom_margin, gtk_page_setup_set_left_margin,
                    gtk_page_setup_set_right_margin})
    atur(t, 0, GTK_UNIT_MM);
  return t;
}

void bagian_gagal(WebKitPrintOperation*, GError* galat, gpointer data) {
  auto* b = static_cast<BagianBerjalan*>(data);
  b->gagal = true;
  b->pesan = galat ? galat->message : "";
}

void bagian_selesai(WebKitPrintOperation* op, gpointer data) {
  auto* b = static_cast<BagianBerjalan*>(data);
  std::error_code ec;
  const bool ada = fs::file_size(b->berkas, ec) > 0 && !ec;
  b->k->sibuk = false;
  if (b->gagal || !ada) {
    jawab_galat(b->balas, "Bagian dokumen gagal dicetak ke berkas" + (b->pesan.empty() ? "." : ": " + b->pesan));
  } else {
    b->k->bagian += 1;
    jawab_json(b->balas, b->ctx, {{"bagian", b->k->bagian}});
  }
  webkit_script_message_reply_unref(b->balas);
  g_object_unref(b->ctx);
  g_object_unref(op);
  delete b;
}

// Prints what the page shows for print now as the job's next part.
void cetak_bagian(KeadaanCetak& k, const inti::json& arg, WebKitScriptMessageReply* balas, JSCContext* ctx) {
  if (k.folder.empty()) {
    GError* galat = nullptr;
    gchar* folder = g_dir_make_tmp(POLA_FOLDER, &galat);
    if (!folder) {
      jawab_galat(balas, std::string("Folder sementara cetak tidak bisa dibuat: ") + (galat ? galat->message : ""));
      if (galat) g_error_free(galat);
      return;
    }
    k.folder = folder;
    g_free(folder);
  }
  auto* b = new BagianBerjalan{};
  b->k = &k;
  b->balas = webkit_script_message_reply_ref(balas);
  b->ctx = JSC_CONTEXT(g_object_ref(ctx));
  b->berkas = berkas_bagian(k, k.bagian + 1);
  GtkPrintSettings* atur = gtk_print_settings_new();
  gtk_print_settings_set_printer(atur, PENCETAK_BERKAS);
  gtk_print_settings_set(atur, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gchar* uri = g_filename_to_uri(b->berkas.c_str(), nullptr, nullptr);
  gtk_print_settings_set(atur, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  GtkPageSetup* halaman = tata_halaman(inti::ambil_nilai(arg, "kertas"));
  WebKitPrintOperation* op = webkit_print_operation_new(k.web);
  webkit_print_operation_set_print_settings(op, atur);
  webkit_print_operation_set_page_setup(op, halaman);
  g_object_unref(atur);
  g_object_unref(halaman);
  g_signal_connect(op, "failed", G_CALLBACK(bagian_gagal), b);
  g_signal_connect(op, "finished", G_CALLBACK(bagian_selesai), b);
  k.sibuk = true;
  webkit_print_operation_print(op);
}

// Joins the parts into `tujuan`, written beside it first so that a failed
// join leaves no half file under the chosen name.
std::string gabung_ke(const KeadaanCetak& k, const std::string& tujuan) {
  const std::string sementara = tujuan + ".sementara";
  std::vector<std::string> argumen{PENGGABUNG};
  for (int n = 1; n <= k.bagian; n++) argumen.push_back(berkas_bagian(k, n));
  std::error_code ec;
  if (k.bagian == 1) {
    fs::copy_file(argumen[1], sementara, fs::copy_options::overwrite_existing, ec);
    if (ec) return "Berkas PDF tidak bisa ditulis: " + ec.message();
  } else {
    argumen.push_back(sementara);
    std::vector<char*> argv;
    for (auto& a : argumen) argv.push_back(a.data());
    argv.push_back(nullptr);
    gchar* keluaran_galat = nullptr;
    gint status = 0;
    GError* galat = nullptr;
    const bool jalan = g_spawn_sync(nullptr, argv.data(), nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL),
                                    nullptr, nullptr, nullptr, &keluaran_galat, &status, &galat);
    std::string pesan;
    if (!jalan) pesan = std::string("Penggabung PDF (pdfunite, paket poppler-utils) tidak bisa dijalankan: ") + galat->message;
    else if (!g_spawn_check_wait_status(status, nullptr))
      pesan = std::string("Bagian PDF gagal digabung: ") + (keluaran_galat ? keluaran_galat : "");
    if (galat) g_error_free(galat);
    g_free(keluaran_galat);
    if (!pesan.empty()) {
      fs::remove(sementara, ec);
      return pesan;
    }
  }
  fs::rename(sementara, tujuan, ec);
  if (ec) {
    fs::remove(sementara, ec);
    return "Berkas PDF tidak bisa ditulis: " + ec.message();
  }
  return "";
}

// {"jenis": "bagian", "kertas": {"w", "h"}} | {"jenis": "gabung", "jalur"} | {"jenis": "batal"}
gboolean terima_cetak(WebKitUserContentManager*, JSCValue* nilai, WebKitScriptMessageReply* balas, gpointer data) {
  auto& k = *static_cast<KeadaanCetak*>(data);
  gchar* teks = jsc_value_to_json(nilai, 0);
  const inti::json arg =
      inti::urai_json_terbatas(teks ? teks : "null", inti::KEDALAMAN_MAKS_PERMINTAAN).value_or(inti::json::object());
  g_free(teks);
  JSCContext* ctx = jsc_value_get_context(nilai);
  const std::string jenis = inti::ambil_teks(arg, "jenis").value_or("");
  if (k.sibuk) {
    jawab_galat(balas, "Bagian sebelumnya masih dicetak.");
    return TRUE;
  }
  if (jenis == "bagian") {
    cetak_bagian(k, arg, balas, ctx);
  } else if (jenis == "gabung") {
    const std::string tujuan = inti::ambil_teks(arg, "jalur").value_or("");
    if (!g_path_is_absolute(tujuan.c_str()) || fs::path(tujuan).extension() != ".pdf") {
      jawab_galat(balas, "Tujuan PDF tidak sah.");
    } else if (k.bagian == 0) {
      jawab_galat(balas, "Belum ada bagian yang dicetak.");
    } else {
      const int n = k.bagian;
      const std::string galat = gabung_ke(k, tujuan);
      buang_folder(k);
      if (galat.empty()) jawab_json(balas, ctx, {{"jalur", tujuan}, {"bagian", n}});
      else jawab_galat(balas, galat);
    }
  } else if (jenis == "batal") {
    buang_folder(k);
    jawab_json(balas, ctx, true);
  } else {
    jawab_galat(balas, "Permintaan cetak tidak dikenal.");
  }
  return TRUE;
}

void lepas_keadaan(gpointer data, GObject*) {
  auto* k = static_cast<KeadaanCetak*>(data);
  buang_folder(*k);
  delete k;
}

}  // namespace

void daftarkan_cetak(WebKitUserContentManager* ucm, WebKitWebView* web) {
  auto* k = new KeadaanCetak{};
  k->web = web;
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "cetak", nullptr);
  g_signal_connect(ucm, "script-message-with-reply-received::cetak", G_CALLBACK(terima_cetak), k);
  // The parts of a job left unjoined go with the window.
  g_object_weak_ref(G_OBJECT(web), lepas_keadaan, k);
}

}  // namespace aplikasi
