// Shared test helpers: temporary folders and small databases.
#pragma once

#include <filesystem>
#include <string>

#include "db.h"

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

}  // namespace uji
