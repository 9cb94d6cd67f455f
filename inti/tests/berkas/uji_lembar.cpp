/*
 * Checks the reading of CSV, xlsx, xlsb, ods and xls content into lists of named sheets whose
 * cells are plain texts. Small writers turn one in-memory workbook into xlsx, xlsb and ods
 * archives, and others build xls record streams inside a compound file, so expected texts can be
 * compared across formats. The results go through `baca`, which hands bytes and a file name to
 * `baca_lembar_kerja`. Later tests push the cell, text, sheet and inflation limits, then feed
 * damaged input from a fixed random seed. The writers expect cells listed by row, then by column.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include <zip.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include "berkas/lembar.h"
#include "berkas/lembar_dalam.h"

using namespace inti;

namespace {

using Baris = std::vector<std::vector<std::string>>;

std::string baca_berkas(const std::string& nama) {
  return uji::baca_berkas(std::string(POLTEVRA_UJI_DATA) + "/lembar/" + nama);
}

// ---------------------------------------------------------------- archives

using Bagian = std::vector<std::pair<std::string, std::string>>;

using uji::buat_zip;

// Writes the shortest decimal form that reads back as the same double, so 0.1 + 0.2 becomes
// 0.30000000000000004. Large and small values come out in exponent form, such as 1e+15, which
// means the readers under test must accept exponents. The shortest form of a double stays well
// under 64 characters, so the buffer cannot run out.
std::string angka_xml(double x) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

// Turns zero-based indices into an A1 reference. Column letters have no zero digit, hence the `k -
// 1` in both the remainder and the division. Column 27 gives k = 28, remainder 1 for B, then k = 1
// for A, so ref(0, 27) is AB1; column 25 stops after Z.
std::string ref(uint32_t baris, uint32_t kolom) {
  std::string huruf;
  for (uint32_t k = kolom + 1; k > 0; k = (k - 1) / 26)
    huruf.insert(huruf.begin(), static_cast<char>('A' + (k - 1) % 26));
  return huruf + std::to_string(baris + 1);
}

// ---------------------------------------------------------------- a workbook, written in every format

enum class Jenis { teks, teks_sebaris, angka, bulat, boolean, tanggal, galat, rumus_angka, rumus_teks, kosong_bergaya };

// One cell for the writers, with zero-based indices. Which value fields count depends on `jenis`:
// a boolean is true when `angka` is not zero, xlsx and xlsb write a date from `angka` while ods
// writes it from `teks`, and an error uses `teks` in xlsx and ods but `kode_galat` in xlsb.
struct SelUji {
  uint32_t baris, kolom;
  Jenis jenis;
  std::string teks{};  // text; for a date its ISO form, for an error its code text
  double angka = 0;    // number; for a date its serial
  uint8_t kode_galat = 0;
};

// The cells must be sorted by row, then by column. The xlsx and xlsb writers open a new row
// whenever the row index changes, and the ods writer places cells by counting gaps forward, so a
// cell listed out of order would land in the wrong place.
struct LembarUji {
  std::string nama;
  std::vector<SelUji> sel;
};

constexpr std::string_view NS_XLSX =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
constexpr std::string_view REL_DOC = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Ids follow the position in the list: the first pair becomes rId1. Callers that refer to a
// relation by id must therefore push their entries in the matching order. The first half of each
// pair is only the last segment of the relation type, and `REL_DOC` is put in front of it.
std::string xml_relasi(const std::vector<std::pair<std::string, std::string>>& jenis_target) {
  std::string s =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < jenis_target.size(); ++i)
    s += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + std::string(REL_DOC) +
         jenis_target[i].first + "\" Target=\"" + jenis_target[i].second + "\"/>";
  return s + "</Relationships>";
}

// Cell formats: 0 general, 1 date (built-in 22), 2 a fill-only style on general.
constexpr std::string_view GAYA_XLSX =
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[Red]#,##0.00\"/></numFmts>"
    "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"22\"/><xf numFmtId=\"164\"/></cellXfs>";

// The package around sheet parts: workbook, relations, shared strings (the
// inner XML of each item), styles.
Bagian paket_xlsx(const std::vector<std::pair<std::string, std::string>>& lembar_xml,
                  const std::vector<std::string>& sst, std::string_view gaya = GAYA_XLSX) {
  // The order of the parts matters to tests that index them: 0 is the package relations, 1 the
  // workbook, 2 its relations, and the sheets start at 3, followed by shared strings and styles.
  // The namespace test replaces entries 1 and 3 on that basis.
  Bagian b;
  b.push_back({"_rels/.rels", xml_relasi({{"officeDocument", "xl/workbook.xml"}})});
  std::string daftar;
  std::vector<std::pair<std::string, std::string>> rel;
  for (std::size_t i = 0; i < lembar_xml.size(); ++i) {
    daftar += "<sheet name=\"" + lembar_xml[i].first + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" +
              std::to_string(i + 1) + "\"/>";
    rel.push_back({"worksheet", "worksheets/sheet" + std::to_string(i + 1) + ".xml"});
  }
  // Shared strings and styles come after the sheets so that sheet i keeps the id rId(i + 1)
  // written in the sheet list above. Pushing them earlier would point the sheets at the wrong
  // parts.
  rel.push_back({"sharedStrings", "sharedStrings.xml"});
  // This target is an absolute path in the package while the other targets are relative to the
  // workbook's folder, so reading the date format of a cell depends on resolving both kinds.
  rel.push_back({"styles", "/xl/styles.xml"});
  b.push_back({"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + std::string(NS_XLSX) + "><sheets>" + daftar +
                                      "</sheets></workbook>"});
  b.push_back({"xl/_rels/workbook.xml.rels", xml_relasi(rel)});
  for (std::size_t i = 0; i < lembar_xml.size(); ++i)
    b.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", lembar_xml[i].second});
  std::string si;
  // Each item is inserted as raw XML, which lets tests pass rich runs and phonetic text. A plain
  // string therefore has to arrive already wrapped in its text element and escaped.
  for (const auto& t : sst) si += "<si>" + t + "</si>";
  b.push_back({"xl/sharedStrings.xml", "<sst " + std::string(NS_XLSX) + ">" + si + "</sst>"});
  b.push_back({"xl/styles.xml", "<styleSheet " + std::string(NS_XLSX) + ">" + std::string(gaya) + "</styleSheet>"});
  return b;
}

std::string lembar_xlsx(const std::string& isi_data) {
  return "<?xml version=\"1.0\"?><worksheet " + std::string(NS_XLSX) + "><sheetData>" + isi_data +
         "</sheetData></worksheet>";
}

// Walks the sorted cells once, opening and closing row elements as the row index changes. The
// shared strings are collected in one table for the whole workbook, so indices keep counting from
// one sheet to the next. Texts go into the markup unescaped and must hold no XML special
// characters.
std::string tulis_xlsx(const std::vector<LembarUji>& buku) {
  std::vector<std::string> sst;
  std::vector<std::pair<std::string, std::string>> lembar;
  for (const auto& l : buku) {
    std::string data;
    // UINT32_MAX means that no row is open yet. It keeps the first cell from closing a row that
    // was not opened, and keeps a sheet without cells from ending in a stray closing tag.
    uint32_t baris = UINT32_MAX;
    for (const auto& s : l.sel) {
      if (s.baris != baris) {
        if (baris != UINT32_MAX) data += "</row>";
        baris = s.baris;
        data += "<row r=\"" + std::to_string(baris + 1) + "\">";
      }
      const std::string r = "<c r=\"" + ref(s.baris, s.kolom) + "\"";
      switch (s.jenis) {
        case Jenis::teks:
          // Each text gets its own entry, equal ones included, so the index of the cell is simply
          // the last position. The preserve attribute keeps blanks at the edges in the XML, which
          // leaves the trimming to the reader under test.
          sst.push_back("<t xml:space=\"preserve\">" + s.teks + "</t>");
          data += r + " t=\"s\"><v>" + std::to_string(sst.size() - 1) + "</v></c>";
          break;
        case Jenis::teks_sebaris: data += r + " t=\"inlineStr\"><is><t>" + s.teks + "</t></is></c>"; break;
        case Jenis::angka:
        case Jenis::bulat: data += r + "><v>" + angka_xml(s.angka) + "</v></c>"; break;
        case Jenis::boolean: data += r + " t=\"b\"><v>" + (s.angka != 0 ? "1" : "0") + "</v></c>"; break;
        case Jenis::tanggal: data += r + " s=\"1\"><v>" + angka_xml(s.angka) + "</v></c>"; break;
        case Jenis::galat: data += r + " t=\"e\"><v>" + s.teks + "</v></c>"; break;
        // The formula is fixed filler and does not have to agree with the stored result. The
        // expected text is the stored value, 3000 in the shared workbook, so a reader that took
        // the formula text instead would fail.
        case Jenis::rumus_angka: data += r + "><f>B2*2</f><v>" + angka_xml(s.angka) + "</v></c>"; break;
        case Jenis::rumus_teks: data += r + " t=\"str\"><f>LOWER(\"M3\")</f><v>" + s.teks + "</v></c>"; break;
        case Jenis::kosong_bergaya: data += r + " s=\"2\"/>"; break;
      }
    }
    if (baris != UINT32_MAX) data += "</row>";
    lembar.push_back({l.nama, lembar_xlsx(data)});
  }
  return buat_zip(paket_xlsx(lembar, sst));
}

// ---- ods ----

std::string dokumen_ods(const std::string& tabel) {
  return "<?xml version=\"1.0\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
         "<office:body><office:spreadsheet>" +
         tabel + "</office:spreadsheet></office:body></office:document-content>";
}

std::string zip_ods(const std::string& tabel) {
  return buat_zip(
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", dokumen_ods(tabel)}});
}

// Several cells show a text that differs from the value in their attribute: numbers display
// "tampilan", booleans "BENAR" and dates "01/01/24". A reader that took the displayed paragraph
// instead of the typed attribute would therefore give the wrong text. Error cells are the opposite
// case: their string attribute is empty and the code stands only in the paragraph.
std::string sel_ods(const SelUji& s) {
  const std::string p = "<text:p>" + s.teks + "</text:p>";
  switch (s.jenis) {
    case Jenis::teks:
    case Jenis::teks_sebaris: return "<table:table-cell office:value-type=\"string\">" + p + "</table:table-cell>";
    case Jenis::angka:
    case Jenis::bulat:
      return "<table:table-cell office:value-type=\"float\" office:value=\"" + angka_xml(s.angka) +
             "\"><text:p>tampilan</text:p></table:table-cell>";
    case Jenis::boolean:
      return std::string("<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"") +
             (s.angka != 0 ? "true" : "false") + "\"><text:p>BENAR</text:p></table:table-cell>";
    case Jenis::tanggal:
      return "<table:table-cell office:value-type=\"date\" office:date-value=\"" + s.teks +
             "\"><text:p>01/01/24</text:p></table:table-cell>";
    case Jenis::galat:
      return "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"string\" office:string-value=\"\" "
             "calcext:value-type=\"error\">" +
             p + "</table:table-cell>";
    case Jenis::rumus_angka:
      return "<table:table-cell table:formula=\"of:=[.B2]*2\" office:value-type=\"float\" office:value=\"" +
             angka_xml(s.angka) + "\"><text:p>3.000</text:p></table:table-cell>";
    case Jenis::rumus_teks:
      return "<table:table-cell table:formula=\"of:=LOWER(&quot;M3&quot;)\" office:value-type=\"string\" "
             "office:string-value=\"" +
             s.teks + "\"><text:p>" + s.teks + "</text:p></table:table-cell>";
    case Jenis::kosong_bergaya: return "<table:table-cell table:style-name=\"ce1\"/>";
  }
  return {};
}

// This format stores no cell positions, so every gap has to be written as a repeated empty cell or
// row. `baris` and `kolom` hold the next position not yet written. In the shared workbook, row 4
// leaves `baris` at 5 and the next cell is in row 6, which yields one empty row between them.
std::string tulis_ods(const std::vector<LembarUji>& buku) {
  std::string tabel;
  for (const auto& l : buku) {
    tabel += "<table:table table:name=\"" + l.nama + "\"><table:table-column table:number-columns-repeated=\"4\"/>";
    uint32_t baris = 0;
    std::size_t i = 0;
    while (i < l.sel.size()) {
      const uint32_t b = l.sel[i].baris;
      if (b > baris)
        tabel += "<table:table-row table:number-rows-repeated=\"" + std::to_string(b - baris) +
                 "\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>";
      tabel += "<table:table-row>";
      uint32_t kolom = 0;
      // Consumes all cells of the current row and advances the same `i` as the outer loop, which
      // is what makes that loop end. A cell in column 1 at the start of a row is preceded by one
      // blank, and two adjacent cells by none.
      for (; i < l.sel.size() && l.sel[i].baris == b; ++i) {
        if (l.sel[i].kolom > kolom)
          tabel +=
              "<table:table-cell table:number-columns-repeated=\"" + std::to_string(l.sel[i].kolom - kolom) + "\"/>";
        tabel += sel_ods(l.sel[i]);
        kolom = l.sel[i].kolom + 1;
      }
      // Fills the row up to 16384 columns with one repeated blank. A row whose last cell is in
      // column 3 has `kolom` at 4 and gets 16380 blanks. The used range must not grow from them.
      tabel += "<table:table-cell table:number-columns-repeated=\"" + std::to_string(16384 - kolom) +
               "\"/></table:table-row>";
      baris = b + 1;
    }
    // The empty tail every sheet carries down to the last row.
    tabel +=
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"/></table:table-row></table:table>";
  }
  return zip_ods(tabel);
}

// ---- xlsb ----

class Rek {
 public:
  // Every method returns the object itself, so a record body can be written as one chain. Wider
  // integers are built from this one, low byte first, which gives the little-endian order of the
  // format whatever the host's own order is.
  Rek& u8(uint8_t v) {
    s_.push_back(static_cast<char>(v));
    return *this;
  }
  Rek& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  Rek& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  // Copies the bit pattern through memcpy, because reading a double through an integer pointer
  // would be undefined behaviour. The low half goes out first, like the other integers.
  Rek& f64(double x) {
    uint64_t b;
    std::memcpy(&b, &x, 8);
    return u32(static_cast<uint32_t>(b)).u32(static_cast<uint32_t>(b >> 32));
  }
  // ASCII or Latin-1 test texts only: one UTF-16 unit per byte is enough here.
  Rek& lebar(std::string_view t) {
    std::u16string u;
    for (std::size_t i = 0; i < t.size(); ++i) {
      auto c = static_cast<unsigned char>(t[i]);
      // The lead byte 0xC2 covers U+0080 to U+00BF, where the code point equals the second byte.
      // The pair C2 A0 therefore becomes the single unit 00A0, the no-break space that the shared
      // workbook puts around a text.
      if (c == 0xC2 && i + 1 < t.size()) c = static_cast<unsigned char>(t[++i]);
      u.push_back(c);
    }
    // The length counts UTF-16 units, not the bytes of the argument, so it can only be written
    // after the conversion.
    u32(static_cast<uint32_t>(u.size()));
    for (char16_t c : u) u16(c);
    return *this;
  }
  const std::string& isi() const { return s_; }

 private:
  std::string s_;
};

// Appends one binary record: type, length, body. Types below 0x80 take one byte; larger ones are
// split into seven low bits with the top bit set, then the rest. Type 0x267 becomes E7 04, since
// 0x67 | 0x80 is E7 and 0x267 >> 7 is 4. Two bytes hold types up to 0x3FFF.
void rekaman(std::string& keluar, uint32_t jenis, const Rek& isi = Rek()) {
  if (jenis < 0x80) {
    keluar.push_back(static_cast<char>(jenis));
  } else {
    keluar.push_back(static_cast<char>((jenis & 0x7F) | 0x80));
    keluar.push_back(static_cast<char>(jenis >> 7));
  }
  uint32_t n = static_cast<uint32_t>(isi.isi().size());
  // The length goes out in groups of seven bits, lowest first, with the top bit set while more
  // follow. A body of 200 bytes gives C8 01. The loop tests at its end so that an empty body still
  // writes its one zero byte.
  do {
    uint8_t b = n & 0x7F;
    n >>= 7;
    keluar.push_back(static_cast<char>(b | (n ? 0x80 : 0)));
  } while (n);
  keluar += isi.isi();
}

// The chained calls return an lvalue reference to the temporary, so without the move the return
// value would be copied. Callers append the value to the returned object within the same
// expression, while it is still alive.
Rek sel_xlsb(uint32_t kolom, uint32_t gaya) { return std::move(Rek().u32(kolom).u32(gaya)); }

// Mirrors the xlsx package with binary parts, while the relations stay XML. The sheets are again
// pushed before shared strings and styles, because each sheet record names its relation as rId(i +
// 1).
Bagian paket_xlsb(const std::vector<std::pair<std::string, std::string>>& lembar_bin,
                  const std::vector<std::string>& sst) {
  Bagian b;
  b.push_back({"_rels/.rels", xml_relasi({{"officeDocument", "xl/workbook.bin"}})});
  std::string buku;
  rekaman(buku, 0x83);
  rekaman(buku, 0x8F);
  std::vector<std::pair<std::string, std::string>> rel;
  for (std::size_t i = 0; i < lembar_bin.size(); ++i) {
    rekaman(
        buku, 0x9C,
        Rek().u32(0).u32(static_cast<uint32_t>(i + 1)).lebar("rId" + std::to_string(i + 1)).lebar(lembar_bin[i].first));
    rel.push_back({"worksheet", "worksheets/sheet" + std::to_string(i + 1) + ".bin"});
  }
  rekaman(buku, 0x90);
  rekaman(buku, 0x84);
  rel.push_back({"sharedStrings", "sharedStrings.bin"});
  rel.push_back({"styles", "styles.bin"});
  b.push_back({"xl/workbook.bin", buku});
  b.push_back({"xl/_rels/workbook.bin.rels", xml_relasi(rel)});
  for (std::size_t i = 0; i < lembar_bin.size(); ++i)
    b.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".bin", lembar_bin[i].second});
  std::string s;
  rekaman(s, 0x9F, Rek().u32(static_cast<uint32_t>(sst.size())).u32(static_cast<uint32_t>(sst.size())));
  for (const auto& t : sst) rekaman(s, 0x13, Rek().u8(0).lebar(t));
  rekaman(s, 0xA0);
  b.push_back({"xl/sharedStrings.bin", s});
  // Cell formats: 0 general, 1 date by a custom code, 2 a colour-only code.
  std::string g;
  rekaman(g, 0x267, Rek().u32(2));
  rekaman(g, 0x2C, Rek().u16(164).lebar("dd/mm/yyyy hh:mm"));
  rekaman(g, 0x2C, Rek().u16(165).lebar("[Red]0.00"));
  rekaman(g, 0x268);
  // The style format uses the same record type, 0x2F, as the cell formats further down, and only
  // the enclosing block tells them apart. Were it counted as a cell format, index 0 would become
  // the date code and index 1 general: 12.5 would then read as 12.5 instead of 12,5, and the date
  // as 45292,5.
  rekaman(g, 0x272, Rek().u32(1));
  rekaman(g, 0x2F, Rek().u16(0xFFFF).u16(164).u32(0).u32(0).u32(0));  // a style format, not a cell format
  rekaman(g, 0x273);
  rekaman(g, 0x269, Rek().u32(3));
  for (uint16_t f : {0, 164, 165}) rekaman(g, 0x2F, Rek().u16(0).u16(f).u32(0).u32(0).u32(0));
  rekaman(g, 0x26A);
  b.push_back({"xl/styles.bin", g});
  return b;
}

// Puts the opening and closing records of a sheet around whatever the callback appends. The
// callback gets the unfinished stream itself, so a test can also add raw bytes that are no valid
// record.
std::string bin_lembar(const std::function<void(std::string&)>& isi) {
  std::string s;
  rekaman(s, 0x81);
  rekaman(s, 0x91);
  isi(s);
  rekaman(s, 0x92);
  rekaman(s, 0x82);
  return s;
}

// Starts a row. Cell records carry a column but no row, so the cells that follow belong to the
// latest row record; the fields after the row index stay zero here.
void baris_xlsb(std::string& s, uint32_t baris) { rekaman(s, 0x00, Rek().u32(baris).u32(0).u16(0).u8(0).u8(0).u8(0)); }

std::string tulis_xlsb(const std::vector<LembarUji>& buku) {
  std::vector<std::string> sst;
  std::vector<std::pair<std::string, std::string>> lembar;
  for (const auto& l : buku) {
    lembar.push_back({l.nama, bin_lembar([&](std::string& s) {
                        uint32_t baris = UINT32_MAX;
                        for (const auto& c : l.sel) {
                          // The assignment inside the argument list both remembers the new row and
                          // passes it on, so the row record is written once for each run of cells
                          // in the same row.
                          if (c.baris != baris) baris_xlsb(s, baris = c.baris);
                          switch (c.jenis) {
                            case Jenis::teks:
                              sst.push_back(c.teks);
                              rekaman(s, 0x07, sel_xlsb(c.kolom, 0).u32(static_cast<uint32_t>(sst.size() - 1)));
                              break;
                            case Jenis::teks_sebaris: rekaman(s, 0x06, sel_xlsb(c.kolom, 0).lebar(c.teks)); break;
                            case Jenis::angka: rekaman(s, 0x05, sel_xlsb(c.kolom, 0).f64(c.angka)); break;
                            case Jenis::bulat:
                              // A compact number keeps its value in the upper 30 bits. Bit 1 marks
                              // a whole number and bit 0, when set, a division by 100. The value
                              // 1500 is stored as 1500 * 4 + 2 = 6002. The cast needs a value that
                              // is not negative and fits in 30 bits.
                              rekaman(s, 0x02, sel_xlsb(c.kolom, 0).u32((static_cast<uint32_t>(c.angka) << 2) | 2));
                              break;
                            case Jenis::boolean: rekaman(s, 0x04, sel_xlsb(c.kolom, 0).u8(c.angka != 0)); break;
                            case Jenis::tanggal: rekaman(s, 0x05, sel_xlsb(c.kolom, 1).f64(c.angka)); break;
                            case Jenis::galat: rekaman(s, 0x03, sel_xlsb(c.kolom, 0).u8(c.kode_galat)); break;
                            case Jenis::rumus_angka:
                              // The trailing zeros stand where the flags and the length of the
                              // formula go, so the record holds a result with an empty formula.
                              // The reader has to take the stored number alone.
                              rekaman(s, 0x09, sel_xlsb(c.kolom, 0).f64(c.angka).u16(0).u32(0));
                              break;
                            case Jenis::rumus_teks:
                              rekaman(s, 0x08, sel_xlsb(c.kolom, 0).lebar(c.teks).u16(0).u32(0));
                              break;
                            case Jenis::kosong_bergaya: rekaman(s, 0x01, sel_xlsb(c.kolom, 2)); break;
                          }
                        }
                      })});
  }
  return buat_zip(paket_xlsb(lembar, sst));
}

// ---------------------------------------------------------------- the shared workbook

const std::vector<LembarUji>& buku_uji() {
  // Built on the first call and shared by all later ones, so tests must treat it as read-only. The
  // first sheet holds one of every kind of cell, with row 5 left out to produce a gap and styled
  // blanks placed beyond the values. The last sheet has nothing but a styled blank and is expected
  // to come out with no rows.
  static const std::vector<LembarUji> buku = {
      {"Daftar",
       {
           {1, 1, Jenis::teks, "Uraian"},
           {1, 2, Jenis::teks, "Volume"},
           {2, 1, Jenis::teks,
            "\xC2\xA0"
            "Beton K-225\xC2\xA0"},
           {2, 2, Jenis::angka, "", 12.5},
           {3, 1, Jenis::teks_sebaris, " Besi beton polos "},
           {3, 2, Jenis::bulat, "", 1500},
           {4, 1, Jenis::teks, "Bekisting"},
           {4, 2, Jenis::angka, "", -0.125},
           {6, 1, Jenis::teks, "Nol koma tiga"},
           {6, 2, Jenis::angka, "", 0.1 + 0.2},
           {7, 1, Jenis::boolean, "", 1},
           {7, 2, Jenis::boolean, "", 0},
           {8, 1, Jenis::tanggal, "2024-01-01T12:00:00", 45292.5},
           {8, 2, Jenis::galat, "#DIV/0!", 0, 0x07},
           {9, 1, Jenis::rumus_angka, "", 3000},
           {9, 2, Jenis::rumus_teks, "m3"},
           {10, 1, Jenis::kosong_bergaya},
           {10, 2, Jenis::angka, "", 1e15},
           {10, 3, Jenis::kosong_bergaya},
           {11, 1, Jenis::galat, "#N/A", 0, 0x2A},
           {11, 2, Jenis::angka, "", 1e-7},
           {13, 0, Jenis::kosong_bergaya},
       }},
      {"Kedua", {{0, 0, Jenis::teks, "Pekerjaan Tanah"}}},
      {"Kosong", {{2, 2, Jenis::kosong_bergaya}}},
  };
  return buku;
}

// Rows 2 to 12 each span A to C; the styled blanks in D11 and A14 hold no value.
Baris harapan_daftar(bool tanggal_iso) {
  // Rows above the first value come back as empty vectors, while the blank row inside the range is
  // padded to its full width. Serial dates keep a decimal point and numbers get a comma, so
  // 45292.5 also shows that the cell was recognised as a date; as a plain number it would read
  // 45292,5.
  return {
      {},
      {"", "Uraian", "Volume"},
      {"", "Beton K-225", "12,5"},
      {"", "Besi beton polos", "1500"},
      {"", "Bekisting", "-0,125"},
      {"", "", ""},
      {"", "Nol koma tiga", "0,30000000000000004"},
      {"", "true", "false"},
      {"", tanggal_iso ? "2024-01-01T12:00:00" : "45292.5", "#DIV/0!"},
      {"", "3000", "m3"},
      {"", "", "1000000000000000"},
      {"", "#N/A", "0,0000001"},
  };
}

// Pairs a writer with the one difference allowed between the formats: whether a date comes back as
// ISO text or as a serial number. Tests that loop over `FORMAT_BUKU` pick up a new format from one
// more entry.
struct Format {
  const char* nama;
  std::function<std::string(const std::vector<LembarUji>&)> tulis;
  bool tanggal_iso;
};

const Format FORMAT_BUKU[] = {
    {"xlsx", tulis_xlsx, false},
    {"xlsb", tulis_xlsb, false},
    {"ods", tulis_ods, true},
};

// The default name suits content of every workbook format, since xlsb, ods and xls bytes are read
// under it as well. Only a name ending in .csv or .txt sends the content to the CSV reader.
Hasil<std::vector<Lembar>> baca(const std::string& isi, std::string_view nama = "x.xlsx") {
  return baca_lembar_kerja(isi, nama);
}

// ---------------------------------------------------------------- cell texts

TEST(SelKeTeks, SetiapJenisNilai) {
  // The rules fixed here: decimals use a comma and no exponent at any size, a whole value drops
  // its fraction, and minus zero loses its sign. Texts are trimmed at both ends, no-break spaces
  // included, but inner blanks stay. ISO dates are passed through untouched, with the blanks
  // around them, and serial dates keep a point.
  const std::pair<NilaiSel, const char*> kasus[] = {
      {SelKosong{}, ""},
      {SelBulat{1500}, "1500"},
      {SelBulat{-42}, "-42"},
      {SelBulat{INT64_MIN}, "-9223372036854775808"},
      {SelPecahan{2.5}, "2,5"},
      {SelPecahan{-0.125}, "-0,125"},
      {SelPecahan{0.1 + 0.2}, "0,30000000000000004"},
      {SelPecahan{3.0}, "3"},
      {SelPecahan{-2.0}, "-2"},
      {SelPecahan{-0.0}, "0"},
      {SelPecahan{1e15}, "1000000000000000"},
      {SelPecahan{999999999999999.0}, "999999999999999"},
      {SelPecahan{1e-7}, "0,0000001"},
      {SelPecahan{1234567.891}, "1234567,891"},
      {SelTeks{"\xC2\xA0"
               "Beton\xC2\xA0"},
       "Beton"},
      {SelTeks{"  dua  kata \t\n"}, "dua  kata"},
      {SelBoolean{true}, "true"},
      {SelBoolean{false}, "false"},
      {SelTanggal{45292.5}, "45292.5"},
      {SelTanggal{45292}, "45292"},
      {SelTanggalIso{" 2024-01-01T12:00:00 "}, " 2024-01-01T12:00:00 "},
      {SelDurasiIso{"PT12H00M00S"}, "PT12H00M00S"},
      {SelGalat{JenisGalatSel::bagi_nol}, "#DIV/0!"},
      {SelGalat{JenisGalatSel::tak_tersedia}, "#N/A"},
      {SelGalat{JenisGalatSel::nama}, "#NAME?"},
      {SelGalat{JenisGalatSel::null_}, "#NULL!"},
      {SelGalat{JenisGalatSel::angka}, "#NUM!"},
      {SelGalat{JenisGalatSel::referensi}, "#REF!"},
      {SelGalat{JenisGalatSel::nilai}, "#VALUE!"},
      {SelGalat{JenisGalatSel::data}, "#DATA!"},
  };
  for (const auto& [nilai, harap] : kasus) EXPECT_EQ(sel_ke_teks(nilai), harap);
}

TEST(SelKeTeks, AngkaTerbacaKembaliOlehBacaAngka) {
  // Compares for exact equality, without a tolerance. That holds only if the cell text carries
  // enough digits to restore the same double, as 0,30000000000000004 does for 0.1 + 0.2.
  for (double x : {2.5, -0.125, 0.1 + 0.2, 1e15, 1e-7, 12345.678}) {
    auto kembali = baca_angka(sel_ke_teks(SelPecahan{x}));
    ASSERT_TRUE(kembali) << x;
    EXPECT_EQ(*kembali, x);
  }
}

// ---------------------------------------------------------------- CSV

TEST(Csv, PecahBaris) {
  struct Kasus {
    const char* baris;
    char pemisah;
    std::vector<std::string> harap;
  };
  // Quotes may open in the middle of a field, and they hide separators without being kept:
  // ab"c,d"e,f gives abc,de and f. A doubled quote inside quotes yields one quote, and an open
  // quote runs to the end of the line. Fields are trimmed, which also removes a carriage return,
  // and an empty line still gives one empty field.
  const Kasus kasus[] = {
      {"a,\"b,c\",d", ',', {"a", "b,c", "d"}},
      {"\"dia \"\"ahli\"\" beton\",x", ',', {"dia \"ahli\" beton", "x"}},
      {"ab\"c,d\"e,f", ',', {"abc,de", "f"}},
      {"a,b,", ',', {"a", "b", ""}},
      {"a,,b", ',', {"a", "", "b"}},
      {"", ',', {""}},
      {" satu ; dua\r", ';', {"satu", "dua"}},
      {"a;b,c", ',', {"a;b", "c"}},
      {"\"a;b\";c", ';', {"a;b", "c"}},
      {"\"belum ditutup,x", ',', {"belum ditutup,x"}},
      {"x\t\"y\tz\"\tw", '\t', {"x", "y\tz", "w"}},
      {"\xC2\xA0m3\xC2\xA0,2", ',', {"m3", "2"}},
  };
  for (const auto& k : kasus) EXPECT_EQ(pecah_baris_csv(k.baris, k.pemisah), k.harap) << k.baris;
}

TEST(Csv, PilihanPemisahDariLimaBarisPertama) {
  struct Kasus {
    const char* isi;
    Baris harap;
  };
  // In the quoted case the count sees two commas against one semicolon and picks the comma.
  // Splitting then honours the quotes, so no comma is left to split at and the line becomes one
  // field, a,b,c;d. In the last case five semicolons stand in the counted lines; the seven commas
  // of the sixth line would win if they were counted too.
  const Kasus kasus[] = {
      // Two semicolons and one comma a line: semicolons.
      {"a;b;c,d\n1;2;3,5\n", {{"a", "b", "c,d"}, {"1", "2", "3,5"}}},
      // One semicolon and one comma in all of the first five lines: a tie goes to the comma.
      {"a;b\nc,d\n", {{"a;b"}, {"c", "d"}}},
      // A tab as often as the semicolon wins over it.
      {"a\tb;c\n", {{"a", "b;c"}}},
      // None of the three: split at commas, so one field a line.
      {"satu\ndua\n", {{"satu"}, {"dua"}}},
      // Quotes are not considered when counting, but are when splitting.
      {"\"a,b,c\";d\n", {{"a,b,c;d"}}},
      // Only the first five lines count.
      {"a;b\na;b\na;b\na;b\na;b\nc,d,e,f,g,h,i,j\n",
       {{"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"c,d,e,f,g,h,i,j"}}},
  };
  for (const auto& k : kasus) {
    auto h = baca(k.isi, "daftar.csv");
    ASSERT_TRUE(h) << k.isi;
    ASSERT_EQ(h->size(), 1u);
    EXPECT_EQ((*h)[0].nama, "CSV");
    EXPECT_EQ((*h)[0].baris, k.harap) << k.isi;
  }
}

TEST(Csv, BarisDanPengkodean) {
  const std::string polos = "No;Uraian;Sat;Vol\n1;Galian tanah;m3;12,5\n\n2;\"Urugan; pasir\";m3;3\n";
  auto a = baca(polos, "boq.csv");
  // Two byte order marks in a row and CRLF line ends must give the same rows as the plain text.
  // The blank line is kept as a row with one empty text, so row positions still match the lines of
  // the file.
  auto b = baca(
      "\xEF\xBB\xBF\xEF\xBB\xBF"
      "No;Uraian;Sat;Vol\r\n1;Galian tanah;m3;12,5\r\n\r\n2;\"Urugan; pasir\";m3;3\r\n",
      "boq.csv");
  ASSERT_TRUE(a && b);
  EXPECT_EQ((*a)[0].baris, (*b)[0].baris);
  EXPECT_EQ((*a)[0].baris, (Baris{{"No", "Uraian", "Sat", "Vol"},
                                  {"1", "Galian tanah", "m3", "12,5"},
                                  {""},
                                  {"2", "Urugan; pasir", "m3", "3"}}));

  // The last line counts without a line end; an empty file is one sheet with no rows.
  EXPECT_EQ((*baca("a,b\nc", "x.txt"))[0].baris, (Baris{{"a", "b"}, {"c"}}));
  auto kosong = baca("", "x.csv");
  ASSERT_TRUE(kosong);
  ASSERT_EQ(kosong->size(), 1u);
  EXPECT_TRUE((*kosong)[0].baris.empty());

  // Invalid UTF-8 (a cp1252 "é", a cut sequence) reads as U+FFFD, never fails.
  auto rusak = baca("Caf\xE9,\xE2\x82,ok\n", "x.csv");
  ASSERT_TRUE(rusak);
  EXPECT_EQ((*rusak)[0].baris, (Baris{{"Caf\xEF\xBF\xBD", "\xEF\xBF\xBD", "ok"}}));
}

TEST(Csv, RuteMenurutAkhiranNama) {
  // Only the end of the name counts, in any letter case. A folder called folder.xlsx does not
  // matter, while a trailing blank or a missing dot means the name is no CSV name. The content
  // then goes to the workbook readers, which cannot recognise it.
  const std::string isi = "a,b\n";
  for (const char* nama : {"x.csv", "HARGA.CSV", "catatan.TxT", "/tmp/folder.xlsx/boq.csv"})
    EXPECT_TRUE(baca(isi, nama)) << nama;
  for (const char* nama : {"x.csv.xlsx", "csv", "x.xls", "", "x.csv "}) {
    auto h = baca(isi, nama);
    ASSERT_FALSE(h) << nama;
    EXPECT_EQ(h.pesan(), PESAN_TIDAK_TERBACA);
  }
}

TEST(Csv, JumlahSelDibatasi) {
  // One line of separators only: one byte per cell.
  const std::string isi(MAKS_SEL_BACAAN, ',');
  auto h = baca(isi, "besar.csv");
  ASSERT_FALSE(h);
  EXPECT_EQ(h.pesan(), pesan_terlalu_besar("CSV"));
}

// Blank lines are cells too, and a file beyond the workbooks' text limit is
// refused before it is copied or split.
TEST(Csv, BarisKosongDanUkuranDibatasiSebelumDipecah) {
  // Each line end closes a row with one empty text, so this is again one cell too many, this time
  // without a single separator. The second input is one long cell: it cannot reach the cell limit,
  // and the text message shows that the byte limit stopped it.
  auto kosong = baca(std::string(MAKS_SEL_BACAAN + 1, '\n'), "kosong.csv");
  ASSERT_FALSE(kosong);
  EXPECT_EQ(kosong.pesan(), pesan_terlalu_besar("CSV"));
  auto besar = baca(std::string(MAKS_BYTE_TEKS_BACAAN + 1, 'a'), "satu-sel.csv");
  ASSERT_FALSE(besar);
  EXPECT_EQ(besar.pesan(), pesan_teks_terlalu_besar("CSV"));
}

// ---------------------------------------------------------------- workbooks

TEST(BukuKerja, SetiapFormatMemberiTeksYangSama) {
  for (const auto& f : FORMAT_BUKU) {
    SCOPED_TRACE(f.nama);
    // All three formats are read under the same default name, so the format has to be recognised
    // from the bytes.
    auto h = baca(f.tulis(buku_uji()));
    ASSERT_TRUE(h) << h.pesan();
    ASSERT_EQ(h->size(), 3u);
    EXPECT_EQ((*h)[0].nama, "Daftar");
    EXPECT_EQ((*h)[0].baris, harapan_daftar(f.tanggal_iso));
    EXPECT_EQ((*h)[1].nama, "Kedua");
    EXPECT_EQ((*h)[1].baris, (Baris{{"Pekerjaan Tanah"}}));
    EXPECT_EQ((*h)[2].nama, "Kosong");
    EXPECT_TRUE((*h)[2].baris.empty());
  }
}

TEST(BukuKerja, NilaiHanyaDiC5SampaiD6) {
  // Two rows and two columns far from A1. The four rows above come back as empty vectors, while
  // the two columns to the left are filled with empty texts, so a value keeps its column index in
  // each row that has content.
  const std::vector<LembarUji> buku = {
      {"Sudut",
       {{4, 2, Jenis::teks, "a"}, {4, 3, Jenis::bulat, "", 1}, {5, 2, Jenis::teks, "b"}, {5, 3, Jenis::bulat, "", 2}}}};
  const Baris harap = {{}, {}, {}, {}, {"", "", "a", "1"}, {"", "", "b", "2"}};
  for (const auto& f : FORMAT_BUKU) {
    auto h = baca(f.tulis(buku));
    ASSERT_TRUE(h) << f.nama << ": " << h.pesan();
    EXPECT_EQ((*h)[0].baris, harap) << f.nama;
  }
}

// The committed workbooks: our own xlsx, and LibreOffice's xls and ods of it.
TEST(BukuKerja, ContohTersimpanDalamTigaFormat) {
  const Baris rab = {
      {"DAFTAR KUANTITAS DAN HARGA", "", "", "", "", ""},
      {"Pembangunan Gedung Kantor Desa Sukamaju, Kab. Bandung", "", "", "", "", ""},
      {"", "", "", "", "", ""},
      {"No", "Uraian Pekerjaan", "Satuan", "Volume", "Harga Satuan (Rp)", "Jumlah Harga (Rp)"},
      {"1", "2", "3", "4", "5", "6"},
      {"I", "PEKERJAAN PERSIAPAN", "", "", "", ""},
      {"1", "Pembersihan lapangan dan perataan", "m2", "250", "12500", "3125000"},
      {"2", "Pengukuran dan pemasangan bouwplank", "m'", "86,4", "45000", "3888000"},
      {"", "Jumlah Harga Pekerjaan Persiapan", "", "", "", "7013000"},
      {"II", "PEKERJAAN TANAH", "", "", "", ""},
      {"1", "Galian tanah pondasi", "m3", "42,75", "95500,5", "4082646,375"},
      {"2", "Urugan pasir bawah pondasi t = 5 cm", "m3", "3,2", "", ""},
      {"3", "Mobilisasi dan demobilisasi", "ls", "ls", "", ""},
      {"", "II. TOTAL", "", "", "", ""},
  };
  struct Kasus {
    const char* berkas;
    // LibreOffice stores booleans read from xlsx as the numbers 1 and 0, and
    // ods keeps dates as ISO texts.
    const char* benar;
    const char* salah;
    const char* tanggal_jam;
    const char* tanggal;
    // 18:00 in a cell whose format shows only the date.
    const char* tanggal_sore;
  };
  // Serial 45292 is 1 January 2024, and the fraction is the part of the day: .5 is 12:00 and .75
  // is 18:00. The afternoon value must keep its fraction although the cell displays only a date.
  const Kasus kasus[] = {
      {"contoh.xlsx", "true", "false", "45292.5", "45292", "45292.75"},
      {"contoh.xls", "true", "false", "45292.5", "45292", "45292.75"},
      {"contoh.ods", "1", "0", "2024-01-01T12:00:00", "2024-01-01", "2024-01-01T18:00:00"},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.berkas);
    const std::string isi = baca_berkas(k.berkas);
    ASSERT_FALSE(isi.empty());
    // The name's extension plays no part: the content decides.
    auto h = baca(isi, "tanpa-akhiran");
    ASSERT_TRUE(h) << h.pesan();
    ASSERT_EQ(h->size(), 4u);
    EXPECT_EQ((*h)[0].nama, "RAB");
    EXPECT_EQ((*h)[0].baris, rab);
    EXPECT_EQ((*h)[1].nama, "Jenis Sel");
    EXPECT_EQ((*h)[1].baris, (Baris{{"teks", "Beton K-225", ""},
                                    {"bulat", "1500", ""},
                                    {"pecahan", "2,5", ""},
                                    {"negatif", "-0,125", ""},
                                    {"boolean", k.benar, k.salah},
                                    {"tanggal jam", k.tanggal_jam, ""},
                                    {"tanggal", k.tanggal, k.tanggal_sore},
                                    {"galat", "#DIV/0!", ""},
                                    {"rumus", "3000", ""},
                                    {"rumus teks", "teks!", ""},
                                    {"", "", ""},
                                    {"sesudah baris kosong", "", ""}}));
    EXPECT_EQ((*h)[2].nama, "Sudut");
    EXPECT_EQ((*h)[2].baris, (Baris{{}, {}, {}, {}, {"", "", "a", "1"}, {"", "", "b", "2"}}));
    EXPECT_EQ((*h)[3].nama, "Kosong");
    EXPECT_TRUE((*h)[3].baris.empty());
  }
}

// ---- xlsx details ----

TEST(Xlsx, BentukSelKhusus) {
  struct Kasus {
    const char* data;
    Baris harap;
  };
  // The first item joins its two runs to "Besi" and leaves out the phonetic text. The second tests
  // escapes: _x000D_ is a carriage return, and _x005F_ stands for an underscore, so what follows
  // it stays literal and the result ends in _x0041_ rather than A.
  const std::vector<std::string> sst = {
      "<r><t>Be</t></r><r><rPr/><t>si</t></r><rPh sb=\"0\" eb=\"1\"><t>BESI</t></rPh>",
      "<t>a_x000D_b_x005F_x0041_</t>",
      "<t/>",
  };
  // A row is as wide as the widest row with a value, so in the case without positions the lone
  // "true" is padded to two cells. In the formula case the shared empty text in B1 counts as a
  // value and stretches the range to B, while the formula without a result and the empty value
  // element in C1 do not count.
  const Kasus kasus[] = {
      {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>",
       {{"Besi", "a\rb_x0041_"}}},
      {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>Ka</t></r><r><t>yu</t></r></is></c></row>", {{"Kayu"}}},
      // Without positions cells follow one another and rows count on.
      {"<row><c><v>1</v></c><c><v>2</v></c></row><row><c t=\"b\"><v>1</v></c></row>", {{"1", "2"}, {"true", ""}}},
      {"<row r=\"2\"><c r=\"A2\" t=\"d\"><v>2024-01-01T12:00:00</v></c><c r=\"B2\" t=\"e\"><v>#SPILL!</v></c></row>",
       {{}, {"2024-01-01T12:00:00", "#SPILL!"}}},
      {"<row r=\"1\"><c r=\"A1\"><v>1.5E+3</v></c><c r=\"B1\" s=\"2\"><v> 2.5 </v></c></row>", {{"1500", "2,5"}}},
      // A formula without a stored result and an empty shared text hold no value... except the text.
      {"<row r=\"1\"><c r=\"A1\"><f>1+1</f></c><c r=\"B1\" t=\"s\"><v>2</v></c><c r=\"C1\" t=\"s\"><v/></c></row>",
       {{"", ""}}},
      // Lower-case references are read too.
      {"<row r=\"3\"><c r=\"c3\" t=\"inlineStr\"><is><t>x</t></is></c></row>", {{}, {}, {"", "", "x"}}},
  };
  for (const auto& k : kasus) {
    auto h = baca(buat_zip(paket_xlsx({{"L", lembar_xlsx(k.data)}}, sst)));
    ASSERT_TRUE(h) << k.data << ": " << h.pesan();
    EXPECT_EQ((*h)[0].baris, k.harap) << k.data;
  }
}

TEST(Xlsx, AwalanNamespaceApaPun) {
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  Bagian b = paket_xlsx({{"L", ""}}, {});
  // Replaces the workbook and the first sheet by position in the list from `paket_xlsx`. The
  // relations stay as they were, so the new sheet entry has to keep rId1.
  b[1].second = "<x:workbook xmlns:x=\"" + ns +
                "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><x:sheets>"
                "<x:sheet name=\"Berawalan\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>";
  b[3].second = "<x:worksheet xmlns:x=\"" + ns +
                "\"><x:sheetData><x:row r=\"1\"><x:c r=\"B1\" t=\"inlineStr\"><x:is><x:t>ok</x:t></x:is></x:c>"
                "</x:row></x:sheetData></x:worksheet>";
  auto h = baca(buat_zip(b));
  ASSERT_TRUE(h) << h.pesan();
  EXPECT_EQ((*h)[0].nama, "Berawalan");
  EXPECT_EQ((*h)[0].baris, (Baris{{"", "ok"}}));
}

TEST(Xlsx, FormatAngkaTanggal) {
  // Date letters count only outside quotes, escapes and colour or locale brackets: "m"0, 0.00\m
  // and [Red] are no dates although they contain m or d. The elapsed-time bracket [h] does count,
  // and a locale prefix such as [$-421] must not hide the date code behind it.
  const std::pair<const char*, bool> kasus[] = {
      {"dd/mm/yyyy", true},      {"[$-421]dd mmmm yyyy", true},
      {"hh:mm", true},           {"[h]:mm:ss", true},
      {"yyyy\\-mm\\-dd", true},  {"General", false},
      {"#,##0.00", false},       {"[Red]#,##0.00", false},
      {"\"m\"0", false},         {"0.00\\m", false},
      {"_(* #,##0_)", false},    {"0.00E+00", false},
      {"[$Rp-421]#,##0", false}, {"@", false},
  };
  for (const auto& [kode, tanggal] : kasus) EXPECT_EQ(lembar_dalam::format_kode_tanggal(kode), tanggal) << kode;
  for (uint32_t id : {14u, 22u, 45u, 47u}) EXPECT_TRUE(lembar_dalam::format_bawaan_tanggal(id)) << id;
  for (uint32_t id : {0u, 2u, 4u, 10u, 49u}) EXPECT_FALSE(lembar_dalam::format_bawaan_tanggal(id)) << id;
}

// A sheet that fails to read is left out; the others stand, in order.
TEST(Xlsx, LembarRusakDilewati) {
  // In order: an unclosed row, an index into a table of one string, a boolean that is neither 0
  // nor 1, row number 0, a column past the last, a row past the last, and a text where a number
  // belongs. XFE is column 24 * 676 + 6 * 26 + 5 = 16385, one beyond XFD.
  const char* rusak[] = {
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c>",  // not well-formed
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>",
      "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>2</v></c></row>",
      "<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>",
      "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
      "<row r=\"1048577\"><c><v>1</v></c></row>",
      "<row r=\"1\"><c r=\"A1\"><v>satu</v></c></row>",
  };
  const std::string baik = lembar_xlsx("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
  for (const char* r : rusak) {
    // The damaged sheet sits between two good ones, which shows both that reading goes on after it
    // and that the order and names of the remaining sheets are right.
    auto h = baca(buat_zip(paket_xlsx({{"Satu", baik}, {"Dua", lembar_xlsx(r)}, {"Tiga", baik}}, {"<t>ok</t>"})));
    ASSERT_TRUE(h) << r << ": " << h.pesan();
    ASSERT_EQ(h->size(), 2u) << r;
    EXPECT_EQ((*h)[0].nama, "Satu");
    EXPECT_EQ((*h)[1].nama, "Tiga");
    EXPECT_EQ((*h)[1].baris, (Baris{{"ok"}}));
  }
  // A sheet whose part is missing is left out the same way.
  Bagian b = paket_xlsx({{"Satu", baik}, {"Hilang", baik}}, {"<t>ok</t>"});
  // Removes only the part. The workbook and its relations still list the sheet, so the failure
  // shows up when the sheet is opened.
  std::erase_if(b, [](const auto& p) { return p.first == "xl/worksheets/sheet2.xml"; });
  auto h = baca(buat_zip(b));
  ASSERT_TRUE(h);
  ASSERT_EQ(h->size(), 1u);
  EXPECT_EQ((*h)[0].nama, "Satu");
}

// ---- xlsb details ----

TEST(Xlsb, AngkaRkSelPendekDanRumus) {
  auto isi = bin_lembar([](std::string& s) {
    baris_xlsb(s, 0);
    rekaman(s, 0x02, sel_xlsb(0, 0).u32((1234u << 2) | 3));  // 12.34 as a whole number / 100
    // Without flag bits the 32 bits are the top half of a double with the rest taken as zero: 2.5
    // is 4004000000000000 in hex. On the next line bit 0 is set, so the 100 stored there is
    // divided by 100 and reads as 1.
    rekaman(s, 0x02, sel_xlsb(1, 0).u32(0x40040000u));       // 2.5 in the top bits of a double
    rekaman(s, 0x02, sel_xlsb(2, 0).u32(0x40590000u | 1));   // 100 / 100
    // A signed case: -7 * 4 + 2 wraps to FFFFFFE6, and the reader must shift it back with its sign
    // to get -7.
    rekaman(s, 0x02, sel_xlsb(3, 0).u32(static_cast<uint32_t>(-7 << 2) | 2));
    // Compact cells store a format but no column. Their column is one past the previous cell, so
    // the order of these records is part of the data: after column D come E and F. In the second
    // row a compact blank takes F without a value and thereby moves the text to G.
    rekaman(s, 0x0D, Rek().u32(0).u32((15u << 2) | 2));  // compact: column E
    rekaman(s, 0x0F, Rek().u32(0).u8(1));                // compact boolean: column F
    baris_xlsb(s, 1);
    rekaman(s, 0x02, sel_xlsb(0, 1).u32((45292u << 2) | 2));      // a date stored as a whole number
    rekaman(s, 0x05, sel_xlsb(1, 2).f64(2.5));                    // a colour-only format is no date
    rekaman(s, 0x3E, sel_xlsb(2, 0).u8(1).lebar("Kaya").u32(0));  // rich text
    rekaman(s, 0x0A, sel_xlsb(3, 0).u8(0).u16(0).u32(0));         // formula: false
    rekaman(s, 0x0B, sel_xlsb(4, 0).u8(0x2A).u16(0).u32(0));      // formula: #N/A
    rekaman(s, 0x0C, Rek().u32(0));                               // compact blank: column F
    rekaman(s, 0x11, Rek().u32(0).lebar("pendek"));               // compact text: column G
  });
  auto h = baca(buat_zip(paket_xlsb({{"Biner", isi}}, {})));
  ASSERT_TRUE(h) << h.pesan();
  EXPECT_EQ((*h)[0].baris, (Baris{{"12,34", "2,5", "1", "-7", "15", "true", ""},
                                  {"45292", "2,5", "Kaya", "false", "#N/A", "", "pendek"}}));
}

TEST(Xlsb, LembarRusakDilewati) {
  // The first case claims a body of 127 bytes although only the six bytes of the two closing
  // records follow. The others point at string 9 of a table with one entry, at a row and a column
  // one past the last, at 1000 characters that are not there, and at half a double.
  const std::function<void(std::string&)> rusak[] = {
      [](std::string& s) { s += "\x05\x7F"; },  // a record longer than the part
      [](std::string& s) { rekaman(s, 0x07, sel_xlsb(0, 0).u32(9)); },
      [](std::string& s) { rekaman(s, 0x00, Rek().u32(1048576)); },
      [](std::string& s) { rekaman(s, 0x05, sel_xlsb(16384, 0).f64(1)); },
      [](std::string& s) { rekaman(s, 0x06, sel_xlsb(0, 0).u32(1000)); },  // text longer than its record
      [](std::string& s) { rekaman(s, 0x05, sel_xlsb(0, 0).u32(1)); },     // number cut short
  };
  const std::string baik = bin_lembar([](std::string& s) {
    baris_xlsb(s, 0);
    rekaman(s, 0x07, sel_xlsb(0, 0).u32(0));
  });
  for (const auto& r : rusak) {
    auto h = baca(buat_zip(paket_xlsb({{"Satu", baik}, {"Dua", bin_lembar(r)}, {"Tiga", baik}}, {"ok"})));
    ASSERT_TRUE(h) << h.pesan();
    ASSERT_EQ(h->size(), 2u);
    EXPECT_EQ((*h)[0].nama, "Satu");
    EXPECT_EQ((*h)[1].nama, "Tiga");
  }
}

// ---- ods details ----

TEST(Ods, UlanganParagrafDanJenisNilai) {
  struct Kasus {
    const char* tabel;
    Baris harap;
  };
  // Paragraphs of a cell are joined by a line feed, and the elements for blanks, tabs and line
  // breaks become the characters they stand for. The paragraph inside an annotation is not part of
  // the cell text. A value attribute wins over the displayed paragraph, and an empty cell at the
  // end of a row does not widen the range.
  const Kasus kasus[] = {
      {"<table:table-row table:number-rows-repeated=\"2\"><table:table-cell table:number-columns-repeated=\"3\" "
       "office:value-type=\"float\" office:value=\"7\"/></table:table-row>",
       {{"7", "7", "7"}, {"7", "7", "7"}}},
      {"<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Pasangan</text:p>"
       "<text:p>bata<text:s text:c=\"3\"/>merah<text:tab/>1:4</text:p></table:table-cell>"
       "<table:table-cell office:value-type=\"string\"><text:p>a<text:line-break/><text:span>b</text:span></text:p>"
       "<office:annotation><text:p>catatan</text:p></office:annotation></table:table-cell></table:table-row>",
       {{"Pasangan\nbata   merah\t1:4", "a\nb"}}},
      {"<table:table-row><table:table-cell office:value-type=\"percentage\" office:value=\"0.125\"/>"
       "<table:table-cell office:value-type=\"currency\" office:currency=\"IDR\" office:value=\"1500000\"/>"
       "<table:table-cell office:value-type=\"time\" office:time-value=\"PT12H00M00S\"/>"
       "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-01\"/></table:table-row>",
       {{"0,125", "1500000", "PT12H00M00S", "2024-01-01"}}},
      // A covered cell still takes its column; a cell without a value type holds its text if any.
      {"<table:table-row><table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\">"
       "<text:p>gabung</text:p></table:table-cell><table:covered-table-cell/>"
       "<table:table-cell><text:p>lepas</text:p></table:table-cell><table:table-cell/></table:table-row>",
       {{"gabung", "", "lepas"}}},
      {"<table:table-row><table:table-cell office:value-type=\"string\" office:string-value=\"dari atribut\">"
       "<text:p>tampilan</text:p></table:table-cell><table:table-cell office:value-type=\"boolean\" "
       "office:boolean-value=\"false\"/><table:table-cell calcext:value-type=\"error\" office:value-type=\"string\">"
       "<text:p>#VALUE!</text:p></table:table-cell></table:table-row>",
       {{"dari atribut", "false", "#VALUE!"}}},
  };
  for (const auto& k : kasus) {
    auto h = baca(zip_ods(std::string("<table:table table:name=\"L\">") + k.tabel + "</table:table>"));
    ASSERT_TRUE(h) << k.tabel << ": " << h.pesan();
    EXPECT_EQ((*h)[0].baris, k.harap) << k.tabel;
  }
}

TEST(Ods, KerusakanMemotongDaftarLembar) {
  const std::string baik =
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>ok</text:p></table:table-cell>"
      "</table:table-row>";
  // All sheets of this format share one XML part, so damage costs the broken sheet and whatever
  // would follow it. The third table has no closing tag, and the 40 bytes dropped below are
  // exactly the closing tags of the body and the document.
  const std::string isi =
      dokumen_ods("<table:table table:name=\"Satu\">" + baik + "</table:table><table:table table:name=\"Dua\">" + baik +
                  "</table:table><table:table table:name=\"Tiga\">" + baik);
  // The third sheet is cut off mid-way: the first two stand.
  auto h = baca(buat_zip({{"content.xml", isi.substr(0, isi.size() - 40)}}));
  ASSERT_TRUE(h) << h.pesan();
  ASSERT_EQ(h->size(), 2u);
  EXPECT_EQ((*h)[1].nama, "Dua");
}

// ---- xls details ----

// BIFF8 records, little-endian.
struct Biff {
  std::string b;
  // Takes 32 bits and keeps the lowest eight, so the wider methods can pass shifted values on
  // without masking them.
  Biff& u8(uint32_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  Biff& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Biff& u32(uint32_t v) { return u16(v).u16(v >> 16); }
  Biff& f64(double x) {
    uint64_t v;
    std::memcpy(&v, &x, sizeof v);
    return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32));
  }
  Biff& teks(std::string_view s) {
    b.append(s);
    return *this;
  }
  // An XLUnicodeString of ASCII text, one byte per character.
  Biff& teks_pendek(std::string_view s, bool panjang_16 = true) {
    // Cell texts store their length in two bytes and the sheet names in the workbook globals in
    // one. The zero byte after the length marks one byte per character.
    if (panjang_16)
      u16(static_cast<uint32_t>(s.size()));
    else
      u8(static_cast<uint32_t>(s.size()));
    return u8(0).teks(s);
  }
};

// Frames a body with its type and length, both 16 bits wide. A longer length would be cut to its
// low 16 bits, so a body has to stay below 65536 bytes.
std::string rek(uint32_t jenis, const Biff& isi) {
  Biff r;
  r.u16(jenis).u16(static_cast<uint32_t>(isi.b.size()));
  return r.b + isi.b;
}

// Opens a substream. 0x0600 is the BIFF8 version, and the argument tells the kinds apart: 0x0005
// for the globals, 0x0010 for a sheet and 0x0020 for a chart.
Biff bof(uint32_t jenis) { return std::move(Biff().u16(0x0600).u16(jenis).u32(0).u32(0).u32(0)); }
// The start shared by single-cell records: row, column and format 0. The caller appends the value
// in the form its record type needs.
Biff sel_biff(uint32_t baris, uint32_t kolom) { return std::move(Biff().u16(baris).u16(kolom).u16(0)); }

// A workbook stream: globals (`global` between BOF and BOUNDSHEETs), then
// one substream per sheet.
std::string aliran_xls(const std::string& global, const std::vector<std::pair<std::string, std::string>>& lembar) {
  std::string kepala = rek(0x0809, bof(0x0005)) + global;
  std::size_t panjang_boundsheet = 0;
  // Each sheet entry stores where its substream begins, counted from the start of the stream, so
  // the size of all entries must be known before the first is written. An entry is 4 bytes of
  // header, 6 of offset and flags, 2 around the name, and the name itself.
  for (const auto& [nama, isi] : lembar) panjang_boundsheet += 4 + 6 + 2 + nama.size();
  // With no extra globals and one sheet named Satu this gives 20 for the opening record, 16 for
  // the entry and 4 for the end record, so the sheet starts at 40. A change to any of these
  // records must be matched in the sum.
  std::size_t posisi = kepala.size() + panjang_boundsheet + 4;  // after the globals' EOF
  std::string daftar, sub;
  for (const auto& [nama, isi] : lembar) {
    daftar += rek(0x0085, Biff().u32(static_cast<uint32_t>(posisi)).u8(0).u8(0).teks_pendek(nama, false));
    const std::string s = rek(0x0809, bof(0x0010)) + isi + rek(0x000A, {});
    sub += s;
    posisi += s.size();
  }
  return kepala + daftar + rek(0x000A, {}) + sub;
}

// A compound file of 512-byte sectors: the FAT in sector 0, the directory in
// sector 1, the stream after them (padded past the mini-stream size).
std::string berkas_majemuk(std::string aliran) {
  constexpr std::size_t SEKTOR = 512;
  // Streams under 4096 bytes would belong in the mini stream, which this writer does not build, so
  // short ones are declared as 4096 bytes and padded with zeros. The resize then rounds up to
  // whole sectors.
  const std::size_t ukuran = std::max<std::size_t>(aliran.size(), 4096);
  aliran.resize((ukuran + SEKTOR - 1) / SEKTOR * SEKTOR, '\0');
  // The single table sector has room for 128 entries, and two of them go to the table itself and
  // the directory. The stream may therefore take at most 126 sectors, or 64512 bytes.
  const uint32_t n = static_cast<uint32_t>(aliran.size() / SEKTOR);
  Biff kepala;
  kepala.teks(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)).teks(std::string(16, '\0'));
  // The 9 and the 6 are powers of two: sectors of 512 bytes and mini sectors of 64.
  kepala.u16(0x3E).u16(3).u16(0xFFFE).u16(9).u16(6).teks(std::string(6, '\0'));
  kepala.u32(0).u32(1).u32(1).u32(0).u32(4096).u32(0xFFFFFFFE).u32(0).u32(0xFFFFFFFE).u32(0);
  kepala.u32(0);
  // The header lists 109 table sectors. The first slot, written just above, names sector 0, and
  // the rest are marked unused. This brings the header to exactly 512 bytes, so sector 0 starts
  // right after it.
  for (int i = 1; i < 109; ++i) kepala.u32(0xFFFFFFFF);
  Biff fat;
  fat.u32(0xFFFFFFFD).u32(0xFFFFFFFE);
  // Stream sector i is sector i + 2 of the file, so its successor is i + 3 and the last one gets
  // the end mark. A stream of 4096 bytes has eight sectors, 2 to 9, and entry 9 ends the chain.
  for (uint32_t i = 0; i < n; ++i) fat.u32(i + 1 < n ? i + 3 : 0xFFFFFFFE);
  while (fat.b.size() < SEKTOR) fat.u32(0xFFFFFFFF);
  // Builds one directory entry of 128 bytes. The name is stored as 16-bit units in a field of 64
  // bytes, and its length includes the closing zero. The root points to entry 1 as its child,
  // which is the workbook stream starting at sector 2.
  auto entri = [](std::string_view nama, uint8_t jenis, uint32_t awal, uint32_t ukuran_aliran, uint32_t anak) {
    Biff e;
    for (char c : nama) e.u16(static_cast<unsigned char>(c));
    e.teks(std::string(64 - nama.size() * 2, '\0'));
    e.u16(static_cast<uint32_t>(nama.size() * 2 + 2)).u8(jenis).u8(1);
    e.u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(anak).teks(std::string(16 + 4 + 16, '\0'));
    e.u32(awal).u32(ukuran_aliran).u32(0);
    return e.b;
  };
  std::string direktori = entri("Root Entry", 5, 0xFFFFFFFE, 0, 1) +
                          entri("Workbook", 2, 2, static_cast<uint32_t>(ukuran), 0xFFFFFFFF);
  direktori.resize(SEKTOR, '\0');
  return kepala.b + fat.b + direktori + aliran;
}

TEST(Xls, RekamanSelDanTeksBersama) {
  // Shared strings: one plain, one with formatting runs and phonetic data,
  // one whose characters run on into a CONTINUE record there stored two bytes each.
  Biff sst;
  sst.u32(3).u32(3);
  sst.u16(5).u8(0).teks("Beton");
  // The flags 0x0C announce one formatting run and six bytes of phonetic data. Both follow the
  // characters, 4 bytes and 6 bytes here, and have to be skipped exactly or the next string would
  // start in the wrong place.
  sst.u16(4).u8(0x0C).u16(1).u32(6).teks("Besi").u32(0x00010000).teks("FONETK");
  // Declares nine characters but supplies five. The other four come from the continuation record,
  // which begins with its own flag byte, so the width of a character changes in the middle of the
  // string.
  sst.u16(9).u8(0).teks("Pasir");
  Biff lanjut;
  lanjut.u8(1).u16(' ').u16(0x0101).u16('k').u16('u');  // " āku"
  const std::string global = rek(0x00FC, sst) + rek(0x003C, lanjut);

  std::string isi;
  isi += rek(0x00FD, sel_biff(0, 0).u32(0));
  isi += rek(0x00FD, sel_biff(0, 1).u32(1));
  isi += rek(0x00FD, sel_biff(0, 2).u32(2));
  isi += rek(0x0204, sel_biff(1, 0).teks_pendek("label"));
  isi += rek(0x0203, sel_biff(1, 1).f64(12.5));
  isi += rek(0x027E, sel_biff(1, 2).u32((1500u << 2) | 2));
  // A run of numbers in row 2: the first column is 1, then come pairs of format and compact
  // number, and the last column is 2. It yields 7 in B and 1234 / 100 = 12,34 in C.
  isi += rek(0x00BD, Biff().u16(2).u16(1).u16(0).u32((7u << 2) | 2).u16(0).u32((1234u << 2) | 3).u16(2));
  // Booleans and errors share this record, and the second byte tells them apart. With 0 the value
  // 1 means true; with 1 the value 7 on the next line is the error #DIV/0!.
  isi += rek(0x0205, sel_biff(3, 0).u8(1).u8(0));
  isi += rek(0x0205, sel_biff(3, 1).u8(0x07).u8(1));
  // A formula whose text result follows after a shared-formula record.
  isi += rek(0x0006, sel_biff(3, 2).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0xFFFF).u16(0).u32(0).u16(0));
  // The text of the formula arrives in a separate record that has no cell position of its own. The
  // reader must remember the cell of the formula across this record in between.
  isi += rek(0x04BC, Biff().u32(0).u16(0));
  isi += rek(0x0207, Biff().teks_pendek("m3"));
  // An embedded chart's substream: its records are no cells of the sheet.
  isi += rek(0x0809, bof(0x0020)) + rek(0x0203, sel_biff(9, 9).f64(99)) + rek(0x000A, {});
  // Placed after the chart so that the chart's end record must not be taken for the end of the
  // sheet. Were the chart's number read as a cell, the range would stretch to J10.
  isi += rek(0x0203, sel_biff(4, 0).f64(-0.125));
  auto h = baca(berkas_majemuk(aliran_xls(global, {{"Biff", isi}})), "x.xls");
  ASSERT_TRUE(h) << h.pesan();
  ASSERT_EQ(h->size(), 1u);
  EXPECT_EQ((*h)[0].nama, "Biff");
  EXPECT_EQ((*h)[0].baris, (Baris{{"Beton", "Besi", "Pasir \xC4\x81ku"},
                                  {"label", "12,5", "1500"},
                                  {"", "7", "12,34"},
                                  {"true", "#DIV/0!", "m3"},
                                  {"-0,125", "", ""}}));
}

TEST(Xls, RekamanRusakHanyaMenolakLembarnya) {
  const std::string baik = rek(0x0203, sel_biff(0, 0).f64(1));
  const std::string rusak[] = {
      rek(0x00FD, sel_biff(0, 0).u32(5)),           // a shared string that is not there
      rek(0x0203, sel_biff(0, 0).u32(1)),           // a number cut short
      rek(0x0204, sel_biff(0, 0).u16(50).u8(0)),    // a text longer than its record
      rek(0x0203, sel_biff(0, 300).f64(1)),         // past the last column
      rek(0x00BD, Biff().u16(0).u16(0).u16(0).u8(1)),  // a run of numbers cut short
  };
  for (const auto& r : rusak) {
    auto h = baca(berkas_majemuk(aliran_xls("", {{"Satu", baik}, {"Dua", r}, {"Tiga", baik}})), "x.xls");
    ASSERT_TRUE(h) << h.pesan();
    ASSERT_EQ(h->size(), 2u);
    EXPECT_EQ((*h)[0].nama, "Satu");
    EXPECT_EQ((*h)[1].nama, "Tiga");
  }
  // Older versions, and encrypted workbooks, are not read.
  EXPECT_EQ(baca(berkas_majemuk(rek(0x0809, Biff().u16(0x0500).u16(5).u32(0)) + rek(0x000A, {})), "x.xls").pesan(),
            PESAN_TIDAK_TERBACA);
  EXPECT_EQ(baca(berkas_majemuk(aliran_xls(rek(0x002F, Biff().u16(1).teks(std::string(52, 'x'))), {{"Satu", baik}})),
                 "x.xls")
                .pesan(),
            PESAN_TIDAK_TERBACA);
}

// A length field in the committed workbook's stream turned huge: read
// bounds-checked, never past the record.
TEST(Xls, PanjangTeksRaksasaTidakDibacaMelewatiRekaman) {
  std::string xls = baca_berkas("contoh.xls");
  // The two offsets belong to the bytes of this one committed file and mean nothing in another, so
  // replacing the sample means finding them again. Written low byte first, the field becomes
  // 0x7FFF, or 32767.
  ASSERT_GT(xls.size(), 0x2043u);
  xls[0x2041] = '\xFF';
  xls[0x2042] = '\x7F';
  auto h = baca(xls, "x.xls");
  // Both outcomes are accepted: the workbook may be refused or may still be read. What is tested
  // is that reading stays inside the record, which shows best under a memory checker.
  if (!h) {
    EXPECT_EQ(h.pesan(), PESAN_TIDAK_TERBACA);
  }
}

// ---------------------------------------------------------------- failures

// The compound file's directory chain made to point at itself.
std::string rantai_berputar(std::string xls) {
  auto u32 = [&](std::size_t p) {
    return static_cast<uint32_t>(static_cast<unsigned char>(xls[p])) |
           static_cast<uint32_t>(static_cast<unsigned char>(xls[p + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(xls[p + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(xls[p + 3])) << 24;
  };
  // The header gives the sector size as a power of two at 0x1E, the first directory sector at 0x30
  // and the first table sector at 0x4C.
  const std::size_t sektor = std::size_t{1} << (static_cast<unsigned char>(xls[0x1E]));
  const uint32_t direktori = u32(0x30), fat_pertama = u32(0x4C);
  // Sector s begins at (s + 1) * size, because the header fills the first block. With the table in
  // sector 0 and the directory in sector 1 of 512 bytes, the entry is at 512 + 4 = 516. Only the
  // first table sector is used, so the directory has to start within the range it covers.
  const std::size_t entri = (fat_pertama + 1) * sektor + direktori * 4;
  for (int i = 0; i < 4; ++i) xls[entri + i] = static_cast<char>((direktori >> (8 * i)) & 0xFF);
  return xls;
}

TEST(BukuKerja, BerkasYangTidakTerbaca) {
  const std::string xls = baca_berkas("contoh.xls");
  const std::string baik = lembar_xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  // Builds a valid workbook with exactly one part replaced, so a refusal can be traced to that
  // part. A name that matches no part would leave the workbook intact.
  auto dengan = [&](const std::string& nama_bagian, const std::string& isi_baru) {
    Bagian b = paket_xlsx({{"L", baik}}, {"<t>a</t>"});
    for (auto& [n, isi] : b)
      if (n == nama_bagian) isi = isi_baru;
    return buat_zip(b);
  };
  // The sheet name would expand to 60 letters through two levels of entities. The workbook is
  // expected to be refused for it, not to be read with the name expanded or left out.
  const std::string entitas =
      "<?xml version=\"1.0\"?><!DOCTYPE workbook [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
      "<workbook><sheets><sheet name=\"&b;\" r:id=\"rId1\"/></sheets></workbook>";
  struct Kasus {
    const char* nama;
    std::string isi;
    std::string_view pesan;
  };
  // Two outcomes are kept apart. Content that cannot be opened as a workbook, including one with
  // damaged shared strings, gets the unreadable message. A workbook that opens but ends up with no
  // sheet, because it lists none or its only sheet is damaged, gets the message about missing
  // sheets.
  const Kasus kasus[] = {
      {"kosong", "", PESAN_TIDAK_TERBACA},
      {"teks biasa", "No;Uraian;Volume\n1;Galian;2\n", PESAN_TIDAK_TERBACA},
      {"tanda zip saja", std::string("PK\x03\x04", 4) + std::string(100, 'x'), PESAN_TIDAK_TERBACA},
      {"zip tanpa buku kerja", buat_zip({{"catatan.txt", "bukan lembar"}}), PESAN_TIDAK_TERBACA},
      {"dokumen teks OpenDocument",
       buat_zip({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", dokumen_ods("")}}),
       PESAN_TIDAK_TERBACA},
      {"workbook.xml rusak", dengan("xl/workbook.xml", "<workbook><sheets>"), PESAN_TIDAK_TERBACA},
      {"workbook.xml dengan entitas", dengan("xl/workbook.xml", entitas), PESAN_TIDAK_TERBACA},
      {"bukan workbook", dengan("xl/workbook.xml", "<document/>"), PESAN_TIDAK_TERBACA},
      {"sharedStrings rusak", dengan("xl/sharedStrings.xml", "<sst><si>"), PESAN_TIDAK_TERBACA},
      {"xls terpotong", xls.substr(0, 1500), PESAN_TIDAK_TERBACA},
      {"tanda OLE saja", xls.substr(0, 8) + std::string(600, '\0'), PESAN_TIDAK_TERBACA},
      {"rantai sektor xls berputar", rantai_berputar(xls), PESAN_TIDAK_TERBACA},
      {"tanpa lembar", buat_zip(paket_xlsx({}, {})), PESAN_TANPA_LEMBAR},
      {"satu-satunya lembar rusak", dengan("xl/worksheets/sheet1.xml", "<worksheet><sheetData>"), PESAN_TANPA_LEMBAR},
      {"ods tanpa tabel", zip_ods(""), PESAN_TANPA_LEMBAR},
  };
  for (const auto& k : kasus) {
    auto h = baca(k.isi);
    ASSERT_FALSE(h) << k.nama;
    EXPECT_EQ(h.pesan(), k.pesan) << k.nama;
  }
}

// ---------------------------------------------------------------- caps

TEST(BatasSel, RentangRaksasaDitolakDenganPesan) {
  struct Kasus {
    const char* nama;
    std::string isi;
    std::string lembar;
  };
  const std::string ulang_nilai =
      "<table:table table:name=\"Ulang\"><table:table-row><table:table-cell table:number-columns-repeated="
      "\"1000000000\" office:value-type=\"float\" office:value=\"1\"/></table:table-row></table:table>";
  const std::string ulang_baris =
      "<table:table table:name=\"Baris\"><table:table-row table:number-rows-repeated=\"1000000000\">"
      "<table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>"
      "</table:table>";
  // Two stored values at opposite corners span 16384 * 1048576 cells, about 17 billion, in a file
  // of a few hundred bytes. The limit must therefore count the rectangle that would be filled
  // rather than the cells stored. The repeated ods cases reach a billion from a single element.
  const Kasus kasus[] = {
      {"xlsx A1 dan XFD1048576",
       buat_zip(paket_xlsx({{"Lebar", lembar_xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\">"
                                                  "<c r=\"XFD1048576\"><v>2</v></c></row>")}},
                           {})),
       "Lebar"},
      {"xlsb sudut terjauh",
       buat_zip(paket_xlsb({{"Jauh", bin_lembar([](std::string& s) {
                               baris_xlsb(s, 0);
                               rekaman(s, 0x05, sel_xlsb(0, 0).f64(1));
                               baris_xlsb(s, 1048575);
                               rekaman(s, 0x05, sel_xlsb(16383, 0).f64(1));
                             })}},
                           {})),
       "Jauh"},
      {"ods sel berulang", zip_ods(ulang_nilai), "Ulang"},
      {"ods baris berulang", zip_ods(ulang_baris), "Baris"},
  };
  for (const auto& k : kasus) {
    auto h = baca(k.isi);
    ASSERT_FALSE(h) << k.nama;
    EXPECT_EQ(h.pesan(), pesan_terlalu_besar(k.lembar)) << k.nama;
  }
  // Pins the whole wording, since the other tests build their expected message with the same
  // function and would not notice a changed text.
  EXPECT_EQ(pesan_terlalu_besar("RAB"), "Lembar \"RAB\" terlalu besar untuk dibaca: isi file melebihi 2.000.000 sel.");
}

TEST(BatasSel, BatasBerlakuUntukSeluruhBuku) {
  // Each sheet alone fits (1048576 texts); together they do not.
  const std::string tinggi = lembar_xlsx(
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\">"
      "<c r=\"A1048576\"><v>2</v></c></row>");
  // Each sheet fills 1048576 rows of one cell, so the two come to 2097152, past the limit of two
  // million. The message names the sheet that crossed the limit, not the first one.
  auto dua = baca(buat_zip(paket_xlsx({{"Satu", tinggi}, {"Dua", tinggi}}, {})));
  ASSERT_FALSE(dua);
  EXPECT_EQ(dua.pesan(), pesan_terlalu_besar("Dua"));
}

TEST(BatasSel, UlanganKosongTidakBerbiaya) {
  // The empty tail LibreOffice writes below and right of every sheet.
  auto h = baca(
      zip_ods("<table:table table:name=\"Ekor\"><table:table-row><table:table-cell office:value-type=\"float\" "
              "office:value=\"1\"/><table:table-cell table:number-columns-repeated=\"1000000000\"/></table:table-row>"
              "<table:table-row table:number-rows-repeated=\"1000000000\"><table:table-cell "
              "table:number-columns-repeated=\"1000000000\"/></table:table-row></table:table>"));
  ASSERT_TRUE(h) << h.pesan();
  EXPECT_EQ((*h)[0].baris, (Baris{{"1"}}));
}

TEST(BatasSel, PenyusunMenghitungSelDanPersegi) {
  lembar_dalam::Penyusun sama(10);
  sama.mulai("Sama");
  // Adding to the same position counts each time, so ten additions use up the budget although the
  // rectangle is a single cell. Counting the rectangle alone would let a file name one cell
  // without end.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(sama.tambah(0, 0, SelBulat{i}));
  EXPECT_FALSE(sama.tambah(0, 0, SelBulat{10}));  // one cell named over and over
  EXPECT_EQ(sama.nama_penuh(), "Sama");

  lembar_dalam::Penyusun persegi(10);
  persegi.mulai("A");
  ASSERT_TRUE(persegi.tambah(1, 1, SelBulat{1}));  // row 1 empty, then A2:B2: three texts
  ASSERT_TRUE(persegi.selesai());
  // The budget is not reset between sheets: the three texts of A and the seven of B make ten, so
  // the first real value in C is refused. Each sheet goes through `mulai`, `tambah` and `selesai`
  // in that order, and `nama_penuh` then tells which sheet ran over.
  persegi.mulai("B");
  ASSERT_TRUE(persegi.tambah(0, 6, SelBulat{1}));  // A1:G1: seven more, ten in all
  ASSERT_TRUE(persegi.selesai());
  persegi.mulai("C");
  EXPECT_TRUE(persegi.tambah(0, 0, SelKosong{}));  // empty cells cost nothing
  EXPECT_FALSE(persegi.tambah(0, 0, SelBulat{1}));
  EXPECT_EQ(persegi.nama_penuh(), "C");
}

// A DIMENSIONS record may claim any size (a sheet formatted down to its last
// row claims it honestly); nothing is sized from it.
TEST(BatasSel, XlsDimensiTidakDipercaya) {
  std::string xls = baca_berkas("contoh.xls");
  const auto asli = baca(xls, "x.xls");
  ASSERT_TRUE(asli) << asli.pesan();
  // The header of a DIMENSIONS record, type 0x0200 and length 14, both low byte first. The search
  // looks for these four bytes anywhere in the file, without parsing it.
  const std::string tanda("\x00\x02\x0e\x00", 4);
  std::size_t ditemukan = 0;
  for (std::size_t p = xls.find(tanda); p != std::string::npos; p = xls.find(tanda, p + 4)) {
    // rows 0 to 65536, columns 0 to 256
    const unsigned char klaim[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(xls.data() + p + 4, klaim, sizeof klaim);
    ++ditemukan;
  }
  // The sample has four sheets with one such record each. A different count would mean that the
  // pattern also matched other data, which the loop would then have overwritten.
  ASSERT_EQ(ditemukan, 4u);
  auto h = baca(xls, "x.xls");
  ASSERT_TRUE(h) << h.pesan();
  ASSERT_EQ(h->size(), asli->size());
  for (std::size_t i = 0; i < h->size(); ++i) EXPECT_EQ((*h)[i].baris, (*asli)[i].baris) << (*h)[i].nama;
}

// Rows 1 to `n` of an xlsx sheet, each showing shared string 0 in column A.
std::string baris_teks_pertama(int n) {
  // With a long shared string this costs a few dozen bytes per cell in the file but the full text
  // per cell in the result.
  std::string sel;
  for (int r = 1; r <= n; ++r)
    sel += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" t=\"s\"><v>0</v></c></row>";
  return sel;
}

// A few kilobytes of file that name one long text over and over.
TEST(BatasTeks, TeksBerulangDihitungPenuh) {
  // Ten megabytes of one letter compress to a few kilobytes. Shown in 200 cells it would come to
  // about 2000 MB, far over the 32 MB budget.
  const std::string panjang(10u << 20, 'A');
  const std::string lembar = lembar_xlsx(baris_teks_pertama(200));
  // The same sheet listed many times in the workbook.
  Bagian berulang = paket_xlsx({{"Ulang", lembar_xlsx(baris_teks_pertama(1))}},
                               {"<t>" + panjang + "</t>"});
  for (auto& [nama, isi] : berulang)
    if (nama == "xl/workbook.xml") {
      std::string daftar;
      for (int i = 0; i < 100; ++i) daftar += "<sheet name=\"Ulang\" sheetId=\"1\" r:id=\"rId1\"/>";
      // Swaps everything between the sheets tags for 100 entries that all use rId1; the 8 is the
      // length of the opening tag. One use of the sheet holds 10 MB and fits, so the refusal can
      // only come from a total kept across sheets.
      const auto a = isi.find("<sheets>") + 8, b = isi.find("</sheets>");
      isi.replace(a, b - a, daftar);
    }
  const std::string ods_sel = "<table:table table:name=\"Kolom\"><table:table-row><table:table-cell "
                              "table:number-columns-repeated=\"200\" office:value-type=\"string\"><text:p>" +
                              std::string(1u << 20, 'B') + "</text:p></table:table-cell></table:table-row></table:table>";
  // 3000 elements of 16384 blanks make 49152000 characters in a single cell. Here the text grows
  // while one cell is being read, so a check between cells would come late.
  std::string spasi;
  for (int i = 0; i < 3000; ++i) spasi += "<text:s text:c=\"16384\"/>";
  const std::string ods_spasi = "<table:table table:name=\"Spasi\"><table:table-row><table:table-cell "
                                "office:value-type=\"string\"><text:p>a" + spasi +
                                "</text:p></table:table-cell></table:table-row></table:table>";
  struct Kasus {
    const char* nama;
    std::string isi;
    std::string pesan;
  };
  const Kasus kasus[] = {
      {"xlsx teks bersama di 200 sel", buat_zip(paket_xlsx({{"Bersama", lembar}}, {"<t>" + panjang + "</t>"})),
       pesan_teks_terlalu_besar("Bersama")},
      {"xlsx lembar yang sama 100 kali", buat_zip(berulang), pesan_teks_terlalu_besar("Ulang")},
      {"ods kolom berulang", zip_ods(ods_sel), pesan_teks_terlalu_besar("Kolom")},
      {"ods spasi berulang", zip_ods(ods_spasi), pesan_teks_terlalu_besar("Spasi")},
  };
  for (const auto& k : kasus) {
    // Guards the premise of the test: the file itself is small, so no limit on its size could have
    // caused the refusal.
    EXPECT_LT(k.isi.size(), 200'000u) << k.nama;
    auto h = baca(k.isi);
    ASSERT_FALSE(h) << k.nama;
    EXPECT_EQ(h.pesan(), k.pesan) << k.nama;
  }
  EXPECT_EQ(pesan_teks_terlalu_besar("RAB"), "Lembar \"RAB\" terlalu besar untuk dibaca: teks selnya melebihi 32 MB.");
}

TEST(BatasTeks, TeksDiBawahBatasTetapTerbaca) {
  // 30 cells of 1 MB each: 30 MB, under the budget.
  auto h = baca(buat_zip(paket_xlsx({{"Muat", lembar_xlsx(baris_teks_pertama(30))}}, {"<t>" + std::string(1u << 20, 'C') + "</t>"})));
  ASSERT_TRUE(h) << h.pesan();
  ASSERT_EQ((*h)[0].baris.size(), 30u);
  EXPECT_EQ((*h)[0].baris[29][0].size(), 1u << 20);
}

TEST(BatasLembar, TerlaluBanyakLembar) {
  const std::string kecil = lembar_xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  std::vector<std::pair<std::string, std::string>> lembar;
  // The loop runs up to and including the limit, so it makes one sheet too many. Removing one
  // afterwards leaves exactly the limit, which has to be read; together the two halves fix the
  // boundary on both sides.
  for (uint64_t i = 0; i <= MAKS_LEMBAR_BACAAN; ++i) lembar.push_back({"L" + std::to_string(i), kecil});
  auto h = baca(buat_zip(paket_xlsx(lembar, {})));
  ASSERT_FALSE(h);
  EXPECT_EQ(h.pesan(), "File Excel terlalu besar untuk dibaca: lebih dari 1.000 lembar.");
  lembar.pop_back();
  auto pas = baca(buat_zip(paket_xlsx(lembar, {})));
  ASSERT_TRUE(pas) << pas.pesan();
  EXPECT_EQ(pas->size(), MAKS_LEMBAR_BACAAN);
}

// One part listed again and again: the parts of one read inflate within one budget.
TEST(BatasLembar, IsiTeruraiSeluruhBacaanDibatasi) {
  const std::string bagian(300'000, ' ');
  const std::string zip = buat_zip({{"a.xml", bagian}});  // the archive reads these bytes in place
  auto arsip = lembar_dalam::Arsip::buka(zip, 1'000'000);
  ASSERT_TRUE(arsip);
  // Every read of the part counts, even though it is the same one: three reads come to 900000 of
  // the 1000000 bytes, and a fourth would need 1200000. Once the limit has been hit, later reads
  // are refused as well.
  for (int i = 0; i < 3; ++i) {
    auto isi = arsip->baca("a.xml");
    ASSERT_TRUE(isi) << i;
    EXPECT_EQ(isi->size(), bagian.size());
  }
  EXPECT_FALSE(arsip->melewati_batas());
  EXPECT_FALSE(arsip->baca("a.xml"));
  EXPECT_TRUE(arsip->melewati_batas());
  EXPECT_FALSE(arsip->baca("a.xml"));
  EXPECT_EQ(pesan_isi_terlalu_besar(), "File Excel terlalu besar untuk dibaca: isinya melebihi 512 MB setelah diurai.");
}

// An entry that inflates past the size the archive claims for it is cut off.
TEST(BatasSel, InflateDibatasiUkuranYangDiklaim) {
  const std::string data(200000, ' ');
  const std::string lembar = lembar_xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + data);
  std::string zip = buat_zip(paket_xlsx({{"L", lembar}}, {}));
  const std::string nama = "xl/worksheets/sheet1.xml";
  // Overwrites four bytes in place, low byte first, so nothing in the archive moves and the other
  // offsets stay valid.
  auto tulis32 = [&](std::size_t p, uint32_t v) {
    for (int i = 0; i < 4; ++i) zip[p + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::size_t diubah = 0;
  // The uncompressed size is stored twice, in the local header and in the central directory. The
  // numbers are the distances from each signature to the size and to the name. Both copies are
  // changed so that they agree on 100 bytes, and the count of two below confirms that both were
  // found.
  for (auto [tanda, ukuran, nama_di] :
       {std::tuple{std::string("PK\x03\x04", 4), 22, 30}, std::tuple{std::string("PK\x01\x02", 4), 24, 46}}) {
    for (std::size_t p = zip.find(tanda); p != std::string::npos; p = zip.find(tanda, p + 4)) {
      if (zip.compare(p + nama_di, nama.size(), nama) != 0) continue;
      tulis32(p + ukuran, 100);
      ++diubah;
    }
  }
  ASSERT_EQ(diubah, 2u);
  // Cut to the claimed 100 bytes, the XML breaks off before its end. The only sheet is thus left
  // out, which leaves a workbook without sheets rather than an unreadable one.
  auto h = baca(zip);
  ASSERT_FALSE(h);
  EXPECT_EQ(h.pesan(), PESAN_TANPA_LEMBAR);
}

// ---------------------------------------------------------------- damaged input never crashes

void periksa_tanpa_runtuh(const std::string& isi, std::string_view nama) {
  // Damaged input may be refused or read, but a refusal must carry one of the known messages and a
  // result must hold at least one sheet.
  auto h = baca(isi, nama);
  if (!h) {
    const std::string& p = h.pesan();
    EXPECT_TRUE(p == PESAN_TIDAK_TERBACA || p == PESAN_TANPA_LEMBAR || p.starts_with("Lembar \"")) << p;
    return;
  }
  ASSERT_FALSE(h->empty());
  // CSV rows may differ in length, since each line is split on its own, so the check for equal
  // widths applies to workbooks only.
  if (nama.ends_with(".csv")) return;
  for (const auto& l : *h) {
    // Every row of the used range has the same length.
    std::size_t lebar = 0;
    for (const auto& b : l.baris) {
      // Rows above the first value are empty vectors and have no width to compare.
      if (b.empty()) continue;
      if (lebar == 0) lebar = b.size();
      EXPECT_EQ(b.size(), lebar);
    }
  }
}

// Damages the text in one of three ways: cuts it at a random point, overwrites one to eight bytes,
// or copies a slice of up to 16 bytes to another place. An empty text is returned as it is,
// because the remainder by its size would divide by zero.
std::string acak(std::string s, std::mt19937& g) {
  if (s.empty()) return s;
  switch (g() % 3) {
    case 0: s.resize(g() % s.size()); break;
    case 1:
      for (int i = 1 + static_cast<int>(g() % 8); i > 0; --i) s[g() % s.size()] = static_cast<char>(g());
      break;
    default: {
      const std::size_t p = g() % s.size();
      s.insert(p, s.substr(g() % s.size(), 1 + g() % 16));
    }
  }
  return s;
}

TEST(TahanRusak, BerkasDiacakTidakMeruntuhkan) {
  // The fixed seed makes a failure repeatable. One generator serves all cases in turn, so adding
  // or reordering cases changes the damage done to those that come later.
  std::mt19937 g(20240101);
  // Kept short for every run; set POLTEVRA_PUTARAN_ACAK to shake harder
  // (for instance under a sanitizer build).
  const char* diminta = std::getenv("POLTEVRA_PUTARAN_ACAK");
  const int putaran = diminta ? std::atoi(diminta) : 150;
  // Whole files, damaged as bytes.
  const std::pair<std::string, std::string> berkas[] = {
      {baca_berkas("contoh.xls"), "x.xls"},
      {baca_berkas("contoh.xlsx"), "x.xlsx"},
      {baca_berkas("contoh.ods"), "x.ods"},
      {"No;Uraian;\"Sat\";Vol\r\n1;\"Galian \"\"tanah\"\"\";m3;12,5\n", "x.csv"},
  };
  for (const auto& [isi, nama] : berkas)
    for (int i = 0; i < putaran; ++i) periksa_tanpa_runtuh(acak(isi, g), nama);

  // Parts damaged inside an intact archive, so the parsers see them.
  const Bagian paket[] = {
      paket_xlsx({{"L", lembar_xlsx("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\">"
                                    "<v>45292.5</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>x</t></is></c></row>")}},
                 {"<t>Beton</t>"}),
      paket_xlsb({{"L", bin_lembar([](std::string& s) {
                     baris_xlsb(s, 0);
                     rekaman(s, 0x07, sel_xlsb(0, 0).u32(0));
                     rekaman(s, 0x05, sel_xlsb(1, 1).f64(45292.5));
                     rekaman(s, 0x06, sel_xlsb(2, 0).lebar("teks"));
                     rekaman(s, 0x0D, Rek().u32(0).u32(6));
                   })}},
                 {"Beton"}),
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
       {"content.xml", dokumen_ods("<table:table table:name=\"L\"><table:table-row table:number-rows-repeated=\"3\">"
                                   "<table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"float\" "
                                   "office:value=\"2.5\"/><table:table-cell office:value-type=\"string\"><text:p>a"
                                   "<text:s text:c=\"2\"/>b</text:p></table:table-cell></table:table-row>"
                                   "</table:table>")}},
  };
  for (const auto& b : paket) {
    for (int i = 0; i < putaran * 2; ++i) {
      // Starts from a fresh copy each round, so damage does not pile up. One random part is
      // changed and the archive is then built anew, which keeps its sizes and checksums
      // consistent; damage to the finished archive would mostly be stopped before the parsers.
      Bagian rusak = b;
      auto& bagian = rusak[g() % rusak.size()].second;
      bagian = acak(bagian, g);
      periksa_tanpa_runtuh(buat_zip(rusak), "x.xlsx");
    }
  }
}

}  // namespace
