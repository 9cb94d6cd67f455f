// Our XLSX workbook writer: shared strings, number formats and cell formats,
// merged ranges, column widths and row heights, formulas with cached values,
// defined names and page setup. A sheet's cells are kept in memory until
// `alirkan` (or the save) writes the sheet into the compressed archive and
// lets them go; the workbook is saved into a byte string or a file
// (temporary file, then rename).
//
// The package is assembled from a list of parts with their content types and
// relationships, so that further part kinds (drawings, charts) slot in next to
// the worksheets without changing how cells are written.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "dasar/lib.h"

namespace inti {
class ZipTulis;
}

namespace inti::xlsx {

// Limits of the file format.
inline constexpr uint32_t BARIS_MAKS = 1048576;
inline constexpr uint16_t KOLOM_MAKS = 16384;
inline constexpr std::size_t PANJANG_NAMA_LEMBAR_MAKS = 31;
inline constexpr std::size_t PANJANG_TEKS_SEL_MAKS = 32767;

enum class RataH : uint8_t { umum, kiri, tengah, kanan };
enum class RataV : uint8_t { umum, atas, tengah, bawah };

// One cell format. Defaults are the workbook's: Calibri 11, no fill, no
// borders, General, locked.
struct FormatSel {
  bool tebal = false;
  bool miring = false;
  std::string ukuran_huruf;   // point size as text ("13"); empty: default 11
  std::string warna_huruf;    // "#RRGGBB"; empty: the theme's text colour
  std::string warna_isi;      // "#RRGGBB" solid fill; empty: none
  bool garis_tipis = false;   // thin borders on all four sides
  RataH rata_h = RataH::umum;
  RataV rata_v = RataV::umum;
  bool bungkus = false;       // wrap text inside the cell
  std::string format_angka;   // Excel format code; empty: General
  bool terkunci = true;
};

// Index of a registered format; 0 is the workbook default.
using Gaya = uint32_t;
inline constexpr Gaya GAYA_BAWAAN = 0;

// Cached result of a formula: none, a number or a text.
using NilaiCache = std::variant<std::monostate, double, std::string>;

enum class Orientasi : uint8_t { bawaan, tegak, mendatar };

struct AturHalaman {
  int kertas = 0;                 // paper size code; 9 is A4, 0 keeps the default
  Orientasi orientasi = Orientasi::bawaan;
  // Margins in inches; none keeps the default.
  std::optional<double> kiri, kanan, atas, bawah, kepala, kaki;
  // Fit to that many pages wide/tall (0: as many as needed); both none: no fitting.
  std::optional<uint16_t> muat_lebar, muat_tinggi;
  // Rows repeated on every printed page (first and last, from 0).
  std::optional<std::pair<uint32_t, uint32_t>> baris_judul;
  std::string teks_kepala, teks_kaki;  // header/footer codes ("&C&P dari &N")
};

// A column chart with a line chart on a secondary value axis, both over the
// same categories. Ranges are absolute references ("'Jadwal'!$G$7:$J$7");
// the caches let a reader draw the chart before it recalculates.
struct SeriGrafik {
  std::string nama;
  std::string rujukan;
  std::vector<double> cache;
  std::string warna;  // "#RRGGBB"
};

struct GrafikKombinasi {
  std::string judul, judul_kategori, judul_sumbu_kiri, judul_sumbu_kanan;
  std::string rujukan_kategori;
  std::vector<std::string> cache_kategori;
  SeriGrafik batang, garis;
  uint32_t celah_batang = 150;     // gap between columns, % of a column's width
  double lebar_garis_poin = 2.25;
  uint32_t ukuran_penanda = 5;     // circle markers on the line
  std::optional<double> kanan_min, kanan_maks;
  uint32_t lebar_px = 480, tinggi_px = 288;
};

// The chart part of one chart (DrawingML chart XML).
std::string xml_grafik(const GrafikKombinasi& g);

class BukuKerja;

class Lembar {
 public:
  const std::string& nama() const { return nama_; }

  HasilKosong tulis_teks(uint32_t baris, uint16_t kolom, std::string_view teks, Gaya gaya = GAYA_BAWAAN);
  HasilKosong tulis_angka(uint32_t baris, uint16_t kolom, double nilai, Gaya gaya = GAYA_BAWAAN);
  // `rumus` starts with "=".
  HasilKosong tulis_rumus(uint32_t baris, uint16_t kolom, std::string_view rumus, const NilaiCache& cache,
                          Gaya gaya = GAYA_BAWAAN);
  HasilKosong tulis_kosong(uint32_t baris, uint16_t kolom, Gaya gaya);
  // Merges the range, writes the text into its first cell and styles the rest.
  HasilKosong gabung(uint32_t baris1, uint16_t kolom1, uint32_t baris2, uint16_t kolom2, std::string_view teks,
                     Gaya gaya = GAYA_BAWAAN);
  // Width in characters of the columns kolom1..kolom2.
  HasilKosong lebar_kolom(uint16_t kolom1, uint16_t kolom2, double lebar);
  HasilKosong tinggi_baris(uint32_t baris, double tinggi_poin);
  // Thin borders around every cell of the range, written or not: one rule
  // for the whole range instead of a styled blank cell per empty cell.
  HasilKosong garis_tipis(uint32_t baris1, uint16_t kolom1, uint32_t baris2, uint16_t kolom2);
  HasilKosong atur_halaman(const AturHalaman& atur);
  // Places the chart with its top left corner on that cell.
  HasilKosong sisipkan_grafik(uint32_t baris, uint16_t kolom, GrafikKombinasi grafik);

