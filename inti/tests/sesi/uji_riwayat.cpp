// The undo history as changesets: every undo and redo must give back the
// project row for row, a failed write must leave no trace, and data that no
// longer matches the history must fail without changing anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "bantu.h"
#include "sesi/operasi.h"
#include "sesi/riwayat.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

// Quotes an SQL identifier by doubling the quotes inside it: a"b becomes "a""b". Without this an
// odd table or column name would break the queries built below.
std::string kutip(const std::string& nama) {
  std::string h = "\"";
  for (char c : nama) h += c == '"' ? std::string("\"\"") : std::string(1, c);
  return h + "\"";
}

// Every row of every table of "main", in key order, each value with its
// type, floats to the last bit: two equal texts are two equal projects.
std::string isi_tabel(const Db& db) {
  std::string hasil;
  // Sorting by name fixes the order of the tables, so the text does not depend on the order in
  // which they were created.
  Kueri tabel(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  while (tabel.baris()) {
    const std::string nama = tabel.teks(0);
    std::string urut;
    // pk is 0 for a column outside the primary key and otherwise its position in the key, counted
    // from 1, so a composite key sorts in its own column order.
    Kueri kunci(db, "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk");
    kunci.ikat(1, nama);
    while (kunci.baris()) urut += (urut.empty() ? "" : ", ") + kutip(kunci.teks(0));
    // Without a declared key the rows sort by rowid. That column exists there, because SQLite
    // demands a primary key for a table made WITHOUT ROWID.
    Kueri q(db, "SELECT * FROM " + kutip(nama) + " ORDER BY " + (urut.empty() ? "rowid" : urut));
    hasil += "## " + nama + "\n";
    while (q.baris()) {
      for (int i = 0; i < q.kolom(); ++i) {
        char angka[32];
        switch (q.jenis(i)) {
          case SQLITE_NULL: hasil += "N"; break;
          case SQLITE_INTEGER: hasil += "I" + std::to_string(q.bulat(i)); break;
          case SQLITE_FLOAT:
            // Seventeen significant digits are enough to tell any two different doubles apart. The
            // longest result, with sign, point and exponent, is 24 characters and fits the buffer.
            std::snprintf(angka, sizeof angka, "%.17g", q.angka(i));
            hasil += std::string("F") + angka;
            break;
          // The length in front keeps values apart that contain the separator: the text a|b is
          // written T3:a|b and cannot pass for two columns.
          case SQLITE_BLOB: hasil += "B" + std::to_string(q.blob(i).size()) + ":" + q.blob(i); break;
          default: hasil += "T" + std::to_string(q.teks_lihat(i).size()) + ":" + q.teks(i);
        }
        hasil += '|';
      }
      hasil += '\n';
    }
    // An error ends the loop just as the last row does, so a table cut short would otherwise look
    // complete.
    EXPECT_TRUE(q.ok()) << nama << ": " << q.galat().pesan;
  }
  return hasil;
}

// Base of the history tests: one engine on a temporary folder, driven by operation name. The
// folder is declared before the engine, so it is destroyed after it.
class RiwayatUji : public ::testing::Test {
 protected:
  uji::FolderSementara folder;
  std::unique_ptr<Keadaan> k = uji::keadaan("ck", folder.path());

  Sesi& sesi() { return k->sesi.isi; }
  // Needs an open project, since the optional is dereferenced without a check; call buka_contoh
  // first.
  const Db& db() { return sesi().proyek->koneksi; }
  json panggil(std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); }
  std::string gagal_(std::string_view nama, const json& args = json::object()) {
    return uji::panggil_gagal(*k, nama, args);
  }
  std::string isi() { return isi_tabel(db()); }
  // Replaces the whole engine, so history and caches start empty, and references taken from the
  // former one are no longer valid. It returns void because ASSERT_TRUE can only be used in such a
  // function.
  void buka_contoh(const char* edisi, const char* contoh) {
    k = uji::keadaan(edisi, folder.path());
    ASSERT_TRUE(panggil("berkas.baru", {{"nama", "Uji Riwayat"}, {"contoh", contoh}, {"paksa", true}}).is_object());
  }
  // Asks for the estimate again on each call, so the item comes with its present values.
  json item_pertama() { return panggil("proyek.hitung")["bagian"][0]["item"][0]; }
};

// ---- writes that fail

