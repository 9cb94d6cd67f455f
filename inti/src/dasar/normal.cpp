#include "dasar/normal.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "dasar/lib.h"
#include "dasar/pola.h"

namespace inti {

namespace {

// One code point of a UTF-8 text; an invalid byte is read alone as -1.
struct Titik {
  UChar32 c;
  std::size_t panjang;
};

Titik baca_titik(std::string_view s, std::size_t i) {
  int32_t j = static_cast<int32_t>(i);
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), j, static_cast<int32_t>(s.size()), c);
  if (c < 0) return {-1, 1};
  return {c, static_cast<std::size_t>(j) - i};
}

bool spasi(UChar32 c) { return c >= 0 && spasi_unicode(static_cast<char32_t>(c)); }

bool huruf(UChar32 c) { return c >= 0 && u_isUAlphabetic(c); }

bool huruf_atau_angka(UChar32 c) {
  if (c < 0) return false;
  if (u_isUAlphabetic(c)) return true;
  auto kategori = u_charType(c);
  return kategori == U_DECIMAL_DIGIT_NUMBER || kategori == U_LETTER_NUMBER || kategori == U_OTHER_NUMBER;
}

bool apostrof(UChar32 c) { return c == 0x27 || c == 0x60 || c == 0x2019; }

const Pola& pola_ukuran() {
  static const Pola p = Pola::pasti(R"((\d+(?:[.,]\d+)?)\s*(?:cm|mm)?\s*[x×]\s*(\d+(?:[.,]\d+)?)\s*(?:cm|mm)?)");
  return p;
}

// A length written with its unit: one number, or a range whose unit follows
// its second number ("15 s.d. 30 cm", "2-2,5 meter"). A number right after a
// digit, a point, a size's x ("1 m x 2 m") or followed by an apostrophe (the
// running metre "m’") is no length.
// A section or grade written with a slash ("kolom 15/15", "balok 6/12",
// "pen 60/70") is the size its x writes ("15 x 15", "6 x 12"); a fraction
// ("1/2 bata", 3/16") keeps its slash: its denominator is one digit, or an
// inch mark follows.
const Pola& pola_ukuran_miring() {
  static const Pola p = Pola::pasti(R"((?<![\d,/])(\d{1,3})\s*/\s*(\d{2,3})(?![\d.,/]|\s*(?:"|\x{201d}|inch|inci)))");
  return p;
}

// A size in metres ("2,0 x 2,0 m", a box culvert) as the libraries print
// sizes, in centimetres ("200 cm x 200 cm").
const Pola& pola_ukuran_meter() {
  static const Pola p = Pola::pasti(R"((?<![\d.,])(\d+(?:[.,]\d+)?)\s*(?:m\s*)?[x\x{d7}]\s*(\d+(?:[.,]\d+)?)\s*m(?![\w'\x{2019}]))");
  return p;
}

const Pola& pola_panjang() {
  static const Pola p = Pola::pasti(
      R"((?<![\d.,×])(?<!\dx)(?<!\bx\s)(?:\d+(?:[.,]\d+)?\s*(?:-|–|s\.?\s?d\.?|s/d|sampai|hingga)\s*)?)"
      R"(\d+(?:[.,]\d+)?\s*(?:mm|cm|meter|m)(?![\w'’`]))");
  return p;
}

const Pola& pola_campuran() {
  static const Pola p = Pola::pasti(R"(\b(\d+)\s*(?:sp|pc|semen|kp)?\s*:\s*(\d+)\s*(?:pp|ps|pasir|sp)?\b)");
  return p;
}

constexpr std::pair<std::string_view, std::string_view> PECAHAN_TERCETAK[] = {
    {"\u00bc", " 1/4"}, {"\u00bd", " 1/2"}, {"\u00be", " 3/4"}};

// Inch sizes, written with the inch mark or the word (3", 3”, 3 inch, 3 inchi)
// become one token framed by "in" and "ch": in3ch, in3per4ch for 3/4",
// in1dan1per2ch for 1-1/2". A query and a description that write the size
// differently meet, and the substring test cannot find 3" inside 3/4" or
// 1/2" inside 1-1/2". The numerator is no longer a separate word, so the
// stop word "1" does not swallow it.
#define INCI R"(\s*(?:"|”|″|''|(?:inchi|inch|inci)\b))"
const Pola& pola_inci_campuran() {
  static const Pola p = Pola::pasti(R"((\d+)\s*[-\s]\s*(\d+)\s*/\s*(\d+))" INCI);
  return p;
}
const Pola& pola_inci_pecahan() {
  static const Pola p = Pola::pasti(R"((\d+)\s*/\s*(\d+))" INCI);
  return p;
}
const Pola& pola_inci() {
  static const Pola p = Pola::pasti(R"((\d+(?:[.,]\d+)?))" INCI);
  return p;
}
#undef INCI

