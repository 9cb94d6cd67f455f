// Specification clauses: matching of descriptions and items to clauses, the
// clause list, and the clause operations, through the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bantu.h"
#include "dasar/skema.h"
#include "dokumen/rks.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

struct KasusCocok {
  const char* sektor;
  const char* teks;
  const char* kunci;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const KasusCocok& k, std::ostream* os) { *os << k.sektor << ": " << k.teks; }

class CocokPasal : public ::testing::TestWithParam<KasusCocok> {};

// First keyword wins in matching order, at the start of any word.
TEST_P(CocokPasal, KunciOtomatis) {
  const KasusCocok k = GetParam();
  // No item code and no SMKK section are passed, so the description alone decides the key.
  EXPECT_EQ(pasal_otomatis(naskah_rks_sektor(k.sektor), k.teks, std::nullopt, false), k.kunci);
}

// Several descriptions hold keywords of two clauses on purpose, so a change in matching order
// shows up here as a different key, even when no keyword was touched. An empty description finds
// nothing and ends in "lain".
INSTANTIATE_TEST_SUITE_P(
    Naskah, CocokPasal,
    ::testing::Values(
        // "cat" is tried before "dinding"; "tanah" before "pondasi".
        KasusCocok{"ck", "Pengecatan dinding bata", "cat"}, KasusCocok{"ck", "Galian tanah pondasi", "tanah"},
        KasusCocok{"ck", "Pembuatan papan nama proyek", "persiapan"},
        // A keyword may begin a longer word, but never sits inside one.
        KasusCocok{"ck", "Pekerjaan catatan", "cat"}, KasusCocok{"ck", "Pekerjaan pencatatan", "lain"},
        // A keyword of several words matches only where its words follow each other.
        KasusCocok{"ck", "Papan kayu nama", "lain"},
        // "atap" is tried before "beton" and "kusen".
        KasusCocok{"ck", "Pasang rangka atap baja ringan", "atap"},
        KasusCocok{"ck", "Pemasangan 1 m2 dinding bata merah 1 PC : 4 PP", "dinding"},
        KasusCocok{"ck", "", "lain"},
        // Road works: template order, so "galian struktur" comes before "galian".
        KasusCocok{"bm", "Galian Struktur dengan Kedalaman 0 – 2 m", "galstr"},
        KasusCocok{"bm", "Galian Biasa", "galian"}, KasusCocok{"bm", "Laston Lapis Aus (AC-WC)", "hma"},
        KasusCocok{"bm", "Baja Tulangan Sirip BjTS 420A", "besi"},
        KasusCocok{"bm", "Beton Struktur, fc' 30 MPa untuk Kepala Jembatan", "beton"},
        KasusCocok{"bm", "Lampu Penerangan Jalan Umum Lengan Tunggal", "pju"},
        // Water resources: "pompa submersible" (air tanah) is tried before "pompa" (dewatering).
        KasusCocok{"sda", "Pompa submersible 3 HP", "airtanah"}, KasusCocok{"sda", "Sewa pompa air 4 inci", "dewatering"},
        KasusCocok{"sda", "Pemasangan daun pintu sorong", "pintu"}, KasusCocok{"sda", "Galian tanah biasa", "tanah"},
        // Any field code other than "ck" and "bm" takes the water-resources template.
        KasusCocok{"", "Pemasangan daun pintu sorong", "pintu"}, KasusCocok{"CK", "Pemasangan daun pintu sorong", "pintu"}));

TEST(PasalOtomatis, SmkkMendahuluiKataKunci) {
  const NaskahRks& ck = naskah_rks_sektor("ck");
  // The same description is used three times, so the difference comes from the other arguments.
  // Membership of the SMKK section wins without a code, and the code "SMKK" wins outside the
  // section. The code is compared with its case: "smkk" is no special code, and the keyword
  // "tanah" decides again.
  EXPECT_EQ(pasal_otomatis(ck, "Galian tanah", std::nullopt, true), "smkk");
  EXPECT_EQ(pasal_otomatis(ck, "Galian tanah", std::string("SMKK"), false), "smkk");
  EXPECT_EQ(pasal_otomatis(ck, "Galian tanah", std::string("smkk"), false), "tanah");
}

// ---------------------------------------------------------------- through the dispatcher

class OperasiRks : public ::testing::Test {
 protected:
  // The result counts as an error when true, hence ASSERT_FALSE; jalankan_sql is checked the same
  // way in the tests below.
  void SetUp() override { ASSERT_FALSE(siapkan_skema(db)); }

