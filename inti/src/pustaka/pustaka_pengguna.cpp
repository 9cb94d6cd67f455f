/*
 * Attaches the user's library, an SQLite file of its own, to the project connection as `pengguna`,
 * and lists, edits, exports and merges its entries there. Most statements take their table prefix
 * from `awalan_pengguna`: with nothing attached they run on the unprefixed tables of the project
 * database, while export and import refuse. Attaching first checks or creates the file on a
 * separate connection, and a failure is noted in the session so that later calls know whether a
 * retry can help. An import runs in a fixed order: temporary file, checks, read-only attach as
 * `impor`, write transaction, merge, end of transaction, detach.
 */
#include "pustaka/pustaka_pengguna.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "rab/analisa.h"
#include "dasar/base64.h"
#include "berkas/ekspor.h"
#include "dasar/normal.h"
#include "sesi/operasi.h"
#include "sesi/perintah_berkas.h"
#include "dasar/masukan.h"

namespace inti {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view EKSTENSI_PUSTAKA = "sqlite";
constexpr std::string_view AWALAN_BERKAS_IMPOR = "poltevra-impor-pustaka-";
// Put before the numbers of analyses that need a new code, in contrast to the component prefix
// below, which also decides the table an entry is looked for in.
constexpr std::string_view AWALAN_KODE_ANALISA = "AP.";
constexpr std::string_view AWALAN_KODE_KOMPONEN = "KU.";

constexpr std::string_view PESAN_FORMAT_RUSAK = "Berkas pustaka pengguna rusak (format tidak dikenal).";
constexpr std::string_view PESAN_BERKODE_ASING =
    "Berkas pustaka memuat trigger atau view yang bukan bagian dari pustaka Poltevra, jadi tidak dipakai.";
constexpr std::string_view PESAN_TIDAK_TERBUKA = "Bukan berkas pustaka Poltevra.";
constexpr std::string_view PESAN_BUKAN_PUSTAKA = "Bukan berkas pustaka pengguna Poltevra RAB 3.";
constexpr std::string_view PESAN_TUJUAN_PUSTAKA_AKTIF =
    "Berkas tujuan adalah berkas pustaka pengguna yang sedang dipakai. Pilih nama atau folder lain.";
constexpr std::string_view PESAN_ANALISA_TIDAK_ADA = "Analisa tidak ditemukan di pustaka.";
constexpr std::string_view PESAN_KOMPONEN_TIDAK_ADA = "Komponen tidak ditemukan di pustaka.";

// The four tables of a library file, each created only when missing.
constexpr const char* SKEMA_PUSTAKA =
    "CREATE TABLE IF NOT EXISTS meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS komponen_pt (kode TEXT PRIMARY KEY, nama TEXT NOT NULL, satuan TEXT NOT NULL, "
    "jenis TEXT NOT NULL, harga REAL NOT NULL DEFAULT 0, dibuat TEXT NOT NULL, diubah TEXT NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS analisa_pt (kode TEXT PRIMARY KEY, uraian TEXT NOT NULL, satuan TEXT NOT NULL, "
    "kelompok TEXT NOT NULL DEFAULT '', catatan TEXT NOT NULL DEFAULT '', asal TEXT, dibuat TEXT NOT NULL, "
    "diubah TEXT NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS analisa_pt_komp (analisa_kode TEXT NOT NULL REFERENCES analisa_pt(kode) ON DELETE "
    "CASCADE, urut INTEGER NOT NULL, kode TEXT NOT NULL, nama TEXT NOT NULL, satuan TEXT NOT NULL, jenis TEXT NOT "
    "NULL, koef REAL NOT NULL, PRIMARY KEY (analisa_kode, urut));";

// ---- strict column reads

// Reads the columns of one row by their storage type; the first mismatch is
// kept and reported with the column's name.
class PembacaBaris {
 public:
  // Keeps only a reference to the query and a pointer to the names, so both must outlive the
  // reader. The names must stand in the order of the SELECT columns, or an error blames the wrong
  // column.
  PembacaBaris(const Kueri& q, const char* const* nama) : q_(q), nama_(nama) {}

  // A mismatch does not stop the read: whatever SQLite converts the value to is returned, and
  // `baca_baris` drops the whole row afterwards because `galat` is set.
  std::string teks(int k) {
    if (q_.jenis(k) != SQLITE_TEXT) salah(k, "teks");
    return q_.teks(k);
  }
  std::optional<std::string> teks_opt(int k) {
    // Only NULL is let through as "none"; a number or blob still counts as a mismatch.
    if (q_.null(k)) return std::nullopt;
    return teks(k);
  }
  double angka(int k) {
    const int j = q_.jenis(k);
    // Both numeric storage types pass, because a whole number may be stored as an integer in a
    // file whose column was not declared REAL.
    if (j != SQLITE_FLOAT && j != SQLITE_INTEGER) salah(k, "angka");
    return q_.angka(k);
  }
  int64_t bulat(int k) {
    if (q_.jenis(k) != SQLITE_INTEGER) salah(k, "bilangan bulat");
    return q_.bulat(k);
  }
  const std::optional<GalatDb>& galat() const { return galat_; }

 private:
  // For column 4 of a component row holding NULL the text becomes "kolom harga bukan angka
  // (NULL)".
  void salah(int k, const char* harap) {
    if (galat_) return;
    const char* ada = q_.null(k) ? " (NULL)" : "";
    galat_ = GalatDb{std::string("kolom ") + nama_[k] + " bukan " + harap + ada, SQLITE_MISMATCH};
  }
  const Kueri& q_;
  const char* const* nama_;
  std::optional<GalatDb> galat_;
};

// Takes the next row and tells three outcomes apart: a filled record, an empty optional at the end
// of the rows, or an error. `isi` reads the columns through the checking reader.
template <class T, class F>
Hasil<std::optional<T>> baca_baris(Kueri& q, const char* const* nama, F&& isi) {
  if (!q.baris()) {
    // `baris` answers false both at the end and on failure; only `ok` separates the two, and
    // without this test a broken read would look like a short table.
    if (!q.ok()) return galat_db(q.galat());
    return std::optional<T>();
  }
  PembacaBaris b(q, nama);
  T t = isi(b);
  if (b.galat()) {
    // The mismatch is put on the query as well, so code that looks at `q.ok()` later sees the
    // failure too.
    q.setel_galat(*b.galat());
    return galat_db(*b.galat());
  }
  return std::optional<T>(std::move(t));
}

// Drains the query into memory before the caller goes on. The merge relies on this to finish
// reading the imported table before it starts inserting. One unreadable row fails the whole list,
// with no partial result.
template <class T>
Hasil<std::vector<T>> kumpulkan(Kueri& q, Hasil<std::optional<T>> (*baca)(Kueri&)) {
  std::vector<T> semua;
  for (;;) {
    auto r = baca(q);
    if (!r) return r.galat();
    if (!*r) return semua;
    semua.push_back(std::move(**r));
  }
}

// Meant for statements that yield exactly one row, as count(*) does, so a missing row is treated
// as an error. Only `kode` is bound; table names arrive already joined into `sql`.
Hasil<int64_t> hitung(const Db& koneksi, const std::string& sql, std::optional<std::string_view> kode = {}) {
  Kueri q(koneksi, sql);
  if (kode) q.ikat(1, *kode);
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0);
}

