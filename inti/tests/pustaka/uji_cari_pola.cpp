// What estimators write against the built-in libraries, one table per way
// the search must read it: word forms and the trade's words, size markers,
// abbreviations, ranges, method words, removals only when asked, and the
// note when the library lacks the work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bantu.h"
#include "dasar/normal.h"
#include "dasar/skema.h"
#include "pustaka/cari_ahsp.h"

using namespace inti;

namespace {

constexpr int BATAS = 10;

json cari(const char* sektor, const char* q) {
  Db db = uji::db_memori();
  EXPECT_FALSE(siapkan_skema(db));
  auto r = ahsp_cari(db, {{"sektor", sektor}, {"q", q}, {"batas", BATAS}, {"sumber", "pupr"}});
  EXPECT_TRUE(r.ok()) << r.pesan();
  return r ? *r : json::object();
}

std::string daftar(const json& hasil) {
  std::string t;
  for (const json& h : hasil) t += "\n  " + h["kode"].get<std::string>() + " " + h["uraian"].get<std::string>();
  return t;
}

// Whether the normal form of the description holds every word of `kata`.
bool memuat_semua(const json& h, const char* kata) {
  const std::string u = normalkan_uraian(h["uraian"].get<std::string>());
  const std::string dicari = normalkan_uraian(kata);
  PemecahKata w(dicari);
  while (auto k = w.berikutnya())
    if (u.find(*k) == std::string::npos) return false;
  return true;
}

struct KasusPertama {
  const char* sektor;
  const char* q;
  const char* kode;  // the first hit, or empty
  const char* memuat = "";  // words the first hit holds, or empty
};

void periksa_pertama(const KasusPertama& k) {
  const json r = cari(k.sektor, k.q);
  ASSERT_FALSE(r["hasil"].empty()) << k.sektor << " '" << k.q << "': " << r["catatan"];
  const json& h = r["hasil"][0];
  if (*k.kode) EXPECT_EQ(h["kode"], k.kode) << k.sektor << " '" << k.q << "'" << daftar(r["hasil"]);
  if (*k.memuat) EXPECT_TRUE(memuat_semua(h, k.memuat)) << k.sektor << " '" << k.q << "'" << daftar(r["hasil"]);
}

// Affixes and the trade's own words meet the library's.
TEST(CariPola, BentukKataDanKataDagang) {
  const KasusPertama kasus[] = {
      {"ck", "pasang keramik lantai 30x30", "", "pemasangan lantai keramik 30 cm x 30 cm"},
      {"ck", "gali tanah biasa", "1.2.1.1.1"},
      {"ck", "bongkar pasangan batu", "", "pembongkaran pasangan batu"},
      {"ck", "cetakan kolom", "2.2.1.3.4"},
      {"ck", "lean concrete", "", "beton mutu rendah"},
      {"bm", "lean concrete", "", "beton kurus"},
      {"bm", "prime coat", "", "lapis resap pengikat"},
      {"bm", "tack coat", "", "lapis perekat"},
      {"bm", "rigid pavement", "", "perkerasan beton semen"},
      {"bm", "box culvert 100x100 cm", "", "gorong gorong kotak"},
      {"bm", "penebangan pohon diameter 20 cm", "", "pemotongan pohon"},
      {"sda", "geotextile", "", "geotekstil"},
      {"bm", "slurry seal", "", "lapis penutup bubur aspal"},
      {"ck", "Pengecoran beton ready mix fc' 25", "2.2.1.6.6"},
  };
  for (const auto& k : kasus) periksa_pertama(k);
}

// Markers name what their number is; an abbreviation with its point is a word.
TEST(CariPola, PenandaDanSingkatan) {
  const KasusPertama kasus[] = {
      {"ck", "Pek. galian tanah biasa", "1.2.1.1.1"},
      {"sda", "Pas. batu kosong, beda tinggi > 0 s.d. 1 m", "", "pasangan batu kosong"},
      {"ck", "Pasangan keramik lantai 30 x 30 cm unpolished", "3.9.8.12"},
      {"ck", "Bekisting pelat lantai t=12 cm", "", "bekisting lantai"},
      // thousands written with or without the point, BTU or BTUH
      {"ck", "AC split 9000 BTU", "5.5.1.4"},
      // "Pek." neither stops the split of two works nor is named as left out
      {"ck", "Pek. pengukuran dan pemasangan bouwplank", "1.1.4.2"},
  };
  for (const auto& k : kasus) periksa_pertama(k);
}

// A typed size inside a printed range matches that range, and it comes first.
TEST(CariPola, UkuranDalamRentang) {
  const KasusPertama kasus[] = {
      {"ck", "galian tanah biasa sedalam 1,5 m", "1.2.1.1.4"},
      {"ck", "galian tanah biasa sedalam 2,5 m", "1.2.1.1.6"},
      {"bm", "pemotongan pohon diameter 40 cm", "3.4.(3)"},
      // a bar size against the classes the annex prints ("< 12 mm", "\u2265 12 mm")
      {"ck", "Besi tulangan kolom D13 ulir", "2.2.1.1.4a"},
      {"ck", "pembesian kolom D10 polos", "2.2.1.1.3"},
      {"sda", "Penggalian batu semi mekanis kedalaman 1,5 m", "A.2.01.b1.2"},
      // the metre with its prime, typed or printed ("beda tinggi > 1 s.d 2 m'")
      {"sda", "pasangan batu kosong teratur beda tinggi 1,5 m'", "A.1.02.4a.1.b"},
      {"sda", "bronjong kawat galvanis lubang heksagonal 100 x 120 mm beda tinggi 2 m", "A.1.02.4b.1.b.2"},
      // a typed range meets the printed one, not its neighbour sharing the border
      {"sda", "menggali tanah biasa sedalam 0 s.d. < 2,64 m dimuat ke DT dg Exca.Std.", "A.3.01.1c.1"},
      {"sda", "menggali tanah biasa sedalam 2,64 - < 5 m dimuat ke DT dg Exca.Std.", "A.3.01.1c.2"},
      {"sda", "menggali tanah biasa sedalam 5 - 6,6 m dimuat ke DT dg Exca.Std.", "A.3.01.1c.3"},
      {"sda", "menggali pasir sedalam 1,5 m dimuat ke DT dg Exca.Std.", "A.3.01.1d.1"},
      // a word no analysis holds beside the length: the length still ranks by
      // range, not by which rows print millimetres ("0 s.d. 1 m" against "s.d. 1 m")
      {"ck", "Gali tanah pondasi sedalam 0,8 m", "1.2.1.1.1"},
      // a typed range and a method word the library writes as the machine
      {"sda", "Galian tanah biasa mekanis kedalaman 2,6 - < 5 m", "A.3.01.1c.2"},
      // the excluded end of a range is outside it: 100 m is not "> 100 s.d 200 m"
      {"sda", "Angkut tanah hasil galian jarak 100 m", "CK.1.4.1.6"},
      {"ck", "Angkut tanah sisa galian jarak 50 m", "1.4.1.5"},
      // a pipe's nominal size in millimetres or inches
      {"bm", "Pipa berlubang \u00d8 100 mm di belakang dinding", "2.4.(2)"},
      {"ck", "pipa PVC AW 100 mm", "", "pipa pvc aw 4\""},
  };
  for (const auto& k : kasus) periksa_pertama(k);
  // The note does not call the size missing when a range holds it.
  const json r = cari("ck", "galian tanah biasa sedalam 1,5 m");
  EXPECT_TRUE(r["catatan"].is_null()) << r["catatan"];
}

// Where the work goes (storey, room) prices nothing, and a section written
// with a slash is a size; "kasar" tiles are the unpolished ones.
TEST(CariPola, LetakDanPenampang) {
  const KasusPertama kasus[] = {
      {"ck", "Bekisting balok lantai 2", "2.2.1.3.5"},
      {"ck", "Kolom praktis 15/15", "2.2.1.10.1"},
      {"ck", "Beton kolom 15/15 f'c 20 MPa", "2.2.1.4.5"},
      {"ck", "Pasangan keramik lantai teras 30 x 30 cm kasar", "3.9.8.12"},
      {"ck", "Daun pintu uPVC kamar mandi", "", "pintu upvc"},
      {"sda", "Striping/kupas top soil", "", "striping"},
      // a class letter is a word of its own: PVC D, not the "d" of "dn"
      {"ck", "Pipa air kotor PVC D 4\"", "6.4.1.22"},
      {"ck", "Pasangan roster beton 20 x 20 cm", "3.6.3.5"},
      {"ck", "Pengecatan ulang dinding interior", "3.8.11.1"},
      // the head word the library holds beats two others it shares with other work
      {"ck", "Kanstin beton pracetak 15 x 20 x 40 cm", "", "kanstin"},
      // insulation and ready-mixed supply come when the line names them
      {"ck", "Pipa PVC AW 3/4\" air bersih", "6.4.1.2"},
      {"ck", "Lean concrete bawah sloof", "2.2.1.4.1"},
  };
  for (const auto& k : kasus) periksa_pertama(k);
}

// The place of a code among the hits, 0 when absent.
std::size_t tempat(const json& r, const std::string& kode) {
  for (std::size_t i = 0; i < r["hasil"].size(); ++i)
    if (r["hasil"][i]["kode"] == kode) return i + 1;
  return 0;
}

// "dipadatkan" is not met by "tanpa pemadatan"; and when only a few
// analyses hold every word, the plain work missing one of them follows.
TEST(CariPola, PenyangkalanDanHampirCocok) {
  const json timbun = cari("bm", "Timbun tanah dari hasil galian dipadatkan");
  ASSERT_FALSE(timbun["hasil"].empty());
  EXPECT_EQ(normalkan_uraian(timbun["hasil"][0]["uraian"].get<std::string>()).find("tanpa pemadatan"), std::string::npos)
      << daftar(timbun["hasil"]);
  const std::size_t biasa = tempat(timbun, "3.2.(1d)");
  EXPECT_TRUE(biasa >= 1 && biasa <= 3) << daftar(timbun["hasil"]);
  // "tersusun" is not met first by "Tidak Tersusun"; "kelas 1" is class 1.
  const KasusPertama kasus[] = {
      {"bm", "Pas. batu kosong (rip-rap) tersusun manual", "7.10.(2m)"},
      {"bm", "Geotekstil stabilisator kelas 1 di tanah lunak", "3.5.(3b)"},
      // renting is no work of its own: the pump is
      {"sda", "Sewa pompa air kap. 5 L/s untuk pengeringan", "A.1.04.4"},
      // a short line is named by its head; removing a pavement is paid as its excavation
      {"bm", "Cerucuk kayu/dolken", "7.6.(1a)"},
      {"bm", "Bongkar perkerasan aspal lama tanpa mesin milling", "3.1.(10b)"},
      {"sda", "Long Perioda Test/uji debit konstan", "A.3.08.2n"},
  };
  for (const auto& k : kasus) periksa_pertama(k);
  // The precast beams hold "cetakan balok beton"; the beam formwork follows.
  EXPECT_GT(tempat(cari("ck", "Cetakan balok beton"), "2.2.1.3.5"), 0u);
  // A near miss keeping the grade asked for comes before one without it,
  // whatever the method: "f'c 20" is not met by f'c 7,5.
  const json kolom = cari("ck", "Beton kolom 15/15 f'c 20 MPa");
  for (std::size_t i = 0; i < 3 && i < kolom["hasil"].size(); ++i)
    EXPECT_NE(normalkan_uraian(kolom["hasil"][i]["uraian"].get<std::string>()).find("fc20"), std::string::npos)
        << daftar(kolom["hasil"]);
  // Another grade is other concrete, never a near miss of the one asked for.
  const json fc20 = cari("ck", "beton K-225");
  for (const json& h : fc20["hasil"])
    EXPECT_NE(normalkan_uraian(h["uraian"].get<std::string>()).find("fc20"), std::string::npos) << daftar(fc20["hasil"]);
}

// A method word picks its analyses; without one both methods come early.
TEST(CariPola, KataCara) {
  const json dengan_alat = cari("sda", "galian tanah biasa pakai excavator");
  ASSERT_FALSE(dengan_alat["hasil"].empty());
  const std::string pertama = normalkan_uraian(dengan_alat["hasil"][0]["uraian"].get<std::string>());
  EXPECT_EQ(pertama.find("manual"), std::string::npos) << daftar(dengan_alat["hasil"]);

  for (const char* sektor : {"ck", "sda"}) {
    const json r = cari(sektor, "galian tanah biasa");
    bool manual = false, mekanis = false;
    for (std::size_t i = 0; i < 3 && i < r["hasil"].size(); ++i) {
      const std::string u = normalkan_uraian(r["hasil"][i]["uraian"].get<std::string>());
      manual |= u.find("manual") != std::string::npos;
      mekanis |= u.find("mekanis") != std::string::npos || u.find("exca") != std::string::npos;
    }
    EXPECT_TRUE(manual && mekanis) << sektor << daftar(r["hasil"]);
  }
}

// Removal and repair only when the line asks for them.
TEST(CariPola, PembongkaranHanyaBilaDiminta) {
  const struct {
    const char* sektor;
    const char* q;
    bool bongkar;
  } kasus[] = {
      {"ck", "penutup atap seng gelombang", false},
      {"bm", "lapis pondasi agregat kelas a", false},
      {"ck", "bongkar penutup atap seng", true},
      {"ck", "pembongkaran pasangan batu", true},
  };
  for (const auto& k : kasus) {
    const json r = cari(k.sektor, k.q);
    ASSERT_FALSE(r["hasil"].empty()) << k.q;
    bool ada = false;
    for (const json& h : r["hasil"]) {
      const std::string u = normalkan_uraian(h["uraian"].get<std::string>());
      ada |= u.find("bongkar") != std::string::npos || u.find("perbaikan") != std::string::npos;
    }
    if (k.bongkar)
      EXPECT_TRUE(memuat_semua(r["hasil"][0], "pembongkaran")) << k.q << daftar(r["hasil"]);
    else
      EXPECT_FALSE(ada) << k.q << daftar(r["hasil"]);
  }
}

// A line whose words the library writes only in part, so that no analysis
// holds all of them but one, still finds its work through the full-text
// index instead of "Tidak ada di AHSP".
TEST(CariPola, SebagianKataLewatIndeks) {
  const KasusPertama kasus[] = {
      {"ck", "Wastafel lengkap kran", "3.18.1.1"},
      {"bm", "Mobilisasi dan demobilisasi peralatan", "1.2"},
      {"bm", "Bearing pad elastomer 250 x 20", "7.12.(4a)"},
      {"bm", "Bronjong perlindungan tebing", "", "bronjong"},
  };
  for (const auto& k : kasus) periksa_pertama(k);
  // A removal still comes only when asked for.
  const json r = cari("ck", "Penutup atap seng gelombang BJLS 0,20");
  ASSERT_FALSE(r["hasil"].empty()) << r["catatan"];
  EXPECT_EQ(normalkan_uraian(r["hasil"][0]["uraian"].get<std::string>()).find("pembongkaran"), std::string::npos)
      << daftar(r["hasil"]);
}

// A line the library cannot serve says what is missing instead of an
// analysis that only shares its other words.
TEST(CariPola, YangTidakAdaDisebut) {
  const struct {
    const char* sektor;
    const char* q;
    const char* disebut;
  } kasus[] = {
      {"ck", "eskalator", "\"eskalator\""},
      {"ck", "polycarbonate atap", "\"polycarbonate\""},
      {"bm", "terowongan natm", "\"terowongan\""},
  };
  for (const auto& k : kasus) {
    const json r = cari(k.sektor, k.q);
    EXPECT_TRUE(r["hasil"].empty()) << k.q << daftar(r["hasil"]);
    ASSERT_TRUE(r["catatan"].is_string()) << k.q;
    EXPECT_NE(r["catatan"].get<std::string>().find(k.disebut), std::string::npos) << r["catatan"];
  }
  // Work the field's library does not hold at all is said so by name, with no
  // analysis that merely shares another word.
  for (const char* q : {"atap polycarbonate", "lift penumpang"}) {
    const json r = cari("ck", q);
    EXPECT_TRUE(r["hasil"].empty()) << q << daftar(r["hasil"]);
    ASSERT_TRUE(r["catatan"].is_string()) << q;
    EXPECT_NE(r["catatan"].get<std::string>().find("tidak memuat analisa"), std::string::npos) << r["catatan"];
  }
}

}  // namespace
