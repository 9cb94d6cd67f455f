/*
 * Feeds small JSON texts to the parsers for the resource library, the reference prices, the price
 * appendices and the sample projects, then compares the resulting records field by field. The
 * records lean on positions: an analysis component points into the resource list, and the code
 * index points into the analysis list, so several cases check that odd rows do not shift what
 * follows. Two kinds of bad input are kept apart: many cells of the wrong type read as empty or
 * absent, while a wrong container, a bad index or a missing price raises DataRusak. The SDA cases
 * build on the plain library parser and add exclusions, renames and corrections on top.
 */
#include <gtest/gtest.h>

#include "pustaka/pustaka.h"

using namespace inti;

namespace {

// Throws DataRusak with a message that begins with `awalan`.
template <class F>
void harus_rusak(F&& f, const std::string& awalan) {
  // Another exception type is not caught here, so it escapes to the test framework and fails the
  // test instead of passing as a data error.
  try {
    f();
    ADD_FAILURE() << "tidak gagal, harusnya: " << awalan;
  } catch (const DataRusak& e) {
    // Comparing a prefix leaves the parser free to append details such as the JSON error. A
    // message shorter than `awalan` gives a shorter substring, so it fails the comparison without
    // going out of range.
    EXPECT_EQ(std::string(e.what()).substr(0, awalan.size()), awalan) << e.what();
  }
}

// The dot belongs to the prefix: "L.01" is A and "E.19.c" is C, but "LS.1.2" and a bare "L" fall
// to B. Case matters too, as "l.01" is B, and B is also the answer for an empty code.
TEST(JenisDariKode, Awalan) {
  const std::pair<const char*, const char*> kasus[] = {
      {"L.01", "A"}, {"E.19.c", "C"}, {"LS.1.2", "B"}, {"l.01", "B"}, {"L", "B"}, {"", "B"}, {"M.2583", "B"},
  };
  for (auto [kode, jenis] : kasus) EXPECT_EQ(jenis_dari_kode(kode), jenis) << kode;
}

// The sector key is compared whole and as written: upper case, an extra letter, a trailing space
// and an empty key each give null rather than the nearest library.
TEST(PustakaSektor, HanyaKodeTepat) {
  for (const char* s : {"CK", "ckx", "", "Bm", "sda "}) EXPECT_EQ(pustaka_sektor(s), nullptr) << s;
}

// A small library in the document format: resource 4 is equipment by its
// fourth element, resource 5 keeps the prefix rule because "a" is no kind.
constexpr const char* DOK_KECIL = R"j({
  "sektor": "ck", "nama": "Cipta Karya", "versi": "SE47-2026-r5",
  "sd": [["L.01", "Pekerja", "OH"], ["L.02", "Tukang", "OH"], ["M.2583", "Semen Portland", "kg"],
         ["E.19.c", "Molen", "jam"], ["E01", "ASPHALT MIXING PLANT (AMP)", "jam", "C"], ["L.03", "Mandor", "OH", "a"],
         "bukan baris", ["L.04", "Kepala tukang", "OH", 1]],
  "divisi": ["Divisi 1 Persiapan", 7, "Divisi 2 Pekerjaan Struktur"],
  "ahsp": [
    ["1.1.1.1", "Pengukuran dan Pemasangan Bouwplank", "m", 0, "", [[0, 0.1], [1, 0.2, "Tukang Kayu"], [1, 0.2, "Tukang batu"]], 0, 0],
    ["2.2.1", "Pasangan Batu 1 : 4", "m3", 2, "", [[3, 1], [3], [3, 0.5, 7]], 0, 0],
    ["2.2.2", "Beton K-225", "m3", 99, "", [], 0, 0],
    ["2.2.3", "Kolom 15 x 15 cm", "m3", -1, "", [], 0, 0],
    ["2.2.4", "Balok", "m3", 1.0, "", [], 0, 0, 0],
    ["CK.9.9", "Khusus gedung", "m2", 1, "", [[2, 3.25]], 0, 0]
  ]})j";