HasilOperasi tulis_lalu_gagal(const Db& db, const json& args) {
  const std::string pid = args["proyek_id"];
  // The statements update, delete and also write to the attached library, so the rollback has to
  // cover rows changed, rows gone and a second database.
  uji::exec(db, "UPDATE proyek SET nama = 'Setengah Jalan'");
  uji::exec(db, "DELETE FROM item WHERE rowid IN (SELECT rowid FROM item LIMIT 3)");
  uji::exec(db, "UPDATE harga SET harga = harga * 2");
  uji::exec(db,
            "INSERT INTO pengguna.komponen_pt(kode, nama, satuan, jenis, dibuat, diubah) "
            "VALUES ('U.1', 'Semen putih', 'kg', 'bahan', '2027-01-04', '2027-01-04')");
  // The argument picks the way out: an exception for exhausted memory or an ordinary refusal. Both
  // come after the writes have been made.
  if (args.contains("habis")) throw std::bad_alloc();
  return gagal("Gagal di tengah jalan.");
}

TEST_F(RiwayatUji, TulisGagalDiTengahTidakMeninggalkanBekas) {
  buka_contoh("ck", "r1");
  // One good write first gives the history an entry and sets kotor, so a failure that wrongly
  // cleared either would be noticed.
  panggil("proyek.ubah", {{"nama", "Rumah Tinggal Tipe 36"}});
  const std::string sebelum = isi();
  const std::size_t urungan = sesi().urungan.size();
  PenanganPengganti p("tkdn.atur", tulis_lalu_gagal);
  // Runs the same half-done write twice, once refused and once out of memory; the second round
  // starts from what the first rollback left.
  for (const auto& [args, pesan] : std::vector<std::pair<json, std::string>>{
           {json::object(), "Gagal di tengah jalan."}, {{{"habis", true}}, std::string(PESAN_MEMORI_HABIS)}}) {
    EXPECT_EQ(gagal_("tkdn.atur", args), pesan);
    EXPECT_EQ(isi(), sebelum) << args;
    // The user library is no part of the history, but a failed write does not reach it either.
    EXPECT_EQ(uji::baris_teks(db(), "SELECT count(*) FROM pengguna.komponen_pt"), "0");
    EXPECT_EQ(sesi().urungan.size(), urungan);
    EXPECT_TRUE(sesi().ulangan.empty());
    EXPECT_TRUE(sesi().kotor);
    EXPECT_FALSE(k->sesi.rusak);
  }
  // The connection is still usable for a write and its undo.
  panggil("proyek.ubah", {{"nama", "Sesudah"}});
  panggil("urungkan");
  EXPECT_EQ(isi(), sebelum);
}

// ---- undo and redo of each kind of write, on a template of each edition

struct KasusTulis {
  const char* nama;
  // Builds the arguments from the project under test, because ids differ from run to run.
  std::function<json(const json& item, const json& bagian, const std::string& kode_harga)> args;
};

// Built once on the first call and then shared, so the reference handed out stays valid.
const std::vector<KasusTulis>& kasus_tulis() {
  static const std::vector<KasusTulis> semua = {
      {"item.tambah",
       [](const json&, const json& bagian, const std::string&) {
         return json{{"bagian_id", bagian["id"]}, {"uraian", "Urugan pasir bawah lantai"}, {"satuan", "m3"},
                     {"volume", 4.5}, {"hs_manual", 265000}, {"jenis_biaya", "lain"}};
       }},
      // An item of its own: the first one's volume comes from its back-up rows.
      {"item.ubah", [](const json&, const json& bagian, const std::string&) {
         // This section was read before the set-up added 1 to the volume, so for a first volume v
         // the project holds v + 1 and the case writes v + 2.75: a real change.
         const json& item = bagian["item"][0];
         return json{{"id", item["id"]}, {"volume", item["volume"].get<double>() + 2.75}};
       }},
      // The item carries back-up volume rows, a review note, an IFC link and a clause.
      {"item.hapus", [](const json& item, const json&, const std::string&) { return json{{"id", item["id"]}}; }},
      {"bagian.hapus", [](const json&, const json& bagian, const std::string&) { return json{{"id", bagian["id"]}}; }},
      {"harga.ubah", [](const json&, const json&, const std::string& kode) {
         // The half rupiah makes the price a value with a fraction, which has to survive undo and
         // redo exactly.
         return json{{"kode", kode}, {"harga", 187500.5}};
       }},
      {"revisi.buat", [](const json&, const json&, const std::string&) { return json{{"nama", "Rev. 1"}}; }},
      {"revisi.hapus", [](const json&, const json&, const std::string&) { return json::object(); }},
      // Every item of the template: starts and durations.
      {"jadwal.hitung", [](const json&, const json&, const std::string&) {
         // The set-up planned 20 weeks; asking for 16 with "ulang" has to give rows that differ,
         // or the check for a change fails.
         return json{{"ulang", true}, {"minggu", 16}};
       }},
  };
  return semua;
}

