/*
 * Builds an .xlsx workbook in memory as a ZIP archive of XML parts. Cell writes are checked,
 * stored in the sheet's lists and turned into XML when the workbook is saved, while texts and
 * styles live in workbook-wide tables that cells refer to by index. A save streams the sheets not
 * yet written, empties and closes them, then writes the workbook, style, text, content-type and
 * link parts from the tables and puts the archive entries in their final order. Sheets already
 * written stay in the archive, so a workbook can gain sheets between saves, but a written sheet
 * refuses further changes. Part numbers, relationship ids and table positions are produced in
 * separate methods and must agree with one another.
 */
#include "laporan/excel_tulis.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "berkas/ekspor.h"
#include "berkas/zip_memori.h"

namespace inti::xlsx {

namespace {

constexpr std::string_view NS_UTAMA = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view NS_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view NS_PAKET_REL = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view JENIS_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view KEPALA_XML = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Custom number formats are numbered from here; lower ids are built in.
constexpr uint32_t ID_FORMAT_PERTAMA = 164;
// Excel's default margins (inches) when a sheet sets only some of them.
constexpr double MARGIN_SISI = 0.7, MARGIN_ATAS_BAWAH = 0.75, MARGIN_KEPALA_KAKI = 0.3;
constexpr double LEBAR_KOLOM_MAKS = 255.0;
constexpr double TINGGI_BARIS_MAKS = 409.0;
// Position of the thin-border format in the `dxfs` list that xml_gaya writes. That list holds a
// single entry, so another one has to go after it or this index must change.
constexpr uint64_t DXF_GARIS_TIPIS = 0;
// A sheet's text goes to the archive in pieces of about this size.
constexpr std::size_t POTONGAN_XML = 256 * 1024;
constexpr std::string_view JENIS_OXML = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// Writes the shortest decimal text that reads back as the same double, without an exponent. Fixed
// notation of the largest doubles needs 309 digits before the point, and tiny ones need over 300
// zeros after it, hence the 400 bytes.
void tambah_angka(std::string& s, double x) {
  std::array<char, 400> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
  std::string_view t(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  // Negative zero would otherwise show its sign in the file.
  if (t == "-0") t = "0";
  s += t;
}

// The largest 64-bit value has 20 digits, so 24 bytes hold any input.
void tambah_bulat(std::string& s, uint64_t n) {
  std::array<char, 24> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), n);
  s.append(buf.data(), r.ptr);
}

// Column letters of a zero-based column into `buf` (at least 4 bytes); gives their count.
std::size_t tulis_huruf_kolom(char* buf, uint32_t kolom) {
  char balik[8];
  std::size_t n = 0;
  // Letters act as digits 1 to 26 with no zero, so one is taken off before each division. Column
  // 27 gives k = 28: 27 % 26 = 1 is 'B', then k = 27 / 26 = 1 gives 'A', and the result is "AB".
  // The 64-bit counter keeps the + 1 from wrapping at the largest column value.
  for (uint64_t k = uint64_t{kolom} + 1; k > 0 && n < sizeof balik; k = (k - 1) / 26)
    balik[n++] = static_cast<char>('A' + (k - 1) % 26);
  // The loop above finds the last letter first, so the letters are copied in reverse. No
  // terminating zero is written; callers use the returned count.
  for (std::size_t i = 0; i < n; ++i) buf[i] = balik[n - 1 - i];
  return n;
}

// Both inputs count from zero while the written row counts from one: row 4, column 27 becomes
// "AB5". The row is widened before the + 1 so that the largest 32-bit value does not wrap to 0.
void tambah_a1(std::string& s, uint32_t baris, uint32_t kolom) {
  char buf[8];
  s.append(buf, tulis_huruf_kolom(buf, kolom));
  tambah_bulat(s, uint64_t{baris} + 1);
}

// Tells xml_teks when a text needs `xml:space="preserve"`, without which a reader may trim spaces
// at the ends. A line break anywhere in the text also counts.
bool perlu_jaga_spasi(std::string_view t) {
  if (t.empty()) return false;
  auto spasi = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return spasi(t.front()) || spasi(t.back()) || t.find('\n') != std::string_view::npos;
}

bool heks(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Number of code points of valid UTF-8 text, or none for invalid text.
std::optional<std::size_t> panjang_utf8(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the number of continuation bytes that must follow; 9 marks a byte that
    // cannot start a character. For the two bytes C3 A9, C3 >> 5 is 6, so one more byte is
    // expected and the pair counts as one character.
    std::size_t lanjut = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
    // The second test catches a character cut off by the end of the text, and it keeps the loop
    // below from reading past the end.
    if (lanjut == 9 || i + lanjut >= s.size()) return std::nullopt;
    for (std::size_t j = 1; j <= lanjut; ++j)
      if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return std::nullopt;
    i += lanjut + 1;
  }
  return n;
}

// Call this after teks_sah has refused the text. It tests just the encoding again, so a text that
// passes here is reported as too long.
Galat galat_teks(std::string_view teks) {
  if (!panjang_utf8(teks)) return gagal("teks bukan UTF-8 yang sah");
  return gagal("teks sel lebih dari 32767 karakter");
}

// The limit is compared with the count of code points, so text outside ASCII may take more bytes
// than the limit.
bool teks_sah(std::string_view teks) {
  auto n = panjang_utf8(teks);
  return n && *n <= PANJANG_TEKS_SEL_MAKS;
}

// Turns a format into a text key that tambah_gaya uses to find an equal style. A field of
// FormatSel missing from the key would make two formats that differ in it share one style.
std::string kunci_gaya(const FormatSel& f) {
  std::string k;
  k += f.tebal ? '1' : '0';
  k += f.miring ? '1' : '0';
  k += f.garis_tipis ? '1' : '0';
  k += f.bungkus ? '1' : '0';
  k += f.terkunci ? '1' : '0';
  k += static_cast<char>('0' + static_cast<int>(f.rata_h));
  k += static_cast<char>('0' + static_cast<int>(f.rata_v));
  for (const auto* t : {&f.ukuran_huruf, &f.warna_isi, &f.format_angka, &f.warna_huruf}) {
    // The separator keeps neighbouring texts apart: without it, "1" followed by "2" and "12"
    // followed by an empty text would give the same key.
    k += '\x1f';
    k += *t;
  }
  return k;
}

// Index of `v` in an ordered list of distinct values, appended when new.
template <class T>
uint32_t indeks_unik(std::vector<T>& daftar, const T& v) {
  // A linear search, suited to short lists such as the fonts, fills and number formats of
  // xml_gaya. Items are added at the end and not moved, so an index handed out earlier stays
  // correct.
  auto it = std::find(daftar.begin(), daftar.end(), v);
  if (it != daftar.end()) return static_cast<uint32_t>(it - daftar.begin());
  daftar.push_back(v);
  return static_cast<uint32_t>(daftar.size() - 1);
}

// The default covers general alignment, for which xml_gaya leaves the attribute out and does not
// call this.
std::string_view teks_rata_h(RataH r) {
  switch (r) {
    case RataH::kiri: return "left";
    case RataH::tengah: return "center";
    case RataH::kanan: return "right";
    default: return "";
  }
}

std::string_view teks_rata_v(RataV r) {
  switch (r) {
    case RataV::atas: return "top";
    case RataV::tengah: return "center";
    case RataV::bawah: return "bottom";
    default: return "";
  }
}

// "#RRGGBB" → "FFRRGGBB" as the format stores colours.
std::string argb(std::string_view rgb) {
  // Expects a colour that warna_sah has accepted, since substr(1) throws on an empty text.
  // "#1a2b3c" becomes "FF1A2B3C", where the leading FF means fully opaque.
  std::string s = "FF";
  for (char c : rgb.substr(1)) s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Exactly '#' and six hex digits pass; an empty text or a short form such as "#abc" does not.
bool warna_sah(std::string_view w) {
  return w.size() == 7 && w[0] == '#' && std::all_of(w.begin() + 1, w.end(), heks);
}

// Sheet names the format refuses: empty, too long, reserved characters, or a
// leading or trailing apostrophe.
std::optional<std::string> salah_nama_lembar(std::string_view nama) {
  // The checks run in order and the first failure gives the message; an empty result means the
  // name is usable. The empty name is refused before front() and back() are called, which need at
  // least one character.
  auto n = panjang_utf8(nama);
  if (!n) return "nama lembar bukan UTF-8 yang sah";
  if (*n == 0) return "nama lembar kosong";
  if (*n > PANJANG_NAMA_LEMBAR_MAKS) return "nama lembar lebih dari 31 karakter: " + std::string(nama);
  if (nama.find_first_of("[]:*?/\\") != std::string_view::npos)
    return "nama lembar memuat karakter terlarang: " + std::string(nama);
  if (nama.front() == '\'' || nama.back() == '\'') return "nama lembar diawali atau diakhiri petik: " + std::string(nama);
  return std::nullopt;
}

// The opening of a relationships part, before its first link.
std::string kepala_relasi() {
  // The caller adds its links with tambah_rel and then has to append the closing
  // `</Relationships>` itself.
  return std::string(KEPALA_XML) + "<Relationships xmlns=\"" + std::string(NS_PAKET_REL) + "\">";
}

// The number must match the "rId" that the part owning these links uses in its own XML. `jenis` is
// the last piece of the relationship type and is appended without escaping, unlike the target.
void tambah_rel(std::string& s, int id, std::string_view jenis, std::string_view target) {
  s += "<Relationship Id=\"rId";
  tambah_bulat(s, static_cast<uint64_t>(id));
  s += "\" Type=\"";
  s += JENIS_REL;
  s += jenis;
  s += "\" Target=\"";
  tambah_xml(s, target);
  s += "\"/>";
}

}  // namespace

std::string huruf_kolom(uint32_t kolom) {
  char buf[8];
  return std::string(buf, tulis_huruf_kolom(buf, kolom));
}

std::string sel_a1(uint32_t baris, uint32_t kolom) {
  std::string s;
  tambah_a1(s, baris, kolom);
  return s;
}

// Appends text in a form that fits both element content and double-quoted attributes. Bytes of
// 0x80 and above pass through unchanged, so the encoding has to be checked before this call.
void tambah_xml(std::string& keluar, std::string_view teks) {
  for (std::size_t i = 0; i < teks.size(); ++i) {
    char c = teks[i];
    switch (c) {
      case '&': keluar += "&amp;"; break;
      case '<': keluar += "&lt;"; break;
      case '>': keluar += "&gt;"; break;
      case '"': keluar += "&quot;"; break;
      // The literal text "_x0041_" is written as "_x005F_x0041_", which a reader turns back into
      // the same seven characters instead of "A". An underscore that does not start such a pattern
      // stays as it is.
      case '_':
        // "_xHHHH_" is the format's escape for characters XML cannot carry; a
        // literal one is kept by escaping its underscore.
        if (i + 6 < teks.size() && teks[i + 1] == 'x' && heks(teks[i + 2]) && heks(teks[i + 3]) &&
            heks(teks[i + 4]) && heks(teks[i + 5]) && teks[i + 6] == '_')
          keluar += "_x005F_";
        else
          keluar += c;
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          // The escape takes seven characters and a terminating zero, which fills the buffer
          // exactly. Byte 7, for example, becomes "_x0007_". Tab, line feed and carriage return
          // are legal in XML and do not come here.
          char buf[8];
          std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(c));
          keluar += buf;
        } else {
          keluar += c;
        }
    }
  }
}

