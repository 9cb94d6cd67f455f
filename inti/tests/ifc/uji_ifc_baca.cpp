/*
 * Checks the STEP reader and two steps that work on its model: project units and the choice of
 * building elements. Most tests wrap a few DATA lines with uji::model_step, look an instance up by
 * number, take an attribute (counted from 1) and read it through a typed accessor. Refusals go
 * through galat_baca, which calls the parser directly, because uji::model_step records a test
 * failure when a text is refused. The later tests hand the same kind of model to the unit and
 * classification functions.
 */
#include <gtest/gtest.h>

#include "ifc/bantu_ifc.h"
#include "ifc/ifc_baca.h"

using namespace inti;

namespace {

// An accepted text gives an empty string, so tests can compare with "" to demand success.
std::string galat_baca(const std::string& teks) {
  auto m = baca_model_step(teks);
  return m.ok() ? "" : m.pesan();
}

// The one value of `#1=X(<nilai>);`.
const NilaiStep& nilai_tunggal(const ModelStep& m) {
  // The result is a reference, so callers keep the model in a named variable for as long as they
  // use the value.
  const InstansiStep* i = cari_instansi(m, 1);
  EXPECT_NE(i, nullptr);
  return atribut(*i, 1);
}

TEST(BacaStep, BerkasDitolak) {
  EXPECT_EQ(galat_baca("ISO-10303-2"), "Berkas bukan STEP (ISO-10303-21).");
  EXPECT_EQ(galat_baca("ISO-10303-22;\nDATA;\nENDSEC;"), "Berkas bukan STEP (ISO-10303-21).");
  EXPECT_EQ(galat_baca("ISO-10303-21;\nHEADER;\nENDSEC;\n"), "Bagian DATA tidak ditemukan.");
}

TEST(BacaStep, PenandaDataDanAkhir) {
  // CR LF line ends, a marker on the header's last line, no ENDSEC, an unclosed comment.
  const char* kasus[] = {
      "ISO-10303-21;\r\nHEADER;\r\nENDSEC;\r\nDATA;\r\n#1=IFCWALL('a');\r\nENDSEC;\r\n",
      "ISO-10303-21;HEADER;ENDSEC;DATA;#1=IFCWALL('a');ENDSEC;",
      "ISO-10303-21;\nDATA;\n#1=IFCWALL('a');",
      "ISO-10303-21;\nDATA;\n#1=IFCWALL('a');/* sisa berkas #2=IFCSLAB('b');",
  };
  for (const char* t : kasus) {
    auto m = baca_model_step(t);
    ASSERT_TRUE(m.ok()) << t << ": " << m.pesan();
    // One instance in the last case also shows that #2, written inside the unclosed comment, is
    // not read.
    EXPECT_EQ(m->instansi.size(), 1u) << t;
    EXPECT_EQ(tipe_instansi(*m, 1), "IFCWALL");
  }
}

TEST(BacaStep, KomentarDiManaSaja) {
  auto m = uji::model_step("#5 /*a*/ = /*b*/ ifcWall /*c*/ ( /*d*/ 1 /*e*/ , ( 2 , /*f*/ 3 ) ) /*g*/ ;");
  const InstansiStep* i = cari_instansi(m, 5);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->tipe, "IFCWALL");
  ASSERT_EQ(i->argumen.size(), 2u);
  // The inner list counts as one argument, so the instance has two arguments and the second holds
  // 2 and 3.
  EXPECT_EQ(atribut(*i, 2).daftar().size(), 2u);
  EXPECT_EQ(instansi_bertipe(m, "IFCWALL").size(), 1u);
}

