// The full workbook: the schedule and S-curve sheets, the road-works and
// quality-test sheets and the export itself. The workbooks written here go
// through the LibreOffice check too (recalculated values equal the cached
// ones, and the chart must load).
#include <gtest/gtest.h>

#include <regex>

#include "bantu.h"
#include "dasar/base64.h"
#include "dasar/skema.h"
#include "laporan/buku_uji.h"
#include "laporan/excel_bm.h"
#include "laporan/excel_jadwal.h"
#include "laporan/excel_lengkap.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

using uji::baca_buku;
using uji::BukuBaca;

TEST(TanggalJadwal, TeksTanggal) {
  struct Kasus {
    const char* tanggal;
    const char* panjang;
    const char* pendek;
  };
  const Kasus kasus[] = {
      {"2025-01-05", "5 Januari 2025", "5/1"},    {"2025-03-07", "7 Maret 2025", "7/3"},
      {"2025-13-40", "40 Desember 2025", "40/13"}, {"2025-00-01", "1 Januari 2025", "1/0"},
      {"2025-12-31", "31 Desember 2025", "31/12"}, {"2025-03", "0 Maret 2025", "0/3"},
      {"", "0 Januari ", "0/0"},                   {"2025-+3-+7", "7 Maret 2025", "7/3"},
      {"2025-x3-07", "7 Januari 2025", "7/0"},     {"202", "0 Januari ", "0/0"},
      // The year's four bytes would cut "é": no year; month and day still read.
      {"202\xC3\xA9""03-07", "7 Maret ", "7/3"},
      // The month's bytes end inside "é" and the day reads "-0": neither counts.
      {"2025-0\xC3\xA9-07", "0 Januari 2025", "0/0"},
  };
  for (const auto& k : kasus) {
    EXPECT_EQ(tanggal_panjang(k.tanggal), k.panjang) << k.tanggal;
    EXPECT_EQ(tanggal_pendek(k.tanggal), k.pendek) << k.tanggal;
  }
  const json minggu = json::parse(R"([["2025-01-27","2025-02-02"],["2025-02-03","2025-02-09"],[],[3]])");
  EXPECT_EQ(kunci_bulan_minggu(minggu, 0), "2025-01");
  EXPECT_EQ(kunci_bulan_minggu(minggu, 1), "2025-02");
  EXPECT_EQ(kunci_bulan_minggu(minggu, 2), "");
  EXPECT_EQ(kunci_bulan_minggu(minggu, 3), "");
  EXPECT_EQ(kunci_bulan_minggu(minggu, 9), "");
}

TEST(TanggalJadwal, LebarGrafikKurvaS) {
  const std::pair<int64_t, uint32_t> kasus[] = {{0, 960},   {1, 960},    {10, 960},   {11, 992},
                                                 {26, 1772}, {27, 1800},  {520, 1800}, {-4, 960}};
  for (auto [minggu, lebar] : kasus) EXPECT_EQ(lebar_grafik_kurva_s(minggu), lebar) << minggu;
}

// ---- "Jadwal" and "Kurva S" from a hand-made schedule ----

// Five weeks: one starting in January, four in February; items of sections
// I, I, II and of a later section also named I form three groups, paired
// with the sections by position.
json data_jadwal(bool bertanggal) {
  json j = json::parse(R"({
    "jumlah_minggu": 5,
    "bagian": [
      {"jumlah": 3000000, "bobot": 30, "minggu": {"awal": 1, "nilai": [10, 20]}},
      {"jumlah": 5000000, "bobot": 50, "minggu": {"awal": 3, "nilai": [25, 25]}},
      {"jumlah": 2000000, "bobot": 20, "minggu": {"awal": 4, "nilai": [7, 13]}}],
    "item": [
      {"id": "i1", "bagian_id": "b1", "no": "1", "uraian": "Pembersihan lapangan", "bagian": "I", "jumlah": 1000000, "bobot": 10,
       "mulai": "M1", "durasi": "1", "bobot_minggu": {"awal": 1, "nilai": [10]}},
      {"id": "i2", "bagian_id": "b1", "no": "2", "uraian": "Pasang bouwplank", "bagian": "I", "jumlah": 2000000, "bobot": 20,
       "mulai": "M2", "durasi": "1", "bobot_minggu": {"awal": 2, "nilai": [20]}},
      {"id": "i3", "bagian_id": "b2", "no": "3", "uraian": "Galian tanah pondasi", "bagian": "II", "jumlah": 5000000, "bobot": 50,
       "mulai": "M3", "durasi": "2", "bobot_minggu": {"awal": 3, "nilai": [25, 25]}},
      {"id": "i4", "bagian_id": "b3", "no": "4", "uraian": "Urugan pasir bawah pondasi", "bagian": "I", "jumlah": 2000000,
       "bobot": 20, "mulai": "M4", "durasi": "2", "bobot_minggu": {"awal": 4, "nilai": [7, 13]}}],
    "minggu": [10, 20, 25, 32, 13],
    "kumulatif": [10, 30, 55, 87, 100],
    "sub": 10000000})");
  if (bertanggal) {
    j["tanggal_mulai"] = "2025-01-27";
    j["minggu_tanggal"] = json::parse(R"([["2025-01-27","2025-02-02"],["2025-02-03","2025-02-09"],
      ["2025-02-10","2025-02-16"],["2025-02-17","2025-02-23"],["2025-02-24","2025-03-02"]])");
  }
  return {{"proyek", {{"nama", "Gedung Puskesmas Abepura"}, {"lokasi", "Kota Jayapura"}}}, {"jadwal", j}};
}