// Reads DOK_KECIL with one code excluded and checks how rows, optional columns and wrong-typed
// cells come out.
TEST(UraiPustaka, BarisDanKolom) {
  Pustaka p = urai_pustaka(DOK_KECIL, {"CK.9.9"});
  EXPECT_EQ(p.sektor, "ck");
  EXPECT_EQ(p.versi, "SE47-2026-r5");
  // The stray text "bukan baris" still takes slot 6 as an empty resource. Dropping it would move
  // L.04 from 7 to 6 and make components that refer to later positions point at the wrong
  // resource.
  ASSERT_EQ(p.sd.size(), 8u);
  const std::vector<std::string> jenis = {"A", "A", "B", "C", "C", "A", "B", "A"};
  for (std::size_t i = 0; i < jenis.size(); ++i) EXPECT_EQ(p.sd[i].jenis, jenis[i]) << i;
  EXPECT_EQ(p.sd[6].kode, "");
  EXPECT_EQ(p.sd[6].nama, "");

  // Six analyses are in the document and CK.9.9 is excluded by the argument, which leaves five.
  ASSERT_EQ(p.ahsp.size(), 5u);
  const AhspPustaka* a = cari_ahsp_pustaka(p, "1.1.1.1");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->divisi, "Divisi 1 Persiapan");
  ASSERT_EQ(a->komponen.size(), 3u);
  // Two components may share one resource: both Tukang lines point at position 1 and differ by
  // their own printed name, which is kept per component and not in the resource.
  EXPECT_EQ(a->komponen[1].sd, 1u);
  EXPECT_EQ(a->komponen[1].nama_alt, "Tukang Kayu");
  EXPECT_EQ(a->komponen[2].nama_alt, "Tukang batu");
  EXPECT_FALSE(a->komponen[0].nama_alt);

  const AhspPustaka* b = cari_ahsp_pustaka(p, "2.2.1");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->divisi, "Divisi 2 Pekerjaan Struktur");
  EXPECT_EQ(b->komponen[0].koef, 1.0);
  // A component holding just a position, `[3]`, is accepted with coefficient 0, while the numeric
  // third element in `[3, 0.5, 7]` is ignored as a name.
  EXPECT_EQ(b->komponen[1].koef, 0.0);
  EXPECT_EQ(b->komponen[2].koef, 0.5);
  EXPECT_FALSE(b->komponen[2].nama_alt);

  // Division positions beyond the list, negative or real give no division.
  for (const char* k : {"2.2.2", "2.2.3", "2.2.4"}) EXPECT_EQ(cari_ahsp_pustaka(p, k)->divisi, "") << k;

  // The search text runs parallel to `ahsp`, so the excluded analysis has no entry here either.
  // Normalising lowers the case and rewrites figures into single words: "1 : 4" becomes "r1t4",
  // "K-225" becomes "k225", and "15 x 15 cm" becomes "15x15" without its unit.
  EXPECT_EQ(p.teks_cari, (std::vector<std::string>{"pengukuran dan pemasangan bouwplank", "pasangan batu r1t4",
                                                   "beton k225", "kolom 15x15", "balok"}));
  EXPECT_EQ(cari_ahsp_pustaka(p, "CK.9.9"), nullptr);
  EXPECT_EQ(cari_ahsp_pustaka(p, "1.1.1"), nullptr);
  EXPECT_EQ(p.indeks.size(), 5u);
}

