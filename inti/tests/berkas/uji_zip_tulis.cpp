#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "berkas/zip_memori.h"

using namespace inti;

namespace {

using Entri = std::pair<std::string, std::string>;

// Every entry of an archive in its stored order, inflated by libzip, which
// also checks each entry's CRC as it reads it to the end.
std::vector<Entri> baca_semua(const std::string& arsip) {
  std::vector<Entri> hasil;
  ZipMemori z = buka_zip_memori(arsip);
  EXPECT_TRUE(z);
  if (!z) return hasil;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z.get(), 0); ++i) {
    EntriZip f(zip_fopen_index(z.get(), static_cast<zip_uint64_t>(i), 0));
    EXPECT_TRUE(f);
    if (!f) continue;
    std::string isi;
    EXPECT_EQ(alirkan_entri_zip(f.get(), 1u << 26, [&](std::string_view p) { return isi.append(p), true; }),
              AkhirEntri::utuh);
    hasil.emplace_back(zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0), std::move(isi));
  }
  return hasil;
}

// Several megabytes that deflate poorly, so the compressed side spans many
// output buffers, written in uneven pieces.
std::string acak(std::size_t n) {
  std::mt19937 g(59);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(g() & 0xFF);
  return s;
}

TEST(ZipTulis, EntriDalamPotonganTerbacaUtuhMenurutUrutan) {
  const std::string besar = acak(3 << 20);
  std::string berulang;
  for (int i = 0; i < 200000; ++i) berulang += "<c r=\"A" + std::to_string(i) + "\"/>";
  ZipTulis z;
  ASSERT_TRUE(z.mulai("besar.bin").ok());
  for (std::size_t i = 0, n = 1; i < besar.size(); i += n, n = n * 3 % 70001 + 1)
    ASSERT_TRUE(z.tulis(std::string_view(besar).substr(i, n)).ok());
  ASSERT_TRUE(z.tambah("xl/lembar.xml", berulang).ok());  // ends the open entry first
  ASSERT_TRUE(z.tambah("kosong.txt", "").ok());
  ASSERT_TRUE(z.tambah("Tahap ÅŸ.txt", "nama bukan ASCII").ok());
  ASSERT_EQ(z.jumlah(), 4u);
  auto arsip = z.susun({3, 0, 2, 1});
  ASSERT_TRUE(arsip.ok()) << arsip.pesan();
  const std::vector<Entri> harapan{{"Tahap ÅŸ.txt", "nama bukan ASCII"},
                                   {"besar.bin", besar},
                                   {"kosong.txt", ""},
                                   {"xl/lembar.xml", berulang}};
  EXPECT_EQ(baca_semua(*arsip), harapan);
  EXPECT_LT(arsip->size(), besar.size() + berulang.size() / 4);  // the repeated text really is deflated
}

TEST(ZipTulis, EntriAkhirDitulisUlang) {
  ZipTulis z;
  ASSERT_TRUE(z.tambah("tetap.xml", "lembar").ok());
  ASSERT_TRUE(z.tambah("akhir.xml", "lama").ok());
  z.buang_sejak(1);
  ASSERT_TRUE(z.tambah("akhir.xml", "baru").ok());
  auto arsip = z.susun({0, 1});
  ASSERT_TRUE(arsip.ok());
  EXPECT_EQ(baca_semua(*arsip), (std::vector<Entri>{{"tetap.xml", "lembar"}, {"akhir.xml", "baru"}}));
  // Equal entries give equal bytes.
  ZipTulis lagi;
  ASSERT_TRUE(lagi.tambah("tetap.xml", "lembar").ok());
  ASSERT_TRUE(lagi.tambah("akhir.xml", "baru").ok());
  EXPECT_EQ(*lagi.susun({0, 1}), *arsip);
}

TEST(ZipTulis, PemakaianSalahDitolak) {
  ZipTulis z;
  EXPECT_FALSE(z.tulis("tanpa entri").ok());
  EXPECT_FALSE(z.akhiri().ok());
  EXPECT_FALSE(z.mulai("").ok());
  ASSERT_TRUE(z.tambah("a", "1").ok());
  ASSERT_TRUE(z.mulai("b").ok());
  EXPECT_FALSE(z.susun({0, 1}).ok());  // "b" is still open
  ASSERT_TRUE(z.akhiri().ok());
  const std::vector<std::vector<std::size_t>> salah{{0}, {0, 0}, {0, 2}, {1, 0, 1}};
  for (const auto& u : salah) EXPECT_FALSE(z.susun(u).ok()) << u.size();
  EXPECT_TRUE(z.susun({1, 0}).ok());
}

}  // namespace
