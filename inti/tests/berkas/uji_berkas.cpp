#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <functional>

#include "dasar/base64.h"
#include "bantu.h"
#include "berkas/jurnal_panas.h"
#include "berkas/berkas.h"
#include "berkas/ekspor.h"
#include "sesi/operasi.h"
#include "sesi/perintah_berkas.h"
#include "sesi/sesi.h"
#include "dasar/skema.h"
#include "ifc/ifc_model.h"
#include "sesi/terakhir.h"

using namespace inti;
namespace fs = std::filesystem;

namespace {

using uji::baca_berkas;

// The unnamed stream is destroyed at the end of the statement, so the content is flushed and the
// file closed before the caller opens it.
void tulis_berkas(const fs::path& p, const std::string& isi) { std::ofstream(p, std::ios::binary) << isi; }

// Answers a marker in angle brackets instead of failing, so that a comparison in a test prints
// whether the file would not open or the key was absent. Opening read-only keeps the look itself
// from changing the file.
std::string meta_berkas(const std::string& jalur, const char* kunci) {
  Db db;
  if (buka_db(jalur, SQLITE_OPEN_READONLY, db)) return "<tak terbuka>";
  Kueri q(db, "SELECT v FROM meta WHERE k = ?1");
  q.ikat(1, kunci);
  return q.baris() ? q.teks(0) : "<tidak ada>";
}

int64_t id_aplikasi_berkas(const std::string& jalur) {
  Db db = uji::db_berkas(jalur);
  Kueri q(db, "PRAGMA application_id");
  return q.baris() ? q.bulat(0) : -1;
}

// A project file of `edisi` made the way the program makes one, with a hook
// to change the database before it is written.
void tulis_proyek(const std::string& jalur, const std::string& edisi, const std::string& nama = "Gedung Arsip",
                  const std::function<void(const Db&)>& ubah = {}) {
  auto db = buat_basis_kerja(*edisi_dari_kode(edisi));
  ASSERT_TRUE(db.ok()) << db.pesan();
  ASSERT_TRUE(jalankan_operasi(*db, "proyek.buat", {{"nama", nama}, {"sektor", edisi}}).ok());
  if (ubah) ubah(*db);
  // `VACUUM INTO` writes a complete, compact copy and refuses a target that already has content,
  // so each call needs a path not used before.
  ASSERT_FALSE(jalankan_sql(*db, "VACUUM INTO ?1", jalur));
}

// A 2.x file: key-value meta with the old format tag.
void tulis_berkas_lama(const std::string& jalur, const char* format) {
  Db db = uji::db_berkas(jalur);
  // The columns are called key and value here, where the current format has k and v; a query
  // written for the one fails on the other.
  uji::exec(db, "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT); CREATE TABLE kv(k TEXT, v TEXT);");
  ASSERT_FALSE(jalankan_sql(db, "INSERT INTO meta(key, value) VALUES ('format', ?1)", format));
}

// Each test gets a fresh application state whose data folder lies inside its own temporary folder.
// `folder` must stay declared before `k`: members are built in order and destroyed in reverse, so
// the folder exists before the state uses it and is removed only after the state is gone.
class BerkasUji : public ::testing::Test {
 protected:
  uji::FolderSementara folder;
  std::unique_ptr<Keadaan> k = uji::keadaan("ck", folder.path() / "data");

  // Reaches past the mutex, which is fine only while no other thread runs requests on this state.
  Sesi& sesi() { return k->sesi.isi; }
  json panggil(std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); }
  std::string gagal_(std::string_view nama, const json& args = json::object()) {
    return uji::panggil_gagal(*k, nama, args);
  }
  std::string jalur(const std::string& nama) { return folder.berkas(nama); }
  void baru(const std::string& nama = "Gedung A") { panggil("berkas.baru", {{"nama", nama}, {"paksa", true}}); }
  json terakhir() { return panggil("berkas.terakhir"); }
};

// ---- save and open

TEST_F(BerkasUji, SimpanLaluBukaKembali) {
  baru("Gedung Serbaguna");
  panggil("proyek.ubah", {{"pemilik", "Dinas PUPR Kota Bandung"}, {"oh", 12}});
  // Read from the working database before the save, to show below that the file carries the same
  // id and not a newly made one.
  const std::string ruang = [&] {
    Kueri q(sesi().proyek->koneksi, "SELECT v FROM meta WHERE k = 'ruang_id'");
    return q.baris() ? q.teks(0) : "";
  }();
  // The path has blanks around it and no extension; the answer must name the trimmed path with the
  // extension added.
  json st = panggil("berkas.simpan", {{"jalur", "  " + jalur("serbaguna") + "  "}});
  const std::string berkas = jalur("serbaguna.poltevra");
  EXPECT_EQ(st["asal"], "versi3");
  EXPECT_EQ(st["berkas"], "serbaguna.poltevra");
  EXPECT_EQ(st["jalur"], berkas);
  EXPECT_EQ(st["kotor"], false);
  // These are the 24 keys of `status_sesi`. `berkas_status` only overwrites them, so a larger
  // count would mean that the save added something, such as the "catatan_simpan" seen when the
  // summary cannot be read.
  EXPECT_EQ(st.size(), 24u);
  EXPECT_FALSE(fs::exists(berkas + ".menyimpan"));

  EXPECT_EQ(id_aplikasi_berkas(berkas), 0x504F4C47);
  EXPECT_EQ(meta_berkas(berkas, "edisi"), "ck");
  EXPECT_EQ(meta_berkas(berkas, "format"), "poltevra-rab-3");
  EXPECT_EQ(meta_berkas(berkas, "skema"), "8");
  EXPECT_EQ(meta_berkas(berkas, "ruang_id"), ruang);
  const std::string ringkas = meta_berkas(berkas, "ringkas");
  json r = json::parse(ringkas);
  // Compares the raw text, not only the parsed object, because this pins the key order and the
  // "0.0" notation, both of which parsing would hide.
  EXPECT_EQ(ringkas.rfind("{\"aplikasi\":\"Poltevra Cipta Karya\",\"dibulatkan\":0.0,", 0), 0u) << ringkas;
  EXPECT_TRUE(ringkas.ends_with(",\"versi\":\"3.2.0\"}")) << ringkas;
  EXPECT_EQ(r["jumlah_item"], 0);
  EXPECT_EQ(r.size(), 8u);
  EXPECT_TRUE(r["disimpan"].is_string());

  EXPECT_EQ(terakhir()[0]["jalur"], berkas);

  panggil("berkas.tutup");
  st = panggil("berkas.buka", {{"jalur", berkas}});
  EXPECT_EQ(st["proyek"]["nama"], "Gedung Serbaguna");
  EXPECT_EQ(st["proyek"]["pemilik"], "Dinas PUPR Kota Bandung");
  EXPECT_EQ(st["proyek"]["oh"], 12.0);
  EXPECT_EQ(st["asal"], "versi3");
  EXPECT_EQ(st["kotor"], false);
  // Opening starts a new history: the edit made before the save can no longer be undone.
  EXPECT_EQ(st["bisa_urung"], false);

  // A further save without a path goes to the same file.
  panggil("proyek.ubah", {{"nama", "Gedung Serbaguna Tahap 2"}});
  panggil("berkas.simpan");
  EXPECT_FALSE(sesi().kotor);
  panggil("berkas.tutup");
  EXPECT_EQ(panggil("berkas.buka", {{"jalur", berkas}})["proyek"]["nama"], "Gedung Serbaguna Tahap 2");
}