// What the screens read: the same answers before a write and after its undo
// (and the caches between reads must not serve the written state).
const char* const BACAAN[] = {"proyek.hitung", "jadwal", "harga.daftar", "rks.daftar", "koreksi.daftar",
                              "revisi.daftar"};

// The parameter is a pair of edition and template; each pair runs the whole chain of writes on its
// own project.
class UrungUlangUji : public RiwayatUji, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
 protected:
  json bacaan() {
    json hasil = json::object();
    for (const char* nama : BACAAN) hasil[nama] = panggil(nama);
    json status = panggil("berkas.status");
    // These fields describe the history and the unsaved state, which rightly differ after an undo,
    // so they are left out of the comparison.
    for (const char* k : {"kotor", "bisa_urung", "bisa_ulang", "urung_label", "ulang_label"}) status.erase(k);
    hasil["berkas.status"] = status;
    return hasil;
  }
};

// Each case goes write, undo, redo, undo. Ending on an undo puts the project back, so the next
// case starts from the same rows and the ids read in the set-up still exist.
TEST_P(UrungUlangUji, SetiapTulisanKembaliPersisBarisDemiBaris) {
  buka_contoh(GetParam().first, GetParam().second);
  const json item = item_pertama();
  const std::string item_id = item["id"];
  panggil("jadwal.tanggal", {{"tanggal", "2027-01-04"}});
  panggil("jadwal.hitung", {{"minggu", 20}});
  panggil("volume.simpan", {{"id", item_id}, {"baris", json::array({{{"uraian", "As A-B"}, {"p", 6}, {"l", 0.6}, {"t", 0.8}},
                                                                    {{"uraian", "As C-D"}, {"p", 4}, {"l", 0.6}, {"t", 0.8}}})}});
  panggil("koreksi.tambah", {{"isi", "Periksa volume terhadap gambar potongan"}, {"item_id", item_id}});
  panggil("rks.susun");
  {
    // The link is put in by a plain statement before the cases begin, so no entry undone below
    // covers it. Deleting the item must take it along and the undo must bring it back.
    Kueri q(db(), "INSERT INTO ifc_item(item_id, proyek_id, kunci) VALUES (?1, ?2, '2O2Fr$t4X7Zf8NOew3FLOH')");
    q.ikat(1, item_id).ikat(2, sesi().proyek->proyek_id);
    ASSERT_TRUE(q.jalankan()) << q.galat().pesan;
  }
  panggil("revisi.buat", {{"nama", "Rev. 0"}});
  const json rab = panggil("proyek.hitung");
  const json bagian = rab["bagian"][rab["bagian"].size() - 1];
  const std::string kode_harga = panggil("harga.daftar")["harga"][0]["kode"];
  // Changed since Rev. 0, so that another revision may be made.
  panggil("item.ubah", {{"id", bagian["item"][0]["id"]}, {"volume", bagian["item"][0]["volume"].get<double>() + 1}});
  const std::string revisi_terakhir = panggil("revisi.daftar")["revisi"].back()["id"];

  for (const KasusTulis& kasus : kasus_tulis()) {
    SCOPED_TRACE(kasus.nama);
    json args = kasus.args(item_pertama(), bagian, kode_harga);
    // The id of the revision is not among the values handed to the case, so it is added here.
    if (std::string_view(kasus.nama) == "revisi.hapus") args["id"] = revisi_terakhir;
    const std::string sebelum = isi();
    // Reading before the write also fills the caches; an answer kept from another state would show
    // in the comparisons below.
    const json baca_sebelum = bacaan();
    panggil(kasus.nama, args);
    // Makes sure a changeset was recorded. A whole copy would restore the rows as well and leave
    // the changeset path untested.
    ASSERT_FALSE(sesi().urungan.back().salinan);
    const std::string sesudah = isi();
    // A write that changed nothing would make the undo check pass without proving anything.
    ASSERT_NE(sesudah, sebelum);
    const json baca_sesudah = bacaan();
    EXPECT_EQ(panggil("urungkan")["label"], label_urung(kasus.nama));
    EXPECT_EQ(isi(), sebelum);
    EXPECT_EQ(bacaan(), baca_sebelum);
    EXPECT_EQ(panggil("ulangi")["label"], label_urung(kasus.nama));
    EXPECT_EQ(isi(), sesudah);
    EXPECT_EQ(bacaan(), baca_sesudah);
    panggil("urungkan");
    EXPECT_EQ(isi(), sebelum);
  }
}

