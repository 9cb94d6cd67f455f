// Print settings of a project (meta "cetak.atur"), the catalogue of printable
// documents, the default signatories and the three pictures of the document.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

inline constexpr int VERSI_DOKUMEN_CETAK = 5;
inline constexpr std::size_t PANJANG_GAMBAR_MAKS = 5'592'469;  // 4 MiB as Base64, plus the prefix

struct JudulDokumen {
  std::string_view besar;
  std::string_view singkat;
  std::string_view istilah;
};

JudulDokumen judul_dokumen(std::string_view jenis);
json judul_dokumen_json(std::string_view jenis);

bool dokumen_dikenal(std::string_view kunci);
bool dokumen_berlaku(std::string_view sektor, std::string_view kunci);
void dokumen_bawaan(std::vector<std::string>& daftar);
void urutkan_dokumen(std::vector<std::string>& daftar);
// The catalogue rows that apply to a field, as {id, nama}, in catalogue order.
json daftar_dokumen_sektor(std::string_view sektor);

// Every value becomes {peran, instansi, nama, jabatan, nip}, texts only.
json normalkan_penanda_tangan(const json& daftar);
json penanda_tangan_bawaan(std::string_view jenis, const json& perusahaan);

// The text of one meta row; none when the key is absent.
Hasil<std::optional<std::string>> baca_meta(const Db& db, std::string_view kunci);
HasilKosong simpan_meta_teks(const Db& db, std::string_view kunci, std::string_view teks);

// The full, normalised settings of a project, whatever is stored.
HasilOperasi baca_atur_cetak(const Db& db, std::string_view proyek_id);

HasilOperasi cetak_atur(const Db& db, const json& args);
HasilOperasi cetak_gambar(const Db& db, const json& args);

}  // namespace inti
