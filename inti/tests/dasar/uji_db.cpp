#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dasar/db.h"

using namespace inti;

namespace {

constexpr const char* BACA_NILAI = "SELECT v FROM t WHERE k >= ?1 ORDER BY k";

Db db_isi(const char* sql) {
  Db db;
  EXPECT_FALSE(buka_memori(db));
  EXPECT_FALSE(db.exec(sql));
  return db;
}

std::vector<std::string> baca(const Db& db, const char* sql) {
  Kueri q(db, sql);
  std::vector<std::string> hasil;
  while (q.baris()) {
    std::string baris;
    for (int k = 0; k < q.kolom(); ++k) baris += (k ? "|" : "") + q.teks(k);
    hasil.push_back(baris);
  }
  EXPECT_TRUE(q.ok()) << q.galat().pesan;
  return hasil;
}

// The same query text run inside its own loop gets a statement of its own:
// the outer loop's rows and bindings are not disturbed.
TEST(KueriUlang, TeksSamaBersarangTidakSalingGanggu) {
  Db db = db_isi("CREATE TABLE t(k INTEGER, v TEXT); INSERT INTO t VALUES (1,'a'),(2,'b'),(3,'c');");
  std::vector<std::string> pasangan;
  Kueri luar(db, BACA_NILAI);
  luar.ikat(1, 2);
  while (luar.baris()) {
    Kueri dalam(db, BACA_NILAI);
    dalam.ikat(1, 1);
    while (dalam.baris()) pasangan.push_back(luar.teks(0) + dalam.teks(0));
    ASSERT_TRUE(dalam.ok());
  }
  ASSERT_TRUE(luar.ok());
  EXPECT_EQ(pasangan, (std::vector<std::string>{"ba", "bb", "bc", "ca", "cb", "cc"}));
}

// A statement used before comes back without its bindings and without the
// failure of its last run.
TEST(KueriUlang, TanpaIkatanDanGalatLama) {
  Db db = db_isi("CREATE TABLE t(k INTEGER PRIMARY KEY, v TEXT);");
  const char* tambah = "INSERT INTO t(k, v) VALUES (?1, ?2)";
  EXPECT_FALSE(jalankan_sql(db, tambah, 1, "a"));
  EXPECT_TRUE(jalankan_sql(db, tambah, 1, "b"));  // same key: refused
  EXPECT_FALSE(jalankan_sql(db, tambah, 2, "c"));
  {
    Kueri q(db, tambah);
    q.ikat(1, 3);  // ?2 left unbound: NULL, not the "c" of the run before
    ASSERT_TRUE(q.jalankan()) << q.galat().pesan;
  }
  EXPECT_EQ(baca(db, "SELECT k, ifnull(v, '-') FROM t ORDER BY k"), (std::vector<std::string>{"1|a", "2|c", "3|-"}));
}

// A kept statement follows the schema it runs on: a changed table, and a
// whole database restored over the connection through the backup API.
TEST(KueriUlang, MengikutiSkemaDanPemulihan) {
  Db db = db_isi("CREATE TABLE t(k INTEGER, v TEXT); INSERT INTO t VALUES (1,'a');");
  const char* semua = "SELECT * FROM t ORDER BY k";
  EXPECT_EQ(baca(db, semua), (std::vector<std::string>{"1|a"}));
  ASSERT_FALSE(db.exec("ALTER TABLE t ADD COLUMN w TEXT DEFAULT 'x';"));
  EXPECT_EQ(baca(db, semua), (std::vector<std::string>{"1|a|x"}));

  Db lain = db_isi("CREATE TABLE t(k INTEGER, z REAL); INSERT INTO t VALUES (7, 2.5), (8, 0);");
  ASSERT_FALSE(salin_db(lain.h(), db.h()));
  EXPECT_EQ(baca(db, semua), (std::vector<std::string>{"7|2.5", "8|0.0"}));

  ASSERT_FALSE(db.exec("DROP TABLE t;"));
  Kueri q(db, semua);
  EXPECT_FALSE(q.baris());
  EXPECT_FALSE(q.ok());
}

// Closing a connection with kept statements, and opening another (which may
// get the same handle), starts from nothing kept.
TEST(KueriUlang, KoneksiBaruTidakMewarisi) {
  for (const char* nilai : {"pertama", "kedua"}) {
    Db db = db_isi((std::string("CREATE TABLE t(k INTEGER, v TEXT); INSERT INTO t VALUES (1,'") + nilai + "');").c_str());
    EXPECT_EQ(baca(db, "SELECT v FROM t"), (std::vector<std::string>{nilai}));
    db.tutup();
    EXPECT_FALSE(db);
  }
}

}  // namespace

// A database its own connection is still writing cannot be copied before the
// write ends, which never happens while the copy waits on the same thread:
// the copy fails at once and the copy after the write succeeds.
TEST(SalinDb, SumberYangSedangDitulisGagalSegera) {
  Db sumber = db_isi("CREATE TABLE t(x); BEGIN; INSERT INTO t VALUES (1);");
  Db salinan = db_isi("");
  auto g = salin_db(sumber.h(), salinan.h());
  ASSERT_TRUE(g);
  EXPECT_TRUE(galat_terkunci(*g)) << g->pesan;
  ASSERT_FALSE(sumber.exec("COMMIT"));
  ASSERT_FALSE(salin_db(sumber.h(), salinan.h()));
  EXPECT_EQ(baca(salinan, "SELECT count(*) FROM t"), std::vector<std::string>{"1"});
}
