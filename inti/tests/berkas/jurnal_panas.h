// A writer of a database file killed inside its transaction.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dasar/db.h"

namespace uji {

// Runs `ubah` (which begins a transaction and writes) on the file in a child
// process that then ends without rollback or close, as a crash leaves it;
// with a small cache the changed pages are already in the file, and the
// journal it leaves is hot.
inline void tinggalkan_jurnal_panas(const std::string& jalur, const char* ubah) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    inti::Db db;
    if (inti::buka_db(jalur, SQLITE_OPEN_READWRITE, db)) ::_exit(2);
    if (db.exec("PRAGMA cache_size = 2;") || db.exec(ubah)) ::_exit(3);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(std::filesystem::file_size(jalur + "-journal") > 0);
}

}  // namespace uji
