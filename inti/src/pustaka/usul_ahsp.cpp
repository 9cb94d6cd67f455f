#include "pustaka/usul_ahsp.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "dasar/lib.h"
#include "dasar/pola.h"
#include "dasar/satuan.h"
#include "pustaka/kata_cari.h"

namespace inti {

namespace {

bool ada(std::string_view teks, std::string_view bagian) { return teks.find(bagian) != std::string_view::npos; }

// "3 kali pakai" counts a formwork's uses: after a number the word is no
// stone ("batu kali"), and a query for the stone must not find it there.
constexpr std::string_view KATA_KALI = "kali";

bool setelah_angka(std::string_view teks, std::size_t p) {
  return p >= 2 && teks[p - 1] == ' ' && teks[p - 2] >= '0' && teks[p - 2] <= '9';
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Whether a number of the text goes on past position p one way: a digit, or
// a decimal point or comma with a digit beyond it ("12", "1,2", "0.2").
bool angka_berlanjut_kiri(std::string_view teks, std::size_t p) {
  if (p == 0) return false;
  const char c = teks[p - 1];
  return digit(c) || ((c == ',' || c == '.') && p >= 2 && digit(teks[p - 2]));
}

bool angka_berlanjut_kanan(std::string_view teks, std::size_t p) {
  if (p >= teks.size()) return false;
  const char c = teks[p];
  return digit(c) || ((c == ',' || c == '.') && p + 1 < teks.size() && digit(teks[p + 1]));
}

// A form that starts or ends with a number matches that whole number only:
// "2 kali" is not in "10 12 kali pakai", nor "25" in "125".
bool angka_utuh_di(std::string_view teks, std::string_view v, std::size_t p) {
  if (digit(v.front()) && angka_berlanjut_kiri(teks, p)) return false;
  if (digit(v.back()) && angka_berlanjut_kanan(teks, p + v.size())) return false;
  return true;
}

bool huruf_atau_digit(char c) { return digit(c) || (c >= 'a' && c <= 'z'); }

// A class letter ("pipa PVC D", "tipe N", "kelas A") is a word of its own:
// the "d" of "dengan" or "dn" is not class D.
bool huruf_tunggal_ada(std::string_view teks, char h) {
  for (std::size_t p = teks.find(h); p != std::string_view::npos; p = teks.find(h, p + 1))
    if ((p == 0 || !huruf_atau_digit(teks[p - 1])) && (p + 1 >= teks.size() || !huruf_atau_digit(teks[p + 1])))
      return true;
  return false;
}

// A keyword form occurs in a description, a count's "kali" aside.
bool bentuk_ada(std::string_view teks, std::string_view v) {
  if (v.empty()) return true;
  if (v.size() == 1 && v.front() >= 'a' && v.front() <= 'z') return huruf_tunggal_ada(teks, v.front());
  const bool kali = v == KATA_KALI;
  if (!kali && !digit(v.front()) && !digit(v.back())) return ada(teks, v);
  for (std::size_t p = teks.find(v); p != std::string_view::npos; p = teks.find(v, p + 1)) {
    if (kali ? !setelah_angka(teks, p) : angka_utuh_di(teks, v, p)) return true;
  }
  return false;
}

}  // namespace

namespace {

// The use counts a text states: each number word right before "kali"
// ("10 12 kali pakai" states 12).
std::vector<std::string_view> hitungan_dalam(std::string_view teks) {
  std::vector<std::string_view> hasil;
  PemecahKata kata(teks);
  std::string_view sebelum;
  while (auto w = kata.berikutnya()) {
    if (*w == KATA_KALI && !sebelum.empty() && digit(sebelum.front())) hasil.push_back(sebelum);
    sebelum = *w;
  }
  return hasil;
}

// The keyword a count made of "kali": its one form is the number and "kali".
bool kunci_hitungan(const KataKunci& k) { return k.kata == KATA_KALI && k.varian.size() == 1 && k.varian.front() != KATA_KALI; }

}  // namespace

void kali_sebagai_hitungan(std::vector<KataKunci>& kunci, std::string_view teks) {
  const auto hitungan = hitungan_dalam(teks);
  if (hitungan.empty()) return;
  const std::string_view n = hitungan.front();
  for (auto& k : kunci)
    if (k.kata == KATA_KALI) k.varian = {std::string(n) + " " + std::string(KATA_KALI)};
  // The number is the count's, not a word or a code of its own: "2" alone
  // would find every "m2" and every code beginning with 2.
  if (auto it = std::find_if(kunci.begin(), kunci.end(), [&](const KataKunci& k) { return k.kata == n; }); it != kunci.end())
    kunci.erase(it);
}

bool hitungan_lain(std::string_view teks_ahsp, std::string_view kueri) {
  const auto diminta = hitungan_dalam(kueri);
  if (diminta.empty()) return false;
  const auto ada_di_ahsp = hitungan_dalam(teks_ahsp);
  return std::find(ada_di_ahsp.begin(), ada_di_ahsp.end(), diminta.front()) == ada_di_ahsp.end();
}

namespace {

// A keyword that occurs through any of its forms.
bool kata_ada(const KataKunci& k, std::string_view teks) {
  for (const auto& v : k.varian)
    if (bentuk_ada(teks, v)) return true;
  return false;
}

// Analyses whose first word is one of these remove or haul something away;
// they only suit a query that says so.
constexpr std::array<std::string_view, 6> KATA_BONGKAR = {"pembongkaran", "pengikisan", "pencucian",
                                                          "mengangkut",   "menaikkan",  "membongkar"};
constexpr std::size_t PANJANG_AKAR_BONGKAR = 6;

constexpr double SKOR_MINIMUM = 0.35;
constexpr double POTONGAN_PENANDA = 0.12;
constexpr double BOBOT_DASAR = 0.1;
constexpr std::size_t JUMLAH_USULAN = 4;
constexpr std::size_t BATAS_KATA_HILANG = 99;
constexpr unsigned PENALTI_BONGKAR = 100;
constexpr unsigned PENALTI_PENANDA = 50;

std::size_t kata_hilang(const std::vector<KataKunci>& kunci, std::string_view teks) {
  return std::min(kunci.size() - jumlah_kata_utama(kunci, teks), BATAS_KATA_HILANG);
}

// A word with a point is a code when it holds a digit ("2.2.1", "a.1.01");
// "pek." and "s.d." are words.
bool mirip_kode(std::string_view kata) {
  if (kata.empty()) return false;
  if (ada(kata, ".")) return std::any_of(kata.begin(), kata.end(), [](char c) { return c >= '0' && c <= '9'; });
  return std::all_of(kata.begin(), kata.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where the work goes, which no analysis prices: "di/pada …", the room and
// the side.
const Pola& pola_letak() {
  static const Pola p = Pola::pasti(
      R"(\b(?:(?:bawah|atas|untuk|di|pada|sekeliling|sekitar|keliling|ruang|jalur|sisi)\s+[a-z]+)"
      R"(|kedua\s+sisi|kamar\s+mandi|toilet|teras|selasar|balkon|jalan\s+masuk|pintu\s+depan)\b)");
  return p;
}

// A range in the normal form: "0 s.d. 1000 mm", "2640 5000 mm" (its dash gone).
const Pola& pola_rentang_normal() {
  static const Pola p = Pola::pasti(
      R"(\b\d+(?:,\d+)?(?:\s+mm)?\s+(?:(?:s\.?\s?d\.?|s/d|sampai|hingga)\s+)?\d+(?:,\d+)?\s+mm\b)");
  return p;
}

// The storey ("lantai 2", "lt. 1", "lantai dasar"; not the "lantai 40x40"
// tiles): no analysis of any library names one.
const Pola& pola_tingkat() {
  static const Pola p = Pola::pasti(R"(\b(?:lantai\s+(?:\d{1,2}|dasar)|lt\.?\s*\d{1,2})\b(?![x.,]\d))");
  return p;
}

const Pola& pola_ukuran() {
  static const Pola p = Pola::pasti(R"(\b(?:tebal\s+|t)?\d+(?:[.,]\d+)?\s*(?:cm|mm)\b)");
  return p;
}

// The description leaves out or denies what the query asks for ("beton
// tanpa tulangan" for "besi tulangan", "Tidak Tersusun" for "tersusun"):
// the word after "tanpa" or "tidak" is in the query, the negation is not.
constexpr std::string_view KATA_INGKAR[] = {"tanpa", "tidak"};

bool ingkar_yang_dicari(std::string_view a, std::string_view q, std::string_view ingkar) {
  if (ada(q, ingkar)) return false;
  const std::string awal = std::string(ingkar) + " ";
  for (std::size_t p = a.find(awal); p != std::string_view::npos; p = a.find(awal, p + 1)) {
    if (p > 0 && a[p - 1] != ' ') continue;
    PemecahKata kata(a.substr(p + awal.size()));
    auto k = kata.berikutnya();
    if (!k) continue;
    if (ada(q, *k)) return true;
    // "dipadatkan" asks for what "tanpa pemadatan" leaves out.
    const std::string akar = akar_kata(*k);
    PemecahKata kata_kueri(q);
    while (auto w = kata_kueri.berikutnya())
      if (akar_kata(*w) == akar) return true;
  }
  return false;
}

bool tanpa_yang_dicari(std::string_view a, std::string_view q) {
  return std::any_of(std::begin(KATA_INGKAR), std::end(KATA_INGKAR),
                     [&](std::string_view i) { return ingkar_yang_dicari(a, q, i); });
}

}  // namespace

bool penanda_tidak_cocok(std::string_view a, std::string_view q) {
  if (tanpa_yang_dicari(a, q)) return true;
  if (hitungan_lain(a, q)) return true;
  if ((ada(a, "setiap tambah") || ada(a, "setiap penambahan")) && !ada(q, "tambah")) return true;
  if (ada(a, "tebal 1 batu") && !ada(q, "1 batu") && !ada(q, "satu batu")) return true;
  if (ada(a, "mekanis") && !ada(q, "mekanis") && !ada(q, "alat")) return true;
  // Ready-mixed concrete is a way of supply the line names when it means it.
  if (ada(a, "ready mix") && !ada(q, "ready") && !ada(q, "siap pakai") && !ada(q, "readymix")) return true;
  return false;
}

bool bongkar_tidak_cocok(std::string_view a, std::string_view q) {
  PemecahKata kata(a);
  auto pertama = kata.berikutnya();
  if (!pertama) return false;
  if (std::find(KATA_BONGKAR.begin(), KATA_BONGKAR.end(), *pertama) == KATA_BONGKAR.end()) return false;
  if (ada(q, "bongkar")) return false;
  for (auto verba : KATA_BONGKAR)
    if (ada(q, verba.substr(0, PANJANG_AKAR_BONGKAR))) return false;
  return true;
}

std::size_t jumlah_kata_utama(const std::vector<KataKunci>& kunci, std::string_view teks) {
  std::size_t n = 0;
  for (const auto& k : kunci)
    if (bentuk_ada(teks, k.varian.front())) ++n;
  return n;
}

bool kata_cocok(const KataKunci& k, std::string_view kode, std::string_view teks) {
  return kata_ada(k, teks) || (mirip_kode(k.kata) && kode.starts_with(k.kata));
}

KataCocok hitung_kata_cocok(const std::vector<KataKunci>& kunci, std::string_view kode, std::string_view teks) {
  KataCocok h;
  for (const auto& k : kunci)
    if (kata_cocok(k, kode, teks)) ++h.jumlah;
  h.semua = h.jumlah > 0 && h.jumlah == kunci.size();
  return h;
}

bool semua_kata_cocok(const std::vector<KataKunci>& kunci, std::string_view kode, std::string_view teks) {
  return !kunci.empty() &&
         std::all_of(kunci.begin(), kunci.end(), [&](const KataKunci& k) { return kata_cocok(k, kode, teks); });
}

bool ada_kata_kode(const std::vector<KataKunci>& kunci) {
  return std::any_of(kunci.begin(), kunci.end(), [](const KataKunci& k) { return mirip_kode(k.kata); });
}

std::string kode_untuk_cocok(const std::vector<KataKunci>& kunci, std::string_view kode) {
  return ada_kata_kode(kunci) ? kode_cocok_dari(kode) : std::string();
}

std::string kode_tanpa_kurung(std::string_view kode) {
  std::string r;
  r.reserve(kode.size());
  for (char c : kode)
    if (c != '(' && c != ')') r.push_back(c);
  return r;
}

namespace {
bool kata_kode_berkurung(std::string_view kata) {
  const auto boleh = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '(' ||
           c == ')';
  };
  return kata.find('.') != std::string_view::npos && kata.find('(') != std::string_view::npos &&
         std::all_of(kata.begin(), kata.end(), boleh);
}
}  // namespace

std::string kueri_kode_tanpa_kurung(std::string_view kueri) {
  std::string r;
  r.reserve(kueri.size());
  std::size_t i = 0;
  while (i < kueri.size()) {
    const std::size_t akhir = std::min(kueri.find_first_of(" \t\r\n", i), kueri.size());
    const std::string_view kata = kueri.substr(i, akhir - i);
    r += kata_kode_berkurung(kata) ? kode_tanpa_kurung(kata) : std::string(kata);
    if (akhir < kueri.size()) r.push_back(kueri[akhir]);
    i = akhir + 1;
  }
  return r;
}

uint8_t penalti_cari(const std::vector<KataKunci>& kunci, std::string_view a, std::string_view q) {
  unsigned p = static_cast<unsigned>(kata_hilang(kunci, a));
  if (bongkar_tidak_cocok(a, q)) p += PENALTI_BONGKAR;
  if (penanda_tidak_cocok(a, q)) p += PENALTI_PENANDA;
  return static_cast<uint8_t>(p);
}

std::optional<CalonSebagian> calon_sebagian_berikutnya(PindaiSebagian& p) {
  const auto& teks = p.pustaka.teks_cari;
  // An Indonesian name puts its head first ("septic tank", "lift penumpang"):
  // a near miss without that word is marked, so that "tank" alone comes after
  // every septic tank; the loose scan, which lets several words go, keeps
  // only those with it. A code typed before the words is no head.
  const auto inti = std::find_if(p.kunci.begin(), p.kunci.end(), [](const KataKunci& k) { return !mirip_kode(k.kata); });
  while (p.berikut < teks.size()) {
    const std::size_t j = p.berikut++;
    const bool tanpa_kepala = inti != p.kunci.end() && !kata_ada(*inti, teks[j]);
    if (tanpa_kepala && p.boleh_hilang > 1) continue;
    const std::size_t a = hitung_kata_cocok(p.kunci, p.pustaka.ahsp[j].kode_cocok, teks[j]).jumlah;
    if (a + p.boleh_hilang >= p.kunci.size())
      return CalonSebagian{a, penalti_cari(p.kunci, teks[j], p.kueri), j, tanpa_kepala};
  }
  return std::nullopt;
}

std::optional<double> angka_mutu_beton(std::string_view token) {
  if (token.size() < 2 || !token.starts_with("fc")) return std::nullopt;
  std::string angka(token.substr(2));
  std::replace(angka.begin(), angka.end(), ',', '.');
  std::string_view t = angka;
  // A leading plus reads like any decimal literal; from_chars alone refuses it.
  if (t.starts_with('+')) {
    t.remove_prefix(1);
    if (t.starts_with('-')) return std::nullopt;
  }
  if (t.empty()) return std::nullopt;
  double v = 0;
  auto [akhir, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ec != std::errc() || akhir != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<double> mutu_beton_berikutnya(PindaiMutuBeton& p) {
  while (p.teks_ke < p.teks.size()) {
    std::string_view t = p.teks[p.teks_ke];
    if (p.posisi > t.size()) {
      ++p.teks_ke;
      p.posisi = 0;
      continue;
    }
    std::size_t akhir = t.find(' ', p.posisi);
    if (akhir == std::string_view::npos) akhir = t.size();
    std::string_view token = t.substr(p.posisi, akhir - p.posisi);
    p.posisi = akhir + 1;
    if (auto v = angka_mutu_beton(token)) return v;
  }
  return std::nullopt;
}

std::vector<double> mutu_beton_dalam_teks(const std::vector<std::string>& teks) {
  std::vector<double> mutu;
  PindaiMutuBeton p{teks};
  while (auto v = mutu_beton_berikutnya(p))
    if (std::isfinite(*v)) mutu.push_back(*v);
  std::sort(mutu.begin(), mutu.end());
  mutu.erase(std::unique(mutu.begin(), mutu.end()), mutu.end());
  return mutu;
}

bool satuan_sama(std::string_view a, std::string_view b) {
  const std::string na = normalkan_satuan_lanjut(a);
  return !na.empty() && na == normalkan_satuan_lanjut(b);
}

namespace {
// The text without what `pola` matches, its words joined by single spaces.
std::string buang_pola(std::string_view teks, const Pola& pola) {
  std::string t(teks);
  // A text the engine cannot read keeps its phrases.
  if (auto g = pola.ganti_semua(t, " ")) t = std::move(*g);
  std::string hasil;
  PemecahKata kata(t);
  while (auto k = kata.berikutnya()) {
    if (!hasil.empty()) hasil.push_back(' ');
    hasil += *k;
  }
  return hasil;
}
}  // namespace

std::string buang_letak(std::string_view teks) { return buang_pola(teks, pola_letak()); }

std::string buang_rentang(std::string_view teks) { return buang_pola(teks, pola_rentang_normal()); }

std::string buang_tingkat(std::string_view teks) {
  std::string t = buang_pola(teks, pola_tingkat());
  // A text that names only the storey is searched as typed.
  return t.empty() ? std::string(teks) : t;
}

std::string buang_ukuran(std::string_view teks) { return buang_pola(teks, pola_ukuran()); }

std::string buang_ukuran_dan_letak(std::string_view teks) { return buang_ukuran(buang_letak(teks)); }

double bobot_kata(std::size_t n, std::size_t df) {
  // A rare word tells more; one the library never uses neither helps nor hurts.
  if (n == 0 || df == 0) return 0;
  return std::log(static_cast<double>(n + 1) / static_cast<double>(df + 1)) + BOBOT_DASAR;
}

namespace {
// A length is one word with its unit ("800 mm"): apart, "mm" alone would be
// met by every range printed in millimetres ("0 s.d. 1000 mm") and favour
// it over one that holds the length as "s.d. 1 m".
constexpr std::string_view SATUAN_PANJANG_NORMAL = "mm";
void panjang_sebagai_satu(std::vector<KataKunci>& kunci) {
  for (std::size_t i = 0; i + 1 < kunci.size(); ++i) {
    const std::string& angka = kunci[i].kata;
    if (kunci[i + 1].kata != SATUAN_PANJANG_NORMAL || angka.empty() ||
        !std::all_of(angka.begin(), angka.end(), [](char c) { return digit(c) || c == ','; }))
      continue;
    kunci[i].kata = angka + " " + std::string(SATUAN_PANJANG_NORMAL);
    kunci[i].varian = {kunci[i].kata};
    kunci.erase(kunci.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
}
}  // namespace

namespace {
// "kelas 1" names a class as "Kelas 1" or "Kelas I" print it, "kelas B" as
// "Kelas B": the number alone is a stop word and "kelas" alone meets every class.
constexpr std::string_view KATA_KELAS = "kelas";
constexpr std::string_view ANGKA_ROMAWI_KELAS[] = {"i", "ii", "iii", "iv", "v"};
// Aggregate and pipe classes ("agregat kelas B", "kelas S").
constexpr std::string_view HURUF_KELAS = "abcds";
void kelas_dengan_nomor(std::vector<KataKunci>& kunci, std::string_view teks) {
  const auto k = std::find_if(kunci.begin(), kunci.end(), [](const KataKunci& x) { return x.kata == KATA_KELAS; });
  if (k == kunci.end()) return;
  const std::size_t p = teks.find(std::string(KATA_KELAS) + " ");
  if (p == std::string_view::npos) return;
  PemecahKata sesudah(teks.substr(p + KATA_KELAS.size()));
  const auto n = sesudah.berikutnya();
  if (!n || n->size() != 1) return;
  const char c = n->front();
  const bool nomor_kelas = c >= '1' && c <= '5';
  if (!nomor_kelas && std::string_view(HURUF_KELAS).find(c) == std::string_view::npos) return;
  const std::string nomor(*n);
  k->kata = std::string(KATA_KELAS) + " " + nomor;
  k->varian = {k->kata};
  if (nomor_kelas) k->varian.push_back(std::string(KATA_KELAS) + " " + std::string(ANGKA_ROMAWI_KELAS[c - '1']));
  std::erase_if(kunci, [&](const KataKunci& x) { return x.kata == nomor; });
}
}  // namespace

namespace {
// A pipe's nominal size is written in inches or in millimetres alike ("Ø 100
// mm", "4 inci", "DN. 4\" (100 mm)"): the pairs of the nominal sizes, in the
// normal forms of both.
constexpr std::pair<std::string_view, std::string_view> UKURAN_NOMINAL_PIPA[] = {
    {"15 mm", "in1per2ch"},       {"20 mm", "in3per4ch"}, {"25 mm", "in1ch"},   {"32 mm", "in1dan1per4ch"},
    {"40 mm", "in1dan1per2ch"},   {"50 mm", "in2ch"},     {"65 mm", "in2dan1per2ch"}, {"80 mm", "in3ch"},
    {"100 mm", "in4ch"},          {"125 mm", "in5ch"},    {"150 mm", "in6ch"},  {"200 mm", "in8ch"},
    {"250 mm", "in10ch"},         {"300 mm", "in12ch"},
};
void ukuran_nominal_pipa(std::vector<KataKunci>& kunci) {
  for (auto& k : kunci)
    for (auto [mm, inci] : UKURAN_NOMINAL_PIPA) {
      if (k.kata == mm) k.varian.emplace_back(inci);
      else if (k.kata == inci) k.varian.emplace_back(mm);
    }
}
}  // namespace

std::vector<KataKunci> kunci_kueri(std::string_view teks, std::string_view sektor) {
  std::vector<KataKunci> kunci = daftar_kata_kunci(teks);
  kali_sebagai_hitungan(kunci, teks);
  panjang_sebagai_satu(kunci);
  ukuran_nominal_pipa(kunci);
  kelas_dengan_nomor(kunci, teks);
  perluas_kata_kunci(kunci, sektor);
  return kunci;
}

std::vector<UsulanAhsp> usulkan_ahsp(const Pustaka& pustaka, std::string_view kueri_tertulis, std::string_view satuan) {
  const std::string kueri = baca_kata_dagang(buang_tingkat(kueri_tertulis));
  const std::vector<KataKunci> kunci = kunci_kueri(kueri, pustaka.sektor);
  if (kunci.empty()) return {};
  const auto& teks = pustaka.teks_cari;
  const std::size_t n = teks.size();

  // Which keyword occurs in which text, found once for both passes.
  std::vector<std::vector<char>> muncul(kunci.size(), std::vector<char>(n, 0));
  std::vector<double> bobot(kunci.size(), 0.0);
  double total = 0;
  for (std::size_t i = 0; i < kunci.size(); ++i) {
    std::size_t df = 0;
    for (std::size_t j = 0; j < n; ++j)
      if ((muncul[i][j] = kata_ada(kunci[i], teks[j]))) ++df;
    // A use count no analysis states still weighs as the rarest word: the
    // line asks for that many uses, and no analysis is for them.
    bobot[i] = bobot_kata(n, df == 0 && kunci_hitungan(kunci[i]) ? 1 : df);
    total += bobot[i];
  }
  if (!(total > 0)) return {};

  std::vector<CalonUsulan> calon;
  for (std::size_t j = 0; j < n; ++j) {
    double h = 0;
    for (std::size_t i = 0; i < kunci.size(); ++i)
      if (muncul[i][j]) h += bobot[i];
    if (!(h > 0)) continue;
    if (penanda_tidak_cocok(teks[j], kueri)) {
      h -= POTONGAN_PENANDA * total;
      if (!(h > 0)) continue;
    }
    const double skor = h / total;
    if (skor < SKOR_MINIMUM) continue;
    unsigned k = static_cast<unsigned>(kata_hilang(kunci, teks[j]));
    if (bongkar_tidak_cocok(teks[j], kueri)) k += PENALTI_BONGKAR;
    calon.push_back({skor, satuan_sama(pustaka.ahsp[j].satuan, satuan), static_cast<uint8_t>(k), j});
  }

  std::sort(calon.begin(), calon.end(), [](const CalonUsulan& a, const CalonUsulan& b) {
    if (a.skor != b.skor) return a.skor > b.skor;
    if (a.kunci != b.kunci) return a.kunci < b.kunci;
    if (a.satuan_sama != b.satuan_sama) return a.satuan_sama;
    return a.indeks < b.indeks;
  });

  std::vector<UsulanAhsp> usulan;
  for (std::size_t i = 0; i < calon.size() && i < JUMLAH_USULAN; ++i) {
    const AhspPustaka& a = pustaka.ahsp[calon[i].indeks];
    usulan.push_back({a.kode, a.uraian, a.satuan, static_cast<uint32_t>(std::round(calon[i].skor * 100)),
                      hitungan_lain(teks[calon[i].indeks], kueri)});
  }
  return usulan;
}

}  // namespace inti