TEST(UraiPustaka, TanpaKecualianSemuaMasuk) {
  // With nothing excluded the last row stays in, and its index value 5 is its position in the
  // six-element list.
  Pustaka p = urai_pustaka(DOK_KECIL, {});
  EXPECT_EQ(p.ahsp.size(), 6u);
  EXPECT_EQ(p.indeks.at("CK.9.9"), 5u);
  // Keys that are not texts read as empty.
  Pustaka q = urai_pustaka(R"({"sd": [], "divisi": [], "ahsp": [], "versi": 3})", {});
  EXPECT_EQ(q.versi, "");
  EXPECT_EQ(q.sektor, "");
  // Looking up an empty code in an empty library gives null, not a failure.
  EXPECT_EQ(cari_ahsp_pustaka(q, ""), nullptr);
}

TEST(UraiPustaka, DokumenRusak) {
  // A syntax error must carry the colon and a detail after it; the shape faults below are held
  // just to the common start of the message.
  harus_rusak([] { urai_pustaka("{\"sd\": [", {}); }, "pustaka rusak: ");
  // Faults in structure, unlike odd cells, reject the document: a missing or wrong container, an
  // analysis without its component list, or a resource position that is real, negative, text or
  // past the end. With one resource, position 1 is already out of range.
  const char* rusak[] = {
      R"({"divisi": [], "ahsp": []})",
      R"({"sd": [], "divisi": {}, "ahsp": []})",
      R"({"sd": [], "divisi": [], "ahsp": {}})",
      R"({"sd": [["L.01","P","OH"]], "divisi": [], "ahsp": [["1", "u", "m", 0, "", {}]]})",
      R"({"sd": [["L.01","P","OH"]], "divisi": [], "ahsp": [["1", "u", "m", 0, ""]]})",
      R"({"sd": [["L.01","P","OH"]], "divisi": [], "ahsp": [["1", "u", "m", 0, "", [[0.0, 1]]]]})",
      R"({"sd": [["L.01","P","OH"]], "divisi": [], "ahsp": [["1", "u", "m", 0, "", [[-1, 1]]]]})",
      R"({"sd": [["L.01","P","OH"]], "divisi": [], "ahsp": [["1", "u", "m", 0, "", [["0", 1]]]]})",
      R"({"sd": [["L.01","P","OH"]], "divisi": [], "ahsp": [["1", "u", "m", 0, "", [[1, 1]]]]})",
      R"([1, 2])",
  };
  for (const char* d : rusak) harus_rusak([d] { urai_pustaka(d, {}); }, "pustaka rusak");
}

// A.3.04.1a.1 uses L.02 twice, with 0.0174571 and 0.25, so the code alone cannot single out a
// component there. A.3.04.1b uses L.01 and L.03 once each, so for it the code is enough.
constexpr const char* DOK_SDA = R"({
  "sektor": "sda", "nama": "Sumber Daya Air", "versi": "SDA-SE47-2026-r4",
  "sd": [["L.01", "Pekerja", "OH", "A"], ["L.02", "Tukang", "OH", "A"], ["L.03", "Kepala tukang", "OH", "A"],
         ["L.12.p", "Penyelia", "OH", "A"], ["To.30.e", "Roller axle bar; Bmak 2 Ton", "Jam", "C"]],
  "divisi": ["A.3.04 Galian"],
  "ahsp": [
    ["A.3.04.1a.1", "Galian tanah biasa", "m3", 0, "", [[1, 0.0174571], [1, 0.25], [2, 0.1]], 0, 0, 0],
    ["A.3.04.1b", "Galian tanah keras", "m3", 0, "", [[0, 0.5], [2, 0.05]], 0, 0, 0],
    ["CK.1.6.1", "Pembongkaran 1 m3 pasangan batu (manual) untuk bangunan gedung", "m3", 0, "", [[0, 1]], 0, 0, 0]
  ]})";

// The second entry has no "kode"; it must neither fail the load nor exclude an analysis.
constexpr const char* TINJAUAN = R"({"catatan": "190 analisa CK.", "dikeluarkan": [
  {"kode": "CK.1.6.1", "uraian": "Pembongkaran 1 m3 pasangan batu (manual) untuk bangunan gedung",
   "alasan": "uraian khusus bangunan gedung"}, {"uraian": "tanpa kode"}]})";

