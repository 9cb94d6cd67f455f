/*
 * Checks the geometry layer that turns IFC instances into placements, curves, triangles, extruded
 * shapes and volumes, mostly against numbers that can be worked out by hand. The small builders at
 * the top supply the input: STEP text goes through uji::model_step and its instances are then
 * addressed by number, while a cube serves as the common solid. A refused input is recognised by
 * the exact text of pesan(). The curve tests share konteks_geom(), which holds an angle factor and
 * the kira flag, so a test that depends on either sets it first. Many expectations index faces or
 * areas directly and so rely on the order in which they are listed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ifc/bantu_ifc.h"
#include "ifc/ifc_geom.h"

using namespace inti;

namespace {

// Stands for "#n" as it would appear in an argument list, so a test can enter the functions at any
// instance without writing another one that refers to it.
NilaiStep ref(std::uint32_t n) {
  NilaiStep v;
  v.jenis = JenisNilai::Ref;
  v.n = n;
  return v;
}

// The tolerance bounds each coordinate separately, not the distance between the points.
void harap_titik(Titik3 a, Titik3 b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Cube with side s whose lowest corner is o. Tests index the faces, so their order matters: 0
// bottom, 1 top, 2 at y = 0, 3 at y = s, 4 at x = 0, 5 at x = s, all relative to o.
Cangkang kubus(double s = 1, Titik3 o = {}) {
  auto p = [&](double x, double y, double z) { return o + Titik3{x * s, y * s, z * s}; };
  // Outward faces.
  return Cangkang{{{p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0)},
                   {p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1)},
                   {p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1)},
                   {p(1, 1, 0), p(0, 1, 0), p(0, 1, 1), p(1, 1, 1)},
                   {p(0, 1, 0), p(0, 0, 0), p(0, 0, 1), p(0, 1, 1)},
                   {p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1)}}};
}

// Keeps the face order, so loop i is face i of the shell. The flag true marks an outer boundary; a
// hole is added by hand with false.
std::vector<LoopMuka> loop_dari(const Cangkang& c) {
  std::vector<LoopMuka> l;
  for (const auto& f : c.muka) l.push_back({f, true});
  return l;
}

// Builds n local placements numbered from #100, each naming the next as its parent and each moving
// by 1 along X, so the resolved X equals the number of links. The last one has no parent, or with
// siklus points back to #100 and closes a ring.
std::string rantai_penempatan(int n, bool siklus = false) {
  std::string d = "#1=IFCAXIS2PLACEMENT3D(#2,$,$);#2=IFCCARTESIANPOINT((1.,0.,0.));";
  for (int i = 0; i < n; ++i) {
    std::string induk = i + 1 < n ? "#" + std::to_string(101 + i) : (siklus ? "#100" : "$");
    d += "#" + std::to_string(100 + i) + "=IFCLOCALPLACEMENT(" + induk + ",#1);";
  }
  return d;
}

TEST(PenempatanIfc, RantaiDibatasi) {
  // Pins the depth limit from both sides: 41 links resolve to X = 41, while one more is refused
  // instead of being cut short to a wrong position.
  auto m41 = uji::model_step(rantai_penempatan(41));
  auto t = penempatan_lokal(m41, ref(100), 0);
  ASSERT_TRUE(t.ok()) << t.pesan();
  EXPECT_DOUBLE_EQ(t->t.x, 41);
  auto m42 = uji::model_step(rantai_penempatan(42));
  EXPECT_EQ(penempatan_lokal(m42, ref(100), 0).pesan(), "rantai penempatan terlalu dalam");
  // The ring #100 -> #101 -> #100 never reaches a root, so the depth limit is what ends the walk,
  // and the message is the same as for a long chain.
  auto siklus = uji::model_step(rantai_penempatan(2, true));
  EXPECT_EQ(penempatan_lokal(siklus, ref(100), 0).pesan(), "rantai penempatan terlalu dalam");
  // An absent placement is not an error, unlike a reference to an instance that does not exist,
  // which the next test expects to fail.
  EXPECT_TRUE(penempatan_lokal(m41, NilaiStep{}, 0).ok());
}

// Three refusals stay distinguishable by text: a kind that cannot serve as a placement here (#2),
// a grid placement reported as not yet supported (#4), and a reference to #77, which the model
// does not define.
TEST(PenempatanIfc, JenisYangDitolak) {
  auto m = uji::model_step(
      "#1=IFCLOCALPLACEMENT($,#2);#2=IFCAXIS1PLACEMENT(#9,$);#9=IFCCARTESIANPOINT((0.,0.,0.));"
      "#3=IFCLOCALPLACEMENT(#4,$);#4=IFCGRIDPLACEMENT($,$);#5=IFCLOCALPLACEMENT(#77,$);");
  EXPECT_EQ(penempatan_lokal(m, ref(1), 0).pesan(), "penempatan IFCAXIS1PLACEMENT");
  EXPECT_EQ(penempatan_lokal(m, ref(3), 0).pesan(), "penempatan IFCGRIDPLACEMENT belum didukung");
  EXPECT_EQ(penempatan_lokal(m, ref(5), 0).pesan(), "penempatan hilang");
}

TEST(PenempatanIfc, SumbuDanOperator) {
  auto m = uji::model_step(
      "#1=IFCAXIS2PLACEMENT3D(#10,#11,#12);#10=IFCCARTESIANPOINT((1.,2.,3.));"
      "#11=IFCDIRECTION((1.,0.,0.));#12=IFCDIRECTION((2.,0.,0.));"  // parallel: X comes from world Y
      "#2=IFCAXIS2PLACEMENT3D($,#13,$);#13=IFCDIRECTION((0.,0.,0.));"  // zero axis counts as missing
      "#3=IFCAXIS2PLACEMENT2D(#14,#15);#14=IFCCARTESIANPOINT((4.,5.));#15=IFCDIRECTION((0.,1.));"
      "#4=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#16,#16,$,2.,$);#16=IFCDIRECTION((1.,0.,0.));"
      "#5=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$,$,3.,$,$,$);"
      "#6=IFCCARTESIANTRANSFORMATIONOPERATOR2D($,$,$,$);");
  auto a = penempatan_sumbu(m, ref(1));
  ASSERT_TRUE(a.ok());
  harap_titik(a->z, {1, 0, 0});
  harap_titik(a->x, {0, 1, 0});
  harap_titik(a->t, {1, 2, 3});
  auto b = penempatan_sumbu(m, ref(2));
  harap_titik(b->z, {0, 0, 1});
  auto c = penempatan_sumbu(m, ref(3));
  harap_titik(c->x, {0, 1, 0});
  // In 2D the RefDirection (0,1) becomes X, and Y is X turned a quarter counter-clockwise, (-1,0).
  // The origin (4,5) gets Z = 0.
  harap_titik(c->y, {-1, 0, 0});
  harap_titik(c->t, {4, 5, 0});
  auto d = operator_transformasi(m, ref(4));
  ASSERT_TRUE(d.ok());
  harap_titik(d->z, {0, 0, 2});  // Axis1 parallel to Axis2: Z from (0,0,1), all doubled
  harap_titik(d->x, {2, 0, 0});
  // The scale is part of the axes, so the determinant is the volume factor: 2 * 2 * 2 = 8.
  EXPECT_NEAR(determinan_transformasi(*d), 8, 1e-12);
  auto e = operator_transformasi(m, ref(5));
  // Just the first of the three scales is given. The result 27 = 3 * 3 * 3 holds because the two
  // missing ones follow it; if they counted as 1 the determinant would be 3.
  EXPECT_NEAR(determinan_transformasi(*e), 27, 1e-12);
  EXPECT_EQ(operator_transformasi(m, ref(6)).pesan(), "operator IFCCARTESIANTRANSFORMATIONOPERATOR2D");
  EXPECT_EQ(operator_transformasi(m, ref(99)).pesan(), "operator hilang");
}

TEST(UkuranPoligon, LuasDanBidang) {
  Poligon persegi{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Same corners in the opposite order, so every signed measure below must change sign and keep
  // its size.
  Poligon balik(persegi.rbegin(), persegi.rend());
  EXPECT_EQ(luas_bertanda_xy(persegi), 1);
  EXPECT_EQ(luas_bertanda_xy(balik), -1);
  harap_titik(vektor_luas(persegi), {0, 0, 1});
  harap_titik(vektor_luas(balik), {0, 0, -1});
  // A square standing in the plane x = 0. Its area vector must lie purely along X; the zeros are
  // compared exactly because the other components have nothing to add up.
  Titik3 vx = vektor_luas({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}});
  EXPECT_NE(vx.x, 0);
  EXPECT_EQ(vx.y, 0);
  EXPECT_EQ(vx.z, 0);
  // The first argument is a point on the inner side, and the normal turns away from it whatever
  // the winding: a point above the square gives a normal down, the one below gives a normal up.
  auto b1 = bidang_poligon({0.5, 0.5, 1}, persegi);
  harap_titik(b1->n, {0, 0, -1});
  EXPECT_EQ(b1->d, 0);
  auto b2 = bidang_poligon({0.5, 0.5, -1}, persegi);
  harap_titik(b2->n, {0, 0, 1});
  // Three points on one line span no plane, so the result is empty and a caller must test it
  // before use.
  EXPECT_FALSE(bidang_poligon({}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
}

// Convex volume must not depend on winding: all faces outward, all inward, and finally one face
// turned against the other five all give 1. No faces at all give 0.
TEST(UkuranPoligon, VolumeCembungTakPedulikanArah) {
  Cangkang c = kubus();
  EXPECT_NEAR(volume_cembung(c.muka), 1, 1e-12);
  for (auto& f : c.muka) std::reverse(f.begin(), f.end());
  EXPECT_NEAR(volume_cembung(c.muka), 1, 1e-12);
  std::reverse(c.muka[0].begin(), c.muka[0].end());
  EXPECT_NEAR(volume_cembung(c.muka), 1, 1e-12);
  EXPECT_EQ(volume_cembung({}), 0);
}

TEST(UkuranPoligon, PrismaDanIndeks) {
  Bidang dasar{{0, 0, 1}, 5};  // inside: z <= 5
  // Expects four half-spaces: one for each edge of the triangle plus the base plane.
  auto p = pemotong_prisma({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, Transformasi{}, dasar, {0, 0, 1});
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(p[0].size(), 4u);
  // A point is inside when dot(n, q) <= d holds for every plane, the same reading of a plane that
  // the cutters in the volume tests use.
  auto di_dalam = [&](Titik3 q) {
    for (const auto& b : p[0])
      if (dot(b.n, q) - b.d > 1e-12) return false;
    return true;
  };
  // Nothing closes the prism at the far end, so z = -100 is still inside; upwards it stops at the
  // base plane z = 5. The point (1,1,0) fails on the slanted side x + y <= 1.
  EXPECT_TRUE(di_dalam({0.2, 0.2, -100}));
  EXPECT_TRUE(di_dalam({0.2, 0.2, 4.9}));
  EXPECT_FALSE(di_dalam({0.2, 0.2, 5.1}));
  EXPECT_FALSE(di_dalam({1, 1, 0}));

  auto m = uji::model_step("#1=X((0,-3,7,1,3,2.9,1E30));");
  // Indexes count from 1 and there are three points, so 0, -3, 7 and 1E30 are out of range. They
  // give the origin, which the shift then moves to (0,10,0), so the later entries keep their
  // places. The value 2.9 is cut to 2 and selects the point with x = 2.
  auto nilai = cari_instansi(m, 1)->argumen[0].daftar();
  std::vector<Titik3> titik{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  Transformasi geser;
  geser.t = {0, 10, 0};
  Poligon tanpa_pn = titik_indeks(nilai, {}, titik, geser);
  const double harap_x[] = {0, 0, 0, 1, 3, 2, 0};
  for (std::size_t i = 0; i < tanpa_pn.size(); ++i) {
    EXPECT_EQ(tanpa_pn[i].x, harap_x[i]) << i;
    EXPECT_EQ(tanpa_pn[i].y, 10) << i;
  }
  // With a PnIndex list the lookup takes two steps: the value 1 picks the first entry of {3, 1},
  // which is 3, and that picks the third point.
  EXPECT_EQ(titik_indeks(nilai.subspan(3, 1), {3, 1}, titik, Transformasi{})[0].x, 3);
}

TEST(CangkangTertutup, Kubus) {
  auto b = volume_cangkang(loop_dari(kubus()), true);
  ASSERT_TRUE(b.ok()) << b.pesan();
  EXPECT_NEAR(b->volume, 1, 1e-12);
  ASSERT_EQ(b->luas.size(), 6u);
  double atas = 0, bawah = 0, sisi = 0;
  for (auto l : b->luas) {
    // The conditional picks which counter to raise: a normal up, a normal down, or a side face
    // with nz near zero.
    EXPECT_NEAR(l.luas, 1, 1e-12);
    (l.nz > 0.5 ? atas : l.nz < -0.5 ? bawah : sisi) += 1;
  }
  EXPECT_EQ(atas, 1);
  EXPECT_EQ(bawah, 1);
  EXPECT_EQ(sisi, 4);
}

TEST(CangkangTertutup, ArahDanCelah) {
  Cangkang dalam = kubus();
  for (auto& f : dalam.muka) std::reverse(f.begin(), f.end());
  // Every face points inward here. The shell is consistent, so the whole of it can be turned
  // round: the volume comes out positive and the area normals point outward again.
  auto b = volume_cangkang(loop_dari(dalam), true);
  EXPECT_NEAR(b->volume, 1, 1e-12);
  EXPECT_NEAR(b->luas[0].nz, -1, 1e-12);  // the bottom still faces down

  Cangkang satu_balik = kubus();
  std::reverse(satu_balik.muka[1].begin(), satu_balik.muka[1].end());  // the top, inward
  // One face disagrees with its neighbours across shared edges, each of which belongs to exactly
  // two faces, so it can be turned to match them.
  auto c = volume_cangkang(loop_dari(satu_balik), true);
  ASSERT_TRUE(c.ok());
  EXPECT_NEAR(c->volume, 1, 1e-12);
  double nz_atas = 0;
  for (auto l : c->luas) nz_atas = std::max(nz_atas, l.nz);
  EXPECT_NEAR(nz_atas, 1, 1e-12);

  auto terbuka = loop_dari(kubus());
  // Drops the face at x = 1, which leaves four edges with a single face. The strict mode refuses
  // that; the loose mode still returns a finite number.
  terbuka.pop_back();
  EXPECT_EQ(volume_cangkang(terbuka, true).pesan(), "permukaan terbuka (bukan benda padat)");
  auto longgar = volume_cangkang(terbuka, false);
  ASSERT_TRUE(longgar.ok());
  EXPECT_TRUE(std::isfinite(longgar->volume));

  EXPECT_EQ(volume_cangkang({}, true).pesan(), "tanpa muka");
  // A loop of two points encloses nothing and is dropped, so this input ends up the same as an
  // empty one.
  EXPECT_EQ(volume_cangkang({{{{0, 0, 0}, {1, 0, 0}}, true}}, true).pesan(), "tanpa muka");
}

TEST(CangkangTertutup, DuaKubusSatuRusuk) {
  auto dua = loop_dari(kubus());
  // The second cube starts at (1,1,0) and touches the first along the vertical edge x = y = 1
  // only. Four faces meet there, which is accepted as long as each cube is wound consistently,
  // giving 1 + 1 = 2.
  for (auto& l : loop_dari(kubus(1, {1, 1, 0}))) dua.push_back(l);
  auto b = volume_cangkang(dua, true);
  ASSERT_TRUE(b.ok());
  EXPECT_NEAR(b->volume, 2, 1e-12);
  // Loop 7 is the top of the second cube, since its loops start at 6. With an edge of four faces
  // and windings that disagree, the volume is refused instead of guessed.
  std::reverse(dua[7].titik.begin(), dua[7].titik.end());
  EXPECT_EQ(volume_cangkang(dua, true).pesan(),
            "permukaan tak-manifold dengan arah muka tidak konsisten \xE2\x80\x94 volume tidak bisa ditentukan");
}

TEST(CangkangTertutup, LubangDanLas) {
  // A 10 cube whose top face has a 2 x 2 hole written the same way round as the face.
  Cangkang c = kubus(10);
  std::vector<LoopMuka> l = loop_dari(c);
  Poligon lubang{{4, 4, 10}, {6, 4, 10}, {6, 6, 10}, {4, 6, 10}};  // same way as the top (counter-clockwise)
  // A hole belongs to the outer loop before it, so it goes straight after the top face at index 1;
  // elsewhere it would be taken from another face. The edges of the hole have no walls attached,
  // hence the loose mode. Area: 100 - 4 = 96.
  l.insert(l.begin() + 2, LoopMuka{lubang, false});
  auto b0 = volume_cangkang(l, false);
  ASSERT_TRUE(b0.ok());
  EXPECT_NEAR(b0->luas[1].luas, 96, 1e-9);  // the top face net of its hole

  // Corner copies that differ by 1e-9 weld.
  Cangkang w = kubus(10);
  // Moves the corner at the origin in one face only. Unless nearby copies count as one point, the
  // edges there would not pair up and the strict mode would report an open surface.
  w.muka[2][0] = w.muka[2][0] + Titik3{1e-9, -1e-9, 1e-9};
  auto b = volume_cangkang(loop_dari(w), true);
  ASSERT_TRUE(b.ok()) << b.pesan();
  EXPECT_NEAR(b->volume, 1000, 1e-6);
}

TEST(VolumePotong, BidangDanPrisma) {
  // A cutter is a list of planes and removes the region where all of them satisfy dot(n, q) <= d.
  // Fewer planes therefore remove more, and a cutter without any removes the whole solid, as the
  // "tanpa bidang" case shows.
  struct Kasus {
    const char* nama;
    std::vector<Pemotong> potong;
    double harap;
  };
  Pemotong separuh{{{0, 0, 1}, 0.5}};  // removes z <= 0.5
  Pemotong semua_isi{{{0, 0, 1}, 2}};
  Pemotong luput{{{0, 0, -1}, -3}};  // z >= 3
  // Removes a corner box of 0.5 * 0.5 * 0.5 = 0.125 in the upper half. After separuh has taken the
  // lower half the two do not overlap, so 0.5 - 0.125 = 0.375 remains.
  Pemotong kotak_sudut{{{1, 0, 0}, 0.5}, {{0, 1, 0}, 0.5}, {{0, 0, -1}, -0.5}};  // x,y <= 0.5, z >= 0.5
  Kasus kasus[] = {
      {"separuh", {separuh}, 0.5},
      {"dua kali sama", {separuh, separuh}, 0.5},
      {"melingkupi", {semua_isi}, 0},
      {"luput", {luput}, 1},
      {"tanpa bidang", {Pemotong{}}, 0},
      {"tumpang tindih", {separuh, kotak_sudut}, 0.5 - 0.125},
  };
  for (const auto& k : kasus) {
    std::uint64_t langkah = 0;
    // Cutting twice with the same cutter must leave 0.5, not 0: the second pass finds nothing left
    // to remove.
    EXPECT_NEAR(volume_mesh(kubus(), k.potong, 0, 1, langkah), k.harap, 1e-9) << k.nama;
  }
}

TEST(VolumePotong, MukaDiBidangPotongTanpaTutupGanda) {
  // The cutter's plane is the cube's own top face: nothing is removed twice.
  Pemotong atas{{{0, 0, 1}, 1}, {{0, 0, -1}, -0.5}};
  std::uint64_t langkah = 0;
  EXPECT_NEAR(volume_mesh(kubus(), {atas}, 0, 1, langkah), 0.5, 1e-9);
}

TEST(VolumePotong, AnggaranLangkah) {
  std::vector<Pemotong> banyak(200001, Pemotong{{{0, 0, -1}, -3}});
  std::uint64_t langkah = 0;
  // None of the 200001 cutters touches the cube, yet the work of going through them exceeds the
  // budget. The answer is then NaN instead of a partly cut volume, so callers have to test for it.
  EXPECT_TRUE(std::isnan(volume_mesh(kubus(), banyak, 0, 1, langkah)));
}

TEST(KurvaIfc, LingkaranDanBusur) {
  auto m = uji::model_step(
      "#1=IFCCIRCLE(#2,1.);#2=IFCAXIS2PLACEMENT2D(#3,$);#3=IFCCARTESIANPOINT((0.,0.));"
      "#10=IFCTRIMMEDCURVE(#1,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.);"
      "#11=IFCTRIMMEDCURVE(#1,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.)),.F.,.PARAMETER.);"
      "#12=IFCTRIMMEDCURVE(#1,(#20,IFCPARAMETERVALUE(0.)),(#21,IFCPARAMETERVALUE(90.)),.T.,.CARTESIAN.);"
      "#13=IFCTRIMMEDCURVE(#1,(#20,IFCPARAMETERVALUE(0.)),(#21,IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.);"
      "#14=IFCTRIMMEDCURVE(#1,(#20),(#21),.T.,.PARAMETER.);"
      "#15=IFCTRIMMEDCURVE(#1,(IFCPARAMETERVALUE(1.E300)),(IFCPARAMETERVALUE(-1.E300)),.T.,.PARAMETER.);"
      "#16=IFCTRIMMEDCURVE(#1,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(0.)),.T.,.PARAMETER.);"
      "#17=IFCTRIMMEDCURVE(#1,($),(IFCPARAMETERVALUE(0.)),.T.,.PARAMETER.);"
      "#20=IFCCARTESIANPOINT((-1.,0.));#21=IFCCARTESIANPOINT((0.,-1.));");
  // The factor turns the trim parameters from degrees into radians, so 90 means a quarter turn.
  // The kira flag starts false so that the check below shows the circle raising it.
  konteks_geom() = KonteksGeom{std::numbers::pi / 180, false};
  auto c = urai_kurva(m, 1, 0);
  ASSERT_TRUE(c.ok());
  // A circle is drawn with chords of 2 degrees, 360 / 2 = 180 points, and the start is not
  // repeated at the end.
  EXPECT_EQ(c->size(), 180u);
  harap_titik((*c)[0], {1, 0, 0});
  EXPECT_TRUE(konteks_geom().kira);
  // Expected counts follow from the same 2 degree step with both ends kept: 90 degrees gives 45 +
  // 1 = 46 points. With sense .F. the arc between the same ends runs the other way, 270 degrees,
  // giving 135 + 1 = 136. Equal trims give 180 + 1 = 181, with the start repeated.
  struct Kasus {
    std::uint32_t kurva;
    std::size_t titik;
    Titik3 awal, akhir;
  } kasus[] = {
      {10, 46, {1, 0, 0}, {0, 1, 0}},
      {11, 136, {1, 0, 0}, {0, 1, 0}},
      {12, 46, {-1, 0, 0}, {0, -1, 0}},  // points win under CARTESIAN
      {13, 46, {1, 0, 0}, {0, 1, 0}},    // parameters win under PARAMETER
      {14, 46, {-1, 0, 0}, {0, -1, 0}},  // only points: used even under PARAMETER
      {16, 181, {1, 0, 0}, {1, 0, 0}},   // equal trims: a full turn
  };
  for (const auto& k : kasus) {
    auto p = urai_kurva(m, k.kurva, 0);
    ASSERT_TRUE(p.ok()) << k.kurva << p.pesan();
    EXPECT_EQ(p->size(), k.titik) << k.kurva;
    harap_titik(p->front(), k.awal, 1e-9);
    harap_titik(p->back(), k.akhir, 1e-9);
  }
  auto besar = urai_kurva(m, 15, 0);  // a hostile sweep stays bounded
  ASSERT_TRUE(besar.ok());
  // 1801 points are 1800 chords, so the count stays limited even though the trims are 2E300 apart.
  EXPECT_LE(besar->size(), 1801u);
  EXPECT_EQ(urai_kurva(m, 17, 0).pesan(), "potongan busur");
  // The context outlives the test, so the degree factor must not leak into the tests that follow.
  konteks_geom() = KonteksGeom{};
}

TEST(KurvaIfc, KompositDanIndeks) {
  auto m = uji::model_step(
      "#1=IFCPOLYLINE((#2,#3));#2=IFCCARTESIANPOINT((0.,0.));#3=IFCCARTESIANPOINT((1.,0.));"
      "#4=IFCPOLYLINE((#2,#5,#3));#5=IFCCARTESIANPOINT((1.,1.));"
      "#6=IFCCOMPOSITECURVE((#7,#8),.F.);#7=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#1);"
      "#8=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.F.,#4);"
      "#9=IFCCOMPOSITECURVE((#30),.F.);#30=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#9);"
      "#20=IFCCARTESIANPOINTLIST2D(((0.,0.),(2.,0.),(1.4142135623730951,1.4142135623730951),(0.,2.),(0.,1.),(0.5,0.5)));"
      "#21=IFCINDEXEDPOLYCURVE(#20,(IFCLINEINDEX((1,2)),IFCARCINDEX((2,3,4)),IFCLINEINDEX((4,0,99,1))),.F.);"
            "#23=IFCINDEXEDPOLYCURVE(#20,(IFCARCINDEX((1,6,3))),.F.);"
      "#24=IFCINDEXEDPOLYCURVE(#20,$,.F.);"
      "#25=IFCPOLYLINE((#2,#3,#2));"
      "#26=IFCINDEXEDPOLYCURVE(#20,((1,2)),.F.);");
  auto k = urai_kurva(m, 6, 0);
  ASSERT_TRUE(k.ok());
  ASSERT_EQ(k->size(), 5u);  // joints kept twice
  harap_titik((*k)[2], {1, 0, 0});  // the second segment reversed: (1,0),(1,1),(0,0)
  harap_titik((*k)[4], {0, 0, 0});
  // The boundary form drops the doubled joint and the closing point, leaving (0,0), (1,0) and
  // (1,1) out of the five points above.
  auto g = garis_tepi_kurva(m, 6);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g->size(), 3u);
  // Curve #9 contains itself through its segment #30, so following it must end in a refusal and
  // not in endless recursion.
  EXPECT_EQ(urai_kurva(m, 9, 0).pesan(), "kurva bersarang");

  konteks_geom().kira = false;
  auto ip = urai_kurva(m, 21, 0);
  ASSERT_TRUE(ip.ok()) << ip.pesan();
  EXPECT_TRUE(konteks_geom().kira);
  harap_titik(ip->front(), {0, 0, 0});
  harap_titik(ip->back(), {0, 0, 0});  // index 0 and 99 skipped
  // (2,0) -> (1.41,1.41) -> (0,2) is counter-clockwise about (0,0): 45 chords of 2 degrees, or 46 when the
  // centre found from the three points rounds the sweep just above 90 degrees.
  EXPECT_GE(ip->size(), 2u + 46u + 2u);
  EXPECT_LE(ip->size(), 2u + 47u + 2u);
  // Skips the two points of each straight segment at both ends; what remains is the arc, and its
  // points must lie on the circle of radius 2.
  for (std::size_t i = 2; i + 2 < ip->size(); ++i) EXPECT_NEAR(panjang_vektor((*ip)[i]), 2, 1e-12);
  // Points 1, 6 and 3 all lie on the line y = x, so no circle passes through them.
  EXPECT_EQ(urai_kurva(m, 23, 0).pesan(), "busur segaris");
  // Without a segment list the curve runs through all the points of the list in order.
  EXPECT_EQ(urai_kurva(m, 24, 0)->size(), 6u);
  // The last point repeats the first and is dropped, which leaves two, too few for a boundary.
  EXPECT_EQ(garis_tepi_kurva(m, 25).pesan(), "kurva kurang dari 3 titik");
  // The segment (1,2) has no IFCLINEINDEX or IFCARCINDEX around it, so its kind is unknown and it
  // is refused.
  EXPECT_EQ(urai_kurva(m, 26, 0).pesan(), "segmen kurva");
  EXPECT_EQ(urai_kurva(m, 99, 0).pesan(), "kurva hilang");
}

TEST(KurvaIfc, BusurIndeksSearahJarum) {
  // Quarter arc about the origin from (1,0) through (0.7071,-0.7071) to (0,-1): clockwise.
  auto m = uji::model_step(
      "#20=IFCCARTESIANPOINTLIST2D(((1.,0.),(0.7071067811865476,-0.7071067811865476),(0.,-1.)));"
      "#21=IFCINDEXEDPOLYCURVE(#20,(IFCARCINDEX((1,2,3))),.F.);");
  auto p = urai_kurva(m, 21, 0);
  ASSERT_TRUE(p.ok());
  EXPECT_GE(p->size(), 46u);
  EXPECT_LE(p->size(), 47u);
  for (const auto& q : *p) EXPECT_LE(q.y, 1e-12);  // never through the upper half
}

TEST(SegitigaIfc, Telinga) {
  Poligon persegi{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  auto a = pecah_segitiga(persegi);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->size(), 2u);
  auto b = pecah_segitiga(Poligon(persegi.rbegin(), persegi.rend()));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->size(), 2u);
  // A clockwise input still yields counter-clockwise triangles, so their areas can be summed
  // without looking at the input's winding.
  for (const auto& t : *b) EXPECT_GT(luas_bertanda_xy(t), 0);
  // An L with a reflex corner at (1,1). Six corners give 6 - 2 = 4 triangles, and the area 2 * 1 +
  // 1 * 1 = 3 shows that none covers the notch.
  Poligon l{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  auto c = pecah_segitiga(l);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->size(), 4u);
  double jumlah = 0;
  for (const auto& t : *c) jumlah += luas_bertanda_xy(t);
  EXPECT_NEAR(jumlah, 3, 1e-12);
  // The first corner (1,0) lies in the middle of a straight edge. It adds no area and no triangle,
  // so five points give two triangles instead of three.
  Poligon lurus{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  auto d = pecah_segitiga(lurus);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->size(), 2u);
  // Too few points is an empty list, not a failure: the optional holds a value here, which is why
  // it can be dereferenced.
  EXPECT_TRUE(pecah_segitiga({{0, 0, 0}, {1, 0, 0}})->empty());
}

// A rectangle 0.3 x 0.5 extruded 3 along `arah` in a frame with `sumbu` as the Position's Axis.
HasilGeom<Bentuk> ekstrusi_persegi(const std::string& arah, const std::string& sumbu = "$",
                                   const std::string& acuan = "$") {
  // Keeps the parsed models beyond the call. Growing the vector may move the earlier ones, so the
  // code reaches the current model through back() and holds no reference to an older one.
  static std::vector<ModelStep> simpan;
  simpan.push_back(uji::model_step("#1=IFCEXTRUDEDAREASOLID(#2,#3,#4,3.);#2=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.3,0.5);"
                                   "#3=IFCAXIS2PLACEMENT3D(#5," + sumbu + "," + acuan + ");#5=IFCCARTESIANPOINT((0.,0.,0.));"
                                   "#4=IFCDIRECTION(" + arah + ");#6=IFCDIRECTION((1.,0.,0.));#7=IFCDIRECTION((0.,0.,1.));"
                                   "#8=IFCDIRECTION((0.,1.,0.));"));
  return bentuk_ekstrusi(simpan.back(), *cari_instansi(simpan.back(), 1), Transformasi{});
}

TEST(EkstrusiIfc, PersegiPanjang) {
  auto b = ekstrusi_persegi("(0.,0.,1.)");
  ASSERT_TRUE(b.ok()) << b.pesan();
  EXPECT_NEAR(b->volume, 0.45, 1e-12);
  EXPECT_NEAR(b->tutup->luas, 0.15, 1e-12);
  EXPECT_EQ(b->tutup->nz, 1);
  ASSERT_EQ(b->luas.size(), 6u);
  // The areas are listed as top, bottom, then the sides in edge order. The sides alternate between
  // 0.3 * 3 = 0.9 and 0.5 * 3 = 1.5.
  const double sisi[] = {0.9, 1.5, 0.9, 1.5};
  EXPECT_NEAR(b->luas[0].luas, 0.15, 1e-12);
  EXPECT_EQ(b->luas[1].nz, -1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(b->luas[2 + i].luas, sisi[i], 1e-12);
    EXPECT_EQ(b->luas[2 + i].nz, 0);
  }
  // The solid is handed over as two shells of five faces each, which is what a rectangle split
  // into two triangles gives: two ends and three sides.
  EXPECT_EQ(b->cangkang.size(), 2u);
  EXPECT_EQ(b->cangkang[0].muka.size(), 5u);
  EXPECT_TRUE(b->cembung);
  // Seen as a wall, the longer section side gives the face area, 0.5 * 3 = 1.5, and the shorter
  // one is the thickness.
  EXPECT_NEAR(b->dinding->luas_sisi, 1.5, 1e-12);
  EXPECT_NEAR(b->dinding->tebal, 0.3, 1e-12);
  EXPECT_NEAR(b->ukuran->panjang, 3, 1e-12);
  EXPECT_NEAR(b->ukuran->lebar, 0.3, 1e-12);
  EXPECT_NEAR(b->ukuran->tinggi, 0.5, 1e-12);

  // The depth is measured along the slanted direction, so the height across the section is 3 *
  // sqrt(0.5). A direction lying in the section's own plane sweeps no volume at all.
  auto miring = ekstrusi_persegi("(0.,1.,1.)");
  EXPECT_NEAR(miring->volume, 0.45 * std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(ekstrusi_persegi("(1.,0.,0.)")->volume, 0, 1e-15);
  // The section's X axis vertical: Axis (0,1,0) with RefDirection (0,0,1).
  auto tegak = ekstrusi_persegi("(0.,0.,1.)", "#8", "#7");
  // The extrusion is horizontal now, so the side that stands upright counts as the height: 0.3
  // along the vertical X, with 0.5 left as the width.
  EXPECT_NEAR(tegak->ukuran->lebar, 0.5, 1e-12);
  EXPECT_NEAR(tegak->ukuran->tinggi, 0.3, 1e-12);
}

TEST(EkstrusiIfc, CerminTetapKeluar) {
  // Sheared along (0,1,1): the front side (first edge, y = -0.25) faces down-forward... outward means
  // its normal leans up (+z) and the back side's leans down, mirrored or not.
  auto m = uji::model_step("#1=IFCEXTRUDEDAREASOLID(#2,$,#3,3.);#2=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.3,0.5);"
                           "#3=IFCDIRECTION((0.,1.,1.));");
  Transformasi cermin;
  cermin.x = {-1, 0, 0};
  // Mirroring X makes the determinant negative and reverses the winding of every face. Both passes
  // expect the same signs, so a reversed winding must not reach the volume or the normals.
  for (const Transformasi& t : {Transformasi{}, cermin}) {
    auto b = bentuk_ekstrusi(m, *cari_instansi(m, 1), t);
    ASSERT_TRUE(b.ok());
    EXPECT_NEAR(b->volume, 0.45 * std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(b->luas[2].nz, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(b->luas[4].nz, -std::sqrt(0.5), 1e-12);
  }
}

TEST(ProfilIfc, LuasDanPenolakan) {
  const double pi = std::numbers::pi;
  // The depth is 1 in each case, so the volume equals the section area. Circles are expected at
  // the exact pi even though the curve is drawn with chords: a polygon of 180 sides would give 90
  // * sin(2 degrees), about 3.14096. In refused cases kira is not compared.
  struct Kasus {
    std::string profil;
    double luas;  // 0 with a refusal
    std::string galat;
    bool kira;
  } kasus[] = {
      {"IFCCIRCLEPROFILEDEF(.AREA.,$,$,1.)", pi, "", true},
      {"IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,1.,1.)", pi, "", true},
      {"IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,1.,0.25)", pi * (1 - 0.5625), "", true},
      {"IFCRECTANGLEHOLLOWPROFILEDEF(.AREA.,$,$,0.2,0.1,0.01,$,0.)", 0.02 - 0.18 * 0.08, "", false},
      {"IFCRECTANGLEHOLLOWPROFILEDEF(.AREA.,$,$,0.2,0.1,0.01,$,0.01)", 0, "profil berongga dengan lengkung sudut", false},
      {"IFCISHAPEPROFILEDEF(.AREA.,$,$,0.2,0.4,0.01,0.02,0.01,$,$)", 0.36 * 0.01 + 2 * 0.2 * 0.02 + 0.0000858407346410207, "", true},
      {"IFCISHAPEPROFILEDEF(.AREA.,$,$,0.2,0.4,0.01,0.02,0.01,0.005,$)", 0, "profil I dengan sayap miring/lengkung ujung", true},
      {"IFCISHAPEPROFILEDEF(.AREA.,$,$,0.2,0.4,0.01,0.02,0.01,0.,$)", 0.36 * 0.01 + 2 * 0.2 * 0.02 + 0.0000858407346410207, "", true},
      {"IFCTSHAPEPROFILEDEF(.AREA.,$,$,0.3,0.2,0.01,0.02,0.,0.01,0.01,$,$)", 0.28 * 0.01 + 0.2 * 0.02 - 2 * 0.42920367320510344e-4, "", true},
      {"IFCTSHAPEPROFILEDEF(.AREA.,$,$,0.3,0.2,0.01,0.02,$,$,$,0.1,$)", 0, "profil T miring", true},
      {"IFCLSHAPEPROFILEDEF(.AREA.,$,$,0.1,$,0.01,$,$,$)", (0.1 + 0.1 - 0.01) * 0.01, "", true},
      {"IFCLSHAPEPROFILEDEF(.AREA.,$,$,0.1,0.05,0.01,$,$,2.)", 0, "profil L miring", true},
      {"IFCUSHAPEPROFILEDEF(.AREA.,$,$,0.2,0.08,0.006,0.01,$,$,$)", 0.18 * 0.006 + 2 * 0.08 * 0.01, "", true},
      {"IFCUSHAPEPROFILEDEF(.AREA.,$,$,0.2,0.08,0.006,0.01,$,$,5.)", 0, "profil U miring", true},
      {"IFCELLIPSEPROFILEDEF(.AREA.,$,$,1.,2.)", 0, "profil IFCELLIPSEPROFILEDEF belum dihitung", false},
  };
  for (const auto& k : kasus) {
    auto m = uji::model_step("#1=IFCEXTRUDEDAREASOLID(#2,$,$,1.);#2=" + k.profil + ";");
    auto b = bentuk_ekstrusi(m, *cari_instansi(m, 1), Transformasi{});
    if (!k.galat.empty()) {
      // An unexpected success is compared as an empty text, so the check fails with a readable
      // difference and never asks a successful result for its message.
      EXPECT_EQ(b.ok() ? "" : b.pesan(), k.galat) << k.profil;
      continue;
    }
    ASSERT_TRUE(b.ok()) << k.profil << ": " << b.pesan();
    EXPECT_NEAR(b->volume, k.luas, 1e-15) << k.profil;
    EXPECT_EQ(b->kira, k.kira) << k.profil;
  }
}

TEST(ProfilIfc, SembarangDenganRongga) {
  // The hole is written once in each direction. Both must be subtracted: (4 * 3 - 1 * 1) * 2 = 22.
  for (const char* dalam : {"(#20,#21,#22,#23,#20)", "(#20,#23,#22,#21,#20)"}) {
    auto m = uji::model_step(
        "#1=IFCEXTRUDEDAREASOLID(#2,$,$,2.);#2=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#3,(#4));"
        "#3=IFCPOLYLINE((#10,#11,#12,#13,#10));#4=IFCPOLYLINE(" + std::string(dalam) + ");"
        "#10=IFCCARTESIANPOINT((0.,0.));#11=IFCCARTESIANPOINT((4.,0.));#12=IFCCARTESIANPOINT((4.,3.));"
        "#13=IFCCARTESIANPOINT((0.,3.));#20=IFCCARTESIANPOINT((1.,1.));#21=IFCCARTESIANPOINT((2.,1.));"
        "#22=IFCCARTESIANPOINT((2.,2.));#23=IFCCARTESIANPOINT((1.,2.));");
    auto b = bentuk_ekstrusi(m, *cari_instansi(m, 1), Transformasi{});
    ASSERT_TRUE(b.ok()) << b.pesan();
    EXPECT_NEAR(b->volume, 22, 1e-12);
    EXPECT_FALSE(b->cembung);
    // Entries 0 and 1 are the ends, the rest are side walls. The walls of the hole count as well:
    // perimeters 14 and 4 times the depth 2 give 36.
    double sisi = 0;
    for (std::size_t i = 2; i < b->luas.size(); ++i) sisi += b->luas[i].luas;
    EXPECT_NEAR(sisi, 2 * (14 + 4), 1e-12);
  }
}

}  // namespace