TEST(BacaStep, Teks) {
  const std::pair<const char*, const char*> kasus[] = {
      {"'it''s'", "it's"},
      {"'caf\\X2\\00E9\\X0\\'", "caf\xC3\xA9"},
      {"'\\X2\\D83DDE00\\X0\\'", "\xF0\x9F\x98\x80"},          // surrogate pair
      {"'\\X2\\D83D\\X0\\'", "\xEF\xBF\xBD"},                 // unpaired surrogate
      {"'\\X4\\0001F600\\X0\\'", "\xF0\x9F\x98\x80"},
      {"'\\X4\\0000D800\\X0\\'", "\xEF\xBF\xBD"},
      {"'\\S\\A'", "\xC3\x81"},
      {"'\\X\\E9'", "\xC3\xA9"},
      {"'\\X\\ZZ.'", "."},                                      // bad hex: five bytes, nothing made
      {"'\\X2\\00E9ZZZZ\\X0\\'", "\xC3\xA9ZZZZ\\X0\\"},     // run ends at a bad group, which stays as written
      {"'\\PA\\x'", "x"},
      {"'a\\\\b'", "a\\b"},
      {"'\xC3\x28'", "\xEF\xBF\xBD("},                           // invalid UTF-8
      {"\"0FF\"", "0FF"},
  };
  for (auto [ditulis, harap] : kasus) {
    auto m = uji::model_step(std::string("#1=X(") + ditulis + ");");
    // Unqualified teks_step reads a text value; uji::teks_step builds a file. The fallback keeps a
    // missing text apart from an empty one.
    EXPECT_EQ(teks_step(nilai_tunggal(m)).value_or("<none>"), harap) << ditulis;
  }
}

TEST(BacaStep, AngkaDanEnum) {
  const std::pair<const char*, double> angka[] = {
      {"5.", 5.0}, {"1.E-3", 0.001}, {"-2.5e2", -250}, {"+7", 7}, {"0.1", 0.1}, {"12", 12}, {"-.5", -0.5},
  };
  // The comparison is exact, so 0.1 and 1.E-3 must round to the same double as the C++ literal.
  // The fallback -999 is none of the expected values, so a number that is not read fails.
  for (auto [ditulis, harap] : angka) {
    auto m = uji::model_step(std::string("#1=X(") + ditulis + ");");
    EXPECT_EQ(nilai_tunggal(m).jenis, JenisNilai::Angka) << ditulis;
    EXPECT_EQ(angka_step(nilai_tunggal(m)).value_or(-999), harap) << ditulis;
  }
  // Blanks inside the dots are dropped, but the letter keeps its case.
  auto m = uji::model_step("#1=X(. t .);");
  EXPECT_EQ(enum_step(nilai_tunggal(m)), "t");
  auto bertipe = uji::model_step("#1=X(IFCLENGTHMEASURE (2.5));");
  EXPECT_EQ(angka_step(nilai_tunggal(bertipe)), 2.5);
  EXPECT_EQ(nilai_tunggal(bertipe).nama_tipe(), "IFCLENGTHMEASURE");
}

TEST(BacaStep, AksesorTidakPernahGagal) {
  auto m = uji::model_step(
      "#1=IFCCARTESIANPOINT((1.,2.));#2=X(1,2,3,4,5);#3=X(IFCA((1.,2.)),(1.),IFCB(IFCC(3.)),#1,(#1,5,(#2),#2));");
  const InstansiStep* lima = cari_instansi(m, 2);
  // Attributes count from 1, so 0 is as far outside as 7 is for five arguments; both give an empty
  // value instead of an error.
  EXPECT_EQ(atribut(*lima, 7).jenis, JenisNilai::Kosong);
  EXPECT_EQ(atribut(*lima, 0).jenis, JenisNilai::Kosong);
  const InstansiStep* i = cari_instansi(m, 3);
  EXPECT_FALSE(angka_step(atribut(*i, 1)));  // typed list of two
  EXPECT_FALSE(angka_step(atribut(*i, 2)));  // plain list
  // Two nested type wrappers are looked through down to the 3.
  EXPECT_EQ(angka_step(atribut(*i, 3)), 3.0);
  EXPECT_EQ(rujukan_step(atribut(*i, 4)), std::vector<std::uint32_t>{1});
  // The 5 gives nothing, and #2 comes back once although it stands both in a nested list and
  // directly.
  EXPECT_EQ(rujukan_step(atribut(*i, 5)), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_TRUE(rujukan_step(atribut(*i, 3)).empty());
  auto p = koordinat_step(m, atribut(*i, 4));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 1);
  EXPECT_EQ(p->y, 2);
  EXPECT_EQ(p->z, 0);
  // Built by hand to stand for a reference to an instance the model does not hold.
  NilaiStep hilang;
  hilang.jenis = JenisNilai::Ref;
  hilang.n = 99;
  EXPECT_FALSE(koordinat_step(m, hilang));
  EXPECT_EQ(tipe_instansi(m, 99), "");
  EXPECT_EQ(cari_instansi(m, 99), nullptr);
}

