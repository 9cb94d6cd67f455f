#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "bantu.h"
#include "berkas/berkas.h"
#include "dasar/base64.h"
#include "dasar/edisi.h"
#include "pustaka/pustaka_pengguna.h"
#include "sesi/sesi.h"

using namespace inti;
namespace fs = std::filesystem;

namespace {

// A small own library: two painting components shared by one analysis, the
// sand shared by two masonry analyses.
constexpr const char* ISI_PUSTAKA = R"sql(
INSERT INTO pengguna.komponen_pt VALUES
  ('KU.001', 'Cat tembok emulsi', 'kg', 'B', 38500, '1700000000000', '1700000000000'),
  ('KU.002', 'Plamir tembok', 'kg', 'B', 21000, '1700000000000', '1700000000000'),
  ('KU.003', 'Pasir pasang', 'm3', 'B', 285000, '1700000000000', '1700000000000'),
  ('KU.010', 'Cat dasar tembok', 'kg', 'B', 32000, '1700000000000', '1700000000000');
INSERT INTO pengguna.analisa_pt(kode, uraian, satuan, catatan, asal, dibuat, diubah) VALUES
  ('AP.001', 'Pengecatan tembok baru (1 lapis plamir, 1 lapis cat dasar, 2 lapis cat penutup)', 'm2', '', NULL,
   '1700000000000', '1700000000000'),
  ('AP.002', 'Pemasangan dinding bata merah 1/2 batu 1 SP : 4 PP', 'm2', 'Bata lokal', 'AS.002', '1700000000000',
   '1700000000000'),
  ('AP.003', 'Plesteran 1 SP : 4 PP tebal 15 mm', 'm2', '', 'AS.003', '1700000000000', '1700000000000');
INSERT INTO pengguna.analisa_pt_komp VALUES
  ('AP.001', 1, 'L.01', 'Pekerja', 'OH', 'A', 0.02), ('AP.001', 2, 'L.03', 'Tukang cat', 'OH', 'A', 0.063),
  ('AP.001', 3, 'KU.002', 'Plamir tembok', 'kg', 'B', 0.1), ('AP.001', 4, 'KU.010', 'Cat dasar tembok', 'kg', 'B', 0.1),
  ('AP.001', 5, 'KU.001', 'Cat tembok emulsi', 'kg', 'B', 0.26),
  ('AP.002', 1, 'L.01', 'Pekerja', 'OH', 'A', 0.3), ('AP.002', 2, 'L.02', 'Tukang batu', 'OH', 'A', 0.1),
  ('AP.002', 3, 'M.14', 'Bata merah', 'bh', 'B', 70), ('AP.002', 4, 'M.15', 'Semen portland', 'kg', 'B', 11.5),
  ('AP.002', 5, 'KU.003', 'Pasir pasang', 'm3', 'B', 0.043),
  ('AP.003', 1, 'L.01', 'Pekerja', 'OH', 'A', 0.3), ('AP.003', 2, 'M.15', 'Semen portland', 'kg', 'B', 6.24),
  ('AP.003', 3, 'KU.003', 'Pasir pasang', 'm3', 'B', 0.024);
)sql";

using uji::baca_berkas;

void tulis_berkas(const fs::path& p, std::string_view isi) {
  std::ofstream f(p, std::ios::binary);
  f << isi;
}

class PustakaPengguna : public ::testing::Test {
 protected:
  void SetUp() override {
    // Import writes its temporary copy into the system temp folder; point it
    // at a folder of this test so that leftovers can be seen.
    if (const char* lama = std::getenv("TMPDIR")) tmpdir_lama = lama;
    setenv("TMPDIR", tmp.path().c_str(), 1);
    buka_baru();
  }
  void TearDown() override {
    if (tmpdir_lama)
      setenv("TMPDIR", tmpdir_lama->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  uji::FolderSementara folder, tmp, luar;
  std::optional<std::string> tmpdir_lama;
  std::unique_ptr<Keadaan> k = uji::keadaan("ck", folder.path());

  Sesi& sesi() { return k->sesi.isi; }
  const Db& kerja() { return sesi().proyek->koneksi; }
  fs::path jalur_pustaka() { return folder.path() / "pustaka-pengguna-ck.sqlite"; }
  json panggil(std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); }
  std::string gagal_(std::string_view nama, const json& args = json::object()) {
    return uji::panggil_gagal(*k, nama, args);
  }
  void buka_baru() { ASSERT_TRUE(panggil("berkas.baru", {{"nama", "Gedung Puskesmas"}, {"paksa", true}}).is_object()); }
  void isi_pustaka() { uji::exec(kerja(), ISI_PUSTAKA); }

  std::vector<std::string> baris(const std::string& sql) {
    std::vector<std::string> r;
    Kueri q(kerja(), sql);
    while (q.baris()) {
      std::string t;
      for (int i = 0; i < q.kolom(); ++i) t += (i ? "|" : "") + (q.null(i) ? std::string("NULL") : q.teks(i));
      r.push_back(t);
    }
    EXPECT_TRUE(q.ok()) << q.galat().pesan;
    return r;
  }
  // Every row of the three library tables, for "nothing changed".
  std::vector<std::string> isi_semua() {
    auto a = baris("SELECT * FROM pengguna.komponen_pt ORDER BY kode");
    for (const char* sql : {"SELECT * FROM pengguna.analisa_pt ORDER BY kode",
                            "SELECT * FROM pengguna.analisa_pt_komp ORDER BY analisa_kode, urut"})
      for (auto& b : baris(sql)) a.push_back(b);
    return a;
  }
  bool tmp_kosong() { return fs::is_empty(tmp.path()); }
};

// ---- the file and its attachment

TEST_F(PustakaPengguna, DibuatDanDipasangSaatProyekDibuka) {
  ASSERT_TRUE(fs::exists(jalur_pustaka()));
  EXPECT_EQ(awalan_pengguna(kerja()), "pengguna.");
  {
    Db f = uji::db_berkas(jalur_pustaka().string());
    auto format = baca_format_pustaka_pengguna(f);
    ASSERT_TRUE(format.ok()) << format.pesan();
    EXPECT_EQ(*format, "poltevra-rab-3-pustaka");
    Kueri q(f,
            "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name)");
    ASSERT_TRUE(q.baris());
    EXPECT_EQ(q.teks(0), "analisa_pt,analisa_pt_komp,komponen_pt,meta");
  }
  EXPECT_EQ(panggil("pustaka.info"),
            (json{{"analisa", 0}, {"jalur", jalur_pustaka().string()}, {"komponen", 0}, {"terpisah", true}}));

  // Another project attaches the same file and leaves its content alone.
  isi_pustaka();
  const auto sebelum = isi_semua();
  buka_baru();
  EXPECT_EQ(isi_semua(), sebelum);
  EXPECT_EQ(panggil("pustaka.info")["analisa"], 3);

  // Restoring the working database after undo attaches it again.
  panggil("proyek.ubah", {{"nama", "Puskesmas Cibeunying"}});
  panggil("urungkan");
  EXPECT_EQ(awalan_pengguna(kerja()), "pengguna.");
  EXPECT_EQ(panggil("pustaka.info")["komponen"], 4);
}

TEST_F(PustakaPengguna, BerkasAsingDiJalurPustakaTidakDipasang) {
  struct Kasus {
    const char* nama;
    const char* sql;
    const char* pesan;
  } kasus[] = {
      {"format lain",
       "CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL); INSERT INTO meta VALUES ('format', 'poltevra-rab-3');",
       "Berkas pustaka pengguna rusak (format tidak dikenal)."},
      {"format bukan teks", "CREATE TABLE meta (k TEXT PRIMARY KEY, v); INSERT INTO meta VALUES ('format', 3);",
       "Galat database: format bukan teks"},
      {"trigger pada meta",
       "CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL); CREATE TABLE jejak (x);"
       "CREATE TRIGGER t AFTER INSERT ON meta BEGIN INSERT INTO jejak VALUES (1); END;",
       "Berkas pustaka memuat trigger atau view yang bukan bagian dari pustaka Poltevra, jadi tidak dipakai."},
  };
  for (const auto& c : kasus) {
    SCOPED_TRACE(c.nama);
    panggil("berkas.tutup", {{"paksa", true}});
    fs::remove(jalur_pustaka());
    uji::exec(uji::db_berkas(jalur_pustaka().string()), c.sql);
    buka_baru();
    EXPECT_EQ(awalan_pengguna(kerja()), "");
    auto h = pasang_pustaka_pengguna(sesi());
    ASSERT_FALSE(h.ok());
    EXPECT_EQ(h.pesan(), c.pesan);
    // The project's own tables serve as the library meanwhile.
    uji::exec(kerja(), "INSERT INTO komponen_pt VALUES ('KU.001', 'Cat tembok emulsi', 'kg', 'B', 0, '0', '0')");
    // The library screen names the file and why it is not used.
    json info = panggil("pustaka.info");
    const std::string pesan = c.pesan;
    EXPECT_EQ(info["masalah"], "Pustaka perusahaan tidak tersambung: " + pesan + (pesan.ends_with('.') ? "" : ".") +
                                   " Letak berkasnya: " + jalur_pustaka().string() + ".");
    info.erase("masalah");
    EXPECT_EQ(info, (json{{"analisa", 0}, {"jalur", jalur_pustaka().string()}, {"komponen", 1}, {"terpisah", false}}));
    EXPECT_EQ(panggil("pustaka.komponen")[0]["kode"], "KU.001");
    EXPECT_EQ(gagal_("pustaka.ekspor", {{"jalur", luar.berkas("a")}}), "Pustaka pengguna tidak tersedia.");
    EXPECT_EQ(gagal_("pustaka.impor", {{"isi", "AAAA"}}), "Pustaka pengguna tidak tersedia.");
  }
  Db f = uji::db_berkas(jalur_pustaka().string());
  Kueri q(f, "SELECT count(*) FROM jejak");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.bulat(0), 0) << "the file's trigger ran";
}

