// Matching work descriptions to library analyses: the proposals for an
// imported bill-of-quantities line and the small rules the AHSP search
// shares with it. Every text here is already normalised (`normalkan_uraian`);
// "occurs in" means plain substring containment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dasar/normal.h"
#include "pustaka/pustaka.h"

namespace inti {

// The analysis carries a marker (an extra layer, a one-brick wall, mechanical
// work, another use count) that the query does not ask for.
bool penanda_tidak_cocok(std::string_view teks_ahsp, std::string_view kueri);
// The query asks for a use count ("2 kali pakai") that the analysis does not
// state: it states others ("10-12 kali pakai") or none.
bool hitungan_lain(std::string_view teks_ahsp, std::string_view kueri);
// The analysis starts with a removal verb and the query asks for no removal.
bool bongkar_tidak_cocok(std::string_view teks_ahsp, std::string_view kueri);

// "kali" is the stone of "batu kali", which no count ("3 kali pakai") in a
// description matches; a text that itself counts ("bekisting 3 kali pakai")
// asks for the count with its number instead, and its number is no keyword
// of its own. A number in a form matches a whole number only: "2 kali" is
// not in "12 kali".
void kali_sebagai_hitungan(std::vector<KataKunci>& kunci, std::string_view teks);

// The keywords of a normalised query as every library search reads them:
// counts joined to their unit, each word with its table forms and roots.
std::vector<KataKunci> kunci_kueri(std::string_view teks, std::string_view sektor);

// Keywords whose primary form occurs in the text.
std::size_t jumlah_kata_utama(const std::vector<KataKunci>& kunci, std::string_view teks);

struct KataCocok {
  std::size_t jumlah = 0;
  bool semua = false;  // at least one keyword, and every one matched
};
// A keyword matches when a form occurs in the text or, for a code-like
// keyword (a point, or digits only), when the code begins with it. `kode` is
// the analysis code in lower case.
KataCocok hitung_kata_cocok(const std::vector<KataKunci>& kunci, std::string_view kode, std::string_view teks);
// `hitung_kata_cocok(...).semua`, stopping at the first keyword that misses:
// the search asks this of every analysis in the library.
bool semua_kata_cocok(const std::vector<KataKunci>& kunci, std::string_view kode, std::string_view teks);
// Some keyword could match through a code (a point, or digits only).
bool ada_kata_kode(const std::vector<KataKunci>& kunci);
// The code as `hitung_kata_cocok` wants it: `kode_cocok_dari` when some keyword
// could match through the code, otherwise empty (no keyword would look at it).
// Library analyses keep that form made (`AhspPustaka::kode_cocok`).
std::string kode_untuk_cocok(const std::vector<KataKunci>& kunci, std::string_view kode);
// Road codes print their last part in brackets ("10.1.(10b)"), which the
// normalising of a query turns into blanks; both the typed code and the
// library's are compared without them ("10.1.10b"). A query's word is taken
// as such a code only when it holds a point and a bracket and nothing but
// letters, digits, points and brackets.
std::string kode_tanpa_kurung(std::string_view kode);
std::string kueri_kode_tanpa_kurung(std::string_view kueri);

// One entry of the search's partial scan: the analyses that miss at most
// `boleh_hilang` keywords, with their number of matches and ranking key.
struct CalonSebagian {
  std::size_t cocok = 0;
  uint8_t kunci = 0;
  std::size_t indeks = 0;
  bool tanpa_kepala = false;  // lacks the query's head word
};

struct PindaiSebagian {
  const std::vector<KataKunci>& kunci;
  std::string_view kueri;
  const Pustaka& pustaka;
  std::size_t berikut = 0;  // the next library position to test
  std::size_t boleh_hilang = 1;
};
std::optional<CalonSebagian> calon_sebagian_berikutnya(PindaiSebagian& p);

// Ranking key of a library analysis in the search: 100 for a removal
// mismatch, 50 for a marker mismatch, plus the keywords whose primary form is
// missing (at most 99).
uint8_t penalti_cari(const std::vector<KataKunci>& kunci, std::string_view teks_ahsp, std::string_view kueri);

// Concrete grades ("fc" + number) written in texts.
std::optional<double> angka_mutu_beton(std::string_view token);
struct PindaiMutuBeton {
  const std::vector<std::string>& teks;
  std::size_t teks_ke = 0;  // the text being read
  std::size_t posisi = 0;   // byte position inside it
};
std::optional<double> mutu_beton_berikutnya(PindaiMutuBeton& p);
// Ascending and distinct; grades that are not finite are left out.
std::vector<double> mutu_beton_dalam_teks(const std::vector<std::string>& teks);

// Both units have the same non-empty normal form.
bool satuan_sama(std::string_view a, std::string_view b);
// The text without position phrases ("di bawah", "untuk dinding").
std::string buang_letak(std::string_view teks);
// The text without its ranges of lengths in the normal form ("0 s.d. 1000 mm").
std::string buang_rentang(std::string_view teks);
// Without the storey the work is on ("lantai 2"): asked of every query.
std::string buang_tingkat(std::string_view teks);
// The text without thickness or size phrases ("tebal 15 mm", "t15cm").
std::string buang_ukuran(std::string_view teks);
// `buang_ukuran(buang_letak(teks))`.
std::string buang_ukuran_dan_letak(std::string_view teks);

struct CalonUsulan {
  double skor = 0;
  bool satuan_sama = false;
  uint8_t kunci = 0;
  std::size_t indeks = 0;
};

struct UsulanAhsp {
  std::string kode;
  std::string uraian;
  std::string satuan;
  uint32_t cocok = 0;  // percent, 35 to 100
  bool hitungan_lain = false;  // does not state the use count the query asks
};

// The weight of a keyword found in `df` of the library's `n` texts:
// ln((n + 1) / (df + 1)) + 0.1, and 0 for a word the library never uses.
double bobot_kata(std::size_t n, std::size_t df);

// Up to four analyses for a bill-of-quantities line, best first, scored by
// the share of the query's keywords found, each weighted by its rarity in
// the library.
std::vector<UsulanAhsp> usulkan_ahsp(const Pustaka& pustaka, std::string_view kueri, std::string_view satuan);

}  // namespace inti
