#include "bantu_jadwal.h"
#include "jadwal/jadwal_op.h"
#include "jadwal/pengaturan.h"
#include "jadwal/rinci.h"
#include "jadwal/tenaga.h"
#include "pustaka/pustaka.h"

using namespace inti;

namespace {

class HitungJadwal : public uji::DindingBataPlester {
 protected:
  std::string minggu(const std::string& id) { return teks("SELECT mulai, durasi FROM item WHERE id = '" + id + "'"); }
  json rinci() { return json::parse(teks("SELECT v FROM meta WHERE k = 'jadwal.rinci'")); }
};

TEST_F(HitungJadwal, HitungMenulisMingguDanHasil) {
  minggu_item(bata, 7, 7);
  json r = ok("jadwal.hitung");
  EXPECT_EQ(r, (json{{"ok", true}, {"hari", 30.0}, {"lewat_kontrak", nullptr}, {"minggu", 5.0},
                     {"regu_ditambah", 0}, {"tidak_muat", nullptr}}));
  EXPECT_EQ(minggu(bata), "1|2");
  EXPECT_EQ(minggu(plester), "2|4");
  json d = rinci();
  EXPECT_EQ(d["hasil"][plester], (json{{"es", 10.0}, {"d", 20.0}, {"m", 2}, {"w", 4}}));
  EXPECT_EQ(d["hk"], 6.0);
  EXPECT_EQ(d["v"], 1);
  EXPECT_EQ(d["item"][bata], json::object());
  // The schedule document now shows the computed weeks, complete to 100 %.
  json dok = ok("jadwal");
  EXPECT_NEAR(dok["kumulatif"].back().get<double>(), 100, 1e-9);

  // Without a start date the weeks follow the working days; with one they follow the calendar.
  // From Monday 16 March 2026: Nyepi, Idulfitri and their leave days (18–24 March) and
  // Good Friday leave working day 10 on Saturday 4 April (week 3) and day 29 on 27 April (week 7).
  ok("jadwal.tanggal", {{"tanggal", "2026-03-16"}});
  EXPECT_EQ(minggu(plester), "3|5");
  EXPECT_EQ(pesan("jadwal.tanggal", {{"tanggal", "2026-02-30"}}), "Tanggal mulai tidak valid (format TTTT-BB-HH).");
  ok("jadwal.tanggal", {{"tanggal", "  "}});
  EXPECT_EQ(teks("SELECT count(*) FROM meta WHERE k = 'jadwal.mulai'"), "0");
  EXPECT_EQ(minggu(plester), "2|4");
}

TEST_F(HitungJadwal, IsianYangDiabaikanDanWaktu) {
  EXPECT_EQ(pesan("jadwal.hitung", {{"minggu", 520.5}}), "Waktu pelaksanaan 1–520 minggu.");
  EXPECT_EQ(pesan("jadwal.hitung", {{"minggu", 0}}), "Waktu pelaksanaan 1–520 minggu.");
  ok("jadwal.hitung", {{"minggu", "12"}, {"sesuaikan", "true"}, {"ulang", 1}});
  EXPECT_EQ(teks("SELECT waktu_minggu FROM proyek"), "12");
  ok("jadwal.durasi", {{"id", bata}, {"regu", 2}});
  ok("jadwal.hitung", {{"ulang", true}});
  EXPECT_EQ(rinci()["item"], json::object());
}

// A fit with nothing to fit, on a project never computed: no crew is tried,
// and the applied schedule is stored as a plain computation stores it.
TEST_F(HitungJadwal, SesuaikanTanpaPercobaanMenyimpanJadwal) {
  json r = ok("jadwal.hitung", {{"minggu", 12}, {"sesuaikan", true}});
  EXPECT_EQ(r["regu_ditambah"], 0);
  EXPECT_EQ(r["tidak_muat"], nullptr);
  EXPECT_EQ(minggu(plester), "2|4");
  const json d = rinci();
  EXPECT_EQ(d["hasil"][plester], (json{{"es", 10.0}, {"d", 20.0}, {"m", 2}, {"w", 4}}));
  EXPECT_EQ(d["hk"], 6.0);
  EXPECT_EQ(d["item"], (json{{bata, json::object()}, {plester, json::object()}}));
  const std::string disimpan = teks("SELECT v FROM meta WHERE k = 'jadwal.rinci'");
  ok("jadwal.hitung");
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'jadwal.rinci'"), disimpan);
}

TEST_F(HitungJadwal, SesuaikanMenambahReguSampaiMuat) {
  ok("jadwal.hitung", {{"minggu", 3}});
  json r = ok("jadwal.hitung", {{"sesuaikan", true}});
  EXPECT_EQ(r["regu_ditambah"], 2);
  EXPECT_EQ(r["hari"], 15.0);
  EXPECT_EQ(r["tidak_muat"], nullptr);
  json d = rinci();
  EXPECT_EQ(d["item"][plester]["regu"], 2.0);
  EXPECT_EQ(d["item"][bata]["regu"], 2.0);
}

// A plain computation longer than the contract says so, with what a fit
// could work with; the stored weeks tell the status bar the same.
TEST_F(HitungJadwal, JadwalMelewatiKontrakDisebut) {
  json r = ok("jadwal.hitung", {{"minggu", 3}});
  EXPECT_EQ(r["tidak_muat"], nullptr);
  EXPECT_EQ(r["lewat_kontrak"], (json{{"minggu", 5.0}, {"minggu_kontrak", 3}, {"lebih_hari", 12.0}, {"calon_regu", 2},
                                      {"maks_regu", 5.0}, {"batas_orang", nullptr}}));
  EXPECT_EQ(*jadwal_lewat_kontrak(db, pid), (json{{"minggu", 5}, {"minggu_kontrak", 3}}));

  // Crews at the most the fit may give: nothing left for it to raise.
  meta("jadwal.maks_regu", "1");
  EXPECT_EQ(ok("jadwal.hitung")["lewat_kontrak"]["calon_regu"], 0);

  meta("jadwal.maks_regu", "5");
  r = ok("jadwal.hitung", {{"sesuaikan", true}});
  EXPECT_EQ(r["lewat_kontrak"], nullptr);
  EXPECT_EQ(*jadwal_lewat_kontrak(db, pid), nullptr);
  ok("jadwal.hitung", {{"minggu", 5}, {"ulang", true}});
  EXPECT_EQ(*jadwal_lewat_kontrak(db, pid), nullptr);
  uji::exec(db, "UPDATE proyek SET waktu_minggu = NULL");
  EXPECT_EQ(ok("jadwal.hitung")["lewat_kontrak"], nullptr);
  EXPECT_EQ(*jadwal_lewat_kontrak(db, pid), nullptr);
}

TEST_F(HitungJadwal, SesuaikanMenyerahDenganSebabnya) {
  EXPECT_EQ(pesan("jadwal.hitung", {{"sesuaikan", true}}), "Isi waktu pelaksanaan (minggu) dulu.");
  ok("jadwal.hitung", {{"minggu", 3}});

  meta("jadwal.maks_regu", "1");
  json r = ok("jadwal.hitung", {{"sesuaikan", true}});
  EXPECT_EQ(r["tidak_muat"]["sebab"], "maks_regu");
  EXPECT_EQ(r["tidak_muat"]["lebih_hari"], 12.0);
  ASSERT_EQ(r["tidak_muat"]["kritis"].size(), 2u);
  EXPECT_EQ(r["tidak_muat"]["kritis"][1], (json{{"no", "I.2"}, {"uraian", "Plesteran dinding"}, {"cara", "hitung"},
                                                {"regu", 1.0}, {"hari", 20.0}, {"orang_per_regu", 3.0}}));

  // A limit every raise would break: each candidate is tried, undone and set aside.
  meta("jadwal.maks_regu", "5");
  meta("jadwal.batas_orang", "1");
  const std::string sebelum = teks("SELECT v FROM meta WHERE k = 'jadwal.rinci'");
  r = ok("jadwal.hitung", {{"sesuaikan", true}});
  EXPECT_EQ(r["regu_ditambah"], 0);
  EXPECT_EQ(r["tidak_muat"]["sebab"], "batas_orang");
  EXPECT_EQ(r["tidak_muat"]["batas_orang"], 1.0);
  EXPECT_EQ(r["tidak_muat"]["puncak_orang"], 7.0);
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'jadwal.rinci'"), sebelum);

  uji::exec(db, "DELETE FROM meta WHERE k = 'jadwal.batas_orang'");
  ok("jadwal.durasi", {{"id", bata}, {"hari", 12}});
  ok("jadwal.durasi", {{"id", plester}, {"cara", "isi"}});
  r = ok("jadwal.hitung", {{"sesuaikan", true}});
  EXPECT_EQ(r["tidak_muat"]["sebab"], "isi");
}

// Eleven long walls one after another, each able to take 49 more crews: the
// fit runs out of trials first and, still far over the contract, says so.
TEST_F(HitungJadwal, SesuaikanBerhentiDiBatasPercobaan) {
  for (int i = 0; i < 9; ++i) uji::item_ahsp(db, pid, b, "AP.P", "Plesteran dinding lantai " + std::to_string(i + 2), 200);
  uji::exec(db, "UPDATE item SET volume = 100000");
  meta("jadwal.maks_regu", "50");
  ok("jadwal.hitung", {{"minggu", 1}});
  json r = ok("jadwal.hitung", {{"sesuaikan", true}});
  EXPECT_EQ(r["regu_ditambah"], 400);
  ASSERT_TRUE(r["tidak_muat"].is_object()) << r.dump();
  EXPECT_EQ(r["tidak_muat"]["sebab"], "percobaan");
  EXPECT_EQ(r["tidak_muat"]["percobaan"], 400);
  EXPECT_GT(r["tidak_muat"]["lebih_hari"].get<double>(), 0);
  EXPECT_GT(r["minggu"].get<double>(), 1);
}

// After the fixture's walls, two parallel tasks of 20 working days: one of
// four workers per crew, one of a single worker. Under a limit of 7 workers a
// day every raise but the one on the small crew is undone; that raise fits
// only when the weeks of the undone raises are back on their items as the
// labour is counted again.
TEST_F(HitungJadwal, SesuaikanSesudahReguDibatalkan) {
  const std::string lantai = bagian("Pekerjaan Lantai");
  uji::analisa(db, pid, "AP.X", "Regu empat orang",
               {{"L.01", "Pekerja", "OH", "A", 0.6}, {"L.02", "Tukang batu", "OH", "A", 0.2}});
  uji::analisa(db, pid, "AP.Y", "Regu satu orang", {{"L.01", "Pekerja", "OH", "A", 0.2}});
  const std::string besar = uji::item_ahsp(db, pid, lantai, "AP.X", "Pekerjaan regu besar", 100);
  const std::string kecil = uji::item_ahsp(db, pid, lantai, "AP.Y", "Pekerjaan regu kecil", 100);
  ok("jadwal.hitung", {{"minggu", 3}});
  meta("jadwal.batas_orang", "7");
  json r = ok("jadwal.hitung", {{"sesuaikan", true}});
  EXPECT_EQ(r["regu_ditambah"], 1);
  EXPECT_EQ(r["tidak_muat"]["sebab"], "batas_orang");
  EXPECT_EQ(rinci()["item"], (json{{bata, json::object()},
                                   {plester, json::object()},
                                   {besar, json::object()},
                                   {kecil, {{"regu", 2.0}}}}));
  EXPECT_EQ(ok("tenaga.mingguan")["puncak"], 7.0);
}

TEST_F(HitungJadwal, TenagaMingguan) {
  ok("jadwal.hitung");
  json t = ok("tenaga.mingguan");
  EXPECT_EQ(t["minggu"], 5);
  EXPECT_EQ(t["bulan"], 2.0);
  ASSERT_EQ(t["tenaga"].size(), 2u);
  EXPECT_EQ(t["tenaga"][0]["orang"], json::parse("[3.0,5.0,2.0,2.0,2.0]"));
  EXPECT_EQ(t["tenaga"][1]["orang"], json::parse("[1.0,2.0,1.0,1.0,1.0]"));
  EXPECT_EQ(t["total"], json::parse("[4.0,7.0,3.0,3.0,3.0]"));
  EXPECT_EQ(t["puncak"], 7.0);
  EXPECT_EQ(t["minggu_puncak"], 2);
  EXPECT_EQ(t["oh_total"], 100.0);
  EXPECT_EQ(t["oh_belum_dijadwal"], 0.0);
  meta("jadwal.batas_orang", "3");
  EXPECT_EQ(ok("tenaga.mingguan")["minggu_lewat_batas"], json::parse("[1,2]"));
  // An absurd stored week is refused with a message, not left out of the labour.
  uji::exec(db, "UPDATE item SET mulai = 4000000000000 WHERE uraian = 'Plesteran dinding'");
  EXPECT_EQ(pesan("tenaga.mingguan"),
            "Jadwal sepanjang 4.000.000.000.003 minggu melewati batas 52.180 minggu (1.000 tahun): periksa minggu "
            "mulai dan durasi pekerjaan.");
}

// The peak from rows read once, given the weeks of the items in the caller's
// order, is the peak the weekly labour finds with those weeks on the items:
// for weeks past the contract, for an item given no weeks (it keeps those
// stored) and for an item left out of the order.
TEST_F(HitungJadwal, PuncakDariBebanSamaDenganTenagaMingguan) {
  ok("jadwal.hitung");
  auto beban = baca_beban_tenaga(db, pid, {plester, "tidak-ada", bata});
  ASSERT_TRUE(beban.ok()) << beban.pesan();
  struct Kasus {
    std::pair<int64_t, int64_t> plester, bata;
  };
  const Kasus kasus[] = {{{1, 4}, {1, 2}}, {{3, 1}, {3, 1}}, {{2, 9}, {8, 3}}, {{6, 2}, {1, 1}}};
  for (const Kasus& c : kasus) {
    auto puncak = puncak_beban_tenaga(**beban, {c.plester, {0, 0}, c.bata});
    ASSERT_TRUE(puncak.ok()) << puncak.pesan();
    minggu_item(plester, c.plester.first, c.plester.second);
    minggu_item(bata, c.bata.first, c.bata.second);
    EXPECT_EQ(*puncak, ok("tenaga.mingguan")["puncak"].get<double>()) << c.plester.first << " " << c.bata.first;
  }
  // Without the bricklaying in the order its stored weeks count.
  auto tanpa_bata = baca_beban_tenaga(db, pid, {plester});
  ASSERT_TRUE(tanpa_bata.ok());
  auto puncak = puncak_beban_tenaga(**tanpa_bata, {{1, 1}});
  ASSERT_TRUE(puncak.ok());
  minggu_item(plester, 1, 1);
  EXPECT_EQ(*puncak, ok("tenaga.mingguan")["puncak"].get<double>());
}

TEST_F(HitungJadwal, UbahDurasiPerItem) {
  ok("jadwal.hitung");
  ok("jadwal.durasi", {{"id", plester}, {"mulai", 4}});
  EXPECT_EQ(rinci()["item"][plester]["mulai_min"], 18.0);
  EXPECT_EQ(minggu(plester), "4|4");
  ok("jadwal.durasi", {{"id", plester}, {"mulai", 3}, {"mulai_min", nullptr}, {"minggu", 2.5}});
  EXPECT_FALSE(rinci()["item"][plester].contains("mulai_min"));
  EXPECT_EQ(rinci()["item"][plester]["hari"], 18.0);
  EXPECT_EQ(rinci()["item"][plester]["cara"], "isi");
  ok("jadwal.durasi", {{"id", plester}, {"cara", "isi"}, {"regu", 3}});
  EXPECT_EQ(rinci()["item"][plester]["cara"], "hitung");
  ok("jadwal.durasi", {{"id", bata}, {"pendahulu", "i.2 ss+2h"}});
  EXPECT_EQ(rinci()["item"][bata]["pend"], (json::parse(R"([{"id":")" + plester + R"(","j":"SS","lag":2.0}])")));

  struct Salah {
    json args;
    const char* pesan;
  };
  const Salah salah[] = {
      {{{"cara", "cepat"}}, "Cara durasi: hitung, isi, sepanjang, atau ikut."},
      {{{"regu", 0.4}}, "Jumlah regu 0,5–50."},
      {{{"alat", "Molen"}}, "Alat \"Molen\" tidak ada di AHSP pekerjaan ini."},
      {{{"hari", 3650.5}}, "Durasi 1–3.650 hari kerja."},
      {{{"minggu", 0.9}}, "Durasi 1–520 minggu."},
      {{{"mulai", 0.7}}, "Minggu mulai 1–520."},
      {{{"pendahulu", "I.1 SS+x"}}, "Jeda tidak dikenal pada \"I.1 SS+x\". Contoh: II.3 SS+2"},
      {{{"pendahulu", "IX.9"}}, "Pekerjaan nomor IX.9 tidak ada di RAB (\"IX.9\")."},
      {{{"pendahulu", "I.2"}}, "Pekerjaan tidak bisa menjadi pendahulunya sendiri."},
      {{{"pendahulu", "I.1 FS+1e12"}},
       "Jeda, mulai paling awal, atau durasi pekerjaan I.2 di luar batas (paling banyak 36.500 hari kerja)."},
      {{{"pendahulu", "I.1"}}, "Pendahulu membentuk lingkaran (pekerjaan saling menunggu): I.1, I.2"},
  };
  const std::string rekaman = teks("SELECT v FROM meta WHERE k = 'jadwal.rinci'");
  const std::string mingguan = minggu(bata) + minggu(plester);
  for (const Salah& s : salah) {
    json args = s.args;
    args["id"] = plester;
    EXPECT_EQ(pesan("jadwal.durasi", args), s.pesan) << s.args;
    EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'jadwal.rinci'"), rekaman) << s.args;
    EXPECT_EQ(minggu(bata) + minggu(plester), mingguan);
  }
  EXPECT_EQ(pesan("jadwal.durasi", {{"id", "tidak-ada"}}), "Pekerjaan tidak ditemukan.");
}

// A predecessor text pasted many times over keeps one link per item,
// relation and lag; another relation to the same item is a link of its own.
TEST_F(HitungJadwal, PendahuluBerulangMenjadiSatu) {
  ok("jadwal.hitung");
  std::string teks;
  for (int i = 0; i < 100000; ++i) teks += "i.2 ss+2h; I.2 SS+2,";
  teks += "I.2 FF";
  ok("jadwal.durasi", {{"id", bata}, {"pendahulu", teks}});
  EXPECT_EQ(rinci()["item"][bata]["pend"],
            json::parse(R"([{"id":")" + plester + R"(","j":"SS","lag":2.0},{"id":")" + plester +
                        R"(","j":"FF","lag":0.0}])"));
}

