#include "berkas/berkas.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "berkas/ekspor.h"
#include "berkas/impor.h"
#include "berkas/proyek_op.h"
#include "sesi/operasi.h"
#include "rab/rab.h"
#include "dasar/skema.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

constexpr std::string_view NAMA_APLIKASI_UMUM = "Poltevra";
constexpr std::string_view EDISI_BAWAAN = "ck";
constexpr std::string_view PESAN_BUKAN_PROYEK_V3 = "Ini bukan berkas proyek Poltevra.";

// Looked at before anything reads the file's tables: a view named like one of
// ours would run the maker's query (a recursive one never ends).
bool berkas_berkode_asing(const std::string& jalur) {
  Db db;
  if (buka_db(jalur, SQLITE_OPEN_READONLY, db)) return false;
  auto asing = ada_kode_asing(db);
  return asing && *asing;
}

HasilKosong buka_versi3(const Edisi& edisi, const std::string& jalur, const std::string& kode, Db& kerja) {
  const Edisi* e = edisi_dari_kode(kode);
  if (!e) return gagal("Edisi berkas tidak dikenal.");
  if (e->kode != edisi.kode) return gagal(pesan_edisi_lain(*e));
  {
    Db berkas;
    if (auto g = buka_db(jalur, SQLITE_OPEN_READONLY, berkas)) return galat_db(*g);
    if (auto g = periksa_format_proyek(berkas)) return gagal(g->pesan);
    if (auto g = buka_memori(kerja)) return galat_db(*g);
    if (auto g = salin_db(berkas.h(), kerja.h())) return galat_db(*g);
  }  // the file is closed here and never touched again
  // Checked again on the copy we keep (the file may have changed since), before anything writes to it.
  if (auto h = periksa_skema_asing(kerja); !h) return h;
  if (auto g = siapkan_skema(kerja)) return gagal(g->pesan);
  return berhasil();
}

// A 2.x file converted into a fresh working database; the file is only read.
Hasil<ProyekTerbuka> buka_versi2(const Edisi& edisi, const std::string& jalur) {
  int galat = 0;
  auto isi = baca_terbatas(jalur, UKURAN_MAKS_BERKAS_LAMA, galat);
  if (!isi) return gagal("Berkas tidak bisa dibaca: " + teks_galat_sistem(galat));
  if (isi->size() > UKURAN_MAKS_BERKAS_LAMA)
    return gagal("Berkas tidak bisa dibaca: berkas lebih dari " + std::to_string(UKURAN_MAKS_BERKAS_LAMA >> 20) +
                 " MB.");
  auto lama = baca_berkas_lama(*isi);
  if (!lama) return lama.galat();
  auto kerja = buat_basis_kerja(edisi);
  if (!kerja) return kerja.galat();
  auto jawab = impor_proyek_lama(*kerja, lama->dokumen);
  if (!jawab) return jawab.galat();
  if (auto h = impor_atur_lama(*kerja, lama->dokumen, ambil_nilai(*jawab, "dipisah")); !h) return h.galat();
  std::vector<std::string> peringatan = daftar_teks_json(ambil_nilai(*jawab, "peringatan"));
  if (lama->jumlah_proyek > 1)
    peringatan.push_back("Berkas berisi " + std::to_string(lama->jumlah_proyek) +
                         " proyek; yang dibuka proyek yang terakhir aktif.");
  return ProyekTerbuka{AsalVersi2{lama->total_tercatat, jalur, lama->versi_app, std::move(peringatan)},
                       ambil_teks(*jawab, "id").value_or(""), std::move(*kerja)};
}

// ---------------------------------------------------------------- the save's copy

// Beside a database SQLite may leave its rollback journal or its write-ahead log.
constexpr std::string_view AKHIRAN_JURNAL = "-journal";
constexpr std::string_view AKHIRAN_WAL = "-wal";
constexpr std::string_view AKHIRAN_INDEKS_WAL = "-shm";
// A journal of the target that could not be played back is kept under this ending.
constexpr std::string_view AKHIRAN_DISISIHKAN = ".sisa";
// A folder is looked through this far for leftovers, no further.
constexpr std::size_t MAKS_ENTRI_DIPERIKSA = 10000;
// Tries at taking the copy's name while a tidying elsewhere removes it.
constexpr int MAKS_COBA_KUNCI = 8;
// Between looks at a copy another save holds.
constexpr std::chrono::milliseconds SELA_TUNGGU{20};
// How long opening the old target waits for a writer of it.
constexpr int TUNGGU_BERKAS_LAMA_MS = 2000;