// The edition becomes the suffix of the test name; GoogleTest wants these suffixes unique and free
// of punctuation.
INSTANTIATE_TEST_SUITE_P(Contoh, UrungUlangUji,
                         ::testing::Values(std::pair{"ck", "r1"}, std::pair{"bm", "bm-jbl"},
                                           std::pair{"sda", "sda-bendung"}),
                         [](const auto& info) { return std::string(info.param.first); });

// keadaan[0] is the project at the start and keadaan[i] the project after write i. The 51st write
// pushes out the first entry, so 50 undos lead back to keadaan[1], not to keadaan[0], and 50 redos
// lead up to keadaan[51].
TEST_F(RiwayatUji, LimaPuluhSatuTulisanLimaPuluhUrungLimaPuluhUlang) {
  buka_contoh("ck", "r1");
  const json item = item_pertama();
  const std::string kode = panggil("harga.daftar")["harga"][0]["kode"];
  std::vector<std::string> keadaan{isi()};
  for (int i = 1; i <= 51; ++i) {
    // The writes take turns over three tables: i = 1 sets the volume to 0.5, i = 2 adds a note, i
    // = 3 sets the price to 1003.
    if (i % 3 == 0) panggil("harga.ubah", {{"kode", kode}, {"harga", 1000 + i}});
    else if (i % 3 == 1) panggil("item.ubah", {{"id", item["id"]}, {"volume", i * 0.5}});
    else panggil("koreksi.tambah", {{"isi", "Catatan " + std::to_string(i)}});
    keadaan.push_back(isi());
  }
  ASSERT_EQ(sesi().urungan.size(), BATAS_URUNGAN);
  for (int i = 50; i >= 1; --i) {
    panggil("urungkan");
    ASSERT_EQ(isi(), keadaan[i]) << i;
  }
  EXPECT_EQ(gagal_("urungkan"), "Tidak ada yang bisa diurungkan.");
  for (int i = 2; i <= 51; ++i) {
    panggil("ulangi");
    ASSERT_EQ(isi(), keadaan[i]) << i;
  }
  EXPECT_EQ(gagal_("ulangi"), "Tidak ada yang bisa diulangi.");
}

