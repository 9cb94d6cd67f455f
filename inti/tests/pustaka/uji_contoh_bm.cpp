// The road-works templates as an estimator opens them: wherever the project
// is, the schedule their own crews give ends within the contract time the
// template brings.
#include <gtest/gtest.h>

#include <cmath>

#include "bantu.h"
#include "sesi/operasi.h"
#include "pustaka/pustaka.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

// Places from the west to the east of the country, with their own cost index.
constexpr const char* LOKASI[] = {"Kota Medan", "Kota Bandung", "Kota Samarinda",
                                  "Kota Makassar", "Kota Kupang", "Kota Jayapura"};

TEST(ContohBm, JadwalReguSendiriDalamWaktuKontrak) {
  std::size_t diuji = 0;
  for (const ContohProyek& c : muat_contoh_proyek()) {
    if (c.sektor != "bm") continue;
    ASSERT_TRUE(c.kt) << c.kunci << " tanpa waktu kontrak";
    const double minggu_kontrak = std::ceil(*c.kt / 7);
    for (const char* lokasi : LOKASI) {
      Db db = uji::db_memori();
      ASSERT_FALSE(siapkan_skema(db));
      auto b = jalankan_operasi(db, "proyek.buat",
                                {{"nama", c.n}, {"sektor", "bm"}, {"lokasi", lokasi}, {"contoh", c.kunci}});
      ASSERT_TRUE(b.ok()) << c.kunci << " di " << lokasi << ": " << b.pesan();
      auto j = jalankan_operasi(db, "jadwal.hitung", {{"proyek_id", (*b)["id"]}});
      ASSERT_TRUE(j.ok()) << c.kunci << " di " << lokasi << ": " << j.pesan();
      EXPECT_LE((*j)["minggu"].get<double>(), minggu_kontrak) << c.kunci << " di " << lokasi;
    }
    ++diuji;
  }
  EXPECT_GE(diuji, 9u);
}

}  // namespace