TEST_F(HitungJadwal, UbahMingguTanpaDanDenganJadwalTerhitung) {
  ok("jadwal.ubah", {{"id", bata}, {"mulai", 500}, {"durasi", 100}});
  EXPECT_EQ(minggu(bata), "500|100");
  ok("jadwal.ubah", {{"id", bata}, {"mulai", 0.7}});
  EXPECT_EQ(minggu(bata), "1|100");
  EXPECT_EQ(pesan("jadwal.ubah", {{"id", bata}, {"durasi", 521}}), "Jadwal maksimal 520 minggu.");
  EXPECT_EQ(pesan("jadwal.ubah", {{"id", bata}, {"mulai", 0.4}}), "Minggu mulai dan durasi minimal 1.");
  EXPECT_EQ(teks("SELECT count(*) FROM meta WHERE k = 'jadwal.rinci'"), "0");

  ok("jadwal.hitung");
  ok("jadwal.ubah", {{"id", bata}, {"mulai", 2}, {"durasi", 3}});
  EXPECT_EQ(rinci()["item"][bata]["mulai_min"], 6.0);
  EXPECT_EQ(rinci()["item"][bata]["hari"], 18.0);
  EXPECT_EQ(minggu(bata), "2|3");
  EXPECT_EQ(pesan("jadwal.ubah", {{"id", bata}, {"mulai", 0.7}}), "Minggu mulai 1–520.");
}