TEST(BacaStep, KompleksDanNomorGanda) {
  auto m = uji::model_step("#12=(IFCA()IFCB('x)'));#3=IFCWALL('a');#3=IFCSLAB('b');#13=IFCWALL('c');");
  // A complex instance keeps its number but no arguments. The ')' inside the text 'x)' must not
  // end it early, or the instances after it would be misread.
  EXPECT_EQ(tipe_instansi(m, 12), kTipeKompleks);
  EXPECT_TRUE(cari_instansi(m, 12)->argumen.empty());
  EXPECT_EQ(tipe_instansi(m, 13), "IFCWALL");
  EXPECT_EQ(tipe_instansi(m, 3), "IFCSLAB");
  // The later #3 wins the lookup and is a slab, yet 3 stays listed under IFCWALL as well. Code
  // that walks a type list cannot take the type of each number for granted.
  EXPECT_EQ(std::vector<std::uint32_t>(instansi_bertipe(m, "IFCWALL").begin(), instansi_bertipe(m, "IFCWALL").end()),
            (std::vector<std::uint32_t>{3, 13}));
  EXPECT_EQ(instansi_bertipe(m, "IFCSLAB").size(), 1u);
}

TEST(BacaStep, GalatDenganPosisi) {
  const std::string awal = "ISO-10303-21;\nDATA;\n";  // 20 bytes
  // Positions are bytes from 0 in the whole text, taken where reading stopped. Blanks are skipped
  // first: in "#1=A() #2=B();" the blank is byte 26 and the error names 27. A bad number is
  // reported after its whole run: 1.2.3 fills bytes 25 to 29, so the error names 30.
  const std::pair<std::string, std::string> kasus[] = {
      {"X1=A();", "'#' awal entitas di posisi 20"},
      {"#1 A();", "'=' di posisi 23"},
      {"#1=A() #2=B();", "';' di posisi 27"},
      {"#1=5;", "tipe entitas di posisi 24"},
      {"#4294967296=A();", "nomor referensi di posisi 31"},
      {"#1=A(#);", "nomor referensi di posisi 26"},
      {"#1=A('abc", "akhir teks di posisi 29"},
      {"#1=A(1 2);", "',' atau ')' di posisi 27"},
      {"#1=A(1.2.3);", "angka di posisi 30"},
      {"#1=A(-);", "angka di posisi 26"},
      {"#1=A(1e);", "angka di posisi 27"},
      {"#1=A(@);", "nilai di posisi 25"},
      {"#1=A(B 5);", "'(' sesudah nama tipe di posisi 27"},
  };
  for (const auto& [data, harap] : kasus) {
    std::string g = galat_baca(awal + data);
    EXPECT_EQ(g.rfind("STEP: diharapkan " + harap + " (\xC2\xAB", 0), 0u) << data << " -> " << g;
  }
  // The text around the position is 30 bytes either way.
  std::string panjang = awal + std::string(40, ' ') + "#1=A(@" + std::string(40, 'z') + ");";
  std::string g = galat_baca(panjang);
  // '@' is byte 20 + 40 + 5 = 65. The 30 bytes before it are 25 blanks and "#1=A("; the 30 from it
  // on are '@' and 29 z.
  EXPECT_NE(g.find("\xC2\xAB" + std::string(25, ' ') + "#1=A(@" + std::string(29, 'z') + "\xC2\xBB"), std::string::npos) << g;
  // The largest 32-bit number is still accepted; one more is refused in the table above.
  EXPECT_EQ(galat_baca(awal + "#4294967295=A();"), "");
}

TEST(BacaStep, DaftarBersarangDibatasi) {
  // With the parenthesis of the argument list this makes 64 levels, which must still pass. The
  // 200000 levels below must end in an error rather than use up the call stack.
  std::string dalam(63, '('), tutup(63, ')');
  EXPECT_EQ(galat_baca(uji::teks_step("#1=A(" + dalam + tutup + ");")), "");
  std::string g = galat_baca(uji::teks_step("#1=A(" + std::string(200000, '(') + ");"));
  EXPECT_NE(g.find("daftar bersarang"), std::string::npos) << g.substr(0, 80);
}

TEST(AngkaHeksa, Bentuk) {
  EXPECT_EQ(angka_heksa("00e9"), 0xE9u);
  EXPECT_EQ(angka_heksa("+FF"), 0xFFu);
  EXPECT_EQ(angka_heksa("0001F600"), 0x1F600u);
  EXPECT_FALSE(angka_heksa(""));
  EXPECT_FALSE(angka_heksa("+"));
  EXPECT_FALSE(angka_heksa("0G"));
}

