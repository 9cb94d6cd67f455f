// The real window under a virtual display, showing the built-in screens with
// the real engine behind them. A script added to the page does the page's part
// through host.js and reports back through a message handler of its own; the
// test plays the user. One case per run, named by the argument:
//   penjaga          the project named on the command line is opened by the
//                    screens at start; host.js reaches "perintah", the title and
//                    local storage; after a change two close requests are held
//                    back with one "tutup-diminta" each; "aplikasi.keluar" ends
//                    the program with code 0
//   tanpa-perubahan  the same project without a change: one close request
//                    closes the window
//   dialog           the save dialog starts at the suggested name under the
//                    project filter and gives the path; a cancelled open dialog
//                    gives null
//   hari             a project made from a template at a real place is opened
//                    from the command line; a volume is typed in the estimate
//                    table and the total shown follows the engine; a close
//                    request asks to save, "Simpan" is pressed and the program
//                    ends; the saved file reopens to the same estimate
//   ukur             not a test: measures the estimate screen in the window on a
//                    building estimate of POLTEVRA_UKUR_ITEM items (runs only
//                    when that is set): volume edits with Enter, keystrokes in
//                    the filter and undo/redo, timed in the page, and prints the
//                    medians. The counterpart of alat/ukur-layar.mjs, run as
//                    POLTEVRA_UKUR_ITEM=2000 xvfb-run -a build/uji_jendela ukur
//   cetak-besar      not a test either: a tender of POLTEVRA_UKUR_ITEM items
//                    (the one alat/ukur-laporan.mjs prints; large enough to be
//                    past the print limit, e.g. 10000) with its schedule,
//                    every default document saved as one
//                    PDF from the reports screen as the user does it ("Cetak",
//                    "Simpan semua sebagai satu PDF…", the save dialog); prints
//                    the pages, the time and the peak memory of the window's
//                    processes (the largest one and all together)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "jendela.h"
#include "dasar/lib.h"

namespace fs = std::filesystem;
using inti::json;

namespace {

constexpr unsigned BATAS_DETIK = 60;
constexpr unsigned SELANG_PERIKSA_MS = 100;
constexpr int PERMINTAAN_TUTUP = 2;
constexpr int PERIKSA_SEBELUM_JAWAB = 5;
constexpr const char* NAMA_BERKAS = "rumah-dinas.poltevra";

constexpr const char* AWAL_SKRIP = R"JS(
(async () => {
  const lapor = (x) => window.webkit.messageHandlers.uji.postMessage(JSON.stringify(x));
  const jeda = (ms) => new Promise((ok) => setTimeout(ok, ms));
  // Polls `f` until it gives something, TUNGGU_KALI times SELANG_TUNGGU_MS apart at most.
  const tunggu = async (f, apa) => {
    for (let i = 0; i < TUNGGU_KALI; i++) {
      const v = await f();
      if (v) return v;
      await jeda(SELANG_TUNGGU_MS);
    }
    throw new Error('menunggu ' + apa);
  };
  try {
    const host = await import(new URL('js/host.js', document.baseURI).href);
)JS";
constexpr const char* AKHIR_SKRIP = R"JS(
  } catch (e) {
    lapor({ tahap: 'galat', pesan: String(e) });
  }
})();
)JS";

// Waits for the screens to finish starting (which opens the start-up project),
// makes a change when UBAH is set, round-trips, then waits for the close
// requests the test sends; after the second it asks to quit.
constexpr const char* SKRIP_PENJAGA = R"JS(
    await new Promise((ok) => { const t = () => (document.body.dataset.siap ? ok() : setTimeout(t, 50)); t(); });
    const status = await host.panggil('berkas.status');
    const r = { tahap: 'siap', desktop: host.desktop, berkas: status && status.berkas };
    r.berkas_awal = await host.panggil('aplikasi.berkas_awal', null);
    if (UBAH) {
      // Through the frame, as a screen would, so the frame knows of the change.
      await window.poltevra.ubah('proyek.ubah', { nama: 'Rumah Dinas Camat Cibeunying Kaler' });
      r.kotor = (await host.panggil('berkas.status')).kotor;
    }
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
)JS";

// USULAN is replaced by the suggested path as a JSON string.
constexpr const char* SKRIP_DIALOG = R"JS(
    const edisi = { nama: 'Poltevra Cipta Karya', ekstensi: 'poltevra' };
    const simpan = await host.pilihSimpan(edisi, USULAN);
    const buka = await host.pilihBuka(edisi);
    lapor({ tahap: 'dialog', simpan, buka });
    await host.panggil('aplikasi.keluar');
)JS";

// A volume typed into the first item's field of the estimate table, as the
// user types it, and the number the engine must hold afterwards.
constexpr const char* VOLUME_KETIK = "123,45";
constexpr double VOLUME_TERSIMPAN = 123.45;

