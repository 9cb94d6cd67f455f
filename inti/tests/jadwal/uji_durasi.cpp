/*
 * Tests the schedule calculation on two levels. The first tests build TugasJadwal vectors by hand,
 * let jadwalkan_tugas fill in the times in place, and compare them with figures worked out by hand
 * or with a second route to the same schedule. The rule tests also ask cari_pendahulu_bawaan
 * directly which predecessors a task gets when it names none. The HitungDurasi fixture starts one
 * step earlier: it writes analyses, items and settings to the in-memory database and reads the
 * finished tasks back through hitung_durasi.
 */
#include <map>
#include <set>
#include <tuple>

#include "bantu_jadwal.h"
#include "jadwal/durasi.h"

using namespace inti;

namespace {

// An absent pend and an empty one mean different things. Without a value the task is left to the
// default predecessor rules; an empty vector states that it has no predecessor, so no default is
// looked up. Tests of pure network arithmetic therefore pass an explicit vector.
TugasJadwal tugas(const std::string& id, double hari, std::optional<std::vector<PendahuluTugas>> pend = {},
                  size_t bagian = 0) {
  TugasJadwal t;
  t.id = id;
  t.no = "I." + id;
  t.bagian = bagian;
  t.cara = "isi";
  t.hari_isi = hari;
  t.pend = std::move(pend);
  return t;
}

// Writes the times of a task as "es-ef/ls-lf", with a star when it is critical, so one map
// comparison covers early times, late times and criticality. The casts to int drop fractions, so
// this suits schedules of whole days.
std::map<std::string, std::string> waktu(const std::vector<TugasJadwal>& ts) {
  std::map<std::string, std::string> r;
  for (const auto& t : ts)
    r[t.id] = std::to_string(int(t.es)) + "-" + std::to_string(int(t.ef)) + "/" + std::to_string(int(t.ls)) + "-" +
              std::to_string(int(t.lf)) + (t.kritis ? "*" : "");
  return r;
}

// Forward: A is 0-4; B waits one day after A and is 5-8; C starts two days after A starts, 2-4; D
// may not end before B (8) nor start before C ends (4), so it is 4-9. Backward from day 9: B only
// has to end by 9, which gives 6-9, while C must end by 4 for D. A is critical through its start
// link to C, since C's latest start 2 less the lag 2 leaves A no slack; through B alone it could
// end at 5.
TEST(LintasanKritis, JaringanFsSsFfDenganJeda) {
  std::vector<TugasJadwal> ts = {
      tugas("A", 4, std::vector<PendahuluTugas>{}),
      tugas("B", 3, std::vector<PendahuluTugas>{{"A", "FS", 1}}),
      tugas("C", 2, std::vector<PendahuluTugas>{{"A", "SS", 2}}),
      tugas("D", 5, std::vector<PendahuluTugas>{{"B", "FF", 0}, {"C", "FS", 0}}),
      tugas("E", 1, std::vector<PendahuluTugas>{{"C", "FS", 0}, {"E", "FS", 0}, {"hilang", "FS", 0}}),
  };
  // E names itself and an unknown id among its predecessors. Both links are ignored instead of
  // failing the pass, so E simply follows C.
  ASSERT_TRUE(jadwalkan_tugas(ts).ok());
  EXPECT_EQ(waktu(ts), (std::map<std::string, std::string>{
                           {"A", "0-4/0-4*"}, {"B", "5-8/6-9"}, {"C", "2-4/2-4*"}, {"D", "4-9/4-9*"}, {"E", "4-5/8-9"}}));
  EXPECT_EQ(hari_proyek(ts), 9);
  // The explicit empty list of A counts as an answer, so neither default links nor a reason are
  // recorded for it.
  EXPECT_TRUE(ts[0].pendahulu_bawaan.empty());
  EXPECT_EQ(ts[0].bawaan_alasan, "");
}

// Durations are whole days, rounded up: 10 days over 3 crews is 3.33 and gives 4. A typed duration
// is at least one day, and a missing typed or computed value counts as one day, so half a crew
// needs 2. An excess as small as 4.0000000004 is taken as rounding noise and stays 4, while
// 4.000001 already costs a fifth day. A cara that is not recognised gives 0, whatever days are
// set.
TEST(LintasanKritis, Durasi) {
  struct Kasus {
    const char* cara;
    std::optional<double> isi, hitung;
    double regu, durasi;
  };
  const Kasus kasus[] = {
      {"isi", 2.3, {}, 1, 3},       {"isi", 0.2, {}, 1, 1},          {"isi", {}, {}, 1, 1},
      {"hitung", {}, 10, 3, 4},     {"hitung", {}, 12, 3, 4},        {"hitung", {}, 4.0000000004, 1, 4},
      {"hitung", {}, 4.000001, 1, 5}, {"hitung", {}, {}, 0.5, 2},    {"lain", 9, 9, 1, 0},
  };
  for (const Kasus& c : kasus) {
    std::vector<TugasJadwal> ts(1);
    ts[0].id = "x";
    ts[0].cara = c.cara;
    ts[0].hari_isi = c.isi;
    ts[0].hari_hitung = c.hitung;
    ts[0].regu = c.regu;
    ts[0].pend = std::vector<PendahuluTugas>{};
    ASSERT_TRUE(jadwalkan_tugas(ts).ok());
    EXPECT_EQ(ts[0].durasi, c.durasi) << c.cara << " " << c.isi.value_or(-1) << " " << c.hitung.value_or(-1);
  }
}

// A following task takes its span from its predecessors, from the earliest start to the latest
// end. R therefore covers 4-12, and neither its own typed day nor the lag of 5 on its link to Q
// plays a part. With nothing to follow, S is rewritten to "sepanjang", so the pass changes cara as
// well as the times.
TEST(LintasanKritis, IkutSepanjangDanMulaiMin) {
  std::vector<TugasJadwal> ts = {
      tugas("P", 6, std::vector<PendahuluTugas>{}),
      tugas("Q", 6, std::vector<PendahuluTugas>{}),
      tugas("R", 1, std::vector<PendahuluTugas>{{"P", "FS", 0}, {"Q", "SS", 5}}),
      tugas("S", 1, std::vector<PendahuluTugas>{}),
      tugas("T", 2, std::vector<PendahuluTugas>{}),
  };
  ts[0].mulai_min = 4;   // P: 4-10
  ts[1].mulai_min = 6;   // Q: 6-12
  ts[2].cara = "ikut";   // follows P and Q: 4-12
  ts[3].cara = "ikut";   // no predecessor: spans the project
  ts[4].mulai_min = -5;  // starts at 0
  ASSERT_TRUE(jadwalkan_tugas(ts).ok());
  EXPECT_EQ(ts[2].es, 4);
  EXPECT_EQ(ts[2].ef, 12);
  EXPECT_EQ(ts[2].durasi, 8);
  EXPECT_EQ(ts[3].cara, "sepanjang");
  EXPECT_EQ(ts[3].ef, 12);
  EXPECT_EQ(ts[3].durasi, 12);
  EXPECT_EQ(ts[4].es, 0);
}

// A and B wait for each other, which also shows that an SS link can close a loop. D is not on the
// loop but hangs behind it and can never be placed, so the message names it too; C is free and
// stays out. The names shown are the no fields, not the ids.
TEST(LintasanKritis, LingkaranDilaporkan) {
  std::vector<TugasJadwal> ts = {
      tugas("A", 2, std::vector<PendahuluTugas>{{"B", "FS", 0}}),
      tugas("B", 2, std::vector<PendahuluTugas>{{"A", "SS", 0}}),
      tugas("C", 2, std::vector<PendahuluTugas>{}),
      tugas("D", 2, std::vector<PendahuluTugas>{{"B", "FS", 0}}),
  };
  auto h = jadwalkan_tugas(ts);
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.pesan(), "Pendahulu membentuk lingkaran (pekerjaan saling menunggu): I.A, I.B, I.D");
}