// A missing path, one of blanks only and one that is no text are treated alike: the answer is a
// successful request for a path with a suggested name. The project must remain marked as changed,
// since nothing has been saved.
TEST_F(BerkasUji, SimpanTanpaTujuanMemintaJalur) {
  baru("Gedung A/B: Tahap 1?");
  panggil("proyek.ubah", {{"pemilik", "x"}});
  const json harap = {{"ekstensi", "poltevra"}, {"perlu_jalur", true}, {"usulan", "Gedung A B Tahap 1.poltevra"}};
  EXPECT_EQ(panggil("berkas.simpan"), harap);
  EXPECT_EQ(panggil("berkas.simpan", {{"jalur", "   "}}), harap);
  EXPECT_EQ(panggil("berkas.simpan", {{"jalur", 7}}), harap);
  EXPECT_TRUE(sesi().kotor);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);  // only "data"
}

TEST_F(BerkasUji, EkstensiDitambahkanBilaPerlu) {
  // The extension is recognised whatever its case, and any other extension is kept with the right
  // one put after it. A dot in a folder name does not count, and a name that is nothing but
  // ".poltevra" is taken as a name without an extension, so it receives one.
  const std::pair<const char*, const char*> kasus[] = {
      {"/a/proyek", "/a/proyek.poltevra"},
      {"/a/proyek.poltevra", "/a/proyek.poltevra"},
      {"/a/PROYEK.POLTEVRA", "/a/PROYEK.POLTEVRA"},
      {"/a/proyek.sqlite", "/a/proyek.sqlite.poltevra"},
      {"/a/.poltevra", "/a/.poltevra.poltevra"},
      {"/a.b/proyek", "/a.b/proyek.poltevra"},
      {"proyek.", "proyek..poltevra"},
  };
  for (auto [masuk, keluar] : kasus) EXPECT_EQ(pastikan_ekstensi(masuk, "poltevra"), keluar) << masuk;
}

TEST_F(BerkasUji, BukaSkemaLamaDimigrasikanDiMemori) {
  const std::string berkas = jalur("lama.poltevra");
  tulis_proyek(berkas, "ck", "Sekolah Dasar", [](const Db& db) {
    // Takes a current file back to the shape of schema 3. With foreign keys on, dropping a table
    // first deletes its rows and can fail on rows that refer to them, so enforcement is switched
    // off before the drops.
    uji::exec(db,
              "PRAGMA foreign_keys = OFF;"
              "DROP TABLE uji_mutu; DROP TABLE penampang; DROP TABLE ifc_model; DROP TABLE ifc_atur;"
              "DROP TABLE ifc_item; DROP TABLE rks_item; DROP TABLE rks_pasal; DROP TABLE tkdn;"
              "ALTER TABLE volume_rinci DROP COLUMN rumus; UPDATE meta SET v = '3' WHERE k = 'skema';");
  });
  json st = panggil("berkas.buka", {{"jalur", berkas}});
  EXPECT_EQ(st["proyek"]["nama"], "Sekolah Dasar");
  // The file still says 3 while the working copy says 8: opening migrates the copy and leaves the
  // disk alone until the user saves.
  EXPECT_EQ(meta_berkas(berkas, "skema"), "3");
  Kueri q(sesi().proyek->koneksi, "SELECT v FROM meta WHERE k = 'skema'");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.teks(0), "8");
  EXPECT_EQ(terakhir()[0]["jalur"], berkas);
}