  // Returns the id without storing it: a test has to assign pid itself before it calls op, ok or
  // pesan. That also lets one test hold two projects and switch between them. EXPECT is used
  // because the ASSERT macros return without a value and do not compile in a function that returns
  // one.
  std::string proyek(const char* sektor) {
    auto h = jalankan_operasi(db, "proyek.buat", {{"nama", "Puskesmas Pembantu Cibeureum"}, {"sektor", sektor}});
    EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
    return h.ok() ? (*h)["id"].get<std::string>() : std::string();
  }
  HasilOperasi op(std::string_view nama, json args = json::object()) {
    // Overwrites any project id the caller passed. Tests of an absent or unknown project therefore
    // call jalankan_operasi directly.
    args["proyek_id"] = pid;
    return jalankan_operasi(db, nama, args);
  }
  // A failure is recorded and null is handed back, so the test goes on and later checks may fail
  // as a consequence; the first message is the one to read.
  json ok(std::string_view nama, const json& args = json::object()) {
    auto h = op(nama, args);
    EXPECT_TRUE(h.ok()) << nama << " " << args.dump() << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  // Counterpart of ok: success is the failure here, and the empty string returned then matches
  // none of the expected messages.
  std::string pesan(std::string_view nama, const json& args = json::object()) {
    auto h = op(nama, args);
    EXPECT_FALSE(h.ok()) << nama << " " << args.dump() << " berhasil";
    return h.ok() ? std::string() : h.pesan();
  }
  std::string bagian(const char* nama) { return ok("bagian.tambah", {{"nama", nama}})["id"]; }
  // Makes an item without an analysis, priced by hand, so its own description is what gets matched
  // to a clause.
  std::string bebas(const std::string& b, const char* uraian) {
    return ok("item.tambah", {{"bagian_id", b}, {"uraian", uraian}, {"satuan", "ls"}, {"volume", 1}, {"hs_manual", 1000}})["id"];
  }
  std::string analisa(const std::string& b, const char* kode, const char* uraian = nullptr) {
    json a{{"bagian_id", b}, {"kode", kode}, {"volume", 10}};
    // Left out, the item takes the description of its analysis, as the "3.1.(4)" item in the
    // compose test shows. Given, it lets a test set the item's wording against the analysis's
    // wording.
    if (uraian) a["uraian"] = uraian;
    return ok("item.tambah", a)["id"];
  }
  // The clause list as "key:title[item ids]" per clause, in list order.
  std::vector<std::string> susunan() {
    std::vector<std::string> r;
    const json d = ok("rks.daftar");
    for (const json& p : d["pasal"]) {
      // An entry reads "2 galstr:Galian struktur (Seksi 3.1)[...;]": number, key, title, then the
      // item descriptions, each closed by a semicolon. A clause of the user's own has an empty key
      // and shows as "5 :Pekerjaan taman[...]".
      std::string t = p["nomor"].dump() + " " + p["kunci"].get<std::string>() + ":" + p["judul"].get<std::string>() + "[";
      for (const json& i : p["item"]) t += i["uraian"].get<std::string>() + ";";
      r.push_back(t + "]");
    }
    return r;
  }
  // Fetches a fresh list on each call and returns the first clause with the key in list order, or
  // null when there is none. A value kept from an earlier call does not follow later changes.
  json pasal_berkunci(const std::string& kunci) {
    const json d = ok("rks.daftar");
    for (const json& p : d["pasal"])
      if (p["kunci"] == kunci) return p;
    return json();
  }
  // Reads the stored position, not the number shown to the user. The numbers run 1, 2, 3, while
  // positions have gaps, such as 0, 2, 1000, and the move tests depend on those exact values.
  double urut(const std::string& id) {
    Kueri q(db, "SELECT urut FROM rks_pasal WHERE id = ?1");
    q.ikat(1, id);
    // baris() steps to the row, so it has to run before angka() can read the column.
    EXPECT_TRUE(q.baris());
    return q.angka(0);
  }
  int64_t hitung(const char* sql) {
    Kueri q(db, sql);
    EXPECT_TRUE(q.baris()) << sql;
    return q.bulat(0);
  }

  // GoogleTest builds a new fixture object for each test, so the tests share no rows and their
  // order does not matter.
  Db db = uji::db_memori();
  std::string pid;
};

// An analysis is matched by its standard description first; the item's own
// description counts only when that gives "lain". The SMKK section and the
// "SMKK" code go to "smkk"; a stored choice is reported beside the automatic key.
TEST_F(OperasiRks, CocokItemMemakaiUraianAnalisaDanPilihanTersimpan) {
  pid = proyek("ck");
  const std::string b = bagian("PEKERJAAN STRUKTUR"), s = bagian("BIAYA SMKK");
  // ?1 stands in both rows but is bound once, with the project id. The two analyses belong to the
  // project, so the case does not hang on the contents of a library.
  ASSERT_FALSE(jalankan_sql(db,
                            "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES "
                            "(?1, 'AS.001', 'Pengecoran 1 m3 beton mutu fc 20 MPa', 'm3', 'proyek'), "
                            "(?1, 'AS.002', 'Penyediaan tenaga ahli', 'OH', 'proyek')",
                            pid));
  // "beton" in the standard description beats "Urugan" in the first item's own text. "Penyediaan
  // tenaga ahli" matches no clause, so the second item falls back to its own text and gets
  // "tanah".
  const std::string beton = analisa(b, "AS.001", "Urugan sisi sloof"), ahli = analisa(b, "AS.002", "Galian tanah biasa");
  // By its words this item would be "tanah"; its section makes it "smkk".
  const std::string apd = bebas(s, "Galian tanah untuk rambu");
  const std::string smkk = bebas(b, "Penyediaan helm proyek");
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET ahsp_kode = 'SMKK' WHERE id = ?1", smkk));
  // This setting points to the SMKK section by id. It is written directly, without applying a cost
  // plan, which would add items of its own to the result.
  ASSERT_FALSE(jalankan_sql(db, "INSERT INTO meta(k, v) VALUES ('smkk.atur', ?1)", json{{"bagian_id", s}}.dump()));
  const std::string lain = bebas(b, "Pengiriman contoh ke laboratorium");

  auto hasil = cocokkan_item_pasal(db, pid);
  ASSERT_TRUE(hasil) << hasil.pesan();
  std::vector<std::string> kunci;
  for (const ItemPasal& ip : *hasil) kunci.push_back(ip.kunci_otomatis);
  // Estimate order: section by section, items in order.
  EXPECT_EQ(kunci, (std::vector<std::string>{"beton", "tanah", "smkk", "lain", "smkk"}));
  EXPECT_EQ((*hasil)[0].item, (json{{"id", beton}, {"no", "I.1"}, {"uraian", "Urugan sisi sloof"}, {"satuan", "m3"},
                                    {"kode", "AS.001"}, {"bagian", "PEKERJAAN STRUKTUR"}}));
  // An item without an analysis reports a null code, not an empty string.
  EXPECT_EQ((*hasil)[3].item["kode"], nullptr);
  for (const ItemPasal& ip : *hasil) EXPECT_EQ(ip.pilihan.jenis, PilihanPasal::Jenis::otomatis);

  ok("rks.susun");
  const std::string pasal_tanah = pasal_berkunci("tanah")["id"];
  ok("rks.pasang", {{"item_id", beton}, {"pasal_id", pasal_tanah}});
  // An empty clause id is a choice in its own right: the item shall have no clause. It differs
  // from having no stored choice, which leaves the item to automatic placement.
  ok("rks.pasang", {{"item_id", lain}, {"pasal_id", ""}});
  hasil = cocokkan_item_pasal(db, pid);
  ASSERT_TRUE(hasil);
  // The automatic key is still worked out from the text after a choice was stored; the choice
  // stands beside it and does not replace it.
  EXPECT_EQ((*hasil)[0].kunci_otomatis, "beton");
  EXPECT_EQ((*hasil)[0].pilihan.jenis, PilihanPasal::Jenis::pasal);
  EXPECT_EQ((*hasil)[0].pilihan.pasal_id, pasal_tanah);
  EXPECT_EQ((*hasil)[3].pilihan.jenis, PilihanPasal::Jenis::tanpa_pasal);
  (void)ahli;
  (void)apd;
}

TEST_F(OperasiRks, DaftarTanpaPasal) {
  pid = proyek("ck");
  const std::string b = bagian("PEKERJAAN PERSIAPAN");
  bebas(b, "Pembersihan lokasi");
  bagian("PEKERJAAN KOSONG");
  json d = ok("rks.daftar");
  // Listing does not compose: until rks.susun or rks.tambah has run there are no clauses, and the
  // item is reported as left over together with the key it would get. The empty section adds
  // nothing.
  EXPECT_EQ(d["pasal"], json::array());
  ASSERT_EQ(d["tanpa_pasal"].size(), 1u);
  EXPECT_EQ(d["tanpa_pasal"][0]["otomatis"], true);
  EXPECT_EQ(d["tanpa_pasal"][0]["kunci"], "persiapan");
  const NaskahRks& ck = naskah_rks_sektor("ck");
  // With no clause in use the whole template is on offer, in template order and with key and title
  // but no text.
  ASSERT_EQ(d["naskah_tersedia"].size(), ck.pasal.size());
  for (std::size_t i = 0; i < ck.pasal.size(); ++i)
    EXPECT_EQ(d["naskah_tersedia"][i], (json{{"kunci", ck.pasal[i].kunci}, {"judul", ck.pasal[i].judul}}));
  EXPECT_EQ(d["versi"], "RKS-CK-2026.1");
  EXPECT_EQ(d["catatan"], ck.catatan);

  // Called past op, which would fill in the project id. An absent id and an unknown id have
  // different messages.
  EXPECT_EQ(jalankan_operasi(db, "rks.daftar", json::object()).pesan(), "Proyek wajib diisi.");
  EXPECT_EQ(jalankan_operasi(db, "rks.daftar", {{"proyek_id", "lain"}}).pesan(), "Proyek tidak ditemukan.");
}

TEST_F(OperasiRks, SusunMenambahPasalYangDiperlukanSaja) {
  pid = proyek("bm");
  EXPECT_EQ(pesan("rks.susun"), "RAB masih kosong.");
  const std::string b = bagian("DIVISI 3. PEKERJAAN TANAH");
  // A section alone does not make an estimate; at least one item is needed. Both refusals come
  // before anything is written, as the count of zero shows.
  EXPECT_EQ(pesan("rks.susun"), "RAB masih kosong.");
  EXPECT_EQ(hitung("SELECT count(*) FROM rks_pasal"), 0);

  const std::string lapor = bebas(b, "Dokumentasi dan pelaporan");
  // The description matches no keyword, which asks for "lain"; "umum" is added without any item
  // asking for it.
  EXPECT_EQ(ok("rks.susun"), json({{"ditambah", 2}}));  // "umum" and "lain"
  analisa(b, "3.1.(4)");                                  // Galian Struktur …
  // "Timbunan Pilihan dari Sumber Galian": "galian" is tried before "timbunan".
  const std::string timbun = analisa(b, "3.2.(2a1)");
  // An item put under "lain" by hand still needs its own clause.
  ok("rks.pasang", {{"item_id", timbun}, {"pasal_id", pasal_berkunci("lain")["id"]}});
  // The two new clauses are "galstr" and "galian". The second is added although its item was
  // placed by hand, because the need is judged by the automatic key.
  EXPECT_EQ(ok("rks.susun"), json({{"ditambah", 2}}));
  // "lain" was added in the first run but now stands behind the two newer clauses, since the list
  // follows template positions and not the time of adding. "galian" is empty because its item
  // stays where it was put.
  EXPECT_EQ(susunan(), (std::vector<std::string>{
                           "1 umum:Ketentuan umum pekerjaan[]",
                           "2 galstr:Galian struktur (Seksi 3.1)[Galian Struktur dengan Kedalaman 0 - 2 M;]",
                           "3 galian:Galian (Seksi 3.1)[]",
                           "4 lain:Pekerjaan lain-lain[Dokumentasi dan pelaporan;Timbunan Pilihan Halus dari Sumber Galian;]",
                       }));
  // Composing again without new items adds nothing, so it can be repeated without making
  // duplicates.
  EXPECT_EQ(ok("rks.susun"), json({{"ditambah", 0}}));
  (void)lapor;
}

TEST_F(OperasiRks, PenempatanItemDanNomor) {
  pid = proyek("ck");
  const std::string b = bagian("PEKERJAAN ARSITEKTUR");
  const std::string cat = bebas(b, "Pengecatan dinding dalam"), plafon = bebas(b, "Plafon gipsum 9 mm");
  const std::string kaca = bebas(b, "Kaca polos 5 mm");
  ok("rks.susun");  // umum, cat, kusen, plafon
  // Deletes a clause that an item still matches, to show where such an item goes.
  ok("rks.hapus", {{"id", pasal_berkunci("plafon")["id"]}});
  // Without its own clause and without "lain", an automatic item has no clause.
  json d = ok("rks.daftar");
  ASSERT_EQ(d["tanpa_pasal"].size(), 1u);
  EXPECT_EQ(d["tanpa_pasal"][0]["id"], plafon);
  EXPECT_EQ(d["tanpa_pasal"][0]["kunci"], "plafon");

  // Once "lain" exists it takes in automatic items whose own clause is missing, here the ceiling
  // item.
  ok("rks.tambah", {{"kunci", "lain"}});
  // The blanks around title and text are there to be cut: the checks below expect "Pekerjaan
  // taman" and a text without the line break in front or the blank behind.
  const std::string sendiri = ok("rks.tambah", {{"judul", " Pekerjaan taman "}, {"isi", "\n- Rumput gajah mini \n"}})["id"];
  ok("rks.pasang", {{"item_id", cat}, {"pasal_id", sendiri}});
  ok("rks.pasang", {{"item_id", kaca}, {"pasal_id", ""}});
  d = ok("rks.daftar");
  // Each item lands by a different rule: paint by the stored choice, ceiling by the fallback to
  // "lain", and glass nowhere, although its clause "kusen" is in the list.
  EXPECT_EQ(susunan(), (std::vector<std::string>{"1 umum:Syarat umum pelaksanaan[]",
                                                 "2 cat:Pekerjaan pengecatan[]",
                                                 "3 kusen:Pekerjaan kusen, pintu, jendela, dan kaca[]",
                                                 "4 lain:Pekerjaan lain-lain[Plafon gipsum 9 mm;]",
                                                 "5 :Pekerjaan taman[Pengecatan dinding dalam;]"}));
  const json& taman = d["pasal"][4];
  EXPECT_EQ(taman["isi"], "- Rumput gajah mini");
  EXPECT_EQ(taman["bawaan"], false);
  // A clause of the user's own has no template text to be equal to, and is reported as changed
  // from the start.
  EXPECT_EQ(taman["diubah"], true);
  EXPECT_EQ(taman["item"][0]["otomatis"], false);
  // The key stays the automatic one even where the user chose the clause; "otomatis" tells which
  // of the two placed the item.
  EXPECT_EQ(taman["item"][0]["kunci"], "cat");
  ASSERT_EQ(d["tanpa_pasal"].size(), 1u);
  EXPECT_EQ(d["tanpa_pasal"][0]["id"], kaca);
  EXPECT_EQ(d["tanpa_pasal"][0]["otomatis"], false);
  EXPECT_EQ(d["tanpa_pasal"][0]["kunci"], "kusen");
  EXPECT_EQ(d["pasal"][3]["item"][0]["otomatis"], true);
  // The printed and workbook specifications: the same clauses, their items
  // by number and description, no list of the items left without one.
  json dokumen = d;
  // The expected document is made from the full list by taking away what the short form leaves
  // out, so both forms are held to the same clauses, order and numbers.
  dokumen.erase("tanpa_pasal");
  for (json& p : dokumen["pasal"])
    for (json& i : p["item"]) i = json{{"no", i["no"]}, {"uraian", i["uraian"]}};
  EXPECT_EQ(ok("rks.daftar", {{"bentuk", "dokumen"}}), dokumen);
  // "plafon" is back on offer, the others are not.
  std::vector<std::string> tersedia;
  for (const json& t : d["naskah_tersedia"]) tersedia.push_back(t["kunci"]);
  EXPECT_NE(std::find(tersedia.begin(), tersedia.end(), "plafon"), tersedia.end());
  EXPECT_EQ(std::find(tersedia.begin(), tersedia.end(), "lain"), tersedia.end());
  // In use are "umum", "cat", "kusen" and "lain"; the clause without a key takes nothing off the
  // offer.
  EXPECT_EQ(tersedia.size(), 18u - 4u);

  // Deleting the chosen clause returns its items to automatic placement and renumbers.
  ok("rks.hapus", {{"id", pasal_berkunci("cat")["id"]}});
  ok("rks.hapus", {{"id", sendiri}});
  // Counts stored clause ids only. The glass item keeps its choice of no clause, stored as NULL,
  // and so stays out of the list below.
  EXPECT_EQ(hitung("SELECT count(*) FROM rks_item WHERE pasal_id IS NOT NULL"), 0);
  EXPECT_EQ(susunan(), (std::vector<std::string>{"1 umum:Syarat umum pelaksanaan[]",
                                                 "2 kusen:Pekerjaan kusen, pintu, jendela, dan kaca[]",
                                                 "3 lain:Pekerjaan lain-lain[Pengecatan dinding dalam;Plafon gipsum 9 mm;]"}));
  EXPECT_EQ(pesan("rks.hapus", {{"id", sendiri}}), "Pasal tidak ditemukan.");
}

TEST_F(OperasiRks, DuaPasalBerkunciSamaDanBendaDiubahGanjil) {
  pid = proyek("ck");
  bebas(bagian("PEKERJAAN TANAH"), "Galian tanah pondasi");
  ok("rks.susun");
  const std::string kedua = "b0000000-0000-4000-8000-000000000001";
  // Written by SQL because rks.tambah refuses a key that is already in use. Position 50 puts it
  // behind the first "tanah", and the odd value 2 in diubah_pengguna is expected to read as not
  // changed.
  ASSERT_FALSE(jalankan_sql(db,
                            "INSERT INTO rks_pasal(id, proyek_id, kunci, judul, isi, urut, diubah_pengguna) "
                            "VALUES (?1, ?2, 'tanah', 'Tanah kedua', '', 50, 2)",
                            kedua, pid));
  json d = ok("rks.daftar");
  ASSERT_EQ(d["pasal"].size(), 3u);
  EXPECT_EQ(d["pasal"][1]["item"].size(), 1u);  // the first "tanah" in list order
  EXPECT_EQ(d["pasal"][2]["id"], kedua);
  // Automatic items go to one clause per key, so the second "tanah" stays empty instead of showing
  // the item twice.
  EXPECT_EQ(d["pasal"][2]["item"], json::array());
  EXPECT_EQ(d["pasal"][2]["diubah"], false);

  // A key of another field's template is no template clause here.
  const std::string asing = "b0000000-0000-4000-8000-000000000002";
  ASSERT_FALSE(jalankan_sql(db,
                            "INSERT INTO rks_pasal(id, proyek_id, kunci, judul, isi, urut) "
                            "VALUES (?1, ?2, 'galstr', 'Galian struktur', '', 60)",
                            asing, pid));
  // Whether a clause counts as a template clause is looked up in the project's own field: "galstr"
  // belongs to the road template and this is a "ck" project.
  EXPECT_EQ(ok("rks.daftar")["pasal"][3]["bawaan"], false);
  EXPECT_EQ(pesan("rks.kembalikan", {{"id", asing}}), "Pasal sendiri tidak punya naskah bawaan.");
}

TEST_F(OperasiRks, TambahPasal) {
  pid = proyek("ck");
  EXPECT_EQ(pesan("rks.tambah", {{"kunci", "galstr"}}), "Naskah tidak dikenal.");
  // Keys are compared exactly as sent; the leading blank is not cut, unlike the blanks around a
  // title.
  EXPECT_EQ(pesan("rks.tambah", {{"kunci", " beton"}}), "Naskah tidak dikenal.");
  EXPECT_EQ(pesan("rks.tambah", {{"judul", "  "}}), "Judul pasal wajib diisi.");
  EXPECT_EQ(pesan("rks.tambah", json::object()), "Judul pasal wajib diisi.");
  // With a key given, the title and text sent along are ignored and the template supplies both.
  const std::string beton = ok("rks.tambah", {{"kunci", "beton"}, {"judul", "Diabaikan"}, {"isi", "x"}})["id"];
  const json p = pasal_berkunci("beton");
  EXPECT_EQ(p["judul"], "Pekerjaan beton");
  EXPECT_EQ(p["isi"], naskah_rks_sektor("ck").pasal[7].isi);
  EXPECT_EQ(p["diubah"], false);
  // The position equals the clause's index in the template, the same 7 used to fetch its text
  // above.
  EXPECT_EQ(urut(beton), 7);
  EXPECT_EQ(pesan("rks.tambah", {{"kunci", "beton"}}), "Pasal ini sudah ada.");

  const std::string a = ok("rks.tambah", {{"judul", "Pekerjaan taman"}})["id"];
  const std::string b = ok("rks.tambah", {{"judul", "Pekerjaan pagar"}})["id"];
  // Own clauses start at 1000, far behind the template positions, and each further one is put one
  // higher.
  EXPECT_EQ(urut(a), 1000);
  EXPECT_EQ(urut(b), 1001);
  EXPECT_EQ(urut(ok("rks.tambah", {{"judul", "Pekerjaan gapura"}})["id"]), 1002);
}

TEST_F(OperasiRks, PindahDanSusunMengembalikanPasalSendiriKeBelakang) {
  pid = proyek("ck");
  bebas(bagian("PEKERJAAN PERSIAPAN"), "Pengukuran dan pemasangan bouwplank");
  ok("rks.susun");  // umum 0, persiapan 2
  const std::string taman = ok("rks.tambah", {{"judul", "Pekerjaan taman"}})["id"];
  const std::string umum = pasal_berkunci("umum")["id"];
  // A move swaps the positions of two neighbours and leaves the rest alone. From umum 0, persiapan
  // 2, taman 1000 this step gives taman 2 and persiapan 1000; the next, with the direction sent as
  // text, gives taman 0 and umum 2.
  ok("rks.pindah", {{"id", taman}, {"arah", -1}});
  ok("rks.pindah", {{"id", taman}, {"arah", "-1"}});
  EXPECT_EQ(urut(taman), 0);
  EXPECT_EQ(urut(umum), 2);
  ok("rks.pindah", {{"id", taman}, {"arah", -1}});  // already first: nothing changes
  EXPECT_EQ(urut(taman), 0);
  ok("rks.pindah", {{"id", taman}, {"arah", 0}});  // 0 moves down
  EXPECT_EQ(urut(taman), 2);
  ok("rks.pindah", {{"id", taman}});  // absent moves down
  EXPECT_EQ(urut(taman), 1000);
  ok("rks.pindah", {{"id", taman}});  // already last
  EXPECT_EQ(urut(taman), 1000);
  ok("rks.pindah", {{"id", taman}, {"arah", -0.5}});  // cut toward zero: down
  EXPECT_EQ(urut(taman), 1000);
  // Only the sign counts: -7 moves up one place, from 1000 to 2, and not seven.
  ok("rks.pindah", {{"id", taman}, {"arah", -7}});
  EXPECT_EQ(urut(taman), 2);
  EXPECT_EQ(ok("rks.susun"), json({{"ditambah", 0}}));
  // Composing puts template clauses back in template order and own clauses behind them, even when
  // it adds nothing.
  EXPECT_EQ(urut(taman), 1002);
  EXPECT_EQ(pesan("rks.pindah", {{"id", "tidak-ada"}}), "Data tidak ditemukan.");
  EXPECT_EQ(pesan("rks.pindah", json::object()), "Pasal wajib diisi.");
}

TEST_F(OperasiRks, UbahDanKembalikanNaskah) {
  pid = proyek("ck");
  bebas(bagian("PEKERJAAN BETON"), "Beton kolom praktis");
  ok("rks.susun");
  const std::string id = pasal_berkunci("beton")["id"];
  const double posisi = urut(id);

  // The request is refused as a whole: the text sent with the blank title is valid by itself but
  // must not be stored.
  EXPECT_EQ(pesan("rks.ubah", {{"id", id}, {"judul", " \t"}, {"isi", "Teks baru"}}), "Judul pasal wajib diisi.");
  EXPECT_EQ(pasal_berkunci("beton")["diubah"], false);
  EXPECT_EQ(pasal_berkunci("beton")["isi"], naskah_rks_sektor("ck").pasal[7].isi);

  // Trailing blanks and empty lines are cut, while the indent in front is kept because it belongs
  // to the first line of the text.
  EXPECT_EQ(ok("rks.ubah", {{"id", id}, {"isi", "  - Mutu beton fc 25 MPa\n\n \n"}}), json({{"ok", true}}));
  json p = pasal_berkunci("beton");
  EXPECT_EQ(p["isi"], "  - Mutu beton fc 25 MPa");
  EXPECT_EQ(p["diubah"], true);
  // "bawaan" says that a template text exists for the clause, so editing does not clear it;
  // "diubah" does the telling apart.
  EXPECT_EQ(p["bawaan"], true);
  ok("rks.ubah", {{"id", id}, {"judul", " Beton bertulang "}});
  EXPECT_EQ(pasal_berkunci("beton")["judul"], "Beton bertulang");
  // With neither title nor text there is nothing to change, and that is accepted without an error.
  EXPECT_EQ(ok("rks.ubah", {{"id", id}}), json({{"ok", true}}));
  EXPECT_EQ(pesan("rks.ubah", {{"id", "tidak-ada"}, {"judul", "X"}}), "Pasal tidak ditemukan.");

  // An edited clause survives the next compose.
  ok("rks.susun");
  EXPECT_EQ(pasal_berkunci("beton")["judul"], "Beton bertulang");

  // Moves the clause away from its template position first; otherwise a reset that also restored
  // the position would go unnoticed.
  ok("rks.pindah", {{"id", id}, {"arah", -1}});
  const double pindah = urut(id);
  EXPECT_NE(pindah, posisi);
  EXPECT_EQ(ok("rks.kembalikan", {{"id", id}}), json({{"ok", true}}));
  p = pasal_berkunci("beton");
  EXPECT_EQ(p["judul"], "Pekerjaan beton");
  EXPECT_EQ(p["isi"], naskah_rks_sektor("ck").pasal[7].isi);
  EXPECT_EQ(p["diubah"], false);
  EXPECT_EQ(urut(id), pindah);  // the position is not restored

  const std::string sendiri = ok("rks.tambah", {{"judul", "Pekerjaan taman"}})["id"];
  EXPECT_EQ(pesan("rks.kembalikan", {{"id", sendiri}}), "Pasal sendiri tidak punya naskah bawaan.");
  EXPECT_EQ(pesan("rks.kembalikan", {{"id", "tidak-ada"}}), "Pasal tidak ditemukan.");
  EXPECT_EQ(pesan("rks.kembalikan", json::object()), "Pasal wajib diisi.");
}

TEST_F(OperasiRks, PasangItem) {
  pid = proyek("ck");
  const std::string item = bebas(bagian("PEKERJAAN TANAH"), "Urugan pasir bawah lantai");
  ok("rks.susun");
  const std::string umum = pasal_berkunci("umum")["id"];
  // Tells three states apart: a row with a clause id, a row holding NULL (no clause wanted), and
  // no row at all (automatic placement).
  auto pilihan = [&]() -> std::string {
    Kueri q(db, "SELECT coalesce(pasal_id, 'NULL') FROM rks_item WHERE item_id = ?1");
    q.ikat(1, item);
    return q.baris() ? q.teks(0) : "tidak ada";
  };
  ok("rks.pasang", {{"item_id", item}, {"pasal_id", umum}});
  EXPECT_EQ(pilihan(), umum);
  struct Kasus {
    json pasal_id;
    const char* hasil;
  };
  // A value that is not text is treated like the empty string and stores NULL. A JSON null is
  // treated like an absent field and removes the row.
  for (const Kasus& k : {Kasus{"", "NULL"}, Kasus{json(3), "NULL"}, Kasus{json(true), "NULL"},
                         Kasus{json::object(), "NULL"}, Kasus{nullptr, "tidak ada"}}) {
    // Puts the item back under "umum" before each case, so that the result cannot be left over
    // from the case before.
    ok("rks.pasang", {{"item_id", item}, {"pasal_id", umum}});
    ok("rks.pasang", {{"item_id", item}, {"pasal_id", k.pasal_id}});
    EXPECT_EQ(pilihan(), k.hasil) << k.pasal_id;
  }
  ok("rks.pasang", {{"item_id", item}, {"pasal_id", umum}});
  ok("rks.pasang", {{"item_id", item}});
  EXPECT_EQ(pilihan(), "tidak ada");

  // A clause of another project is not this project's clause.
  const std::string pid_ini = pid;
  // The helpers follow pid, so switching it for a moment creates the clause in a second project;
  // it has to be set back before the checks.
  pid = proyek("ck");
  const std::string asing = ok("rks.tambah", {{"judul", "Pasal proyek lain"}})["id"];
  pid = pid_ini;
  EXPECT_EQ(pesan("rks.pasang", {{"item_id", item}, {"pasal_id", asing}}), "Pasal tidak ditemukan.");
  EXPECT_EQ(pesan("rks.pasang", {{"item_id", "tidak-ada"}, {"pasal_id", umum}}), "Pekerjaan tidak ditemukan.");
  EXPECT_EQ(pesan("rks.pasang", {{"pasal_id", umum}}), "Pekerjaan wajib diisi.");
  EXPECT_EQ(pesan("rks.ubah", {{"id", asing}, {"judul", "X"}}), "Pasal tidak ditemukan.");
  EXPECT_EQ(pesan("rks.hapus", {{"id", asing}}), "Pasal tidak ditemukan.");

  // Deleting the item deletes its stored choice.
  ok("rks.pasang", {{"item_id", item}, {"pasal_id", ""}});
  // The stored choice is one with NULL in it, so the count also covers rows that point to no
  // clause.
  ok("item.hapus", {{"id", item}});
  EXPECT_EQ(hitung("SELECT count(*) FROM rks_item"), 0);
}

// ---------------------------------------------------------------- with the session

TEST(SesiRks, UrungkanDanLabel) {
  // Declared before the session so that it is destroyed after it; the session works in this folder
  // until its end.
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Kantor Desa Sukamaju"}, {"paksa", true}});
  const std::string b = uji::panggil(*k, "bagian.tambah", {{"nama", "PEKERJAAN PERSIAPAN"}})["id"];
  uji::panggil(*k, "item.tambah",
               {{"bagian_id", b}, {"uraian", "Papan nama proyek"}, {"satuan", "bh"}, {"volume", 1}, {"hs_manual", 750000}});
  // The two clauses are "umum" and "persiapan", which makes index 1 below the clause of the
  // name-board item.
  EXPECT_EQ(uji::panggil(*k, "rks.susun"), json({{"ditambah", 2}}));
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Susun RKS dari RAB");
  const std::string id = uji::panggil(*k, "rks.daftar")["pasal"][1]["id"];
  uji::panggil(*k, "rks.ubah", {{"id", id}, {"judul", "Persiapan lapangan"}});
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Ubah naskah RKS");
  // A failed operation leaves no undo entry behind.
  EXPECT_EQ(uji::panggil_gagal(*k, "rks.tambah", {{"kunci", "tidak-ada"}}), "Naskah tidak dikenal.");
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Ubah naskah RKS");

  // Undo goes back one operation at a time and answers with the label of the step it took back:
  // first the title returns, then the composed clauses disappear.
  EXPECT_EQ(uji::panggil(*k, "urungkan")["label"], "Ubah naskah RKS");
  EXPECT_EQ(uji::panggil(*k, "rks.daftar")["pasal"][1]["judul"], "Pekerjaan persiapan");
  EXPECT_EQ(uji::panggil(*k, "urungkan")["label"], "Susun RKS dari RAB");
  EXPECT_EQ(uji::panggil(*k, "rks.daftar")["pasal"], json::array());
}

}  // namespace