// Applies the review's exclusions, then the appendix's new names and corrections, to one document.
TEST(UraiPustakaSda, KecualiNamaDanKoreksi) {
  // The first correction gives 0.017457 for a stored 0.0174571, a gap of 0.0000001 that still
  // counts as a match. A null or absent "koef" matches by resource code alone. The list order
  // matters: the third entry finds L.02 in A.3.04.1b because the second has just put it there.
  json lampiran = json::parse(R"({
    "nama": {"L.12.p": "Penyelia lapangan/laboratorium"},
    "koreksi": [
      {"ahsp": "A.3.04.1a.1", "dari": "L.02", "koef": 0.017457, "ke": "L.01", "alasan": "tukang jadi pekerja"},
      {"ahsp": "A.3.04.1b", "dari": "L.03", "koef": null, "ke": "L.02"},
      {"ahsp": "A.3.04.1b", "dari": "L.02", "ke": "L.03"}
    ]})");
  Pustaka p = urai_pustaka_sda(DOK_SDA, TINJAUAN, lampiran);
  EXPECT_EQ(p.ahsp.size(), 2u);
  EXPECT_EQ(cari_ahsp_pustaka(p, "CK.1.6.1"), nullptr);
  EXPECT_EQ(p.teks_cari, (std::vector<std::string>{"galian tanah biasa", "galian tanah keras"}));
  EXPECT_EQ(p.sd[3].nama, "Penyelia lapangan/laboratorium");

  const auto& k = cari_ahsp_pustaka(p, "A.3.04.1a.1")->komponen;
  // A correction changes which resource the component points at, here position 1 to 0, and keeps
  // the library's coefficient rather than the rounded one from the correction. The other L.02
  // component is left alone.
  EXPECT_EQ(p.sd[k[0].sd].kode, "L.01");
  EXPECT_EQ(k[0].koef, 0.0174571);
  EXPECT_EQ(p.sd[k[1].sd].kode, "L.02");
  // The third correction sees the result of the second and moves it back.
  const auto& j = cari_ahsp_pustaka(p, "A.3.04.1b")->komponen;
  EXPECT_EQ(p.sd[j[1].sd].kode, "L.03");
}

// A correction must hit exactly one component: a null "koef" hits both L.02 lines and 0.3 hits
// none, and both are refused alike. CK.1.6.1 stands in the document but counts as missing, since
// exclusions take effect before corrections.
TEST(UraiPustakaSda, KoreksiRusak) {
  const std::pair<const char*, const char*> kasus[] = {
      {R"({"koreksi": [{"ahsp": "A.3.04.1a.1", "dari": "L.02", "koef": null, "ke": "L.01"}]})",
       "koreksi A.3.04.1a.1 L.02: komponen tidak tunggal"},
      {R"({"koreksi": [{"ahsp": "A.3.04.1a.1", "dari": "L.02", "koef": 0.3, "ke": "L.01"}]})",
       "koreksi A.3.04.1a.1 L.02: komponen tidak tunggal"},
      // just outside the tolerance
      {R"({"koreksi": [{"ahsp": "A.3.04.1a.1", "dari": "L.02", "koef": 0.017447, "ke": "L.01"}]})",
       "koreksi A.3.04.1a.1 L.02: komponen tidak tunggal"},
      {R"({"koreksi": [{"ahsp": "A.3.04.1a.1", "dari": "L.02", "koef": 0.25, "ke": "L.99"}]})",
       "koreksi A.3.04.1a.1: L.99 tidak ada di pustaka"},
      {R"({"koreksi": [{"ahsp": "CK.1.6.1", "dari": "L.01", "ke": "L.02"}]})", "koreksi: AHSP CK.1.6.1 tidak ada"},
      {R"({"nama": {"L.99": "Tidak ada"}})", "nama L.99: tidak ada di pustaka"},
      {R"({"nama": {"L.01": 5}})", "nama L.01"},
  };
  for (auto [lampiran, pesan] : kasus)
    harus_rusak([&] { urai_pustaka_sda(DOK_SDA, TINJAUAN, json::parse(lampiran)); }, pesan);
  // Faults in the review text have their own message, so they can be told from a damaged library.
  harus_rusak([] { urai_pustaka_sda(DOK_SDA, R"({"dikeluarkan": {}})", json::object()); }, "tinjauan SDA rusak");
  harus_rusak([] { urai_pustaka_sda(DOK_SDA, "[", json::object()); }, "tinjauan SDA rusak");
  // Without "nama" and "koreksi" the library is the document less its exclusions.
  EXPECT_EQ(urai_pustaka_sda(DOK_SDA, TINJAUAN, json::object()).sd[3].nama, "Penyelia");
}