TEST_F(BerkasUji, BerkasYangDitolak) {
  // A project with unsaved changes is open throughout, so that every refusal below can be shown to
  // leave both the project and its flag in place.
  baru("Tetap Terbuka");
  panggil("proyek.ubah", {{"pemilik", "x"}});
  // Wraps one SQL text as a hook for `tulis_proyek`. Only the pointer is captured, so it must be
  // given a string literal or other text that outlives the hook.
  auto dengan = [](const char* sql) { return [sql](const Db& db) { uji::exec(db, sql); }; };
  struct Kasus {
    const char* nama;
    std::function<void(const std::string&)> siapkan;
    std::string pesan;
  };
  const std::string asing(PESAN_SKEMA_ASING);
  const Kasus kasus[] = {
      {"teks.poltevra", [](const std::string& j) { tulis_berkas(j, "bukan database"); },
       "Ini bukan berkas proyek Poltevra."},
      {"tidak-ada.poltevra", [](const std::string&) {}, "Ini bukan berkas proyek Poltevra."},
      {"pustaka.sqlite",
       [](const std::string& j) {
         // A sound database with a meta table of the right shape, whose format tag alone is
         // different: the tag has to match as a whole, since this one begins with the project tag.
         Db db = uji::db_berkas(j);
         uji::exec(db, "CREATE TABLE meta(k TEXT PRIMARY KEY, v TEXT); INSERT INTO meta VALUES ('format', "
                       "'poltevra-rab-3-pustaka');");
       },
       "Ini bukan berkas proyek Poltevra."},
      {"jalan.poltevrabm", [](const std::string& j) { tulis_proyek(j, "bm"); },
       "Berkas ini proyek Bina Marga (.poltevrabm). Buka dengan aplikasi Poltevra Bina Marga."},
      {"asing.poltevra",
       [&](const std::string& j) { tulis_proyek(j, "ck", "X", dengan("UPDATE meta SET v = 'xx' WHERE k = 'edisi'")); },
       "Edisi berkas tidak dikenal."},
      {"baru.poltevra",
       [&](const std::string& j) { tulis_proyek(j, "ck", "X", dengan("UPDATE meta SET v = '9' WHERE k = 'skema'")); },
       "Berkas ini dibuat oleh versi Poltevra yang lebih baru (skema 9, versi ini skema 8). Pasang versi terbaru."},
      {"kosong.poltevra", [&](const std::string& j) { tulis_proyek(j, "ck", "X", dengan("DELETE FROM proyek")); },
       "Berkas tidak berisi proyek."},
      {"pemicu.poltevra",
       [&](const std::string& j) {
         // The trigger would delete the project on the first update of meta, for example by a
         // migration. The expected answer shows that extra schema objects are refused even where
         // the tables are all correct.
         tulis_proyek(j, "ck", "X",
                      dengan("CREATE TRIGGER jebakan AFTER UPDATE ON meta BEGIN DELETE FROM proyek; END;"));
       },
       asing},
      {"tampilan.poltevra",
       [&](const std::string& j) { tulis_proyek(j, "ck", "X", dengan("CREATE VIEW v AS SELECT * FROM proyek")); },
       asing},
      {"tampilan-meta.poltevra",
       [](const std::string& j) {
         Db db = uji::db_berkas(j);
         // The recursion has no bound and `x < 0` never holds, so reading this view would not end.
         // The test finishes only if the schema is examined before anything is selected from meta.
         uji::exec(db, "CREATE VIEW meta AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                       "SELECT 'format' AS k, 'poltevra-rab-3' AS v FROM c WHERE x < 0");
       },
       asing},
      {"lama.poltevra", [](const std::string& j) { tulis_berkas_lama(j, "poltevra-project"); },
       "File .poltevra tidak berisi data RAB."},
      {"lama-bm.poltevra", [](const std::string& j) { tulis_berkas_lama(j, "poltevra-bm-project"); },
       "Berkas ini proyek Bina Marga (.poltevrabm). Buka dengan aplikasi Poltevra Bina Marga."},
  };
  const std::string id = sesi().proyek->proyek_id;
  for (const auto& kk : kasus) {
    const std::string j = jalur(kk.nama);
    kk.siapkan(j);
    EXPECT_EQ(gagal_("berkas.buka", {{"jalur", j}, {"paksa", true}}), kk.pesan) << kk.nama;
    // Same id and flag after every case: the new file has to be checked completely before the open
    // project is dropped, even with `paksa` set.
    EXPECT_EQ(sesi().proyek->proyek_id, id) << kk.nama;
    EXPECT_TRUE(sesi().kotor) << kk.nama;
  }
  // A refused file must not be entered in the recent list either.
  EXPECT_EQ(terakhir(), json::array());
}

TEST_F(BerkasUji, TanpaBarisEdisiBerartiCiptaKarya) {
  const std::string berkas = jalur("tanpa-edisi.poltevra");
  tulis_proyek(berkas, "ck", "X", [](const Db& db) { uji::exec(db, "DELETE FROM meta WHERE k = 'edisi'"); });
  uji::FolderSementara lain;
  auto bm = uji::keadaan("bm", lain.path());
  // The missing row is taken as an edition and not as an error: the other edition refuses the file
  // by naming the right application, and the "ck" state opens it.
  EXPECT_EQ(uji::panggil_gagal(*bm, "berkas.buka", {{"jalur", berkas}}),
            "Berkas ini proyek Cipta Karya (.poltevra). Buka dengan aplikasi Poltevra Cipta Karya.");
  EXPECT_EQ(panggil("berkas.buka", {{"jalur", berkas}})["proyek"]["nama"], "X");
}

TEST_F(BerkasUji, DuaProyekYangTertuaDibuka) {
  const std::string berkas = jalur("dua.poltevra");
  tulis_proyek(berkas, "ck", "Muda", [](const Db& db) {
    // The added row carries the smaller `dibuat`, 1000 against 2000, yet is inserted second, so
    // picking the first row inserted would give "Muda" and fail.
    uji::exec(db, "UPDATE proyek SET dibuat = '2000';"
                  "INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('tua', 'Tua', '1000', '1000');");
  });
  json st = panggil("berkas.buka", {{"jalur", berkas}});
  EXPECT_EQ(st["proyek_id"], "tua");
  EXPECT_EQ(st["proyek"]["nama"], "Tua");
}

TEST_F(BerkasUji, SimpanGagalMembiarkanBerkasLama) {
  baru("Asli");
  const std::string berkas = jalur("asli.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  // The whole content is kept, so the comparison after the failed save would also notice a file
  // partly overwritten or merely written again.
  const std::string isi_lama = baca_berkas(berkas);
  panggil("proyek.ubah", {{"nama", "Diubah"}});

  // The temporary name is taken by a folder that cannot be removed: the copy fails.
  fs::create_directories(berkas + ".menyimpan/isi");
  EXPECT_EQ(gagal_("berkas.simpan").rfind("Gagal menyimpan: ", 0), 0u);
  EXPECT_EQ(baca_berkas(berkas), isi_lama);
  EXPECT_TRUE(sesi().kotor);
  fs::remove_all(berkas + ".menyimpan");

  // The target is a folder: the copy is written but cannot replace it.
  const std::string map = jalur("map.poltevra");
  fs::create_directories(map + "/isi");
  EXPECT_EQ(gagal_("berkas.simpan", {{"jalur", map}}).rfind("Gagal menyimpan: ", 0), 0u);
  EXPECT_FALSE(fs::exists(map + ".menyimpan"));
  EXPECT_TRUE(fs::is_directory(map + "/isi"));
  // A failed save under a new name must not move the project there: the origin still names the
  // first file, which is where the next save without a path goes.
  EXPECT_EQ(std::get<AsalVersi3>(sesi().proyek->asal).jalur, berkas);
  EXPECT_TRUE(sesi().kotor);
}

// What saves cut short left beside project files goes when a file of that
// folder is opened; a copy a running save holds, and files of other kinds, stay.
TEST_F(BerkasUji, SisaSimpanDibersihkanSaatFolderDibuka) {
  baru("Gedung Sisa");
  const std::string berkas = jalur("sisa.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  const std::string isi = baca_berkas(berkas);
  struct Berkas {
    std::string nama;
    bool tetap;
  };
  // What goes is decided by the name in front of ".menyimpan": it must end in a project extension,
  // of either edition. A journal is removed with its copy, and also when the copy is already gone.
  // The locked copy keeps its journal as well, because the running save still needs both.
  const std::vector<Berkas> kasus = {
      {"sisa.poltevra.menyimpan", false},          {"sisa.poltevra.menyimpan-journal", false},
      {"jalan.poltevrabm.menyimpan", false},       {"tanpa-salinan.poltevra.menyimpan-journal", false},
      {"sedang.poltevra.menyimpan", true},         {"sedang.poltevra.menyimpan-journal", true},
      {"laporan.xlsx.menyimpan", true},            {"catatan.menyimpan", true},
  };
  for (const auto& b : kasus) tulis_berkas(jalur(b.nama), isi);
  // A save elsewhere holds its copy locked.
  const int fd = ::open(jalur("sedang.poltevra.menyimpan").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // `flock` belongs to the open file description and not to the process, so this lock also holds
  // against the same process opening the copy a second time. That lets one test play both
  // programs.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  panggil("berkas.tutup");
  panggil("berkas.buka", {{"jalur", berkas}});
  for (const auto& b : kasus) EXPECT_EQ(fs::exists(jalur(b.nama)), b.tetap) << b.nama;
  ::close(fd);

  // Once that save is gone, the next opening takes its copy too; a save
  // itself leaves nothing behind.
  panggil("proyek.ubah", {{"nama", "Gedung Sisa 2"}});
  panggil("berkas.simpan");
  // The lock ended with `close`, so the copy that had to stay during the first opening is now an
  // ordinary leftover.
  EXPECT_EQ(panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}})["proyek"]["nama"], "Gedung Sisa 2");
  EXPECT_FALSE(fs::exists(jalur("sedang.poltevra.menyimpan")));
  EXPECT_FALSE(fs::exists(jalur("sedang.poltevra.menyimpan-journal")));
  EXPECT_FALSE(fs::exists(berkas + ".menyimpan"));
}

TEST_F(BerkasUji, SimpanKeBerkasLamaDitolak) {
  baru();
  const std::string lama = jalur("lama.poltevra");
  tulis_berkas_lama(lama, "poltevra-project");
  const std::string isi = baca_berkas(lama);
  EXPECT_EQ(gagal_("berkas.simpan", {{"jalur", lama}}),
            "Berkas tujuan adalah berkas Poltevra versi 2.x. Simpan dengan nama lain agar berkas lama tetap utuh.");
  // Comparing bytes shows that the target was recognised before anything was written over it.
  EXPECT_EQ(baca_berkas(lama), isi);
}

TEST_F(BerkasUji, TanpaRabRingkasLamaTetap) {
  baru("Dengan Ringkas");
  const std::string berkas = jalur("r.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  // The summary of the good first save, to be compared with the file after a save whose estimate
  // fails.
  const std::string ringkas = meta_berkas(berkas, "ringkas");
  panggil("berkas.tutup");
  panggil("berkas.buka", {{"jalur", berkas}});
  // An item the estimate cannot read (a fractional start week) makes the estimate fail;
  // the save still writes the file.
  const std::string pid = sesi().proyek->proyek_id;
  uji::exec(sesi().proyek->koneksi,
            ("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b1', '" + pid +
             "', 1, 'Persiapan', '1', '1');"
             "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, volume, mulai, dibuat, diubah) VALUES ('i1', '" +
             pid + "', 'b1', 1, 'Pembersihan lahan', 1, 1.5, '1', '1')")
                .c_str());
  // The file is written, so the answer is success, saying that the
  // summary could not be read back.
  const json jawab = panggil("berkas.simpan");
  EXPECT_EQ(jawab["kotor"], false);
  // The keys computed from the project are null in this answer, as in the skeleton `status_sesi`
  // gives, while the cleared flag tells that the file itself was written.
  EXPECT_EQ(jawab["total"], nullptr);
  ASSERT_EQ(jawab["catatan_simpan"].size(), 1u) << jawab.dump();
  EXPECT_EQ(jawab["catatan_simpan"][0].get<std::string>().rfind("Berkas sudah tersimpan, tetapi ringkasan proyek belum bisa dibaca: ", 0), 0u);
  Db db = uji::db_berkas(berkas);
  // The section was added after the first save, so finding it proves that the second save reached
  // the file. The old summary checked next is therefore one carried along, not a sign of an old
  // file.
  Kueri q(db, "SELECT count(*) FROM bagian");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.bulat(0), 1);
  EXPECT_EQ(meta_berkas(berkas, "ringkas"), ringkas);
  EXPECT_FALSE(sesi().kotor);
  EXPECT_EQ(terakhir()[0]["total"], nullptr);
}

// ---- recent-projects list

TEST_F(BerkasUji, DaftarTerakhirPalingBanyak12) {
  // After 13 entries the list holds p13 to p2. Adding P13, a different path by its capital, pushes
  // p2 out. Recording p5 again moves it to the front without dropping another, which leaves p5,
  // P13, p13, p12 and so on down to p3 at index 11.
  for (int i = 1; i <= 13; ++i) catat_terakhir(sesi(), "/proyek/p" + std::to_string(i) + ".poltevra");
  catat_terakhir(sesi(), "/proyek/P13.poltevra");
  catat_terakhir(sesi(), "/proyek/p5.poltevra");
  json d = terakhir();
  ASSERT_EQ(d.size(), 12u);
  EXPECT_EQ(d[0]["jalur"], "/proyek/p5.poltevra");
  EXPECT_EQ(d[1]["jalur"], "/proyek/P13.poltevra");
  EXPECT_EQ(d[2]["jalur"], "/proyek/p13.poltevra");
  EXPECT_EQ(d[11]["jalur"], "/proyek/p3.poltevra");
  int p5 = 0;
  for (const auto& e : d) p5 += e["jalur"] == "/proyek/p5.poltevra";
  EXPECT_EQ(p5, 1);
  EXPECT_EQ(d[0]["berkas"], "p5.poltevra");
  EXPECT_EQ(d[0]["ada"], false);
  // The session has no open project here, so name and total have nothing to come from: they are ""
  // and null, and the entry is recorded all the same.
  EXPECT_EQ(d[0]["nama"], "");
  EXPECT_EQ(d[0]["total"], nullptr);
}

TEST_F(BerkasUji, BentukBerkasTerakhir) {
  baru("Pasar Rakyat");
  const std::string berkas = jalur("pasar.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  const std::string isi = baca_berkas(folder.path() / "data" / "terakhir.json");
  const json d = json::parse(isi);
  // Pins the exact layout: two blanks of indentation, keys in alphabetical order, a total with its
  // decimal and no line break at the end. The time cannot be foreseen, so it is taken from the
  // file itself.
  const std::string harap = "[\n  {\n    \"berkas\": \"pasar.poltevra\",\n    \"jalur\": " + json(berkas).dump() +
                            ",\n    \"nama\": \"Pasar Rakyat\",\n    \"total\": 0.0,\n    \"waktu\": " +
                            d[0]["waktu"].dump() + "\n  }\n]";
  EXPECT_EQ(isi, harap);
  EXPECT_EQ(terakhir()[0]["ada"], true);
  // Moving the file changes the next answer without any write to the list, because "ada" is looked
  // up at each reading.
  fs::rename(berkas, jalur("pindah.poltevra"));
  EXPECT_EQ(terakhir()[0]["ada"], false);
}

TEST_F(BerkasUji, BerkasTerakhirRusakDanHapus) {
  const fs::path f = folder.path() / "data" / "terakhir.json";
  // Nothing at all, an object, an array cut short, text after a valid array, and a bare string:
  // being valid JSON is not enough, the whole content has to be one array.
  for (const char* rusak : {"", "{}", "[1,", "[] x", "\"teks\""}) {
    tulis_berkas(f, rusak);
    EXPECT_EQ(terakhir(), json::array()) << rusak;
  }
  // Removing from a damaged list starts from an empty one, so the file holds a valid "[]"
  // afterwards.
  EXPECT_EQ(panggil("berkas.terakhir_hapus", {{"jalur", "/x"}}), (json{{"ok", true}}));
  EXPECT_EQ(baca_berkas(f), "[]");
  EXPECT_EQ(gagal_("berkas.terakhir_hapus", {{"jalur", "  "}}), "Berkas wajib diisi.");

  // A list edited by hand. In the answer null becomes an object with "ada" and the number stays as
  // it is; in the file, after a removal, null is still null and no "ada" has been stored. Unknown
  // keys such as "lain" are passed on to the reader.
  tulis_berkas(f, R"([null, 5, {"jalur": "/a", "lain": 1}, {"jalur": "/b"}])");
  EXPECT_EQ(terakhir(), json::parse(R"([{"ada": false}, 5, {"ada": false, "jalur": "/a", "lain": 1},
                                        {"ada": false, "jalur": "/b"}])"));
  panggil("berkas.terakhir_hapus", {{"jalur", " /a "}});
  EXPECT_EQ(json::parse(baca_berkas(f)), json::parse(R"([null, 5, {"jalur": "/b"}])"));
  panggil("berkas.terakhir_hapus", {{"jalur", "/tidak-ada"}});
  EXPECT_EQ(json::parse(baca_berkas(f)), json::parse(R"([null, 5, {"jalur": "/b"}])"));
}

TEST_F(BerkasUji, TulisTerakhirGagalMembiarkanDaftarLama) {
  catat_terakhir(sesi(), "/proyek/a.poltevra");
  const fs::path f = folder.path() / "data" / "terakhir.json";
  const std::string lama = baca_berkas(f);
  // A folder with content stands at the temporary name, so the new list cannot be written there.
  // The old one must survive, and the failure must not reach the caller.
  fs::create_directories(f.string() + ".menyimpan/isi");
  catat_terakhir(sesi(), "/proyek/b.poltevra");
  EXPECT_EQ(baca_berkas(f), lama);
}

TEST(Terakhir, TanpaFolderData) {
  // Without a data folder there is no list to keep: recording does nothing, reading gives an empty
  // array and removing still answers ok.
  auto k = buat_keadaan(*edisi_dari_kode("ck"), std::nullopt, std::nullopt);
  ASSERT_TRUE(k.ok());
  catat_terakhir((*k)->sesi.isi, "/a.poltevra");
  EXPECT_EQ(uji::panggil(**k, "berkas.terakhir"), json::array());
  EXPECT_EQ(uji::panggil(**k, "berkas.terakhir_hapus", {{"jalur", "/a"}}), (json{{"ok", true}}));
}

// ---- export and suggested names

TEST_F(BerkasUji, EksporMemeriksaIsianBerurutan) {
  baru("Gedung A/B: Tahap 1?");
  EXPECT_EQ(gagal_("berkas.ekspor", {{"jenis", "boq"}}), "Berkas wajib diisi.");
  // Both the path and the kind are wrong here, and the path is the one reported: it is checked
  // first. The loop below supplies a path, so that the kind becomes the fault named.
  EXPECT_EQ(gagal_("berkas.ekspor", {{"jenis", "pdf"}}), "Berkas wajib diisi.");
  for (const char* jenis : {"Excel", "BOQ", "pdf", ""})
    EXPECT_EQ(gagal_("berkas.ekspor", {{"jalur", jalur("rab")}, {"jenis", jenis}}), "Jenis ekspor: excel atau boq.")
        << jenis;
  EXPECT_FALSE(fs::exists(jalur("rab.xlsx")));

  EXPECT_EQ(panggil("berkas.usulan_ekspor", {{"jenis", "boq"}}), "BoQ - Gedung A B Tahap 1.xlsx");
  // The suggestion is more lenient than the export: a kind other than exactly "boq" gets the RAB
  // name, while the export refuses "BOQ".
  EXPECT_EQ(panggil("berkas.usulan_ekspor", {{"jenis", "BOQ"}}), "RAB - Gedung A B Tahap 1.xlsx");
  panggil("berkas.simpan", {{"jalur", jalur("gedung")}});
  // Once the project has a file, the suggestion is a full path in that file's folder; before that
  // it was only a name.
  EXPECT_EQ(panggil("berkas.usulan_ekspor"), jalur("RAB - Gedung A B Tahap 1.xlsx"));
}

TEST_F(BerkasUji, TulisEksporLewatBerkasSementara) {
  const fs::path tujuan = jalur("rab.xlsx");
  EXPECT_FALSE(tulis_berkas_ekspor(tujuan, "PK lama"));
  // The second write meets an existing file and must replace it whole. Success is an empty
  // optional, hence `EXPECT_FALSE`.
  EXPECT_FALSE(tulis_berkas_ekspor(tujuan, "PK baru"));
  EXPECT_EQ(baca_berkas(tujuan), "PK baru");
  EXPECT_FALSE(fs::exists(tujuan.string() + ".menyimpan"));

  // A missing folder and a folder in the file's place are named as such.
  EXPECT_EQ(tulis_berkas_ekspor(jalur("tidak/ada/rab.xlsx"), "PK"),
            "Gagal menulis berkas: folder tujuan tidak ada (" + jalur("tidak/ada") + ").");

  const fs::path map = jalur("map.xlsx");
  fs::create_directories(map / "isi");
  EXPECT_EQ(tulis_berkas_ekspor(map, "PK"), "Gagal menulis berkas: tujuan adalah folder, bukan berkas (" + map.string() + ").");
  EXPECT_FALSE(fs::exists(map.string() + ".menyimpan"));
  EXPECT_TRUE(fs::is_directory(map / "isi"));
}

TEST(UsulanNamaBerkas, DibersihkanDanDipotong) {
  const std::string panjang(100, 'a');
  const std::string aksen = std::string(90, 'x').replace(0, 0, "\xc3\xa9");  // "é" + 90 x
  // Forbidden and control characters, including DEL and U+0085, become blanks; runs of blanks
  // shrink to one and the ends are trimmed. If nothing remains, the name is "Proyek". The limit is
  // 80 characters and not bytes: "é" with 79 x is 81 bytes long, and cutting by bytes could split
  // a letter. The literal with \x7f is written in pieces because a hex escape would swallow the
  // following "b".
  const std::pair<std::string, std::string> kasus[] = {
      {"Gedung A/B: Tahap 1?", "Gedung A B Tahap 1"},
      {"Rumah*Dinas", "Rumah Dinas"},
      {"  Jalan \t Desa\nCibodas  ", "Jalan Desa Cibodas"},
      {"\\/:*?<>|\"", "Proyek"},
      {"", "Proyek"},
      {"a\x7f" "b\xc2\x85" "c", "a b c"},
      {"Pembangunan Gedung Kantor Kecamatan \xc3\x89sa", "Pembangunan Gedung Kantor Kecamatan \xc3\x89sa"},
      {panjang, std::string(80, 'a')},
      {aksen, "\xc3\xa9" + std::string(79, 'x')},
  };
  for (const auto& [masuk, keluar] : kasus) EXPECT_EQ(usulan_nama_berkas(masuk), keluar) << masuk;
}

// ---- pictures

TEST(BacaGambar, JenisDariIsiDanBatasUkuran) {
  uji::FolderSementara f;
  const std::string jpeg("\xff\xd8\xff\xe0", 4), png("\x89PNG\r\n\x1a\n", 8);
  // The length 13 is given because the text contains zero bytes, at which a plain C string would
  // end. Cut to 12 bytes it still shows both marks, yet the table below expects a refusal.
  const std::string webp = std::string("RIFF\x05\0\0\0WEBPV", 13);
  struct Kasus {
    const char* nama;
    std::string isi;
    std::string harap;  // the MIME type, or the failure message
    bool ok;
  };
  // Exactly at the limit, which is still accepted; the next case adds one byte and is refused. The
  // zeros after the signature show that the type is judged by the beginning alone.
  std::string besar = png + std::string(UKURAN_GAMBAR_MAKS - png.size(), '\0');
  const Kasus kasus[] = {
      {"foto.jpg", jpeg, "image/jpeg", true},
      {"logo.jpg", png, "image/png", true},
      {"a.webp", webp, "image/webp", true},
      {"pas.png", besar, "image/png", true},
      {"lebih.png", besar + "x", "Gambar terlalu besar (paling besar 4 MB). Perkecil dulu ukurannya.", false},
      {"pendek.webp", webp.substr(0, 12), "Gambar harus JPG, PNG, atau WebP.", false},
      {"kosong.png", "", "Gambar harus JPG, PNG, atau WebP.", false},
      {"a.gif", "GIF89a\x01\0", "Gambar harus JPG, PNG, atau WebP.", false},
      {"a.bmp", "BM\x36\0\0\0", "Gambar harus JPG, PNG, atau WebP.", false},
  };
  for (const auto& k : kasus) {
    tulis_berkas(f.berkas(k.nama), k.isi);
    auto h = baca_gambar(f.berkas(k.nama));
    ASSERT_EQ(h.ok(), k.ok) << k.nama;
    if (!k.ok) {
      EXPECT_EQ(h.pesan(), k.harap) << k.nama;
      continue;
    }
    const std::string awal = "data:" + k.harap + ";base64,";
    ASSERT_EQ(h->rfind(awal, 0), 0u) << k.nama;
    // Decoding must give back the same bytes, so the picture is embedded as it is and not
    // converted.
    EXPECT_EQ(base64_urai(h->substr(awal.size())), k.isi) << k.nama;
  }
  EXPECT_EQ(baca_gambar(f.berkas("tidak-ada.png")).pesan().rfind("Gambar tidak bisa dibaca: ", 0), 0u);
  // A folder can be opened like a file on Linux and fails only when read, so it is tested apart
  // from the missing file.
  EXPECT_EQ(baca_gambar(f.path().string()).pesan().rfind("Gambar tidak bisa dibaca: ", 0), 0u);
}

TEST(Base64, KodeDanUraiKetat) {
  const std::pair<std::string, std::string> kasus[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="}};
  for (const auto& [data, teks] : kasus) {
    EXPECT_EQ(base64_kode(data), teks);
    EXPECT_EQ(base64_urai(teks), data);
  }
  // Rejected are missing or misplaced padding, blanks and line breaks, data after the padding and
  // the URL alphabet's "-". "Zh==" and "Zm9=" have the right length but leave bits set that belong
  // to no byte: "g" is 100000 and ends in four zeros, "h" is 100001. Refusing them gives each
  // content a single spelling.
  for (const char* salah : {"Zg", "Zg=", "Z===", "Zm9v\n", "Zm 9", "Zh==", "Zm9=", "=Zm9", "Zg==Zg==", "Zm-v"})
    EXPECT_FALSE(base64_urai(salah).has_value()) << salah;
}

}  // namespace

// ---- paths that are no regular file, and failed copies

namespace {

// Runs `kerja` with a FIFO at `fifo`. A reader or writer still blocked on it
// after a few seconds is let go by opening the other end; the answer is
// whether that was needed.
bool terhalang_fifo(const std::string& fifo, const std::function<void()>& kerja) {
  if (::mkfifo(fifo.c_str(), 0600) != 0) {
    ADD_FAILURE() << "mkfifo: " << std::strerror(errno);
    return false;
  }
  std::mutex m;
  std::condition_variable cv;
  bool selesai = false, terhalang = false;
  // The guard thread keeps a blocked call from hanging the whole test run. It sleeps until the
  // work is reported done or three seconds have passed, and only in the second case opens the
  // FIFO.
  std::thread penjaga([&] {
    std::unique_lock<std::mutex> kunci(m);
    if (cv.wait_for(kunci, std::chrono::seconds(3), [&] { return selesai; })) return;
    terhalang = true;
    // Unlocked before the FIFO is opened, so that the main thread, once released, can take the
    // mutex to report that it is done.
    kunci.unlock();
    // Read-write never blocks on Linux and releases either side.
    int fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  });
  kerja();
  {
    std::lock_guard<std::mutex> kunci(m);
    selesai = true;
  }
  cv.notify_all();
  // `terhalang` is read without the mutex below, which is sound only because the thread that
  // writes it has been joined.
  penjaga.join();
  return terhalang;
}

}  // namespace

TEST_F(BerkasUji, FifoDitolakTanpaMenunggu) {
  baru("Gedung Fifo");
  panggil("proyek.ubah", {{"nama", "Belum Disimpan"}});
  const std::string fifo = jalur("antrian.poltevra");
  std::string buka, simpan, gambar;
  // Opening a FIFO normally waits for the other end, so each of these requests has to look at the
  // file type before opening. The messages are collected inside and compared outside, after the
  // guard thread has ended.
  EXPECT_FALSE(terhalang_fifo(fifo, [&] {
    buka = gagal_("berkas.buka", {{"jalur", fifo}, {"paksa", true}});
    simpan = gagal_("berkas.simpan", {{"jalur", fifo}});
    gambar = gagal_("cetak.gambar_berkas", {{"jalur", fifo}});
  }));
  EXPECT_EQ(buka, "Ini bukan berkas proyek Poltevra.");
  EXPECT_EQ(simpan, "Gagal menyimpan: bukan berkas biasa");
  EXPECT_EQ(gambar, "Gambar tidak bisa dibaca: bukan berkas biasa");
  // The FIFO is still there: the refused save has not renamed its copy over it.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(sesi().kotor);
  // An export is refused as a save is: the workbook would be renamed into the FIFO's place.
  const std::string antrian_xlsx = jalur("antrian.xlsx");
  std::string ekspor;
  EXPECT_FALSE(terhalang_fifo(antrian_xlsx, [&] { ekspor = gagal_("berkas.ekspor", {{"jalur", antrian_xlsx}}); }));
  EXPECT_EQ(ekspor, "Gagal menulis berkas: bukan berkas biasa");
  EXPECT_TRUE(fs::is_fifo(antrian_xlsx));
  // A FIFO left at the temporary name does not hold a save up either.
  const std::string berkas = jalur("gedung.poltevra");
  EXPECT_FALSE(terhalang_fifo(berkas + ".menyimpan", [&] { panggil("berkas.simpan", {{"jalur", berkas}}); }));
  EXPECT_FALSE(sesi().kotor);
  EXPECT_FALSE(fs::exists(berkas + ".menyimpan"));
  const std::string xlsx = jalur("rab.xlsx");
  // Starts with a text so that an empty optional afterwards can only come from the call, not from
  // a job that never ran.
  std::optional<std::string> galat_tulis = "belum ditulis";
  EXPECT_FALSE(terhalang_fifo(xlsx + ".menyimpan", [&] { galat_tulis = tulis_atomik(xlsx, "isi"); }));
  EXPECT_EQ(galat_tulis, std::nullopt);
  EXPECT_EQ(baca_berkas(xlsx), "isi");
}

// A disk that fills during the copy: the partial temporary file goes too.
TEST_F(BerkasUji, DiskPenuhTidakMeninggalkanSalinan) {
  baru("Gedung Penuh");
  const std::string berkas = jalur("penuh.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  const std::string isi_lama = baca_berkas(berkas);
  // The limit set below only bites if the file is larger than it; with a smaller project the save
  // would succeed and the test would prove nothing.
  ASSERT_GT(isi_lama.size(), 16384u);
  panggil("proyek.ubah", {{"nama", "Diubah"}});

  // Writing past the file-size limit fails with EFBIG, as a full disk fails
  // with ENOSPC; the engine's state ignores the signal that would kill it.
  struct rlimit lama;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &lama), 0);
  // The default action of this signal ends the process. It is put back on purpose, so that the
  // `SIG_IGN` found afterwards is shown to come from `buat_keadaan` and not from an earlier test.
  auto sinyal_lama = std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_TRUE(buat_keadaan(*edisi_dari_kode("ck"), std::nullopt, std::nullopt));
  struct sigaction sekarang {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &sekarang), 0);
  EXPECT_EQ(sekarang.sa_handler, SIG_IGN);
  struct rlimit kecil = lama;
  // Only the soft limit is lowered. The hard one stays, so an ordinary process may raise the soft
  // limit again. It holds for the whole process, which is why it is lifted straight after the one
  // save.
  kecil.rlim_cur = 16384;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &kecil), 0);
  const std::string pesan = gagal_("berkas.simpan");
  ::setrlimit(RLIMIT_FSIZE, &lama);
  std::signal(SIGXFSZ, sinyal_lama);

  EXPECT_EQ(pesan.rfind("Berkas melebihi batas ukuran berkas di sistem ini: berkas tidak tersimpan", 0), 0u) << pesan;
  EXPECT_FALSE(fs::exists(berkas + ".menyimpan"));
  EXPECT_EQ(baca_berkas(berkas), isi_lama);
  EXPECT_TRUE(sesi().kotor);
  // With the limit lifted the same request succeeds: the failed save has left neither the session
  // nor the target in a state that stands in the way.
  panggil("berkas.simpan");
  EXPECT_EQ(meta_berkas(berkas, "format"), "poltevra-rab-3");
}

