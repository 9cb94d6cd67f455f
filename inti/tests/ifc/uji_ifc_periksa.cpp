/*
 * Checks volumes measured from STEP shapes against figures worked out by hand, and the corrections
 * those volumes make to the screen's document. Small generators write STEP records as text and
 * uji::teks_step makes a file of them. From there a test takes one of two paths: ukur parses the
 * text and returns a HasilBentuk per element id, while baca_step_ifc also writes into a JSON
 * document and returns how many volumes it replaced. The generators number their records from the
 * element id, so ids within one test must be chosen not to collide.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ifc/bantu_ifc.h"
#include "ifc/ifc_periksa.h"

using namespace inti;

namespace {

const double kPi = std::numbers::pi;

// ASSERT macros cannot be used in a function that returns a value. A failed reading is therefore
// recorded with EXPECT and answered with an empty map, so a caller must check that its element is
// there.
std::unordered_map<std::uint32_t, HasilBentuk> ukur(const std::string& teks) {
  auto m = baca_model_step(teks);
  EXPECT_TRUE(m.ok()) << (m.ok() ? "" : m.pesan());
  if (!m.ok()) return {};
  auto hasil = ukur_elemen_ifc(*m);
  EXPECT_TRUE(hasil.ok()) << (hasil.ok() ? "" : hasil.pesan());
  return hasil.ok() ? std::move(*hasil) : std::unordered_map<std::uint32_t, HasilBentuk>{};
}

// The generated models: every element's volume was worked out by hand in the generator.
TEST(PeriksaVolumeIfc, ModelBuatanSesuaiHitunganTangan) {
  json harapan = json::parse(uji::baca_berkas_uji("harapan.json"));
  ASSERT_FALSE(harapan.empty());
  for (const auto& [berkas, elemen] : harapan.items()) {
    auto hasil = ukur(uji::baca_berkas_uji(berkas));
    // With equal counts and each expected id found below, no element can have been missed or
    // invented.
    EXPECT_EQ(hasil.size(), elemen.size()) << berkas;
    for (const auto& [id, e] : elemen.items()) {
      const auto it = hasil.find(static_cast<std::uint32_t>(std::stoul(id)));
      ASSERT_NE(it, hasil.end()) << berkas << " #" << id;
      const HasilBentuk& h = it->second;
      ASSERT_TRUE(h.lengkap) << berkas << " " << e["nama"] << ": " << h.alasan;
      EXPECT_NEAR(h.v, e["V"].get<double>(), 1e-9 * e["V"].get<double>()) << berkas << " " << e["nama"];
      EXPECT_EQ(h.kira, e["kira"].get<bool>()) << berkas << " " << e["nama"];
    }
  }
}

TEST(PeriksaVolumeIfc, BerkasContoh) {
  // Volumes are in cubic metres whatever the file's unit: the IPE200, drawn in millimetres, comes
  // to about 0.00285. The term (4 - pi) r^2 is the area of four fillets, each a square r x r less
  // a quarter circle.
  struct Kasus {
    const char* berkas;
    std::uint32_t id;
    double v;  // 0: not measurable, with the reason below
    const char* alasan;
  } kasus[] = {
      {"wall-standard-case.ifc", 302, 5.0 * 0.27 * 2.0, ""},
      // IPE600, 10 m, fillets included: (D - 2tf)tw + 2B tf + (4 - pi) r^2.
      {"beam-extruded-solid.ifc", 70, 10 * ((0.6 - 0.038) * 0.012 + 2 * 0.22 * 0.019 + (4 - kPi) * 0.024 * 0.024), ""},
      // IPE200 in millimetres, 1 m.
      {"beam-varying-cardinal-points.ifc", 210, (0.2 - 0.017) * 0.0056 + 2 * 0.1 * 0.0085 + (4 - kPi) * 0.012 * 0.012, ""},
      {"bath-csg-solid.ifc", 228, 0, "bentuk IFCBLOCK belum dihitung"},
      {"beam-revolved-solid.ifc", 70, 0, "bentuk IFCREVOLVEDAREASOLID belum dihitung"},
      {"reinforcing-stirrup.ifc", 220, 0, "bentuk IFCSWEPTDISKSOLID belum dihitung"},
  };
  for (const auto& k : kasus) {
    auto hasil = ukur(uji::baca_berkas_uji(k.berkas));
    ASSERT_TRUE(hasil.count(k.id)) << k.berkas;
    const HasilBentuk& h = hasil[k.id];
    if (k.v == 0) {
      EXPECT_FALSE(h.lengkap) << k.berkas;
      EXPECT_EQ(h.alasan, k.alasan) << k.berkas;
    } else {
      ASSERT_TRUE(h.lengkap) << k.berkas << ": " << h.alasan;
      EXPECT_NEAR(h.v, k.v, 1e-12) << k.berkas;
    }
  }
  // The faceted and the tessellated basin describe the same closed bodies.
  for (const char* f : {"basin-faceted-brep.ifc", "basin-tessellation.ifc", "slab-standard-case.ifc"})
    for (const auto& [id, h] : ukur(uji::baca_berkas_uji(f))) EXPECT_TRUE(h.lengkap && h.v > 0) << f << " #" << id;
}

const std::string kGid = "'0123456789012345678901'";

// Seventeen significant digits carry a double through text and back unchanged, so that results can
// be compared to 1e-12.
std::string angka(double x) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17g", x);
  return b;
}

// A wall `id` whose body is an `l` x 1 rectangle extruded `h` along Z, at x = `x`.
std::string dinding(int id, double l, double h, double x = 0, const std::string& kelas = "IFCWALL") {
  std::string n = std::to_string(id);
  // Record k of element `id` is numbered id * 10 + k: wall 1 occupies #1 and #11 to #17. Ids such
  // as 1 and 11 therefore cannot be used together, and added records need a free digit such as 8.
  auto s = [&](int k) { return "#" + std::to_string(id * 10 + k); };
  return "#" + n + "=" + kelas + "(" + kGid + ",$,$,$,$," + s(1) + "," + s(2) + ",$,$);" + s(1) +
         "=IFCLOCALPLACEMENT($," + s(3) + ");" + s(3) + "=IFCAXIS2PLACEMENT3D(" + s(4) + ",$,$);" + s(4) +
         "=IFCCARTESIANPOINT((" + angka(x) + ",0.,0.));" + s(2) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + s(5) +
         "));" + s(5) + "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + s(6) + "));" + s(6) +
         "=IFCEXTRUDEDAREASOLID(" + s(7) + ",$,$," + angka(h) + ");" + s(7) +
         "=IFCRECTANGLEPROFILEDEF(.AREA.,$,$," + angka(l) + ",1.);";
}

// A round column of radius 1 whose volume is `v`.
std::string kolom_bulat(int id, double v) {
  auto s = [&](int k) { return "#" + std::to_string(id * 10 + k); };
  std::string h = angka(v / kPi);
  return "#" + std::to_string(id) + "=IFCCOLUMN(" + kGid + ",$,$,$,$,$," + s(2) + ",$,$);" + s(2) +
         "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + s(5) + "));" + s(5) + "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" +
         s(6) + "));" + s(6) + "=IFCEXTRUDEDAREASOLID(" + s(7) + ",$,$," + h + ");" + s(7) +
         "=IFCCIRCLEPROFILEDEF(.AREA.,$,$,1.);";
}

TEST(PeriksaVolumeIfc, KoreksiDataLayar) {
  // Screen volumes of 10 are set against 10.04 and 10.06 on straight-edged walls, so that
  // tolerance lies between 0.4 and 0.6 %, and against 10.25 and 10.35 on round columns, between
  // 2.5 and 3.5 %. Wall 6 measures 2.4 times its screen volume, yet the difference of 0.0000007 is
  // too small to correct.
  std::string data = dinding(1, 1, 10.04) + dinding(2, 1, 10.06) + kolom_bulat(3, 10.25) + kolom_bulat(4, 10.35) +
                     dinding(5, 1, 10.04) + dinding(6, 0.0000012, 1) + dinding(7, 1, 2) + dinding(8, 1, 2);
  // Entries 0 to 7 match elements 1 to 8. The five after them must be left alone: a text id, a
  // negative one, 4294967298, which is 2^32 + 2 and would become 2 if cut to 32 bits, an id not in
  // the file, and a `g` that is no object.
  json dok = {{"elements", json::array({
                               {{"id", 1}, {"g", {{"V", 10.0}}}},
                               {{"id", 2}, {"g", {{"V", 10}, {"keep", "x"}}}},
                               {{"id", 3}, {"g", {{"V", 10.0}}}},
                               {{"id", 4}, {"g", {{"V", 10.0}}}},
                               {{"id", 5}, {"g", {{"V", 0}}}},
                               {{"id", 6}, {"g", {{"V", 0.0000005}}}},
                               {{"id", 7}, {"g", json::object()}},
                               {{"id", 8}, {"g", {{"V", 2.001}, {"open", true}}}},
                               {{"id", "2"}, {"g", {{"V", 1.0}}}},
                               {{"id", -2}, {"g", {{"V", 1.0}}}},
                               {{"id", 4294967298LL}, {"g", {{"V", 1.0}}}},
                               {{"id", 99}, {"g", {{"V", 1.0}}}},
                               {{"id", 1}, {"g", 5}},
                           })}};
  const json awal = dok;
  auto n = baca_step_ifc(uji::teks_step(data), dok);
  ASSERT_TRUE(n.ok()) << n.pesan();
  EXPECT_EQ(*n, 4u);  // elements 2, 4, 5 and 7
  const json& e = dok["elements"];
  // A correction keeps the old volume in Vmesh, puts the measured one in V and marks its source in
  // vsrc. `i` is the array position, one less than the element id. A missing V counts as 0, as
  // element 7 shows.
  auto dikoreksi = [&](int i, double lama, double baru) {
    EXPECT_EQ(e[i]["g"]["Vmesh"].get<double>(), lama) << i;
    EXPECT_NEAR(e[i]["g"]["V"].get<double>(), baru, 1e-12) << i;
    EXPECT_EQ(e[i]["g"]["vsrc"], "bentuk") << i;
  };
  EXPECT_FALSE(e[0]["g"].contains("Vmesh"));
  EXPECT_EQ(e[0]["g"]["V"], 10.0);
  dikoreksi(1, 10, 10.06);
  EXPECT_EQ(e[1]["g"]["keep"], "x");
  // The areas come from the same extrusion: a 1 x 1 section has a perimeter of 4, so the sides
  // measure 4 x 10.06, and top and bottom 1 each.
  EXPECT_NEAR(e[1]["g"]["As"].get<double>(), 4 * 10.06, 1e-12);
  EXPECT_NEAR(e[1]["g"]["At"].get<double>(), 1, 1e-12);
  EXPECT_NEAR(e[1]["g"]["Ab"].get<double>(), 1, 1e-12);
  EXPECT_NEAR(e[1]["g"]["sec"]["L"].get<double>(), 10.06, 1e-12);
  EXPECT_EQ(e[1]["g"]["capnz"], 1.0);
  EXPECT_FALSE(e[2]["g"].contains("Vmesh"));  // 2.5 % on a circle: inside the wider tolerance
  EXPECT_FALSE(e[2]["g"].contains("sec"));
  // Measures are filled in even where the volume is left alone.
  EXPECT_NEAR(e[2]["g"]["cap"].get<double>(), kPi, 1e-12);
  dikoreksi(3, 10, 10.35);
  dikoreksi(4, 0, 10.04);
  EXPECT_FALSE(e[5]["g"].contains("Vmesh"));
  dikoreksi(6, 0, 2);
  EXPECT_EQ(e[7]["g"]["V"], 2.001);
  // 2.001 against 2 is within tolerance, so the screen's volume stays; still, `open` is cleared
  // and vsrc names the shape.
  EXPECT_EQ(e[7]["g"]["open"], false);
  EXPECT_EQ(e[7]["g"]["vsrc"], "bentuk");
  EXPECT_FALSE(e[7]["g"].contains("Vmesh"));
  for (int i = 8; i < 13; ++i) EXPECT_EQ(e[i], awal["elements"][i]) << i;

  // A second run corrects nothing.
  json sekali = dok;
  // The corrected volumes now equal the measured ones, so Vmesh keeps the screen's first figure
  // instead of being overwritten by the corrected one.
  auto lagi = baca_step_ifc(uji::teks_step(data), dok);
  EXPECT_EQ(*lagi, 0u);
  EXPECT_EQ(dok, sekali);
}

// A reversed extrusion or a negative profile width measures negative; the
// screen's volume stays and the element is flagged instead.
TEST(PeriksaVolumeIfc, VolumeBentukMustahilTidakMenggantiVolumeLayar) {
  // The screen volumes equal the measured ones without their sign, 3 against -3 and 6 against -6.
  // Comparing absolute values would therefore pass them as agreeing.
  struct Kasus {
    const char* nama;
    double l, h, v_layar;
  } kasus[] = {
      {"kedalaman negatif", 1, -3, 3.0},
      {"lebar profil negatif", -6, 1, 6.0},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    json dok = {{"elements", json::array({{{"id", 1}, {"g", {{"V", k.v_layar}}}}})}};
    auto n = baca_step_ifc(uji::teks_step(dinding(1, k.l, k.h)), dok);
    ASSERT_TRUE(n.ok()) << n.pesan();
    EXPECT_EQ(*n, 0u);
    const json& g = dok["elements"][0]["g"];
    EXPECT_EQ(g["V"], k.v_layar);
    EXPECT_FALSE(g.contains("vsrc"));
    ASSERT_TRUE(g.contains("vragu"));
    EXPECT_LE(g["vragu"].get<double>(), 0);
  }
}

TEST(PeriksaVolumeIfc, BerkasRusakTidakMengubahApaPun) {
  json dok = {{"elements", json::array({{{"id", 1}, {"g", {{"V", 1.0}}}}})}};
  const json awal = dok;
  // Wall #1 is sound and would be corrected from 1 to 5, but the missing comma in #77 fails the
  // whole reading, and no partial result may reach the document.
  auto n = baca_step_ifc(uji::teks_step(dinding(1, 1, 5) + "#77=IFCX(1 2);"), dok);
  EXPECT_FALSE(n.ok());
  EXPECT_EQ(dok, awal);
  json tanpa = {{"lain", 1}};
  EXPECT_EQ(*baca_step_ifc(uji::teks_step(dinding(1, 1, 5)), tanpa), 0u);
}

// Openings are 0.5 x 1.2 boxes cut through the 1 x 1 x 10 wall #1 (placed at x = 100).
std::string bukaan(int id, int elemen, const std::string& badan) {
  // Opening 5 uses #51 to #53 and #59, leaving #54 to #57 for a body made by badan_kotak or
  // badan_brep under the same id. #59 ties the opening to `elemen`; passing `$` as `badan` gives
  // an opening without a body.
  std::string n = std::to_string(id);
  return "#" + n + "=IFCOPENINGELEMENT(" + kGid + ",$,$,$,$,#" + n + "1," + badan + ",$,.OPENING.);#" + n +
         "1=IFCLOCALPLACEMENT($,#" + n + "2);#" + n + "2=IFCAXIS2PLACEMENT3D(#" + n + "3,$,$);#" + n +
         "3=IFCCARTESIANPOINT((100.,0.,2.));#" + n + "9=IFCRELVOIDSELEMENT(" + kGid + ",$,$,$,#" +
         std::to_string(elemen) + ",#" + n + ");";
}
std::string badan_kotak(int id) {
  // The box is 1.2 deep and centred like the wall's profile of depth 1, so it sticks out 0.1 on
  // either face and cuts right through, from height 2 to 4.
  std::string n = std::to_string(id);
  return "#" + n + "4=IFCPRODUCTDEFINITIONSHAPE($,$,(#" + n + "5));#" + n +
         "5=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#" + n + "6));#" + n +
         "6=IFCEXTRUDEDAREASOLID(#" + n + "7,$,$,2.);#" + n + "7=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.5,1.2);";
}
std::string badan_brep(int id) {
  // The shell has no faces, which makes an opening whose body is present but cannot be measured.
  std::string n = std::to_string(id);
  return "#" + n + "4=IFCPRODUCTDEFINITIONSHAPE($,$,(#" + n + "5));#" + n +
         "5=IFCSHAPEREPRESENTATION($,'Body','Brep',(#" + n + "6));#" + n + "6=IFCFACETEDBREP(#" + n + "7);#" + n +
         "7=IFCCLOSEDSHELL(());";
}

// A wall `id` at x = `x` extruding the profile `profil` (a reference) 3 high.
std::string dinding_profil(int id, const std::string& profil, double x) {
  std::string n = std::to_string(id);
  auto s = [&](int k) { return "#" + std::to_string(id * 10 + k); };
  return "#" + n + "=IFCWALL(" + kGid + ",$,$,$,$," + s(1) + "," + s(2) + ",$,$);" + s(1) +
         "=IFCLOCALPLACEMENT($," + s(3) + ");" + s(3) + "=IFCAXIS2PLACEMENT3D(" + s(4) + ",$,$);" + s(4) +
         "=IFCCARTESIANPOINT((" + angka(x) + ",0.,0.));" + s(2) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + s(5) +
         "));" + s(5) + "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + s(6) + "));" + s(6) +
         "=IFCEXTRUDEDAREASOLID(" + profil + ",$,$,3.);";
}

// Walls sharing an outline, some through one profile and some through
// profiles of their own naming the same curve: the outline is measured once
// per reading, and every wall still gets its full volume and, for an outline
// drawn from an arc, the mark that its volume is approximate.
TEST(PeriksaVolumeIfc, GarisTepiBersamaDiukurSekali) {
  std::string lengkung = "#90=IFCCIRCLE(#91,2.5);#91=IFCAXIS2PLACEMENT2D(#92,$);#92=IFCCARTESIANPOINT((0.,0.));"
                         "#93=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#90);";
  // An L-shaped outline of a retaining wall footing, 3 x 2 with a 2 x 1 corner cut away: 4 m2.
  std::string siku = "#80=IFCPOLYLINE((#81,#82,#83,#84,#85,#86,#81));#81=IFCCARTESIANPOINT((0.,0.));"
                     "#82=IFCCARTESIANPOINT((3.,0.));#83=IFCCARTESIANPOINT((3.,1.));#84=IFCCARTESIANPOINT((1.,1.));"
                     "#85=IFCCARTESIANPOINT((1.,2.));#86=IFCCARTESIANPOINT((0.,2.));"
                     "#87=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#80);";
  std::string data = lengkung + siku;
  const int n = 12;
  for (int i = 0; i < n; ++i) {
    // Even walls use the L outline, odd ones the circle. Wall 103, for i = 3, gets its own profile
    // #1038 around curve #90, while wall 101 shares #93; digit 8 is free because dinding_profil
    // stops at 6.
    const int id = 100 + i;
    // Every third wall has a profile of its own around the shared curve.
    std::string profil = i % 2 ? "#93" : "#87";
    if (i % 3 == 0) {
      profil = "#" + std::to_string(id * 10 + 8);
      data += profil + "=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + std::string(i % 2 ? "#90" : "#80") + ");";
    }
    data += dinding_profil(id, profil, 10.0 * i);
  }
  auto hasil = ukur(uji::teks_step(data));
  ASSERT_EQ(hasil.size(), static_cast<std::size_t>(n));
  const double bulat = hasil[101].v;
  EXPECT_NEAR(bulat, kPi * 2.5 * 2.5 * 3, 0.03 * kPi * 2.5 * 2.5 * 3);
  for (int i = 0; i < n; ++i) {
    const HasilBentuk& h = hasil[100 + i];
    ASSERT_TRUE(h.lengkap) << i << ": " << h.alasan;
    EXPECT_EQ(h.kira, i % 2 == 1) << i;
    // Exact equality is intended: an outline gives the identical figure whether it is reached
    // through the shared profile or through one of the wall's own. The `kira` mark has to be
    // carried over with it.
    EXPECT_EQ(h.v, i % 2 ? bulat : 4.0 * 3) << i;
  }
}

TEST(PeriksaVolumeIfc, Bukaan) {
  const std::string dasar = dinding(1, 1, 10, 100);
  const double lubang = 0.5 * 1 * 2;
  // The hole counts only the wall's thickness: 0.5 x 1 x 2 = 1. Two openings in the same place
  // remove it once, giving 9 and not 8. One body that cannot be measured makes the wall incomplete
  // even if the other opening is sound, while an opening without a body is ignored.
  struct Kasus {
    const char* nama;
    std::string data;
    double v;  // < 0: incomplete
  } kasus[] = {
      {"satu bukaan", bukaan(5, 1, "#54") + badan_kotak(5), 10 - lubang},
      {"dua bukaan sama tempat", bukaan(5, 1, "#54") + badan_kotak(5) + bukaan(6, 1, "#64") + badan_kotak(6),
       10 - lubang},
      {"bukaan brep", bukaan(5, 1, "#54") + badan_brep(5), -1},
      {"bukaan tanpa badan", bukaan(5, 1, "$"), 10},
      {"satu dari dua gagal", bukaan(5, 1, "#54") + badan_kotak(5) + bukaan(6, 1, "#64") + badan_brep(6), -1},
  };
  for (const auto& k : kasus) {
    auto h = ukur(uji::teks_step(dasar + k.data))[1];
    if (k.v < 0) {
      EXPECT_FALSE(h.lengkap) << k.nama;
      continue;
    }
    ASSERT_TRUE(h.lengkap) << k.nama << ": " << h.alasan;
    EXPECT_NEAR(h.v, k.v, 1e-9) << k.nama;
    if (k.v < 10) {
      EXPECT_FALSE(h.luas) << k.nama;  // no areas for a cut body
      // For a cut wall `cap` is the remaining volume spread over the length: 9 / 10 = 0.9.
      EXPECT_NEAR(*h.cap, 1 * k.v / 10, 1e-9) << k.nama;
    }
  }
}

TEST(PeriksaVolumeIfc, BukaanPadaRakitanMemotongBagian) {
  // Assembly #2 holds wall #1 (through an aggregation); the opening voids the assembly.
  std::string data = dinding(1, 1, 10, 100) + "#2=IFCELEMENTASSEMBLY(" + kGid +
                     ",$,$,$,$,$,$,$,$,$);#3=IFCRELAGGREGATES(" + kGid + ",$,$,$,#2,(#1));" + bukaan(5, 2, "#54") +
                     badan_kotak(5);
  // The opening names assembly #2, which has no body, so the cut has to pass down the aggregation
  // to wall #1, where it removes 1 of 10.
  auto hasil = ukur(uji::teks_step(data));
  ASSERT_TRUE(hasil[1].lengkap) << hasil[1].alasan;
  EXPECT_NEAR(hasil[1].v, 10 - 1, 1e-9);
  EXPECT_FALSE(hasil[2].lengkap);  // the assembly itself has no body
}

TEST(PeriksaVolumeIfc, DuaEkstrusiTanpaUkuran) {
  std::string data = dinding(1, 1, 10);
  // Puts a second solid into the wall's representation; 18 is the length of the text searched for
  // and must change with it.
  data.replace(data.find("'SweptSolid',(#16)"), 18, "'SweptSolid',(#16,#18)");
  data += "#18=IFCEXTRUDEDAREASOLID(#17,$,$,5.);";
  json dok = {{"elements", json::array({{{"id", 1}, {"g", {{"V", 1.0}}}}})}};
  ASSERT_EQ(*baca_step_ifc(uji::teks_step(data), dok), 1u);
  const json& g = dok["elements"][0]["g"];
  // The solids are added, 10 + 5, and so are their tops, 1 + 1. Two extrusions of different length
  // have no single section to report, so `sec` and `cap` stay out.
  EXPECT_NEAR(g["V"].get<double>(), 15, 1e-12);
  EXPECT_FALSE(g.contains("sec"));
  EXPECT_FALSE(g.contains("cap"));
  EXPECT_NEAR(g["At"].get<double>(), 2, 1e-12);
}

}  // namespace
