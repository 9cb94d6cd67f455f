// Volume back-up sheets: the take-off rows behind an item's volume, their
// results and sum, and the project-wide listing the reports print.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// A formula row's formula: its key and parameters as received, with the
// value and explanation they gave.
struct RumusBaris {
  std::string jenis;
  json param;
  double nilai = 0;
  std::string info;
};

// A validated row of "volume.simpan".
struct BarisVolume {
  std::string uraian;
  double jumlah = 1;
  std::optional<double> p, l, t;
  std::string ket;
  std::optional<RumusBaris> rumus;
};

struct ItemVolume {
  std::string proyek_id;
  std::string uraian;
  std::string satuan;
  double volume = 0;
  std::string kode;  // empty for a free item
};

// A row result: count × formula value, or count × the sizes given.
double hitung_hasil_baris_volume(const BarisVolume& b);
// Replaces an item's back-up rows and sets its volume (when rows are given),
// inside the caller's transaction.
HasilKosong tulis_baris_volume(const Db& db, std::string_view proyek_id, std::string_view item_id,
                               const std::vector<BarisVolume>& baris, double volume);
// "Pekerjaan tidak ditemukan." for an unknown id.
Hasil<ItemVolume> baca_item_volume(const Db& db, std::string_view item_id);
// The item's rows as read, in order.
Hasil<json> baca_baris_volume(const Db& db, std::string_view item_id);
// The sheets of every item with back-up rows, by section in estimate order.
HasilOperasi susun_backup_volume_proyek(const Db& db, std::string_view proyek_id);

// One back-up row sent with an IFC model line.
struct BarisVolumeJson {
  std::string uraian;
  double jumlah = 1;
  double p = 0;
  std::string ket;
};
std::optional<BarisVolumeJson> baca_baris_volume_json(const json& v);

// The number of back-up rows of an item (a failure carries the database message).
Hasil<int64_t> hitung_baris_volume_item(const Db& db, std::string_view item_id);
// The unit of an analysis found in the project, or "Analisa tidak ada di proyek ini.".
Hasil<std::string> pastikan_analisa_ada(const std::optional<std::string>& satuan);

HasilOperasi volume_baca(const Db& db, const json& args);
HasilOperasi volume_simpan(const Db& db, const json& args);
// "volume.simpan" for the rows one tool writes: only the item's rows whose
// `ket` is `tanda` are replaced (the new rows get that `ket`), every other
// row stays, and the volume becomes the sum of all of them.
HasilOperasi volume_simpan_bertanda(const Db& db, const json& args, std::string_view tanda);
HasilOperasi volume_hapus(const Db& db, const json& args);
HasilOperasi volume_semua(const Db& db, const json& args);

}  // namespace inti
