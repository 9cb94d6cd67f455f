/*
 * Drives the project operations by name, as the application does, and checks both the answers and
 * what is stored. The first suite works on a bare in-memory database: it creates, changes, opens,
 * lists and deletes projects through one dispatcher, and uses direct SQL where a state cannot be
 * reached that way. The next suite adds sections and items and checks that a recalculation sends
 * an item the caller already holds as its fingerprint alone. The last suite repeats that check on
 * a full application state built from a template for each edition.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include "sesi/operasi.h"
#include "berkas/proyek_op.h"
#include "dasar/skema.h"
#include "rab/rab.h"

using namespace inti;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own empty database
// and no rows carry over.
class ProyekUji : public ::testing::Test {
 protected:
  Db db = uji::db_memori();
  // The schema step returns something that tests true on failure, hence ASSERT_FALSE. Every
  // operation below needs the tables it creates.
  void SetUp() override { ASSERT_FALSE(siapkan_skema(db)); }

  HasilOperasi op(std::string_view nama, const json& args) { return jalankan_operasi(db, nama, args); }
  // Returns the new project's id. ASSERT macros only work in functions returning void, so a
  // failure is recorded with EXPECT and an empty id goes back; the test then runs on.
  std::string buat(json args) {
    auto h = op("proyek.buat", args);
    EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
    return h.ok() ? (*h)["id"].get<std::string>() : std::string();
  }
  // Reads the row back through proyek.buka rather than by SQL, so a comparison covers both what
  // was stored and how it is turned into JSON. Gives JSON null on failure.
  json baris(const std::string& id) {
    auto h = op("proyek.buka", {{"id", id}});
    EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
    return h.ok() ? (*h)["proyek"] : json();
  }
  // Yields -1 when the query gives no row, so a broken query cannot pass for an empty table.
  int64_t jumlah_proyek() {
    Kueri q(db, "SELECT count(*) FROM proyek");
    return q.baris() ? q.bulat(0) : -1;
  }
};

TEST_F(ProyekUji, BuatDenganNamaSajaMemakaiBawaan) {
  std::string id = buat({{"nama", "  Puskesmas Cibeber  "}});
  EXPECT_EQ(id.size(), 36u);
  json p = baris(id);
  EXPECT_EQ(p["nama"], "Puskesmas Cibeber");
  EXPECT_EQ(p["jenis"], "pemerintah");
  EXPECT_EQ(p["sektor"], "ck");
  EXPECT_EQ(p["oh"], 10.0);
  EXPECT_EQ(p["ppn"], 11.0);
  EXPECT_EQ(p["rhs"], 0.0);
  // A year or index not given is JSON null, while the text fields below come back as empty
  // strings; callers must tell the two apart.
  EXPECT_EQ(p["tahun"], nullptr);
  EXPECT_EQ(p["ikk"], nullptr);
  EXPECT_EQ(p["provinsi"], "");
  EXPECT_EQ(p["lokasi"], "");
  EXPECT_EQ(p["dibuat"], p["diubah"]);
  // A new key in the project's JSON fails here although no line above names it, so this count has
  // to grow along with the row.
  EXPECT_EQ(p.size(), 15u);
}

TEST_F(ProyekUji, BuatMenolakIsianSalahSebelumMenulis) {
  // A missing, blank or non-text name gives one and the same message. Kind and sector are matched
  // exactly, so "Pemerintah" and "CK" are refused for their capitals alone. Only the last row gets
  // past these checks and fails later.
  const std::pair<json, const char*> kasus[] = {
      {json::object(), "Nama proyek wajib diisi."},
      {{{"nama", "   "}}, "Nama proyek wajib diisi."},
      {{{"nama", 12}}, "Nama proyek wajib diisi."},
      {{{"nama", "A"}, {"jenis", "Pemerintah"}}, "Jenis proyek tidak dikenal."},
      {{{"nama", "A"}, {"sektor", "CK"}}, "Sektor tidak dikenal."},
      {{{"nama", "A"}, {"contoh", "tidak-ada"}}, "Contoh proyek tidak ditemukan."},
  };
  for (const auto& [args, pesan] : kasus) {
    auto h = op("proyek.buat", args);
    ASSERT_FALSE(h.ok()) << args;
    EXPECT_EQ(h.pesan(), pesan) << args;
  }
  // The failed template step rolled the inserted row back.
  EXPECT_EQ(jumlah_proyek(), 0);
}

TEST_F(ProyekUji, BuatMembacaAngkaDanTeks) {
  struct Kasus {
    json tahun;
    json harap;
  };
  // Text digits are read as a number, fractions are cut toward zero (-3.7 gives -3, where rounding
  // down would give -4), and a number too large for 64 bits stops at INT64_MAX instead of
  // wrapping.
  for (const Kasus& k : {Kasus{"2026", 2026}, Kasus{2026.9, 2026}, Kasus{-3.7, -3}, Kasus{1e30, INT64_MAX}}) {
    std::string id = buat({{"nama", "A"}, {"tahun", k.tahun}});
    EXPECT_EQ(baris(id)["tahun"], k.harap) << k.tahun;
  }
  // A year that is no number is refused, not stored as empty.
  EXPECT_FALSE(op("proyek.buat", {{"nama", "A"}, {"tahun", "abc"}}).ok());
  // Numbers may come as text with a decimal comma: "104,5" is stored as 104.5 and "12" as 12.0.
  // The blanks around the location are trimmed.
  std::string id = buat({{"nama", "A"}, {"jenis", "swasta"}, {"sektor", "sda"}, {"lokasi", " Kab. Antah "},
                         {"provinsi", "Jawa Barat"}, {"ikk", "104,5"}, {"oh", 12}, {"ppn", "12"}, {"rhs", 100},
                         {"pemilik", "Dinas PUPR"}});
  json p = baris(id);
  EXPECT_EQ(p["jenis"], "swasta");
  EXPECT_EQ(p["sektor"], "sda");
  EXPECT_EQ(p["lokasi"], "Kab. Antah");
  EXPECT_EQ(p["provinsi"], "Jawa Barat");  // the city is not listed, the sent province stays
  EXPECT_EQ(p["ikk"], 104.5);
  EXPECT_EQ(p["oh"], 12.0);
  EXPECT_EQ(p["ppn"], 12.0);
  EXPECT_EQ(p["rhs"], 100.0);
  EXPECT_EQ(p["pemilik"], "Dinas PUPR");
}

TEST_F(ProyekUji, UbahPerKunci) {
  std::string id = buat({{"nama", "Awal"}});
  struct Kasus {
    json args;
    const char* kolom;
    json harap;  // the stored value, or the failure message as text when `gagal`
    bool gagal = false;
  };
  // The rows run in order on one project, so position matters: the unlisted city expects an empty
  // province while none has been set yet. The percentage limit is inclusive, 100 passing and 100.5
  // failing. Empty text or null clears ikk, which may be empty, but is refused for ppn and oh. The
  // name is trimmed, whereas " swasta" with its leading blank is refused.
  const Kasus kasus[] = {
      {{{"nama", "  Gedung Kantor  "}}, "nama", "Gedung Kantor"},
      {{{"nama", " \t "}}, "nama", "Nama proyek wajib diisi.", true},
      {{{"nama", 5}}, "nama", "Nama harus berupa teks, bukan angka 5. Tidak ada yang diubah.", true},
      {{{"jenis", " swasta"}}, "jenis", "Jenis proyek: pemerintah, swasta, atau subkon.", true},
      {{{"jenis", "swasta"}}, "jenis", "swasta"},
      {{{"pemilik", "  "}}, "pemilik", ""},
      {{{"lokasi", "Kab. Tidak Terdaftar"}}, "provinsi", ""},
      {{{"lokasi", " Kota Bandung "}}, "provinsi", "Jawa Barat"},
      {{{"ppn", 100}}, "ppn", 100.0},
      {{{"ppn", 100.5}}, "ppn", "Persentase harus antara 0 dan 100.", true},
      {{{"ppn", ""}}, "ppn", "Isian angka tidak valid.", true},
      {{{"oh", -1}}, "oh", "Persentase harus antara 0 dan 100.", true},
      {{{"oh", nullptr}}, "oh", "Isian angka tidak valid.", true},
      {{{"rhs", 1000}}, "rhs", 1000.0},
      {{{"rhs", -5}}, "rhs", "Pembulatan harga satuan tidak boleh negatif.", true},
      {{{"ikk", "98,25"}}, "ikk", 98.25},
      {{{"ikk", 250}}, "ikk", 250.0},
      {{{"ikk", nullptr}}, "ikk", nullptr},
      {{{"ikk", 101}}, "ikk", 101.0},
      {{{"ikk", ""}}, "ikk", nullptr},
      {{{"ikk", -0.5}}, "ikk", "IKK harus antara 0 dan 1.000.", true},
      {{{"tahun", "2025"}}, "tahun", 2025},
      {{{"tahun", 2025.9}}, "tahun", 2025},
      {{{"tahun", "bukan angka"}},
       "tahun",
       "Tahun bukan satu angka yang jelas: \"bukan angka\". Tulis angka seperti 1.250,5 atau 0,025; kosongkan untuk "
       "menghapus nilai yang boleh kosong.",
       true},
  };
  for (const auto& k : kasus) {
    json args = k.args;
    args["id"] = id;
    auto h = op("proyek.ubah", args);
    if (k.gagal) {
      ASSERT_FALSE(h.ok()) << k.args;
      // For a refused row `harap` holds the whole message, so any change of wording has to be made
      // in the table too.
      EXPECT_EQ(h.pesan(), k.harap.get<std::string>()) << k.args;
      continue;
    }
    ASSERT_TRUE(h.ok()) << k.args << ": " << h.pesan();
    // The answer carries no project data, so the stored value has to be read back separately. For
    // the location rows the column checked is the province, which the operation derives from the
    // city.
    EXPECT_EQ(*h, (json{{"ok", true}}));
    EXPECT_EQ(baris(id)[k.kolom], k.harap) << k.args;
  }
}

// A listed place (Kota Medan) is kept with its province and its table index
// stands over a typed one; a place the table lacks takes the typed index;
// choosing a province alone keeps it too, and only a place listed under
// another province gives way.
TEST_F(ProyekUji, LokasiTanpaIkkDanProvinsiTersimpan) {
  std::string id = buat({{"nama", "Saluran Drainase Medan Johor"}});
  struct Kasus {
    json args;
    const char* lokasi;
    const char* provinsi;
    json ikk_efektif;
  };
  // Each row builds on the state left by those before it. The typed 104.5 is stored in the second
  // row but stays hidden behind Kota Medan's 93.52; choosing Aceh drops that city, and 104.5 comes
  // into force. Kab. Antah is not in the table, so a new province leaves it in place. In the last
  // row Kota Bandung brings its own province, overriding the Aceh sent with it, and its own index,
  // 119.75.
  const Kasus kasus[] = {
      {{{"lokasi", "Kota Medan"}}, "Kota Medan", "Sumatera Utara", 93.52},
      {{{"ikk", "104,5"}}, "Kota Medan", "Sumatera Utara", 93.52},
      {{{"provinsi", " Sumatera Utara "}}, "Kota Medan", "Sumatera Utara", 93.52},
      {{{"provinsi", "Aceh"}}, "", "Aceh", 104.5},
      {{{"lokasi", "Kab. Antah"}, {"provinsi", "Aceh"}}, "Kab. Antah", "Aceh", 104.5},
      {{{"provinsi", "Jawa Barat"}}, "Kab. Antah", "Jawa Barat", 104.5},
      {{{"lokasi", "Kota Bandung"}, {"provinsi", "Aceh"}}, "Kota Bandung", "Jawa Barat", 119.75},
  };
  for (const auto& k : kasus) {
    json args = k.args;
    args["id"] = id;
    auto h = op("proyek.ubah", args);
    ASSERT_TRUE(h.ok()) << k.args << ": " << h.pesan();
    // The effective index stands beside the project in this answer, not inside its row, so the
    // whole answer is needed here.
    auto b = op("proyek.buka", {{"id", id}});
    ASSERT_TRUE(b.ok()) << b.pesan();
    EXPECT_EQ((*b)["proyek"]["lokasi"], k.lokasi) << k.args;
    EXPECT_EQ((*b)["proyek"]["provinsi"], k.provinsi) << k.args;
    EXPECT_EQ((*b)["ikk_efektif"], k.ikk_efektif) << k.args;
  }
  // Created there directly, with an index typed as well: the table's stands.
  std::string medan = buat({{"nama", "B"}, {"lokasi", "Kota Medan"}, {"ikk", 104.5}});
  auto b = op("proyek.buka", {{"id", medan}});
  ASSERT_TRUE(b.ok()) << b.pesan();
  EXPECT_EQ((*b)["proyek"]["provinsi"], "Sumatera Utara");
  EXPECT_EQ((*b)["ikk_efektif"], 93.52);
}

TEST_F(ProyekUji, UbahHanyaIdTetapMenandaiWaktu) {
  std::string id = buat({{"nama", "A"}});
  // Plants a stamp that cannot be mistaken for a fresh one. Comparing with the creation time
  // instead could fail when both calls fall in the same instant.
  uji::exec(db, "UPDATE proyek SET diubah = '1'");
  ASSERT_TRUE(op("proyek.ubah", {{"id", id}}).ok());
  EXPECT_NE(baris(id)["diubah"], "1");
  EXPECT_EQ(op("proyek.ubah", {{"id", "tidak-ada"}, {"nama", "X"}}).pesan(), "Proyek tidak ditemukan.");
  EXPECT_EQ(op("proyek.ubah", {{"nama", "X"}}).pesan(), "Proyek wajib diisi.");
}

TEST_F(ProyekUji, UbahGagalSetelahLangkahAwalTidakMembatalkanSendiri) {
  std::string id = buat({{"nama", "A"}});
  // The name is written before the bad kind is reached, so the keys are applied one after another
  // and not all checked first. Creation differs: there a late failure leaves no row.
  EXPECT_FALSE(op("proyek.ubah", {{"id", id}, {"nama", "B"}, {"jenis", "lain"}}).ok());
  // Undoing that is the write wrapper's job, not the operation's.
  EXPECT_EQ(baris(id)["nama"], "B");
}

TEST_F(ProyekUji, BukaHitungDaftarHapus) {
  std::string id = buat({{"nama", "A"}, {"ppn", 12}});
  auto buka = op("proyek.buka", {{"id", id}});
  ASSERT_TRUE(buka.ok());
  // The four keys are proyek, rab, ikk_efektif and pustaka_ada. The count is taken before the
  // lookups because operator[] on a non-const json inserts a missing key as null.
  EXPECT_EQ(buka->size(), 4u);
  EXPECT_EQ((*buka)["ikk_efektif"], nullptr);
  EXPECT_TRUE((*buka)["pustaka_ada"].is_boolean());
  const json rab = (*buka)["rab"];
  // Opening a project embeds the same estimate that proyek.hitung returns on its own, so a change
  // to one answer must reach the other.
  EXPECT_EQ(rab, *op("proyek.hitung", {{"id", id}}));
  EXPECT_EQ(rab["jumlah_item"], 0);
  EXPECT_EQ(rab["total"], 0.0);
  EXPECT_EQ(rab["ppn_persen"], 12.0);
  EXPECT_EQ(rab["terbilang"], "Nol rupiah");

  for (const char* nama : {"proyek.buka", "proyek.hitung", "proyek.hapus"}) {
    EXPECT_EQ(op(nama, json::object()).pesan(), "Proyek wajib diisi.") << nama;
    // For an unknown id this test fixes the answer of opening and deleting only; proyek.hitung is
    // checked just for a missing id.
    if (std::string_view(nama) != "proyek.hitung") {
      EXPECT_EQ(op(nama, {{"id", "tidak-ada"}}).pesan(), "Proyek tidak ditemukan.") << nama;
    }
  }

  std::string lain = buat({{"nama", "B"}});
  // Sets the change stamps by hand, since two projects made in quick succession could share one.
  // With '5' against '9' the second project must be listed first: latest change on top.
  uji::exec(db, ("UPDATE proyek SET diubah = '5' WHERE id = '" + id + "'").c_str());
  uji::exec(db, ("UPDATE proyek SET diubah = '9', arsip = 0 WHERE id = '" + lain + "'").c_str());
  auto daftar = op("proyek.daftar", json::object());
  ASSERT_TRUE(daftar.ok());
  ASSERT_EQ(daftar->size(), 2u);
  EXPECT_EQ((*daftar)[0]["id"], lain);
  EXPECT_EQ((*daftar)[0]["total"], 0.0);
  EXPECT_EQ((*daftar)[0]["jumlah_item"], 0);
  uji::exec(db, "UPDATE proyek SET arsip = 1");
  // Archived projects drop out of the list, and a list with nothing in it is an empty array, not
  // null.
  EXPECT_EQ(*op("proyek.daftar", json::object()), json::array());

  // Gives the project a child row, so the delete below can show that it takes dependent rows
  // along.
  uji::exec(db,
            ("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b1', '" + id +
             "', 1, 'Persiapan', '1', '1')")
                .c_str());
  ASSERT_TRUE(op("proyek.hapus", {{"id", id}}).ok());
  Kueri q(db, "SELECT count(*) FROM bagian");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.bulat(0), 0);  // the section went with its project
  // The other project is still there although archived: this count looks at every row, unlike the
  // list.
  EXPECT_EQ(jumlah_proyek(), 1);
}

TEST_F(ProyekUji, BarisProyekJsonDanKepala) {
  // Plain SQL gets around the checks of the operations. SQLite keeps 'sepuluh' as text when it
  // cannot be converted to the column's type, which yields a row whose figure cannot be read. The
  // first row leaves out sektor and oh, so the schema's defaults fill them.
  uji::exec(db,
            "INSERT INTO proyek(id, nama, dibuat, diubah, ikk, tahun) VALUES ('p1', 'Jembatan', '1', '2', NULL, NULL);"
            "INSERT INTO proyek(id, nama, dibuat, diubah, oh) VALUES ('p2', 'Rusak', '1', '2', 'sepuluh');");
  // The row reader is handed a query that selects exactly KOLOM_PROYEK; the column list and the
  // reader have to change together.
  Kueri q(db, "SELECT " + std::string(KOLOM_PROYEK) + " FROM proyek WHERE id = 'p1'");
  ASSERT_TRUE(q.baris());
  auto b = baris_proyek_json(q);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ((*b)["ikk"], nullptr);
  EXPECT_EQ((*b)["tahun"], nullptr);
  EXPECT_EQ((*b)["diubah"], "2");
  auto rusak = op("proyek.buka", {{"id", "p2"}});
  ASSERT_FALSE(rusak.ok());
  // rfind with position 0 tests for a prefix. The rest of the message is left open.
  EXPECT_EQ(rusak.pesan().rfind("Galat database: ", 0), 0u);

  auto k = muat_proyek(db, "p1");
  ASSERT_TRUE(k.ok());
  // These two values were not inserted; they show the defaults of the schema itself, the same as
  // those a project gets through proyek.buat.
  EXPECT_EQ(k->sektor, "ck");
  EXPECT_EQ(k->oh, 10.0);
  // Where the JSON row shows null, the loaded struct has an empty optional.
  EXPECT_FALSE(k->ikk.has_value());
  EXPECT_EQ(muat_proyek(db, "p9").pesan(), "Proyek tidak ditemukan.");
}

TEST_F(ProyekUji, InfoTanpaProyek) {
  auto info = op("info", json::object());
  ASSERT_TRUE(info.ok());
  EXPECT_EQ((*info)["versi"], "3.2.0");
  const json& s = (*info)["sektor"];
  ASSERT_EQ(s.size(), 3u);
  // `pustaka` is compared with itself, so its value is left open; the id, the name and the absence
  // of further keys are what this line fixes.
  EXPECT_EQ(s[0], (json{{"id", "ck"}, {"nama", "Cipta Karya"}, {"pustaka", s[0]["pustaka"]}}));
  EXPECT_EQ(s[1]["id"], "bm");
  EXPECT_EQ(s[1]["nama"], "Bina Marga");
  EXPECT_EQ(s[2]["id"], "sda");
  EXPECT_EQ(s[2]["nama"], "Sumber Daya Air");
  EXPECT_TRUE((*info)["contoh"].is_array());
}

}  // namespace

namespace {

// Adds sections and items to a project made in SetUp. The calls go through the base fixture's
// helpers, with `pid` naming the project.
class HitungDikenalUji : public uji::UjiProyek {
 protected:
  void SetUp() override { buat("Rehabilitasi Gedung SD Negeri 3 Sleman", "Kabupaten Sleman", "ck"); }
  // With volume 1 and a price set by hand, an item's amount equals `harga`, which keeps the
  // expected totals easy to work out.
  std::string item(const std::string& bagian_id, const std::string& uraian, double harga) {
    return ok("item.tambah", {{"bagian_id", bagian_id}, {"uraian", uraian}, {"satuan", "ls"}, {"volume", 1},
                              {"hs_manual", harga}})["id"];
  }
  // Takes its arguments by value, so adding the id does not alter the caller's object.
  json hitung(json args = json::object()) {
    args["id"] = pid;
    return ok("proyek.hitung", args);
  }
  // Flattens the sections into one list, keeping section order and then item order, so an index
  // here matches the order in which the tests added the items.
  std::vector<json> item_rab(const json& rab) {
    std::vector<json> hasil;
    for (const json& b : rab["bagian"])
      for (const json& it : b["item"]) hasil.push_back(it);
    return hasil;
  }
};

// Items the caller holds unchanged come back as their fingerprint alone; a
// changed item comes back whole with a new one; everything else is as without.
TEST_F(HitungDikenalUji, ItemYangDikenalHanyaTandanya) {
  std::string b = ok("bagian.tambah", {{"nama", "Pekerjaan Persiapan"}})["id"];
  std::string mob = item(b, "Mobilisasi dan demobilisasi", 2500000);
  std::string papan = item(b, "Papan nama proyek", 750000);

  const json biasa = hitung();
  // An empty list is not the same as leaving the key out: it says the caller holds nothing yet, so
  // each item comes whole and also carries its fingerprint.
  const json awal = hitung({{"dikenal", json::array()}});
  auto it_awal = item_rab(awal);
  ASSERT_EQ(it_awal.size(), 2u);
  std::vector<std::string> tanda;
  // Works on a copy, since the fingerprint is erased before comparing with the plain answer. It
  // has been pushed by then, so tanda.size() - 1 is the index of the current item.
  for (json it : it_awal) {
    ASSERT_TRUE(it["tanda"].is_string());
    tanda.push_back(it["tanda"]);
    it.erase("tanda");
    EXPECT_EQ(it, item_rab(biasa)[tanda.size() - 1]);
  }
  EXPECT_NE(tanda[0], tanda[1]);

  ok("item.ubah", {{"id", mob}, {"volume", 2}});
  // Both old fingerprints are sent, but the first no longer fits its item: with volume 2 the
  // amount is 2 x 2,500,000 = 5,000,000.
  const json kini = hitung({{"dikenal", tanda}});
  auto it_kini = item_rab(kini);
  ASSERT_EQ(it_kini.size(), 2u);
  EXPECT_EQ(it_kini[0]["id"], mob);
  EXPECT_EQ(it_kini[0]["jumlah"], 5000000.0);
  EXPECT_NE(it_kini[0]["tanda"], tanda[0]);
  // The known item keeps its place in the list as an object holding only its fingerprint, so the
  // caller can put its own copy back in the same position.
  EXPECT_EQ(it_kini[1], json({{"tanda", tanda[1]}}));
  // Sections and totals are whole.
  EXPECT_EQ(kini["total"], hitung()["total"]);
  // 5,000,000 + 750,000: the section's sum still counts the item that was not sent whole.
  EXPECT_EQ(kini["bagian"][0]["jumlah"], 5750000.0);
  (void)papan;

  EXPECT_EQ(pesan("proyek.hitung", {{"id", pid}, {"dikenal", "semua"}}), "Daftar tanda pekerjaan tidak valid.");
  // Null counts as the key being left out, so no fingerprints are added, while any other text such
  // as "semua" above is refused.
  EXPECT_EQ(hitung({{"dikenal", nullptr}}), hitung());
}

// Any change the caller would see gives the item a new fingerprint, down to
// one letter or the last bit of a figure; its neighbour keeps its own.
TEST_F(HitungDikenalUji, SetiapPerubahanMengubahTanda) {
  std::string b = ok("bagian.tambah", {{"nama", "Pekerjaan Persiapan"}})["id"];
  std::string mob = item(b, "Mobilisasi dan demobilisasi", 2500000);
  item(b, "Papan nama proyek", 750000);
  // The changes pile up on one item. nextafter gives the smallest double above 1, a difference
  // that a figure rounded for display would lose. The last row puts all four fields back at once,
  // which the final check relies on.
  const json perubahan[] = {
      {{"uraian", "Mobilisasi dan demobilisasl"}},
      {{"satuan", "Ls"}},
      {{"volume", std::nextafter(1.0, 2.0)}},
      {{"hs_manual", 2500001}},
      {{"uraian", "Mobilisasi dan demobilisasi"}, {"satuan", "ls"}, {"volume", 1}, {"hs_manual", 2500000}},
  };
  const json pertama = item_rab(hitung({{"dikenal", json::array()}}))[0]["tanda"];
  json terakhir;
  for (const json& ubah : perubahan) {
    // Read afresh on every turn, because the previous change has already replaced the first item's
    // fingerprint.
    const auto awal = item_rab(hitung({{"dikenal", json::array()}}));
    json args = ubah;
    args["id"] = mob;
    ok("item.ubah", args);
    // Two plain strings in inner braces become a JSON array, not a key and value, since an object
    // needs each element to be a pair itself.
    const auto kini = item_rab(hitung({{"dikenal", {awal[0]["tanda"], awal[1]["tanda"]}}}));
    SCOPED_TRACE(ubah.dump());
    // Only an item sent whole has an id, so this tells it from a bare fingerprint.
    ASSERT_TRUE(kini[0].contains("id"));
    EXPECT_NE(kini[0]["tanda"], awal[0]["tanda"]);
    EXPECT_EQ(kini[1], json({{"tanda", awal[1]["tanda"]}}));
    terakhir = kini[0]["tanda"];
  }
  // Back to where it began, the item has its first fingerprint again.
  EXPECT_EQ(terakhir, pertama);
}

}  // namespace

namespace {

// On every edition's template the screen's answer is the plain estimate item
// for item, each with the fingerprint of exactly what it sends.
class TandaContoh : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(TandaContoh, TandaDariCatatanSamaDenganTandaDokumen) {
  const auto [edisi, contoh] = GetParam();
  uji::FolderSementara folder;
  auto k = uji::keadaan(edisi, folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Contoh"}, {"lokasi", "Kota Bandung"}, {"contoh", contoh}, {"paksa", true}});
  // The document as built, not read back from the answer's text (which
  // turns the engine's signed whole numbers into unsigned ones).
  auto dok = hitung_rab(k->sesi.isi.proyek->koneksi, k->sesi.isi.proyek->proyek_id);
  ASSERT_TRUE(dok.ok()) << dok.pesan();
  const json biasa = *dok;
  const json layar = uji::panggil(*k, "proyek.hitung", {{"dikenal", json::array()}});
  // The loops below index both answers with the same numbers, so differing lengths must stop the
  // test here.
  ASSERT_EQ(layar["bagian"].size(), biasa["bagian"].size());
  // Runs on across all sections, unlike `i`, which starts again in each.
  std::size_t n = 0;
  for (std::size_t b = 0; b < biasa["bagian"].size(); ++b) {
    const json& item = biasa["bagian"][b]["item"];
    ASSERT_EQ(layar["bagian"][b]["item"].size(), item.size());
    for (std::size_t i = 0; i < item.size(); ++i, ++n) {
      json it = layar["bagian"][b]["item"][i];
      const std::string tanda = it["tanda"];
      it.erase("tanda");
      EXPECT_EQ(it, item[i]);
      // Works the fingerprint out a second time from the finished document's item; both routes
      // must agree, or a caller's stored fingerprints would stop matching.
      EXPECT_EQ(tanda, tanda_item(item[i])) << item[i]["no"];
    }
  }
  // Without this, a template that came out empty would pass every loop above without a single
  // comparison.
  EXPECT_GT(n, 10u);
  // Asked again with every fingerprint, nothing is sent whole.
  json dikenal = json::array();
  for (const json& b : layar["bagian"])
    for (const json& it : b["item"]) dikenal.push_back(it["tanda"]);
  const json lagi = uji::panggil(*k, "proyek.hitung", {{"dikenal", dikenal}});
  // One key means the fingerprint alone, so no item's content was repeated.
  for (const json& b : lagi["bagian"])
    for (const json& it : b["item"]) EXPECT_EQ(it.size(), 1u) << it;
  // After an edit of one item, that item alone.
  uji::panggil(*k, "item.ubah", {{"id", biasa["bagian"][0]["item"][0]["id"]}, {"volume", 123.456}});
  uji::panggil(*k, "berkas.status");
  EXPECT_EQ(uji::panggil(*k, "proyek.hitung")["bagian"][0]["item"][0]["volume"], 123.456);
  std::size_t utuh = 0;
  // `dikenal` still holds the fingerprints from before the edit; the edited item's is out of date,
  // so that item alone comes back with more than one key.
  const json sesudah = uji::panggil(*k, "proyek.hitung", {{"dikenal", dikenal}});
  for (const json& b : sesudah["bagian"])
    for (const json& it : b["item"]) utuh += it.size() > 1;
  EXPECT_EQ(utuh, 1u);
  // Both `layar` and `biasa` date from before the edit, so their totals can be compared. The
  // sections are taken out because their items differ by the added fingerprints.
  json tanpa_bagian = layar;
  tanpa_bagian.erase("bagian");
  for (const auto& [kunci, nilai] : tanpa_bagian.items()) EXPECT_EQ(nilai, biasa[kunci]) << kunci;
}

// Each pair is an edition's code and one template belonging to it; a further edition is covered by
// adding its pair here.
INSTANTIATE_TEST_SUITE_P(Edisi, TandaContoh,
                         ::testing::Values(std::pair{"ck", "r1"}, std::pair{"bm", "bm-jbl"},
                                           std::pair{"sda", "sda-saluran"}));

}  // namespace