// ---- Lembar ----

HasilKosong Lembar::terbuka() const {
  // Once a sheet's XML is in the archive its lists are emptied, so a later write could not reach
  // the file. The methods that change a sheet check this first, directly or through periksa.
  if (ditulis_) return gagal("lembar sudah ditulis ke arsip: " + nama_);
  return berhasil();
}

// Common gate for the methods that add cells. The style must be one that this sheet's own workbook
// has given out, because it is later written as a position in that workbook's style list.
HasilKosong Lembar::periksa(uint32_t baris, uint16_t kolom, Gaya gaya) const {
  if (auto h = terbuka(); !h) return h;
  if (baris >= BARIS_MAKS || kolom >= KOLOM_MAKS) return gagal("sel di luar batas lembar: " + sel_a1(baris, kolom));
  if (gaya >= buku_->gaya_.size()) return gagal("gaya sel tidak dikenal");
  return berhasil();
}

HasilKosong Lembar::tulis_teks(uint32_t baris, uint16_t kolom, std::string_view teks, Gaya gaya) {
  if (auto h = periksa(baris, kolom, gaya); !h) return h;
  // The text is checked before indeks_teks is called, so a refused text neither enters the shared
  // table nor raises its reference count.
  if (!teks_sah(teks)) return galat_teks(teks);
  // The cell keeps the index of the text in the workbook's table, and equal texts in different
  // sheets share one entry.
  tambah({baris, kolom, Jenis::teks, gaya, 0.0, buku_->indeks_teks(teks)});
  return berhasil();
}

HasilKosong Lembar::tulis_angka(uint32_t baris, uint16_t kolom, double nilai, Gaya gaya) {
  if (auto h = periksa(baris, kolom, gaya); !h) return h;
  // Infinity and NaN have no numeric form in the file, so they are refused here rather than at
  // save time.
  if (!std::isfinite(nilai)) return gagal("angka tidak terhingga di sel " + sel_a1(baris, kolom));
  tambah({baris, kolom, Jenis::angka, gaya, nilai, 0});
  return berhasil();
}