// Rows carry a name, a unit key, a price and a pattern; the second table holds a cost index per
// location, grouped by province.
TEST(AcuanCk, PolaDanTabelIkk) {
  AcuanHarga a = urai_acuan_ck(R"({
    "acuan": [["Reng baja ringan", "batang", 45000, "reng.*baja ringan|baja ringan.*reng|^reng\\/ roof", ""],
              ["Keramik 30x30", "m2", 95000, "keramik(?!.*(tactile|artistik)).*30 ?x ?30", ""],
              ["Pipa PVC 4\"", "m", 52000, "pipa.*pvc.*(?<![0-9/])4", ""]],
    "ikk": [["Jawa Barat", [["Kota Bandung", 119.75], ["Kab. Bogor", 104]]], ["Papua Selatan", []]]})");
  ASSERT_EQ(a.acuan.size(), 3u);
  EXPECT_EQ(a.acuan[0].kunci, "batang");
  EXPECT_EQ(a.acuan[1].harga, 95000.0);
  // Just the last alternative can match, as the text lacks "baja ringan". JSON decoding leaves
  // `\/` in the pattern, which has to mean a plain slash.
  EXPECT_EQ(a.acuan[0].pola->cocok("reng/ roof 0,45 mm"), true);
  EXPECT_EQ(a.acuan[1].pola->cocok("keramik lantai 30 x 30"), true);
  EXPECT_EQ(a.acuan[1].pola->cocok("keramik tactile 30x30"), false);
  EXPECT_EQ(a.acuan[2].pola->cocok("pipa pvc aw 4 inch"), true);
  // The lookbehind refuses a 4 that follows a digit or a slash, so a 3/4 inch pipe does not get
  // the 4 inch price. The ECMAScript grammar of std::regex has no lookbehind, so these patterns
  // need an engine that supports it.
  EXPECT_EQ(a.acuan[2].pola->cocok("pipa pvc 3/4 inch"), false);
  ASSERT_EQ(a.ikk.size(), 2u);
  EXPECT_EQ(a.ikk[0].lokasi[0].nama, "Kota Bandung");
  EXPECT_EQ(a.ikk[0].lokasi[0].ikk, 119.75);
  EXPECT_EQ(a.ikk[0].lokasi[1].ikk, 104.0);
  // A province without locations is kept as an empty group, not dropped.
  EXPECT_TRUE(a.ikk[1].lokasi.empty());
}