bool angka_ascii(char c) { return c >= '0' && c <= '9'; }

// The number at the start of `t`: digits with at most one decimal point or
// comma and its digits; empty when `t` does not start with a digit.
std::string_view angka_di_awal(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && angka_ascii(t[i])) ++i;
  if (i > 0 && i + 1 < t.size() && (t[i] == ',' || t[i] == '.') && angka_ascii(t[i + 1]))
    for (++i; i < t.size() && angka_ascii(t[i]);) ++i;
  return t.substr(0, i);
}

std::string_view tanpa_spasi_awal(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  return t;
}

std::string_view tanpa_spasi_akhir(std::string_view t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// How many places the decimal point moves to write a unit in millimetres.
constexpr std::pair<std::string_view, std::size_t> SATUAN_PANJANG[] = {{"mm", 0}, {"cm", 1}, {"m", 3}, {"meter", 3}};
// Written apart from its number, as "9 mm" is read where sizes set goods apart.
constexpr std::string_view SATUAN_NORMAL = " mm";
// Digits after a point that group thousands ("1.500 mm"), not decimals.
constexpr std::size_t DIGIT_RIBUAN = 3;

// The number in millimetres, decimal comma, no zero that says nothing:
// "1,5" cm → "15", "0,75" mm → "0,75", "2,0" cm → "20", "1.500" mm → "1500".
std::string dalam_mm(std::string_view angka, std::size_t geser) {
  const std::size_t titik = angka.find_first_of(".,");
  std::string_view utuh = angka.substr(0, titik);
  std::string_view pecahan = titik == std::string_view::npos ? std::string_view() : angka.substr(titik + 1);
  const bool ribuan = titik != std::string_view::npos && angka[titik] == '.' && pecahan.size() == DIGIT_RIBUAN &&
                      utuh.front() != '0';
  std::string digit = std::string(utuh) + std::string(pecahan);
  std::size_t koma = ribuan ? digit.size() : utuh.size();
  koma += geser;
  if (digit.size() < koma) digit.append(koma - digit.size(), '0');
  std::string depan = digit.substr(0, koma), belakang = digit.substr(koma);
  depan.erase(0, std::min(depan.find_first_not_of('0'), depan.size()));
  if (depan.empty()) depan = "0";
  belakang.erase(std::min(belakang.find_last_not_of('0') + 1, belakang.size()));
  return belakang.empty() ? depan : depan + "," + belakang;
}

// One length match of `pola_panjang`, read: the first number of a range
// (empty for one number), what joins the range, the number and its unit.
struct BacaanPanjang {
  std::string_view awal, pemisah, angka, satuan;
  std::size_t geser = 0;
};

std::optional<BacaanPanjang> baca_panjang(std::string_view t) {
  BacaanPanjang b;
  std::string_view angka = angka_di_awal(t);
  std::string_view sisa = tanpa_spasi_awal(t.substr(angka.size()));
  if (const std::size_t p = sisa.find_first_of("0123456789"); p != std::string_view::npos) {
    b.awal = angka;
    b.pemisah = tanpa_spasi_akhir(sisa.substr(0, p));
    angka = angka_di_awal(sisa.substr(p));
    sisa = tanpa_spasi_awal(sisa.substr(p + angka.size()));
  }
  b.angka = angka;
  for (auto [satuan, geser] : SATUAN_PANJANG)
    if (sisa == satuan) {
      b.satuan = satuan;
      b.geser = geser;
      return b;
    }
  return std::nullopt;
}

// "1 m" and "1 meter" count the work in running metres (“Pemasangan 1 m
// pipa”) far more often than they measure it.
bool hitungan_meter(const BacaanPanjang& b) { return b.awal.empty() && b.geser == 3 && b.angka == "1"; }

// A length in the normal form: millimetres ("15 mm"); a range keeps what
// joins it.
std::string panjang_normal(const BacaanPanjang& b) {
  std::string r;
  if (!b.awal.empty()) r = dalam_mm(b.awal, b.geser) + std::string(SATUAN_NORMAL) + " " + std::string(b.pemisah) + " ";
  return r + dalam_mm(b.angka, b.geser) + std::string(SATUAN_NORMAL);
}

// Every length of a lower-case text in the normal form, whichever unit it
// was written in; a text the engine cannot read stays as it is.
std::string samakan_panjang(const std::string& s) {
  auto cocok = pola_panjang().semua_cocok(s);
  if (!cocok || cocok->empty()) return s;
  std::string r;
  std::size_t sebelum = 0;
  for (auto [mulai, akhir] : *cocok) {
    r.append(s, sebelum, mulai - sebelum);
    const std::string_view t(s.data() + mulai, akhir - mulai);
    auto b = baca_panjang(t);
    if (b && !hitungan_meter(*b))
      r += panjang_normal(*b);
    else
      r += t;
    sebelum = akhir;
  }
  r.append(s, sebelum);
  return r;
}

// The markers that name what the number after them is ("K 225" a grade,
// "D 13" a bar, "DN 100" a pipe): they take it as one word. Any other short
// word stays apart: "t = 10 cm" is a thickness and "KM 20x20" a room.
constexpr std::string_view KATA_SAMBUNG[] = {"k", "fc", "d", "dn", "pn"};
// The diameter marks a description prints ("\u00f8 60 cm", "\u2205 > 15 cm"),
// written as the word.
constexpr std::string_view TANDA_DIAMETER[] = {"\u00f8", "\u2205", "\u2300"};
constexpr std::string_view KATA_DIAMETER = "diameter";
// "12 Watt" and "12 W" print one lamp.
constexpr std::string_view SATUAN_WATT_PANJANG = "watt";
constexpr std::string_view SATUAN_WATT = "w";

bool awalan_pendek(std::string_view kata) {
  return std::find(std::begin(KATA_SAMBUNG), std::end(KATA_SAMBUNG), kata) != std::end(KATA_SAMBUNG);
}

bool tanda_diameter(std::string_view kata) {
  return std::find(std::begin(TANDA_DIAMETER), std::end(TANDA_DIAMETER), kata) != std::end(TANDA_DIAMETER);
}

// Digits grouped by thousands points ("9.000", "2.000"), as one number.
bool angka_ribuan(std::string_view kata) {
  const std::size_t titik = kata.find('.');
  if (titik == std::string_view::npos || titik == 0 || titik > DIGIT_RIBUAN) return false;
  for (std::size_t i = 0; i < kata.size(); ++i) {
    const bool tempat_titik = i >= titik && (i - titik) % (DIGIT_RIBUAN + 1) == 0;
    if (tempat_titik ? kata[i] != '.' : !angka_ascii(kata[i])) return false;
  }
  return (kata.size() - titik) % (DIGIT_RIBUAN + 1) == 0;
}

std::string tanpa_titik(std::string_view kata) {
  std::string r;
  for (char c : kata)
    if (c != '.') r.push_back(c);
  return r;
}

// "x" alone joins a size the patterns did not read ("15 x 20 x 40 cm").
constexpr std::array<std::string_view, 23> KATA_HENTI = {
    "pekerjaan", "pek", "untuk", "dan", "dengan", "yang", "di",    "ke", "dari",  "m",        "m2",
    "m3",        "kg",  "bh",    "buah", "unit",  "ls",  "titik", "1",  "tebal", "t", "diameter", "x",
};

bool kata_henti(std::string_view kata) {
  for (auto k : KATA_HENTI)
    if (k == kata) return true;
  return false;
}

using TabelSinonim = std::unordered_map<std::string_view, std::vector<std::string>>;

const TabelSinonim& tabel_sinonim() {
  static const TabelSinonim t = {
      {"urugan", {"urug", "uruk", "timbun"}},
      {"urug", {"urug", "uruk", "timbun"}},
      {"urukan", {"uruk", "urug", "timbun"}},
      {"uruk", {"uruk", "urug", "timbun"}},
      {"timbunan", {"timbun", "uruk", "urug"}},
      {"timbun", {"timbun", "uruk", "urug"}},
      {"kedalaman", {"kedalaman", "sedalam"}},
      {"dalam", {"dalam", "sedalam"}},
      {"pondasi", {"pondasi", "fondasi"}},
      {"fondasi", {"fondasi", "pondasi"}},
      {"kali", {"kali", "belah"}},
      {"pembesian", {"penulangan", "tulangan", "besi"}},
      {"besi", {"besi", "tulangan", "bjt"}},
      {"tulangan", {"tulangan", "penulangan"}},
      {"polos", {"polos", "bjtp"}},
      {"ulir", {"ulir", "bjts"}},
      {"kloset", {"kloset", "closet"}},
      {"closet", {"closet", "kloset"}},
      {"wc", {"closet", "kloset", "wc"}},
      {"plafon", {"plafon"}},
      {"plafond", {"plafon"}},
      {"gypsum", {"gypsum", "gipsum"}},
      {"gipsum", {"gypsum", "gipsum"}},
      {"septictank", {"septi", "biofil"}},
      {"septic", {"septi", "biofil"}},
      {"septik", {"septi", "biofil"}},
      {"genteng", {"genteng", "genting"}},
      {"genting", {"genteng", "genting"}},
      {"kusen", {"kusen", "kosen"}},
      {"kosen", {"kusen", "kosen"}},
      {"begisting", {"bekisting"}},
      {"bekesting", {"bekisting"}},
      {"cetakan", {"bekisting", "cetakan"}},
      {"rabat", {"rabat", "lantai kerja"}},
      {"anstamping", {"aanstamping", "batu kosong"}},
      {"aanstamping", {"aanstamping", "batu kosong"}},
      {"lapangan", {"lapangan", "lahan", "permukaan", "lokasi"}},
      {"cor", {"cor", "beton"}},
      {"pengecoran", {"beton", "cor"}},
      {"pengecatan", {"cat"}},
      {"keramik", {"keramik", "ubin"}},
      {"galian", {"gali"}},
      // "pemasangan" (the annex's word for laying masonry) holds the root
      // only as "masang".
      {"pasangan", {"pasang", "masang"}},
      {"pas", {"pasang", "masang"}},
      {"plesteran", {"plester"}},
      {"bata", {"bata"}},
      {"hebel", {"ringan", "hebel", "aac"}},
      {"bataringan", {"ringan"}},
      // The annexes print a sheet pile as "turap"; "bored pile" keeps "pile".
      {"sheet", {"turap"}},
      {"sheetpile", {"turap"}},
      {"pile", {"pile", "turap"}},
  };
  return t;
}

// K grades are converted only inside this range of K numbers.
constexpr double K_TERKECIL = 100.0;
constexpr double K_TERBESAR = 600.0;
// f'c in MPa per K (kg/cm²) used by the conversion.
constexpr double FC_PER_K = 0.083;

// The number after "k", read with a decimal point and exponent only.
std::optional<double> angka_k(std::string_view sisa) {
  if (sisa.empty()) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(sisa.data(), sisa.data() + sisa.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != sisa.data() + sisa.size()) return std::nullopt;
  return v;
}

}  // namespace