// Stores the formula together with a result that programs can show before they recalculate. The
// formula and a text result are both checked before anything is stored.
HasilKosong Lembar::tulis_rumus(uint32_t baris, uint16_t kolom, std::string_view rumus, const NilaiCache& cache,
                                Gaya gaya) {
  if (auto h = periksa(baris, kolom, gaya); !h) return h;
  // At least one character must follow the '='. The sign is then cut off, since the file format
  // stores formulas without it.
  if (rumus.size() < 2 || rumus.front() != '=') return gagal("rumus harus diawali \"=\": " + std::string(rumus));
  if (!teks_sah(rumus)) return galat_teks(rumus);
  if (const auto* t = std::get_if<std::string>(&cache); t && !teks_sah(*t)) return galat_teks(*t);
  const auto* x = std::get_if<double>(&cache);
  Rumus r{std::string(rumus.substr(1)), cache};
  // A cached result that is infinite or NaN is replaced by 0 instead of failing the call. The
  // workbook asks for recalculation on opening, so the 0 is a placeholder.
  if (x && !std::isfinite(*x)) r.cache = 0.0;
  rumus_.push_back(std::move(r));
  // The cell's index is the position of the formula just added, so the push to `rumus_` has to
  // come first.
  tambah({baris, kolom, Jenis::rumus, gaya, 0.0, static_cast<uint32_t>(rumus_.size() - 1)});
  return berhasil();
}

// Adds a cell with a style and no value, which gives an empty cell its borders or fill.
HasilKosong Lembar::tulis_kosong(uint32_t baris, uint16_t kolom, Gaya gaya) {
  if (auto h = periksa(baris, kolom, gaya); !h) return h;
  tambah({baris, kolom, Jenis::kosong, gaya, 0.0, 0});
  return berhasil();
}

// Merges an inclusive range. The top-left cell carries the text and the others become empty cells
// with the same style, so that borders and fill cover the whole area.
HasilKosong Lembar::gabung(uint32_t b1, uint16_t k1, uint32_t b2, uint16_t k2, std::string_view teks, Gaya gaya) {
  if (b2 < b1 || k2 < k1) return gagal("rentang gabungan terbalik");
  if (b1 == b2 && k1 == k2) return gagal("rentang gabungan hanya satu sel: " + sel_a1(b1, k1));
  // Checking the bottom-right corner is enough, because the top-left one was found not to lie
  // beyond it. This also bounds the row loops below.
  if (auto h = periksa(b2, k2, gaya); !h) return h;
  // Looks in each row of the new range for earlier merges that share a column. With an old merge
  // on rows 1-2, columns 1-2 and a new one on rows 2-3, columns 2-3, row 2 finds the old one, and
  // 2 <= 2 and 1 <= 3 show an overlap.
  for (uint32_t b = b1; b <= b2; ++b) {
    auto di_baris = gabungan_baris_.find(b);
    if (di_baris == gabungan_baris_.end()) continue;
    for (uint32_t i : di_baris->second)
      if (k1 <= gabungan_[i].k2 && gabungan_[i].k1 <= k2)
        return gagal("rentang gabungan bertumpuk di " + sel_a1(b1, k1));
  }
  // This can still fail on the text, so it comes before the filler cells and the merge are
  // recorded; a refused merge leaves nothing behind.
  if (auto h = tulis_teks(b1, k1, teks, gaya); !h) return h;
  for (uint32_t b = b1; b <= b2; ++b)
    for (uint32_t k = k1; k <= k2; ++k)
      if (b != b1 || k != k1) tambah({b, static_cast<uint16_t>(k), Jenis::kosong, gaya, 0.0, 0});
  // The current size of `gabungan_` is the index the new merge is about to get, so these rows have
  // to be noted before the push below.
  for (uint32_t b = b1; b <= b2; ++b) gabungan_baris_[b].push_back(static_cast<uint32_t>(gabungan_.size()));
  gabungan_.push_back({b1, b2, k1, k2});
  return berhasil();
}

// The range is inclusive and is kept as given; tulis_xml spreads it over single columns and
// settles overlaps there.
HasilKosong Lembar::lebar_kolom(uint16_t k1, uint16_t k2, double lebar) {
  if (auto h = terbuka(); !h) return h;
  if (k2 < k1 || k2 >= KOLOM_MAKS) return gagal("kolom di luar batas lembar");
  // Written as a negated range test so that NaN, which fails both comparisons, is refused as well.
  if (!(lebar >= 0.0 && lebar <= LEBAR_KOLOM_MAKS)) return gagal("lebar kolom di luar 0 sampai 255");
  kolom_.push_back({k1, k2, lebar});
  return berhasil();
}

// Draws thin borders over a range without adding or changing cells. The range becomes a
// conditional format when the sheet is written, so cells in it keep their own styles.
HasilKosong Lembar::garis_tipis(uint32_t b1, uint16_t k1, uint32_t b2, uint16_t k2) {
  if (auto h = terbuka(); !h) return h;
  if (b2 < b1 || k2 < k1) return gagal("rentang garis terbalik");
  if (b2 >= BARIS_MAKS || k2 >= KOLOM_MAKS) return gagal("rentang garis di luar batas lembar");
  garis_.push_back({b1, b2, k1, k2});
  return berhasil();
}

// Heights are kept in call order, and for a row set twice the last value is used. A row with a
// height and no cells is still written.
HasilKosong Lembar::tinggi_baris(uint32_t baris, double tinggi) {
  if (auto h = terbuka(); !h) return h;
  if (baris >= BARIS_MAKS) return gagal("baris di luar batas lembar");
  if (!(tinggi >= 0.0 && tinggi <= TINGGI_BARIS_MAKS)) return gagal("tinggi baris di luar 0 sampai 409");
  tinggi_.emplace_back(baris, tinggi);
  return berhasil();
}

// Replaces all page settings at once, so options from an earlier call do not carry over. The
// assignment comes after the checks, and a refused call leaves the old settings in place.
HasilKosong Lembar::atur_halaman(const AturHalaman& atur) {
  if (auto h = terbuka(); !h) return h;
  for (const auto& m : {atur.kiri, atur.kanan, atur.atas, atur.bawah, atur.kepala, atur.kaki})
    if (m && !(*m >= 0.0 && *m <= 49.0)) return gagal("margin halaman di luar 0 sampai 49 inci");
  // Paper size 0 means none was chosen, and tulis_xml then leaves the attribute out.
  if (atur.kertas < 0 || atur.kertas > 118) return gagal("ukuran kertas tidak dikenal");
  if (atur.baris_judul && (atur.baris_judul->second < atur.baris_judul->first || atur.baris_judul->second >= BARIS_MAKS))
    return gagal("baris judul cetak tidak sah");
  // Length is counted in code points. Invalid UTF-8 is refused by the same test, which has to come
  // first because the count is empty in that case.
  for (const auto* t : {&atur.teks_kepala, &atur.teks_kaki})
    if (!panjang_utf8(*t) || *panjang_utf8(*t) > 255) return gagal("teks kepala/kaki halaman lebih dari 255 karakter");
  halaman_ = atur;
  return berhasil();
}