// Another window writing the library while this one opens a project: held
// for a moment, it is waited for; held for longer than the wait, the status
// says so and saving an analysis to the library is refused rather than
// landing in the project's own tables, until the library is free again.
TEST_F(PustakaPengguna, PustakaDipegangJendelaLain) {
  json komponen = {{{"kode", "L.01"}, {"koef", 0.1}}};
  ASSERT_EQ(panggil("analisa.buat", {{"uraian", "Perancah kolom"}, {"satuan", "m2"}, {"komponen", komponen}})["kode"],
            "AS.001");
  const std::string berkas = luar.berkas("gedung.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  auto analisa_di_pustaka = [&] {
    Db f = uji::db_berkas(jalur_pustaka().string());
    Kueri q(f, "SELECT group_concat(kode || ' ' || uraian, ', ') FROM analisa_pt");
    return q.baris() ? q.teks(0) : "<" + q.galat().pesan + ">";
  };

  Db lain = uji::db_berkas(jalur_pustaka().string());
  {
    uji::exec(lain, "BEGIN EXCLUSIVE");
    const uint64_t awal = jumlah_tunggu_kunci();
    std::thread lepas([&] {
      while (jumlah_tunggu_kunci() == awal) std::this_thread::yield();
      uji::exec(lain, "COMMIT");
    });
    panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
    lepas.join();
    EXPECT_EQ(awalan_pengguna(kerja()), "pengguna.");
    EXPECT_EQ(panggil("berkas.status")["pustaka_terputus"], false);
  }

  sesi().tunggu_pustaka = std::chrono::milliseconds(20);
  uji::exec(lain, "BEGIN EXCLUSIVE");
  panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  EXPECT_EQ(awalan_pengguna(kerja()), "");
  EXPECT_EQ(panggil("berkas.status")["pustaka_terputus"], true);
  EXPECT_EQ(gagal_("analisa.ke_pustaka", {{"kode", "AS.001"}}),
            "Pustaka perusahaan tidak tersambung (berkas pustaka sedang ditulis jendela lain), jadi tidak ada yang "
            "disimpan ke pustaka. Coba lagi sebentar lagi.");
  EXPECT_EQ(gagal_("komponen.buat", {{"nama", "Dempul"}, {"satuan", "kg"}, {"ke_pustaka", true}}).rfind(
                "Pustaka perusahaan tidak tersambung", 0),
            0u);
  EXPECT_EQ(baris("SELECT count(*) FROM analisa_pt UNION ALL SELECT count(*) FROM komponen_pt"),
            (std::vector<std::string>{"0", "0"}));
  uji::exec(lain, "COMMIT");
  EXPECT_EQ(analisa_di_pustaka(), "");

  // Free again: the next write attaches it and lands there.
  EXPECT_EQ(panggil("analisa.ke_pustaka", {{"kode", "AS.001"}}), (json{{"kode", "AP.001"}}));
  EXPECT_EQ(panggil("berkas.status")["pustaka_terputus"], false);
  EXPECT_EQ(analisa_di_pustaka(), "AP.001 Perancah kolom");
}

// Writes to the library while another program holds it. Each write of the
// table is tried in turn; `args` may name the analysis AS.001 of the project.
struct TulisPustaka {
  const char* nama;
  json args;
};

// A request's answer or its failure message, for calls whose failure the
// test inspects itself (also from other threads).
struct Jawaban {
  bool ok = false;
  json nilai;
  std::string pesan;
};
Jawaban coba(Keadaan& k, std::string_view nama, const json& args) {
  auto h = jalankan_terkunci(k, nama, args);
  if (!h.ok()) return {false, {}, h.pesan()};
  return {true, urai_json_siap(*h), {}};
}