TEST(SatuanIfc, FaktorProyek) {
  const std::string proyek = "#1=IFCPROJECT('0000000000000000000000',$,$,$,$,$,$,$,#2);";
  // A factor falls back to 1 when there is no project, no unit list, no unit name, no conversion
  // value, or the prefix is .FEMTO. Conversions multiply along the chain: a foot is 12 inches of
  // 0.0254, so 0.3048. The offset of 100 does not enter the factor. When two length units are
  // listed the later one counts, here .MILLI. after .CENTI., and area and mass units leave the
  // length factor alone.
  struct Kasus {
    std::string data;
    double panjang, sudut;
  } kasus[] = {
      {"#9=IFCWALL('x');", 1, 1},
      {"#1=IFCPROJECT('0000000000000000000000',$,$,$,$,$,$,$,$);", 1, 1},
      {proyek + "#2=IFCUNITASSIGNMENT((#3));#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);", 0.001, 1},
      {proyek + "#2=IFCUNITASSIGNMENT((#3));#3=IFCSIUNIT(*,.LENGTHUNIT.,.FEMTO.,.METRE.);", 1, 1},
      {proyek + "#2=IFCUNITASSIGNMENT((#3));#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,$);", 1, 1},
      {proyek + "#2=IFCUNITASSIGNMENT((#3,#4));#3=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);"
                "#4=IFCCONVERSIONBASEDUNIT(#5,.PLANEANGLEUNIT.,'DEGREE',#6);#5=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);"
                "#6=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.0174532925199433),#3);",
       1, 0.0174532925199433},
      {proyek + "#2=IFCUNITASSIGNMENT((#3));#3=IFCCONVERSIONBASEDUNIT($,.LENGTHUNIT.,'FOOT',#4);"
                "#4=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(12.),#5);#5=IFCCONVERSIONBASEDUNIT($,.LENGTHUNIT.,'INCH',#6);"
                "#6=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.0254),#7);#7=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);",
       12 * 0.0254, 1},
      {proyek + "#2=IFCUNITASSIGNMENT((#3));#3=IFCCONVERSIONBASEDUNIT($,.LENGTHUNIT.,'FOOT',#4);"
                "#4=IFCMEASUREWITHUNIT($,#7);#7=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);",
       1, 1},
      {proyek + "#2=IFCUNITASSIGNMENT((#3));#3=IFCCONVERSIONBASEDUNITWITHOFFSET($,.LENGTHUNIT.,'X',#4,100.);"
                "#4=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.5),$);",
       0.5, 1},
      {proyek + "#2=IFCUNITASSIGNMENT((#3,#4,#5,#6));#3=IFCSIUNIT(*,.LENGTHUNIT.,.CENTI.,.METRE.);"
                "#4=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);#5=IFCSIUNIT(*,.AREAUNIT.,.KILO.,.SQUARE_METRE.);"
                "#6=IFCSIUNIT(*,.MASSUNIT.,.KILO.,.GRAM.);",
       0.001, 1},
  };
  for (const auto& k : kasus) {
    auto m = uji::model_step(k.data);
    SatuanModel s = satuan_proyek_ifc(m);
    EXPECT_DOUBLE_EQ(s.panjang, k.panjang) << k.data;
    EXPECT_DOUBLE_EQ(s.sudut, k.sudut) << k.data;
  }
}

TEST(SatuanIfc, RantaiKonversiDibatasi) {
  // Seven conversion units each worth 2 of the next: the one reached at depth 6 gives none and counts 1.
  std::string d;
  for (int i = 1; i <= 7; ++i) {
    int u = 10 * i, ukur = u + 1;
    d += "#" + std::to_string(u) + "=IFCCONVERSIONBASEDUNIT($,.LENGTHUNIT.,'U',#" + std::to_string(ukur) + ");";
    d += "#" + std::to_string(ukur) + "=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(2.)," +
         (i < 7 ? "#" + std::to_string(u + 10) : std::string("$")) + ");";
  }
  auto m = uji::model_step(d);
  EXPECT_EQ(satuan_model_ifc(m, 10, 0), 64.0);  // 2^6: the seventh unit is past the limit
  EXPECT_EQ(satuan_model_ifc(m, 70, 0), 2.0);
  // The third argument is the depth already reached. At 6 there is no answer; at 5 the unit counts
  // its own 2 and takes 1 for the next, and at 4 two units count, giving 4.
  EXPECT_FALSE(satuan_model_ifc(m, 10, 6));
  EXPECT_EQ(satuan_model_ifc(m, 10, 5), 2.0);
  EXPECT_EQ(satuan_model_ifc(m, 10, 4), 4.0);
}