// Writes the sheet's XML into the archive entry that alirkan has opened. The order of the elements
// is fixed by the spreadsheet schema, so blocks here cannot be swapped freely: columns come before
// the cell data, then merges, conditional formats, page settings and the drawing.
HasilKosong Lembar::tulis_xml(ZipTulis& zip) {
  // Later writes to a cell replace earlier ones.
  auto sebelum = [](const Sel& a, const Sel& b) { return a.baris != b.baris ? a.baris < b.baris : a.kolom < b.kolom; };
  // A sheet filled row by row from left to right is in order already and skips the sort. The
  // stable sort keeps two entries for the same cell in the order they were written.
  if (!std::is_sorted(sel_.begin(), sel_.end(), sebelum)) std::stable_sort(sel_.begin(), sel_.end(), sebelum);
  std::map<uint32_t, double> tinggi;
  // Assigning in call order leaves the last height for each row. Entries are removed as their rows
  // are written, so what remains in the map are rows still to come.
  for (const auto& [b, t] : tinggi_) tinggi[b] = t;

  std::string s;
  s.reserve(POTONGAN_XML + 4096);
  HasilKosong kirim = berhasil();
  // Sends the buffer once it has reached the piece size and starts it afresh. After a failure it
  // does nothing more; `kirim` holds the error until the end of the method.
  auto alirkan = [&] {
    if (s.size() < POTONGAN_XML || !kirim) return;
    kirim = zip.tulis(s);
    s.clear();
  };
  s += KEPALA_XML;
  s += "<worksheet xmlns=\"";
  s += NS_UTAMA;
  s += "\" xmlns:r=\"";
  s += NS_REL;
  s += "\">";
  // The fit-to-page flag near the start of the sheet has to be set for the page counts in
  // `pageSetup` further down to take effect.
  const bool muat = halaman_.muat_lebar || halaman_.muat_tinggi;
  if (muat) s += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
  if (!sel_.empty()) {
    // The cells are sorted by row, so the first and last give the row range. Columns can vary from
    // row to row and need a pass over all cells.
    uint16_t kmin = KOLOM_MAKS, kmaks = 0;
    for (const auto& c : sel_) kmin = std::min(kmin, c.kolom), kmaks = std::max(kmaks, c.kolom);
    s += "<dimension ref=\"";
    tambah_a1(s, sel_.front().baris, kmin);
    s += ':';
    tambah_a1(s, sel_.back().baris, kmaks);
    s += "\"/>";
  }
  s += "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
  // The schema does not allow an empty `cols` element, so it is left out when no width was set.
  if (!kolom_.empty()) {
    s += "<cols>";
    // Later widths win over earlier ones for the same columns.
    std::map<uint16_t, double> lebar;
    for (const auto& k : kolom_)
      for (uint32_t i = k.k1; i <= k.k2; ++i) lebar[static_cast<uint16_t>(i)] = k.lebar;
    // Joins neighbouring columns of equal width into one element. Columns 0-3 at width 12, with
    // column 2 later set to 20, give three elements in the file's one-based numbering: 1-2, 3 and
    // 4.
    for (auto it = lebar.begin(); it != lebar.end();) {
      auto akhir = it;
      while (std::next(akhir) != lebar.end() && std::next(akhir)->first == akhir->first + 1 &&
             std::next(akhir)->second == it->second)
        ++akhir;
      s += "<col min=\"";
      tambah_bulat(s, it->first + 1u);
      s += "\" max=\"";
      tambah_bulat(s, akhir->first + 1u);
      s += "\" width=\"";
      tambah_angka(s, it->second);
      s += "\" customWidth=\"1\"/>";
      it = std::next(akhir);
    }
    s += "</cols>";
  }
  s += "<sheetData>";
  auto buka_baris = [&](uint32_t b) {
    s += "<row r=\"";
    tambah_bulat(s, uint64_t{b} + 1);
    if (auto t = tinggi.find(b); t != tinggi.end()) {
      s += "\" ht=\"";
      tambah_angka(s, t->second);
      // The closing quote is missing on purpose: the `">` written below closes this attribute, or
      // the row number when there is no height.
      s += "\" customHeight=\"1";
      // Removing the height keeps the pass for rows without cells from writing this row a second
      // time.
      tinggi.erase(t);
    }
    s += "\">";
  };
  // Writes the rows before `b` that have a height and no cells, as row numbers must rise. The loop
  // ends because buka_baris removes each height it writes. With cells in row 5 and heights on rows
  // 2 and 7, row 2 goes out before row 5 and row 7 after the last cell.
  auto baris_tinggi_sebelum = [&](uint32_t b) {
    while (!tinggi.empty() && tinggi.begin()->first < b) {
      buka_baris(tinggi.begin()->first);
      s += "</row>";
    }
  };
  for (std::size_t i = 0; i < sel_.size(); ++i) {
    const Sel& c = sel_[i];
    if (i + 1 < sel_.size() && sel_[i + 1].baris == c.baris && sel_[i + 1].kolom == c.kolom) continue;
    if (i == 0 || sel_[i - 1].baris != c.baris) {
      if (i > 0) s += "</row>";
      alirkan();
      baris_tinggi_sebelum(c.baris);
      buka_baris(c.baris);
    }
    s += "<c r=\"";
    tambah_a1(s, c.baris, c.kolom);
    s += '"';
    // A cell without this attribute uses the workbook's first style. Other styles are written as
    // their position in the list that xml_gaya produces in the same order.
    if (c.gaya != GAYA_BAWAAN) {
      s += " s=\"";
      tambah_bulat(s, c.gaya);
      s += '"';
    }
    switch (c.jenis) {
      case Jenis::kosong: s += "/>"; break;
      case Jenis::angka:
        s += "><v>";
        tambah_angka(s, c.angka);
        s += "</v></c>";
        break;
      case Jenis::teks:
        // With type "s" the value is a position in the shared text table, not the text itself.
        s += " t=\"s\"><v>";
        tambah_bulat(s, c.indeks);
        s += "</v></c>";
        break;
      case Jenis::rumus: {
        const Rumus& r = rumus_[c.indeks];
        // Marks a text result. A cell without a type is read as a number, which suits a numeric
        // result; a cache with neither kind gets no value element at all.
        if (std::holds_alternative<std::string>(r.cache)) s += " t=\"str\"";
        s += "><f>";
        tambah_xml(s, r.teks);
        s += "</f>";
        if (const auto* x = std::get_if<double>(&r.cache)) {
          s += "<v>";
          tambah_angka(s, *x);
          s += "</v>";
        } else if (const auto* t = std::get_if<std::string>(&r.cache)) {
          s += "<v>";
          tambah_xml(s, *t);
          s += "</v>";
        }
        s += "</c>";
        break;
      }
    }
  }
  if (!sel_.empty()) s += "</row>";
  // tinggi_baris refuses rows from this limit on, so this call writes all the heights still left
  // in the map.
  baris_tinggi_sebelum(BARIS_MAKS);
  s += "</sheetData>";
  if (!gabungan_.empty()) {
    s += "<mergeCells count=\"";
    tambah_bulat(s, gabungan_.size());
    s += "\">";
    for (const auto& g : gabungan_) {
      s += "<mergeCell ref=\"";
      tambah_a1(s, g.b1, g.k1);
      s += ':';
      tambah_a1(s, g.b2, g.k2);
      s += "\"/>";
    }
    s += "</mergeCells>";
  }
  // Each range becomes a rule whose formula is TRUE, so its borders apply whatever the cells
  // contain. Priorities count from 1 and are distinct within the sheet.
  for (std::size_t i = 0; i < garis_.size(); ++i) {
    const auto& g = garis_[i];
    s += "<conditionalFormatting sqref=\"";
    tambah_a1(s, g.b1, g.k1);
    s += ':';
    tambah_a1(s, g.b2, g.k2);
    s += "\"><cfRule type=\"expression\" dxfId=\"";
    tambah_bulat(s, DXF_GARIS_TIPIS);
    s += "\" priority=\"";
    tambah_bulat(s, i + 1);
    s += "\"><formula>TRUE</formula></cfRule></conditionalFormatting>";
  }
  // The schema requires all six margins once the element is present, so unset ones are filled with
  // the defaults.
  const auto& h = halaman_;
  s += "<pageMargins left=\"";
  tambah_angka(s, h.kiri.value_or(MARGIN_SISI));
  s += "\" right=\"";
  tambah_angka(s, h.kanan.value_or(MARGIN_SISI));
  s += "\" top=\"";
  tambah_angka(s, h.atas.value_or(MARGIN_ATAS_BAWAH));
  s += "\" bottom=\"";
  tambah_angka(s, h.bawah.value_or(MARGIN_ATAS_BAWAH));
  s += "\" header=\"";
  tambah_angka(s, h.kepala.value_or(MARGIN_KEPALA_KAKI));
  s += "\" footer=\"";
  tambah_angka(s, h.kaki.value_or(MARGIN_KEPALA_KAKI));
  s += "\"/>";
  if (h.kertas || h.orientasi != Orientasi::bawaan || muat) {
    s += "<pageSetup";
    if (h.kertas) {
      s += " paperSize=\"";
      tambah_bulat(s, static_cast<uint64_t>(h.kertas));
      s += '"';
    }
    // A page count of 0 leaves that direction free. With the width set to 1 and no height given,
    // the sheet prints one page wide and as many pages tall as it needs.
    if (muat) {
      s += " fitToWidth=\"";
      tambah_bulat(s, h.muat_lebar.value_or(0));
      s += "\" fitToHeight=\"";
      tambah_bulat(s, h.muat_tinggi.value_or(0));
      s += '"';
    }
    if (h.orientasi != Orientasi::bawaan) s += h.orientasi == Orientasi::mendatar ? " orientation=\"landscape\"" : " orientation=\"portrait\"";
    s += "/>";
  }
  if (!h.teks_kepala.empty() || !h.teks_kaki.empty()) {
    s += "<headerFooter>";
    if (!h.teks_kepala.empty()) {
      s += "<oddHeader>";
      // Layout codes in the text, such as &P for the page number, are escaped to &amp;P here and
      // read back as &P.
      tambah_xml(s, h.teks_kepala);
      s += "</oddHeader>";
    }
    if (!h.teks_kaki.empty()) {
      s += "<oddFooter>";
      tambah_xml(s, h.teks_kaki);
      s += "</oddFooter>";
    }
    s += "</headerFooter>";
  }
  // The sheet's only relationship, when it has charts, is its drawing.
  if (!grafik_.empty()) s += "<drawing r:id=\"rId1\"/>";
  s += "</worksheet>";
  // Reports a failure from an earlier piece; otherwise the rest of the text is sent, whatever its
  // size.
  if (!kirim) return kirim;
  return zip.tulis(s);
}

