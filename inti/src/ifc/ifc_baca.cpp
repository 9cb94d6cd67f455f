/*
 * Parses the text of a STEP file into a `ModelStep` and reads IFC facts from it: attributes,
 * coordinates, units and the instances that are building elements. `baca_model_step` moves one
 * cursor through the DATA section, and `urai_nilai`, `urai_daftar` and `urai_bertipe` call each
 * other for nested values. Values and texts are stored in blocks owned by the model, so instances
 * hold mere pointers and spans that live no longer than the model. Open lists share a stack per
 * thread until they close. The unit and classification functions work on the finished model and
 * follow references by instance number.
 */
#include "ifc/ifc_baca.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>

namespace inti {

namespace {

constexpr std::string_view kAwalStep = "ISO-10303-21";
// Limits for the size of one storage block, counted in values rather than bytes; `baca_model_step`
// picks a size between them from the length of the text.
constexpr std::size_t kBlokNilaiMin = 256;
constexpr std::size_t kBlokNilaiMaks = 1 << 16;
// Lists nest only a few levels in real files; a hostile file must not exhaust the stack.
constexpr int kDaftarTerdalam = 64;
// The number of bytes quoted on either side of the position in an error message.
constexpr std::size_t kSekitarGalat = 30;

// Handed out by reference where an attribute is absent or a typed value does not hold exactly one
// member, so callers can test the kind without a null check.
const NilaiStep kNilaiKosong{};

// UTF-8 as written, with every invalid sequence replaced by U+FFFD.
void tambah_utf8_aman(std::string& out, std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    std::size_t n = 0;
    std::uint32_t kode = 0, min = 0;
    // The lead byte fixes the number of following bytes and the smallest code that length may
    // carry. The minimum catches overlong forms: E0 80 80 would decode to 0, below 0x800. Bytes
    // that cannot lead a sequence leave `n` at 0 and count as invalid.
    if (c >= 0xC2 && c <= 0xDF) n = 1, kode = c & 0x1F, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, kode = c & 0x0F, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, kode = c & 0x07, min = 0x10000;
    bool sah = n > 0 && i + n < s.size();
    for (std::size_t j = 1; sah && j <= n; ++j) {
      unsigned char d = static_cast<unsigned char>(s[i + j]);
      if ((d & 0xC0) != 0x80) sah = false;
      kode = (kode << 6) | (d & 0x3F);
    }
    if (sah && (kode < min || kode > 0x10FFFF || (kode >= 0xD800 && kode <= 0xDFFF))) sah = false;
    if (sah) {
      out.append(s.substr(i, n + 1));
      i += n + 1;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped after an error, so a valid character right behind it survives: E2
      // 82 41 becomes two U+FFFD and then "A".
      ++i;
    }
  }
}

// Appends one code point as UTF-8, for example U+00E9 as C3 A9. Surrogates and codes above
// 0x10FFFF have no UTF-8 form and become U+FFFD.
void tambah_kode(std::string& out, std::uint32_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
  if (c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool spasi(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool huruf(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char besar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Hands out `n` consecutive values from the current block. If they do not fit, a new block is
// started and the rest of the old one stays unused. Blocks are not resized, so pointers given out
// earlier remain valid; a request larger than the normal size gets a block of its own length.
NilaiStep* alokasi_nilai(ModelStep& m, std::size_t n) {
  if (n > m.sisa_nilai) {
    std::size_t ukuran = std::max(n, m.ukuran_blok);
    m.blok_nilai.emplace_back(new NilaiStep[ukuran]);
    m.ujung_nilai = m.blok_nilai.back().get();
    m.sisa_nilai = ukuran;
  }
  NilaiStep* p = m.ujung_nilai;
  m.ujung_nilai += n;
  m.sisa_nilai -= n;
  return p;
}

// Copies the text into the model without a terminating zero, so the length must be kept beside the
// pointer, as the callers do in `n`. An empty text needs no storage.
const char* simpan_teks(ModelStep& m, std::string_view s) {
  if (s.empty()) return "";
  if (s.size() > m.sisa_teks) {
    std::size_t ukuran = std::max(s.size(), m.ukuran_blok * sizeof(NilaiStep));
    m.blok_teks.emplace_back(new char[ukuran]);
    m.ujung_teks = m.blok_teks.back().get();
    m.sisa_teks = ukuran;
  }
  char* p = m.ujung_teks;
  std::memcpy(p, s.data(), s.size());
  m.ujung_teks += s.size();
  m.sisa_teks -= s.size();
  return p;
}

using EntriTipe = std::pair<const std::string, std::vector<std::uint32_t>>;

// Returns the one entry for a type name, creating it when needed. Instances and typed values point
// at the key's characters, and callers hold the entry's address, so entries must not move when
// others are added.
EntriTipe& internasi(ModelStep& m, std::string_view nama_besar) {
  auto it = m.per_tipe.find(nama_besar);
  if (it == m.per_tipe.end()) it = m.per_tipe.emplace(std::string(nama_besar), std::vector<std::uint32_t>{}).first;
  return *it;
}

// Decodes the escapes of a quoted text (control directives of ISO 10303-21).
std::string dekode_teks(std::string_view s) {
  std::string hasil;
  hasil.reserve(s.size());
  std::size_t i = 0;
  // Every character is tested here because `angka_heksa` alone would also accept a leading plus
  // sign.
  auto heksa_pada = [&](std::size_t p, std::size_t n) -> std::optional<std::uint32_t> {
    if (p + n > s.size()) return std::nullopt;
    for (std::size_t j = 0; j < n; ++j)
      if (!std::isxdigit(static_cast<unsigned char>(s[p + j]))) return std::nullopt;
    return angka_heksa(s.substr(p, n));
  };
  while (i < s.size()) {
    std::string_view sisa = s.substr(i);
    bool x2 = sisa.starts_with("\\X2\\"), x4 = sisa.starts_with("\\X4\\");
    if (x2 || x4) {
      std::size_t lebar = x2 ? 4 : 8;
      std::size_t p = i + 4;
      std::vector<std::uint32_t> unit;
      while (true) {
        if (s.substr(p).starts_with("\\X0\\")) {
          p += 4;
          break;
        }
        if (s.size() - p < 4) break;
        auto v = heksa_pada(p, lebar);
        if (!v) break;
        unit.push_back(*v);
        p += lebar;
      }
      if (x2) {
        for (std::size_t j = 0; j < unit.size(); ++j) {
          std::uint32_t u = unit[j];
          if (u >= 0xD800 && u <= 0xDBFF && j + 1 < unit.size() && unit[j + 1] >= 0xDC00 && unit[j + 1] <= 0xDFFF) {
            // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600. A half without its partner goes to `tambah_kode` and becomes U+FFFD.
            tambah_kode(hasil, 0x10000 + ((u - 0xD800) << 10) + (unit[j + 1] - 0xDC00));
            ++j;
          } else {
            tambah_kode(hasil, u);
          }
        }
      } else {
        for (auto u : unit) tambah_kode(hasil, u);
      }
      i = p;
      continue;
    }
    if (sisa.size() >= 5 && sisa.starts_with("\\X\\")) {
      // The two hex digits are the code point itself, so \X\E9 gives U+00E9. If they are not hex,
      // the five characters vanish from the result.
      auto v = heksa_pada(i + 3, 2);
      if (v) tambah_kode(hasil, *v);
      i += 5;
      continue;
    }
    if (sisa.size() >= 4 && sisa.starts_with("\\S\\")) {
      // Shifts the character into the upper half: "i" is 0x69, plus 0x80 gives 0xE9.
      tambah_kode(hasil, static_cast<unsigned char>(sisa[3]) + 128u);
      i += 4;
      continue;
    }
    if (sisa.size() >= 4 && sisa[0] == '\\' && sisa[1] == 'P' && sisa[3] == '\\') {
      i += 4;
      continue;
    }
    if (sisa.starts_with("\\\\")) {
      hasil += '\\';
      i += 2;
      continue;
    }
    hasil += s[i];
    ++i;
  }
  // Bytes outside the directives were copied unchanged and need not be valid UTF-8, hence this
  // last pass over the whole result.
  std::string aman;
  aman.reserve(hasil.size());
  tambah_utf8_aman(aman, hasil);
  return aman;
}

// Collects the members of all lists currently open. Each level remembers where its part begins and
// cuts back to that point when it ends. The members move to the model only when a list closes,
// because nested lists allocate in between and would break up the consecutive storage. One stack
// per thread keeps parallel parses apart.
thread_local std::vector<NilaiStep> tumpuk_daftar;

Hasil<NilaiStep> urai_nilai(ModelStep& m, KursorStep& k, int dalam);
Hasil<NilaiStep> urai_bertipe(ModelStep& m, KursorStep& k, int dalam, EntriTipe*& tipe);

Hasil<NilaiStep> urai_daftar(ModelStep& m, KursorStep& k, int dalam) {
  // Expects the cursor on the opening parenthesis. Typed values pass their depth on, so nested
  // type names count towards the limit as well.
  if (dalam >= kDaftarTerdalam) return galat_step(k, "daftar bersarang paling dalam 64 tingkat");
  ++k.pos;
  std::size_t awal = tumpuk_daftar.size();
  // Moves this level's members into consecutive model storage and removes them from the stack. An
  // empty list gets a null pointer and length 0.
  auto selesai = [&]() {
    NilaiStep v;
    v.jenis = JenisNilai::Daftar;
    std::size_t n = tumpuk_daftar.size() - awal;
    v.n = static_cast<std::uint32_t>(n);
    NilaiStep* p = n ? alokasi_nilai(m, n) : nullptr;
    if (n) std::copy(tumpuk_daftar.begin() + static_cast<std::ptrdiff_t>(awal), tumpuk_daftar.end(), p);
    v.anggota = p;
    tumpuk_daftar.resize(awal);
    return v;
  };
  while (true) {
    lewati_spasi_step(k);
    // Catches the empty list, and also a comma directly before the parenthesis: (1,2,) gives two
    // members.
    if (k.lihat() == ')') {
      ++k.pos;
      return selesai();
    }
    auto anggota = urai_nilai(m, k, dalam + 1);
    if (!anggota) {
      // Leaves the stack as this call found it, so the levels above still see only their own
      // members.
      tumpuk_daftar.resize(awal);
      return anggota;
    }
    tumpuk_daftar.push_back(*anggota);
    lewati_spasi_step(k);
    char c = k.lihat();
    if (c == ',') {
      ++k.pos;
    } else if (c == ')') {
      ++k.pos;
      return selesai();
    } else {
      tumpuk_daftar.resize(awal);
      return galat_step(k, "',' atau ')'");
    }
  }
}

// A type name and its parenthesised list; the list is returned and the
// interned entry of the name is set.
Hasil<NilaiStep> urai_bertipe(ModelStep& m, KursorStep& k, int dalam, EntriTipe*& tipe) {
  // Names of up to 128 characters are put into upper case in this buffer without a heap
  // allocation. Counting goes on past the end, so `n` shows whether the longer route below is
  // needed.
  std::array<char, 128> buf{};
  std::string panjang;
  std::size_t n = 0, awal = k.pos;
  while (true) {
    char d = k.lihat();
    if (!(huruf(d) || digit(d) || d == '_')) break;
    if (n < buf.size()) buf[n] = besar(d);
    ++n;
    ++k.pos;
  }
  std::string_view nama_besar;
  if (n <= buf.size()) {
    nama_besar = std::string_view(buf.data(), n);
  } else {
    panjang.assign(k.data.substr(awal, n));
    for (auto& d : panjang) d = besar(d);
    nama_besar = panjang;
  }
  lewati_spasi_step(k);
  if (k.lihat() != '(') return galat_step(k, "'(' sesudah nama tipe");
  auto isi = urai_daftar(m, k, dalam);
  // The name is registered only after its list has parsed. Names used just inside values, such as
  // IFCLENGTHMEASURE, get an entry too, but its list stays empty because only `baca_model_step`
  // adds instance numbers.
  if (isi) tipe = &internasi(m, nama_besar);
  return isi;
}

// Takes the longest run of characters that can occur in a number and then requires the whole run
// to be one. The caller has seen a digit or a sign, so the run is not empty and `run.back()` is
// allowed.
Hasil<NilaiStep> urai_angka(KursorStep& k) {
  std::size_t awal = k.pos;
  while (true) {
    char c = k.lihat();
    if (digit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e') ++k.pos;
    else break;
  }
  std::string_view run = k.data.substr(awal, k.pos - awal);
  std::string tulis;
  std::string_view baca = run;
  // STEP writes reals with a bare point. A zero is put behind it before conversion: "2." becomes
  // "2.0", and "2.E3" becomes "2.0E3", which reads as 2000.
  bool perlu_ubah = run.back() == '.' || run.find(".E") != std::string_view::npos ||
                    run.find(".e") != std::string_view::npos;
  if (perlu_ubah) {
    tulis.assign(run);
    if (tulis.back() == '.') {
      tulis += '0';
    } else {
      for (std::size_t p = 0; (p = tulis.find('.', p)) != std::string::npos; ++p)
        if (p + 1 < tulis.size() && (tulis[p + 1] == 'E' || tulis[p + 1] == 'e')) tulis.insert(p + 1, "0");
    }
    baca = tulis;
  }
  // `std::from_chars` does not accept a leading plus, so it is removed. The second test keeps
  // "+-5" from passing as -5 afterwards.
  if (!baca.empty() && baca[0] == '+') {
    baca.remove_prefix(1);
    if (!baca.empty() && (baca[0] == '+' || baca[0] == '-')) return galat_step(k, "angka");
  }
  NilaiStep v;
  v.jenis = JenisNilai::Angka;
  double x = 0;
  auto [ujung, ec] = std::from_chars(baca.data(), baca.data() + baca.size(), x);
  // The conversion must reach the end of the run; "1-2" stops after the 1 and is an error.
  if (baca.empty() || ec != std::errc() || ujung != baca.data() + baca.size()) {
    // Out of range still reads as the nearest representable value, as strtod does.
    if (ec == std::errc::result_out_of_range && ujung == baca.data() + baca.size()) {
      x = std::strtod(std::string(baca).c_str(), nullptr);
    } else {
      return galat_step(k, "angka");
    }
  }
  v.angka = x;
  return v;
}

// The first character after spaces and comments decides the kind of value, and the cursor ends
// just behind it. `dalam` counts the lists around the value and is passed on unchanged;
// `urai_daftar` raises it for its members.
Hasil<NilaiStep> urai_nilai(ModelStep& m, KursorStep& k, int dalam) {
  lewati_spasi_step(k);
  char c = k.lihat();
  NilaiStep v;
  if (c == '$') {
    ++k.pos;
    v.jenis = JenisNilai::Kosong;
    return v;
  }
  if (c == '*') {
    ++k.pos;
    v.jenis = JenisNilai::Turunan;
    return v;
  }
  if (c == '#') {
    ++k.pos;
    std::size_t awal = k.pos;
    std::uint64_t nomor = 0;
    bool lewat = false;
    while (digit(k.lihat())) {
      nomor = nomor * 10 + static_cast<std::uint64_t>(k.lihat() - '0');
      // Once the number exceeds 32 bits it is pinned just above the limit, so that further digits
      // cannot overflow the 64-bit counter. The flag then makes the reference an error.
      if (nomor > 0xFFFFFFFFull) lewat = true, nomor = 0x100000000ull;
      ++k.pos;
    }
    if (k.pos == awal || lewat) return galat_step(k, "nomor referensi");
    v.jenis = JenisNilai::Ref;
    v.n = static_cast<std::uint32_t>(nomor);
    return v;
  }
  if (c == '(') return urai_daftar(m, k, dalam);
  if (c == '\'') {
    ++k.pos;
    std::size_t awal = k.pos;
    // The first pass finds the end of the text and notes whether it needs any conversion. Plain
    // ASCII without backslashes or doubled quotes is stored directly.
    bool ada_lolos = false;
    while (true) {
      if (k.pos >= k.data.size()) return galat_step(k, "akhir teks");
      char d = k.data[k.pos];
      if (d == '\'') {
        if (k.lihat(1) == '\'') {
          ada_lolos = true;
          k.pos += 2;
          continue;
        }
        break;
      }
      // Bytes from 0x80 up take the longer route as well, because `dekode_teks` replaces invalid
      // UTF-8.
      if (d == '\\' || static_cast<unsigned char>(d) >= 0x80) ada_lolos = true;
      ++k.pos;
    }
    std::string_view mentah = k.data.substr(awal, k.pos - awal);
    ++k.pos;
    v.jenis = JenisNilai::Teks;
    if (!ada_lolos) {
      v.teks = simpan_teks(m, mentah);
      v.n = static_cast<std::uint32_t>(mentah.size());
      return v;
    }
    // Doubled quotes are reduced first, so 'it''s' becomes it's, and the escapes are decoded
    // afterwards.
    std::string kumpul;
    kumpul.reserve(mentah.size());
    for (std::size_t i = 0; i < mentah.size(); ++i) {
      kumpul += mentah[i];
      if (mentah[i] == '\'' && i + 1 < mentah.size() && mentah[i + 1] == '\'') ++i;
    }
    std::string jadi = dekode_teks(kumpul);
    v.teks = simpan_teks(m, jadi);
    v.n = static_cast<std::uint32_t>(jadi.size());
    return v;
  }
  if (c == '"') {
    ++k.pos;
    // The characters between the double quotes are kept undecoded. If the closing quote is
    // missing, the value takes the rest of the text.
    std::size_t akhir = k.data.find('"', k.pos);
    if (akhir == std::string_view::npos) akhir = k.data.size();
    std::string_view isi = k.data.substr(k.pos, akhir - k.pos);
    k.pos = std::min(akhir + 1, k.data.size());
    v.jenis = JenisNilai::Teks;
    v.teks = simpan_teks(m, isi);
    v.n = static_cast<std::uint32_t>(isi.size());
    return v;
  }
  if (c == '.') {
    ++k.pos;
    // The name is stored without its points and outer spaces, so .MILLI. becomes MILLI and can be
    // compared directly.
    std::size_t akhir = k.data.find('.', k.pos);
    if (akhir == std::string_view::npos) akhir = k.data.size();
    std::string_view isi = k.data.substr(k.pos, akhir - k.pos);
    k.pos = std::min(akhir + 1, k.data.size());
    while (!isi.empty() && spasi(isi.front())) isi.remove_prefix(1);
    while (!isi.empty() && spasi(isi.back())) isi.remove_suffix(1);
    v.jenis = JenisNilai::Enum;
    v.teks = simpan_teks(m, isi);
    v.n = static_cast<std::uint32_t>(isi.size());
    return v;
  }
  if (digit(c) || c == '+' || c == '-') return urai_angka(k);
  if (huruf(c)) {
    EntriTipe* tipe = nullptr;
    auto isi = urai_bertipe(m, k, dalam, tipe);
    if (!isi) return isi;
    // A typed value is a pair: the name first, then its list. `nama_tipe` and `daftar` rely on
    // this order. For IFCLENGTHMEASURE(3.5) the second part is a list with the single number 3.5.
    // The name is not copied but points at the key in `per_tipe`.
    NilaiStep* pasangan = alokasi_nilai(m, 2);
    pasangan[0].jenis = JenisNilai::Teks;
    pasangan[0].teks = tipe->first.data();
    pasangan[0].n = static_cast<std::uint32_t>(tipe->first.size());
    pasangan[1] = *isi;
    v.jenis = JenisNilai::Bertipe;
    v.anggota = pasangan;
    return v;
  }
  return galat_step(k, "nilai");
}

// Walks a complex instance's parentheses without keeping its parts.
void lewati_kompleks(KursorStep& k) {
  // Starts on the opening parenthesis and stops behind the matching one. Parentheses inside quoted
  // text do not count; a doubled quote closes and reopens the text at once, so it needs no special
  // case. If the parentheses do not balance, the cursor ends at the end of the text and the caller
  // misses its semicolon.
  int dalam = 0;
  bool dalam_teks = false;
  while (k.pos < k.data.size()) {
    char c = k.data[k.pos++];
    if (dalam_teks) {
      if (c == '\'') dalam_teks = false;
      continue;
    }
    if (c == '\'') dalam_teks = true;
    else if (c == '(') ++dalam;
    else if (c == ')' && --dalam == 0) return;
  }
}

// Removes nested type names until a plain value is left. A typed value with no member or several
// has no single content and gives the empty value.
const NilaiStep& buka_bertipe(const NilaiStep* v) {
  while (v->jenis == JenisNilai::Bertipe) {
    auto isi = v->daftar();
    if (isi.size() != 1) return kNilaiKosong;
    v = &isi[0];
  }
  return *v;
}

}  // namespace

std::string_view NilaiStep::nama_tipe() const {
  return jenis == JenisNilai::Bertipe ? anggota[0].isi_teks() : std::string_view();
}

std::span<const NilaiStep> NilaiStep::daftar() const {
  if (jenis == JenisNilai::Daftar) return {anggota, n};
  // The length comes from the wrapped list, since the typed value itself does not set `n`.
  if (jenis == JenisNilai::Bertipe) return {anggota[1].anggota, anggota[1].n};
  return {};
}

void lewati_spasi_step(KursorStep& k) {
  while (k.pos < k.data.size()) {
    char c = k.data[k.pos];
    if (spasi(c)) {
      ++k.pos;
    } else if (c == '/' && k.lihat(1) == '*') {
      std::size_t akhir = k.data.find("*/", k.pos + 2);
      // A comment that is not closed swallows the rest of the text.
      k.pos = akhir == std::string_view::npos ? k.data.size() : akhir + 2;
    } else {
      return;
    }
  }
}

Galat galat_step(const KursorStep& k, std::string_view diharapkan) {
  // The position is a byte offset, limited to the text so that the excerpt can be cut even when
  // the cursor stands at its end.
  std::size_t pos = std::min(k.pos, k.data.size());
  std::size_t dari = pos > kSekitarGalat ? pos - kSekitarGalat : 0;
  std::size_t sampai = std::min(k.data.size(), pos + kSekitarGalat);
  std::string pesan = "STEP: diharapkan ";
  pesan += diharapkan;
  pesan += " di posisi " + std::to_string(pos) + " (\xC2\xAB";
  // The excerpt may begin or end in the middle of a character; the halves are replaced so that the
  // message stays valid UTF-8.
  tambah_utf8_aman(pesan, k.data.substr(dari, sampai - dari));
  pesan += "\xC2\xBB)";
  return Galat{pesan};
}

Hasil<NilaiStep> urai_nilai_step(ModelStep& m, KursorStep& k) { return urai_nilai(m, k, 0); }

void sisipkan_instansi(ModelStep& m, std::uint32_t nomor, InstansiStep inst) { m.instansi.sisip(nomor, inst); }

// Gives none for an empty text, a character that is not hex, or a value beyond 32 bits. The test
// after each digit keeps `v` small enough for the next shift. Leading zeros do no harm.
std::optional<std::uint32_t> angka_heksa(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = (v << 4) | static_cast<std::uint64_t>(d);
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

Hasil<ModelStep> baca_model_step(std::string_view teks) {
  if (teks.size() < kAwalStep.size() || !teks.starts_with(kAwalStep))
    return Galat{"Berkas bukan STEP (ISO-10303-21)."};
  std::size_t awal;
  // A DATA; at the start of a line is preferred, so the same word within a header line is not
  // mistaken for the section. The second search serves files without such a line break.
  if (auto p = teks.find("\nDATA;"); p != std::string_view::npos) awal = p + 6;
  else if (auto q = teks.find("DATA;"); q != std::string_view::npos) awal = q + 5;
  else return Galat{"Bagian DATA tidak ditemukan."};

  ModelStep m;
  // A text of 100000 bytes gives blocks of 12500 values. Below 2048 bytes the lower limit of 256
  // applies, above 524288 bytes the upper one of 65536.
  m.ukuran_blok = std::clamp(teks.size() / 8, kBlokNilaiMin, kBlokNilaiMaks);
  m.instansi.siapkan(teks.size() / 64);
  tumpuk_daftar.clear();
  KursorStep k{teks, awal};
  while (true) {
    lewati_spasi_step(k);
    // The end of the text is accepted like ENDSEC, provided the last instance was complete.
    if (k.pos >= teks.size() || teks.substr(k.pos, 6) == "ENDSEC") break;
    // With this check the value read next can only be a reference, so its `n` is the instance
    // number.
    if (k.lihat() != '#') return galat_step(k, "'#' awal entitas");
    auto nomor = urai_nilai_step(m, k);
    if (!nomor) return nomor.galat();
    lewati_spasi_step(k);
    if (k.lihat() != '=') return galat_step(k, "'='");
    ++k.pos;
    lewati_spasi_step(k);
    if (k.lihat() == '(') {
      lewati_kompleks(k);
      // A complex instance is stored under a type of its own without arguments. It is not entered
      // in `per_tipe`, so `instansi_bertipe` does not find it.
      sisipkan_instansi(m, nomor->n, InstansiStep{kTipeKompleks, {}});
    } else {
      if (!huruf(k.lihat())) {
        // Both ways lead to an error. Reading the value first lets a malformed one be reported for
        // what it is, and otherwise the position lies behind the value.
        auto v = urai_nilai_step(m, k);
        if (!v) return v.galat();
        return galat_step(k, "tipe entitas");
      }
      EntriTipe* tipe = nullptr;
      auto isi = urai_bertipe(m, k, 0, tipe);
      if (!isi) return isi.galat();
      tipe->second.push_back(nomor->n);
      // The arguments stay a view of the list in the model's blocks, and the type a view of the
      // interned name.
      sisipkan_instansi(m, nomor->n, InstansiStep{tipe->first, isi->daftar()});
    }
    lewati_spasi_step(k);
    if (k.lihat() != ';') return galat_step(k, "';'");
    ++k.pos;
  }
  // A file may list its instances in any order. Sorting makes the lists independent of it, so
  // `satuan_proyek_ifc` takes the project with the lowest number.
  for (auto& [_, daftar] : m.per_tipe) std::sort(daftar.begin(), daftar.end());
  return m;
}

const InstansiStep* cari_instansi(const ModelStep& m, std::uint32_t nomor) { return m.instansi.cari(nomor); }

std::string_view tipe_instansi(const ModelStep& m, std::uint32_t nomor) {
  const InstansiStep* i = cari_instansi(m, nomor);
  return i ? i->tipe : std::string_view();
}

// `tipe` must be in upper case, as the names are stored. The result is a view of the model's own
// list, and an unknown type gives an empty one.
std::span<const std::uint32_t> instansi_bertipe(const ModelStep& m, std::string_view tipe) {
  auto it = m.per_tipe.find(tipe);
  if (it == m.per_tipe.end()) return {};
  return it->second;
}

// The numbers come in the container's order; a caller that needs them ascending sorts them, as
// `klasifikasi_entitas_ifc` does.
std::vector<std::uint32_t> nomor_instansi(const ModelStep& m) {
  std::vector<std::uint32_t> hasil;
  hasil.reserve(m.instansi.size());
  for (const auto& [n, _] : m.instansi.semua()) hasil.push_back(n);
  return hasil;
}

// Attributes are counted from 1, so `argumen[0]` is attribute 1. Position 0 and positions past the
// end give the empty value instead of an error.
const NilaiStep& atribut(const InstansiStep& inst, std::size_t k) {
  return k >= 1 && k <= inst.argumen.size() ? inst.argumen[k - 1] : kNilaiKosong;
}

// Looks through type names, so 3.5 and IFCLENGTHMEASURE(3.5) both give 3.5. Other kinds give none;
// they are not converted.
std::optional<double> angka_step(const NilaiStep& v) {
  const NilaiStep& x = buka_bertipe(&v);
  if (x.jenis != JenisNilai::Angka) return std::nullopt;
  return x.angka;
}

std::optional<std::string_view> teks_step(const NilaiStep& v) {
  const NilaiStep& x = buka_bertipe(&v);
  if (x.jenis != JenisNilai::Teks) return std::nullopt;
  return x.isi_teks();
}

std::optional<std::string_view> enum_step(const NilaiStep& v) {
  const NilaiStep& x = buka_bertipe(&v);
  if (x.jenis != JenisNilai::Enum) return std::nullopt;
  return x.isi_teks();
}

// Accepts one reference or a list of them, in file order. Members that are not references, nested
// lists included, are passed over.
std::vector<std::uint32_t> rujukan_step(const NilaiStep& v) {
  std::vector<std::uint32_t> hasil;
  if (v.jenis == JenisNilai::Ref) {
    hasil.push_back(v.n);
  } else if (v.jenis == JenisNilai::Daftar) {
    for (const auto& a : v.daftar())
      if (a.jenis == JenisNilai::Ref) hasil.push_back(a.n);
  }
  return hasil;
}

// Follows the reference to a point and reads the list in its first attribute. Missing or
// non-numeric coordinates become 0, so the plane point (5,7) gives (5,7,0). The type of the
// instance is not checked; an absent instance or an empty list gives none.
std::optional<Titik3> koordinat_step(const ModelStep& m, const NilaiStep& v) {
  if (v.jenis != JenisNilai::Ref) return std::nullopt;
  const InstansiStep* i = cari_instansi(m, v.n);
  if (!i) return std::nullopt;
  const NilaiStep& a = atribut(*i, 1);
  if (a.jenis != JenisNilai::Daftar || a.n == 0) return std::nullopt;
  auto d = a.daftar();
  auto ke = [&](std::size_t j) { return j < d.size() ? angka_step(d[j]).value_or(0) : 0.0; };
  return Titik3{ke(0), ke(1), ke(2)};
}

namespace {

// Only consulted by `adalah_produk` for instances with neither placement nor shape; other types
// are recognised by their structure. The count must match the entries: with too few, empty names
// fill the end of the array.
constexpr std::array<std::string_view, 48> kKelasElemen = {
    "IFCBEAM",           "IFCBEAMSTANDARDCASE",  "IFCBUILDINGELEMENTPROXY", "IFCBUILDINGELEMENTPART",
    "IFCCHIMNEY",        "IFCCOLUMN",            "IFCCOLUMNSTANDARDCASE",   "IFCCOVERING",
    "IFCCURTAINWALL",    "IFCDOOR",              "IFCDOORSTANDARDCASE",     "IFCELEMENTASSEMBLY",
    "IFCFOOTING",        "IFCFURNISHINGELEMENT", "IFCFURNITURE",            "IFCMEMBER",
    "IFCMEMBERSTANDARDCASE", "IFCPILE",          "IFCPLATE",                "IFCPLATESTANDARDCASE",
    "IFCRAILING",        "IFCRAMP",              "IFCRAMPFLIGHT",           "IFCROOF",
    "IFCSHADINGDEVICE",  "IFCSLAB",              "IFCSLABSTANDARDCASE",     "IFCSLABELEMENTEDCASE",
    "IFCSTAIR",          "IFCSTAIRFLIGHT",       "IFCWALL",                 "IFCWALLSTANDARDCASE",
    "IFCWALLELEMENTEDCASE", "IFCWINDOW",         "IFCWINDOWSTANDARDCASE",   "IFCDISCRETEACCESSORY",
    "IFCFASTENER",       "IFCMECHANICALFASTENER", "IFCREINFORCINGBAR",      "IFCREINFORCINGMESH",
    "IFCTENDON",         "IFCFLOWSEGMENT",       "IFCFLOWFITTING",          "IFCFLOWTERMINAL",
    "IFCPIPESEGMENT",    "IFCDUCTSEGMENT",       "IFCSANITARYTERMINAL",     "IFCSPACE",
};

// Types that have the structure of a product but are not building elements, such as storeys,
// openings and grids. `bukan_elemen` adds whole families by parts of their names.
constexpr std::array<std::string_view, 27> kBukanElemen = {
    "IFCSITE",          "IFCBUILDING",       "IFCBUILDINGSTOREY", "IFCOPENINGELEMENT",
    "IFCOPENINGSTANDARDCASE", "IFCANNOTATION", "IFCVIRTUALELEMENT", "IFCGRID",
    "IFCDISTRIBUTIONPORT", "IFCPORT",         "IFCSPATIALZONE",    "IFCEXTERNALSPATIALELEMENT",
    "IFCPROXY",         "IFCFACILITY",       "IFCBRIDGE",         "IFCROAD",
    "IFCRAILWAY",       "IFCMARINEFACILITY", "IFCALIGNMENT",      "IFCREFERENT",
    "IFCFACILITYPART",  "IFCSPATIALELEMENT", "IFCBRIDGEPART",     "IFCROADPART",
    "IFCRAILWAYPART",   "IFCFACILITYPARTCOMMON", "IFCVOIDINGFEATURE",
};

template <std::size_t N>
bool dalam_daftar(const std::array<std::string_view, N>& daftar, std::string_view s) {
  return std::find(daftar.begin(), daftar.end(), s) != daftar.end();
}

}  // namespace

// Recognises a product by its structure instead of its type name, so types absent from the lists
// are found too. It needs at least seven attributes, a 22-character identifier first, and a
// placement and a shape in positions 6 and 7 that are either empty or refer to the right kind of
// instance. A reference to an instance that does not exist has an empty type and fails.
bool adalah_produk(const ModelStep& m, const InstansiStep& inst) {
  if (inst.argumen.size() < 7 || inst.tipe.starts_with("IFCREL")) return false;
  auto gid = teks_step(atribut(inst, 1));
  if (!gid || gid->size() != 22) return false;
  const NilaiStep& tempat = atribut(inst, 6);
  const NilaiStep& rupa = atribut(inst, 7);
  if (tempat.jenis == JenisNilai::Ref) {
    if (!tipe_instansi(m, tempat.n).ends_with("PLACEMENT")) return false;
  } else if (tempat.jenis != JenisNilai::Kosong) {
    return false;
  }
  if (rupa.jenis == JenisNilai::Ref) {
    if (tipe_instansi(m, rupa.n) != "IFCPRODUCTDEFINITIONSHAPE") return false;
  } else if (rupa.jenis != JenisNilai::Kosong) {
    return false;
  }
  // One of the two references is proof enough. With both empty, only the known element types are
  // accepted.
  if (tempat.jenis == JenisNilai::Ref || rupa.jenis == JenisNilai::Ref) return true;
  return dalam_daftar(kKelasElemen, inst.tipe);
}

bool bukan_elemen(std::string_view t) {
  return dalam_daftar(kBukanElemen, t) || t.starts_with("IFCSTRUCTURAL") || t.starts_with("IFCGEOGRAPHIC") ||
         t.find("SPATIAL") != std::string_view::npos || t.starts_with("IFCLINEARPOSITIONING") ||
         t.starts_with("IFCALIGNMENT") || t.starts_with("IFCLINEARELEMENT");
}

namespace {

// Ends the recursion when units refer to each other in a circle. Depths 0 to 5 are followed;
// beyond that the unit has no factor.
constexpr int kRantaiSatuanMaks = 5;

struct Awalan {
  std::string_view nama;
  double faktor;
};
constexpr std::array<Awalan, 14> kAwalanSi = {{
    {"EXA", 1e18}, {"PETA", 1e15}, {"TERA", 1e12}, {"GIGA", 1e9}, {"MEGA", 1e6}, {"KILO", 1e3}, {"HECTO", 1e2},
    {"DECA", 10}, {"DECI", 0.1}, {"CENTI", 0.01}, {"MILLI", 0.001}, {"MICRO", 1e-6}, {"NANO", 1e-9}, {"PICO", 1e-12},
}};

}  // namespace

// Returns the factor that converts a value in unit `u` to the unprefixed SI unit, and to kilograms
// for mass. None means the instance is absent, of another type, incomplete or nested too deeply.
std::optional<double> satuan_model_ifc(const ModelStep& m, std::uint32_t u, int kedalaman) {
  if (kedalaman > kRantaiSatuanMaks) return std::nullopt;
  const InstansiStep* i = cari_instansi(m, u);
  if (!i) return std::nullopt;
  if (i->tipe == "IFCSIUNIT") {
    double p = 1;
    // Without a prefix the factor stays 1, and an unknown prefix name leaves it at 1 too.
    if (auto aw = enum_step(atribut(*i, 3)))
      for (const auto& a : kAwalanSi)
        if (a.nama == *aw) p = a.faktor;
    auto nama = enum_step(atribut(*i, 4));
    if (!nama) return std::nullopt;
    // Mass is counted in kilograms: KILO with GRAM gives 1000 × 0.001 = 1.
    if (*nama == "GRAM") return p * 0.001;
    // The prefix belongs to the metre, not to the area, so it is squared: MILLI gives 0.001 ×
    // 0.001 = 0.000001. Volumes cube it in the same way.
    if (*nama == "SQUARE_METRE") return p * p;
    if (*nama == "CUBIC_METRE") return p * p * p;
    return p;
  }
  if (i->tipe == "IFCCONVERSIONBASEDUNIT" || i->tipe == "IFCCONVERSIONBASEDUNITWITHOFFSET") {
    // Attribute 4 refers to a measure made of a number and its unit. A foot given as 304.8
    // millimetres yields 304.8 × 0.001 = 0.3048.
    const NilaiStep& f = atribut(*i, 4);
    if (f.jenis != JenisNilai::Ref) return std::nullopt;
    const InstansiStep* ukur = cari_instansi(m, f.n);
    if (!ukur) return std::nullopt;
    auto v = angka_step(atribut(*ukur, 1));
    if (!v) return std::nullopt;
    double g = 1;
    const NilaiStep& komp = atribut(*ukur, 2);
    // If the inner unit is missing or cannot be resolved, the number is used as it stands.
    if (komp.jenis == JenisNilai::Ref) g = satuan_model_ifc(m, komp.n, kedalaman + 1).value_or(1);
    return *v * g;
  }
  return std::nullopt;
}

// Goes from the project through attribute 9 to the unit assignment and its list. Whenever a link
// is missing, the defaults of `SatuanModel` remain, and a unit without a factor is skipped. If a
// kind is listed twice, the later one counts.
SatuanModel satuan_proyek_ifc(const ModelStep& m) {
  SatuanModel s;
  auto proyek = instansi_bertipe(m, "IFCPROJECT");
  if (proyek.empty()) return s;
  const InstansiStep* p = cari_instansi(m, proyek[0]);
  if (!p) return s;
  const NilaiStep& ua = atribut(*p, 9);
  if (ua.jenis != JenisNilai::Ref) return s;
  const InstansiStep* tugas = cari_instansi(m, ua.n);
  if (!tugas) return s;
  for (auto u : rujukan_step(atribut(*tugas, 1))) {
    const InstansiStep* unit = cari_instansi(m, u);
    if (!unit) continue;
    auto f = satuan_model_ifc(m, u, 0);
    if (!f) continue;
    auto jenis = enum_step(atribut(*unit, 2));
    // An empty optional equals no text, so a unit without a readable kind changes nothing.
    if (jenis == "LENGTHUNIT") s.panjang = *f;
    else if (jenis == "PLANEANGLEUNIT") s.sudut = *f;
  }
  return s;
}

// Combines the model's units with the numbers of its elements. Sorting first makes the element
// list ascending, whatever order the container gives.
KlasifikasiIfc klasifikasi_entitas_ifc(const ModelStep& m) {
  KlasifikasiIfc k;
  k.satuan = satuan_proyek_ifc(m);
  auto nomor = nomor_instansi(m);
  std::sort(nomor.begin(), nomor.end());
  for (auto n : nomor) {
    const InstansiStep* i = cari_instansi(m, n);
    // The structural test also lets through storeys, spatial zones and openings, so `bukan_elemen`
    // has to remove them afterwards.
    if (i && adalah_produk(m, *i) && !bukan_elemen(i->tipe)) k.elemen.push_back(n);
  }
  return k;
}

}  // namespace inti