TEST(PilihElemenIfc, AturanJenisDanAtribut) {
  const std::string g = "'0123456789012345678901'";
  auto m = uji::model_step(
      "#50=IFCWALL(" + g + ",$,$,$,$,$,$,$,$);"
      "#40=IFCSENSOR(" + g + ",$,$,$,$,$,$,$,$);"
      "#41=IFCSENSOR(" + g + ",$,$,$,$,#90,$,$,$);"
      "#30=IFCSPACE(" + g + ",$,$,$,$,#90,$,$,$,$,$);"
      "#31=IFCSPATIALZONE(" + g + ",$,$,$,$,#90,$,$,$);"
      "#32=IFCXSPATIALTHING(" + g + ",$,$,$,$,#90,$,$,$);"
      "#20=IFCSLAB('012345678901234567890',$,$,$,$,#90,#91,$,$);"
      "#21=IFCSLAB(" + g + ",$,$,$,$,#90,#91,$,$);"
      "#22=IFCSLAB(" + g + ",$,$,$,$,#91,$,$,$);"
      "#23=IFCSLAB(" + g + ",$,$,$,$,$,#90,$,$);"
      "#24=IFCSLAB(" + g + ",$,$,$,$,$,$);"
      "#10=IFCPROJECT(" + g + ",$,$,$,$,$,$,$,$);"
      "#11=IFCBUILDINGSTOREY(" + g + ",$,$,$,$,#90,$,$,$,0.);"
      "#12=IFCOPENINGELEMENT(" + g + ",$,$,$,$,#90,#91,$,$);"
      "#13=IFCRELAGGREGATES(" + g + ",$,$,$,#10,(#11),#90);"
      "#14=(IFCA()IFCB());"
      "#90=IFCLOCALPLACEMENT($,$);#91=IFCPRODUCTDEFINITIONSHAPE($,$,());");
  // The result is in number order, not file order. Wall #50 passes without a placement, while
  // sensor #40 does not and #41, which has one, does. Slab #20 has an id of 21 characters instead
  // of 22; #22 has a shape where the placement belongs and #23 a placement where the shape
  // belongs. Slab #24 lacks the last attributes and still counts.
  KlasifikasiIfc k = klasifikasi_entitas_ifc(m);
  EXPECT_EQ(k.elemen, (std::vector<std::uint32_t>{21, 24, 30, 41, 50}));
}

TEST(PilihElemenIfc, BukanElemen) {
  // IFCXSPATIALY is a made-up name, so refusing it takes a rule on the letters of the name;
  // IFCSPACE must still pass that rule.
  for (const char* t : {"IFCSITE", "IFCVOIDINGFEATURE", "IFCSTRUCTURALCURVEMEMBER", "IFCGEOGRAPHICELEMENT",
                        "IFCXSPATIALY", "IFCLINEARPOSITIONINGELEMENT", "IFCALIGNMENTSEGMENT", "IFCLINEARELEMENT"})
    EXPECT_TRUE(bukan_elemen(t)) << t;
  for (const char* t : {"IFCWALL", "IFCSPACE", "IFCSENSOR", "IFCFOOTING"}) EXPECT_FALSE(bukan_elemen(t)) << t;
}

TEST(PilihElemenIfc, BerkasContoh) {
  auto m = baca_model_step(uji::baca_berkas_uji("wall-standard-case.ifc"));
  ASSERT_TRUE(m.ok());
  KlasifikasiIfc k = klasifikasi_entitas_ifc(*m);
  ASSERT_EQ(k.elemen.size(), 1u);
  EXPECT_EQ(tipe_instansi(*m, k.elemen[0]), "IFCWALLSTANDARDCASE");
  auto mm = baca_model_step(uji::baca_berkas_uji("beam-varying-cardinal-points.ifc"));
  ASSERT_TRUE(mm.ok());
  EXPECT_DOUBLE_EQ(klasifikasi_entitas_ifc(*mm).satuan.panjang, 0.001);
}

}  // namespace
