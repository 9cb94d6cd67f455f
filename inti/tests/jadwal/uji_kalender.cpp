/*
 * Checks the step from date text to day numbers, then the working calendar built from project
 * settings, and last the conversion of working days into schedule weeks. The calendar tests write
 * settings to the meta table of a fresh in-memory database and load the calendar again after each
 * change, because a loaded calendar does not follow later writes. Working days are indexed from
 * zero, while weeks are numbered from one and run over seven calendar days when a calendar is
 * given.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include "dasar/skema.h"
#include "jadwal/kalender.h"
#include "jadwal/pengaturan.h"

using namespace inti;

namespace {

TEST(Tanggal, BacaDanTulis) {
  EXPECT_EQ(baca_tanggal("1970-01-01"), 0);
  // Day 0 was a Thursday, so weekdays are counted from Monday = 0.
  EXPECT_EQ(hari_pekan(0), 3);
  EXPECT_EQ(baca_tanggal("2026-01-01"), 20454);
  EXPECT_EQ(baca_tanggal("1900-01-01"), -25567);
  EXPECT_EQ(tulis_tanggal(20513), "2026-03-01");
  EXPECT_EQ(tulis_tanggal(-25567), "1900-01-01");
  EXPECT_EQ(baca_tanggal("2024-02-29"), 19782);
  // Outer blanks, a plus sign and missing or extra leading zeros are tolerated, as long as the
  // three numbers form a real date from 1900 to 2200.
  for (const char* sama : {" 2026-01-05\t", "2026-1-5", "+2026-01-05", "2026-01-005"})
    EXPECT_EQ(baca_tanggal(sama), baca_tanggal("2026-01-05")) << sama;
  for (const char* salah : {"2026-02-29", "1899-12-31", "2201-01-01", "2026-00-10", "2026-13-01", "2026-04-31",
                            "2026-01", "2026-01-05-1", "2026--5", "2026-01-0x", "2026-+-1", "", "20260105",
                            "2026-01-05T00", "-2026-01-05", "99999999999999999999-01-01"})
    EXPECT_FALSE(baca_tanggal(salah)) << salah;
  // Every day of the accepted three centuries round-trips.
  for (int64_t d = -25567; d < 84000; d += 13) ASSERT_EQ(baca_tanggal(tulis_tanggal(d)), d) << d;
  EXPECT_EQ(tahun_dari_hari(*baca_tanggal("2027-12-31")), 2027);
}

TEST(Tanggal, LiburNasionalBawaan) {
  const auto& n = muat_libur_nasional();
  ASSERT_EQ(n.size(), 2u);
  // The counts include joint leave, which sits in the same map as the public holidays and is told
  // apart only by the suffix in its name.
  EXPECT_EQ(n.at(2026).size(), 25u);
  EXPECT_EQ(n.at(2027).size(), 26u);
  EXPECT_EQ(n.at(2026).at("2026-03-21"), "Idulfitri 1447 H");
  EXPECT_EQ(n.at(2026).at("2026-03-24"), "Idulfitri 1447 H (cuti bersama)");
  EXPECT_EQ(n.at(2027).at("2027-05-19"), "Waisak 2571 BE (cuti bersama)");
  EXPECT_EQ(dokumen_libur_nasional()["tahun"]["2027"]["dasar"],
            "SKB Menteri Agama, Menteri Ketenagakerjaan, dan Menteri PANRB Nomor 1205 Tahun 2026, Nomor 3 Tahun "
            "2026, Nomor 2 Tahun 2026 (15 September 2026)");
}

class Kalender : public ::testing::Test {
 protected:
  Db db = uji::db_memori();
  void SetUp() override { ASSERT_FALSE(siapkan_skema(db)); }
  void meta(const char* k, const std::string& v) {
    ASSERT_FALSE(jalankan_sql(db, "INSERT INTO meta(k, v) VALUES (?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                              k, v));
  }
  // There are two layers to unwrap: the result may be an error, and a good result may hold no
  // calendar. Either case fails the expectation and yields an empty calendar, so the test goes on
  // without dereferencing nothing.
  KalenderKerja muat() {
    auto k = muat_kalender(db);
    EXPECT_TRUE(k.ok() && k->has_value());
    return k.ok() && k->has_value() ? **k : KalenderKerja{};
  }
  std::string hari(const KalenderKerja& k, int64_t n) { return tulis_tanggal(hari_kerja_ke(k, n)); }
};

TEST_F(Kalender, TanpaTanggalMulaiTidakAdaKalender) {
  auto k = muat_kalender(db);
  ASSERT_TRUE(k.ok());
  EXPECT_FALSE(k->has_value());
  meta("jadwal.mulai", "2026-02-30");
  k = muat_kalender(db);
  ASSERT_TRUE(k.ok());
  EXPECT_FALSE(k->has_value());
}

TEST_F(Kalender, RangkaianLiburIdulfitri2027) {
  meta("jadwal.mulai", "2027-03-01");
  KalenderKerja k = muat();
  // Of the second week, 8 to 14 March, only Saturday the 13th is worked. Twelve days therefore
  // reach into week 3, where plain division, 12 / 6, gives two weeks.
  const char* harapan[] = {"2027-03-01", "2027-03-02", "2027-03-03", "2027-03-04", "2027-03-05", "2027-03-06",
                           "2027-03-13", "2027-03-16", "2027-03-17", "2027-03-18", "2027-03-19", "2027-03-20"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(hari(k, i), harapan[i]) << i;
  EXPECT_EQ(rentang_minggu(0, 12, 6, &k), (std::pair<int64_t, int64_t>{1, 3}));
  EXPECT_EQ(rentang_minggu(0, 12, 6, nullptr), (std::pair<int64_t, int64_t>{1, 2}));
  EXPECT_EQ(minggu_dari_hari(&k, 12, 6), 3);
  EXPECT_EQ(minggu_dari_hari(&k, 7, 6), 2);
  // A negative index is held at the first working day.
  EXPECT_EQ(hari(k, -4), "2027-03-01");
  EXPECT_EQ(k.nama_libur.at(*baca_tanggal("2027-03-08")), "Hari Suci Nyepi (Tahun Baru Saka 1949)");
}

TEST_F(Kalender, MelewatiPergantianTahunLimaDanEnamHari) {
  // Start Monday 21 Dec 2026: 24 Dec leave, 25 Dec Christmas, 1 Jan 2027, 5 Jan Isra Mikraj.
  meta("jadwal.mulai", "2026-12-21");
  struct Kasus {
    const char* hari_kerja;
    std::vector<const char*> hari;
  };
  const Kasus kasus[] = {
      {"6", {"2026-12-21", "2026-12-22", "2026-12-23", "2026-12-26", "2026-12-28", "2026-12-29", "2026-12-30",
             "2026-12-31", "2027-01-02", "2027-01-04", "2027-01-06"}},
      {"5", {"2026-12-21", "2026-12-22", "2026-12-23", "2026-12-28", "2026-12-29", "2026-12-30", "2026-12-31",
             "2027-01-04", "2027-01-06", "2027-01-07", "2027-01-08"}},
  };
  for (const auto& c : kasus) {
    meta("jadwal.hari_kerja", c.hari_kerja);
    KalenderKerja k = muat();
    for (size_t i = 0; i < c.hari.size(); ++i) EXPECT_EQ(hari(k, static_cast<int64_t>(i)), c.hari[i]) << c.hari_kerja << " " << i;
  }
  // Five days: the eleventh working day falls in the third week (4–10 Jan is week 3).
  KalenderKerja k = muat();
  EXPECT_EQ(rentang_minggu(0, 11, 5, &k), (std::pair<int64_t, int64_t>{1, 3}));
  // Index 7 is 4 January, in week 3; dividing by five days a week would have put it in week 2.
  EXPECT_EQ(rentang_minggu(7, 1, 5, &k), (std::pair<int64_t, int64_t>{3, 1}));
  EXPECT_EQ(minggu_dari_hari(&k, 11, 5), 3);
}

TEST_F(Kalender, JanuariDanMingguMulai) {
  meta("jadwal.mulai", "2026-01-05");
  KalenderKerja k = muat();
  EXPECT_EQ(hari(k, 9), "2026-01-15");
  EXPECT_EQ(hari(k, 10), "2026-01-17");
  meta("jadwal.mulai", "2026-01-04");  // a Sunday
  EXPECT_EQ(hari(muat(), 0), "2026-01-05");
}

TEST_F(Kalender, PengaturanLiburProyek) {
  meta("jadwal.mulai", "2026-01-01");
  meta("jadwal.hari_kerja", "7");
  // Own holidays: one on a built-in date renames it, one written loosely still applies,
  // one without a name is "Libur"; a loosely written removal removes nothing.
  meta("jadwal.libur", R"({"hapus":["2026-1-16",5],"tambah":[{"t":"2026-01-16","nama":"Hari Jadi Kabupaten"},)"
                       R"({"t":"2026-1-2","nama":""},{"t":"2026-01-03"},{"t":"bukan"},{"nama":"x"}]})");
  KalenderKerja k = muat();
  EXPECT_EQ(k.nama_libur.at(*baca_tanggal("2026-01-16")), "Hari Jadi Kabupaten");
  // An empty name is kept as it is; only an entry with no name field gets the default.
  EXPECT_EQ(k.nama_libur.at(*baca_tanggal("2026-01-02")), "");
  EXPECT_EQ(k.nama_libur.at(*baca_tanggal("2026-01-03")), "Libur");
  EXPECT_EQ(hari(k, 0), "2026-01-04");

  meta("jadwal.libur", R"({"hapus":["2026-01-01"]})");
  EXPECT_EQ(hari(muat(), 0), "2026-01-01");

  // Switching holidays off drops the project's own dates as well as the built-in ones, but the
  // years with built-in data are still reported.
  meta("jadwal.libur", R"({"pakai":false,"tambah":[{"t":"2026-01-01"}]})");
  k = muat();
  EXPECT_TRUE(k.hari_libur.empty());
  EXPECT_EQ(k.tahun_data, (std::set<int64_t>{2026, 2027}));
  EXPECT_EQ(hari(k, 0), "2026-01-01");

  // Unreadable settings fall back to the built-in holidays, so 1 January is off again.
  meta("jadwal.libur", "{rusak");
  EXPECT_EQ(hari(muat(), 0), "2026-01-02");
}

TEST_F(Kalender, CakrawalaSatuHariSepekan) {
  meta("jadwal.mulai", "2026-01-05");  // a Monday
  meta("jadwal.hari_kerja", "1");
  meta("jadwal.libur", R"({"pakai":false})");
  const int64_t mulai = *baca_tanggal("2026-01-05");
  // One calendar jumps straight to a far day and the other walks there step by step; both must
  // agree, so that an answer does not depend on earlier calls.
  KalenderKerja sekali = muat();
  KalenderKerja bertahap = muat();
  for (int64_t n = 0; n <= 1575; ++n) hari_kerja_ke(bertahap, n);
  // With Mondays only, index 1568 is day 1568 × 7 = 10,976. The next Monday would be day 10,983,
  // but index 1569 gives 10,981: past the horizon each index adds one calendar day, with no regard
  // to weekdays.
  EXPECT_EQ(hari_kerja_ke(sekali, 1568) - mulai, 10976);
  for (int64_t n = 1569; n <= 1575; ++n) {
    EXPECT_EQ(hari_kerja_ke(sekali, n) - mulai, 10981 + (n - 1569)) << n;
    EXPECT_EQ(hari_kerja_ke(bertahap, n) - mulai, 10981 + (n - 1569)) << n;
  }
  // An absurd index neither fills memory nor wraps around.
  KalenderKerja k = muat();
  EXPECT_EQ(hari_kerja_ke(k, 1'000'000'000'000) - mulai, 10981 + (1'000'000'000'000 - 1569));
  EXPECT_LT(k.daftar_kerja.size(), 1600u);
  EXPECT_GT(hari_kerja_ke(k, std::numeric_limits<int64_t>::max()), 0);
  EXPECT_EQ(rentang_minggu(1e300, 1e300, 1, &k).second, 1);
}

TEST(Minggu, TanpaKalender) {
  struct Kasus {
    double mulai, durasi;
    int64_t m, w;
  };
  // Six days make a week, so start 5 with two days touches weeks 1 and 2. No duration still takes
  // one week, and 5.9999999999 counts as 6; otherwise rounding noise would put the start in week
  // 1.
  for (const Kasus& c : {Kasus{0, 12, 1, 2}, Kasus{5, 2, 1, 2}, Kasus{6, 6, 2, 1}, Kasus{0, 0.5, 1, 1}, Kasus{0, 0, 1, 1},
                         Kasus{5.9999999999, 6, 2, 1}})
    EXPECT_EQ(rentang_minggu(c.mulai, c.durasi, 6, nullptr), (std::pair<int64_t, int64_t>{c.m, c.w}))
        << c.mulai << " " << c.durasi;
  EXPECT_EQ(minggu_dari_hari(nullptr, 0, 6), 0);
  EXPECT_EQ(minggu_dari_hari(nullptr, 6.0000000001, 6), 1);
  EXPECT_EQ(minggu_dari_hari(nullptr, 13, 6), 3);
}

}  // namespace