// A small "RAB" sheet the schedule links to: item amounts in C7..C10 (those
// of the data's items), the sum in C12.
std::string tulis_buku_jadwal(const json& data, const std::string& nama_periksa) {
  xlsx::BukuKerja b;
  const GayaSel g = buat_gaya_sel(b);
  auto rab = b.tambah_lembar("RAB");
  EXPECT_TRUE(rab.ok());
  std::unordered_map<std::string, std::string> item;
  double sub = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const double jumlah = data["jadwal"]["item"][i]["jumlah"].get<double>();
    sub += jumlah;
    EXPECT_TRUE((*rab)->tulis_angka(6 + i, 2, jumlah).ok());
    item["i" + std::to_string(i + 1)] = "'RAB'!$C$" + std::to_string(7 + i);
  }
  EXPECT_TRUE((*rab)->tulis_rumus(11, 2, "=SUM(C7:C10)", sub).ok());
  auto grafik = tulis_lembar_jadwal(b, g, data, "'RAB'!$C$12", item);
  EXPECT_TRUE(grafik.ok()) << (grafik.ok() ? "" : grafik.pesan());
  if (grafik.ok() && *grafik) {
    EXPECT_TRUE(tulis_lembar_kurva_s(b, g, data, std::move(**grafik)).ok());
  }
  auto isi = b.simpan_memori();
  EXPECT_TRUE(isi.ok());
  uji::simpan_untuk_periksa(nama_periksa, *isi);
  return isi.ok() ? *isi : std::string{};
}