// ---- attaching

constexpr std::string_view PESAN_BUKAN_DATABASE = "Berkas pustaka pengguna rusak (bukan database SQLite).";
constexpr std::string_view PESAN_DATABASE_RUSAK = "Berkas pustaka pengguna rusak (isi databasenya rusak).";
constexpr std::string_view PESAN_TIDAK_BISA_DIBUKA =
    "Berkas pustaka pengguna tidak bisa dibuka (di tempatnya ada folder, atau berkasnya tidak boleh dibaca).";

// Another window writing the library is named as such, a damaged file as
// damaged; other errors as the database words them.
Galat galat_pustaka(const GalatDb& g) {
  // Tested first, so that a lock is reported as passing trouble. Callers compare this exact text
  // to decide whether waiting can help.
  if (galat_terkunci(g)) return gagal(std::string(PESAN_PUSTAKA_SIBUK));
  // Extended SQLite codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
  // and 267 & 0xff gives 11, SQLITE_CORRUPT. The mask lets one test cover the whole family.
  if ((g.kode & 0xff) == SQLITE_NOTADB) return gagal(std::string(PESAN_BUKAN_DATABASE));
  if ((g.kode & 0xff) == SQLITE_CORRUPT) return gagal(std::string(PESAN_DATABASE_RUSAK));
  if ((g.kode & 0xff) == SQLITE_CANTOPEN) return gagal(std::string(PESAN_TIDAK_BISA_DIBUKA));
  return galat_db(g);
}

// Makes the file ready to be attached: opens or creates it, refuses foreign triggers and views,
// adds the tables where needed, and checks the format. It works on its own connection, so the
// project connection never meets a file that failed here.
HasilKosong siapkan_berkas_pustaka(const std::string& jalur, std::chrono::milliseconds tunggu) {
  Db db;
  if (auto g = buka_db(jalur, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, db))
    return galat_pustaka(*g);
  atur_tunggu_kunci(db, tunggu);
  // Before the format row is written: a trigger on `meta` would run there.
  auto asing = ada_kode_asing(db);
  if (!asing) return galat_pustaka(db.galat());
  if (*asing) return gagal(std::string(PESAN_BERKODE_ASING));
  // A file that holds the four tables and a format row needs no write, so
  // attaching it asks only for a read, which a writer elsewhere hinders
  // only while it commits.
  Kueri ada(db,
            "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('meta', 'komponen_pt', "
            "'analisa_pt', 'analisa_pt_komp')");
  if (!ada.baris()) return galat_pustaka(ada.galat());
  // A format row with another value still counts as complete here: nothing is then written into
  // that file, and the comparison at the end refuses it.
  const bool lengkap = ada.bulat(0) == 4 && baca_format_pustaka_pengguna(db).ok();
  ada.ulang();
  if (!lengkap) {
    // A file left half set up by an interrupted run comes through here again. IF NOT EXISTS, and
    // OR IGNORE on the format row, add what is lacking without touching what is there.
    if (auto g = db.exec(SKEMA_PUSTAKA)) return galat_pustaka(*g);
    // OR IGNORE keeps an existing format value, so a file of another format is not relabelled as
    // ours.
    if (auto g = jalankan_sql(db, "INSERT OR IGNORE INTO meta(k, v) VALUES ('format', ?1)", FORMAT_PUSTAKA_PENGGUNA))
      return galat_pustaka(*g);
  }
  // Read again in both cases, since the row may only just have been written.
  auto format = baca_format_pustaka_pengguna(db);
  if (!format) return format.galat();
  if (*format != FORMAT_PUSTAKA_PENGGUNA) return gagal(std::string(PESAN_FORMAT_RUSAK));
  return berhasil();
}

// ---- export

bool berkas_sama(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Compares what the paths lead to, so links to the same file are recognised. It gives an error
  // rather than an answer when the files do not exist, which is why the path comparison follows.
  if (fs::equivalent(a, b, ec)) return true;
  std::error_code ea, eb;
  // Resolves the part of the path that exists and normalises the rest, so a target not yet created
  // can still be compared. If either path cannot be resolved, the two count as different.
  const fs::path ka = fs::weakly_canonical(a, ea);
  const fs::path kb = fs::weakly_canonical(b, eb);
  return !ea && !eb && ka == kb;
}

// The file behind the attached `pengguna`, the one replacing it would cut
// off from the open connection.
bool tujuan_pustaka_aktif(const Db& koneksi, const std::string& tujuan) {
  // SQLite gives a null pointer when no database has this name and an empty string for a temporary
  // or in-memory one; neither has a file that an export could overwrite.
  const char* aktif = sqlite3_db_filename(koneksi.h(), "pengguna");
  return aktif && *aktif && berkas_sama(aktif, tujuan);
}

// ---- import

// A file name as an SQLite URI: every byte outside the unreserved set is
// percent-encoded, so "?" or "#" in a folder name cannot add parameters.
std::string uri_hanya_baca(const std::string& jalur) {
  // For example "/a b?.sqlite" becomes "file:/a%20b%3F.sqlite?mode=ro": the space is byte 20, the
  // question mark byte 3F, and the slash and dot pass unchanged.
  static constexpr char HEKSA[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // Unsigned, because bytes of UTF-8 names lie above 7F: C3 >> 4 is 12, the digit "C", while a
  // negative char would index outside the digit table.
  for (unsigned char c : jalur) {
    const bool bebas = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (bebas) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += HEKSA[c >> 4];
      uri += HEKSA[c & 0xF];
    }
  }
  return uri + "?mode=ro";
}

// The checks on a connection of its own, before the file meets the working database.
HasilKosong periksa_berkas_impor(const std::string& jalur) {
  Db db;
  // SQLite reads little or nothing of a file when opening it, so success here does not yet show
  // that it is a database; the schema query that follows does.
  if (buka_db(jalur, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, db)) return gagal(std::string(PESAN_TIDAK_TERBUKA));
  auto asing = ada_kode_asing(db);
  if (!asing) return gagal(std::string(PESAN_BUKAN_PUSTAKA));  // not a database at all
  if (*asing) return gagal(std::string(PESAN_BERKODE_ASING));
  auto format = baca_format_pustaka_pengguna(db);
  // An unreadable format and a different one get the same answer: either way the tables cannot be
  // relied on to have our columns.
  if (!format || *format != FORMAT_PUSTAKA_PENGGUNA) return gagal(std::string(PESAN_BUKAN_PUSTAKA));
  return berhasil();
}

