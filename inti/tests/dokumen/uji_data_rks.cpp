// Checks of the built-in clause templates: every key, version, keyword and
// order rule the clause matching and the road quality-test rules rely on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dasar/data_bawaan.h"
#include "dasar/normal.h"
#include "dasar/pola.h"
#include "dokumen/rks.h"
#include "pustaka/pustaka.h"

using namespace inti;

namespace {

// One expected row per built-in template. Version is held against both the raw JSON and the parsed
// template, clause count and matching order against the parsed one.
struct Naskah {
  std::string_view berkas;
  const char* sektor;
  const char* versi;
  std::size_t jumlah;
  // The effective matching order by key.
  std::vector<std::string> urut_cocok;
};

// Reads the keys back from the parsed template, so for "bm" the order check proves that matching
// follows template order, not which keys exist.
std::vector<std::string> kunci_naskah(std::string_view sektor) {
  std::vector<std::string> k;
  for (const PasalNaskah& p : naskah_rks_sektor(sektor).pasal) k.push_back(p.kunci);
  return k;
}

// Rows are addressed by position: a new row needs its index added to the Values list of the suite
// below. The static keeps references from n() valid.
const std::vector<Naskah>& daftar_naskah() {
  static const std::vector<Naskah> d = {
      {berkas_data::RKS_CK, "ck", "RKS-CK-2026.1", 18,
       {"smkk", "persiapan", "tanah", "pondasi", "bekisting", "pembesian", "cat", "atap", "beton", "kusen", "listrik",
        "lantai", "plester", "plafon", "sanitasi", "dinding", "umum", "lain"}},
      {berkas_data::RKS_BM, "bm", "BM-RKS 1 (dari Poltevra BM 2.1)", 41, kunci_naskah("bm")},
      {berkas_data::RKS_SDA, "sda", "RKS-SDA-2026.1", 12,
       {"smkk", "pintu", "pantai", "pancang", "airtanah", "dewatering", "persiapan", "pasangan", "beton", "tanah", "umum",
        "lain"}},
  };
  return d;
}

class DataRks : public ::testing::TestWithParam<std::size_t> {
 protected:
  const Naskah& n() const { return daftar_naskah()[GetParam()]; }
};

TEST_P(DataRks, BentukKunciDanUrutanCocok) {
  auto teks = dokumen_bawaan(n().berkas);
  ASSERT_TRUE(teks) << n().berkas;
  const json d = json::parse(*teks);
  EXPECT_EQ(d["sektor"], n().sektor);
  EXPECT_EQ(d["versi"], n().versi);
  ASSERT_TRUE(d["urut_cocok"].is_array());

  const NaskahRks& naskah = naskah_rks_sektor(n().sektor);
  EXPECT_EQ(naskah.versi, n().versi);
  EXPECT_FALSE(naskah.catatan.empty());
  ASSERT_EQ(naskah.pasal.size(), n().jumlah);
  std::set<std::string> kunci;
  // insert().second is false for a key already present; the filled set then serves the lookups
  // below.
  for (const PasalNaskah& p : naskah.pasal) EXPECT_TRUE(kunci.insert(p.kunci).second) << "kunci ganda " << p.kunci;
  for (const char* wajib : {"umum", "smkk", "lain"}) EXPECT_TRUE(kunci.contains(wajib)) << wajib;
  // A template clause's index is also its place in a project's clause list ("beton" gets 7), so
  // the ends of the template matter there too.
  EXPECT_EQ(naskah.pasal.front().kunci, "umum");
  EXPECT_EQ(naskah.pasal.back().kunci, "lain");

  // Every entry of "urut_cocok" names a clause, once.
  std::set<std::string> tercantum;
  for (const json& k : d["urut_cocok"]) {
    ASSERT_TRUE(k.is_string()) << k;
    EXPECT_TRUE(kunci.contains(k.get<std::string>())) << k;
    EXPECT_TRUE(tercantum.insert(k.get<std::string>()).second) << "ganda " << k;
  }
  std::vector<std::string> urut;
  // The parsed order holds indexes into pasal. They are turned into keys so that a failure shows
  // names.
  for (std::size_t i : naskah.urut_cocok) urut.push_back(naskah.pasal[i].kunci);
  EXPECT_EQ(urut, n().urut_cocok);

  for (const PasalNaskah& p : naskah.pasal) {
    // "umum" and "lain" are never found by keyword; every other clause is.
    const bool tanpa_kata = p.kunci == "umum" || p.kunci == "lain";
    // Comparing two flags checks both directions: a keyword on "umum" fails, and so does a missing
    // one on "beton".
    EXPECT_EQ(p.kata.empty(), tanpa_kata) << p.kunci;
    for (const std::string& k : p.kata) {
      EXPECT_FALSE(k.empty()) << p.kunci;
      // The parser has normalised the keywords already, so a second pass must change nothing.
      EXPECT_EQ(normalkan_uraian(k), k) << p.kunci;
    }
  }
}

// The clause texts: markup lines only, a scope first, within the length the
// screen and the printed document are laid out for.
TEST_P(DataRks, NaskahPasal) {
  for (const PasalNaskah& p : naskah_rks_sektor(n().sektor).pasal) {
    SCOPED_TRACE(p.kunci);
    EXPECT_FALSE(p.judul.empty());
    // size() counts bytes, so a dash such as "–" uses three of them in UTF-8.
    EXPECT_GE(p.isi.size(), 300u);
    EXPECT_LE(p.isi.size(), 1900u);
    EXPECT_EQ(p.isi.rfind("## Lingkup\n", 0), 0u);
    // The newline in front forces the heading to the start of a line; the one behind forces it to
    // end there.
    EXPECT_NE(p.isi.find("\n## Pengukuran dan pembayaran\n"), std::string::npos);
    std::size_t awal = 0;
    // With <= a closing newline is caught: "a\n" has size 2, the second pass starts at 2 and finds
    // an empty line. Plain "a" stops after one pass.
    while (awal <= p.isi.size()) {
      std::size_t akhir = p.isi.find('\n', awal);
      if (akhir == std::string::npos) akhir = p.isi.size();
      const std::string baris = p.isi.substr(awal, akhir - awal);
      EXPECT_FALSE(baris.empty()) << "baris kosong";
      EXPECT_EQ(potong_spasi(baris), baris);
      if (baris.rfind("#", 0) == 0) {
        EXPECT_EQ(baris.rfind("## ", 0), 0u) << baris;
      }
      awal = akhir + 1;
    }
  }
}

// The parameters are row indexes; the generator names each run by field code, for example
// Naskah/DataRks.NaskahPasal/ck.
INSTANTIATE_TEST_SUITE_P(Naskah, DataRks, ::testing::Values(0u, 1u, 2u),
                         [](const auto& info) { return std::string(daftar_naskah()[info.param].sektor); });

// The road quality-test rules: twelve, in order, each a valid pattern that
// finds pay items of the road library.
TEST(DataRksUjiMutu, AturanJalan) {
  const json d = json::parse(*dokumen_bawaan(berkas_data::RKS_BM));
  ASSERT_TRUE(d["uji_mutu"].is_array());
  ASSERT_EQ(d["uji_mutu"].size(), 12u);
  EXPECT_TRUE(d["catatan_uji"].is_string() && !d["catatan_uji"].get<std::string>().empty());
  // Pinning the first and last rule guards the order. The escaped dots let this one match
  // "3.2.(2a1)" but not "3.21".
  EXPECT_EQ(d["uji_mutu"][0]["pola"], "^3\\.2\\.");
  EXPECT_EQ(d["uji_mutu"][11]["pola"], "^9\\.2\\.\\(1[a-h]\\)$");
  const Pustaka* jalan = pustaka_sektor("bm");
  ASSERT_NE(jalan, nullptr);
  for (const json& a : d["uji_mutu"]) {
    SCOPED_TRACE(a.dump());
    ASSERT_TRUE(a["pola"].is_string() && a["uji"].is_string() && a["satuan"].is_string() && a["catatan"].is_string());
    ASSERT_TRUE(a["per"].is_number() && a["min"].is_number());
    EXPECT_GT(a["per"].get<double>(), 0);
    EXPECT_GE(a["min"].get<double>(), 1);
    auto pola = Pola::kompilasi(a["pola"].get<std::string>());
    ASSERT_TRUE(pola) << pola.pesan();
    std::size_t cocok = 0;
    // Adds 1 per matching code; a match that ends in an error counts as no match.
    for (const AhspPustaka& ahsp : jalan->ahsp) cocok += pola->cocok(ahsp.kode).value_or(false);
    EXPECT_GT(cocok, 0u);
  }
  // The other templates carry no quality-test rules.
  for (auto berkas : {berkas_data::RKS_CK, berkas_data::RKS_SDA})
    EXPECT_FALSE(json::parse(*dokumen_bawaan(berkas)).contains("uji_mutu"));
}

TEST(DataRksUrai, DokumenRusak) {
  EXPECT_THROW(urai_naskah_rks("{bukan json"), DataRusak);
  EXPECT_THROW(urai_naskah_rks(R"({"versi":"x"})"), DataRusak);
  // The third document fails for its missing "kata": the clauses below also have an empty "isi"
  // and are accepted.
  EXPECT_THROW(urai_naskah_rks(R"({"pasal":[{"kunci":"a","judul":"A","isi":""}]})"), DataRusak);
  // Keys that name no clause are skipped; clauses not named follow in template order.
  const NaskahRks n = urai_naskah_rks(
      R"({"versi":1,"urut_cocok":["c",7,"x","a"],"pasal":[)"
      R"({"kunci":"a","judul":"A","kata":["Kuda-kuda"],"isi":""},)"
      R"({"kunci":"b","judul":"B","kata":[],"isi":""},)"
      R"({"kunci":"c","judul":"C","kata":["Plat  Lantai"],"isi":""}]})");
  EXPECT_EQ(n.versi, "");
  // "c" gives 2; the number 7 and the unknown "x" are skipped; "a" gives 0; "b", named nowhere,
  // follows as 1.
  EXPECT_EQ(n.urut_cocok, (std::vector<std::size_t>{2, 0, 1}));
  EXPECT_EQ(n.pasal[0].kata, std::vector<std::string>{"kuda kuda"});
  EXPECT_EQ(n.pasal[2].kata, std::vector<std::string>{"plat lantai"});
}

}  // namespace
