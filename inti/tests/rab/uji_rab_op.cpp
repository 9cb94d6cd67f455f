/*
 * Runs the section and item operations through jalankan_operasi and checks both their answers and
 * the rows they leave behind. The fixture creates a project and two sections with the same
 * operations and adds a few analyses by SQL. Its helpers put the project id into the arguments,
 * call the dispatcher and expect either a result or a failure message; others read rows back as
 * text. Several tests walk through a table of cases on one item or list, where a case starts from
 * the state the previous one left, so their order matters. The last test goes through a full
 * session instead, to cover restoring after a failure and undo.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bantu.h"
#include "sesi/operasi.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

// A building-works project with two sections and a few own analyses, driven
// through the dispatcher the way the write wrapper hands requests on.
class OperasiRab : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(siapkan_skema(db));
    // Calls the dispatcher directly, as op() would add a project id that does not exist yet.
    auto h = jalankan_operasi(db, "proyek.buat", {{"nama", "Puskesmas Pembantu"}, {"lokasi", "Kota Bandung"}});
    ASSERT_TRUE(h.ok()) << h.pesan();
    pid = (*h)["id"];
    b1 = ok("bagian.tambah", {{"nama", "Pekerjaan Persiapan"}})["id"];
    b2 = ok("bagian.tambah", {{"nama", "Pekerjaan Tanah"}})["id"];
    ASSERT_FALSE(jalankan_sql(db,
                              "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES "
                              "(?1, 'AS.001', 'Urugan pasir bawah pondasi', 'm3', 'proyek'), "
                              "(?1, 'AS.002', 'Lantai kerja beton 1 PC : 3 PS : 5 KR', 'm2', 'proyek'), "
                              "(?1, 'AS.003', 'Galian tanah', 'm³', 'proyek')",
                              pid));
  }

  // args is a copy, so the caller's object stays as it was. An id of another project sent in it
  // would be overwritten with pid; tests that need a different project call jalankan_operasi
  // themselves.
  HasilOperasi op(std::string_view nama, json args) {
    args["proyek_id"] = pid;
    return jalankan_operasi(db, nama, args);
  }
  // For calls that must succeed. A failure is recorded together with the name, arguments and
  // message, and the test goes on with a null JSON.
  json ok(std::string_view nama, const json& args) {
    auto h = op(nama, args);
    EXPECT_TRUE(h.ok()) << nama << " " << args.dump() << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  // The counterpart of ok() for calls that must be refused: an unexpected success is recorded and
  // gives an empty text, which matches none of the expected messages.
  std::string pesan(std::string_view nama, const json& args) {
    auto h = op(nama, args);
    EXPECT_FALSE(h.ok()) << nama << " " << args.dump() << " berhasil";
    return h.ok() ? std::string() : h.pesan();
  }
  // Adds a free item, one without an analysis code, and returns its id; lain takes further fields
  // such as the unit or price.
  std::string bebas(const std::string& bagian, const std::string& uraian, json lain = json::object()) {
    lain["bagian_id"] = bagian;
    lain["uraian"] = uraian;
    return ok("item.tambah", lain)["id"];
  }
  // One row as "a|b|c", NULL written out.
  std::string baris(const std::string& sql, const std::string& id) {
    Kueri q(db, sql);
    q.ikat(1, id);
    // A missing row gets a text of its own, so it cannot be mistaken for a row with empty columns.
    if (!q.baris()) return "(tidak ada)";
    std::string t;
    for (int i = 0; i < q.kolom(); ++i) t += (i ? "|" : "") + (q.null(i) ? std::string("NULL") : q.teks(i));
    return t;
  }
  std::string item(const std::string& id) {
    // The column order here is the order of the expected texts in the case tables below; changing
    // it means changing them all.
    return baris("SELECT uraian, satuan, volume, ahsp_kode, hs_manual, jenis_biaya FROM item WHERE id = ?1", id);
  }
  // Compares the names in display order instead of the numbers in urut, so a test does not depend
  // on how a move assigns them.
  std::vector<std::string> urutan(const char* sql, const std::string& induk) {
    std::vector<std::string> r;
    Kueri q(db, sql);
    q.ikat(1, induk);
    while (q.baris()) r.push_back(q.teks(0));
    return r;
  }
  std::vector<std::string> urutan_bagian() {
    return urutan("SELECT nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut", pid);
  }
  std::vector<std::string> urutan_item(const std::string& bagian) {
    return urutan("SELECT uraian FROM item WHERE bagian_id = ?1 ORDER BY urut", bagian);
  }
  int64_t hitung(const std::string& sql) {
    Kueri q(db, sql);
    EXPECT_TRUE(q.baris()) << sql;
    return q.bulat(0);
  }

  // Opened by the initialiser and so ready before SetUp applies the schema to it.
  Db db = uji::db_memori();
  std::string pid, b1, b2;
};

TEST_F(OperasiRab, BagianTambahUbahHapus) {
  EXPECT_EQ(baris("SELECT urut, nama FROM bagian WHERE id = ?1", b2), "2.0|Pekerjaan Tanah");
  // The spaces around the new name are trimmed before it is stored, which also makes a name of
  // blanks count as missing.
  EXPECT_EQ(ok("bagian.ubah", {{"id", b2}, {"nama", " Pekerjaan Tanah dan Pasir "}}), json({{"ok", true}}));
  EXPECT_EQ(baris("SELECT nama FROM bagian WHERE id = ?1", b2), "Pekerjaan Tanah dan Pasir");
  EXPECT_EQ(pesan("bagian.ubah", {{"id", "tidak-ada"}, {"nama", "X"}}), "Bagian tidak ditemukan.");
  EXPECT_EQ(pesan("bagian.ubah", {{"id", b2}, {"nama", "  "}}), "Nama bagian wajib diisi.");
  EXPECT_EQ(pesan("bagian.tambah", json::object()), "Nama bagian wajib diisi.");
  // A missing id is reported as a required field, an unknown id as not found.
  EXPECT_EQ(pesan("bagian.hapus", json::object()), "Bagian wajib diisi.");

  // A section goes with its items and the rows hanging on them.
  std::string i = bebas(b2, "Galian tanah pondasi", {{"satuan", "m3"}, {"volume", 12}});
  ASSERT_FALSE(jalankan_sql(db, "INSERT INTO volume_rinci(id, proyek_id, item_id, urut) VALUES ('v1', ?1, ?2, 1)",
                            pid, i));
  EXPECT_EQ(ok("bagian.hapus", {{"id", b2}}), json({{"ok", true}}));
  // The item goes with its section, and the volume_rinci row goes with the item, two levels down
  // from the row that was deleted.
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM volume_rinci"), 0);
  // An unknown id is refused, so that the history gets no step that changed nothing.
  EXPECT_EQ(pesan("bagian.hapus", {{"id", "tidak-ada"}}), "Bagian tidak ditemukan.");
  EXPECT_EQ(pesan("item.hapus", {{"id", "tidak-ada"}}), "Pekerjaan tidak ditemukan.");
  // Sent past op(), which would replace the unknown project with the valid one.
  EXPECT_EQ(jalankan_operasi(db, "bagian.tambah", {{"proyek_id", "lain"}, {"nama", "X"}}).pesan(),
            "Proyek tidak ditemukan.");
}

TEST_F(OperasiRab, PindahBagianArahApaPun) {
  ok("bagian.tambah", {{"nama", "Pekerjaan Pondasi"}});
  using U = std::vector<std::string>;
  // The first two cases must leave this order alone: the first row cannot go up, nor the last one
  // down.
  const U awal{"Pekerjaan Persiapan", "Pekerjaan Tanah", "Pekerjaan Pondasi"};
  ASSERT_EQ(urutan_bagian(), awal);
  struct Kasus {
    const char* nama;
    json arah;  // null: no "arah" sent
    U hasil;
  };
  // A case starts from the order the previous one produced. No direction, 0 and -0.5 all move
  // down, as the fraction does not count as a negative step: from Tanah, Pondasi, Persiapan the
  // -0.5 sends Pondasi to the end. -3 moves up by one place, not three, and the text "-1" is read
  // as a number.
  const Kasus kasus[] = {
      {"Pekerjaan Persiapan", -1, awal},
      {"Pekerjaan Pondasi", 1, awal},
      {"Pekerjaan Persiapan", nullptr, {"Pekerjaan Tanah", "Pekerjaan Persiapan", "Pekerjaan Pondasi"}},
      {"Pekerjaan Persiapan", 0, {"Pekerjaan Tanah", "Pekerjaan Pondasi", "Pekerjaan Persiapan"}},
      {"Pekerjaan Pondasi", -0.5, {"Pekerjaan Tanah", "Pekerjaan Persiapan", "Pekerjaan Pondasi"}},
      {"Pekerjaan Pondasi", -3, {"Pekerjaan Tanah", "Pekerjaan Pondasi", "Pekerjaan Persiapan"}},
      {"Pekerjaan Pondasi", "-1", {"Pekerjaan Pondasi", "Pekerjaan Tanah", "Pekerjaan Persiapan"}},
  };
  for (const auto& k : kasus) {
    json args{{"id", baris("SELECT id FROM bagian WHERE nama = ?1", k.nama)}};
    // Null stands for a key that is left out altogether, not for a null that is sent.
    if (!k.arah.is_null()) args["arah"] = k.arah;
    EXPECT_EQ(ok("bagian.pindah", args), json({{"ok", true}}));
    EXPECT_EQ(urutan_bagian(), k.hasil) << k.nama << " " << k.arah;
  }
  // A direction that is no number is refused, never read as the default.
  EXPECT_EQ(pesan("bagian.pindah", {{"id", baris("SELECT id FROM bagian WHERE nama = ?1", "Pekerjaan Tanah")}, {"arah", "ke bawah"}}),
            "Nilai \"arah\" bukan satu angka yang jelas: \"ke bawah\". Tulis angka seperti 1.250,5 atau 0,025; "
            "kosongkan untuk menghapus nilai yang boleh kosong.");
  EXPECT_EQ(pesan("bagian.pindah", {{"id", "tidak-ada"}}), "Data tidak ditemukan.");
  EXPECT_EQ(pesan("item.pindah", {{"arah", -1}}), "Item wajib diisi.");
}

TEST_F(OperasiRab, PindahItemTetapDalamBagiannya) {
  std::string a = bebas(b1, "Pembersihan lapangan");
  bebas(b1, "Pengukuran dan bouwplank");
  std::string x = bebas(b2, "Galian tanah");
  ok("item.pindah", {{"id", a}, {"arah", -1}});
  // "x" is the first item of the second section; moving it up must not carry it into the first.
  ok("item.pindah", {{"id", x}, {"arah", -1}});
  EXPECT_EQ(urutan_item(b1), (std::vector<std::string>{"Pembersihan lapangan", "Pengukuran dan bouwplank"}));
  ok("item.pindah", {{"id", a}});
  // The second call finds the item already last in its section and changes nothing, yet it is no
  // failure.
  ok("item.pindah", {{"id", a}});
  EXPECT_EQ(urutan_item(b1), (std::vector<std::string>{"Pengukuran dan bouwplank", "Pembersihan lapangan"}));
  EXPECT_EQ(urutan_item(b2), std::vector<std::string>{"Galian tanah"});
}

TEST_F(OperasiRab, TambahItemBebas) {
  struct Kasus {
    json args;
    const char* simpan;  // uraian|satuan|volume|ahsp_kode|hs_manual|jenis_biaya
  };
  // Without a volume or price the item is stored with 0, and without a cost type with "lain". An
  // empty kode counts as none, so the item stays free. Texts in Indonesian notation are read as
  // numbers: "2.500.000" becomes 2500000.
  const Kasus kasus[] = {
      {{{"uraian", "Papan nama proyek"}}, "Papan nama proyek||0.0|NULL|0.0|lain"},
      {{{"uraian", " Sewa direksi keet "}, {"satuan", "bulan"}, {"volume", "4"}, {"hs_manual", "2.500.000"},
        {"jenis_biaya", "sewa"}},
       "Sewa direksi keet|bulan|4.0|NULL|2500000.0|sewa"},
      {{{"uraian", "Pekerjaan subkon"}, {"jenis_biaya", "Subkon"}, {"volume", 2}}, "Pekerjaan subkon||2.0|NULL|0.0|lain"},
      {{{"uraian", "Mobilisasi"}, {"kode", ""}, {"jenis_biaya", "lumsum"}, {"satuan", "ls"}},
       "Mobilisasi|ls|0.0|NULL|0.0|lumsum"},
  };
  for (const auto& k : kasus) {
    json args = k.args;
    args["bagian_id"] = b1;
    json h = ok("item.tambah", args);
    EXPECT_EQ(item(h["id"]), k.simpan) << args.dump();
  }
  // With neither a code nor a description there is nothing to name the item by; the next case
  // shows that blanks count as nothing too.
  EXPECT_EQ(pesan("item.tambah", {{"bagian_id", b1}}), "Uraian pekerjaan wajib diisi.");
  EXPECT_EQ(pesan("item.tambah", {{"bagian_id", b1}, {"kode", ""}, {"uraian", "  "}}), "Uraian pekerjaan wajib diisi.");
  EXPECT_EQ(pesan("item.tambah", {{"uraian", "X"}}), "Bagian wajib diisi.");
  // A negative volume is refused here as it is when an item is changed.
  EXPECT_EQ(pesan("item.tambah", {{"bagian_id", b1}, {"uraian", "Pekerjaan subkon"}, {"volume", -2}}),
            "Volume tidak boleh negatif.");
  // One row for each case in the table; the refused calls added none.
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 4);
}

// A volume typed as a sum, a word or with its unit is refused, for a free
// item and for one from the library alike; nothing is added or copied.
TEST_F(OperasiRab, TambahItemVolumeBukanAngkaDitolak) {
  const int64_t item_awal = hitung("SELECT count(*) FROM item");
  const int64_t analisa_awal = hitung("SELECT count(*) FROM ahsp");
  // An empty text, a null and an array are refused just like a word, while leaving volume out is
  // allowed and stores 0. A null thus does not stand for a missing value here.
  for (json volume : {json("2*3,5+1"), json("abc"), json("12,5 m3"), json(""), json(nullptr), json::array()}) {
    EXPECT_EQ(pesan("item.tambah", {{"bagian_id", b1}, {"uraian", "Galian tanah"}, {"volume", volume}}),
              "Volume harus angka.")
        << volume;
    // The code exists in the built-in library, so the volume is the only reason to refuse. The
    // analysis count below shows that the check comes before any copy is kept.
    EXPECT_EQ(pesan("item.tambah", {{"bagian_id", b1}, {"kode", "1.1.3.1"}, {"volume", volume}}), "Volume harus angka.")
        << volume;
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), item_awal);
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), analisa_awal);
  // Indonesian notation still reads.
  json h = ok("item.tambah", {{"bagian_id", b1}, {"uraian", "Urugan tanah kembali"}, {"volume", "1.234,5"}});
  // The point groups thousands and the comma starts the decimals, so "1.234,5" is 1234.5, not
  // 1.2345.
  EXPECT_EQ(baris("SELECT volume FROM item WHERE id = ?1", h["id"]), "1234.5");
}

TEST_F(OperasiRab, TambahItemBeranalisa) {
  // A description of blanks is replaced by that of the analysis. The typed price and cost type
  // stay NULL, because the price now comes from the analysis.
  json h = ok("item.tambah", {{"bagian_id", b2}, {"kode", "AS.001"}, {"volume", 3.5}, {"uraian", "   "}});
  EXPECT_EQ(item(h["id"]), "Urugan pasir bawah pondasi|m3|3.5|AS.001|NULL|NULL");
  h = ok("item.tambah", {{"bagian_id", b2}, {"kode", "AS.002"}, {"uraian", " Lantai kerja t=5 cm "}});
  // Unlike for a free item, the spaces around a description that is not blank are kept as typed.
  EXPECT_EQ(item(h["id"]), " Lantai kerja t=5 cm |m2|0.0|AS.002|NULL|NULL");

  // From the built-in library: the analysis, its components and their prices come along.
  h = ok("item.tambah", {{"bagian_id", b1}, {"kode", "1.1.3.1"}, {"volume", 60}});
  EXPECT_EQ(baris("SELECT ahsp_kode, volume FROM item WHERE id = ?1", h["id"]), "1.1.3.1|60.0");
  EXPECT_EQ(baris("SELECT sumber FROM ahsp WHERE kode = ?1", "1.1.3.1"), "pupr");
  EXPECT_GT(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = '1.1.3.1'"), 0);
  // Counts the components whose code has no row in harga; zero means that each copied component
  // can be priced.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp k WHERE NOT EXISTS (SELECT 1 FROM harga h WHERE h.kode = k.kode)"),
            0);

  EXPECT_EQ(pesan("item.tambah", {{"bagian_id", b1}, {"kode", "9.9.9.9"}}),
            uji::kode_tak_di_pustaka("9.9.9.9"));
  // A section of another project of the same file is refused.
  auto lain = jalankan_operasi(db, "proyek.buat", {{"nama", "Proyek lain"}});
  ASSERT_TRUE(lain.ok());
  // The id of this section is valid in the file, but op() sends it below together with the first
  // project, and the two have to match.
  auto b_lain = jalankan_operasi(db, "bagian.tambah", {{"proyek_id", (*lain)["id"]}, {"nama", "Umum"}});
  ASSERT_TRUE(b_lain.ok());
  EXPECT_EQ(pesan("item.tambah", {{"bagian_id", (*b_lain)["id"]}, {"uraian", "X"}}), "Bagian tidak ditemukan.");
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 3);
}

TEST_F(OperasiRab, UbahItemPerBagian) {
  const std::string i = bebas(b1, "Sewa perancah", {{"satuan", "ls"}, {"volume", 2}, {"hs_manual", 500000},
                                                     {"jenis_biaya", "sewa"}});
  struct Kasus {
    json args;
    const char* hasil;  // uraian|satuan|volume|ahsp_kode|hs_manual|jenis_biaya, or the failure
  };
  // All cases change the same item in turn, so a refused one is also checked by the next success,
  // which must still show the old values: after -1, null and "dua" the volume is still 1234.5. An
  // unknown cost type is refused here, though adding an item turns it into "lain", and an empty
  // one is stored as NULL. A null hs_manual clears the typed price and lets the analysis count
  // again; an empty kode leaves the link as it is.
  const Kasus kasus[] = {
      {{{"volume", 0}}, "Sewa perancah|ls|0.0|NULL|500000.0|sewa"},
      {{{"volume", "1.234,5"}}, "Sewa perancah|ls|1234.5|NULL|500000.0|sewa"},
      {{{"volume", -1}}, "Volume tidak boleh negatif."},
      {{{"volume", nullptr}}, "Volume harus angka."},
      {{{"volume", "dua"}}, "Volume harus angka."},
      {{{"uraian", "  "}}, "Uraian pekerjaan wajib diisi."},
      {{{"uraian", " Sewa perancah besi "}, {"satuan", ""}}, "Sewa perancah besi||1234.5|NULL|500000.0|sewa"},
      {{{"jenis_biaya", "Sewa"}}, "Jenis biaya tidak dikenal."},
      {{{"jenis_biaya", ""}}, "Sewa perancah besi||1234.5|NULL|500000.0|NULL"},
      {{{"jenis_biaya", "subkon"}, {"hs_manual", "15.000"}}, "Sewa perancah besi||1234.5|NULL|15000.0|subkon"},
      {{{"kode", "AS.404"}}, "Analisa tidak ada di proyek ini."},
      // The analysis's unit wins over a unit sent alongside, and the typed price is dropped.
      {{{"satuan", "m2"}, {"kode", "AS.001"}}, "Sewa perancah besi|m3|1234.5|AS.001|NULL|subkon"},
      {{{"hs_manual", 1}}, "Sewa perancah besi|m3|1234.5|AS.001|1.0|subkon"},
      {{{"hs_manual", nullptr}}, "Sewa perancah besi|m3|1234.5|AS.001|NULL|subkon"},
      {{{"kode", ""}, {"volume", "7"}}, "Sewa perancah besi|m3|7.0|AS.001|NULL|subkon"},
  };
  for (const auto& k : kasus) {
    json args = k.args;
    args["id"] = i;
    auto h = op("item.ubah", args);
    // The expected text is the stored row after a success and the message after a failure, so one
    // column serves both.
    EXPECT_EQ(h.ok() ? item(i) : h.pesan(), k.hasil) << args.dump();
    if (h.ok()) {
      EXPECT_EQ(*h, json({{"ok", true}}));
    }
  }
  EXPECT_EQ(pesan("item.ubah", {{"id", "tidak-ada"}}), "Pekerjaan tidak ditemukan.");
  EXPECT_EQ(pesan("item.ubah", json::object()), "Item wajib diisi.");
}

TEST_F(OperasiRab, VolumeDariBackupTidakDiketik) {
  // The volume_rinci row added next is what locks the volume; until then it could be typed like
  // that of any other item.
  const std::string i = bebas(b1, "Galian tanah", {{"volume", 12}});
  ASSERT_FALSE(jalankan_sql(db,
                            "INSERT INTO volume_rinci(id, proyek_id, item_id, urut, hasil) VALUES ('v1', ?1, ?2, 1, 12)",
                            pid, i));
  // Also when the value equals the current volume.
  EXPECT_EQ(pesan("item.ubah", {{"id", i}, {"volume", 12}}),
            "Volume pekerjaan ini dihitung dari back-up volume. Ubah lewat tombol Back-up volume, atau hapus "
            "back-up-nya dulu.");
  // The lock covers the volume alone; a change that does not send it goes through.
  EXPECT_EQ(ok("item.ubah", {{"id", i}, {"uraian", "Galian tanah biasa"}}), json({{"ok", true}}));
}

TEST_F(OperasiRab, PasangAhspDenganPeringatanSatuan) {
  struct Kasus {
    const char* satuan_item;
    const char* kode;
    const char* satuan_ahsp;
    bool beda;
  };
  // Units are compared by meaning, not by spelling: "M3" equals "m³" and "kubik" equals "m3". An
  // item without a unit has nothing to disagree with and gives no warning, while "ls" against "m3"
  // does.
  const Kasus kasus[] = {
      {"m3", "AS.001", "m3", false}, {"m3", "AS.002", "m2", true},     {"", "AS.002", "m2", false},
      {"M3", "AS.003", "m³", false}, {"kubik", "AS.001", "m3", false}, {"ls", "AS.001", "m3", true},
  };
  for (const auto& k : kasus) {
    const std::string i = bebas(b1, "Urugan", {{"satuan", k.satuan_item}});
    json h = ok("item.pasang_ahsp", {{"id", i}, {"kode", k.kode}});
    // A differing unit is only reported: the answer is still ok and the link is made. Comparing
    // the whole object also catches a key that is added or missing.
    EXPECT_EQ(h, json({{"ok", true}, {"satuan_ahsp", k.satuan_ahsp}, {"satuan_beda", k.beda},
                       {"satuan_item", k.satuan_item}}))
        << k.satuan_item << " " << k.kode;
  }
}

TEST_F(OperasiRab, PasangAhspMenggantiHargaKetik) {
  const std::string i = bebas(b1, "Pembersihan lahan", {{"satuan", "m2"}, {"volume", 60}, {"hs_manual", 9000},
                                                        {"jenis_biaya", "subkon"}});
  const int64_t analisa_awal = hitung("SELECT count(*) FROM ahsp");
  // The blanks around the code are trimmed before the lookup. AS.002 is already in the project, so
  // the count of analyses must not change.
  ok("item.pasang_ahsp", {{"id", i}, {"kode", " AS.002 "}});
  // Only the link changes; the description, unit and volume stay.
  EXPECT_EQ(item(i), "Pembersihan lahan|m2|60.0|AS.002|NULL|NULL");
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), analisa_awal);

  // A library analysis is copied in first.
  json h = ok("item.pasang_ahsp", {{"id", i}, {"kode", "1.1.3.1"}});
  EXPECT_EQ(baris("SELECT ahsp_kode FROM item WHERE id = ?1", i), "1.1.3.1");
  // The unit in the answer is compared with the copied row, so the expectation does not depend on
  // what the built-in library holds.
  EXPECT_EQ(h["satuan_ahsp"], baris("SELECT satuan FROM ahsp WHERE kode = ?1", "1.1.3.1"));
  EXPECT_GT(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = '1.1.3.1'"), 0);

  // From the user library (its tables inside the project while none is attached).
  ASSERT_FALSE(jalankan_sql(db, R"sql(INSERT INTO analisa_pt(kode, uraian, satuan, dibuat, diubah)
    VALUES ('AP.001', 'Pembersihan lahan dengan alat', 'm2', '0', '0'))sql"));
  ASSERT_FALSE(jalankan_sql(db, "INSERT INTO analisa_pt_komp VALUES ('AP.001', 0, 'L.01', 'Pekerja', 'OH', 'A', 0.05)"));
  h = ok("item.pasang_ahsp", {{"id", i}, {"kode", "AP.001"}});
  // Both the item and AP.001 are in m2.
  EXPECT_FALSE(h["satuan_beda"]);
  EXPECT_EQ(baris("SELECT sumber FROM ahsp WHERE kode = ?1", "AP.001"), "perusahaan");
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = 'AP.001'"), 1);
}

TEST_F(OperasiRab, PasangAhspGagal) {
  const std::string i = bebas(b1, "Urugan", {{"satuan", "m3"}});
  // The cases run from the arguments inwards: a missing id, a blank code, an unknown item, then a
  // code missing from the user library and one missing from the built-in library. The AP. prefix
  // decides which of the two libraries the message names.
  const std::pair<json, std::string> kasus[] = {
      {{{"kode", "AS.001"}}, "Pekerjaan wajib diisi."},
      {{{"id", i}, {"kode", "  "}}, "Kode AHSP wajib diisi."},
      {{{"id", "tidak-ada"}, {"kode", "AS.001"}}, "Pekerjaan tidak ditemukan."},
      {{{"id", i}, {"kode", "AP.404"}}, "Analisa AP.404 tidak ada di pustaka perusahaan."},
      {{{"id", i}, {"kode", "ZZ.1"}}, uji::kode_tak_di_pustaka("ZZ.1")},
  };
  for (const auto& [args, p] : kasus) EXPECT_EQ(pesan("item.pasang_ahsp", args), p) << args.dump();
  // After all five failures the item still has the defaults it was added with, including the price
  // of 0 and "lain".
  EXPECT_EQ(item(i), "Urugan|m3|0.0|NULL|0.0|lain");
}

// Through the session: a failure part-way through leaves no trace, a success is one undo step.
TEST(OperasiRabSesi, GagalDiTengahDipulihkanPembungkus) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Gedung Serbaguna"}, {"paksa", true}});
  std::string b = uji::panggil(*k, "bagian.tambah", {{"nama", "Pekerjaan Persiapan"}})["id"];
  std::string i = uji::panggil(*k, "item.tambah", {{"bagian_id", b}, {"uraian", "Pagar sementara"}, {"volume", 40}})["id"];
  // The volume of 55 would be accepted on its own; the unknown code makes the whole request fail,
  // and the 40 read back below shows that no half of it stays.
  EXPECT_EQ(uji::panggil_gagal(*k, "item.ubah", {{"id", i}, {"volume", 55}, {"kode", "AS.404"}}),
            "Analisa tidak ada di proyek ini.");
  json rab = uji::panggil(*k, "proyek.hitung");
  EXPECT_EQ(rab["bagian"][0]["item"][0]["volume"], 40.0);
  uji::panggil(*k, "item.ubah", {{"id", i}, {"volume", 55}});
  // A single undo takes the 55 back to 40.
  uji::panggil(*k, "urungkan");
  EXPECT_EQ(uji::panggil(*k, "proyek.hitung")["bagian"][0]["item"][0]["volume"], 40.0);
}

}  // namespace
