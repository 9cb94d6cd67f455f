#include "dasar/sekali.h"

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
  return terbuka && terbuka->db_ == &db ? &terbuka->isi_ : nullptr;
}

std::optional<JejakKoneksi> jejak_koneksi(const Db& db) {
  if (!sqlite3_get_autocommit(db.h())) return std::nullopt;
  Kueri data(db, "PRAGMA main.data_version");
  Kueri skema(db, "PRAGMA main.schema_version");
  if (!data.baris() || !skema.baris()) return std::nullopt;
  return JejakKoneksi{sqlite3_total_changes64(db.h()), data.bulat(0), skema.bulat(0)};
}

}  // namespace inti
