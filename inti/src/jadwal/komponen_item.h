// The components of the items priced by an analysis: labour, material and
// equipment with their prices, for the resource requirements and for the
// durations of the schedule. Read table by table and joined here: the joined
// query sought every component and its price row one index probe at a time
// and then sorted the lot, which cost more than everything done with it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

struct HargaKomponen {
  std::string kode, nama, satuan, jenis;
  double harga = 0;
};

// One component of an analysis that has a price row.
struct KomponenAnalisa {
  uint32_t harga = 0;  // position in KomponenProyek::harga
  double koef = 0;
  std::optional<std::string> nama_alt;
};

struct ItemBerharga {
  std::string id, bagian_id;
  double volume = 0;
  const std::vector<KomponenAnalisa>* komponen = nullptr;  // never null
};

// Moves keep the items' component pointers valid; a copy would not.
struct KomponenProyek {
  KomponenProyek() = default;
  KomponenProyek(KomponenProyek&&) = default;
  KomponenProyek& operator=(KomponenProyek&&) = default;
  KomponenProyek(const KomponenProyek&) = delete;
  KomponenProyek& operator=(const KomponenProyek&) = delete;

  std::vector<HargaKomponen> harga;
  std::unordered_map<std::string, std::vector<KomponenAnalisa>> analisa;  // by analysis code, in component order
  // Items without a manual price whose section exists, in estimate order
  // (section, then item), each pointing at its analysis's components.
  std::vector<ItemBerharga> item;
};

// Shared: inside a read scope (dasar/sekali.h) every caller gets the first one.
Hasil<std::shared_ptr<const KomponenProyek>> komponen_proyek(const Db& db, std::string_view proyek_id);

// The name a component goes by in the schedule: its replacement name, else the price list's.
inline const std::string& nama_tampil(const KomponenAnalisa& k, const HargaKomponen& h) {
  return k.nama_alt ? *k.nama_alt : h.nama;
}

}  // namespace inti
