// The report bundle: its keys on a template project, that it holds what each
// subsystem answers on its own, that nothing of one call carries into the
// next, and that the first failing step fails it with that step's message.
#include <gtest/gtest.h>

#include "bantu.h"
#include "dasar/sekali.h"
#include "dasar/skema.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

class Laporan : public uji::UjiProyek {
 protected:
  void SetUp() override {
    ASSERT_FALSE(siapkan_skema(db));
    auto h = jalankan_operasi(db, "proyek.buat",
                              {{"nama", "Gedung Puskesmas Kecamatan"}, {"sektor", "ck"}, {"lokasi", "Kota Bandung"},
                               {"contoh", "r1"}});
    ASSERT_TRUE(h.ok()) << h.pesan();
    pid = (*h)["id"];
    // A computed schedule, so the requirements work out equipment peaks from it.
    ok("jadwal.hitung", {{"minggu", 12}});
  }
  std::string item_pertama() {
    return teks("SELECT i.id FROM item i JOIN bagian b ON b.id = i.bagian_id "
                "WHERE i.hs_manual IS NULL ORDER BY b.urut, i.urut LIMIT 1");
  }
};

TEST_F(Laporan, KunciBundelDanIsinyaSamaDenganOperasiMasingMasing) {
  json d = ok("laporan");
  ASSERT_TRUE(d.is_object());
  std::vector<std::string> kunci;
  for (const auto& [k, v] : d.items()) kunci.push_back(k);
  EXPECT_EQ(kunci, (std::vector<std::string>{"analisa", "harga", "ikk_efektif", "jadwal", "kebutuhan", "koreksi", "pagu",
                                             "perusahaan", "proyek", "rab", "revisi", "rincian", "rks", "smkk", "sumber",
                                             "tenaga", "tkdn", "volume"}));
  ASSERT_FALSE(d["analisa"].empty());
  for (const json& a : d["analisa"]) EXPECT_GT(a["dipakai"].get<int64_t>(), 0) << a.dump().substr(0, 80);
  const json buka = ok("proyek.buka", {{"id", pid}});
  EXPECT_EQ(d["proyek"], buka["proyek"]);
  EXPECT_EQ(d["rab"], buka["rab"]);
  // The steps that share one computation of the requirements and the schedule
  // answer exactly what they answer alone.
  EXPECT_EQ(d["kebutuhan"], ok("kebutuhan"));
  // The schedule and the clauses in the documents' shape.
  const json dokumen{{"bentuk", "dokumen"}};
  EXPECT_EQ(d["jadwal"], ok("jadwal", dokumen));
  EXPECT_EQ(d["rks"], ok("rks.daftar", dokumen));
  EXPECT_EQ(d["tkdn"], ok("tkdn.daftar"));
  EXPECT_EQ(d["tenaga"], ok("tenaga.mingguan"));
  EXPECT_EQ(d["harga"], ok("harga.daftar")["harga"]);

  // As the window receives it: the schedule's items written ahead go in whole.
  const json c = json::parse(json_ringkas(ok("cetak.data")));
  for (const char* k : {"kebutuhan", "jadwal", "tkdn"}) EXPECT_EQ(c[k], d[k]) << k;
  EXPECT_EQ(c["belanja"], ok("belanja"));
  EXPECT_EQ(c["penyesuaian"], ok("penyesuaian.koefisien"));
}

TEST_F(Laporan, PerubahanDiantaraDuaPanggilanTerbaca) {
  const json sebelum = ok("laporan")["kebutuhan"];
  const std::string id = item_pertama();
  ok("item.ubah", {{"id", id}, {"volume", 1234.5}});
  const json sesudah = ok("laporan");
  EXPECT_NE(sesudah["kebutuhan"], sebelum);
  EXPECT_EQ(sesudah["kebutuhan"], ok("kebutuhan"));
  EXPECT_EQ(sesudah["jadwal"], ok("jadwal", {{"bentuk", "dokumen"}}));
  EXPECT_EQ(sesudah["rab"], ok("proyek.buka", {{"id", pid}})["rab"]);
  EXPECT_EQ(ok("cetak.data")["tkdn"], ok("tkdn.daftar"));
}

TEST_F(Laporan, LangkahPertamaYangGagalMenggagalkanBundel) {
  // A schedule setting that cannot be read, as a damaged file may hold.
  uji::exec(db, "INSERT INTO meta(k, v) VALUES ('jadwal.rinci', x'00') ON CONFLICT(k) DO UPDATE SET v = excluded.v");
  const std::string jadwal = pesan("jadwal");
  ASSERT_FALSE(jadwal.empty());
  EXPECT_EQ(pesan("laporan"), jadwal);
  EXPECT_EQ(pesan("cetak.data"), jadwal);

  EXPECT_EQ(jalankan_operasi(db, "laporan", json::object()).pesan(), "Proyek wajib diisi.");
  EXPECT_EQ(jalankan_operasi(db, "laporan", {{"proyek_id", "tidak-ada"}}).pesan(),
            jalankan_operasi(db, "proyek.buka", {{"id", "tidak-ada"}}).pesan());
}

TEST_F(Laporan, RabYangDipindahKeJawabanTidakHilangDariBacaanBerikutnya) {
  // The bundle takes the shared estimate out of the read scope; whoever asks
  // after it in the same scope must still get the whole estimate, not an emptied one.
  BacaanSekali sekali(db);
  const json rab = ok("proyek.buka", {{"id", pid}})["rab"];
  ASSERT_TRUE(rab.is_object());
  ASSERT_FALSE(rab["bagian"].empty());
  EXPECT_EQ(ok("laporan")["rab"], rab);
  EXPECT_EQ(ok("cetak.data")["rab"], rab);
  EXPECT_EQ(ok("proyek.buka", {{"id", pid}})["rab"], rab);
  EXPECT_EQ(ok("laporan")["rab"], rab);
}

}  // namespace
