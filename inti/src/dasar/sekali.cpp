/*
 * Lets computed results be reused, within one read through scopes and across reads through table
 * versions. Scopes form a chain per thread, headed by the innermost, so they must close in the
 * reverse order of opening. `versi_tabel` compares the connection's schema version with the one
 * stored by the tracker, installs the tracker again when they differ, and returns the counters
 * asked for. Temporary triggers move these counters and also fill the log that `item_diubah_sejak`
 * reads.
 */
#include "dasar/sekali.h"

#include <atomic>
#include <unordered_map>

namespace inti {

namespace {
// Per thread: sessions on other threads never see each other's scopes.
thread_local BacaanSekali* terbuka = nullptr;
}  // namespace

BacaanSekali::BacaanSekali(const Db& db) : db_(&db) {
  if (simpanan_bacaan(db)) return;
  pemilik_ = true;
  luar_ = terbuka;
  terbuka = this;
}

BacaanSekali::~BacaanSekali() {
  if (pemilik_) terbuka = luar_;
}

SimpananBacaan* simpanan_bacaan(const Db& db) {
  // Only the innermost scope is compared, by the address of the `Db`. With scopes open on one
  // connection and then another, a request for the first finds nothing, and a new scope on it
  // starts its own store.
  return terbuka && terbuka->db_ == &db ? &terbuka->isi_ : nullptr;
}

std::optional<JejakKoneksi> jejak_koneksi(const Db& db) {
  // Autocommit is off inside a transaction, including one begun by a savepoint.
  if (!sqlite3_get_autocommit(db.h())) return std::nullopt;
  Kueri data(db, "PRAGMA main.data_version");
  Kueri skema(db, "PRAGMA main.schema_version");
  if (!data.baris() || !skema.baris()) return std::nullopt;
  return JejakKoneksi{sqlite3_total_changes64(db.h()), data.bulat(0), skema.bulat(0)};
}

namespace {

constexpr const char* KUERI_VERSI = "SELECT nama, versi FROM temp.versi_tabel";
// These two rows share the table with the counters; the leading # keeps them apart from table
// names.
constexpr std::string_view NAMA_PEMASANGAN = "#koneksi";
constexpr std::string_view NAMA_SKEMA = "#skema";
// Each installation sets the counters back to 0, so it takes a fresh number; otherwise a reading
// from before could equal one after.
std::atomic<int64_t> pemasangan_berikut{1};

// The versions table and three triggers per table, all again: a schema
// change may have dropped the triggers with their table. Table names come
// from the fixed list only.
std::string sql_pelacak(int64_t pemasangan, int64_t skema) {
  std::string sql =
      "CREATE TEMP TABLE IF NOT EXISTS versi_tabel (nama TEXT PRIMARY KEY, versi INTEGER NOT NULL) WITHOUT ROWID;"
      "DELETE FROM temp.versi_tabel;";
  sql += "INSERT INTO temp.versi_tabel VALUES ('" + std::string(NAMA_PEMASANGAN) + "', " + std::to_string(pemasangan) +
         "), ('" + std::string(NAMA_SKEMA) + "', " + std::to_string(skema) + ");";
  sql += "CREATE TEMP TABLE IF NOT EXISTS item_diubah (id TEXT PRIMARY KEY, versi INTEGER NOT NULL) WITHOUT ROWID;"
         "DELETE FROM temp.item_diubah;";
  sql += "INSERT INTO temp.versi_tabel VALUES ('" + std::string(ITEM_SUSUNAN) + "', 0);";
  auto naikkan = [](std::string_view nama) {
    // The table stands without its schema name, because SQLite refuses qualified names in
    // statements that write inside a trigger.
    return "UPDATE versi_tabel SET versi = versi + 1 WHERE nama = '" + std::string(nama) + "';";
  };
  for (std::string_view t : TABEL_BERVERSI) {
    const std::string tabel(t);
    sql += "INSERT INTO temp.versi_tabel VALUES ('" + tabel + "', 0);";
    for (std::string_view peristiwa : {"INSERT", "UPDATE", "DELETE"}) {
      const std::string pemicu = "versi_" + tabel + "_" + std::string(peristiwa);
      // The counter moves before the log is written: an update that takes "item" from 5 to 6 logs
      // the id with 6, and a reader holding 5 finds it.
      std::string isi = naikkan(tabel);
      // An item row changed in place is noted by id, so that the estimate
      // reads that row again rather than all of them.
      if (tabel == "item")
        isi += peristiwa == "UPDATE"
                   ? "INSERT OR REPLACE INTO item_diubah VALUES (NEW.id, (SELECT versi FROM versi_tabel WHERE nama = "
                     "'item'));"
                   : naikkan(ITEM_SUSUNAN);
      sql += "DROP TRIGGER IF EXISTS temp." + pemicu + ";";
      sql += "CREATE TEMP TRIGGER " + pemicu + " AFTER " + std::string(peristiwa) + " ON main." + tabel + " BEGIN " +
             isi + " END;";
    }
  }
  return sql;
}

bool jalankan(const Db& db, const std::string& sql) {
  return sqlite3_exec(db.h(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool pasang_pelacak(const Db& db, int64_t skema) {
  if (!jalankan(db, "SAVEPOINT pasang_versi")) return false;
  const bool ok = jalankan(db, sql_pelacak(pemasangan_berikut++, skema));
  if (!ok) jalankan(db, "ROLLBACK TO pasang_versi");
  // Rolling back to a savepoint leaves it open, so it is released on both paths.
  jalankan(db, "RELEASE pasang_versi");
  return ok;
}

std::optional<std::unordered_map<std::string, int64_t>> baca_versi(const Db& db) {
  Kueri q(db, KUERI_VERSI);
  std::unordered_map<std::string, int64_t> versi;
  while (q.baris()) versi.emplace(q.teks(0), q.bulat(1));
  // Before the first installation the table does not exist and the query fails, which
  // `versi_tabel` answers by installing.
  if (!q.ok() || versi.empty()) return std::nullopt;
  return versi;
}

}  // namespace

std::optional<VersiTabel> versi_tabel(const Db& db, std::span<const std::string_view> tabel) {
  const std::optional<JejakKoneksi> jejak = jejak_koneksi(db);
  if (!jejak) return std::nullopt;
  auto versi = baca_versi(db);
  const auto skema = versi ? versi->find(std::string(NAMA_SKEMA)) : decltype(versi->end()){};
  // Creating temporary objects does not move the schema version of `main`, so an installation does
  // not call for another.
  if (!versi || skema == versi->end() || skema->second != jejak->skema) {
    if (!pasang_pelacak(db, jejak->skema)) return std::nullopt;
    versi = baca_versi(db);
    if (!versi) return std::nullopt;
  }
  // Commits by other connections do not fire these triggers; `data` stands for them. It was read
  // before the counters, so a commit in between makes the next reading differ.
  VersiTabel v{(*versi)[std::string(NAMA_PEMASANGAN)], jejak->data, {}};
  v.versi.reserve(tabel.size());
  for (std::string_view t : tabel) {
    auto it = versi->find(std::string(t));
    if (it == versi->end()) return std::nullopt;
    v.versi.push_back(it->second);
  }
  return v;
}

std::optional<std::vector<std::string>> item_diubah_sejak(const Db& db, int64_t sejak) {
  // Each id is listed once, with its latest version, and stays listed after its row is deleted.
  // `sejak` must come from the same installation, since a new one empties the log.
  Kueri q(db, "SELECT id FROM temp.item_diubah WHERE versi > ?1");
  q.ikat(1, sejak);
  std::vector<std::string> id;
  while (q.baris()) id.push_back(q.teks(0));
  if (!q.ok()) return std::nullopt;
  return id;
}

}  // namespace inti
