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

}  // namespace inti
