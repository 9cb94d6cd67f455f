// Transforms and placements, polygon and solid measures, closed shells and
// the volume of a convex piece after its cutters.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ifc/ifc_geom.h"

namespace inti {

namespace {

// Started at 0, penempatan_lokal accepts depths 0 to 40, so placements that refer to each other in
// a circle end in an error instead of endless recursion.
constexpr int kRantaiPenempatanMaks = 40;
constexpr double kSumbuSejajar = 1e-9;
// Budget of cutter tests for one langkah counter; the recursion shares that counter, because
// overlapping cutters can multiply the work exponentially.
constexpr std::uint64_t kLangkahPotongMaks = 200000;

// A zero vector comes back unchanged rather than as NaN, so the result is not unit length in every
// case.
Titik3 bagi_panjang(Titik3 v) {
  double l2 = dot(v, v);
  return l2 > 0 ? v * (1.0 / std::sqrt(l2)) : v;
}

}  // namespace

// Each thread gets its own context, so the reference must not be handed to another thread.
KonteksGeom& konteks_geom() {
  thread_local KonteksGeom k;
  return k;
}

// Leaves out the translation, as directions need; points go through terapkan. The fields x, y and
// z are the matrix columns.
Titik3 kali_matriks_vektor(const Transformasi& m, Titik3 v) { return m.x * v.x + m.y * v.y + m.z * v.z; }
Titik3 terapkan(const Transformasi& m, Titik3 p) { return kali_matriks_vektor(m, p) + m.t; }

// The result applies l first and then p, so swapping the arguments changes the meaning.
Transformasi gabung_transformasi(const Transformasi& p, const Transformasi& l) {
  return {kali_matriks_vektor(p, l.x), kali_matriks_vektor(p, l.y), kali_matriks_vektor(p, l.z),
          kali_matriks_vektor(p, l.t) + p.t};
}

// Negative when the transform mirrors; the magnitude is the volume factor, so a scale of 2 on all
// three axes gives 8.
double determinan_transformasi(const Transformasi& m) { return dot(m.x, silang(m.y, m.z)); }

// Right-handed unit frame with z along a and x along the part of r perpendicular to a. For a =
// (0,0,2) and r = (1,0,1), x becomes (1,0,0) and y (0,1,0).
Transformasi bingkai_sumbu(Titik3 a, Titik3 r) {
  Titik3 z = bagi_panjang(a);
  Titik3 x = r - z * dot(r, z);
  // When r is parallel to z nothing is left to project, so a world axis stands in: X, or Y once z
  // lies mostly along X. Either choice leaves a remainder well above zero.
  if (panjang_vektor(x) < kSumbuSejajar) x = std::abs(z.x) < 0.9 ? Titik3{1, 0, 0} - z * z.x : Titik3{0, 1, 0} - z * z.y;
  x = bagi_panjang(x);
  return {x, silang(z, x), z, {0, 0, 0}};
}

// A zero direction counts as absent, which lets callers put their default axis in with value_or.
std::optional<Titik3> arah_step(const ModelStep& m, const NilaiStep& v) {
  // A direction lists its ratios where a point lists its coordinates.
  const auto t = koordinat_step(m, v);
  if (!t) return std::nullopt;
  const Titik3 r = *t;
  double l2 = dot(r, r);
  if (l2 == 0) return std::nullopt;
  return r * (1.0 / std::sqrt(l2));
}

// A value that is not a reference means no placement and gives the identity; a reference to an
// absent instance is an error.
HasilGeom<Transformasi> penempatan_sumbu(const ModelStep& m, const NilaiStep& v) {
  if (v.jenis != JenisNilai::Ref) return Transformasi{};
  const InstansiStep* i = cari_instansi(m, v.n);
  if (!i) return galat_geom("penempatan hilang");
  if (i->tipe == "IFCAXIS2PLACEMENT3D") {
    Titik3 lok = koordinat_step(m, atribut(*i, 1)).value_or(Titik3{});
    Titik3 sumbu = arah_step(m, atribut(*i, 2)).value_or(Titik3{0, 0, 1});
    Titik3 acuan = arah_step(m, atribut(*i, 3)).value_or(Titik3{1, 0, 0});
    Transformasi t = bingkai_sumbu(sumbu, acuan);
    t.t = lok;
    return t;
  }
  if (i->tipe == "IFCAXIS2PLACEMENT2D") {
    Titik3 lok = koordinat_step(m, atribut(*i, 1)).value_or(Titik3{});
    Titik3 acuan = arah_step(m, atribut(*i, 2)).value_or(Titik3{1, 0, 0});
    // The z parts are dropped, so a 2D placement can only turn about Z and shift within the XY
    // plane.
    Transformasi t = bingkai_sumbu({0, 0, 1}, {acuan.x, acuan.y, 0});
    t.t = {lok.x, lok.y, 0};
    return t;
  }
  return galat_geom("penempatan " + std::string(i->tipe));
}

HasilGeom<Transformasi> operator_transformasi(const ModelStep& m, const NilaiStep& v) {
  if (v.jenis != JenisNilai::Ref) return Transformasi{};
  const InstansiStep* i = cari_instansi(m, v.n);
  if (!i) return galat_geom("operator hilang");
  if (!i->tipe.starts_with("IFCCARTESIANTRANSFORMATIONOPERATOR3D")) return galat_geom("operator " + std::string(i->tipe));
  Titik3 a1 = arah_step(m, atribut(*i, 1)).value_or(Titik3{1, 0, 0});
  Titik3 a3;
  // An explicit third axis wins. Otherwise axis 2 only serves to orient a3, since bingkai_sumbu
  // derives y from z and x.
  if (auto z = arah_step(m, atribut(*i, 5))) {
    a3 = *z;
  } else {
    Titik3 a2 = arah_step(m, atribut(*i, 2)).value_or(Titik3{0, 1, 0});
    Titik3 c = silang(a1, a2);
    double l = panjang_vektor(c);
    a3 = l > kSumbuSejajar ? c * (1.0 / l) : Titik3{0, 0, 1};
  }
  Titik3 asal = koordinat_step(m, atribut(*i, 3)).value_or(Titik3{});
  // An absent scale is 1, and absent second or third scales repeat the first: 2 alone gives 2, 2,
  // 2.
  double s1 = angka_step(atribut(*i, 4)).value_or(1.0), s2 = s1, s3 = s1;
  if (i->tipe.ends_with("NONUNIFORM")) {
    s2 = angka_step(atribut(*i, 6)).value_or(s1);
    s3 = angka_step(atribut(*i, 7)).value_or(s1);
  }
  Transformasi b = bingkai_sumbu(a3, a1);
  return Transformasi{b.x * s1, b.y * s2, b.z * s3, asal};
}

HasilGeom<Transformasi> penempatan_lokal(const ModelStep& m, const NilaiStep& v, int kedalaman) {
  if (v.jenis != JenisNilai::Ref) return Transformasi{};
  if (kedalaman > kRantaiPenempatanMaks) return galat_geom("rantai penempatan terlalu dalam");
  const InstansiStep* i = cari_instansi(m, v.n);
  if (!i) return galat_geom("penempatan hilang");
  if (i->tipe != "IFCLOCALPLACEMENT") return galat_geom("penempatan " + std::string(i->tipe) + " belum didukung");
  // The parent chain is resolved first, and a value that is not a reference ends it with the
  // identity. A parent at (10,0,0) and an unrotated local offset (1,2,0) put the origin at
  // (11,2,0).
  auto induk = penempatan_lokal(m, atribut(*i, 1), kedalaman + 1);
  if (!induk) return induk;
  auto lokal = penempatan_sumbu(m, atribut(*i, 2));
  if (!lokal) return lokal;
  return gabung_transformasi(*induk, *lokal);
}

// ---- Measures ----

double luas_bertanda_xy(const Poligon& p) {
  // Shoelace sum, positive for counterclockwise loops seen from +z. The unit square adds 0 + 1 + 1
  // + 0 = 2, halved to 1.
  double s = 0;
  for (std::size_t i = 0, n = p.size(); i < n; ++i) {
    const Titik3& a = p[i];
    const Titik3& b = p[(i + 1) % n];
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2;
}

// The length is the area and the direction the right-hand normal. Loops of fewer than three points
// give zero.
Titik3 vektor_luas(const Poligon& p) {
  Titik3 s{};
  for (std::size_t i = 0, n = p.size(); i < n; ++i) s = s + silang(p[i], p[(i + 1) % n]);
  return s * 0.5;
}

// The normal is turned away from c, whatever the winding, so the inner side is dot(n, q) <= d. An
// empty or zero-area polygon returns before p[0] is read.
std::optional<Bidang> bidang_poligon(Titik3 c, const Poligon& p) {
  Titik3 a = vektor_luas(p);
  double l2 = dot(a, a);
  if (l2 == 0) return std::nullopt;
  Titik3 n = a * (1.0 / std::sqrt(l2));
  if (dot(c - p[0], n) > 0) n = n * -1.0;
  return Bidang{n, dot(n, p[0])};
}

// Sums pyramids from the average vertex to each face. That point must lie inside, hence convex
// input only, and the absolute height makes winding irrelevant. A unit cube gives 6 * 0.5 * 1 / 3
// = 1.
double volume_cembung(const std::vector<Poligon>& muka) {
  Titik3 c{};
  std::size_t n = 0;
  for (const auto& f : muka)
    for (const auto& p : f) c = c + p, ++n;
  if (n == 0) return 0;
  c = c * (1.0 / static_cast<double>(n));
  double v = 0;
  for (const auto& f : muka) {
    Titik3 a = vektor_luas(f);
    double l2 = dot(a, a);
    if (l2 == 0) continue;
    double l = std::sqrt(l2);
    v += std::abs(dot(f[0] - c, a * (1.0 / l))) * l / 3;
  }
  return v;
}

// Turns each face into a half-space facing away from the average vertex. This describes the shell
// only if it is convex.
Pemotong pemotong_dari_cangkang(const Cangkang& s) {
  Titik3 c{};
  std::size_t n = 0;
  for (const auto& f : s.muka)
    for (const auto& p : f) c = c + p, ++n;
  c = c * (1.0 / static_cast<double>(std::max<std::size_t>(n, 1)));
  Pemotong hasil;
  for (const auto& f : s.muka)
    if (auto b = bidang_poligon(c, f)) hasil.push_back(*b);
  return hasil;
}

// Each triangle yields one cutter of four half-spaces: b, and three sides through its edges
// parallel to u. Neighbouring cutters may touch or overlap, as volume_mesh counts shared parts
// once.
std::vector<Pemotong> pemotong_prisma(const std::vector<Poligon>& segitiga, const Transformasi& m, const Bidang& b,
                                      Titik3 u) {
  std::vector<Pemotong> hasil;
  for (const auto& tri : segitiga) {
    Titik3 q[3] = {terapkan(m, tri[0]), terapkan(m, tri[1]), terapkan(m, tri[2])};
    Titik3 g = (q[0] + q[1] + q[2]) * (1.0 / 3);
    Pemotong p{b};
    for (int j = 0; j < 3; ++j) {
      Titik3 e = q[(j + 1) % 3] - q[j];
      Titik3 n = bagi_panjang(silang(e, u));
      // The triangle's centroid decides which side is inner, so its winding does not matter.
      if (dot(g - q[j], n) > 0) n = n * -1.0;
      p.push_back({n, dot(n, q[j])});
    }
    hasil.push_back(std::move(p));
  }
  return hasil;
}

// Absent, NaN and negative values become 0, which titik_indeks treats as no index, since indices
// count from 1. Fractions are cut off, and large values saturate because casting them would be
// undefined.
std::uint64_t indeks_utuh(const NilaiStep& v) {
  auto x = angka_step(v);
  if (!x || std::isnan(*x) || *x < 0) return 0;
  if (*x >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(*x);
}

Poligon titik_indeks(std::span<const NilaiStep> nilai, const std::vector<std::uint64_t>& pn,
                     const std::vector<Titik3>& titik, const Transformasi& m) {
  Poligon hasil;
  hasil.reserve(nilai.size());
  for (const auto& v : nilai) {
    std::uint64_t k = indeks_utuh(v);
    // With a pn table the index goes through it first: pn = {5, 7} and index 2 select titik[6]. An
    // index out of range yields the origin, so the vertex count stays equal to the index count.
    if (!pn.empty()) k = (k >= 1 && k <= pn.size()) ? pn[k - 1] : 0;
    Titik3 p = (k >= 1 && k <= titik.size()) ? titik[k - 1] : Titik3{};
    hasil.push_back(terapkan(m, p));
  }
  return hasil;
}

// ---- Closed shells ----

std::size_t HashGrid::operator()(const KunciGrid& k) const {
  // The casts to unsigned make the arithmetic wrap instead of overflowing.
  std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(k.y) + 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return static_cast<std::size_t>(h);
}

namespace {

std::int64_t bulat_grid(double v) {
  if (std::isnan(v)) return 0;
  double r = std::round(v);  // half away from zero
  // The bound is 2^63, the first double above the int64 range; values from there on saturate
  // because the cast would be undefined.
  if (r >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

}  // namespace

// Points that round to the same multiple of t share a number: with t = 0.001, 1.0 and 1.0004 both
// fall in cell 1000. Pass the same peta for all loops of a shell, or shared edges will not match.
std::vector<std::uint32_t> las_titik(const Poligon& loop, double t, PetaTitik& peta) {
  std::vector<std::uint32_t> hasil;
  hasil.reserve(loop.size());
  for (const auto& p : loop) {
    KunciGrid k{bulat_grid(p.x / t), bulat_grid(p.y / t), bulat_grid(p.z / t)};
    auto [it, baru] = peta.try_emplace(k, static_cast<std::uint32_t>(peta.size()));
    hasil.push_back(it->second);
  }
  return hasil;
}

// Sums signed cones from the origin, positive for outward winding. The result is independent of
// the origin only for a closed, consistently wound surface.
double volume_bertanda(const std::vector<MukaLoop>& muka) {
  double v = 0;
  for (const auto& f : muka)
    for (const auto& l : f) v += dot(l[0], vektor_luas(l)) / 3;
  return v;
}

namespace {

double volume_komponen(const std::vector<MukaLoop>& muka, const std::vector<std::uint32_t>& komponen,
                       const std::vector<int>& balik) {
  double v = 0;
  for (auto f : komponen) {
    double s = 0;
    for (const auto& l : muka[f]) s += dot(l[0], vektor_luas(l)) / 3;
    // Flipped faces are negated here; their loops stay as they were wound.
    v += balik[f] == 1 ? -s : s;
  }
  return v;
}

Titik3 jumlah_vektor_luas(const MukaLoop& f) {
  Titik3 a{};
  for (const auto& l : f) a = a + vektor_luas(l);
  return a;
}

// Stores the area with the z part of the unit normal: 1 faces up, 0 is a wall, -1 faces down.
void tambah_luas(std::vector<LuasMuka>& luas, Titik3 a) {
  double l2 = dot(a, a);
  if (l2 > 0) {
    double l = std::sqrt(l2);
    luas.push_back({l, a.z / l});
  }
}

struct HashPasangan {
  std::size_t operator()(std::uint64_t k) const { return static_cast<std::size_t>(k * 0x9E3779B97F4A7C15ull >> 7); }
};

}  // namespace

HasilGeom<Bentuk> volume_cangkang(const std::vector<LoopMuka>& loop, bool ketat) {
  std::vector<MukaLoop> muka;
  for (const auto& l : loop) {
    if (l.titik.size() < 3) continue;
    // An inner loop joins the face before it, so the order of the input matters.
    if (l.luar || muka.empty()) muka.push_back({l.titik});
    else muka.back().push_back(l.titik);
  }
  if (muka.empty()) return galat_geom("tanpa muka");
  // Holes are wound against their outer loop so that plain sums subtract them: areas 4 and 1 give
  // 3.
  for (auto& f : muka) {
    Titik3 a0 = vektor_luas(f[0]);
    for (std::size_t j = 1; j < f.size(); ++j)
      if (dot(vektor_luas(f[j]), a0) > 0) std::reverse(f[j].begin(), f[j].end());
  }
  Titik3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  for (const auto& f : muka)
    for (const auto& l : f)
      for (const auto& p : l) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
  // The weld tolerance follows the bounding box, 1e-6 for a diagonal of 10. The floor keeps
  // las_titik from dividing by zero.
  double t = std::max(1e-7 * panjang_vektor(hi - lo), 1e-12);
  if (!std::isfinite(t)) t = 1e-12;

  PetaTitik peta;
  struct Pakai {
    std::uint32_t muka;
    bool maju;
  };
  std::unordered_map<std::uint64_t, std::vector<Pakai>, HashPasangan> sisi;
  for (std::uint32_t fi = 0; fi < muka.size(); ++fi)
    for (const auto& l : muka[fi]) {
      auto v = las_titik(l, t, peta);
      for (std::size_t i = 0; i < v.size(); ++i) {
        std::uint32_t a = v[i], b = v[(i + 1) % v.size()];
        if (a == b) continue;
        // The smaller number goes in the high half, so 3 to 7 and 7 to 3 share a key and differ
        // only in maju.
        std::uint64_t kunci = (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
        sisi[kunci].push_back({fi, a < b});
      }
    }
  // Closed means that every edge is used an even number of times.
  bool tutup = !sisi.empty();
  bool ada_tiga = false;
  for (const auto& [_, pakai] : sisi) {
    if (pakai.size() % 2 != 0) tutup = false;
    if (pakai.size() >= 3) ada_tiga = true;
  }
  if (!tutup && ketat) return galat_geom("permukaan terbuka (bukan benda padat)");

  std::vector<std::vector<std::pair<std::uint32_t, bool>>> tetangga(muka.size());
  std::size_t beda = 0;
  for (const auto& [_, pakai] : sisi) {
    if (pakai.size() != 2 || pakai[0].muka == pakai[1].muka) continue;
    // Two faces wound alike run along their shared edge in opposite directions; the same direction
    // means one of them must be flipped.
    bool tidak_sepakat = pakai[0].maju == pakai[1].maju;
    tetangga[pakai[0].muka].push_back({pakai[1].muka, tidak_sepakat});
    tetangga[pakai[1].muka].push_back({pakai[0].muka, tidak_sepakat});
    if (tidak_sepakat) ++beda;
  }
  // -1 is unvisited, 0 keeps the winding, 1 flips it. The fill starts each component at 0 and
  // passes the needed state across edges.
  std::vector<int> balik(muka.size(), -1);
  std::vector<std::vector<std::uint32_t>> komponen;
  std::size_t konflik = 0;
  for (std::uint32_t f = 0; f < muka.size(); ++f) {
    if (balik[f] != -1) continue;
    balik[f] = 0;
    komponen.emplace_back();
    std::vector<std::uint32_t> tumpuk{f};
    while (!tumpuk.empty()) {
      std::uint32_t g = tumpuk.back();
      tumpuk.pop_back();
      komponen.back().push_back(g);
      for (auto [h, ts] : tetangga[g]) {
        int perlu = balik[g] ^ (ts ? 1 : 0);
        if (balik[h] == -1) {
          balik[h] = perlu;
          tumpuk.push_back(h);
        } else if (balik[h] != perlu) {
          // Reached by two paths that demand different windings, so the component cannot be
          // oriented.
          ++konflik;
        }
      }
    }
  }
  // Flips do not spread across edges with three or more uses, so the winding there would stay
  // undecided.
  if (beda > 0 && ada_tiga)
    return galat_geom("permukaan tak-manifold dengan arah muka tidak konsisten \xE2\x80\x94 volume tidak bisa ditentukan");

  Bentuk b;
  if (tutup && konflik == 0 && beda > 0) {
    double total = 0;
    for (const auto& k : komponen) {
      double p = volume_komponen(muka, k, balik);
      // The starting face was an arbitrary choice, so each component's sign is settled here and
      // the sizes add up: -2 and 3 give 5.
      bool s = p < 0;
      total += s ? -p : p;
      for (auto f : k) {
        Titik3 a = jumlah_vektor_luas(muka[f]);
        if ((balik[f] ^ (s ? 1 : 0)) == 1) a = a * -1.0;
        tambah_luas(b.luas, a);
      }
    }
    b.volume = std::abs(total);
  } else {
    // The windings stand as given, so a cavity wound inward subtracts: 8 and -1 give 7. Only a
    // negative total turns all normals.
    double w = volume_bertanda(muka);
    for (const auto& f : muka) {
      Titik3 a = jumlah_vektor_luas(f);
      if (w < 0) a = a * -1.0;
      tambah_luas(b.luas, a);
    }
    b.volume = std::abs(w);
  }
  return b;
}

// ---- Cut volume ----

namespace {

struct TitikSudut {
  Titik3 p;
  double sudut;
};

// Each level of the recursion stands for one more overlapping cutter; a hostile
// file with thousands of nested cutters must not exhaust the stack.
constexpr int kPotongBersarangMaks = 512;

// Subtracts, for each cutter, the part of the piece inside it that no later cutter also covers.
// With volume 10 and two cutters taking 4 each, 1 of it shared, the result is 10 - (4 - 1) - 4 =
// 3. NaN reports an exceeded limit.
double volume_mesh_dalam(const Cangkang& s, const std::vector<Pemotong>& potong, std::size_t awal, double l,
                         std::uint64_t& langkah, int dalam) {
  if (dalam > kPotongBersarangMaks) return std::numeric_limits<double>::quiet_NaN();
  double w = volume_cembung(s.muka);
  if (!(w > 0)) return 0;
  // Tolerances scale with l: for l = 10, eps is 1e-8 and min_vol 1e-12.
  const double eps = std::max(l, 1.0) * 1e-9;
  const double eps2 = eps * eps;
  const double min_vol = l * l * l * 1e-15;
  double hasil = w;
  for (std::size_t i = awal; i < potong.size(); ++i) {
    if (++langkah > kLangkahPotongMaks) return std::numeric_limits<double>::quiet_NaN();
    std::vector<Poligon> p = s.muka;
    bool kosong = false;
    for (const Bidang& bd : potong[i]) {
      std::vector<Poligon> baru;
      std::vector<Titik3> tutup;
      bool muka_di_bidang = false;
      for (const auto& f : p) {
        bool semua_di = true;
        for (const auto& q : f)
          if (std::abs(dot(bd.n, q) - bd.d) > eps) {
            semua_di = false;
            break;
          }
        // A face lying in the plane is kept whole. If its normal also agrees, it already closes
        // the cut, and a second cap would count that area twice.
        if (semua_di) {
          Titik3 a = vektor_luas(f);
          double la = panjang_vektor(a);
          if (la > 0 && std::abs(dot(a * (1.0 / la), bd.n)) > 0.5) muka_di_bidang = true;
          baru.push_back(f);
          continue;
        }
        Poligon keluar;
        for (std::size_t j = 0; j < f.size(); ++j) {
          const Titik3& a = f[j];
          const Titik3& b = f[(j + 1) % f.size()];
          double sa = dot(bd.n, a) - bd.d, sb = dot(bd.n, b) - bd.d;
          // Keeps corners on or behind the plane and adds a point where an edge crosses it.
          // Distances -1 and 3 give t = 0.25.
          if (sa <= eps) {
            keluar.push_back(a);
            if (std::abs(sa) <= eps) tutup.push_back(a);
          }
          if ((sa < -eps && sb > eps) || (sa > eps && sb < -eps)) {
            double t = sa / (sa - sb);
            Titik3 x = a + (b - a) * t;
            keluar.push_back(x);
            tutup.push_back(x);
          }
        }
        if (keluar.size() >= 3 && panjang_vektor(vektor_luas(keluar)) > eps2) baru.push_back(std::move(keluar));
      }
      // Adjacent faces report the same cut point, so near duplicates are merged before the cap is
      // built.
      std::vector<Titik3> unik;
      for (const auto& q : tutup) {
        bool dekat = false;
        for (const auto& u : unik)
          if (panjang_vektor(q - u) <= 10 * eps) {
            dekat = true;
            break;
          }
        if (!dekat) unik.push_back(q);
      }
      if (unik.size() >= 3 && !muka_di_bidang) {
        Titik3 c{};
        for (const auto& q : unik) c = c + q;
        c = c * (1.0 / static_cast<double>(unik.size()));
        // The section of a convex piece is convex, so sorting its points by angle around their
        // centre gives the cap outline.
        Transformasi fr = bingkai_sumbu(bd.n, unik[0] - c);
        std::vector<TitikSudut> urut;
        for (const auto& q : unik) urut.push_back({q, std::atan2(dot(q - c, fr.y), dot(q - c, fr.x))});
        std::stable_sort(urut.begin(), urut.end(), [](const auto& a, const auto& b) { return a.sudut < b.sudut; });
        Poligon cap;
        for (const auto& u : urut) cap.push_back(u.p);
        if (panjang_vektor(vektor_luas(cap)) > eps2) baru.push_back(std::move(cap));
      }
      p = std::move(baru);
      // Fewer than four faces cannot enclose a volume, so this cutter misses the piece.
      if (p.size() < 4) {
        kosong = true;
        break;
      }
    }
    if (kosong || p.size() < 4) continue;
    if (volume_cembung(p) > min_vol) {
      // Starting at i + 1 counts each overlap once.
      double v = volume_mesh_dalam(Cangkang{std::move(p)}, potong, i + 1, l, langkah, dalam + 1);
      if (std::isnan(v)) return v;
      hasil -= v;
    }
  }
  return hasil;
}

}  // namespace

// langkah belongs to the caller and keeps counting across calls until reset. Check the result with
// isnan before using it.
double volume_mesh(const Cangkang& s, const std::vector<Pemotong>& potong, std::size_t awal, double l,
                   std::uint64_t& langkah) {
  return volume_mesh_dalam(s, potong, awal, l, langkah, 0);
}

}  // namespace inti