class PustakaBersama : public PustakaPengguna {
 protected:
  void SetUp() override {
    PustakaPengguna::SetUp();
    isi_pustaka();
    json komponen = {{{"kode", "L.01"}, {"koef", 0.1}}};
    ASSERT_EQ(panggil("analisa.buat", {{"uraian", "Perancah kolom"}, {"satuan", "m2"}, {"komponen", komponen}})["kode"],
              "AS.001");
    // The content of a library file to merge, made before anyone holds the library.
    panggil("pustaka.ekspor", {{"jalur", luar.berkas("kantor.sqlite")}});
    isi_impor = base64_kode(baca_berkas(luar.berkas("kantor.sqlite")));
    // Not in that file: deleted, it stays deleted after the merge.
    uji::exec(kerja(), "INSERT INTO pengguna.komponen_pt VALUES ('KU.091', 'Kawat bendrat', 'kg', 'B', 24000, '0', '0')");
  }
  std::vector<TulisPustaka> semua_tulis() {
    return {{"analisa.ke_pustaka", {{"kode", "AS.001"}}},
            {"komponen.buat", {{"nama", "Dempul kayu"}, {"satuan", "kg"}, {"jenis", "B"}, {"ke_pustaka", true}}},
            {"pustaka.ubah", {{"kode", "KU.002"}, {"harga", 23500}}},
            {"pustaka.hapus", {{"kode", "KU.091"}}},
            {"pustaka.impor", {{"isi", isi_impor}}}};
  }
  // The library as another program reads it from the file.
  std::string isi_berkas_pustaka() {
    Db f = uji::db_berkas(jalur_pustaka().string());
    return uji::isi_db(f);
  }
  std::string isi_impor;
};