TEST_F(HitungJadwal, HariLibur) {
  json l = ok("jadwal.libur", {{"pakai", false}});
  EXPECT_EQ(l["pakai"], true);
  EXPECT_EQ(l["bawaan"]["2027"].size(), 26u);
  EXPECT_EQ(l["dasar"]["2026"]["dasar"],
            "SKB Menteri Agama, Menteri Ketenagakerjaan, dan Menteri PANRB Nomor 1497 Tahun 2025, Nomor 2 Tahun 2025, "
            "Nomor 5 Tahun 2025 (19 September 2025)");
  EXPECT_EQ(teks("SELECT count(*) FROM meta WHERE k = 'jadwal.libur'"), "0");

  ok("jadwal.libur_atur", {{"tambah", {{"t", "2026-1-5"}, {"nama", "  "}}}});
  ok("jadwal.libur_atur", {{"tambah", {{"t", "2026-05-15"}, {"nama", "Hari Jadi Kabupaten Sleman"}}}});
  ok("jadwal.libur_atur", {{"hapus", "2026-01-01"}});
  ok("jadwal.libur_atur", {{"hapus", "2026-01-01"}});
  l = ok("jadwal.libur_atur", {{"hapus", "2026-01-05"}});
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'jadwal.libur'"),
            R"({"hapus":["2026-01-01","2026-01-05"],"tambah":[{"nama":"Hari Jadi Kabupaten Sleman","t":"2026-05-15"},)"
            R"({"nama":"Libur","t":"2026-1-5"}]})");
  l = ok("jadwal.libur_atur", {{"tambah", {{"t", "2026-01-01"}, {"nama", "Tahun Baru"}}}});
  EXPECT_EQ(l["hapus"], json::parse(R"(["2026-01-05"])"));
  EXPECT_EQ(pesan("jadwal.libur_atur", {{"tambah", {{"t", "2026-13-01"}}}}), "Tanggal libur tidak valid (format TTTT-BB-HH).");
  EXPECT_EQ(pesan("jadwal.libur_atur", {{"tambah", "2026-01-02"}}), "Tanggal libur tidak valid (format TTTT-BB-HH).");
  l = ok("jadwal.libur_atur", {{"pakai", false}, {"kembalikan", true}});
  EXPECT_EQ(l["pakai"], true);
  EXPECT_EQ(l["hapus"], nullptr);
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'jadwal.libur'"), "{}");

  // With a computed schedule the item weeks follow the calendar at once.
  ok("jadwal.hitung");
  ok("jadwal.tanggal", {{"tanggal", "2026-03-16"}});
  EXPECT_EQ(minggu(plester), "3|5");
  ok("jadwal.libur_atur", {{"pakai", false}});
  EXPECT_EQ(minggu(plester), "2|4");
}

