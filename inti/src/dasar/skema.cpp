/*
 * Creates the tables of a project database and brings older ones up to the current schema.
 * `siapkan_skema` drives it all: it creates the base tables when `meta` is missing, checks the
 * format, reads the stored version and runs the later steps in order. Each step commits together
 * with its own number, so after a failure the next opening goes on from the last finished step.
 * Functions return a `GalatDb` on failure and an empty optional on success.
 */
#include "dasar/skema.h"

#include <charconv>
#include <cstdint>

#include "dasar/lib.h"

namespace inti {

namespace {

// Version 1 of the schema. A new file gets these tables and then runs all of MIGRASI, so it passes
// through the same steps as an old one; later changes belong in a new step, because existing files
// never run this text again. `item.ahsp_kode` and the `kode` of the price tables have no foreign
// key: deleting an analysis removes its `ahsp_komp` rows but leaves items that still name it. The
// cascades work only while foreign keys are switched on for the connection.
constexpr const char* SKEMA_DASAR = R"sql(
CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);
CREATE TABLE proyek (
  id TEXT PRIMARY KEY, nama TEXT NOT NULL, jenis TEXT NOT NULL DEFAULT 'pemerintah',
  sektor TEXT NOT NULL DEFAULT 'ck', provinsi TEXT NOT NULL DEFAULT '', lokasi TEXT NOT NULL DEFAULT '',
  ikk REAL, pemilik TEXT NOT NULL DEFAULT '', tahun INTEGER, oh REAL NOT NULL DEFAULT 10,
  ppn REAL NOT NULL DEFAULT 11, rhs REAL NOT NULL DEFAULT 0, pustaka TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL, diubah TEXT NOT NULL, arsip INTEGER NOT NULL DEFAULT 0, waktu_minggu INTEGER);
CREATE TABLE bagian (
  id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  urut REAL NOT NULL, nama TEXT NOT NULL, dibuat TEXT NOT NULL, diubah TEXT NOT NULL);
CREATE TABLE item (
  id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  bagian_id TEXT NOT NULL REFERENCES bagian(id) ON DELETE CASCADE, urut REAL NOT NULL,
  ahsp_kode TEXT, uraian TEXT NOT NULL, satuan TEXT NOT NULL DEFAULT '', volume REAL NOT NULL DEFAULT 0,
  hs_manual REAL, jenis_biaya TEXT, mulai INTEGER, durasi INTEGER, dibuat TEXT NOT NULL, diubah TEXT NOT NULL);
CREATE INDEX item_proyek ON item(proyek_id, bagian_id, urut);
CREATE TABLE harga (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, kode TEXT NOT NULL, nama TEXT NOT NULL,
  satuan TEXT NOT NULL, jenis TEXT NOT NULL, harga REAL NOT NULL DEFAULT 0, otomatis INTEGER NOT NULL DEFAULT 0,
  sumber TEXT NOT NULL DEFAULT '', diubah TEXT NOT NULL, kustom INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (proyek_id, kode));
CREATE TABLE ahsp (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, kode TEXT NOT NULL, uraian TEXT NOT NULL,
  satuan TEXT NOT NULL, divisi TEXT NOT NULL DEFAULT '', sumber TEXT NOT NULL DEFAULT 'pupr', asal TEXT,
  catatan TEXT NOT NULL DEFAULT '', PRIMARY KEY (proyek_id, kode));
CREATE TABLE ahsp_komp (
  proyek_id TEXT NOT NULL, ahsp_kode TEXT NOT NULL, urut INTEGER NOT NULL, kode TEXT NOT NULL,
  koef REAL NOT NULL, nama_alt TEXT, PRIMARY KEY (proyek_id, ahsp_kode, urut),
  FOREIGN KEY (proyek_id, ahsp_kode) REFERENCES ahsp(proyek_id, kode) ON DELETE CASCADE);
CREATE TABLE harga_rincian (
  id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, kode TEXT NOT NULL,
  urut INTEGER NOT NULL, kelompok TEXT NOT NULL DEFAULT '', uraian TEXT NOT NULL, satuan TEXT NOT NULL DEFAULT '',
  volume REAL NOT NULL DEFAULT 0, harga REAL NOT NULL DEFAULT 0);
CREATE INDEX harga_rincian_kode ON harga_rincian(proyek_id, kode, urut);
CREATE TABLE harga_rincian_atur (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, kode TEXT NOT NULL,
  judul TEXT NOT NULL DEFAULT '', termasuk_bu INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (proyek_id, kode));
CREATE TABLE komponen_pt (
  kode TEXT PRIMARY KEY, nama TEXT NOT NULL, satuan TEXT NOT NULL, jenis TEXT NOT NULL,
  harga REAL NOT NULL DEFAULT 0, dibuat TEXT NOT NULL, diubah TEXT NOT NULL);
CREATE TABLE analisa_pt (
  kode TEXT PRIMARY KEY, uraian TEXT NOT NULL, satuan TEXT NOT NULL, kelompok TEXT NOT NULL DEFAULT '',
  catatan TEXT NOT NULL DEFAULT '', asal TEXT, dibuat TEXT NOT NULL, diubah TEXT NOT NULL);
CREATE TABLE analisa_pt_komp (
  analisa_kode TEXT NOT NULL REFERENCES analisa_pt(kode) ON DELETE CASCADE, urut INTEGER NOT NULL,
  kode TEXT NOT NULL, nama TEXT NOT NULL, satuan TEXT NOT NULL, jenis TEXT NOT NULL, koef REAL NOT NULL,
  PRIMARY KEY (analisa_kode, urut));
)sql";

