/*
 * Builds two estimate snapshots in memory, runs them through banding_cuplikan and compares the
 * whole JSON answer: item rows with their causes, section rows, base prices and totals. The
 * snapshot helpers feed dasar(), a small estimate whose figures add up, and each test alters
 * copies of it, so a difference in the answer comes from the alteration. The later tests work on a
 * database instead. They check that status_revisi_terakhir calls the estimate unchanged in the
 * same cases where the full comparison finds nothing, which holds only while both use the same
 * thresholds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "proyek_uji.h"
#include "revisi/revisi.h"

using namespace inti;

namespace {

// Snapshot rows as the revision module writes them.
json item(const char* id, const char* bagian_id, const char* bagian, const char* no, json kode, const char* uraian,
          const char* satuan, double volume, double hs) {
  // The amount is the plain product, with no rounding: 12.5 × 1,428,000 gives 17,850,000. A test
  // that edits volume or hs afterwards leaves jumlah as it was built here.
  return {{"bagian", bagian}, {"bagian_id", bagian_id}, {"hs", hs},         {"id", id},
          {"jumlah", volume * hs}, {"kode", std::move(kode)}, {"no", no}, {"satuan", satuan},
          {"uraian", uraian},      {"volume", volume}};
}
json bagian(const char* id, const char* no, const char* nama, double jumlah) {
  return {{"id", id}, {"jumlah", jumlah}, {"nama", nama}, {"no", no}};
}
json harga(const char* kode, const char* nama, const char* satuan, const char* jenis, double nilai) {
  return {{"harga", nilai}, {"jenis", jenis}, {"kode", kode}, {"nama", nama}, {"satuan", satuan}};
}
// The rounded total is passed in and not derived from sub, so a test can move one without the
// other. A caller that wants a consistent snapshot has to work it out: 22,200,000 × 1.11 =
// 24,642,000.
json cuplikan(json bagian_, json item_, json harga_, double dibulatkan, double sub) {
  return {{"bagian", std::move(bagian_)}, {"dibulatkan", dibulatkan}, {"harga", std::move(harga_)},
          {"item", std::move(item_)},     {"ppn", sub * 0.11},        {"ppn_persen", 11},
          {"sub", sub},                   {"total", sub * 1.11}};
}

// The amounts agree with each other: 48 × 75,000 + 750,000 = 4,350,000 for b1, 12.5 × 1,428,000 =
// 17,850,000 for b2, together the sub of 22,200,000. Tests below refer to items by position (index
// 1 is the free item i2, whose code is null), so inserting or reordering rows here changes what
// they alter.
json dasar() {
  return cuplikan(
      {bagian("b1", "I", "Pekerjaan Persiapan", 4'350'000), bagian("b2", "II", "Pekerjaan Beton", 17'850'000)},
      {item("i1", "b1", "Pekerjaan Persiapan", "I.1", "1.1.1.1", "Pagar sementara seng gelombang tinggi 2 m", "m", 48,
            75'000),
       item("i2", "b1", "Pekerjaan Persiapan", "I.2", nullptr, "Papan nama proyek", "ls", 1, 750'000),
       item("i3", "b2", "Pekerjaan Beton", "II.1", "2.2.1.4.6", "Beton mutu f'c = 21,7 MPa (K-250)", "m3", 12.5,
            1'428'000)},
      {harga("L.01", "Pekerja", "OH", "A", 120'000), harga("L.02", "Tukang batu", "OH", "A", 145'000),
       harga("M.15", "Semen Portland", "kg", "B", 1'650)},
      24'642'000, 22'200'000);
}

SisiBanding sisi(const char* label, json c) { return SisiBanding{label, std::move(c)}; }

json banding(const json& dari, const json& ke) {
  // A failed comparison is recorded as a non-fatal failure and null is returned, so the calling
  // test runs on and reports its own mismatches as well. Tests that expect a refusal call
  // banding_cuplikan directly.
  auto h = banding_cuplikan(sisi("Rev. 0", dari), sisi("RAB kini", ke));
  EXPECT_TRUE(h.ok()) << h.pesan();
  return h.ok() ? *h : json();
}

TEST(BandingRevisi, KeadaanDibandingkanDenganDirinyaSendiri) {
  json h = banding(dasar(), dasar());
  for (const json& b : h["item"]) {
    EXPECT_EQ(b["status"], "sama");
    EXPECT_EQ(b["sebab"], json::array());
  }
  // The loop above would pass on an empty list too; this count shows that unchanged items are
  // still listed, with status "sama".
  EXPECT_EQ(h["item"].size(), 3u);
  EXPECT_EQ(h["harga"], json::array());
  EXPECT_EQ(h["ringkas"], (json{{"berubah", 0}, {"hapus", 0}, {"tambah", 0}, {"ubah", 0}}));
  EXPECT_EQ(h["selisih"], 0);
  EXPECT_EQ(h["persen"], 0);
  // The expected VAT and total repeat the expressions used in cuplikan(), so both sides are the
  // same doubles and exact equality holds. Whole numbers written as integers still match, because
  // the JSON library compares integers and floating-point numbers by value.
  EXPECT_EQ(h["dari"], (json{{"dibulatkan", 24'642'000}, {"label", "Rev. 0"}, {"ppn", 22'200'000 * 0.11},
                             {"sub", 22'200'000}, {"total", 22'200'000 * 1.11}}));
  EXPECT_EQ(h["ke"]["label"], "RAB kini");
}

TEST(BandingRevisi, SebabPerubahanSatuPekerjaan) {
  struct Kasus {
    const char* nama;
    // Applied to item i2 on the newer side only, after its volume and unit price have been set to
    // 0 on both sides.
    std::function<void(json&)> ubah;
    // The causes in the order the comparison lists them; an empty list means the item must count
    // as unchanged.
    std::vector<std::string> sebab;
  };
  // The cases sit on both sides of each threshold. A unit price moved by exactly 0.005 is still
  // the same while 0.006 is a change, so the limit itself belongs to "same"; for volume, 1e-9 is
  // ignored and 0.01 is not.
  const std::vector<Kasus> kasus = {
      {"volume naik 1e-9 dari 0", [](json& i) { i["volume"] = 1e-9; }, {}},
      {"volume naik", [](json& i) { i["volume"] = 0.01; }, {"volume"}},
      {"harga satuan naik 0,005 dari 0", [](json& i) { i["hs"] = 0.005; }, {}},
      {"harga satuan naik 0,006", [](json& i) { i["hs"] = 0.006; }, {"harga satuan"}},
      {"hanya satuan, nomor, jumlah dan nama bagian",
       [](json& i) {
         // None of these four fields is a cause by itself. The number follows from the item's
         // position, and the section is recognised by bagian_id, so renaming a section does not
         // mark its items as changed.
         i["satuan"] = "m'";
         i["no"] = "IV.9";
         i["jumlah"] = 5;
         i["bagian"] = "Pekerjaan Pendahuluan";
       },
       {}},
      {"kode hilang di satu sisi, null di sisi lain", [](json& i) { i.erase("kode"); }, {}},
      {"AHSP baru dan harga satuan baru",
       [](json& i) {
         i["kode"] = "1.1.1.2";
         i["hs"] = 81'500;
       },
       {"AHSP", "harga satuan"}},
      {"uraian", [](json& i) { i["uraian"] = "Papan nama kegiatan"; }, {"uraian"}},
      {"pindah bagian", [](json& i) { i["bagian_id"] = "b2"; }, {"pindah bagian"}},
      {"semuanya",
       [](json& i) {
         // Set in a different order from the expected causes, which shows that their order is
         // fixed by the comparison and not by the data.
         i["bagian_id"] = "b2";
         i["uraian"] = "Papan nama kegiatan";
         i["hs"] = 1;
         i["kode"] = "1.1.1.2";
         i["volume"] = 2;
       },
       {"volume", "AHSP", "harga satuan", "uraian", "pindah bagian"}},
  };
  for (const auto& k : kasus) {
    json dari = dasar(), ke = dasar();
    // Starting from 0 makes the difference equal to the value the case sets. From 750,000 a step
    // of 0.005 would pick up floating-point error and could land on either side of the limit.
    dari["item"][1]["volume"] = 0;
    dari["item"][1]["hs"] = 0;
    ke["item"][1]["volume"] = 0;
    ke["item"][1]["hs"] = 0;
    k.ubah(ke["item"][1]);
    json b = banding(dari, ke)["item"][1];
    EXPECT_EQ(b["sebab"], json(k.sebab)) << k.nama;
    // The status follows from the causes: no cause gives "sama", one or more gives "ubah".
    EXPECT_EQ(b["status"], k.sebab.empty() ? "sama" : "ubah") << k.nama;
  }
}

TEST(BandingRevisi, PekerjaanBaruBerubahDihapusDanBagiannya) {
  json dari = dasar(), ke = dasar();
  // i2 moves to the concrete section, whose name changes; i1 goes; i4 is new.
  ke["bagian"] = {bagian("b2", "I", "Pekerjaan Beton Bertulang", 22'092'500),
                  bagian("b3", "II", "Pekerjaan Pasangan", 6'930'000)};
  // The rows are put in a new order on purpose. The answer must follow the newer side (i4, i2, i3)
  // and then append what exists only on the older side (i1), with partners found by id and not by
  // position.
  ke["item"] = {item("i4", "b3", "Pekerjaan Pasangan", "II.1", "3.1.1.1", "Pasangan bata merah 1 PC : 4 PP", "m2",
                     42, 165'000),
                item("i2", "b2", "Pekerjaan Beton Bertulang", "I.1", nullptr, "Papan nama proyek", "ls", 1, 750'000),
                item("i3", "b2", "Pekerjaan Beton Bertulang", "I.2", "2.2.1.4.6", "Beton mutu f'c = 21,7 MPa (K-250)",
                     "m3", 14.925, 1'428'000)};
  // Only the rounded total is replaced; sub keeps the value from dasar(). The two differences
  // checked at the end must therefore come from separate fields.
  ke["dibulatkan"] = 32'216'000;
  json h = banding(dari, ke);

  // Fatal, because the checks below index up to row 3.
  ASSERT_EQ(h["item"].size(), 4u);
  // The whole object is compared, so keys that must be absent are checked too: a new item has no
  // kode_dari and no uraian_dari. Volume and unit price on the side without the item are null,
  // while the amount is 0, which lets selisih be a plain subtraction.
  EXPECT_EQ(h["item"][0], (json{{"bagian", "Pekerjaan Pasangan"},
                                {"bagian_id", "b3"},
                                {"hs_dari", nullptr},
                                {"hs_ke", 165'000.0},
                                {"j_dari", 0},
                                {"j_ke", 6'930'000.0},
                                {"kode_ke", "3.1.1.1"},
                                {"no", "II.1"},
                                {"satuan", "m2"},
                                {"sebab", {"pekerjaan baru"}},
                                {"selisih", 6'930'000.0},
                                {"status", "tambah"},
                                {"uraian", "Pasangan bata merah 1 PC : 4 PP"},
                                {"vol_dari", nullptr},
                                {"vol_ke", 42.0}}));
  EXPECT_EQ(h["item"][1]["status"], "ubah");
  // The section's new name adds no cause; only the move from b1 to b2 does.
  EXPECT_EQ(h["item"][1]["sebab"], json({"pindah bagian"}));
  EXPECT_EQ(h["item"][1]["bagian"], "Pekerjaan Beton Bertulang");
  EXPECT_EQ(h["item"][1]["no"], "I.1");
  EXPECT_EQ(h["item"][1]["selisih"], 0.0);
  // The item stays in b2, so the volume is its only cause: 14.925 × 1,428,000 = 21,312,900 against
  // 17,850,000. Section name and number are those of the newer side.
  EXPECT_EQ(h["item"][2], (json{{"bagian", "Pekerjaan Beton Bertulang"},
                                {"bagian_id", "b2"},
                                {"hs_dari", 1'428'000.0},
                                {"hs_ke", 1'428'000.0},
                                {"j_dari", 17'850'000.0},
                                {"j_ke", 21'312'900.0},
                                {"kode_dari", "2.2.1.4.6"},
                                {"kode_ke", "2.2.1.4.6"},
                                {"no", "I.2"},
                                {"satuan", "m3"},
                                {"sebab", {"volume"}},
                                {"selisih", 21'312'900.0 - 17'850'000.0},
                                {"status", "ubah"},
                                {"uraian", "Beton mutu f'c = 21,7 MPa (K-250)"},
                                {"uraian_dari", "Beton mutu f'c = 21,7 MPa (K-250)"},
                                {"vol_dari", 12.5},
                                {"vol_ke", 14.925}}));
  // A removed item keeps the section, number and description of the older side, since the newer
  // one has none, and its difference is the full amount with a minus sign.
  EXPECT_EQ(h["item"][3], (json{{"bagian", "Pekerjaan Persiapan"},
                                {"bagian_id", "b1"},
                                {"hs_dari", 75'000.0},
                                {"hs_ke", nullptr},
                                {"j_dari", 3'600'000.0},
                                {"j_ke", 0},
                                {"kode_dari", "1.1.1.1"},
                                {"no", "I.1"},
                                {"satuan", "m"},
                                {"sebab", {"dihapus"}},
                                {"selisih", -3'600'000.0},
                                {"status", "hapus"},
                                {"uraian", "Pagar sementara seng gelombang tinggi 2 m"},
                                {"vol_dari", 48.0},
                                {"vol_ke", nullptr}}));
  // berubah is the sum of the other three: 1 removed + 1 added + 2 changed.
  EXPECT_EQ(h["ringkas"], (json{{"berubah", 4}, {"hapus", 1}, {"tambah", 1}, {"ubah", 2}}));

  // Sections follow the same order as items: the newer side's first, then the removed one. Amounts
  // are read from the section rows and not added up from the items: b2 shows 22,092,500, while its
  // item rows come to 22,062,900. A removed section keeps its name but gets a null number, because
  // it has no place in the newer numbering.
  EXPECT_EQ(h["bagian"], (json{{{"dari", 17'850'000.0},
                                {"id", "b2"},
                                {"ke", 22'092'500.0},
                                {"nama", "Pekerjaan Beton Bertulang"},
                                {"no", "I"},
                                {"selisih", 22'092'500.0 - 17'850'000.0}},
                               {{"dari", nullptr},
                                {"id", "b3"},
                                {"ke", 6'930'000.0},
                                {"nama", "Pekerjaan Pasangan"},
                                {"no", "II"},
                                {"selisih", 6'930'000.0}},
                               {{"dari", 4'350'000.0},
                                {"id", "b1"},
                                {"ke", nullptr},
                                {"nama", "Pekerjaan Persiapan"},
                                {"no", nullptr},
                                {"selisih", -4'350'000.0}}}));
  EXPECT_EQ(h["selisih"], 32'216'000.0 - 24'642'000.0);
  // The percentage is relative to the older rounded total: 7,574,000 / 24,642,000 is about 30.74.
  EXPECT_DOUBLE_EQ(h["persen"].get<double>(), (32'216'000.0 - 24'642'000.0) / 24'642'000.0 * 100);
  EXPECT_EQ(h["selisih_sub"], 0.0);
}

TEST(BandingRevisi, HanyaHargaDasarYangNilainyaBerubah) {
  json dari = dasar(), ke = dasar();
  // If the first row won, 1,650 would meet 1,650 and M.15 would not be listed; with the last one
  // the difference is 150.
  dari["harga"].push_back(harga("M.15", "Semen Portland (lama)", "kg", "B", 1'500));  // the last row of a code wins
  // A price is listed only if its code is on both sides, so M.23, which is new, stays out. The
  // unit change to "zak" is no reason for listing, but the row shows the newer side's unit.
  ke["harga"] = {harga("L.01", "Pekerja", "OH", "A", 120'000.004),
                 harga("L.02", "Tukang batu", "OH", "A", 150'000),
                 harga("M.15", "Semen Portland", "zak", "B", 1'650),
                 harga("M.23", "Pasir pasang", "m3", "B", 285'000)};
  ke["harga"][0].erase("kode");  // a code that is no text is keyed as the empty text: no partner
  json h = banding(dari, ke);
  EXPECT_EQ(h["harga"], (json{{{"dari", 145'000.0},
                               {"jenis", "A"},
                               {"ke", 150'000.0},
                               {"kode", "L.02"},
                               {"nama", "Tukang batu"},
                               {"satuan", "OH"},
                               {"selisih", 5'000.0}},
                              {{"dari", 1'500.0},
                               {"jenis", "B"},
                               {"ke", 1'650.0},
                               {"kode", "M.15"},
                               {"nama", "Semen Portland"},
                               {"satuan", "zak"},
                               {"selisih", 150.0}}}));
  EXPECT_EQ(h["ringkas"]["berubah"], 0) << "perubahan harga tidak dihitung di ringkasan";
}

TEST(BandingRevisi, TotalNolDanCuplikanRusak) {
  json dari = dasar();
  // With an older total of 0 there is nothing to divide by, and the percentage is given as 0.
  dari["dibulatkan"] = 0;
  EXPECT_EQ(banding(dari, dasar())["persen"], 0);
  dari["dibulatkan"] = "24.642.000";  // text reads as 0
  EXPECT_EQ(banding(dari, dasar())["selisih"], 24'642'000.0);

  // Shapes that are refused as a whole: no object at all, an object without its lists, one list
  // gone, and one list that is an object. The same holds on either side of the comparison.
  std::vector<json> rusak = {json::object(), json::array(), json("teks"), dasar(), dasar()};
  rusak[3].erase("harga");
  rusak[4]["bagian"] = json::object();
  for (const json& r : rusak) {
    auto h = banding_cuplikan(sisi("Rev. 0", r), sisi("RAB kini", dasar()));
    ASSERT_FALSE(h.ok()) << r.dump();
    EXPECT_EQ(h.pesan(), "Data revisi rusak.");
    EXPECT_FALSE(banding_cuplikan(sisi("Rev. 0", dasar()), sisi("RAB kini", r)).ok());
  }
  // Rows that are no objects, or lack fields, take null and 0.
  json aneh = dasar();
  // One unreadable row does not spoil the snapshot. The number 7 has no id and so finds no
  // partner: it counts as 1 removed, while the three items of dasar() count as added.
  aneh["item"] = {7};
  aneh["bagian"] = {json::object()};
  json h = banding(aneh, dasar());
  EXPECT_EQ(h["ringkas"], (json{{"berubah", 4}, {"hapus", 1}, {"tambah", 3}, {"ubah", 0}}));
  EXPECT_EQ(h["item"][3]["selisih"], 0.0);
  // Index 2 because the two sections of dasar() come first; the empty section follows as one that
  // only the older side has.
  EXPECT_EQ(h["bagian"][2], (json{{"dari", nullptr}, {"id", nullptr}, {"ke", nullptr}, {"nama", nullptr}, {"no", nullptr},
                                  {"selisih", 0.0}}));
}

// With no stored ids the word "kini" is accepted; with ids, one of them must match. The text is
// compared as it is, without trimming or folding case.
TEST(BandingRevisi, RujukanKiniDicocokkanPersis) {
  const std::vector<std::string> ids = {"7f1c0e6a-2d55-4c7e-9a53-0f8d7c2b1e44"};
  EXPECT_TRUE(cocok_rujukan_kini({}, "kini"));
  EXPECT_FALSE(cocok_rujukan_kini({}, ""));
  EXPECT_FALSE(cocok_rujukan_kini({}, "Kini"));
  EXPECT_TRUE(cocok_rujukan_kini(ids, ids[0]));
  EXPECT_FALSE(cocok_rujukan_kini(ids, " " + ids[0]));
}

// ---- the status of the newest revision, on a real estimate

using StatusRevisi = uji::ProyekRevisi;

TEST_F(StatusRevisi, TanpaRevisi) {
  auto s = status_revisi_terakhir(db, pid);
  ASSERT_TRUE(s.ok());
  // Without a revision, sama is false and not true, and the key revisi_id is left out.
  EXPECT_EQ(*s, (json{{"ada_revisi", false}, {"label", nullptr}, {"nomor", nullptr}, {"sama", false}}));
}

TEST_F(StatusRevisi, SamaSampaiAdaPerubahan) {
  const std::string id = ok("revisi.buat")["id"];
  EXPECT_EQ(*status_revisi_terakhir(db, pid),
            (json{{"ada_revisi", true}, {"label", "Rev. 0"}, {"nomor", 0}, {"revisi_id", id}, {"sama", true}}));

  // A price of a resource no item uses any more: no item changes, the total stays.
  ok("item.hapus", {{"id", pagar}});
  // Saved again after the deletion, so that the price is the only thing that differs from the
  // newest revision.
  ok("revisi.buat");
  const std::string kode = teks(
      "SELECT kode FROM harga WHERE proyek_id = ?1 AND kode NOT IN (SELECT k.kode FROM ahsp_komp k JOIN item i ON "
      "i.ahsp_kode = k.ahsp_kode AND i.proyek_id = k.proyek_id) ORDER BY kode LIMIT 1",
      pid);
  ASSERT_NE(kode, "(tidak ada)");
  ok("harga.ubah", {{"kode", kode}, {"harga", 987'654}});
  auto s = status_revisi_terakhir(db, pid);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ((*s)["sama"], false);
  EXPECT_EQ((*s)["label"], "Rev. 2 (draft)");
  // The label names the revision to come, nomor the newest one stored: 1 gives "Rev. 2 (draft)".
  EXPECT_EQ((*s)["nomor"], 1);
}

TEST_F(StatusRevisi, SelisihTotalDiBawahSetengahRupiahTetapSama) {
  ok("revisi.buat");
  // The difference must stay strictly below half a rupiah: -0.49 is the same, -0.5 is not.
  const std::pair<double, bool> kasus[] = {{0.3, true}, {-0.49, true}, {0.6, false}, {-0.5, false}};
  for (auto [geser, sama] : kasus) {
    // The shift is put into the stored snapshot, leaving the estimate and its items alone. Each
    // round starts from today's total, so the shifts do not add up.
    ASSERT_FALSE(jalankan_sql(db,
                              "UPDATE revisi SET data = json_set(data, '$.dibulatkan', ?2) WHERE proyek_id = ?1",
                              pid, (*buat_cuplikan_rab(db, pid))["dibulatkan"].get<double>() + geser));
    auto s = status_revisi_terakhir(db, pid);
    ASSERT_TRUE(s.ok()) << s.pesan();
    EXPECT_EQ((*s)["sama"], sama) << geser;
    EXPECT_EQ((*s)["label"], sama ? "Rev. 0" : "Rev. 1 (draft)") << geser;
  }
}

// The status answers "same" exactly when the full comparison finds nothing,
// for every kind of change; after a case that changed the estimate a new
// revision is made, so each case starts from a revision equal to the estimate.
TEST_F(StatusRevisi, SamaSepertiPerbandinganLengkap) {
  struct Kasus {
    const char* nama;
    std::string sql;
    bool sama;
  };
  const Kasus kasus[] = {
      {"volume bergeser di bawah ambang", "UPDATE item SET volume = volume + 1e-12 WHERE id = '" + kolom + "'", true},
      {"harga satuan bergeser 0,004", "UPDATE item SET hs_manual = hs_manual + 0.004 WHERE id = '" + papan + "'", true},
      {"volume", "UPDATE item SET volume = volume + 1 WHERE id = '" + lantai + "'", false},
      {"uraian", "UPDATE item SET uraian = 'Papan nama proyek 80x120' WHERE id = '" + papan + "'", false},
      {"pindah bagian", "UPDATE item SET bagian_id = '" + beton + "' WHERE id = '" + papan + "'", false},
      {"harga dasar", "UPDATE harga SET harga = harga + 1000 WHERE kode IN (SELECT kode FROM ahsp_komp LIMIT 1)", false},
      {"dihapus", "DELETE FROM item WHERE id = '" + pagar + "'", false},
  };
  std::string rev = ok("revisi.buat")["id"];
  for (const Kasus& c : kasus) {
    // Guards the starting point: a leftover difference from the previous case would make the next
    // one pass for the wrong reason.
    EXPECT_EQ((*status_revisi_terakhir(db, pid))["sama"], true) << c.nama;
    ASSERT_FALSE(jalankan_sql(db, c.sql)) << c.nama;
    auto b = banding_revisi(db, pid, rev, "kini", false);
    ASSERT_TRUE(b.ok()) << b.pesan();
    // The full comparison's way of saying "nothing changed". All three parts are needed, since
    // ringkas does not count price changes.
    const bool harap = (*b)["ringkas"]["berubah"] == 0 && (*b)["harga"].empty() &&
                       std::fabs((*b)["selisih"].get<double>()) < 0.5;
    // Checks the comparison against the table first; otherwise the status and the comparison could
    // be wrong together and still agree.
    EXPECT_EQ(harap, c.sama) << c.nama;
    EXPECT_EQ((*status_revisi_terakhir(db, pid))["sama"], harap) << c.nama;
    if (!harap) rev = ok("revisi.buat")["id"];
  }
  // Added items are tried last, through the operation and not by SQL. The deletion before it ended
  // with a new revision, so the new item is the only difference.
  ok("item.tambah", {{"bagian_id", persiapan}, {"uraian", "Direksi keet"}, {"satuan", "m2"}, {"volume", 12},
                     {"hs_manual", 1'250'000}});
  EXPECT_EQ((*status_revisi_terakhir(db, pid))["sama"], false);
}

}  // namespace
