/*
 * Compiles UTF-8 patterns with PCRE2 and runs them for matching, group capture, replacement and
 * listing of matches. A compiled pattern sits in a `Kode` behind a shared pointer, so copies of a
 * `Pola` use the same one and the last holder frees it. The match calls write their offsets into
 * one block per thread, and these must be read before the next call on that thread overwrites
 * them. Offsets are bytes, not characters. Engine errors while matching come back as an empty
 * optional.
 */
#include "dasar/pola.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace inti {

struct Pola::Kode {
  pcre2_code* kode = nullptr;
  ~Kode() { pcre2_code_free(kode); }
};

namespace {

constexpr uint32_t OPSI_POLA = PCRE2_UTF | PCRE2_UCP;
// Enough pairs for every pattern of the program; a pattern with more groups
// still matches, only the extra groups cannot be read.
constexpr uint32_t PASANGAN_OVEKTOR = 16;

struct DataCocok {
  // Pair 0 is the whole match, so groups 1 to 15 can be read.
  pcre2_match_data* md = pcre2_match_data_create(PASANGAN_OVEKTOR, nullptr);
  ~DataCocok() { pcre2_match_data_free(md); }
};

pcre2_match_data* data_cocok() {
  thread_local DataCocok d;
  return d.md;
}

std::string teks_galat(int kode) {
  PCRE2_UCHAR buf[256];
  // Negative for an unknown code or a message longer than the buffer; the bare number is then
  // reported.
  int n = pcre2_get_error_message(kode, buf, sizeof buf);
  if (n < 0) return "galat " + std::to_string(kode);
  return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

PCRE2_SPTR ptr(std::string_view s) { return reinterpret_cast<PCRE2_SPTR>(s.data()); }

}  // namespace

Hasil<Pola> Pola::kompilasi(std::string_view pola) {
  int kode_galat = 0;
  PCRE2_SIZE posisi = 0;
  pcre2_code* k = pcre2_compile(ptr(pola), pola.size(), OPSI_POLA, &kode_galat, &posisi, nullptr);
  if (!k) return gagal(teks_galat(kode_galat) + " (posisi " + std::to_string(posisi) + ")");
  // JIT only speeds matching up; without it the interpreter gives the same results.
  pcre2_jit_compile(k, PCRE2_JIT_COMPLETE);
  auto kode = std::make_shared<Kode>();
  kode->kode = k;
  Pola p;
  p.kode_ = std::move(kode);
  return p;
}

Pola Pola::pasti(std::string_view pola) {
  auto h = kompilasi(pola);
  if (!h) throw std::logic_error("pola tetap tidak dapat dikompilasi: " + h.pesan());
  return std::move(*h);
}

std::optional<bool> Pola::cocok(std::string_view teks) const {
  int rc = pcre2_match(kode_->kode, ptr(teks), teks.size(), 0, 0, data_cocok(), nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) return std::nullopt;
  // Zero also arrives here: the pattern matched but has more groups than the block has pairs.
  return true;
}

std::optional<std::string> Pola::tangkap(std::string_view teks, int grup) const {
  pcre2_match_data* md = data_cocok();
  int rc = pcre2_match(kode_->kode, ptr(teks), teks.size(), 0, 0, md, nullptr);
  if (rc < 0 || grup < 0 || static_cast<uint32_t>(grup) >= PASANGAN_OVEKTOR) return std::nullopt;
  // `rc` is the highest group that took part plus one: `(a)|(b)` on "a" gives 2, so group 2 is
  // refused. With `rc` 0 all pairs are filled.
  if (rc > 0 && grup >= rc) return std::nullopt;
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
  PCRE2_SIZE awal = ov[2 * grup], akhir = ov[2 * grup + 1];
  // A group skipped below the highest one is marked unset, which differs from a group that matched
  // empty text.
  if (awal == PCRE2_UNSET || akhir < awal) return std::nullopt;
  return std::string(teks.substr(awal, akhir - awal));
}

std::optional<std::string> Pola::ganti_semua(std::string_view teks, std::string_view pengganti) const {
  constexpr uint32_t opsi = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  // A first guess: 10 bytes of text get 84. If that is too small, the second pass uses the length
  // the engine reported.
  std::string keluar(teks.size() * 2 + 64, '\0');
  for (int coba = 0; coba < 2; ++coba) {
    PCRE2_SIZE panjang = keluar.size();
    int rc = pcre2_substitute(kode_->kode, ptr(teks), teks.size(), 0, opsi, data_cocok(), nullptr, ptr(pengganti),
                              pengganti.size(), reinterpret_cast<PCRE2_UCHAR*>(keluar.data()), &panjang);
    if (rc >= 0) {
      keluar.resize(panjang);
      return keluar;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) return std::nullopt;
    // `panjang` now holds the size the result needs.
    keluar.assign(panjang, '\0');
  }
  return std::nullopt;
}

std::optional<std::vector<std::pair<std::size_t, std::size_t>>> Pola::semua_cocok(std::string_view teks) const {
  std::vector<std::pair<std::size_t, std::size_t>> hasil;
  pcre2_match_data* md = data_cocok();
  PCRE2_SIZE mulai = 0;
  // The end itself is a valid start, since an empty match can lie there: `a*` on "baa" gives
  // [0,0), [1,3), [3,3).
  while (mulai <= teks.size()) {
    // The whole text is passed with a start offset, so look-behind and \b still see what precedes
    // `mulai`.
    int rc = pcre2_match(kode_->kode, ptr(teks), teks.size(), mulai, 0, md, nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) return std::nullopt;
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    hasil.emplace_back(ov[0], ov[1]);
    if (ov[1] > ov[0]) {
      mulai = ov[1];
      continue;
    }
    // An empty match: go on after the next whole character.
    mulai = ov[1] + 1;
    while (mulai < teks.size() && (static_cast<unsigned char>(teks[mulai]) & 0xC0) == 0x80) ++mulai;
  }
  return hasil;
}

}  // namespace inti
