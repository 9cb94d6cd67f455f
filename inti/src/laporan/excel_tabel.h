// Plain table sheets of the full workbook (road works, quality tests): the
// builder prepares every row in memory, formulas carrying row placeholders,
// and one routine writes the sheet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/lib.h"
#include "laporan/excel.h"
#include "laporan/excel_tulis.h"

namespace inti {

// One prepared cell. A `Rumus` text may hold the row placeholders "{r}" (its
// own row), "{p}" (the row above), "{g0}" (first row of the current group)
// and "{R:k}" (the k-th data row from 0), all as sheet row numbers.
struct SelTabel {
  enum class Jenis : uint8_t { Teks, Koefisien, Angka, Kosong, Rumus };
  Jenis jenis = Jenis::Kosong;
  std::string teks;          // the text, or the formula beginning with "="
  double nilai = 0.0;        // the number, or the formula's computed value
  bool gaya_angka = false;   // formula shown with two decimals, else four

  static SelTabel teks_sel(std::string t) { return {Jenis::Teks, std::move(t), 0.0, false}; }
  static SelTabel koefisien(double x) { return {Jenis::Koefisien, {}, x, false}; }
  static SelTabel angka(double x) { return {Jenis::Angka, {}, x, false}; }
  static SelTabel kosong() { return {}; }
  static SelTabel rumus(std::string r, double nilai, bool gaya_angka) {
    return {Jenis::Rumus, std::move(r), nilai, gaya_angka};
  }
};

// A prepared table. A row whose first cell is a text beginning with "#" is a
// group heading: the rest of that text becomes a shaded band across the table.
struct TabelSiap {
  std::string nama_lembar, judul;
  std::vector<std::string> kepala;
  std::vector<double> lebar;  // column widths in characters, from column A
  std::vector<std::vector<SelTabel>> baris;
  std::string catatan;        // written two rows below the last row when not empty
};

// Adds the table as a new sheet under the title block. Fails with the writer's
// error unchanged, or with an internal-fault text for a malformed placeholder.
HasilKosong tulis_lembar_tabel(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data, TabelSiap tabel);

// The formula with its placeholders replaced, for a cell in zero-based row
// `baris`, the current group starting at zero-based row `awal_grup` and the
// heading row at zero-based `baris_kepala`.
Hasil<std::string> isi_penanda_baris(std::string_view rumus, uint32_t baris, uint32_t awal_grup,
                                     uint32_t baris_kepala);

}  // namespace inti