// A full disk is named as such on every write path, never as a database
// error or a workbook held open elsewhere.
TEST(PesanGagalTulis, DiskPenuhDisebutLangsung) {
  const std::string penuh = "Disk penuh: berkas tidak tersimpan dan berkas lama tetap utuh. Kosongkan ruang disk, lalu coba lagi.";
  // An exhausted quota gives the same message as a full disk, and the caller's own prefix is
  // dropped in both. Other errors, such as the read-only disk below, keep that prefix; for
  // databases only `SQLITE_FULL` counts as full, while a failed write stays a database error.
  EXPECT_EQ(pesan_gagal_tulis("Gagal menyimpan: ", teks_galat_sistem(ENOSPC)), penuh);
  EXPECT_EQ(pesan_gagal_tulis("Gagal menulis berkas (mungkin sedang dibuka di Excel?): ", teks_galat_sistem(EDQUOT)), penuh);
  EXPECT_EQ(pesan_gagal_tulis_db(GalatDb{"database or disk is full", SQLITE_FULL}), penuh);
  EXPECT_EQ(pesan_gagal_tulis_db(GalatDb{"disk I/O error", SQLITE_IOERR_WRITE}), "Galat database: disk I/O error");
  EXPECT_EQ(pesan_gagal_tulis("Gagal menyimpan: ", teks_galat_sistem(EROFS)), "Gagal menyimpan: disk hanya bisa dibaca");
}

