// A save cut off at any moment (the process killed outright) leaves the
// project file with either its old or its new content, never a damaged one.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "bantu.h"
#include "berkas/berkas.h"
#include "dasar/edisi.h"
#include "sesi/sesi.h"

using namespace inti;
namespace fs = std::filesystem;

namespace {

constexpr int JUMLAH_ITEM = 2000;
// Saves killed at spread moments, and saves left to finish.
constexpr int JUMLAH_PUTARAN = 56;
constexpr int JUMLAH_UTUH = 4;

// Items named `awalan` + their number; the project named `awalan` too.
void isi_proyek(const Db& db, const std::string& pid, const std::string& awalan) {
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET nama = ?1", awalan));
  if (Kueri q(db, "SELECT count(*) FROM item"); q.baris() && q.bulat(0) > 0) {
    ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET uraian = ?1 || ' ' || CAST(urut AS INTEGER)", awalan));
    return;
  }
  ASSERT_FALSE(jalankan_sql(
      db, "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b1', ?1, 1, 'Pekerjaan Tanah', '1', '1')",
      pid));
  ASSERT_FALSE(jalankan_sql(db,
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
                            "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, hs_manual, "
                            "dibuat, diubah) SELECT 'i' || i, ?1, 'b1', i, ?3 || ' ' || i, 'm3', i * 0.25, 95500.5, "
                            "'1', '1' FROM n",
                            pid, JUMLAH_ITEM, awalan));
}

// "lama", "baru", or what is wrong with the file.
std::string periksa_berkas(const std::string& jalur) {
  Db db;
  if (buka_db(jalur, SQLITE_OPEN_READONLY, db)) return "tidak terbuka";
  {
    Kueri q(db, "PRAGMA integrity_check");
    if (!q.baris() || q.teks(0) != "ok") return "rusak";
  }
  Kueri q(db,
          "SELECT (SELECT nama FROM proyek), (SELECT count(*) FROM item), "
          "(SELECT count(*) FROM item WHERE uraian = (SELECT nama FROM proyek) || ' ' || CAST(urut AS INTEGER))");
  if (!q.baris()) return "tanpa proyek";
  const std::string nama = q.teks(0);
  if (q.bulat(1) != JUMLAH_ITEM || q.bulat(2) != JUMLAH_ITEM) return "campuran (" + nama + ")";
  auto buka = berkas_buka(*edisi_dari_kode("ck"), jalur);
  if (!buka) return "ditolak: " + buka.pesan();
  return nama;
}

struct Anak {
  pid_t pid;
  int pipa;  // read end: one byte when the save starts
  std::string jalur;
};

// Starts a save of the session's project to `jalur` in a child process,
// which a timer of its own kills outright `bunuh` after the save starts:
// timed from the save itself, not from the parent, whose forks (slow under
// the sanitizer) would otherwise decide when the kills land.
Anak mulai_simpan(Keadaan& k, const std::string& jalur, std::optional<std::chrono::nanoseconds> bunuh) {
  int pipa[2];
  if (::pipe(pipa) != 0) return {-1, -1, jalur};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipa[0]);
    if (bunuh) {
      sigevent sinyal{};
      sinyal.sigev_notify = SIGEV_SIGNAL;
      sinyal.sigev_signo = SIGKILL;
      timer_t pewaktu;
      if (::timer_create(CLOCK_MONOTONIC, &sinyal, &pewaktu) != 0) ::_exit(3);
      itimerspec kapan{};
      kapan.it_value.tv_sec = static_cast<time_t>(bunuh->count() / 1'000'000'000);
      kapan.it_value.tv_nsec = static_cast<long>(bunuh->count() % 1'000'000'000);
      if (::timer_settime(pewaktu, 0, &kapan, nullptr) != 0) ::_exit(3);
    }
    const char mulai = 1;
    if (::write(pipa[1], &mulai, 1) != 1) ::_exit(2);
    const auto h = jalankan_terkunci(k, "berkas.simpan", json{{"jalur", jalur}});
    ::_exit(h ? 0 : 1);
  }
  ::close(pipa[1]);
  return {pid, pipa[0], jalur};
}

TEST(SimpanTahan, DibunuhKapanPunBerkasLamaAtauBaru) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path() / "data");
  uji::panggil(*k, "berkas.baru", {{"nama", "lama"}, {"paksa", true}});
  Sesi& s = k->sesi.isi;
  const Db& db = s.proyek->koneksi;
  isi_proyek(db, s.proyek->proyek_id, "lama");
  const std::string asal = folder.berkas("asal.poltevra");
  uji::panggil(*k, "berkas.simpan", {{"jalur", asal}});
  ASSERT_EQ(periksa_berkas(asal), "lama");
  const std::string lama = uji::baca_berkas(asal);
  isi_proyek(db, s.proyek->proyek_id, "baru");

  // How long one whole save takes in a child process, from its start to its
  // exit (a forked child pays for the pages it touches first).
  std::chrono::steady_clock::duration lama_simpan{};
  {
    const Anak a = mulai_simpan(*k, folder.berkas("ukur.poltevra"), std::nullopt);
    ASSERT_GT(a.pid, 0);
    char c;
    ASSERT_EQ(::read(a.pipa, &c, 1), 1);
    const auto t0 = std::chrono::steady_clock::now();
    ::close(a.pipa);
    int status = 0;
    ::waitpid(a.pid, &status, 0);
    lama_simpan = std::chrono::steady_clock::now() - t0;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // Each save over its own copy of the old file, one after another so that
  // none waits on the others, killed at moments spread from its start to
  // twice a save; the last few run to the end.
  int jadi_lama = 0, jadi_baru = 0;
  for (int i = 0; i < JUMLAH_PUTARAN + JUMLAH_UTUH; ++i) {
    const std::string jalur = folder.berkas("gedung-" + std::to_string(i) + ".poltevra");
    std::ofstream(jalur, std::ios::binary) << lama;
    std::optional<std::chrono::nanoseconds> bunuh;
    if (i < JUMLAH_PUTARAN)
      bunuh = std::chrono::duration_cast<std::chrono::nanoseconds>(lama_simpan * 2 * (i + 1) / JUMLAH_PUTARAN);
    const Anak a = mulai_simpan(*k, jalur, bunuh);
    ASSERT_GT(a.pid, 0);
    char c;
    EXPECT_EQ(::read(a.pipa, &c, 1), 1);
    ::close(a.pipa);
    int status = 0;
    ::waitpid(a.pid, &status, 0);
    const std::string hasil = periksa_berkas(a.jalur);
    ASSERT_TRUE(hasil == "lama" || hasil == "baru") << a.jalur << ": " << hasil;
    (hasil == "lama" ? jadi_lama : jadi_baru)++;
  }
  EXPECT_GT(jadi_lama, 0);
  EXPECT_GE(jadi_baru, JUMLAH_UTUH);

  // The next opening in that folder tidies every copy and journal the killed saves left.
  uji::panggil(*k, "berkas.buka", {{"jalur", asal}, {"paksa", true}});
  for (const auto& e : fs::directory_iterator(folder.path()))
    EXPECT_EQ(e.path().string().find(".menyimpan"), std::string::npos) << e.path();
}

}  // namespace