// Plays the user in the estimate table and at the save question.
constexpr const char* SKRIP_HARI = R"JS(
    const util = await import(new URL('js/util.js', document.baseURI).href);
    const cari = (x, id) => {
      if (Array.isArray(x)) { for (const y of x) { const r = cari(y, id); if (r) return r; } return null; }
      if (!x || typeof x !== 'object') return null;
      if (String(x.id) === id && 'volume' in x) return x;
      for (const v of Object.values(x)) { const r = cari(v, id); if (r) return r; }
      return null;
    };
    await tunggu(() => document.body.dataset.siap, 'layar siap');
    const isian = await tunggu(() => document.querySelector('#rabBadan tr[data-id] input[data-kolom=volume]'), 'tabel RAB');
    const id = isian.closest('tr').dataset.id;
    const sebelum = await host.panggil('proyek.hitung');
    isian.focus();
    isian.value = VOLUME_KETIK;
    isian.dispatchEvent(new Event('input', { bubbles: true }));
    isian.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    let sesudah = null;
    await tunggu(async () => {
      sesudah = await host.panggil('proyek.hitung');
      return cari(sesudah, id)?.volume !== cari(sebelum, id)?.volume;
    }, 'volume tersimpan');
    const totalTeks = util.rp(sesudah.total);
    await tunggu(() => document.querySelector('#rabTotal')?.textContent.includes(totalTeks), 'total di layar');
    // The reports screen: its worker reads the print data the window hands it.
    await window.poltevra.buka('laporan');
    const pratinjau = await tunggu(() => {
      const p = document.querySelector('.pratinjau');
      return p && p.getAttribute('aria-busy') === 'false' && p.querySelector('section.sec') && p;
    }, 'pratinjau laporan');
    const laporan = { bagian: pratinjau.querySelectorAll('section.sec').length,
                      teks: pratinjau.textContent.replace(/\s+/g, ' ') };
    // A document too large for one print goes straight to PDF files a part
    // at a time, joined into one: here the preview's first section, then the rest.
    const akar = document.getElementById('akarCetak') ??
                 document.body.appendChild(Object.assign(document.createElement('div'), { id: 'akarCetak' }));
    const kelas = [...pratinjau.classList].filter((k) => k !== 'pratinjau' && k !== 'menyusun').join(' ');
    const seksi = [...pratinjau.querySelectorAll('section.sec')];
    let tolak = null;
    try { await host.gabungBagianPdf('relatif.pdf'); } catch (e) { tolak = e.message; }
    const bagianPdf = [];
    for (const isi of [seksi.slice(0, 1), seksi.slice(1)]) {
      const w = document.createElement('div');
      w.className = kelas;
      w.append(...isi.map((x) => x.cloneNode(true)));
      akar.replaceChildren(w);
      bagianPdf.push(await host.cetakBagianPdf({ w: 210, h: 297 }));
    }
    akar.replaceChildren();
    laporan.pdf = { bagian: bagianPdf, gabung: await host.gabungBagianPdf(PDF_TUJUAN), tolak };
    await window.poltevra.buka('rab');
    const status = await host.panggil('berkas.status');
    lapor({ tahap: 'siap', berkas: status.berkas, kotor: status.kotor, id, volume: cari(sesudah, id).volume,
            total_sebelum: sebelum.total, rab: sesudah, total_teks: totalTeks, laporan });
    const judul = await tunggu(() => {
      const j = document.querySelector('.modal .modal-judul');
      return j && j.textContent;
    }, 'pertanyaan simpan');
    const tombol = [...document.querySelectorAll('.modal .modal-kaki button')];
    lapor({ tahap: 'tanya', judul, tombol: tombol.map((b) => b.textContent) });
    tombol.find((b) => b.textContent === 'Simpan').click();
)JS";

// The measuring run (see "ukur" above): as alat/ukur-layar.mjs does in the
// browser, a step counts from the key until no call is in flight for two
// frames in a row (and an edited row shows its new volume); "drawn" is until
// the first of those frames. Calls are counted at the window's message handler.
constexpr unsigned BATAS_DETIK_UKUR = 600;
constexpr int ULANG_UKUR = 20;