TEST(AcuanCk, DokumenRusak) {
  harus_rusak([] { urai_acuan_ck(R"({"acuan": [["x", "m", 1, "keramik(", ""]], "ikk": []})"); }, "pola acuan: ");
  // Numbers given as text are refused, including "93,95" with a decimal comma, rather than read as
  // zero. A null pattern is refused here, though the BM document allows it, and both tables must
  // be present.
  const char* rusak[] = {
      R"({"acuan": [["x", "m", "1", "x", ""]], "ikk": []})",
      R"({"acuan": [["x", "m", 1, null, ""]], "ikk": []})",
      R"({"acuan": [], "ikk": [["Aceh", {}]]})",
      R"({"acuan": [], "ikk": [["Aceh", [["Kab. Aceh Barat", "93,95"]]]]})",
      R"({"acuan": []})",
      R"({"ikk": []})",
      "{",
  };
  for (const char* d : rusak) EXPECT_THROW(urai_acuan_ck(d), DataRusak) << d;
}

// A BM row is found by its codes or by its pattern, and either may be null.
TEST(AcuanBm, BarisKodeDanBarisPola) {
  AcuanHarga a = urai_acuan_bm(R"j({"catatan": "Harga × IKK lokasi ÷ 100.", "acuan": [
    ["Bull Dozer (E04)", "jam", 926331, null, ["E04"]],
    ["Alat bantu (nilai rupiah langsung)", "Rp", 1, null, ["ALB", 5]],
    ["Aspal keras Pen 60/70", "kg", 7032, "^aspal\\b(?!.*emulsi)|aspal pen|aspal keras", null],
    ["Reng", "btg", 1, "^reng\\/ roof", null],
    ["Air (M170)", "liter", 14.65, 3, "M170"]]})j");
  ASSERT_EQ(a.acuan.size(), 5u);
  EXPECT_EQ(a.acuan[0].kode, std::vector<std::string>{"E04"});
  EXPECT_FALSE(a.acuan[0].pola);
  // The numeric code 5 becomes an empty text and keeps its place in the list.
  EXPECT_EQ(a.acuan[1].kode, (std::vector<std::string>{"ALB", ""}));
  EXPECT_TRUE(a.acuan[2].kode.empty());
  // The lookahead rejects the first alternative because "emulsi" follows, and neither of the
  // others occurs in the text.
  EXPECT_EQ(a.acuan[2].pola->cocok("aspal emulsi"), false);
  EXPECT_EQ(a.acuan[2].pola->cocok("aspal keras pen 60/70"), true);
  // Compiled unchanged: the engine itself reads "\/" as a slash.
  EXPECT_EQ(a.acuan[3].pola->cocok("reng/ roof"), true);
  // A pattern that is a number and codes given as a bare text instead of a list both read as
  // absent, while the row and its price remain.
  EXPECT_FALSE(a.acuan[4].pola);
  EXPECT_TRUE(a.acuan[4].kode.empty());
  EXPECT_EQ(a.acuan[4].harga, 14.65);
  EXPECT_TRUE(a.ikk.empty());
  // This lookbehind has no fixed length, and the pattern engine's refusal must surface as
  // DataRusak when the document is read.
  harus_rusak([] { urai_acuan_bm(R"({"acuan": [["x", "m", 1, "(?<=a+)b", null]]})"); }, "pola acuan BM: ");
  EXPECT_THROW(urai_acuan_bm(R"({"acuan": [["x", "m", null, null, ["E04"]]]})"), DataRusak);
}

// "harga" is the price per library unit, already converted: for M.23 the printed 70000 per 50 kg
// bag gives 1400 per kg. The origin falls back to "A.4" when "asal" is absent or null.
TEST(HargaA4, Entri) {
  HargaA4 h = urai_harga_a4(R"({"lokasi_dasar": "Kota Bandung", "harga": {
    "L.01": {"harga": 150000.0, "kode_a4": "L.01", "hal": 1812},
    "M.23": {"harga": 1400.0, "kode_a4": "M.23", "harga_a4": 70000.0, "hal": 1820, "konversi": "zak 50 kg → kg ÷ 50"},
    "L.12.p": {"harga": 291428.57, "kode_a4": 5, "asal": "analisa A.3.08.2p", "hal": 1812.0},
    "E.20.b-Hari": {"harga": 9, "kode_a4": "E.20.b", "asal": null}}})");
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h.at("L.01").asal, "A.4");
  EXPECT_EQ(h.at("L.01").hal, 1812);
  EXPECT_FALSE(h.at("L.01").konversi);
  EXPECT_EQ(h.at("M.23").konversi, "zak 50 kg → kg ÷ 50");
  EXPECT_EQ(h.at("L.12.p").asal, "analisa A.3.08.2p");
  EXPECT_EQ(h.at("L.12.p").kode_a4, "");
  EXPECT_FALSE(h.at("L.12.p").hal);  // a real page number is no page
  EXPECT_EQ(h.at("E.20.b-Hari").asal, "A.4");
  EXPECT_EQ(h.at("E.20.b-Hari").harga, 9.0);
  // An item without a price has no entry, so callers have to test for the key; `at` would throw.
  EXPECT_EQ(h.count("LS.LAB"), 0u);
  // The price is the one field here whose absence rejects the document.
  EXPECT_THROW(urai_harga_a4(R"({"harga": {"L.01": {"kode_a4": "L.01"}}})"), DataRusak);
  EXPECT_THROW(urai_harga_a4(R"({"harga": []})"), DataRusak);
}