TEST(LintasanKritis, JedaMustahilDitolakTanpaMenunggu) {
  // Covers a huge lag in both directions and one that is not finite; all three must come back as
  // an error that names the waiting task, I.B, and not its predecessor.
  for (double lag : {1e12, -1e12, std::numeric_limits<double>::infinity()}) {
    std::vector<TugasJadwal> ts = {tugas("A", 2, std::vector<PendahuluTugas>{}),
                                   tugas("B", 2, std::vector<PendahuluTugas>{{"A", "FS", lag}})};
    auto h = jadwalkan_tugas(ts);
    ASSERT_FALSE(h.ok()) << lag;
    EXPECT_EQ(h.pesan(), "Jeda, mulai paling awal, atau durasi pekerjaan I.B di luar batas (paling banyak 36.500 hari kerja).");
  }
  std::vector<TugasJadwal> ts = {tugas("A", 2, std::vector<PendahuluTugas>{})};
  ts[0].mulai_min = 5e11;
  EXPECT_FALSE(jadwalkan_tugas(ts).ok());
  // The limit itself is still allowed, and it applies to the start, not the end: 36500 plus 2 days
  // ends at 36502.
  ts[0].mulai_min = 36500;
  ASSERT_TRUE(jadwalkan_tugas(ts).ok());
  EXPECT_EQ(ts[0].ef, 36502);
}