constexpr const char* SKRIP_UKUR = R"JS(
    await tunggu(() => document.body.dataset.siap, 'layar siap');
    await tunggu(() => document.querySelector('#rabBadan tr[data-id] input[data-kolom=volume]'), 'tabel RAB');
    const perintah = window.webkit.messageHandlers.perintah;
    const kirim = perintah.postMessage.bind(perintah);
    let jalan = 0;
    perintah.postMessage = async (...a) => {
      jalan++;
      try { return await kirim(...a); } finally { jalan--; }
    };
    const terhitung = window.webkit.messageHandlers.perintah.postMessage !== kirim;
    // [drawn, settled, ready]: ready is when the page held the change with no
    // call in flight, looked for between tasks rather than frames.
    const tenang = (mulai, siap = () => true) => new Promise((selesai) => {
      let n = 0;
      let pertama = 0;
      let dom = 0;
      const lihat = () => {
        if (dom) return;
        if (jalan === 0 && siap()) dom = performance.now() - mulai;
        else setTimeout(lihat, 0);
      };
      lihat();
      const bingkai = () => requestAnimationFrame(() => setTimeout(periksa, 0));
      const periksa = () => {
        n = jalan === 0 && siap() ? n + 1 : 0;
        if (n === 1) pertama = performance.now() - mulai;
        if (n >= 2) selesai([pertama, performance.now() - mulai, dom || pertama]);
        else bingkai();
      };
      bingkai();
    });
    const selangBingkai = await new Promise((selesai) => {
      const t = [];
      const f = (w) => (t.push(w), t.length > 20 ? selesai(t.slice(1).map((x, i) => x - t[i]).sort((a, b) => a - b)[10]) : requestAnimationFrame(f));
      requestAnimationFrame(f);
    });
    const layar = document.querySelector('#layar');
    const volume = [];
    for (let k = 0; k < ULANG; k++) {
      layar.scrollTop = ((k + 0.5) / ULANG) * (layar.scrollHeight - layar.clientHeight);
      await tenang(performance.now());
      const b = layar.getBoundingClientRect();
      const kolom = [...document.querySelectorAll('#rabBadan input[data-kolom=volume]')].filter((el) => {
        const r = el.getBoundingClientRect();
        return r.top >= b.top && r.bottom <= b.bottom;
      });
      const el = kolom[kolom.length >> 1];
      const id = el.closest('tr').dataset.id;
      const nilai = String(100 + k) + ',5';
      el.focus();
      el.value = nilai;
      el.dispatchEvent(new Event('input', { bubbles: true }));
      await tenang(performance.now());
      const mulai = performance.now();
      el.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
      volume.push(await tenang(mulai, () => {
        const x = document.querySelector(`tr[data-id="${id}"] input[data-kolom="volume"]`);
        return x?.defaultValue.replace(/\./g, '') === nilai;
      }));
    }
    const saring = [];
    const kotak = document.querySelector('#rabSaring');
    kotak.focus();
    for (const t of KETUKAN) {
      const mulai = performance.now();
      kotak.value = t === 'Backspace' ? kotak.value.slice(0, -1) : kotak.value + t;
      kotak.dispatchEvent(new Event('input', { bubbles: true }));
      saring.push(await tenang(mulai));
    }
    kotak.value = '';
    kotak.dispatchEvent(new Event('input', { bubbles: true }));
    kotak.blur();
    await tenang(performance.now());
    const urung = [];
    for (let k = 0; k < ULANG; k++) {
      const mulai = performance.now();
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key: k % 2 ? 'y' : 'z', ctrlKey: true, bubbles: true, cancelable: true }));
      urung.push(await tenang(mulai));
    }
    lapor({ tahap: 'ukur', terhitung, selangBingkai, volume, saring, urung });
    await host.panggil('aplikasi.keluar');
)JS";