// A program holding the library for longer than any wait (a database tool
// inside BEGIN EXCLUSIVE, a writer committing while others read): nothing
// of the project waits on it. The save answers success and its file opens
// again; the estimate and a search of the built-in analyses answer; only the
// company's rows are missing, and the status and the library screen say so.
// Once the library is free the next command attaches it again.
TEST_F(PustakaBersama, PustakaDipegangLamaTidakMenahanProyek) {
  const std::string berkas = luar.berkas("gedung.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  sesi().tunggu_pustaka = std::chrono::milliseconds(20);
  Db lain = uji::db_berkas(jalur_pustaka().string());
  uji::exec(lain, "BEGIN EXCLUSIVE; UPDATE komponen_pt SET harga = harga + 1;");

  for (int putaran = 0; putaran < 2; ++putaran) {
    SCOPED_TRACE(putaran);
    panggil("proyek.ubah", {{"nama", "Gedung Puskesmas " + std::to_string(putaran)}});
    const json simpan = panggil("berkas.simpan", {{"jalur", berkas}});
    EXPECT_EQ(simpan["kotor"], false) << simpan.dump();
    EXPECT_TRUE(simpan["total"].is_number()) << simpan.dump();
    EXPECT_EQ(simpan["pustaka_terputus"], true);
    EXPECT_FALSE(simpan.contains("catatan_simpan")) << simpan.dump();
  }
  EXPECT_TRUE(panggil("proyek.hitung")["total"].is_number());
  const json cari = panggil("ahsp.cari", {{"q", "galian tanah"}});
  ASSERT_FALSE(cari["hasil"].empty()) << cari.dump();
  EXPECT_EQ(panggil("pustaka.info")["masalah"],
            "Pustaka perusahaan tidak tersambung: berkas pustaka sedang ditulis jendela lain. Coba lagi sebentar lagi.");
  const json buka = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  EXPECT_EQ(buka["proyek"]["nama"], "Gedung Puskesmas 1");
  EXPECT_EQ(buka["pustaka_terputus"], true);

  uji::exec(lain, "ROLLBACK");
  EXPECT_EQ(panggil("berkas.status")["pustaka_terputus"], false);
  EXPECT_EQ(panggil("pustaka.info")["analisa"], 3);
  EXPECT_FALSE(panggil("pustaka.info").contains("masalah"));
}

// The library is looked at before what can wait on it, not before every
// read: a read after a read that found it attached leaves it as it is even
// while another program takes it, and answers; the next write, or a read of
// the library itself, lets it go (and the search still answers).
TEST_F(PustakaBersama, BacaanTidakMelihatPustakaLagi) {
  sesi().tunggu_pustaka = std::chrono::milliseconds(20);
  panggil("proyek.hitung");
  Db lain = uji::db_berkas(jalur_pustaka().string());
  uji::exec(lain, "BEGIN EXCLUSIVE; UPDATE komponen_pt SET harga = harga + 1;");
  EXPECT_TRUE(panggil("proyek.hitung")["total"].is_number());
  EXPECT_EQ(panggil("berkas.status")["pustaka_terputus"], false);
  const json cari = panggil("ahsp.cari", {{"q", "galian tanah"}});
  EXPECT_FALSE(cari["hasil"].empty()) << cari.dump();
  EXPECT_EQ(panggil("berkas.status")["pustaka_terputus"], true);

  uji::exec(lain, "ROLLBACK");
  EXPECT_EQ(panggil("berkas.status")["pustaka_terputus"], false);
  panggil("proyek.ubah", {{"nama", "Gedung Puskesmas Baru"}});
  uji::exec(lain, "BEGIN EXCLUSIVE; UPDATE komponen_pt SET harga = harga + 1;");
  EXPECT_TRUE(panggil("proyek.hitung")["total"].is_number());
  EXPECT_EQ(panggil("berkas.status")["pustaka_terputus"], true);
  uji::exec(lain, "ROLLBACK");
}

// A reader inside a long read transaction on the library (another program
// browsing it) while a write to the library needs to commit: the write is
// refused with the plain message and leaves the working connection outside
// any transaction, its history whole, the library file untouched and
// attached; everything else goes on, and once the reader is gone the same
// write lands.
TEST_F(PustakaBersama, PembacaPanjangMenolakTulisDenganBersih) {
  const std::string berkas = luar.berkas("gedung.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  sesi().tunggu_pustaka = std::chrono::milliseconds(20);
  const std::size_t urungan = sesi().urungan.size();
  const std::string sebelum = isi_berkas_pustaka();

  Db pembaca = uji::db_berkas(jalur_pustaka().string());
  uji::exec(pembaca, "BEGIN; SELECT count(*) FROM analisa_pt;");
  for (int putaran = 0; putaran < 2; ++putaran)
    for (const TulisPustaka& t : semua_tulis()) {
      SCOPED_TRACE(t.nama);
      EXPECT_EQ(gagal_(t.nama, t.args), PESAN_TULIS_PUSTAKA_SIBUK);
      EXPECT_TRUE(sqlite3_get_autocommit(kerja().h())) << "the write left its transaction open";
      EXPECT_EQ(sesi().urungan.size(), urungan);
      EXPECT_EQ(panggil("berkas.status")["pustaka_terputus"], false);
    }
  EXPECT_EQ(isi_berkas_pustaka(), sebelum);

  // The project's own writes, the undo history and saving go on meanwhile.
  json komponen = {{{"kode", "L.01"}, {"koef", 0.25}}};
  EXPECT_EQ(panggil("analisa.buat", {{"uraian", "Bekisting sloof"}, {"satuan", "m2"}, {"komponen", komponen}})["kode"],
            "AS.002");
  panggil("proyek.ubah", {{"nama", "Puskesmas Cibeunying"}});
  EXPECT_EQ(panggil("urungkan")["label"], "Ubah data proyek");
  EXPECT_TRUE(panggil("berkas.simpan").is_object());
  uji::exec(pembaca, "COMMIT");
  pembaca.tutup();
  auto dibuka = berkas_buka(*edisi_dari_kode("ck"), berkas);
  ASSERT_TRUE(dibuka.ok()) << dibuka.pesan();
  EXPECT_EQ(uji::baris_teks(dibuka->koneksi,
                            "SELECT group_concat(kode, ',') FROM (SELECT kode FROM ahsp WHERE sumber = 'proyek' "
                            "ORDER BY kode)"),
            "AS.001,AS.002");

  // Free again: the same writes land, in the file.
  EXPECT_EQ(panggil("analisa.ke_pustaka", {{"kode", "AS.001"}}), (json{{"kode", "AP.004"}}));
  Db f = uji::db_berkas(jalur_pustaka().string());
  EXPECT_EQ(uji::baris_teks(f, "SELECT uraian FROM analisa_pt WHERE kode = 'AP.004'"), "Perancah kolom");
}

// Another window inside a write of the library: each write waits for it and
// lands once it commits, beside what the other window wrote.
TEST_F(PustakaBersama, TulisPustakaMenungguPenulisLain) {
  Db lain = uji::db_berkas(jalur_pustaka().string());
  int nomor = 0;
  for (const TulisPustaka& t : semua_tulis()) {
    SCOPED_TRACE(t.nama);
    const std::string kode_lain = "KU.8" + std::to_string(++nomor);
    uji::exec(lain, "BEGIN IMMEDIATE");
    ASSERT_FALSE(jalankan_sql(lain,
                              "INSERT INTO komponen_pt VALUES (?1, 'Paku biasa 5 cm', 'kg', 'B', 19800, '0', '0')",
                              kode_lain));
    const uint64_t awal = jumlah_tunggu_kunci();
    std::atomic<bool> selesai{false};
    std::thread lepas([&] {
      // Released once this window waits; a write that does not wait ends the loop too.
      while (jumlah_tunggu_kunci() == awal && !selesai) std::this_thread::yield();
      uji::exec(lain, "COMMIT");
    });
    const Jawaban jawab = coba(*k, t.nama, t.args);
    selesai = true;
    lepas.join();
    EXPECT_TRUE(jawab.ok) << jawab.pesan;
    EXPECT_NE(jumlah_tunggu_kunci(), awal) << "the write did not wait";
    EXPECT_TRUE(sqlite3_get_autocommit(kerja().h()));
    EXPECT_EQ(uji::baris_teks(lain, ("SELECT count(*) FROM komponen_pt WHERE kode = '" + kode_lain + "'").c_str()), "1");
  }
  // What each write did is in the file.
  EXPECT_EQ(uji::baris_teks(lain, "SELECT count(*) FROM analisa_pt WHERE uraian = 'Perancah kolom'"), "1");
  EXPECT_EQ(uji::baris_teks(lain, "SELECT count(*) FROM komponen_pt WHERE nama = 'Dempul kayu'"), "1");
  EXPECT_EQ(uji::baris_teks(lain, "SELECT harga FROM komponen_pt WHERE kode = 'KU.002'"), "23500.0");
  EXPECT_EQ(uji::baris_teks(lain, "SELECT count(*) FROM komponen_pt WHERE kode = 'KU.091'"), "0");
}

// Three windows saving analyses to the one library at the same time: every
// write lands under a code of its own, none is refused.
TEST_F(PustakaPengguna, TigaJendelaMenulisPustakaBergantian) {
  constexpr int JENDELA = 3;
  constexpr int TULIS = 15;
  std::vector<std::unique_ptr<Keadaan>> jendela;
  for (int j = 0; j < JENDELA; ++j) {
    jendela.push_back(uji::keadaan("ck", folder.path()));
    uji::panggil(*jendela.back(), "berkas.baru", {{"nama", "Gedung " + std::to_string(j + 1)}});
    json komponen = {{{"kode", "L.01"}, {"koef", 0.1 * (j + 1)}}};
    uji::panggil(*jendela.back(), "analisa.buat",
                 {{"uraian", "Perancah jendela " + std::to_string(j + 1)}, {"satuan", "m2"}, {"komponen", komponen}});
  }
  std::vector<std::vector<Jawaban>> jawab(JENDELA);
  std::vector<std::thread> jalan;
  for (int j = 0; j < JENDELA; ++j)
    jalan.emplace_back([&, j] {
      for (int i = 0; i < TULIS; ++i)
        jawab[j].push_back(coba(*jendela[j], "analisa.ke_pustaka", {{"kode", "AS.001"}}));
    });
  for (auto& t : jalan) t.join();
  std::set<std::string> kode;
  for (int j = 0; j < JENDELA; ++j)
    for (const Jawaban& h : jawab[j]) {
      EXPECT_TRUE(h.ok) << h.pesan;
      if (h.ok) kode.insert(h.nilai.value("kode", ""));
    }
  EXPECT_EQ(kode.size(), std::size_t{JENDELA * TULIS});
  Db f = uji::db_berkas(jalur_pustaka().string());
  EXPECT_EQ(uji::baris_teks(f, "SELECT count(*) FROM analisa_pt"), std::to_string(JENDELA * TULIS));
  for (int j = 0; j < JENDELA; ++j)
    EXPECT_EQ(uji::baris_teks(f, ("SELECT count(*) FROM analisa_pt WHERE uraian = 'Perancah jendela " +
                                  std::to_string(j + 1) + "'")
                                     .c_str()),
              std::to_string(TULIS));
}

// A library file that is damaged is no lock: the refusal says what is wrong
// and where the file lies, and does not ask to try again in a moment.
TEST_F(PustakaPengguna, PustakaRusakDitolakDenganSebabnya) {
  struct Kasus {
    const char* nama;
    std::string isi;
    const char* sebab;
  } kasus[] = {
      {"bukan database", "Daftar harga satuan pekerjaan 2026\n" + std::string(4096, 'x'),
       "Berkas pustaka pengguna rusak (bukan database SQLite)."},
      {"format lain", "", "Berkas pustaka pengguna rusak (format tidak dikenal)."},
      {"folder", "/", "Berkas pustaka pengguna tidak bisa dibuka (di tempatnya ada folder"},
  };
  json komponen = {{{"kode", "L.01"}, {"koef", 0.1}}};
  for (const auto& c : kasus) {
    SCOPED_TRACE(c.nama);
    panggil("berkas.tutup", {{"paksa", true}});
    fs::remove(jalur_pustaka());
    if (c.isi == "/")
      fs::create_directory(jalur_pustaka());
    else if (c.isi.empty())
      uji::exec(uji::db_berkas(jalur_pustaka().string()),
                "CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL); INSERT INTO meta VALUES ('format', 'x');");
    else
      tulis_berkas(jalur_pustaka(), c.isi);
    buka_baru();
    const auto sebelum = baca_berkas(jalur_pustaka());
    panggil("analisa.buat", {{"uraian", "Perancah kolom"}, {"satuan", "m2"}, {"komponen", komponen}});
    const std::string pesan = gagal_("analisa.ke_pustaka", {{"kode", "AS.001"}});
    EXPECT_NE(pesan.find(c.sebab), std::string::npos) << pesan;
    EXPECT_NE(pesan.find(jalur_pustaka().string()), std::string::npos) << pesan;
    EXPECT_EQ(pesan.find("sebentar lagi"), std::string::npos) << pesan;
    EXPECT_EQ(baca_berkas(jalur_pustaka()), sebelum);
  }
}

TEST_F(PustakaPengguna, TanpaFolderDataTidakAdaPustaka) {
  auto tanpa = buat_keadaan(*edisi_dari_kode("ck"), std::nullopt, std::nullopt);
  ASSERT_TRUE(tanpa.ok());
  uji::panggil(**tanpa, "berkas.baru", {{"nama", "Gudang"}});
  EXPECT_EQ(uji::panggil(**tanpa, "pustaka.info"),
            (json{{"analisa", 0}, {"jalur", nullptr}, {"komponen", 0}, {"terpisah", false}}));
}

// ---- export

TEST_F(PustakaPengguna, EksporMenulisBerkasPustakaUtuh) {
  isi_pustaka();
  const std::string tujuan = luar.berkas("pustaka kantor");
  tulis_berkas(tujuan + ".sqlite", "isi lama yang diganti");
  EXPECT_EQ(panggil("pustaka.ekspor", {{"jalur", tujuan}}), (json{{"jalur", tujuan + ".sqlite"}}));
  EXPECT_FALSE(fs::exists(tujuan + ".sqlite.menyimpan"));

  Db f = uji::db_berkas(tujuan + ".sqlite");
  EXPECT_EQ(*baca_format_pustaka_pengguna(f), "poltevra-rab-3-pustaka");
  Kueri q(f,
          "SELECT (SELECT count(*) FROM komponen_pt), (SELECT count(*) FROM analisa_pt), "
          "(SELECT count(*) FROM analisa_pt_komp)");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.bulat(0), 4);
  EXPECT_EQ(q.bulat(1), 3);
  EXPECT_EQ(q.bulat(2), 13);

  EXPECT_EQ(gagal_("pustaka.ekspor", {{"jalur", "  "}}), "Berkas wajib diisi.");
  // Said as exporting a workbook says it.
  EXPECT_EQ(gagal_("pustaka.ekspor", {{"jalur", luar.berkas("tidak/ada/pustaka")}}),
            "Gagal menulis berkas: folder tujuan tidak ada (" + luar.berkas("tidak/ada") + ").");
}

TEST_F(PustakaPengguna, EksporKeBerkasPustakaSendiriDitolak) {
  isi_pustaka();
  const auto sebelum = baca_berkas(jalur_pustaka());
  const fs::path tautan = luar.path() / "pintasan.sqlite";
  fs::create_symlink(jalur_pustaka(), tautan);
  const std::string tanpa_ekstensi = (folder.path() / "pustaka-pengguna-ck").string();
  const std::string berputar =
      (folder.path() / ".." / folder.path().filename() / "pustaka-pengguna-ck.sqlite").string();
  for (const std::string& jalur : {jalur_pustaka().string(), tanpa_ekstensi, berputar, tautan.string()})
    EXPECT_EQ(gagal_("pustaka.ekspor", {{"jalur", jalur}}),
              "Berkas tujuan adalah berkas pustaka pengguna yang sedang dipakai. Pilih nama atau folder lain.")
        << jalur;
  EXPECT_EQ(baca_berkas(jalur_pustaka()), sebelum);
  EXPECT_EQ(panggil("pustaka.info")["analisa"], 3);
}

TEST_F(PustakaPengguna, EksporGagalMembiarkanBerkasLama) {
  isi_pustaka();
  const std::string tujuan = luar.berkas("pustaka.sqlite");
  tulis_berkas(tujuan, "pustaka lama");
  fs::create_directory(tujuan + ".menyimpan");  // the copy cannot be written
  EXPECT_EQ(gagal_("pustaka.ekspor", {{"jalur", tujuan}}).rfind("Galat database: ", 0), 0u);
  EXPECT_EQ(baca_berkas(tujuan), "pustaka lama");
}

// ---- import

class ImporPustaka : public PustakaPengguna {
 protected:
  // The bytes of a library file made by another installation, in Base64.
  std::string pustaka_lain(const char* sql) {
    uji::FolderSementara lain;
    auto k2 = uji::keadaan("ck", lain.path());
    uji::panggil(*k2, "berkas.baru", {{"nama", "Kantor lain"}});
    uji::exec(k2->sesi.isi.proyek->koneksi, sql);
    k2.reset();
    return base64_kode(baca_berkas(lain.path() / "pustaka-pengguna-ck.sqlite"));
  }
  std::string berkas_sqlite(const char* sql) {
    const std::string p = luar.berkas("buatan.sqlite");
    fs::remove(p);
    uji::exec(uji::db_berkas(p), sql);
    return base64_kode(baca_berkas(p));
  }
};

TEST_F(ImporPustaka, EksporLaluImporMenambahSalinanAnalisa) {
  isi_pustaka();
  const std::string tujuan = luar.berkas("salinan.sqlite");
  panggil("pustaka.ekspor", {{"jalur", tujuan}});
  EXPECT_EQ(panggil("pustaka.impor", {{"isi", base64_kode(baca_berkas(tujuan))}}),
            (json{{"analisa", 3}, {"komponen", 0}}));
  EXPECT_EQ(baris("SELECT kode FROM pengguna.komponen_pt ORDER BY kode"),
            (std::vector<std::string>{"KU.001", "KU.002", "KU.003", "KU.010"}));
  // Copies continue after the highest AP. number, each with its original's
  // components, which point at the components already there.
  EXPECT_EQ(
      baris("SELECT kode, uraian, asal, dibuat FROM pengguna.analisa_pt WHERE kode > 'AP.003' ORDER BY kode"),
      (std::vector<std::string>{
          "AP.004|Pengecatan tembok baru (1 lapis plamir, 1 lapis cat dasar, 2 lapis cat penutup)|NULL|1700000000000",
          "AP.005|Pemasangan dinding bata merah 1/2 batu 1 SP : 4 PP|AS.002|1700000000000",
          "AP.006|Plesteran 1 SP : 4 PP tebal 15 mm|AS.003|1700000000000"}));
  EXPECT_EQ(baris("SELECT urut, kode, koef FROM pengguna.analisa_pt_komp WHERE analisa_kode = 'AP.004' ORDER BY urut"),
            baris("SELECT urut, kode, koef FROM pengguna.analisa_pt_komp WHERE analisa_kode = 'AP.001' ORDER BY urut"));
  EXPECT_TRUE(tmp_kosong());
}

// The temporary copy is attached by URI: characters of a folder name that a
// URI reads as parameters or escapes must reach the file name unchanged.
TEST_F(ImporPustaka, FolderSementaraBernamaAneh) {
  const fs::path aneh = tmp.path() / "sementara ?mode=rwc#%41 [1]";
  fs::create_directory(aneh);
  setenv("TMPDIR", aneh.c_str(), 1);
  const std::string isi = pustaka_lain(
      "INSERT INTO pengguna.komponen_pt VALUES ('KU.001', 'Semen portland', 'zak', 'B', 65000, '0', '0');");
  EXPECT_EQ(panggil("pustaka.impor", {{"isi", isi}}), (json{{"analisa", 0}, {"komponen", 1}}));
  EXPECT_TRUE(fs::is_empty(aneh));
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

TEST_F(ImporPustaka, KodeBentrokDiberiNomorBaru) {
  isi_pustaka();
  const std::string isi = pustaka_lain(R"sql(
INSERT INTO pengguna.komponen_pt VALUES
  ('KU.001', 'Cat tembok emulsi', 'kg', 'B', 41000, '1710000000000', '1710000000000'),
  ('KU.002', 'Plamir tembok', 'pail', 'B', 240000, '1710000000000', '1710000000000'),
  ('KU.020', 'Kuas roll cat', 'bh', 'B', 45000, '1710000000000', '1710000000000');
INSERT INTO pengguna.analisa_pt(kode, uraian, satuan, kelompok, asal, dibuat, diubah) VALUES
  ('AP.001', 'Pengecatan tembok baru dengan roll', 'm2', 'Finishing', NULL, '1710000000000', '1710000000000'),
  ('AP.050', 'Pengecatan plafon gipsum', 'm2', 'Finishing', 'AS.009', '1710000000000', '1710000000000');
INSERT INTO pengguna.analisa_pt_komp VALUES
  ('AP.001', 1, 'KU.002', 'Plamir tembok', 'pail', 'B', 0.004), ('AP.001', 2, 'KU.001', 'Cat tembok emulsi', 'kg', 'B', 0.26),
  ('AP.001', 3, 'KU.020', 'Kuas roll cat', 'bh', 'B', 0.005), ('AP.050', 1, 'KU.001', 'Cat tembok emulsi', 'kg', 'B', 0.24);
)sql");
  EXPECT_EQ(panggil("pustaka.impor", {{"isi", isi}}), (json{{"analisa", 2}, {"komponen", 2}}));
  // The identical component keeps the target's price; the one with another
  // unit comes in under the next KU. number; a free code is kept.
  EXPECT_EQ(baris("SELECT kode, nama, satuan, harga FROM pengguna.komponen_pt ORDER BY kode"),
            (std::vector<std::string>{"KU.001|Cat tembok emulsi|kg|38500.0", "KU.002|Plamir tembok|kg|21000.0",
                                      "KU.003|Pasir pasang|m3|285000.0", "KU.010|Cat dasar tembok|kg|32000.0",
                                      "KU.011|Plamir tembok|pail|240000.0", "KU.020|Kuas roll cat|bh|45000.0"}));
  EXPECT_EQ(
      baris("SELECT kode, uraian, kelompok FROM pengguna.analisa_pt WHERE kode IN ('AP.004', 'AP.050') ORDER BY kode"),
      (std::vector<std::string>{"AP.004|Pengecatan tembok baru dengan roll|Finishing",
                                "AP.050|Pengecatan plafon gipsum|Finishing"}));
  EXPECT_EQ(baris("SELECT analisa_kode, urut, kode FROM pengguna.analisa_pt_komp "
                  "WHERE analisa_kode IN ('AP.004', 'AP.050') ORDER BY analisa_kode, urut"),
            (std::vector<std::string>{"AP.004|1|KU.011", "AP.004|2|KU.001", "AP.004|3|KU.020", "AP.050|1|KU.001"}));
  // The analysis already there is untouched.
  EXPECT_EQ(
      baris("SELECT uraian FROM pengguna.analisa_pt WHERE kode = 'AP.001'"),
      std::vector<std::string>{"Pengecatan tembok baru (1 lapis plamir, 1 lapis cat dasar, 2 lapis cat penutup)"});
}

// Twenty thousand clashing codes, as two offices' libraries numbered alike
// give: each clash takes the next number after the largest, in code order.
TEST_F(ImporPustaka, BanyakKodeBentrokBerurutan) {
  constexpr const char* DERET = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000) ";
  uji::exec(kerja(), (std::string("INSERT INTO pengguna.komponen_pt ") + DERET +
                      "SELECT printf('KU.%03d', x), 'Besi beton ulir D' || (10 + x % 23), 'kg', 'B', 14500, '0', '0' "
                      "FROM c")
                         .c_str());
  const std::string isi = pustaka_lain((std::string("INSERT INTO pengguna.komponen_pt ") + DERET +
                                        "SELECT printf('KU.%03d', x), 'Besi beton ulir D' || (10 + x % 23), 'batang', "
                                        "'B', 174000, '0', '0' FROM c")
                                           .c_str());
  EXPECT_EQ(panggil("pustaka.impor", {{"isi", isi}}), (json{{"analisa", 0}, {"komponen", 20000}}));
  EXPECT_EQ(baris("SELECT count(*), min(kode), max(kode) FROM pengguna.komponen_pt WHERE satuan = 'batang'"),
            std::vector<std::string>{"20000|KU.20001|KU.40000"});
  // Code order is text order: KU.001, KU.002 … KU.10000 comes before KU.1001.
  EXPECT_EQ(baris("SELECT kode, nama FROM pengguna.komponen_pt WHERE kode IN ('KU.20001', 'KU.20002', 'KU.40000') "
                  "ORDER BY kode"),
            (std::vector<std::string>{"KU.20001|Besi beton ulir D11", "KU.20002|Besi beton ulir D12",
                                      "KU.40000|Besi beton ulir D27"}));
}

// Prices and coefficients no estimate can hold leave their row out, named;
// the rest of the library comes in (a library exported with one such price
// must not become impossible to import).
TEST_F(ImporPustaka, AngkaMustahilDilewatiDanDisebut) {
  const std::string komponen =
      "INSERT INTO pengguna.komponen_pt VALUES ('KU.031', 'Cat kayu', 'kg', 'B', %s, '0', '0');"
      "INSERT INTO pengguna.komponen_pt VALUES ('KU.032', 'Dempul kayu', 'kg', 'B', 38000, '0', '0');"
      "INSERT INTO pengguna.analisa_pt(kode, uraian, satuan, asal, dibuat, diubah) "
      "VALUES ('AP.031', 'Pengecatan kusen kayu', 'm2', NULL, '0', '0');"
      "INSERT INTO pengguna.analisa_pt_komp VALUES ('AP.031', 1, 'KU.031', 'Cat kayu', 'kg', 'B', %s);";
  auto susun = [&](const char* harga, const char* koef) {
    std::string sql = komponen;
    sql.replace(sql.find("%s"), 2, harga);
    sql.replace(sql.find("%s"), 2, koef);
    return sql;
  };
  struct Kasus {
    std::string sql, pesan;
    int komponen, baris_analisa;
  } kasus[] = {
      {susun("-5000", "0.2"), "harga komponen KU.031 tidak boleh negatif.", 1, 1},
      {susun("1e16", "0.2"), "harga komponen KU.031 terlalu besar (paling besar 1.000.000.000.000.000).", 1, 1},
      {susun("52000", "9e999"), "koefisien KU.031 pada analisa AP.031 terlalu besar (paling besar 1.000.000).", 2, 0},
      {susun("52000", "-2"), "koefisien KU.031 pada analisa AP.031 tidak boleh negatif.", 2, 0},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.sql);
    uji::exec(kerja(), "DELETE FROM pengguna.analisa_pt_komp; DELETE FROM pengguna.analisa_pt; "
                       "DELETE FROM pengguna.komponen_pt;");
    EXPECT_EQ(panggil("pustaka.impor", {{"isi", pustaka_lain(k.sql.c_str())}}),
              (json{{"analisa", 1}, {"komponen", k.komponen}, {"dilewati", {k.pesan}}}));
    EXPECT_EQ(baris("SELECT count(*) FROM pengguna.analisa_pt_komp"), std::vector<std::string>{std::to_string(k.baris_analisa)});
  }
}

