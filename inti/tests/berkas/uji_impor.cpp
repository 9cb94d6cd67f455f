/*
 * Builds 2.x project files in SQLite, feeds them to the importer, and compares the resulting rows,
 * totals, warnings and refusals with fixed expectations. The tests climb through the layers: first
 * reading the raw bytes into a JSON document, then converting that document into a working
 * database, then the "impor.poltevra" operation, and finally "berkas.buka" on a whole session.
 * Most of them start from one good document and change a single thing in it, so a failure points
 * at that change. Conversion has two steps in a fixed order, because the settings step needs the
 * map of moved codes that the project step returns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <map>

#include "bantu.h"
#include "dasar/base64.h"
#include "harga/belanja.h"
#include "berkas/berkas.h"
#include "berkas/impor.h"
#include "sesi/operasi.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "sesi/sesi.h"

using namespace inti;
namespace fs = std::filesystem;

namespace {

// Two refusals are kept apart: this one is for bytes or a meta table that do not show a known
// format, while PESAN_TANPA_RAB is for a file whose format is recognised but which yields no
// usable document.
constexpr const char* PESAN_BUKAN = "Ini bukan file proyek Poltevra (.poltevra).";
constexpr const char* PESAN_TANPA_RAB = "File .poltevra tidak berisi data RAB.";

// Library analysis the tests price: two labour components.
constexpr const char* GALIAN = "1.2.1.1.1";

// The tag is asked from the library at run time, so documents built by the tests keep matching
// when the library moves on; only tests about older or foreign tags spell one out.
std::string versi_ck() { return versi_pustaka_sektor("ck").value_or("?"); }

using uji::baca_berkas;

// A 2.x file as the old program wrote it: `meta(key, value)` and the old
// screens' storage in `kv(ns, key, value)`. Values are stored as given; a
// null kv value leaves the row out.
struct FileLama {
  // The two keys form a header that the reader accepts. Tests overwrite or erase one of them, or
  // add "title" and "app_version", before the file is written.
  std::map<std::string, std::string> meta = {{"format", "poltevra-project"}, {"format_version", "1"}};
  // The table behind it has no unique key, so adding the same key twice gives two rows instead of
  // replacing the first. A test that wants another document under the same key assigns the whole
  // vector.
  std::vector<std::pair<std::string, std::string>> kv;
  // Runs last, after all rows are stored, so it can alter, drop or rename what is already there,
  // and a trigger made here does not fire on the rows of the file itself.
  std::string sql_tambahan;

  // Stores the document under the "-v1" key of an edition, "rab-ahsp-v1" by default, and returns
  // the object so that a project list can be chained on.
  FileLama& dokumen(const json& d, const std::string& kunci = "rab-ahsp") {
    kv.emplace_back(kunci + "-v1", d.dump());
    return *this;
  }
  // Stores the project list under the "-plist" key of the same edition prefix. It always writes
  // valid JSON; a test that needs broken text pushes to `kv` directly.
  FileLama& daftar(const json& d, const std::string& kunci = "rab-ahsp") {
    kv.emplace_back(kunci + "-plist", d.dump());
    return *this;
  }

  // ASSERT in a void helper leaves only this function, so the calling test goes on after a failed
  // write. The connection is a local, gone before the caller reads the file's bytes.
  void tulis(const std::string& jalur) const {
    Db db = uji::db_berkas(jalur);
    // The meta `value` column has no declared type, so SQLite stores a value with the type it is
    // given: an integer stays an integer and a blob stays a blob. The tests on non-text values
    // depend on this.
    uji::exec(db, "CREATE TABLE meta(key TEXT PRIMARY KEY, value); CREATE TABLE kv(ns TEXT, key TEXT, value TEXT);");
    for (const auto& [k, v] : meta) ASSERT_FALSE(jalankan_sql(db, "INSERT INTO meta VALUES (?1, ?2)", k, v));
    // Another namespace holding the same keys is never read.
    for (const auto& [k, v] : kv) {
      ASSERT_FALSE(jalankan_sql(db, "INSERT INTO kv VALUES ('legacy.ls', ?1, ?2)", k, v));
      // The decoy is valid JSON, so a reader that ignored the namespace could pick up an empty
      // document here and the comparisons of `dokumen` would show it.
      ASSERT_FALSE(jalankan_sql(db, "INSERT INTO kv VALUES ('lain', ?1, '{}')", k));
    }
    if (!sql_tambahan.empty()) uji::exec(db, sql_tambahan.c_str());
  }
  // Gives the bytes, since baca_berkas_lama takes content and not a path. The fresh name lets one
  // test write many files to the same folder; a reused name would make CREATE TABLE fail on the
  // existing tables.
  std::string isi(const uji::FolderSementara& f) const {
    const std::string j = f.berkas("lama-" + uuid_baru() + ".poltevra");
    tulis(j);
    return baca_berkas(j);
  }
};

// A small building-works document: one library item, one own analysis, prices.
json dokumen_dasar() {
  // Tests patch this document by position (hsd[0] is L.01, hsd[1] is L.04, hsd[2] is M.BATA,
  // ahsp[0] is AS.01, rab[1] is the brick wall), so keep the order and append new rows at the end.
  // Numbers are mixed on purpose: "175.000" must read as 175000 and "40,5" as 40.5. M.PASIR has no
  // price row and AS.02 is used by no item.
  return {
      {"pid", "p2"},
      {"dbv", versi_ck()},
      {"set",
       {{"proyek", "  Gedung Puskesmas Cibeunying  "},
        {"client", "Dinas Kesehatan Kota Bandung"},
        {"ta", "2025"},
        {"loc", "Kota Bandung"},
        {"oh", 10},
        {"ppn", "11"},
        {"rhs", 0}}},
      {"hsd",
       {{{"k", "L.01"}, {"n", "L.01"}, {"s", ""}, {"t", "A"}, {"h", 120000}, {"a", 1}},
        {{"k", "L.04"}, {"n", "Mandor lapangan"}, {"s", "OH"}, {"t", "A"}, {"h", "175.000"}},
        {{"k", "M.BATA"}, {"n", "Bata merah lokal"}, {"s", "bh"}, {"t", "B"}, {"h", 900}},
        {{"k", "M.SEMEN"}, {"n", "Semen portland"}, {"s", "kg"}, {"t", "X"}, {"h", 0}, {"a", 1}}}},
      {"ahsp",
       {{{"k", "AS.01"},
         {"u", 1},
         {"n", "Pasangan bata merah 1/2 batu"},
         {"s", "m2"},
         {"d", "Pekerjaan Dinding"},
         {"c",
          {{{"k", "M.BATA"}, {"q", 70}, {"n", "Bata merah press"}},
           {{"k", "M.SEMEN"}, {"q", "11,5"}},
           {{"k", "L.01"}, {"q", 0.3}},
           {{"k", "M.PASIR"}, {"q", 0.043}}}}},
        {{"k", "AS.02"}, {"u", 1}, {"n", "Tidak dipakai item mana pun"}, {"s", "m2"}, {"c", json::array()}}}},
      {"bag", {{{"id", "b1"}, {"n", "Pekerjaan Persiapan"}}, {{"id", "b2"}, {"n", "Pekerjaan Dinding"}}}},
      {"rab",
       {{{"a", GALIAN}, {"b", "b1"}, {"v", 12.5}, {"u", ""}},
        {{"a", "AS.01"}, {"b", "b2"}, {"v", "40,5"}, {"u", "Dinding ruang periksa"}, {"bv", {{1, 2}}}}}},
  };
}

// Gives each test a fresh working database of the building edition and helpers that run the
// importer and read tables back. A test for another edition replaces `db`, because the importer
// receives no edition of its own, only the database and the document.
class Impor : public ::testing::Test {
 protected:
  // Holds the 2.x files the tests write. Where a test checks that the reader leaves nothing
  // behind, it passes a second folder, since this one is not empty.
  uji::FolderSementara folder;
  Db db;

  // Also called by hand inside a test to swap in an empty database between cases, so that rows of
  // an earlier import do not mix with the next.
  void SetUp() override {
    auto k = buat_basis_kerja(*edisi_dari_kode("ck"));
    ASSERT_TRUE(k.ok()) << k.pesan();
    db = std::move(*k);
  }

  // On failure the test is marked failed and a null value comes back, so the result is not
  // dereferenced and the other checks still run.
  json impor(const json& dok) {
    auto h = impor_proyek_lama(db, dok);
    EXPECT_TRUE(h.ok()) << h.pesan();
    return h.ok() ? *h : json();
  }
  // The counterpart of impor: succeeding is the failure here, and it gives an empty text that will
  // not match an expected message.
  std::string impor_gagal(const json& dok) {
    auto h = impor_proyek_lama(db, dok);
    EXPECT_FALSE(h.ok());
    return h.ok() ? "" : h.pesan();
  }
  // The rows of a query, each as a JSON array of its columns.
  json baris(const std::string& sql) {
    // Values keep the storage type SQLite reports, so a null, a number and a text that looks like
    // a number stay distinct in the comparison. Expected rows can therefore be written as plain
    // JSON.
    json hasil = json::array();
    Kueri q(db, sql);
    while (q.baris()) {
      json r = json::array();
      for (int i = 0; i < q.kolom(); ++i) {
        switch (q.jenis(i)) {
          case SQLITE_NULL: r.push_back(nullptr); break;
          case SQLITE_INTEGER: r.push_back(q.bulat(i)); break;
          case SQLITE_FLOAT: r.push_back(q.angka(i)); break;
          default: r.push_back(q.teks(i));
        }
      }
      hasil.push_back(r);
    }
    // Asked after the loop, because a query that stops on an error would otherwise look like one
    // that simply has fewer rows.
    EXPECT_TRUE(q.ok()) << q.galat().pesan;
    return hasil;
  }
  // Takes the first column of the first row without checking that there is one, so it is meant for
  // queries such as count(*), which give a row even on an empty table.
  int64_t hitung(const std::string& sql) { return baris(sql)[0][0].get<int64_t>(); }
};

// ---------------------------------------------------------------- reading

TEST_F(Impor, BukanSqliteDitolakTanpaMenyentuhDisk) {
  uji::FolderSementara tmp;
  // The explicit length of 16 keeps the closing zero byte, which is part of SQLite's signature;
  // the plain constructor would stop before it.
  std::string kepala("SQLite format 3\0", 16);
  // The first case is 16 + 83 = 99 bytes, one short of SQLite's 100-byte header although its
  // signature is right. The second is 15 + 85 = 100 bytes, long enough but with another signature.
  // Then come 100 zero bytes and empty content.
  const std::string kasus[] = {kepala + std::string(99 - 16, 'x'), "SQLite format 4" + std::string(85, '\0'),
                               std::string(100, '\0'), ""};
  for (const auto& isi : kasus) {
    auto h = baca_berkas_lama(isi, tmp.path());
    ASSERT_FALSE(h.ok());
    EXPECT_EQ(h.pesan(), PESAN_BUKAN) << isi.size();
  }
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST_F(Impor, VersiFormat) {
  // A null message means the file must open. Only a whole number above 1 is refused, with or
  // without a plus sign; zero, negatives, empty text and text that is not an integer pass like
  // format 1.
  const std::pair<const char*, const char*> kasus[] = {
      {"1", nullptr}, {"0", nullptr}, {"-7", nullptr}, {"", nullptr}, {"abc", nullptr}, {"+", nullptr},
      {"1.5", nullptr}, {"99999999999999999999", nullptr},  // overflow counts as 0
      {"2", "File dibuat Poltevra versi lebih baru (format 2); perbarui aplikasi Poltevra."},
      {"+2", "File dibuat Poltevra versi lebih baru (format 2); perbarui aplikasi Poltevra."},
      {"17", "File dibuat Poltevra versi lebih baru (format 17); perbarui aplikasi Poltevra."},
  };
  for (auto [versi, pesan] : kasus) {
    FileLama f;
    f.meta["format_version"] = versi;
    f.dokumen(dokumen_dasar());
    auto h = baca_berkas_lama(f.isi(folder));
    if (pesan) {
      ASSERT_FALSE(h.ok()) << versi;
      EXPECT_EQ(h.pesan(), pesan);
    } else {
      EXPECT_TRUE(h.ok()) << versi << ": " << (h.ok() ? "" : h.pesan());
    }
  }
}

TEST_F(Impor, BerkasDitolak) {
  // Each case damages an otherwise good file in one way, so the expected message belongs to that
  // damage alone.
  struct Kasus {
    const char* nama;
    std::function<void(FileLama&)> ubah;
    std::string pesan;
  };
  // The oversized document is UKURAN_MAKS_DOKUMEN_LAMA - 1 spaces followed by "{}", one byte over
  // the limit and still valid JSON, so size is the only ground for refusing it.
  const std::vector<Kasus> kasus = {
      {"tanpa format", [](FileLama& f) { f.meta.erase("format"); }, PESAN_BUKAN},
      {"format lain", [](FileLama& f) { f.meta["format"] = "poltevra-rab-3"; }, PESAN_BUKAN},
      {"format bukan teks",
       [](FileLama& f) { f.sql_tambahan = "UPDATE meta SET value = CAST(value AS BLOB) WHERE key = 'format'"; },
       PESAN_BUKAN},
      {"tanpa tabel meta", [](FileLama& f) { f.sql_tambahan = "DROP TABLE meta"; }, PESAN_BUKAN},
      {"tanpa tabel kv", [](FileLama& f) { f.sql_tambahan = "DROP TABLE kv"; }, PESAN_TANPA_RAB},
      {"hanya daftar proyek", [](FileLama& f) { f.kv.clear(), f.daftar({{{"id", "p2"}}}); }, PESAN_TANPA_RAB},
      {"dokumen bukan JSON", [](FileLama& f) { f.kv = {{"rab-ahsp-v1", "{\"pid\": "}}; }, PESAN_TANPA_RAB},
      {"dokumen terlalu dalam",
       [](FileLama& f) {
         // The object plus 100 arrays makes 101 nested levels. The text is well-formed JSON, so
         // the refusal comes from its depth and not from a syntax error.
         f.kv = {{"rab-ahsp-v1", "{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}"}};
       },
       PESAN_TANPA_RAB},
      {"dokumen terlalu besar",
       [](FileLama& f) { f.kv = {{"rab-ahsp-v1", std::string(UKURAN_MAKS_DOKUMEN_LAMA - 1, ' ') + "{}"}}; },
       PESAN_TANPA_RAB},
      {"dokumen bernilai NULL",
       [](FileLama& f) { f.sql_tambahan = "UPDATE kv SET value = NULL WHERE key = 'rab-ahsp-v1'"; }, PESAN_TANPA_RAB},
      // A view standing in for a table would run the maker's query on every read.
      {"view",
       [](FileLama& f) {
         // The recursion counts up from 1 and has no end, while the filter x < 0 matches nothing,
         // so a reader that queried this view would not return. The refusal has to come from
         // looking at the schema before any row is read.
         f.sql_tambahan = "ALTER TABLE kv RENAME TO kv_asli; CREATE VIEW kv AS WITH RECURSIVE c(x) AS (SELECT 1 UNION "
                          "ALL SELECT x + 1 FROM c) SELECT 'legacy.ls' AS ns, 'rab-ahsp-v1' AS key, '{}' AS value "
                          "FROM c WHERE x < 0";
       },
       std::string(PESAN_SKEMA_ASING)},
      {"trigger",
       [](FileLama& f) {
         // The trigger would fire only on an insert, which reading does not do. The file is
         // refused for having one in its schema, with the same message as the view.
         f.sql_tambahan = "CREATE TRIGGER t AFTER INSERT ON kv BEGIN DELETE FROM meta; END";
       },
       std::string(PESAN_SKEMA_ASING)},
  };
  uji::FolderSementara tmp;
  for (const auto& k : kasus) {
    FileLama f;
    f.dokumen(dokumen_dasar());
    // Applied after the good document is added, so a case may edit `kv`, replace it whole, or
    // queue SQL against the finished tables.
    k.ubah(f);
    auto h = baca_berkas_lama(f.isi(folder), tmp.path());
    ASSERT_FALSE(h.ok()) << k.nama;
    EXPECT_EQ(h.pesan(), k.pesan) << k.nama;
    // Checked inside the loop because the folder is shared: a leftover is then reported under the
    // case that caused it. Refused files must be cleaned up as well as accepted ones.
    EXPECT_TRUE(fs::is_empty(tmp.path())) << k.nama;
  }
}

TEST_F(Impor, IsiRusakSetelahKepala) {
  // A real header followed by garbage, and a file cut short after its first page.
  FileLama f;
  f.dokumen(dokumen_dasar());
  const std::string utuh = f.isi(folder);
  // The first 100 bytes are the real SQLite header, so the signature check passes and the damage
  // is found only when the content is read.
  std::string acak = utuh.substr(0, 100);
  // A fixed formula instead of random bytes, so a failure can be repeated. The largest product,
  // 19999 * 7919, is about 158 million and fits an int.
  for (int i = 0; i < 20000; ++i) acak.push_back(static_cast<char>((i * 7919) % 251));
  std::string pendek = utuh;
  // Cuts the file to 5096 bytes: the first page of 4096 stays whole and the second ends after
  // 1000.
  pendek.resize(4096 + 1000);
  uji::FolderSementara tmp;
  for (const std::string& isi : {acak, pendek}) {
    auto h = baca_berkas_lama(isi, tmp.path());
    ASSERT_FALSE(h.ok());
    // Which message appears depends on how far reading gets before the damage shows, so both are
    // accepted. What matters is a refusal in place of a half-read document.
    EXPECT_TRUE(h.pesan() == PESAN_BUKAN || h.pesan() == PESAN_TANPA_RAB) << h.pesan();
  }
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST_F(Impor, DaftarProyekDanTotalTercatat) {
  struct Kasus {
    const char* nama;
    std::optional<std::string> daftar;  // raw text of the "-plist" row; none leaves it out
    json dokumen_pid;                   // null: the document has no pid
    std::optional<double> total;
    // Number of elements in the list, whatever their shape: [{"id":" p2"}, "x", {"id":"p2"}]
    // counts 3. An absent, broken, empty or non-array list counts as 1, the project the document
    // itself holds.
    int64_t jumlah;
  };
  // The total is looked up by matching the document's pid with an element's id. Ids are compared
  // as written, so " p2" does not match "p2", and a pid that is absent or not text counts as empty
  // and matches an element whose id is "".
  const std::vector<Kasus> kasus = {
      {"tanpa daftar", std::nullopt, "p2", std::nullopt, 1},
      {"daftar rusak", "[{", "p2", std::nullopt, 1},
      {"daftar kosong", "[]", "p2", std::nullopt, 1},
      {"daftar bukan larik", R"({"id":"p2","tot":5})", "p2", std::nullopt, 1},
      {"proyek kedua", R"([{"id":"p1","tot":10},{"id":"p2","tot":1500000},{"id":"p3","tot":7}])", "p2", 1500000.0, 3},
      {"total pecahan", R"([{"id":"p2","tot":1234.56}])", "p2", 1234.56, 1},
      // The first element with the id decides, even when its total is no number.
      {"yang pertama menentukan", R"([{"id":"p2","tot":"9"},{"id":"p2","tot":9}])", "p2", std::nullopt, 2},
      {"id tidak dipangkas", R"([{"id":" p2","tot":9},"x",{"id":"p2","tot":8}])", "p2", 8.0, 3},
      {"tanpa pid cocok dengan id kosong", R"([{"id":"p2","tot":3},{"id":"","tot":4}])", nullptr, 4.0, 2},
      {"pid bukan teks", R"([{"id":"","tot":4}])", 12, 4.0, 1},
  };
  for (const auto& k : kasus) {
    json d = dokumen_dasar();
    if (k.dokumen_pid.is_null())
      d.erase("pid");
    else
      d["pid"] = k.dokumen_pid;
    FileLama f;
    f.meta["title"] = "RAB Puskesmas";
    f.meta["app_version"] = "2.4.1";
    f.dokumen(d);
    // Pushed as raw text and not through daftar(), which would turn it into a valid JSON string
    // and hide the broken cases.
    if (k.daftar) f.kv.emplace_back("rab-ahsp-plist", *k.daftar);
    auto h = baca_berkas_lama(f.isi(folder));
    ASSERT_TRUE(h.ok()) << k.nama << ": " << h.pesan();
    EXPECT_EQ(h->total_tercatat, k.total) << k.nama;
    EXPECT_EQ(h->jumlah_proyek, k.jumlah) << k.nama;
    EXPECT_EQ(h->judul, "RAB Puskesmas");
    EXPECT_EQ(h->versi_app, "2.4.1");
    // The reader hands the document over unchanged; trimming, number parsing and defaults belong
    // to the conversion step.
    EXPECT_EQ(h->dokumen, d);
  }
}

TEST_F(Impor, JudulBukanTeksKosong) {
  FileLama f;
  f.dokumen(dokumen_dasar());
  // The untyped column keeps 42 as an integer. A title that is not text reads as empty instead of
  // failing the file, and so does the app version, which this file does not store at all.
  f.sql_tambahan = "INSERT INTO meta VALUES ('title', 42)";
  auto h = baca_berkas_lama(f.isi(folder));
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(h->judul, "");
  EXPECT_EQ(h->versi_app, "");
}

TEST_F(Impor, KunciPenyimpananPerEdisi) {
  const std::pair<const char*, const char*> edisi[] = {
      {"poltevra-project", "rab-ahsp"}, {"poltevra-bm-project", "rab-bm"}, {"poltevra-sda-project", "rab-sda"}};
  for (auto [format, kunci] : edisi) {
    FileLama f;
    f.meta["format"] = format;
    // Every edition's key is present; only the one of the file's own format counts.
    for (auto [_, k] : edisi) f.dokumen({{"pid", k}}, k).daftar({{{"id", k}, {"tot", 1}}, {{"id", "x"}}}, k);
    auto h = baca_berkas_lama(f.isi(folder));
    ASSERT_TRUE(h.ok()) << format << ": " << h.pesan();
    // Each stored document carries its own key as pid, so the pid that comes back tells which of
    // the three rows was read. The lists work alike: the element named after its key holds total 1
    // and is one of two.
    EXPECT_EQ(h->dokumen["pid"], kunci);
    EXPECT_EQ(h->total_tercatat, 1.0);
    EXPECT_EQ(h->jumlah_proyek, 2);
  }
}

TEST_F(Impor, BerkasModeWalTerbaca) {
  const std::string j = folder.berkas("wal.poltevra");
  FileLama f;
  f.dokumen(dokumen_dasar());
  // The journal mode is stored in the database header, so it travels with the bytes even when the
  // file is copied without its side files.
  f.sql_tambahan = "PRAGMA journal_mode = WAL";
  f.tulis(j);
  const std::string isi = baca_berkas(j);
  // Bytes 18 and 19 of the SQLite header are the write and read versions, where 2 stands for WAL.
  // The check proves that the file really is in that mode before the reader is tried on it.
  ASSERT_EQ(isi[18], 2);
  uji::FolderSementara tmp;
  auto h = baca_berkas_lama(isi, tmp.path());
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(h->dokumen["pid"], "p2");
  // Opening a WAL database can create -wal and -shm files next to it, so an empty folder shows
  // that these are removed along with the temporary copy.
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST_F(Impor, FolderSementaraTidakBisaDitulis) {
  FileLama f;
  f.dokumen(dokumen_dasar());
  // The content is good, so only the folder, which does not exist, can make this fail.
  auto h = baca_berkas_lama(f.isi(folder), folder.path() / "tidak-ada");
  ASSERT_FALSE(h.ok());
  // Only the start of the message is compared; the text after the colon is left open.
  EXPECT_EQ(h.pesan().rfind("File tidak bisa dibaca: ", 0), 0u) << h.pesan();
}

// ---------------------------------------------------------------- converting

TEST_F(Impor, KonversiLengkap) {
  // The expected name, unit and component count are taken from the library itself, so the test
  // does not break when the library corrects a name.
  const Pustaka* p = pustaka_sektor("ck");
  ASSERT_TRUE(p);
  const AhspPustaka* galian = cari_ahsp_pustaka(*p, GALIAN);
  ASSERT_TRUE(galian);

  json j = impor(dokumen_dasar());
  const std::string id = j["id"];
  EXPECT_EQ(j["nama"], "Gedung Puskesmas Cibeunying");
  EXPECT_EQ(j["sektor"], "ck");
  EXPECT_EQ(j["jumlah_item"], 2);
  EXPECT_EQ(j["rincian"], json::array());
  // The two unpriced components are M.SEMEN, whose price in the file is 0, and M.PASIR, which has
  // no price row. The second warning counts the one item with a "bv" list, of which only the total
  // volume is carried.
  EXPECT_EQ(j["peringatan"],
            json({"2 komponen belum berharga di file; isi di Harga dasar.",
                  "1 pekerjaan punya rincian (back-up) volume di Poltevra lama; yang dibawa volume totalnya saja."}));

  // The document names only the location, yet the province is expected beside it. The year and the
  // tax come in as the texts "2025" and "11" and must be stored as numbers, and the padded project
  // name must be trimmed.
  EXPECT_EQ(baris("SELECT nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, ppn, rhs, pustaka "
                  "FROM proyek"),
            json::parse(R"([["Gedung Puskesmas Cibeunying", "pemerintah", "ck", "Jawa Barat", "Kota Bandung", null,
                             "Dinas Kesehatan Kota Bandung", 2025, 10.0, 11.0, 0.0, ")" +
                        versi_ck() + R"("]])"));

  // Prices exactly as the file holds them: the library's name where the old one was
  // just the code, the old name where it differs, the library's kind over the old one.
  json harga = baris("SELECT kode, nama, satuan, jenis, harga, otomatis, sumber, kustom FROM harga ORDER BY kode");
  // The source text follows the row's "a" flag and its price: L.01 has the flag and a price, so it
  // gets this text; L.04 has a price only; M.SEMEN has the flag but price 0, so its source stays
  // empty.
  const std::string sumber_acuan = "Dari Poltevra lama (harga acuan × IKK)";
  EXPECT_EQ(harga, json::parse(R"([
    ["L.01", "Pekerja", "OH", "A", 120000.0, 1, ")" + sumber_acuan + R"(", 0],
    ["L.04", "Mandor lapangan", "OH", "A", 175000.0, 0, "Dari Poltevra lama", 0],
    ["M.BATA", "Bata merah lokal", "bh", "B", 900.0, 0, "Dari Poltevra lama", 1],
    ["M.PASIR", "M.PASIR", "", "B", 0.0, 0, "", 1],
    ["M.SEMEN", "Semen portland", "kg", "B", 0.0, 1, "", 1]])"))
      << harga.dump(1);

  // AS.02 is also marked as in use in the document but no item refers to it, so only AS.01 is
  // carried over.
  EXPECT_EQ(baris("SELECT kode, uraian, satuan, divisi, sumber, catatan FROM ahsp WHERE sumber = 'proyek'"),
            json::parse(R"([["AS.01", "Pasangan bata merah 1/2 batu", "m2", "Pekerjaan Dinding", "proyek",
                             "Dari file Poltevra lama"]])"));
  // The order follows the position in the document's component list. An alternative name is kept
  // only where the component has a name of its own, here the pressed brick, and "11,5" becomes
  // 11.5.
  EXPECT_EQ(baris("SELECT urut, kode, koef, nama_alt FROM ahsp_komp WHERE ahsp_kode = 'AS.01' ORDER BY urut"),
            json::parse(R"([[0, "M.BATA", 70.0, "Bata merah press"], [1, "M.SEMEN", 11.5, null],
                            [2, "L.01", 0.3, null], [3, "M.PASIR", 0.043, null]])"));
  // The library analysis comes from the current library, components included.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = '" + std::string(GALIAN) + "'"),
            static_cast<int64_t>(galian->komponen.size()));

  // The excavation item has an empty description in the file and takes the library's text, while
  // the wall keeps the one typed for it. Both take their unit from the analysis.
  EXPECT_EQ(baris("SELECT b.nama, b.urut, i.urut, i.ahsp_kode, i.uraian, i.satuan, i.volume FROM item i "
                  "JOIN bagian b ON b.id = i.bagian_id ORDER BY b.urut, i.urut"),
            json::parse(R"([["Pekerjaan Persiapan", 1.0, 1.0, ")" + std::string(GALIAN) + R"(", ")" + galian->uraian +
                        R"(", ")" + galian->satuan + R"(", 12.5],
                           ["Pekerjaan Dinding", 2.0, 1.0, "AS.01", "Dinding ruang periksa", "m2", 40.5]])"));

  // The answer's totals are those of the estimate.
  auto rab = hitung_rab(db, id);
  ASSERT_TRUE(rab.ok());
  EXPECT_EQ(j["total"], (*rab)["total"]);
  // Looked up with at(), which throws on an unknown code, so the test stops loudly if the library
  // analysis ever gains a component that is not priced here.
  const std::map<std::string, double> harga_sd = {{"L.01", 120000}, {"L.04", 175000}};
  double dasar = 0;
  for (const auto& k : galian->komponen) dasar += k.koef * harga_sd.at(p->sd[k.sd].kode);
  // 70 * 900 = 63000 plus 0.3 * 120000 = 36000 gives 99000; cement and sand add nothing, as they
  // have no price. With 10 percent overhead that is 108900, and times 40.5 it is 4410450.
  const double as01 = 70 * 900 + 0.3 * 120000;
  // Each amount in whole rupiah, PPN the whole-rupiah share of their sum.
  const double sub = std::round(dasar * 1.1 * 12.5) + std::round(as01 * 1.1 * 40.5);
  EXPECT_NEAR(j["total"].get<double>(), sub + std::round(sub * 0.11), 1e-6);
}

// A code the file uses for another resource than the library now holds there
// does not price the library's analyses: the file's row keeps its price under
// a code of its own, the file's own analyses with it; a renamed resource that
// shares a word with the library's name ("Mandor lapangan", "Mandor") keeps its code.
TEST_F(Impor, KodeYangKiniBerartiSumberDayaLainDipisah) {
  json d = dokumen_dasar();
  // Same code, unit and kind as the library's L.04, but a name that shares no word with "Mandor",
  // so the row has to move to a code of its own.
  d["hsd"][1] = {{"k", "L.04"}, {"n", "Tukang batu"}, {"s", "OH"}, {"t", "A"}, {"h", 175000}};
  d["hsd"].push_back({{"k", "L.03"}, {"n", "Pekerja gali"}, {"s", "OH"}, {"t", "A"}, {"h", 110000}});
  d["ahsp"][0]["c"].push_back({{"k", "L.03"}, {"q", 0.5}});
  json j = impor(d);
  json harga = baris("SELECT kode, nama, satuan, harga, kustom FROM harga WHERE kode LIKE 'L.%' ORDER BY kode");
  // L.04 appears twice: the library's row at price 0, because the excavation still needs it, and
  // the file's row at 175000 under the new code. L.03 has no library row, since its only user,
  // AS.01, now points to L.03-lama.
  EXPECT_EQ(harga, json::parse(R"([
    ["L.01", "Pekerja", "OH", 120000.0, 0],
    ["L.03-lama", "Pekerja gali", "OH", 110000.0, 1],
    ["L.04", "Mandor", "OH", 0.0, 0],
    ["L.04-lama", "Tukang batu", "OH", 175000.0, 1]])"))
      << harga.dump(1);
  EXPECT_EQ(baris("SELECT kode FROM ahsp_komp WHERE ahsp_kode = 'AS.01' ORDER BY urut"),
            json::parse(R"([["M.BATA"], ["M.SEMEN"], ["L.01"], ["M.PASIR"], ["L.03-lama"]])"));
  const std::string peringatan = j["peringatan"].dump();
  EXPECT_NE(peringatan.find("2 kode harga di berkas kini berarti sumber daya lain"), std::string::npos) << peringatan;
  // The warnings are searched in their dumped JSON form, where quotation marks are escaped, hence
  // the backslashes in the expected text.
  EXPECT_NE(peringatan.find("L.04 \\\"Tukang batu\\\" (pustaka: \\\"Mandor\\\") \u2192 L.04-lama"), std::string::npos)
      << peringatan;
  // The excavation is priced from its labourer alone and marked incomplete.
  auto rab = hitung_rab(db, j["id"].get<std::string>());
  ASSERT_TRUE(rab.ok());
  const json& galian = (*rab)["bagian"][0]["item"][0];
  EXPECT_EQ(galian["lengkap"], false);
  // The labourer's coefficient is 0.75, so the sum is 0.75 * 120000 = 90000 before overhead. The
  // 10 and 0 are the document's overhead and rounding settings.
  EXPECT_DOUBLE_EQ(galian["hs"].get<double>(), harga_satuan_ahsp(jumlah_komponen(0.75, 120000), 10, 0));
}

// An own analysis already names "L.04-lama" without a price row: the moved
// row takes the next free code, that component stays unpriced as the file
// had it, and the project's total is the file's.
TEST_F(Impor, KodeLamaYangSudahDipakaiKomponenTidakDiambil) {
  json d = dokumen_dasar();
  d["hsd"][1] = {{"k", "L.04"}, {"n", "Tukang batu"}, {"s", "OH"}, {"t", "A"}, {"h", 175000}};
  d["ahsp"][0]["c"].push_back({{"k", "L.04"}, {"q", 0.2}});
  d["ahsp"][0]["c"].push_back({{"k", "L.04-lama"}, {"q", 0.5}});
  json j = impor(d);
  // Three rows must exist: the library's L.04 without a price, L.04-lama as the component the file
  // left unpriced, and the mason under L.04-lama2. Giving the mason the taken code would put a
  // price on a component that had none.
  EXPECT_EQ(baris("SELECT kode, nama, harga FROM harga WHERE kode LIKE 'L.04%' ORDER BY kode"),
            json::parse(R"([["L.04", "Mandor", 0.0], ["L.04-lama", "L.04-lama", 0.0],
                            ["L.04-lama2", "Tukang batu", 175000.0]])"));
  // The component that named L.04 follows the moved row, and the one that already named L.04-lama
  // stays as it is.
  EXPECT_EQ(baris("SELECT kode FROM ahsp_komp WHERE ahsp_kode = 'AS.01' AND kode LIKE 'L.04%' ORDER BY urut"),
            json::parse(R"([["L.04-lama2"], ["L.04-lama"]])"));
  EXPECT_NE(j["peringatan"].dump().find("\u2192 L.04-lama2"), std::string::npos) << j["peringatan"].dump();
  // AS.01 as the file priced it: bricks, labourer and the mason, nothing for L.04-lama.
  auto rab = hitung_rab(db, j["id"].get<std::string>());
  ASSERT_TRUE(rab.ok());
  const json& as01 = (*rab)["bagian"][1]["item"][0];
  // 63000 for bricks, 36000 for the labourer and 0.2 * 175000 = 35000 for the mason make 134000
  // before overhead.
  EXPECT_DOUBLE_EQ(as01["hs"].get<double>(), harga_satuan_ahsp(jumlah_komponen(70, 900) + jumlah_komponen(0.3, 120000) +
                                                                   jumlah_komponen(0.2, 175000),
                                                               10, 0));
}

// The old program let the labourer be named as the user liked: under the
// library's code and unit, each of these is the library's "Pekerja", and the
// library's analyses keep its price.
TEST_F(Impor, SebutanPekerjaLainTetapSumberDayaYangSama) {
  // The names cover synonyms, capitals and a doubled space, which must all compare as the same
  // resource.
  for (const char* nama : {"Buruh", "Tenaga kerja", "TENAGA  KERJA", "pekerja"}) {
    // Starts every name on an empty database; rows left by the name before would change the
    // query's result.
    SetUp();
    json d = dokumen_dasar();
    d["hsd"][0] = {{"k", "L.01"}, {"n", nama}, {"s", "OH"}, {"t", "A"}, {"h", 120000}};
    json j = impor(d);
    // The pattern also matches "L.01-lama", so a single row proves that nothing was split off.
    EXPECT_EQ(baris("SELECT kode, harga FROM harga WHERE kode LIKE 'L.01%'"), json::parse(R"([["L.01", 120000.0]])"))
        << nama;
    EXPECT_EQ(j["peringatan"].dump().find("kini berarti sumber daya lain"), std::string::npos) << nama;
  }
  // Another trade under the labourer's code still parts.
  json d = dokumen_dasar();
  d["hsd"][0] = {{"k", "L.01"}, {"n", "Tukang kayu"}, {"s", "OH"}, {"t", "A"}, {"h", 150000}};
  SetUp();
  impor(d);
  EXPECT_EQ(hitung("SELECT count(*) FROM harga WHERE kode = 'L.01-lama'"), 1);
}

TEST_F(Impor, KodeTakDikenalJadiItemBebas) {
  json d = dokumen_dasar();
  // X.1 is used by two items but counted and listed once in the warning, while each item keeps its
  // own row and volume. An item without a description is called "Pekerjaan", with the code added
  // so that it can be traced.
  d["rab"] = {{{"a", "X.1"}, {"b", "b1"}, {"v", 3}, {"u", "Pagar pengaman"}},
              {{"a", "X.1"}, {"b", "b1"}, {"v", 4}},
              {{"a", "Y.2"}, {"b", "b2"}, {"v", 5}, {"u", "Papan nama proyek"}}};
  json j = impor(d);
  ASSERT_FALSE(j["peringatan"].empty());
  EXPECT_EQ(j["peringatan"][0],
            "2 kode pekerjaan tidak ada di pustaka " + versi_ck() +
                " (X.1, Y.2); dibawa sebagai item bebas Rp 0, sama seperti hitungan Poltevra lama.");
  // The warnings about unpriced components and detailed volumes are gone too, since the items that
  // caused them were replaced.
  EXPECT_EQ(j["peringatan"].size(), 1u) << j["peringatan"];
  EXPECT_EQ(baris("SELECT i.ahsp_kode, i.uraian, i.satuan, i.volume, i.hs_manual, i.jenis_biaya, i.urut, b.nama "
                  "FROM item i JOIN bagian b ON b.id = i.bagian_id ORDER BY b.urut, i.urut"),
            json::parse(R"j([
              [null, "Pagar pengaman (kode X.1 tidak dikenal)", "", 3.0, 0.0, "lain", 1.0, "Pekerjaan Persiapan"],
              [null, "Pekerjaan (kode X.1 tidak dikenal)", "", 4.0, 0.0, "lain", 2.0, "Pekerjaan Persiapan"],
              [null, "Papan nama proyek (kode Y.2 tidak dikenal)", "", 5.0, 0.0, "lain", 1.0,
               "Pekerjaan Dinding"]])j"));
  EXPECT_EQ(j["total"], 0.0);
  EXPECT_EQ(j["jumlah_item"], 3);
  // Nothing uses an analysis, so no price row is written.
  EXPECT_EQ(hitung("SELECT count(*) FROM harga"), 0);
}

TEST_F(Impor, VersiPustaka) {
  const std::string catatan_versi = "Berkas memakai pustaka AHSP SE47-2026-r4; versi ini memakai " + versi_ck() +
                                    ". Koefisien AHSP PUPR dibaca dari pustaka " + versi_ck() +
                                    " (perbaikan nama/satuan), harga dasar tetap persis dari berkas.";
  json d = dokumen_dasar();
  // An earlier tag of the same field: the file opens, its coefficients come from today's library
  // and its prices from the file, and the last warning says so.
  d["dbv"] = "SE47-2026-r4";
  json j = impor(d);
  EXPECT_EQ(j["sektor"], "ck");
  EXPECT_EQ(j["peringatan"].back(), catatan_versi);

  json sekarang = impor(dokumen_dasar());
  // A search from position 0 that does not give 0 means the text does not start with these words;
  // a file on the current library gets no such note.
  for (const auto& w : sekarang["peringatan"]) EXPECT_NE(w.get<std::string>().rfind("Berkas memakai", 0), 0u);

}

// A file made on another field's library is refused, naming both editions,
// and writes nothing; in its own edition it opens.
TEST_F(Impor, PustakaBidangLainDitolak) {
  struct Kasus {
    const char* edisi;
    std::string dbv;
    const char* nama_berkas;
  };
  // Both today's tags and older ones are refused when they belong to another field, so the owner
  // of a tag must be known even when the tag is no longer current.
  const Kasus kasus[] = {
      {"ck", versi_pustaka_sektor("bm").value_or("?"), "Poltevra Bina Marga"},
      {"ck", "SDA-SE47-2026-r6", "Poltevra Sumber Daya Air"},
      {"bm", versi_ck(), "Poltevra Cipta Karya"},
      {"sda", "BM-2026.2", "Poltevra Bina Marga"},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(std::string(k.edisi) + " " + k.dbv);
    auto kerja = buat_basis_kerja(*edisi_dari_kode(k.edisi));
    ASSERT_TRUE(kerja.ok()) << kerja.pesan();
    db = std::move(*kerja);
    json d = dokumen_dasar();
    d["dbv"] = k.dbv;
    EXPECT_EQ(impor_gagal(d), "Berkas ini memakai pustaka AHSP " + k.dbv + " milik " + k.nama_berkas +
                                  ", sedangkan aplikasi ini " + edisi_dari_kode(k.edisi)->nama +
                                  ". Buka dengan aplikasi " + k.nama_berkas + ".");
    // The refusal has to come before the first insert, or the fresh working database would be left
    // with half a project.
    EXPECT_EQ(hitung("SELECT count(*) FROM proyek"), 0);
  }
  // The same road tag that the building edition refused above is accepted once the working
  // database is of the road edition.
  auto jalan = buat_basis_kerja(*edisi_dari_kode("bm"));
  ASSERT_TRUE(jalan.ok()) << jalan.pesan();
  db = std::move(*jalan);
  json d = dokumen_dasar();
  d["dbv"] = versi_pustaka_sektor("bm").value_or("?");
  d["rab"] = json::array();
  EXPECT_EQ(impor(d)["sektor"], "bm");
}

// Every tag an earlier release or a 2.x file carried opens in its field, on
// today's library of that field, and says so.
TEST_F(Impor, VersiPustakaLamaTiapBidang) {
  // The prefix alone does not tell the field: SE47-2026-r3 belongs to water works while r4 to r7
  // with the same prefix belong to building works. Keep the full tags when adding one.
  const std::pair<std::string, std::string> kasus[] = {
      {"BM-2026.2", "bm"},       {"BM-2026.3", "bm"},        {"BM-2026.4", "bm"},
      {"SE182-2025-r1", "ck"},
      {"SE47-2026-r4", "ck"},    {"SE47-2026-r5", "ck"},     {"SE47-2026-r6", "ck"},
      {"SE47-2026-r7", "ck"},
      {"SE47-2026-r3", "sda"},
      {"SDA-SE47-2026-r3", "sda"}, {"SDA-SE47-2026-r4", "sda"}, {"SDA-SE47-2026-r5", "sda"},
      {"SDA-SE47-2026-r6", "sda"}, {"SDA-SE47-2026-r7", "sda"},
  };
  for (const auto& [dbv, sektor] : kasus) {
    SCOPED_TRACE(dbv);
    auto kerja = buat_basis_kerja(*edisi_dari_kode(sektor));
    ASSERT_TRUE(kerja.ok()) << kerja.pesan();
    db = std::move(*kerja);
    const std::string kini = versi_pustaka_sektor(sektor).value_or("?");
    // Guards the table itself: a tag equal to the current one would give no version note, and the
    // check of the last warning would then fail for a confusing reason.
    ASSERT_NE(kini, dbv);
    json d = dokumen_dasar();
    d["dbv"] = dbv;
    json j = impor(d);
    EXPECT_EQ(j["sektor"], sektor);
    ASSERT_FALSE(j["peringatan"].empty());
    EXPECT_EQ(j["peringatan"].back(), "Berkas memakai pustaka AHSP " + dbv + "; versi ini memakai " + kini +
                                          ". Koefisien AHSP PUPR dibaca dari pustaka " + kini +
                                          " (perbaikan nama/satuan), harga dasar tetap persis dari berkas.");
  }
}

TEST_F(Impor, VersiPustakaTakDikenalTidakMenulisApaPun) {
  // A null stands for a document without the tag. An absent tag and one that is a number both read
  // as empty text, which the message then shows between the quotation marks.
  const std::pair<json, std::string> kasus[] = {
      {nullptr, "Pustaka AHSP \"\" di file ini belum dikenal aplikasi ini."},
      {"SE47-2099", "Pustaka AHSP \"SE47-2099\" di file ini belum dikenal aplikasi ini."},
      {7, "Pustaka AHSP \"\" di file ini belum dikenal aplikasi ini."},
  };
  for (const auto& [dbv, pesan] : kasus) {
    json d = dokumen_dasar();
    if (dbv.is_null())
      d.erase("dbv");
    else
      d["dbv"] = dbv;
    EXPECT_EQ(impor_gagal(d), pesan);
  }
  // A document that is an array and not an object has no tag to read, so it ends in the same
  // refusal as an empty one.
  EXPECT_EQ(impor_gagal(json::array()), "Pustaka AHSP \"\" di file ini belum dikenal aplikasi ini.");
  EXPECT_EQ(hitung("SELECT count(*) FROM proyek"), 0);
}

TEST_F(Impor, AnalisaSendiri) {
  json d = dokumen_dasar();
  // The field "u" decides whether an own analysis counts: true or a non-zero integer that fits, so
  // -3 counts but 1.0 and "1" do not. Of two with the same code the first wins, and a blank code
  // is dropped.
  d["ahsp"] = {
      // A library code: the library analysis serves instead.
      {{"k", GALIAN}, {"u", true}, {"n", "Galian versi sendiri"}, {"s", "m3"}, {"c", {{{"k", "L.99"}, {"q", 9}}}}},
      {{"k", "AS.01"}, {"u", 1}, {"n", "Yang pertama"}, {"s", "m2"}, {"c", {{{"k", "M.BATA"}, {"q", 1}}}}},
      {{"k", "AS.01"}, {"u", 1}, {"n", "Yang kedua"}, {"s", "m2"}, {"c", {{{"k", "M.KEDUA"}, {"q", 1}}}}},
      // Not in use: false, 0, a real, a text, an integer beyond 64 bits, missing.
      {{"k", "AS.03"}, {"u", false}},
      {{"k", "AS.04"}, {"u", 0}},
      {{"k", "AS.05"}, {"u", 1.0}},
      {{"k", "AS.06"}, {"u", "1"}},
      {{"k", "AS.07"}, {"u", 18446744073709551615ull}},
      {{"k", "AS.08"}},
      {{"k", "  "}, {"u", 1}},
      {{"k", "AS.09"}, {"u", -3}, {"n", "Dipakai dengan u negatif"}, {"c", {"bukan objek", {{"q", 2}}}}},
  };
  // AS.05 is listed here although its "u" is 1.0. As that does not count as in use, the item must
  // fall back to a free item with an unknown code.
  d["rab"] = {{{"a", GALIAN}, {"b", "b1"}, {"v", 1}},
              {{"a", "AS.01"}, {"b", "b1"}, {"v", 1}},
              {{"a", "AS.09"}, {"b", "b1"}, {"v", 1}},
              {{"a", "AS.05"}, {"b", "b1"}, {"v", 1}}};
  json j = impor(d);
  EXPECT_EQ(j["peringatan"][0], "Analisa buatan sendiri " + std::string(GALIAN) +
                                    " memakai kode AHSP PUPR; seperti di Poltevra lama, yang dipakai AHSP PUPR.");
  EXPECT_EQ(baris("SELECT kode, uraian FROM ahsp WHERE sumber = 'proyek' ORDER BY kode"),
            json::parse(R"([["AS.01", "Yang pertama"], ["AS.09", "Dipakai dengan u negatif"]])"));
  // L.99 belongs only to the own analysis that the library replaces, and M.KEDUA only to the
  // duplicate, so neither may leave a price row behind.
  EXPECT_EQ(hitung("SELECT count(*) FROM harga WHERE kode IN ('L.99', 'M.KEDUA')"), 0);
  // Components that are not objects keep their place with an empty code.
  EXPECT_EQ(baris("SELECT urut, kode, koef FROM ahsp_komp WHERE ahsp_kode = 'AS.09' ORDER BY urut"),
            json::parse(R"([[0, "", 0.0], [1, "", 2.0]])"));
  // Both components of AS.09 have an empty code and share one price row under it, with kind B as
  // the default.
  EXPECT_EQ(baris("SELECT kode, nama, jenis, kustom FROM harga WHERE kode = ''"), json::parse(R"([["", "", "B", 1]])"));
  EXPECT_EQ(baris("SELECT uraian FROM item WHERE ahsp_kode IS NULL"),
            json::parse(R"j([["Pekerjaan (kode AS.05 tidak dikenal)"]])j"));
}

TEST_F(Impor, LokasiDanDataProyek) {
  struct Kasus {
    json set;
    json kolom;  // nama, lokasi, ikk, tahun
    bool peringatan_lokasi;
  };
  // The factor "ikk" is taken from the file only for the location "_lain", and 0 counts as not
  // given. An unknown place leaves the location empty with a warning. The year must be a whole
  // number after trimming: "+2026" is read, "2025.0" and "-" give null.
  const std::vector<Kasus> kasus = {
      {{{"loc", "_lain"}, {"ikk", 1.25}}, {"Proyek dari Poltevra", "", 1.25, nullptr}, false},
      {{{"loc", "_lain"}, {"ikk", 0}}, {"Proyek dari Poltevra", "", nullptr, nullptr}, false},
      {{{"loc", "_lain"}, {"ikk", "1,1"}, {"proyek", " \t "}}, {"Proyek dari Poltevra", "", 1.1, nullptr}, false},
      {{{"loc", "Kota Atlantis"}, {"ta", 2024}}, {"Proyek dari Poltevra", "", nullptr, nullptr}, true},
      {{{"loc", ""}, {"ta", " 2023 "}}, {"Proyek dari Poltevra", "", nullptr, 2023}, false},
      {{{"loc", " Kota Bandung "}, {"ta", "+2026"}}, {"Proyek dari Poltevra", "Kota Bandung", nullptr, 2026}, false},
      {{{"ta", "2025.0"}, {"proyek", "Jalan Lingkar"}}, {"Jalan Lingkar", "", nullptr, nullptr}, false},
      {{{"ta", "-"}}, {"Proyek dari Poltevra", "", nullptr, nullptr}, false},
  };
  for (const auto& k : kasus) {
    // A new database for each case, since the query below looks only at the first project row.
    auto kerja = buat_basis_kerja(*edisi_dari_kode("ck"));
    ASSERT_TRUE(kerja.ok());
    db = std::move(*kerja);
    json d = dokumen_dasar();
    d["set"] = k.set;
    json j = impor(d);
    EXPECT_EQ(baris("SELECT nama, lokasi, ikk, tahun FROM proyek")[0], k.kolom) << k.set;
    const std::string lokasi = "Lokasi \"Kota Atlantis\" tidak ada di daftar IKK; isi lokasi di Data proyek.";
    // Other warnings may be present, so the location warning is looked for in its fixed place at
    // the front, after checking that the list is not empty.
    EXPECT_EQ(j["peringatan"].size() > 0 && j["peringatan"][0] == lokasi, k.peringatan_lokasi) << k.set;
  }
  // Without settings every field reads empty or 0.
  EXPECT_EQ(baris("SELECT oh, ppn, rhs, pemilik FROM proyek"), json::parse(R"([[0.0, 0.0, 0.0, ""]])"));
}

TEST_F(Impor, Bagian) {
  struct Kasus {
    const char* nama;
    json bag;
    json rab;
    json bagian_item;  // section name of each item in bill order
    json semua_bagian;
    std::optional<std::string> peringatan;
  };
  // The code "X" is in no library, so every item becomes a free item and only its section matters.
  // An item whose section is unknown or not given goes to the first one; with no sections at all,
  // one named "Pekerjaan" is made. In the duplicate-id case "Lama" stays, without items and
  // without a warning.
  const std::vector<Kasus> kasus = {
      {"item tanpa bagian ke bagian pertama",
       {{{"id", "b1"}, {"n", "Persiapan"}}, {{"id", "b2"}, {"n", "Struktur"}}, {{"id", "b3"}, {"n", "Atap"}}},
       {{{"a", "X"}, {"b", "b2"}}, {{"a", "X"}, {"b", "hilang"}}, {{"a", "X"}}},
       {"Struktur", "Persiapan", "Persiapan"},
       {"Persiapan", "Struktur"},
       "1 bagian pekerjaan kosong di Poltevra lama tidak dibawa."},
      {"tanpa bagian sama sekali", json::array(), {{{"a", "X"}, {"b", "b1"}}, {{"a", "X"}, {"b", "b2"}}},
       {"Pekerjaan", "Pekerjaan"}, {"Pekerjaan"}, std::nullopt},
      {"bagian tanpa nama dan bagian kosong",
       {{{"id", "b1"}}, {{"id", "b2"}, {"n", "Kosong"}}, {{"id", "b3"}, {"n", "Kosong juga"}}},
       {{{"a", "X"}, {"b", "b1"}}},
       {"Pekerjaan"},
       {"Pekerjaan"},
       "2 bagian pekerjaan kosong di Poltevra lama tidak dibawa."},
      // A later element with the same id takes the mapping over.
      {"id kembar",
       {{{"id", "b1"}, {"n", "Lama"}}, {{"id", "b1"}, {"n", "Baru"}}},
       {{{"a", "X"}, {"b", "b1"}}},
       {"Baru"},
       {"Lama", "Baru"},
       std::nullopt},
  };
  for (const auto& k : kasus) {
    auto kerja = buat_basis_kerja(*edisi_dari_kode("ck"));
    ASSERT_TRUE(kerja.ok());
    db = std::move(*kerja);
    json d = dokumen_dasar();
    d["bag"] = k.bag;
    d["rab"] = k.rab;
    json j = impor(d);
    json item = json::array();
    // Ordered by insertion, which follows the document's item list, because that is how the
    // expected names are written.
    for (const auto& r : baris("SELECT b.nama FROM item i JOIN bagian b ON b.id = i.bagian_id ORDER BY i.rowid"))
      item.push_back(r[0]);
    EXPECT_EQ(item, k.bagian_item) << k.nama;
    json bagian = json::array();
    for (const auto& r : baris("SELECT nama FROM bagian ORDER BY urut")) bagian.push_back(r[0]);
    EXPECT_EQ(bagian, k.semua_bagian) << k.nama;
    bool ada = false;
    // Looks for the expected text anywhere in the list, as the unknown code "X" adds a warning of
    // its own.
    for (const auto& w : j["peringatan"]) ada = ada || (k.peringatan && w == *k.peringatan);
    EXPECT_EQ(ada, k.peringatan.has_value()) << k.nama << j["peringatan"];
  }
}

// An own analysis whose components are the lump-sum components the breakdowns price.
json dokumen_rincian() {
  json d = dokumen_dasar();
  // SMKK must stay the first component: a case in RincianDilewati removes it by position.
  d["ahsp"] = {{{"k", "AS.LS"},
                {"u", 1},
                {"n", "Biaya umum"},
                {"s", "ls"},
                {"c", {{{"k", "SMKK"}, {"q", 1}}, {{"k", "LS.1.10"}, {"q", 1}}, {{"k", "LS.1.2"}, {"q", 1}}}}}};
  d["hsd"] = {{{"k", "SMKK"}, {"n", "Biaya penerapan SMKK"}, {"s", "ls"}, {"h", 2500000}},
              {{"k", "LS.1.10"}, {"n", "Mobilisasi alat berat"}, {"s", "ls"}, {"h", 7000000}},
              {{"k", "LS.1.2"}, {"n", "Mobilisasi"}, {"s", "ls"}, {"h", 3000000}}};
  d["rab"] = {{{"a", "AS.LS"}, {"b", "b1"}, {"v", 1}}};
  // A row is index, description, unit, volume and unit price. It is kept only if the index is an
  // integer of 0 or more and all five values are present; extra values are ignored. Of these eight
  // rows, the ones with index 0, 2 and 11 remain.
  d["set"]["smkk"] = {{"on", true},
                      {"rows",
                       {{0, "Pembuatan RKK", "ls", 1, 1500000},
                        {2, " Helm pelindung ", "bh", 10, 100000},
                        {"2", "Indeks teks dilewati", "bh", 1, 1},
                        {-1, "Indeks negatif dilewati", "bh", 1, 1},
                        {2.0, "Indeks pecahan dilewati", "bh", 1, 1},
                        {3, "Terlalu pendek"},
                        "bukan larik",
                        {11, "Papan informasi K3", "bh", "2", "250.000", "lebih"}}}};
  // The rows add up to 2 * 2500000 + 2000000 = 7000000, the price that the file holds for LS.1.10.
  d["set"]["mob"] = {
      {"rows", {{1, "Mobilisasi excavator", "unit", 2, 2500000}, {7, "Demobilisasi", "ls", 1, 2000000}}}};
  // Names the components that may carry the mobilisation rows. LS.1.9 is not a component of the
  // analysis, so LS.1.10 is the one to be used; LS.1.2 serves when this map is absent or empty.
  d["set"]["sa"] = {{"LS.1.9", 1}, {"LS.1.10", 1}};
  return d;
}

TEST_F(Impor, RincianSmkkDanMobilisasi) {
  json j = impor(dokumen_rincian());
  // Rows are renumbered from 0 after the skipped ones are left out, so the one with index 11 gets
  // order 2. An index beyond the known headings is named by its number plus one: 11 gives
  // "Komponen 12" and 7 gives "Kelompok 8".
  EXPECT_EQ(baris("SELECT kode, urut, kelompok, uraian, satuan, volume, harga FROM harga_rincian ORDER BY kode, urut"),
            json::parse(R"j([
      ["LS.1.10", 0, "Mobilisasi peralatan", "Mobilisasi excavator", "unit", 2.0, 2500000.0],
      ["LS.1.10", 1, "Kelompok 8", "Demobilisasi", "ls", 1.0, 2000000.0],
      ["SMKK", 0, "Penyiapan dokumen penerapan SMKK", "Pembuatan RKK", "ls", 1.0, 1500000.0],
      ["SMKK", 1, "Alat pelindung kerja (APK) dan alat pelindung diri (APD)", "Helm pelindung", "bh", 10.0, 100000.0],
      ["SMKK", 2, "Komponen 12", "Papan informasi K3", "bh", 2.0, 250000.0]])j"));
  EXPECT_EQ(baris("SELECT kode, judul, termasuk_bu FROM harga_rincian_atur ORDER BY kode"),
            json::parse(R"([["LS.1.10", "Rincian mobilisasi", 0], ["SMKK", "Rincian biaya penerapan SMKK", 1]])"));
  // The base prices stay those of the file.
  EXPECT_EQ(baris("SELECT kode, harga, sumber FROM harga ORDER BY kode"),
            json::parse(R"([["LS.1.10", 7000000.0, "Dari Poltevra lama"], ["LS.1.2", 3000000.0, "Dari Poltevra lama"],
                            ["SMKK", 2500000.0, "Dari Poltevra lama"]])"));
  // Only the mobilisation breakdown is reported in the answer, although the SMKK rows are stored
  // too. Those add up to 3000000, while the file's SMKK price is 2500000 and stays so.
  EXPECT_EQ(j["rincian"],
            json::parse(R"([{"baris": 2, "judul": "Rincian mobilisasi", "kode": "LS.1.10", "total": 7000000.0}])"));
}

TEST_F(Impor, RincianDilewati) {
  struct Kasus {
    const char* nama;
    std::function<void(json&)> ubah;
    json kode;  // codes that end up with breakdown rows
  };
  // The cases cover the ways a breakdown falls away: the plan is switched off, its data has
  // another shape, its component is in no used analysis, or all its rows are skipped. One
  // breakdown dropping out must not take the other with it.
  const std::vector<Kasus> kasus = {
      {"smkk dimatikan", [](json& d) { d["set"]["smkk"]["on"] = false; }, {"LS.1.10"}},
      // Only the boolean false switches the plan off.
      {"on bukan boolean", [](json& d) { d["set"]["smkk"]["on"] = 0; }, {"LS.1.10", "SMKK"}},
      {"smkk bukan objek", [](json& d) { d["set"]["smkk"] = json::array(); }, {"LS.1.10"}},
      {"tanpa sa memakai LS.1.2", [](json& d) { d["set"].erase("sa"); }, {"LS.1.2", "SMKK"}},
      {"sa kosong memakai LS.1.2", [](json& d) { d["set"]["sa"] = json::object(); }, {"LS.1.2", "SMKK"}},
      {"sa ke komponen tanpa harga", [](json& d) { d["set"]["sa"] = {{"LS.9", 1}}; }, {"SMKK"}},
      {"mob bukan larik", [](json& d) { d["set"]["mob"]["rows"] = {{"a", 1}}; }, {"SMKK"}},
      {"tanpa komponen SMKK di analisa",
       [](json& d) { d["ahsp"][0]["c"].erase(0); },
       {"LS.1.10"}},
      {"baris kosong tidak menulis", [](json& d) { d["set"]["smkk"]["rows"] = {{"2", "x", "ls", 1, 1}}; },
       {"LS.1.10"}},
  };
  for (const auto& k : kasus) {
    auto kerja = buat_basis_kerja(*edisi_dari_kode("ck"));
    ASSERT_TRUE(kerja.ok());
    db = std::move(*kerja);
    json d = dokumen_rincian();
    k.ubah(d);
    impor(d);
    json kode = json::array();
    for (const auto& r : baris("SELECT DISTINCT kode FROM harga_rincian ORDER BY kode")) kode.push_back(r[0]);
    EXPECT_EQ(kode, k.kode) << k.nama;
    // The settings table must have one row for each code with a breakdown, so a plan whose rows
    // were all skipped leaves no heading without lines.
    EXPECT_EQ(hitung("SELECT count(*) FROM harga_rincian_atur"), static_cast<int64_t>(k.kode.size())) << k.nama;
  }
}

// A 2.x file whose volumes or prices no estimate can hold opens with the
// line named, rather than with a nonsense total or not at all.
TEST_F(Impor, AngkaMustahilDisebutSaatDibuka) {
  // Each case changes one number, addressed by position in the base document. The huge values are
  // still finite, so they get through JSON and are caught by the limit on the amount.
  const std::pair<std::function<void(json&)>, std::string> kasus[] = {
      {[](json& d) { d["rab"][1]["v"] = -5; }, "volume pekerjaan \"Dinding ruang periksa\" tidak boleh negatif."},
      {[](json& d) { d["rab"][1]["v"] = 1e308; },
       "volume pekerjaan \"Dinding ruang periksa\" terlalu besar (paling besar 1.000.000.000.000)."},
      {[](json& d) { d["hsd"][2]["h"] = -1e308; }, "harga komponen \"Bata merah lokal\" tidak boleh negatif."},
  };
  int n = 0;
  for (const auto& [ubah, pesan] : kasus) {
    json d = dokumen_dasar();
    ubah(d);
    const std::string jalur = folder.berkas("mustahil-" + std::to_string(++n) + ".poltevra");
    FileLama().dokumen(d).tulis(jalur);
    // Goes through berkas_buka, because the scan for impossible values belongs to opening a file.
    // Opening succeeds; the bad value is only reported, so that the user can correct it.
    auto h = berkas_buka(*edisi_dari_kode("ck"), jalur);
    ASSERT_TRUE(h.ok()) << h.pesan();
    // Exactly one entry: the good values beside it must not be reported.
    ASSERT_EQ(h->nilai_cacat.size(), 1u) << d["rab"].dump();
    EXPECT_EQ(h->nilai_cacat[0].pesan, pesan);
  }
}

// Project settings of an old file outside the limits every other way in
// applies take the default, with a warning, instead of a nonsense total.
TEST_F(Impor, PengaturanProyekDiluarBatasMemakaiBawaan) {
  json d = dokumen_dasar();
  // Text that is no number, a negative and an enormous value are one kind of bad setting each.
  // They must become the defaults 11, 10 and 0, unlike settings that are absent, which the
  // conversion reads as 0.
  d["set"]["ppn"] = "abc";
  d["set"]["oh"] = -50;
  d["set"]["rhs"] = 1e300;
  const std::string jalur = folder.berkas("pengaturan.poltevra");
  FileLama().dokumen(d).tulis(jalur);
  auto h = berkas_buka(*edisi_dari_kode("ck"), jalur);
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(uji::baris_teks(h->koneksi, "SELECT oh || ' ' || ppn || ' ' || rhs FROM proyek"), "10.0 11.0 0.0");
  // The warnings belong to the 2.x origin of the open project; std::get throws if the file was
  // taken for another kind.
  const auto& peringatan = std::get<AsalVersi2>(h->asal).peringatan;
  for (const char* kata : {"PPN di berkas lama (abc)", "Overhead di berkas lama (-50)", "Pembulatan harga satuan di berkas lama"}) {
    EXPECT_TRUE(std::any_of(peringatan.begin(), peringatan.end(), [&](const std::string& p) { return p.starts_with(kata); }))
        << kata;
  }
}

TEST_F(Impor, DokumenAnehTidakMerusak) {
  // Every field in another shape than the old program wrote: converted with defaults, never a crash.
  const json aneh[] = {
      {{"dbv", versi_ck()}},
      {{"dbv", versi_ck()}, {"set", "bukan objek"}, {"hsd", {1, "x", nullptr}}, {"ahsp", {{"k", 5}}},
       {"bag", {"b1", {{"id", 5}}}}, {"rab", {1, nullptr, {{"a", {1}}, {"v", {{"x", 1}}}, {"bv", "x"}}}}, {"buy", 3}},
      {{"dbv", " " + versi_ck() + " "}, {"rab", {{{"a", GALIAN}, {"v", "bukan angka"}, {"u", 12}}}},
       {"hsd", {{{"k", "L.01"}, {"h", {1}}, {"a", "1"}}}}},
  };
  for (const auto& d : aneh) {
    auto kerja = buat_basis_kerja(*edisi_dari_kode("ck"));
    ASSERT_TRUE(kerja.ok());
    db = std::move(*kerja);
    json j = impor(d);
    EXPECT_TRUE(j["id"].is_string()) << d;
    // The settings step gets the same odd document, including one where "buy" is a number,
    // together with the code map from the first step.
    EXPECT_TRUE(impor_atur_lama(db, d, j["dipisah"]).ok()) << d;
  }
  // Reads the database of the last document. Its tag is padded with blanks and still accepted; a
  // volume that is no number becomes 0, and a description that is a number is ignored in favour of
  // the library's.
  const std::string uraian_galian = cari_ahsp_pustaka(*pustaka_sektor("ck"), GALIAN)->uraian;
  EXPECT_EQ(baris("SELECT uraian, volume FROM item"), json::array({json::array({uraian_galian, 0.0})}));
  // The price is an array and reads as 0. The flag "a" is the text "1", not a number, so the price
  // does not count as automatic.
  EXPECT_EQ(baris("SELECT harga, otomatis FROM harga WHERE kode = 'L.01'"), json::parse("[[0.0, 0]]"));
}

TEST_F(Impor, PengaturanBelanja) {
  json d = dokumen_dasar();
  // One value of each kind: 50 is kept, "5,5" reads as 5.5, while "abc", 0 and -4 are no usable
  // amounts and fall back to the defaults 50, 12 and 4. The unknown name "lain" is dropped and
  // "cat", which is not given, takes 5.
  d["set"]["bo"] = {{"rit", 50}, {"sak", "abc"}, {"lk", "5,5"}, {"lb", 0}, {"lp", -4}, {"lain", 9}};
  d["buy"] = {{"M.SEMEN", {{"o", "_c"}, {"u", "zak"}, {"z", 40}}}, {"M.PASIR", {{"sf", 5}}}, {"L.04", {{"sf", 2}}}};
  // L.04 is another trade in the file than the library's: its row moves, and its choices with it.
  d["hsd"][1] = {{"k", "L.04"}, {"n", "Tukang batu"}, {"s", "OH"}, {"t", "A"}, {"h", 175000}};
  json j = impor(d);
  EXPECT_EQ(j["dipisah"], json({{"L.04", "L.04-lama"}}));
  // Has to follow impor_proyek_lama, whose "dipisah" map tells that the choices stored for L.04
  // now belong to L.04-lama. With an empty map they would stay with the library's resource.
  ASSERT_TRUE(impor_atur_lama(db, d, j["dipisah"]).ok());
  EXPECT_EQ(baris("SELECT k, v FROM meta WHERE k LIKE 'belanja.%' ORDER BY k"),
            json::array(
                {json::array({"belanja.atur", R"({"cat":5.0,"lb":12.0,"lk":5.5,"lp":4.0,"rit":50.0,"sak":50.0})"}),
                 json::array({"belanja.baris",
                              R"({"L.04-lama":{"sf":2},"M.PASIR":{"sf":5},"M.SEMEN":{"o":"_c","u":"zak","z":40}})"})}));

  // No settings object and an empty row object write nothing.
  auto kerja = buat_basis_kerja(*edisi_dari_kode("ck"));
  ASSERT_TRUE(kerja.ok());
  db = std::move(*kerja);
  // Text in place of the settings object counts as no settings, so no row is written and not a row
  // of defaults.
  d["set"]["bo"] = "7";
  d["buy"] = json::object();
  ASSERT_TRUE(impor_atur_lama(db, d, json::object()).ok());
  EXPECT_EQ(hitung("SELECT count(*) FROM meta WHERE k LIKE 'belanja.%'"), 0);
}

TEST(AturBelanja, BawaanDanNilaiTersimpan) {
  const AturBelanja bawaan;
  // Anything that is not an object, and an object without values, must give the defaults. Both
  // sides are compared in written form, which covers all fields at once.
  for (const json& v : {json(nullptr), json::array({1, 2}), json("rit"), json::object()}) {
    AturBelanja a = baca_atur_belanja(v);
    EXPECT_EQ(tulis_atur_belanja(a), tulis_atur_belanja(bawaan)) << v;
  }
  EXPECT_EQ(json_ringkas(tulis_atur_belanja(bawaan)),
            R"({"cat":5.0,"lb":12.0,"lk":4.0,"lp":4.0,"rit":7.0,"sak":50.0})");
  // A stored value above the limits of the settings operation is used as it is.
  AturBelanja a = baca_atur_belanja({{"rit", 50}, {"sak", "40"}, {"cat", "2,5"}, {"lp", "abc"}, {"lk", true}});
  EXPECT_EQ(a.rit, 50);
  EXPECT_EQ(a.sak, 40);
  EXPECT_EQ(a.cat, 2.5);
  EXPECT_EQ(a.lp, 4);
  EXPECT_EQ(a.lk, 4);
}

// ---------------------------------------------------------------- "impor.poltevra"

class ImporOperasi : public Impor {
 protected:
  // The operation receives the file as base64 text inside JSON. Repeated calls in one test import
  // into the same database, so projects pile up there.
  HasilOperasi panggil(const FileLama& f) {
    return jalankan_operasi(db, "impor.poltevra", {{"isi", base64_kode(f.isi(folder))}});
  }
};

TEST_F(ImporOperasi, TotalTercatatDibandingkan) {
  FileLama awal;
  awal.dokumen(dokumen_dasar());
  auto h = panggil(awal);
  ASSERT_TRUE(h.ok()) << h.pesan();
  // The total is taken from a first import and used as the reference below, so the test holds
  // whatever the library's coefficients are.
  const double total = (*h)["total"];
  EXPECT_GT(total, 0);
  // Without a project list there is nothing to compare with, so the answer is null and not false.
  EXPECT_EQ((*h)["tercatat"], nullptr);
  EXPECT_EQ((*h)["cocok"], nullptr);
  EXPECT_EQ((*h)["versi_app"], "");
  EXPECT_EQ((*h)["judul_file"], "");

  // The difference is allowed in both directions but must stay below a hundredth of a rupiah:
  // 0.004 still matches, 0.01 does not.
  const std::pair<double, bool> kasus[] = {{0, true}, {0.004, true}, {-0.004, true}, {0.01, false}, {-0.011, false},
                                           {1000, false}};
  for (auto [selisih, cocok] : kasus) {
    FileLama f;
    f.meta["title"] = "Puskesmas";
    f.meta["app_version"] = "2.3.0";
    f.dokumen(dokumen_dasar()).daftar({{{"id", "p2"}, {"tot", total + selisih}}});
    auto j = panggil(f);
    ASSERT_TRUE(j.ok()) << j.pesan();
    EXPECT_EQ((*j)["tercatat"], total + selisih);
    EXPECT_EQ((*j)["cocok"], cocok) << selisih;
    EXPECT_EQ((*j)["versi_app"], "2.3.0");
    EXPECT_EQ((*j)["judul_file"], "Puskesmas");
  }
}

TEST_F(ImporOperasi, BanyakProyekDanKegagalan) {
  FileLama f;
  f.dokumen(dokumen_dasar()).daftar({{{"id", "p1"}}, {{"id", "p2"}}, {{"id", "p3"}}});
  auto h = panggil(f);
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ((*h)["peringatan"].back(), "File berisi 3 proyek; yang dibuka hanya proyek yang terakhir aktif.");

  const std::string jumlah_baris =
      "SELECT (SELECT count(*) FROM proyek), (SELECT count(*) FROM bagian), (SELECT count(*) FROM harga), "
      "(SELECT count(*) FROM ahsp)";
  // Taken after one successful import, so the comparison at the end shows both that the failed one
  // left nothing and that the earlier project survived.
  const json sebelum = baris(jumlah_baris);
  const std::pair<json, const char*> kasus[] = {
      {json::object(), "Isi file wajib diisi."},
      {{{"isi", "   "}}, "Isi file wajib diisi."},
      {{{"isi", "bukan base64!"}}, "Isi file tidak valid."},
      {{{"isi", base64_kode("SQLite format 3")}}, PESAN_BUKAN},
  };
  for (const auto& [args, pesan] : kasus) {
    auto g = jalankan_operasi(db, "impor.poltevra", args);
    ASSERT_FALSE(g.ok()) << args;
    EXPECT_EQ(g.pesan(), pesan);
  }
  // A conversion that fails part-way leaves nothing behind.
  json d = dokumen_dasar();
  d["bag"] = {{{"id", "b1"}, {"n", "Persiapan"}}};
  FileLama gagal_sebagian;
  gagal_sebagian.dokumen(d);
  // Placed in the working database and not in the file. It makes the conversion break once it
  // reaches the items, which tests that everything written before is rolled back.
  uji::exec(db, "CREATE TRIGGER tolak BEFORE INSERT ON item BEGIN SELECT RAISE(ABORT, 'item ditolak'); END");
  auto g = panggil(gagal_sebagian);
  ASSERT_FALSE(g.ok());
  EXPECT_EQ(g.pesan(), "Galat database: item ditolak");
  EXPECT_EQ(baris(jumlah_baris), sebelum);
}

TEST(ImporTabel, DitolakPembungkus) {
  EXPECT_TRUE(operasi_terdaftar("impor.poltevra"));
  const InfoOperasi* info = cari_operasi("impor.poltevra");
  ASSERT_TRUE(info);
  // The operation is in the table but marked as refused, while the tests above reach it by calling
  // jalankan_operasi directly.
  EXPECT_EQ(info->sifat, SifatOperasi::ditolak);
}

// ---------------------------------------------------------------- "berkas.buka"

class BukaLama : public ::testing::Test {
 protected:
  // Declared before the session state, so it is destroyed after it: the session's data lies inside
  // this folder and has to be let go first.
  uji::FolderSementara folder;
  std::unique_ptr<Keadaan> k = uji::keadaan("ck", folder.path() / "data");
  // Asked anew at each use, because opening or creating a project replaces `proyek`; do not keep
  // its connection across such calls.
  Sesi& sesi() { return k->sesi.isi; }
  json panggil(std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); }
};

TEST_F(BukaLama, DikonversiLaluDisimpanSebagaiBerkasBaru) {
  const std::string lama = folder.berkas("puskesmas.poltevra");
  FileLama f;
  f.meta["app_version"] = "2.4.1";
  json d = dokumen_dasar();
  // Adds an item with an unknown code, which brings a third conversion warning; together with the
  // one about several projects that makes the four checked below.
  d["rab"].push_back({{"a", "X.1"}, {"b", "b1"}, {"v", 2}});
  f.dokumen(d).daftar({{{"id", "p1"}, {"tot", 5}}, {{"id", "p2"}, {"tot", 1500000}}, {{"id", "p3"}}});
  f.tulis(lama);
  // Kept to prove at the end that neither opening nor saving has touched the old file.
  const std::string isi_lama = baca_berkas(lama);

  json st = panggil("berkas.buka", {{"jalur", lama}});
  EXPECT_EQ(st["asal"], "versi2");
  EXPECT_EQ(st["jalur"], lama);
  EXPECT_EQ(st["versi_app"], "2.4.1");
  EXPECT_EQ(st["total_tercatat"], 1500000.0);
  EXPECT_EQ(st["kotor"], false);
  EXPECT_EQ(st["proyek"]["nama"], "Gedung Puskesmas Cibeunying");
  EXPECT_EQ(st["jumlah_item"], 3);
  json w = st["peringatan"];
  ASSERT_EQ(w.size(), 4u) << w;
  EXPECT_EQ(w[0].get<std::string>().rfind("1 kode pekerjaan tidak ada di pustaka ", 0), 0u);
  EXPECT_EQ(w[3], "Berkas berisi 3 proyek; yang dibuka proyek yang terakhir aktif.");
  ASSERT_TRUE(std::holds_alternative<AsalVersi2>(sesi().proyek->asal));
  // A fresh working database of the edition.
  {
    // The block closes the query before the test goes on to save and close the project that owns
    // its connection.
    Kueri q(sesi().proyek->koneksi, "SELECT (SELECT v FROM meta WHERE k = 'edisi'), (SELECT count(*) FROM proyek)");
    ASSERT_TRUE(q.baris());
    EXPECT_EQ(q.teks(0), "ck");
    EXPECT_EQ(q.bulat(1), 1);
  }
  // Opening a 2.x file records nothing in the recent list.
  EXPECT_EQ(panggil("berkas.terakhir"), json::array());

  // Without a path the save asks for one beside the old file.
  json usul = panggil("berkas.simpan");
  EXPECT_EQ(usul["perlu_jalur"], true);
  // Both formats share the extension, so the suggested name gets an addition; the old file would
  // otherwise be the target of the save.
  EXPECT_EQ(usul["usulan"], folder.berkas("puskesmas (versi 3).poltevra"));
  st = panggil("berkas.simpan", {{"jalur", usul["usulan"]}});
  EXPECT_EQ(st["asal"], "versi3");
  EXPECT_EQ(baca_berkas(lama), isi_lama);

  const std::string baru = usul["usulan"];
  EXPECT_TRUE(std::holds_alternative<BerkasVersi3>(kenali_berkas(baru)));
  panggil("berkas.tutup");
  st = panggil("berkas.buka", {{"jalur", baru}});
  EXPECT_EQ(st["asal"], "versi3");
  EXPECT_EQ(st["proyek"]["nama"], "Gedung Puskesmas Cibeunying");
  EXPECT_EQ(st["jumlah_item"], 3);
  // The warnings belong to the conversion. Once saved in the new format, the project opens without
  // them.
  EXPECT_EQ(st["peringatan"], json::array());
  Kueri q(sesi().proyek->koneksi, "SELECT v FROM meta WHERE k = 'belanja.atur'");
  EXPECT_FALSE(q.baris());
}

// A building-format file whose library tag is the road library's is refused
// by the building edition, and the open project stays.
TEST_F(BukaLama, PustakaBidangLainDitolakProyekTetap) {
  panggil("berkas.baru", {{"nama", "Tetap Terbuka"}});
  // The id is compared and not the name, as it shows that this is still the same project and not
  // one created again.
  const std::string id = sesi().proyek->proyek_id;
  const std::string jalur = folder.berkas("campur.poltevra");
  const std::string dbv = versi_pustaka_sektor("bm").value_or("?");
  FileLama f;
  json d = dokumen_dasar();
  d["dbv"] = dbv;
  f.dokumen(d);
  f.tulis(jalur);
  EXPECT_EQ(uji::panggil_gagal(*k, "berkas.buka", {{"jalur", jalur}, {"paksa", true}}),
            "Berkas ini memakai pustaka AHSP " + dbv +
                " milik Poltevra Bina Marga, sedangkan aplikasi ini Poltevra Cipta Karya. Buka dengan aplikasi "
                "Poltevra Bina Marga.");
  EXPECT_EQ(sesi().proyek->proyek_id, id);
}

TEST_F(BukaLama, EdisiJalanRayaDanKegagalan) {
  // A road-works file opens in the road-works edition with its own library.
  uji::FolderSementara lain;
  // The road edition gets its own state and folder, so both editions can be tried on the same file
  // within one test.
  auto bm = uji::keadaan("bm", lain.path());
  const std::string jalan = folder.berkas("jalan.poltevrabm");
  FileLama f;
  f.meta["format"] = "poltevra-bm-project";
  json d = {{"dbv", versi_pustaka_sektor("bm").value_or("?")},
            {"set", {{"proyek", "Peningkatan Jalan Cisarua"}, {"bo", {{"rit", 10}}}}},
            {"rab", json::array()}};
  // The key must go with the format set above: with the building key the reader would find no
  // document for a road file.
  f.dokumen(d, "rab-bm");
  f.tulis(jalan);
  json st = uji::panggil(*bm, "berkas.buka", {{"jalur", jalan}});
  EXPECT_EQ(st["asal"], "versi2");
  EXPECT_EQ(st["proyek"]["sektor"], "bm");
  EXPECT_EQ(st["proyek"]["nama"], "Peningkatan Jalan Cisarua");
  {
    // Shows that "berkas.buka" runs the settings step too, and not only the project conversion.
    Kueri q(bm->sesi.isi.proyek->koneksi, "SELECT v FROM meta WHERE k = 'belanja.atur'");
    ASSERT_TRUE(q.baris());
    EXPECT_EQ(json::parse(q.teks(0))["rit"], 10.0);
  }
  // In the building-works edition the same file is refused.
  EXPECT_EQ(uji::panggil_gagal(*k, "berkas.buka", {{"jalur", jalan}}),
            "Berkas ini proyek Bina Marga (.poltevrabm). Buka dengan aplikasi Poltevra Bina Marga.");

  // A failed conversion keeps the project that was open.
  panggil("berkas.baru", {{"nama", "Tetap Terbuka"}});
  const std::string id = sesi().proyek->proyek_id;
  const std::string rusak = folder.berkas("rusak.poltevra");
  FileLama r;
  // The file reads well and fails only at conversion because of its unknown tag, so a project that
  // is already open is at stake when the error comes.
  r.dokumen({{"dbv", "SE47-1999"}});
  r.tulis(rusak);
  EXPECT_EQ(uji::panggil_gagal(*k, "berkas.buka", {{"jalur", rusak}, {"paksa", true}}),
            "Pustaka AHSP \"SE47-1999\" di file ini belum dikenal aplikasi ini.");
  EXPECT_EQ(sesi().proyek->proyek_id, id);
}

}  // namespace

namespace {

// The road files of the 2.x releases name the road library BM-2026.2; such a
// file opens in the road edition, its items priced on today's library, and
// the warnings say which library the file was made on.
TEST_F(BukaLama, BerkasJalanPustakaLamaDibuka) {
  constexpr const char* GALIAN_SALURAN = "2.1.(1)";
  uji::FolderSementara lain;
  auto bm = uji::keadaan("bm", lain.path());
  const std::string kini = versi_pustaka_sektor("bm").value_or("?");
  const std::string jalan = folder.berkas("jalan-lama.poltevrabm");
  FileLama f;
  f.meta["format"] = "poltevra-bm-project";
  f.dokumen({{"dbv", "BM-2026.2"},
             {"set", {{"proyek", "Pemeliharaan Jalan Lembang"}}},
             {"bag", {{{"id", "b1"}, {"n", "Drainase"}}}},
             {"rab", {{{"a", GALIAN_SALURAN}, {"b", "b1"}, {"v", 120}}}}},
            "rab-bm");
  f.tulis(jalan);
  json st = uji::panggil(*bm, "berkas.buka", {{"jalur", jalan}});
  EXPECT_EQ(st["asal"], "versi2");
  EXPECT_EQ(st["proyek"]["sektor"], "bm");
  EXPECT_EQ(st["peringatan"].back(), "Berkas memakai pustaka AHSP BM-2026.2; versi ini memakai " + kini +
                                         ". Koefisien AHSP PUPR dibaca dari pustaka " + kini +
                                         " (perbaikan nama/satuan), harga dasar tetap persis dari berkas.");
  // The join drops items without an analysis, so a code that today's road library did not know
  // would give no row here. The source "pupr" shows that the analysis came from the library.
  Kueri q(bm->sesi.isi.proyek->koneksi, "SELECT i.ahsp_kode, a.sumber FROM item i JOIN ahsp a ON a.kode = i.ahsp_kode");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.teks(0), GALIAN_SALURAN);
  EXPECT_EQ(q.teks(1), "pupr");
  EXPECT_FALSE(q.baris());
}

// The labourer an old file names "Buruh" is the library's "Pekerja" when it is
// imported, and stays so when the saved file is opened again: the opening
// check reads it by the import's rule, so the library's analyses keep its
// price and the total is the one before the reopen.
TEST_F(BukaLama, SebutanPekerjaTetapSesudahDisimpanDanDibukaLagi) {
  const std::string lama = folder.berkas("buruh.poltevra");
  json d = dokumen_dasar();
  d["hsd"][0] = {{"k", "L.01"}, {"n", "Buruh"}, {"s", "OH"}, {"t", "A"}, {"h", 120000}};
  FileLama f;
  f.dokumen(d);
  f.tulis(lama);
  json st = panggil("berkas.buka", {{"jalur", lama}});
  ASSERT_EQ(st["asal"], "versi2") << st;
  // Remembered before saving; the reopened file has to give the same figure.
  const json total = st["total"];
  const std::string baru = folder.berkas("buruh (versi 3).poltevra");
  st = panggil("berkas.simpan", {{"jalur", baru}});
  ASSERT_EQ(st["asal"], "versi3") << st;
  // Closed first, so that the second opening works from the saved file and not from the project in
  // memory.
  panggil("berkas.tutup");

  st = panggil("berkas.buka", {{"jalur", baru}});
  EXPECT_FALSE(st.contains("pustaka_berubah")) << st["pustaka_berubah"];
  // The opening check would have changed the project if it had moved a code; an unmodified state
  // confirms that it left everything in place.
  EXPECT_EQ(st["kotor"], false);
  EXPECT_EQ(st["total"], total);
  // The pattern would also find "L.01-lama". The single row must keep the user's name "Buruh"
  // under the library's code and not be marked as custom.
  Kueri q(sesi().proyek->koneksi, "SELECT kode, nama, harga, kustom FROM harga WHERE kode LIKE 'L.01%'");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.teks(0), "L.01");
  EXPECT_EQ(q.teks(1), "Buruh");
  EXPECT_EQ(q.angka(2), 120000);
  EXPECT_EQ(q.bulat(3), 0);
  EXPECT_FALSE(q.baris());
}

}  // namespace