// The result is dropped because callers already have an answer to return. SQLite refuses to detach
// a database that a transaction is still using, so the transaction must have ended before this
// call.
void lepas_impor(const Db& koneksi) { jalankan_sql(koneksi, "DETACH DATABASE impor"); }

// Attaches the file as `impor`, read-only, on a connection that runs none of
// its schema's code.
HasilKosong pasang_impor(const Db& koneksi, const std::string& jalur) {
  // The working connection was opened with these; they are connection-wide,
  // so they hold for every attached file. Stated here again because this
  // file is foreign.
  sqlite3_db_config(koneksi.h(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // With this off, views and triggers in a schema may not call functions that are not marked as
  // innocuous.
  sqlite3_db_config(koneksi.h(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // The file name is bound as a parameter, so quotes in it cannot end the statement text.
  if (auto g = jalankan_sql(koneksi, "ATTACH DATABASE ?1 AS impor", uri_hanya_baca(jalur))) return galat_db(*g);
  // A connection without URI names would have taken the text as a plain, writable file name.
  if (sqlite3_db_readonly(koneksi.h(), "impor") != 1) {
    lepas_impor(koneksi);
    return gagal(std::string(PESAN_TIDAK_TERBUKA));
  }
  // The earlier check ran on another connection. This one looks at the schema as the working
  // connection now sees it, before any of its tables is read.
  auto asing = ada_kode_asing(koneksi, "impor.");
  if (!asing || *asing) {
    lepas_impor(koneksi);
    // A filled `asing` means that foreign code was found; an empty one carries the error of the
    // check itself. Both leave only after the detach, so `impor` is free for the next attempt.
    return asing ? gagal(std::string(PESAN_BERKODE_ASING)) : asing.galat();
  }
  return berhasil();
}

// Needs an open project with `pengguna` attached, which `pustaka_impor` makes sure of. The answer
// is that of the merge, or the first failure on the way.
HasilOperasi impor_dari_berkas(Sesi& sesi, const std::string& jalur) {
  const Db& koneksi = sesi.proyek->koneksi;
  if (auto h = periksa_berkas_impor(jalur); !h) return h.galat();
  if (auto h = pasang_impor(koneksi, jalur); !h) return h.galat();
  // Wrapped in a lambda so that success and failure alike leave through the single detach below,
  // after the transaction has been closed.
  HasilOperasi hasil = [&]() -> HasilOperasi {
    // The write lock is taken before the merge reads the existing codes, so another window cannot
    // add a code between the numbering and the inserts.
    if (auto h = mulai_tulis_pustaka(sesi); !h) return h.galat();
    HasilOperasi h = gabung_pustaka(koneksi);
    if (!h) {
      // Rolled back here, as `impor` could not be detached while the transaction still uses it.
      batal_tulis_pustaka(koneksi);
      return h;
    }
    // A failed commit needs no further cleanup here: `selesai_tulis_pustaka` has already rolled
    // back.
    if (auto s = selesai_tulis_pustaka(koneksi); !s) return s.galat();
    return h;
  }();
  lepas_impor(koneksi);
  return hasil;
}

// ---- merge

constexpr const char* KOLOM_KOMPONEN_PT[] = {"kode", "nama", "satuan", "jenis", "harga", "dibuat", "diubah"};
// Like the lists beside it, used only to name a column in an error. Its order must follow both the
// SELECT lists and the positions in the row reader.
constexpr const char* KOLOM_ANALISA_PT[] = {"kode",    "uraian", "satuan", "kelompok",
                                            "catatan", "asal",   "dibuat", "diubah"};
// `analisa_kode` is left out because the statements filter on it, so the caller already knows it.
// Positions therefore start at `urut`.
constexpr const char* KOLOM_ANALISA_PT_KOMP[] = {"urut", "kode", "nama", "satuan", "jenis", "koef"};

// A price or coefficient no estimate can hold leaves its row out, named in
// the answer; the rest of the library comes in.
Galat tolak_impor(const std::string& alasan) { return gagal("Pustaka tidak diimpor: " + alasan); }

// nama, satuan and jenis of a target component, none when the code is free.
Hasil<std::optional<std::array<std::string, 3>>> komponen_tujuan(const Db& koneksi, const std::string& kode) {
  // The three values that decide whether two components are the same; the price is not among them.
  Kueri q(koneksi, "SELECT nama, satuan, jenis FROM pengguna.komponen_pt WHERE kode = ?1");
  q.ikat(1, kode);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return std::optional<std::array<std::string, 3>>();
  }
  return std::optional<std::array<std::string, 3>>({q.teks(0), q.teks(1), q.teks(2)});
}

// Components: identical ones are already there; a clash under another name,
// unit or kind is added under a new KU. code, remembered in `kode_ganti`.
Hasil<int64_t> gabung_komponen(const Db& koneksi, std::map<std::string, std::string>& kode_ganti,
                               std::vector<std::string>& dilewati) {
  Kueri q(koneksi, "SELECT kode, nama, satuan, jenis, harga, dibuat, diubah FROM impor.komponen_pt ORDER BY kode");
  // Read in full and type-checked first: one damaged row ends the import before a single component
  // is written.
  auto semua = kumpulkan(q, baris_komponen_pt);
  if (!semua) return semua.galat();
  auto nomor = mulai_penomoran(koneksi, AWALAN_KODE_KOMPONEN, "SELECT kode FROM pengguna.komponen_pt");
  if (!nomor) return nomor.galat();
  int64_t jumlah = 0;
  for (KomponenPt& k : *semua) {
    // A component left out here gets no entry in `kode_ganti`. Analysis rows that use its code are
    // still copied, as they carry their own name, unit and kind.
    if (auto g = cacat_nilai("harga komponen " + k.kode, k.harga, JenisBesaran::uang)) {
      dilewati.push_back(*g);
      continue;
    }
    // Asked of the live table for each row, because a new code given out earlier in this loop may
    // equal the code of a later imported row, which must then count as a clash as well.
    auto ada = komponen_tujuan(koneksi, k.kode);
    if (!ada) return ada.galat();
    if (*ada) {
      const auto& t = **ada;
      // Prices may differ: the one already in the library stays, and the component is not counted
      // as imported.
      if (t[0] == k.nama && t[1] == k.satuan && t[2] == k.jenis) continue;
      // Say the library has KU.5 as one material and the import has KU.5 as another: the second
      // gets a fresh code, and `kode_ganti` maps KU.5 to it so that the imported analyses follow.
      auto baru = kode_berikut(*nomor);
      if (!baru) return baru.galat();
      // Must come before the next line, which overwrites the old code used as the key.
      kode_ganti[k.kode] = *baru;
      k.kode = *baru;
    }
    // Codes taken over unchanged are reported too: the numbering was started from the target's
    // codes alone and does not know of them otherwise.
    catat_kode(*nomor, k.kode);
    if (auto g = jalankan_sql(koneksi,
                              "INSERT INTO pengguna.komponen_pt(kode, nama, satuan, jenis, harga, dibuat, diubah) "
                              "VALUES (?1,?2,?3,?4,?5,?6,?7)",
                              k.kode, k.nama, k.satuan, k.jenis, k.harga, k.dibuat, k.diubah))
      return galat_db(*g);
    ++jumlah;
  }
  return jumlah;
}

// Copies the component rows of one analysis. `asal` is its code in the imported file and `tujuan`
// its code in the library; they differ when the analysis was given a new one.
HasilKosong salin_komponen_analisa(const Db& koneksi, const std::string& asal, const std::string& tujuan,
                                   const std::map<std::string, std::string>& kode_ganti,
                                   std::vector<std::string>& dilewati) {
  Kueri q(koneksi,
          "SELECT urut, kode, nama, satuan, jenis, koef FROM impor.analisa_pt_komp WHERE analisa_kode = ?1 "
          "ORDER BY urut");
  q.ikat(1, asal);
  auto baris = kumpulkan(q, baris_analisa_pt_komp);
  if (!baris) return baris.galat();
  for (const AnalisaPtKomp& b : *baris) {
    // Only this row is dropped, while its analysis stays and is still counted. The gap left in
    // `urut` does no harm, because the number serves only for order and uniqueness.
    if (auto g = cacat_nilai("koefisien " + b.kode + " pada analisa " + asal, b.koef, JenisBesaran::koefisien)) {
      dilewati.push_back(*g);
      continue;
    }
    // Without this replacement the row would point at the library's component of the same code,
    // which is a different one.
    auto ganti = kode_ganti.find(b.kode);
    const std::string& kode = ganti == kode_ganti.end() ? b.kode : ganti->second;
    if (auto g = jalankan_sql(koneksi,
                              "INSERT INTO pengguna.analisa_pt_komp(analisa_kode, urut, kode, nama, satuan, jenis, "
                              "koef) VALUES (?1,?2,?3,?4,?5,?6,?7)",
                              tujuan, b.urut, kode, b.nama, b.satuan, b.jenis, b.koef))
      return galat_db(*g);
  }
  return berhasil();
}

// Analyses are never compared: a code already taken gets a new AP. code.
Hasil<int64_t> gabung_analisa(const Db& koneksi, const std::map<std::string, std::string>& kode_ganti,
                              std::vector<std::string>& dilewati) {
  // Importing the same file twice therefore adds its analyses a second time under new codes, while
  // components that still match are passed over.
  Kueri q(koneksi,
          "SELECT kode, uraian, satuan, kelompok, catatan, asal, dibuat, diubah FROM impor.analisa_pt ORDER BY kode");
  auto semua = kumpulkan(q, baris_analisa_pt);
  if (!semua) return semua.galat();
  auto nomor = mulai_penomoran(koneksi, AWALAN_KODE_ANALISA, "SELECT kode FROM pengguna.analisa_pt");
  if (!nomor) return nomor.galat();
  int64_t jumlah = 0;
  for (const AnalisaPt& a : *semua) {
    // Checked against the live table, so codes inserted earlier in this loop count as taken.
    auto terpakai = hitung(koneksi, "SELECT count(*) FROM pengguna.analisa_pt WHERE kode = ?1", a.kode);
    if (!terpakai) return terpakai.galat();
    std::string kode = a.kode;
    if (*terpakai > 0) {
      auto baru = kode_berikut(*nomor);
      if (!baru) return baru.galat();
      kode = *baru;
    }
    // Covers kept and new codes alike, so that a later clash is not given a code used in this run.
    catat_kode(*nomor, kode);
    if (auto g = jalankan_sql(koneksi,
                              "INSERT INTO pengguna.analisa_pt(kode, uraian, satuan, kelompok, catatan, asal, dibuat, "
                              "diubah) VALUES (?1,?2,?3,?4,?5,?6,?7,?8)",
                              kode, a.uraian, a.satuan, a.kelompok, a.catatan, a.asal, a.dibuat, a.diubah))
      return galat_db(*g);
    // Runs after the analysis row is in, because the component rows refer to it by foreign key. It
    // looks up rows by the old code and writes them under the new one.
    if (auto h = salin_komponen_analisa(koneksi, a.kode, kode, kode_ganti, dilewati); !h) return h.galat();
    ++jumlah;
  }
  return jumlah;
}

// ---- entry operations

// A code beginning exactly "KU." names a component, any other an analysis.
bool kode_komponen(std::string_view kode) { return kode.starts_with(AWALAN_KODE_KOMPONEN); }

// The filter of "pustaka.komponen": every word starts the lower-cased code
// or occurs in the normalised name.
bool cocok_saring(const std::vector<std::string>& kata, const std::string& kode, const std::string& nama) {
  // No words means no filter, so an empty search box lists everything.
  if (kata.empty()) return true;
  // A word must match the code from its start but may lie anywhere in the name. Different words
  // may match in different places, but each has to match somewhere.
  const std::string kode_kecil = huruf_kecil(kode);
  const std::string nama_normal = normalkan_uraian(nama);
  for (const std::string& k : kata)
    if (!kode_kecil.starts_with(k) && nama_normal.find(k) == std::string::npos) return false;
  return true;
}

// A missing "q" reads as empty text and gives no words. The words get the same normalisation as
// the names they are compared with, otherwise case alone could hide a match.
std::vector<std::string> kata_saring(const json& args) {
  std::vector<std::string> kata;
  // Kept in a variable so that the text lives for as long as the splitter reads it.
  const std::string normal = normalkan_uraian(ambil_teks(args, "q").value_or(""));
  PemecahKata pecah(normal);
  while (auto k = pecah.berikutnya()) kata.emplace_back(*k);
  return kata;
}

// The table follows from the code's prefix, so the two kinds are never searched together. Table
// and prefix are joined as text, the code is bound.
Hasil<bool> entri_ada(const Db& koneksi, const std::string& awalan, std::string_view kode) {
  const std::string tabel = kode_komponen(kode) ? "komponen_pt" : "analisa_pt";
  auto n = hitung(koneksi, "SELECT count(*) FROM " + awalan + tabel + " WHERE kode = ?1", kode);
  if (!n) return n.galat();
  return *n > 0;
}

// Writes only the fields present in `args`. It does not check that the code exists, and an earlier
// field may already be written when a later one fails; `pustaka_ubah` supplies both the check and
// the transaction.
HasilKosong ubah_analisa(const Db& koneksi, const std::string& awalan, const std::string& kode, const json& args,
                         const std::string& kini) {
  if (auto uraian = ambil_teks(args, "uraian")) {
    const std::string u = potong_spasi(*uraian);
    if (u.empty()) return gagal("Uraian analisa wajib diisi.");
    if (auto g = jalankan_sql(koneksi, "UPDATE " + awalan + "analisa_pt SET uraian = ?2, diubah = ?3 WHERE kode = ?1",
                              kode, u, kini))
      return galat_db(*g);
  }
  // Unlike the description, a note may be emptied: blank text is stored as an empty string.
  if (auto catatan = ambil_teks(args, "catatan")) {
    if (auto g = jalankan_sql(koneksi, "UPDATE " + awalan + "analisa_pt SET catatan = ?2, diubah = ?3 WHERE kode = ?1",
                              kode, potong_spasi(*catatan), kini))
      return galat_db(*g);
  }
  return berhasil();
}

// Changes the component's own record alone. Analyses in the library hold copies of name and unit,
// and these keep their old values.
HasilKosong ubah_komponen(const Db& koneksi, const std::string& awalan, const std::string& kode, const json& args,
                          const std::string& kini) {
  if (auto nama = ambil_teks(args, "nama")) {
    const std::string n = potong_spasi(*nama);
    if (n.empty()) return gagal("Nama komponen wajib diisi.");
    if (auto g = jalankan_sql(koneksi, "UPDATE " + awalan + "komponen_pt SET nama = ?2, diubah = ?3 WHERE kode = ?1",
                              kode, n, kini))
      return galat_db(*g);
  }
  // Tests for the key rather than for a number, so a price that is present but not numeric is
  // refused instead of being passed over as not given.
  if (args.is_object() && args.contains("harga")) {
    auto harga = ambil_angka(args, "harga");
    // The finite test is needed for NaN, for which "< 0" is false. Zero is allowed.
    if (!harga || !std::isfinite(*harga) || *harga < 0) return gagal("Harga harus angka tidak negatif.");
    // A price the library file could hold but no project could import.
    if (auto g = cacat_nilai("Harga", *harga, JenisBesaran::uang)) return gagal(*g);
    if (auto g = jalankan_sql(koneksi, "UPDATE " + awalan + "komponen_pt SET harga = ?2, diubah = ?3 WHERE kode = ?1",
                              kode, *harga, kini))
      return galat_db(*g);
  }
  return berhasil();
}

// These four work on a bare connection. Info, export and import need the session, to attach the
// library again, and are not among them.
DAFTARKAN_OPERASI("pustaka.komponen", pustaka_komponen);
DAFTARKAN_OPERASI("pustaka.lihat", pustaka_lihat);
DAFTARKAN_OPERASI("pustaka.hapus", pustaka_hapus);
DAFTARKAN_OPERASI("pustaka.ubah", pustaka_ubah);

}  // namespace

// ---- attaching

std::string awalan_pengguna(const Db& koneksi) {
  // A failed query also reads as "not attached", so callers fall back to the unprefixed tables
  // rather than get an error.
  Kueri q(koneksi, "SELECT count(*) FROM pragma_database_list WHERE name = 'pengguna'");
  return q.baris() && q.bulat(0) > 0 ? "pengguna." : "";
}

// `meta` has no prefix here, so this is for a connection opened on the library file itself, not
// for one that has it attached.
Hasil<std::string> baca_format_pustaka_pengguna(const Db& koneksi) {
  Kueri q(koneksi, "SELECT v FROM meta WHERE k = 'format'");
  // A missing row is no error to SQLite, so one is made up here; otherwise a file without a format
  // would bring no failure to report.
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"baris format tidak ada", SQLITE_DONE} : q.galat());
  if (q.jenis(0) != SQLITE_TEXT) return galat_db(GalatDb{"format bukan teks", SQLITE_MISMATCH});
  return q.teks(0);
}

