// One read that asks several subsystems for the same computed schedule and
// requirements (the report bundle and the print data ask four or five times):
// while a scope is open on a connection, the first computation serves every
// later request in it. For reads only: nothing may write to the project while
// a scope is open, which the read-only operations that open one guarantee.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

struct DasarMetode;
struct RabRinci;
struct KomponenProyek;

struct SimpananBacaan {
  std::map<std::string, json> kebutuhan;  // whole-project requirements by project id
  std::map<std::string, std::shared_ptr<const json>> rab;  // computed estimate by project id
  std::map<std::string, std::shared_ptr<const RabRinci>> rab_rinci;  // the same as records
  std::map<std::string, std::shared_ptr<const DasarMetode>> metode;  // by project id
  std::map<std::string, std::shared_ptr<const KomponenProyek>> komponen;  // by project id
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

// The answer kept under `kunci` in the open scope's `tempat`, else `hitung()`,
// kept there when it succeeds. Without an open scope every call computes.
template <class Hitung>
HasilOperasi sekali_per_bacaan(const Db& db, std::map<std::string, json> SimpananBacaan::*tempat,
                               const std::string& kunci, Hitung hitung) {
  SimpananBacaan* simpanan = simpanan_bacaan(db);
  if (!simpanan) return hitung();
  auto& peta = simpanan->*tempat;
  if (auto it = peta.find(kunci); it != peta.end()) return it->second;
  HasilOperasi hasil = hitung();
  if (hasil) peta.emplace(kunci, *hasil);
  return hasil;
}

// The same for results shared by pointer: `hitung()` gives a T, kept once
// under `kunci` in the open scope's `tempat` and handed out without copying.
template <class T, class Hitung>
Hasil<std::shared_ptr<const T>> sekali_bersama(const Db& db,
                                               std::map<std::string, std::shared_ptr<const T>> SimpananBacaan::*tempat,
                                               std::string_view kunci, Hitung hitung) {
  SimpananBacaan* simpanan = simpanan_bacaan(db);
  if (simpanan)
    if (auto it = (simpanan->*tempat).find(std::string(kunci)); it != (simpanan->*tempat).end()) return it->second;
  Hasil<T> hasil = hitung();
  if (!hasil) return hasil.galat();
  // Made non-const, so the last holder may move it out (ambil_bersama below).
  std::shared_ptr<const T> bersama = std::make_shared<T>(std::move(*hasil));
  if (simpanan) (simpanan->*tempat).emplace(std::string(kunci), bersama);
  return bersama;
}

// Takes a result of sekali_bersama out of the open scope for an answer that is
// handed on: moved when `dipegang` is its last holder, else copied.
template <class T>
T ambil_bersama(const Db& db, std::map<std::string, std::shared_ptr<const T>> SimpananBacaan::*tempat,
                std::string_view kunci, std::shared_ptr<const T> dipegang) {
  if (SimpananBacaan* simpanan = simpanan_bacaan(db)) (simpanan->*tempat).erase(std::string(kunci));
  if (dipegang.use_count() == 1) return std::move(const_cast<T&>(*dipegang));
  return *dipegang;
}

// What moves whenever a connection's data can have moved: the rows it has
// changed, commits by any other connection, and the schema version (which a
// restore through the backup API also moves on). Taken outside transactions
// only (none inside one), since a savepoint rolled back puts rows back
// without lowering the count. A result computed between two equal readings
// may be kept for as long as the reading stays the same.
struct JejakKoneksi {
  int64_t perubahan = 0, data = 0, skema = 0;
  bool operator==(const JejakKoneksi&) const = default;
};
std::optional<JejakKoneksi> jejak_koneksi(const Db& db);

}  // namespace inti
