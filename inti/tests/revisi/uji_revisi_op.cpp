/*
 * Covers saving the estimate as numbered revisions, then listing, comparing, renaming and deleting
 * them. The first half runs the operations on a project database, with SQL used to inspect or
 * damage stored snapshots. The second half goes through a session, where undo, redo, saving and
 * opening files can change the rows beneath snapshots that are kept parsed. Those cases ask again
 * after such a change and expect the answer to follow the current data.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bantu.h"
#include "proyek_uji.h"
#include "rab/rab.h"
#include "revisi/revisi.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

using OperasiRevisi = uji::ProyekRevisi;

TEST_F(OperasiRevisi, NomorDanNamaBawaanRevisiPertamaDanBerikutnya) {
  const json rab = *hitung_rab(db, pid);
  // Built before the revision is saved, so that the stored text can be compared with an
  // independent snapshot of the same estimate.
  const std::string data = json_ringkas(*buat_cuplikan_rab(db, pid));
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET diubah = '0' WHERE id = ?1", pid));
  json r0 = ok("revisi.buat");
  EXPECT_EQ(r0["nomor"], 0);
  EXPECT_EQ(r0["label"], "Rev. 0");
  // 36 characters is the length of a UUID in its usual text form.
  EXPECT_EQ(r0["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(teks("SELECT nomor, nama, tanggal, catatan FROM revisi WHERE id = ?1", r0["id"]), "0|Usulan awal||");
  // teks() returns text, so the stored total is parsed back before it is compared as a number.
  EXPECT_EQ(std::stod(teks("SELECT total FROM revisi WHERE id = ?1", r0["id"])), rab["dibulatkan"].get<double>());
  EXPECT_EQ(teks("SELECT data FROM revisi WHERE id = ?1", r0["id"]), data);
  EXPECT_NE(teks("SELECT diubah FROM proyek WHERE id = ?1", pid), "0");

  EXPECT_EQ(pesan("revisi.buat"), "RAB belum berubah sejak Rev. 0. Tidak perlu revisi baru.");

  // Some change is needed first, since an estimate equal to the latest revision is refused.
  ok("item.ubah", {{"id", kolom}, {"volume", 14.925}});
  // A blank name counts as not given and takes the default built from the number: "Usulan awal"
  // for 0, "Perbaikan ke-1" for 1.
  json r1 = ok("revisi.buat", {{"nama", " \t "}, {"tanggal", " 2 Mei 2027 "}, {"catatan", "  Hasil reviu PPK "}});
  EXPECT_EQ(r1["nomor"], 1);
  EXPECT_EQ(teks("SELECT nama, tanggal, catatan FROM revisi WHERE id = ?1", r1["id"]),
            "Perbaikan ke-1|2 Mei 2027|Hasil reviu PPK");

  ok("item.ubah", {{"id", lantai}, {"volume", 4}});
  // The wrongly typed date refuses the whole call, and no number is used up: the next revision is
  // still 2.
  EXPECT_FALSE(op("revisi.buat", {{"nama", "  Setelah rapat koordinasi  "}, {"tanggal", 17}}).ok());
  json r2 = ok("revisi.buat", {{"nama", "  Setelah rapat koordinasi  "}});
  EXPECT_EQ(teks("SELECT nomor, nama, tanggal FROM revisi WHERE id = ?1", r2["id"]), "2|Setelah rapat koordinasi|");
}

TEST_F(OperasiRevisi, RabKosongTidakBisaDirevisi) {
  const std::string lain = pid;
  // The fixture's helpers act on the project in pid, so pointing it at a new project tests an
  // estimate that never had items.
  pid = buat_proyek("Gedung Serbaguna Desa Cikole");
  EXPECT_EQ(pesan("revisi.buat"), "RAB masih kosong.");
  pid = lain;
  ok("revisi.buat");
  // Here a revision exists and the estimate differs from it, but with no items left the emptiness
  // check still refuses.
  for (const auto& id : {pagar, papan, lantai, kolom}) ok("item.hapus", {{"id", id}});
  EXPECT_EQ(pesan("revisi.buat"), "RAB masih kosong.");
}

TEST_F(OperasiRevisi, HanyaRevisiTerakhirYangBisaDihapus) {
  std::string id[3];
  for (int n = 0; n < 3; ++n) {
    // Each round changes the volume, because saving an unchanged estimate would fail.
    ok("item.ubah", {{"id", kolom}, {"volume", 12.5 + n}});
    id[n] = ok("revisi.buat")["id"];
  }
  EXPECT_EQ(pesan("revisi.hapus", {{"id", id[1]}}), "Hanya revisi terakhir yang bisa dihapus.");
  EXPECT_EQ(pesan("revisi.hapus", {{"id", "  "}}), "Revisi wajib diisi.");
  EXPECT_EQ(pesan("revisi.hapus", {{"id", "tidak-ada"}}), "Revisi tidak ditemukan.");
  EXPECT_EQ(ok("revisi.hapus", {{"id", id[2]}}), (json{{"ok", true}}));
  EXPECT_EQ(teks("SELECT count(*) FROM revisi WHERE proyek_id = ?1", pid), "2");
  ok("item.ubah", {{"id", kolom}, {"volume", 20}});
  json baru = ok("revisi.buat");
  // Deleting Rev. 2 frees its number, so the next revision is 2 again and its default name
  // follows.
  EXPECT_EQ(baru["nomor"], 2);
  EXPECT_EQ(teks("SELECT nama FROM revisi WHERE id = ?1", baru["id"]), "Perbaikan ke-2");
}

TEST_F(OperasiRevisi, UbahKeteranganSajaTanpaMenyentuhCuplikan) {
  const std::string id = ok("revisi.buat", {{"tanggal", "2 Mei 2027"}})["id"];
  // These columns make up the frozen part of a revision; they are read once here and compared
  // after all the edits.
  const std::string tetap = teks("SELECT nomor, total, data, dibuat FROM revisi WHERE id = ?1", id);
  EXPECT_FALSE(op("revisi.ubah", {{"id", id}, {"catatan", "  Diserahkan ke PPK Dinas Kesehatan "}, {"nama", 5}}).ok());
  ok("revisi.ubah", {{"id", id}, {"catatan", "  Diserahkan ke PPK Dinas Kesehatan "}});
  EXPECT_EQ(teks("SELECT nama, tanggal, catatan FROM revisi WHERE id = ?1", id),
            "Usulan awal|2 Mei 2027|Diserahkan ke PPK Dinas Kesehatan");
  // An empty name is stored as empty here, while revisi.buat would replace it with the default.
  ok("revisi.ubah", {{"id", id}, {"nama", ""}, {"tanggal", ""}});
  EXPECT_EQ(teks("SELECT nama, tanggal FROM revisi WHERE id = ?1", id), "|");
  // Without a name the label is just the number, with no dash after it.
  EXPECT_EQ(ok("revisi.banding", {{"dari", id}})["dari"]["label"], "Rev. 0");
  EXPECT_EQ(teks("SELECT nomor, total, data, dibuat FROM revisi WHERE id = ?1", id), tetap);
  EXPECT_EQ(pesan("revisi.ubah", {{"id", "tidak-ada"}}), "Revisi tidak ditemukan.");
}

TEST_F(OperasiRevisi, CuplikanRusakMenghentikanSemuaYangMembacanya) {
  const std::string lama = ok("revisi.buat")["id"];
  ok("item.ubah", {{"id", kolom}, {"volume", 13}});
  const std::string baru = ok("revisi.buat")["id"];
  // The older revision is damaged first. Listing still works, since it compares the estimate with
  // the latest one, but editing this row fails even though only its name was to change.
  sql("UPDATE revisi SET data = 'bukan json' WHERE id = ?1", lama);
  EXPECT_TRUE(op("revisi.daftar", json::object()).ok()) << "revisi lama yang rusak tidak dibandingkan";
  EXPECT_EQ(pesan("revisi.ubah", {{"id", lama}, {"nama", "x"}}), "Data revisi rusak.");

  // This text parses as JSON but lacks the rest of a snapshot, and it counts as damaged just like
  // unreadable text.
  sql("UPDATE revisi SET data = '{\"item\":[]}' WHERE id = ?1", baru);
  for (const char* nama : {"revisi.daftar", "revisi.buat", "revisi.banding"})
    EXPECT_EQ(pesan(nama), "Data revisi rusak.") << nama;
  sql("UPDATE revisi SET data = '{' WHERE id = ?1", baru);
  // Deleting reads the snapshot too, so a damaged last revision stays in place.
  EXPECT_EQ(pesan("revisi.hapus", {{"id", baru}}), "Data revisi rusak.");
  EXPECT_EQ(pesan("revisi.ubah", {{"id", baru}, {"catatan", "x"}}), "Data revisi rusak.");
}

TEST_F(OperasiRevisi, DaftarDenganStatusTotalDanPagu) {
  const json rab = *hitung_rab(db, pid);
  json d = ok("revisi.daftar");
  EXPECT_EQ(d["revisi"], json::array());
  // With nothing saved, sama is false rather than true, and the label and number are null.
  EXPECT_EQ(d["kini"], (json{{"ada_revisi", false}, {"label", nullptr}, {"nomor", nullptr}, {"sama", false}}));
  EXPECT_EQ(d["total_kini"], rab["dibulatkan"]);
  EXPECT_EQ(d["pagu"], ok("pagu.posisi"));

  const std::string r0 = ok("revisi.buat", {{"catatan", "Usulan ke Dinas"}})["id"];
  ok("item.ubah", {{"id", lantai}, {"volume", 5}});
  const std::string r1 = ok("revisi.buat")["id"];
  ok("pagu.atur", {{"nilai", "250.000.000"}});
  d = ok("revisi.daftar");
  ASSERT_EQ(d["revisi"].size(), 2u);
  const json& b = d["revisi"][0];
  EXPECT_EQ(b["id"], r0);
  EXPECT_EQ(b["nomor"], 0);
  EXPECT_EQ(b["label"], "Rev. 0");
  EXPECT_EQ(b["nama"], "Usulan awal");
  EXPECT_EQ(b["catatan"], "Usulan ke Dinas");
  EXPECT_EQ(b["tanggal"], "");
  // The first revision keeps the total from before the volume of lantai was changed.
  EXPECT_EQ(b["total"], rab["dibulatkan"]);
  EXPECT_TRUE(b["dibuat"].is_string());
  EXPECT_EQ(d["revisi"][1]["id"], r1);
  EXPECT_EQ(d["kini"]["label"], "Rev. 1");
  EXPECT_EQ(d["pagu"]["pagu"], 250'000'000.0);
}

TEST_F(OperasiRevisi, BandingRevisiDenganRabKini) {
  // With no revision to compare against, both sides default to the current estimate, which gives
  // no differences.
  json sendiri = ok("revisi.banding");
  EXPECT_EQ(sendiri["dari"]["label"], "RAB kini");
  EXPECT_EQ(sendiri["ke"]["label"], "RAB kini");
  EXPECT_EQ(sendiri["ringkas"]["berubah"], 0);

  std::string id;
  for (int n = 0; n < 3; ++n) {
    // The volumes are 10, 11 and 12, so the last id belongs to Rev. 2 with volume 12, which the
    // comparison below sets against 15.
    ok("item.ubah", {{"id", kolom}, {"volume", 10 + n}});
    id = ok("revisi.buat")["id"];
  }
  ok("item.ubah", {{"id", kolom}, {"volume", 15}});
  json h = ok("revisi.banding", {{"dari", id}, {"ke", "kini"}});
  EXPECT_EQ(h["dari"]["label"], "Rev. 2 \u2014 Perbaikan ke-2");
  EXPECT_EQ(h["ke"]["label"], "RAB kini (Rev. 3 (draft))");
  EXPECT_EQ(h["ringkas"], (json{{"berubah", 1}, {"hapus", 0}, {"tambah", 0}, {"ubah", 1}}));
  // Index 3 is the column item, the fourth in the estimate; sebab names the fields that differ.
  EXPECT_EQ(h["item"][3]["sebab"], json({"volume"}));
  EXPECT_EQ(h["item"][3]["vol_dari"], 12.0);
  EXPECT_EQ(h["item"][3]["vol_ke"], 15.0);

  // The word for the current estimate is matched exactly: a leading space or capitals make it an
  // unknown revision.
  EXPECT_EQ(pesan("revisi.banding", {{"dari", " kini"}}), "Revisi tidak ditemukan.");
  EXPECT_EQ(pesan("revisi.banding", {{"dari", id}, {"ke", "KINI"}}), "Revisi tidak ditemukan.");
  EXPECT_EQ(pesan("revisi.banding", {{"dari", "x"}, {"ke", "y"}}), "Revisi tidak ditemukan.");
}

// Two sections may share a name: every compared item names its own section
// by id, so the screen, the print and the workbook list it under that one only.
TEST_F(OperasiRevisi, PekerjaanMenunjukBagiannyaSendiriWalauNamaBagianSama) {
  // Renaming the second section to the first one's name leaves the id as the way to tell them
  // apart.
  ok("bagian.ubah", {{"id", beton}, {"nama", "Pekerjaan Persiapan"}});
  ok("revisi.buat");
  ok("item.ubah", {{"id", pagar}, {"volume", 50}});
  ok("item.ubah", {{"id", kolom}, {"volume", 13}});
  json h = ok("revisi.banding", {{"dari", ok("revisi.daftar")["revisi"][0]["id"]}, {"ke", "kini"}});
  ASSERT_EQ(h["bagian"].size(), 2u);
  EXPECT_EQ(h["bagian"][0]["nama"], h["bagian"][1]["nama"]);
  EXPECT_EQ(h["bagian"][0]["id"], persiapan);
  EXPECT_EQ(h["bagian"][1]["id"], beton);
  // Items are numbered under their section's number ("2.1" under "2").
  std::map<std::string, json> id_per_no;
  // Section numbers are distinct even when names are not, so they serve as the key for looking up
  // the expected id.
  for (const json& b : h["bagian"]) id_per_no[b["no"].get<std::string>()] = b["id"];
  int berubah = 0;
  for (const json& it : h["item"]) {
    const std::string no = it["no"].get<std::string>();
    EXPECT_EQ(it["bagian_id"], id_per_no.at(no.substr(0, no.find('.')))) << it.dump();
    berubah += it["status"] == "ubah";
  }
  // One changed item lies in each section, so the check above has covered a difference on both
  // sides of the shared name.
  EXPECT_EQ(berubah, 2);
}

// ---- through the session: the status bar and undo

class RevisiSesi : public ::testing::Test {
 protected:
  // The folder must be declared before the session: k is initialised from its path, and members
  // are destroyed in reverse order, so the session closes before the folder goes.
  uji::FolderSementara folder;
  std::unique_ptr<Keadaan> k = uji::keadaan("ck", folder.path());
  json panggil(std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); }
};

TEST_F(RevisiSesi, StatusBerkasMemuatRevisiDanPaguYangSebenarnya) {
  panggil("berkas.baru", {{"nama", "Rehabilitasi SDN Sukaluyu"}, {"lokasi", "Kota Bandung"}, {"paksa", true}});
  const std::string bagian = panggil("bagian.tambah", {{"nama", "Pekerjaan Beton"}})["id"];
  const std::string item =
      panggil("item.tambah", {{"bagian_id", bagian}, {"kode", "2.2.1.4.6"}, {"volume", 8}})["id"];
  json s = panggil("berkas.status");
  EXPECT_EQ(s["revisi"]["ada_revisi"], false);
  EXPECT_EQ(s["pagu"]["pagu"], nullptr);

  panggil("revisi.buat");
  // The undo label names the latest change, so it moves from the revision to the ceiling after the
  // next call.
  EXPECT_EQ(panggil("berkas.status")["urung_label"], "Buat revisi");
  panggil("pagu.atur", {{"nilai", 10'000'000}, {"sumber", " APBD Kota Bandung 2027 "}});
  s = panggil("berkas.status");
  EXPECT_EQ(s["urung_label"], "Ubah pagu anggaran");
  EXPECT_EQ(s["revisi"]["label"], "Rev. 0");
  // Setting a ceiling after the revision does not make the estimate count as changed.
  EXPECT_EQ(s["revisi"]["sama"], true);
  EXPECT_EQ(s["pagu"]["pagu"], 10'000'000.0);
  EXPECT_EQ(s["pagu"]["sumber"], "APBD Kota Bandung 2027");
  EXPECT_EQ(s["pagu"], panggil("pagu.posisi"));

  panggil("item.ubah", {{"id", item}, {"volume", 9}});
  EXPECT_EQ(panggil("berkas.status")["revisi"]["label"], "Rev. 1 (draft)");

  // Undo takes the ceiling, then the revision, back with the rest of the file.
  panggil("urungkan");
  // The first undo took back the volume edit and this one the ceiling, so Rev. 0 matches the
  // estimate again; the third removes the revision itself.
  panggil("urungkan");
  s = panggil("berkas.status");
  EXPECT_EQ(s["pagu"]["pagu"], nullptr);
  EXPECT_EQ(s["revisi"]["label"], "Rev. 0");
  panggil("urungkan");
  EXPECT_EQ(panggil("berkas.status")["revisi"]["ada_revisi"], false);
  EXPECT_EQ(panggil("revisi.daftar")["revisi"], json::array());
}


// The comparison reads the kept estimate and snapshots parsed earlier; none of
// them may outlive a write, an undo or redo, a deleted revision, or another
// file whose revision has the same id but another content.
TEST_F(RevisiSesi, BandingTidakMemakaiKeadaanLama) {
  panggil("berkas.baru", {{"nama", "Rehabilitasi SDN Sukaluyu"}, {"lokasi", "Kota Bandung"}, {"paksa", true}});
  const std::string bagian = panggil("bagian.tambah", {{"nama", "Pekerjaan Beton"}})["id"];
  const std::string item =
      panggil("item.tambah", {{"bagian_id", bagian}, {"kode", "2.2.1.4.6"}, {"volume", 8}})["id"];
  const std::string r0 = panggil("revisi.buat")["id"];
  // Each is asked twice: the second answer may come from what the first kept.
  auto periksa = [&](const std::string& dari, int64_t berubah, double vol_dari, double vol_ke, const char* label_ke) {
    for (int kali = 0; kali < 2; ++kali) {
      json h = panggil("revisi.banding", {{"dari", dari}, {"ke", "kini"}});
      EXPECT_EQ(h["ringkas"]["berubah"], berubah);
      EXPECT_EQ(h["item"][0]["vol_dari"], vol_dari);
      EXPECT_EQ(h["item"][0]["vol_ke"], vol_ke);
      EXPECT_EQ(h["ke"]["label"], label_ke);
    }
  };
  // The arguments are the number of changed items, the volume on each side and the label of the
  // current estimate.
  periksa(r0, 0, 8, 8, "RAB kini (Rev. 0)");
  panggil("item.ubah", {{"id", item}, {"volume", 9}});
  periksa(r0, 1, 8, 9, "RAB kini (Rev. 1 (draft))");
  panggil("urungkan");
  periksa(r0, 0, 8, 8, "RAB kini (Rev. 0)");
  panggil("ulangi");
  periksa(r0, 1, 8, 9, "RAB kini (Rev. 1 (draft))");

  panggil("revisi.hapus", {{"id", r0}});
  EXPECT_EQ(uji::panggil_gagal(*k, "revisi.banding", {{"dari", r0}}), "Revisi tidak ditemukan.");
  // The new revision is taken at volume 9, so both sides show 9 under a new id although the label
  // is Rev. 0 as before.
  const std::string baru = panggil("revisi.buat")["id"];
  periksa(baru, 0, 9, 9, "RAB kini (Rev. 0)");
  panggil("urungkan");
  // The first undo removes the new revision and this one restores the deleted r0, whose snapshot
  // still holds volume 8.
  panggil("urungkan");
  periksa(r0, 1, 8, 9, "RAB kini (Rev. 1 (draft))");

  // Two files whose Rev. 0 has one id and two contents.
  const std::string a = folder.berkas("a.poltevra"), b = folder.berkas("b.poltevra");
  panggil("berkas.simpan", {{"jalur", a}});
  // File a was saved before this change and keeps volume 8; the SQL bypasses the operations, so
  // the same row and id now hold 7, and that is what file b will store.
  ASSERT_FALSE(jalankan_sql(k->sesi.isi.proyek->koneksi,
                            "UPDATE revisi SET data = json_set(data, '$.item[0].volume', 7.0)"));
  periksa(r0, 1, 7, 9, "RAB kini (Rev. 1 (draft))");
  panggil("berkas.simpan", {{"jalur", b}});
  // Two rounds cover returning to a file opened before, when a snapshot kept under the same id
  // could come from the other one.
  for (int putaran = 0; putaran < 2; ++putaran) {
    panggil("berkas.buka", {{"jalur", a}, {"paksa", true}});
    periksa(r0, 1, 8, 9, "RAB kini (Rev. 1 (draft))");
    panggil("berkas.buka", {{"jalur", b}, {"paksa", true}});
    periksa(r0, 1, 7, 9, "RAB kini (Rev. 1 (draft))");
  }
}

// The screen's comparison reads the current estimate in place and the stored
// snapshots parsed earlier; on a real template of each field, after an edit, a
// deletion, a moved base price and a second revision, every pair it is asked
// for gives what comparing freshly built snapshots gives, byte for byte.
class BandingContoh : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BandingContoh, SamaDenganCuplikanYangDisusunUlang) {
  const auto [edisi, contoh] = GetParam();
  uji::FolderSementara folder;
  auto k = uji::keadaan(edisi, folder.path());
  auto panggil = [&](std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); };
  panggil("berkas.baru", {{"nama", "Contoh"}, {"lokasi", "Kota Bandung"}, {"contoh", contoh}, {"paksa", true}});
  const std::string r0 = panggil("revisi.buat", {{"tanggal", "2027-01-04"}})["id"];
  // The ids used below come from this result, fetched before the edits, so deletions do not shift
  // the positions they are looked up by.
  const json rab = panggil("proyek.hitung");
  const json& bagian = rab["bagian"];
  panggil("item.ubah", {{"id", bagian[0]["item"][0]["id"]}, {"volume", 7.25}});
  panggil("item.hapus", {{"id", bagian.back()["item"].back()["id"]}});
  const json harga = panggil("harga.daftar");
  // The price list is accepted either as a bare array or as an object holding one.
  const json& h0 = harga.is_array() ? harga[0] : harga["harga"][0];
  // The added 3 makes the price differ even if it was zero, where the factor alone would change
  // nothing.
  panggil("harga.ubah", {{"kode", h0["kode"]}, {"harga", h0["harga"].get<double>() * 1.1 + 3}});
  const std::string r1 = panggil("revisi.buat")["id"];
  // This edit comes after r1, so r1 against the current estimate also has a difference to find.
  panggil("item.ubah", {{"id", bagian[0]["item"][1]["id"]}, {"uraian", "Pekerjaan yang diubah uraiannya"}});

  const Db& db = k->sesi.isi.proyek->koneksi;
  const std::string pid = k->sesi.isi.proyek->proyek_id;
  // Gives the reference side of the check: the current estimate is built afresh and a revision is
  // parsed straight from its row, without going through the session's comparison.
  auto cuplikan = [&](const std::string& rujukan) {
    if (rujukan == "kini") return *buat_cuplikan_rab(db, pid);
    Kueri q(db, "SELECT data FROM revisi WHERE id = ?1");
    q.ikat(1, rujukan);
    return q.baris() ? json::parse(q.teks(0)) : json();
  };
  // Both directions are tried, because swapping the sides turns an addition into a deletion.
  const std::pair<std::string, std::string> pasangan[] = {{r0, "kini"}, {r1, "kini"}, {r0, r1},
                                                          {r1, r0},     {"kini", r0}, {"kini", "kini"}};
  for (const auto& [dari, ke] : pasangan) {
    const json h = panggil("revisi.banding", {{"dari", dari}, {"ke", ke}});
    // The labels are taken from the answer under test, so the comparison is about the contents
    // alone.
    auto ulang = banding_cuplikan(SisiBanding{h["dari"]["label"], cuplikan(dari)},
                                  SisiBanding{h["ke"]["label"], cuplikan(ke)});
    ASSERT_TRUE(ulang.ok()) << ulang.pesan();
    // Comparing the text is stricter than comparing json values, which treat 9 and 9.0 as equal.
    EXPECT_EQ(h.dump(), ulang->dump()) << dari << " -> " << ke;
    // Two different sides must show at least one change, so the check cannot pass on empty
    // results; the estimate against itself gets 1 added because 0 is right there.
    EXPECT_GT(h["ringkas"]["berubah"].get<int64_t>() + (dari == ke ? 1 : 0), 0) << dari << " -> " << ke;
  }
}

// Each pair names an edition and a template started in it.
INSTANTIATE_TEST_SUITE_P(Edisi, BandingContoh,
                         ::testing::Values(std::pair{"ck", "r1"}, std::pair{"bm", "bm-jbl"},
                                           std::pair{"sda", "sda-saluran"}));

// The stored snapshot is kept parsed between statuses; a revision removed and
// made again, an undone removal, or a row replaced under the same id must
// each be read as it now is.
TEST_F(RevisiSesi, StatusTidakMemakaiCuplikanRevisiYangSudahDiganti) {
  panggil("berkas.baru", {{"nama", "Gedung Puskesmas Cibiru"}, {"lokasi", "Kota Bandung"}, {"paksa", true}});
  const std::string bagian = panggil("bagian.tambah", {{"nama", "Pekerjaan Beton"}})["id"];
  const std::string item =
      panggil("item.tambah", {{"bagian_id", bagian}, {"kode", "2.2.1.4.6"}, {"volume", 8}})["id"];
  auto revisi = [&] { return panggil("berkas.status")["revisi"]; };
  const std::string rev0 = panggil("revisi.buat")["id"];
  panggil("item.ubah", {{"id", item}, {"volume", 9}});
  EXPECT_EQ(revisi()["label"], "Rev. 1 (draft)");

  panggil("revisi.hapus", {{"id", rev0}});
  const std::string baru = panggil("revisi.buat")["id"];
  // The number and label are those the deleted revision had, so revisi_id is what shows that the
  // new row was read.
  EXPECT_EQ(revisi(), (json{{"ada_revisi", true}, {"label", "Rev. 0"}, {"nomor", 0}, {"revisi_id", baru}, {"sama", true}}));
  panggil("urungkan");
  EXPECT_EQ(revisi()["ada_revisi"], false);
  panggil("urungkan");
  // nomor stays that of the last saved revision, 0, while the label already names the draft after
  // it. The restored snapshot has volume 8 and the estimate 9, so sama is false.
  EXPECT_EQ(revisi(), (json{{"ada_revisi", true}, {"label", "Rev. 1 (draft)"}, {"nomor", 0}, {"revisi_id", rev0}, {"sama", false}}));
  panggil("ulangi");
  // The two redos repeat the deletion and then the new revision, which again equals the estimate
  // at volume 9.
  panggil("ulangi");
  EXPECT_EQ(revisi()["sama"], true);

  // Another file may hold the same revision id with another snapshot.
  const Db& db = k->sesi.isi.proyek->koneksi;
  // This changes the stored description under an unchanged id, with no operation involved that
  // could announce it.
  uji::exec(db, "UPDATE revisi SET data = json_set(data, '$.item[0].uraian', 'Beton lantai kerja K-125')");
  EXPECT_EQ(revisi()["sama"], false);
  // Giving the item the same description makes both sides equal again, which shows that the
  // changed snapshot was really read and not merely found different.
  panggil("item.ubah", {{"id", item}, {"uraian", "Beton lantai kerja K-125"}});
  EXPECT_EQ(revisi()["sama"], true);
}

}  // namespace
