/*
 * Checks that a project database is created at schema 8, that older ones are brought up to it with
 * their rows kept, and that foreign or newer files are refused. Old databases are not stored: one
 * is built at the newest version and then stripped back step by step. A snapshot of all tables and
 * columns, taken before and after, decides whether two schemas are equal.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "bantu.h"
#include "dasar/lib.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

using Skema = std::map<std::string, std::vector<std::string>>;

// Every table with its columns (name, type, not-null, default, pk) as SQLite reports them.
Skema baca_skema(const Db& db) {
  // Columns stay in the order SQLite reports them, so two snapshots are equal only if a migrated
  // column also sits in the same position as in a fresh table. Indexes and triggers are not part
  // of the snapshot.
  Skema s;
  Kueri t(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  while (t.baris()) {
    std::string tabel = t.teks(0);
    Kueri k(db, "SELECT name, type, \"notnull\", ifnull(dflt_value, ''), pk FROM pragma_table_info(?1)");
    k.ikat(1, tabel);
    while (k.baris())
      s[tabel].push_back(k.teks(0) + " " + k.teks(1) + " " + k.teks(2) + " " + k.teks(3) + " " + k.teks(4));
  }
  return s;
}

std::string meta(const Db& db, const char* k) {
  // A missing key gives a marker text, so a failed comparison shows that the row was absent rather
  // than empty.
  Kueri q(db, "SELECT v FROM meta WHERE k = ?1");
  q.ikat(1, k);
  return q.baris() ? q.teks(0) : "<tidak ada>";
}

// Tables each migration step adds; used to take a fresh database back to an older version.
const std::map<int, std::vector<const char*>> TABEL_LANGKAH = {
    {2, {"volume_rinci", "harga_sumber", "harga_sumber_atur"}},
    {3, {"revisi", "koreksi"}},
    {4, {"rks_pasal", "rks_item", "tkdn"}},
    {5, {"ifc_model", "ifc_atur", "ifc_item"}},
    {6, {"penampang"}},
    {8, {"uji_mutu"}},
};

// Builds a database as it stood at the given version. For version 3 it drops the tables of steps
// 8, 6, 5 and 4 and keeps those of 2 and 3. The caller must still run siapkan_skema to bring it
// forward.
Db db_versi(int versi) {
  Db db = uji::db_memori();
  // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns one.
  EXPECT_FALSE(siapkan_skema(db));
  // With foreign keys on, DROP TABLE first deletes the rows and checks references; with them off,
  // the tables can go in any order.
  uji::exec(db, "PRAGMA foreign_keys = OFF");
  for (auto it = TABEL_LANGKAH.rbegin(); it != TABEL_LANGKAH.rend(); ++it) {
    if (it->first <= versi) continue;
    for (const char* t : it->second) uji::exec(db, ("DROP TABLE " + std::string(t)).c_str());
  }
  // Step 7 adds a column and no table, so it is undone here. Below version 2 the whole table is
  // already gone and the statement would fail.
  if (versi >= 2 && versi < 7) uji::exec(db, "ALTER TABLE volume_rinci DROP COLUMN rumus");
  EXPECT_FALSE(jalankan_sql(db, "UPDATE meta SET v = ?1 WHERE k = 'skema'", std::to_string(versi)));
  // These two tables are in no step's list, so the rows fit every version from 1 on.
  uji::exec(db,
            "INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('p1', 'Gedung Sekolah', '1', '1');"
            "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b1', 'p1', 1, 'Persiapan', '1', '1');");
  return db;
}

TEST(Skema, DatabaseKosongMenjadiVersiTerbaru) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  Skema s = baca_skema(db);
  EXPECT_EQ(s.size(), 25u);
  for (const char* t : {"meta", "proyek", "bagian", "item", "ahsp", "ahsp_komp", "harga", "harga_rincian",
                        "harga_rincian_atur", "komponen_pt", "analisa_pt", "analisa_pt_komp", "volume_rinci",
                        "harga_sumber", "harga_sumber_atur", "revisi", "koreksi", "rks_pasal", "rks_item", "tkdn",
                        "ifc_model", "ifc_item", "ifc_atur", "penampang", "uji_mutu"})
    EXPECT_TRUE(s.count(t)) << t;
  EXPECT_EQ(meta(db, "format"), "poltevra-rab-3");
  EXPECT_EQ(meta(db, "skema"), "8");
  EXPECT_EQ(meta(db, "ruang_id").size(), 36u);
  // This setting belongs to the connection and is not saved in the file. Cascading deletes work
  // only while it is on.
  Kueri fk(db, "PRAGMA foreign_keys");
  ASSERT_TRUE(fk.baris());
  EXPECT_EQ(fk.bulat(0), 1);

  // A second run must change nothing: the id made at creation stays, and so do the tables.
  std::string ruang = meta(db, "ruang_id");
  ASSERT_FALSE(siapkan_skema(db));
  EXPECT_EQ(meta(db, "ruang_id"), ruang);
  EXPECT_EQ(baca_skema(db), s);
}

TEST(Skema, SetiapVersiLamaDimigrasikanDenganBarisTetap) {
  Db acuan = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(acuan));
  const Skema lengkap = baca_skema(acuan);
  for (int v = 1; v <= 7; ++v) {
    SCOPED_TRACE("versi " + std::to_string(v));
    Db db = db_versi(v);
    // Proves that the stripped database really differs, or the comparison after migration would
    // pass without any work done.
    EXPECT_NE(baca_skema(db), lengkap);
    ASSERT_FALSE(siapkan_skema(db));
    EXPECT_EQ(baca_skema(db), lengkap);
    EXPECT_EQ(meta(db, "skema"), "8");
    // The join finds a row only if both records and the link between them survived.
    Kueri q(db, "SELECT p.nama, b.nama FROM proyek p JOIN bagian b ON b.proyek_id = p.id");
    ASSERT_TRUE(q.baris());
    EXPECT_EQ(q.teks(0), "Gedung Sekolah");
    EXPECT_EQ(q.teks(1), "Persiapan");
  }
}

// The column is there although the version still says 6. SQLite refuses to add a column twice, so
// the step has to look before it adds.
TEST(Skema, LangkahRumusDilewatiBilaKolomSudahAda) {
  Db db = db_versi(6);
  uji::exec(db, "ALTER TABLE volume_rinci ADD COLUMN rumus TEXT");
  ASSERT_FALSE(siapkan_skema(db));
  EXPECT_EQ(meta(db, "skema"), "8");
}

// The tables are already complete here, so the steps that run must tolerate finding their work
// done, and the version must end as a number again.
TEST(Skema, VersiBukanAngkaDihitungSatu) {
  Db db = db_versi(8);
  uji::exec(db, "UPDATE meta SET v = 'abc' WHERE k = 'skema'");
  ASSERT_FALSE(siapkan_skema(db));
  EXPECT_EQ(meta(db, "skema"), "8");
}

TEST(Skema, PenolakanFormatDanVersi) {
  struct Kasus {
    const char* sql;
    std::optional<std::string> pesan;
  };
  const std::string bukan = "Berkas ini bukan berkas proyek Poltevra RAB 3.";
  // The version is read as a number, so "+8" and "08" pass as 8. The format must match in full;
  // sharing the beginning is not enough. A missing meta table gets the same message as a wrong
  // format.
  const Kasus kasus[] = {
      {"UPDATE meta SET v = '9' WHERE k = 'skema'",
       "Berkas ini dibuat oleh versi Poltevra yang lebih baru (skema 9, versi ini skema 8). Pasang versi terbaru."},
      {"UPDATE meta SET v = '+8' WHERE k = 'skema'", std::nullopt},
      {"UPDATE meta SET v = '08' WHERE k = 'skema'", std::nullopt},
      {"DELETE FROM meta WHERE k = 'format'", bukan},
      {"UPDATE meta SET v = 'poltevra-rab-3-pustaka' WHERE k = 'format'", bukan},
      {"DROP TABLE meta", bukan},
  };
  for (const auto& k : kasus) {
    // Each statement damages the database, so every case starts from a new one.
    SCOPED_TRACE(k.sql);
    Db db = db_versi(8);
    uji::exec(db, k.sql);
    auto g = periksa_format_proyek(db);
    if (k.pesan) {
      ASSERT_TRUE(g);
      EXPECT_EQ(g->pesan, *k.pesan);
    } else {
      EXPECT_FALSE(g);
    }
  }
}

TEST(Skema, MenghapusProyekMenghapusSemuaBarisnya) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  // Parents are inserted before their children because references are enforced. The inserts into
  // bagian and ahsp_komp name no columns, so a column added to either table must be added here
  // too. Only the project is deleted by hand; the rest must follow by cascade.
  uji::exec(db, R"sql(
    INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('p', 'Jalan Desa', '1', '1');
    INSERT INTO bagian VALUES ('b', 'p', 1, 'Tanah', '1', '1');
    INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, dibuat, diubah) VALUES ('i', 'p', 'b', 1, 'Galian', '1', '1');
    INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, diubah) VALUES ('p', 'L.01', 'Pekerja', 'OH', 'A', '1');
    INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES ('p', 'A.1', 'Galian tanah', 'm3');
    INSERT INTO ahsp_komp VALUES ('p', 'A.1', 1, 'L.01', 0.75, NULL);
    INSERT INTO harga_rincian(id, proyek_id, kode, urut, uraian) VALUES ('r', 'p', 'L.01', 1, 'x');
    INSERT INTO volume_rinci(id, proyek_id, item_id, urut) VALUES ('v', 'p', 'i', 1);
    INSERT INTO harga_sumber(id, proyek_id, kode, urut, jenis) VALUES ('s', 'p', 'L.01', 1, 'survei');
    INSERT INTO revisi(id, proyek_id, nomor, data, dibuat) VALUES ('rv', 'p', 0, '{}', '1');
    INSERT INTO koreksi(id, proyek_id, isi, dibuat, diubah) VALUES ('k', 'p', 'cek', '1', '1');
    INSERT INTO rks_pasal(id, proyek_id, judul, urut) VALUES ('rp', 'p', 'Umum', 1);
    INSERT INTO tkdn(proyek_id, kunci, persen) VALUES ('p', 'L.01', 100);
    INSERT INTO ifc_model(proyek_id, berkas, diimpor, data) VALUES ('p', 'a.ifc', '1', x'00');
    INSERT INTO penampang(id, proyek_id, urut, nama, diubah) VALUES ('pn', 'p', 1, 'STA 0+000', '1');
    INSERT INTO uji_mutu(id, proyek_id, urut, uji) VALUES ('u', 'p', 1, 'Slump');
    DELETE FROM proyek WHERE id = 'p';
  )sql");
  for (const char* t : {"bagian", "item", "harga", "ahsp", "ahsp_komp", "harga_rincian", "volume_rinci", "harga_sumber",
                        "revisi", "koreksi", "rks_pasal", "tkdn", "ifc_model", "penampang", "uji_mutu"}) {
    // A table name cannot be bound as a parameter, so it is joined into the text.
    Kueri q(db, "SELECT count(*) FROM " + std::string(t));
    ASSERT_TRUE(q.baris());
    EXPECT_EQ(q.bulat(0), 0) << t;
  }
}

}  // namespace