TEST_F(ImporPustaka, BerkasYangBukanPustakaDitolak) {
  isi_pustaka();
  const auto sebelum = isi_semua();
  const std::string bukan = "Bukan berkas pustaka pengguna Poltevra RAB 3.";
  const std::string asing =
      "Berkas pustaka memuat trigger atau view yang bukan bagian dari pustaka Poltevra, jadi tidak dipakai.";
  const std::string tabel =
      "CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);"
      "INSERT INTO meta VALUES ('format', 'poltevra-rab-3-pustaka');"
      "CREATE TABLE analisa_pt (kode, uraian, satuan, kelompok, catatan, asal, dibuat, diubah);"
      "CREATE TABLE analisa_pt_komp (analisa_kode, urut, kode, nama, satuan, jenis, koef);";
  const std::string tabel_komponen = "CREATE TABLE komponen_pt (kode, nama, satuan, jenis, harga, dibuat, diubah);";
  struct Kasus {
    std::string nama, isi, pesan;
  } kasus[] = {
      {"bukan Base64", "ini bukan base64!", "Isi berkas tidak valid."},
      {"kosong", "  ", "Isi berkas wajib diisi."},
      {"berkas teks", base64_kode("Daftar harga satuan\n"), bukan},
      {"berkas proyek",
       berkas_sqlite("CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);"
                     "INSERT INTO meta VALUES ('format', 'poltevra-rab-3');"),
       bukan},
      {"tanpa meta", berkas_sqlite("CREATE TABLE t (x);"), bukan},
      {"trigger",
       berkas_sqlite(
           (tabel + tabel_komponen + "CREATE TRIGGER t AFTER INSERT ON komponen_pt BEGIN DELETE FROM analisa_pt; END;")
               .c_str()),
       asing},
      // A view in place of a table would run the maker's query when read.
      {"view",
       berkas_sqlite((tabel + "CREATE VIEW komponen_pt AS SELECT 'KU.777' AS kode, 'Cat' AS nama, 'kg' AS satuan, "
                              "'B' AS jenis, 1.0 AS harga, '0' AS dibuat, '0' AS diubah;")
                         .c_str()),
       asing},
  };
  for (const auto& c : kasus) {
    EXPECT_EQ(gagal_("pustaka.impor", {{"isi", c.isi}}), c.pesan) << c.nama;
    EXPECT_EQ(isi_semua(), sebelum) << c.nama;
    EXPECT_TRUE(tmp_kosong()) << c.nama;
  }
  EXPECT_EQ(gagal_("pustaka.impor", {{"isi", base64_kode("")}}), "Isi berkas wajib diisi.");
  EXPECT_EQ(baris("SELECT name FROM pragma_database_list WHERE name = 'impor'"), std::vector<std::string>{});
}