constexpr std::size_t GESER_METER_KE_CM = 2;

std::string ukuran_meter_dalam_cm(const std::string& s) {
  const auto cocok = pola_ukuran_meter().semua_cocok(s);
  if (!cocok || cocok->empty()) return s;
  std::string hasil;
  std::size_t sampai = 0;
  for (auto [mulai, akhir] : *cocok) {
    const std::string_view bagian = std::string_view(s).substr(mulai, akhir - mulai);
    const auto a = pola_ukuran_meter().tangkap(bagian, 1), b = pola_ukuran_meter().tangkap(bagian, 2);
    if (!a || !b) continue;
    hasil.append(s, sampai, mulai - sampai);
    hasil += dalam_mm(*a, GESER_METER_KE_CM) + " cm x " + dalam_mm(*b, GESER_METER_KE_CM) + " cm";
    sampai = akhir;
  }
  hasil.append(s, sampai, std::string::npos);
  return hasil;
}

std::string normalkan_uraian(std::string_view teks) {
  // Lower-casing also turns invalid UTF-8 into U+FFFD, so the patterns
  // below always see valid text.
  std::string s = ukuran_meter_dalam_cm(huruf_kecil(teks));
  if (auto r = pola_ukuran_miring().ganti_semua(s, "${1} x ${2}")) s = std::move(*r);
  // The blank after the size keeps the next word its own ("30x30 unpolished").
  if (auto r = pola_ukuran().ganti_semua(s, "${1}x${2} ")) s = std::move(*r);
  s = samakan_panjang(s);
  if (auto r = pola_campuran().ganti_semua(s, " r${1}t${2} ")) s = std::move(*r);
  // A printed fraction reads as the typed one: ½ batu as 1/2 batu, 1½" as 1 1/2".
  for (auto [pecahan, tertulis] : PECAHAN_TERCETAK)
    for (std::size_t p; (p = s.find(pecahan)) != std::string::npos;) s.replace(p, pecahan.size(), tertulis);
  if (auto r = pola_inci_campuran().ganti_semua(s, " in${1}dan${2}per${3}ch ")) s = std::move(*r);
  if (auto r = pola_inci_pecahan().ganti_semua(s, " in${1}per${2}ch ")) s = std::move(*r);
  if (auto r = pola_inci().ganti_semua(s, " in${1}ch ")) s = std::move(*r);

  std::string bersih;
  bersih.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    Titik t = baca_titik(s, i);
    if (apostrof(t.c)) {
      // dropped without a blank: jum'at → jumat
    } else if (t.c == 0x2205 || t.c == 0x2300) {
      bersih += " \u00f8 ";
    } else if (huruf_atau_angka(t.c) || t.c == '.' || t.c == ',') {
      bersih.append(s, i, t.panjang);
    } else {
      bersih.push_back(' ');
    }
    i += t.panjang;
  }

  std::vector<std::string> keluar;
  bool boleh_sambung = false;
  PemecahKata kata(bersih);
  while (auto k = kata.berikutnya()) {
    bool awal_angka = (*k)[0] >= '0' && (*k)[0] <= '9';
    std::string w = angka_ribuan(*k) ? tanpa_titik(*k) : tanda_diameter(*k) ? std::string(KATA_DIAMETER) : std::string(*k);
    if (w == SATUAN_WATT_PANJANG) w = SATUAN_WATT;
    // "2,0 ton" weighs what "2 ton" does.
    if (const auto koma = w.find(','); awal_angka && koma != std::string::npos && koma > 0 &&
        std::all_of(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(koma), angka_ascii) &&
        w.find_first_not_of('0', koma + 1) == std::string::npos && koma + 1 < w.size())
      w.erase(koma);
    // "ø10" typed as one word: the mark, then its number.
    if (const auto tanda = TANDA_DIAMETER[0]; w.size() > tanda.size() && w.starts_with(tanda) && angka_ascii(w[tanda.size()])) {
      keluar.emplace_back(KATA_DIAMETER);
      w.erase(0, tanda.size());
      awal_angka = true;
      boleh_sambung = false;
    }
    if (awal_angka && boleh_sambung) {
      keluar.back() += w;
      boleh_sambung = false;
      continue;
    }
    keluar.push_back(w);
    boleh_sambung = awalan_pendek(w);
  }

  std::string hasil;
  for (const auto& k : keluar) {
    if (!hasil.empty()) hasil.push_back(' ');
    hasil += k;
  }
  return hasil;
}

