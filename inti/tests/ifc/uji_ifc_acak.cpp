// Hostile IFC input: truncated, duplicated and mutated sample files and
// hand-made pathological models go through the reader and the whole volume
// check. Nothing may crash, hang or read out of bounds (run it in the
// sanitizer build as well); a refused file leaves the document untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ifc/bantu_ifc.h"
#include "ifc/ifc_periksa.h"

using namespace inti;

namespace {

constexpr int kMutasiPerBerkas = 120;

// The order counts: one generator runs through the whole list, so adding, removing or moving a
// name changes the mutations drawn for the files after it.
const char* const kBerkas[] = {
    "basin-faceted-brep.ifc", "basin-tessellation.ifc",         "bath-csg-solid.ifc",
    "beam-extruded-solid.ifc", "beam-revolved-solid.ifc",       "beam-varying-cardinal-points.ifc",
    "reinforcing-stirrup.ifc", "slab-standard-case.ifc",        "wall-elemented-case.ifc",
    "wall-standard-case.ifc",  "kasus-gedung.ifc",              "kasus-jalan-air.ifc",
};

// Reads and measures a text; whatever happens must be an answer, and a
// refused file must leave the screens' document as it was.
void jalankan(const std::string& teks, const std::string& label) {
  json dok = {{"elements", json::array()}};
  for (std::uint32_t i = 1; i < 400; i += 7) dok["elements"].push_back({{"id", i}, {"g", {{"V", 1.0}}}});
  const json awal = dok;
  auto n = baca_step_ifc(teks, dok);
  if (!n.ok()) {
    EXPECT_EQ(dok, awal) << label;
    return;
  }
  // An upper bound only, because the 57 seeded elements (1, 8, 15 up to 393) may be in the array
  // beside those the count stands for.
  EXPECT_LE(*n, dok["elements"].size()) << label;
  auto m = baca_model_step(teks);
  ASSERT_TRUE(m.ok()) << label;
  // Only the lookup has to succeed. The type is not compared, since a number written twice can be
  // listed under both types while the lookup finds just one instance.
  for (const auto& [tipe, nomor] : m->per_tipe)
    for (auto x : nomor) EXPECT_NE(cari_instansi(*m, x), nullptr) << label;
}

std::string mutasi(const std::string& asli, std::mt19937& acak) {
  std::string s = asli;
  // Both ends of the range are included, hence size - 1; an empty text must give 0, as the
  // unsigned subtraction would wrap to a huge index.
  auto posisi = [&] { return std::uniform_int_distribution<std::size_t>(0, s.empty() ? 0 : s.size() - 1)(acak); };
  const char* sisip[] = {"(", ")", "'", "#", "$", "*", ".", ",", ";", "/*", "\\X2\\", "\\X4\\D800", "1E308", "-0.",
                         "#4294967296", "#0", "((((((((", "IFCX(", "=", "\"", "\\S\\", "NaN", "99999999999999999999"};
  switch (std::uniform_int_distribution<int>(0, 5)(acak)) {
    case 0:  // truncate
      s.resize(posisi());
      break;
    case 1: {  // duplicate a stretch (instances written twice, numbers clashing)
      std::size_t a = posisi(), n = std::uniform_int_distribution<std::size_t>(1, 2000)(acak);
      std::string potong = s.substr(a, n);
      s.insert(posisi(), potong);
      break;
    }
    case 2:  // flip bytes
      for (int i = 0; i < 8 && !s.empty(); ++i) s[posisi()] = static_cast<char>(acak());
      break;
    case 3:  // insert tokens
      for (int i = 0; i < 4; ++i) s.insert(posisi(), sisip[acak() % std::size(sisip)]);
      break;
    case 4: {  // rewrite a reference to another number
      // The new digits go in front of the old ones: 37 drawn for #12 gives #3712. The '#' found
      // can also start a definition, which then changes its own number. With no '#' from the
      // position on, the text stays as it is.
      std::size_t p = s.find('#', posisi());
      if (p != std::string::npos && p + 1 < s.size()) s.insert(p + 1, std::to_string(acak() % 400));
      break;
    }
    default:  // swap two lines
      std::size_t a = s.find('\n', posisi()), b = s.find('\n', posisi());
      if (a != std::string::npos && b != std::string::npos && a != b) {
        // Only pairs with another line between them pass, so the two ranges cannot overlap. The
        // shorter length is swapped, newline included: lines AB and CDEF become CD and ABEF.
        std::size_t ua = s.find('\n', a + 1), ub = s.find('\n', b + 1);
        if (ua != std::string::npos && ub != std::string::npos && (ua < b || ub < a))
          std::swap_ranges(s.begin() + static_cast<std::ptrdiff_t>(a),
                           s.begin() + static_cast<std::ptrdiff_t>(std::min({ua, a + (ub - b)})),
                           s.begin() + static_cast<std::ptrdiff_t>(b));
      }
  }
  return s;
}

TEST(AcakIfc, BerkasContohTermutasi) {
  std::mt19937 acak(20261214);
  for (const char* nama : kBerkas) {
    const std::string asli = uji::baca_berkas_uji(nama);
    // A file that cannot be opened comes back as an empty string. The stop is also needed because
    // asli.size() - 1 below would wrap on an empty text.
    ASSERT_FALSE(asli.empty()) << nama;
    jalankan(asli, nama);
    // Lengths 11 and 12 cut just before and just after the last digit of the 12-byte marker
    // ISO-10303-21; the last length drops a single byte.
    for (std::size_t potong : {std::size_t{0}, std::size_t{11}, std::size_t{12}, asli.size() / 3, asli.size() - 1})
      jalankan(asli.substr(0, potong), std::string(nama) + " dipotong " + std::to_string(potong));
    for (int i = 0; i < kMutasiPerBerkas; ++i) jalankan(mutasi(asli, acak), std::string(nama) + " mutasi " + std::to_string(i));
  }
}

const std::string kGid = "'0123456789012345678901'";

// The item text has to define #10 and must keep off #1 to #3.
std::string elemen_dengan_item(const std::string& item) {
  return "#1=IFCWALL(" + kGid + ",$,$,$,$,$,#2,$,$);#2=IFCPRODUCTDEFINITIONSHAPE($,$,(#3));"
         "#3=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#10));" + item;
}

TEST(AcakIfc, ModelJahatTerbatas) {
  std::string poligon_besar = "#10=IFCEXTRUDEDAREASOLID(#11,$,$,1.);#11=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#12);#12=IFCPOLYLINE((";
  std::string titik;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    // A comb: every other point pulled in, so most vertices are reflex or blocked.
    double r = (i % 2) ? 1.0 : 0.999;
    // The angle step is about 0.000314, well above the six decimals std::to_string writes, so
    // neighbouring points stay distinct after rounding. They take #100 to #20099.
    double a = 2 * 3.141592653589793 * i / n;
    poligon_besar += (i ? ",#" : "#") + std::to_string(100 + i);
    titik += "#" + std::to_string(100 + i) + "=IFCCARTESIANPOINT((" + std::to_string(r * std::cos(a)) + "," +
             std::to_string(r * std::sin(a)) + "));";
  }
  poligon_besar += "));" + titik;
  std::string bool_dalam;
  // #10 to #59 each cut the next one with the same half-space #9, and #59 works on the extrusion
  // #60, so the chain ends in a solid.
  for (int i = 0; i < 50; ++i)
    bool_dalam += "#" + std::to_string(10 + i) + "=IFCBOOLEANRESULT(.DIFFERENCE.,#" + std::to_string(11 + i) + ",#9);";
  bool_dalam += "#60=IFCEXTRUDEDAREASOLID(#61,$,$,1.);#61=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);"
                "#9=IFCHALFSPACESOLID(#8,.T.);#8=IFCPLANE($);";
  std::string banyak_potong = "#10=IFCEXTRUDEDAREASOLID(#61,$,$,1.);#61=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);";
  for (int i = 0; i < 600; ++i) {
    // The suffix is appended as a digit, not added: opening #1000 owns #10001 to #10004 and
    // #10009. Openings have four digits and their parts five, so the numbers do not clash.
    std::string o = std::to_string(1000 + 10 * i);
    banyak_potong += "#" + o + "=IFCOPENINGELEMENT(" + kGid + ",$,$,$,$,$,#" + o + "1,$,$);#" + o +
                     "1=IFCPRODUCTDEFINITIONSHAPE($,$,(#" + o + "2));#" + o +
                     "2=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#" + o + "3));#" + o +
                     "3=IFCEXTRUDEDAREASOLID(#" + o + "4,$,$,2.);#" + o + "4=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.5," +
                     std::to_string(0.5 + i * 1e-4) + ");#" + o + "9=IFCRELVOIDSELEMENT(" + kGid + ",$,$,$,#1,#" + o + ");";
  }
  // A case passes on a refusal as well as on an answer, since jalankan asks for no volume. 1.E308
  // lies so close to the largest double that doubling it gives infinity. The last two cases loop:
  // placements #2 and #3 point at each other, and wall #1 is its own part and its own opening.
  const std::pair<const char*, std::string> kasus[] = {
      {"busur raksasa",
       elemen_dengan_item("#10=IFCEXTRUDEDAREASOLID(#11,$,$,1.);#11=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#12);"
                          "#12=IFCTRIMMEDCURVE(#13,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(1.E18)),.T.,.PARAMETER.);"
                          "#13=IFCCIRCLE($,1.);")},
      {"busur tak hingga",
       elemen_dengan_item("#10=IFCEXTRUDEDAREASOLID(#11,$,$,1.);#11=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#12);"
                          "#12=IFCTRIMMEDCURVE(#13,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(1.E308)),.F.,.PARAMETER.);"
                          "#13=IFCCIRCLE($,1.E308);")},
      {"poligon 20000 titik", elemen_dengan_item(poligon_besar)},
      {"boolean 50 tingkat", elemen_dengan_item(bool_dalam)},
      {"600 bukaan bertumpuk", elemen_dengan_item(banyak_potong)},
      {"penempatan melingkar", "#1=IFCWALL(" + kGid + ",$,$,$,$,#2,$,$,$);#2=IFCLOCALPLACEMENT(#3,$);#3=IFCLOCALPLACEMENT(#2,$);"},
      {"induk melingkar", "#1=IFCWALL(" + kGid + ",$,$,$,$,$,$,$,$);#2=IFCRELAGGREGATES(" + kGid +
                              ",$,$,$,#1,(#1));#3=IFCRELVOIDSELEMENT(" + kGid + ",$,$,$,#1,#1);"},
  };
  for (const auto& [nama, data] : kasus) {
    jalankan(uji::teks_step(data), nama);
  }
}

}  // namespace
