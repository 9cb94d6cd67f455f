// Quality-test plan: the rule proposals of the field, the stored plan rows
// and the counts worked out from the current estimate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// One proposed test for one work item.
struct UsulanUjiMutu {
  std::string item_id;
  std::string kunci;
  std::string uji;
  std::optional<double> per;
  std::string satuan_acuan;
  double minimum = 0;
  double ambang = 0;
  std::string catatan;
  bool perkiraan = false;
};

struct UsulanRencanaUji {
  std::vector<UsulanUjiMutu> usulan;
  std::string catatan;  // the rule set's note for the whole plan
};

// The proposals of the project's field over its current estimate.
Hasil<UsulanRencanaUji> susun_usulan_uji_mutu(const Db& db, std::string_view proyek_id);

struct BarisUjiMutu {
  std::optional<std::string> id;
  std::optional<std::string> item_id;
  std::string kunci;
  std::string uraian;
  std::string uji;
  std::optional<double> per;
  std::string satuan_acuan;
  double minimum = 0;
  double ambang = 0;
  std::optional<double> jumlah;
  std::string catatan;
  bool perkiraan = false;
  bool diubah = false;
  int64_t urut = 0;
};

// Item id → (position in the estimate, computed item).
using PetaItemRab = std::unordered_map<std::string, std::pair<std::size_t, json>>;

Hasil<PetaItemRab> peta_item_rab(const Db& db, std::string_view proyek_id);
Hasil<bool> uji_mutu_disusun(const Db& db);
Hasil<std::vector<BarisUjiMutu>> baca_baris_uji(const Db& db, std::string_view proyek_id, bool aktif);
BarisUjiMutu usulan_ke_baris_uji(const UsulanUjiMutu& u, const PetaItemRab& peta);
json hitung_baris_uji(const BarisUjiMutu& b, const PetaItemRab& peta);
std::string samakan_satuan(std::string_view satuan);

struct HasilSusunUji {
  int64_t ditambah = 0;
  int64_t diperbarui = 0;
  int64_t dihapus = 0;
};
Hasil<HasilSusunUji> susun_uji_mutu(const Db& db, std::string_view proyek_id);

// "mutu.daftar", also read by the printable document.
HasilOperasi mutu_daftar(const Db& db, const json& args);

}  // namespace inti