TEST_F(ImporPustaka, GabungGagalTidakMeninggalkanApaPun) {
  isi_pustaka();
  const auto sebelum = isi_semua();
  // The file's tables lack NOT NULL: a NULL coefficient comes after a
  // component that was already merged.
  const std::string isi = berkas_sqlite(
      "CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);"
      "INSERT INTO meta VALUES ('format', 'poltevra-rab-3-pustaka');"
      "CREATE TABLE komponen_pt (kode, nama, satuan, jenis, harga, dibuat, diubah);"
      "CREATE TABLE analisa_pt (kode, uraian, satuan, kelompok, catatan, asal, dibuat, diubah);"
      "CREATE TABLE analisa_pt_komp (analisa_kode, urut, kode, nama, satuan, jenis, koef);"
      "INSERT INTO komponen_pt VALUES ('KU.030', 'Cat kayu', 'kg', 'B', 52000, '0', '0');"
      "INSERT INTO analisa_pt VALUES ('AP.900', 'Pengecatan kayu', 'm2', '', '', NULL, '0', '0');"
      "INSERT INTO analisa_pt_komp VALUES ('AP.900', 1, 'KU.030', 'Cat kayu', 'kg', 'B', NULL);");
  EXPECT_EQ(gagal_("pustaka.impor", {{"isi", isi}}), "Galat database: kolom koef bukan angka (NULL)");
  EXPECT_EQ(isi_semua(), sebelum);
  EXPECT_TRUE(tmp_kosong());
}

