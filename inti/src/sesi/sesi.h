// The engine session: the open project, its working database, undo and redo,
// the unsaved-changes flag; and the session dispatcher.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dasar/db.h"
#include "dasar/edisi.h"
#include "dasar/lib.h"
#include "dasar/sekali.h"

namespace inti {

struct RabRinci;

inline constexpr std::string_view VERSI_APLIKASI = "3.2.0";
inline constexpr std::string_view PESAN_STATUS_RUSAK = "Status aplikasi rusak, mulai ulang aplikasi.";
inline constexpr std::string_view PESAN_BELUM_ADA_PROYEK = "Belum ada proyek yang dibuka.";
inline constexpr std::string_view PESAN_MEMORI_HABIS =
    "Memori tidak cukup untuk menyelesaikan permintaan ini.";

// Module ids every edition offers, in the order the screens list them; the
// edition's own ids (`Edisi::fitur`) follow them.
inline constexpr std::string_view MODUL_UMUM[] = {
    "proyek", "harga_dasar_ikk", "impor_ssh", "ahsp", "analisa_sendiri", "hsp", "rab",
    "rekap", "ahsp_terpakai", "kebutuhan", "daftar_belanja", "jadwal_kurva_s", "smkk", "volume_manual",
    "bq_tanpa_harga", "tkdn", "koefisien_penyesuaian", "spesifikasi_teknis", "cetak", "excel", "sampul"};

// An undo or redo entry: its label and the change, as the changeset of the
// rows it wrote (undo applies it inverted, redo as it is) or, where changes
// cannot be recorded, a whole copy of the project database on the other
// side of the change (`salinan` is then open).
struct EntriRiwayat {
  std::string label;
  std::string perubahan;
  Db salinan;
};

struct AsalBaru {};
struct AsalVersi3 {
  std::string jalur;
};
struct AsalVersi2 {
  std::optional<double> total_tercatat;
  std::string jalur;
  std::string versi_app;
  std::vector<std::string> peringatan;
};
using AsalBerkas = std::variant<AsalBaru, AsalVersi3, AsalVersi2>;

// A row holding an amount no estimate can hold, as opened from a file.
struct NilaiCacat {
  std::string kunci;  // table, column and rowid
  std::string pesan;
};

struct ProyekTerbuka {
  AsalBerkas asal;
  std::string proyek_id;
  Db koneksi;
  // Named to the user; writes may keep them until mended, never add one.
  std::vector<NilaiCacat> nilai_cacat = {};
};

// The estimate the last read computed, with the reading of the connection's
// data it holds for: the screens read the status, the estimate and the review
// notes after every change, and each of them computes the whole estimate.
struct RabTersimpan {
  const sqlite3* koneksi = nullptr;
  std::string proyek_id;
  JejakKoneksi jejak;
  std::shared_ptr<const RabRinci> rinci;
  std::shared_ptr<const json> rab;  // null until a request needed the document
};

struct Sesi {
  std::optional<ProyekTerbuka> proyek;
  // Dropped by every command that is not a read (see jalankan_perintah).
  std::optional<RabTersimpan> rab_tersimpan;
  std::vector<EntriRiwayat> urungan;
  std::vector<EntriRiwayat> ulangan;
  std::optional<std::filesystem::path> folder_data;
  std::optional<std::filesystem::path> jalur_pustaka;
  // How long attaching or writing the user library waits while another
  // window writes it.
  std::chrono::milliseconds tunggu_pustaka{5000};
  // While the user library is not attached: why (a message for the user),
  // whether only another program's lock kept it off (tried again at every
  // command) and, for any other reason, the file's state it was found in
  // (tried again once the file changed).
  std::string pustaka_alasan;
  bool pustaka_sibuk = false;
  std::string pustaka_tanda;
  // The user library was found attached and readable before a read, and
  // only reads ran since: none of them can have made the connection drop
  // the attached schemas, so a command that leaves the library alone need
  // not look at it again (see jalankan_perintah).
  bool pustaka_terjaga = false;
  Db memori;
  Edisi edisi;
  bool kotor = false;
};

// A value behind a mutex that an abnormal end of an operation marks broken.
template <class T>
struct Terkunci {
  std::mutex kunci;
  bool rusak = false;
  T isi;
};

// The application state registered with the shell.
struct Keadaan {
  Terkunci<std::optional<std::string>> berkas_awal;
  Terkunci<Sesi> sesi;
};

// The setup: the in-memory database with the schema, the data folder created,
// the user-library path. Fails with "memori …" or "skema …".
Hasil<std::unique_ptr<Keadaan>> buat_keadaan(const Edisi& edisi, std::optional<std::filesystem::path> folder_data,
                                             std::optional<std::string> berkas_awal);

// The session dispatcher; the caller holds the session lock.
HasilOperasi jalankan_perintah(Sesi& sesi, std::string_view nama, const json& args);

// Installs a project: drops the previous one (unsaved work is lost, the
// caller has asked), attaches the user library, sets `kotor`, empties undo
// and redo.
void pasang_proyek(Sesi& sesi, ProyekTerbuka proyek, bool kotor);
// The templates of "info" that belong to the edition (by the start of their "id").
json contoh_sektor(const json& contoh, std::string_view edisi_id);
// The last component of a path (the whole path when it has none); bytes that
// are not UTF-8 become U+FFFD.
std::string nama_berkas(std::string_view jalur);

// Takes the session lock, runs `jalankan_perintah`, and marks the lock broken
// when an operation ends abnormally (an exception). A failed allocation only
// fails its request: the write wrapper has put the project back as it was.
HasilOperasi jalankan_terkunci(Keadaan& k, std::string_view nama, const json& args);
// "aplikasi.berkas_awal": hands the start-up path out once.
HasilOperasi ambil_berkas_awal(Keadaan& k);
// For the close guard: a project is open with unsaved changes (false when the lock is broken).
bool ada_perubahan_belum_disimpan(Keadaan& k);

// The first command-line argument that does not begin with "-" and names an
// existing regular file (links followed).
std::optional<std::string> berkas_dari_argumen(int argc, char** argv);
// The application-data folder: $XDG_DATA_HOME (or ~/.local/share) joined with the application id.
std::optional<std::filesystem::path> folder_data_bawaan();

}  // namespace inti
