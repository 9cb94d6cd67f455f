// A save meeting what others left or do beside its target: the journal of a
// writer cut short, another window saving the same file, a write that fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "bantu.h"
#include "berkas/jurnal_panas.h"
#include "berkas/berkas.h"
#include "dasar/edisi.h"
#include "sesi/sesi.h"

using namespace inti;
namespace fs = std::filesystem;

namespace {

constexpr int JUMLAH_ITEM = 400;

// Items enough that a transaction of another writer spills pages into the file.
void isi_proyek(Sesi& s, const std::string& nama) {
  const Db& db = s.proyek->koneksi;
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET nama = ?1", nama));
  ASSERT_FALSE(jalankan_sql(
      db, "INSERT OR IGNORE INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b1', ?1, 1, 'Tanah', '1', '1')",
      s.proyek->proyek_id));
  ASSERT_FALSE(jalankan_sql(db,
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
                            "INSERT OR REPLACE INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, "
                            "hs_manual, dibuat, diubah) SELECT 'i' || i, ?1, 'b1', i, ?3 || ' galian tanah biasa ' || i, "
                            "'m3', i * 0.25, 95500, '1', '1' FROM n",
                            s.proyek->proyek_id, JUMLAH_ITEM, nama));
}

// The project name of a file a read-write connection finds whole (the way
// any SQLite tool opens it: a journal beside it would be played in now), or
// what is wrong with it.
std::string periksa_berkas(const std::string& jalur) {
  {
    Db db;
    if (buka_db(jalur, SQLITE_OPEN_READWRITE, db)) return "tidak terbuka";
    Kueri q(db, "PRAGMA integrity_check");
    if (!q.baris()) return "rusak: " + q.galat().pesan;
    if (q.teks(0) != "ok") return "rusak: " + q.teks(0);
  }
  auto buka = berkas_buka(*edisi_dari_kode("ck"), jalur);
  if (!buka) return "ditolak: " + buka.pesan();
  Kueri q(buka->koneksi, "SELECT nama, (SELECT count(*) FROM item) FROM proyek");
  if (!q.baris() || q.bulat(1) != JUMLAH_ITEM) return "tanpa isi";
  return q.teks(0);
}

std::set<std::string> isi_folder(const fs::path& folder) {
  std::set<std::string> nama;
  for (const auto& e : fs::directory_iterator(folder)) nama.insert(e.path().filename().string());
  return nama;
}

class SimpanBersama : public ::testing::Test {
 protected:
  void SetUp() override {
    uji::panggil(*k, "berkas.baru", {{"nama", "Saluran"}, {"paksa", true}});
    isi_proyek(sesi(), "lama");
    uji::panggil(*k, "berkas.simpan", {{"jalur", berkas}});
    ASSERT_EQ(periksa_berkas(berkas), "lama");
    isi_proyek(sesi(), "baru");
  }
  Sesi& sesi() { return k->sesi.isi; }

