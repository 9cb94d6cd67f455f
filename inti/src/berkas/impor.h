// Projects of the older 2.x program: reading its SQLite file (a snapshot of
// the old screens' local storage) and converting the stored project document
// into a project of the current schema.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// Largest 2.x file read at all, and largest stored document or project list.
// The old program kept its data in the web view's local storage, a few
// megabytes at most; anything far beyond that is not one of its files.
inline constexpr std::size_t UKURAN_MAKS_BERKAS_LAMA = 256u << 20;
inline constexpr std::size_t UKURAN_MAKS_DOKUMEN_LAMA = 32u << 20;
// The old documents nest five levels deep; deeper text is refused before it is
// turned into values whose copying and writing recurse.
inline constexpr int KEDALAMAN_MAKS_DOKUMEN_LAMA = 64;

struct BerkasLama {
  std::optional<double> total_tercatat;
  std::string judul;
  std::string versi_app;
  json dokumen;
  int64_t jumlah_proyek = 1;
};

// Reads the whole content of a 2.x file. The content is written to a private
// temporary file in the system's temporary folder (or `folder_sementara`),
// opened read-only and deleted again.
Hasil<BerkasLama> baca_berkas_lama(std::string_view isi);
Hasil<BerkasLama> baca_berkas_lama(std::string_view isi, const std::filesystem::path& folder_sementara);

// The text reading of a document field: a string trimmed of white space,
// anything else empty.
std::string teks_json(const json& v);
// The string elements of an array, in order.
std::vector<std::string> daftar_teks_json(const json& v);
// JSON text that parses within the size and depth the old documents allow;
// null when it does not.
std::optional<json> urai_json_lama(std::string_view teks);

// Writes the document's project into `koneksi` (no savepoint of its own) and
// answers {"dipisah", "id", "jumlah_item", "nama", "peringatan", "rincian",
// "sektor", "total"}; "dipisah" maps each code the file used for another
// resource than the library now holds there to the code its row moved to.
HasilOperasi impor_proyek_lama(const Db& koneksi, const json& dokumen);
// Carries the purchasing-list settings and row choices over into meta, the
// choices of a moved code (`dipisah` of the conversion) under its new code.
HasilKosong impor_atur_lama(const Db& koneksi, const json& dokumen, const json& dipisah);
// "impor.poltevra": {"isi": Base64 of a 2.x file} → the conversion's answer
// with the recorded total and the comparison.
HasilOperasi impor_poltevra(const Db& koneksi, const json& args);

}  // namespace inti
