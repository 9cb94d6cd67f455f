// One read that asks several subsystems for the same computed schedule and
// requirements (the report bundle and the print data ask four or five times):
// while a scope is open on a connection, the first computation serves every
// later request in it. For reads only: nothing may write to the project while
// a scope is open, which the read-only operations that open one guarantee.
#pragma once

#include <cstdint>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

// A computed T, or one already shared, as a shared one. A computed one is
// made non-const, so that its last holder may move it out (ambil_bersama).
template <class T, class U>
std::shared_ptr<const T> jadikan_bersama(U&& nilai) {
  if constexpr (std::is_same_v<std::decay_t<U>, std::shared_ptr<const T>>)
    return std::forward<U>(nilai);
  else
    return std::make_shared<T>(std::forward<U>(nilai));
}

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

// The same for results shared by pointer: `hitung()` gives a T (or a shared one), kept once
// under `kunci` in the open scope's `tempat` and handed out without copying.
template <class T, class Hitung>
Hasil<std::shared_ptr<const T>> sekali_bersama(const Db& db,
                                               std::map<std::string, std::shared_ptr<const T>> SimpananBacaan::*tempat,
                                               std::string_view kunci, Hitung hitung) {
  SimpananBacaan* simpanan = simpanan_bacaan(db);
  if (simpanan)
    if (auto it = (simpanan->*tempat).find(std::string(kunci)); it != (simpanan->*tempat).end()) return it->second;
  auto hasil = hitung();
  if (!hasil) return hasil.galat();
  std::shared_ptr<const T> bersama = jadikan_bersama<T>(std::move(*hasil));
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

// Versions of single project tables, moved by temporary triggers that the
// first reading installs on the connection: a result read from a few tables
// stays valid across writes to the others (an item edit leaves the analysis
// bases as they were). Taken outside transactions only, as above; none
// either on a connection without the project tables.
struct VersiTabel {
  int64_t koneksi = 0;  // the triggers' installation; a new one after a schema change
  int64_t data = 0;
  std::vector<int64_t> versi;  // of the tables asked, in their order
  bool operator==(const VersiTabel&) const = default;
};
// `tabel` from TABEL_BERVERSI, or ITEM_SUSUNAN: the items added or removed
// (while "item" moves with every change to an item row).
std::optional<VersiTabel> versi_tabel(const Db& db, std::span<const std::string_view> tabel);
inline std::optional<VersiTabel> versi_tabel(const Db& db, std::initializer_list<std::string_view> tabel) {
  return versi_tabel(db, std::span(tabel.begin(), tabel.size()));
}
inline constexpr std::string_view TABEL_BERVERSI[] = {"proyek", "meta",   "harga",        "ahsp",    "ahsp_komp",
                                                      "revisi", "item",   "bagian",       "volume_rinci",
                                                      "koreksi", "ifc_item"};
inline constexpr std::string_view ITEM_SUSUNAN = "item+-";
// The ids of the item rows changed since "item" had the version `sejak`,
// read in the same state as a `versi_tabel` that answered.
std::optional<std::vector<std::string>> item_diubah_sejak(const Db& db, int64_t sejak);

// Results kept with the table versions they were read under, a few per kind.
template <class T>
struct SimpananVersi {
  struct Entri {
    std::string kunci;
    VersiTabel versi;
    std::shared_ptr<const T> nilai;
  };
  std::mutex kunci;
  std::vector<Entri> entri;  // the one used last at the end
};
inline constexpr std::size_t ENTRI_VERSI_DISIMPAN = 4;

// The result kept under `kunci` while `tabel` keep the versions it was read
// under, else `hitung()` (a Hasil<T>, or a shared one), kept when nothing
// moved meanwhile.
template <class T, class Hitung>
Hasil<std::shared_ptr<const T>> sekali_selama_versi(const Db& db, SimpananVersi<T>& simpanan, std::string_view kunci,
                                                    std::initializer_list<std::string_view> tabel, Hitung hitung) {
  const std::optional<VersiTabel> awal = versi_tabel(db, tabel);
  if (awal) {
    std::lock_guard kunci_simpanan(simpanan.kunci);
    auto& e = simpanan.entri;
    for (auto it = e.begin(); it != e.end(); ++it) {
      if (it->kunci != kunci || it->versi != *awal) continue;
      std::rotate(it, it + 1, e.end());
      return e.back().nilai;
    }
  }
  auto hasil = hitung();
  if (!hasil) return hasil.galat();
  std::shared_ptr<const T> bersama = jadikan_bersama<T>(std::move(*hasil));
  if (awal && versi_tabel(db, tabel) == awal) {
    std::lock_guard kunci_simpanan(simpanan.kunci);
    auto& e = simpanan.entri;
    std::erase_if(e, [&](const auto& x) { return x.kunci == kunci; });
    if (e.size() >= ENTRI_VERSI_DISIMPAN) e.erase(e.begin());
    e.push_back({std::string(kunci), *awal, bersama});
  }
  return bersama;
}

}  // namespace inti
