// The one normal form of work descriptions and its keyword model, shared by
// the AHSP search, bill-of-quantities matching, price-list matching and the
// specification clauses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inti {

// Lower case; sizes as "15x15", mix ratios as "r1t4", punctuation other than
// "." and "," gone, one blank between words, short letter words joined to the
// number after them ("k225", "d10").
// A length with its unit (mm, cm, m, meter) becomes millimetres, so that
// 15 mm, 1,5 cm and 0,015 m all read "15 mm"; "1 m" alone is the running
// metre a work is counted in and stays.
std::string normalkan_uraian(std::string_view teks);

struct PanjangTertulis {
  std::string tertulis;  // the number and its unit as written, lower case ("1,5 cm")
  std::string normal;    // as the normal form writes it ("15 mm")
};
// Each length `normalkan_uraian` rewrites, in text order; both ends of a range.
std::vector<PanjangTertulis> panjang_tertulis(std::string_view teks);

// A range of lengths a description prints, in millimetres: "> 1 m s.d. 2 m"
// (above 1000 up to 2000), "s.d. 1 m", "> 3 m", "\u2265 12 mm", "15 – 30 cm".
struct RentangPanjang {
  double bawah = 0;  // "s.d." alone starts at 0
  double atas = 0;   // infinity when no upper end is printed
  // "> 1 s.d. 2 m" leaves out 1 m, "2,6 - < 5 m" leaves out 5 m: a length
  // on the border belongs to one row only.
  bool bawah_terbuka = false;
  bool atas_terbuka = false;
};
std::vector<RentangPanjang> rentang_panjang(std::string_view teks);
// The length (in millimetres) lies inside the range.
bool rentang_memuat_panjang(const RentangPanjang& r, double v);
// A typed range names the printed one: nearly the same lengths, as a
// template's "2,6 - < 5 m" for the annex's "(2,64 - < 5,0)m'".
bool rentang_sepadan(const RentangPanjang& ketik, const RentangPanjang& cetak);
// A length in millimetres as `normalkan_uraian` writes it ("1500 mm",
// "0,75 mm"); none for any other text.
std::optional<double> mm_dari_normal(std::string_view panjang);

// Rewrites K grades (k100 … k600) into the nearest f'c grade of `mutu`
// (ascending, MPa) as "fc" + the grade with a decimal comma. An empty list
// leaves every word as it is.
std::string pecah_kata(std::string_view teks, const std::vector<double>& mutu);

struct KataKunci {
  std::string kata;
  // The synonym group, primary form first; never empty.
  std::vector<std::string> varian;
};

// The words of a text, split at Unicode white space.
class PemecahKata {
 public:
  explicit PemecahKata(std::string_view teks) : sisa_(teks) {}
  std::optional<std::string_view> berikutnya();

 private:
  std::string_view sisa_;
};

// The next keyword of the words, stop words skipped; none at the end.
std::optional<KataKunci> kata_kunci_berikutnya(PemecahKata& kata);
// Every keyword of an already normalised text, in word order.
std::vector<KataKunci> daftar_kata_kunci(std::string_view teks);

// The root of an Indonesian word, its affixes stripped as a stemmer does
// (pe-, pem-, pen-, peng-, peny-, per-, me- and their kin, ber-, ter-, di-
// and ke- with an ending, -an, -kan, -i, -nya), a swallowed first sound put
// back ("pemasangan" → pasang, "penebangan" → tebang); the word itself when
// nothing comes off. Lower-case Latin letters only; anything else is kept.
std::string akar_kata(std::string_view kata);
// Further forms that find the word's relatives inside other words: its
// roots, and each root as the pe-/me- forms write it ("pasang" → "masang",
// found in "pemasangan"). Never the word itself; empty when there is none.
std::vector<std::string> bentuk_akar(std::string_view kata);

}  // namespace inti