TEST(LembarJadwal, BertanggalBulanKelompokDanRumus) {
  const std::string isi = tulis_buku_jadwal(data_jadwal(true), "jadwal_bertanggal");
  const BukuBaca b = baca_buku(isi);
  ASSERT_EQ(b.lembar, (std::vector<std::string>{"RAB", "Jadwal", "Kurva S"}));
  const std::string xml = uji::bagian_zip(isi, "xl/worksheets/sheet2.xml");
  EXPECT_EQ(b.teks("Jadwal", "A6"), "Mulai pelaksanaan 27 Januari 2025, selesai 2 Maret 2025 (5 minggu).");
  // A computed schedule finishes on its last working day, as on the screen
  // and in the print; not when its method failed.
  json dihitung = data_jadwal(true);
  dihitung["jadwal"]["metode"] = {{"galat", nullptr}, {"kalender", {{"pakai", true}, {"selesai", "2025-02-27"}}}};
  EXPECT_EQ(baca_buku(tulis_buku_jadwal(dihitung, "jadwal_selesai_kerja")).teks("Jadwal", "A6"),
            "Mulai pelaksanaan 27 Januari 2025, selesai 27 Februari 2025 (5 minggu).");
  dihitung["jadwal"]["metode"]["galat"] = "Pendahulu membentuk lingkaran";
  EXPECT_EQ(baca_buku(tulis_buku_jadwal(dihitung, "jadwal_metode_gagal")).teks("Jadwal", "A6"),
            "Mulai pelaksanaan 27 Januari 2025, selesai 2 Maret 2025 (5 minggu).");
  // Headings in rows 7 and 8; January has one week start (no merge), February four.
  EXPECT_EQ(b.teks("Jadwal", "A7"), "No");
  EXPECT_NE(xml.find("<mergeCell ref=\"B7:B8\"/>"), std::string::npos);
  EXPECT_EQ(b.teks("Jadwal", "G7"), "Januari 2025");
  EXPECT_EQ(xml.find("<mergeCell ref=\"G7:"), std::string::npos);
  EXPECT_EQ(b.teks("Jadwal", "H7"), "Februari 2025");
  EXPECT_NE(xml.find("<mergeCell ref=\"H7:K7\"/>"), std::string::npos);
  EXPECT_EQ(b.teks("Jadwal", "G8"), "M1\n27/1");
  EXPECT_EQ(b.teks("Jadwal", "K8"), "M5\n24/2");
  EXPECT_NE(xml.find("<row r=\"8\" ht=\"28\" customHeight=\"1\">"), std::string::npos);

  // Groups I (rows 9-11), II (12-13), I again (14-15).
  EXPECT_EQ(b.teks("Jadwal", "B9"), "I");
  EXPECT_EQ(b.rumus("Jadwal", "C9"), "SUM(C10:C11)");
  // Weights are their own shares rounded to hundredths, as on the recap and
  // the printed schedule; the weeks spread the unrounded share.
  EXPECT_EQ(b.rumus("Jadwal", "D9"), "IF('RAB'!$C$12=0,0,ROUND(C9/'RAB'!$C$12*100,2))");
  // A section's week is the week's plan figure shared among the sections, as
  // printed: a number, not the sum of its item cells.
  EXPECT_EQ(b.c("Jadwal", "G9").f, "");
  EXPECT_EQ(b.c("Jadwal", "G9").v, "10");
  EXPECT_EQ(b.c("Jadwal", "I9").f, "");  // the section has no work in week 3
  EXPECT_EQ(b.rumus("Jadwal", "C10"), "'RAB'!$C$7");
  EXPECT_EQ(b.rumus("Jadwal", "D10"), "IF('RAB'!$C$12=0,0,ROUND(C10/'RAB'!$C$12*100,2))");
  EXPECT_EQ(b.rumus("Jadwal", "G10"), "IF('RAB'!$C$12=0,0,$C10/'RAB'!$C$12*100)*1");
  EXPECT_EQ(b.c("Jadwal", "H10").f, "");
  // Empty week cells of item rows are not written; one rule draws the grid
  // over the section and item rows.
  EXPECT_EQ(xml.find("<c r=\"H10\""), std::string::npos);
  EXPECT_NE(xml.find("<conditionalFormatting sqref=\"G9:K15\"><cfRule type=\"expression\" dxfId=\"0\""),
            std::string::npos);
  EXPECT_NE(uji::bagian_zip(isi, "xl/styles.xml").find("<dxfs count=\"1\"><dxf><border><left style=\"thin\">"),
            std::string::npos);
  EXPECT_EQ(b.teks("Jadwal", "B12"), "II");
  EXPECT_EQ(b.rumus("Jadwal", "I13"), "IF('RAB'!$C$12=0,0,$C13/'RAB'!$C$12*100)*0.5");
  EXPECT_EQ(b.teks("Jadwal", "B14"), "I");
  EXPECT_EQ(b.rumus("Jadwal", "J15"), "IF('RAB'!$C$12=0,0,$C15/'RAB'!$C$12*100)*0.35");
  EXPECT_EQ(b.c("Jadwal", "J15").v, "7");
  EXPECT_EQ(b.c("Jadwal", "J12").v, "25");
  EXPECT_EQ(b.c("Jadwal", "J14").v, "7");
  // Plan rows: per week the item cells, cumulative as a running sum.
  EXPECT_EQ(b.teks("Jadwal", "A16"), "Rencana bobot per minggu (%)");
  EXPECT_EQ(b.rumus("Jadwal", "G16"), "SUM(G10:G11,G13:G13,G15:G15)");
  EXPECT_EQ(b.rumus("Jadwal", "G17"), "G16");
  EXPECT_EQ(b.rumus("Jadwal", "K17"), "J17+K16");
  EXPECT_EQ(b.c("Jadwal", "K17").v, "100");
  EXPECT_EQ(b.rumus("Jadwal", "C18"), "C9+C12+C14");
  EXPECT_EQ(b.rumus("Jadwal", "D18"), "ROUND(SUM(D10:D11,D13:D13,D15:D15),2)");
  EXPECT_EQ(b.teks("Jadwal", "A1"), "JADWAL PELAKSANAAN DAN KURVA S RENCANA");
  EXPECT_EQ(b.teks("Jadwal", "B21"),
            "Grafik kurva S: lihat lembar Kurva S (datanya dari dua baris rencana di atas).");
  EXPECT_EQ(uji::rentang_salah(b), std::vector<std::string>{});

  // The chart: both series over the week headings, values from the two plan
  // rows, the line on a secondary axis from 0 to 100.
  const std::string gambar = uji::bagian_zip(isi, "xl/drawings/drawing1.xml");
  EXPECT_NE(gambar.find("<xdr:row>7</xdr:row>"), std::string::npos);
  EXPECT_NE(gambar.find("cx=\"9144000\" cy=\"5334000\""), std::string::npos);  // 960 × 560 px
  const std::string grafik = uji::bagian_zip(isi, "xl/charts/chart1.xml");
  std::vector<std::string> rujukan;
  static const std::regex f("<c:f>([^<]*)</c:f>");
  for (std::sregex_iterator it(grafik.begin(), grafik.end(), f), akhir; it != akhir; ++it) rujukan.push_back((*it)[1]);
  EXPECT_EQ(rujukan, (std::vector<std::string>{"'Jadwal'!$G$8:$K$8", "'Jadwal'!$G$16:$K$16", "'Jadwal'!$G$8:$K$8",
                                                "'Jadwal'!$G$17:$K$17"}));
  EXPECT_NE(grafik.find("<c:gapWidth val=\"40\"/>"), std::string::npos);
  const std::size_t garis = grafik.find("<c:lineChart>");
  ASSERT_NE(garis, std::string::npos);
  EXPECT_NE(grafik.find("<c:axId val=\"1004\"/></c:lineChart>"), std::string::npos);
  static const std::regex kanan(
      R"re(<c:valAx><c:axId val="1004"/><c:scaling><c:orientation val="minMax"/><c:max val="100"/><c:min val="0"/></c:scaling><c:delete val="0"/><c:axPos val="r"/>)re");
  EXPECT_TRUE(std::regex_search(grafik, kanan)) << grafik.substr(grafik.find("<c:valAx>"), 400);
  EXPECT_NE(grafik.find("<a:t>Kumulatif (%)</a:t>"), std::string::npos);
  EXPECT_NE(grafik.find("<a:ln w=\"28575\">"), std::string::npos);
  EXPECT_NE(grafik.find("<c:symbol val=\"circle\"/><c:size val=\"5\"/>"), std::string::npos);
  const std::string jenis = uji::bagian_zip(isi, "[Content_Types].xml");
  EXPECT_NE(jenis.find("/xl/charts/chart1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\""),
            std::string::npos);
  EXPECT_NE(uji::bagian_zip(isi, "xl/worksheets/sheet3.xml").find("<drawing r:id=\"rId1\"/>"), std::string::npos);
}