namespace {
// What a file's state is seen by: a damaged library is tried again only once
// it changed. Empty when there is no file.
std::string tanda_berkas(const std::filesystem::path& jalur) {
  // Follows links, so the state is that of the file actually opened. A file that stays missing
  // keeps giving the same empty mark and causes no retry.
  struct stat st {};
  if (::stat(jalur.c_str(), &st) != 0) return {};
  // The device and inode numbers catch a file replaced by another of equal size and time; the
  // nanoseconds catch two writes within one second.
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Needs `jalur_pustaka` to be set. The mark is taken after the failed attempt, so changes made by
// that attempt do not themselves count as a reason to retry.
void catat_terputus(Sesi& sesi, const std::string& alasan) {
  sesi.pustaka_alasan = alasan;
  // The lock is recognised by its message text, so that wording must reach this point unaltered.
  sesi.pustaka_sibuk = alasan == PESAN_PUSTAKA_SIBUK;
  sesi.pustaka_tanda = tanda_berkas(*sesi.jalur_pustaka);
}
}  // namespace

HasilKosong pasang_pustaka_pengguna(Sesi& sesi) { return pasang_pustaka_pengguna(sesi, sesi.tunggu_pustaka); }

HasilKosong pasang_pustaka_pengguna(Sesi& sesi, std::chrono::milliseconds tunggu) {
  // Success here means only that there is nothing to attach. Callers that need the library must
  // still ask `pustaka_terputus` or `awalan_pengguna`.
  if (!sesi.proyek || !sesi.jalur_pustaka) return berhasil();
  const Db& kerja = sesi.proyek->koneksi;
  auto terpasang = hitung(kerja, "SELECT count(*) FROM pragma_database_list WHERE name = 'pengguna'");
  if (!terpasang) return terpasang.galat();
  // Makes repeated calls harmless; a second ATTACH under the same name would be an error.
  if (*terpasang > 0) return berhasil();
  const std::string jalur = sesi.jalur_pustaka->string();
  // Another window may be writing the library: both connections wait for it a while.
  atur_tunggu_kunci(kerja, tunggu);
  // Has to succeed before the ATTACH, which by itself would accept an empty or foreign file.
  HasilKosong h = siapkan_berkas_pustaka(jalur, tunggu);
  if (h)
    if (auto g = jalankan_sql(kerja, "ATTACH DATABASE ?1 AS pengguna", jalur)) h = galat_pustaka(*g);
  // Restored after success and failure alike, so that ordinary reads do not inherit the longer
  // wait.
  atur_tunggu_kunci(kerja, TUNGGU_BACA_PUSTAKA);
  if (h)
    sesi.pustaka_alasan.clear();
  else
    catat_terputus(sesi, h.pesan());
  return h;
}

// Does nothing when no library is attached. The noted reason is left as it was; a caller that
// detaches because of an error records that itself.
void lepas_pustaka_pengguna(Sesi& sesi) {
  if (!sesi.proyek || awalan_pengguna(sesi.proyek->koneksi).empty()) return;
  jalankan_sql(sesi.proyek->koneksi, "DETACH DATABASE pengguna");
}

// Answers whether the library can be used right now. It attaches one that has become available
// again and drops one that has gone bad, noting why.
bool jaga_pustaka_pengguna(Sesi& sesi) {
  if (!sesi.proyek || !sesi.jalur_pustaka) return false;
  const Db& kerja = sesi.proyek->koneksi;
  // Autocommit is off inside a transaction, when attaching or detaching could disturb it. Nothing
  // is tested then, and the answer is false even if the library is attached.
  if (!sqlite3_get_autocommit(kerja.h())) return false;
  if (awalan_pengguna(kerja).empty()) {
    // A lock may have gone without the file changing, so it is always tried again; other failures
    // wait for a new mark. The zero wait keeps this check from holding up the caller.
    if (sesi.pustaka_sibuk || tanda_berkas(*sesi.jalur_pustaka) != sesi.pustaka_tanda)
      return pasang_pustaka_pengguna(sesi, std::chrono::milliseconds(0)).ok();
    return false;
  }
  // Declared outside the block so that the statement is gone before the detach below, which an
  // open read would block.
  std::optional<GalatDb> galat;
  {
    // Also reads the library's schema again when this connection dropped it
    // (a save's VACUUM, a restored copy): the one statement that waits for it.
    Kueri q(kerja, "SELECT 1 FROM pengguna.meta LIMIT 1");
    q.baris();
    // An empty `meta` also makes `baris` answer false, so only a real error counts as damage.
    if (!q.ok()) galat = q.galat();
  }
  if (!galat) return true;
  lepas_pustaka_pengguna(sesi);
  catat_terputus(sesi, galat_pustaka(*galat).pesan);
  return false;
}

// A session without a library path is not "cut off": it has no separate library and works on the
// project's own tables.
bool pustaka_terputus(const Sesi& sesi) {
  return sesi.proyek && sesi.jalur_pustaka && awalan_pengguna(sesi.proyek->koneksi).empty();
}

// Names the commands that store into the library on request. For "komponen.buat" the flag must be
// the JSON value true; 1 or "true" does not count. Import is absent because it attaches and checks
// for itself.
bool menulis_pustaka(std::string_view nama, const json& args) {
  return nama == "analisa.ke_pustaka" || nama == "pustaka.ubah" || nama == "pustaka.hapus" ||
         (nama == "komponen.buat" && ambil_nilai(args, "ke_pustaka") == json(true));
}

// Run before a command, so that a save meant for the library does not land in the project's tables
// unnoticed. Success means that the command does not write there, or that there is no library cut
// off.
HasilKosong siapkan_tulis_pustaka(Sesi& sesi, std::string_view nama, const json& args) {
  if (!menulis_pustaka(nama, args) || !pustaka_terputus(sesi)) return berhasil();
  auto h = pasang_pustaka_pengguna(sesi);
  // Both tests are needed, because attaching can also report success without having attached
  // anything.
  if (h && !pustaka_terputus(sesi)) return berhasil();
  // Waiting helps a lock, never a damaged or unreadable file: that one is
  // named with where it lies, for the user to mend or move.
  if (!h && h.pesan() != PESAN_PUSTAKA_SIBUK)
    return gagal("Pustaka perusahaan tidak bisa dipakai, jadi tidak ada yang disimpan ke pustaka. " + h.pesan() +
                 " Letak berkasnya: " + sesi.jalur_pustaka->string() +
                 ". Perbaiki, pindahkan atau ganti berkas itu, lalu coba lagi.");
  // What remains is a lock, or an attach that reported success with no library in place; in both
  // cases a later try may work, so the file's location is not given.
  const std::string alasan = h ? std::string("berkasnya tidak terpasang") : h.pesan();
  return gagal("Pustaka perusahaan tidak tersambung (" + alasan +
               "), jadi tidak ada yang disimpan ke pustaka. Coba lagi sebentar lagi.");
}

namespace {
void akhiri_transaksi(const Db& koneksi) {
  // SQLite may already have rolled back by itself after some errors, and a ROLLBACK without a
  // transaction would only fail.
  if (!sqlite3_get_autocommit(koneksi.h())) sqlite3_exec(koneksi.h(), "ROLLBACK", nullptr, nullptr, nullptr);
  atur_tunggu_kunci(koneksi, TUNGGU_BACA_PUSTAKA);
}

Galat galat_tulis_pustaka(const GalatDb& g) {
  if (galat_terkunci(g)) return gagal(std::string(PESAN_TULIS_PUSTAKA_SIBUK));
  return galat_db(g);
}
}  // namespace

// Each success must be closed by `selesai_tulis_pustaka` or `batal_tulis_pustaka`, which also
// restore the short wait. Not to be called inside a transaction: BEGIN would fail there and the
// cleanup would roll back the outer one.
HasilKosong mulai_tulis_pustaka(Sesi& sesi) {
  const Db& koneksi = sesi.proyek->koneksi;
  atur_tunggu_kunci(koneksi, sesi.tunggu_pustaka);
  // Asked for before anything is read: SQLite waits for a lock only for a
  // connection that holds none yet, never for a reader asking to write.
  if (auto g = jalankan_sql(koneksi, "BEGIN IMMEDIATE")) {
    akhiri_transaksi(koneksi);
    return galat_tulis_pustaka(*g);
  }
  return berhasil();
}

HasilKosong selesai_tulis_pustaka(const Db& koneksi) {
  // A commit that meets a lock leaves the transaction open, so it is rolled back here instead of
  // lingering on the connection.
  if (auto g = jalankan_sql(koneksi, "COMMIT")) {
    akhiri_transaksi(koneksi);
    return galat_tulis_pustaka(*g);
  }
  atur_tunggu_kunci(koneksi, TUNGGU_BACA_PUSTAKA);
  return berhasil();
}

void batal_tulis_pustaka(const Db& koneksi) { akhiri_transaksi(koneksi); }

// ---- session commands

namespace {
// The library screen tries again a library that fell off (another window was
// writing it when the project was opened); still off, the commands answer as
// without a library.
void pasang_lagi(Sesi& sesi) {
  // The outcome is not passed on: callers look at the prefix afterwards and decide for themselves.
  if (pustaka_terputus(sesi)) pasang_pustaka_pengguna(sesi);
}
}  // namespace

HasilOperasi pustaka_info(Sesi& sesi, const json&) {
  if (!sesi.proyek) return gagal(std::string(PESAN_BELUM_ADA_PROYEK));
  pasang_lagi(sesi);
  const Db& koneksi = sesi.proyek->koneksi;
  // Taken after the retry above, which may have changed it. When it is empty, the counts are those
  // of the project's own tables and "terpisah" is false.
  const std::string awalan = awalan_pengguna(koneksi);
  auto analisa = hitung(koneksi, "SELECT count(*) FROM " + awalan + "analisa_pt");
  if (!analisa) return analisa.galat();
  auto komponen = hitung(koneksi, "SELECT count(*) FROM " + awalan + "komponen_pt");
  if (!komponen) return komponen.galat();
  json info = {{"analisa", *analisa},
               {"jalur", sesi.jalur_pustaka ? json(sesi.jalur_pustaka->string()) : json(nullptr)},
               {"komponen", *komponen},
               {"terpisah", !awalan.empty()}};
  // Where the library is shown, a file that cannot be used is named with why.
  if (awalan.empty() && sesi.jalur_pustaka && !sesi.pustaka_alasan.empty())
    info["masalah"] = "Pustaka perusahaan tidak tersambung: " + sesi.pustaka_alasan +
                      (sesi.pustaka_alasan.ends_with('.') ? "" : ".") +
                      (sesi.pustaka_sibuk ? " Coba lagi sebentar lagi."
                                          : " Letak berkasnya: " + sesi.jalur_pustaka->string() + ".");
  return info;
}

HasilOperasi pustaka_ekspor(Sesi& sesi, const json& args) {
  if (!sesi.proyek) return gagal(std::string(PESAN_BELUM_ADA_PROYEK));
  pasang_lagi(sesi);
  const Db& koneksi = sesi.proyek->koneksi;
  if (awalan_pengguna(koneksi).empty()) return gagal(std::string(PESAN_PUSTAKA_TIDAK_TERSEDIA));
  auto jalur = wajib_teks(args, "jalur", "Berkas");
  if (!jalur) return jalur.galat();
  // Done before the checks, so that they judge the name that will really be written.
  const std::string tujuan = pastikan_ekstensi(*jalur, EKSTENSI_PUSTAKA);
  if (auto alasan = alasan_tujuan_ditolak(tujuan)) return gagal("Gagal menulis berkas: " + *alasan);
  if (tujuan_pustaka_aktif(koneksi, tujuan)) return gagal(std::string(PESAN_TUJUAN_PUSTAKA_AKTIF));

  // Written beside the target and renamed over it: a failed copy leaves the old file whole.
  const std::string sementara = tujuan + std::string(AKHIRAN_SEMENTARA);
  // Each failure from here on goes through this, so no half-written copy is left beside the
  // target.
  auto gagal_bersihkan = [&](Galat g) -> HasilOperasi {
    ::unlink(sementara.c_str());
    return g;
  };
  ::unlink(sementara.c_str());  // VACUUM INTO refuses an existing file
  // Writes a compact, consistent copy of the attached library alone, including changes that a
  // plain copy of the main file could miss while they are still in its journal.
  if (auto g = jalankan_sql(koneksi, "VACUUM pengguna INTO ?1", sementara)) return gagal_bersihkan(galat_db(*g));
  // Flushed before the rename; otherwise a power cut could leave the final name on a file whose
  // content never reached the disk.
  if (auto g = sinkronkan_berkas(sementara)) return gagal_bersihkan(gagal("Gagal menulis berkas: " + *g));
  // The target lies in the same folder, so the rename replaces an old file in one step. The error
  // text is made before the cleanup runs, since its unlink may overwrite errno.
  if (std::rename(sementara.c_str(), tujuan.c_str()) != 0)
    return gagal_bersihkan(gagal("Gagal menulis berkas: " + teks_galat_sistem(errno)));
  return json{{"jalur", tujuan}};
}

HasilOperasi pustaka_impor(Sesi& sesi, const json& args) {
  if (!sesi.proyek) return gagal(std::string(PESAN_BELUM_ADA_PROYEK));
  pasang_lagi(sesi);
  const Db& koneksi = sesi.proyek->koneksi;
  if (awalan_pengguna(koneksi).empty()) return gagal(std::string(PESAN_PUSTAKA_TIDAK_TERSEDIA));
  auto isi = wajib_teks(args, "isi", "Isi berkas");
  if (!isi) return isi.galat();
  // The content comes in the command as base64, but SQLite can attach only a file, hence the
  // detour through the temporary folder.
  auto data = base64_urai(*isi);
  if (!data) return gagal("Isi berkas tidak valid.");

  std::error_code ec;
  const fs::path folder = fs::temp_directory_path(ec);
  if (ec) return gagal("Gagal menulis berkas sementara: " + ec.message());
  // The fresh identifier keeps two imports running at once out of each other's file.
  const fs::path sementara = folder / (std::string(AWALAN_BERKAS_IMPOR) + uuid_baru() + ".sqlite");
  if (auto g = tulis_atomik(sementara, *data)) return gagal("Gagal menulis berkas sementara: " + *g);
  // Returns with `impor` already detached, so the file can be removed whatever the outcome.
  HasilOperasi hasil = impor_dari_berkas(sesi, sementara.string());
  ::unlink(sementara.c_str());
  return hasil;
}

// ---- merge

HasilOperasi gabung_pustaka(const Db& koneksi) {
  // Needs both `pengguna` and `impor` attached. One transaction spans both halves, so a failure
  // among the analyses also takes back the components.
  return dalam_tx(koneksi, [&]() -> HasilOperasi {
    std::map<std::string, std::string> kode_ganti;
    std::vector<std::string> dilewati;
    // Must run before the analyses: it fills `kode_ganti`, which they use to point their rows at
    // renamed components.
    auto komponen = gabung_komponen(koneksi, kode_ganti, dilewati);
    if (!komponen) return komponen.galat();
    auto analisa = gabung_analisa(koneksi, kode_ganti, dilewati);
    if (!analisa) return analisa.galat();
    // Counts only what was inserted; components found to be identical appear neither here nor in
    // "dilewati".
    json hasil = {{"analisa", *analisa}, {"komponen", *komponen}};
    if (!dilewati.empty()) hasil["dilewati"] = dilewati;
    return hasil;
  });
}

Hasil<std::string> kode_baru_pustaka(const Db& koneksi, std::string_view tabel, std::string_view awalan) {
  // Only our two tables: the name goes into the statement text.
  if (tabel != "komponen_pt" && tabel != "analisa_pt")
    return gagal("Tabel pustaka tidak dikenal: " + std::string(tabel));
  // Codes are collected from `pengguna` by name, so this fails when no library is attached.
  return buat_kode_baru(koneksi, awalan, "SELECT kode FROM pengguna." + std::string(tabel));
}

// ---- row readers

Hasil<std::optional<KomponenPt>> baris_komponen_pt(Kueri& q) {
  // A braced list is evaluated from left to right, so the columns are checked in order and the
  // error names the leftmost bad one.
  return baca_baris<KomponenPt>(q, KOLOM_KOMPONEN_PT, [](PembacaBaris& b) {
    return KomponenPt{b.teks(0), b.teks(1), b.teks(2), b.teks(3), b.angka(4), b.teks(5), b.teks(6)};
  });
}

Hasil<std::optional<AnalisaPt>> baris_analisa_pt(Kueri& q) {
  return baca_baris<AnalisaPt>(q, KOLOM_ANALISA_PT, [](PembacaBaris& b) {
    // `asal` is the only column that may be NULL, as in the table definition.
    return AnalisaPt{b.teks(0), b.teks(1), b.teks(2), b.teks(3), b.teks(4), b.teks_opt(5), b.teks(6), b.teks(7)};
  });
}

Hasil<std::optional<AnalisaPtKomp>> baris_analisa_pt_komp(Kueri& q) {
  return baca_baris<AnalisaPtKomp>(q, KOLOM_ANALISA_PT_KOMP, [](PembacaBaris& b) {
    return AnalisaPtKomp{b.bulat(0), b.teks(1), b.teks(2), b.teks(3), b.teks(4), b.angka(5)};
  });
}

// ---- entry operations

HasilOperasi pustaka_komponen(const Db& koneksi, const json& args) {
  const std::string p = awalan_pengguna(koneksi);
  const std::vector<std::string> kata = kata_saring(args);
  // DISTINCT makes a component listed twice in one analysis count as one use. The KODE collation
  // is not built into SQLite, so it has to be registered on the connection.
  Kueri q(koneksi,
          "SELECT k.kode, k.nama, k.satuan, k.jenis, k.harga, k.diubah, (SELECT count(DISTINCT "
          "x.analisa_kode) FROM " +
              p + "analisa_pt_komp x WHERE x.kode = k.kode) FROM " + p + "komponen_pt k ORDER BY k.kode COLLATE KODE");
  json hasil = json::array();
  while (q.baris()) {
    std::string kode = q.teks(0), nama = q.teks(1);
    if (!cocok_saring(kata, kode, nama)) continue;
    hasil.push_back(json{{"dipakai", q.bulat(6)},
                         {"diubah", q.teks(5)},
                         {"harga", angka_json(q.angka(4))},
                         {"jenis", q.teks(3)},
                         {"kode", std::move(kode)},
                         {"nama", std::move(nama)},
                         {"satuan", q.teks(2)}});
  }
  // An error halfway also ends the loop; without this test the list read so far would pass for the
  // whole.
  if (!q.ok()) return galat_db(q.galat());
  return hasil;
}

HasilOperasi pustaka_lihat(const Db& koneksi, const json& args) {
  auto kode = wajib_teks(args, "kode", "Kode analisa");
  if (!kode) return kode.galat();
  const std::string p = awalan_pengguna(koneksi);
  json hasil;
  {
    Kueri q(koneksi, "SELECT uraian, satuan, asal, catatan, diubah FROM " + p + "analisa_pt WHERE kode = ?1");
    q.ikat(1, *kode);
    if (!q.baris()) {
      if (!q.ok()) return galat_db(q.galat());
      return gagal("Analisa " + *kode + " tidak ada di pustaka.");
    }
    hasil = json{{"asal", q.null(2) ? json(nullptr) : json(q.teks(2))},
                 {"catatan", q.teks(3)},
                 {"diubah", q.teks(4)},
                 {"kode", *kode},
                 {"satuan", q.teks(1)},
                 {"uraian", q.teks(0)}};
  }
  // Rows come from the analysis's own copies, not from `komponen_pt`, so they show the name and
  // unit stored with the analysis even if the component was changed or is absent.
  Kueri q(koneksi,
          "SELECT kode, nama, satuan, jenis, koef FROM " + p + "analisa_pt_komp WHERE analisa_kode = ?1 ORDER BY urut");
  q.ikat(1, *kode);
  json komponen = json::array();
  while (q.baris())
    komponen.push_back(json{{"jenis", q.teks(3)},
                            {"kode", q.teks(0)},
                            {"koef", angka_json(q.angka(4))},
                            {"nama", q.teks(1)},
                            {"satuan", q.teks(2)}});
  if (!q.ok()) return galat_db(q.galat());
  hasil["komponen"] = std::move(komponen);
  return hasil;
}

HasilOperasi pustaka_hapus(const Db& koneksi, const json& args) {
  auto kode = wajib_teks(args, "kode", "Kode");
  if (!kode) return kode.galat();
  const std::string p = awalan_pengguna(koneksi);
  if (kode_komponen(*kode)) {
    // Analysis rows have no foreign key to the component, so the database would not object to the
    // deletion; this count is what protects them.
    auto dipakai =
        hitung(koneksi, "SELECT count(DISTINCT analisa_kode) FROM " + p + "analisa_pt_komp WHERE kode = ?1", *kode);
    if (!dipakai) return dipakai.galat();
    if (*dipakai > 0)
      return gagal("Komponen " + *kode + " masih dipakai " + std::to_string(*dipakai) +
                   " analisa pustaka. Hapus analisa itu dulu.");
    if (auto g = jalankan_sql(koneksi, "DELETE FROM " + p + "komponen_pt WHERE kode = ?1", *kode)) return galat_db(*g);
    // A DELETE that matches nothing is no error to SQLite; the number of changed rows is what
    // reveals an unknown code.
    if (koneksi.perubahan() == 0) return gagal(std::string(PESAN_KOMPONEN_TIDAK_ADA));
    return jawab_ok();
  }
  return dalam_tx(koneksi, [&]() -> HasilOperasi {
    // Deleted explicitly, since ON DELETE CASCADE works only on connections where foreign keys are
    // switched on.
    if (auto g = jalankan_sql(koneksi, "DELETE FROM " + p + "analisa_pt_komp WHERE analisa_kode = ?1", *kode))
      return galat_db(*g);
    if (auto g = jalankan_sql(koneksi, "DELETE FROM " + p + "analisa_pt WHERE kode = ?1", *kode)) return galat_db(*g);
    // Looks at the latest statement only, so the analysis itself must be deleted last. An unknown
    // code fails here, and the transaction takes back the component rows deleted before it.
    if (koneksi.perubahan() == 0) return gagal(std::string(PESAN_ANALISA_TIDAK_ADA));
    return jawab_ok();
  });
}

// Unlike a bare sequence of updates, an unknown code is refused and a check
// failing after an earlier field was written leaves nothing behind.
HasilOperasi pustaka_ubah(const Db& koneksi, const json& args) {
  auto kode = wajib_teks(args, "kode", "Kode");
  if (!kode) return kode.galat();
  const std::string p = awalan_pengguna(koneksi);
  // Taken once, so that all fields changed by one command carry the same time.
  const std::string kini = waktu_sekarang();
  return dalam_tx(koneksi, [&]() -> HasilOperasi {
    const bool komponen = kode_komponen(*kode);
    // Asked inside the transaction, because an UPDATE on an unknown code would change nothing and
    // still succeed.
    auto ada = entri_ada(koneksi, p, *kode);
    if (!ada) return ada.galat();
    if (!*ada) return gagal(std::string(komponen ? PESAN_KOMPONEN_TIDAK_ADA : PESAN_ANALISA_TIDAK_ADA));
    auto h = komponen ? ubah_komponen(koneksi, p, *kode, args, kini) : ubah_analisa(koneksi, p, *kode, args, kini);
    // Returning the failure from the lambda is what makes `dalam_tx` undo a field already written,
    // such as a new name followed by a refused price.
    if (!h) return h.galat();
    return jawab_ok();
  });
}

}  // namespace inti
