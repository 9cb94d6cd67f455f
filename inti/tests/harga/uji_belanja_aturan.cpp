// Purchasing settings and row choices, purchase-unit options, material groups
// and the merging of requirement rows.
#include <gtest/gtest.h>

#include <cstdio>

#include "harga/belanja.h"
#include "jadwal/bantu_jadwal.h"

using namespace inti;

namespace {

// Adds a reader for stored settings to the project fixture. The tests send belanja.atur and
// belanja.baris, then look at the meta rows these operations leave behind.
class AturBelanjaOp : public uji::ProyekJadwal {
 protected:
  // Parsing the stored text makes a comparison blind to key order and to 5 against 5.0, which
  // nlohmann json counts as equal. The key is pasted into the SQL, so it must hold no quote.
  json tersimpan(const char* k) { return json::parse(teks(std::string("SELECT v FROM meta WHERE k = '") + k + "'")); }
};

TEST_F(AturBelanjaOp, PenolakanTidakMenulisApaPun) {
  struct Kasus {
    json args;
    std::string pesan;
  };
  // The bag weight passes two checks: 60 fails the upper limit of 50, while 45 lies within the
  // range but is neither 40 nor 50. Since "45" gets that second message, a number sent as text is
  // read as a number.
  const Kasus kasus[] = {
      {{{"rit", nullptr}}, "Isi 1 rit harus angka."},
      {{{"rit", 41}}, "Isi 1 rit harus lebih dari 0 dan paling besar 40."},
      {{{"rit", 0}}, "Isi 1 rit harus lebih dari 0 dan paling besar 40."},
      {{{"sak", "45"}}, "Berat 1 sak semen: 40 atau 50 kg."},
      {{{"sak", 60}}, "Berat 1 sak semen harus lebih dari 0 dan paling besar 50."},
      {{{"cat", "banyak"}}, "Kemasan cat harus angka."},
      {{{"lp", 6.5}}, "Panjang pipa harus lebih dari 0 dan paling besar 6."},
      // The first failing key in the fixed order ends it: lk before lb.
      {{{"lb", 13}, {"lk", -1}}, "Panjang kayu harus lebih dari 0 dan paling besar 12."},
  };
  for (const Kasus& k : kasus) EXPECT_EQ(pesan("belanja.atur", k.args), k.pesan) << k.args;
  EXPECT_EQ(teks("SELECT count(*) FROM meta WHERE k LIKE 'belanja.%'"), "0");
  // An id made of spaces counts as missing, even though the truck load of 5 is valid.
  EXPECT_EQ(jalankan_operasi(db, "belanja.atur", {{"proyek_id", " "}, {"rit", 5}}).pesan(), "Proyek wajib diisi.");
}

TEST_F(AturBelanjaOp, PerubahanSatuKunciMenyimpanKeenamnya) {
  // Text values are accepted, with the decimal comma read as 5.8, and the unknown key abc is
  // dropped without an error.
  ok("belanja.atur", {{"lp", "5,8"}, {"sak", "40"}, {"abc", 1}});
  // Comparing the raw text pins the stored form too: sorted keys, floating-point numbers, and
  // defaults for the four keys not sent.
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'belanja.atur'"), R"({"cat":5.0,"lb":12.0,"lk":4.0,"lp":5.8,"rit":7.0,"sak":40.0})");
  // An older file's truck load above the user limit is used as stored.
  meta("belanja.atur", R"({"rit":50,"lb":"abc","cat":-2})");
  // Unusable stored values are put right along the way: cat goes from -2 back to 5, the missing
  // lk, lp and sak become 4, 4 and 50, and the text in lb gives way to the 10 sent.
  ok("belanja.atur", {{"lb", 10}});
  EXPECT_EQ(tersimpan("belanja.atur"), json::parse(R"({"cat":5,"lb":10,"lk":4,"lp":4,"rit":50,"sak":50})"));
}

TEST_F(AturBelanjaOp, PilihanBarisDanReset) {
  EXPECT_EQ(pesan("belanja.baris", {{"kunci", "  "}}), "Baris belanja wajib diisi.");
  struct Kasus {
    json args;
    std::string pesan;
  };
  const Kasus salah[] = {
      {{{"susut", "abc"}}, "Susut harus angka."},
      {{{"susut", 100.5}}, "Susut tambahan 0–100%."},
      {{{"isi", -1}}, "Isi satuan beli tidak boleh negatif."},
      {{{"diameter", "x"}}, "Diameter harus angka."},
      {{{"diameter", 5}}, "Diameter besi 6–40 mm."},
      {{{"diameter", 41}}, "Diameter besi 6–40 mm."},
  };
  // Taken by value because the kunci is added here; with a filled one, the message comes from the
  // field under test.
  for (Kasus k : salah) {
    k.args["kunci"] = "M.01";
    EXPECT_EQ(pesan("belanja.baris", k.args), k.pesan) << k.args;
  }
  EXPECT_EQ(teks("SELECT count(*) FROM meta WHERE k LIKE 'belanja.%'"), "0");

  // A stored value that is no object is replaced by the edited row alone.
  meta("belanja.baris", "[1,2]");
  ok("belanja.baris", {{"kunci", "M.SEMEN"}, {"susut", ""}});
  EXPECT_EQ(tersimpan("belanja.baris"), json::parse(R"({"M.SEMEN":{"sf":0}})"));
  // Each pass edits one field of the same row, so the result must still hold the fields of earlier
  // passes. The second susut replaces the first: sf goes from 0 to 100 and ends at 5.
  for (json a : {json{{"susut", 100}}, json{{"pilihan", "_c"}}, json{{"nama", "  zak "}},
                 json{{"isi", 40}}, json{{"susut", "5"}}, json{{"diameter", "13"}}}) {
    a["kunci"] = "M.SEMEN";
    ok("belanja.baris", a);
  }
  EXPECT_EQ(tersimpan("belanja.baris"),
            json::parse(R"({"M.SEMEN":{"dm":13,"o":"_c","sf":5,"u":"zak","z":40}})"));
  // Reset drops the own unit and the choice, and applies what comes with it.
  ok("belanja.baris", {{"kunci", "M.SEMEN"}, {"reset", true}, {"susut", 2}});
  // A reset leaves the diameter alone, so dm survives while o, u and z are gone.
  EXPECT_EQ(tersimpan("belanja.baris"), json::parse(R"({"M.SEMEN":{"dm":13,"sf":2}})"));
}

// Contents to six significant digits.
std::string ringkas(const std::vector<OpsiBeli>& v) {
  std::string s;
  char isi[32];
  for (const OpsiBeli& o : v) {
    // The %.6g form drops trailing zeros, so 1.0 prints as 1, and shortens long products such as a
    // bar's weight to a text the table can spell out.
    std::snprintf(isi, sizeof isi, "%.6g", o.isi);
    s += o.kode + "/" + o.label + "/" + isi + "/" + o.ket + "\n";
  }
  return s;
}

TEST(OpsiSatuanBeli, PerJenisBahan) {
  AturBelanja a;
  AturBelanja sak40;
  sak40.sak = 40;
  AturBelanja cat20;
  cat20.cat = 20;
  AturBelanja pipa6;
  pipa6.lp = 6;
  struct Kasus {
    const char* nama;
    const char* satuan;
    double dm;
    // A reference, so the settings objects above must live as long as the table.
    const AturBelanja& atur;
    const char* harap;
  };
  // Worked contents: a truck of 7 m³ at 1400 kg/m³ holds 9800 kg; 11 tiles of 0.3 × 0.3 m cover
  // 0.99 m²; a 5/7 cm batten of 4 m is 0.05 × 0.07 × 4 = 0.014 m³. The bar weights fit 12 m ×
  // 0.0061654 × d², so Ø16 gives 18.9401 kg. A diameter passed in beats the D13 in the name, and
  // the plain bar with neither gets Ø10.
  const Kasus kasus[] = {
      {"Bahan aneh", "", 0, a, "base/satuan AHSP/1/\n"},
      {"Semen Portland", "kg", 0, sak40,
       "sakg/sak/40/isi 40 kg · sesuai pengaturan\nsak50/sak/50/isi 50 kg\nbase/kg/1/\n"},
      {"Semen Portland", "Kg", 0, a, "sakg/sak/50/isi 50 kg · sesuai pengaturan\nsak40/sak/40/isi 40 kg\nbase/Kg/1/\n"},
      {"Pasir beton", "kg", 0, a,
       "m3/m³/1400/berat isi lepas ±1.400 kg/m³\nrit/rit truk/9800/isi 7 m³ × berat isi ±1.400 kg/m³\nkg/kg/1/\nbase/kg/1/\n"},
      {"Pasir beton", "m3", 0, a, "m3/m³/1/\nrit/rit truk/7/isi 7 m³\nbase/m3/1/\n"},
      {"Galian tanah", "m³", 0, a, "nob/m³/1/dari galian di lokasi, tidak dibeli\nbase/m³/1/\n"},
      {"Besi beton polos", "kg", 0, a,
       "btg/batang 12 m/7.39848/Ø10 = 7,4 kg · panjang sesuai pengaturan\nkg/kg/1/\nbase/kg/1/\n"},
      {"Besi beton ulir D13", "kg", 16, a,
       "btg/batang 12 m/18.9401/Ø16 = 18,94 kg · panjang sesuai pengaturan\nkg/kg/1/\nbase/kg/1/\n"},
      {"Besi beton ulir D13", "kg", 0, a,
       "btg/batang 12 m/12.5034/Ø13 = 12,5 kg · panjang sesuai pengaturan\nkg/kg/1/\nbase/kg/1/\n"},
      {"Besi siku", "kg", 0, a, "base/kg/1/\n"},
      {"Cat tembok interior", "kg", 0, a,
       "catg/galon/5/isi 5 kg · sesuai pengaturan\npail25/pail/25/isi 25 kg\npail20/pail/20/isi 20 kg\n"
       "pail2.5/galon kecil/2.5/isi 2,5 kg\nbase/kg/1/\n"},
      {"Cat tembok interior", "kg", 0, cat20,
       "catg/pail/20/isi 20 kg · sesuai pengaturan\npail25/pail/25/isi 25 kg\npail5/galon/5/isi 5 kg\n"
       "pail2.5/galon kecil/2.5/isi 2,5 kg\nbase/kg/1/\n"},
      {"Keramik 30x30", "m2", 0, a, "dus/dus/0.99/≈ 0,99 m² (11 buah 30×30 cm)\nm2/m²/1/\nbase/m2/1/\n"},
      {"Keramik  lantai 60 x 60 cm", "buah", 0, a,
       "dus/dus/4/isi 4 buah ≈ 1,44 m², ukuran 60×60 cm\nbh/buah/1/\nbase/buah/1/\n"},
      {"Keramik 33x33", "m2", 0, a, "m2/m²/1/\nbase/m2/1/\n"},
      {"Kayu kaso 5/7", "m3", 0, a,
       "btg/batang 5/7/0.014/panjang 4 m = 0,014 m³ · sesuai pengaturan\nm3/m³ (kubik)/1/\nbase/m3/1/\n"},
      {"Bata ringan tebal 10 cm", "buah", 0, a, "m3/m³/83/±83 buah per m³\nbh/buah/1/\nbase/buah/1/\n"},
      {"Bata ringan tebal 7,5 cm", "buah", 0, a, "m3/m³/111/±111 buah per m³\nbh/buah/1/\nbase/buah/1/\n"},
      {"Pipa PVC 3\"", "m", 0, pipa6, "btgp/batang/6/panjang 6 m · sesuai pengaturan\nbtg4/batang/4/panjang 4 m\nbase/m/1/\n"},
      {"Kawat beton", "kg", 0, a, "rol25/rol/25/isi 25 kg\nkg/kg/1/\nbase/kg/1/\n"},
      {"Aspal keras pen 60/70", "kg", 0, a, "ton/ton/1000/curah, truk tangki aspal · 1 ton = 1.000 kg\nkg/kg/1/\nbase/kg/1/\n"},
      {"Air", "liter", 0, a, "m3/m³/1000/1 m³ = 1.000 liter\ntgk/tangki/5000/isi 5.000 liter\nl/liter/1/\nbase/liter/1/\n"},
      // A bulk class in a unit without a conversion offers only its own unit.
      {"Pasir pasang", "zak", 0, a, "base/zak/1/\n"},
  };
  // Comparing the whole text also checks the order. For cement, paint and pipe the size from the
  // settings leads, a standard size equal to it is not listed again, and the component's own unit
  // closes the list as base.
  for (const Kasus& k : kasus) EXPECT_EQ(ringkas(opsi_satuan_beli(k.nama, k.satuan, k.dm, k.atur)), k.harap) << k.nama;
}

TEST(OpsiSatuanBeli, TabelDusKeramik) {
  const json t = tabel_keramik_dus();
  ASSERT_EQ(t.size(), 13u);
  // luas is the count times the area of one tile: 25 × 0.2 × 0.2 m = 1.0 m².
  EXPECT_EQ(t[0], json::parse(R"({"isi":25,"luas":1.0,"ukuran":"20 × 20"})"));
  EXPECT_EQ(t[11], json::parse(R"({"isi":2,"luas":1.44,"ukuran":"60 × 120"})"));
  EXPECT_FALSE(ukuran_keramik("granit 33x33"));
}

// A name may hold words of several groups, and the field decides which one wins: "Pintu baja"
// names a door and steel and lands with the doors under ck, while under sda "Besi beton ulir" goes
// to the water gates and not to a metal group.
TEST(GolonganBahan, UrutanPencocokanPerBidang) {
  EXPECT_EQ(golongan_ck("Pintu baja"), "Kusen, pintu, jendela, dan kaca");
  EXPECT_EQ(golongan_ck("Semen Portland"), "Semen, agregat, dan air");
  EXPECT_EQ(golongan_ck("Besi beton polos"), "Besi, baja, dan logam");
  EXPECT_EQ(golongan_sda("Besi beton ulir"), "Pintu air dan hidromekanikal");
  EXPECT_EQ(golongan_bm("Aspal keras"), "Aspal dan bahan pengikat");
  EXPECT_EQ(golongan_ck("Xyz"), "Lain-lain");
  EXPECT_EQ(golongan_bm(""), "Lain-lain");
  EXPECT_EQ(siapkan_golongan("ck").size(), 12u);
  EXPECT_EQ(siapkan_golongan("bm").size(), 13u);
  EXPECT_EQ(siapkan_golongan("sda").front().first, "Semen, beton, dan air");

  struct Kasus {
    const char* nama;
    std::optional<std::string> kelas;
    double rho;
  };
  // "Pasir beton cor" must give the concrete sand class, not the bare "Pasir". "Galian tanah"
  // holds the word tanah and still has no class, unlike "Tanah timbun".
  const Kasus kasus[] = {{"Pasir urug", "Pasir urug", 1400},  {"Sirtu", "Sirtu", 1600},
                         {"Tanah timbun", "Tanah urug", 1300}, {"Galian tanah", {}, 0},
                         {"Pasir", "Pasir", 1400},             {"Pasir beton cor", "Pasir beton", 1400},
                         {"PASIR PASANG", "Pasir pasang", 1400}, {"Semen", {}, 0}};
  for (const Kasus& k : kasus) {
    auto c = kelas_curah(k.nama);
    // Both must be present or both absent; otherwise the test ends here, before an empty expected
    // class is dereferenced.
    ASSERT_EQ(c.has_value(), k.kelas.has_value()) << k.nama;
    if (c) {
      EXPECT_EQ(c->nama, *k.kelas);
      EXPECT_EQ(c->berat_isi, k.rho);
    }
  }
}

TEST(GabungBahan, KelasNamaBakuDanNamaSama) {
  // A and B, S1 and S2, P1 and P2, N1 and N2 are pairs written differently that belong together.
  // S3 is cement in another unit, and K carries the flag that keeps it out of any merge.
  const std::vector<BarisBahan> masuk = {
      {"A", "Pasir Pasang", "m³", 200000, 10, false},
      {"S1", "Semen Portland", "kg", 1500, 100, false},
      {"P1", "Paku biasa 5 cm", "kg", 20000, 2, false},
      {"B", "pasir pasang", "m3", 230000, 5, false},
      {"U", "Pasir urug", "kg", 150, 2800, false},
      {"S2", "Semen PC", "kg", 1600, 50, false},
      {"S3", "Semen Portland", "zak", 70000, 3, false},
      {"P2", "Paku Biasa 5 cm.", "kg", 22000, 2, false},
      {"K", "Semen Portland", "kg", 1700, 10, true},
      {"T", "Sirtu", "m3", 180000, 3, false},
      {"N1", "Cat meni", "kg", 100, 2, false},
      {"N2", "Cat  meni", "kg", 100, -2, false},
  };
  const std::vector<BarisGabung> g = gabungkan_bahan(masuk);
  std::vector<std::string> kode;
  for (const BarisGabung& b : g) kode.push_back(b.kode);
  // A merged row stands where its first member stood and gets a G: code; a plain row keeps its own
  // code.
  EXPECT_EQ(kode, (std::vector<std::string>{"G:Pasir pasang", "G:Semen Portland (PC)", "G:pakubiasa5|kg",
                                            "G:Pasir urug", "S3", "K", "G:Sirtu", "G:catmeni|kg"}));
  EXPECT_EQ(g[0].nama, "Pasir pasang");
  EXPECT_EQ(g[0].satuan, "m³");
  EXPECT_DOUBLE_EQ(g[0].jumlah, 15);
  // The price is weighted by quantity: (10 × 200000 + 5 × 230000) / 15 = 210000, not the plain
  // mean of 215000.
  EXPECT_DOUBLE_EQ(g[0].harga, 210000);
  EXPECT_EQ(g[0].anggota.size(), 2u);
  EXPECT_EQ(g[1].satuan, "kg");
  EXPECT_DOUBLE_EQ(g[1].jumlah, 150);
  EXPECT_EQ(g[2].nama, "Paku biasa 5 cm");
  EXPECT_DOUBLE_EQ(g[3].jumlah, 2);  // 2800 kg at 1400 kg/m³
  EXPECT_DOUBLE_EQ(g[3].anggota[0].jumlah_baris, 2);
  EXPECT_TRUE(g[4].anggota.empty());  // one member without a name of its own stays a plain row
  EXPECT_EQ(g[5].nama, "Semen Portland");  // the project's own component stays apart
  EXPECT_EQ(g[6].anggota.size(), 1u);      // a single bulk row is still a merged row
  EXPECT_EQ(g[7].harga, 0);                // quantities summing to 0
  // The key drops case, spaces, bracketed text, the slash, the words uk and cm, and the letters ø
  // and é. The curly apostrophe becomes a straight one and ≥ stays.
  EXPECT_EQ(kunci_nama_bahan("Besi ø 10 (PC) **) uk. 5/7 cm’s é≥"), "besi1057's≥");
}

TEST(BulatkanJumlahBeli, MenurutJenisLabel) {
  struct Kasus {
    double x;
    const char* label;
    double isi, harap;
  };
  // Three rules meet here. Pieces with content 1 round to the nearest whole but to at least 1 when
  // something is needed, so 0.3 gives 1 and 0 stays 0. Packages, with content other than 1, round
  // up to whole ones. Other units round up to hundredths, so 2.001 gives 2.01. A tiny excess such
  // as 2.0000001 is taken as noise and adds nothing.
  const Kasus kasus[] = {{2.0000001, "m³", 1, 2}, {2.001, " kg ", 1, 2.01}, {0.3, "buah", 1, 1}, {2.4, "bh", 1, 2},
                         {2.5, "Buah", 1, 3},     {0, "buah", 1, 0},        {2.4, "buah", 2, 3}, {3.0000000001, "sak", 50, 3},
                         {3.2, "sak", 50, 4}};
  for (const Kasus& k : kasus) EXPECT_EQ(bulatkan_jumlah_beli(k.x, k.label, k.isi), k.harap) << k.x << " " << k.label;
}

}  // namespace