// Weights shown to hundredths that do not add up to 100,00 in the item or
// the section rows are said to be so under the schedule, in the recap's
// words; weights that do add up carry no such note.
TEST(LembarJadwal, CatatanBobotTidakGenap) {
  struct Kasus {
    std::vector<double> jumlah;  // of items 1 to 4
    bool catatan;
  };
  const Kasus kasus[] = {
      {{1000000, 2000000, 5000000, 2000000}, false},
      // Three sixths and a half: 16,67 + 16,67 + 16,67 + 50,00 = 100,01.
      {{1000000, 1000000, 1000000, 3000000}, true},
  };
  for (const Kasus& c : kasus) {
    json d = data_jadwal(true);
    for (std::size_t i = 0; i < c.jumlah.size(); ++i) d["jadwal"]["item"][i]["jumlah"] = c.jumlah[i];
    const BukuBaca b = baca_buku(tulis_buku_jadwal(d, c.catatan ? "jadwal_bobot_tidak_genap" : "jadwal_bobot_genap"));
    // The weights as shown: the cached values of column D to hundredths,
    // items in rows 10, 11, 13, 15 and sections in rows 9, 12, 14.
    const auto seratus = [&](std::initializer_list<int> baris) {
      int64_t s = 0;
      for (int r : baris) s += std::llround(std::stod(b.c("Jadwal", "D" + std::to_string(r)).v) * 100);
      return s;
    };
    const bool genap = seratus({10, 11, 13, 15}) == 10000 && seratus({9, 12, 14}) == 10000;
    EXPECT_EQ(genap, !c.catatan) << c.jumlah[0];
    EXPECT_EQ(b.teks("Jadwal", "A20"), genap ? "" : std::string(CATATAN_BOBOT));
    // The total is the rounded item weights' sum, as printed; the plan's
    // cumulative still ends at 100.
    EXPECT_EQ(std::llround(std::stod(b.c("Jadwal", "D18").v) * 100), seratus({10, 11, 13, 15}));
    EXPECT_NEAR(std::stod(b.c("Jadwal", "K17").v), 100, 1e-9);
    EXPECT_EQ(b.teks("Jadwal", "B21"), "Grafik kurva S: lihat lembar Kurva S (datanya dari dua baris rencana di atas).");
  }
}

TEST(LembarJadwal, TanpaTanggal) {
  json d = data_jadwal(false);
  d["jadwal"]["bagian"][0]["minggu"]["nilai"][1] = 19;  // a section figure the items do not add up to
  const std::string isi = tulis_buku_jadwal(d, "jadwal_tanpa_tanggal");
  const BukuBaca b = baca_buku(isi);
  const std::string xml = uji::bagian_zip(isi, "xl/worksheets/sheet2.xml");
  EXPECT_EQ(b.teks("Jadwal", "A6"), "No");
  EXPECT_EQ(b.teks("Jadwal", "G6"), "Bulan ke-1");
  EXPECT_NE(xml.find("<mergeCell ref=\"G6:J6\"/>"), std::string::npos);
  EXPECT_EQ(b.teks("Jadwal", "K6"), "Bulan ke-2");
  EXPECT_EQ(b.teks("Jadwal", "G7"), "M1");
  EXPECT_EQ(xml.find("customHeight"), std::string::npos);
  // The section figure is the week's plan figure shared out, as printed (20
  // where the document's section says 19); the plan row, which the document's
  // sections do not add up to, is the document's number, and the cumulative
  // row still follows it.
  EXPECT_EQ(b.c("Jadwal", "H8").f, "");
  EXPECT_EQ(b.c("Jadwal", "H8").v, "20");
  EXPECT_EQ(b.c("Jadwal", "H15").f, "");
  EXPECT_EQ(b.rumus("Jadwal", "H16"), "G16+H15");
}

