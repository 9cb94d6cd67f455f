#include "dasar/normal.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <charconv>
#include <cmath>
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

// A word that may take the number after it: letters only, at most 2 bytes,
// and not the unit of a length ("15 mm 20 mm" is two lengths).
bool awalan_pendek(std::string_view kata) {
  if (kata.empty() || kata.size() > 2 || kata == SATUAN_NORMAL.substr(1)) return false;
  for (std::size_t i = 0; i < kata.size();) {
    Titik t = baca_titik(kata, i);
    if (!huruf(t.c)) return false;
    i += t.panjang;
  }
  return true;
}

constexpr std::array<std::string_view, 21> KATA_HENTI = {
    "pekerjaan", "pek", "untuk", "dan", "dengan", "yang", "di", "ke", "dari", "m",     "m2",
    "m3",        "kg",  "bh",    "buah", "unit", "ls", "titik", "1", "tebal", "t",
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

std::string normalkan_uraian(std::string_view teks) {
  // Lower-casing also turns invalid UTF-8 into U+FFFD, so the patterns
  // below always see valid text.
  std::string s = huruf_kecil(teks);
  if (auto r = pola_ukuran().ganti_semua(s, "${1}x${2}")) s = std::move(*r);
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
    if (awal_angka && boleh_sambung) {
      keluar.back() += *k;
      boleh_sambung = false;
      continue;
    }
    keluar.emplace_back(*k);
    boleh_sambung = awalan_pendek(*k);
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

}  // namespace inti