TEST(AturanPendahulu, KelompokAlternatifDanCadanganBagian) {
  auto kat = [](const std::string& id, const char* k, size_t bagian) {
    TugasJadwal t = tugas(id, 2, std::nullopt, bagian);
    if (*k) t.kategori = k;
    return t;
  };
  std::vector<TugasJadwal> ts = {
      kat("gal", "galian", 0),        kat("ans", "aanstamping", 0),  kat("tb1", "telapak.besi", 1),
      kat("tb2", "telapak.besi", 1),  kat("tbt", "telapak.beton", 2), kat("pb", "pondasi_batu", 2),
      kat("sep", "", 3),              kat("lain", "", 4),            kat("pl", "plester", 0),
      kat("bt", "bata", 5),
  };
  // A spanning task does not count as work that a later section can wait for.
  ts[6].cara = "sepanjang";
  // Lists the links in the order they are returned, so the expected strings fix the order as well
  // as the members.
  auto ids = [&](const std::vector<TautanTugas>& l) {
    std::string r;
    for (const auto& x : l) r += ts[x.indeks].id + ":" + std::string(teks_hubungan(x.j)) + " ";
    return r;
  };
  // The rule reaches all tasks of the category, hence both tb1 and tb2. The fallback would give
  // the same two, because they make up the previous section; the reason text is what shows that
  // the rule was applied.
  auto [a, alasan] = cari_pendahulu_bawaan(ts, 4, true);
  EXPECT_EQ(ids(a), "tb1:FS tb2:FS ");
  EXPECT_EQ(alasan, "dicor setelah tulangan & bekisting terpasang");
  // The stone foundation gets ans alone, not gal as well, although both stand in the first
  // section. The section fallback would have given tb1 and tb2.
  EXPECT_EQ(ids(cari_pendahulu_bawaan(ts, 5, true).first), "ans:FS ");
  // The section before "lain" holds only a spanning task: the fallback looks further back.
  auto [c, alasan_c] = cari_pendahulu_bawaan(ts, 7, true);
  EXPECT_EQ(ids(c), "tbt:FS pb:FS ");
  EXPECT_EQ(alasan_c, "semua pekerjaan bagian sebelumnya");
  // Rules find predecessors in later sections too.
  EXPECT_EQ(ids(cari_pendahulu_bawaan(ts, 8, true).first), "bt:FS ");
  // Switched off, the rule gives way to the fallback; the first section has none.
  EXPECT_EQ(ids(cari_pendahulu_bawaan(ts, 4, false).first), "tb1:FS tb2:FS ");
  EXPECT_EQ(ids(cari_pendahulu_bawaan(ts, 8, false).first), "");
  // The fallback reason is returned even when there is no earlier section and the list is empty,
  // so the text alone does not prove that a link exists.
  EXPECT_EQ(cari_pendahulu_bawaan(ts, 8, false).second, "semua pekerjaan bagian sebelumnya");
}

