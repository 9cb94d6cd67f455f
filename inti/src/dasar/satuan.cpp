/*
 * Reduces written unit names to canonical forms by table lookup, reads a package weight from a
 * description, and converts prices between three pairs of units. A name is tried against the first
 * table and, when absent, is normalised afresh from its original text against the second.
 * `konversi_satuan` compares names exactly, so both must already be in canonical form. Its result
 * holds the factor and the direction, which `harga_dikonversi` applies to a price.
 */
#include "dasar/satuan.h"

#include <initializer_list>
#include <utility>

#include "dasar/lib.h"
#include "dasar/pola.h"

namespace inti {

namespace {

// Canonical form first, accepted spelling second. Spellings must be written as they look after
// lower-casing and stripping; one holding a dot, space or hyphen would never be found.
constexpr std::pair<std::string_view, std::string_view> NAMA_SATUAN_DASAR[] = {
    {"oh", "oh"},      {"oh", "hok"},         {"oh", "hari"},     {"oh", "ohari"},      {"oh", "org/hr"},
    {"oh", "orghari"}, {"oh", "org/hari"},    {"oh", "oranghari"}, {"oh", "orang/hari"}, {"liter", "l"},
    {"liter", "lt"},   {"liter", "ltr"},      {"liter", "liter"}, {"kg", "kg"},         {"kg", "kilogram"},
    {"bh", "bh"},      {"bh", "bj"},          {"bh", "pcs"},      {"bh", "buah"},       {"bh", "unit"},
    {"bh", "biji"},    {"zak", "zak"},        {"zak", "sak"},     {"btg", "btg"},       {"btg", "batang"},
    {"lbr", "lbr"},    {"lbr", "lembar"},     {"jam", "jam"},     {"jam", "jam/hari"},
    // Labour per person-hour: the library writes "OJ", lists "jam".
    {"jam", "oj"},     {"jam", "orangjam"},   {"jam", "org/jam"},
};

// Some spellings repeat the first table because `normalkan_satuan_lanjut` can also be called
// directly.
constexpr std::pair<std::string_view, std::string_view> NAMA_SATUAN_LANJUT[] = {
    {"m", "m"},          {"m", "m1"},          {"m", "ml"},         {"m", "mr"},          {"m", "mlari"},
    {"m", "meter"},      {"m", "mpanjang"},    {"m", "meterlari"},  {"m2", "m2"},         {"m2", "mpersegi"},
    {"m2", "meterpersegi"}, {"m3", "m3"},      {"m3", "kubik"},     {"m3", "mkubik"},     {"m3", "meterkubik"},
    {"bh", "bh"},        {"bh", "unt"},        {"bh", "pcs"},       {"bh", "buah"},       {"bh", "unit"},
    {"titik", "tt"},     {"titik", "ttk"},     {"titik", "titik"},  {"ls", "ls"},         {"ls", "pkt"},
    {"ls", "paket"},     {"ls", "lumsum"},     {"ls", "lumpsum"},   {"kg", "kg"},         {"kg", "kilogram"},
    {"lbr", "lbr"},      {"lbr", "lembar"},
};

void ganti_semua(std::string& s, std::string_view dari, std::string_view ke) {
  // Stepping by the length of `ke` passes over the inserted text; when `ke` is empty the search
  // resumes at the same place, so ".." goes entirely. `dari` must not be empty, or the loop would
  // not end.
  for (std::size_t p = 0; (p = s.find(dari, p)) != std::string::npos; p += ke.size()) s.replace(p, dari.size(), ke);
}

void hapus_semua(std::string& s, std::initializer_list<std::string_view> buang) {
  for (auto b : buang) ganti_semua(s, b, "");
}

template <std::size_t N>
std::optional<std::string_view> cari_baku(const std::pair<std::string_view, std::string_view> (&tabel)[N],
                                          std::string_view tulisan) {
  for (const auto& [baku, t] : tabel)
    if (t == tulisan) return baku;
  return std::nullopt;
}

constexpr double BERAT_KEMASAN_MAKS_KG = 100.0;
constexpr double LITER_PER_M3 = 1000.0;

}  // namespace

std::string normalkan_satuan(std::string_view satuan) {
  std::string s = huruf_kecil(satuan);
  // Only the plain space goes; tabs and other blanks stay part of the unit.
  hapus_semua(s, {".", " ", "-", "'", "\u2019"});
  if (auto baku = cari_baku(NAMA_SATUAN_DASAR, s)) return std::string(*baku);
  // The original text is passed on, since the second routine also turns superscripts into digits
  // and strips backticks: "m²" is not in the first table and becomes "m2" there.
  return normalkan_satuan_lanjut(satuan);
}

std::string normalkan_satuan_lanjut(std::string_view satuan) {
  std::string s = huruf_kecil(satuan);
  ganti_semua(s, "\u00b2", "2");
  ganti_semua(s, "\u00b3", "3");
  hapus_semua(s, {"'", "\u2019", "`", " ", ".", "-"});
  if (auto baku = cari_baku(NAMA_SATUAN_LANJUT, s)) return std::string(*baku);
  return s;
}

std::optional<double> berat_kemasan_kg(std::string_view uraian) {
  // Compiled on the first call and reused. The text is lower-cased for it, so "50 KG" is found
  // too.
  static const Pola pola = Pola::pasti(R"((\d+(?:[.,]\d+)?)\s*kg)");
  auto angka = pola.tangkap(huruf_kecil(uraian), 1);
  if (!angka) return std::nullopt;
  auto v = baca_angka(*angka);
  // Only the leftmost figure counts: "1500 kg, 50 kg" gives none. The negated comparison also
  // refuses NaN.
  if (!v || !(*v > 0) || *v > BERAT_KEMASAN_MAKS_KG) return std::nullopt;
  return v;
}

std::optional<KonversiSatuan> konversi_satuan(std::string_view dari, std::string_view ke, double jam_per_hari,
                                              std::optional<double> kg_per_zak) {
  // `isi` is how many `kecil` make one `besar`, empty when not known.
  struct Pasangan {
    std::string_view besar, kecil;
    std::optional<double> isi;
  };
  const Pasangan pasangan[] = {
      {"m3", "liter", LITER_PER_M3},
      {"oh", "jam", jam_per_hari},
      {"zak", "kg", kg_per_zak},
  };
  for (const auto& p : pasangan) {
    // A content that is zero, negative or NaN gives no conversion, so the division in
    // `harga_dikonversi` never gets a zero factor from here.
    if (!p.isi || !(*p.isi > 0)) continue;
    if (dari == p.besar && ke == p.kecil) return KonversiSatuan{*p.isi, true};
    if (dari == p.kecil && ke == p.besar) return KonversiSatuan{*p.isi, false};
  }
  return std::nullopt;
}

// 500000 per m3 divided by 1000 is 500 per liter; from liter to m3 the same factor multiplies.
double harga_dikonversi(const KonversiSatuan& k, double harga) { return k.bagi ? harga / k.faktor : harga * k.faktor; }

}  // namespace inti