TEST(LembarJadwal, TanpaMingguTanpaGrafik) {
  json d = data_jadwal(false);
  d["jadwal"]["jumlah_minggu"] = 5.0;  // not a whole number: no week columns
  xlsx::BukuKerja b;
  const GayaSel g = buat_gaya_sel(b);
  auto grafik = tulis_lembar_jadwal(b, g, d, "'RAB'!$C$12", {});
  ASSERT_TRUE(grafik.ok());
  EXPECT_FALSE(grafik->has_value());
  d["jadwal"]["jumlah_minggu"] = 16379;  // the last week would land past column XFD
  xlsx::BukuKerja b2;
  auto gagal = tulis_lembar_jadwal(b2, buat_gaya_sel(b2), d, "'RAB'!$C$12", {});
  ASSERT_FALSE(gagal.ok());
  EXPECT_NE(gagal.pesan().find("di luar batas lembar"), std::string::npos) << gagal.pesan();
}

// ---- Road-works and quality-test tables ----

TEST(LembarBm, VolumeSegmenDanPenampang) {
  const json s = {{"panjang", 25}, {"a_galian", 10}, {"b_galian", 14}, {"galian", 300}};
  SelTabel c = sel_volume_segmen(s, "a_galian", "b_galian", "galian", "C", "D");
  EXPECT_EQ(c.jenis, SelTabel::Jenis::Rumus);
  EXPECT_EQ(c.teks, "=(C{r}+D{r})/2*B{r}");
  EXPECT_EQ(c.nilai, 300);
  json s2 = s;
  s2["galian"] = 300.5;
  c = sel_volume_segmen(s2, "a_galian", "b_galian", "galian", "C", "D");
  EXPECT_EQ(c.jenis, SelTabel::Jenis::Koefisien);
  EXPECT_EQ(c.nilai, 300.5);

  const json penampang = json::parse(R"([
    {"nama":"Ruas 1","faktor":1.1,"panjang":50,"galian":550,"timbunan":0,"ruas":[
      {"teks":"0+000 - 0+025","panjang":25,"a_galian":10,"b_galian":14,"galian":300,"a_timbunan":0,"b_timbunan":0,"timbunan":0,"kumulatif":300},
      {"teks":"0+025 - 0+050","panjang":25,"a_galian":14,"b_galian":6,"galian":250,"a_timbunan":0,"b_timbunan":0,"timbunan":0,"kumulatif":550}]},
    {"nama":"Ruas 2","faktor":1.2,"panjang":0,"galian":0,"timbunan":0}])");
  xlsx::BukuKerja b;
  TabelSiap t{"Penampang & STA", "PENAMPANG", {"A", "B", "C", "D", "E", "F", "G", "H", "I"}, {},
              baris_penampang(penampang), ""};
  ASSERT_TRUE(tulis_lembar_tabel(b, buat_gaya_sel(b), json::object(), std::move(t)).ok());
  auto isi = b.simpan_memori();
  ASSERT_TRUE(isi.ok());
  uji::simpan_untuk_periksa("bm_penampang", *isi);
  const BukuBaca w = baca_buku(*isi);
  const std::string l = "Penampang & STA";
  EXPECT_EQ(w.teks(l, "A7"), "Ruas 1 (faktor timbunan 1,1)");
  EXPECT_EQ(w.rumus(l, "E8"), "(C8+D8)/2*B8");
  EXPECT_EQ(w.rumus(l, "B10"), "SUM(B8:B9)");
  EXPECT_EQ(w.rumus(l, "H10"), "SUM(H8:H9)");
  EXPECT_EQ(w.teks(l, "A11"), "Ruas 2 (faktor timbunan 1,2)");
  EXPECT_EQ(w.rumus(l, "B12"), "");  // a run without segments: plain totals
  EXPECT_EQ(w.c(l, "B12").v, "0");
}

