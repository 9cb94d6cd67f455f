// Shared pieces of every workbook the engine writes: the eight cell styles,
// the sheet title block, formula cells with cached results and the texts and
// references formulas are built from.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/lib.h"
#include "laporan/excel_tulis.h"

namespace inti {

struct GayaSel {
  xlsx::Gaya judul, kepala, teks, bagian, angka, total, koefisien, persen;
};

// The formats of the eight styles; `buat_gaya_sel` registers them in a workbook.
struct FormatGayaSel {
  xlsx::FormatSel judul, kepala, teks, bagian, angka, total, koefisien, persen;
};
FormatGayaSel format_gaya_sel();
GayaSel buat_gaya_sel(xlsx::BukuKerja& buku);

// "Gagal membuat Excel: " followed by the writer's text.
Galat galat_excel(const Galat& g);

// Title block in rows 0..3 of column A; gives the first content row (5).
Hasil<uint32_t> tulis_kepala_lembar(xlsx::Lembar& lembar, xlsx::Gaya judul, std::string_view teks_judul,
                                    const json& data);
// Formula cell whose cached result is `nilai` as `angka_rumus` writes it.
HasilKosong tulis_rumus(xlsx::Lembar& lembar, uint32_t baris, uint16_t kolom, std::string_view rumus, double nilai,
                        xlsx::Gaya gaya);
// Shortest plain decimal text of a finite number, else "0".
std::string angka_rumus(double x);
// "=" and the cells of those rows in one column joined with "+", or "=0".
std::string rumus_jumlah_sel(const std::vector<uint32_t>& baris, uint32_t kolom);
// The text of a bundle value: a string as it is, null or missing as empty, else compact JSON.
std::string teks_nilai(const json& v);
// The project's place as printed: "Kab. Manggarai Barat, Nusa Tenggara Timur".
std::string teks_tempat(const json& proyek);
// The member `kunci` of an object, or null.
const json& anggota(const json& v, std::string_view kunci);
// The member `kunci` when it is an array, else an empty array.
const json& daftar_anggota(const json& v, std::string_view kunci);
// A JSON number as a double; anything else reads as 0.
double angka_sel(const json& v);

// Under a column of weights, each its own share rounded to hundredths, whose
// figures do not add up to 100,00: the recap and the schedule sheets say so
// in these words.
inline constexpr std::string_view CATATAN_BOBOT =
    "Bobot tiap baris dibulatkan sendiri ke dua desimal, sehingga jumlahnya bukan 100,00%; tanpa pembulatan "
    "jumlahnya 100%.";

// A component's code as the sheets print it: the library tells one code in a
// second unit apart by a key ("M31a#liter"); the sheet shows the code.
inline std::string kode_cetak(const std::string& kode) { return kode.substr(0, kode.find('#')); }

// A percentage to hundredths, as the printed pages round a weight.
inline double seperseratus(double persen) { return std::round(persen * 100) / 100; }
// The share of `jumlah` in `sub`, in percent to hundredths; 0 with nothing to weigh.
inline double bobot_persen(double jumlah, double sub) { return sub == 0 ? 0.0 : seperseratus(jumlah / sub * 100); }
// The same share as a formula over the cells `jumlah` and `total` (no "=");
// `bulat` false leaves it whole, for the figures shared out of it.
inline std::string rumus_bobot(const std::string& jumlah, const std::string& total, bool bulat) {
  const std::string bagi = jumlah + "/" + total + "*100";
  return "IF(" + total + "=0,0," + (bulat ? "ROUND(" + bagi + ",2)" : bagi) + ")";
}

// The estimate sheets show the engine's figures (an item in whole rupiah, a
// section the sum of its items, PPN the whole-rupiah share of "Jumlah"); the
// formulas redo that rounding: `rumus_rupiah_baris` over the product
// `hasil_kali`, settled at 6 decimals first as the engine does.
std::string rumus_rupiah_baris(const std::string& hasil_kali);
// An analysis line or its overhead to the cent, as the engine computes it.
std::string rumus_sen(const std::string& hasil_kali);

}  // namespace inti