  uji::FolderSementara data, folder;
  std::unique_ptr<Keadaan> k = uji::keadaan("ck", data.path());
  const std::string berkas = folder.berkas("saluran.poltevra");
};

void tinggalkan_jurnal_panas(const std::string& jalur) {
  uji::tinggalkan_jurnal_panas(jalur, "BEGIN; UPDATE item SET uraian = 'ditimpa ' || uraian, volume = volume + 1;");
}

TEST_F(SimpanBersama, JurnalTerputusDiSampingTujuanTidakBertahan) {
  struct Kasus {
    const char* nama;
    std::function<void(const std::string&)> siapkan;
    const char* catatan;  // what the answer's note begins with
    bool disisihkan;
  };
  const std::vector<Kasus> kasus = {
      {"jurnal panas berkas lama", tinggalkan_jurnal_panas, "Di samping berkas tujuan ada jurnal transaksi", false},
      // The old file is gone: the journal cannot go back into it.
      {"jurnal tanpa berkas lama",
       [](const std::string& j) {
         tinggalkan_jurnal_panas(j);
         fs::remove(j);
       },
       "Jurnal transaksi yang terputus", true},
  };
  for (const Kasus& c : kasus) {
    SCOPED_TRACE(c.nama);
    const std::string tujuan = folder.berkas(std::string(c.nama) + ".poltevra");
    fs::copy_file(berkas, tujuan, fs::copy_options::overwrite_existing);
    c.siapkan(tujuan);
    const json jawab = uji::panggil(*k, "berkas.simpan", {{"jalur", tujuan}});
    EXPECT_FALSE(fs::exists(tujuan + "-journal"));
    EXPECT_EQ(periksa_berkas(tujuan), "baru");
    ASSERT_EQ(jawab["catatan_simpan"].size(), 1u) << jawab.dump();
    const std::string catatan = jawab["catatan_simpan"][0];
    EXPECT_EQ(catatan.rfind(c.catatan, 0), 0u) << catatan;
    EXPECT_NE(catatan.find(fs::path(tujuan).filename().string() + "-journal"), std::string::npos) << catatan;
    EXPECT_EQ(fs::exists(tujuan + "-journal.sisa"), c.disisihkan);
  }
  // A save with nothing beside its target says nothing of it.
  EXPECT_FALSE(uji::panggil(*k, "berkas.simpan", {{"jalur", berkas}}).contains("catatan_simpan"));
}

// Another program inside a write of the target: its journal is live, not a
// leftover. Held past the wait, the save is refused plainly and touches
// neither the journal nor the file; waited for, the writer's commit lands
// and then the save replaces the file, with nothing to say about a journal.
TEST_F(SimpanBersama, PenulisHidupDiTujuanDitunggu) {
  Db penulis = uji::db_berkas(berkas);
  uji::exec(penulis, "BEGIN IMMEDIATE; UPDATE item SET volume = volume + 1;");
  ASSERT_TRUE(fs::exists(berkas + "-journal"));
  const std::string isi_lama = uji::baca_berkas(berkas);

  auto ditolak = berkas_simpan(*sesi().proyek, berkas, std::chrono::milliseconds(0));
  ASSERT_FALSE(ditolak);
  EXPECT_EQ(ditolak.pesan(),
            "Berkas tujuan sedang ditulis program lain, jadi belum disimpan agar tulisan program itu tidak rusak. "
            "Tutup program itu atau tunggu sampai selesai, lalu simpan lagi.");
  EXPECT_TRUE(fs::exists(berkas + "-journal"));
  EXPECT_FALSE(fs::exists(berkas + "-journal.sisa"));
  EXPECT_FALSE(fs::exists(berkas + ".menyimpan"));
  EXPECT_EQ(uji::baca_berkas(berkas), isi_lama);

  const uint64_t awal = jumlah_tunggu_kunci();
  bool tersimpan = false;
  std::thread selesai([&] {
    while (jumlah_tunggu_kunci() == awal) std::this_thread::yield();
    tersimpan = !penulis.exec("COMMIT");
  });
  auto h = berkas_simpan(*sesi().proyek, berkas);
  selesai.join();
  EXPECT_TRUE(tersimpan) << "the writer's commit failed";
  ASSERT_TRUE(h) << h.pesan();
  EXPECT_TRUE(h->empty());
  EXPECT_FALSE(fs::exists(berkas + "-journal.sisa"));
  EXPECT_EQ(periksa_berkas(berkas), "baru");
}

// A save that fails part-way, wherever the size limit cuts it, removes every
// file it made; the old file stays as it was.
TEST_F(SimpanBersama, SimpanGagalTidakMeninggalkanBerkasnya) {
  const std::string isi_lama = uji::baca_berkas(berkas);
  const auto sebelum = isi_folder(folder.path());
  struct rlimit lama;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &lama), 0);
  auto sinyal_lama = std::signal(SIGXFSZ, SIG_IGN);
  for (rlim_t batas = 4096; batas < isi_lama.size() + 65536; batas += 12288) {
    SCOPED_TRACE(batas);
    struct rlimit kecil = lama;
    kecil.rlim_cur = batas;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &kecil), 0);
    auto h = berkas_simpan(*sesi().proyek, berkas);
    ::setrlimit(RLIMIT_FSIZE, &lama);
    if (h) break;  // the limit no longer cuts the save
    EXPECT_EQ(isi_folder(folder.path()), sebelum);
    EXPECT_EQ(uji::baca_berkas(berkas), isi_lama);
  }
  std::signal(SIGXFSZ, sinyal_lama);
}