 private:
  friend class BukuKerja;
  enum class Jenis : uint8_t { kosong, angka, teks, rumus };
  struct Sel {
    uint32_t baris;
    uint16_t kolom;
    Jenis jenis;
    Gaya gaya;
    double angka;     // number, or the formula's numeric cache
    uint32_t indeks;  // shared-string index, or the formula's index in `rumus_`
  };
  struct Rumus {
    std::string teks;
    NilaiCache cache;
  };
  struct Gabungan {
    uint32_t b1, b2;
    uint16_t k1, k2;
  };
  struct Kolom {
    uint16_t k1, k2;
    double lebar;
  };

  Lembar(BukuKerja* buku, std::string nama) : buku_(buku), nama_(std::move(nama)) {}
  HasilKosong terbuka() const;
  HasilKosong periksa(uint32_t baris, uint16_t kolom, Gaya gaya) const;
  void tambah(const Sel& s) { sel_.push_back(s); }
  HasilKosong tulis_xml(ZipTulis& zip);
  // Once in the archive the sheet takes no more writes and holds no cells.
  void lepas();
  std::string xml_gambar(std::size_t nomor_grafik_pertama) const;

  BukuKerja* buku_;
  std::string nama_;
  // Blocks rather than one growing array: a large sheet is not copied as it grows.
  std::deque<Sel> sel_;
  std::deque<Rumus> rumus_;
  std::vector<Gabungan> gabungan_;
  // The merges on each row, as positions in `gabungan_`: the overlap check of
  // a new merge reads only its own rows (a sheet of 10,000 items has tens of
  // thousands of merges).
  std::unordered_map<uint32_t, std::vector<uint32_t>> gabungan_baris_;
  std::vector<Gabungan> garis_;
  std::vector<Kolom> kolom_;
  std::vector<std::pair<uint32_t, double>> tinggi_;
  AturHalaman halaman_;
  struct Tempat {
    uint32_t baris;
    uint16_t kolom;
    GrafikKombinasi grafik;
  };
  std::vector<Tempat> grafik_;
  bool ditulis_ = false;
};

class BukuKerja {
 public:
  BukuKerja();
  ~BukuKerja();
  BukuKerja(const BukuKerja&) = delete;
  BukuKerja& operator=(const BukuKerja&) = delete;

  // Registers a format (identical formats share one index).
  Gaya tambah_gaya(const FormatSel& f);
  // A new sheet at the end; the name must be valid and not yet used.
  Hasil<Lembar*> tambah_lembar(std::string_view nama);
  // A sheet of this workbook built apart from the tabs; `pasang_lembar`
  // appends it later, so sheets can be written in one order and shown in another.
  Hasil<std::unique_ptr<Lembar>> buat_lembar(std::string_view nama);
  HasilKosong pasang_lembar(std::unique_ptr<Lembar> lembar);
  // A workbook-level name for one cell or range ("'BoQ'!$F$14").
  HasilKosong tambah_nama(std::string_view nama, std::string_view rujukan);

  // Writes every sheet added so far into the archive and frees its cells;
  // those sheets take no further writes. Saving does this for the rest.
  HasilKosong alirkan();
  Hasil<std::string> simpan_memori();
  HasilKosong simpan_berkas(const std::filesystem::path& jalur);

 private:
  friend class Lembar;
  uint32_t indeks_teks(std::string_view s);
  HasilKosong nama_lembar_bebas(std::string_view nama) const;
  std::string xml_gaya() const;
  std::string xml_buku() const;
  std::string xml_teks() const;

  std::vector<FormatSel> gaya_;
  std::unordered_map<std::string, Gaya> indeks_gaya_;
  std::vector<std::string> teks_;
  struct HashTeks {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, uint32_t, HashTeks, std::equal_to<>> indeks_teks_;
  std::size_t jumlah_rujukan_teks_ = 0;
  std::vector<std::unique_ptr<Lembar>> lembar_;
  std::vector<std::pair<std::string, std::string>> nama_;
  std::unique_ptr<ZipTulis> zip_;
  std::size_t lembar_ditulis_ = 0;
  std::size_t entri_lembar_ = 0;  // archive entries of the written sheets
  std::size_t n_gambar_ = 0, n_grafik_ = 0;
  // Content types of the sheets' parts, in the order written.
  std::vector<std::pair<std::string, std::string>> jenis_;
};

// Column letters of a zero-based column: 0 is A, 26 is AA.
std::string huruf_kolom(uint32_t kolom);
// Relative A1 reference of zero-based coordinates.
std::string sel_a1(uint32_t baris, uint32_t kolom);
// Escapes text for an XML element or attribute.
void tambah_xml(std::string& keluar, std::string_view teks);

}  // namespace inti::xlsx
