// The session extension's declarations (changesets, below) are in sqlite3.h
// only when asked for, before its first inclusion.
#define SQLITE_ENABLE_SESSION
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include "dasar/db.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "dasar/urut_kode.h"

namespace inti {

// A connection's prepared statements that are not in use, by their SQL text.
// A statement is handed to one query at a time; a query asking for a text
// whose statements are all in use (a nested loop over the same query) gets a
// fresh one. Statements kept here are reset, so they hold no lock, and
// SQLite prepares them again by itself when the schema moves (a migration, a
// restore through the backup API).
struct TembolokKueri {
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> siap;
  std::size_t jumlah = 0;
  bool tertutup = false;
};

namespace {
constexpr int HALAMAN_PER_LANGKAH = 256;
// Enough for every query text the engine runs; past it the kept ones are
// dropped, so text built per call cannot grow the set without bound.
constexpr std::size_t TEMBOLOK_MAKS = 512;

std::mutex kunci_tembolok;
std::unordered_map<sqlite3*, std::shared_ptr<TembolokKueri>> semua_tembolok;

void finalisasi_semua(TembolokKueri& t) {
  for (auto& [sql, daftar] : t.siap)
    for (sqlite3_stmt* st : daftar) sqlite3_finalize(st);
  t.siap.clear();
  t.jumlah = 0;
}

// The connection's kept statements, created on first use. Caller holds the lock.
std::shared_ptr<TembolokKueri> tembolok_untuk(sqlite3* h) {
  auto& t = semua_tembolok[h];
  if (!t) t = std::make_shared<TembolokKueri>();
  return t;
}

// A kept statement for `sql`, taken out of the set, or null.
sqlite3_stmt* ambil_siap(TembolokKueri& t, const std::string& sql) {
  auto it = t.siap.find(sql);
  if (it == t.siap.end() || it->second.empty()) return nullptr;
  sqlite3_stmt* st = it->second.back();
  it->second.pop_back();
  --t.jumlah;
  return st;
}

// Gives a statement back after its query; finalizes it when it cannot be
// kept (its connection closed, or the set is full).
void kembalikan(const std::shared_ptr<TembolokKueri>& t, std::string&& sql, sqlite3_stmt* st) {
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  std::lock_guard kunci(kunci_tembolok);
  if (t->tertutup) {
    sqlite3_finalize(st);
    return;
  }
  if (t->jumlah >= TEMBOLOK_MAKS) finalisasi_semua(*t);
  t->siap[std::move(sql)].push_back(st);
  ++t->jumlah;
}

// Between tries at a lock another connection holds.
constexpr int SELA_TUNGGU_KUNCI_MS = 10;
std::atomic<uint64_t> tunggu_dimulai{0};

// The connection's wait, its bound carried in the handler's pointer.
int tunggu_kunci(void* batas_ms, int coba) {
  if (coba == 0) tunggu_dimulai.fetch_add(1, std::memory_order_relaxed);
  const auto batas = reinterpret_cast<std::intptr_t>(batas_ms);
  if (static_cast<std::intptr_t>(coba) * SELA_TUNGGU_KUNCI_MS >= batas) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(SELA_TUNGGU_KUNCI_MS));
  return 1;
}

GalatDb galat_dari(sqlite3* h, int rc) {
  if (h) return GalatDb{sqlite3_errmsg(h), rc};
  return GalatDb{sqlite3_errstr(rc), rc};
}
}  // namespace

Db& Db::operator=(Db&& o) noexcept {
  if (this != &o) {
    tutup();
    h_ = std::exchange(o.h_, nullptr);
  }
  return *this;
}

Db::~Db() { tutup(); }

void Db::tutup() {
  if (!h_) return;
  {
    std::lock_guard kunci(kunci_tembolok);
    if (auto it = semua_tembolok.find(h_); it != semua_tembolok.end()) {
      // A query still running on it finalizes its own statement when it ends.
      it->second->tertutup = true;
      finalisasi_semua(*it->second);
      semua_tembolok.erase(it);
    }
  }
  sqlite3_close_v2(h_);
  h_ = nullptr;
}

std::optional<GalatDb> Db::exec(const char* sql) {
  int rc = sqlite3_exec(h_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return galat_dari(h_, rc);
  return std::nullopt;
}

GalatDb Db::galat() const { return GalatDb{sqlite3_errmsg(h_), sqlite3_errcode(h_)}; }

std::optional<GalatDb> buka_db(const std::string& path, int flag, Db& keluar) {
  sqlite3* h = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &h, flag, nullptr);
  Db db(h);
  if (rc != SQLITE_OK) return galat_dari(h, rc);
  sqlite3_extended_result_codes(h, 1);
  // Files come from other people: their schema must not run code of theirs.
  sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  if (auto g = db.exec("PRAGMA trusted_schema = OFF;")) return g;
  if (int k = pasang_kolasi_kode(h); k != SQLITE_OK) return galat_dari(h, k);
  keluar = std::move(db);
  return std::nullopt;
}