// The building library's red-brick wall analysis.
std::string kode_bata_merah() {
  const Pustaka* ck = pustaka_sektor("ck");
  if (ck)
    for (const auto& a : ck->ahsp)
      if (a.uraian.find("bata merah") != std::string::npos) return a.kode;
  return "";
}

TEST(JadwalSesi, UbahDurasiDiurungkan) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Puskesmas Kecamatan Mlati"}, {"paksa", true}});
  std::string bid = uji::panggil(*k, "bagian.tambah", {{"nama", "Pekerjaan Dinding"}})["id"];
  const std::string kode = kode_bata_merah();
  ASSERT_FALSE(kode.empty());
  std::string id = uji::panggil(*k, "item.tambah", {{"bagian_id", bid}, {"kode", kode}, {"volume", 120}})["id"];
  uji::panggil(*k, "jadwal.hitung");
  auto mulai = [&] {
    std::lock_guard kunci(k->sesi.kunci);
    Kueri q(k->sesi.isi.proyek->koneksi, "SELECT v FROM meta WHERE k = 'jadwal.rinci'");
    return q.baris() ? q.teks(0) : std::string();
  };
  const std::string sebelum = mulai();
  uji::panggil(*k, "jadwal.durasi", {{"id", id}, {"regu", 3}});
  EXPECT_NE(mulai(), sebelum);
  EXPECT_EQ(uji::panggil(*k, "urungkan")["label"], "Ubah durasi pekerjaan");
  EXPECT_EQ(mulai(), sebelum);
  EXPECT_EQ(uji::panggil(*k, "urungkan")["label"], "Hitung durasi & jadwal");
}

