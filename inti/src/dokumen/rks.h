// Technical specification (RKS): the built-in clause templates of the three
// fields, the project's clauses, the matching of estimate items to clauses,
// and the clause operations of the dispatcher.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// File names of the built-in clause templates.
namespace berkas_data {
inline constexpr std::string_view RKS_CK = "rks-ck.json";
inline constexpr std::string_view RKS_BM = "rks-bm.json";
inline constexpr std::string_view RKS_SDA = "rks-sda.json";
}  // namespace berkas_data

// The key every template holds for the clause that takes unmatched work.
inline constexpr std::string_view KUNCI_PASAL_LAIN = "lain";
inline constexpr std::string_view KUNCI_PASAL_UMUM = "umum";
inline constexpr std::string_view KUNCI_PASAL_SMKK = "smkk";

struct PasalNaskah {
  std::string kunci;
  std::string judul;
  std::vector<std::string> kata;  // normalised once, while parsing
  std::string isi;
};

struct NaskahRks {
  std::string versi;
  std::string catatan;
  std::vector<PasalNaskah> pasal;
  // Template positions in the order their keywords are tried; every clause once.
  std::vector<std::size_t> urut_cocok;
};

// Parses one template document. A document that breaks the format can only
// come from a defective build and throws `DataRusak`.
NaskahRks urai_naskah_rks(std::string_view teks);
// "ck" building works, "bm" road works, anything else water resources;
// parsed on first use and kept until the process ends.
const NaskahRks& naskah_rks_sektor(std::string_view sektor);

// The first template clause whose key equals the value; a value that is not text matches nothing.
std::optional<std::size_t> posisi_pasal_naskah(const std::vector<PasalNaskah>& pasal, const json& kunci);
// The next template clause, from position `dari` on, whose key is not among
// `ada`, as {kunci, judul}; `dari` moves past it. None when exhausted.
std::optional<json> pasal_naskah_tersedia(const std::vector<PasalNaskah>& pasal, const std::vector<std::string>& ada,
                                          std::size_t& dari);

// One clause of the project (a row of `rks_pasal`).
struct PasalRks {
  std::string id;
  std::string kunci;  // '' for an own clause
  std::string judul;
  std::string isi;
  bool diubah_pengguna = false;
};

// One row of "SELECT id, kunci, judul, isi, diubah_pengguna FROM rks_pasal …";
// the flag is set only by a stored integer exactly 1.
PasalRks baris_pasal_rks(const Kueri& q);
// The project's clauses in list order.
Hasil<std::vector<PasalRks>> baca_pasal_rks(const Db& db, std::string_view proyek_id);
std::vector<std::string> kunci_pasal_proyek(std::vector<PasalRks>&& pasal);

// The automatic clause key of one description.
std::string pasal_otomatis(const NaskahRks& naskah, std::string_view teks, const std::optional<std::string>& kode,
                           bool smkk);

// An item's stored choice: no row (follows its automatic clause), a row with
// NULL (no clause), or a row with a clause id.
struct PilihanPasal {
  enum class Jenis { otomatis, tanpa_pasal, pasal };
  Jenis jenis = Jenis::otomatis;
  std::string pasal_id;
};

struct ItemPasal {
  std::string kunci_otomatis;
  json item;  // id, no, uraian, satuan, kode, bagian
  PilihanPasal pilihan;
};

// Every estimate item, sections in order and items in order, with its
// automatic clause key and stored choice.
Hasil<std::vector<ItemPasal>> cocokkan_item_pasal(const Db& db, std::string_view proyek_id);

// "rks.daftar": the clauses with their items, the items without a clause,
// the template clauses not yet in the project, the template's version and note.
// With "bentuk": "dokumen" (the printed and workbook specifications) a
// clause's items carry only `no` and `uraian`, and no list of items without
// a clause is sent.
HasilOperasi rks_daftar(const Db& db, const json& args);

}  // namespace inti
