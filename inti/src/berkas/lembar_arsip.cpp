// Zip archives in memory, streaming XML and the Office Open XML pieces
// that xlsx and xlsb share.
#include <expat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>

#include "berkas/lembar_dalam.h"
#include "berkas/zip_memori.h"

namespace inti::lembar_dalam {

// ---------------------------------------------------------------- archive

namespace {

// The smallest zip archive: an end-of-central-directory record.
constexpr std::size_t UKURAN_ZIP_MINIMUM = 22;
// XML_Parse takes its length as an int, so UraiXml::umpan cuts larger input into pieces of this
// size and the cast can never overflow.
constexpr std::size_t POTONGAN_BACA = 64 * 1024;

}  // namespace

// The constructor is private, hence the plain new. Once release() has run, the Arsip is the sole
// owner of the zip handle and its destructor must end it.
std::unique_ptr<Arsip> Arsip::buka(std::string_view isi, uint64_t batas_isi) {
  if (isi.size() < UKURAN_ZIP_MINIMUM) return nullptr;
  ZipMemori z = buka_zip_memori(isi);
  if (!z) return nullptr;
  return std::unique_ptr<Arsip>(new Arsip(z.release(), batas_isi));
}

// zip_discard frees the handle without writing anything back, which suits an archive that is only
// read.
Arsip::~Arsip() { zip_discard(z_); }

// Names match without regard to case, as in alirkan, so a part found here is also found when it is
// read.
bool Arsip::ada(const std::string& nama) const { return zip_name_locate(z_, nama.c_str(), ZIP_FL_NOCASE) >= 0; }

bool Arsip::alirkan(const std::string& nama, const std::function<bool(std::string_view)>& terima) const {
  const zip_int64_t indeks = zip_name_locate(z_, nama.c_str(), ZIP_FL_NOCASE);
  if (indeks < 0) return false;
  const auto ukuran = ukuran_entri_zip(z_, static_cast<zip_uint64_t>(indeks));
  // The size the archive claims bounds the inflate, and so does our own cap.
  if (!ukuran || *ukuran > MAKS_ISI_BAGIAN || melewati_batas()) return false;
  EntriZip f(zip_fopen_index(z_, static_cast<zip_uint64_t>(indeks), 0));
  if (!f) return false;
  // Each piece is counted before the check, so the piece that crosses the budget is never handed
  // over. The count is never lowered: a part read twice counts twice, and once the budget is
  // exceeded every later call stops at the test above. Reaching the budget exactly is still
  // allowed. A caller may already have taken some pieces when the answer is false.
  return alirkan_entri_zip(f.get(), *ukuran, [&](std::string_view potong) {
           terurai_ += potong.size();
           return !melewati_batas() && terima(potong);
         }) == AkhirEntri::utuh;
}

// Collects the pieces from alirkan and drops a partly read text on failure, so a caller never sees
// a truncated part.
std::optional<std::string> Arsip::baca(const std::string& nama) const {
  std::string isi;
  bool ok = alirkan(nama, [&](std::string_view potong) {
    isi.append(potong);
    return true;
  });
  if (!ok) return std::nullopt;
  return isi;
}

// ---------------------------------------------------------------- XML

namespace {

// Expat puts this character between namespace URI and local name. It cannot occur in an XML name,
// so the last one is always the boundary, even when the URI itself contains one.
constexpr char PEMISAH_NS = '|';

// "namespace|local" split at the last separator; local names hold none.
std::pair<std::string_view, std::string_view> pisah_nama(const char* nama) {
  std::string_view s(nama);
  auto p = s.rfind(PEMISAH_NS);
  // Expat passes a name that has no namespace without a separator.
  if (p == std::string_view::npos) return {std::string_view(), s};
  return {s.substr(0, p), s.substr(p + 1)};
}

// The user data expat hands to every callback. It lives inside UraiXml and expat keeps its
// address, so that object must not be copied or moved while the parser exists.
struct KonteksXml {
  PendengarXml* pendengar;
  XML_Parser parser;
  bool berhenti = false;
};

// XML_FALSE makes the stop final, and XML_Parse then reports an error. Expat may still deliver a
// few events after the stop, such as the end of an empty element, so the callbacks test `berhenti`
// first and the listener hears nothing more.
void henti(KonteksXml* k) {
  if (k->berhenti) return;
  k->berhenti = true;
  XML_StopParser(k->parser, XML_FALSE);
}

void XMLCALL saat_awal(void* data, const XML_Char* nama, const XML_Char** atribut) {
  auto* k = static_cast<KonteksXml*>(data);
  if (k->berhenti) return;
  auto [ns, lokal] = pisah_nama(nama);
  if (!k->pendengar->awal(ns, lokal, AtributXml(atribut))) henti(k);
}

void XMLCALL saat_akhir(void* data, const XML_Char* nama) {
  auto* k = static_cast<KonteksXml*>(data);
  if (k->berhenti) return;
  auto [ns, lokal] = pisah_nama(nama);
  if (!k->pendengar->akhir(ns, lokal)) henti(k);
}

// Expat may split one run of text over several calls, for instance at a piece boundary or an
// entity, so a listener has to append rather than assign. The characters are not null-terminated;
// only `n` bounds them.
void XMLCALL saat_teks(void* data, const XML_Char* s, int n) {
  auto* k = static_cast<KonteksXml*>(data);
  if (k->berhenti) return;
  if (!k->pendengar->teks(std::string_view(s, static_cast<std::size_t>(n)))) henti(k);
}

// Workbook parts never carry a document type; one here is refused so that
// no entity can be declared at all.
void XMLCALL saat_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  henti(static_cast<KonteksXml*>(data));
}

class UraiXml {
 public:
  explicit UraiXml(PendengarXml& p) : parser_(XML_ParserCreateNS(nullptr, PEMISAH_NS)) {
    k_.pendengar = &p;
    k_.parser = parser_;
    // Creation gives null when memory runs out; umpan then answers false and the destructor skips
    // the free.
    if (!parser_) return;
    XML_SetUserData(parser_, &k_);
    XML_SetElementHandler(parser_, saat_awal, saat_akhir);
    XML_SetCharacterDataHandler(parser_, saat_teks);
    XML_SetStartDoctypeDeclHandler(parser_, saat_doctype);
  }
  ~UraiXml() {
    if (parser_) XML_ParserFree(parser_);
  }
  UraiXml(const UraiXml&) = delete;
  UraiXml& operator=(const UraiXml&) = delete;