// When two neighbouring layers both have an overlap, the rule gives two links to the same
// predecessor, SS and FF with the overlap as lag. The FF link matters when the upper layer is the
// shorter one, as it keeps it from ending too soon. Here all layers take 10 days, so both links
// ask for the same start.
TEST(AturanPendahulu, LapisanJalanTumpangTindih) {
  auto kat = [](const std::string& id, const char* k, double tumpang, size_t bagian) {
    TugasJadwal t = tugas(id, 10, std::nullopt, bagian);
    t.kategori = k;
    t.tumpang = tumpang;
    return t;
  };
  std::vector<TugasJadwal> ts = {kat("timb", "bm.timbunan", 0, 0), kat("badan", "bm.badan", 3, 0),
                                 kat("lpb", "bm.lpb", 3, 0),       kat("lpa", "bm.lpa", 3, 0),
                                 kat("aus", "bm.aus", 3, 0),       kat("aspal", "bm.aspal", 0, 0)};
  auto [l, _] = cari_pendahulu_bawaan(ts, 3, true);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(std::string(teks_hubungan(l[0].j)) + std::to_string(l[0].lag) + std::string(teks_hubungan(l[1].j)) +
                std::to_string(l[1].lag),
            "SS3.000000FF3.000000");
  EXPECT_EQ(cari_pendahulu_bawaan(ts, 1, true).first[0].j, Hubungan::FS);  // timbunan has no overlap
  EXPECT_EQ(cari_pendahulu_bawaan(ts, 5, true).first[0].j, Hubungan::SS);
  // The base layer badan waits for the whole of timbunan, 0-10. From there lpb starts at 13 and
  // lpa at 16, ending at 26, three days after lpb ends at 23.
  ASSERT_TRUE(jadwalkan_tugas(ts).ok());
  // Each layer starts 3 days after the one below starts and ends 3 days after it ends.
  EXPECT_EQ(ts[1].es, 10);
  EXPECT_EQ(ts[2].es, 13);
  EXPECT_EQ(ts[3].es, 16);
  EXPECT_EQ(ts[3].ef, 26);
  EXPECT_EQ(ts[5].es, ts[4].es);  // asphalt material starts with the wearing course
  EXPECT_EQ(ts[3].pendahulu_bawaan.size(), 2u);
}

TEST(AturanPendahulu, LingkaranAturanHilangPadaPercobaanKedua) {
  // Plastering in the first section waits by rule for the brickwork of the
  // second, whose own rule finds no sloof and falls back to the first section.
  auto kat = [](const std::string& id, const char* k, size_t bagian) {
    TugasJadwal t = tugas(id, 2, std::nullopt, bagian);
    t.kategori = k;
    return t;
  };
  std::vector<TugasJadwal> ts = {kat("plester", "plester", 0), kat("bata", "bata", 1)};
  // The first attempt runs into the loop of plester and bata and must not report it as an error.
  // On the second the rules are off: plester has no earlier section and starts at 0, and bata
  // waits for its 2 days.
  ASSERT_TRUE(jadwalkan_tugas(ts).ok());
  EXPECT_EQ(ts[0].bawaan_alasan, "semua pekerjaan bagian sebelumnya");
  // Default links may be stored as groups, so rincikan_bawaan spells them out before they are
  // counted. The length of the raw list need not be the number of predecessors.
  EXPECT_TRUE(rincikan_bawaan(ts[0].pendahulu_bawaan, ts[0].bawaan_grup).empty());
  EXPECT_EQ(rincikan_bawaan(ts[1].pendahulu_bawaan, ts[1].bawaan_grup).size(), 1u);
  EXPECT_EQ(ts[1].es, 2);
}