constexpr std::string_view PESAN_SEDANG_DISIMPAN =
    "Berkas ini sedang disimpan oleh jendela lain, jadi perubahan di jendela ini belum tersimpan. Tunggu sampai "
    "selesai, lalu simpan lagi.";

bool inode_sama(int fd, const std::string& jalur) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(jalur.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool ada_nama(const std::string& jalur) {
  struct stat st {};
  return ::lstat(jalur.c_str(), &st) == 0;
}

// The journal and log of the database at `jalur`.
void hapus_jurnal(const std::string& jalur) {
  for (std::string_view akhiran : {AKHIRAN_JURNAL, AKHIRAN_WAL}) ::unlink((jalur + std::string(akhiran)).c_str());
}

// Brings the database at `jalur` to what its writers last committed, as
// any program opening it read-write would: the first read plays a hot
// journal back; closing the connection, when it is the file's last, moves
// a log into the file and removes the log and its index. Nothing happens
// while another program is inside a write of it.
void mainkan_jurnal(const std::string& jalur) {
  Db db;
  if (buka_db(jalur, SQLITE_OPEN_READWRITE, db)) return;
  sqlite3_busy_timeout(db.h(), TUNGGU_BERKAS_LAMA_MS);
  Kueri q(db, "PRAGMA schema_version");
  q.baris();
}

bool berisi(const std::string& jalur) {
  struct stat st {};
  return ::stat(jalur.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// A journal or log beside a file about to be opened (a program cut short
// while writing it, or one that keeps its file in write-ahead mode): what it
// holds is played back first, since a read-only connection cannot and would
// take the file for damaged. Opened read-only, a file in write-ahead mode
// also gets a log and an index beside it, which the same step removes again
// once reading is done.
bool ada_jurnal_atau_log(const std::string& jalur) {
  return berisi(jalur + std::string(AKHIRAN_JURNAL)) || ada_nama(jalur + std::string(AKHIRAN_WAL)) ||
         ada_nama(jalur + std::string(AKHIRAN_INDEKS_WAL));
}

void rapikan_jurnal_sumber(const std::string& jalur) {
  if (ada_jurnal_atau_log(jalur)) mainkan_jurnal(jalur);
}

// The save's copy, held under an exclusive lock from the moment this save
// takes it to the rename: whoever tidies a folder or saves to the same
// target leaves a locked copy alone, and removes or reuses a name only while
// holding the lock of what it names.
struct SalinanTerkunci {
  int fd = -1;
  SalinanTerkunci() = default;
  SalinanTerkunci(const SalinanTerkunci&) = delete;
  SalinanTerkunci& operator=(const SalinanTerkunci&) = delete;
  ~SalinanTerkunci() {
    if (fd >= 0) ::close(fd);
  }
};

// 0 once the lock of `fd` is ours; EWOULDBLOCK when another still holds it
// after `batas`; another errno on failure.
int tunggu_kunci(int fd, std::chrono::milliseconds batas) {
  const auto akhir = std::chrono::steady_clock::now() + batas;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    if (std::chrono::steady_clock::now() >= akhir) return EWOULDBLOCK;
    std::this_thread::sleep_for(SELA_TUNGGU);
  }
}

// Takes the copy's name: a new file, or the copy a save cut short left,
// emptied. A copy another save holds is waited for up to `tunggu`; once that
// save has renamed it, the name is free again.
HasilKosong kunci_salinan(const std::string& sementara, SalinanTerkunci& salinan, std::chrono::milliseconds tunggu) {
  auto galat = [](int e) { return gagal(pesan_gagal_tulis("Gagal menyimpan: ", teks_galat_sistem(e))); };
  for (int coba = 0; coba < MAKS_COBA_KUNCI; ++coba) {
    int fd = ::open(sementara.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == EEXIST) fd = ::open(sementara.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
      const int e = errno;
      if (e == ENOENT) continue;  // removed between the two opens
      struct stat st {};
      // A link or a folder at the name is no save's copy.
      if (::lstat(sementara.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(sementara.c_str()) == 0) continue;
      return galat(e);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      if (::unlink(sementara.c_str()) != 0 && errno != ENOENT) return galat(errno);
      continue;
    }
    if (const int e = tunggu_kunci(fd, tunggu); e != 0) {
      ::close(fd);
      if (e == EWOULDBLOCK) return gagal(std::string(PESAN_SEDANG_DISIMPAN));
      return galat(e);
    }
    if (!inode_sama(fd, sementara)) {
      ::close(fd);
      continue;
    }
    // Ours now. What a save cut short wrote goes, its journal first: played
    // back into the new copy, that journal would damage it.
    hapus_jurnal(sementara);
    if (::ftruncate(fd, 0) != 0) {
      const int e = errno;
      ::close(fd);
      return galat(e);
    }
    salinan.fd = fd;
    return berhasil();
  }
  return gagal("Gagal menyimpan: berkas sementara sedang dipakai program lain.");
}

// Links followed this far, no further (a loop of links ends here).
constexpr int MAKS_TAUTAN = 40;

// The file a path names once its links are followed; the path itself when
// it is no link or a link cannot be read.
std::string jalur_nyata(const std::string& jalur) {
  namespace fs = std::filesystem;
  fs::path p = jalur;
  for (int i = 0; i < MAKS_TAUTAN; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(p, ec)) break;
    const fs::path isi = fs::read_symlink(p, ec);
    if (ec) break;
    p = isi.is_absolute() ? isi : p.parent_path() / isi;
  }
  return p.string();
}

// The new file gets the old one's permissions (a private estimate stays
// private) and, where the system lets us, its group.
void samakan_izin(int fd, const std::string& lama) {
  struct stat st {};
  if (::stat(lama.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  ::fchmod(fd, st.st_mode & 0777);
  // Not a member of that group: the file keeps ours.
  if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) return;
}

// The copy and journal at `sementara` when no save holds them.
void hapus_sisa(const std::string& sementara) {
  const std::string jurnal = sementara + std::string(AKHIRAN_JURNAL);
  const int fd = ::open(sementara.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    // A journal without its copy belongs to no save.
    if (errno == ENOENT) ::unlink(jurnal.c_str());
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && inode_sama(fd, sementara)) {
    ::unlink(jurnal.c_str());
    ::unlink(sementara.c_str());
  }
  ::close(fd);
}

constexpr std::string_view PESAN_TUJUAN_DITULIS =
    "Berkas tujuan sedang ditulis program lain, jadi belum disimpan agar tulisan program itu tidak rusak. Tutup "
    "program itu atau tunggu sampai selesai, lalu simpan lagi.";

// What was found beside the target, and the target's write lock held from
// the look at its journal to the rename (`penjaga`), so that no writer of the
// old file starts in between.
struct JurnalTujuan {
  std::vector<std::string> catatan;
  Db penjaga;
};

// A journal or write-ahead log beside the target belongs either to a writer
// of the old file that is still at work, or to one cut short. A live one
// holds the file's write lock: it is waited for up to `tunggu`, then the save
// is refused, its journal untouched. Once the lock is ours the journal is
// nobody's: taking the lock plays a hot one back into the old file, as any
// program opening it would (left beside the new file, the next program to
// open that would play it into the new file and damage it); what cannot be
// played back is moved aside. The notes say which, for the answer.
Hasil<JurnalTujuan> tangani_jurnal_tujuan(const std::string& tujuan, std::chrono::milliseconds tunggu) {
  JurnalTujuan hasil;
  std::vector<std::string> ada;
  for (std::string_view akhiran : {AKHIRAN_JURNAL, AKHIRAN_WAL})
    if (ada_nama(tujuan + std::string(akhiran))) ada.push_back(tujuan + std::string(akhiran));
  if (ada.empty()) return hasil;
  // A writer still at work, waited for: its journal went with its own commit.
  bool hidup = false;
  if (berkas_biasa(tujuan)) {
    // A log is folded into the file by the last connection that closes it.
    mainkan_jurnal(tujuan);
    const bool jurnal_tersisa = ada_nama(tujuan + std::string(AKHIRAN_JURNAL));
    if (jurnal_tersisa && !buka_db(tujuan, SQLITE_OPEN_READWRITE, hasil.penjaga)) {
      atur_tunggu_kunci(hasil.penjaga, std::chrono::milliseconds(0));
      auto g = hasil.penjaga.exec("BEGIN IMMEDIATE");
      if (g && galat_terkunci(*g)) {
        hidup = true;
        atur_tunggu_kunci(hasil.penjaga, tunggu);
        g = hasil.penjaga.exec("BEGIN IMMEDIATE");
        if (g && galat_terkunci(*g)) return gagal(std::string(PESAN_TUJUAN_DITULIS));
      }
    }
  }
  for (const std::string& jurnal : ada) {
    const std::string nama = nama_berkas(jurnal);
    struct stat st {};
    if (::lstat(jurnal.c_str(), &st) != 0) {
      if (!hidup)
        hasil.catatan.push_back("Di samping berkas tujuan ada jurnal transaksi yang terputus (" + nama +
                                "); perubahan yang belum selesai itu dibatalkan pada berkas lama sebelum berkas "
                                "diganti.");
      continue;
    }
    // An empty one holds no change of anyone's.
    if (S_ISREG(st.st_mode) && st.st_size == 0 && ::unlink(jurnal.c_str()) == 0) continue;
    const std::string sisih = jurnal + std::string(AKHIRAN_DISISIHKAN);
    if (std::rename(jurnal.c_str(), sisih.c_str()) != 0)
      return gagal("Gagal menyimpan: jurnal transaksi yang terputus di samping berkas tujuan (" + nama +
                   ") tidak bisa dipindah: " + teks_galat_sistem(errno));
    hasil.catatan.push_back("Jurnal transaksi yang terputus di samping berkas tujuan (" + nama +
                            ") tidak bisa dikembalikan ke berkas lama, jadi dipindah ke " + nama_berkas(sisih) +
                            " agar tidak merusak berkas yang baru disimpan.");
  }
  return hasil;
}

// The copy a leftover of `nama` is, when it is one: "X.<project extension>.menyimpan"
// or its journal.
std::optional<std::string> salinan_sisa(std::string nama) {
  if (nama.ends_with(AKHIRAN_JURNAL)) nama.resize(nama.size() - AKHIRAN_JURNAL.size());
  if (!nama.ends_with(AKHIRAN_SEMENTARA)) return std::nullopt;
  const std::string_view berkas = std::string_view(nama).substr(0, nama.size() - AKHIRAN_SEMENTARA.size());
  for (const Edisi& e : tabel_edisi())
    if (berkas.size() > e.ekstensi.size() + 1 && berkas.ends_with("." + e.ekstensi)) return nama;
  return std::nullopt;
}

// The summary row of a saved file, from the estimate's figures.
Hasil<std::string> buat_ringkas(const Db& kerja, const json& rab) {
  std::string kode(EDISI_BAWAAN);
  {
    Kueri q(kerja, "SELECT v FROM meta WHERE k = 'edisi'");
    if (q.baris()) {
      if (!q.null(0)) kode = q.teks(0);
    } else if (!q.ok()) {
      return galat_db(q.galat());
    }
  }
  const Edisi* e = edisi_dari_kode(kode);
  json r = {{"aplikasi", e ? e->nama : std::string(NAMA_APLIKASI_UMUM)},
            {"disimpan", waktu_sekarang()},
            {"versi", VERSI_APLIKASI}};
  for (const char* k : {"dibulatkan", "jumlah_item", "ppn", "sub", "total"}) r[k] = ambil_nilai(rab, k);
  return json_ringkas(r);
}

HasilKosong tulis_ringkas(const std::string& sementara, const std::string& ringkas) {
  Db salinan;
  if (auto g = buka_db(sementara, SQLITE_OPEN_READWRITE, salinan)) return gagal(pesan_gagal_tulis_db(*g));
  if (auto g = jalankan_sql(salinan,
                            "INSERT INTO meta(k, v) VALUES ('ringkas', ?1) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                            ringkas))
    return gagal(pesan_gagal_tulis_db(*g));
  return berhasil();
}

// The amounts a file brings in pass the same check as amounts typed in: a
// file from outside may hold negative volumes or numbers near the end of the
// floating-point range, which would turn the estimate's total into nonsense.
struct NilaiBerkas {
  const char* sql;  // (rowid, name, value) of the rows outside 0 to ?1
  const char* tabel;
  JenisBesaran jenis;
  const char* label;
};
constexpr NilaiBerkas NILAI_BERKAS[] = {
    {"SELECT rowid, uraian, volume FROM item WHERE NOT (volume BETWEEN 0 AND ?1) LIMIT ?2", "item.volume",
     JenisBesaran::volume, "volume pekerjaan"},
    {"SELECT rowid, uraian, hs_manual FROM item WHERE NOT (hs_manual BETWEEN 0 AND ?1) LIMIT ?2", "item.hs_manual",
     JenisBesaran::uang, "harga satuan pekerjaan"},
    {"SELECT rowid, nama, harga FROM harga WHERE NOT (harga BETWEEN 0 AND ?1) LIMIT ?2", "harga.harga",
     JenisBesaran::uang, "harga komponen"},
    {"SELECT rowid, ahsp_kode || ' / ' || kode, koef FROM ahsp_komp WHERE NOT (koef BETWEEN 0 AND ?1) LIMIT ?2",
     "ahsp_komp.koef", JenisBesaran::koefisien, "koefisien analisa"},
    {"SELECT rowid, nama, rhs FROM proyek WHERE NOT (rhs BETWEEN 0 AND ?1) LIMIT ?2", "proyek.rhs",
     JenisBesaran::uang, "pembulatan harga satuan proyek"},
};
// Rows named per kind: enough to find and mend them, never a list that
// swamps the screen.
constexpr int64_t CACAT_PER_JENIS = 50;
// The project's fields checked as typing them is, by column of the query in
// cari_nilai_cacat: the field's key and its name for the user.
constexpr std::pair<int, std::pair<const char*, const char*>> KOLOM_PROYEK_BERKAS[] = {
    {2, {"oh", "Overhead dan keuntungan"}}, {3, {"ppn", "PPN"}}, {4, {"ikk", "IKK"}}};

}  // namespace

Hasil<std::vector<NilaiCacat>> cari_nilai_cacat(const Db& kerja) {
  std::vector<NilaiCacat> hasil;
  for (const auto& n : NILAI_BERKAS) {
    Kueri q(kerja, n.sql);
    q.ikat(1, nilai_maks(n.jenis)).ikat(2, CACAT_PER_JENIS);
    while (q.baris()) {
      const std::string label = std::string(n.label) + " \"" + q.teks(1) + "\"";
      if (auto g = cacat_nilai(label, q.angka(2), n.jenis))
        hasil.push_back(NilaiCacat{std::string(n.tabel) + ":" + std::to_string(q.bulat(0)), std::move(*g)});
    }
    if (!q.ok()) return galat_db(q.galat());
  }
  // The project's percentages and index, by the limits typing them has.
  {
    Kueri q(kerja, "SELECT rowid, nama, oh, ppn, ikk FROM proyek");
    while (q.baris())
      for (const auto& [kolom, label] : KOLOM_PROYEK_BERKAS) {
        const auto x = q.angka_opt(kolom);
        const char* kunci = label.first;
        if (!x) continue;
        if (auto g = cacat_angka_proyek(kunci, *x))
          hasil.push_back(NilaiCacat{"proyek." + std::string(kunci) + ":" + std::to_string(q.bulat(0)),
                                     std::string(label.second) + " proyek \"" + q.teks(1) + "\" " +
                                         format_angka(*x) + ": " + *g});
      }
    if (!q.ok()) return galat_db(q.galat());
  }
  // An item whose section is gone is in no section of the estimate.
  {
    Kueri q(kerja, "SELECT rowid, uraian FROM item WHERE bagian_id NOT IN (SELECT id FROM bagian) LIMIT ?1");
    q.ikat(1, CACAT_PER_JENIS);
    while (q.baris())
      hasil.push_back(NilaiCacat{"item.bagian_id:" + std::to_string(q.bulat(0)),
                                 "Pekerjaan \"" + q.teks(1) +
                                     "\" menunjuk bagian yang tidak ada, jadi tidak dihitung dalam RAB."});
    if (!q.ok()) return galat_db(q.galat());
  }
  return hasil;
}

std::optional<std::string> nilai_cacat_baru(const std::vector<NilaiCacat>& sesudah, const std::vector<NilaiCacat>& dikenal) {
  for (const auto& c : sesudah) {
    const bool lama = std::any_of(dikenal.begin(), dikenal.end(), [&](const NilaiCacat& d) { return d.kunci == c.kunci; });
    if (!lama) return "Angka tidak mungkin, perubahan dibatalkan: " + c.pesan;
  }
  return std::nullopt;
}

Hasil<Db> buat_basis_kerja(const Edisi& edisi) {
  Db db;
  if (auto g = buka_memori(db)) return galat_db(*g);
  if (auto g = siapkan_skema(db)) return galat_db(*g);
  // The id comes from our own edition table, never from input.
  const std::string pragma = "PRAGMA application_id = " + std::to_string(edisi.application_id) + ";";
  if (auto g = db.exec(pragma.c_str())) return galat_db(*g);
  if (auto g = jalankan_sql(db, "INSERT OR REPLACE INTO meta(k, v) VALUES ('edisi', ?1)", edisi.kode))
    return galat_db(*g);
  return db;
}

Hasil<ProyekTerbuka> berkas_baru(const Edisi& edisi, const json& args) {
  auto db = buat_basis_kerja(edisi);
  if (!db) return db.galat();
  json a = args.is_object() ? args : json::object();
  a["sektor"] = edisi.kode;
  auto h = jalankan_operasi(*db, "proyek.buat", a);
  if (!h) return h.galat();
  auto cacat = cari_nilai_cacat(*db);
  if (!cacat) return cacat.galat();
  if (auto pesan = nilai_cacat_baru(*cacat, {})) return gagal(*pesan);
  std::string id = ambil_teks(*h, "id").value_or("");
  return ProyekTerbuka{AsalBaru{}, std::move(id), std::move(*db)};
}

void bersihkan_sisa_simpan(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), akhir;
  std::vector<std::string> sisa;
  for (std::size_t n = 0; !ec && it != akhir && n < MAKS_ENTRI_DIPERIKSA; it.increment(ec), ++n)
    if (auto s = salinan_sisa(it->path().filename().string())) sisa.push_back((it->path().parent_path() / *s).string());
  std::sort(sisa.begin(), sisa.end());
  sisa.erase(std::unique(sisa.begin(), sisa.end()), sisa.end());
  for (const std::string& s : sisa) hapus_sisa(s);
}

Hasil<ProyekTerbuka> berkas_buka(const Edisi& edisi, const std::string& jalur) {
  const std::filesystem::path folder = std::filesystem::path(jalur).parent_path();
  bersihkan_sisa_simpan(folder);
  // A save through a link makes its copy beside the file the link names.
  if (const std::filesystem::path nyata = std::filesystem::path(jalur_nyata(jalur)).parent_path(); nyata != folder)
    bersihkan_sisa_simpan(nyata);
  if (!berkas_biasa(jalur)) return gagal(std::string(PESAN_BUKAN_PROYEK_V3));
  rapikan_jurnal_sumber(jalur);
  // Whatever the answer, the log and index reading leaves beside a file in
  // write-ahead mode go again.
  struct Rapikan {
    const std::string& jalur;
    ~Rapikan() { rapikan_jurnal_sumber(jalur); }
  } rapikan{jalur};
  if (berkas_berkode_asing(jalur)) return gagal(std::string(PESAN_SKEMA_ASING));
  JenisBerkas jenis = kenali_berkas(jalur);
  if (std::holds_alternative<BukanProyek>(jenis)) {
    const std::string jurnal = jalur + std::string(AKHIRAN_JURNAL);
    if (berisi(jurnal))
      return gagal("Berkas ini belum bisa dibuka: di sampingnya ada jurnal transaksi yang belum selesai (" +
                   nama_berkas(jurnal) +
                   ") dari program lain yang terhenti saat menulisnya, dan berkasnya tidak bisa ditulis untuk "
                   "memulihkannya. Tutup program lain yang memakai berkas ini, atau salin berkas ini bersama "
                   "jurnalnya ke folder yang bisa ditulis, lalu buka dari sana.");
    return gagal(std::string(PESAN_BUKAN_PROYEK_V3));
  }
  if (auto* lama = std::get_if<BerkasVersi2>(&jenis)) {
    const Edisi* e = edisi_dari_kunci_lama(lama->format);
    if (e && e->kode != edisi.kode) return gagal(pesan_edisi_lain(*e));
    auto terbuka = buka_versi2(edisi, jalur);
    if (!terbuka) return terbuka;
    auto cacat = cari_nilai_cacat(terbuka->koneksi);
    if (!cacat) return cacat.galat();
    terbuka->nilai_cacat = std::move(*cacat);
    return terbuka;
  }
  Db kerja;
  if (auto h = buka_versi3(edisi, jalur, std::get<BerkasVersi3>(jenis).edisi, kerja); !h) return h.galat();
  // Rows with impossible amounts are named for the user to mend; refusing
  // the whole file would lock the project out.
  auto cacat = cari_nilai_cacat(kerja);
  if (!cacat) return cacat.galat();
  auto id = proyek_pertama(kerja);
  if (!id) return id.galat();
  return ProyekTerbuka{AsalVersi3{jalur}, std::move(*id), std::move(kerja), std::move(*cacat)};
}

Hasil<std::vector<std::string>> berkas_simpan(ProyekTerbuka& proyek, const std::string& tujuan,
                                              std::chrono::milliseconds tunggu) {
  // A link stays a link: the file it names is the one replaced, and the copy
  // is made beside that file, where the rename stays on one disk.
  const std::string nyata = jalur_nyata(tujuan);
  // Looked at before SQLite opens the target: a FIFO would block the engine.
  if (auto alasan = alasan_tujuan_ditolak(nyata)) return gagal("Gagal menyimpan: " + *alasan);
  // A file holding foreign code is none of ours and is not read before it is replaced.
  if (!berkas_berkode_asing(nyata) && std::holds_alternative<BerkasVersi2>(kenali_berkas(nyata)))
    return gagal(
        "Berkas tujuan adalah berkas Poltevra versi 2.x. Simpan dengan nama lain agar berkas lama tetap utuh.");
  const std::string sementara = nyata + std::string(AKHIRAN_SEMENTARA);
  SalinanTerkunci salinan;
  if (auto h = kunci_salinan(sementara, salinan, tunggu); !h) return h.galat();
  samakan_izin(salinan.fd, nyata);
  // Every way out before the rename removes the copy and the journal its
  // writers may leave: one cut short by a full disk, a failed step, an
  // exception. Declared after the lock, so it runs while the lock is still held.
  struct HapusSementara {
    const std::string& jalur;
    bool dipindah = false;
    ~HapusSementara() {
      if (dipindah) return;
      hapus_jurnal(jalur);
      ::unlink(jalur.c_str());
    }
  } hapus{sementara};
  if (auto g = jalankan_sql(proyek.koneksi, "VACUUM INTO ?1", sementara))
    return gagal(pesan_gagal_tulis_db(*g, sqlite3_system_errno(proyek.koneksi.h())));
  // Without an estimate the copy keeps whatever summary came with the project.
  if (auto rab = hitung_rab(proyek.koneksi, proyek.proyek_id)) {
    auto ringkas = buat_ringkas(proyek.koneksi, *rab);
    if (!ringkas) return ringkas.galat();
    if (auto h = tulis_ringkas(sementara, *ringkas); !h) return h.galat();
  }
  // The rename must not make visible a file whose contents are still in the cache.
  if (auto g = sinkronkan_berkas(sementara)) return gagal(pesan_gagal_tulis("Gagal menyimpan: ", *g));
  auto jurnal = tangani_jurnal_tujuan(nyata, tunggu);
  if (!jurnal) return jurnal.galat();
  if (std::rename(sementara.c_str(), nyata.c_str()) != 0)
    return gagal(pesan_gagal_tulis("Gagal menyimpan: ", teks_galat_sistem(errno)));
  hapus.dipindah = true;
  proyek.asal = AsalVersi3{tujuan};
  return std::move(jurnal->catatan);
}

Hasil<std::string> proyek_pertama(const Db& koneksi) {
  Kueri q(koneksi, "SELECT id FROM proyek ORDER BY dibuat LIMIT 1");
  if (!q.baris()) return q.ok() ? gagal("Berkas tidak berisi proyek.") : galat_db(q.galat());
  return q.teks(0);
}

HasilKosong periksa_skema_asing(const Db& koneksi) {
  auto asing = ada_kode_asing(koneksi);
  if (!asing) return asing.galat();
  if (*asing) return gagal(std::string(PESAN_SKEMA_ASING));
  return berhasil();
}

}  // namespace inti