TEST(LembarBm, MobilisasiSewaBahanProduktivitas) {
  json m = json::parse(R"({"kelompok":["Alat","Fasilitas","Laboratorium","Personil","Lain-lain"],"baris":[
    {"k":0,"uraian":"Motor grader","satuan":"unit","volume":2,"harga":2500000,"dasar":"Sewa trailer"},
    {"k":1,"uraian":"Base camp","satuan":"m2","volume":100,"harga":75000,"dasar":"Survei"},
    {"k":7,"uraian":"Tidak tampil","satuan":"ls","volume":1,"harga":999},
    {"k":1.5,"uraian":"Pecahan","satuan":"ls","volume":1,"harga":5}],"total":12500000})");
  auto t = baris_mobilisasi(m);
  ASSERT_EQ(t.size(), 8u);  // five bands, the two rows of groups A and B, total
  EXPECT_EQ(t[0][0].teks, "#A. Alat");
  EXPECT_EQ(t[1][4].teks, "=C{r}*D{r}");
  EXPECT_EQ(t[6][0].teks, "#E. Lain-lain");
  EXPECT_EQ(t[7][4].jenis, SelTabel::Jenis::Rumus);
  EXPECT_EQ(t[7][4].teks, "=SUM(E{R:0}:E{p})");
  m["total"] = 12600000;
  EXPECT_EQ(baris_mobilisasi(m)[7][4].jenis, SelTabel::Jenis::Angka);
  // Without any row above it the total is a number, never a sum over itself.
  EXPECT_EQ(baris_mobilisasi(json{{"total", 0}})[0][4].jenis, SelTabel::Jenis::Angka);

  const json sewa = json::parse(R"([
    {"kode":"E13","nama":"Motor grader","param":{"B":2500000000,"A":5,"W":2000,"Pw":135,"Ms":9800},
     "hasil":{"E":1000,"F":200,"G":1200,"H":300,"I":100,"J":50,"K":40,"L":30,"M":20,"P":540,"S":1740}},
    {"kode":"E35","nama":"Vibrator roller","param":{"B":1},
     "hasil":{"E":10,"F":2,"G":12,"H":1,"I":1,"J":1,"K":1,"L":1,"M":1,"P":6,"S":19}}])");
  EXPECT_EQ(judul_kolom_sewa(sewa), (std::vector<std::string>{"Uraian", "E13 Motor grader", "E35 Vibrator roller"}));
  EXPECT_EQ(lebar_kolom_sewa(sewa), (std::vector<double>{30, 18, 18}));
  auto s = baris_sewa_alat(sewa);
  ASSERT_EQ(s.size(), 16u);
  EXPECT_EQ(s[7][2].teks, "=C{R:5}+C{R:6}");
  EXPECT_EQ(s[14][1].teks, "=SUM(B{R:8}:B{R:13})");
  EXPECT_EQ(s[15][1].jenis, SelTabel::Jenis::Rumus);
  EXPECT_EQ(s[15][2].jenis, SelTabel::Jenis::Angka);  // 19 ≠ 12 + 6
  auto r = isi_penanda_baris(s[7][2].teks, 13, 6, 5);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, "=C12+C13");
  // Both sheets go through the spreadsheet-program check as well.
  m["total"] = 12500000;
  xlsx::BukuKerja b;
  const GayaSel g = buat_gaya_sel(b);
  ASSERT_TRUE(tulis_lembar_tabel(b, g, json::object(), {"Mobilisasi", "MOBILISASI", {"A", "B", "C", "D", "E", "F"}, {},
                                                        baris_mobilisasi(m), ""})
                  .ok());
  ASSERT_TRUE(tulis_lembar_tabel(b, g, json::object(), {"Sewa alat", "SEWA", judul_kolom_sewa(sewa), {}, s, ""}).ok());
  auto isi = b.simpan_memori();
  ASSERT_TRUE(isi.ok());
  uji::simpan_untuk_periksa("bm_mobilisasi_sewa", *isi);
  EXPECT_EQ(baca_buku(*isi).rumus("Mobilisasi", "E14"), "SUM(E7:E13)");

  const json bahan = json::parse(R"([{"kode":"M01","nama":"Pasir","satuan":"m3","p":{"q":150000,"L":12,"D":1.4},
    "truk":{"kode":"E08","V":3.14159,"Ts":20.456,"Q":2.5},"Rp1":0,"Rp2":45000,"Rp3":0,"harga":195000}])");
  auto bl = baris_bahan_lokasi(bahan);
  ASSERT_EQ(bl.size(), 7u);
  EXPECT_EQ(bl[0][0].teks, "#M01 Pasir \u2014 per m3");
  EXPECT_EQ(bl[4][0].teks, "Dump truck E08: V = C \u00F7 D = 3,142 m\u00B3; Ts = 20,46 menit");

  const json prod = json::parse(R"([{"kode":"3.1.1","uraian":"Galian","alat":"E10","nama_alat":"Excavator",
    "isian":[["V","Kapasitas bucket"],["Fb","Faktor bucket"],[3]],"p":{"V":0.93,"Fb":0.9},"rumus":"Q = V","Q":40.1,
    "koef":[{"kode":"E10","koef":0.0249}]}])");
  auto p = baris_produktivitas(prod);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0][1].teks, "Galian (E10 Excavator)");
  EXPECT_EQ(p[0][2].teks, "Kapasitas bucket = 0,93; Faktor bucket = 0,9;  = 0");
  EXPECT_EQ(p[0][5].teks, "E10: 0,0249");
}

TEST(LembarUjiMutu, BarisDanFrekuensi) {
  const json baris = json::parse(R"js([
    {"no":"1","kode":"3.1.(1)","uraian":"Galian biasa","volume":1250,"satuan":"m3","uji":"Kepadatan lapangan",
     "per":500,"satuan_acuan":"m3","perkiraan":true,"jumlah":3},
    {"no":"2","kode":"","uraian":"Uji tekan beton","volume":null,"uji":"Kuat tekan","catatan":"SNI 1974:2011",
     "per":2.5,"satuan_acuan":"m3","jumlah":null},
    {"no":"3","uraian":"Aspal","uji":"Ekstraksi","per":100,"jumlah_tetap":true,"jumlah":4},
    {"no":4,"uraian":"Lain","uji":"Lain","catatan":""}])js");
  auto t = baris_uji_mutu(baris);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0][1].teks, "3.1.(1) Galian biasa");
  EXPECT_EQ(t[0][2].jenis, SelTabel::Jenis::Koefisien);
  EXPECT_EQ(t[0][2].nilai, 1250);
  EXPECT_EQ(t[0][5].teks, "1 per 500 m3 (perkiraan)");
  EXPECT_EQ(t[0][6].jenis, SelTabel::Jenis::Koefisien);
  EXPECT_EQ(t[1][1].teks, "Uji tekan beton");
  EXPECT_EQ(t[1][2].jenis, SelTabel::Jenis::Teks);
  EXPECT_EQ(t[1][4].teks, "Kuat tekan (SNI 1974:2011)");
  EXPECT_EQ(t[1][5].teks, "1 per 2,5 m3");
  EXPECT_EQ(t[1][6].teks, "belum diisi");
  EXPECT_EQ(t[2][5].teks, "ditetapkan penyusun");
  EXPECT_EQ(t[3][0].teks, "");  // "no" that is not a string
  EXPECT_EQ(t[3][4].teks, "Lain");
  EXPECT_EQ(t[3][5].teks, "belum ditetapkan (isi dari spesifikasi teknis)");
  EXPECT_EQ(t[3][6].teks, "belum diisi");
}

