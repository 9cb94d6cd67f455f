// Fitting a mid-size estimate: enough tasks that whole sections and work
// categories are linked as groups and a fit runs a hundred trials or more.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bantu.h"
#include "berkas/proyek_op.h"
#include "dasar/skema.h"
#include "jadwal/rinci.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

constexpr int BAGIAN = 4;
constexpr int ITEM_PER_BAGIAN = 40;

// Sections of building works, each taking the library's analyses in turn.
void isi_pekerjaan(const Db& db, const std::string& pid) {
  const Pustaka* ck = pustaka_sektor("ck");
  ASSERT_TRUE(ck && !ck->ahsp.empty());
  auto kepala = muat_proyek(db, pid);
  ASSERT_TRUE(kepala.ok()) << kepala.pesan();
  size_t n = 0;
  for (int b = 0; b < BAGIAN; ++b) {
    auto bagian = tambah_bagian(db, pid, "Pekerjaan Blok " + angka_romawi(static_cast<uint64_t>(b + 1)));
    ASSERT_TRUE(bagian.ok()) << bagian.pesan();
    for (int i = 0; i < ITEM_PER_BAGIAN; ++i, ++n) {
      const AhspPustaka& a = ck->ahsp[(n * 7) % ck->ahsp.size()];
      auto id = tambah_item_ahsp(db, *kepala, *bagian, a.kode, 1.0 + static_cast<double>(n % 37), std::nullopt);
      ASSERT_TRUE(id.ok()) << id.pesan();
    }
  }
}

struct KasusMenengah {
  int64_t minggu_kontrak;
  double maks_regu;
  std::optional<int64_t> batas_orang;
  int64_t regu_ditambah;
  const char* sebab;  // why it did not fit; empty when it fits
  const char* regu;   // "item position:crews" of every item given crews, in estimate order
  const char* hari;   // "start+duration" in working days of every item, in estimate order
};

class SesuaikanJadwalMenengah : public ::testing::TestWithParam<KasusMenengah> {};

// The figures were taken from the fitting that ran the whole pass over every
// task at each trial, so a fitting that reworks less must give them unchanged.
TEST_P(SesuaikanJadwalMenengah, ReguDanHariTetap) {
  const KasusMenengah& c = GetParam();
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto b = jalankan_operasi(db, "proyek.buat", {{"nama", "Gedung Puskesmas Rawat Inap"}, {"sektor", "ck"},
                                                {"lokasi", "Kabupaten Klaten"}});
  ASSERT_TRUE(b.ok()) << b.pesan();
  const std::string pid = (*b)["id"];
  isi_pekerjaan(db, pid);
  if (HasFatalFailure()) return;
  json atur = {{"proyek_id", pid}, {"maks_regu", c.maks_regu}};
  if (c.batas_orang) atur["batas_orang"] = *c.batas_orang;
  auto a = jalankan_operasi(db, "tenaga.atur", atur);
  ASSERT_TRUE(a.ok()) << a.pesan();
  ASSERT_TRUE(jalankan_operasi(db, "jadwal.tanggal", {{"proyek_id", pid}, {"tanggal", "2027-01-04"}}).ok());
  ASSERT_TRUE(jalankan_operasi(db, "jadwal.hitung", {{"proyek_id", pid}, {"minggu", c.minggu_kontrak}}).ok());
  auto r = jalankan_operasi(db, "jadwal.hitung", {{"proyek_id", pid}, {"sesuaikan", true}});
  ASSERT_TRUE(r.ok()) << r.pesan();

  Kueri d(db, "SELECT v FROM meta WHERE k = 'jadwal.rinci'");
  ASSERT_TRUE(d.baris());
  const json rinci = json::parse(d.teks(0));
  std::string regu, hari;
  Kueri q(db, "SELECT i.id FROM item i JOIN bagian g ON g.id = i.bagian_id ORDER BY g.urut, i.urut");
  const auto sambung = [](std::string& daftar, const std::string& isi) {
    if (!daftar.empty()) daftar += ' ';
    daftar += isi;
  };
  for (int posisi = 1; q.baris(); ++posisi) {
    const std::string id = q.teks(0);
    const json& atur_i = atur_item(rinci, id);
    if (atur_i.contains("regu")) sambung(regu, std::to_string(posisi) + ":" + atur_i["regu"].dump());
    const json& h = rinci["hasil"][id];
    sambung(hari, h["es"].dump() + "+" + h["d"].dump());
  }
  EXPECT_EQ((*r)["regu_ditambah"], c.regu_ditambah);
  EXPECT_EQ((*r)["tidak_muat"].is_null() ? std::string() : (*r)["tidak_muat"]["sebab"].get<std::string>(), c.sebab);
  EXPECT_EQ(regu, c.regu);
  EXPECT_EQ(hari, c.hari);
}

