// Curves into point lists and closed outlines, ear-clipping triangulation,
// and the ten profile types extruded into bodies with exact volumes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ifc/ifc_geom.h"

namespace inti {

namespace {

// Turns IFC curve and profile instances into point outlines, and extruded solids into volume,
// faces and convex shells. Curves pass through urai_kurva and are cleaned into closed outlines by
// garis_tepi_kurva; baca_profil adds areas and, for some profile types, convex pieces;
// bentuk_ekstrusi sweeps the result. Areas of parametric profiles come from formulas on the
// dimensions, so the chords drawn for round edges do not alter them. All of it shares
// konteks_geom(): its angle factor, its mark that chords were used, and its store of profiles for
// the current reading. Failures travel back as galat_geom values.
constexpr double kPi = 3.141592653589793;
constexpr double kDuaPi = 2 * kPi;
constexpr double kDuaDerajat = 0.03490658503988659;
// Counts nested composite curves. A composite that names itself would otherwise recurse without
// end; depths 0 to 6 are read and depth 7 is refused.
constexpr int kKurvaTerdalam = 7;
// A full turn takes 180 chords; the sweeps of trimmed curves stay within one turn,
// so this only stops a hostile sweep from making millions of points.
constexpr double kTaliBusurMaks = 1800;
// Points no further apart than this count as one when an outline is cleaned. Joints between curve
// segments produce such repeats.
constexpr double kTitikBeda = 1e-9;
// Bound on a cross product, so it is an area and not a distance. Corners inside it are treated as
// straight.
constexpr double kNolSilang = 1e-14;
// Each pass of the triangulation removes one vertex and stops at three, so outlines of up to 10003
// points fit.
constexpr std::size_t kBuangSegitigaMaks = 10000;
// Ear clipping is cubic in the worst case: a budget of vertex tests keeps a
// hostile outline from stalling the import.
constexpr std::uint64_t kUjiSegitigaMaks = 200'000'000;
constexpr int kKepingLingkaran = 256;

// Rounding a square corner of radius r changes the area by r² - πr²/4. The three constants are
// that share for four, two and one corners, and are multiplied by r² in the profile formulas
// below.
constexpr double kEmpatKurangPi = 0.8584073464102069;
constexpr double kDuaKurangSetengahPi = 0.42920367320510344;
constexpr double kSatuKurangSeperempatPi = 0.21460183660255172;

double jarak(Titik3 a, Titik3 b) { return panjang_vektor(a - b); }

// Moves `a1` by whole turns until `lebih_kecil` says it lies past `a0`; the
// count of turns is computed, not looped, so absurd angles cannot hang.
double geser_putaran(double a0, double a1, bool searah_jarum) {
  if (searah_jarum) {
    // The 1e-12 margin makes equal angles count as not yet past, so they give a full turn and not
    // an empty arc. With a0 = 0 and a1 = 3π/2, clockwise, the floor is 0 and the loop below takes
    // off one turn, giving -π/2.
    if (a1 >= a0 - 1e-12) a1 -= std::floor((a1 - (a0 - 1e-12)) / kDuaPi) * kDuaPi;
    // The jump above can land within one turn of the goal, on the wrong side. These few steps
    // finish the move, and their fixed count keeps the loop finite for huge angles where
    // subtracting a turn changes nothing.
    for (int i = 0; i < 4 && a1 >= a0 - 1e-12; ++i) a1 -= kDuaPi;
  } else {
    if (a1 <= a0 + 1e-12) a1 += std::floor(((a0 + 1e-12) - a1) / kDuaPi) * kDuaPi;
    for (int i = 0; i < 4 && a1 <= a0 + 1e-12; ++i) a1 += kDuaPi;
  }
  return a1;
}

}  // namespace

Poligon titik_busur(const Transformasi& m, double r, double a0, double a1) {
  // Marks the current measurement as resting on chords. ingat_profil reads this flag to store it
  // with the profile.
  konteks_geom().kira = true;
  // One chord per two degrees, rounded up, and at least two. A sweep of 1 rad gives ceil(28.65) =
  // 29 chords and 30 points, since both ends are included.
  double c = std::ceil(std::abs(a1 - a0) / kDuaDerajat);
  if (!(c <= kTaliBusurMaks)) c = kTaliBusurMaks;  // also when the sweep is not finite
  int n = c >= 3 ? static_cast<int>(c) : 2;
  Poligon hasil;
  hasil.reserve(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) {
    // The sign of a1 - a0 sets the direction, so a clockwise arc needs a1 below a0. Multiplying by
    // k before dividing makes the last point land on the end angle rather than drift through
    // repeated addition.
    double th = a0 + (a1 - a0) * k / n;
    hasil.push_back(terapkan(m, {r * std::cos(th), r * std::sin(th), 0}));
  }
  return hasil;
}

// Reads one trimming end as an angle in the circle's own axes. A list may hold a parameter value,
// a point or both; the preferred kind wins and the other is the fallback. A value that is not a
// list gives no angle.
std::optional<double> sudut_potong(const NilaiStep& pilih, const ModelStep& model, const Transformasi& m,
                                   bool utamakan_kartesius, double faktor) {
  std::optional<double> param, kartesius;
  bool ref_dicoba = false;
  for (const auto& a : pilih.jenis == JenisNilai::Daftar ? pilih.daftar() : std::span<const NilaiStep>()) {
    if (!param && a.jenis == JenisNilai::Bertipe && a.nama_tipe() == "IFCPARAMETERVALUE")
      if (auto v = angka_step(a)) param = *v * faktor;
    if (!ref_dicoba && a.jenis == JenisNilai::Ref) {
      // Set before the point is read, so only the first reference is tried even when it has no
      // coordinates.
      ref_dicoba = true;
      if (auto q = koordinat_step(model, a)) {
        Titik3 d = *q - m.t;
        // Projecting onto the placement's x and y axes gives the angle from its x axis, which is
        // where titik_busur starts counting. An equal scale on both axes cancels out in atan2.
        kartesius = std::atan2(dot(m.y, d), dot(m.x, d));
      }
    }
  }
  if (utamakan_kartesius) return kartesius ? kartesius : param;
  return param ? param : kartesius;
}

// Gives the point of a trimming end for straight lines. Parameter values are passed over, so a
// line trimmed by parameters alone ends in the "potongan garis" error.
std::optional<Titik3> titik_potong(const ModelStep& model, const NilaiStep& pilih) {
  if (pilih.jenis != JenisNilai::Daftar) return std::nullopt;
  for (const auto& a : pilih.daftar())
    if (a.jenis == JenisNilai::Ref) return koordinat_step(model, a);
  return std::nullopt;
}

Poligon titik_referensi(const ModelStep& m, const std::vector<std::uint32_t>& nomor) {
  Poligon hasil;
  hasil.reserve(nomor.size());
  NilaiStep ref;
  ref.jenis = JenisNilai::Ref;
  for (auto n : nomor) {
    ref.n = n;
    // A point without readable coordinates becomes the origin, so the result always has as many
    // points as there are references.
    hasil.push_back(koordinat_step(m, ref).value_or(Titik3{}));
  }
  return hasil;
}

Poligon titik_daftar_2d(std::span<const NilaiStep> anggota) {
  Poligon hasil;
  hasil.reserve(anggota.size());
  for (const auto& a : anggota) {
    if (a.jenis == JenisNilai::Daftar && a.n >= 1) {
      auto d = a.daftar();
      hasil.push_back({angka_step(d[0]).value_or(0), d.size() > 1 ? angka_step(d[1]).value_or(0) : 0, 0});
    } else {
      // An unreadable entry still takes a place, because kurva_indeks finds points by position and
      // a skipped entry would shift every later index.
      hasil.push_back({});
    }
  }
  return hasil;
}

// Finds the circle through three points in the xy plane; z is ignored and the centre gets z = 0.
// For (1,0), (0,1), (-1,0), d is 4, the centre is (0,0) and the radius 1.
std::optional<Lingkaran> lingkaran_tiga_titik(Titik3 p1, Titik3 p2, Titik3 p3) {
  double d = 2 * (p1.x * (p2.y - p3.y) + p2.x * (p3.y - p1.y) + p3.x * (p1.y - p2.y));
  // d is four times the signed area of the triangle, so near zero the points are collinear or
  // coincide and the division below would blow up.
  if (std::abs(d) < 1e-12) return std::nullopt;
  double s1 = p1.x * p1.x + p1.y * p1.y, s2 = p2.x * p2.x + p2.y * p2.y, s3 = p3.x * p3.x + p3.y * p3.y;
  Titik3 c{(s1 * (p2.y - p3.y) + s2 * (p3.y - p1.y) + s3 * (p1.y - p2.y)) / d,
           (s1 * (p3.x - p2.x) + s2 * (p1.x - p3.x) + s3 * (p2.x - p1.x)) / d, 0};
  return Lingkaran{c, std::hypot(p1.x - c.x, p1.y - c.y)};
}

namespace {

// Cuts a circle or a line to its two trims; other base curves are refused by name. For a circle
// both ends must resolve to finite angles before geser_putaran picks the sweep.
HasilGeom<Poligon> kurva_dipotong(const ModelStep& m, const InstansiStep& kurva) {
  const NilaiStep& dasar = atribut(kurva, 1);
  const InstansiStep* b = dasar.jenis == JenisNilai::Ref ? cari_instansi(m, dasar.n) : nullptr;
  if (!b) return galat_geom("kurva dasar");
  if (b->tipe == "IFCCIRCLE") {
    auto mt = penempatan_sumbu(m, atribut(*b, 1));
    if (!mt) return mt.galat();
    double r = angka_step(atribut(*b, 2)).value_or(0);
    bool kartesius = enum_step(atribut(kurva, 5)) == "CARTESIAN";
    // Parameter values are in the model's angle unit and this factor is applied to them. Angles
    // from atan2 are already radians and are left unscaled.
    double faktor = konteks_geom().sudut;
    auto a0 = sudut_potong(atribut(kurva, 2), m, *mt, kartesius, faktor);
    auto a1 = sudut_potong(atribut(kurva, 3), m, *mt, kartesius, faktor);
    if (!a0 || !a1 || !std::isfinite(*a0) || !std::isfinite(*a1)) return galat_geom("potongan busur");
    // A sense flag of "F" runs the arc clockwise. The points still start at the first trim and end
    // at the second, so the caller need not reverse them.
    double akhir = geser_putaran(*a0, *a1, enum_step(atribut(kurva, 4)) == "F");
    return titik_busur(*mt, r, *a0, akhir);
  }
  if (b->tipe == "IFCLINE") {
    auto p1 = titik_potong(m, atribut(kurva, 2));
    auto p2 = titik_potong(m, atribut(kurva, 3));
    if (!p1 || !p2) return galat_geom("potongan garis");
    // Only the two trimming points matter here; the position and direction of the line itself are
    // not read.
    return Poligon{*p1, *p2};
  }
  return galat_geom("kurva " + std::string(b->tipe) + " dipotong belum dihitung");
}

HasilGeom<Poligon> kurva_indeks(const ModelStep& m, const InstansiStep& kurva) {
  const NilaiStep& tt = atribut(kurva, 1);
  const InstansiStep* daftar = tt.jenis == JenisNilai::Ref ? cari_instansi(m, tt.n) : nullptr;
  if (!daftar) return galat_geom("titik kurva");
  Poligon p = titik_daftar_2d(atribut(*daftar, 1).jenis == JenisNilai::Daftar ? atribut(*daftar, 1).daftar()
                                                                            : std::span<const NilaiStep>());
  const NilaiStep& seg = atribut(kurva, 2);
  // Without a segment list the points joined in order are the curve.
  if (seg.jenis != JenisNilai::Daftar) return p;
  Poligon hasil;
  for (const auto& s : seg.daftar()) {
    if (s.jenis != JenisNilai::Bertipe) return galat_geom("segmen kurva");
    Poligon q;
    // The indices may sit in a list inside the typed value or directly in it; both forms are read
    // the same way.
    for (const auto& idx : s.anggota[1].n == 1 && s.daftar()[0].jenis == JenisNilai::Daftar ? s.daftar()[0].daftar()
                                                                                             : s.daftar()) {
      if (!angka_step(idx)) continue;
      std::uint64_t k = indeks_utuh(idx);
      // Indices count from 1. Those outside the point list are dropped, so a segment may end up
      // with fewer points than it names.
      if (k >= 1 && k <= p.size()) q.push_back(p[k - 1]);
    }
    // An arc needs exactly three usable points: start, a point on the way, end. With any other
    // number it falls to the branch below and is joined by straight lines.
    if (s.nama_tipe() == "IFCARCINDEX" && q.size() == 3) {
      auto lk = lingkaran_tiga_titik(q[0], q[1], q[2]);
      if (!lk) return galat_geom("busur segaris");
      auto sudut = [&](Titik3 t) { return std::atan2(t.y - lk->pusat.y, t.x - lk->pusat.x); };
      double as = sudut(q[0]), am = sudut(q[1]), ae = sudut(q[2]);
      // dm and de are brought to the counter-clockwise distance from the start to the middle and
      // to the end.
      double dm = am - as, de = ae - as;
      while (dm < 0) dm += kDuaPi;
      while (de < 0) de += kDuaPi;
      // If the end comes before the middle point counter-clockwise, the arc must run the other
      // way. Start 0°, middle 270°, end 180° gives dm = 270 and de = 180, so the end becomes -180°
      // and the arc passes through -90°, the middle point.
      if (de <= dm) {
        while (ae > as) ae -= kDuaPi;
      } else {
        while (ae < as) ae += kDuaPi;
      }
      Transformasi pusat;
      pusat.t = lk->pusat;
      Poligon busur = titik_busur(pusat, lk->jari, as, ae);
      for (auto& b : busur) b.z = 0;
      hasil.insert(hasil.end(), busur.begin(), busur.end());
    } else {
      hasil.insert(hasil.end(), q.begin(), q.end());
    }
  }
  return hasil;
}

}  // namespace

// Expands one curve instance to points without closing or cleaning it. Only composite curves
// recurse, one level deeper for each segment; the other types are read on the spot.
HasilGeom<Poligon> urai_kurva(const ModelStep& m, std::uint32_t c, int kedalaman) {
  if (kedalaman >= kKurvaTerdalam) return galat_geom("kurva bersarang");
  const InstansiStep* i = cari_instansi(m, c);
  if (!i) return galat_geom("kurva hilang");
  if (i->tipe == "IFCPOLYLINE") return titik_referensi(m, rujukan_step(atribut(*i, 1)));
  if (i->tipe == "IFCCIRCLE") {
    auto mt = penempatan_sumbu(m, atribut(*i, 1));
    if (!mt) return mt.galat();
    Poligon p = titik_busur(*mt, angka_step(atribut(*i, 2)).value_or(0), 0, kDuaPi);
    // The sweep from 0 to 2π puts a point at both ends, and they are the same one. An outline
    // closes itself from last to first, so the repeat is dropped.
    p.pop_back();
    return p;
  }
  if (i->tipe == "IFCTRIMMEDCURVE") return kurva_dipotong(m, *i);
  if (i->tipe == "IFCCOMPOSITECURVE") {
    Poligon hasil;
    for (auto s : rujukan_step(atribut(*i, 1))) {
      const InstansiStep* seg = cari_instansi(m, s);
      if (!seg || atribut(*seg, 3).jenis != JenisNilai::Ref) return galat_geom("segmen");
      auto p = urai_kurva(m, atribut(*seg, 3).n, kedalaman + 1);
      if (!p) return p;
      // A segment whose sense flag is "F" is stored against the direction of the whole curve.
      // Without the reversal the joined outline would jump back and forth.
      if (enum_step(atribut(*seg, 2)) == "F") std::reverse(p->begin(), p->end());
      hasil.insert(hasil.end(), p->begin(), p->end());
    }
    return hasil;
  }
  if (i->tipe == "IFCINDEXEDPOLYCURVE") return kurva_indeks(m, *i);
  return galat_geom("kurva " + std::string(i->tipe) + " belum dihitung");
}

// Returns an outline of at least three points, with neighbours more than kTitikBeda apart and no
// repeated closing point. A square written as five points, the last equal to the first, comes out
// as four.
HasilGeom<Poligon> garis_tepi_kurva(const ModelStep& m, std::uint32_t c) {
  auto p = urai_kurva(m, c, 0);
  if (!p) return p;
  Poligon simpan;
  for (const auto& t : *p)
    if (simpan.empty() || jarak(t, simpan.back()) > kTitikBeda) simpan.push_back(t);
  // Drops points from the end for as long as they coincide with the first. Fewer than three points
  // left is an error, as they enclose nothing.
  while (true) {
    if (simpan.size() <= 1) break;
    if (jarak(simpan.back(), simpan.front()) > kTitikBeda) {
      if (simpan.size() >= 3) return simpan;
      break;
    }
    simpan.pop_back();
  }
  return galat_geom("kurva kurang dari 3 titik");
}

// Cuts off one convex corner at a time until a triangle remains. No value means no cut was
// possible or a limit was hit; an empty list means fewer than three points came in. A square gives
// two triangles, each counter-clockwise.
std::optional<std::vector<Poligon>> pecah_segitiga(const Poligon& titik) {
  Poligon p = titik;
  // The corner tests below read a positive cross product as convex, which holds only for a
  // counter-clockwise outline.
  if (luas_bertanda_xy(p) < 0) std::reverse(p.begin(), p.end());
  std::vector<Poligon> hasil;
  if (p.size() < 3) return hasil;
  if (p.size() == 3) {
    hasil.push_back(p);
    return hasil;
  }
  auto z_silang = [](Titik3 a, Titik3 b, Titik3 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  std::size_t buang = 0;
  std::uint64_t uji = 0;
  while (p.size() > 3) {
    if (buang >= kBuangSegitigaMaks) return std::nullopt;
    bool dibuang = false;
    std::size_t n = p.size();
    for (std::size_t i = 0; i < n && !dibuang; ++i) {
      std::size_t ip = (i + n - 1) % n, is = (i + 1) % n;
      Titik3 a = p[ip], c = p[i], s = p[is];
      double t = z_silang(a, c, s);
      if (++uji > kUjiSegitigaMaks) return std::nullopt;
      // A straight corner has no area, so it goes without leaving a triangle.
      if (std::abs(t) <= kNolSilang) {
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        dibuang = true;
        break;
      }
      // A negative cross product is a reflex corner, which cannot be cut off.
      if (t < -kNolSilang) continue;
      bool telinga = true;
      for (std::size_t j = 0; j < n && telinga; ++j) {
        if (j == ip || j == i || j == is) continue;
        Titik3 q = p[j];
        // Another vertex inside the triangle, or on its edge within the tolerance, blocks the cut.
        // Otherwise the triangle would cover ground outside the outline.
        if (z_silang(a, c, q) >= -kNolSilang && z_silang(c, s, q) >= -kNolSilang && z_silang(s, a, q) >= -kNolSilang)
          telinga = false;
      }
      // The full n is charged even if the loop above stopped early, and the budget is compared at
      // the next corner.
      uji += n;
      if (!telinga) continue;
      hasil.push_back({a, c, s});
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
      dibuang = true;
    }
    // A whole round without a removable corner would repeat forever, so the outline is given up.
    if (!dibuang) return std::nullopt;
    ++buang;
  }
  hasil.push_back(p);
  return hasil;
}

// ---- Profiles ----

Poligon persegi_tengah(double x, double y) {
  // Counter-clockwise for positive sides, from the lower left corner. The closing edge is implied,
  // as in every outline here.
  return {{-x / 2, -y / 2, 0}, {x / 2, -y / 2, 0}, {x / 2, y / 2, 0}, {-x / 2, y / 2, 0}};
}

Poligon titik_lingkaran(int n, double r, int a, int b) {
  Poligon hasil;
  // The range is half open: a = 0 and b = n gives a whole circle without repeating its first
  // point.
  for (int i = a; i < b; ++i) {
    double th = kDuaPi * i / n;
    hasil.push_back({r * std::cos(th), r * std::sin(th), 0});
  }
  return hasil;
}

void transformasi_titik(Poligon& titik, const Transformasi& m) {
  for (auto& p : titik) p = terapkan(m, p);
}

std::vector<Poligon> transformasi_loop(const std::vector<Poligon>& loop, const Transformasi& m) {
  std::vector<Poligon> hasil = loop;
  for (auto& l : hasil) transformasi_titik(l, m);
  return hasil;
}

void arahkan_loop(std::vector<Poligon>& loop) {
  for (std::size_t i = 0; i < loop.size(); ++i) {
    double a = luas_bertanda_xy(loop[i]);
    // The first loop is made counter-clockwise and the rest, the holes, clockwise. The outer loop
    // must therefore come first. bentuk_ekstrusi relies on these directions to point side faces
    // away from the material.
    if (i == 0 ? !(a > 0) : a > 0) std::reverse(loop[i].begin(), loop[i].end());
  }
}

// Places an outline, triangulates it and keeps the given area unchanged. `persegi` carries the two
// sides of a true rectangle, which bentuk_ekstrusi needs for wall and size measures.
HasilGeom<Profil> profil_dari_garis(const Poligon& garis, double luas, const Transformasi& tempat,
                                    std::optional<std::pair<double, double>> persegi) {
  Poligon p = garis;
  transformasi_titik(p, tempat);
  auto segitiga = pecah_segitiga(p);
  if (!segitiga) return galat_geom("profil tidak bisa dipecah segitiga");
  Profil hasil;
  hasil.persegi = persegi;
  hasil.tepi = {p};
  arahkan_loop(hasil.tepi);
  hasil.keping = std::move(*segitiga);
  hasil.luas = luas;
  return hasil;
}

namespace {

// A missing or unreadable dimension counts as 0, so an absent radius simply adds nothing to the
// area formulas.
double ukur(const InstansiStep& i, std::size_t k) { return angka_step(atribut(i, k)).value_or(0); }
bool miring(const InstansiStep& i, std::size_t k) {
  auto v = angka_step(atribut(i, k));
  return v && !(*v == 0);
}
bool lengkung(const InstansiStep& i, std::size_t k) {
  auto v = angka_step(atribut(i, k));
  return v && *v > 0;
}

using ProfilBersama = HasilGeom<std::shared_ptr<const Profil>>;
using PetaProfil = std::unordered_map<std::uint32_t, ProfilTersimpan>;

// `hitung` once per key in the current reading (every time outside one). A
// profile taken from the store raises the chord mark as measuring it did.
template <class F>
ProfilBersama ingat_profil(PetaProfil SimpananGeom::*peta, std::uint32_t kunci, F&& hitung) {
  auto bungkus = [&]() -> ProfilBersama {
    HasilGeom<Profil> p = hitung();
    if (!p) return p.galat();
    return std::make_shared<const Profil>(std::move(*p));
  };
  KonteksGeom& k = konteks_geom();
  // Outside a reading there is no store, and each call measures afresh.
  if (!k.bacaan) return bungkus();
  PetaProfil& simpan = k.bacaan->*peta;
  if (auto it = simpan.find(kunci); it != simpan.end()) {
    // Skipping the measurement also skips titik_busur, so its mark has to be replayed here or a
    // curved profile would look exact on second use.
    k.kira = k.kira || it->second.kira;
    return it->second.hasil;
  }
  const bool kira_lama = k.kira;
  // Cleared so that the flag after the call speaks of this profile alone. The earlier state is
  // merged back below.
  k.kira = false;
  ProfilBersama h = bungkus();
  const bool kira = k.kira;
  k.kira = kira_lama || kira;
  // Failures are stored too, so a bad profile used by many solids is tried once per reading.
  simpan.emplace(kunci, ProfilTersimpan{h, kira});
  return h;
}

// A closed outline and its triangles; many profiles may name one curve.
ProfilBersama tepi_terpecah(const ModelStep& m, std::uint32_t kurva) {
  return ingat_profil(&SimpananGeom::tepi, kurva, [&]() -> HasilGeom<Profil> {
    auto garis = garis_tepi_kurva(m, kurva);
    if (!garis) return garis.galat();
    // The area is that of the cleaned outline. No placement is applied, because the entry is
    // shared by every profile that names the curve.
    return profil_dari_garis(*garis, std::abs(luas_bertanda_xy(*garis)), Transformasi{}, std::nullopt);
  });
}

// Builds a profile from loops and a known area but without convex pieces, so the solid made from
// it has volume and faces and no shells. The first loop must be the outer one.
Profil profil_loop(std::vector<Poligon> loop, const Transformasi& tempat, double luas) {
  Profil p;
  p.tepi = transformasi_loop(loop, tempat);
  arahkan_loop(p.tepi);
  p.luas = luas;
  p.kira = true;
  return p;
}

// Reads one profile instance into outline, area and, where available, pieces. Rectangles and plain
// closed outlines are triangulated, a circle is one convex piece, and profiles with holes or steel
// shapes keep only loops. Unknown types and shapes with features the formulas do not cover are
// refused.
HasilGeom<Profil> baca_profil(const ModelStep& m, const NilaiStep& ref) {
  if (ref.jenis != JenisNilai::Ref) return galat_geom("profil");
  const InstansiStep* pi = cari_instansi(m, ref.n);
  if (!pi) return galat_geom("profil hilang");
  const InstansiStep& p = *pi;
  std::string_view tipe = p.tipe;
  if (tipe == "IFCRECTANGLEPROFILEDEF") {
    double x = ukur(p, 4), y = ukur(p, 5);
    auto tempat = penempatan_sumbu(m, atribut(p, 3));
    if (!tempat) return tempat.galat();
    return profil_dari_garis(persegi_tengah(x, y), x * y, *tempat, std::pair{x, y});
  }
  if (tipe == "IFCCIRCLEPROFILEDEF") {
    double r = ukur(p, 4);
    auto tempat = penempatan_sumbu(m, atribut(p, 3));
    if (!tempat) return tempat.galat();
    Profil hasil;
    Poligon titik = titik_lingkaran(kKepingLingkaran, r, 0, kKepingLingkaran);
    transformasi_titik(titik, *tempat);
    // The 256-sided polygon is already convex and serves as a single piece, while the area stays
    // πr².
    hasil.keping = {titik};
    hasil.tepi = {titik};
    arahkan_loop(hasil.tepi);
    hasil.luas = kPi * r * r;
    hasil.kira = true;
    return hasil;
  }
  if (tipe == "IFCARBITRARYCLOSEDPROFILEDEF" || tipe == "IFCARBITRARYPROFILEDEFWITHVOIDS") {
    const NilaiStep& luar = atribut(p, 3);
    if (luar.jenis != JenisNilai::Ref) return galat_geom("kurva luar");
    if (tipe == "IFCARBITRARYCLOSEDPROFILEDEF") {
      auto tepi = tepi_terpecah(m, luar.n);
      if (!tepi) return tepi.galat();
      return **tepi;
    }
    auto garis = garis_tepi_kurva(m, luar.n);
    if (!garis) return garis.galat();
    Profil hasil;
    hasil.luas = std::abs(luas_bertanda_xy(*garis));
    hasil.tepi.push_back(std::move(*garis));
    for (auto c : rujukan_step(atribut(p, 4))) {
      auto dalam = garis_tepi_kurva(m, c);
      if (!dalam) return dalam.galat();
      // Each hole takes its own area off the outer one. Absolute values are used because the loops
      // get their directions only afterwards.
      hasil.luas -= std::abs(luas_bertanda_xy(*dalam));
      hasil.tepi.push_back(std::move(*dalam));
    }
    arahkan_loop(hasil.tepi);
    return hasil;
  }
  bool parametrik = tipe == "IFCCIRCLEHOLLOWPROFILEDEF" || tipe == "IFCRECTANGLEHOLLOWPROFILEDEF" ||
                    tipe == "IFCISHAPEPROFILEDEF" || tipe == "IFCTSHAPEPROFILEDEF" || tipe == "IFCLSHAPEPROFILEDEF" ||
                    tipe == "IFCUSHAPEPROFILEDEF";
  if (!parametrik) return galat_geom("profil " + std::string(tipe) + " belum dihitung");
  auto tempat = penempatan_sumbu(m, atribut(p, 3));
  if (!tempat) return tempat.galat();
  // The area is the outer disc less the inner one: r = 50 and t = 5 give π(2500 - 2025), about
  // 1492.
  if (tipe == "IFCCIRCLEHOLLOWPROFILEDEF") {
    double r = ukur(p, 4), t = ukur(p, 5);
    return profil_loop({titik_lingkaran(kKepingLingkaran, r, 0, kKepingLingkaran),
                        titik_lingkaran(kKepingLingkaran, r - t, 0, kKepingLingkaran)},
                       *tempat, kPi * (r * r - (r - t) * (r - t)));
  }
  if (tipe == "IFCRECTANGLEHOLLOWPROFILEDEF") {
    double x = ukur(p, 4), y = ukur(p, 5), t = ukur(p, 6);
    // The outline and formula assume sharp corners, so any positive corner radius is refused
    // rather than measured wrongly.
    if (lengkung(p, 7) || lengkung(p, 8)) return galat_geom("profil berongga dengan lengkung sudut");
    Profil h = profil_loop({persegi_tengah(x, y), persegi_tengah(x - 2 * t, y - 2 * t)}, *tempat,
                           x * y - (x - 2 * t) * (y - 2 * t));
    // profil_loop sets the mark for every shape, but this one has only straight edges and is
    // exact. For 100 by 60 with t = 5 the area is 6000 - 4500 = 1500.
    h.kira = false;
    return h;
  }
  if (tipe == "IFCISHAPEPROFILEDEF") {
    double b = ukur(p, 4), d = ukur(p, 5), tw = ukur(p, 6), tf = ukur(p, 7), r = ukur(p, 8);
    if (lengkung(p, 9) || miring(p, 10)) return galat_geom("profil I dengan sayap miring/lengkung ujung");
    Poligon g{{-b / 2, -d / 2, 0},       {b / 2, -d / 2, 0},       {b / 2, -d / 2 + tf, 0}, {tw / 2, -d / 2 + tf, 0},
              {tw / 2, d / 2 - tf, 0},   {b / 2, d / 2 - tf, 0},   {b / 2, d / 2, 0},       {-b / 2, d / 2, 0},
              {-b / 2, d / 2 - tf, 0},   {-tw / 2, d / 2 - tf, 0}, {-tw / 2, -d / 2 + tf, 0}, {-b / 2, -d / 2 + tf, 0}};
    // Web plus two flanges plus four root fillets. With b = 200, d = 300, tw = 10, tf = 15 and r =
    // 0 that is 2700 + 6000 = 8700. The fillets count in the area but are not drawn in the
    // outline.
    return profil_loop({g}, *tempat, (d - 2 * tf) * tw + 2 * b * tf + kEmpatKurangPi * r * r);
  }
  if (tipe == "IFCTSHAPEPROFILEDEF") {
    double d = ukur(p, 4), b = ukur(p, 5), tw = ukur(p, 6), tf = ukur(p, 7), r = ukur(p, 8), rf = ukur(p, 9),
           rw = ukur(p, 10);
    if (miring(p, 11) || miring(p, 12)) return galat_geom("profil T miring");
    Poligon g{{-tw / 2, -d / 2, 0},     {tw / 2, -d / 2, 0}, {tw / 2, d / 2 - tf, 0},  {b / 2, d / 2 - tf, 0},
              {b / 2, d / 2, 0},        {-b / 2, d / 2, 0},  {-b / 2, d / 2 - tf, 0}, {-tw / 2, d / 2 - tf, 0}};
    // Two root fillets add area; two rounded flange edges and two rounded web edges take some
    // away.
    double luas = (d - tf) * tw + b * tf + kDuaKurangSetengahPi * r * r - kDuaKurangSetengahPi * rf * rf -
                  kDuaKurangSetengahPi * rw * rw;
    return profil_loop({g}, *tempat, luas);
  }
  if (tipe == "IFCLSHAPEPROFILEDEF") {
    // A missing second leg means equal legs. With d = 100, w = 80 and t = 10 the plain area is 170
    // * 10 = 1700; taking t off once avoids counting the corner twice.
    double d = ukur(p, 4), w = angka_step(atribut(p, 5)).value_or(d), t = ukur(p, 6), r = ukur(p, 7), re = ukur(p, 8);
    if (miring(p, 9)) return galat_geom("profil L miring");
    Poligon g{{0, 0, 0}, {w, 0, 0}, {w, t, 0}, {t, t, 0}, {t, d, 0}, {0, d, 0}};
    return profil_loop({g}, *tempat,
                       (d + w - t) * t + kSatuKurangSeperempatPi * r * r - kDuaKurangSetengahPi * re * re);
  }
  // IFCUSHAPEPROFILEDEF
  double d = ukur(p, 4), b = ukur(p, 5), tw = ukur(p, 6), tf = ukur(p, 7), r = ukur(p, 8), re = ukur(p, 9);
  if (miring(p, 10)) return galat_geom("profil U miring");
  Poligon g{{0, -d / 2, 0},       {b, -d / 2, 0},      {b, -d / 2 + tf, 0}, {tw, -d / 2 + tf, 0},
            {tw, d / 2 - tf, 0},  {b, d / 2 - tf, 0},  {b, d / 2, 0},       {0, d / 2, 0}};
  return profil_loop({g}, *tempat,
                     (d - 2 * tf) * tw + 2 * b * tf + kDuaKurangSetengahPi * r * r - kDuaKurangSetengahPi * re * re);
}

ProfilBersama profil_bersama(const ModelStep& m, const NilaiStep& ref) {
  if (ref.jenis != JenisNilai::Ref) return galat_geom("profil");
  return ingat_profil(&SimpananGeom::profil, ref.n, [&] { return baca_profil(m, ref); });
}

}  // namespace

// Sweeps a profile along a direction and fills volume, faces, shells and, for rectangles, wall and
// size measures. Volume and faces come from the exact area and the outline, not from the shells,
// so they also exist for profiles without pieces.
HasilGeom<Bentuk> bentuk_ekstrusi(const ModelStep& m, const InstansiStep& solid, const Transformasi& t) {
  auto bersama = profil_bersama(m, atribut(solid, 1));
  if (!bersama) return bersama.galat();
  const Profil* prof = bersama->get();
  auto tempat = penempatan_sumbu(m, atribut(solid, 2));
  if (!tempat) return tempat.galat();
  Transformasi mt = gabung_transformasi(t, *tempat);
  Titik3 d = arah_step(m, atribut(solid, 3)).value_or(Titik3{0, 0, 1});
  double h = angka_step(atribut(solid, 4)).value_or(0);
  Titik3 e = d * h;
  Titik3 xa = mt.x, ya = mt.y;
  Titik3 nn = silang(xa, ya);
  // Length of x cross y: the factor by which the combined transform enlarges areas in the profile
  // plane. The caps use it, and the guard below avoids dividing by zero for a collapsed plane.
  double a = panjang_vektor(nn);
  double nz = a * a > 0 ? nn.z / a : nn.z;
  double det = determinan_transformasi(mt);
  double cap = prof->luas * a;

  Bentuk b;
  // Only the part of the sweep along the profile's normal makes volume. Area 0.5, depth 3 and d.z
  // = 0.8 give 1.2, against 1.5 for a straight sweep.
  b.volume = prof->luas * h * std::abs(d.z) * std::abs(det);
  b.luas.push_back({cap, nz});
  b.luas.push_back({cap, -nz});
  // A mirrored transform or a downward sweep each turns the side normals inward. Both together
  // cancel, so the sign flips only when exactly one holds.
  double sigma = ((det < 0) == (d.z < 0)) ? 1.0 : -1.0;
  Titik3 me = kali_matriks_vektor(mt, e);
  for (const auto& loop : prof->tepi)
    for (std::size_t i = 0; i < loop.size(); ++i) {
      // Edge cross sweep gives a vector whose length is the side face's area and whose direction
      // is its normal. An edge of 4 swept by 3 at a right angle gives 12.
      Titik3 s = silang(kali_matriks_vektor(mt, loop[(i + 1) % loop.size()] - loop[i]), me) * sigma;
      double l = panjang_vektor(s);
      b.luas.push_back({l, l * l > 0 ? s.z / l : s.z});
    }
  b.tutup = TutupBentuk{cap, std::abs(nz)};
  // A long shared outline gives thousands of pieces per solid: each is built
  // in place, with its storage reserved, rather than copied.
  b.cangkang.reserve(prof->keping.size());
  for (const auto& q : prof->keping) {
    Cangkang& c = b.cangkang.emplace_back();
    c.muka.reserve(2 + q.size());
    Poligon& bawah = c.muka.emplace_back();
    Poligon& atas = c.muka.emplace_back();
    bawah.reserve(q.size());
    atas.reserve(q.size());
    for (const auto& p : q) {
      bawah.push_back(terapkan(mt, p));
      atas.push_back(terapkan(mt, p + e));
    }
    for (std::size_t k = 0; k < q.size(); ++k) {
      std::size_t k1 = (k + 1) % q.size();
      // One side face per edge of the piece, cuts between triangles included. Those inner faces
      // belong to the shells alone and are not added to b.luas.
      c.muka.push_back({bawah[k], bawah[k1], atas[k1], atas[k]});
    }
  }
  b.cembung = !prof->keping.empty();
  b.kira = prof->kira;
  if (prof->persegi) {
    auto [x, y] = *prof->persegi;
    double c = std::cbrt(std::abs(det));
    // The cube root of the determinant stands in as one scale for all directions. A 4 by 0.15
    // rectangle raised by 3 gives a wall of area 12 and thickness 0.15.
    b.dinding = DindingBentuk{std::abs(d.z) * std::max(x, y) * h * c * c, std::min(x, y) * c};
    double lx = panjang_vektor(xa), ly = panjang_vektor(ya);
    double wx = x * lx, wy = y * ly;
    double vx = lx > 0 ? std::abs(xa.z) / lx : std::abs(xa.z);
    double vy = ly > 0 ? std::abs(ya.z) / ly : std::abs(ya.z);
    UkuranBentuk u;
    u.panjang = h * panjang_vektor(kali_matriks_vektor(mt, d));
    // When one side stands clearly more upright, that side is the height: a beam of 0.2 by 0.4
    // with the 0.4 side vertical gets tinggi 0.4 and lebar 0.2. When both lean alike, as in a
    // column, the larger side is taken.
    if (std::abs(vx - vy) >= 0.05) {
      u.tinggi = vx < vy ? wy : wx;
      u.lebar = vx < vy ? wx : wy;
    } else {
      u.tinggi = std::max(wx, wy);
      u.lebar = std::min(wx, wy);
    }
    b.ukuran = u;
  }
  return b;
}

}  // namespace inti