// Frees the cell data once the sheet is in the archive. The name and page settings stay, because
// xml_buku needs them again at each save for the sheet list and the print titles.
void Lembar::lepas() {
  // Moving empty containers in gives their blocks back, which clear() would keep.
  sel_ = std::deque<Sel>();
  rumus_ = std::deque<Rumus>();
  gabungan_ = {};
  gabungan_baris_ = {};
  garis_ = {};
  kolom_ = {};
  tinggi_ = {};
  grafik_ = {};
  ditulis_ = true;
}

// ---- BukuKerja ----

HasilKosong Lembar::sisipkan_grafik(uint32_t baris, uint16_t kolom, GrafikKombinasi grafik) {
  // The chart's top-left cell gets the same limits as a written cell. The default style is passed
  // because a chart has none.
  if (auto h = periksa(baris, kolom, GAYA_BAWAAN); !h) return h;
  for (const auto* t : {&grafik.judul, &grafik.judul_kategori, &grafik.judul_sumbu_kiri, &grafik.judul_sumbu_kanan,
                        &grafik.rujukan_kategori, &grafik.batang.nama, &grafik.batang.rujukan, &grafik.garis.nama,
                        &grafik.garis.rujukan})
    if (!teks_sah(*t)) return galat_teks(*t);
  for (const auto& t : grafik.cache_kategori)
    if (!teks_sah(t)) return galat_teks(t);
  // The bars, the line and their shared categories each need a data range, even when cached values
  // are supplied.
  if (grafik.batang.rujukan.empty() || grafik.garis.rujukan.empty() || grafik.rujukan_kategori.empty())
    return gagal("rentang data grafik kosong");
  if (grafik.lebar_px == 0 || grafik.tinggi_px == 0) return gagal("ukuran grafik nol");
  grafik_.push_back({baris, kolom, std::move(grafik)});
  return berhasil();
}

// Builds the drawing part of a sheet, with one anchor per chart. The argument is the workbook-wide
// number of the sheet's first chart and is used for the visible names.
std::string Lembar::xml_gambar(std::size_t nomor_grafik_pertama) const {
  // Pixels at 96 dpi in the drawing's unit (EMU).
  constexpr uint64_t EMU_PER_PX = 9525;
  std::string s;
  s += KEPALA_XML;
  s += "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
  for (std::size_t i = 0; i < grafik_.size(); ++i) {
    const Tempat& t = grafik_[i];
    s += "<xdr:oneCellAnchor><xdr:from><xdr:col>";
    // Anchors count rows and columns from zero, unlike cell references, so the stored values go
    // out unchanged.
    tambah_bulat(s, t.kolom);
    s += "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>";
    tambah_bulat(s, t.baris);
    s += "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"";
    // A width of 480 pixels gives 480 × 9525 = 4572000 units. The anchor fixes one corner and a
    // size, so resizing columns does not stretch the chart.
    tambah_bulat(s, t.grafik.lebar_px * EMU_PER_PX);
    s += "\" cy=\"";
    tambah_bulat(s, t.grafik.tinggi_px * EMU_PER_PX);
    s += "\"/><xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"";
    // Ids must be distinct within the drawing; the charts take 2, 3 and so on.
    tambah_bulat(s, i + 2);
    s += "\" name=\"Grafik ";
    tambah_bulat(s, nomor_grafik_pertama + i);
    s += "\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/>"
         "<a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic>"
         "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
         "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" xmlns:r=\"";
    s += NS_REL;
    s += "\" r:id=\"rId";
    // Must match the numbering in alirkan, which links the sheet's charts as rId1, rId2 and so on
    // in the same order.
    tambah_bulat(s, i + 1);
    s += "\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:oneCellAnchor>";
  }
  s += "</xdr:wsDr>";
  return s;
}