// Default links reach a whole section or category as one group; the times
// must be those of the same links written out one by one.
TEST(AturanPendahulu, GrupSamaDenganTautanSatuPerSatu) {
  auto kat = [](const std::string& id, double hari, const char* k, size_t bagian) {
    TugasJadwal t = tugas(id, hari, std::nullopt, bagian);
    if (*k) t.kategori = k;
    return t;
  };
  std::vector<TugasJadwal> bawaan = {
      kat("a1", 3, "", 0),          kat("a2", 5, "", 0),       kat("lpa", 4, "bm.lpa", 1),
      kat("ac", 6, "bm.acbase", 1), kat("ac2", 2, "bm.acbase", 1), kat("asp", 8, "bm.aspal", 2),
      kat("b1", 2, "", 2),          kat("ikut", 1, "", 3),     kat("c1", 7, "", 3),
  };
  bawaan[7].cara = "ikut";
  // Copied before any pass, while bawaan still has no times and its task "ikut" has not been
  // touched. The loop then replaces the absent pend of the copy by explicit links, so the copy no
  // longer uses the default rules.
  std::vector<TugasJadwal> satu = bawaan;
  for (size_t i = 0; i < satu.size(); ++i) {
    auto [links, _] = cari_pendahulu_bawaan(bawaan, i, true);
    std::vector<PendahuluTugas> pend;
    for (const TautanTugas& l : links) pend.push_back({bawaan[l.indeks].id, std::string(teks_hubungan(l.j)), l.lag});
    satu[i].pend = std::move(pend);
  }
  ASSERT_TRUE(jadwalkan_tugas(bawaan).ok());
  ASSERT_TRUE(jadwalkan_tugas(satu).ok());
  EXPECT_EQ(waktu(bawaan), waktu(satu));
  // The asphalt starts with the AC-Base it is mixed for (SS to the whole category).
  EXPECT_EQ(bawaan[5].es, bawaan[3].es);
  EXPECT_EQ(bawaan[7].es, bawaan[5].es);  // follows the whole previous section
  // a1 takes 3 days beside the 5 of a2, so it must have slack. This shows that the late times
  // compared above are more than copies of the early ones.
  EXPECT_GT(bawaan[0].ls - bawaan[0].es, 0);
}

