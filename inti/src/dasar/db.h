// Thin RAII layer over SQLite. Statements are always prepared and bound;
// errors are values, never exceptions.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The session extension's recorder, declared by sqlite3.h only where the
// extension is asked for (dasar/db.cpp).
struct sqlite3_session;

namespace inti {

// A database error as the library words it.
struct GalatDb {
  std::string pesan;
  int kode = SQLITE_ERROR;
};

// Owns one connection. Movable, not copyable.
class Db {
 public:
  Db() = default;
  explicit Db(sqlite3* h) : h_(h) {}
  Db(Db&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Db& operator=(Db&& o) noexcept;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db();

  sqlite3* h() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void tutup();
  // Runs a batch of statements without parameters (schema, savepoints).
  std::optional<GalatDb> exec(const char* sql);
  GalatDb galat() const;
  int64_t perubahan() const { return sqlite3_changes64(h_); }

 private:
  sqlite3* h_ = nullptr;
};

// Opens a connection with the safety settings every connection gets
// (defensive mode, trusted_schema off, extended error codes).
// `flag` are the sqlite3_open_v2 flags.
std::optional<GalatDb> buka_db(const std::string& path, int flag, Db& keluar);
// A fresh private in-memory database.
std::optional<GalatDb> buka_memori(Db& keluar);
// Makes the connection wait up to `batas` for a lock another connection
// holds (of this process or another) before it answers "database is locked".
void atur_tunggu_kunci(const Db& db, std::chrono::milliseconds batas);
// How many waits for a lock connections of this process have begun: a test
// holding a lock releases it once a wait has begun.
uint64_t jumlah_tunggu_kunci();
// Whether a database error is another connection holding the lock.
inline bool galat_terkunci(const GalatDb& g) {
  return (g.kode & 0xff) == SQLITE_BUSY || (g.kode & 0xff) == SQLITE_LOCKED;
}
// Copies the whole main database of `dari` into `ke` with the online backup.
std::optional<GalatDb> salin_db(sqlite3* dari, sqlite3* ke);

// ---- Changesets: a write kept as the rows it changed (SQLite's session
// extension), for an undo history that needs no copy of the whole database.

// Whether the library was built with the session extension; without it
// changesets cannot be recorded and callers keep whole copies instead.
bool ada_rekaman_perubahan();

// Records the changes to every table of "main" from `mulai` on. Tables
// without a primary key and rows whose key holds NULL are not recorded.
class RekamanPerubahan {
 public:
  RekamanPerubahan() = default;
  RekamanPerubahan(const RekamanPerubahan&) = delete;
  RekamanPerubahan& operator=(const RekamanPerubahan&) = delete;
  ~RekamanPerubahan();
  std::optional<GalatDb> mulai(sqlite3* db);
  // The changes recorded so far, as a changeset; the recording ends.
  std::optional<GalatDb> ambil(std::string& keluar);

 private:
  sqlite3_session* s_ = nullptr;
};

// Applies a changeset to "main" (`balik`: its inverse, taking the data back to
// before it), all or nothing: a row that is not as the changeset expects
// fails the whole apply. The changeset holds every row a foreign key's
// cascade touched, so the cascades themselves stay off while it is applied.
// Outside a transaction only.
std::optional<GalatDb> terapkan_perubahan(sqlite3* db, std::string_view perubahan, bool balik);

struct TembolokKueri;

// One prepared statement. Usage:
//   Kueri q(db, "SELECT a FROM t WHERE id = ?1");
//   q.ikat(1, id);
//   while (q.baris()) { ... q.teks(0) ... }
//   if (!q.ok()) return galat_db(q.galat());
class Kueri {
 public:
  Kueri(const Db& db, std::string_view sql);
  Kueri(sqlite3* db, std::string_view sql);
  Kueri(const Kueri&) = delete;
  Kueri& operator=(const Kueri&) = delete;
  ~Kueri();

  Kueri& ikat(int i, std::string_view v);
  Kueri& ikat(int i, const std::string& v) { return ikat(i, std::string_view(v)); }
  Kueri& ikat(int i, const char* v) { return ikat(i, std::string_view(v)); }
  Kueri& ikat(int i, double v);
  Kueri& ikat(int i, int v) { return ikat(i, static_cast<int64_t>(v)); }
  Kueri& ikat(int i, int64_t v);
  Kueri& ikat(int i, bool v) { return ikat(i, static_cast<int64_t>(v ? 1 : 0)); }
  Kueri& ikat(int i, std::nullptr_t);
  Kueri& ikat_blob(int i, const void* data, std::size_t n);
  template <class T>
  Kueri& ikat(int i, const std::optional<T>& v) {
    return v ? ikat(i, *v) : ikat(i, nullptr);
  }

  // Steps once: true when a row is ready, false when done or on error.
  bool baris();
  // Steps to the end (for writes); false on error.
  bool jalankan();
  void ulang();  // reset for another run with new bindings

  bool ok() const { return galat_.kode == SQLITE_OK; }
  // Marks the statement failed with an error found while reading its rows.
  void setel_galat(GalatDb g) { galat_ = std::move(g); }
  const GalatDb& galat() const { return galat_; }

  bool null(int k) const;
  std::string teks(int k) const;  // NULL gives ""
  std::optional<std::string> teks_opt(int k) const;
  // The text in place, valid until the next step or reset: for comparing a
  // long value without copying it.
  std::string_view teks_lihat(int k) const;
  double angka(int k) const;  // NULL gives 0
  std::optional<double> angka_opt(int k) const;
  int64_t bulat(int k) const;
  std::optional<int64_t> bulat_opt(int k) const;
  int jenis(int k) const;  // SQLITE_INTEGER, SQLITE_FLOAT, ...
  std::string blob(int k) const;
  int kolom() const;

 private:
  void catat_galat();
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  // Where the statement goes back to when this query ends (the connection's
  // prepared statements are reused, not prepared again for every call).
  std::shared_ptr<TembolokKueri> tembolok_;
  std::string sql_;
  GalatDb galat_{"", SQLITE_OK};
};

namespace rinci {
inline void ikat_semua(Kueri&, int) {}
template <class A, class... R>
void ikat_semua(Kueri& q, int i, A&& a, R&&... r) {
  q.ikat(i, std::forward<A>(a));
  ikat_semua(q, i + 1, std::forward<R>(r)...);
}
}  // namespace rinci

// Prepares, binds ?1..?n in order and runs a statement to its end.
template <class... A>
std::optional<GalatDb> jalankan_sql(const Db& db, std::string_view sql, A&&... a) {
  Kueri q(db, sql);
  rinci::ikat_semua(q, 1, std::forward<A>(a)...);
  if (!q.jalankan()) return q.galat();
  return std::nullopt;
}

}  // namespace inti