// The default format is registered first, so position 0 exists before any cell is written. Cells
// without a style attribute fall back on it.
BukuKerja::BukuKerja() : zip_(std::make_unique<ZipTulis>()) { tambah_gaya(FormatSel{}); }

BukuKerja::~BukuKerja() = default;

// Returns the same number for equal formats, so callers may register a format as often as they
// like. The number is the position in `gaya_`, and entries must not be reordered or removed once
// cells refer to them.
Gaya BukuKerja::tambah_gaya(const FormatSel& f) {
  std::string k = kunci_gaya(f);
  if (auto it = indeks_gaya_.find(k); it != indeks_gaya_.end()) return it->second;
  gaya_.push_back(f);
  // A colour the format cannot carry is dropped rather than written broken.
  if (!warna_sah(gaya_.back().warna_isi)) gaya_.back().warna_isi.clear();
  if (!warna_sah(gaya_.back().warna_huruf)) gaya_.back().warna_huruf.clear();
  auto g = static_cast<Gaya>(gaya_.size() - 1);
  // The key was made from the format as given, before bad colours were cleared, so asking again
  // with the same bad colour finds the same style.
  indeks_gaya_.emplace(std::move(k), g);
  return g;
}

// Counts each request, repeated texts included, because the text part states both totals. Adding
// "A", "B" and "A" returns 0, 1 and 0, with 3 references to 2 distinct texts.
uint32_t BukuKerja::indeks_teks(std::string_view s) {
  ++jumlah_rujukan_teks_;
  if (auto it = indeks_teks_.find(s); it != indeks_teks_.end()) return it->second;
  const auto i = static_cast<uint32_t>(teks_.size());
  teks_.emplace_back(s);
  // The key is taken from the stored copy rather than from `s`, whose characters belong to the
  // caller.
  indeks_teks_.emplace(teks_.back(), i);
  return i;
}

// Creates a sheet tied to this workbook without adding it. It can be filled right away, but it is
// saved only after pasang_lembar has taken it.
Hasil<std::unique_ptr<Lembar>> BukuKerja::buat_lembar(std::string_view nama) {
  if (auto salah = salah_nama_lembar(nama)) return gagal(*salah);
  if (auto h = nama_lembar_bebas(nama); !h) return h.galat();
  return std::unique_ptr<Lembar>(new Lembar(this, std::string(nama)));
}

// Names are compared in lower case, because spreadsheet programs treat "Data" and "data" as the
// same sheet.
HasilKosong BukuKerja::nama_lembar_bebas(std::string_view nama) const {
  const std::string kecil = huruf_kecil(nama);
  for (const auto& l : lembar_)
    if (huruf_kecil(l->nama()) == kecil) return gagal("nama lembar sudah dipakai: " + std::string(nama));
  return berhasil();
}

HasilKosong BukuKerja::pasang_lembar(std::unique_ptr<Lembar> lembar) {
  if (!lembar || lembar->buku_ != this) return gagal("lembar bukan milik buku kerja ini");
  // The name is checked again because another sheet may have taken it since buat_lembar. Two
  // sheets created as "Data" can both exist, but the second is refused here and destroyed along
  // with the argument.
  if (auto h = nama_lembar_bebas(lembar->nama()); !h) return h;
  // The position in this list decides the sheet's part number, its id and its place among the
  // tabs.
  lembar_.push_back(std::move(lembar));
  return berhasil();
}

Hasil<Lembar*> BukuKerja::tambah_lembar(std::string_view nama) {
  auto l = buat_lembar(nama);
  if (!l) return l.galat();
  // The pointer is taken before ownership moves. It stays valid afterwards because the list holds
  // pointers, so its growth does not move the sheet itself. The workbook remains the owner.
  Lembar* p = l->get();
  if (auto h = pasang_lembar(std::move(*l)); !h) return h.galat();
  return p;
}

// Adds a workbook-wide name for a range or formula. It must start with a letter or underscore and
// continue with letters, digits, underscores or dots. The casts to unsigned char matter because
// the character tests are undefined for negative values.
HasilKosong BukuKerja::tambah_nama(std::string_view nama, std::string_view rujukan) {
  if (nama.empty() || !(std::isalpha(static_cast<unsigned char>(nama[0])) || nama[0] == '_') ||
      !std::all_of(nama.begin(), nama.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
      }))
    return gagal("nama rujukan tidak sah: " + std::string(nama));
  if (rujukan.empty() || !teks_sah(rujukan)) return gagal("rujukan nama kosong atau tidak sah");
  for (const auto& [n, r] : nama_)
    if (huruf_kecil(n) == huruf_kecil(nama)) return gagal("nama rujukan sudah dipakai: " + std::string(nama));
  std::string r(rujukan);
  // The file stores the reference without an equals sign: "=Data!$A$1" is kept as "Data!$A$1".
  if (!r.empty() && r.front() == '=') r.erase(0, 1);
  nama_.emplace_back(std::string(nama), std::move(r));
  return berhasil();
}