TEST(LampiranIv, RusakDenganPesan) {
  harus_rusak([] { urai_lampiran_iv("{\"status\": "); }, "lampiran-iv.json rusak: ");
  EXPECT_EQ(urai_lampiran_iv(R"({"status": {"A.1.01.a.1": "N"}})")["status"]["A.1.01.a.1"], "N");
}

std::vector<std::string> kunci(const std::vector<ContohProyek>& d) {
  std::vector<std::string> k;
  for (const auto& c : d) k.push_back(c.kunci);
  return k;
}

// The result follows neither document order nor the alphabet: pgr comes first in its document but
// lands after r2, and sda-saluran precedes sda-bendung. The key zz comes last.
TEST(ContohProyek, GabungDanUrutan) {
  auto d = susun_contoh_proyek(
      R"({"pgr": {"n": "Pagar", "bag": []}, "r1": {"n": "Rumah lama", "bag": []}, "zz": {"bag": []},
          "r2": {"n": "Rumah 2", "bag": []}})",
      R"({"bm-rgd": {"bag": []}, "bm-grg": {"bag": []}, "r1": {"n": "Rumah Tinggal 1 Lantai Tipe 45", "bag": []}})",
      R"({"sda-bendung": {"bag": []}, "sda-saluran": {"bag": []}})");
  // Nine entries give eight projects, because r1 occurs in two documents and is merged into one.
  EXPECT_EQ(kunci(d),
            (std::vector<std::string>{"r1", "r2", "pgr", "sda-saluran", "sda-bendung", "bm-grg", "bm-rgd", "zz"}));
  EXPECT_EQ(d[0].n, "Rumah Tinggal 1 Lantai Tipe 45");  // a later document replaces an equal key
  // A missing document is skipped.
  EXPECT_EQ(kunci(susun_contoh_proyek(std::nullopt, R"({"bm-x": {"bag": []}})", std::nullopt)),
            std::vector<std::string>{"bm-x"});
  // A document may be missing, but one that is given must be an object; an array is refused in
  // either position.
  EXPECT_THROW(susun_contoh_proyek(R"({})", R"([])", std::nullopt), DataRusak);
  EXPECT_THROW(susun_contoh_proyek(R"([])", std::nullopt, std::nullopt), DataRusak);
}

// The sector comes from the start of the key, and a hyphen is not needed: "bmx" is bm. "sdx" and
// "b" fall short of a full prefix and go to ck, as does an empty key.
TEST(ContohProyek, SektorDariKunci) {
  const std::pair<const char*, const char*> kasus[] = {
      {"sdx", "ck"}, {"b", "ck"}, {"bmx", "bm"}, {"sda-sumur", "sda"}, {"", "ck"}, {"r1", "ck"},
  };
  for (auto [k, s] : kasus) EXPECT_EQ(urai_contoh_proyek(k, json{{"bag", json::array()}}).sektor, s) << k;
}

