#include "bantu_jadwal.h"
#include "jadwal/metode.h"

using namespace inti;

namespace {

TEST(TulisPendahulu, NomorJenisDanJeda) {
  const std::unordered_map<std::string, std::string> nomor{{"a", "I.2"}, {"b", "I.3"}};
  struct Kasus {
    std::vector<PendahuluTugas> links;
    const char* harap;
  };
  const Kasus kasus[] = {
      {{{"a", "FS", 0}, {"b", "SS", 2}, {"x", "FF", -1.5}}, "I.2; I.3 SS+2; ? FF-1,5"},
      {{{"a", "FS", 3}}, "I.2 FS+3"},
      {{{"a", "FS", 0.5}}, "I.2 FS+0,5"},
      {{{"a", "FS", 1e-12}}, "I.2"},
      {{}, ""},
  };
  for (const Kasus& k : kasus) EXPECT_EQ(tulis_pendahulu(k.links, nomor), k.harap);
}

// The screen and the print show a run of one section by its ends; the engine
// sends that form so the text grows with the sections, not items × section.
TEST(RingkasPendahulu, RuntunSatuBagianDitulisUjungnya) {
  struct Kasus {
    const char* teks;
    const char* harap;
  };
  const Kasus kasus[] = {
      {"", ""},
      {"I.1", "I.1"},
      {"I.1; I.2", "I.1; I.2"},
      {"I.1; I.2; I.3", "I.1\u2013I.3"},
      {"I.1; I.2; I.3; I.5 SS+2; I.6; I.7; I.8", "I.1\u2013I.3; I.5 SS+2; I.6\u2013I.8"},
      {"I.9; I.10; I.11; II.1; II.2", "I.9\u2013I.11; II.1; II.2"},
      {"I.1; I.2; I.4; I.5; I.6", "I.1; I.2; I.4\u2013I.6"},
      {"A.1.1; A.1.2; A.1.3; A.2.1", "A.1.1\u2013A.1.3; A.2.1"},
      {"I.01; I.02; I.03", "I.01\u2013I.03"},
      {"? ; ?; I.1", "? ; ?; I.1"},
      {"I.1 FS+2; I.2 FS+2; I.3 FS+2", "I.1 FS+2; I.2 FS+2; I.3 FS+2"},
      {"1; 2; 3", "1; 2; 3"},
      {"I.a; I.b; I.c", "I.a; I.b; I.c"},
      {"B\u00a0I.1; B\u00a0I.2; B\u00a0I.3", "B\u00a0I.1; B\u00a0I.2; B\u00a0I.3"},
      {"I.1; ; I.2; I.3", "I.1; I.2; I.3"},
  };
  for (const Kasus& k : kasus) EXPECT_EQ(ringkas_pendahulu(k.teks), k.harap) << k.teks;
}

// Every item of a section waits for the whole section before it.
using PendahuluBagian = uji::ProyekJadwal;
TEST_F(PendahuluBagian, SeluruhBagianSebelumnyaRingkas) {
  uji::analisa(db, pid, "AP.K", "Pemasangan kusen kayu kamper",
               {{"L.01", "Pekerja", "OH", "A", 0.4}, {"L.03", "Tukang kayu", "OH", "A", 0.2}});
  const std::string satu = bagian("Pekerjaan Kusen Lantai 1");
  for (const char* u : {"Kusen pintu P1", "Kusen pintu P2", "Kusen jendela J1", "Kusen jendela J2"})
    uji::item_ahsp(db, pid, satu, "AP.K", u, 10);
  const std::string dua = bagian("Pekerjaan Kusen Lantai 2");
  for (const char* u : {"Kusen pintu P3", "Kusen jendela J3"}) uji::item_ahsp(db, pid, dua, "AP.K", u, 10);
  ok("jadwal.hitung", {{"minggu", 10}});
  const json d = ok("jadwal");
  ASSERT_EQ(d["item"].size(), 6u);
  EXPECT_EQ(d["item"][0]["durasi_rinci"]["pendahulu_bawaan"], "");
  for (size_t i = 4; i < 6; ++i) EXPECT_EQ(d["item"][i]["durasi_rinci"]["pendahulu_bawaan"], "I.1\u2013I.4") << i;
}

class MetodeJadwal : public uji::DindingBataPlester {
 protected:
  static std::vector<double> angka(const json& v) { return v.get<std::vector<double>>(); }
};

TEST_F(MetodeJadwal, SebelumDihitungTidakAdaMetode) {
  json d = ok("jadwal");
  EXPECT_EQ(d["metode"], nullptr);
  EXPECT_EQ(d["anjuran_regu"], nullptr);
  EXPECT_EQ(d["puncak_orang"], nullptr);
  EXPECT_EQ(d["batas_orang"], nullptr);
  EXPECT_EQ(d["hari_kerja"], 6.0);
  EXPECT_EQ(d["maks_regu"], 5.0);
  EXPECT_EQ(d["regu_bawaan"], 1.0);
  EXPECT_FALSE(d["item"][0].contains("durasi_rinci"));
  auto m = MetodePerItem::muat(db, pid, BentukJadwal::layar);
  ASSERT_TRUE(m.ok());
  EXPECT_FALSE(m->ringkas());
}

TEST_F(MetodeJadwal, RinciDanBobotMenurutHariKerja) {
  ok("jadwal.hitung");
  json d = ok("jadwal");
  EXPECT_EQ(d["metode"], (json{{"total_hari", 30.0}, {"total_minggu", 5.0}, {"perlu_hitung", false},
                               {"galat", nullptr}, {"kalender", nullptr}}));
  const json& r = d["item"][1]["durasi_rinci"];
  EXPECT_EQ(r["cara"], "hitung");
  EXPECT_EQ(r["es"], 10.0);
  EXPECT_EQ(r["ef"], 30.0);
  EXPECT_EQ(r["hari"], 20.0);
  EXPECT_EQ(r["float"], 0.0);
  EXPECT_EQ(r["kritis"], true);
  EXPECT_EQ(r["pendahulu"], nullptr);
  EXPECT_EQ(r["pendahulu_bawaan"], "I.1");
  EXPECT_EQ(r["tgl_mulai"], nullptr);
  EXPECT_EQ(r["tenaga"][0]["orang_hari"], 2.0);  // 40 OH over 20 days
  // Working days 10–11 fall in week 2 and 12–29 in weeks 3–5, six a week:
  // the weight follows the days instead of a quarter per stored week.
  const double w = d["item"][1]["bobot"];
  const auto z = uji::mingguan_penuh(d["item"][1]["bobot_minggu"], 5);
  ASSERT_EQ(z.size(), 5u);
  const double harap[] = {0, 0.1, 0.3, 0.3, 0.3};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(z[i], harap[i] * w, 1e-9) << i;
  EXPECT_NEAR(d["kumulatif"].back().get<double>(), 100, 1e-9);

  // A volume changed since: out of date, spread evenly, no recommendation.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET volume = 400 WHERE id = ?1", plester));
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = 3"));
  d = ok("jadwal");
  EXPECT_EQ(d["metode"]["perlu_hitung"], true);
  EXPECT_EQ(d["anjuran_regu"], nullptr);
  EXPECT_TRUE(d["item"][1].contains("durasi_rinci"));
  const double w2 = d["item"][1]["bobot"];
  EXPECT_EQ(uji::mingguan_penuh(d["item"][1]["bobot_minggu"], 5), (std::vector<double>{0, w2 / 4, w2 / 4, w2 / 4, w2 / 4}));
}

TEST_F(MetodeJadwal, AnjuranReguDanBatasOrang) {
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = 3"));
  ok("jadwal.hitung");
  ok("tenaga.atur", {{"batas_orang", "4"}});
  json d = ok("jadwal");
  // Two crews: 5 + 10 working days, inside the 18 of three weeks.
  EXPECT_EQ(d["anjuran_regu"],
            (json{{"minggu_kontrak", 3}, {"regu", 2}, {"hari", 15.0}, {"minggu", 3.0}, {"regu_lebih", 0},
                  {"coba", {{{"regu", 1}, {"hari", 30.0}, {"minggu", 5.0}}, {{"regu", 2}, {"hari", 15.0}, {"minggu", 3.0}}}}}));
  EXPECT_EQ(d["batas_orang"], 4.0);
  EXPECT_EQ(d["puncak_orang"], ok("tenaga.mingguan")["puncak"]);

  // Too short even with the most crews: every trial, up to at least three.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = 1"));
  ok("tenaga.atur", {{"maks_regu", "1"}});
  auto a = cari_anjuran_regu(db, pid);
  ASSERT_TRUE(a.ok()) << a.pesan();
  ASSERT_TRUE(*a);
  EXPECT_EQ((**a)["regu"], nullptr);
  EXPECT_EQ((**a)["maks_dicoba"], 3.0);
  EXPECT_EQ((**a)["coba"].size(), 3u);
}

// A most-crews setting above the planning default is tried in full: with ten
// allowed, eight crews on every task end at working day 23 of the 24 in four
// weeks. A task kept at more crews than the fitting trial makes it a floor.
TEST_F(MetodeJadwal, AnjuranReguSampaiMaksRegu) {
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET volume = 1680 WHERE id = ?1", plester));
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = 4"));
  ok("tenaga.atur", {{"maks_regu", "10"}});
  ok("jadwal.hitung");
  json a = ok("jadwal")["anjuran_regu"];
  ASSERT_TRUE(a.is_object());
  EXPECT_EQ(a["regu"], 8);
  EXPECT_EQ(a["hari"], 23.0);
  EXPECT_EQ(a["minggu"], 4.0);
  EXPECT_EQ(a["regu_lebih"], 0);
  EXPECT_EQ(a["coba"].size(), 8u);
  EXPECT_EQ(a["coba"][6], (json{{"regu", 7}, {"hari", 26.0}, {"minggu", 5.0}}));

  ok("jadwal.durasi", {{"id", bata}, {"regu", 9}});
  a = ok("jadwal")["anjuran_regu"];
  ASSERT_TRUE(a.is_object());
  EXPECT_EQ(a["regu"], 8);
  EXPECT_EQ(a["regu_lebih"], 1);

  // Nothing fits even with every crew allowed: all ten were tried.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = 2"));
  auto b = cari_anjuran_regu(db, pid);
  ASSERT_TRUE(b.ok()) << b.pesan();
  ASSERT_TRUE(*b);
  EXPECT_EQ((**b)["regu"], nullptr);
  EXPECT_EQ((**b)["maks_dicoba"], 10);
  EXPECT_EQ((**b)["coba"].size(), 10u);
}

// The printed and workbook documents get the screen's schedule less what
// only the screen shows: the same items, weeks and numbers.
TEST_F(MetodeJadwal, BentukDokumenTanpaRincianLayar) {
  // A foreman does not decide a duration: the documents leave him out.
  uji::analisa(db, pid, "AP.A", "Acian dinding",
               {{"L.01", "Pekerja", "OH", "A", 0.2}, {"L.02", "Tukang batu", "OH", "A", 0.1},
                {"L.04", "Mandor", "OH", "A", 0.01}});
  uji::item_ahsp(db, pid, b, "AP.A", "Acian dinding", 200);
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = 3"));
  ok("jadwal.hitung");
  ok("tenaga.atur", {{"batas_orang", "4"}});
  json harap = ok("jadwal");
  ASSERT_FALSE(harap["anjuran_regu"].is_null());
  ASSERT_FALSE(harap["puncak_orang"].is_null());
  harap.erase("anjuran_regu");
  harap.erase("puncak_orang");
  // No road record: the contract is the weeks.
  EXPECT_TRUE(harap["hari_kalender_kontrak"].is_null());
  harap.erase("hari_kalender_kontrak");
  size_t tenaga_dibuang = 0;
  for (json& it : harap["item"]) {
    it.erase("per_minggu");
    json& r = it["durasi_rinci"];
    for (const char* k : {"hari_hitung", "hari_tenaga", "hari_alat", "jam_alat", "jenis", "mulai_min"}) r.erase(k);
    ASSERT_EQ(r["cara"], "hitung");
    json tenaga = json::array();
    for (json g : r["tenaga"])
      if (g["inti"] == true) {
        g.erase("orang_hari");
        tenaga.push_back(std::move(g));
      } else {
        ++tenaga_dibuang;
      }
    r["tenaga"] = std::move(tenaga);
    json alat = json::array();
    for (json a : r["alat"])
      if (a["dihitung"] == true) {
        a.erase("satuan");
        alat.push_back(std::move(a));
      }
    r["alat"] = std::move(alat);
  }
  EXPECT_GT(tenaga_dibuang, 0u);
  EXPECT_EQ(ok("jadwal", {{"bentuk", "dokumen"}}), harap);
  // The print's items written one by one: the same text as the list written whole.
  const json teks = ok("jadwal", {{"bentuk", "dokumen"}, {"item_teks", true}});
  EXPECT_TRUE(adalah_json_siap(teks["item"]));
  EXPECT_EQ(json_ringkas(teks), json_ringkas(harap));
}

TEST_F(MetodeJadwal, LingkaranMenjadiGalatBukanKegagalan) {
  ok("jadwal.hitung");
  json rinci = json::parse(teks("SELECT v FROM meta WHERE k = 'jadwal.rinci'"));
  rinci["item"][bata]["pend"] = json::array({{{"id", plester}}});
  rinci["item"][plester]["pend"] = json::array({{{"id", bata}}});
  meta("jadwal.rinci", rinci.dump());
  json d = ok("jadwal");
  EXPECT_EQ(d["metode"]["galat"], "Pendahulu membentuk lingkaran (pekerjaan saling menunggu): I.1, I.2");
  EXPECT_EQ(d["metode"]["total_hari"], nullptr);
  EXPECT_FALSE(d["item"][0].contains("durasi_rinci"));
  EXPECT_EQ(d["anjuran_regu"], nullptr);
}

TEST_F(MetodeJadwal, KalenderDenganLiburDalamRentang) {
  ok("jadwal.hitung");
  // From Monday 16 March 2026 Nyepi and the Idulfitri days fall inside the schedule.
  ok("jadwal.tanggal", {{"tanggal", "2026-03-16"}});
  json d = ok("jadwal");
  const json& kal = d["metode"]["kalender"];
  ASSERT_TRUE(kal.is_object());
  EXPECT_EQ(kal["pakai"], true);
  EXPECT_EQ(kal["libur"][0]["t"], "2026-03-18");
  EXPECT_EQ(kal["libur"][0]["hari_kerja"], true);
  EXPECT_EQ(kal["tahun_tanpa_data"], json::array());
  const json& r = d["item"][1]["durasi_rinci"];
  EXPECT_EQ(r["tgl_mulai"], "2026-04-04");
  EXPECT_EQ(kal["selesai"], r["tgl_selesai"]);
  EXPECT_EQ(d["metode"]["perlu_hitung"], false);
}

}  // namespace