// The reports screen of a tender too large for one print, saved as one PDF.
constexpr int MINGGU_CETAK_BESAR = 40;
constexpr unsigned BATAS_DETIK_CETAK = 3600;
constexpr const char* SKRIP_CETAK_BESAR = R"JS(
    await tunggu(() => document.body.dataset.siap, 'layar siap');
    const t0 = performance.now();
    const langkah = (apa) => lapor({ tahap: 'langkah', apa: `${((performance.now() - t0) / 1000).toFixed(1)} s: ${apa}` });
    langkah('layar siap');
    await window.poltevra.buka('laporan');
    langkah('layar laporan terbuka');
    new MutationObserver(() => {
      const k = document.querySelector('[role=progressbar]:not([hidden]) span')?.textContent;
      if (k && k !== window.__kemajuanTerakhir) langkah((window.__kemajuanTerakhir = k));
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
    await tunggu(() => document.querySelector('.pratinjau')?.getAttribute('aria-busy') === 'false' &&
                       document.querySelector('.pratinjau section.sec'), 'pratinjau');
    const pratinjau = performance.now() - t0;
    langkah('pratinjau utuh');
    document.querySelector('[data-aksi="cetak"]').click();
    const tombol = (label) => [...document.querySelectorAll('.modal button')].find((b) => b.textContent === label);
    await tunggu(() => tombol('Tetap cetak') || tombol('Simpan semua sebagai satu PDF…'), 'dialog cetak');
    tombol('Tetap cetak')?.click();
    await tunggu(() => tombol('Simpan semua sebagai satu PDF…'), 'pilihan per dokumen');
    const pilihan = [...document.querySelectorAll('.modal input[name="dokCetak"]')].map((i) => i.parentElement.textContent.trim());
    const t1 = performance.now();
    tombol('Simpan semua sebagai satu PDF…').click();
    const hasil = await tunggu(() => [...document.querySelectorAll('.toast')].map((t) => t.textContent)
      .find((t) => t.startsWith('PDF tersimpan') || t.includes('gagal') || t.includes('tidak')), 'PDF tersimpan');
    lapor({ tahap: 'cetak', pratinjau, simpan: performance.now() - t1, pilihan, hasil });
    await host.panggil('aplikasi.keluar');
)JS";

enum class Kasus { penjaga, tanpa_perubahan, dialog, hari, ukur, cetak_besar };

// What the test saw of one file dialog.
struct DialogTerlihat {
  std::string judul;
  std::string filter;
  std::string nama;
  bool simpan = false;
};

struct Uji {
  Kasus kasus = Kasus::penjaga;
  bool ditutup_saat_berjalan = false;
  GtkWindow* jendela = nullptr;
  std::vector<json> laporan;
  std::vector<DialogTerlihat> dialog;
  GtkWidget* dialog_terlihat = nullptr;
  int kali_terlihat = 0;
  std::string judul_saat_siap;
  bool waktu_habis = false;
  double puncak_terbesar_mib = 0;
  double puncak_semua_mib = 0;
};

std::string teks_milik(gchar* s) {
  std::string t = s ? s : "";
  g_free(s);
  return t;
}

void terima_laporan(WebKitUserContentManager*, WebKitJavascriptResult* hasil, gpointer data) {
  auto* u = static_cast<Uji*>(data);
  u->laporan.push_back(json::parse(teks_milik(jsc_value_to_string(webkit_javascript_result_get_js_value(hasil))),
                                   nullptr, false));
  const std::string tahap = u->laporan.back().value("tahap", "");
  if (tahap == "galat") gtk_main_quit();
  // A long measuring run tells how far it got as it goes.
  if (tahap == "langkah") {
    std::fprintf(stderr, "%s\n", u->laporan.back().value("apa", "").c_str());
    u->laporan.pop_back();
  }
  if (tahap == "siap") {
    u->judul_saat_siap = gtk_window_get_title(u->jendela);
    for (int i = 0; i < (u->kasus == Kasus::penjaga ? PERMINTAAN_TUTUP : 1); ++i) gtk_window_close(u->jendela);
  }
}

// Plays the user at a file dialog: accepts the first one, cancels the next.
// A dialog is answered after it has been up for a few checks (the chooser
// ignores an answer while it is still loading its folder), and answered
// again while it stays up.
gboolean jawab_dialog(gpointer data) {
  auto* u = static_cast<Uji*>(data);
  GList* semua = gtk_window_list_toplevels();
  for (GList* l = semua; l; l = l->next) {
    auto* w = GTK_WIDGET(l->data);
    if (!GTK_IS_FILE_CHOOSER_DIALOG(w) || !gtk_widget_get_visible(w)) continue;
    if (w != u->dialog_terlihat) {
      u->dialog_terlihat = w;
      u->kali_terlihat = 0;
      auto* fc = GTK_FILE_CHOOSER(w);
      DialogTerlihat d;
      d.judul = gtk_window_get_title(GTK_WINDOW(w));
      GtkFileFilter* f = gtk_file_chooser_get_filter(fc);
      d.filter = f && gtk_file_filter_get_name(f) ? gtk_file_filter_get_name(f) : "";
      d.simpan = gtk_file_chooser_get_action(fc) == GTK_FILE_CHOOSER_ACTION_SAVE;
      if (d.simpan) d.nama = teks_milik(gtk_file_chooser_get_current_name(fc));
      u->dialog.push_back(d);
    }
    if (++u->kali_terlihat >= PERIKSA_SEBELUM_JAWAB)
      gtk_dialog_response(GTK_DIALOG(w), u->dialog.size() == 1 ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    break;
  }
  g_list_free(semua);
  return G_SOURCE_CONTINUE;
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

void periksa_penjaga(const Uji& u) {
  periksa(!u.ditutup_saat_berjalan, "jendela bertahan sampai aplikasi.keluar");
  periksa(u.laporan.size() == 2, "dua laporan dari halaman, ada " + std::to_string(u.laporan.size()));
  if (u.laporan.size() != 2) return;
  const json& siap = u.laporan[0];
  periksa(siap.value("desktop", false), "host.js mengenali jendela aplikasi");
  periksa(siap["berkas"] == NAMA_BERKAS, "proyek dari baris perintah dibuka layar: " + siap["berkas"].dump());
  periksa(siap["berkas_awal"].is_null(), "berkas awal hanya diserahkan sekali");
  periksa(siap.value("kotor", false), "perubahan tercatat");
  periksa(siap.value("tolak", "") == "Operasi tidak dikenal: operasi.yang.tidak.ada", "penolakan sesi utuh");
  periksa(siap.value("tautan", "") == "Tautan tidak bisa dibuka.", "tautan http ditolak");
  periksa(siap.value("judul_halaman", "") == "Judul dari halaman", "judul halaman");
  periksa(siap.value("penyimpanan", "") == "dark", "penyimpanan lokal halaman");
  periksa(u.judul_saat_siap == "Judul dari halaman", "judul jendela: " + u.judul_saat_siap);
  const json& acara = u.laporan[1];
  periksa(acara.value("jumlah", 0) == PERMINTAAN_TUTUP, "satu tutup-diminta per permintaan tutup");
  periksa(acara.contains("data") && acara["data"].is_null(), "tutup-diminta tanpa muatan");
}

// A saved project for the command line, made through the engine itself.
bool buat_proyek(const fs::path& folder, const std::string& berkas, const json& args) {
  auto k = inti::buat_keadaan(*inti::edisi_dari_kode("ck"), folder / "pembuat", std::nullopt);
  if (!k) return false;
  auto baru = inti::jalankan_terkunci(**k, "berkas.baru", args);
  auto simpan = baru ? inti::jalankan_terkunci(**k, "berkas.simpan", {{"jalur", berkas}}) : baru;
  if (!simpan) std::fprintf(stderr, "Proyek uji tidak bisa dibuat: %s\n", simpan.pesan().c_str());
  return simpan.ok() && fs::is_regular_file(berkas);
}

// The items of a large tender: for the estimate screen every seventh analysis
// of the library, fifty to a section (as ui/tests/bantu-rab.mjs builds it for
// the browser); for the print the sample building's items, 100 to a section,
// the tender alat/ukur-laporan.mjs prints in the browser.
struct ItemBesar {
  json daftar;
  int per_bagian;
};

template <class Jalan>
ItemBesar item_besar(const Jalan& jalan, bool untuk_cetak) {
  if (!untuk_cetak) {
    auto ahsp = jalan("ahsp.cari", {{"batas", 100000}});
    json semua = ahsp ? (*ahsp)["hasil"] : json::array();
    json daftar = json::array();
    for (std::size_t i = 0; i < semua.size(); ++i)
      daftar.push_back(semua[i * 7 % semua.size()]);
    return {daftar, 50};
  }
  auto contoh = jalan("berkas.baru", {{"nama", "Gedung Kantor Dinas PUPR"}, {"lokasi", "Kota Bandung"}, {"contoh", "gk2"},
                                      {"paksa", true}});
  auto hitung = contoh ? jalan("proyek.hitung", json::object()) : contoh;
  json daftar = json::array();
  // The answer carries parts already written as text: read as the screen reads it.
  const json rab = hitung ? json::parse(inti::json_ringkas(*hitung)) : json::object();
  if (rab.contains("bagian"))
    for (const json& b : rab["bagian"])
      for (const json& i : b["item"])
        if (i.contains("kode") && !i["kode"].is_null()) daftar.push_back(i);
  return {daftar, 100};
}

// A building estimate of `n` items priced for Kota Bandung; for the print
// with its schedule.
bool buat_proyek_besar(const fs::path& folder, const std::string& berkas, int n, bool dengan_jadwal = false) {
  static const char* const NAMA_BAGIAN[] = {"Pekerjaan Persiapan", "Pekerjaan Tanah", "Pekerjaan Pondasi",
                                            "Pekerjaan Beton", "Pekerjaan Pasangan dan Plesteran",
                                            "Pekerjaan Kusen, Pintu, dan Jendela", "Pekerjaan Atap",
                                            "Pekerjaan Lantai", "Pekerjaan Pengecatan", "Pekerjaan Sanitasi"};
  constexpr int JUMLAH_NAMA = sizeof NAMA_BAGIAN / sizeof NAMA_BAGIAN[0];
  auto k = inti::buat_keadaan(*inti::edisi_dari_kode("ck"), folder / "pembuat", std::nullopt);
  if (!k) return false;
  auto jalan = [&](const char* nama, const json& args) { return inti::jalankan_terkunci(**k, nama, args); };
  const ItemBesar item = item_besar(jalan, dengan_jadwal);
  auto baru = jalan("berkas.baru", {{"nama", "Gedung Kantor Dinas PUPR Kota Bandung"}, {"lokasi", "Kota Bandung"}, {"paksa", true}});
  if (!baru || item.daftar.empty()) {
    std::fprintf(stderr, "Proyek ukur tidak bisa dibuat: %s\n", baru ? "tidak ada pekerjaan contoh" : baru.pesan().c_str());
    return false;
  }
  json baris = json::array();
  for (int i = 0; i < n; ++i) {
    const int b = i / item.per_bagian;
    if (i % item.per_bagian == 0) {
      const int ulang = b / JUMLAH_NAMA;
      baris.push_back({{"jenis", "bagian"},
                       {"uraian", dengan_jadwal ? "Pekerjaan blok " + std::to_string(b + 1)
                                                : std::string(NAMA_BAGIAN[b % JUMLAH_NAMA]) + (ulang ? " " + std::to_string(ulang + 1) : "")}});
    }
    const json& a = item.daftar[static_cast<std::size_t>(i) % item.daftar.size()];
    const int volume = 1 + (dengan_jadwal ? b + i % item.per_bagian : i) % 37;
    baris.push_back({{"jenis", "pekerjaan"}, {"uraian", a["uraian"]}, {"satuan", a["satuan"]}, {"volume", volume},
                     {"kode", a["kode"]}});
  }
  auto impor = jalan("rab.impor_terapkan", {{"baris", baris}});
  if (impor && dengan_jadwal) {
    impor = jalan("jadwal.waktu", {{"minggu", MINGGU_CETAK_BESAR}});
    if (impor) impor = jalan("jadwal.hitung", json::object());
  }
  auto simpan = impor ? jalan("berkas.simpan", {{"jalur", berkas}}) : impor;
  if (!simpan) std::fprintf(stderr, "Proyek ukur tidak bisa dibuat: %s\n", simpan.pesan().c_str());
  return simpan.ok();
}

double median(std::vector<double> x) {
  if (x.empty()) return 0;
  std::sort(x.begin(), x.end());
  const std::size_t m = x.size() / 2;
  return x.size() % 2 ? x[m] : (x[m - 1] + x[m]) / 2;
}

void cetak_ukuran(const Uji& u, int n) {
  periksa(u.laporan.size() == 1 && u.laporan[0].value("tahap", "") == "ukur", "laporan ukur dari halaman");
  if (gagal) return;
  const json& r = u.laporan[0];
  std::printf("Jendela WebKitGTK, %d pekerjaan, median dari %d kali, ms%s; selang bingkai %.1f ms\n", n, ULANG_UKUR,
              r.value("terhitung", false) ? "" : " (panggilan tidak terhitung)", r.value("selangBingkai", 0.0));
  std::printf("           siap   tergambar     tenang\n");
  for (const char* apa : {"volume", "saring", "urung"}) {
    std::vector<double> kolom[3];
    for (const json& x : r[apa])
      for (std::size_t i = 0; i < 3; ++i) kolom[i].push_back(x[i]);
    std::printf("  %-7s %7.1f %11.1f %10.1f\n", apa, median(kolom[2]), median(kolom[0]), median(kolom[1]));
  }
}

// The pages of a PDF: its page objects, counted in the file's text.
int halaman_pdf(const std::string& jalur) {
  std::ifstream f(jalur, std::ios::binary);
  const std::string isi((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  int n = 0;
  static const std::regex halaman(R"(/Type\s*/Page(?![s\w]))");
  for (std::sregex_iterator it(isi.begin(), isi.end(), halaman), akhir; it != akhir; ++it) n++;
  return n;
}

// The resident memory (KiB) of every process below this one: the window's
// web, network and GPU processes.
std::vector<double> memori_turunan() {
  std::unordered_map<int, int> induk;
  std::unordered_map<int, double> kib;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string nama = e.path().filename().string();
    if (nama.find_first_not_of("0123456789") != std::string::npos) continue;
    // Any process may end while it is read (the stream then throws).
    std::string stat;
    try {
      std::ifstream f(e.path() / "stat");
      stat.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
      continue;
    }
    const auto tutup = stat.rfind(')');
    if (tutup == std::string::npos) continue;
    // After the name: state, parent, ... resident pages as the 22nd field.
    std::istringstream sisa(stat.substr(tutup + 2));
    std::vector<std::string> k{std::istream_iterator<std::string>(sisa), std::istream_iterator<std::string>()};
    if (k.size() < 22) continue;
    const int pid = std::stoi(nama);
    induk[pid] = std::stoi(k[1]);
    kib[pid] = std::stod(k[21]) * 4;
  }
  std::vector<double> hasil;
  const int saya = getpid();
  for (const auto& [pid, x] : kib) {
    for (auto it = induk.find(pid); it != induk.end(); it = induk.find(it->second)) {
      if (it->second == saya) {
        hasil.push_back(x);
        break;
      }
    }
  }
  return hasil;
}

gboolean catat_memori(gpointer data) {
  auto* u = static_cast<Uji*>(data);
  const std::vector<double> m = memori_turunan();
  double jumlah = 0;
  for (double x : m) {
    jumlah += x;
    u->puncak_terbesar_mib = std::max(u->puncak_terbesar_mib, x / 1024);
  }
  u->puncak_semua_mib = std::max(u->puncak_semua_mib, jumlah / 1024);
  return G_SOURCE_CONTINUE;
}

void cetak_hasil_besar(const Uji& u, int n) {
  periksa(u.laporan.size() == 1 && u.laporan[0].value("tahap", "") == "cetak", "laporan cetak dari halaman");
  if (gagal) return;
  const json& r = u.laporan[0];
  const std::string hasil = r.value("hasil", "");
  const auto titik = hasil.find(": /");
  const std::string jalur = titik == std::string::npos ? "" : hasil.substr(titik + 2);
  std::printf("Jendela WebKitGTK, %d pekerjaan: pratinjau %.1f s; %zu dokumen/bagian disimpan sebagai satu PDF dalam %.1f s\n", n,
              r.value("pratinjau", 0.0) / 1000, r["pilihan"].size(), r.value("simpan", 0.0) / 1000);
  std::printf("  %s\n  %d halaman; puncak memori proses terbesar %.0f MiB, semua proses %.0f MiB\n", hasil.c_str(),
              jalur.empty() ? 0 : halaman_pdf(jalur), u.puncak_terbesar_mib, u.puncak_semua_mib);
  periksa(!jalur.empty(), "PDF tersimpan: " + hasil);
  std::error_code ec;
  if (!jalur.empty()) fs::remove(jalur, ec);
}

void periksa_dialog(const Uji& u, const fs::path& folder) {
  periksa(u.laporan.size() == 1, "satu laporan dari halaman, ada " + std::to_string(u.laporan.size()));
  periksa(u.dialog.size() == 2, "dua dialog, ada " + std::to_string(u.dialog.size()));
  if (u.laporan.size() != 1 || u.dialog.size() != 2) return;
  const std::string jalur = (folder / "rab-sekolah-dasar.poltevra").string();
  periksa(u.laporan[0]["simpan"] == jalur, "jalur dari dialog simpan: " + u.laporan[0]["simpan"].dump());
  periksa(u.laporan[0]["buka"].is_null(), "dialog buka yang dibatalkan memberi null");
  const DialogTerlihat& s = u.dialog[0];
  periksa(s.simpan && s.judul == "Simpan", "dialog simpan: " + s.judul);
  periksa(s.filter == "Proyek Poltevra Cipta Karya", "filter: " + s.filter);
  periksa(s.nama == "rab-sekolah-dasar.poltevra", "nama usulan: " + s.nama);
  const DialogTerlihat& b = u.dialog[1];
  periksa(!b.simpan && b.judul == "Buka", "dialog buka: " + b.judul);
  periksa(b.filter == "Proyek Poltevra Cipta Karya", "filter buka: " + b.filter);
}

// The estimate of the file on disk, read by a fresh engine.
json rab_berkas(const fs::path& folder, const std::string& berkas) {
  auto k = inti::buat_keadaan(*inti::edisi_dari_kode("ck"), folder / "pemeriksa", std::nullopt);
  if (!k) return nullptr;
  auto buka = inti::jalankan_terkunci(**k, "berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  if (!buka) return nullptr;
  auto rab = inti::jalankan_terkunci(**k, "proyek.hitung", json::object());
  // The answer may come as ready JSON text, as the window sends it on.
  return rab ? inti::urai_json_siap(*rab) : json(nullptr);
}

void periksa_hari(const Uji& u, const fs::path& folder, const std::string& berkas, const json& rab_awal) {
  periksa(u.laporan.size() == 2, "dua laporan dari halaman, ada " + std::to_string(u.laporan.size()));
  if (u.laporan.size() != 2) return;
  const json& siap = u.laporan[0];
  periksa(siap["berkas"] == NAMA_BERKAS, "proyek dari baris perintah dibuka layar: " + siap["berkas"].dump());
  periksa(siap.value("kotor", false), "volume yang diketik menandai perubahan");
  periksa(siap.value("volume", 0.0) == VOLUME_TERSIMPAN, "volume tersimpan: " + siap["volume"].dump());
  periksa(siap.value("total_sebelum", 0.0) == rab_awal.value("total", -1.0), "total awal sama dengan berkas");
  periksa(siap.value("total_sebelum", 0.0) != siap["rab"].value("total", 0.0), "total berubah sesudah volume diketik");
  // The preview was composed in the window, from the project now open, with the total as typed.
  const json& laporan = siap["laporan"];
  const std::string teks = laporan.value("teks", "");
  periksa(laporan.value("bagian", 0) > 0, "pratinjau laporan tersusun: " + laporan["bagian"].dump());
  periksa(teks.find("Rumah Dinas Camat Cibeunying") != std::string::npos, "pratinjau menyebut proyek");
  const std::string angka_total = siap.value("total_teks", "").substr(3);  // "Rp " dropped
  periksa(!angka_total.empty() && teks.find(angka_total) != std::string::npos,
          "pratinjau memuat total " + angka_total);
  // Two parts printed straight to files and joined into the chosen PDF.
  const json& pdf = laporan["pdf"];
  periksa(pdf["bagian"] == json::array({{{"bagian", 1}}, {{"bagian", 2}}}), "dua bagian tercetak: " + pdf["bagian"].dump());
  const std::string jalur_pdf = (folder / "dokumen.pdf").string();
  periksa(pdf["gabung"] == json({{"jalur", jalur_pdf}, {"bagian", 2}}), "bagian digabung: " + pdf["gabung"].dump());
  periksa(pdf.value("tolak", "") == "Tujuan PDF tidak sah.", "tujuan relatif ditolak: " + pdf["tolak"].dump());
  periksa(halaman_pdf(jalur_pdf) >= laporan.value("bagian", 0), "halaman PDF gabungan: " + std::to_string(halaman_pdf(jalur_pdf)));
  periksa(!fs::exists(jalur_pdf + ".sementara"), "berkas sementara gabungan tidak tertinggal");
  const json& tanya = u.laporan[1];
  periksa(tanya.value("judul", "") == "Simpan perubahan?", "pertanyaan simpan: " + tanya["judul"].dump());
  periksa(tanya["tombol"] == json({"Batal", "Jangan simpan", "Simpan"}), "tombol pertanyaan: " + tanya["tombol"].dump());
  // The file holds exactly what the screen last showed.
  periksa(rab_berkas(folder, berkas) == siap["rab"], "berkas yang dibuka ulang memberi RAB yang sama");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string nama_kasus = argc > 1 ? argv[1] : "penjaga";
  Uji u;
  if (nama_kasus == "tanpa-perubahan") u.kasus = Kasus::tanpa_perubahan;
  else if (nama_kasus == "dialog") u.kasus = Kasus::dialog;
  else if (nama_kasus == "hari") u.kasus = Kasus::hari;
  else if (nama_kasus == "ukur") u.kasus = Kasus::ukur;
  else if (nama_kasus == "cetak-besar") u.kasus = Kasus::cetak_besar;
  else if (nama_kasus != "penjaga") return 2;
  const char* item_ukur = getenv("POLTEVRA_UKUR_ITEM");
  const int jumlah_ukur = item_ukur ? std::atoi(item_ukur) : 0;
  const bool besar = u.kasus == Kasus::ukur || u.kasus == Kasus::cetak_besar;
  if (besar && jumlah_ukur <= 0) {
    std::fprintf(stderr, "Ukur: POLTEVRA_UKUR_ITEM (jumlah pekerjaan) belum diberi.\n");
    return 2;
  }

  std::string pola = (fs::temp_directory_path() / "uji-jendela-XXXXXX").string();
  const fs::path folder = mkdtemp(pola.data());
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);  // the web process may outlive the folder
  setenv("GTK_USE_PORTAL", "0", 1);                // the dialog stays in this process
  setenv("GSETTINGS_BACKEND", "memory", 1);        // the chooser's settings need no session bus
  const std::string berkas = (folder / NAMA_BERKAS).string();
  const json args_proyek = u.kasus == Kasus::hari
                               ? json{{"nama", "Rumah Dinas Camat Cibeunying"}, {"lokasi", "Kota Bandung"}, {"contoh", "r1"},
                                      {"paksa", true}}
                               : json{{"nama", "Rumah Dinas Camat Cibeunying"}, {"paksa", true}};
  if (besar ? !buat_proyek_besar(folder, berkas, jumlah_ukur, u.kasus == Kasus::cetak_besar)
            : !buat_proyek(folder, berkas, args_proyek))
    return 1;
  const json rab_awal = u.kasus == Kasus::hari ? rab_berkas(folder, berkas) : json(nullptr);

  // How long the page's script waits for a step: the measuring runs wait for a large tender.
  const int tunggu_kali = u.kasus == Kasus::cetak_besar ? 36000 : u.kasus == Kasus::ukur ? 1200 : 400;
  const int selang_tunggu_ms = u.kasus == Kasus::cetak_besar ? 100 : 50;
  std::string skrip = "const TUNGGU_KALI = " + std::to_string(tunggu_kali) +
                      ", SELANG_TUNGGU_MS = " + std::to_string(selang_tunggu_ms) + ";\n" + AWAL_SKRIP;
  if (u.kasus == Kasus::dialog) {
    std::string isi = SKRIP_DIALOG;
    const std::string usulan = json((folder / "rab-sekolah-dasar.poltevra").string()).dump();
    isi.replace(isi.find("USULAN"), 6, usulan);
    skrip += isi;
  } else if (u.kasus == Kasus::hari) {
    skrip += std::string("const VOLUME_KETIK = ") + json(VOLUME_KETIK).dump() + ";\n";
    skrip += "const PDF_TUJUAN = " + json((folder / "dokumen.pdf").string()).dump() + ";\n";
    skrip += SKRIP_HARI;
  } else if (u.kasus == Kasus::cetak_besar) {
    skrip += SKRIP_CETAK_BESAR;
  } else if (u.kasus == Kasus::ukur) {
    // The same keystrokes as alat/ukur-layar.mjs types in the filter.
    const json ketukan = {"b", "e", "t", "o", "n", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace",
                          "g", "a", "l", "i", "a", "n", "Backspace", "Backspace", "Backspace", "Backspace"};
    skrip += "const ULANG = " + std::to_string(ULANG_UKUR) + ";\nconst KETUKAN = " + ketukan.dump() + ";\n";
    skrip += SKRIP_UKUR;
  } else {
    skrip += std::string("const UBAH = ") + (u.kasus == Kasus::penjaga ? "true" : "false") + ";\n";
    skrip += SKRIP_PENJAGA;
  }
  skrip += AKHIR_SKRIP;

  aplikasi::KaitJendela kait;
  kait.sebelum_muat = [&](GtkWindow* w, WebKitWebView*, WebKitUserContentManager* ucm, inti::Keadaan&) {
    u.jendela = w;
    g_signal_connect(w, "destroy", G_CALLBACK(jendela_hilang), &u);
    webkit_user_content_manager_register_script_message_handler(ucm, "uji");
    g_signal_connect(ucm, "script-message-received::uji", G_CALLBACK(terima_laporan), &u);
    WebKitUserScript* s = webkit_user_script_new(skrip.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, s);
    webkit_user_script_unref(s);
    if (u.kasus == Kasus::dialog || u.kasus == Kasus::cetak_besar) g_timeout_add(SELANG_PERIKSA_MS, jawab_dialog, &u);
    if (u.kasus == Kasus::cetak_besar) g_timeout_add(SELANG_PERIKSA_MS * 2, catat_memori, &u);
    const unsigned batas = u.kasus == Kasus::ukur ? BATAS_DETIK_UKUR : u.kasus == Kasus::cetak_besar ? BATAS_DETIK_CETAK : BATAS_DETIK;
    g_timeout_add_seconds(batas, habis, &u);
  };
  // An option and a folder come first and are skipped; the dialog case starts without a project.
  std::string program = "poltevra-ck", opsi = "--abc", bukan_berkas = folder.string();
  std::vector<char*> argumen{program.data(), opsi.data(), bukan_berkas.data()};
  if (u.kasus != Kasus::dialog) argumen.push_back(const_cast<char*>(berkas.c_str()));
  const int jumlah = static_cast<int>(argumen.size());
  argumen.push_back(nullptr);
  const int kode = aplikasi::jalankan("ck", jumlah, argumen.data(), &kait);

  for (json l : u.laporan) {
    if (l.contains("rab")) l["rab"] = "…";  // the whole estimate would bury the rest
    if (l.contains("laporan")) l["laporan"]["teks"] = "…";
    std::fprintf(stderr, "laporan: %s\n", l.dump().c_str());
  }
  periksa(!u.waktu_habis, "program berakhir sebelum batas waktu");
  periksa(kode == 0, "kode keluar 0, bukan " + std::to_string(kode));
  switch (u.kasus) {
    case Kasus::penjaga:
      periksa_penjaga(u);
      break;
    case Kasus::tanpa_perubahan:
      periksa(u.ditutup_saat_berjalan, "jendela tertutup oleh permintaan tutup");
      periksa(u.laporan.size() == 1, "tanpa tutup-diminta, ada " + std::to_string(u.laporan.size()) + " laporan");
      if (!u.laporan.empty()) periksa(u.laporan[0]["berkas"] == NAMA_BERKAS, "proyek dari baris perintah dibuka");
      break;
    case Kasus::dialog:
      periksa_dialog(u, folder);
      break;
    case Kasus::hari:
      periksa_hari(u, folder, berkas, rab_awal);
      break;
    case Kasus::ukur:
      cetak_ukuran(u, jumlah_ukur);
      break;
    case Kasus::cetak_besar:
      cetak_hasil_besar(u, jumlah_ukur);
      break;
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (gagal == 0) std::fprintf(stderr, "Jendela (%s): semua pemeriksaan lulus.\n", nama_kasus.c_str());
  return gagal == 0 ? 0 : 1;
}