TEST_F(BerkasUji, SimpanKeFolderYangTidakAdaAtauKeFolder) {
  baru("Gedung Tujuan");
  const std::string tanpa_folder = jalur("tidak/ada/gedung.poltevra");
  EXPECT_EQ(gagal_("berkas.simpan", {{"jalur", tanpa_folder}}),
            "Gagal menyimpan: folder tujuan tidak ada (" + jalur("tidak/ada") + ").");
  const std::string map = jalur("map.poltevra");
  fs::create_directories(map);
  EXPECT_EQ(gagal_("berkas.simpan", {{"jalur", map}}),
            "Gagal menyimpan: tujuan adalah folder, bukan berkas (" + map + ").");
}

// Saving keeps the file what it was: through a link the file the link
// names gets the new content and the link stays; the permissions the file
// had stay, whatever the process's default for new files.
TEST_F(BerkasUji, SimpanLewatTautanDanIzinBerkasTetap) {
  baru("Gedung Arsip");
  fs::create_directories(jalur("arsip"));
  const std::string asli = jalur("arsip/gedung.poltevra");
  panggil("berkas.simpan", {{"jalur", asli}});
  const std::string tautan = jalur("pintasan.poltevra");
  // The link's target is relative and so counts from the folder of the link, not from the current
  // folder of the process. A save that resolved it otherwise would miss the file.
  fs::create_symlink(fs::path("arsip") / "gedung.poltevra", tautan);
  auto nama_di = [](const std::string& berkas) {
    Db db = uji::db_berkas(berkas);
    return uji::baris_teks(db, "SELECT nama FROM proyek");
  };
  auto izin = [](const std::string& berkas) {
    struct stat st {};
    return ::stat(berkas.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  };
  struct Kasus {
    int izin;
    const char* nama;
    bool lewat_tautan;
  } kasus[] = {{0600, "Gedung Arsip Revisi 1", true}, {0640, "Gedung Arsip Revisi 2", true},
               {0600, "Gedung Arsip Revisi 3", false}};
  // Two different permissions are used because one alone might happen to equal the default for new
  // files. The third case opens the file directly, to show that the permissions are kept without a
  // link as well.
  for (const auto& c : kasus) {
    SCOPED_TRACE(c.nama);
    ASSERT_EQ(::chmod(asli.c_str(), static_cast<mode_t>(c.izin)), 0);
    panggil("berkas.buka", {{"jalur", c.lewat_tautan ? tautan : asli}, {"paksa", true}});
    panggil("proyek.ubah", {{"nama", c.nama}});
    panggil("berkas.simpan");
    EXPECT_TRUE(fs::is_symlink(tautan));
    // Both names must show the new content: had the save replaced the link by a file, the link's
    // name would be new and the real file old.
    EXPECT_EQ(nama_di(asli), c.nama);
    EXPECT_EQ(nama_di(tautan), c.nama);
    EXPECT_EQ(izin(asli), c.izin);
    EXPECT_FALSE(fs::exists(asli + ".menyimpan"));
    EXPECT_FALSE(fs::exists(tautan + ".menyimpan"));
  }
  // "Save as" onto the link by its name does the same.
  panggil("berkas.simpan", {{"jalur", tautan}});
  EXPECT_TRUE(fs::is_symlink(tautan));
  // 0600 was set in the last case of the loop, and the save through the link's name must leave it
  // so.
  EXPECT_EQ(izin(asli), 0600);

  // What a save through the link cut short left beside the file it names
  // goes when the file is opened through the link again.
  { std::ofstream(asli + ".menyimpan") << "salinan terputus"; }
  { std::ofstream(asli + ".menyimpan-journal") << "jurnal terputus"; }
  panggil("berkas.buka", {{"jalur", tautan}, {"paksa", true}});
  EXPECT_FALSE(fs::exists(asli + ".menyimpan"));
  EXPECT_FALSE(fs::exists(asli + ".menyimpan-journal"));
}

// A program that stopped in the middle of writing a project file left its
// journal beside it: opening brings the file back to what that program last
// committed, and leaves no journal.
TEST_F(BerkasUji, JurnalTerputusDiSampingBerkasYangDibuka) {
  const std::string berkas = jalur("gedung.poltevra");
  tulis_proyek(berkas, "ck", "Gedung Jurnal");
  // About 200 rows of 1000 bytes do not fit in the child's cache of two pages, so SQLite has to
  // write changed pages into the file before any commit. The file alone then holds the overwritten
  // name; only the journal can undo it.
  uji::tinggalkan_jurnal_panas(berkas,
                               "BEGIN; UPDATE proyek SET nama = 'ditimpa'; CREATE TABLE isian(x); "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                               "INSERT INTO isian SELECT randomblob(1000) FROM n;");

  json st = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  ASSERT_TRUE(st.is_object());
  EXPECT_EQ(uji::baris_teks(sesi().proyek->koneksi, "SELECT nama FROM proyek"), "Gedung Jurnal");
  // The table was created inside the broken transaction, so its absence shows that the schema was
  // taken back too, not just the name.
  EXPECT_EQ(uji::baris_teks(sesi().proyek->koneksi, "SELECT count(*) FROM sqlite_schema WHERE name = 'isian'"), "0");
  EXPECT_FALSE(fs::exists(berkas + "-journal"));
}

// A file another tool switched to write-ahead mode opens, with what that
// tool committed, and leaves neither log nor index beside it.
TEST_F(BerkasUji, BerkasModeWalDibukaTanpaSisa) {
  const std::string berkas = jalur("gedung.poltevra");
  tulis_proyek(berkas, "ck", "Gedung WAL");
  {
    Db db = uji::db_berkas(berkas);
    // The mode is recorded in the file header and so outlasts this connection. The block closes
    // the database before the opening below, which then meets a file in WAL mode with no other
    // user.
    uji::exec(db, "PRAGMA journal_mode = WAL; UPDATE proyek SET nama = 'Gedung WAL Revisi';");
  }
  panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  EXPECT_EQ(uji::baris_teks(sesi().proyek->koneksi, "SELECT nama FROM proyek"), "Gedung WAL Revisi");
  // SQLite creates both files when it reads a database in this mode, so their absence shows that
  // opening cleared away its own traces as well.
  EXPECT_FALSE(fs::exists(berkas + "-wal"));
  EXPECT_FALSE(fs::exists(berkas + "-shm"));
}

// ---- hostile content inside files of our own format

namespace {

// Depth 2 gives "[[]]": valid JSON, so only its depth can be the reason for refusing it.
std::string bersarang(std::size_t tingkat) { return std::string(tingkat, '[') + std::string(tingkat, ']'); }

std::string proyek_di(const Db& db) {
  Kueri q(db, "SELECT id FROM proyek");
  return q.baris() ? q.teks(0) : "";
}

// A section with one free item of 12 m3 at Rp 95.000; the item's id.
std::string isi_satu_item(const Db& db, const std::string& pid) {
  // With these figures the section amounts to 12 x 95.000 = 1.140.000, from which the totals in
  // later tests follow.
  auto b = jalankan_operasi(db, "bagian.tambah", {{"proyek_id", pid}, {"nama", "Pekerjaan Tanah"}});
  EXPECT_TRUE(b.ok());
  auto i = jalankan_operasi(db, "item.tambah",
                            {{"proyek_id", pid}, {"bagian_id", (*b)["id"]}, {"uraian", "Galian tanah biasa"},
                             {"satuan", "m3"}, {"volume", 12}, {"hs_manual", 95000}});
  EXPECT_TRUE(i.ok());
  return i.ok() ? (*i)["id"].get<std::string>() : "";
}

}  // namespace

// Stored JSON nested far deeper than anything the program writes: every
// screen that reads it treats that value as damaged, and the rest of the
// project stays usable.
TEST_F(BerkasUji, JsonTersimpanTerlaluDalamDianggapRusak) {
  const std::string dalam = bersarang(100'000);
  const std::string berkas = jalur("dalam.poltevra");
  std::string item;
  tulis_proyek(berkas, "ck", "Gedung Puskesmas Dalam", [&](const Db& db) {
    const std::string pid = proyek_di(db);
    item = isi_satu_item(db, pid);
    ASSERT_FALSE(jalankan_sql(db,
                              "INSERT INTO volume_rinci(id, proyek_id, item_id, urut, uraian, jumlah, p, hasil, rumus) "
                              "VALUES ('r1', ?1, ?2, 0, 'Galian pondasi', 1, 12, 12, ?3)",
                              pid, item, dalam));
    // Each of these settings is replaced by the nested text, so that every request further down
    // has to read at least one value it cannot use.
    for (const char* kunci : {"jadwal.rinci", "jadwal.libur", "smkk.atur", "proyek.jalan", "cetak.atur"})
      ASSERT_FALSE(jalankan_sql(db, "INSERT OR REPLACE INTO meta(k, v) VALUES (?1, ?2)", kunci, dalam));
    ASSERT_FALSE(jalankan_sql(db, "INSERT INTO ifc_atur(proyek_id, k, v) VALUES (?1, 'kategori', ?2)", pid, dalam));
    // The model before the last import is stored nested too deep; the current one is sound.
    auto data = kemas_gzip(R"({"elements":[]})");
    auto sebelum = kemas_gzip(dalam);
    ASSERT_TRUE(data.ok() && sebelum.ok());
    Kueri q(db, "INSERT INTO ifc_model(proyek_id, berkas, diimpor, data, sebelum) VALUES (?1, 'gedung.ifc', '1', ?2, ?3)");
    q.ikat(1, pid).ikat_blob(2, data->data(), data->size()).ikat_blob(3, sebelum->data(), sebelum->size());
    // An INSERT gives no row, so false is expected here whether it worked or not; `q.ok()` on the
    // next step tells the two apart.
    ASSERT_FALSE(q.baris());
    ASSERT_TRUE(q.ok()) << q.galat().pesan;
  });
  panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  const json volume = panggil("volume.baca", {{"id", item}});
  // Only the damaged formula is lost. The result stored beside it is still 12, so the quantity,
  // and with it the estimate, does not change.
  EXPECT_EQ(volume["baris"][0]["rumus"], nullptr) << volume.dump();
  EXPECT_EQ(volume["baris"][0]["hasil"], 12.0);
  panggil("volume.semua");
  panggil("jadwal.hitung");
  panggil("smkk.baca");
  panggil("cetak.data");
  const json ifc = panggil("ifc.baca");
  // The setting keeps its key with null in place of the value, and the previous model is null
  // while the current one is read normally: damage stays confined to the value it is in.
  EXPECT_EQ(ifc["atur"], (json{{"kategori", nullptr}}));
  EXPECT_EQ(ifc["sebelum"], nullptr);
  EXPECT_EQ(ifc["data"], (json{{"elements", json::array()}}));
  // `jalankan_terkunci` sets this flag when an exception escapes, so false shows that none of the
  // requests above ended that way. The total checked next is 1.140.000 x 1,11 = 1.265.400.
  EXPECT_FALSE(k->sesi.rusak);
  // A typed unit price carries no overhead; VAT comes on top.
  EXPECT_NEAR(panggil("proyek.hitung")["total"].get<double>(), 12 * 95000 * 1.11, 1e-6);
}

// A recent-projects list nested 200.000 deep is read as an empty list, and
// the next save writes a good one over it.
TEST_F(BerkasUji, DaftarTerakhirTerlaluDalamDianggapKosong) {
  const auto daftar = jalur_terakhir(sesi());
  ASSERT_TRUE(daftar);
  // Harmless when the folder is already there; it lets the list be written directly, before any
  // request has made one.
  fs::create_directories(daftar->parent_path());
  tulis_berkas(*daftar, bersarang(200'000));
  EXPECT_EQ(terakhir(), json::array());
  baru("Gedung Terakhir");
  panggil("berkas.simpan", {{"jalur", jalur("terakhir.poltevra")}});
  // Exactly one entry: the unreadable list counted as empty, so nothing of it was carried over
  // into the new one.
  ASSERT_EQ(terakhir().size(), 1u);
  EXPECT_EQ(terakhir()[0]["jalur"], jalur("terakhir.poltevra"));
}

// Amounts no estimate can hold, written into a project file by another
// program or an older version: the file opens with the rows named, other
// edits go on, and the row can be mended. Refusing the file would lock the
// project out.
TEST_F(BerkasUji, AngkaMustahilDalamBerkasDibukaDenganBarisDisebut) {
  struct Kasus {
    const char* sql;
    std::string pesan;
    json perbaikan;  // the "item.ubah"/"proyek.ubah" arguments that mend it
  };
  // Covers each side of the allowed range. SQLite reads 9e999 as infinity, so that case also
  // checks a value that is no finite number. The mending argument "125.000" is a text with a
  // thousands point, as a user types it. The last case must switch foreign keys off, as the
  // database would otherwise refuse an item without its section.
  const Kasus kasus[] = {
      {"UPDATE item SET volume = -5", "volume pekerjaan \"Galian tanah biasa\" tidak boleh negatif.", {{"volume", 5}}},
      {"UPDATE item SET volume = 1e308",
       "volume pekerjaan \"Galian tanah biasa\" terlalu besar (paling besar 1.000.000.000.000).", {{"volume", 5}}},
      {"UPDATE item SET hs_manual = -1e308", "harga satuan pekerjaan \"Galian tanah biasa\" tidak boleh negatif.",
       {{"hs_manual", nullptr}}},
      {"UPDATE item SET hs_manual = 9e999",
       "harga satuan pekerjaan \"Galian tanah biasa\" terlalu besar (paling besar 1.000.000.000.000.000).",
       {{"hs_manual", "125.000"}}},
      {"UPDATE proyek SET rhs = -1000", "pembulatan harga satuan proyek \"Gedung Arsip\" tidak boleh negatif.",
       {{"rhs", 1000}}},
      // Percentages the project screen refuses to take.
      {"UPDATE proyek SET oh = -50",
       "Overhead dan keuntungan proyek \"Gedung Arsip\" -50: Persentase harus antara 0 dan 100.", {{"oh", 15}}},
      {"UPDATE proyek SET oh = 1e12",
       "Overhead dan keuntungan proyek \"Gedung Arsip\" 1.000.000.000.000: Persentase harus antara 0 dan 100.",
       {{"oh", 15}}},
      {"UPDATE proyek SET ppn = -100", "PPN proyek \"Gedung Arsip\" -100: Persentase harus antara 0 dan 100.",
       {{"ppn", 11}}},
      // An item of a section that is gone is in no section of the estimate.
      {"PRAGMA foreign_keys = OFF; UPDATE item SET bagian_id = 'tidak-ada'",
       "Pekerjaan \"Galian tanah biasa\" menunjuk bagian yang tidak ada, jadi tidak dihitung dalam RAB.",
       {{"hapus", true}}},
  };
  int n = 0;
  for (const auto& c : kasus) {
    SCOPED_TRACE(c.sql);
    // The counter gives each case a file of its own, which `tulis_proyek` needs because it cannot
    // write over an earlier one.
    const std::string berkas = jalur("mustahil-" + std::to_string(++n) + ".poltevra");
    tulis_proyek(berkas, "ck", "Gedung Arsip", [&](const Db& db) {
      // The item has to exist before the SQL of the case runs, since most of these statements
      // update it.
      isi_satu_item(db, proyek_di(db));
      uji::exec(db, c.sql);
    });
    json st = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
    EXPECT_EQ(st["nilai_cacat"], json::array({c.pesan}));
    // Another edit is kept although the named row is still wrong.
    panggil("proyek.ubah", {{"pemilik", "Dinas PUPR Kab. Sumedang"}});
    const std::string item = uji::baris_teks(sesi().proyek->koneksi, "SELECT id FROM item");
    json perbaikan = c.perbaikan;
    // The key of the mending arguments selects the request: "hapus" deletes the item, project
    // settings go to "proyek.ubah", and the rest goes to "item.ubah", which also needs the item's
    // id.
    if (perbaikan.contains("hapus")) {
      panggil("item.hapus", {{"id", item}});
    } else if (perbaikan.contains("rhs") || perbaikan.contains("oh") || perbaikan.contains("ppn")) {
      panggil("proyek.ubah", perbaikan);
    } else {
      perbaikan["id"] = item;
      panggil("item.ubah", perbaikan);
    }
    // The save already answers with an empty list, so the named rows are checked again after the
    // change. Opening the file once more shows that the mended value was written and not only
    // cleared from the session.
    EXPECT_EQ(panggil("berkas.simpan")["nilai_cacat"], json::array());
    EXPECT_EQ(panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}})["nilai_cacat"], json::array());
  }
}

