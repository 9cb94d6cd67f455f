#include "bantu.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace uji {

FolderSementara::FolderSementara() {
  std::string pola = (std::filesystem::temp_directory_path() / "poltevra-uji-XXXXXX").string();
  char* p = mkdtemp(pola.data());
  if (!p) throw std::runtime_error("mkdtemp gagal");
  p_ = p;
}

FolderSementara::~FolderSementara() {
  std::error_code ec;
  std::filesystem::remove_all(p_, ec);
}

inti::Db db_memori() {
  inti::Db db;
  auto g = inti::buka_memori(db);
  if (g) throw std::runtime_error(g->pesan);
  return db;
}

inti::Db db_berkas(const std::string& path) {
  inti::Db db;
  auto g = inti::buka_db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);
  if (g) throw std::runtime_error(g->pesan);
  return db;
}

void exec(const inti::Db& db, const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db.h(), sql, nullptr, nullptr, &err);
  std::string pesan = err ? err : "";
  sqlite3_free(err);
  ASSERT_EQ(rc, SQLITE_OK) << pesan << "\n" << sql;
}

}  // namespace uji