// `nomor` is the schema version a file has once `sql` has run.
struct LangkahMigrasi {
  int nomor;
  const char* sql;
};

// Keep the numbers ascending: the steps run in array order and each writes its own number as the
// version, so a lower one placed later would set the version back. The tables and indexes use IF
// NOT EXISTS, so a step can run again over what is already there. VERSI_SKEMA must not be below
// the last number, or `periksa_format_proyek` would refuse a file that has just been upgraded.
constexpr LangkahMigrasi MIGRASI[] = {
    {2, R"sql(
CREATE TABLE IF NOT EXISTS volume_rinci (
  id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE, urut INTEGER NOT NULL,
  uraian TEXT NOT NULL DEFAULT '', jumlah REAL NOT NULL DEFAULT 1, p REAL, l REAL, t REAL,
  hasil REAL NOT NULL DEFAULT 0, ket TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS volume_rinci_item ON volume_rinci(item_id, urut);
CREATE TABLE IF NOT EXISTS harga_sumber (
  id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, kode TEXT NOT NULL,
  urut INTEGER NOT NULL, jenis TEXT NOT NULL, nama TEXT NOT NULL DEFAULT '', harga REAL NOT NULL DEFAULT 0,
  tanggal TEXT NOT NULL DEFAULT '', bukti TEXT NOT NULL DEFAULT '', gambar TEXT, dipakai INTEGER NOT NULL DEFAULT 1);
CREATE INDEX IF NOT EXISTS harga_sumber_kode ON harga_sumber(proyek_id, kode, urut);
CREATE TABLE IF NOT EXISTS harga_sumber_atur (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, kode TEXT NOT NULL,
  cara TEXT NOT NULL DEFAULT 'rata', pilih_id TEXT, PRIMARY KEY (proyek_id, kode));
)sql"},
    {3, R"sql(
CREATE TABLE IF NOT EXISTS revisi (
  id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, nomor INTEGER NOT NULL,
  nama TEXT NOT NULL DEFAULT '', tanggal TEXT NOT NULL DEFAULT '', catatan TEXT NOT NULL DEFAULT '',
  total REAL NOT NULL DEFAULT 0, data TEXT NOT NULL, dibuat TEXT NOT NULL, UNIQUE (proyek_id, nomor));
CREATE TABLE IF NOT EXISTS koreksi (
  id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, item_id TEXT,
  uraian_item TEXT NOT NULL DEFAULT '', revisi INTEGER, oleh TEXT NOT NULL DEFAULT 'PPK',
  tanggal TEXT NOT NULL DEFAULT '', isi TEXT NOT NULL, tanggapan TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'terbuka', urut INTEGER NOT NULL DEFAULT 0, dibuat TEXT NOT NULL, diubah TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS koreksi_item ON koreksi(proyek_id, item_id);
)sql"},
    {4, R"sql(
CREATE TABLE IF NOT EXISTS rks_pasal (
  id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kunci TEXT NOT NULL DEFAULT '', judul TEXT NOT NULL, isi TEXT NOT NULL DEFAULT '', urut REAL NOT NULL,
  diubah_pengguna INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS rks_item (
  item_id TEXT PRIMARY KEY REFERENCES item(id) ON DELETE CASCADE,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  pasal_id TEXT REFERENCES rks_pasal(id) ON DELETE CASCADE);
CREATE TABLE IF NOT EXISTS tkdn (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, kunci TEXT NOT NULL, persen REAL NOT NULL,
  sumber TEXT NOT NULL DEFAULT '', PRIMARY KEY (proyek_id, kunci));
)sql"},
    {5, R"sql(
CREATE TABLE IF NOT EXISTS ifc_model (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE, berkas TEXT NOT NULL,
  skema TEXT NOT NULL DEFAULT '', diimpor TEXT NOT NULL, ukuran INTEGER NOT NULL DEFAULT 0, data BLOB NOT NULL,
  ifc BLOB, sebelum BLOB);
CREATE TABLE IF NOT EXISTS ifc_atur (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, k TEXT NOT NULL, v TEXT NOT NULL,
  PRIMARY KEY (proyek_id, k));
CREATE TABLE IF NOT EXISTS ifc_item (
  item_id TEXT PRIMARY KEY REFERENCES item(id) ON DELETE CASCADE,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, kunci TEXT NOT NULL);
)sql"},
    {6, R"sql(
CREATE TABLE IF NOT EXISTS penampang (
  id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, urut INTEGER NOT NULL,
  nama TEXT NOT NULL, data TEXT NOT NULL DEFAULT '', faktor REAL NOT NULL DEFAULT 1,
  kode_galian TEXT NOT NULL DEFAULT '', kode_timbunan TEXT NOT NULL DEFAULT '', item_galian TEXT,
  item_timbunan TEXT, diubah TEXT NOT NULL);
)sql"},
    {7, "ALTER TABLE volume_rinci ADD COLUMN rumus TEXT;"},
    {8, R"sql(
CREATE TABLE IF NOT EXISTS uji_mutu (
  id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE, urut INTEGER NOT NULL,
  item_id TEXT, kunci TEXT NOT NULL DEFAULT '', uraian TEXT NOT NULL DEFAULT '', uji TEXT NOT NULL, per REAL,
  satuan_acuan TEXT NOT NULL DEFAULT '', minimum REAL NOT NULL DEFAULT 0, ambang REAL NOT NULL DEFAULT 0,
  jumlah REAL, catatan TEXT NOT NULL DEFAULT '', perkiraan INTEGER NOT NULL DEFAULT 0,
  diubah INTEGER NOT NULL DEFAULT 0, aktif INTEGER NOT NULL DEFAULT 1);
)sql"},
};

// The step that adds `volume_rinci.rumus`. ALTER TABLE has no IF NOT EXISTS for a column, so
// `jalankan_langkah` checks for it by this number.
constexpr int LANGKAH_RUMUS = 7;

// Indexes that only speed lookups up and change no row: made on every
// preparation, so a file from before them gets them on opening, and the
// version stays the same (an older program opens such a file as before).
// Component codes are looked up by project and code whenever a code moves.
constexpr const char* INDEKS = "CREATE INDEX IF NOT EXISTS ahsp_komp_kode ON ahsp_komp(proyek_id, kode);";

// A whole decimal with an optional sign, within 64-bit range.
std::optional<int64_t> bilangan_bulat(std::string_view t) {
  // `from_chars` accepts a minus but no plus, so a plus is taken off first: "+5" reads as 5.
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  bool negatif = t[0] == '-';
  std::string_view digit = negatif ? t.substr(1) : t;
  // Refuses a lone sign and doubled ones such as "--5" or "-+5".
  if (digit.empty() || digit[0] == '+' || digit[0] == '-') return std::nullopt;
  int64_t n = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), n);
  // The whole text must be used up: "12a" stops after 12 and gives none, as does a number beyond
  // 64 bits.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return n;
}

// Puts the stored version in `versi` and returns an error or none; on an error `versi` is left as
// it was.
std::optional<GalatDb> baca_versi(const Db& db, int64_t& versi) {
  Kueri q(db, "SELECT v FROM meta WHERE k = 'skema'");
  // A missing row is no error to SQLite, so one is made here; otherwise the caller would go on
  // with its default version.
  if (!q.baris()) return q.ok() ? GalatDb{"query returned no rows", SQLITE_DONE} : q.galat();
  // Text that is not a number counts as version 1. All the steps then run again, which they can do
  // over tables and a column that already exist.
  versi = bilangan_bulat(q.teks(0)).value_or(1);
  return std::nullopt;
}

// Runs a batch inside its own transaction; rolls back on failure.
template <class F>
std::optional<GalatDb> dalam_transaksi(const Db& db, F&& isi) {
  // Must be called outside a transaction: SQLite does not nest BEGIN, so it would fail here and
  // `isi` would not run.
  if (auto g = jalankan_sql(db, "BEGIN DEFERRED")) return g;
  if (auto g = isi()) {
    // The result is ignored because SQLite may already have rolled back by itself after some
    // errors. The caller gets the error from `isi`, the cause, rather than one from the rollback.
    sqlite3_exec(db.h(), "ROLLBACK", nullptr, nullptr, nullptr);
    return g;
  }
  // A COMMIT can fail, for instance while another connection holds a lock, and may leave the
  // transaction open. Without the rollback the next BEGIN on this connection would fail.
  if (auto g = jalankan_sql(db, "COMMIT")) {
    sqlite3_exec(db.h(), "ROLLBACK", nullptr, nullptr, nullptr);
    return g;
  }
  return std::nullopt;
}

// Runs several statements in turn and stops at the first that fails. Those before it stay in
// effect unless a surrounding transaction is rolled back, which is why table changes go through
// `dalam_transaksi`.
std::optional<GalatDb> exec_batch(const Db& db, const char* sql) {
  int rc = sqlite3_exec(db.h(), sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return db.galat();
  return std::nullopt;
}

// The step's SQL and its number are committed together. If they were separate, an interruption
// between them could leave tables changed under an old version number.
std::optional<GalatDb> jalankan_langkah(const Db& db, const LangkahMigrasi& l) {
  return dalam_transaksi(db, [&]() -> std::optional<GalatDb> {
    bool lewati = false;
    if (l.nomor == LANGKAH_RUMUS) {
      Kueri q(db, "SELECT count(*) FROM pragma_table_info('volume_rinci') WHERE name = 'rumus'");
      // count(*) gives a row even when it counts nothing, so no row here means that the query
      // failed.
      if (!q.baris()) return q.galat();
      lewati = q.bulat(0) > 0;
    }
    if (!lewati)
      if (auto g = exec_batch(db, l.sql)) return g;
    // Written for a skipped step too; otherwise the file would stay at version 6 and try the step
    // on every opening until a later one raised the number. The number is bound as text, as
    // `meta.v` holds text.
    return jalankan_sql(db, "UPDATE meta SET v = ?1 WHERE k = 'skema'", std::to_string(l.nomor));
  });
}

}  // namespace

// Version '1' must match SKEMA_DASAR, as it decides which steps follow. A plain INSERT fails when
// one of the three keys is already there, so an existing file's `ruang_id` is not replaced.
std::optional<GalatDb> isi_meta_baru(const Db& db, std::string_view format, std::string_view ruang_id) {
  return jalankan_sql(db, "INSERT INTO meta(k, v) VALUES ('format', ?1), ('skema', '1'), ('ruang_id', ?2)", format,
                      ruang_id);
}

// Looks at the format before the version, since the version number has a meaning only in a file of
// this format. It changes nothing in the file.
std::optional<GalatDb> periksa_format_proyek(const Db& db) {
  {
    Kueri q(db, "SELECT v FROM meta WHERE k = 'format'");
    // A failed query, a missing row and another value all give the same message, so a database
    // whose `meta` table has other columns is reported this way too.
    if (!q.baris() || q.teks(0) != FORMAT_PROYEK)
      return GalatDb{"Berkas ini bukan berkas proyek Poltevra RAB 3.", SQLITE_ERROR};
  }
  Kueri q(db, "SELECT v FROM meta WHERE k = 'skema'");
  if (!q.baris()) return q.ok() ? GalatDb{"query returned no rows", SQLITE_DONE} : q.galat();
  auto versi = bilangan_bulat(q.teks(0));
  // Equal and older versions pass. Text that is not a number also passes and is read as version 1
  // by `baca_versi`.
  if (versi && *versi > VERSI_SKEMA)
    return GalatDb{"Berkas ini dibuat oleh versi Poltevra yang lebih baru (skema " + std::to_string(*versi) +
                       ", versi ini skema " + std::to_string(VERSI_SKEMA) + "). Pasang versi terbaru.",
                   SQLITE_ERROR};
  return std::nullopt;
}

// Can be run on every opening: a file already at the last version is checked, gets the index if it
// lacks it, and runs no step. Call it outside a transaction, as the setting below and the steps
// need that.
std::optional<GalatDb> siapkan_skema(const Db& db) {
  // This setting belongs to the connection, not the file, and SQLite ignores it inside a
  // transaction, so it comes before the first BEGIN.
  if (auto g = exec_batch(db, "PRAGMA foreign_keys = ON;")) return g;
  Kueri hitung(db, "SELECT count(*) FROM sqlite_master WHERE name = 'meta'");
  if (!hitung.baris()) return hitung.galat();
  // A missing `meta` table marks a new file; other tables are not looked at.
  if (hitung.bulat(0) == 0) {
    // Tables and `meta` rows go in together. A file left with an empty `meta` would no longer
    // count as new and would fail the format check on its next opening.
    auto g = dalam_transaksi(db, [&]() -> std::optional<GalatDb> {
      if (auto e = exec_batch(db, SKEMA_DASAR)) return e;
      return isi_meta_baru(db, FORMAT_PROYEK, uuid_baru());
    });
    if (g) return g;
  }
  // Comes before the steps, so a file of another format or a newer version is turned away before
  // any table is altered.
  if (auto g = periksa_format_proyek(db)) return g;
  int64_t versi = 1;
  if (auto g = baca_versi(db, versi)) return g;
  for (const auto& l : MIGRASI) {
    // A file at version 6 runs steps 7 and 8; a new one, at version 1, runs 2 to 8. When a step
    // fails, the ones before it stay committed.
    if (l.nomor > versi)
      if (auto g = jalankan_langkah(db, l)) return g;
  }
  return exec_batch(db, INDEKS);
}

}  // namespace inti
