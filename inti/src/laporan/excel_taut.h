// The linked estimate sheets of the full workbook: base prices are typed once
// on "Harga dasar" and every analysis, unit price, item, section, VAT, total
// and requirement is a formula that follows them, each carrying the figure
// the application computed as its cached result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "laporan/excel.h"
#include "laporan/excel_tulis.h"

namespace inti {

// The ten sheets, built apart from the tabs (the full workbook decides where
// each goes), and the cell references the other sheets of the workbook use.
struct LembarTaut {
  std::unique_ptr<xlsx::Lembar> pengaturan, rincian, harga_dasar, backup_volume, smkk, analisa, harga_satuan, rab,
      rekap, kebutuhan;
  std::string rujukan_jumlah_rab;                                 // "'RAB'!$G$40"
  std::unordered_map<std::string, std::string> rujukan_harga;     // base-price kode → its price cell
  std::unordered_map<std::string, std::string> rujukan_item_rab;  // item id → its amount cell
};

// Builds the sheets from the report bundle and defines the workbook names
// BUK_persen, PPN_persen, Bulat_HSP and Bulat_total. `besar`/`singkat` are the
// document title texts for "RAB" and "Rekap". Fails with the writer's error.
Hasil<LembarTaut> susun_lembar_taut(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data,
                                    std::string_view besar, std::string_view singkat);

// The linked sheets appended in the tab order of the full workbook, the report
// sheets aside; writer errors come back as "Gagal membuat Excel: …".
HasilKosong tulis_buku_taut(xlsx::BukuKerja& buku, const json& data, std::string_view besar,
                            std::string_view singkat);

// The members of the report bundle the linked sheets read, gathered for the
// project named by `proyek_id`.
HasilOperasi data_lembar_taut(const Db& koneksi, const json& args);
// The XLSX bytes of the linked sheets of that project.
Hasil<std::string> buat_excel_taut(const Db& koneksi, const json& args);

// ---- Formula builders ----

// "'{lembar}'!${column}${row + 1}", the sheet name always quoted.
std::string rujukan_sel(std::string_view lembar, uint32_t baris, uint32_t kolom);
// The title with "RENCANA ANGGARAN BIAYA" replaced by "{besar} ({singkat})",
// unless `besar` is exactly that text.
std::string sesuaikan_judul_lembar(std::string_view judul, std::string_view besar, std::string_view singkat);
// A number for labels in Indonesian notation, to hundredths: 1.000, 2,5, 0,05.
std::string angka_id(double x);
// SUMIF($A$a+1:$A$b',"kunci",$G$a+1:$G$b') with b' = max(b, a + 1), without "=".
std::string rumus_sumif_analisa(uint32_t baris_awal, uint32_t baris_sesudah, std::string_view kunci);
// The references joined with "+", or "0" for none.
std::string gabung_tambah(const std::vector<std::string>& rujukan);
// ="PPN "&PPN_persen&"%" in column B of that row, cached with the given text.
HasilKosong label_ppn_rumus(xlsx::Lembar& lembar, uint32_t baris, std::string_view cache, xlsx::Gaya gaya);
// |a − b| ≤ 10⁻⁶ × max(1, |a|, |b|): a figure that may become a reference.
bool hampir_sama(double a, double b);

}  // namespace inti
