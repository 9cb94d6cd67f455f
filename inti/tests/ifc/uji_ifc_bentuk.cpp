/*
 * Checks how IFC representation items become solids with volumes, face areas and pending cutters.
 * Each test writes a small model, often around the shared extrusion #900, and calls item, which
 * starts item_representasi at depth 0 and returns a list of Bentuk or an error text. A boolean
 * difference does not change the volume held in a Bentuk: it adds cutters, and volume_bersih
 * applies them when the net volume is wanted. The last test goes one level up and checks which
 * representation of a product is taken as its body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ifc/bantu_ifc.h"
#include "ifc/ifc_geom.h"

using namespace inti;

namespace {

// A 0.3 x 0.5 rectangle extruded 3 (volume 0.45) as instance #900.
const std::string kEkstrusi =
    "#900=IFCEXTRUDEDAREASOLID(#901,$,$,3.);#901=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.3,0.5);";

// An axis-aligned box from `a` to `b` as an IFCCLOSEDSHELL numbered from `n`, faces outward.
std::string cangkang_kotak(int n, Titik3 a, Titik3 b, bool kebalik = false) {
  std::string d;
  auto num = [&](int k) { return "#" + std::to_string(n + k); };
  Titik3 p[8];
  // Bit 0 of the corner number picks x, bit 1 y and bit 2 z, so corner 5 is (b.x, a.y, b.z).
  for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z};
  for (int i = 0; i < 8; ++i)
    d += num(1 + i) + "=IFCCARTESIANPOINT((" + std::to_string(p[i].x) + "," + std::to_string(p[i].y) + "," +
         std::to_string(p[i].z) + "));";
  // Corners run counter-clockwise seen from outside. The first face, 0 2 3 1, goes along y and
  // then x, so its normal is -z and the bottom looks down.
  const int muka[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::string daftar;
  for (int f = 0; f < 6; ++f) {
    // One shell takes numbers n to n + 27: itself, eight points and three numbers for each of six
    // faces. Two shells in one model need starts at least 28 apart.
    int loop = n + 10 + 3 * f;
    std::string titik;
    for (int j = 0; j < 4; ++j) titik += (j ? "," : "") + num(1 + muka[f][kebalik ? 3 - j : j]);
    d += "#" + std::to_string(loop) + "=IFCPOLYLOOP((" + titik + "));";
    d += "#" + std::to_string(loop + 1) + "=IFCFACEOUTERBOUND(#" + std::to_string(loop) + ",.T.);";
    d += "#" + std::to_string(loop + 2) + "=IFCFACE((#" + std::to_string(loop + 1) + "));";
    daftar += (f ? ",#" : "#") + std::to_string(loop + 2);
  }
  d += num(0) + "=IFCCLOSEDSHELL((" + daftar + "));";
  return d;
}

HasilGeom<std::vector<Bentuk>> item(const ModelStep& m, std::uint32_t n, const Transformasi& t = {}) {
  return item_representasi(m, n, t, 0);
}

// Gives the volume after cutting. Without cutters the stored volume is already the answer;
// otherwise the shells are measured one by one against the whole cutter list, with one step
// counter running through them all.
double volume_bersih(const Bentuk& b) {
  if (b.pemotong.empty()) return b.volume;
  std::uint64_t langkah = 0;
  double v = 0;
  for (const auto& c : b.cangkang) v += volume_mesh(c, b.pemotong, 0, 1, langkah);
  return v;
}

TEST(ItemIfc, PetaDigeserAsalLaluTarget) {
  auto m = uji::model_step(kEkstrusi +
                           "#1=IFCMAPPEDITEM(#2,#3);#2=IFCREPRESENTATIONMAP(#4,#5);"
                           "#4=IFCAXIS2PLACEMENT3D(#6,$,$);#6=IFCCARTESIANPOINT((1.,0.,0.));"
                           "#3=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#7,$,$);#7=IFCCARTESIANPOINT((0.,5.,0.));"
                           "#5=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#900));");
  auto b = item(m, 1);
  ASSERT_TRUE(b.ok()) << b.pesan();
  ASSERT_EQ(b->size(), 1u);
  Titik3 c{};
  int n = 0;
  // The profile is centred on its origin, so the mean of the first face's points shows the shift
  // alone. Expected are x = 1 from the map origin and y = 5 from the target, both added.
  for (const auto& k : (*b)[0].cangkang)
    for (const auto& p : k.muka[0]) c = c + p, ++n;
  c = c * (1.0 / n);
  EXPECT_NEAR(c.x, 1, 1e-12);
  EXPECT_NEAR(c.y, 5, 1e-12);
}

std::string peta_bersarang(int tingkat) {
  // Map k holds a mapped item of map k+1; the last map holds the extrusion.
  std::string d = kEkstrusi;
  // Map k uses #10 + 3k for the item, then the map and its representation. With two levels, #12
  // holds item #13 and #15 holds the extrusion #900.
  for (int k = 0; k < tingkat; ++k) {
    int item = 10 + 3 * k, peta = item + 1, rep = item + 2;
    d += "#" + std::to_string(item) + "=IFCMAPPEDITEM(#" + std::to_string(peta) + ",$);";
    d += "#" + std::to_string(peta) + "=IFCREPRESENTATIONMAP($,#" + std::to_string(rep) + ");";
    std::string isi = k + 1 < tingkat ? "#" + std::to_string(item + 3) : "#900";
    d += "#" + std::to_string(rep) + "=IFCSHAPEREPRESENTATION($,$,$,(" + isi + "));";
  }
  return d;
}

TEST(ItemIfc, KedalamanDibatasi) {
  // Eight nested maps still reach the extrusion and nine do not. The cycle below, where the map's
  // representation holds the item itself, ends at the same limit and so gives the same message.
  auto delapan = uji::model_step(peta_bersarang(8));
  EXPECT_TRUE(item(delapan, 10).ok());
  auto sembilan = uji::model_step(peta_bersarang(9));
  EXPECT_EQ(item(sembilan, 10).pesan(), "item bersarang terlalu dalam");
  auto siklus = uji::model_step("#10=IFCMAPPEDITEM(#11,$);#11=IFCREPRESENTATIONMAP($,#12);"
                                "#12=IFCSHAPEREPRESENTATION($,$,$,(#10));");
  EXPECT_EQ(item(siklus, 10).pesan(), "item bersarang terlalu dalam");
  EXPECT_EQ(item(siklus, 77).pesan(), "item hilang");
  auto putar = uji::model_step("#1=IFCREVOLVEDAREASOLID($,$,$,$);");
  EXPECT_EQ(item(putar, 1).pesan(), "bentuk IFCREVOLVEDAREASOLID belum dihitung");
}

// A unit tetrahedron as a triangulated face set, outward: volume 1/6.
const std::string kTetra = "#2=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(0.,1.,0.),(0.,0.,1.)));";

TEST(ItemIfc, HimpunanMuka) {
  // The tetrahedron has a base of 1/2 and height 1, so 1/6. PnIndex works on 1-based positions:
  // written (3,2,4) picks entries 2, 3 and 4. Only the upper-case .F. refuses a set as open; .f.
  // is measured like a closed one. A set declared closed is still refused when a face is missing,
  // as in the case with three triangles.
  struct Kasus {
    std::string item;
    double volume;  // < 0: the error below
    std::string galat;
  } kasus[] = {
      {"#1=IFCTRIANGULATEDFACESET(#2,$,.T.,((1,3,2),(1,2,4),(1,4,3),(2,3,4)),$);", 1.0 / 6, ""},
      // PnIndex (1,3,2,4) maps the written indices onto the same outward faces.
      {"#1=IFCTRIANGULATEDFACESET(#2,$,$,((1,2,3),(1,3,4),(1,4,2),(3,2,4)),(1,3,2,4));", 1.0 / 6, ""},
      {"#1=IFCTRIANGULATEDFACESET(#2,$,.f.,((1,3,2),(1,2,4),(1,4,3),(2,3,4)),$);", 1.0 / 6, ""},
      {"#1=IFCTRIANGULATEDFACESET(#2,$,.F.,((1,3,2),(1,2,4),(1,4,3),(2,3,4)),$);", -1, "permukaan terbuka (Closed = F)"},
      {"#1=IFCTRIANGULATEDFACESET(#2,$,.T.,((1,3,2),(1,2,4),(1,4,3)),$);", -1, "permukaan terbuka (bukan benda padat)"},
      {"#1=IFCTRIANGULATEDFACESET(#99,$,.T.,((1,3,2)),$);", -1, "titik"},
      {"#1=IFCPOLYGONALFACESET(#2,.T.,(#3,#4,#5,#6),$);#3=IFCINDEXEDPOLYGONALFACE((1,3,2));"
       "#4=IFCINDEXEDPOLYGONALFACE((1,2,4));#5=IFCINDEXEDPOLYGONALFACE((1,4,3));#6=IFCINDEXEDPOLYGONALFACE((2,3,4));",
       1.0 / 6, ""},
      {"#1=IFCPOLYGONALFACESET(#2,.T.,(#3,#99),$);#3=IFCINDEXEDPOLYGONALFACE((1,3,2));", -1, "muka"},
  };
  for (const auto& k : kasus) {
    auto m = uji::model_step(kTetra + k.item);
    auto b = item(m, 1);
    if (!k.galat.empty()) {
      EXPECT_EQ(b.ok() ? "" : b.pesan(), k.galat) << k.item;
      continue;
    }
    ASSERT_TRUE(b.ok()) << k.item << ": " << b.pesan();
    EXPECT_NEAR((*b)[0].volume, k.volume, 1e-12) << k.item;
    // A tetrahedron is convex, yet the flag has to stay off: face sets are not marked convex on
    // the strength of their shape.
    EXPECT_FALSE((*b)[0].cembung);
  }
  // Mirrored, the loops are reversed so they keep their orientation: the bottom still faces down.
  auto m = uji::model_step(kTetra + "#1=IFCTRIANGULATEDFACESET(#2,$,.T.,((1,3,2),(1,2,4),(1,4,3),(2,3,4)),$);");
  // Turning x round mirrors the body. If the loops kept their order the faces would point inwards
  // and the volume would come out as -1/6.
  Transformasi cermin;
  cermin.x = {-1, 0, 0};
  auto b = item(m, 1, cermin);
  ASSERT_TRUE(b.ok());
  EXPECT_NEAR((*b)[0].volume, 1.0 / 6, 1e-12);
  EXPECT_NEAR((*b)[0].luas[0].nz, -1, 1e-12);
}

TEST(ItemIfc, MukaPoligonDenganRongga) {
  // A 4 x 4 x 1 slab whose top and bottom have a 2 x 2 hole, with the hole's four walls.
  auto m = uji::model_step(
      "#2=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(4.,0.,0.),(4.,4.,0.),(0.,4.,0.),(0.,0.,1.),(4.,0.,1.),(4.,4.,1.),(0.,4.,1.),"
      "(1.,1.,0.),(3.,1.,0.),(3.,3.,0.),(1.,3.,0.),(1.,1.,1.),(3.,1.,1.),(3.,3.,1.),(1.,3.,1.)));"
      "#1=IFCPOLYGONALFACESET(#2,.T.,(#10,#11,#12,#13,#14,#15,#16,#17,#18,#19),$);"
      "#10=IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,4,3,2),((9,10,11,12)));"
      "#11=IFCINDEXEDPOLYGONALFACEWITHVOIDS((5,6,7,8),((13,14,15,16)));"
      "#12=IFCINDEXEDPOLYGONALFACE((1,2,6,5));#13=IFCINDEXEDPOLYGONALFACE((2,3,7,6));"
      "#14=IFCINDEXEDPOLYGONALFACE((3,4,8,7));#15=IFCINDEXEDPOLYGONALFACE((4,1,5,8));"
      "#16=IFCINDEXEDPOLYGONALFACE((9,13,14,10));#17=IFCINDEXEDPOLYGONALFACE((10,14,15,11));"
      "#18=IFCINDEXEDPOLYGONALFACE((11,15,16,12));#19=IFCINDEXEDPOLYGONALFACE((12,16,13,9));");
  // The slab is 16 - 4 = 12 in area and 1 high. The bottom hole runs against its outer loop and
  // the top hole runs the same way as its own, so the 12 is reached only if a hole is subtracted
  // whichever way it is written.
  auto b = item(m, 1);
  ASSERT_TRUE(b.ok()) << b.pesan();
  EXPECT_NEAR((*b)[0].volume, 12, 1e-12);
  EXPECT_NEAR((*b)[0].luas[0].luas, 12, 1e-12);
}

TEST(ItemIfc, BrepDanBatasMuka) {
  // Both boxes are written with faces outward, the inner one too. The void shell therefore has to
  // be turned round on reading; then the volume is 8 - 1 = 7 and the cavity's ceiling counts among
  // the faces looking down.
  auto dengan_rongga = uji::model_step(cangkang_kotak(100, {0, 0, 0}, {2, 2, 2}) +
                                       cangkang_kotak(200, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}) +
                                       "#1=IFCFACETEDBREPWITHVOIDS(#100,(#200));");
  auto b = item(dengan_rongga, 1);
  ASSERT_TRUE(b.ok()) << b.pesan();
  EXPECT_NEAR((*b)[0].volume, 7, 1e-9);
  double bawah = 0;
  for (auto l : (*b)[0].luas) {
    if (l.nz < -0.5) bawah += l.luas;
  }
  EXPECT_NEAR(bawah, 4 + 1, 1e-9);  // the cavity's ceiling looks down into the solid

  // A face whose outer bound is listed after an inner bound written with Orientation .F.
  auto m = uji::model_step(
      "#1=IFCFACE((#2,#3));#2=IFCFACEBOUND(#4,.F.);#3=IFCFACEOUTERBOUND(#5,.T.);"
      "#4=IFCPOLYLOOP((#10,#11,#12));#5=IFCPOLYLOOP((#20,#21,#22));"
      "#10=IFCCARTESIANPOINT((0.,0.,0.));#11=IFCCARTESIANPOINT((1.,0.,0.));#12=IFCCARTESIANPOINT((0.,1.,0.));"
      "#20=IFCCARTESIANPOINT((-5.,-5.,0.));#21=IFCCARTESIANPOINT((5.,-5.,0.));#22=IFCCARTESIANPOINT((0.,5.,0.));"
      "#30=IFCFACE((#31));#31=IFCFACEOUTERBOUND(#32,.T.);#32=IFCEDGELOOP(());");
  std::vector<LoopMuka> loop;
  // The outer loop has to come first in the result although the face lists it second, and the
  // inner loop is turned because its bound says .F.
  ASSERT_TRUE(baca_muka(m, 1, {}, loop).ok());
  ASSERT_EQ(loop.size(), 2u);
  EXPECT_TRUE(loop[0].luar);
  EXPECT_EQ(loop[0].titik[0].x, -5);
  EXPECT_FALSE(loop[1].luar);
  EXPECT_EQ(loop[1].titik[0].y, 1);  // reversed: (0,1),(1,0),(0,0)
  EXPECT_EQ(baca_muka(m, 30, {}, loop).pesan(), "loop IFCEDGELOOP");
  EXPECT_EQ(baca_muka(m, 99, {}, loop).pesan(), "muka");
}

TEST(ItemIfc, BooleanSetengahRuang) {
  const std::string bidang_tengah =
      "#10=IFCPLANE(#11);#11=IFCAXIS2PLACEMENT3D(#12,$,$);#12=IFCCARTESIANPOINT((0.,0.,1.5));";
  // The block is 0.3 * 0.5 * 3 = 0.45 and the plane at z = 1.5 halves it, so .T. and .F. give the
  // same 0.225 and do not tell the sides apart. The bounded half-space takes 0.1 * 0.1 * 1.5 =
  // 0.015 and the solid cutter 0.1 * 0.1 * 1 = 0.01. Each of these two rectangles becomes two
  // triangular prisms, hence two cutters. A missing operator is shown as '?' in the message.
  struct Kasus {
    std::string data;
    double volume;
    std::size_t pemotong;
    std::string galat;
  } kasus[] = {
      {"#1=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#900,#2);#2=IFCHALFSPACESOLID(#10,.T.);", 0.225, 1, ""},
      {"#1=IFCBOOLEANRESULT(.DIFFERENCE.,#900,#2);#2=IFCHALFSPACESOLID(#10,.F.);", 0.225, 1, ""},
      // The enclosure box is not used: the whole half-space cuts.
      {"#1=IFCBOOLEANRESULT(.DIFFERENCE.,#900,#2);#2=IFCBOXEDHALFSPACE(#10,.T.,#3);"
       "#3=IFCBOUNDINGBOX(#12,0.01,0.01,0.01);",
       0.225, 1, ""},
      // A 0.1 x 0.1 rectangle boundary: two triangular prisms through the whole depth, below the plane.
      {"#1=IFCBOOLEANRESULT(.DIFFERENCE.,#900,#2);#2=IFCPOLYGONALBOUNDEDHALFSPACE(#10,.T.,$,#3);"
       "#3=IFCPOLYLINE((#4,#5,#6,#7,#4));#4=IFCCARTESIANPOINT((0.,0.));#5=IFCCARTESIANPOINT((0.1,0.));"
       "#6=IFCCARTESIANPOINT((0.1,0.1));#7=IFCCARTESIANPOINT((0.,0.1));",
       0.45 - 0.01 * 1.5, 2, ""},
      // A solid operand: a 0.1 x 0.1 x 1 extrusion, one cutter per triangle.
      {"#1=IFCBOOLEANRESULT(.DIFFERENCE.,#900,#2);#2=IFCEXTRUDEDAREASOLID(#3,$,$,1.);"
       "#3=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.1,0.1);",
       0.45 - 0.01, 2, ""},
      {"#1=IFCBOOLEANRESULT(.UNION.,#900,#2);#2=IFCHALFSPACESOLID(#10,.T.);", 0, 0, "boolean UNION belum dihitung"},
      {"#1=IFCBOOLEANRESULT($,#900,#2);", 0, 0, "boolean ? belum dihitung"},
      {"#1=IFCBOOLEANRESULT(.DIFFERENCE.,#900,$);", 0, 0, "operan"},
      {"#1=IFCBOOLEANRESULT(.DIFFERENCE.,#900,#77);", 0, 0, "pemotong hilang"},
      {"#1=IFCBOOLEANRESULT(.DIFFERENCE.,#900,#2);#2=IFCHALFSPACESOLID(#3,.T.);#3=IFCCYLINDRICALSURFACE($,1.);", 0, 0,
       "permukaan IFCCYLINDRICALSURFACE"},
      {"#1=IFCBOOLEANRESULT(.DIFFERENCE.,#900,#2);#2=IFCHALFSPACESOLID($,.T.);", 0, 0, "bidang"},
      {"#1=IFCBOOLEANRESULT(.DIFFERENCE.,#900,#2);#2=IFCFACETEDBREP(#100);" + cangkang_kotak(100, {0, 0, 0}, {1, 1, 1}),
       0, 0, "pemotong bukan ekstrusi sederhana"},
      {"#1=IFCBOOLEANRESULT(.DIFFERENCE.,#2,#900);#2=IFCFACETEDBREP(#100);" + cangkang_kotak(100, {0, 0, 0}, {1, 1, 1}),
       0, 0, "boolean pada benda tak cembung (brep)"},
  };
  for (const auto& k : kasus) {
    auto m = uji::model_step(kEkstrusi + bidang_tengah + k.data);
    auto b = item(m, 1);
    if (!k.galat.empty()) {
      EXPECT_EQ(b.ok() ? "" : b.pesan(), k.galat) << k.data;
      continue;
    }
    ASSERT_TRUE(b.ok()) << k.data << ": " << b.pesan();
    ASSERT_EQ(b->size(), 1u);
    EXPECT_EQ((*b)[0].pemotong.size(), k.pemotong) << k.data;
    EXPECT_NEAR((*b)[0].volume, 0.45, 1e-12) << k.data;  // the removal waits for the measure
    EXPECT_NEAR(volume_bersih((*b)[0]), k.volume, 1e-9) << k.data;
  }
}

TEST(ItemIfc, BooleanBersarangMenumpukPemotong) {
  auto m = uji::model_step(kEkstrusi +
                           "#10=IFCPLANE(#11);#11=IFCAXIS2PLACEMENT3D(#12,$,$);#12=IFCCARTESIANPOINT((0.,0.,1.5));"
                           "#20=IFCPLANE(#21);#21=IFCAXIS2PLACEMENT3D(#22,#23,$);#22=IFCCARTESIANPOINT((0.,0.,0.));"
                           "#23=IFCDIRECTION((1.,0.,0.));"
                           "#1=IFCBOOLEANRESULT(.DIFFERENCE.,#2,#3);#2=IFCBOOLEANRESULT(.DIFFERENCE.,#900,#4);"
                           "#3=IFCHALFSPACESOLID(#10,.F.);#4=IFCHALFSPACESOLID(#20,.T.);");
  // The inner boolean removes the half with x < 0 and the outer one the half with z > 1.5. Both
  // cutters end up on the same body and leave a quarter, 0.1125. Unlike the volumes in the table
  // above, an x cut and a z cut do not replace each other.
  auto b = item(m, 1);
  ASSERT_TRUE(b.ok()) << b.pesan();
  EXPECT_EQ((*b)[0].pemotong.size(), 2u);
  EXPECT_NEAR(volume_bersih((*b)[0]), 0.45 / 4, 1e-9);  // x >= 0 kept, z <= 1.5 kept
}

TEST(BadanIfc, PilihRepresentasi) {
  const std::string dasar = kEkstrusi +
                            "#50=IFCEXTRUDEDAREASOLID(#901,$,$,1.);"
                            "#60=IFCSHAPEREPRESENTATION($,'Axis','SweptSolid',(#50));"
                            "#61=IFCSHAPEREPRESENTATION($,'body','Curve2D',(#900));"
                            "#62=IFCSHAPEREPRESENTATION($,'Other','sweptsolid',(#900));"
                            "#63=IFCSHAPEREPRESENTATION($,'Box','BoundingBox',(#900));"
                            "#70=IFCLOCALPLACEMENT($,#71);#71=IFCAXIS2PLACEMENT3D(#72,$,$);"
                            "#72=IFCCARTESIANPOINT((10.,0.,0.));";
  const std::string g = "'0123456789012345678901'";
  // #61 is chosen for its identifier although its type is Curve2D and it is listed second. Without
  // a Body, #60 is taken by its type; its extrusion is 1 high, so 0.3 * 0.5 * 1 = 0.15. The
  // missing #99 is passed over. When nothing fits, the answer is an empty list and not an error.
  struct Kasus {
    std::string bentuk;
    std::size_t jumlah;
    double volume;
  } kasus[] = {
      {"#80=IFCPRODUCTDEFINITIONSHAPE($,$,(#60,#61));", 1, 0.45},  // Body in lower case wins over a SweptSolid
      {"#80=IFCPRODUCTDEFINITIONSHAPE($,$,(#62,#63));", 0, 0},     // type names keep their case
      {"#80=IFCPRODUCTDEFINITIONSHAPE($,$,(#99,#60));", 1, 0.15},
  };
  for (const auto& k : kasus) {
    auto m = uji::model_step(dasar + k.bentuk + "#1=IFCWALL(" + g + ",$,$,$,$,#70,#80,$,$);");
    // The last argument is the reference point. It equals the placement of the wall, x = 10, so
    // the resulting shift in x must be exactly 0.
    auto b = pilih_representasi_badan(m, *cari_instansi(m, 1), {10, 0, 0});
    ASSERT_TRUE(b.ok()) << b.pesan();
    ASSERT_EQ(b->bentuk.size(), k.jumlah) << k.bentuk;
    if (k.jumlah) {
      EXPECT_NEAR(b->bentuk[0].volume, k.volume, 1e-12);
    }
    EXPECT_EQ(b->t.t.x, 0);  // the reference point is taken off
  }
  // The wall has a placement but no shape at all. That is a valid answer without bodies, so a
  // caller has to check for an empty list as well as for an error.
  auto tanpa = uji::model_step(dasar + "#1=IFCWALL(" + g + ",$,$,$,$,#70,$,$,$);");
  auto b = pilih_representasi_badan(tanpa, *cari_instansi(tanpa, 1), {});
  ASSERT_TRUE(b.ok());
  EXPECT_TRUE(b->bentuk.empty());
}

}  // namespace