std::vector<PanjangTertulis> panjang_tertulis(std::string_view teks) {
  std::string s = huruf_kecil(teks);
  if (auto r = pola_ukuran().ganti_semua(s, "${1}x${2}")) s = std::move(*r);
  std::vector<PanjangTertulis> hasil;
  auto cocok = pola_panjang().semua_cocok(s);
  if (!cocok) return hasil;
  for (auto [mulai, akhir] : *cocok) {
    auto b = baca_panjang(std::string_view(s).substr(mulai, akhir - mulai));
    if (!b || hitungan_meter(*b)) continue;
    for (auto angka : {b->awal, b->angka})
      if (!angka.empty())
        hasil.push_back({std::string(angka) + " " + std::string(b->satuan),
                         dalam_mm(angka, b->geser) + std::string(SATUAN_NORMAL)});
  }
  return hasil;
}

namespace {

// A number of a range with its unit ("1,5 m"), or a bare one whose unit the
// range's other end gives ("> 50 s.d 75 cm"). The libraries close a range
// with its bracket before the unit and mark the metre with a prime
// ("(0 - <2,64)m'", "> 1 s.d. 2 m'"), and open its upper end with "<" after
// the joining word ("0 s.d. < 2,6 m").
#define ANGKA_SATUAN R"((\d+(?:[.,]\d+)?)\s*\)?\s*(mm|cm|meter|m)?['’]?(?![\w'’]))"
const Pola& pola_rentang_dua() {
  static const Pola p = Pola::pasti(R"((>|≥)?\s*)" ANGKA_SATUAN
                                    R"(\s*(?:s\.?\s?d\.?|s/d|sampai|hingga|–|-)\s*(<|≤)?\s*)" ANGKA_SATUAN);
  return p;
}
const Pola& pola_rentang_satu() {
  static const Pola p = Pola::pasti(R"((>|≥|<|≤|s\.?\s?d\.?|s/d)\s*)" ANGKA_SATUAN);
  return p;
}
#undef ANGKA_SATUAN

std::optional<std::size_t> geser_satuan(std::string_view satuan) {
  for (auto [s, g] : SATUAN_PANJANG)
    if (s == satuan) return g;
  return std::nullopt;
}

// The groups 0…n of every match of `pola`, a group that took no part empty.
std::vector<std::vector<std::string>> tangkap_semua(const Pola& pola, std::string_view teks, int n) {
  std::vector<std::vector<std::string>> hasil;
  auto cocok = pola.semua_cocok(teks);
  if (!cocok) return hasil;
  for (auto [mulai, akhir] : *cocok) {
    const std::string_view t = teks.substr(mulai, akhir - mulai);
    std::vector<std::string> g;
    for (int i = 0; i <= n; ++i) g.push_back(pola.tangkap(t, i).value_or(""));
    hasil.push_back(std::move(g));
  }
  return hasil;
}

double angka_mm(std::string_view angka, std::size_t geser) {
  std::string t = dalam_mm(angka, geser);
  std::replace(t.begin(), t.end(), ',', '.');
  double v = 0;
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}

}  // namespace

