// Purchase units: a material is required in the unit of its analysis but
// bought in trade units (bags, bars, cans, truck trips, boxes).
#include <charconv>
#include <cmath>

#include "harga/belanja.h"

namespace inti {

namespace {

// One row of the tile box table. Both sides are whole centimetres with sisi_a <= sisi_b, because
// ukuran_keramik sorts the sides it reads before comparing them with a row.
struct DusKeramik {
  int sisi_a, sisi_b;  // cm, smaller side first
  int isi;             // pieces per box
};

// Lookups compare both sides exactly, so a size missing here gets no box option. A row entered
// with the larger side first would never be found.
constexpr DusKeramik TABEL_DUS_KERAMIK[] = {
    {20, 20, 25}, {20, 25, 20}, {20, 40, 12}, {25, 25, 16}, {25, 40, 10}, {25, 50, 8}, {30, 30, 11},
    {30, 60, 8},  {40, 40, 6},  {50, 50, 4},  {60, 60, 4},  {60, 120, 2}, {80, 80, 3},
};

struct TebalBataRingan {
  // Compared as text with the capture from the name, so it keeps the decimal comma: "7,5" matches
  // and "7.5" would not.
  const char* tebal;  // as written in names, cm
  double per_m3;
};

constexpr TebalBataRingan TABEL_TEBAL_BATA_RINGAN[] = {
    {"7,5", 111}, {"10", 83}, {"12,5", 66}, {"15", 55}, {"20", 41},
};
// Used when the name states no thickness or one the table lacks; equals the row for 10 cm.
constexpr double BATA_RINGAN_BAWAAN = 83;

// kg per metre of bar per mm² of diameter.
constexpr double BERAT_BESI_PER_M_MM2 = 0.0061654;
constexpr double DIAMETER_BAWAAN = 10;
constexpr double DIAMETER_BESAR = 12;

struct KemasanCat {
  double isi;
  const char* label;
};
constexpr KemasanCat KEMASAN_CAT[] = {{25, "pail"}, {20, "pail"}, {5, "galon"}, {2.5, "galon kecil"}};
// Settings above this weight come in pails, otherwise in gallons.
constexpr double BATAS_CAT_GALON = 5;

// Rounds halves away from zero at the given decimal: 7.39848 with 2 decimals becomes 739.848, then
// 740, then 7.4.
double bulat_desimal(double x, int desimal) {
  const double f = std::pow(10.0, desimal);
  return std::round(x * f) / f;
}

// Accepts a capture only when the whole text is one integer that fits an int. A missing capture,
// an empty text, an overflow or trailing characters such as the ",5" in "7,5" all give nullopt.
std::optional<double> baca_bulat(const std::optional<std::string>& t) {
  if (!t) return std::nullopt;
  int n = 0;
  auto [p, ec] = std::from_chars(t->data(), t->data() + t->size(), n);
  if (ec != std::errc() || p != t->data() + t->size()) return std::nullopt;
  return n;
}

// Square metres covered by one box, from sides in cm: 30 × 60 × 8 / 10000 = 1.44. The cast makes
// the whole product a double, so the division keeps its fraction.
double luas_dus(int a, int b, int isi) { return bulat_desimal(static_cast<double>(a) * isi * b / 10000, 2); }

std::string f(double x) { return format_jumlah(x); }

// Falls through from the most to the least specific source: a positive diameter from the caller, a
// number in the name, then the pattern for large bars (12), and last 10. A caller without a
// diameter passes zero or less.
double diameter_besi(const std::string& n, double diameter) {
  if (diameter > 0) return diameter;
  const PolaBelanja& p = pola_belanja();
  if (auto d = baca_bulat(p.diameter.tangkap(n, 1))) return *d;
  return cocok_pola(p.diameter_12, n) ? DIAMETER_BESAR : DIAMETER_BAWAAN;
}

// An unlisted thickness, such as "8", leaves the loop and takes the same default as a name without
// one.
double bata_ringan_per_m3(const std::string& n) {
  if (auto t = pola_belanja().tebal.tangkap(n, 1))
    for (const auto& r : TABEL_TEBAL_BATA_RINGAN)
      if (*t == r.tebal) return r.per_m3;
  return BATA_RINGAN_BAWAAN;
}

bool berisi(const std::string& n, std::string_view kata) { return n.find(kata) != std::string::npos; }

// The options of the first kind whose name and unit both fit; none of them
// matching leaves the list empty.
std::vector<OpsiBeli> opsi_jenis(const std::string& n, const std::string& u, double diameter,
                                 const AturBelanja& a) {
  // The order of the tests below is part of the result: narrow patterns stand before the broad
  // ones that would also match. A name that fits with another unit falls through to the later
  // tests.
  const PolaBelanja& p = pola_belanja();
  if ((n.starts_with("aspal") || berisi(n, "asphalt") || berisi(n, "bitumen")) && u == "kg")
    return {{"ton", "ton", 1000, "curah, truk tangki aspal · 1 ton = 1.000 kg"}, {"kg", "kg", 1, ""}};
  if (cocok_pola(p.semen_pc, n) && u == "kg") {
    // The setting is reduced to two sizes: 40 stays 40 and anything else counts as 50. The other
    // size then becomes the second option, so both are offered once with the configured one first.
    const double s1 = a.sak == 40 ? 40 : 50;
    const double s2 = s1 == 40 ? 50 : 40;
    return {{"sakg", "sak", s1, "isi " + f(s1) + " kg · sesuai pengaturan"},
            {"sak" + angka_pendek(s2), "sak", s2, "isi " + f(s2) + " kg"}};
  }
  if (cocok_pola(p.mortar, n) && u == "kg") return {{"sak40", "sak", 40, "isi 40 kg"}, {"sak50", "sak", 50, "isi 50 kg"}};
  if (cocok_pola(p.galian, n) && u == "m3") return {{"nob", "m³", 1, "dari galian di lokasi, tidak dibeli"}};
  // A bulk material in a unit other than m3 or kg is not settled here and goes on to the tests
  // below.
  if (auto k = kelas_curah(n)) {
    if (u == "m3") return {{"m3", "m³", 1, ""}, {"rit", "rit truk", a.rit, "isi " + f(a.rit) + " m³"}};
    if (u == "kg") {
      // For a kg row the factors are kilograms per purchase unit. With sand at 1400 kg/m³ and a
      // truck of 4 m³, one m³ is 1400 and one trip is 5600.
      const double r = k->berat_isi;
      return {{"m3", "m³", r, "berat isi lepas ±" + f(r) + " kg/m³"},
              {"rit", "rit truk", a.rit * r, "isi " + f(a.rit) + " m³ × berat isi ±" + f(r) + " kg/m³"},
              {"kg", "kg", 1, ""}};
    }
  }
  if (cocok_pola(p.bata_ringan, n) && u == "buah") {
    const double per_m3 = bata_ringan_per_m3(n);
    return {{"m3", "m³", per_m3, "±" + f(per_m3) + " buah per m³"}, {"bh", "buah", 1, ""}};
  }
  // Profiles, plates and pipes also carry words such as "besi", so the second pattern keeps them
  // from being priced as round bars.
  if (cocok_pola(p.besi_beton, n) && !cocok_pola(p.baja_profil, n) && u == "kg") {
    const double d = diameter_besi(n, diameter);
    // Kilograms in one bar: with a.lb = 12 and d = 10, 12 × 0.0061654 × 100 = 7.39848. The option
    // keeps this unrounded factor; only its note shows 7.4.
    const double w = a.lb * BERAT_BESI_PER_M_MM2 * d * d;
    return {{"btg", "batang " + f(a.lb) + " m", w,
             "Ø" + f(d) + " = " + f(bulat_desimal(w, 2)) + " kg · panjang sesuai pengaturan"},
            {"kg", "kg", 1, ""}};
  }
  if (cocok_pola(p.kawat_beton, n) && u == "kg") return {{"rol25", "rol", 25, "isi 25 kg"}, {"kg", "kg", 1, ""}};
  if (cocok_pola(p.cat_tembok, n) && u == "kg") {
    // The configured weight comes first. A setting of exactly 5 is still a gallon, since only
    // weights above the limit are pails.
    std::vector<OpsiBeli> v{
        {"catg", a.cat > BATAS_CAT_GALON ? "pail" : "galon", a.cat, "isi " + f(a.cat) + " kg · sesuai pengaturan"}};
    // The table size equal to the setting is skipped, so the same weight is not offered twice.
    for (const auto& k : KEMASAN_CAT)
      if (k.isi != a.cat) v.push_back({"pail" + angka_pendek(k.isi), k.label, k.isi, "isi " + f(k.isi) + " kg"});
    return v;
  }
  // Must stay below the wall paint test, because this broader pattern also matches names that
  // begin with "cat tembok".
  if (cocok_pola(p.cat, n) && u == "kg") return {{"klg1", "kaleng", 1, "isi 1 kg"}, {"klg5", "kaleng", 5, "isi 5 kg"}};
  if (cocok_pola(p.keramik, n) && !cocok_pola(p.bukan_keramik, n) && (u == "buah" || u == "m2")) {
    std::vector<OpsiBeli> v;
    if (auto k = ukuran_keramik(n)) {
      // The box factor follows the unit of the row: a 30×60 box counts as 8 for pieces but as 1.44
      // for m². Without a known size only the plain unit below remains.
      if (u == "buah")
        v.push_back({"dus", "dus", static_cast<double>(k->isi),
                     "isi " + f(k->isi) + " buah ≈ " + f(k->luas) + " m², ukuran " + k->teks + " cm"});
      else
        v.push_back({"dus", "dus", k->luas, "≈ " + f(k->luas) + " m² (" + f(k->isi) + " buah " + k->teks + " cm)"});
    }
    v.push_back(u == "buah" ? OpsiBeli{"bh", "buah", 1, ""} : OpsiBeli{"m2", "m²", 1, ""});
    return v;
  }
  if (cocok_pola(p.kayu, n) && u == "m3") {
    std::vector<OpsiBeli> v;
    auto ka = baca_angka(p.ukuran_kayu.tangkap(n, 1).value_or(""));
    auto kb = baca_angka(p.ukuran_kayu.tangkap(n, 2).value_or(""));
    if (ka && kb) {
      // Length in metres times two sides in cm, over 10000, gives m³: a 4 m piece of 5/7 is 4 × 5
      // × 7 / 10000 = 0.014.
      const double vol = a.lk * *ka * *kb / 10000;
      v.push_back({"btg", "batang " + f(*ka) + "/" + f(*kb), vol,
                   "panjang " + f(a.lk) + " m = " + f(bulat_desimal(vol, 4)) + " m³ · sesuai pengaturan"});
    }
    v.push_back({"m3", "m³ (kubik)", 1, ""});
    return v;
  }
  // Placed before the general pipe test so that iron pipe gets its fixed lengths instead of the
  // configured one.
  if (cocok_pola(p.pipa_besi, n) && u.starts_with("m"))
    return {{"btg6", "batang", 6, "panjang 6 m"}, {"btg4", "batang", 4, "panjang 4 m"}};
  if (berisi(n, "pipa") && u == "m") {
    std::vector<OpsiBeli> v{{"btgp", "batang", a.lp, "panjang " + f(a.lp) + " m · sesuai pengaturan"}};
    for (double panjang : {4.0, 6.0})
      if (panjang != a.lp)
        v.push_back({"btg" + angka_pendek(panjang), "batang", panjang, "panjang " + f(panjang) + " m"});
    return v;
  }
  if (cocok_pola(p.bata, n) && u == "buah")
    return {{"bh", "buah", 1, ""}, {"rb", "ribu buah", 1000, "isi 1.000 buah"}};
  if (cocok_pola(p.air, n) && (u == "liter" || u == "ltr" || u == "l"))
    return {{"m3", "m³", 1000, "1 m³ = 1.000 liter"}, {"tgk", "tangki", 5000, "isi 5.000 liter"}, {"l", "liter", 1, ""}};
  if (berisi(n, "kabel") && u == "m") return {{"rol50", "rol", 50, "isi 50 m"}, {"rol100", "rol", 100, "isi 100 m"}};
  // The factor is the 2.9 m of the note, not the 3 suggested by the code: 29 m makes exactly 10
  // bars.
  if (berisi(n, "conduit") && u == "m") return {{"btg3", "batang", 2.9, "panjang 2,9 m"}};
  if (berisi(n, "hollow") && u == "m") return {{"btg4", "batang", 4, "panjang 4 m"}};
  if (berisi(n, "baja ringan") && u == "m") return {{"btg6", "batang", 6, "panjang 6 m"}};
  return {};
}

}  // namespace

// Lowercases the name and reduces the unit to its key before opsi_jenis, whose comparisons rely on
// both forms.
std::vector<OpsiBeli> opsi_satuan_beli(std::string_view nama, std::string_view satuan, double diameter,
                                       const AturBelanja& atur) {
  std::vector<OpsiBeli> v = opsi_jenis(huruf_kecil(nama), kunci_satuan(satuan), diameter, atur);
  // Appended last with factor 1, so callers get at least one option even when no kind matched. The
  // label keeps the caller's own spelling of the unit, not its key.
  v.push_back({"base", satuan.empty() ? "satuan AHSP" : std::string(satuan), 1, ""});
  return v;
}

// Expects a name already in lowercase, since it does not lower it itself. "keramik 60x30" is read
// as 60 and 30, sorted to 30 and 60, and gives 8 pieces, 1.44 m² and "30×60". A name without a
// size and a size outside the table both give nullopt.
std::optional<UkuranKeramik> ukuran_keramik(std::string_view nama_kecil) {
  static const Pola spasi = Pola::pasti(R"(\s+)");
  // Runs of whitespace become one space because the size pattern allows at most single spaces; if
  // the replacement yields nothing, the name is used as it came.
  const std::string n = potong_spasi(spasi.ganti_semua(nama_kecil, " ").value_or(std::string(nama_kecil)));
  const Pola& p = pola_belanja().ukuran_keramik;
  auto a = baca_bulat(p.tangkap(n, 1));
  auto b = baca_bulat(p.tangkap(n, 2));
  if (!a || !b) return std::nullopt;
  const int t = static_cast<int>(std::min(*a, *b));
  const int l = static_cast<int>(std::max(*a, *b));
  for (const auto& d : TABEL_DUS_KERAMIK)
    if (d.sisi_a == t && d.sisi_b == l)
      return UkuranKeramik{d.isi, luas_dus(t, l, d.isi), std::to_string(t) + "×" + std::to_string(l)};
  return std::nullopt;
}

// Areas come from the same luas_dus as the box options, so the exported table and the options
// agree. The size text has spaces around the sign, unlike the one from ukuran_keramik.
json tabel_keramik_dus() {
  json v = json::array();
  for (const auto& d : TABEL_DUS_KERAMIK)
    v.push_back({{"isi", d.isi},
                 {"luas", luas_dus(d.sisi_a, d.sisi_b, d.isi)},
                 {"ukuran", f(d.sisi_a) + " × " + f(d.sisi_b)}});
  return v;
}

}  // namespace inti