INSTANTIATE_TEST_SUITE_P(
    Blok, SesuaikanJadwalMenengah,
    ::testing::Values(
        KasusMenengah{8, 50, std::nullopt, 29, "",
                  "9:2.0 10:2.0 16:2.0 26:16.0 63:2.0 93:2.0 105:8.0 106:2.0 107:2.0",
                  "0.0+1.0 0.0+2.0 0.0+1.0 0.0+2.0 0.0+2.0 0.0+4.0 0.0+1.0 0.0+1.0 0.0+8.0 0.0+7.0 0.0+5.0 0.0+2.0 "
                  "0.0+1.0 0.0+45.0 0.0+4.0 0.0+7.0 0.0+3.0 0.0+1.0 0.0+4.0 0.0+1.0 0.0+3.0 0.0+4.0 0.0+1.0 "
                  "0.0+1.0 0.0+8.0 0.0+11.0 0.0+1.0 0.0+1.0 0.0+1.0 0.0+1.0 0.0+11.0 0.0+9.0 0.0+9.0 0.0+9.0 "
                  "0.0+4.0 0.0+6.0 0.0+1.0 0.0+1.0 0.0+1.0 0.0+1.0 11.0+1.0 11.0+2.0 11.0+1.0 11.0+1.0 11.0+1.0 "
                  "11.0+1.0 11.0+1.0 11.0+1.0 11.0+1.0 11.0+1.0 11.0+1.0 11.0+3.0 11.0+5.0 11.0+2.0 11.0+4.0 "
                  "11.0+2.0 11.0+2.0 11.0+3.0 11.0+3.0 11.0+2.0 11.0+2.0 11.0+2.0 11.0+7.0 11.0+3.0 11.0+9.0 "
                  "11.0+3.0 11.0+3.0 11.0+4.0 11.0+2.0 11.0+3.0 11.0+3.0 11.0+4.0 11.0+2.0 11.0+10.0 11.0+1.0 "
                  "11.0+1.0 11.0+1.0 11.0+1.0 11.0+1.0 11.0+1.0 21.0+1.0 21.0+2.0 21.0+1.0 21.0+1.0 21.0+1.0 "
                  "21.0+2.0 21.0+2.0 21.0+3.0 21.0+8.0 21.0+3.0 21.0+2.0 21.0+2.0 21.0+7.0 21.0+4.0 21.0+4.0 "
                  "21.0+11.0 21.0+3.0 21.0+3.0 21.0+1.0 21.0+1.0 21.0+4.0 21.0+9.0 21.0+2.0 21.0+2.0 21.0+12.0 "
                  "21.0+7.0 21.0+7.0 21.0+4.0 21.0+1.0 21.0+1.0 21.0+1.0 21.0+1.0 21.0+1.0 21.0+1.0 21.0+1.0 "
                  "21.0+1.0 21.0+1.0 21.0+1.0 21.0+1.0 21.0+1.0 33.0+1.0 33.0+1.0 33.0+2.0 33.0+2.0 33.0+1.0 "
                  "33.0+1.0 33.0+1.0 33.0+2.0 33.0+2.0 33.0+1.0 33.0+1.0 33.0+2.0 33.0+2.0 33.0+2.0 33.0+2.0 "
                  "33.0+2.0 33.0+2.0 33.0+2.0 33.0+2.0 33.0+2.0 33.0+1.0 33.0+1.0 33.0+12.0 33.0+12.0 33.0+1.0 "
                  "33.0+1.0 33.0+1.0 33.0+1.0 33.0+1.0 33.0+1.0 33.0+1.0 33.0+1.0 33.0+1.0 33.0+1.0 33.0+1.0 "
                  "33.0+1.0 33.0+1.0 33.0+3.0 33.0+1.0 33.0+1.0"},
        // The limit of workers per day turns crews back, so other items take them.
        KasusMenengah{8, 50, 60, 52, "batas_orang",
                  "26:3.0 63:2.0 93:2.0 96:2.0 105:9.0 106:2.0 107:2.0 123:2.0 124:2.0 128:2.0 129:2.0 132:2.0 "
                  "133:2.0 134:2.0 135:2.0 136:2.0 137:2.0 138:2.0 139:2.0 140:2.0 143:12.0 144:12.0 158:3.0",
                  "0.0+1.0 0.0+2.0 0.0+1.0 0.0+2.0 0.0+2.0 0.0+4.0 0.0+1.0 0.0+1.0 0.0+15.0 0.0+13.0 0.0+5.0 "
                  "0.0+2.0 0.0+1.0 0.0+81.0 0.0+4.0 0.0+14.0 0.0+3.0 0.0+1.0 0.0+4.0 0.0+1.0 0.0+3.0 0.0+4.0 "
                  "0.0+1.0 0.0+1.0 0.0+8.0 0.0+59.0 0.0+1.0 0.0+1.0 0.0+1.0 0.0+1.0 0.0+11.0 0.0+9.0 0.0+9.0 "
                  "0.0+9.0 0.0+4.0 0.0+6.0 0.0+1.0 0.0+1.0 0.0+1.0 0.0+1.0 59.0+1.0 59.0+2.0 59.0+1.0 59.0+1.0 "
                  "59.0+1.0 59.0+1.0 59.0+1.0 59.0+1.0 59.0+1.0 59.0+1.0 59.0+1.0 59.0+3.0 59.0+5.0 59.0+2.0 "
                  "59.0+4.0 59.0+2.0 59.0+2.0 59.0+3.0 59.0+3.0 59.0+2.0 59.0+2.0 59.0+2.0 59.0+7.0 59.0+3.0 "
                  "59.0+9.0 59.0+3.0 59.0+3.0 59.0+4.0 59.0+2.0 59.0+3.0 59.0+3.0 59.0+4.0 59.0+2.0 59.0+10.0 "
                  "59.0+1.0 59.0+1.0 59.0+1.0 59.0+1.0 59.0+1.0 59.0+1.0 69.0+1.0 69.0+2.0 69.0+1.0 69.0+1.0 "
                  "69.0+1.0 69.0+2.0 69.0+2.0 69.0+3.0 69.0+8.0 69.0+3.0 69.0+2.0 69.0+2.0 69.0+7.0 69.0+4.0 "
                  "69.0+4.0 69.0+6.0 69.0+3.0 69.0+3.0 69.0+1.0 69.0+1.0 69.0+4.0 69.0+9.0 69.0+2.0 69.0+2.0 "
                  "69.0+11.0 69.0+7.0 69.0+7.0 69.0+4.0 69.0+1.0 69.0+1.0 69.0+1.0 69.0+1.0 69.0+1.0 69.0+1.0 "
                  "69.0+1.0 69.0+1.0 69.0+1.0 69.0+1.0 69.0+1.0 69.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 "
                  "80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 "
                  "80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 "
                  "80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 "
                  "80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0 80.0+1.0"}));

}  // namespace