  // Passes one piece of the document to expat; `akhir` marks the last. 150,000 bytes go in as
  // 65,536, 65,536 and 18,928, and only the final call carries the end mark, because expat takes
  // no more input after it.
  bool umpan(std::string_view potong, bool akhir) {
    if (!parser_ || k_.berhenti) return false;
    while (potong.size() > POTONGAN_BACA) {
      if (XML_Parse(parser_, potong.data(), static_cast<int>(POTONGAN_BACA), XML_FALSE) != XML_STATUS_OK) return false;
      potong.remove_prefix(POTONGAN_BACA);
    }
    return XML_Parse(parser_, potong.data(), static_cast<int>(potong.size()), akhir ? XML_TRUE : XML_FALSE) ==
               XML_STATUS_OK &&
           !k_.berhenti;
  }

 private:
  XML_Parser parser_;
  KonteksXml k_{};
};

}  // namespace

// Expat's list alternates names and values and ends with a null. The first match wins. An
// attribute without a prefix has no namespace, not even the default one, so a non-empty
// `akhiran_ns` skips it. The returned pointer is expat's own and holds only during the callback;
// copy the value to keep it.
const char* AtributXml::cari(std::string_view lokal, std::string_view akhiran_ns) const {
  for (const char** a = a_; a && a[0]; a += 2) {
    auto [ns, l] = pisah_nama(a[0]);
    if (l == lokal && (akhiran_ns.empty() || ns.ends_with(akhiran_ns))) return a[1];
  }
  return nullptr;
}

bool urai_teks_xml(std::string_view xml, PendengarXml& pendengar) {
  UraiXml u(pendengar);
  return u.umpan(xml, true);
}