// A copy another save holds locked for longer than this save waits: the
// answer says so plainly, and neither that copy nor the file is touched.
TEST_F(SimpanBersama, SalinanYangDipegangJendelaLainDitunggu) {
  const std::string isi_lama = uji::baca_berkas(berkas);
  const std::string salinan = berkas + ".menyimpan";
  { std::ofstream(salinan) << "salinan jendela lain"; }
  const int fd = ::open(salinan.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  auto h = berkas_simpan(*sesi().proyek, berkas, std::chrono::milliseconds(0));
  ASSERT_FALSE(h);
  EXPECT_EQ(h.pesan(),
            "Berkas ini sedang disimpan oleh jendela lain, jadi perubahan di jendela ini belum tersimpan. Tunggu "
            "sampai selesai, lalu simpan lagi.");
  EXPECT_EQ(uji::baca_berkas(salinan), "salinan jendela lain");
  EXPECT_EQ(uji::baca_berkas(berkas), isi_lama);
  ::close(fd);

  // Once that save is gone its leftover copy is taken over.
  ASSERT_TRUE(berkas_simpan(*sesi().proyek, berkas, std::chrono::milliseconds(0)));
  EXPECT_EQ(periksa_berkas(berkas), "baru");
  EXPECT_FALSE(fs::exists(salinan));
}

// Two windows saving one file at the same moment, many times over: every
// save either lands or is refused in plain words, never with a database
// error, and the file is always one of the two projects, whole.
TEST_F(SimpanBersama, DuaJendelaMenyimpanSatuBerkas) {
  constexpr int PUTARAN = 12;
  const std::string pesan_sibuk = "Berkas ini sedang disimpan oleh jendela lain";
  for (int i = 0; i < PUTARAN; ++i) {
    int siap[2], mulai[2];
    ASSERT_EQ(::pipe(siap), 0);
    ASSERT_EQ(::pipe(mulai), 0);
    pid_t anak[2];
    for (int j = 0; j < 2; ++j) {
      anak[j] = ::fork();
      if (anak[j] == 0) {
        ::close(siap[0]);
        ::close(mulai[1]);
        Sesi& s = k->sesi.isi;
        if (jalankan_sql(s.proyek->koneksi, "UPDATE proyek SET nama = ?1", "jendela " + std::to_string(j))) ::_exit(4);
        const char c = 1;
        char d;
        // Both ready, then both go at once.
        if (::write(siap[1], &c, 1) != 1 || ::read(mulai[0], &d, 1) != 0) ::_exit(5);
        const auto h = jalankan_terkunci(*k, "berkas.simpan", json{{"jalur", berkas}});
        if (h) ::_exit(0);
        ::_exit(h.pesan().rfind(pesan_sibuk, 0) == 0 ? 1 : 3);
      }
    }
    ::close(siap[1]);
    ::close(mulai[0]);
    char c;
    ASSERT_EQ(::read(siap[0], &c, 1), 1);
    ASSERT_EQ(::read(siap[0], &c, 1), 1);
    ::close(mulai[1]);  // end of file: both go
    ::close(siap[0]);
    int jadi = 0;
    for (pid_t p : anak) {
      int status = 0;
      ::waitpid(p, &status, 0);
      ASSERT_TRUE(WIFEXITED(status)) << "putaran " << i;
      const int kode = WEXITSTATUS(status);
      EXPECT_TRUE(kode == 0 || kode == 1) << "putaran " << i << ": keluar " << kode;
      jadi += kode == 0;
    }
    EXPECT_GE(jadi, 1) << "putaran " << i;
    const std::string hasil = periksa_berkas(berkas);
    EXPECT_TRUE(hasil == "jendela 0" || hasil == "jendela 1") << "putaran " << i << ": " << hasil;
    EXPECT_EQ(isi_folder(folder.path()), std::set<std::string>{"saluran.poltevra"}) << "putaran " << i;
  }
}

}  // namespace
