/*
 * Sends operations by name to an engine and checks what each leaves behind. A test opens a project
 * in the fixture's Keadaan, then looks at the reply, the undo and redo lists, the unsaved flag and
 * the database. Handlers swapped in for a scope show the arguments passed on or make a write fail
 * halfway. Later fixtures compare the kept estimate with data that has moved on. The last tests
 * age a project by direct SQL, which must come before the save, then open the file again to see
 * what is reported and whether the total holds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>

#include "bantu.h"
#include "sesi/operasi.h"
#include "pustaka/pustaka.h"
#include "pustaka/pustaka_pengguna.h"
#include "rab/rab.h"
#include "sesi/riwayat.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

// Each test gets a new engine on a folder of its own. The folder is declared first, so it outlives
// the engine that works in it.
class SesiUji : public ::testing::Test {
 protected:
  uji::FolderSementara folder;
  std::unique_ptr<Keadaan> k = uji::keadaan("ck", folder.path());

  Sesi& sesi() { return k->sesi.isi; }
  json panggil(std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); }
  // For requests that must be refused; it gives back the message so the test can compare the
  // wording.
  std::string gagal_(std::string_view nama, const json& args = json::object()) {
    return uji::panggil_gagal(*k, nama, args);
  }
  // Sends "paksa", so an unsaved project is replaced without the question that would otherwise
  // come back as the reply.
  void buka_baru(const std::string& nama = "Gedung A") {
    json s = panggil("berkas.baru", {{"nama", nama}, {"paksa", true}});
    ASSERT_TRUE(s.is_object());
  }
  // Reads the table itself and not a reply, so a cached answer cannot hide what is stored. A
  // project must be open.
  std::string nama_proyek() {
    Kueri q(sesi().proyek->koneksi, "SELECT nama FROM proyek");
    return q.baris() ? q.teks(0) : "<tidak ada>";
  }
  void ubah_nama(const std::string& nama) { panggil("proyek.ubah", {{"nama", nama}}); }
};

// ---- routing and the confirmation protocol

TEST_F(SesiUji, TanpaProyekOperasiProyekDitolak) {
  // The list holds reads, writes, session operations and an unknown name. The last gets the same
  // answer, so the open-project check comes before the name is looked up.
  for (const char* nama : {"berkas.simpan", "berkas.ekspor", "berkas.usulan_ekspor", "pustaka.info", "pustaka.ekspor",
                           "pustaka.impor", "urungkan", "ulangi", "proyek.ubah", "proyek.buka", "rks.daftar",
                           "bukan.operasi"})
    EXPECT_EQ(gagal_(nama), "Belum ada proyek yang dibuka.") << nama;
  // The one-project refusal comes before the open-project check.
  for (const char* nama : {"proyek.buat", "proyek.daftar", "proyek.hapus", "impor.poltevra"})
    EXPECT_EQ(gagal_(nama), "Operasi ini tidak tersedia di Poltevra RAB (satu berkas = satu proyek).") << nama;
  // Asking for the status or closing is no error without a project: the first answers null, the
  // second reports success.
  EXPECT_EQ(panggil("berkas.status"), json(nullptr));
  EXPECT_EQ(panggil("berkas.tutup"), (json{{"ok", true}}));
}

TEST_F(SesiUji, KonfirmasiHanyaDenganPaksaTrue) {
  buka_baru();
  ubah_nama("Gedung B");
  ASSERT_TRUE(sesi().kotor);
  const json perlu = {{"perlu_konfirmasi", true}};
  // Only the boolean true counts as consent. The text "true", the number 1, null and an argument
  // that is no object all bring the question back.
  for (const json& args : {json::object(), json{{"paksa", false}}, json{{"paksa", "true"}}, json{{"paksa", 1}},
                           json{{"paksa", nullptr}}, json::array()}) {
    EXPECT_EQ(panggil("berkas.tutup", args), perlu) << args;
    EXPECT_EQ(panggil("berkas.baru", args), perlu) << args;
    // The path does not exist, yet the answer is the question and not a file error: consent is
    // asked for before the file is looked at.
    EXPECT_EQ(panggil("berkas.buka", {{"jalur", "/tidak/ada"}}), perlu);
    // Asking must leave the open project in place; the next line would dereference an empty
    // optional otherwise.
    ASSERT_TRUE(sesi().proyek.has_value());
    EXPECT_EQ(nama_proyek(), "Gedung B");
  }
  EXPECT_EQ(panggil("berkas.tutup", {{"paksa", true}}), (json{{"ok", true}}));
  EXPECT_FALSE(sesi().proyek.has_value());
  EXPECT_FALSE(sesi().kotor);
  EXPECT_TRUE(sesi().urungan.empty());
}

TEST_F(SesiUji, ProyekBersihDigantiTanpaBertanya) {
  buka_baru("Pertama");
  EXPECT_FALSE(sesi().kotor);
  // Sent without "paksa": a project with nothing unsaved is replaced at once, and the new one
  // starts clean.
  json s = panggil("berkas.baru", {{"nama", "Kedua"}, {"contoh", ""}});
  EXPECT_EQ(s["proyek"]["nama"], "Kedua");
  EXPECT_EQ(s["asal"], "baru");
  EXPECT_FALSE(sesi().kotor);
}

// The three requests carry "paksa", so what stops them is the path or the name and not the
// question. The old project may be let go only once the new one is ready; its id, history and
// unsaved flag show that it was kept.
TEST_F(SesiUji, BukaGagalMembiarkanProyekLama) {
  buka_baru();
  ubah_nama("Gedung B");
  const std::string id = sesi().proyek->proyek_id;
  EXPECT_EQ(gagal_("berkas.buka", {{"jalur", folder.berkas("tidak-ada.poltevra")}, {"paksa", true}}),
            "Ini bukan berkas proyek Poltevra.");
  // Blanks alone count as no path, and in the next request as no name.
  EXPECT_EQ(gagal_("berkas.buka", {{"jalur", "   "}, {"paksa", true}}), "Berkas wajib diisi.");
  EXPECT_EQ(gagal_("berkas.baru", {{"nama", " "}, {"paksa", true}}), "Nama proyek wajib diisi.");
  EXPECT_EQ(sesi().proyek->proyek_id, id);
  EXPECT_EQ(sesi().urungan.size(), 1u);
  EXPECT_TRUE(sesi().kotor);
}

TEST_F(SesiUji, InfoSesiTanpaProyek) {
  json info = panggil("sesi.info");
  EXPECT_EQ(info["versi"], "3.2.0");
  EXPECT_EQ(info["edisi"]["id"], "ck");
  EXPECT_EQ(info["edisi"]["nama"], "Poltevra Cipta Karya");
  EXPECT_EQ(info["edisi"]["ekstensi"], "poltevra");
  // The size is asserted first because the last module is then read by its index, 21 of 0 to 21.
  ASSERT_EQ(info["edisi"]["modul"].size(), 22u);
  EXPECT_EQ(info["edisi"]["modul"][0], "proyek");
  EXPECT_EQ(info["edisi"]["modul"][21], "ifc_gedung");
  EXPECT_TRUE(info["contoh"].is_array());
  EXPECT_TRUE(info.contains("pustaka"));

  // The second engine gets its own folder, so the two do not share data files.
  uji::FolderSementara lain;
  auto bm = uji::keadaan("bm", lain.path());
  json ib = uji::panggil(*bm, "sesi.info");
  ASSERT_EQ(ib["edisi"]["modul"].size(), 26u);
  EXPECT_EQ(ib["edisi"]["modul"][21], "penampang_sta");
  EXPECT_EQ(ib["edisi"]["ekstensi"], "poltevrabm");
}

// The editions "bm" and "sda" take the ids that start with their name; "bmx" shows that no hyphen
// is required. "ck" takes what is left, including entries with no id or with an id that is not
// text, so nothing in the list gets lost.
TEST(ContohSektor, DipilahMenurutAwalanId) {
  const json contoh = json::array({json{{"id", "rumah"}}, json{{"id", "bm-jalan"}}, json{{"id", "sda-bendung"}},
                                   json{{"nama", "tanpa id"}}, json{{"id", 7}}, json{{"id", "bmx"}}});
  auto ids = [&](std::string_view e) {
    // Writes a missing id as "-" and an id of another type as "?", so both can stand in a plain
    // list of strings.
    std::vector<std::string> v;
    for (const auto& c : contoh_sektor(contoh, e))
      v.push_back(!c.contains("id") ? "-" : c["id"].is_string() ? c["id"].get<std::string>() : "?");
    return v;
  };
  EXPECT_EQ(ids("ck"), (std::vector<std::string>{"rumah", "-", "?"}));
  EXPECT_EQ(ids("bm"), (std::vector<std::string>{"bm-jalan", "bmx"}));
  EXPECT_EQ(ids("sda"), (std::vector<std::string>{"sda-bendung"}));
  // A value that is no array gives an empty list and no error.
  EXPECT_EQ(contoh_sektor(nullptr, "ck"), json::array());
}

// A slash at the end is ignored, so "/data/proyek/" gives "proyek". A path without a last name,
// such as "/" or one ending in "..", comes back whole. The invalid byte becomes the three-byte
// replacement character, which keeps the name valid UTF-8.
TEST(NamaBerkas, KomponenTerakhir) {
  const std::pair<const char*, const char*> kasus[] = {
      {"/home/ani/Proyek/Gedung A.poltevra", "Gedung A.poltevra"},
      {"Gedung.poltevra", "Gedung.poltevra"},
      {"/data/proyek/", "proyek"},
      {"/", "/"},
      {"a/..", "a/.."},
      {"/x/b\xff.poltevra", "b\xef\xbf\xbd.poltevra"},
  };
  for (auto [jalur, nama] : kasus) EXPECT_EQ(nama_berkas(jalur), nama) << jalur;
}

// The first call hands over the path and empties the place, so a second call gets null and the
// same file is not opened twice.
TEST_F(SesiUji, BerkasAwalDiberikanSekali) {
  k->berkas_awal.isi = "/tmp/x.poltevra";
  EXPECT_EQ(*ambil_berkas_awal(*k), "/tmp/x.poltevra");
  EXPECT_EQ(*ambil_berkas_awal(*k), json(nullptr));
}

// ---- write wrapper

json diterima_terakhir;
// Keeps the arguments as they arrive behind the wrapper. The variable is shared by the tests of
// this file, so read it right after the call that filled it.
HasilOperasi catat_args(const Db&, const json& args) {
  diterima_terakhir = args;
  return json{{"ok", true}};
}

TEST_F(SesiUji, ArgumenMembawaIdProyekTerbuka) {
  buka_baru();
  const std::string id = sesi().proyek->proyek_id;
  PenanganPengganti tulis("tkdn.atur", catat_args);
  PenanganPengganti baca("rks.daftar", catat_args);
  // Arguments that are no object are dropped, and the handler gets an object with nothing but the
  // project id.
  for (const json& args : {json(nullptr), json::array({1}), json(5), json("teks")}) {
    panggil("tkdn.atur", args);
    EXPECT_EQ(diterima_terakhir, (json{{"proyek_id", id}})) << args;
  }
  // The id sent is overwritten with that of the open project, while the other keys pass through. A
  // read gets the same treatment as a write.
  panggil("rks.daftar", {{"proyek_id", "milik-orang-lain"}, {"x", 1}});
  EXPECT_EQ(diterima_terakhir, (json{{"proyek_id", id}, {"x", 1}}));
  // "proyek.ubah" takes the id as "id": another id sent by the screen is replaced.
  panggil("proyek.ubah", {{"id", "lain"}, {"nama", "Diganti"}});
  // With the foreign id left in, the update would have missed the open project and the name would
  // have stayed.
  EXPECT_EQ(nama_proyek(), "Diganti");
}

TEST_F(SesiUji, TulisGagalMengembalikanDatabasePersis) {
  buka_baru();
  ubah_nama("Sebelum");
  // The content of the whole database is compared, so a leftover in any table it covers would
  // show, not just the name.
  const std::string sebelum = uji::isi_db(sesi().proyek->koneksi);
  // The name is written before the kind is checked: only the snapshot undoes it.
  EXPECT_EQ(gagal_("proyek.ubah", {{"nama", "Sesudah"}, {"jenis", "Swasta"}}),
            "Jenis proyek: pemerintah, swasta, atau subkon.");
  // Compared inside EXPECT_TRUE, so a failure does not print both contents in full.
  EXPECT_TRUE(uji::isi_db(sesi().proyek->koneksi) == sebelum);
  EXPECT_EQ(sesi().urungan.size(), 1u);
  EXPECT_TRUE(sesi().kotor);
  // An unknown name is copied, run, refused and leaves no entry either.
  EXPECT_EQ(gagal_("proyek.Ubah"), "Operasi tidak dikenal: proyek.Ubah");
  EXPECT_TRUE(uji::isi_db(sesi().proyek->koneksi) == sebelum);
  EXPECT_EQ(sesi().urungan.size(), 1u);
}

// A new project starts with an empty history and a clean flag, so anything found after the two
// reads would come from them.
TEST_F(SesiUji, BacaSajaTidakMencatatApaPun) {
  buka_baru();
  panggil("proyek.buka");
  panggil("proyek.hitung");
  EXPECT_TRUE(sesi().urungan.empty());
  EXPECT_FALSE(sesi().kotor);
}

// Success decides whether a write is recorded, not whether a row changed: a call without fields
// still adds an entry and marks the project unsaved.
TEST_F(SesiUji, TulisTanpaPerubahanTetapDicatat) {
  buka_baru();
  EXPECT_EQ(panggil("proyek.ubah"), (json{{"ok", true}}));
  ASSERT_EQ(sesi().urungan.size(), 1u);
  EXPECT_EQ(sesi().urungan[0].label, "Ubah data proyek");
  EXPECT_TRUE(sesi().kotor);
}

// The names run from N1 to N51. The entry that led back to "Awal" was pushed out, so after 50
// undos the name is N1 and a further undo is refused; the 50 undone writes wait in the redo list.
TEST_F(SesiUji, TulisanKe51MenggeserEntriPertama) {
  buka_baru("Awal");
  for (int i = 1; i <= 51; ++i) ubah_nama("N" + std::to_string(i));
  EXPECT_EQ(sesi().urungan.size(), BATAS_URUNGAN);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(panggil("urungkan"), (json{{"label", "Ubah data proyek"}, {"ok", true}}));
  EXPECT_EQ(nama_proyek(), "N1");
  EXPECT_EQ(gagal_("urungkan"), "Tidak ada yang bisa diurungkan.");
  EXPECT_EQ(sesi().ulangan.size(), 50u);
}

TEST_F(SesiUji, UrungUlangMembawaLabelnya) {
  buka_baru("Awal");
  EXPECT_EQ(gagal_("urungkan"), "Tidak ada yang bisa diurungkan.");
  EXPECT_EQ(gagal_("ulangi"), "Tidak ada yang bisa diulangi.");
  ubah_nama("Kedua");
  json st = panggil("berkas.status");
  EXPECT_EQ(st["bisa_urung"], true);
  EXPECT_EQ(st["urung_label"], "Ubah data proyek");
  EXPECT_EQ(st["bisa_ulang"], false);
  // With nothing to redo the label is null and not an empty text.
  EXPECT_EQ(st["ulang_label"], nullptr);
  EXPECT_EQ(st["kotor"], true);

  // The label names the write that was undone; the entry then moves to the redo list with the same
  // label, as the status shows below.
  EXPECT_EQ(panggil("urungkan")["label"], "Ubah data proyek");
  EXPECT_EQ(nama_proyek(), "Awal");
  st = panggil("berkas.status");
  EXPECT_EQ(st["urung_label"], nullptr);
  EXPECT_EQ(st["ulang_label"], "Ubah data proyek");

  // A read between undo and redo keeps the redo entry.
  panggil("proyek.buka");
  EXPECT_EQ(panggil("ulangi")["label"], "Ubah data proyek");
  EXPECT_EQ(nama_proyek(), "Kedua");
  EXPECT_TRUE(sesi().kotor);

  // A new write after an undo empties the redo list.
  panggil("urungkan");
  ubah_nama("Ketiga");
  EXPECT_EQ(gagal_("ulangi"), "Tidak ada yang bisa diulangi.");
}

// Entries of the former project must go with it: applied to the new database they would meet rows
// that are not there.
TEST_F(SesiUji, BukaProyekMengosongkanRiwayat) {
  buka_baru();
  ubah_nama("X");
  buka_baru("Y");
  EXPECT_TRUE(sesi().urungan.empty());
  EXPECT_EQ(gagal_("urungkan"), "Tidak ada yang bisa diurungkan.");
}

// Writes to a table of the project itself, so a wrapper that records the call has a real change to
// record.
HasilOperasi tulis_ke_proyek(const Db& db, const json&) {
  if (auto g = jalankan_sql(db, "UPDATE proyek SET pemilik = 'diubah'")) return galat_db(*g);
  return json{{"ok", true}};
}

// Without a company-library file (no data folder) library edits land in the
// project's own tables, so they are undone like any write. With a file that
// fell off, the edit attaches it again or is refused instead.
TEST_F(SesiUji, SuntingPustakaTanpaPustakaTerpasangDicatatSepertiTulis) {
  buka_baru();
  PenanganPengganti p("pustaka.ubah", tulis_ke_proyek);
  uji::exec(sesi().proyek->koneksi, "DETACH DATABASE pengguna");
  // Both steps are needed: the detach takes the library away, and clearing the path keeps it from
  // being attached again on the next edit.
  sesi().jalur_pustaka.reset();
  // An empty prefix means that library statements now address the project's own tables, which is
  // the case under test.
  ASSERT_EQ(awalan_pengguna(sesi().proyek->koneksi), "");
  panggil("pustaka.ubah");
  ASSERT_EQ(sesi().urungan.size(), 1u);
  // Library edits have no label of their own in the table, so the entry carries the general one.
  EXPECT_EQ(sesi().urungan[0].label, "Perubahan");
  EXPECT_TRUE(sesi().kotor);
}

// The same handler as before, writing the same project row, but with the library attached. Nothing
// is recorded and the flag stays clean: the wrapper goes by the attached library, not by the rows
// a handler touched.
TEST_F(SesiUji, SuntingPustakaTerpasangTanpaCuplikan) {
  buka_baru();
  ASSERT_EQ(awalan_pengguna(sesi().proyek->koneksi), "pengguna.");
  PenanganPengganti p("pustaka.ubah", tulis_ke_proyek);
  panggil("pustaka.ubah");
  EXPECT_TRUE(sesi().urungan.empty());
  EXPECT_FALSE(sesi().kotor);
}

// ---- the broken state

HasilOperasi lempar(const Db&, const json&) { throw std::runtime_error("kesalahan dalam"); }

// An exception other than exhausted memory marks the session as broken. The handler is put back at
// the end of the block, yet a harmless request such as "sesi.info" is refused afterwards too, so
// the state does not heal by itself.
TEST_F(SesiUji, PengecualianMerusakSesi) {
  buka_baru();
  ubah_nama("X");
  {
    PenanganPengganti p("tkdn.atur", lempar);
    EXPECT_EQ(gagal_("tkdn.atur"), "Status aplikasi rusak, mulai ulang aplikasi.");
  }
  EXPECT_TRUE(k->sesi.rusak);
  EXPECT_EQ(gagal_("sesi.info"), "Status aplikasi rusak, mulai ulang aplikasi.");
  // The rename was never saved, but a broken session reports no unsaved changes.
  EXPECT_FALSE(ada_perubahan_belum_disimpan(*k));
}

// Half a write, then an allocation that fails.
HasilOperasi tulis_lalu_habis(const Db& db, const json&) {
  uji::exec(db, "UPDATE proyek SET nama = 'Setengah Jalan'");
  throw std::bad_alloc();
}
// The counterpart for a read: it fails without having written, so there is nothing to put back.
HasilOperasi baca_lalu_habis(const Db&, const json&) { throw std::bad_alloc(); }

// Exhausted memory is the exception that does not break the session. One write and one read fail
// with the same message, and afterwards the project must be as it was, with its earlier unsaved
// change still counted.
TEST_F(SesiUji, MemoriHabisHanyaMenggagalkanPermintaannya) {
  buka_baru("Gedung Asal");
  ubah_nama("Belum Disimpan");
  ASSERT_TRUE(sesi().kotor);
  // One entry from the rename; the same number is expected after both failures.
  const std::size_t urungan = sesi().urungan.size();
  {
    PenanganPengganti tulis("tkdn.atur", tulis_lalu_habis);
    PenanganPengganti baca("rab.impor_baca", baca_lalu_habis);
    EXPECT_EQ(gagal_("tkdn.atur"), PESAN_MEMORI_HABIS);
    EXPECT_EQ(gagal_("rab.impor_baca"), PESAN_MEMORI_HABIS);
  }
  EXPECT_FALSE(k->sesi.rusak);
  // The half-done write was put back and left no undo entry.
  EXPECT_EQ(nama_proyek(), "Belum Disimpan");
  EXPECT_EQ(sesi().urungan.size(), urungan);
  EXPECT_TRUE(ada_perubahan_belum_disimpan(*k));

  // The unsaved work can still be saved, and it is what the file holds.
  const std::string berkas = folder.berkas("asal.poltevra");
  EXPECT_EQ(panggil("berkas.simpan", {{"jalur", berkas}})["asal"], "versi3");
  EXPECT_FALSE(sesi().kotor);
  // Closing goes through without "paksa" because the save cleared the flag; the name read after
  // opening therefore comes from the file.
  panggil("berkas.tutup");
  panggil("berkas.buka", {{"jalur", berkas}});
  EXPECT_EQ(nama_proyek(), "Belum Disimpan");
}

// Without a project, and with a new one, there is nothing to lose; the first write turns the
// answer to true.
TEST_F(SesiUji, PerubahanBelumDisimpanUntukPenjagaTutup) {
  EXPECT_FALSE(ada_perubahan_belum_disimpan(*k));
  buka_baru();
  EXPECT_FALSE(ada_perubahan_belum_disimpan(*k));
  ubah_nama("X");
  EXPECT_TRUE(ada_perubahan_belum_disimpan(*k));
}

// ---- pictures for the printed document

TEST_F(SesiUji, GambarBerkasLewatPembungkus) {
  const std::string png = folder.berkas("logo.png");
  // The eight bytes of the PNG signature are enough here. Binary mode keeps the line-end bytes as
  // they are, and the unnamed stream closes at the end of the statement, so the file is complete
  // before it is read.
  std::ofstream(png, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8);
  // The three refusals show the order of the checks: a path must be given, the file must be
  // readable, and only then is an open project asked for.
  EXPECT_EQ(gagal_("cetak.gambar_berkas"), "Berkas gambar wajib diisi.");
  EXPECT_EQ(gagal_("cetak.gambar_berkas", {{"jalur", folder.berkas("tidak-ada.png")}}).rfind("Gambar tidak bisa dibaca: ", 0),
            0u);
  EXPECT_EQ(gagal_("cetak.gambar_berkas", {{"jalur", png}}), "Belum ada proyek yang dibuka.");
  buka_baru();
  // The operation on a file hands over to "cetak.gambar", so the swapped handler receives the
  // result: the path is gone, the content stands as a data URL, and the project id has been added.
  PenanganPengganti p("cetak.gambar", catat_args);
  panggil("cetak.gambar_berkas", {{"jalur", png}, {"jenis", "logo"}});
  EXPECT_EQ(diterima_terakhir,
            (json{{"data", "data:image/png;base64,iVBORw0KGgo="}, {"jenis", "logo"}, {"proyek_id", sesi().proyek->proyek_id}}));
  ASSERT_EQ(sesi().urungan.size(), 1u);
  // Recorded under the label of the operation it hands over to.
  EXPECT_EQ(sesi().urungan[0].label, "Ganti gambar sampul/logo");
}

// ---- one estimate shared by the reads of one state

class RabTersimpanUji : public SesiUji {
 protected:
  std::string item;
  // One item with a price set by hand, so the estimate is easy to follow: 10 m3 at 250000 make a
  // subtotal of 2500000, with no analysis involved.
  void SetUp() override {
    buka_baru();
    const std::string bagian = panggil("bagian.tambah", {{"nama", "PEKERJAAN TANAH"}})["id"];
    item = panggil("item.tambah", {{"bagian_id", bagian}, {"uraian", "Urugan pasir bawah pondasi"}, {"satuan", "m3"},
                                   {"volume", 10}, {"hs_manual", 250000}, {"jenis_biaya", "lain"}})["id"];
  }
  double total() { return panggil("proyek.hitung")["total"].get<double>(); }
  // Gives the kept document or null. Holding the pointer keeps the object alive, so an equal
  // address later really means the same document.
  std::shared_ptr<const json> rab_tersimpan() {
    return sesi().rab_tersimpan ? sesi().rab_tersimpan->rab : nullptr;
  }
};

TEST_F(RabTersimpanUji, StatusRabDanKoreksiMemakaiSatuHitungan) {
  const json status = panggil("berkas.status");
  // Held here, so that one computed anew could not take its address. The
  // status reads the records only; the document is built on first request.
  const std::shared_ptr<const RabRinci> rinci = sesi().rab_tersimpan ? sesi().rab_tersimpan->rinci : nullptr;
  ASSERT_NE(rinci, nullptr);
  EXPECT_EQ(rab_tersimpan(), nullptr);
  // The screen's request reads the records too.
  panggil("proyek.hitung", {{"dikenal", json::array()}});
  EXPECT_EQ(rab_tersimpan(), nullptr);
  // Without "dikenal" the whole document is asked for, and this is the request that builds and
  // keeps it.
  const json hitung = panggil("proyek.hitung");
  const std::shared_ptr<const json> rab = rab_tersimpan();
  ASSERT_NE(rab, nullptr);
  panggil("koreksi.daftar");
  // Another read in between (the panel's analysis summary) keeps it too.
  panggil("ahsp.cari", {{"q", "galian"}});
  panggil("proyek.hitung");
  panggil("berkas.status");
  // Pointers are compared, not contents: a new calculation would give an equal document at another
  // address.
  EXPECT_EQ(rab_tersimpan(), rab);
  EXPECT_EQ(sesi().rab_tersimpan->rinci, rinci);
  EXPECT_EQ(status["total"], hitung["total"]);
  EXPECT_DOUBLE_EQ(hitung["sub"].get<double>(), 2'500'000);
}

TEST_F(RabTersimpanUji, SetiapPerubahanTerlihatPadaJawabanBerikutnya) {
  const double awal = total();
  panggil("item.ubah", {{"id", item}, {"volume", 12}});
  // The write drops the kept document at once; the next request builds a new one.
  EXPECT_EQ(rab_tersimpan(), nullptr);
  const double sesudah = total();
  // The volume went from 10 to 12, so the total grows by the factor 1.2.
  EXPECT_DOUBLE_EQ(sesudah, awal * 1.2);
  EXPECT_DOUBLE_EQ(panggil("berkas.status")["total"].get<double>(), sesudah);
  // Undo and redo change the rows in place.
  panggil("urungkan");
  EXPECT_DOUBLE_EQ(panggil("berkas.status")["total"].get<double>(), awal);
  EXPECT_DOUBLE_EQ(total(), awal);
  panggil("ulangi");
  EXPECT_DOUBLE_EQ(total(), sesudah);
  // A failed write is rolled back.
  gagal_("item.ubah", {{"id", item}, {"volume", "bukan angka"}});
  // The refused volume must leave the total of the 12 m3 in place, in the rows as well as in the
  // kept estimate.
  EXPECT_DOUBLE_EQ(total(), sesudah);
  panggil("berkas.baru", {{"nama", "Gedung B"}, {"paksa", true}});
  // The estimate belongs to its project: a new, empty one must answer 0 and not the old total.
  EXPECT_DOUBLE_EQ(total(), 0);
}

// Priced through an analysis: the analysis bases, sources and the revision
// snapshot are kept while their own tables stay; a change to any of them, by
// an operation, undo, redo or a statement of its own, is seen at once.
class RabAnalisaUji : public SesiUji {
 protected:
  std::string item;
  void SetUp() override {
    buka_baru();
    // Copies a library analysis into the project. As the first of its own it gets the code AS.001,
    // which the item below refers to.
    panggil("analisa.buat", {{"dari", "2.2.1.4.6"}});
    const std::string bagian = panggil("bagian.tambah", {{"nama", "PEKERJAAN BETON"}})["id"];
    item = panggil("item.tambah", {{"bagian_id", bagian}, {"kode", "AS.001"}, {"volume", 10}})["id"];
  }
  double total() { return panggil("proyek.hitung")["total"].get<double>(); }
  json status() { return panggil("berkas.status"); }
  // The component with the lowest position. Looking it up keeps the tests free of a fixed code
  // from the library.
  std::string komponen_pertama() {
    return uji::baris_teks(sesi().proyek->koneksi, "SELECT kode FROM ahsp_komp WHERE ahsp_kode = 'AS.001' ORDER BY urut");
  }
};

TEST_F(RabAnalisaUji, HargaDanKoefisienBaruTerlihatJugaSesudahUrungDanUlang) {
  const double t0 = total();
  const std::string kode = komponen_pertama();
  // A price far above the usual one, so the total must rise and the next check has a clear
  // direction.
  panggil("harga.ubah", {{"kode", kode}, {"harga", 9'999'999}});
  const double t1 = total();
  EXPECT_GT(t1, t0);
  EXPECT_DOUBLE_EQ(status()["total"].get<double>(), t1);
  panggil("analisa.ubah", {{"kode", "AS.001"}, {"komponen", {{{"kode", kode}, {"koef", 2}}}}});
  const double t2 = total();
  // Only a difference is asked for, since the new coefficient may move the total either way.
  EXPECT_NE(t2, t1);
  panggil("urungkan");
  EXPECT_DOUBLE_EQ(total(), t1);
  panggil("urungkan");
  // Read through the status this time, so the undo has to be seen on that path as well as by
  // "proyek.hitung".
  EXPECT_DOUBLE_EQ(status()["total"].get<double>(), t0);
  panggil("ulangi");
  EXPECT_DOUBLE_EQ(total(), t1);
  // Bypasses the operations, so the change can be noticed only from the database itself.
  uji::exec(sesi().proyek->koneksi, "UPDATE harga SET harga = harga * 2");
  // Twice the prices, twice the total but for the cents each overhead E rounds to.
  EXPECT_NEAR(total(), t1 * 2, 1.0);
  uji::exec(sesi().proyek->koneksi, "UPDATE ahsp SET sumber = 'diubah langsung'");
  // The source text does not affect the total; a kept copy of it would go unnoticed if only sums
  // were compared.
  EXPECT_EQ(panggil("proyek.hitung")["bagian"][0]["item"][0]["sumber"], "diubah langsung");
}

// After every kind of change the estimate (patched from the kept one where
// only item rows changed in place) equals one computed afresh on a copy.
TEST_F(RabAnalisaUji, RabSesudahTiapPerubahanSamaDenganHitunganBaru) {
  // The set-up made AS.001, so this second copy becomes AS.002 and gives the items another
  // analysis to switch to.
  panggil("analisa.buat", {{"dari", "2.2.1.4.6"}});
  const std::string bagian_b = panggil("bagian.tambah", {{"nama", "PEKERJAAN LANTAI"}})["id"];
  std::vector<std::string> id{item};
  // The loop adds volume 1 on AS.001, volume 2 on AS.002 and volume 3 on AS.001, which become
  // id[1] to id[3]; id[0] is the item of the set-up.
  for (int n = 0; n < 3; ++n)
    id.push_back(panggil("item.tambah", {{"bagian_id", bagian_b}, {"kode", n % 2 ? "AS.002" : "AS.001"}, {"volume", n + 1}})["id"]);
  panggil("harga.ubah", {{"kode", komponen_pertama()}, {"harga", 125'000}});
  // Asks the session first, so that its kept estimate answers, then calculates on a copy of the
  // database that has nothing kept. The two documents must agree in full, and the total of the
  // status with them.
  auto periksa = [&](const char* langkah) {
    const json kini = panggil("proyek.hitung");
    auto salinan = ambil_cuplikan(sesi().proyek->koneksi);
    ASSERT_TRUE(salinan.ok());
    auto baru = hitung_rab(*salinan, sesi().proyek->proyek_id);
    ASSERT_TRUE(baru.ok());
    EXPECT_EQ(kini, *baru) << langkah;
    EXPECT_EQ(panggil("berkas.status")["total"], (*baru)["total"]) << langkah;
  };
  periksa("awal");
  // The order matters: each step works on what the one before left. The undo and redo steps refer
  // to the delete and the add just ahead of them, and they come before the direct statement, which
  // would clash with the recorded values.
  const std::vector<std::pair<const char*, std::function<void()>>> langkah = {
      {"volume", [&] { panggil("item.ubah", {{"id", id[1]}, {"volume", 7.5}}); }},
      {"uraian", [&] { panggil("item.ubah", {{"id", id[2]}, {"uraian", "Lantai kerja beton"}}); }},
      {"harga manual", [&] { panggil("item.ubah", {{"id", id[3]}, {"hs_manual", 99'000}}); }},
      {"pindah", [&] { panggil("item.pindah", {{"id", id[3]}, {"arah", -1}}); }},
      {"ganti analisa", [&] { panggil("item.ganti_ahsp", {{"id", id[0]}, {"kode", "AS.002"}}); }},
      {"tambah", [&] { id.push_back(panggil("item.tambah", {{"bagian_id", bagian_b}, {"kode", "AS.001"}, {"volume", 2}})["id"]); }},
      {"hapus", [&] { panggil("item.hapus", {{"id", id[2]}}); }},
      {"urung hapus", [&] { panggil("urungkan"); }},
      {"urung tambah", [&] { panggil("urungkan"); }},
      {"ulang tambah", [&] { panggil("ulangi"); }},
      {"langsung", [&] { uji::exec(sesi().proyek->koneksi, "UPDATE item SET volume = volume + 1"); }},
      {"bagian pindah", [&] { panggil("bagian.pindah", {{"id", bagian_b}, {"arah", -1}}); }},
      {"ppn", [&] { panggil("proyek.ubah", {{"ppn", 12}}); }},
      {"bagian smkk", [&] {
         // Writes the setting as a small JSON text that names bagian_b. It changes no item row,
         // yet the estimate has to take notice of it.
         const std::string sql = "INSERT OR REPLACE INTO meta(k, v) VALUES ('smkk.atur', '{\"bagian_id\":\"" + bagian_b + "\"}')";
         uji::exec(sesi().proyek->koneksi, sql.c_str());
       }},
      {"volume sesudah smkk", [&] { panggil("item.ubah", {{"id", id[1]}, {"volume", 3}}); }},
  };
  for (const auto& [nama, jalan] : langkah) {
    jalan();
    // Checked after each step and not just at the end, so a later step cannot cover up a wrong
    // patch.
    periksa(nama);
  }
}

TEST_F(RabAnalisaUji, StatusRevisiMengikutiHargaDanBarisRevisi) {
  // The revision stores the project as it stands now, so the comparison on the next line starts
  // out equal.
  panggil("revisi.buat", {{"nama", "Rev. 0"}});
  EXPECT_EQ(status()["revisi"]["sama"], true);
  panggil("harga.ubah", {{"kode", komponen_pertama()}, {"harga", 1}});
  EXPECT_EQ(status()["revisi"]["sama"], false);
  // Putting back the price is enough to make both equal again: the answer follows the present
  // data, not the fact that something was once changed.
  panggil("urungkan");
  EXPECT_EQ(status()["revisi"]["sama"], true);
  // The stored snapshot itself changed underneath: read again, not kept.
  const std::string sql = "UPDATE revisi SET data = replace(data, '" + item + "', 'item-lain')";
  uji::exec(sesi().proyek->koneksi, sql.c_str());
  // The project did not change here, only the stored side: the item id in it no longer matches, so
  // the two differ.
  EXPECT_EQ(status()["revisi"]["sama"], false);
}

// A read that writes all the same, or a change made on the connection
// directly, moves the data's counters: the kept estimate is not used.
HasilOperasi baca_yang_menulis(const Db& db, const json&) {
  // Sets the volume to 20, twice that of the set-up, from an operation that is registered as a
  // read.
  if (auto g = jalankan_sql(db, "UPDATE item SET volume = 20")) return galat_db(*g);
  return json{{"ok", true}};
}

TEST_F(RabTersimpanUji, TulisanDiLuarPembungkusTidakMenjawabBasi) {
  const double awal = total();
  {
    PenanganPengganti p("ahsp.cari", baca_yang_menulis);
    panggil("ahsp.cari");
  }
  // The wrapper expected no write and recorded none, but the total must still be that of 20 m3,
  // twice the first one.
  EXPECT_DOUBLE_EQ(total(), awal * 2);
  uji::exec(sesi().proyek->koneksi, "UPDATE item SET volume = 5");
  // From 10 m3 to 5 halves the total; here the change came through the connection and the answer
  // through the status.
  EXPECT_DOUBLE_EQ(panggil("berkas.status")["total"].get<double>(), awal / 2);
}

}  // namespace

// ---- a file made with an earlier library

TEST(SesiPustakaBerubah, DiberitahuSekaliDanHargaTersimpanTetap) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("bm", folder.path());
  auto panggil = [&](std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); };
  const json baru = panggil("berkas.baru", {{"nama", "Jalan Lama"}, {"lokasi", "Kota Bandung"}, {"contoh", "bm-jbl"}, {"paksa", true}});
  ASSERT_TRUE(baru.is_object());
  // The total with the coefficients of today's library, kept to show that the ageing below makes a
  // difference.
  const double total = baru["total"].get<double>();
  ASSERT_GT(total, 0);
  // As an earlier version wrote it: another library named, and an analysis
  // whose stored coefficient differs from today's library.
  const Db& db = k->sesi.isi.proyek->koneksi;
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET pustaka = 'BM-2026.2'"));
  ASSERT_FALSE(jalankan_sql(db, "UPDATE ahsp_komp SET koef = koef * 2 WHERE ahsp_kode = '3.1.(1)'"));
  const double total_lama = panggil("berkas.status")["total"].get<double>();
  // Shows that the doubled analysis is used by the template and has a price; otherwise the later
  // checks on the total would prove nothing.
  ASSERT_GT(total_lama, total);
  const std::string berkas = folder.berkas("lama.poltevrabm");
  // Saving after the direct changes puts the old library name and the old coefficients into the
  // file.
  panggil("berkas.simpan", {{"jalur", berkas}});

  const json dibuka = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  const auto versi = versi_pustaka_sektor("bm");
  ASSERT_TRUE(versi);
  // The analysis kept as the earlier library gave it is named, and so is
  // that library in the project's label.
  EXPECT_EQ(dibuka["pustaka_berubah"], (json{{"lama", "BM-2026.2"},
                                             {"baru", *versi},
                                             {"analisa_lama", {"3.1.(1)"}},
                                             {"analisa_hilang", json::array()},
                                             {"diganti", json::array()},
                                             {"dipisah", json::array()}}));
  // Opening compares the file with the library but must not reprice it: the total is the one it
  // was saved with.
  EXPECT_DOUBLE_EQ(dibuka["total"].get<double>(), total_lama);
  EXPECT_EQ(dibuka["proyek"]["pustaka"], *versi + " (sebagian analisa dari BM-2026.2)");

  // The opening moved the project to the present library version, and saving stores that, so the
  // next opening has nothing to tell.
  panggil("berkas.simpan", {{"jalur", berkas}});
  const json lagi = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  EXPECT_FALSE(lagi.contains("pustaka_berubah"));
  EXPECT_DOUBLE_EQ(lagi["total"].get<double>(), total_lama);
}

// A building project saved under the 2025 library: its analyses as that
// library gave them (here the sloof concrete at other coefficients and under
// its 2025 wording) stay the project's own, the version change is told once,
// and the search and the replacement offer the 2026 analyses.
TEST(SesiPustakaBerubah, BerkasCk2025TetapTotalnyaDanDitawariAnalisa2026) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  auto panggil = [&](std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); };
  ASSERT_TRUE(panggil("berkas.baru", {{"nama", "Rumah 2025"}, {"lokasi", "Kota Bandung"}, {"contoh", "r1"}, {"paksa", true}})
                  .is_object());
  const Db& db = k->sesi.isi.proyek->koneksi;
  // The added words at the end make sure that this text differs from the library's, so the later
  // check can tell which of the two was kept.
  const std::string uraian_2025 = "Pembuatan 1 m3 beton mutu f'c = 19,3 MPa (K-225), slump (12 ± 2) cm (transkripsi 2025)";
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET pustaka = 'SE182-2025-r1'"));
  ASSERT_FALSE(jalankan_sql(db, "UPDATE ahsp_komp SET koef = koef * 2 WHERE ahsp_kode = '2.2.1.4.5'"));
  ASSERT_FALSE(jalankan_sql(db, "UPDATE ahsp SET uraian = ?1 WHERE kode = '2.2.1.4.5'", uraian_2025));
  // Taken after the direct changes, so this is the total that the file will hold.
  const double total_2025 = panggil("berkas.status")["total"].get<double>();
  ASSERT_GT(total_2025, 0);
  const std::string berkas = folder.berkas("rumah-2025.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});

  const json dibuka = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  const auto versi = versi_pustaka_sektor("ck");
  ASSERT_TRUE(versi);
  // Pins the version of the building library; an update of that library has to change this line as
  // well.
  EXPECT_EQ(*versi, "SE47-2026-r8");
  // Stops here if nothing was reported, as the lines below read inside this object.
  ASSERT_TRUE(dibuka.contains("pustaka_berubah")) << dibuka.dump();
  EXPECT_EQ(dibuka["pustaka_berubah"]["lama"], "SE182-2025-r1");
  EXPECT_EQ(dibuka["pustaka_berubah"]["baru"], *versi);
  EXPECT_DOUBLE_EQ(dibuka["total"].get<double>(), total_2025);
  EXPECT_EQ(uji::baris_teks(db, "SELECT uraian FROM ahsp WHERE kode = '2.2.1.4.5'"), uraian_2025);

  // The sloof formwork under its 2025 code (the 2026 tables print 2.2.1.3.2) and the BjTS slab bars of 2.2.1.1.1a.
  const json sloof = panggil("ahsp.lihat", {{"kode", "2.2.1.3.3"}});
  EXPECT_NE(sloof["uraian"].get<std::string>().find("Sloof"), std::string::npos) << sloof.dump();
  const std::string item = uji::baris_teks(db, "SELECT id FROM item WHERE ahsp_kode = '2.2.1.4.5' LIMIT 1");
  const json ganti = panggil("item.ganti_pratinjau", {{"id", item}, {"kode", "2.2.1.1.1a"}});
  EXPECT_EQ(ganti["baru"]["kode"], "2.2.1.1.1a");
  EXPECT_GT(ganti["baru"]["hs"].get<double>(), 0);
  // Looking up an analysis and previewing a replacement must not write: the item keeps its
  // analysis and the project its total.
  EXPECT_DOUBLE_EQ(panggil("berkas.status")["total"].get<double>(), total_2025);
}

// A road project as the library before the annex rebuild stored it: its
// "Pasangan Batu dengan Mortar" on the old resource codes, where M02 was sand
// and M04 stone. Today's library gives M02 to stone.
struct KomponenLama {
  const char* kode;
  const char* nama;
  const char* satuan;
  const char* jenis;
  // Coefficient and price multiply into the cost per unit of work; for the sand, 0.546 × 240000 =
  // 131040.
  double koef;
  double harga;
};
// The order of the rows becomes their position in the analysis. If the sand took the stone's price
// along with the code's new meaning, its part would rise from 131040 to 169260. "ALB" carries its
// amount in the coefficient: 4000 at a price of 1.
constexpr KomponenLama PASANGAN_BATU_LAMA[] = {
    {"L01", "Pekerja", "jam", "A", 5.71429, 15000},
    {"L02", "Tukang", "jam", "A", 1.42857, 20000},
    {"L03", "Mandor", "jam", "A", 0.714286, 25000},
    {"M04", "Batu Kali", "m3", "B", 1.236, 310000},
    {"M12", "Semen Portland", "kg", "B", 171, 1600},
    {"M02", "Pasir Pasang", "m3", "B", 0.546, 240000},
    {"M170", "Air", "liter", "B", 65, 60},
    {"E06", "Concrete Mixer", "jam", "C", 0.100402, 95000},
    {"ALB", "Alat bantu (nilai rupiah langsung)", "Rp", "C", 4000, 1},
};

// Joins a component to its price by project and code and returns name and price as one text, such
// as "Pasir Pasang|240000.0". The arguments go straight into the SQL, so pass plain codes without
// quotes.
std::string harga_komponen(const Db& db, const char* ahsp, const char* kode) {
  const std::string sql = std::string("SELECT h.nama, h.harga FROM ahsp_komp k JOIN harga h ON h.proyek_id = k.proyek_id "
                                      "AND h.kode = k.kode WHERE k.ahsp_kode = '") + ahsp + "' AND k.kode = '" + kode + "'";
  return uji::baris_teks(db, sql.c_str());
}

// A road project whose 2.2.(1) stands on the old codes, saved under an
// earlier library; the id of its section.
std::string isi_pasangan_batu_lama(inti::Keadaan& k) {
  auto panggil = [&](std::string_view nama, const json& args = json::object()) { return uji::panggil(k, nama, args); };
  // EXPECT and not ASSERT in this function, because GoogleTest allows ASSERT only where nothing is
  // returned.
  EXPECT_TRUE(panggil("berkas.baru", {{"nama", "Jalan Lama"}, {"lokasi", "Kota Bandung"}, {"paksa", true}}).is_object());
  const std::string bagian = panggil("bagian.tambah", {{"nama", "DIVISI 2 DRAINASE"}})["id"];
  // Adding the item brings the analysis 2.2.(1) into the project; its components are then
  // exchanged for the old ones.
  panggil("item.tambah", {{"bagian_id", bagian}, {"kode", "2.2.(1)"}, {"volume", 12}});
  const Db& db = k.sesi.isi.proyek->koneksi;
  EXPECT_FALSE(jalankan_sql(db, "DELETE FROM ahsp_komp WHERE ahsp_kode = '2.2.(1)'"));
  // All prices go, so the only ones left are those the old table puts in, and no code still has
  // today's meaning.
  EXPECT_FALSE(jalankan_sql(db, "DELETE FROM harga"));
  int urut = 0;
  // Each row gives a price and a component under the same code; the positions run from 0 to 8. The
  // project id is taken from the table, so both rows belong to the open project.
  for (const KomponenLama& c : PASANGAN_BATU_LAMA) {
    EXPECT_FALSE(jalankan_sql(db,
                              "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, sumber, diubah) "
                              "SELECT id, ?1, ?2, ?3, ?4, ?5, 'Diisi pengguna', '' FROM proyek",
                              c.kode, c.nama, c.satuan, c.jenis, c.harga));
    EXPECT_FALSE(jalankan_sql(db,
                              "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) "
                              "SELECT id, '2.2.(1)', ?1, ?2, ?3 FROM proyek",
                              urut++, c.kode, c.koef));
  }
  // The older library name makes the next opening compare the project with today's library.
  EXPECT_FALSE(jalankan_sql(db, "UPDATE proyek SET pustaka = 'BM-2026.2'"));
  return bagian;
}

// M02 meant sand in the file and means stone today. On opening, the sand has to move to a code of
// its own and the stone from M04 to M02, each with its price, so neither the old total nor an
// analysis added later is priced with the wrong material.
TEST(SesiPustakaBerubah, KodeLamaYangKiniBerartiBahanLainTidakMenghargaiAnalisaBaru) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("bm", folder.path());
  auto panggil = [&](std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); };
  const std::string bagian = isi_pasangan_batu_lama(*k);
  const double total_lama = panggil("berkas.status")["total"].get<double>();
  ASSERT_GT(total_lama, 0);
  const std::string berkas = folder.berkas("jalan-lama.poltevrabm");
  panggil("berkas.simpan", {{"jalur", berkas}});

  const json dibuka = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  // Codes moved, but coefficients and prices moved along with them, so the total must be the same.
  EXPECT_DOUBLE_EQ(dibuka["total"].get<double>(), total_lama);
  const json& berubah = dibuka["pustaka_berubah"];
  EXPECT_EQ(berubah["lama"], "BM-2026.2");
  // Sand leaves the code the library now gives to stone; the project's stone
  // takes the library's code for stone, its price with it.
  EXPECT_THAT(berubah["dipisah"], ::testing::Contains(json{{"kode", "M02"}, {"kode_baru", "M02-lama"}, {"nama", "Pasir Pasang"},
                                                          {"nama_pustaka", "Batu Kali"}, {"satuan", "m3"}}));
  EXPECT_THAT(berubah["diganti"], ::testing::Contains(json{{"kode", "M04"}, {"kode_baru", "M02"}, {"nama", "Batu Kali"},
                                                          {"nama_pustaka", ""}, {"satuan", "m3"}}));
  for (const json& d : {berubah["dipisah"], berubah["diganti"]})
    for (const json& e : d) EXPECT_NE(e["kode"], "E06") << "the same mixer, only spelt in capitals";

  const Db& db = k->sesi.isi.proyek->koneksi;
  // The analysis in the project must point to the new codes as well; a moved price alone would
  // leave the component without one.
  EXPECT_EQ(harga_komponen(db, "2.2.(1)", "M02-lama"), "Pasir Pasang|240000.0");
  EXPECT_EQ(harga_komponen(db, "2.2.(1)", "M02"), "Batu Kali|310000.0");

  // An analysis of today's library on M02: stone at the project's stone price, never the sand price.
  panggil("item.tambah", {{"bagian_id", bagian}, {"kode", "2.2.(2)"}, {"volume", 0}});
  EXPECT_EQ(harga_komponen(db, "2.2.(2)", "M02"), "Batu Kali|310000.0");
  // The added item has volume 0, so it brings its analysis in without adding any cost.
  EXPECT_DOUBLE_EQ(panggil("berkas.status")["total"].get<double>(), total_lama);

  panggil("berkas.simpan", {{"jalur", berkas}});
  const json lagi = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  // The moved codes were saved, so a second opening finds nothing left to move.
  EXPECT_FALSE(lagi.contains("pustaka_berubah"));
  EXPECT_DOUBLE_EQ(lagi["total"].get<double>(), total_lama);
}

// An analysis of the file already names "M02-lama", a component the file
// never priced: the moved sand takes the next free code, so that component
// stays unpriced and the file opens with its own total.
TEST(SesiPustakaBerubah, KodeLamaYangSudahDipakaiKomponenTidakDiambil) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("bm", folder.path());
  auto panggil = [&](std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); };
  isi_pasangan_batu_lama(*k);
  // Position 99 lies behind the nine existing rows. The component has no price row and adds
  // nothing; if the sand moved to this very code, 0.5 × 240000 = 120000 per unit would suddenly be
  // charged.
  ASSERT_FALSE(jalankan_sql(k->sesi.isi.proyek->koneksi,
                            "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) "
                            "SELECT id, '2.2.(1)', 99, 'M02-lama', 0.5 FROM proyek"));
  const double total_lama = panggil("berkas.status")["total"].get<double>();
  const std::string berkas = folder.berkas("jalan-lama.poltevrabm");
  panggil("berkas.simpan", {{"jalur", berkas}});

  const json dibuka = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  EXPECT_DOUBLE_EQ(dibuka["total"].get<double>(), total_lama);
  const json& berubah = dibuka["pustaka_berubah"];
  // Collects both lists as "old>new", so one comparison covers every move and also fails on a move
  // that was not expected.
  std::vector<std::string> pindah;
  for (const json& d : {berubah["dipisah"], berubah["diganti"]})
    for (const json& e : d) pindah.push_back(e["kode"].get<std::string>() + ">" + e["kode_baru"].get<std::string>());
  // "Semen Portland" shares its word with the library's "Semen" (kg): the same resource, as an import keeps it.
  EXPECT_THAT(pindah, ::testing::UnorderedElementsAre("M02>M02-lama2", "M04>M02")) << berubah.dump();
  const Db& db = k->sesi.isi.proyek->koneksi;
  // The next free code carries a number: M02-lama is taken, so the sand goes to M02-lama2.
  EXPECT_EQ(harga_komponen(db, "2.2.(1)", "M02-lama2"), "Pasir Pasang|240000.0");
  // Counts price rows: the component that was there before must still have none.
  EXPECT_EQ(uji::baris_teks(db, "SELECT count(*) FROM harga WHERE kode = 'M02-lama'"), "0");
}

// Every template, saved and opened again, already stands on the library's
// codes: opening it moves nothing and tells nothing.
TEST(SesiPustakaBerubah, ContohTersimpanDibukaTanpaPindahKode) {
  for (const char* edisi : {"ck", "bm", "sda"}) {
    uji::FolderSementara folder;
    auto k = uji::keadaan(edisi, folder.path());
    const json info = uji::panggil(*k, "sesi.info");
    const json& contoh = info["contoh"];
    // An empty list would let the loop below pass without checking a single template.
    ASSERT_FALSE(contoh.empty()) << edisi;
    for (const json& c : contoh) {
      const std::string id = c["id"];
      ASSERT_TRUE(uji::panggil(*k, "berkas.baru", {{"nama", id}, {"lokasi", "Kota Bandung"}, {"contoh", id}, {"paksa", true}})
                      .is_object());
      // Takes the extension from the edition, since it differs between them.
      const std::string berkas = folder.berkas(id + "." + info["edisi"]["ekstensi"].get<std::string>());
      uji::panggil(*k, "berkas.simpan", {{"jalur", berkas}});
      const json dibuka = uji::panggil(*k, "berkas.buka", {{"jalur", berkas}, {"paksa", true}});
      // value() with a default lets the message be built even when the key is absent, which is the
      // expected case.
      EXPECT_FALSE(dibuka.contains("pustaka_berubah")) << id << ": " << dibuka.value("pustaka_berubah", json()).dump();
    }
  }
}
