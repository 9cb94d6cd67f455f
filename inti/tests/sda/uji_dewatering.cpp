#include <gtest/gtest.h>

#include <optional>

#include "sda/bantu_sda.h"
#include "jadwal/kategori.h"
#include "jadwal/durasi.h"
#include "sda/dewatering.h"

using inti::json;

namespace {

// Water-library analyses: cut, a structure, a cofferdam (not wet), a
// dewatering pump.
constexpr const char* GALIAN = "CK.1.2.1.1.1";
constexpr const char* BETON = "A.1.03.1a.2";
constexpr const char* TIMBUNAN = "A.1.04.1a";
constexpr const char* POMPA = "A.1.04.6";

class DewateringSda : public uji::ProyekSda {
 protected:
  std::string galian, beton, timbunan, pompa, bebas;
  void SetUp() override {
    ProyekSda::SetUp();
    std::string b = bagian("Pekerjaan Bendung");
    galian = item_ahsp(b, GALIAN);
    beton = item_ahsp(b, BETON);
    timbunan = item_ahsp(b, TIMBUNAN);
    pompa = item_ahsp(b, POMPA);
    bebas = item_bebas(b, "Sewa pompa lumpur", "jam");
  }
  // Typed durations and earliest starts without links, so es and ef are known.
  void jadwal(std::initializer_list<std::tuple<std::string, double, double>> tugas) {
    json item = json::object();
    for (const auto& [id, mulai, hari] : tugas)
      item[id] = {{"cara", "isi"}, {"hari", hari}, {"mulai_min", mulai}, {"pend", json::array()}};
    meta("jadwal.rinci", json{{"item", item}}.dump());
  }
};

TEST_F(DewateringSda, KategoriKodeUji) {
  // The fixture's codes must classify as the tests assume.
  inti::TugasJadwal t;
  for (const auto& [kode, basah] : {std::pair{GALIAN, true}, {BETON, true}, {TIMBUNAN, false}, {POMPA, false}}) {
    t.kategori = inti::kategori_sda(kode);
    t.cara = "isi";
    EXPECT_EQ(inti::sda::jenis_pekerjaan_basah(t), basah) << kode << " " << t.kategori.value_or("-");
    t.cara = "sepanjang";
    EXPECT_FALSE(inti::sda::jenis_pekerjaan_basah(t)) << kode;
  }
}

TEST_F(DewateringSda, RentangPekerjaanBasahDariJadwal) {
  jadwal({{galian, 3, 7}, {beton, 5, 15}, {timbunan, 0, 40}, {pompa, 0, 2}});
  json h = ok("sda.dewatering_hitung", {{"pompa", "2"}, {"jam", 8}});
  EXPECT_EQ(h["rentang"], (json{{"mulai", 3.0}, {"pekerjaan", 2}, {"selesai", 20.0}}));
  EXPECT_EQ(h["hari"], 17.0);
  EXPECT_EQ(h["jumlah_pompa"], 2.0);
  EXPECT_EQ(h["jam_per_hari"], 8.0);
  EXPECT_EQ(h["jam"], 272.0);
  ASSERT_EQ(h["pompa"].size(), 1u);
  EXPECT_EQ(h["pompa"][0]["id"], pompa);
  EXPECT_EQ(h["pompa"][0]["kode"], POMPA);
  EXPECT_FALSE(h.contains("volume"));
  // Without inputs the span is still reported.
  json kosong = ok("sda.dewatering_hitung");
  EXPECT_EQ(kosong["hari"], 17.0);
  EXPECT_EQ(kosong["jam"], 0.0);
}

TEST_F(DewateringSda, PeringatanBilaJadwalBelumSesuaiWaktuPelaksanaan) {
  // Wet span days 3–20 with no calendar: 20 working days of 6 a week = 4 weeks.
  jadwal({{galian, 3, 7}, {beton, 5, 15}});
  const struct {
    std::optional<int> minggu;
    std::string peringatan;
  } kasus[] = {
      {std::nullopt,
       "Waktu pelaksanaan belum diisi, jadi jadwal apa adanya (4 minggu) yang dipakai. Isi waktu pelaksanaan di "
       "Data proyek dan sesuaikan jadwal dulu."},
      {3, "Jadwal 4 minggu melebihi waktu pelaksanaan 3 minggu: sesuaikan jadwal dulu (Jadwal & kurva S), lalu "
          "hitung ulang."},
      {4, ""},
      {10, ""},
  };
  for (const auto& k : kasus) {
    if (k.minggu) {
      ASSERT_FALSE(inti::jalankan_sql(db, "UPDATE proyek SET waktu_minggu = ?2 WHERE id = ?1", pid, *k.minggu));
    }
    json h = ok("sda.dewatering_hitung", {{"pompa", "2"}, {"jam", 8}});
    EXPECT_EQ(h["peringatan"].is_null() ? std::string() : h["peringatan"].get<std::string>(), k.peringatan)
        << k.minggu.value_or(0);
    EXPECT_EQ(h["hari"], 17.0);
  }
  // Without wet works there is no span to warn about.
  ASSERT_FALSE(inti::jalankan_sql(db, "UPDATE proyek SET waktu_minggu = NULL WHERE id = ?1", pid));
  jadwal({{timbunan, 0, 40}});
  EXPECT_TRUE(ok("sda.dewatering_hitung")["peringatan"].is_null());
}

TEST_F(DewateringSda, PakaiMengisiVolumePompaDanMenyimpanBarisPengguna) {
  jadwal({{galian, 3, 7}, {beton, 5, 15}});
  ok("volume.simpan", {{"id", pompa}, {"baris", json::array({{{"uraian", "Pompa saat pengeringan kolam olak"}, {"jumlah", 1}, {"p", 24}}})}});
  for (int kali = 0; kali < 2; ++kali) {
    json h = ok("sda.dewatering_pakai", {{"id", pompa}, {"pompa", "2"}, {"jam", "7,5"}, {"pakai", false}});
    EXPECT_EQ(h["jam"], 255.0);
    EXPECT_EQ(h["volume"], 24.0 + 255.0) << kali;
    json b = ok("volume.baca", {{"id", pompa}})["baris"];
    ASSERT_EQ(b.size(), 2u) << kali;
    EXPECT_EQ(b[0]["uraian"], "Pompa saat pengeringan kolam olak");
    EXPECT_EQ(b[1]["uraian"], "Rentang pekerjaan basah 17 hari kerja × 7,5 jam/hari × 2 pompa");
    EXPECT_EQ(b[1]["jumlah"], 2.0);
    EXPECT_EQ(b[1]["p"], 17.0);
    EXPECT_EQ(b[1]["l"], 7.5);
    EXPECT_EQ(b[1]["ket"], "Dari jadwal (rentang pekerjaan basah)");
  }
  // The read-only name never writes, whatever the client sends.
  json h = ok("sda.dewatering_hitung", {{"id", pompa}, {"pompa", 3}, {"jam", 8}, {"pakai", true}});
  EXPECT_FALSE(h.contains("volume"));
  EXPECT_EQ(ok("volume.baca", {{"id", pompa}})["volume"], 279.0);
}

// The pumping hours put on the pump item must not give it a duration of its
// own: it runs alongside the wet works, the project keeps its length, and a
// second recomputation gives the same hours and the same end.
TEST_F(DewateringSda, PompaMengikutiPekerjaanBasahTanpaMemperpanjangJadwal) {
  // The pump computes its own duration from its volume as any other item.
  json item = {{galian, {{"cara", "isi"}, {"hari", 7}, {"mulai_min", 3}, {"pend", json::array()}}},
               {beton, {{"cara", "isi"}, {"hari", 15}, {"mulai_min", 5}, {"pend", json::array()}}}};
  meta("jadwal.rinci", json{{"item", item}}.dump());
  auto akhir = [&] {
    auto d = inti::hitung_durasi(db, pid);
    EXPECT_TRUE(d.ok()) << d.pesan();
    return d.ok() ? inti::hari_proyek(d->tugas) : -1.0;
  };
  auto tugas_pompa = [&] {
    auto d = inti::hitung_durasi(db, pid);
    for (const auto& t : d->tugas)
      if (t.id == pompa) return t;
    return inti::TugasJadwal{};
  };
  const double sebelum = akhir();
  EXPECT_EQ(sebelum, 20.0);
  for (int kali = 0; kali < 3; ++kali) {
    json h = ok("sda.dewatering_pakai", {{"id", pompa}, {"pompa", 4}, {"jam", 24}});
    EXPECT_EQ(h["hari"], 17.0) << kali;
    EXPECT_EQ(h["jam"], 17.0 * 4 * 24) << kali;
    EXPECT_EQ(akhir(), sebelum) << kali;
    const auto t = tugas_pompa();
    EXPECT_EQ(t.cara, "ikut") << kali;
    EXPECT_EQ(t.es, 3.0) << kali;
    EXPECT_EQ(t.ef, 20.0) << kali;
  }
}

TEST_F(DewateringSda, PakaiMemeriksaDenganUrutan) {
  struct Kasus {
    json args;
    std::string pesan;
  };
  // No wet work yet: the chosen id is still examined first.
  jadwal({{timbunan, 0, 10}});
  for (const Kasus& k : {Kasus{{{"id", " "}}, "Pekerjaan pompa wajib diisi."},
                         Kasus{{{"id", "bebas"}, {"pompa", 1}, {"jam", 8}}, "Pilih pekerjaan pengoperasian pompa di RAB."},
                         Kasus{{{"id", pompa}, {"pompa", 1}, {"jam", 8}},
                               "Belum ada pekerjaan basah (galian, pasangan, beton) di jadwal."}})
    EXPECT_EQ(pesan("sda.dewatering_pakai", k.args), k.pesan);
  EXPECT_EQ(pesan("sda.dewatering_pakai", {{"id", bebas}, {"pompa", 1}, {"jam", 8}}),
            "Pilih pekerjaan pengoperasian pompa di RAB.");
  jadwal({{galian, 0, 10}});
  EXPECT_EQ(pesan("sda.dewatering_pakai", {{"id", pompa}, {"pompa", 0}, {"jam", 8}}),
            "Isi jumlah pompa dan jam operasi per hari.");
  EXPECT_EQ(teks("SELECT count(*) FROM volume_rinci"), "0");
}

TEST_F(DewateringSda, JadwalMelingkarMenggagalkanKeduanya) {
  json item = {{galian, {{"cara", "isi"}, {"hari", 5}, {"pend", json::array({{{"id", beton}}})}}},
               {beton, {{"cara", "isi"}, {"hari", 5}, {"pend", json::array({{{"id", galian}}})}}}};
  meta("jadwal.rinci", json{{"item", item}}.dump());
  const std::string m = pesan("sda.dewatering_hitung");
  EXPECT_NE(m.find("lingkaran"), std::string::npos) << m;
  EXPECT_EQ(pesan("sda.dewatering_pakai", {{"id", pompa}, {"pompa", 1}, {"jam", 8}}), m);
}

TEST(DewateringSdaKosong, ProyekTanpaPekerjaan) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("sda", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Embung Desa Sumberejo"}, {"sektor", "sda"}, {"paksa", true}});
  json h = uji::panggil(*k, "sda.dewatering_hitung", {{"pompa", 2}, {"jam", 8}});
  EXPECT_EQ(h["pompa"], json::array());
  EXPECT_TRUE(h["rentang"].is_null());
  EXPECT_EQ(h["hari"], 0.0);
  EXPECT_EQ(h["jam"], 0.0);
}

}  // namespace