TEST_F(RiwayatUji, UrungSesudahSimpanLaluBuka) {
  buka_contoh("ck", "r1");
  const std::string awal = isi();
  const std::string nama_awal = uji::baris_teks(db(), "SELECT nama FROM proyek");
  panggil("proyek.ubah", {{"nama", "Rumah Dinas Camat"}});
  const std::string berkas = folder.berkas("rumah.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  EXPECT_FALSE(sesi().kotor);
  EXPECT_EQ(panggil("urungkan")["label"], "Ubah data proyek");
  // Saving keeps the history but moves the clean point, so going back behind the save counts as an
  // unsaved change.
  EXPECT_TRUE(panggil("berkas.status")["kotor"].get<bool>());
  EXPECT_EQ(isi(), awal);
  panggil("berkas.simpan", {{"jalur", berkas}});
  // No "paksa" is needed, because the save just above left the project clean.
  panggil("berkas.buka", {{"jalur", berkas}});
  EXPECT_FALSE(sesi().kotor);
  EXPECT_TRUE(sesi().urungan.empty() && sesi().ulangan.empty());
  EXPECT_EQ(panggil("berkas.status")["proyek"]["nama"], nama_awal);
}

// ---- data that no longer matches the history

TEST_F(RiwayatUji, KonflikMenjawabPesanTanpaMengubahApaPun) {
  buka_contoh("ck", "r1");
  const std::string id = item_pertama()["id"];
  // A write that bypasses the history.
  auto rusak = [&] { ASSERT_FALSE(jalankan_sql(db(), "UPDATE item SET volume = volume + 1 WHERE id = ?1", id)); };
  panggil("item.ubah", {{"id", id}, {"volume", 12}});
  // The changeset knows the volume as 12 and the row now holds 13, so the undo finds a value it
  // does not expect.
  rusak();
  const std::string sebelum = isi();
  const std::string pesan = gagal_("urungkan");
  // rfind from position 0 tests the beginning only; what the database adds after it is left open.
  EXPECT_EQ(pesan.rfind("Galat database: ", 0), 0u) << pesan;
  EXPECT_EQ(isi(), sebelum);
  // The entry stays in its list after the conflict and is not moved over to the redo list.
  EXPECT_EQ(sesi().urungan.size(), 1u);
  EXPECT_TRUE(sesi().ulangan.empty());

  // Redo likewise, after an undo that did match.
  panggil("item.ubah", {{"id", id}, {"volume", 14}});
  panggil("urungkan");
  // The undo put back 13 and this makes it 14. The redo expects 13 and must refuse, even though 14
  // is the very value it would write.
  rusak();
  const std::string kini = isi();
  EXPECT_EQ(gagal_("ulangi").rfind("Galat database: ", 0), 0u);
  EXPECT_EQ(isi(), kini);
  EXPECT_EQ(sesi().ulangan.size(), 1u);
}

// ---- where changes cannot be recorded: whole copies, mixed with changesets

TEST_F(RiwayatUji, BarisTanpaKunciDicatatDenganSalinanUtuh) {
  // SQLite's session extension does not record a table without a primary key, nor a row whose key
  // is NULL. Either one has to switch the history over to whole copies.
  const std::vector<const char*> sebab = {
      "CREATE TABLE catatan_luar (isi TEXT)",
      "INSERT INTO koreksi(id, proyek_id, isi, dibuat, diubah) "
      "SELECT NULL, id, 'Dari berkas lain', '2027-01-04', '2027-01-04' FROM proyek",
  };
  for (const char* sql : sebab) {
    SCOPED_TRACE(sql);
    buka_contoh("ck", "r1");
    const json item = item_pertama();
    const std::string awal = isi();
    panggil("item.ubah", {{"id", item["id"]}, {"volume", 3}});
    // Before the cause exists the write is still a changeset, so each round mixes both kinds in
    // one history.
    ASSERT_FALSE(sesi().urungan.back().salinan);
    uji::exec(db(), sql);
    const std::string terekam = isi();
    panggil("item.ubah", {{"id", item["id"]}, {"volume", 4}});
    ASSERT_TRUE(sesi().urungan.back().salinan);
    // The first undo restores the copy, taken with the foreign table or row in place; the second
    // then applies a changeset to that restored database.
    panggil("urungkan");
    EXPECT_EQ(isi(), terekam);
    panggil("urungkan");
    // The row the extension could not see was added outside the history and stays.
    uji::exec(db(), "DELETE FROM koreksi WHERE id IS NULL");
    if (std::string_view(sql).starts_with("CREATE")) uji::exec(db(), "DROP TABLE catatan_luar");
    EXPECT_EQ(isi(), awal);
  }
  // The history that mixes both kinds goes forward again too.
  buka_contoh("ck", "r1");
  const json item = item_pertama();
  uji::exec(db(), "CREATE TABLE catatan_luar (isi TEXT)");
  panggil("item.ubah", {{"id", item["id"]}, {"volume", 5}});
  ASSERT_TRUE(sesi().urungan.back().salinan);
  uji::exec(db(), "DROP TABLE catatan_luar");
  // Read after the table was dropped outside the history, so the first redo below has to return to
  // a project without it, although the copy was taken while it existed.
  const std::string satu = isi();
  panggil("item.ubah", {{"id", item["id"]}, {"volume", 6}});
  ASSERT_FALSE(sesi().urungan.back().salinan);
  const std::string dua = isi();
  panggil("urungkan");
  panggil("urungkan");
  panggil("ulangi");
  EXPECT_EQ(isi(), satu);
  panggil("ulangi");
  EXPECT_EQ(isi(), dua);
}

}  // namespace