// First splits the styles into lists of distinct fonts, fills and number formats, then writes
// those lists and, for each style, a record of positions in them. The lists must be complete
// before writing starts, since each element states its count up front.
std::string BukuKerja::xml_gaya() const {
  std::vector<std::string> format, isi;
  struct Huruf {
    bool tebal = false, miring = false;
    std::string ukuran, warna;
    bool operator==(const Huruf&) const = default;
  };
  // Font 0 is the plain one, put in before any style is looked at, because the base style record
  // below refers to it.
  std::vector<Huruf> huruf{Huruf{}};
  struct Xf {
    uint32_t format, huruf, isi, garis;
  };
  std::vector<Xf> xf;
  for (const auto& g : gaya_) {
    Xf x{0, indeks_unik(huruf, Huruf{g.tebal, g.miring, g.ukuran_huruf, g.warna_huruf}), 0, g.garis_tipis ? 1u : 0u};
    // Number format 0 means general. The first distinct custom format becomes 164 and the next
    // 165.
    if (!g.format_angka.empty()) x.format = ID_FORMAT_PERTAMA + indeks_unik(format, g.format_angka);
    // Fills 0 and 1 are reserved for "none" and a grey pattern, which are written below, so the
    // first colour becomes fill 2.
    if (!g.warna_isi.empty()) x.isi = 2 + indeks_unik(isi, g.warna_isi);
    xf.push_back(x);
  }
  std::string s;
  s += KEPALA_XML;
  s += "<styleSheet xmlns=\"";
  s += NS_UTAMA;
  s += "\">";
  if (!format.empty()) {
    s += "<numFmts count=\"";
    tambah_bulat(s, format.size());
    s += "\">";
    for (std::size_t i = 0; i < format.size(); ++i) {
      s += "<numFmt numFmtId=\"";
      tambah_bulat(s, ID_FORMAT_PERTAMA + i);
      s += "\" formatCode=\"";
      tambah_xml(s, format[i]);
      s += "\"/>";
    }
    s += "</numFmts>";
  }
  s += "<fonts count=\"";
  tambah_bulat(s, huruf.size());
  s += "\">";
  for (const auto& h : huruf) {
    s += "<font>";
    if (h.tebal) s += "<b/>";
    if (h.miring) s += "<i/>";
    s += "<sz val=\"";
    // A style without a font size gets 11 points.
    tambah_xml(s, h.ukuran.empty() ? "11" : h.ukuran);
    s += "\"/>";
    if (h.warna.empty()) {
      s += "<color theme=\"1\"/>";
    } else {
      s += "<color rgb=\"";
      s += argb(h.warna);
      s += "\"/>";
    }
    s += "<name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font>";
  }
  s += "</fonts><fills count=\"";
  tambah_bulat(s, isi.size() + 2);
  s += "\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
  for (const auto& w : isi) {
    s += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"";
    s += argb(w);
    s += "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
  }
  // Border 0 is empty and border 1 is thin on all four sides, matching the 0 or 1 chosen for each
  // style above.
  s += "</fills><borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
       "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\"><color auto=\"1\"/></right>"
       "<top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\"><color auto=\"1\"/></bottom><diagonal/>"
       "</border></borders>"
       "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
       "<cellXfs count=\"";
  tambah_bulat(s, xf.size());
  s += "\">";
  // The records must follow the order of `gaya_`, because cells name a style by its position.
  for (std::size_t i = 0; i < xf.size(); ++i) {
    const FormatSel& g = gaya_[i];
    const Xf& x = xf[i];
    s += "<xf numFmtId=\"";
    tambah_bulat(s, x.format);
    s += "\" fontId=\"";
    tambah_bulat(s, x.huruf);
    s += "\" fillId=\"";
    tambah_bulat(s, x.isi);
    s += "\" borderId=\"";
    tambah_bulat(s, x.garis);
    s += "\" xfId=\"0\"";
    if (x.format) s += " applyNumberFormat=\"1\"";
    if (x.huruf) s += " applyFont=\"1\"";
    if (x.isi) s += " applyFill=\"1\"";
    if (x.garis) s += " applyBorder=\"1\"";
    const bool rata = g.rata_h != RataH::umum || g.rata_v != RataV::umum || g.bungkus;
    if (rata) s += " applyAlignment=\"1\"";
    // Cells are locked unless stated otherwise, so only an unlocked style needs a protection
    // entry.
    if (!g.terkunci) s += " applyProtection=\"1\"";
    // With neither alignment nor protection to write, the record has no children and closes
    // itself.
    if (!rata && g.terkunci) {
      s += "/>";
      continue;
    }
    s += '>';
    if (rata) {
      s += "<alignment";
      if (g.rata_h != RataH::umum) (s += " horizontal=\"") += teks_rata_h(g.rata_h), s += '"';
      if (g.rata_v != RataV::umum) (s += " vertical=\"") += teks_rata_v(g.rata_v), s += '"';
      if (g.bungkus) s += " wrapText=\"1\"";
      s += "/>";
    }
    if (!g.terkunci) s += "<protection locked=\"0\"/>";
    s += "</xf>";
  }
  // The one differential format: the thin borders of `garis_tipis` (DXF_GARIS_TIPIS).
  s += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
       "<dxfs count=\"1\"><dxf><border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\">"
       "<color auto=\"1\"/></right><top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\">"
       "<color auto=\"1\"/></bottom></border></dxf></dxfs></styleSheet>";
  return s;
}

// Writes the texts in table order, which is what the indexes in the cells rely on.
std::string BukuKerja::xml_teks() const {
  std::string s;
  // A rough guess to limit reallocations; the text may grow beyond it.
  s.reserve(teks_.size() * 24 + 256);
  s += KEPALA_XML;
  s += "<sst xmlns=\"";
  s += NS_UTAMA;
  s += "\" count=\"";
  tambah_bulat(s, jumlah_rujukan_teks_);
  s += "\" uniqueCount=\"";
  tambah_bulat(s, teks_.size());
  s += "\">";
  for (const auto& t : teks_) {
    s += perlu_jaga_spasi(t) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    tambah_xml(s, t);
    s += "</t></si>";
  }
  s += "</sst>";
  return s;
}

std::string BukuKerja::xml_buku() const {
  std::string s;
  s += KEPALA_XML;
  s += "<workbook xmlns=\"";
  s += NS_UTAMA;
  s += "\" xmlns:r=\"";
  s += NS_REL;
  s += "\"><workbookPr/><bookViews><workbookView/></bookViews><sheets>";
  for (std::size_t i = 0; i < lembar_.size(); ++i) {
    s += "<sheet name=\"";
    tambah_xml(s, lembar_[i]->nama());
    s += "\" sheetId=\"";
    tambah_bulat(s, i + 1);
    s += "\" r:id=\"rId";
    tambah_bulat(s, i + 1);
    s += "\"/>";
  }
  s += "</sheets>";
  // Names are collected apart from the main text so that the surrounding element can be left out
  // when there are none.
  std::string nama;
  for (std::size_t i = 0; i < lembar_.size(); ++i) {
    const auto& j = lembar_[i]->halaman_.baris_judul;
    if (!j) continue;
    nama += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"";
    // This is the sheet's zero-based position, while `sheetId` above counts from 1.
    tambah_bulat(nama, i);
    nama += "\">";
    // The sheet name is quoted and its apostrophes doubled. For a sheet named Jan'24 with title
    // rows 0 to 1 the result is 'Jan''24'!$1:$2.
    std::string r = "'";
    for (char c : lembar_[i]->nama()) r += c == '\'' ? std::string("''") : std::string(1, c);
    r += "'!$";
    tambah_bulat(r, uint64_t{j->first} + 1);
    r += ":$";
    tambah_bulat(r, uint64_t{j->second} + 1);
    tambah_xml(nama, r);
    nama += "</definedName>";
  }
  for (const auto& [n, r] : nama_) {
    nama += "<definedName name=\"";
    tambah_xml(nama, n);
    nama += "\">";
    tambah_xml(nama, r);
    nama += "</definedName>";
  }
  if (!nama.empty()) s += "<definedNames>" + nama + "</definedNames>";
  // Cached results are kept, but spreadsheet programs still recompute on opening.
  s += "<calcPr calcId=\"0\" fullCalcOnLoad=\"1\"/></workbook>";
  return s;
}