// Crews changed one after another over links built once must give what a
// pass built afresh gives: road layers overlapping pair by pair, groups, an
// explicit SS/FF link, a task that follows nothing (it turns into one spanning
// the project while its section still counts it) and one typed duration.
TEST(LintasanKritis, JaringanSiapSamaDenganPassBaru) {
  // hari_isi keeps the same number as hari_hitung, so a task switched back to "isi" below still
  // has its typed duration.
  auto hitung = [](const std::string& id, double hari, size_t bagian, const char* k, double tumpang = 0) {
    TugasJadwal t = tugas(id, hari, std::nullopt, bagian);
    t.cara = "hitung";
    t.hari_hitung = hari;
    if (*k) t.kategori = k;
    t.tumpang = tumpang;
    return t;
  };
  std::vector<TugasJadwal> awal = {
      hitung("gal", 12, 0, ""),        hitung("ikut", 1, 0, ""),           hitung("badan", 9, 1, "bm.badan", 2),
      hitung("lpb", 14, 1, "bm.lpb", 2), hitung("lpa", 7, 1, "bm.lpa", 2), hitung("aspal", 5, 2, "bm.aspal"),
      hitung("aus", 11, 2, "bm.aus"),  hitung("marka", 3, 3, ""),          hitung("bersih", 4, 3, ""),
  };
  awal[1].cara = "ikut";
  awal[7].pend = std::vector<PendahuluTugas>{{"aus", "FF", 1}, {"lpa", "SS", 2}};
  awal[8].cara = "isi";
  // Unlike waktu, this keeps the times as doubles and includes cara and durasi, so a difference of
  // a fraction of a day shows up.
  auto jejak = [](const std::vector<TugasJadwal>& ts) {
    std::vector<std::tuple<std::string, double, double, double, double, double, bool>> r;
    for (const TugasJadwal& t : ts) r.emplace_back(t.cara, t.durasi, t.es, t.ef, t.ls, t.lf, t.kritis);
    return r;
  };
  std::vector<TugasJadwal> siap = awal;
  ASSERT_TRUE(jadwalkan_tugas(siap).ok());
  // The tasks as first written go in beside the computed ones because the pass overwrites cara:
  // task 1 says "ikut" in awal but already "sepanjang" in siap.
  auto jaringan = siapkan_jaringan(siap, awal);
  ASSERT_TRUE(jaringan.ok()) << jaringan.pesan();
  // The fit's passes over compact arrays read the same times.
  auto ulang = siapkan_ulang_regu(siap, awal, *jaringan);
  // Must list the same fields in the same order as dari_tugas below. The compact result has two
  // flags where the task has the text cara.
  auto ringkas = [](const std::vector<WaktuHasil>& w) {
    std::vector<std::tuple<double, double, bool, bool, bool>> r;
    for (const WaktuHasil& x : w) r.emplace_back(x.es, x.durasi, x.kritis, x.dihitung, x.sepanjang);
    return r;
  };
  auto dari_tugas = [](const std::vector<TugasJadwal>& ts) {
    std::vector<std::tuple<double, double, bool, bool, bool>> r;
    for (const TugasJadwal& t : ts) r.emplace_back(t.es, t.durasi, t.kritis, t.cara == "hitung", t.cara == "sepanjang");
    return r;
  };
  // Pairs of task index and crew count. The changes pile up, since siap is not reset between
  // rounds: lpb goes from 14 days to 7 with two crews and later back to 14, while half a crew
  // stretches lpa from 7 to 14.
  const std::pair<size_t, double> regu[] = {{3, 2}, {0, 3}, {6, 2}, {3, 1}, {2, 4}, {4, 0.5}, {6, 5}};
  for (const auto& [i, r] : regu) {
    siap[i].regu = r;
    jadwalkan_ulang(siap, awal, **jaringan);
    // The copy already has the new crew count, and the call without a network builds the links
    // again, which makes it the reference for both faster routes.
    std::vector<TugasJadwal> baru = siap;
    ASSERT_TRUE(jadwalkan_ulang(baru, awal).ok());
    EXPECT_EQ(jejak(siap), jejak(baru)) << awal[i].id << " " << r;
    // The crew change has to be entered before the run, and the results are read after it. The
    // compact state stays the same object through all rounds, so anything left over from an
    // earlier round would show here.
    ganti_regu(*ulang, i, siap[i]);
    EXPECT_EQ(jalankan_ulang_regu(*ulang), hari_proyek(baru)) << awal[i].id << " " << r;
    EXPECT_EQ(ringkas(hasil_ulang_regu(*ulang)), dari_tugas(baru)) << awal[i].id << " " << r;
  }
  EXPECT_EQ(siap[1].cara, "sepanjang");

  // The crew recommendation gives every computed task r crews, starting from
  // the tasks as computed (the following task already spans): links built
  // from them without a copy end each trial where a copy passed again ends.
  std::vector<TugasJadwal> dihitung = awal;
  ASSERT_TRUE(jadwalkan_tugas(dihitung).ok());
  auto dari_hasil = siapkan_jaringan(dihitung);
  ASSERT_TRUE(dari_hasil.ok()) << dari_hasil.pesan();
  // The computed tasks serve as both arguments here, so the spanning task is no longer marked as
  // following anything.
  auto coba = siapkan_ulang_regu(dihitung, dihitung, *dari_hasil);
  std::set<double> akhir;
  for (double r : {1.0, 2.0, 3.0, 7.0}) {
    std::vector<TugasJadwal> salinan = dihitung;
    for (TugasJadwal& t : salinan)
      if (t.cara == "hitung") t.regu = r;
    auto j = siapkan_jaringan(salinan, dihitung);
    ASSERT_TRUE(j.ok()) << j.pesan();
    jadwalkan_ulang(salinan, dihitung, **j);
    // The crew count is passed separately, so dihitung stays unchanged and each trial sets r
    // outright instead of building on the trial before.
    for (size_t i = 0; i < dihitung.size(); ++i)
      if (dihitung[i].cara == "hitung") ganti_regu(*coba, i, dihitung[i], r);
    const double e = jalankan_ulang_regu(*coba);
    EXPECT_EQ(e, hari_proyek(salinan)) << r;
    EXPECT_EQ(ringkas(hasil_ulang_regu(*coba)), dari_tugas(salinan)) << r;
    akhir.insert(e);
  }
  EXPECT_EQ(akhir.size(), 4u);  // more crews, a shorter schedule each time
}