TEST(EksporExcel, NamaBerkas) {
  const std::pair<json, std::string> kasus[] = {
      {"Gedung A/B: Tahap 1?", "RAB - Gedung A-B- Tahap 1-.xlsx"},
      {"/\\:*?\"<>|", "RAB - ---------.xlsx"},
      {"  Jalan Ciwidey  ", "RAB -   Jalan Ciwidey  .xlsx"},
      {nullptr, "RAB - .xlsx"},
      {2027, "RAB - 2027.xlsx"}};
  for (const auto& [nama, berkas] : kasus) EXPECT_EQ(nama_berkas_excel(nama), berkas) << nama;
}

// ---- The whole export on template projects ----

class BukuLengkap : public uji::ProyekContohSektor {
 protected:
  void SetUp() override { buat("Peningkatan Jalan Ciwidey: Tahap 1"); }
};

TEST_P(BukuLengkap, UrutanLembarGrafikDanHitungUlang) {
  ASSERT_FALSE(jalankan_sql(db, "INSERT OR REPLACE INTO meta(k, v) VALUES ('jadwal.mulai', '2027-01-04')"));
  auto j = op("jadwal.otomatis", {{"minggu", 12}});
  ASSERT_TRUE(j.ok()) << j.pesan();
  if (std::string(GetParam().sektor) != "ck") {
    // A planned test without a work item: its volume cell stays empty text.
    auto m = op("mutu.tambah", {{"uraian", "Timbunan pilihan"}, {"uji", "Uji CBR lapangan"}, {"per", "500"},
                                {"satuan_acuan", "m3"}});
    ASSERT_TRUE(m.ok()) << m.pesan();
  }
  // The optional report sheets: a price source, two revisions with a change
  // between them, a review note and the specification clauses.
  auto buka = op("proyek.buka", {{"id", proyek}});
  ASSERT_TRUE(buka.ok()) << buka.pesan();
  const json item = (*buka)["rab"]["bagian"][0]["item"][0];
  auto harga = op("harga.daftar");
  ASSERT_TRUE(harga.ok());
  std::string kode;
  for (const json& x : (*harga)["harga"])
    if (x["harga"].get<double>() > 0 && kode.empty()) kode = x["kode"];
  ASSERT_FALSE(kode.empty());
  for (const auto& [nama, args] : std::vector<std::pair<const char*, json>>{
           {"harga.sumber_simpan",
            {{"kode", kode}, {"baris", {{{"jenis", "survei"}, {"nama", "TB Sinar Ciwidey"}, {"harga", 125000}}}}}},
           {"revisi.buat", json::object()},
           {"item.ubah", {{"id", item["id"]}, {"volume", item["volume"].get<double>() + 3}}},
           {"revisi.buat", json::object()},
           {"koreksi.tambah", {{"isi", "Periksa volume terhadap gambar potongan"}, {"item_id", item["id"]}}},
           {"rks.susun", json::object()},
           {"cetak.atur", {{"jenis", "hps"}}}}) {
    auto r = op(nama, args);
    ASSERT_TRUE(r.ok()) << nama << ": " << r.pesan();
  }
  auto h = op("ekspor.excel");
  ASSERT_TRUE(h.ok()) << h.pesan();
  ASSERT_EQ(h->size(), 2u);
  EXPECT_EQ(h->begin().key(), "data");
  EXPECT_EQ((*h)["nama"], "RAB - Peningkatan Jalan Ciwidey- Tahap 1.xlsx");
  auto isi = base64_urai((*h)["data"].get<std::string>());
  ASSERT_TRUE(isi.has_value());
  uji::simpan_untuk_periksa(std::string("lengkap_") + GetParam().sektor, *isi);
  const BukuBaca b = baca_buku(*isi);
  EXPECT_EQ(uji::rentang_salah(b), std::vector<std::string>{});
  auto posisi = [&](const std::string& n) {
    return std::find(b.lembar.begin(), b.lembar.end(), n) - b.lembar.begin();
  };
  const auto n = static_cast<long>(b.lembar.size());
  EXPECT_EQ(b.lembar.front(), "Rekap");
  EXPECT_EQ(b.lembar.back(), "Pengaturan");
  ASSERT_LT(posisi("Jadwal"), n);
  EXPECT_EQ(posisi("Kurva S"), posisi("Jadwal") + 1);
  EXPECT_EQ(posisi("Daftar belanja"), posisi("Kurva S") + 1);
  const std::vector<std::string> urut = {"Harga dasar", "Sumber harga", "Kebutuhan", "Perbandingan revisi",
                                         "Koreksi", "RKS", "Tenaga per minggu", "Jadwal"};
  for (std::size_t i = 1; i < urut.size(); ++i) EXPECT_LT(posisi(urut[i - 1]), posisi(urut[i])) << urut[i];
  EXPECT_EQ(posisi("Sumber harga"), posisi("Harga dasar") + 1);
  EXPECT_LT(posisi("Koreksi"), n);
  EXPECT_NE(b.teks("RAB", "A1").find("HARGA PERKIRAAN SENDIRI"), std::string::npos) << b.teks("RAB", "A1");
  const bool bm = std::string(GetParam().sektor) == "bm";
  EXPECT_EQ(posisi("Uji mutu") < n, bm || std::string(GetParam().sektor) == "sda");
  for (const char* l : {"Penampang & STA", "Mobilisasi", "Sewa alat", "Bahan di lokasi", "Produktivitas"})
    if (posisi(l) < n) {
      EXPECT_TRUE(bm) << l;
      EXPECT_GT(posisi(l), posisi("Daftar belanja")) << l;
      EXPECT_LT(posisi(l), posisi("Uji mutu")) << l;
    }
  if (posisi("Uji mutu") < n) {
    EXPECT_EQ(posisi("Uji mutu"), n - 2);
  }

  // The chart reads the plan rows of "Jadwal", over twelve week columns.
  const std::string grafik = uji::bagian_zip(*isi, "xl/charts/chart1.xml");
  uint32_t t1 = 0;
  for (const auto& [ref, c] : b.sel.at("Jadwal"))
    if (ref[0] == 'A' && b.teks("Jadwal", ref) == "Rencana bobot per minggu (%)") t1 = std::stoul(ref.substr(1));
  ASSERT_GT(t1, 0u);
  EXPECT_NE(grafik.find("<c:f>'Jadwal'!$G$" + std::to_string(t1) + ":$R$" + std::to_string(t1) + "</c:f>"),
            std::string::npos);
  EXPECT_NE(grafik.find("<c:f>'Jadwal'!$G$" + std::to_string(t1 + 1) + ":$R$" + std::to_string(t1 + 1) + "</c:f>"),
            std::string::npos);
  EXPECT_EQ(b.teks("Jadwal", "G7"), "Januari 2027");
}

