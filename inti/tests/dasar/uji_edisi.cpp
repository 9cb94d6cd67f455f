/*
 * Checks how an edition is looked up and how a file on disk is recognised as a project. The
 * lookups go by code or by the format key of older files. The recognition tests build small
 * databases in a temporary folder, let kenali_berkas read them, and look at which alternative of
 * the returned variant comes back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "bantu.h"
#include "dasar/edisi.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

TEST(Edisi, PencarianTepatByte) {
  EXPECT_EQ(edisi_dari_kode("sda")->nama, "Poltevra Sumber Daya Air");
  for (const char* k : {"CK", " ck", "", "ckx"}) EXPECT_EQ(edisi_dari_kode(k), nullptr) << k;
  EXPECT_EQ(edisi_dari_kunci_lama("poltevra-bm-project")->kode, "bm");
  // The three ids differ only in their last byte, so a change to one must not make it equal
  // another.
  EXPECT_EQ(edisi_dari_kode("ck")->application_id, 0x504F4C47u);
  EXPECT_EQ(edisi_dari_kode("bm")->application_id, 0x504F4C42u);
  EXPECT_EQ(edisi_dari_kode("sda")->application_id, 0x504F4C53u);
}

TEST(Edisi, PesanEdisiLain) {
  EXPECT_EQ(pesan_edisi_lain(*edisi_dari_kode("bm")),
            "Berkas ini proyek Bina Marga (.poltevrabm). Buka dengan aplikasi Poltevra Bina Marga.");
}

class KenaliBerkas : public ::testing::Test {
 protected:
  // Builds a file with the full current schema, then runs sql on it if given; null leaves the
  // schema as created.
  std::string proyek(const char* nama, const char* sql) {
    std::string p = tmp.berkas(nama);
    Db db = uji::db_berkas(p);
    EXPECT_FALSE(siapkan_skema(db));
    if (sql) uji::exec(db, sql);
    return p;
  }
  // Builds the older layout, whose meta columns are key and value where the current schema has k
  // and v.
  std::string lama(const char* nama, const char* format) {
    std::string p = tmp.berkas(nama);
    Db db = uji::db_berkas(p);
    uji::exec(db, "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT)");
    jalankan_sql(db, "INSERT INTO meta VALUES ('format', ?1)", format);
    return p;
  }
  uji::FolderSementara tmp;
};

TEST_F(KenaliBerkas, JenisBerkas) {
  auto tanpa_edisi = kenali_berkas(proyek("a.poltevra", nullptr));
  ASSERT_TRUE(std::holds_alternative<BerkasVersi3>(tanpa_edisi));
  // A project without an edition row counts as "ck".
  EXPECT_EQ(std::get<BerkasVersi3>(tanpa_edisi).edisi, "ck");

  // An unknown edition code is handed back as it stands, leaving the caller to deal with it.
  auto xyz = kenali_berkas(proyek("b.poltevra", "INSERT INTO meta VALUES ('edisi', 'xyz')"));
  EXPECT_EQ(std::get<BerkasVersi3>(xyz).edisi, "xyz");

  auto v2 = kenali_berkas(lama("c.poltevrabm", "poltevra-bm-project"));
  ASSERT_TRUE(std::holds_alternative<BerkasVersi2>(v2));
  EXPECT_EQ(std::get<BerkasVersi2>(v2).format, "poltevra-bm-project");

  EXPECT_TRUE(std::holds_alternative<BukanProyek>(kenali_berkas(lama("d.x", "format-lain"))));
  // The schema is complete here and only the format value differs, so the tables alone do not make
  // a project.
  EXPECT_TRUE(std::holds_alternative<BukanProyek>(
      kenali_berkas(proyek("e.sqlite", "UPDATE meta SET v = 'poltevra-rab-3-pustaka' WHERE k = 'format'"))));
  // A missing path, a folder and a plain text file all give the ordinary answer BukanProyek.
  EXPECT_TRUE(std::holds_alternative<BukanProyek>(kenali_berkas(tmp.berkas("tidak-ada.poltevra"))));
  EXPECT_TRUE(std::holds_alternative<BukanProyek>(kenali_berkas(tmp.path().string())));
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // file is examined.
  std::ofstream(tmp.berkas("teks.txt")) << "bukan database";
  EXPECT_TRUE(std::holds_alternative<BukanProyek>(kenali_berkas(tmp.berkas("teks.txt"))));
}

}  // namespace