std::optional<GalatDb> buka_memori(Db& keluar) {
  return buka_db(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                 SQLITE_OPEN_NOMUTEX,
                 keluar);
}

void atur_tunggu_kunci(const Db& db, std::chrono::milliseconds batas) {
  const auto ms = static_cast<std::intptr_t>(std::max<std::chrono::milliseconds::rep>(batas.count(), 0));
  sqlite3_busy_handler(db.h(), tunggu_kunci, reinterpret_cast<void*>(ms));
}

uint64_t jumlah_tunggu_kunci() { return tunggu_dimulai.load(std::memory_order_relaxed); }

namespace {
// How long a copy waits for a lock another connection holds on its source.
constexpr std::chrono::milliseconds TUNGGU_SALIN_DB{5000};
}  // namespace

std::optional<GalatDb> salin_db(sqlite3* dari, sqlite3* ke) {
  // A database its own connection is writing cannot be copied until that
  // write ends, and on this thread it never would while we wait.
  if (sqlite3_txn_state(dari, "main") == SQLITE_TXN_WRITE)
    return GalatDb{"database sedang ditulis, belum bisa disalin", SQLITE_LOCKED};
  sqlite3_backup* b = sqlite3_backup_init(ke, "main", dari, "main");
  if (!b) return galat_dari(ke, sqlite3_errcode(ke));
  const auto akhir = std::chrono::steady_clock::now() + TUNGGU_SALIN_DB;
  int rc;
  for (;;) {
    rc = sqlite3_backup_step(b, HALAMAN_PER_LANGKAH);
    if (rc == SQLITE_OK) continue;
    // Another connection holding the file: tried again until the bound.
    if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && std::chrono::steady_clock::now() < akhir) {
      std::this_thread::sleep_for(std::chrono::milliseconds(SELA_TUNGGU_KUNCI_MS));
      continue;
    }
    break;
  }
  sqlite3_backup_finish(b);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return galat_dari(nullptr, rc);
  if (rc != SQLITE_DONE) return galat_dari(ke, rc);
  return std::nullopt;
}

Kueri::Kueri(const Db& db, std::string_view sql) : Kueri(db.h(), sql) {}

Kueri::Kueri(sqlite3* db, std::string_view sql) : db_(db) {
  if (db_) {
    sql_ = std::string(sql);
    std::lock_guard kunci(kunci_tembolok);
    tembolok_ = tembolok_untuk(db_);
    st_ = ambil_siap(*tembolok_, sql_);
    if (st_) return;
  }
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st_, nullptr);
  if (rc != SQLITE_OK) galat_ = galat_dari(db_, rc);
}

Kueri::~Kueri() {
  if (st_ && tembolok_) kembalikan(tembolok_, std::move(sql_), st_);
  else sqlite3_finalize(st_);
}

void Kueri::catat_galat() {
  if (ok()) galat_ = galat_dari(db_, sqlite3_errcode(db_));
}

Kueri& Kueri::ikat(int i, std::string_view v) {
  if (st_ && sqlite3_bind_text64(st_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    catat_galat();
  return *this;
}
Kueri& Kueri::ikat(int i, double v) {
  if (st_ && sqlite3_bind_double(st_, i, v) != SQLITE_OK) catat_galat();
  return *this;
}
Kueri& Kueri::ikat(int i, int64_t v) {
  if (st_ && sqlite3_bind_int64(st_, i, v) != SQLITE_OK) catat_galat();
  return *this;
}
Kueri& Kueri::ikat(int i, std::nullptr_t) {
  if (st_ && sqlite3_bind_null(st_, i) != SQLITE_OK) catat_galat();
  return *this;
}
Kueri& Kueri::ikat_blob(int i, const void* data, std::size_t n) {
  if (st_ && sqlite3_bind_blob64(st_, i, data, n, SQLITE_TRANSIENT) != SQLITE_OK) catat_galat();
  return *this;
}

bool Kueri::baris() {
  if (!st_ || !ok()) return false;
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) galat_ = galat_dari(db_, rc);
  return false;
}

bool Kueri::jalankan() {
  while (baris()) {
  }
  return ok();
}

void Kueri::ulang() {
  if (!st_) return;
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
  galat_ = GalatDb{"", SQLITE_OK};
}

bool Kueri::null(int k) const { return sqlite3_column_type(st_, k) == SQLITE_NULL; }
int Kueri::jenis(int k) const { return sqlite3_column_type(st_, k); }
int Kueri::kolom() const { return st_ ? sqlite3_column_count(st_) : 0; }

std::string_view Kueri::teks_lihat(int k) const {
  const unsigned char* p = sqlite3_column_text(st_, k);
  if (!p) return {};
  return {reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st_, k))};
}
std::string Kueri::teks(int k) const { return std::string(teks_lihat(k)); }
std::optional<std::string> Kueri::teks_opt(int k) const {
  if (null(k)) return std::nullopt;
  return teks(k);
}
double Kueri::angka(int k) const { return sqlite3_column_double(st_, k); }
std::optional<double> Kueri::angka_opt(int k) const {
  if (null(k)) return std::nullopt;
  return angka(k);
}
int64_t Kueri::bulat(int k) const { return sqlite3_column_int64(st_, k); }
std::optional<int64_t> Kueri::bulat_opt(int k) const {
  if (null(k)) return std::nullopt;
  return bulat(k);
}
std::string Kueri::blob(int k) const {
  const void* p = sqlite3_column_blob(st_, k);
  if (!p) return {};
  return std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st_, k)));
}