std::optional<double> mm_dari_normal(std::string_view panjang) {
  if (!panjang.ends_with(SATUAN_NORMAL)) return std::nullopt;
  std::string t(panjang.substr(0, panjang.size() - SATUAN_NORMAL.size()));
  std::replace(t.begin(), t.end(), ',', '.');
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::vector<RentangPanjang> rentang_panjang(std::string_view teks) {
  const std::string s = huruf_kecil(teks);
  std::vector<RentangPanjang> hasil;
  for (const auto& g : tangkap_semua(pola_rentang_dua(), s, 6)) {
    const auto satuan_atas = geser_satuan(g[6]);
    if (!satuan_atas) continue;
    const auto satuan_bawah = g[3].empty() ? satuan_atas : geser_satuan(g[3]);
    hasil.push_back({angka_mm(g[2], *satuan_bawah), angka_mm(g[5], *satuan_atas), g[1] == ">", g[4] == "<"});
  }
  if (!hasil.empty()) return hasil;
  for (const auto& g : tangkap_semua(pola_rentang_satu(), s, 3)) {
    const auto satuan = geser_satuan(g[3]);
    if (!satuan) continue;
    const double v = angka_mm(g[2], *satuan);
    if (g[1] == ">" || g[1] == "\u2265")
      hasil.push_back({v, std::numeric_limits<double>::infinity(), g[1] == ">", false});
    else
      hasil.push_back({0, v, false, g[1] == "<"});
  }
  return hasil;
}

bool rentang_memuat_panjang(const RentangPanjang& r, double v) {
  const bool di_atas_bawah = r.bawah_terbuka ? v > r.bawah : v >= r.bawah;
  const bool di_bawah_atas = r.atas_terbuka ? v < r.atas : v <= r.atas;
  return di_atas_bawah && di_bawah_atas;
}

bool rentang_sepadan(const RentangPanjang& ketik, const RentangPanjang& cetak) {
  const double tak_hingga = std::numeric_limits<double>::infinity();
  if (ketik.atas == tak_hingga || cetak.atas == tak_hingga)
    return cetak.bawah <= ketik.bawah && ketik.atas <= cetak.atas;
  // Most of each lies in the other: "2,6 - < 5 m" typed is the row printed
  // "(2,64 - < 5,0)m'", not "(0 - < 2,64)m'" nor the long arm's "(0 - < 5,4)m'".
  const double bersama = std::min(ketik.atas, cetak.atas) - std::max(ketik.bawah, cetak.bawah);
  return bersama > 0 && 2 * bersama >= ketik.atas - ketik.bawah && 2 * bersama >= cetak.atas - cetak.bawah;
}

std::string pecah_kata(std::string_view teks, const std::vector<double>& mutu) {
  std::string hasil;
  PemecahKata kata(teks);
  while (auto k = kata.berikutnya()) {
    std::string ganti(*k);
    if (!mutu.empty() && k->front() == 'k') {
      auto v = angka_k(k->substr(1));
      if (v && *v >= K_TERKECIL && *v <= K_TERBESAR) {
        double sasaran = *v * FC_PER_K;
        double terbaik = mutu.front();
        for (double g : mutu)
          if (std::fabs(g - sasaran) < std::fabs(terbaik - sasaran)) terbaik = g;
        ganti = "fc" + angka_koma(terbaik);
      }
    }
    if (!hasil.empty()) hasil.push_back(' ');
    hasil += ganti;
  }
  return hasil;
}

std::optional<std::string_view> PemecahKata::berikutnya() {
  std::size_t i = 0;
  while (i < sisa_.size()) {
    Titik t = baca_titik(sisa_, i);
    if (!spasi(t.c)) break;
    i += t.panjang;
  }
  std::size_t awal = i;
  while (i < sisa_.size()) {
    Titik t = baca_titik(sisa_, i);
    if (spasi(t.c)) break;
    i += t.panjang;
  }
  if (awal == i) {
    sisa_ = {};
    return std::nullopt;
  }
  std::string_view kata = sisa_.substr(awal, i - awal);
  sisa_.remove_prefix(i);
  return kata;
}

std::optional<KataKunci> kata_kunci_berikutnya(PemecahKata& kata) {
  while (auto k = kata.berikutnya()) {
    // The comma that ends a phrase ("batu kosong, beda tinggi") is no part of the word.
    while (k->size() > 1 && k->back() == ',') k->remove_suffix(1);
    if (kata_henti(*k)) continue;
    const auto& tabel = tabel_sinonim();
    if (auto it = tabel.find(*k); it != tabel.end()) return KataKunci{std::string(*k), it->second};
    return KataKunci{std::string(*k), {std::string(*k)}};
  }
  return std::nullopt;
}

std::vector<KataKunci> daftar_kata_kunci(std::string_view teks) {
  std::vector<KataKunci> hasil;
  PemecahKata kata(teks);
  while (auto k = kata_kunci_berikutnya(kata)) hasil.push_back(std::move(*k));
  return hasil;
}

namespace {

// Roots shorter than this are left alone: stripping "jalan" to "jal" or
// "papan" to "pap" would find every word holding those letters.
constexpr std::size_t AKAR_MIN = 4;
// One-syllable roots take "penge-"/"menge-" ("pengecoran" from cor); only
// these, as "pengerukan" is peng- on keruk.
constexpr std::string_view AKAR_SATU_SUKU[] = {"cor", "cat", "bor", "las", "cek", "bom", "tik"};

bool vokal(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

bool huruf_latin_kecil(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

struct Awalan {
  std::string_view teks;
  // What the prefix took from the root before a vowel ("pem" + asang: p);
  // empty when it took nothing.
  std::string_view lebur = "";
};

// Prefixes by the root's first sound after them; the longest is tried first.
// The nasal ones (peng-, peny-, pem-, pen- and their me- forms) swallow the
// root's k, s, p or t before a vowel, which is restored.
constexpr Awalan AWALAN_NASAL[] = {{"peny", "s"}, {"meny", "s"}, {"peng", "k"}, {"meng", "k"},
                                   {"pem", "p"},  {"mem", "p"},  {"pen", "t"},  {"men", "t"}};
constexpr std::string_view AWALAN_POLOS[] = {"per", "ber", "ter", "pe", "me"};

// The word without its ending: -nya, then -kan or -an; -i only when a
// prefix came off too ("melapisi"), as many roots end in i ("besi").
std::string tanpa_akhiran(std::string w, bool berawalan) {
  const auto potong = [&](std::string_view akhir) {
    if (w.size() >= akhir.size() + AKAR_MIN && w.ends_with(akhir)) {
      w.erase(w.size() - akhir.size());
      return true;
    }
    return false;
  };
  potong("nya");
  if (!potong("kan") && !potong("an") && berawalan) potong("i");
  return w;
}

void tambah_unik(std::vector<std::string>& v, std::string s) {
  if (!s.empty() && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(std::move(s));
}

// The roots the word may have, each without prefix and ending.
std::vector<std::string> akar_calon(std::string_view w) {
  std::vector<std::string> akar;
  const auto tambah = [&](std::string_view awal, std::string_view sisa, bool berawalan) {
    std::string r = tanpa_akhiran(std::string(awal) + std::string(sisa), berawalan);
    if (r.size() >= AKAR_MIN) tambah_unik(akar, std::move(r));
  };
  for (std::string_view awal : {"penge", "menge"})
    if (w.starts_with(awal)) {
      const std::string_view sisa = w.substr(awal.size());
      for (std::string_view r : AKAR_SATU_SUKU)
        if (sisa.starts_with(r) && (sisa.size() == r.size() || sisa.substr(r.size()) == "an" || sisa.substr(r.size()) == "kan"))
          return {std::string(r)};
    }
  for (const auto& a : AWALAN_NASAL) {
    if (!w.starts_with(a.teks) || w.size() <= a.teks.size()) continue;
    const std::string_view sisa = w.substr(a.teks.size());
    if (vokal(sisa.front())) {
      // peng- and meng- come before a vowel root ("pengukuran": ukur) as
      // well as on one whose k they swallowed ("pengupasan": kupas).
      if (a.lebur == "k") tambah("", sisa, true);
      tambah(a.lebur, sisa, true);
    } else if (a.lebur != "s") {
      tambah("", sisa, true);
    }
    if (!akar.empty()) return akar;
  }
  // "di-" and "ke-" only with an ending ("kedalaman", "dipasangkan"):
  // "dinding" and "keramik" are roots.
  for (std::string_view awal : {"di", "ke"})
    if (w.starts_with(awal)) {
      const std::string sisa(w.substr(awal.size()));
      const std::string r = tanpa_akhiran(sisa, true);
      if (r != sisa && r.size() >= AKAR_MIN) return {r};
    }
  for (auto awal : AWALAN_POLOS) {
    if (!w.starts_with(awal) || w.size() <= awal.size()) continue;
    const std::string_view sisa = w.substr(awal.size());
    // per- and ber- before a vowel are pe- and be- on an r root ("perataan").
    if (awal.size() == 3 && vokal(sisa.front())) {
      tambah("r", sisa, true);
    } else if (awal.size() == 2 && (sisa.front() == 'r' || vokal(sisa.front()))) {
      continue;
    } else {
      tambah("", sisa, true);
    }
    if (!akar.empty()) return akar;
  }
  const std::string r = tanpa_akhiran(std::string(w), false);
  if (r != w) tambah_unik(akar, r);
  return akar;
}

// The root as its pe-/me- forms write it inside a word: pasang in
// "pemasangan" is masang, tebang in "penebangan" nebang.
std::string bentuk_nasal(std::string_view r) {
  if (r.size() < 2) return {};
  if (vokal(r.front())) return "ng" + std::string(r);
  if (!vokal(r[1])) return {};
  switch (r.front()) {
    case 'p': return "m" + std::string(r.substr(1));
    case 't': return "n" + std::string(r.substr(1));
    case 's': return "ny" + std::string(r.substr(1));
    case 'k': return "ng" + std::string(r.substr(1));
    default: return {};
  }
}

}  // namespace

std::string akar_kata(std::string_view kata) {
  if (!huruf_latin_kecil(kata)) return std::string(kata);
  auto akar = akar_calon(kata);
  return akar.empty() ? std::string(kata) : akar.front();
}

std::vector<std::string> bentuk_akar(std::string_view kata) {
  std::vector<std::string> bentuk;
  if (!huruf_latin_kecil(kata)) return bentuk;
  auto akar = akar_calon(kata);
  if (akar.empty()) akar.emplace_back(kata);
  for (const auto& r : akar) {
    if (r != kata) tambah_unik(bentuk, r);
    if (auto n = bentuk_nasal(r); n.size() >= AKAR_MIN && n != kata) tambah_unik(bentuk, std::move(n));
  }
  return bentuk;
}

}  // namespace inti
