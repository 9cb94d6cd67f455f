// Spreadsheet reader: xlsx, xlsb, xls and ods workbooks (recognised by
// content) and CSV/text files (recognised by the name) become sheets whose
// cells are all plain texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dasar/lib.h"

namespace inti {

// One sheet as read. Rows of a workbook sheet keep their sheet positions:
// rows above the first value are empty lists, and every row of the used
// range has one text per column from A to the rightmost used column.
struct Lembar {
  std::string nama;
  std::vector<std::vector<std::string>> baris;
};

// The kinds of value a workbook cell may hold.
struct SelKosong {};
struct SelBulat {
  int64_t nilai;
};
struct SelPecahan {
  double nilai;
};
struct SelTeks {
  std::string nilai;
};
struct SelBoolean {
  bool nilai;
};
// The serial number a workbook stores for a date or time.
struct SelTanggal {
  double serial;
};
struct SelTanggalIso {
  std::string teks;
};
struct SelDurasiIso {
  std::string teks;
};
enum class JenisGalatSel { bagi_nol, tak_tersedia, nama, null_, angka, referensi, nilai, data };
struct SelGalat {
  JenisGalatSel jenis;
};
using NilaiSel = std::variant<SelKosong, SelBulat, SelPecahan, SelTeks, SelBoolean, SelTanggal, SelTanggalIso,
                              SelDurasiIso, SelGalat>;

// Cells a single read may hold, all sheets together. A used range reaching
// far corners of a sheet must not take the machine's memory.
inline constexpr uint64_t MAKS_SEL_BACAAN = 2'000'000;
// Bytes of cell text a single read may produce. A shared or repeated text
// counts at every cell that shows it: a few kilobytes of file can name one
// long text millions of times.
inline constexpr uint64_t MAKS_BYTE_TEKS_BACAAN = 32ull << 20;
// Largest inflated size of one part of a workbook archive.
inline constexpr uint64_t MAKS_ISI_BAGIAN = 256ull << 20;
// Inflated bytes of all parts a single read takes together: a workbook may
// list one huge part many times.
inline constexpr uint64_t MAKS_ISI_BACAAN = 512ull << 20;
// Sheets a single read takes.
inline constexpr uint64_t MAKS_LEMBAR_BACAAN = 1000;

inline constexpr std::string_view PESAN_TIDAK_TERBACA =
    "File Excel tidak bisa dibaca (gunakan .xlsx, .xls, .ods, atau .csv).";
inline constexpr std::string_view PESAN_TANPA_LEMBAR = "File Excel tidak berisi lembar yang bisa dibaca.";
// The message of a read that would hold more than MAKS_SEL_BACAAN cells.
std::string pesan_terlalu_besar(std::string_view nama_lembar);
// More than MAKS_BYTE_TEKS_BACAAN bytes of cell text.
std::string pesan_teks_terlalu_besar(std::string_view nama_lembar);
// More than MAKS_ISI_BACAAN inflated bytes, or more than MAKS_LEMBAR_BACAAN sheets.
std::string pesan_isi_terlalu_besar();
std::string pesan_lembar_terlalu_banyak();

// Reads a spreadsheet file held in memory. Only the name's ending is used:
// ".csv" or ".txt" (any case) is read as CSV, anything else as a workbook.
// Never an empty list.
Hasil<std::vector<Lembar>> baca_lembar_kerja(std::string_view isi, std::string_view nama_file);

// The text of one workbook cell value.
std::string sel_ke_teks(const NilaiSel& nilai);

// Splits one CSV line at `pemisah` outside double quotes; fields trimmed.
std::vector<std::string> pecah_baris_csv(std::string_view baris, char pemisah);

}  // namespace inti