// An item is either an object with named fields or an array of code, volume and description; both
// forms yield the same record.
TEST(ContohProyek, ItemDuaBentuk) {
  ContohProyek c = urai_contoh_proyek("sda-bendung", json::parse(R"({
    "n": "Pembangunan Bendung Tetap", "ket": "contoh A.5.1.c", "kt": 245, "oh": 15, "maks_regu": 50,
    "hal": 1902, "total_a5": 11762188572.29, "ls": 1,
    "bag": [["Persiapan", [
      {"k": "", "v": 1, "u": "Mobilisasi dan demobilisasi", "s": "LS", "h": 77586000.0, "j": "lumsum",
       "a5": ["La.04", 77586000.0], "cat": "tidak ada AHSP padanan"},
      {"k": "", "v": 2, "u": "Papan nama", "a5": [5, "x"]},
      {"k": "A.3.04.1a.1", "v": "3", "u": 7}]],
      [5, [["1.1.3.1", 100, "Pembersihan lahan"], ["2.2"], 7]]]})"));
  EXPECT_EQ(c.n, "Pembangunan Bendung Tetap");
  EXPECT_EQ(c.kt, 245.0);
  EXPECT_EQ(c.oh, 15.0);
  EXPECT_EQ(c.maks_regu, 50.0);
  EXPECT_EQ(c.hal, 1902);
  EXPECT_EQ(c.total_a5, 11762188572.29);
  ASSERT_EQ(c.bag.size(), 2u);
  const auto& i = c.bag[0].item;
  EXPECT_EQ(i[0].kode, "");
  EXPECT_EQ(i[0].harga, 77586000.0);
  EXPECT_EQ(i[0].jenis, "lumsum");
  EXPECT_EQ(i[0].satuan, "LS");
  EXPECT_EQ(i[0].a5, std::make_pair(std::string("La.04"), 77586000.0));
  EXPECT_FALSE(i[1].jenis);
  EXPECT_FALSE(i[1].harga);
  // The pair is present because the array has two elements, yet each is of the wrong type, so the
  // code reads as empty and the amount as 0.
  EXPECT_EQ(i[1].a5, std::make_pair(std::string(), 0.0));
  EXPECT_EQ(i[2].kode, "A.3.04.1a.1");
  // A volume written as text is not converted: "3" gives 0, not 3.
  EXPECT_EQ(i[2].volume, 0.0);
  EXPECT_FALSE(i[2].uraian);
  EXPECT_EQ(c.bag[1].nama, "");
  const auto& j = c.bag[1].item;
  EXPECT_EQ(j[0].kode, "1.1.3.1");
  EXPECT_EQ(j[0].volume, 100.0);
  EXPECT_EQ(j[0].uraian, "Pembersihan lahan");
  EXPECT_EQ(j[1].volume, 0.0);
  // The bare number 7 in the item list still yields an item with an empty code, so the items keep
  // their positions.
  EXPECT_EQ(j[2].kode, "");

  ContohProyek r = urai_contoh_proyek("r1", json{{"bag", json::array()}, {"kt", "180"}, {"hal", 1.5}});
  EXPECT_EQ(r.ket, "");
  // An area given as text and a fractional page number leave their fields unset, which keeps "not
  // given" distinct from zero.
  EXPECT_FALSE(r.kt);
  EXPECT_FALSE(r.hal);
}

// Refused are a project without "bag", a section whose items are an object, and an "a5" with a
// single element. The last differs from `[5, "x"]` above, which has both elements and is accepted.
TEST(ContohProyek, BentukRusak) {
  const char* rusak[] = {
      R"({"n": "tanpa bag"})",
      R"({"bag": [["A", {}]]})",
      R"({"bag": [["A", [{"k": "", "v": 1, "a5": ["La.04"]}]]]})",
  };
  for (const char* d : rusak) EXPECT_THROW(urai_contoh_proyek("sda-x", json::parse(d)), DataRusak) << d;
}

}  // namespace
