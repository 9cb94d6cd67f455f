// The trade's words of the search: the forms a keyword is looked for in,
// the phrases and abbreviations read as the library writes them, the table
// checked against the library, and the work a field's library does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dasar/data_bawaan.h"
#include "dasar/lib.h"
#include "dasar/normal.h"
#include "pustaka/kata_cari.h"
#include "pustaka/pustaka.h"

using namespace inti;

namespace {

std::vector<std::string> varian(const char* kata, const char* sektor = "ck") {
  auto kunci = daftar_kata_kunci(baca_kata_dagang(normalkan_uraian(kata)));
  perluas_kata_kunci(kunci, sektor);
  return kunci.empty() ? std::vector<std::string>{} : kunci.front().varian;
}

bool ada(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// The forms a word is looked for in, and the forms it must not take: a
// root is found inside its pe-/me- forms, a synonym's root too, and words
// that are roots themselves are not cut.
TEST(KataCari, BentukYangDicari) {
  const struct {
    const char* kata;
    std::vector<std::string> ada;
    std::vector<std::string> tidak;
  } kasus[] = {
      {"pasang", {"pasang", "masang"}, {}},
      // the building annex prints masonry as "Pemasangan … Dinding Bata"
      {"pasangan", {"pasang", "masang"}, {}},
      {"gali", {"gali"}, {"gal"}},
      {"galian", {"gali"}, {}},
      {"bongkar", {"bongkar"}, {}},
      {"tebang", {"nebang", "pemotongan pohon"}, {}},
      // urugan is timbun, which "Penimbunan Kembali" holds as nimbun
      {"urugan", {"urug", "timbun", "nimbun"}, {}},
      // besi is tulangan, but not every word holding "nulang"
      {"besi", {"tulangan"}, {"nulang", "tulang"}},
      {"beton", {"beton"}, {"beto"}},
      {"tanah", {"tanah"}, {"tana"}},
      {"keramik", {"keramik"}, {"ramik"}},
      {"dinding", {"dinding"}, {"ding"}},
      {"cat", {"cat", "pengecatan"}, {}},
      // roots that are other words in the descriptions
      {"pentanahan", {"pembumian"}, {"tanah"}},
      {"perkerasan", {"perkerasan"}, {"keras"}},
      {"pemecah", {"pemecah"}, {"pecah"}},
      {"sponengan", {"skoning"}, {}},
      {"pengecoran", {"beton", "cor"}, {}},
  };
  for (const auto& k : kasus) {
    const auto v = varian(k.kata);
    for (const auto& s : k.ada) EXPECT_TRUE(ada(v, s)) << k.kata << " → " << s;
    for (const auto& s : k.tidak) EXPECT_FALSE(ada(v, s)) << k.kata << " ↛ " << s;
  }
}

// English and trade phrases reach the words the annexes print.
TEST(KataCari, FrasaDagang) {
  const struct {
    const char* tulis;
    const char* sektor;
    const char* bentuk;
  } kasus[] = {
      {"bored pile", "bm", "tiang bor"},
      {"spun pile", "bm", "bundar berongga"},
      {"expansion joint", "bm", "siar muai"},
      {"bearing pad", "bm", "landasan karet"},
      {"slurry seal", "bm", "bubur aspal"},
      {"laburan aspal satu lapis", "bm", "burtu"},
      {"laburan aspal dua lapis", "bm", "burda"},
      {"lean concrete", "ck", "beton mutu rendah"},
      {"lantai kerja", "sda", "beton mutu rendah"},
      {"Titik stop kontak", "ck", "instalasi stop kontak"},
      {"molen", "ck", "semi mekanis"},
      {"Lisplang", "ck", "lisplank"},
      {"thermoplastic", "bm", "termoplastik"},
  };
  for (const auto& k : kasus) EXPECT_TRUE(ada(varian(k.tulis, k.sektor), k.bentuk)) << k.tulis;
  // An abbreviation with its point is the word; the longest phrase wins.
  EXPECT_EQ(baca_kata_dagang(normalkan_uraian("Pas. batu kap. 5 L/s")), "pasangan batu kapasitas 5 l s");
  EXPECT_EQ(baca_kata_dagang(normalkan_uraian("Laburan aspal satu lapis")), "laburan_aspal_satu_lapis");
  EXPECT_EQ(cara_kerja(baca_kata_dagang(normalkan_uraian("beton kolom molen"))), "mekanis");
}

// A form of the table other than what the estimator types is a word some
// description of the libraries really prints; otherwise it would find
// nothing, or something else.
TEST(KataCari, BentukTabelAdaDiPustaka) {
  std::string semua;
  for (const char* s : {"ck", "bm", "sda"}) {
    const Pustaka* p = pustaka_sektor(s);
    ASSERT_NE(p, nullptr) << s;
    for (const auto& t : p->teks_cari) semua += " " + t + " ";
  }
  const json d = json::parse(*dokumen_bawaan("sinonim-cari.json"));
  for (const auto& [bagian, kunci] : {std::pair{"frasa", "tulis"}, std::pair{"kata", "kata"}})
    for (const auto& baris : d[bagian]) {
      const std::string tulis = normalkan_uraian(baris[kunci].get<std::string>());
      for (const auto& j : baris["juga"]) {
        const std::string b = normalkan_uraian(j.get<std::string>());
        if (b == tulis) continue;
        EXPECT_NE(semua.find(b), std::string::npos) << bagian << " " << tulis << ": " << b;
      }
    }
}

// A work the field's library does not hold is named; the same words where
// the library holds the work, or in another field, are not.
TEST(KataCari, PekerjaanTakDimuat) {
  const struct {
    const char* sektor;
    const char* q;
    const char* pekerjaan;  // empty: none
  } kasus[] = {
      {"ck", "Atap polycarbonate 6 mm rangka hollow", "atap polycarbonate"},
      {"ck", "Panel surya (PLTS atap) 3 kWp", "panel surya (PLTS)"},
      {"ck", "Lift penumpang 8 orang", "lift dan eskalator"},
      {"bm", "Pagar pengaman W-beam (guardrail) baru", "pagar pengaman (guardrail) baru"},
      {"bm", "Lampu PJU tiang 9 m", "penerangan jalan umum (PJU)"},
      {"sda", "Beton siklop", "beton siklop"},
      {"sda", "Pemasangan AWLR telemetri", "pos duga air otomatis (AWLR) dan telemetri"},
      // the building library has these
      {"ck", "Pompa lift 80 lpm", ""},
      {"ck", "Beton siklop", ""},
      {"ck", "CCTV outdoor", ""},
      {"ck", "Lantai vinyl", ""},
      // a word inside another is no mention
      {"sda", "pelampung", ""},
  };
  for (const auto& k : kasus) {
    const auto t = pekerjaan_tak_dimuat(baca_kata_dagang(normalkan_uraian(k.q)), k.sektor);
    if (*k.pekerjaan) {
      ASSERT_TRUE(t) << k.sektor << " " << k.q;
      EXPECT_EQ(t->pekerjaan, k.pekerjaan) << k.q;
    } else {
      EXPECT_FALSE(t) << k.sektor << " " << k.q << ": " << t->pekerjaan;
    }
  }
  const auto t = pekerjaan_tak_dimuat("atap polycarbonate", "ck");
  ASSERT_TRUE(t);
  EXPECT_EQ(catatan_tak_dimuat(*t, "SE47-2026-r8"),
            "Pustaka SE47-2026-r8 tidak memuat analisa atap polycarbonate (tidak ada analisa untuk \"polycarbonate\"). "
            "Hargai sebagai analisa sendiri, atau pakai tab \"Item bebas\" bila lumsum.");
}

// The words of the list are in no description of the field, except where
// the road annex removes, paints or ends a guardrail it does not build.
TEST(KataCari, DaftarTakDimuatTidakAdaDiPustaka) {
  const json d = json::parse(*dokumen_bawaan("sinonim-cari.json"));
  for (const auto& baris : d["tidak_dimuat"]) {
    const Pustaka* p = pustaka_sektor(baris["sektor"].get<std::string>());
    ASSERT_NE(p, nullptr);
    for (const auto& k : baris["kata"]) {
      const std::string kata = " " + normalkan_uraian(k.get<std::string>()) + " ";
      for (std::size_t i = 0; i < p->ahsp.size(); ++i) {
        const std::string t = " " + p->teks_cari[i] + " ";
        if (t.find(kata) == std::string::npos) continue;
        const bool bagian = t.find("pembongkaran") != std::string::npos || t.find("pengecatan") != std::string::npos ||
                            t.find("bagian ujung") != std::string::npos || t.find("beam transisi") != std::string::npos;
        EXPECT_TRUE(bagian) << kata << ": " << p->ahsp[i].kode << " " << p->ahsp[i].uraian;
      }
    }
  }
}

}  // namespace
