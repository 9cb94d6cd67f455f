// Bill-of-quantities import: the sheets of a spreadsheet for the wizard's
// preview, the sorting of one sheet's rows into sections and work lines with
// analysis proposals, and the insertion of the confirmed lines into the
// estimate. The engine keeps nothing between the three steps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "berkas/lembar.h"
#include "berkas/proyek_op.h"
#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// Rows of one sheet the preview sends to the screens.
inline constexpr std::size_t MAKS_BARIS_PRATINJAU = 400;

// Lower-case words that open the summary lines of a BoQ, tried as prefixes.
inline constexpr std::array<std::string_view, 10> AWALAN_REKAP = {
    "jumlah", "total", "sub total", "subtotal", "ppn", "pajak", "dibulatkan", "pembulatan", "terbilang", "rekapitulasi"};

// The open project and the sheets of the file sent as Base64 under "isi".
struct BerkasImpor {
  KepalaProyek kepala;
  std::vector<Lembar> lembar;
};
Hasil<BerkasImpor> baca_berkas_impor(const Db& koneksi, const json& args);
// A JSON integer that is zero or more; anything else (2.0 included) is none.
std::optional<uint64_t> bulat_tak_negatif(const json& v);
// The first sheet of that name, else the first sheet.
const Lembar& pilih_lembar(const std::vector<Lembar>& daftar, const std::optional<std::string>& nama);

// "rab.impor_baca" and "harga.impor_baca": every sheet, rows cut for the preview.
HasilOperasi rab_impor_baca(const Db& koneksi, const json& args);
// "rab.impor_periksa": section and work rows of the chosen sheet, with proposals.
HasilOperasi rab_impor_periksa(const Db& koneksi, const json& args);
// "rab.impor_terapkan": the reviewed rows as sections and items, all or nothing.
HasilOperasi rab_impor_terapkan(const Db& koneksi, const json& args);

// The trimmed text of a cell; "" for a column not mapped or beyond the row.
std::string teks_sel(const std::vector<std::string>& baris, const std::optional<uint64_t>& kolom);
// The first sheet row (from 0) of a column map's "baris_mulai"; 1 skips one heading row.
uint64_t baris_mulai_peta(const json& peta);
// Whether a description is a summary line (numbering before its first letter ignored).
bool baris_rekap(std::string_view uraian);
// Whether a proposal may be taken for the line without asking: never one
// without the use count the line states ("10-12 kali pakai" or none for
// "2 kali pakai"), however many other words it shares.
bool usulan_dipilih(uint32_t cocok, std::string_view satuan_usulan, std::string_view satuan_baris,
                    bool hitungan_lain = false);

}  // namespace inti