HasilKosong BukuKerja::alirkan() {
  // The parts a save writes after the sheets are written anew by the next one.
  zip_->buang_sejak(entri_lembar_);
  const std::string kepala_rel = kepala_relasi();
  // Starts at the first sheet not yet in the archive, so earlier sheets are not written again by a
  // later save.
  for (; lembar_ditulis_ < lembar_.size(); ++lembar_ditulis_) {
    Lembar& l = *lembar_[lembar_ditulis_];
    const std::string nomor = std::to_string(lembar_ditulis_ + 1);
    const std::string nama = "xl/worksheets/sheet" + nomor + ".xml";
    // The entry has to be opened, filled by tulis_xml and closed before another can be added.
    if (auto h = zip_->mulai(nama); !h) return h;
    if (auto h = l.tulis_xml(*zip_); !h) return h;
    if (auto h = zip_->akhiri(); !h) return h;
    // The list of content types outlives the save, since later saves need the types of sheets
    // already written.
    jenis_.emplace_back(nama, std::string(JENIS_OXML) + "worksheet+xml");
    if (!l.grafik_.empty()) {
      // Sheet → its drawing → one chart part per chart.
      const std::string gambar = "drawing" + std::to_string(++n_gambar_) + ".xml";
      std::string rel_lembar = kepala_rel, rel_gambar = kepala_rel;
      tambah_rel(rel_lembar, 1, "drawing", "../drawings/" + gambar);
      if (auto h = zip_->tambah("xl/worksheets/_rels/sheet" + nomor + ".xml.rels", rel_lembar + "</Relationships>"); !h)
        return h;
      // Must run before the loop below raises `n_grafik_`, so that the first chart's name carries
      // the number of its part.
      if (auto h = zip_->tambah("xl/drawings/" + gambar, l.xml_gambar(n_grafik_ + 1)); !h) return h;
      jenis_.emplace_back("xl/drawings/" + gambar, "application/vnd.openxmlformats-officedocument.drawing+xml");
      for (std::size_t k = 0; k < l.grafik_.size(); ++k) {
        // Chart numbers run through the whole workbook. If one sheet has two charts and the next
        // has one, the parts are chart1, chart2 and chart3.
        const std::string grafik = "chart" + std::to_string(++n_grafik_) + ".xml";
        tambah_rel(rel_gambar, static_cast<int>(k + 1), "chart", "../charts/" + grafik);
        if (auto h = zip_->tambah("xl/charts/" + grafik, xml_grafik(l.grafik_[k].grafik)); !h) return h;
        jenis_.emplace_back("xl/charts/" + grafik, "application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
      }
      // The drawing's links are complete only after the loop has added one per chart.
      if (auto h = zip_->tambah("xl/drawings/_rels/" + gambar + ".rels", rel_gambar + "</Relationships>"); !h) return h;
    }
    // Comes last for the sheet, because the chart parts above still read its data.
    l.lepas();
  }
  // Remembers where the sheets' entries end, which is the point the next save cuts back to.
  entri_lembar_ = zip_->jumlah();
  return berhasil();
}

Hasil<std::string> BukuKerja::simpan_memori() {
  // The format requires at least one sheet.
  if (lembar_.empty()) return gagal("buku kerja tanpa lembar");
  if (auto h = alirkan(); !h) return h.galat();
  const std::string kepala_rel = kepala_relasi();
  std::string rel_buku = kepala_rel;
  // Sheets take ids 1 to n in list order, as xml_buku assumes; styles and shared texts follow.
  int id = 0;
  for (std::size_t i = 0; i < lembar_.size(); ++i)
    tambah_rel(rel_buku, ++id, "worksheet", "worksheets/sheet" + std::to_string(i + 1) + ".xml");
  tambah_rel(rel_buku, ++id, "styles", "styles.xml");
  tambah_rel(rel_buku, ++id, "sharedStrings", "sharedStrings.xml");
  rel_buku += "</Relationships>";

  std::string jenis = std::string(KEPALA_XML) +
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  // States the exact type of one part. The default for .xml files is too general for spreadsheet
  // parts.
  auto timpa = [&](const std::string& nama, std::string_view j) {
    jenis += "<Override PartName=\"/" + nama + "\" ContentType=\"";
    jenis += j;
    jenis += "\"/>";
  };
  timpa("xl/workbook.xml", std::string(JENIS_OXML) + "sheet.main+xml");
  for (const auto& [nama, j] : jenis_) timpa(nama, j);
  timpa("xl/styles.xml", std::string(JENIS_OXML) + "styles+xml");
  timpa("xl/sharedStrings.xml", std::string(JENIS_OXML) + "sharedStrings+xml");
  jenis += "</Types>";
  std::string rel_akar = kepala_rel;
  tambah_rel(rel_akar, 1, "officeDocument", "xl/workbook.xml");
  rel_akar += "</Relationships>";

  // The sheets' parts are in the archive already; the rest goes around them:
  // content types and package links first, the workbook, then the sheets.
  const std::size_t n = zip_->jumlah();
  // The order of this list fixes the positions n to n + 5 used for sorting below, so an entry
  // added or moved here requires a change there too.
  const std::pair<const char*, std::string> akhir[] = {
      {"xl/workbook.xml", xml_buku()},     {"xl/styles.xml", xml_gaya()},
      {"xl/sharedStrings.xml", xml_teks()}, {"[Content_Types].xml", std::move(jenis)},
      {"_rels/.rels", std::move(rel_akar)}, {"xl/_rels/workbook.xml.rels", std::move(rel_buku)}};
  for (const auto& [nama, isi] : akhir)
    if (auto h = zip_->tambah(nama, isi); !h) return h.galat();
  // With two entries already present, n is 2 and the order is 5, 6, 2, 0, 1, 3, 4, 7: content
  // types, package links, workbook, the two sheet entries, styles, texts and workbook links.
  std::vector<std::size_t> urutan{n + 3, n + 4, n};
  for (std::size_t i = 0; i < n; ++i) urutan.push_back(i);
  for (std::size_t i : {n + 1, n + 2, n + 5}) urutan.push_back(i);
  return zip_->susun(urutan);
}

HasilKosong BukuKerja::simpan_berkas(const std::filesystem::path& jalur) {
  // The whole archive is built in memory first, so an error while building it leaves the target
  // file untouched.
  auto isi = simpan_memori();
  if (!isi) return isi.galat();
  // A value returned here is an error message, so the test runs the opposite way from the other
  // calls.
  if (auto g = tulis_atomik(jalur, *isi)) return gagal(*g);
  return berhasil();
}

}  // namespace inti::xlsx