// Durations from the labour and equipment of own analyses.
class HitungDurasi : public uji::ProyekJadwal {
 protected:
  std::string b;
  void SetUp() override {
    uji::ProyekJadwal::SetUp();
    b = bagian("Pekerjaan Dinding");
  }
  // Runs the whole calculation again on each call, so a setting written by meta just before is
  // taken into account. An id that is not found is recorded as a failure and an empty task is
  // returned.
  TugasJadwal satu(const std::string& id) {
    auto d = hitung_durasi(db, pid);
    EXPECT_TRUE(d.ok()) << (d.ok() ? "" : d.pesan());
    for (auto& t : d->tugas)
      if (t.id == id) return t;
    ADD_FAILURE() << "tidak ada tugas " << id;
    return {};
  }
};

// The workers need 520 × 0.2 = 104 man-days and two of them stand in a crew, because the
// coefficients are 2 to 1; that makes 52 days. The mason also needs 52, and the tie goes to the
// worker, who is listed first. Cement is a material and adds no time.
TEST_F(HitungDurasi, PlesteranDanRegu) {
  uji::analisa(db, pid, "AP.01", "Plesteran 1PC:4PP tebal 15 mm",
               {{"L.01", "Pekerja", "OH", "A", 0.2}, {"L.02", "Tukang batu", "OH", "A", 0.1},
                {"B.01", "Semen", "kg", "B", 6.24}});
  std::string id = uji::item_ahsp(db, pid, b, "AP.01", "Plesteran dinding 1PC:4PP", 520);
  TugasJadwal t = satu(id);
  EXPECT_EQ(t.hari_hitung, 52);
  EXPECT_EQ(t.penentu, "tenaga: Pekerja");
  EXPECT_EQ(t.cara, "hitung");
  EXPECT_EQ(t.durasi, 52);
  EXPECT_EQ(t.tenaga[0].per_regu, 2);
  EXPECT_EQ(t.tenaga[1].per_regu, 1);
  EXPECT_EQ(t.kategori, "plester");
  meta("jadwal.rinci", "{\"item\":{\"" + id + "\":{\"regu\":4}}}");
  EXPECT_EQ(satu(id).durasi, 13);
  meta("jadwal.regu_bawaan", "2");
  // A crew count of 0.3 is not taken for the item. The project default of 2 applies instead,
  // giving 52 / 2 = 26 days.
  meta("jadwal.rinci", "{\"item\":{\"" + id + "\":{\"regu\":0.3}}}");
  EXPECT_EQ(satu(id).durasi, 26);
}

// The loader needs 1000 × 0.5 = 500 hours, at seven hours a day 71.4 days, and outlasts the 50
// days of labour. The pump is priced per day, not per hour, and is left out of the duration; its
// 100 days would otherwise decide.
TEST_F(HitungDurasi, AlatMenentukanDanUnitAlat) {
  uji::analisa(db, pid, "AP.02", "Galian tanah dengan wheel loader",
               {{"L.01", "Pekerja", "OH", "A", 0.05}, {"E.01", "Wheel Loader", "jam", "C", 0.5, "Wheel Loader 1,5 m3"},
                {"E.02", "Pompa air", "hari", "C", 0.1}});
  std::string id = uji::item_ahsp(db, pid, b, "AP.02", "Galian tanah", 1000);
  TugasJadwal t = satu(id);
  EXPECT_NEAR(*t.hari_hitung, 500.0 / 7, 1e-9);
  EXPECT_EQ(t.penentu, "alat: Wheel Loader 1,5 m3");
  EXPECT_EQ(t.durasi, 72);
  ASSERT_EQ(t.alat.size(), 2u);
  EXPECT_FALSE(t.alat[1].dihitung);
  // Units are keyed by the replacement name, not by the name in the price list. Two loaders need
  // 35.7 days, so labour decides with 50.
  meta("jadwal.rinci", "{\"item\":{\"" + id + "\":{\"unit_alat\":{\"Wheel Loader 1,5 m3\":2}}}}");
  t = satu(id);
  EXPECT_EQ(t.hari_hitung, 50);
  EXPECT_EQ(t.penentu, "tenaga: Pekerja");
}