// The crew recommendation and the duration basis are served from the schedule
// kept between reads: after a write, its undo and redo, and a file opened
// meanwhile, each read must show what that file holds at that moment.
TEST(JadwalSesi, AnjuranMengikutiUbahUrungUlangDanBerkasLain) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  const std::string kode = kode_bata_merah();
  ASSERT_FALSE(kode.empty());
  // One file per project: its wall item, computed against a contract in weeks.
  auto siapkan = [&](const char* nama, double volume) {
    uji::panggil(*k, "berkas.baru", {{"nama", nama}, {"paksa", true}});
    std::string bid = uji::panggil(*k, "bagian.tambah", {{"nama", "Pekerjaan Dinding"}})["id"];
    std::string id = uji::panggil(*k, "item.tambah", {{"bagian_id", bid}, {"kode", kode}, {"volume", volume}})["id"];
    uji::panggil(*k, "jadwal.hitung", {{"minggu", 2}});
    return id;
  };
  auto baca = [&] {
    const json d = uji::panggil(*k, "jadwal");
    return json{{"anjuran", d["anjuran_regu"]}, {"hari", d["item"][0]["durasi_rinci"]["hari"]}};
  };
  const std::string id = siapkan("Puskesmas Kecamatan Mlati", 600);
  const std::string satu = folder.berkas("mlati.poltevra");
  uji::panggil(*k, "berkas.simpan", {{"jalur", satu}});
  const json awal = baca();
  ASSERT_TRUE(awal["anjuran"].is_object());
  uji::panggil(*k, "jadwal.durasi", {{"id", id}, {"hari", 40}});
  const json diubah = baca();
  ASSERT_NE(diubah, awal);
  uji::panggil(*k, "urungkan");
  EXPECT_EQ(baca(), awal);
  uji::panggil(*k, "ulangi");
  EXPECT_EQ(baca(), diubah);

  siapkan("SD Negeri 2 Depok", 150);
  const json lain = baca();
  EXPECT_NE(lain, diubah);
  uji::panggil(*k, "berkas.buka", {{"jalur", satu}, {"paksa", true}});
  EXPECT_EQ(baca(), awal);
}

}  // namespace