// Every sheet that names the place names it with its province, as the
// printed pages do.
TEST_P(BukuLengkap, LokasiDenganProvinsiDiSetiapLembar) {
  auto buka = op("proyek.buka", {{"id", proyek}});
  ASSERT_TRUE(buka.ok()) << buka.pesan();
  const json& kepala = (*buka)["proyek"];
  const std::string lokasi = kepala["lokasi"], provinsi = kepala["provinsi"];
  ASSERT_EQ(lokasi + ", " + provinsi, "Kota Bandung, Jawa Barat");
  auto h = op("ekspor.excel");
  ASSERT_TRUE(h.ok()) << h.pesan();
  auto isi = base64_urai((*h)["data"].get<std::string>());
  ASSERT_TRUE(isi.has_value());
  const BukuBaca b = baca_buku(*isi);
  std::size_t bertempat = 0;
  for (const auto& lembar : b.lembar) {
    const std::string t = b.teks(lembar, "A3");
    if (t.rfind("Lokasi", 0) != 0) continue;
    ++bertempat;
    EXPECT_EQ(t.substr(0, t.find(" \u00B7")), "Lokasi    : " + lokasi + ", " + provinsi) << lembar;
  }
  EXPECT_GE(bertempat, 5u);
}

INSTANTIATE_TEST_SUITE_P(BukuLengkap, BukuLengkap, ::testing::ValuesIn(uji::CONTOH_TIGA_SEKTOR), uji::nama_sektor);

TEST(BukuLengkapKosong, LembarTetapDanPesanProyek) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto p = jalankan_operasi(db, "proyek.buat", {{"nama", "Saluran Cikapundung"}, {"sektor", "sda"}, {"lokasi", "Kota Bandung"}});
  ASSERT_TRUE(p.ok()) << p.pesan();
  auto isi = buat_excel_lengkap(db, {{"proyek_id", (*p)["id"]}});
  ASSERT_TRUE(isi.ok()) << isi.pesan();
  // An empty estimate still has its one-week schedule, hence its S-curve.
  EXPECT_EQ(baca_buku(*isi).lembar,
            (std::vector<std::string>{"Rekap", "RAB", "Harga satuan", "Analisa", "Harga dasar", "Kebutuhan", "Jadwal",
                                      "Kurva S", "Daftar belanja", "Pengaturan"}));
  EXPECT_EQ(buat_excel_lengkap(db, json::object()).pesan(), "Proyek wajib diisi.");
}

}  // namespace
