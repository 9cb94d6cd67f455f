// Shared test helpers: temporary folders and small databases.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dasar/db.h"
#include "sesi/sesi.h"

namespace uji {

// A fresh folder under the system temp folder, removed when the object dies.
class FolderSementara {
 public:
  FolderSementara();
  ~FolderSementara();
  const std::filesystem::path& path() const { return p_; }
  std::string berkas(const std::string& nama) const { return (p_ / nama).string(); }

 private:
  std::filesystem::path p_;
};

inti::Db db_memori();
inti::Db db_berkas(const std::string& path);
void exec(const inti::Db& db, const char* sql);
// The whole content of a file ("" when it cannot be read).
std::string baca_berkas(const std::filesystem::path& p);
// A zip archive in memory with the given (name, contents) entries, for workbook fixtures.
std::string buat_zip(const std::vector<std::pair<std::string, std::string>>& bagian);

// Names compared as an estimator reads them: case, blanks and punctuation
// aside, but a decimal comma kept: "NYA 1 x 2,5 mm²" and "NYA 1 x 25 mm²"
// (Lampiran VI SE 47/SE/Dk/2026 hlm. 5899 and 5904) are two cables.
std::string kunci_nama(const std::string& nama);

// The refusal of a code the building library does not hold, naming the
// library's version, so that a new version does not touch every such test.
std::string kode_tak_di_pustaka(const std::string& kode);

// A fresh application state of one edition with its data folder at `folder`.
std::unique_ptr<inti::Keadaan> keadaan(const std::string& edisi, const std::filesystem::path& folder);
// Runs a request the way the window does; the answer's value, or a failed
// expectation and null.
inti::json panggil(inti::Keadaan& k, std::string_view nama, const inti::json& args = inti::json::object());
// The failure message of a request that must fail ("" and a failed expectation otherwise).
std::string panggil_gagal(inti::Keadaan& k, std::string_view nama, const inti::json& args = inti::json::object());
// The bytes of the main database behind a connection, with the schema cookie
// (header bytes 40-43) zeroed: restoring a copy with the backup API always
// moves the cookie on, so that stale prepared statements notice.
std::string isi_db(const inti::Db& db);

// The first row of a query, its columns joined by "|" with NULL spelt out;
// "(tidak ada)" when the query gives no row.
std::string baris_teks(const inti::Db& db, const char* sql);

// Operation tests on project "p" in a fresh in-memory database: SetUp calls
// `isi` with the schema's rows, and `op` sends "proyek_id" = "p".
class UjiProyekP : public ::testing::Test {
 protected:
  void isi(const char* sql);
  inti::HasilOperasi op(std::string_view nama, inti::json args);
  std::string kueri(const char* sql) const { return baris_teks(db, sql); }
  inti::Db db = db_memori();
};

// Operation tests on one project made by "proyek.buat" in a fresh in-memory
// database, as the write wrapper hands requests on: SetUp calls `buat`.
class UjiProyek : public ::testing::Test {
 protected:
  void buat(const std::string& nama, const std::string& lokasi, const std::string& sektor);
  inti::HasilOperasi op(std::string_view nama, inti::json args = inti::json::object());
  // The answer of an operation expected to succeed; null (and a failure) otherwise.
  inti::json ok(std::string_view nama, const inti::json& args = inti::json::object());
  // The message of an operation expected to fail; "" (and a failure) otherwise.
  std::string pesan(std::string_view nama, const inti::json& args = inti::json::object());
  std::string teks(const std::string& sql) const { return baris_teks(db, sql.c_str()); }
  inti::Db db = db_memori();
  std::string pid;
};

}  // namespace uji
