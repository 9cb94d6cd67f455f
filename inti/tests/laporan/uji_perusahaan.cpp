/*
 * Checks reading and partially updating the company profile through jalankan_operasi, against an
 * in-memory database. Each test starts from a fresh fixture, so values written by one are not seen
 * by another. Updates go through "perusahaan.ubah", and their effect is judged by reading the
 * whole profile back. A rejected update must leave every field untouched, including the valid ones
 * sent with it.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include "dasar/skema.h"
#include "laporan/perusahaan.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

class Perusahaan : public ::testing::Test {
 protected:
  Db db = uji::db_memori();
  void SetUp() override { ASSERT_FALSE(siapkan_skema(db)); }
  json baca() { return *jalankan_operasi(db, "perusahaan.baca", {{"proyek_id", "x"}}); }
};

TEST_F(Perusahaan, BelumDiisiSepuluhTeksKosong) {
  const json p = baca();
  ASSERT_EQ(p.size(), 10u);
  // at() throws on a missing key, so with the size check this pins the exact set of ten keys.
  for (const char* k : {"nama", "alamat", "kota", "telepon", "email", "direktur", "jabatan", "zona", "npwp", "nitku"})
    EXPECT_EQ(p.at(k), "") << k;
}

TEST_F(Perusahaan, UbahMemangkasDanMenolakBukanTeks) {
  auto h = jalankan_operasi(db, "perusahaan.ubah",
                            {{"nama", "  CV Karya Mandiri Sleman \t"}, {"telepon", "0274-868123"}, {"zona", "WIB"},
                             {"npwp", "0123.4567.8901-2345"}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ((*h)["nama"], "CV Karya Mandiri Sleman");
  EXPECT_EQ((*h)["npwp"], "0123.4567.8901-2345");  // punctuation kept
  // An empty zona is acceptable by itself, so WIB surviving below shows the bad telepon blocked
  // the whole call.
  auto salah = jalankan_operasi(db, "perusahaan.ubah", {{"telepon", 274868123}, {"zona", ""}});
  ASSERT_FALSE(salah.ok());
  EXPECT_EQ(salah.pesan(), "Nilai \"telepon\" harus berupa teks, bukan angka 274868123. Tidak ada yang diubah.");
  EXPECT_EQ(baca()["zona"], "WIB");
  auto h2 = jalankan_operasi(db, "perusahaan.ubah", {{"kota", nullptr}, {"zona", ""}});
  ASSERT_TRUE(h2.ok()) << h2.pesan();
  const json p = baca();
  EXPECT_EQ(p["telepon"], "0274-868123");
  EXPECT_EQ(p["zona"], "");
  // Reads the stored row directly: the trimming happens before the write, not on reading.
  Kueri q(db, "SELECT v FROM meta WHERE k = 'pt.nama'");
  ASSERT_TRUE(q.baris());
  EXPECT_EQ(q.teks(0), "CV Karya Mandiri Sleman");
}

TEST_F(Perusahaan, IsianDitolakTanpaMenulis) {
  const std::string zona = "Zona waktu: WIB, WITA, atau WIT.";
  const std::string npwp = "NPWP perusahaan harus 16 digit (format Coretax).";
  const std::string nitku = "NITKU harus 22 digit (NPWP 16 digit + 6 digit kode tempat usaha, pusat = 000000).";
  // zona is matched exactly, without trimming or case folding. The npwp case has 14 digits, the
  // first nitku 23. With both numbers wrong, npwp is reported first.
  const std::pair<json, std::string> kasus[] = {
      {{{"zona", "wita"}}, zona},
      {{{"zona", " WIB"}}, zona},
      {{{"npwp", "01.234.567.8-901.23"}}, npwp},
      {{{"nitku", "0123456789012345000000 1"}}, nitku},
      {{{"nama", "PT Baru"}, {"nitku", "0123456789012345"}}, nitku},
      {{{"zona", "WITA"}, {"npwp", "1"}, {"nitku", "1"}}, npwp},
  };
  for (const auto& [args, pesan] : kasus) {
    auto h = jalankan_operasi(db, "perusahaan.ubah", args);
    ASSERT_FALSE(h.ok()) << args;
    EXPECT_EQ(h.pesan(), pesan) << args;
  }
  const json p = baca();
  EXPECT_EQ(p["nama"], "");
  EXPECT_EQ(p["zona"], "");
  // A npwp with no digits passes the 16-digit rule and is stored as typed.
  for (const json& args : {json{{"npwp", "-"}}, json{{"nitku", "0123456789012345000000"}}, json{{"zona", "WIT"}}})
    EXPECT_TRUE(jalankan_operasi(db, "perusahaan.ubah", args).ok()) << args;
  EXPECT_EQ(baca()["npwp"], "-");
}

}  // namespace
