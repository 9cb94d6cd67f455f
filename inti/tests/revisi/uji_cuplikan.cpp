/*
 * Checks how an estimate in the database becomes a snapshot, and how a reference is turned into
 * one side of a comparison. buat_cuplikan_rab is held against hitung_rab and the price table,
 * which serve as the source of the expected values. muat_sisi_banding is then given stored
 * revisions, the live estimate and references it must refuse, and revisi_terakhir is checked for
 * picking the newest. Several tests insert revision rows by SQL, because their data is something
 * revisi.buat would not write.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "proyek_uji.h"
#include "rab/rab.h"
#include "revisi/revisi.h"

using namespace inti;

namespace {

using Cuplikan = uji::ProyekRevisi;

// Comparing key sets shows an extra field as well as an absent one, which reading fields one by
// one would not.
std::set<std::string> kunci(const json& o) {
  std::set<std::string> k;
  for (auto it = o.begin(); it != o.end(); ++it) k.insert(it.key());
  return k;
}

std::vector<json> kolom_daftar(const json& daftar, const char* k) {
  // at() throws when a row lacks the key, so an absent field cannot pass for the null expected in
  // some columns.
  std::vector<json> v;
  for (const json& e : daftar) v.push_back(e.at(k));
  return v;
}

TEST_F(Cuplikan, MenyalinRabMenjadiDaftarDatarDenganSemuaHargaDasar) {
  auto rab = hitung_rab(db, pid);
  ASSERT_TRUE(rab.ok());
  auto c = buat_cuplikan_rab(db, pid);
  ASSERT_TRUE(c.ok()) << c.pesan();

  EXPECT_EQ(kunci(*c), (std::set<std::string>{"bagian", "dibulatkan", "harga", "item", "ppn", "ppn_persen", "sub",
                                              "total"}));
  // The totals must equal those of the calculated estimate exactly; the snapshot copies them and
  // does no rounding of its own.
  for (const char* k : {"dibulatkan", "ppn", "ppn_persen", "sub", "total"}) EXPECT_EQ((*c)[k], (*rab)[k]) << k;

  ASSERT_EQ((*c)["bagian"].size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const json& b = (*c)["bagian"][i];
    const json& asal = (*rab)["bagian"][i];
    EXPECT_EQ(b, (json{{"id", asal["id"]}, {"jumlah", asal["jumlah"]}, {"nama", asal["nama"]}, {"no", asal["no"]}}));
  }

  // The estimate nests items under sections; the snapshot has one flat list, section by section,
  // in which each row carries its section's id and name.
  const json& item = (*c)["item"];
  EXPECT_EQ(kolom_daftar(item, "id"), (std::vector<json>{pagar, papan, lantai, kolom}));
  EXPECT_EQ(kolom_daftar(item, "bagian_id"), (std::vector<json>{persiapan, persiapan, beton, beton}));
  EXPECT_EQ(kolom_daftar(item, "bagian"), (std::vector<json>{"Pekerjaan Persiapan", "Pekerjaan Persiapan",
                                                              "Pekerjaan Beton", "Pekerjaan Beton"}));
  EXPECT_EQ(kolom_daftar(item, "no"), (std::vector<json>{"I.1", "I.2", "II.1", "II.2"}));
  EXPECT_EQ(kolom_daftar(item, "kode"), (std::vector<json>{"1.1.1.1", nullptr, "2.2.1.4.1", "2.2.1.4.6"}));
  for (const json& e : item)
    EXPECT_EQ(kunci(e), (std::set<std::string>{"bagian", "bagian_id", "hs", "id", "jumlah", "kode", "no", "satuan",
                                               "uraian", "volume"}));
  // The second item of the second section is row 3 of the flat list, after the two items of the
  // first section and one of its own.
  const json& asal_kolom = (*rab)["bagian"][1]["item"][1];
  for (const char* k : {"hs", "jumlah", "satuan", "uraian", "volume"}) EXPECT_EQ(item[3][k], asal_kolom[k]) << k;

  // Every base-price row, in kind then code order, as the table holds it.
  Kueri q(db, "SELECT kode, nama, satuan, jenis, harga FROM harga WHERE proyek_id = ?1 ORDER BY jenis, kode");
  q.ikat(1, pid);
  json harapan = json::array();
  while (q.baris())
    harapan.push_back(
        {{"harga", q.angka(4)}, {"jenis", q.teks(3)}, {"kode", q.teks(0)}, {"nama", q.teks(1)}, {"satuan", q.teks(2)}});
  // Two empty lists would also be equal, so the table must be shown to hold rows before the
  // comparison means something.
  ASSERT_GT(harapan.size(), 5u);
  EXPECT_EQ((*c)["harga"], harapan);
}

TEST_F(Cuplikan, HargaYangTidakDipakaiTetapIkutDanTeksnyaTetapSama) {
  auto sebelum = buat_cuplikan_rab(db, pid);
  ASSERT_TRUE(sebelum.ok());
  ok("item.hapus", {{"id", pagar}});
  auto sesudah = buat_cuplikan_rab(db, pid);
  ASSERT_TRUE(sesudah.ok());
  // Prices are taken from the table and not from the items in use, so deleting an item changes no
  // price row.
  EXPECT_EQ((*sesudah)["harga"], (*sebelum)["harga"]);
  EXPECT_EQ((*sesudah)["item"].size(), 3u);

  auto lagi = buat_cuplikan_rab(db, pid);
  ASSERT_TRUE(lagi.ok());
  const std::string teks = json_ringkas(*sesudah);
  EXPECT_EQ(json_ringkas(*lagi), teks);
  // Parsing and dumping again gives the same text only if it was already compact and had its keys
  // sorted. Equal estimates thus give equal text.
  EXPECT_EQ(teks, json::parse(teks).dump()) << "ringkas, kunci urut";
}

TEST_F(Cuplikan, BagianTanpaItemDanProyekTanpaBagian) {
  ok("item.hapus", {{"id", lantai}});
  ok("item.hapus", {{"id", kolom}});
  auto c = buat_cuplikan_rab(db, pid);
  ASSERT_TRUE(c.ok());
  // A section that has lost its items stays in the list.
  EXPECT_EQ((*c)["bagian"].size(), 2u);
  EXPECT_EQ(kolom_daftar((*c)["item"], "id"), (std::vector<json>{pagar, papan}));

  ok("bagian.hapus", {{"id", persiapan}});
  ok("bagian.hapus", {{"id", beton}});
  c = buat_cuplikan_rab(db, pid);
  ASSERT_TRUE(c.ok());
  // Empty lists and not null: banding_cuplikan refuses a snapshot in which one of the lists is no
  // array.
  EXPECT_EQ((*c)["bagian"], json::array());
  EXPECT_EQ((*c)["item"], json::array());
  EXPECT_FALSE((*c)["harga"].empty());
}

TEST_F(Cuplikan, LabelSisiBandingDariNomorNamaDanTanggal) {
  struct Kasus {
    const char* nama;
    const char* tanggal;
    const char* label;
  };
  const Kasus kasus[] = {
      {"", "", "Rev. 3"},
      {"Setelah reviu", "2 Mei 2027", "Rev. 3 \u2014 Setelah reviu (2 Mei 2027)"},
      {"Setelah reviu", "", "Rev. 3 \u2014 Setelah reviu"},
      {"", "2 Mei 2027", "Rev. 3 (2 Mei 2027)"},
  };
  // The data is no usable snapshot, yet loading accepts it: here only the JSON is read, and the
  // shape is left for banding_cuplikan to judge.
  sql("INSERT INTO revisi(id, proyek_id, nomor, data, dibuat) VALUES ('r3', ?1, 3, '{\"x\":[1]}', '0')", pid);
  for (const auto& k : kasus) {
    ASSERT_FALSE(jalankan_sql(db, "UPDATE revisi SET nama = ?1, tanggal = ?2 WHERE id = 'r3'", k.nama, k.tanggal));
    auto s = muat_sisi_banding(db, pid, "r3", true);
    ASSERT_TRUE(s.ok()) << s.pesan();
    EXPECT_EQ(s->label, k.label);
    EXPECT_EQ(s->cuplikan, (json{{"x", {1}}})) << "isi tersimpan apa adanya";
  }
}

TEST_F(Cuplikan, RujukanYangBukanRevisiProyekIni) {
  // A revision of another project is answered like one that does not exist, so the lookup must go
  // by project as well as by id.
  const std::string lain = buat_proyek("Gedung Kantor Kecamatan Coblong");
  sql("INSERT INTO revisi(id, proyek_id, nomor, data, dibuat) VALUES ('milik-lain', ?1, 0, '{}', '0')", lain);
  sql("INSERT INTO revisi(id, proyek_id, nomor, data, dibuat) VALUES ('rusak', ?1, 0, '{\"item\":[', '0')", pid);
  // Nesting far beyond any snapshot: refused before it becomes values.
  ASSERT_FALSE(jalankan_sql(db, "INSERT INTO revisi(id, proyek_id, nomor, data, dibuat) VALUES ('dalam', ?1, 1, ?2, '0')",
                            pid, std::string(100000, '[') + std::string(100000, ']')));
  const std::pair<const char*, const char*> kasus[] = {
      {"Kini", "Revisi tidak ditemukan."},    {" kini", "Revisi tidak ditemukan."},
      {"milik-lain", "Revisi tidak ditemukan."}, {"rusak", "Data revisi rusak."},
      {"dalam", "Data revisi rusak."},
  };
  for (auto [rujukan, pesan] : kasus) {
    auto s = muat_sisi_banding(db, pid, rujukan, false);
    ASSERT_FALSE(s.ok()) << rujukan;
    EXPECT_EQ(s.pesan(), pesan) << rujukan;
  }
}

TEST_F(Cuplikan, SisiKiniBerlabelStatusHanyaBilaDiminta) {
  // Both references stand for the live estimate. While there is no revision, asking for the status
  // adds nothing to the label.
  for (const char* rujukan : {"", "kini"}) {
    auto s = muat_sisi_banding(db, pid, rujukan, true);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->label, "RAB kini") << "belum ada revisi";
    EXPECT_EQ(json_ringkas(s->cuplikan), json_ringkas(*buat_cuplikan_rab(db, pid)));
  }
  ok("revisi.buat");
  EXPECT_EQ(muat_sisi_banding(db, pid, "kini", true)->label, "RAB kini (Rev. 0)");
  EXPECT_EQ(muat_sisi_banding(db, pid, "kini", false)->label, "RAB kini");
  ok("item.ubah", {{"id", kolom}, {"volume", 14}});
  // The status is worked out at the time of the call: the changed volume turns "Rev. 0" into the
  // draft of the next number.
  EXPECT_EQ(muat_sisi_banding(db, pid, "", true)->label, "RAB kini (Rev. 1 (draft))");
}

TEST_F(Cuplikan, RevisiTerakhirMengikutiNomorTertinggi) {
  auto kosong = revisi_terakhir(db, pid);
  ASSERT_TRUE(kosong.ok());
  // Having no revision is a successful, empty answer and not an error.
  EXPECT_FALSE(kosong->has_value());
  // The highest number goes in second of three, and all rows share the same dibuat, so neither the
  // order of insertion nor that column can give the right answer.
  for (const char* baris : {"('r1', ?1, 1, '{}', '0')", "('r2', ?1, 2, '{}', '0')", "('r0', ?1, 0, '{}', '0')"})
    sql(std::string("INSERT INTO revisi(id, proyek_id, nomor, data, dibuat) VALUES ") + baris, pid);
  auto r = revisi_terakhir(db, pid);
  ASSERT_TRUE(r.ok() && r->has_value());
  EXPECT_EQ((*r)->id, "r2");
  EXPECT_EQ((*r)->nomor, 2);
  sql("DELETE FROM revisi WHERE id = ?1", "r2");
  // Once the newest is deleted, the next highest number takes its place.
  EXPECT_EQ((*revisi_terakhir(db, pid))->id, "r1");
}

}  // namespace
