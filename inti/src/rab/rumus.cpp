/*
 * Computes work quantities such as volume, area, weight or litres from named parameters, with a
 * text that shows the figures put in. One static table ties each catalogue entry to the function
 * that evaluates it, so key, unit, inputs and arithmetic stay together. A request finds its entry
 * by key, has its parameters checked against that entry's list, and then runs the function with a
 * lookup into the JSON object. The check has to come first, because the lookup turns a missing or
 * unreadable value into 0. Results are for a single piece or stretch; the count of a row is
 * multiplied in by the caller.
 */
#include "rab/rumus.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "sesi/operasi.h"

namespace inti {

namespace {

// Multiplied by a squared diameter this gives the area of a circle, so lgk can work with diameters
// and needs no radius.
constexpr double PI_PER_4 = 0.7853981633974483;
// kg per metre per mm² of diameter squared: π/4 × 7850 kg/m³ ÷ 10⁶.
constexpr double BERAT_BESI = 0.0061654;

using Ambil = std::function<double(std::string_view)>;
using FungsiRumus = HasilRumus (*)(const Ambil&);

// Used for the explanation texts alone; the returned values come from the unformatted doubles.
std::string f(double x) { return format_angka(x); }

HasilRumus lap(const Ambil& v) {
  double L = v("L"), W = v("W"), tb = v("tb");
  return {(W * L) * tb, f(L) + " m × " + f(W) + " m × " + f(tb) + " m"};
}

// The volume is kept apart because the text shows it as a step: 100 × 3.5 × 0.04 = 14 m³, and at
// 2.3 t/m³ that makes 32.2 ton.
HasilRumus lpt(const Ambil& v) {
  double L = v("L"), W = v("W"), tb = v("tb"), D = v("D");
  double V = (W * L) * tb;
  return {D * V, f(L) + " × " + f(W) + " × " + f(tb) + " = " + f(V) + " m³ × berat isi " + f(D) + " t/m³"};
}

HasilRumus smp(const Ambil& v) {
  double L = v("L"), W = v("W"), k = v("k");
  return {(W * L) * k, "luas " + f(L * W) + " m² × " + f(k) + " liter/m²"};
}

// Dividing by 100 turns the percentage into a fraction and × 1000 turns ton into kg: 200 ton at 6%
// gives 12,000 kg.
HasilRumus asp(const Ambil& v) {
  double T = v("T"), As = v("As");
  return {((T * As) / 100) * 1000, f(T) + " ton campuran × " + f(As) + "% × 1.000"};
}

// The ratio reduces the full strip to the painted part: 100 m × 0.12 m × 0.375 = 4.5 m².
HasilRumus mrk(const Ambil& v) {
  double L = v("L"), W = v("W"), r = v("r");
  return {(L * W) * r, f(L) + " m × " + f(W) + " m × rasio " + f(r)};
}

HasilRumus bdj(const Ambil& v) {
  double L = v("L"), B = v("B"), H = v("H"), m = v("m");
  // B is the top width. Each side slope adds a triangle of m·H²/2, and the two together make m·H²:
  // B = 6, H = 1, m = 1.5 gives 7.5 m².
  double A = (m * H) * H + B * H;
  return {L * A, "A = B·H + m·H² = " + f(B) + "×" + f(H) + " + " + f(m) + "×" + f(H) + "² = " + f(A) + " m² × " +
                     f(L) + " m"};
}

// Area of the new cut less the section that already exists. With b = 0.5, h = 1, m = 1 and h0 =
// 0.4 the full section is 1.5 m², the existing one 0.9 × 0.4 = 0.36 m², so 1.14 m² remains.
HasilRumus trap(const Ambil& v) {
  double L = v("L"), b = v("b"), h = v("h"), m = v("m"), h0 = v("h0");
  // Capped at h so that an existing section deeper than the new one gives an area of 0 instead of
  // a negative one.
  double e = std::min(h0, h);
  double A = (h * m + b) * h;
  std::string info = "A = (b + m·h)·h = (" + f(b) + " + " + f(m) + "×" + f(h) + ")" + "×" + f(h);
  if (e > 0) {
    // Only the new cut counts where part of the channel already exists.
    A -= (m * e + b) * e;
    info += " − eksisting h₀ " + f(e);
  }
  return {L * A, info + " = " + f(A) + " m² × " + f(L) + " m"};
}

HasilRumus tgl(const Ambil& v) {
  double L = v("L"), B = v("B"), H = v("H"), m1 = v("m1"), m2 = v("m2");
  // Half the sum of the two slopes covers both side triangles: B = 3, H = 2 with slopes 1 and 2
  // gives 1.5 × 4 + 6 = 12 m². Equal slopes give the same area as bdj.
  double A = ((m1 + m2) * 0.5) * H * H + B * H;
  return {L * A, "A = B·H + ½(m₁+m₂)·H² = " + f(B) + "×" + f(H) + " + ½(" + f(m1) + "+" + f(m2) + ")" + "×" + f(H) +
                     "² = " + f(A) + " m² × " + f(L) + " m"};
}

HasilRumus tld(const Ambil& v) {
  double L = v("L"), a = v("a"), b = v("b"), h = v("h"), bp = v("bp"), tp = v("tp");
  // The foundation is a plain rectangle added to the trapezium. If only one of bp and tp is given
  // the product is 0, and the text below leaves the foundation out on the same condition.
  double A = bp * tp + h * ((a + b) * 0.5);
  std::string info = "A = (" + f(a) + " + " + f(b) + ")/2 × " + f(h);
  if (bp > 0 && tp > 0) info += " + pondasi " + f(bp) + "×" + f(tp);
  return {L * A, info + " = " + f(A) + " m² × " + f(L) + " m"};
}

// Bottom width plus two slopes, each h·√(1+m²) long because it runs m·h sideways for a rise of h.
// With b = 1, h = 1, m = 0.75 the root is 1.25 and the result 2.5 + 1 = 3.5 m.
double keliling(double b, double h, double m) { return std::sqrt(m * m + 1) * (h + h) + b; }

// Multiplies the developed length of bottom and slopes by the thickness, without a correction for
// the corners: 3.5 m × 0.1 m = 0.35 m² per metre of channel.
HasilRumus lin(const Ambil& v) {
  double L = v("L"), b = v("b"), h = v("h"), m = v("m"), t = v("t");
  double K = keliling(b, h, m);
  double A = t * K;
  return {L * A, "keliling = b + 2·h·√(1+m²) = " + f(K) + " m × t " + f(t) + " = " + f(A) + " m² × " + f(L) + " m"};
}

HasilRumus kts(const Ambil& v) {
  double L = v("L"), b = v("b"), h = v("h");
  double A = b * h;
  return {L * A, f(b) + " × " + f(h) + " = " + f(A) + " m² × " + f(L) + " m"};
}

// A bore that is not given reads as 0, which leaves a solid circle. D = 1 and d = 0.8 give 0.36 ×
// π/4, about 0.283 m².
HasilRumus lgk(const Ambil& v) {
  double L = v("L"), D = v("D"), d = v("d");
  double A = (D * D - d * d) * PI_PER_4;
  std::string info = "π/4 × (" + f(D) + "²";
  if (d > 0) info += " − " + f(d) + "²";
  return {L * A, info + ") = " + f(A) + " m² × " + f(L) + " m"};
}

HasilRumus brj(const Ambil& v) {
  double p = v("p"), l = v("l"), tt = v("tt");
  double nilai = (p * l) * tt;
  return {nilai, f(p) + " × " + f(l) + " × " + f(tt) + " = " + f(nilai) + " m³ per buah"};
}

// Covers one slope only, so both sides need a count of 2. With h = 2 and m = 0.75 the sloping
// length is 1.25 × 2 = 2.5 m.
HasilRumus lrg(const Ambil& v) {
  double L = v("L"), h = v("h"), m = v("m");
  double S = std::sqrt(m * m + 1) * h;
  return {L * S, "panjang miring = h·√(1+m²) = " + f(S) + " m × " + f(L) + " m"};
}

HasilRumus kel(const Ambil& v) {
  double L = v("L"), b = v("b"), h = v("h"), m = v("m");
  double K = keliling(b, h, m);
  return {L * K, "keliling basah = b + 2·h·√(1+m²) = " + f(K) + " m × " + f(L) + " m"};
}

HasilRumus bid(const Ambil& v) {
  double L = v("L"), B = v("B");
  return {L * B, f(L) + " × " + f(B) + " m"};
}

// Takes d in millimetres, as the factor already holds the conversion: Ø10 weighs 0.61654 kg/m, so
// a 12 m bar weighs about 7.4 kg. The factor is also written out in the text below and in the
// catalogue hint, so a change must reach all three.
HasilRumus besi(const Ambil& v) {
  double L = v("L"), d = v("d");
  double w = (BERAT_BESI * d) * d;
  return {L * w, f(L) + " m × berat nominal Ø" + f(d) + " = 0,0061654 × " + f(d) + "² = " + f(w) + " kg/m"};
}

struct EntriRumus {
  JenisRumus jenis;
  FungsiRumus hitung;
};

// Built on first use and kept until the program ends, so pointers into it stay valid. The
// parameter keys of a row must match the keys its function asks for: a mismatch is not reported
// but read as 0. The labels matter too, since boleh_kosong searches them.
const std::vector<EntriRumus>& tabel_rumus() {
  static const std::vector<EntriRumus> t = {
      {{"lap", "Lapisan perkerasan (panjang × lebar × tebal padat)", "m³",
        {{"L", "Panjang ruas (m)"}, {"W", "Lebar lapisan (m)"}, {"tb", "Tebal padat (m)"}},
        "Jumlah lajur/ruas sejenis", ""},
       lap},
      {{"lpt", "Lapisan beraspal (ton) = panjang × lebar × tebal × berat isi", "ton",
        {{"L", "Panjang ruas (m)"},
         {"W", "Lebar hamparan (m)"},
         {"tb", "Tebal padat (m)"},
         {"D", "Berat isi padat D (t/m³, dari JMF)"}},
        "Jumlah lapis/ruas sejenis",
        "Berat isi padat dari rancangan campuran (JMF). Sebagai pembanding, koefisien finisher contoh analisa "
        "Lampiran V tersirat memakai AC-WC 2,315 · AC-BC 2,30 · HRS-WC 2,225 t/m³ pada tebal minimum."},
       lpt},
      {{"smp", "Semprotan aspal (liter) = luas × takaran", "liter",
        {{"L", "Panjang ruas (m)"}, {"W", "Lebar semprot (m)"}, {"k", "Takaran (liter/m²)"}}, "Jumlah lapis",
        "Takaran dari Spesifikasi/hasil percobaan lapangan; satuan pekerjaan liter."},
       smp},
      {{"asp", "Aspal dibayar terpisah (kg) = ton campuran × kadar aspal", "kg",
        {{"T", "Berat campuran (ton)"}, {"As", "Kadar aspal (%)"}}, "Jumlah",
        "Aspal dibayar terpisah dari campuran (contoh analisa AC-WC 6.3.(4a1) tidak memuat bahan aspal). Kadar "
        "aspal dari JMF."},
       asp},
      {{"mrk", "Marka jalan (panjang × lebar × rasio)", "m²",
        {{"L", "Panjang garis (m)"}, {"W", "Lebar marka (m)"}, {"r", "Rasio (menerus 1 · putus 3:5 = 0,375)"}},
        "Jumlah garis",
        "Rasio cat untuk garis putus = panjang garis ÷ (garis + celah), mis. 3 m garis 5 m celah = 0,375."},
       mrk},
      {{"bdj", "Badan jalan trapesium (lebar atas, tinggi, talud)", "m³",
        {{"L", "Panjang (m)"},
         {"B", "Lebar badan jalan atas B (m)"},
         {"H", "Tinggi timbunan H (m)"},
         {"m", "Talud 1 : m"}},
        "Jumlah", ""},
       bdj},
      {{"trap", "Galian saluran / selokan trapesium", "m³",
        {{"L", "Panjang ruas (m)"},
         {"b", "Lebar dasar b (m)"},
         {"h", "Kedalaman galian h (m)"},
         {"m", "Talud 1 : m"},
         {"h0", "Tinggi penampang eksisting h₀ (opsional)"}},
        "Jumlah sisi (2 = kiri-kanan)",
        "Isi tinggi penampang eksisting h₀ bila sebagian saluran sudah ada (dikurangkan)."},
       trap},
      {{"tgl", "Timbunan / tanggul trapesium", "m³",
        {{"L", "Panjang (m)"},
         {"B", "Lebar mercu B (m)"},
         {"H", "Tinggi H (m)"},
         {"m1", "Talud sisi 1, 1 : m₁"},
         {"m2", "Talud sisi 2, 1 : m₂"}},
        "Jumlah", ""},
       tgl},
      {{"tld", "Dinding / talud pasangan trapesium", "m³",
        {{"L", "Panjang dinding (m)"},
         {"a", "Lebar atas (m)"},
         {"b", "Lebar bawah (m)"},
         {"h", "Tinggi (m)"},
         {"bp", "Lebar pondasi (m, opsional)"},
         {"tp", "Tebal pondasi (m, opsional)"}},
        "Jumlah dinding (2 = kiri-kanan)", ""},
       tld},
      {{"lin", "Lining saluran (dasar + 2 lereng, tebal t; pendekatan tebal tipis)", "m³",
        {{"L", "Panjang saluran (m)"},
         {"b", "Lebar dasar b (m)"},
         {"h", "Tinggi lining h (m)"},
         {"m", "Talud 1 : m"},
         {"t", "Tebal lining t (m)"}},
        "Jumlah", "Pendekatan: keliling basah × tebal (teliti bila tebal kecil dibanding lebar dan tinggi)."},
       lin},
      {{"kts", "Penampang persegi (lebar × tinggi × panjang)", "m³",
        {{"L", "Panjang (m)"}, {"b", "Lebar (m)"}, {"h", "Tinggi (m)"}}, "Jumlah", ""},
       kts},
      {{"lgk", "Penampang lingkaran / pipa (D luar, d dalam)", "m³",
        {{"L", "Panjang (m)"}, {"D", "Diameter luar D (m)"}, {"d", "Diameter dalam d (m, opsional)"}}, "Jumlah",
        ""},
       lgk},
      {{"brj", "Bronjong / kotak (p × l × t per buah)", "m³",
        {{"p", "Panjang 1 buah (m)"}, {"l", "Lebar (m)"}, {"tt", "Tinggi (m)"}}, "Jumlah buah", ""},
       brj},
      {{"lrg", "Luas bidang lereng miring", "m²",
        {{"L", "Panjang (m)"}, {"h", "Tinggi tegak lereng h (m)"}, {"m", "Talud 1 : m"}}, "Jumlah sisi lereng", ""},
       lrg},
      {{"kel", "Luas keliling basah saluran", "m²",
        {{"L", "Panjang saluran (m)"}, {"b", "Lebar dasar b (m)"}, {"h", "Tinggi basah h (m)"}, {"m", "Talud 1 : m"}},
        "Jumlah", ""},
       kel},
      {{"bid", "Luas bidang datar (panjang × lebar)", "m²", {{"L", "Panjang (m)"}, {"B", "Lebar (m)"}}, "Jumlah", ""},
       bid},
      {{"besi", "Pembesian: batang × panjang × berat nominal (kg)", "kg",
        {{"L", "Panjang 1 batang termasuk kait/sambungan (m)"}, {"d", "Diameter (mm)"}}, "Jumlah batang",
        "Berat nominal 0,0061654 × d² kg/m = π/4 × d² × 7.850 kg/m³."},
       besi},
  };
  return t;
}

const EntriRumus* cari_entri(std::string_view kode) {
  for (const auto& e : tabel_rumus())
    if (e.jenis.kode == kode) return &e;
  return nullptr;
}

Galat rumus_tidak_dikenal(std::string_view kode) { return gagal("Rumus " + std::string(kode) + " tidak dikenal."); }

// A parameter's value when given as a number or numeric text.
std::optional<double> nilai_param(const json& param, std::string_view kunci) {
  // Without an object each parameter counts as not given, so periksa_param can name the first one
  // that is required.
  if (!param.is_object()) return std::nullopt;
  // Stored parameters are read again on every recomputation; an unreadable
  // one is refused by the formula's own check, not by the caller's request.
  return nilai_angka(ambil_nilai(param, kunci));
}

// A slope of 0 means vertical sides and is a real value, so slopes may be empty or zero. The
// others are recognised by the word "opsional" in their label, as with h0, bp, tp and d; rewording
// such a label makes the field required.
bool boleh_kosong(const ParamRumus& p) {
  return p.kode == "m" || p.kode == "m1" || p.kode == "m2" || p.label.find("opsional") != std::string_view::npos;
}

// Goes through the parameters in catalogue order and reports the first problem, or nothing when
// the formula may run.
std::optional<Galat> periksa_param(const JenisRumus& j, const json& param) {
  for (const auto& p : j.param) {
    auto x = nilai_param(param, p.kode);
    const json& v = param.is_object() ? ambil_nilai(param, p.kode) : param;
    // Text that holds something but does not read as a number gets its own message; blank text
    // falls through and is treated as not given.
    if (!x && v.is_string() && !bagian_tanpa_spasi(v.get_ref<const std::string&>()).empty())
      return gagal(std::string(p.label) + " bukan satu angka yang jelas: \"" + v.get<std::string>() + "\".");
    // Two negative sizes would multiply into a positive quantity, -2 × -3 = 6, and hide the
    // mistake. Deductions go through the sign of the count.
    if (x && *x < 0) return gagal(std::string(p.label) + " tidak boleh negatif; untuk pengurangan isi jumlah negatif.");
    // Zero is handled like a missing value, because a required size of 0 would make the quantity
    // meaningless.
    bool kosong = !x || *x == 0;
    if (kosong && !boleh_kosong(p)) return gagal("Isi " + std::string(p.label) + ".");
  }
  // A pipe whose bore exceeds its outside would give a negative quantity.
  if (j.kode == "lgk" && ambil_param_rumus(param, "d") > ambil_param_rumus(param, "D"))
    return gagal("Diameter dalam d tidak boleh lebih besar dari diameter luar D.");
  return std::nullopt;
}

}  // namespace

// Copies the descriptive half of the table once, in table order, so callers see no function
// pointers.
const std::vector<JenisRumus>& katalog_rumus() {
  static const std::vector<JenisRumus> k = [] {
    std::vector<JenisRumus> v;
    for (const auto& e : tabel_rumus()) v.push_back(e.jenis);
    return v;
  }();
  return k;
}

// The pointer refers to the static table, so the caller must not free it.
const JenisRumus* cari_rumus(std::string_view kode) {
  const EntriRumus* e = cari_entri(kode);
  return e ? &e->jenis : nullptr;
}

// The default of 0 lets optional sizes drop out of the formulas, but it also hides bad input;
// hitung_rumus therefore validates before it evaluates.
double ambil_param_rumus(const json& param, std::string_view kunci) { return nilai_param(param, kunci).value_or(0.0); }

Hasil<std::string> satuan_rumus(std::string_view jenis) {
  const EntriRumus* e = cari_entri(jenis);
  if (!e) return rumus_tidak_dikenal(jenis);
  return std::string(e->jenis.satuan);
}

// The lookup handed to the formula holds `param` by reference, which is enough because it is used
// only during this call.
Hasil<HasilRumus> hitung_rumus(std::string_view jenis, const json& param) {
  const EntriRumus* e = cari_entri(jenis);
  if (!e) return rumus_tidak_dikenal(jenis);
  if (auto g = periksa_param(e->jenis, param)) return *g;
  return e->hitung([&](std::string_view k) { return ambil_param_rumus(param, k); });
}

// Evaluates one formula when `jenis` is a text, and otherwise lists the whole catalogue without
// looking at `param`.
HasilOperasi volume_rumus(const json& args) {
  const json& jenis = ambil_nilai(args, "jenis");
  if (jenis.is_string()) {
    const std::string& kode = jenis.get_ref<const std::string&>();
    auto h = hitung_rumus(kode, ambil_nilai(args, "param"));
    if (!h) return h.galat();
    // The unit can be dereferenced unchecked: hitung_rumus has just succeeded, so the key is in
    // the table.
    return json{{"info", h->info}, {"nilai", angka_json(h->nilai)}, {"satuan", *satuan_rumus(kode)}};
  }
  json daftar = json::array();
  for (const auto& j : katalog_rumus()) {
    json param = json::array();
    // Pairs of key and label in an array keep the input order, which an object would not promise.
    for (const auto& p : j.param) param.push_back(json::array({p.kode, p.label}));
    daftar.push_back({{"kode", j.kode},
                      {"label_jumlah", j.label_jumlah},
                      {"nama", j.nama},
                      {"param", std::move(param)},
                      {"petunjuk", j.petunjuk.empty() ? json(nullptr) : json(j.petunjuk)},
                      {"satuan", j.satuan}});
  }
  return daftar;
}

namespace {
DAFTARKAN_OPERASI("volume.rumus", [](const Db&, const json& args) { return volume_rumus(args); });
}  // namespace

}  // namespace inti
