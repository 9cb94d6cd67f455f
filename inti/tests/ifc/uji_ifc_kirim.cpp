// Model lines sent to the estimate: items with their back-up rows, linked to
// the line key so that sending again updates the same items.
#include <gtest/gtest.h>

#include <string>

#include "bantu_ifc.h"
#include "ifc/ifc_kirim.h"

using namespace inti;

namespace {

constexpr const char* kBeton = "2.2.1.4.6";      // beton f'c 21 MPa, m3
constexpr const char* kBekisting = "2.2.1.3.4";  // bekisting kolom, m2
// The line key that ties a model line to its item. Most tests send it repeatedly to see whether
// the same item is found again.
constexpr const char* kKunci = "IfcColumn|K1 40/40::r1";

// The three required fields are written last, so they win over anything of the same name in lain.
// Optional fields such as uraian or bagian come in through lain.
json baris(const char* kunci, const char* kode, json rincian, json lain = json::object()) {
  lain["kunci"] = kunci;
  lain["kode"] = kode;
  lain["rincian"] = std::move(rincian);
  return lain;
}

// Reads the tables directly next to the operations, so a test sees what was stored and not just
// what an operation reports.
class KirimIfc : public uji::ProyekIfc {
 protected:
  // First column of the first row, as JSON: NULL becomes nullptr, text a string, anything else a
  // number. The id is bound to ?1 only when given, so a query without a parameter must leave it
  // out.
  json satu(const std::string& sql, const std::string& id = "") {
    Kueri q(db, sql);
    if (!id.empty()) q.ikat(1, id);
    EXPECT_TRUE(q.baris()) << sql;
    if (q.null(0)) return nullptr;
    if (q.jenis(0) == SQLITE_TEXT) return q.teks(0);
    return q.angka(0);
  }
  int hitung(const std::string& tabel) { return static_cast<int>(satu("SELECT count(*) FROM " + tabel).get<double>()); }
  // The rows of an item in urut order. For l and t the null test is stored instead of the value,
  // so true in an expectation means the column is empty.
  json rincian_item(const std::string& item) {
    json r = json::array();
    Kueri q(db, "SELECT urut, uraian, jumlah, p, l, t, hasil, ket FROM volume_rinci WHERE item_id = ?1 ORDER BY urut");
    q.ikat(1, item);
    while (q.baris())
      r.push_back({q.bulat(0), q.teks(1), q.angka(2), q.angka(3), q.null(4), q.null(5), q.angka(6), q.teks(7)});
    return r;
  }
  std::string item_tertaut(const char* kunci) {
    return satu("SELECT item_id FROM ifc_item WHERE kunci = '" + std::string(kunci) + "'").get<std::string>();
  }
};

TEST_F(KirimIfc, KirimPertamaLaluKirimUlangMemperbaruiItemYangSama) {
  // Of these four rows two survive. A missing jumlah counts as 1, so the volume is (3 + 1) * 0.56
  // = 2.24; a row without p, or with p as text, is dropped and takes no urut number.
  const json kolom = {{{"uraian", "K1 lantai 1"}, {"jumlah", 3}, {"p", 0.56}},
                      {{"uraian", "K1 lantai 2"}, {"p", 0.56}, {"ket", "as A-1"}},
                      {{"uraian", "tanpa p"}, {"jumlah", 2}},
                      {{"uraian", "p teks"}, {"p", "0,5"}}};
  EXPECT_EQ(ok("ifc.kirim", {{"baris", {baris(kKunci, kBeton, kolom),
                                        baris("IfcSlab|P1::r1", kBeton, {{{"p", 2.4}}}, {{"uraian", "  Pelat lantai 2 "}})}}}),
            json({{"ditambah", 2}, {"diperbarui", 0}, {"dihapus", 0}}));
  // Both lines share the one new default section.
  EXPECT_EQ(hitung("bagian"), 1);
  EXPECT_EQ(satu("SELECT nama FROM bagian"), "Pekerjaan dari model IFC");
  const std::string item = item_tertaut(kKunci);
  EXPECT_DOUBLE_EQ(satu("SELECT volume FROM item WHERE id = ?1", item).get<double>(), 4 * 0.56);
  EXPECT_EQ(satu("SELECT satuan FROM item WHERE id = ?1", item), "m3");
  // Without a description the item takes the analysis's own.
  EXPECT_EQ(satu("SELECT uraian FROM item WHERE id = ?1", item).get<std::string>().rfind("1 m3 beton mutu", 0), 0u);
  EXPECT_EQ(satu("SELECT uraian FROM item WHERE id = ?1", item_tertaut("IfcSlab|P1::r1")), "Pelat lantai 2");
  EXPECT_EQ(rincian_item(item), json({{0, "K1 lantai 1", 3.0, 0.56, true, true, 3 * 0.56, ""},
                                      {1, "K1 lantai 2", 1.0, 0.56, true, true, 0.56, "as A-1"}}));
  EXPECT_EQ(ok("ifc.baca")["item"][0]["kunci"], kKunci);

  // Moved by the user and priced by hand, then sent again with the same code.
  const std::string b = ok("bagian.tambah", {{"nama", "PEKERJAAN STRUKTUR"}})["id"];
  uji::exec(db, ("UPDATE item SET bagian_id = '" + b + "', hs_manual = 3500000 WHERE id = '" + item + "'").c_str());
  // The line now names the section "Lain", yet the item stays where the user moved it and keeps
  // its manual price. The volume becomes 5 * 0.56 = 2.8, and the new row replaces the two old ones
  // instead of joining them.
  EXPECT_EQ(ok("ifc.kirim", {{"baris", {baris(kKunci, kBeton, {{{"uraian", "K1 semua"}, {"jumlah", 5}, {"p", 0.56}}},
                                              {{"bagian", "Lain"}})}}}),
            json({{"ditambah", 0}, {"diperbarui", 1}, {"dihapus", 0}}));
  EXPECT_EQ(hitung("item"), 2);
  EXPECT_EQ(hitung("ifc_item"), 2);
  EXPECT_EQ(satu("SELECT bagian_id FROM item WHERE id = ?1", item), b);
  EXPECT_EQ(satu("SELECT hs_manual FROM item WHERE id = ?1", item), 3500000.0);
  EXPECT_DOUBLE_EQ(satu("SELECT volume FROM item WHERE id = ?1", item).get<double>(), 5 * 0.56);
  EXPECT_EQ(rincian_item(item).size(), 1u);

  // Another code switches the item over and drops the manual price.
  ok("ifc.kirim", {{"baris", {baris(kKunci, kBekisting, {{{"p", 11.2}}}, {{"uraian", "Bekisting K1"}})}}});
  EXPECT_EQ(satu("SELECT ahsp_kode FROM item WHERE id = ?1", item), kBekisting);
  EXPECT_EQ(satu("SELECT satuan FROM item WHERE id = ?1", item), "m2");
  EXPECT_EQ(satu("SELECT hs_manual FROM item WHERE id = ?1", item), nullptr);
  EXPECT_EQ(satu("SELECT uraian FROM item WHERE id = ?1", item), "Bekisting K1");
  // The default section and the one added by hand: "Lain" was never created, because the line that
  // named it updated an existing item.
  EXPECT_EQ(hitung("bagian"), 2);
}

TEST_F(KirimIfc, KunciGandaDanHapusDalamSatuKiriman) {
  // The same key twice in one send: the first line adds the item, the second already finds it and
  // updates it, so the volume ends at 2 and not 3.
  EXPECT_EQ(ok("ifc.kirim", {{"baris", {baris(kKunci, kBeton, {{{"p", 1}}}), baris(kKunci, kBeton, {{{"p", 2}}})}}}),
            json({{"ditambah", 1}, {"diperbarui", 1}, {"dihapus", 0}}));
  const std::string item = item_tertaut(kKunci);
  EXPECT_EQ(satu("SELECT volume FROM item WHERE id = ?1", item), 2.0);
  // The deletion runs first, so the line makes a new item.
  EXPECT_EQ(ok("ifc.kirim", {{"hapus", {item, 5, "bukan-item"}}, {"baris", {baris(kKunci, kBeton, {{{"p", 3}}})}}}),
            json({{"ditambah", 1}, {"diperbarui", 0}, {"dihapus", 1}}));
  EXPECT_NE(item_tertaut(kKunci), item);
  EXPECT_EQ(hitung("item"), 1);
  EXPECT_EQ(hitung("ifc_item"), 1);
  // Deletions alone are a valid send; no lines are needed.
  EXPECT_EQ(ok("ifc.kirim", {{"hapus", {item_tertaut(kKunci)}}}), json({{"ditambah", 0}, {"diperbarui", 0}, {"dihapus", 1}}));
  // Removing an item also removes its link and its back-up rows. The sum is zero only if all three
  // tables are empty.
  EXPECT_EQ(hitung("item") + hitung("ifc_item") + hitung("volume_rinci"), 0);
}

// Any failing line rolls back the whole send, deletions included.
TEST_F(KirimIfc, KegagalanMembatalkanSemua) {
  ok("ifc.kirim", {{"baris", {baris(kKunci, kBeton, {{{"p", 1}}})}}});
  const std::string item = item_tertaut(kKunci);
  // A valid line placed ahead of the failing one. If the rollback missed anything, this beam would
  // remain and the counts after each case would be 2.
  const json baik = baris("IfcBeam|B1::r1", kBeton, {{{"p", 0.5}}});
  const json hapus = json::array({item});
  const json tanpa_kunci = {{"kode", kBeton}, {"rincian", json::array({{{"p", 1}}})}};
  // Neither row carries p, so nothing is left to add up and the volume is zero.
  const json tanpa_p = baris("IfcWall|W1::r1", kBeton, json::array({{{"uraian", "x"}}, {{"jumlah", 2}}}));
  // A deduction that cancels the line.
  const json nol = baris("IfcWall|W1::r1", kBeton, json::array({{{"p", 2}}, {{"jumlah", -1}, {"p", 2}}}));
  const std::vector<std::pair<json, std::string>> kasus = {
      {json::object(), "Tidak ada baris yang dikirim."},
      {json{{"baris", json::array()}, {"hapus", "x"}}, "Tidak ada baris yang dikirim."},
      {json{{"hapus", hapus}, {"baris", json::array({baik, tanpa_kunci})}}, "Baris model tanpa kunci."},
      {json{{"baris", json::array({baik, baris("", kBeton, json::array({{{"p", 1}}}))})}}, "Baris model tanpa kunci."},
      {json{{"baris", json::array({baik, baris("IfcWall|W1::r1", "", json::array({{{"p", 1}}}))})}},
       "Baris IfcWall|W1::r1: kode AHSP kosong."},
      {json{{"baris", json::array({baik, baik, tanpa_p})}}, "Baris IfcWall|W1::r1: volume dari model nol."},
      {json{{"hapus", hapus}, {"baris", json::array({baik, nol})}}, "Baris IfcWall|W1::r1: volume dari model nol."},
      // A product beyond every real volume would store an infinite one.
      {json{{"baris", json::array({baik, baris("IfcWall|W1::r1", kBeton, json::array({{{"jumlah", 10}, {"p", 1e308}}}))})}},
       "Baris IfcWall|W1::r1: volume terlalu besar (paling besar 1.000.000.000.000)."},
  };
  for (const auto& [args, teks] : kasus) {
    EXPECT_EQ(pesan("ifc.kirim", args), teks) << args.dump();
    // One item, one link and one section, as before the send: the deletion in hapus is undone and
    // the valid line has left nothing behind.
    EXPECT_EQ(hitung("item"), 1);
    EXPECT_EQ(hitung("ifc_item"), 1);
    EXPECT_EQ(hitung("bagian"), 1);
  }
  const json tak_dikenal = baris("IfcWall|W1::r1", "9.9.9.9", json::array({{{"p", 1}}}));
  EXPECT_FALSE(op("ifc.kirim", {{"hapus", hapus}, {"baris", json::array({baik, tak_dikenal})}}).ok());
  EXPECT_EQ(hitung("item"), 1);
  // The count alone could hide a deletion followed by a new item, so the id is compared too.
  EXPECT_EQ(satu("SELECT id FROM item"), item);
}

// Sections A (urut 1, rank 10), B (urut 2, rank 30) and C (urut 3, no rank).
TEST_F(KirimIfc, BagianBaruMenurutPeringkat) {
  for (const char* n : {"A", "B", "C"}) ok("bagian.tambah", {{"nama", n}});
  // The rank of C is text and so counts as no rank, while 10.0 ranks the same as 10.
  const json peringkat = {{"A", 10}, {"B", 30}, {"C", "40"}, {"R20", 20}, {"R5", 5}, {"R40", 40}, {"R10", 10.0}};
  struct Kasus {
    const char* nama;
    double urut;
  };
  // Each call only computes a position, so all five see the same three sections. R20 lands between
  // A and B at (1 + 2) / 2 = 1.5, R5 before A at 0, R40 after B at (2 + 3) / 2 = 2.5, and a name
  // without a rank goes last at 4. An equal rank goes behind the existing section, so R10 also
  // gets 1.5.
  for (const auto& k : {Kasus{"R20", 1.5}, Kasus{"R5", 0}, Kasus{"R40", 2.5}, Kasus{"Tanpa", 4}, Kasus{"R10", 1.5}}) {
    auto u = urut_bagian_baru(db, pid, k.nama, peringkat);
    ASSERT_TRUE(u.ok());
    EXPECT_DOUBLE_EQ(*u, k.urut) << k.nama;
  }
  ok("ifc.kirim", {{"peringkat", peringkat}, {"baris", {baris(kKunci, kBeton, {{{"p", 1}}}, {{"bagian", "R20"}})}}});
  EXPECT_EQ(satu("SELECT urut FROM bagian WHERE nama = 'R20'"), 1.5);
  // R20 now sits at 1.5, so the gap after A has narrowed and R10 lands at (1 + 1.5) / 2 = 1.25.
  EXPECT_EQ(urut_bagian_baru(db, pid, "R10", peringkat).nilai(), 1.25);
}

// A send is one undo step carrying its own label. A single urungkan takes back the item, its link
// and the section created for it, which is why both lists are empty at the end.
TEST(SesiKirimIfc, Urungkan) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Puskesmas Pembantu Cibeureum"}, {"paksa", true}});
  EXPECT_EQ(uji::panggil(*k, "ifc.kirim", {{"baris", {baris(kKunci, kBeton, {{{"p", 1.68}}})}}})["ditambah"], 1);
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Kirim model IFC ke RAB");
  EXPECT_EQ(uji::panggil(*k, "ifc.baca")["item"].size(), 1u);
  EXPECT_EQ(uji::panggil(*k, "urungkan")["label"], "Kirim model IFC ke RAB");
  EXPECT_EQ(uji::panggil(*k, "ifc.baca")["item"], json::array());
  EXPECT_EQ(uji::panggil(*k, "proyek.hitung")["bagian"], json::array());
}

}  // namespace
