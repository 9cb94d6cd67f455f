/*
 * Checks that item codes sort with their digit runs read as numbers, first by direct comparison
 * and then through the SQL collation, which must give the same order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bantu.h"
#include "dasar/urut_kode.h"

using namespace inti;

namespace {

TEST(BandingKode, AngkaDibandingSebagaiAngka) {
  struct Kasus {
    const char* a;
    const char* b;
    int harap;
  };
  // Leading zeros do not change the value, so "M.010" is 10 and follows "M.9". They only break a
  // tie: "M.01" comes before "M.1", and 0 is expected for identical codes.
  const Kasus kasus[] = {
      {"M.2", "M.10", -1},      {"M.10", "M.100", -1},       {"M.11", "M.100", -1},   {"M.9", "M.9", 0},
      {"1.2.9", "1.2.10", -1},  {"2.2.1.10", "2.2.1.9a", 1}, {"A.1", "M.1", -1},      {"M.1", "M.1a", -1},       {"M.1", "M1", -1},
      {"M.01", "M.1", -1},      {"M.010", "M.9", 1},         {"", "M.1", -1},         {"L.1", "L.", 1},
      // numbers longer than any integer type still order by value
      {"K.123456789012345678901", "K.99999999999999999999", 1},
  };
  for (const auto& k : kasus) {
    EXPECT_EQ(banding_kode(k.a, k.b), k.harap) << k.a << " : " << k.b;
    // Swapping the arguments must flip the sign, or sorting would depend on input order.
    EXPECT_EQ(banding_kode(k.b, k.a), -k.harap) << k.b << " : " << k.a;
  }
}

TEST(BandingKode, KolasiSqlMengurutkanSepertiBanding) {
  Db db = uji::db_memori();
  uji::exec(db, "CREATE TABLE t(kode TEXT); INSERT INTO t VALUES ('M.100'), ('M.11'), ('M.2'), ('M.10'), ('M.1'), "
                "('L.3'), ('M.02');");
  Kueri q(db, "SELECT kode FROM t ORDER BY kode COLLATE KODE");
  std::vector<std::string> hasil;
  while (q.baris()) hasil.push_back(q.teks(0));
  ASSERT_TRUE(q.ok());
  EXPECT_EQ(hasil, (std::vector<std::string>{"L.3", "M.1", "M.02", "M.2", "M.10", "M.11", "M.100"}));
}

}  // namespace
