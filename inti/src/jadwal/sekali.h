// One read that asks several subsystems for the same computed schedule and
// requirements (the report bundle and the print data ask four or five times):
// while a scope is open on a connection, the first computation serves every
// later request in it. For reads only: nothing may write to the project while
// a scope is open, which the read-only operations that open one guarantee.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

struct DasarMetode;

struct SimpananBacaan {
  std::map<std::string, json> kebutuhan;  // whole-project requirements by project id
  std::map<std::string, std::shared_ptr<const DasarMetode>> metode;  // by project id
};

class BacaanSekali {
 public:
  // Inside an open scope of the same connection a new one adds nothing: the
  // outer scope keeps serving.
  explicit BacaanSekali(const Db& db);
  ~BacaanSekali();
  BacaanSekali(const BacaanSekali&) = delete;
  BacaanSekali& operator=(const BacaanSekali&) = delete;

 private:
  friend SimpananBacaan* simpanan_bacaan(const Db& db);
  const Db* db_;
  bool pemilik_ = false;
  BacaanSekali* luar_ = nullptr;
  SimpananBacaan isi_;
};

// The results kept by the scope open on this connection in this thread, or
// none without one.
SimpananBacaan* simpanan_bacaan(const Db& db);

}  // namespace inti