// Labour names are matched without regard to case or outer spaces, and hourly labour is converted
// first: 10 × 0.7 / 7 = 1 man-day. The foremen are listed but are not core crew, and "Kepala
// tukang" must not pass as a mason. Two workers finish their 10 man-days in 5 days, so the mason
// with 6 decides.
TEST_F(HitungDurasi, PengawasTukangDanBantuan) {
  uji::analisa(db, pid, "AP.03", "Pasangan bata merah 1PC:4PP",
               {{"L.01", "Pekerja", "OH", "A", 1.0}, {"L.02", "Tukang batu", "OH", "A", 0.5},
                {"L.03", "Kepala tukang", "OH", "A", 0.05}, {"L.04", "Mandor", "OH", "A", 0.05},
                {"L.05", " tukang batu ", "Jam", "A", 0.7}});
  std::string id = uji::item_ahsp(db, pid, b, "AP.03", "Pasangan dinding bata merah", 10);
  TugasJadwal t = satu(id);
  ASSERT_EQ(t.tenaga.size(), 4u);  // the hourly " tukang batu " joins Tukang batu: 5 + 1 man-days
  EXPECT_EQ(t.tenaga[1].oh, 6);
  EXPECT_TRUE(t.tenaga[0].inti);
  EXPECT_FALSE(t.tenaga[2].inti);
  EXPECT_EQ(t.tenaga[0].per_regu, 2);  // 1.0 / 0.6 rounds to 2
  EXPECT_EQ(t.hari_tenaga, 6);
  EXPECT_EQ(t.penentu, "tenaga: Tukang batu");
}

// The building annex prices some labour per person-hour ("OJ"): seven hours
// are one man-day in the item's duration and in the weekly labour, as the
// road tables' hourly labour is, and never hours counted as days.
TEST_F(HitungDurasi, OrangJamMenjadiHariKerja) {
  uji::analisa(db, pid, "AP.04", "Pengangkutan sisa galian",
               {{"L.13", "Pekerja", "OJ", "A", 7}, {"L.16", "Mandor", " oj ", "A", 0.7}});
  std::string id = uji::item_ahsp(db, pid, b, "AP.04", "Pengangkutan sisa galian", 10);
  // The unit " oj " is recognised despite its spaces and small letters: 10 × 0.7 hours are 7
  // hours, one man-day.
  TugasJadwal t = satu(id);
  ASSERT_EQ(t.tenaga.size(), 2u);
  EXPECT_DOUBLE_EQ(t.tenaga[0].oh, 10);
  EXPECT_DOUBLE_EQ(t.tenaga[1].oh, 1);
  EXPECT_EQ(t.hari_tenaga, 10);
  ok("jadwal.hitung");
  EXPECT_DOUBLE_EQ(ok("tenaga.mingguan")["oh_total"].get<double>(), 11);
}

// An item with no analysis has no labour to compute from, so its stored weeks serve as a typed
// duration: 2 weeks of 6 working days are 12 days.
TEST_F(HitungDurasi, ItemTanpaDasarMemakaiMingguTersimpan) {
  std::string id = item(b, "Pengadaan panel surya 50 Wp", 2'000'000);
  minggu_item(id, 1, 2);
  TugasJadwal t = satu(id);
  EXPECT_EQ(t.cara, "isi");
  EXPECT_EQ(t.hari_isi, 12);
  // Once the settings hold a "hasil" entry, even an empty one, the stored weeks no longer count as
  // input and the item spans the project.
  meta("jadwal.rinci", R"({"hasil":{}})");
  EXPECT_EQ(satu(id).cara, "sepanjang");
}

}  // namespace