namespace {

// Fitting a real template into a shorter contract: which items get how many
// crews and where the schedule ends. The figures were taken from the fitting
// that re-read the whole project on every trial, so a faster fitting must give
// them unchanged.
struct KasusSesuai {
  const char* sektor;
  const char* contoh;
  int64_t minggu_kontrak;
  std::optional<int64_t> batas_orang;
  int64_t regu_ditambah;
  double minggu;
  const char* sebab;  // why it did not fit; empty when it fits
  const char* regu;   // "item position:crews" of every item given crews, in estimate order
};

class SesuaikanContoh : public ::testing::TestWithParam<KasusSesuai> {};

TEST_P(SesuaikanContoh, HasilTetap) {
  const KasusSesuai& c = GetParam();
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto b = jalankan_operasi(db, "proyek.buat",
                            {{"nama", "Contoh"}, {"sektor", c.sektor}, {"lokasi", "Kota Bandung"}, {"contoh", c.contoh}});
  ASSERT_TRUE(b.ok()) << b.pesan();
  const json pid = (*b)["id"];
  if (c.batas_orang) {
    auto a = jalankan_operasi(db, "tenaga.atur", {{"proyek_id", pid}, {"batas_orang", *c.batas_orang}});
    ASSERT_TRUE(a.ok()) << a.pesan();
  }
  auto polos = jalankan_operasi(db, "jadwal.hitung", {{"proyek_id", pid}, {"minggu", c.minggu_kontrak}});
  ASSERT_TRUE(polos.ok()) << polos.pesan();
  // The crew advice is taken from the schedule as it stands: it never tries
  // more than the most crews per task (and at least three), and no trial is
  // longer than that schedule.
  const auto periksa_anjuran = [&] {
    auto dok = jalankan_operasi(db, "jadwal", {{"proyek_id", pid}});
    EXPECT_TRUE(dok.ok()) << dok.pesan();
    if (!dok.ok()) return json();
    const json a = (*dok)["anjuran_regu"];
    if (a.is_object()) {
      EXPECT_LE(a["coba"].size(), static_cast<std::size_t>(std::max((*dok)["maks_regu"].get<double>(), 3.0)));
      for (const json& t : a["coba"]) EXPECT_LE(t["hari"].get<double>(), (*dok)["metode"]["total_hari"].get<double>() + 1e-9);
    }
    return a;
  };
  periksa_anjuran();
  auto r = jalankan_operasi(db, "jadwal.hitung", {{"proyek_id", pid}, {"sesuaikan", true}});
  ASSERT_TRUE(r.ok()) << r.pesan();
  // After a fit there is no advice at all, so none says that it does not fit.
  const json anjuran = periksa_anjuran();
  if (std::string(c.sebab).empty()) {
    EXPECT_TRUE(anjuran.is_null()) << anjuran.dump();
  }

  std::string regu;
  Kueri q(db, "SELECT i.id FROM item i JOIN bagian g ON g.id = i.bagian_id ORDER BY g.urut, i.urut");
  Kueri d(db, "SELECT v FROM meta WHERE k = 'jadwal.rinci'");
  ASSERT_TRUE(d.baris());
  const json rinci = json::parse(d.teks(0));
  for (int posisi = 1; q.baris(); ++posisi) {
    const json& atur = atur_item(rinci, q.teks(0));
    if (atur.contains("regu")) regu += (regu.empty() ? "" : " ") + std::to_string(posisi) + ":" + atur["regu"].dump();
  }
  EXPECT_EQ((*r)["regu_ditambah"], c.regu_ditambah);
  EXPECT_EQ((*r)["minggu"], c.minggu);
  EXPECT_EQ((*r)["tidak_muat"].is_null() ? std::string() : (*r)["tidak_muat"]["sebab"].get<std::string>(), c.sebab);
  EXPECT_EQ(regu, c.regu);

  // The weeks left on the items are those the fitted crews give on a plain computation.
  auto minggu_item = [&] {
    Kueri m(db, "SELECT group_concat(coalesce(mulai, '-') || '|' || coalesce(durasi, '-'), ' ') FROM "
                "(SELECT i.mulai, i.durasi FROM item i JOIN bagian g ON g.id = i.bagian_id ORDER BY g.urut, i.urut)");
    return m.baris() ? m.teks(0) : std::string();
  };
  const std::string disesuaikan = minggu_item();
  ASSERT_TRUE(jalankan_operasi(db, "jadwal.hitung", {{"proyek_id", pid}}).ok());
  EXPECT_EQ(minggu_item(), disesuaikan);
}

INSTANTIATE_TEST_SUITE_P(
    Contoh, SesuaikanContoh,
    ::testing::Values(
        KasusSesuai{"ck", "r1", 12, std::nullopt, 9, 12.0, "", "3:3.0 15:2.0 18:2.0 21:2.0 22:2.0 24:2.0 41:3.0"},
        // The crew cap turns some additions back, so other items take crews instead.
        KasusSesuai{"ck", "r1", 12, 20, 10, 12.0, "", "1:2.0 3:3.0 9:2.0 21:2.0 22:3.0 41:3.0 51:2.0"},
        KasusSesuai{"bm", "bm-jbl", 18, std::nullopt, 3, 18.0, "",
                    "1:10.0 2:26.0 6:8.0 8:8.0 10:8.0 11:5.0 13:5.0 16:2.0 23:3.0"},
        // The cofferdam (item 20) is priced at the example's price, without a crew to add.
        KasusSesuai{"sda", "sda-saluran", 6, std::nullopt, 26, 98.0, "maks_regu",
                    "13:50.0 14:50.0 15:50.0 16:15.0 17:50.0"}));

}  // namespace