// ---- Changesets

}  // namespace inti

// Weak: on a library built without the extension the program still links and
// starts, the addresses are null, and the history keeps whole copies.
#pragma weak sqlite3session_create
#pragma weak sqlite3session_attach
#pragma weak sqlite3session_changeset
#pragma weak sqlite3session_delete
#pragma weak sqlite3changeset_invert
#pragma weak sqlite3changeset_apply

namespace inti {

namespace {
// Any row that is not as the changeset expects means the data is no longer
// the state the changeset was recorded on.
int tolak_konflik(void*, int, sqlite3_changeset_iter*) { return SQLITE_CHANGESET_ABORT; }

constexpr const char* PESAN_TIDAK_COCOK = "isi proyek tidak lagi cocok dengan riwayat perubahan";

// Foreign-key enforcement off for the life of the object (outside a
// transaction, where the setting takes effect), then as it was.
class TanpaKunciAsing {
 public:
  explicit TanpaKunciAsing(sqlite3* db) : db_(db) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, -1, &semula_);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, 0, nullptr);
  }
  ~TanpaKunciAsing() { sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, semula_, nullptr); }
  TanpaKunciAsing(const TanpaKunciAsing&) = delete;
  TanpaKunciAsing& operator=(const TanpaKunciAsing&) = delete;

 private:
  sqlite3* db_;
  int semula_ = 1;
};
}  // namespace

bool ada_rekaman_perubahan() {
  static const bool ada = sqlite3session_create && sqlite3session_attach && sqlite3session_changeset &&
                          sqlite3session_delete && sqlite3changeset_invert && sqlite3changeset_apply &&
                          sqlite3_compileoption_used("ENABLE_SESSION") &&
                          sqlite3_compileoption_used("ENABLE_PREUPDATE_HOOK");
  return ada;
}

RekamanPerubahan::~RekamanPerubahan() {
  if (s_) sqlite3session_delete(s_);
}

std::optional<GalatDb> RekamanPerubahan::mulai(sqlite3* db) {
  if (!ada_rekaman_perubahan()) return GalatDb{"perekaman perubahan tidak tersedia", SQLITE_MISUSE};
  if (int rc = sqlite3session_create(db, "main", &s_); rc != SQLITE_OK) return galat_dari(db, rc);
  if (int rc = sqlite3session_attach(s_, nullptr); rc != SQLITE_OK) return galat_dari(db, rc);
  return std::nullopt;
}

std::optional<GalatDb> RekamanPerubahan::ambil(std::string& keluar) {
  int n = 0;
  void* p = nullptr;
  const int rc = s_ ? sqlite3session_changeset(s_, &n, &p) : SQLITE_MISUSE;
  if (s_) sqlite3session_delete(std::exchange(s_, nullptr));
  if (rc != SQLITE_OK) return galat_dari(nullptr, rc);
  keluar.assign(static_cast<const char*>(p), static_cast<std::size_t>(n));
  sqlite3_free(p);
  return std::nullopt;
}

std::optional<GalatDb> terapkan_perubahan(sqlite3* db, std::string_view perubahan, bool balik) {
  if (!ada_rekaman_perubahan()) return GalatDb{"perekaman perubahan tidak tersedia", SQLITE_MISUSE};
  if (perubahan.empty()) return std::nullopt;
  void* dibalik = nullptr;
  int n = static_cast<int>(perubahan.size());
  void* data = const_cast<char*>(perubahan.data());
  if (balik) {
    if (int rc = sqlite3changeset_invert(n, data, &n, &dibalik); rc != SQLITE_OK) return galat_dari(nullptr, rc);
    data = dibalik;
  }
  int rc;
  {
    TanpaKunciAsing tanpa(db);
    // Runs in a savepoint of its own, rolled back when a conflict aborts it.
    rc = sqlite3changeset_apply(db, n, data, nullptr, tolak_konflik, nullptr);
  }
  sqlite3_free(dibalik);
  if (rc == SQLITE_ABORT) return GalatDb{PESAN_TIDAK_COCOK, rc};
  if (rc != SQLITE_OK) return galat_dari(db, rc);
  return std::nullopt;
}

}  // namespace inti