TEST(KodeBaruPustaka, NomorSetelahYangTerbesar) {
  struct Kasus {
    std::vector<std::string> kode;
    std::string harap;
  } kasus[] = {
      {{}, "AP.001"},
      {{"AP.7"}, "AP.008"},
      {{"AP.001", "AP.012", "AP.+20", "AP.x", "AP.", "AP.-5", "XAP.900", "ap.300"}, "AP.021"},
      {{"AP.999"}, "AP.1000"},
      {{"AP.4294967295"}, "AP.4294967296"},
      {{"AP.003", "AP.4294967296"}, "AP.4294967297"},  // codes count in 64 bits
  };
  for (const auto& c : kasus) {
    Db db = uji::db_memori();
    uji::exec(db, "ATTACH DATABASE ':memory:' AS pengguna; CREATE TABLE pengguna.analisa_pt (kode TEXT PRIMARY KEY)");
    for (const auto& kode : c.kode) jalankan_sql(db, "INSERT INTO pengguna.analisa_pt VALUES (?1)", kode);
    auto h = kode_baru_pustaka(db, "analisa_pt", "AP.");
    ASSERT_TRUE(h.ok()) << h.pesan();
    EXPECT_EQ(*h, c.harap) << testing::PrintToString(c.kode);
  }
}

// ---- entry operations