// When the listener stops, umpan answers false, which also ends the inflating in alirkan. The
// empty last call tells expat that the document is over; without it, a part cut off inside an open
// element would pass as complete.
bool urai_bagian(const Arsip& arsip, const std::string& nama, PendengarXml& pendengar) {
  UraiXml u(pendengar);
  if (!arsip.alirkan(nama, [&](std::string_view potong) { return u.umpan(potong, false); })) return false;
  return u.umpan({}, true);
}

// ---------------------------------------------------------------- numbers

std::string_view potong_xml(std::string_view s) {
  constexpr std::string_view spasi = " \t\r\n";
  auto a = s.find_first_not_of(spasi);
  // A text of blanks alone becomes empty; without this return, substr would throw on the npos
  // position.
  if (a == std::string_view::npos) return {};
  auto b = s.find_last_not_of(spasi);
  return s.substr(a, b - a + 1);
}

// The whole trimmed text must be digits: "12" gives 12, while "", "-1", "+1", "12a" and a value
// beyond 64 bits give nothing.
std::optional<uint64_t> baca_cacah(std::string_view s) {
  s = potong_xml(s);
  uint64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> baca_desimal(std::string_view s) {
  s = potong_xml(s);
  // from_chars refuses a leading plus sign, so it is removed first. The conversion ignores the
  // locale, so the decimal mark is always a point.
  if (s.starts_with('+')) s.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// ---------------------------------------------------------------- relations

namespace {

// Keeps the trailing slash so that names can be appended directly: "xl/workbook.xml" gives "xl/",
// and a name without a folder gives an empty text.
std::string folder_bagian(const std::string& bagian) {
  auto p = bagian.rfind('/');
  return p == std::string::npos ? std::string() : bagian.substr(0, p + 1);
}

// Joins a relation target to the folder of its source part, resolving "." and "..".
std::string gabung_jalur(const std::string& folder, std::string_view target) {
  std::string jalur = target.starts_with('/') ? std::string(target.substr(1)) : folder + std::string(target);
  std::replace(jalur.begin(), jalur.end(), '\\', '/');
  std::vector<std::string> bagian;
  std::size_t awal = 0;
  // With folder "xl/worksheets/" and target "../sharedStrings.xml", the list grows to xl,
  // worksheets, loses its last entry at "..", and ends as "xl/sharedStrings.xml". Empty segments
  // from doubled or trailing slashes are dropped.
  while (awal <= jalur.size()) {
    auto p = jalur.find('/', awal);
    std::string seg = jalur.substr(awal, p == std::string::npos ? std::string::npos : p - awal);
    if (seg == "..") {
      // A ".." above the archive root is ignored, so the result never climbs out of it.
      if (!bagian.empty()) bagian.pop_back();
    } else if (!seg.empty() && seg != ".") {
      bagian.push_back(seg);
    }
    if (p == std::string::npos) break;
    awal = p + 1;
  }
  std::string hasil;
  for (std::size_t i = 0; i < bagian.size(); ++i) hasil += (i ? "/" : "") + bagian[i];
  return hasil;
}

// Gathers the relations of one part by id, with targets already resolved against that part's
// folder.
class PendengarRelasi : public PendengarXml {
 public:
  explicit PendengarRelasi(std::string folder) : folder_(std::move(folder)) {}
  std::map<std::string, Relasi> relasi;

  bool awal(std::string_view, std::string_view lokal, const AtributXml& a) override {
    if (lokal != "Relationship") return true;
    const char* id = a.cari("Id");
    const char* tipe = a.cari("Type");
    const char* target = a.cari("Target");
    const char* mode = a.cari("TargetMode");
    // An incomplete entry is skipped and parsing goes on, so it does not cost the other relations.
    if (!id || !tipe || !target) return true;
    // External targets lie outside the archive and name no part in it.
    if (mode && std::string_view(mode) == "External") return true;
    // When an id occurs twice, the later entry replaces the earlier one.
    relasi[id] = Relasi{tipe, gabung_jalur(folder_, target)};
    return true;
  }
  bool akhir(std::string_view, std::string_view) override { return true; }

 private:
  std::string folder_;
};

}  // namespace

// The relations of "xl/workbook.xml" are looked up in "xl/_rels/workbook.xml.rels". An empty
// `bagian` stands for the package itself and leads to "_rels/.rels".
std::optional<std::map<std::string, Relasi>> baca_relasi(const Arsip& arsip, const std::string& bagian) {
  const std::string folder = folder_bagian(bagian);
  const std::string berkas = bagian.substr(folder.size());
  const std::string nama_rels = folder + "_rels/" + berkas + ".rels";
  // Checked separately because urai_bagian answers false for a missing part and a damaged one
  // alike.
  if (!arsip.ada(nama_rels)) return std::map<std::string, Relasi>{};
  PendengarRelasi p(folder);
  if (!urai_bagian(arsip, nama_rels, p)) return std::nullopt;
  return std::move(p.relasi);
}

// Only the last segment is compared, since the transitional and strict variants of the format use
// different URI prefixes. The slash test keeps a longer word that merely ends in `jenis` from
// matching; the size test keeps its index in range.
bool relasi_jenis(const Relasi& r, std::string_view jenis) {
  const std::string_view t = r.tipe;
  return t.size() > jenis.size() && t.ends_with(jenis) && t[t.size() - jenis.size() - 1] == '/';
}

// Damaged relations, or none leading to an existing part, fall back to the usual workbook names,
// the XML one first.
std::string bagian_buku(const Arsip& arsip) {
  if (auto rel = baca_relasi(arsip, "")) {
    for (const auto& [id, r] : *rel)
      if (relasi_jenis(r, "officeDocument") && arsip.ada(r.target)) return r.target;
  }
  for (const char* bawaan : {"xl/workbook.xml", "xl/workbook.bin"})
    if (arsip.ada(bawaan)) return bawaan;
  return {};
}

// ---------------------------------------------------------------- number formats

bool format_bawaan_tanggal(uint32_t id) {
  // Built-in ids carry no format code in the file, so they are told apart by number. 27 to 36 and
  // 50 to 58 are dates in East Asian locales; the gap from 37 to 44 holds number and accounting
  // formats.
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Looks for a date or time letter outside literal text. "yyyy-mm" is a date at its first letter.
// "0.0\" days\"" is not, because the quoted part is skipped, nor is "[Red]0", whose d stands in
// brackets. An unclosed quote or bracket makes the code no date.
bool format_kode_tanggal(std::string_view kode) {
  for (std::size_t i = 0; i < kode.size(); ++i) {
    const char c = kode[i];
    if (c == '"') {
      auto tutup = kode.find('"', i + 1);
      if (tutup == std::string_view::npos) return false;
      i = tutup;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is shown as it stands
    } else if (c == '[') {
      auto tutup = kode.find(']', i + 1);
      if (tutup == std::string_view::npos) return false;
      std::string_view isi = kode.substr(i + 1, tutup - i - 1);
      // [h], [mm], [ss]: elapsed time; anything else is a colour, locale or condition.
      if (!isi.empty() && isi.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
      i = tutup;
    } else {
      // The cast matters: tolower is undefined for the negative char values that UTF-8 bytes can
      // have.
      switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 's': return true;
        default: break;
      }
    }
  }
  return false;
}

// A custom code wins over the built-in meaning of the same id. A style index outside the list
// counts as no date.
bool GayaAngka::tanggal(uint64_t indeks_gaya) const {
  if (indeks_gaya >= format_sel.size()) return false;
  const uint32_t id = format_sel[indeks_gaya];
  if (auto it = format_kustom.find(id); it != format_kustom.end()) return format_kode_tanggal(it->second);
  return format_bawaan_tanggal(id);
}

// ---------------------------------------------------------------- texts and errors

namespace {

int nilai_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of an "_xHHHH_" escape at position i, if there is one.
std::optional<uint32_t> escape_di(std::string_view s, std::size_t i) {
  // An escape is exactly seven characters, with a small x and four hex digits of either case.
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return std::nullopt;
  uint32_t v = 0;
  for (std::size_t j = i + 2; j < i + 6; ++j) {
    int h = nilai_hex(s[j]);
    if (h < 0) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(h);
  }
  return v;
}

constexpr uint32_t PENGGANTI = 0xFFFD;

}  // namespace

// Encodes without checking, so callers must replace lone surrogates first, as the two functions
// below do. 0x20AC takes the three-byte branch and gives E2 82 AC.
void tambah_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string utf8_dari_utf16(std::u16string_view unit) {
  std::string out;
  out.reserve(unit.size());
  for (std::size_t i = 0; i < unit.size(); ++i) {
    uint32_t c = unit[i];
    // A high unit followed by a low one forms one code point: D83D DE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600. The extra step of `i` keeps the low unit from being read again as a lone
    // surrogate.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < unit.size() && unit[i + 1] >= 0xDC00 && unit[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = PENGGANTI;
    }
    tambah_utf8(out, c);
  }
  return out;
}

std::string urai_escape_ooxml(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // Decoded output is never scanned again. "_x005F_x0041_" therefore gives "_" for the first
    // seven characters and copies the rest, ending as the literal "_x0041_".
    auto v = escape_di(s, i);
    if (!v) {
      out.push_back(s[i++]);
      continue;
    }
    i += 7;
    uint32_t c = *v;
    if (c >= 0xD800 && c <= 0xDBFF) {
      auto rendah = escape_di(s, i);
      // A character above 0xFFFF is written as two escapes in a row. The second is consumed only
      // if it is a low surrogate; otherwise the next round reads it on its own.
      if (rendah && *rendah >= 0xDC00 && *rendah <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*rendah - 0xDC00);
        i += 7;
      } else {
        c = PENGGANTI;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = PENGGANTI;
    }
    tambah_utf8(out, c);
  }
  return out;
}

NilaiSel nilai_teks_galat(std::string_view teks) {
  static constexpr std::pair<std::string_view, JenisGalatSel> tabel[] = {
      {"#DIV/0!", JenisGalatSel::bagi_nol}, {"#N/A", JenisGalatSel::tak_tersedia},  {"#NAME?", JenisGalatSel::nama},
      {"#NULL!", JenisGalatSel::null_},     {"#NUM!", JenisGalatSel::angka},        {"#REF!", JenisGalatSel::referensi},
      {"#VALUE!", JenisGalatSel::nilai},    {"#GETTING_DATA", JenisGalatSel::data}, {"#DATA!", JenisGalatSel::data},
  };
  // The match is exact, case included; an unknown error text is kept as a text cell, so nothing is
  // lost.
  for (const auto& [t, j] : tabel)
    if (teks == t) return SelGalat{j};
  return SelTeks{std::string(teks)};
}

// RkNumber: 30 bits of an integer or of a double's top, maybe scaled by 100.
NilaiSel nilai_rk(uint32_t rk) {
  // Bit 0 asks for division by 100, bit 1 marks an integer; the other 30 bits are the value.
  const bool kali_seratus = rk & 1u;
  if (rk & 2u) {
    // Shifting the signed value keeps the sign. 0x134B has both flags set and holds 1234, giving
    // 12.34.
    const int32_t n = static_cast<int32_t>(rk) >> 2;
    if (!kali_seratus) return SelBulat{n};
    return SelPecahan{static_cast<double>(n) / 100.0};
  }
  // The flag bits are cleared and the rest becomes the upper half of a double whose lower half is
  // zero: 0x3FF00000 gives 1.0, and 0x3FF00001 gives 0.01.
  double x = std::bit_cast<double>(static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32);
  if (kali_seratus) x /= 100.0;
  return SelPecahan{x};
}

// An unlisted code gives nothing, which leaves the decision to the calling reader.
std::optional<JenisGalatSel> galat_dari_kode(uint8_t kode) {
  switch (kode) {
    case 0x00: return JenisGalatSel::null_;
    case 0x07: return JenisGalatSel::bagi_nol;
    case 0x0F: return JenisGalatSel::nilai;
    case 0x17: return JenisGalatSel::referensi;
    case 0x1D: return JenisGalatSel::nama;
    case 0x24: return JenisGalatSel::angka;
    case 0x2A: return JenisGalatSel::tak_tersedia;
    case 0x2B: return JenisGalatSel::data;
    default: return std::nullopt;
  }
}

}  // namespace inti::lembar_dalam