namespace {

// The contract's working days: from the road record's calendar days while the
// weeks are those days rounded up, else from the weeks; a calendar counts the
// working days whose date lies before the contract's last day is over.
TEST_F(HitungJadwal, HariTargetKontrak) {
  struct Kasus {
    std::optional<int64_t> minggu;
    std::optional<int64_t> hari_kalender;
    const char* mulai;  // start date, empty for none
    std::optional<double> hari_kerja;
    std::optional<double> hari_kalender_dipakai;
  };
  const double D = 180.0 / 7 * 6;
  // From Monday 6 January 2025, holidays off, six working days a week: 180
  // days are 25 weeks and Monday to Friday of the 26th.
  const Kasus kasus[] = {
      {26, 180, "", D, 180},
      {26, 180, "2025-01-06", 25 * 6 + 5, 180},
      {26, std::nullopt, "", 156, std::nullopt},
      {26, std::nullopt, "2025-01-06", 156, std::nullopt},
      {26, 182, "2025-01-06", 156, 182},
      // Weeks typed since: the days are no longer the contract.
      {30, 180, "", 180, std::nullopt},
      {30, 180, "2025-01-06", 180, std::nullopt},
      {std::nullopt, 180, "", std::nullopt, std::nullopt},
  };
  ok("jadwal.libur_atur", {{"pakai", false}});
  for (const Kasus& c : kasus) {
    ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = ?1", c.minggu));
    meta("proyek.jalan", c.hari_kalender ? "{\"hari_kalender\":" + std::to_string(*c.hari_kalender) + "}" : "{}");
    ok("jadwal.tanggal", {{"tanggal", c.mulai}});
    auto kal = muat_kalender(db);
    ASSERT_TRUE(kal.ok());
    auto t = hari_target_kontrak(db, pid, *kal ? &**kal : nullptr, 6);
    ASSERT_TRUE(t.ok()) << t.pesan();
    const std::string nama = std::to_string(c.minggu.value_or(0)) + " minggu, " +
                             std::to_string(c.hari_kalender.value_or(0)) + " hari, mulai " + c.mulai;
    ASSERT_EQ(t->has_value(), c.hari_kerja.has_value()) << nama;
    if (!*t) continue;
    EXPECT_DOUBLE_EQ((*t)->hari_kerja, *c.hari_kerja) << nama;
    EXPECT_EQ((*t)->minggu, *c.minggu) << nama;
    EXPECT_EQ((*t)->hari_kalender, c.hari_kalender_dipakai) << nama;
  }
}

// A road contract in calendar days is shorter than its weeks rounded up: a
// plain schedule past the days but within the weeks is over the contract,
// and a fit ends it within the days, with or without a start date.
struct KasusHariKalender {
  const char* contoh;
  std::optional<int64_t> hari_kalender;  // typed on the road record; none keeps the template's
  const char* mulai;
};

class SesuaikanHariKalender : public ::testing::TestWithParam<KasusHariKalender> {};

TEST_P(SesuaikanHariKalender, JadwalMuatDalamHariKalender) {
  const KasusHariKalender& c = GetParam();
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto b = jalankan_operasi(db, "proyek.buat",
                            {{"nama", "Jalan"}, {"sektor", "bm"}, {"lokasi", "Kota Bandung"}, {"contoh", c.contoh}});
  ASSERT_TRUE(b.ok()) << b.pesan();
  const json pid = (*b)["id"];
  auto jalan = [&](const char* nama, json args = json::object()) {
    args["proyek_id"] = pid;
    auto h = jalankan_operasi(db, nama, args);
    EXPECT_TRUE(h.ok()) << nama << ": " << h.pesan();
    return h.ok() ? *h : json();
  };
  if (c.hari_kalender) jalan("proyek.jalan_ubah", {{"hari_kalender", *c.hari_kalender}});
  const json rekaman = jalan("proyek.jalan");
  const double hari_kontrak = rekaman["hari_kalender"].get<double>();
  if (*c.mulai) jalan("jadwal.tanggal", {{"tanggal", c.mulai}});

  // The schedule's length in calendar days, as the schedule document gives it.
  const auto hari_kalender = [&] {
    const json d = jalan("jadwal");
    const double total = d["metode"]["total_hari"].get<double>();
    const double hk = d["hari_kerja"].get<double>();
    if (!*c.mulai) return std::ceil(total / hk * 7 - 1e-9);
    const auto selesai = baca_tanggal(d["metode"]["kalender"]["selesai"].get<std::string>());
    EXPECT_TRUE(selesai.has_value());
    return static_cast<double>(selesai.value_or(0) - *baca_tanggal(c.mulai) + 1);
  };

  const json polos = jalan("jadwal.hitung");
  ASSERT_GT(hari_kalender(), hari_kontrak) << "the plain schedule must run past the contract's days";
  // Within the weeks, which alone would have let it pass.
  EXPECT_LE(polos["minggu"].get<double>(), rekaman["waktu_minggu"].get<double>());
  ASSERT_TRUE(polos["lewat_kontrak"].is_object());
  EXPECT_EQ(polos["lewat_kontrak"]["hari_kalender_kontrak"], hari_kontrak);
  EXPECT_EQ(polos["lewat_kontrak"]["minggu_kontrak"], rekaman["waktu_minggu"]);
  const json anjuran = jalan("jadwal")["anjuran_regu"];
  ASSERT_TRUE(anjuran.is_object());
  EXPECT_EQ(anjuran["hari_kalender_kontrak"], hari_kontrak);
  // The status bar says so too, in the days the screen shows.
  auto status = jadwal_lewat_kontrak(db, pid.get<std::string>());
  ASSERT_TRUE(status.ok()) << status.pesan();
  ASSERT_TRUE(status->is_object()) << "a schedule past the days but within the weeks is flagged";
  EXPECT_EQ((*status)["hari_kalender"], hari_kalender());
  EXPECT_EQ((*status)["hari_kalender_kontrak"], hari_kontrak);
  EXPECT_EQ((*status)["perkiraan"], !*c.mulai);

  const json sesuai = jalan("jadwal.hitung", {{"sesuaikan", true}});
  EXPECT_GT(sesuai["regu_ditambah"].get<int64_t>(), 0);
  EXPECT_EQ(sesuai["tidak_muat"], nullptr);
  EXPECT_EQ(sesuai["lewat_kontrak"], nullptr);
  EXPECT_LE(hari_kalender(), hari_kontrak);
  EXPECT_EQ(jalan("jadwal")["anjuran_regu"], nullptr);
  EXPECT_EQ(*jadwal_lewat_kontrak(db, pid.get<std::string>()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Jalan, SesuaikanHariKalender,
                         ::testing::Values(KasusHariKalender{"bm-rgd", std::nullopt, ""},
                                           KasusHariKalender{"bm-rgd", std::nullopt, "2025-07-07"},
                                           KasusHariKalender{"bm-jbl", 165, ""},
                                           KasusHariKalender{"bm-jbl", 165, "2025-07-07"}));

}  // namespace