TEST_F(PustakaPengguna, DaftarKomponenDenganSaringan) {
  isi_pustaka();
  json semua = panggil("pustaka.komponen");
  ASSERT_EQ(semua.size(), 4u);
  EXPECT_EQ(semua[2], (json{{"dipakai", 2},
                            {"diubah", "1700000000000"},
                            {"harga", 285000.0},
                            {"jenis", "B"},
                            {"kode", "KU.003"},
                            {"nama", "Pasir pasang"},
                            {"satuan", "m3"}}));
  EXPECT_EQ(semua[0]["dipakai"], 1);
  struct Kasus {
    const char* q;
    std::vector<std::string> kode;
  } kasus[] = {
      {"", {"KU.001", "KU.002", "KU.003", "KU.010"}},
      {"ku.01", {"KU.010"}},
      {"KU.00", {"KU.001", "KU.002", "KU.003"}},
      {"cat", {"KU.001", "KU.010"}},
      {"Cat  DASAR", {"KU.010"}},
      {"ku.00 tembok", {"KU.001", "KU.002"}},
      {"semen", {}},
  };
  for (const auto& c : kasus) {
    std::vector<std::string> kode;
    for (const json& b : panggil("pustaka.komponen", {{"q", c.q}})) kode.push_back(b["kode"]);
    EXPECT_EQ(kode, c.kode) << c.q;
  }
}

TEST_F(PustakaPengguna, LihatAnalisa) {
  isi_pustaka();
  json a = panggil("pustaka.lihat", {{"kode", " AP.003 "}});
  EXPECT_EQ(a,
            (json{{"asal", "AS.003"},
                  {"catatan", ""},
                  {"diubah", "1700000000000"},
                  {"kode", "AP.003"},
                  {"komponen",
                   {{{"jenis", "A"}, {"kode", "L.01"}, {"koef", 0.3}, {"nama", "Pekerja"}, {"satuan", "OH"}},
                    {{"jenis", "B"}, {"kode", "M.15"}, {"koef", 6.24}, {"nama", "Semen portland"}, {"satuan", "kg"}},
                    {{"jenis", "B"}, {"kode", "KU.003"}, {"koef", 0.024}, {"nama", "Pasir pasang"}, {"satuan", "m3"}}}},
                  {"satuan", "m2"},
                  {"uraian", "Plesteran 1 SP : 4 PP tebal 15 mm"}}));
  EXPECT_EQ(panggil("pustaka.lihat", {{"kode", "AP.001"}})["asal"], nullptr);
  EXPECT_EQ(gagal_("pustaka.lihat", {{"kode", "AP.404"}}), "Analisa AP.404 tidak ada di pustaka.");
  EXPECT_EQ(gagal_("pustaka.lihat"), "Kode analisa wajib diisi.");
}

TEST_F(PustakaPengguna, HapusEntri) {
  isi_pustaka();
  const auto sebelum = isi_semua();
  struct Kasus {
    const char* kode;
    const char* pesan;
  } gagal[] = {
      {"KU.003", "Komponen KU.003 masih dipakai 2 analisa pustaka. Hapus analisa itu dulu."},
      {"KU.404", "Komponen tidak ditemukan di pustaka."},
      {"AP.404", "Analisa tidak ditemukan di pustaka."},
      {"ku.002", "Analisa tidak ditemukan di pustaka."},  // only "KU." names a component
      {"", "Kode wajib diisi."},
  };
  for (const auto& c : gagal) {
    EXPECT_EQ(gagal_("pustaka.hapus", {{"kode", c.kode}}), c.pesan) << c.kode;
    EXPECT_EQ(isi_semua(), sebelum) << c.kode;
  }
  EXPECT_EQ(panggil("pustaka.hapus", {{"kode", "AP.001"}}), (json{{"ok", true}}));
  EXPECT_EQ(baris("SELECT DISTINCT analisa_kode FROM pengguna.analisa_pt_komp ORDER BY 1"),
            (std::vector<std::string>{"AP.002", "AP.003"}));
  // Its components are free now.
  EXPECT_EQ(panggil("pustaka.hapus", {{"kode", "KU.001"}}), (json{{"ok", true}}));
  EXPECT_EQ(baris("SELECT count(*) FROM pengguna.komponen_pt"), std::vector<std::string>{"3"});
  // Outside undo: the file changed at once and nothing was recorded.
  EXPECT_TRUE(sesi().urungan.empty());
  EXPECT_FALSE(sesi().kotor);
}

TEST_F(PustakaPengguna, UbahEntri) {
  isi_pustaka();
  auto nilai = [&](const char* sql) { return baris(sql).at(0); };

  EXPECT_EQ(panggil("pustaka.ubah", {{"kode", "AP.002"}, {"catatan", ""}}), (json{{"ok", true}}));
  EXPECT_EQ(nilai("SELECT catatan || '|' || uraian FROM pengguna.analisa_pt WHERE kode = 'AP.002'"),
            "|Pemasangan dinding bata merah 1/2 batu 1 SP : 4 PP");
  EXPECT_NE(nilai("SELECT diubah FROM pengguna.analisa_pt WHERE kode = 'AP.002'"), "1700000000000");
  panggil("pustaka.ubah", {{"kode", "AP.003"}, {"uraian", "  Plesteran 1 PC : 4 PP tebal 15 mm "}});
  EXPECT_EQ(nilai("SELECT uraian FROM pengguna.analisa_pt WHERE kode = 'AP.003'"), "Plesteran 1 PC : 4 PP tebal 15 mm");
  panggil("pustaka.ubah", {{"kode", "KU.003"}, {"harga", "1.500"}, {"nama", "Pasir pasang Cimalaka"}});
  EXPECT_EQ(nilai("SELECT nama || '|' || harga FROM pengguna.komponen_pt WHERE kode = 'KU.003'"),
            "Pasir pasang Cimalaka|1500.0");

  const auto sebelum = isi_semua();
  struct Kasus {
    json args;
    const char* pesan;
  } gagal[] = {
      {{{"kode", "AP.001"}, {"uraian", "   "}}, "Uraian analisa wajib diisi."},
      {{{"kode", "KU.001"}, {"nama", ""}}, "Nama komponen wajib diisi."},
      {{{"kode", "KU.001"}, {"harga", nullptr}}, "Harga harus angka tidak negatif."},
      {{{"kode", "KU.001"}, {"harga", -1}}, "Harga harus angka tidak negatif."},
      {{{"kode", "KU.001"}, {"harga", "murah"}}, "Harga harus angka tidak negatif."},
      // The new name written before the price check is taken back.
      {{{"kode", "KU.001"}, {"nama", "Cat tembok akrilik"}, {"harga", -5}}, "Harga harus angka tidak negatif."},
      {{{"kode", "AP.001"}, {"catatan", "ok"}, {"uraian", ""}}, "Uraian analisa wajib diisi."},
      // A code the library does not hold is said so, not answered ok.
      {{{"kode", "AP.404"}, {"uraian", "Galian tanah"}}, "Analisa tidak ditemukan di pustaka."},
      {{{"kode", "KU.404"}, {"harga", 1000}}, "Komponen tidak ditemukan di pustaka."},
      {{{"kode", " "}}, "Kode wajib diisi."},
  };
  for (const auto& c : gagal) {
    EXPECT_EQ(gagal_("pustaka.ubah", c.args), c.pesan) << c.args;
    EXPECT_EQ(isi_semua(), sebelum) << c.args;
  }
  EXPECT_TRUE(sesi().urungan.empty());
}

}  // namespace
