/*
 * Stores start weeks and durations on the items of a small project, runs schedule operations by
 * name, and checks the JSON or error message they return. The first fixture has amounts whose
 * percentages can be worked out by hand, and covers weekly weights, the cumulative curve, dates
 * and limits. The second builds one section per amount, lets the automatic layout write the weeks,
 * and reads them back from the item rows. Weeks and settings must be written before the document
 * is requested.
 */
#include <tuple>

#include "bantu_jadwal.h"
#include "jadwal/jadwal_op.h"

using namespace inti;

namespace {

// The three amounts add up to 100 million, so an item's weight in percent is its amount in
// millions: 10, 60 and 30. The second section therefore weighs 90.
class DokumenJadwal : public uji::ProyekJadwal {
 protected:
  std::string b1, b2, i1, i2, i3;
  void SetUp() override {
    uji::ProyekJadwal::SetUp();
    b1 = bagian("Pekerjaan Persiapan");
    b2 = bagian("Pekerjaan Struktur");
    i1 = item(b1, "Pembersihan lapangan", 10'000'000);
    i2 = item(b2, "Beton K-250 kolom", 60'000'000);
    i3 = item(b2, "Bekisting kolom", 30'000'000);
  }
  static std::vector<double> angka(const json& v) { return v.get<std::vector<double>>(); }
};

TEST_F(DokumenJadwal, BobotMingguanDanKurvaS) {
  // i1 puts 10 / 2 = 5 % in weeks 1 and 2, i2 puts 60 / 4 = 15 % in weeks 2 to 5, and i3 puts 30 /
  // 3 = 10 % in weeks 4 to 6. Week 4 thus holds 15 + 10 = 25 %, and the last week is 4 + 3 - 1 =
  // 6.
  minggu_item(i1, 1, 2);
  minggu_item(i2, 2, 4);
  minggu_item(i3, 4, 3);
  json d = ok("jadwal");
  EXPECT_EQ(d["jumlah_minggu"], 6);
  EXPECT_EQ(d["belum_dijadwal"], 0);
  EXPECT_EQ(d["sub"], 100'000'000.0);
  EXPECT_EQ(d["item"][1]["bobot"], 60.0);
  // Only the weeks with work are sent.
  EXPECT_EQ(d["item"][1]["bobot_minggu"], json::parse(R"({"awal": 2, "nilai": [15, 15, 15, 15]})"));
  EXPECT_EQ(uji::mingguan_penuh(d["item"][2]["bobot_minggu"], 6), (std::vector<double>{0, 0, 0, 10, 10, 10}));
  EXPECT_EQ(d["item"][1]["per_minggu"], 15.0);
  EXPECT_EQ(angka(d["minggu"]), (std::vector<double>{5, 20, 15, 25, 25, 10}));
  const auto kum = angka(d["kumulatif"]);
  EXPECT_NEAR(kum.back(), 100, 1e-9);
  for (size_t j = 1; j < kum.size(); ++j) EXPECT_GE(kum[j], kum[j - 1]);
  ASSERT_EQ(d["bagian"].size(), 2u);
  EXPECT_EQ(d["bagian"][1]["nama"], "Pekerjaan Struktur");
  EXPECT_EQ(d["bagian"][1]["mulai"], 2);
  EXPECT_EQ(d["bagian"][1]["akhir"], 6);
  EXPECT_EQ(d["bagian"][1]["item"], 2);
  EXPECT_EQ(d["bagian"][1]["bobot"], 90.0);
  EXPECT_EQ(d["bagian"][1]["minggu"]["awal"], 2);
  EXPECT_EQ(uji::mingguan_penuh(d["bagian"][1]["minggu"], 6), (std::vector<double>{0, 15, 15, 25, 25, 10}));
  EXPECT_EQ(d["tanggal_mulai"], nullptr);
  EXPECT_EQ(d["minggu_tanggal"], json::array());
}

TEST_F(DokumenJadwal, ItemBelumTerjadwalDanWaktuKontrak) {
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = 10"));
  minggu_item(i1, 9, 4);      // past the contract time: 12 weeks
  minggu_item(i2, 0, 3);      // start 0: unscheduled, but still counts in the week count
  minggu_item(i3, 2, nullptr);  // no number of weeks: unscheduled
  json d = ok("jadwal");
  EXPECT_EQ(d["jumlah_minggu"], 12);
  EXPECT_EQ(d["waktu_minggu"], 10);
  EXPECT_EQ(d["belum_dijadwal"], 2);
  EXPECT_EQ(d["item"][1]["per_minggu"], nullptr);
  EXPECT_FALSE(d["item"][1].contains("bobot_minggu"));
  EXPECT_EQ(d["item"][2]["durasi"], nullptr);
  EXPECT_EQ(d["minggu"].size(), 12u);
  // Only i1 is spread over weeks, so the curve ends at its 10 %: unscheduled items still count in
  // the total that weights are taken from.
  EXPECT_NEAR(angka(d["kumulatif"]).back(), 10, 1e-9);
  EXPECT_EQ(d["bagian"][1]["mulai"], nullptr);
  EXPECT_EQ(d["bagian"][1]["bobot"], 90.0);
}

// The contract time a screen asks for alone is the one the document holds.
TEST_F(DokumenJadwal, WaktuKontrakTanpaDokumen) {
  EXPECT_EQ(ok("jadwal.kontrak"), json({{"waktu_minggu", nullptr}}));
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = 10"));
  minggu_item(i1, 9, 4);
  EXPECT_EQ(ok("jadwal.kontrak"), json({{"waktu_minggu", ok("jadwal")["waktu_minggu"]}}));
  EXPECT_EQ(ok("jadwal.kontrak")["waktu_minggu"], 10);
}

// A long schedule is served whole: every item, every week, the S-curve to
// 100 %; the weekly labour and the SMKK plan count the same weeks.
TEST_F(DokumenJadwal, JadwalLimaRibuMingguUtuh) {
  minggu_item(i1, 1, 2);
  // i2 ends in week 2 + 4,990 - 1 = 4,991, so weeks 4,992 to 4,995 hold no work, yet they must
  // still be counted and listed.
  minggu_item(i2, 2, 4'990);
  minggu_item(i3, 4'996, 5);
  json d = ok("jadwal");
  EXPECT_EQ(d["jumlah_minggu"], 5'000);
  EXPECT_EQ(d["belum_dijadwal"], 0);
  EXPECT_EQ(d["minggu"].size(), 5'000u);
  EXPECT_NEAR(d["kumulatif"].back().get<double>(), 100, 1e-9);
  EXPECT_EQ(d["item"][2]["bobot_minggu"]["awal"], 4'996);
  EXPECT_EQ(d["item"][2]["bobot_minggu"]["nilai"].size(), 5u);
  EXPECT_EQ(d["bagian"][1]["akhir"], 5'000);

  // Clearing the analysis codes leaves i3 as the only item with labour, 0.75 × 100 = 75 OH. Its
  // manual price is cleared too, since one would win over the analysis.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET ahsp_kode = NULL"));
  uji::analisa(db, pid, "T.01", "Galian tanah biasa", {{"L.01", "Pekerja", "OH", "A", 0.75}});
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET ahsp_kode = 'T.01', hs_manual = NULL, volume = 100 WHERE id = ?1", i3));
  json t = ok("tenaga.mingguan");
  EXPECT_EQ(t["minggu"], 5'000);
  EXPECT_EQ(t["total"].size(), 5'000u);
  EXPECT_EQ(t["oh_belum_dijadwal"], 0.0);
  json s = ok("smkk.bawaan");
  EXPECT_EQ(s["minggu"], 5'000.0);
  EXPECT_EQ(s["bulan"], std::ceil(7.0 * 5'000 / 30));
}

// Stored weeks no real schedule reaches (a damaged file) fail every reader
// with a message instead of a document that silently leaves items out.
TEST_F(DokumenJadwal, MingguTersimpanYangMustahilDitolakDenganPesan) {
  minggu_item(i1, 1, 2);
  // The last week is start + duration - 1 = 12,999,999,999,999, the figure the message quotes.
  // Doubles hold whole numbers of this size exactly, so the text can be compared digit for digit.
  minggu_item(i2, 4'000'000'000'000.0, 9'000'000'000'000.0);
  const std::string harap =
      "Jadwal sepanjang 12.999.999.999.999 minggu melewati batas 52.180 minggu (1.000 tahun): periksa minggu mulai dan "
      "durasi pekerjaan.";
  EXPECT_EQ(pesan("jadwal"), harap);
  EXPECT_EQ(pesan("cetak.data"), harap);
  // One week starting at 52,180 also ends there, so the limit itself is still accepted.
  minggu_item(i2, 52'180, 1);
  EXPECT_EQ(ok("jadwal")["jumlah_minggu"], 52'180);
}

// Two adjacent sections of one name stay two rows of the schedule and of
// its S-curve, each with its own items and weeks; an item names its section.
TEST_F(DokumenJadwal, BagianBernamaSamaTetapTerpisah) {
  std::string b3 = bagian("Pekerjaan Struktur");
  std::string b4 = bagian("Pekerjaan Persiapan");
  const std::string i4 = item(b3, "Pembesian kolom", 5'000'000);
  item(b4, "Pembongkaran bouwplank", 1'000'000);
  minggu_item(i4, 1, 1);
  json d = ok("jadwal");
  ASSERT_EQ(d["bagian"].size(), 4u);
  std::vector<std::tuple<std::string, std::string, int>> baris;
  for (const json& b : d["bagian"]) baris.emplace_back(b["id"], b["nama"], b["item"]);
  EXPECT_EQ(baris, (std::vector<std::tuple<std::string, std::string, int>>{{b1, "Pekerjaan Persiapan", 1},
                                                                           {b2, "Pekerjaan Struktur", 2},
                                                                           {b3, "Pekerjaan Struktur", 1},
                                                                           {b4, "Pekerjaan Persiapan", 1}}));
  // Only i4 has weeks, so the start must appear on b3 and not on its namesake b2; grouping by name
  // would mix them. The other four of the five items stay unscheduled.
  EXPECT_EQ(d["bagian"][1]["mulai"], nullptr);
  EXPECT_EQ(d["bagian"][2]["mulai"], 1);
  EXPECT_EQ(d["item"][3]["bagian_id"], b3);
  EXPECT_EQ(d["item"][3]["bagian"], "Pekerjaan Struktur");
  EXPECT_EQ(d["jumlah_minggu"], 1);
  EXPECT_EQ(d["belum_dijadwal"], 4);
}

TEST_F(DokumenJadwal, TanggalMingguan) {
  meta("jadwal.mulai", "2027-01-04");
  // No item has weeks here, so the three date pairs come from the contract time alone. Each covers
  // seven calendar days counted from the start date.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = 3"));
  json d = ok("jadwal");
  EXPECT_EQ(d["tanggal_mulai"], "2027-01-04");
  EXPECT_EQ(d["minggu_tanggal"], json::parse(R"([["2027-01-04","2027-01-10"],["2027-01-11","2027-01-17"],)"
                                             R"(["2027-01-18","2027-01-24"]])"));
  // A date that does not exist gives the same document as no start date, not an error.
  meta("jadwal.mulai", "2027-02-30");
  d = ok("jadwal");
  EXPECT_EQ(d["tanggal_mulai"], nullptr);
  EXPECT_EQ(d["minggu_tanggal"], json::array());
}

TEST_F(DokumenJadwal, NilaiNolDanProyekKosong) {
  // With a total of zero there is no share to compute: the weight is 0 and the weekly share null
  // although i1 is scheduled, and the curve keeps its two weeks.
  uji::exec(db, "UPDATE item SET hs_manual = 0");
  minggu_item(i1, 1, 2);
  json d = ok("jadwal");
  EXPECT_EQ(d["item"][0]["bobot"], 0.0);
  EXPECT_EQ(d["item"][0]["per_minggu"], nullptr);
  EXPECT_EQ(angka(d["kumulatif"]), (std::vector<double>{0, 0}));
  uji::exec(db, "DELETE FROM item; DELETE FROM bagian");
  d = ok("jadwal");
  EXPECT_EQ(d["item"], json::array());
  EXPECT_EQ(angka(d["minggu"]), (std::vector<double>{0}));
  auto h = jalankan_operasi(db, "jadwal", {{"proyek_id", " "}});
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.pesan(), "Proyek wajib diisi.");
}

// The layout by amount over sections with the given shares of the estimate.
class TataOtomatis : public uji::ProyekJadwal {
 protected:
  // Gives each amount a section with a single item, so section shares equal item shares. The ids
  // come back in the order of the amounts.
  std::vector<std::string> susun(const std::vector<double>& jumlah) {
    std::vector<std::string> id;
    int i = 0;
    for (double j : jumlah) {
      std::string b = bagian("Divisi " + std::to_string(++i));
      id.push_back(item(b, "Pekerjaan " + std::to_string(i), j));
    }
    return id;
  }
  // Reads the weeks straight from the rows, in the order of the ids given. Weeks that are still
  // NULL read as empty text, so an untouched item shows as "(,)".
  std::string hasil(const std::vector<std::string>& id) {
    std::string r;
    for (const auto& i : id) {
      inti::Kueri q(db, "SELECT mulai, durasi FROM item WHERE id = ?1");
      q.ikat(1, i);
      if (q.baris()) r += "(" + q.teks(0) + "," + q.teks(1) + ")";
    }
    return r;
  }
};

TEST_F(TataOtomatis, ContohPembagian) {
  struct Kasus {
    std::vector<double> jumlah;
    json minggu;
    const char* hasil;
  };
  // In each row the latest end, start + duration - 1, is the whole period. For 70, 20 and 10
  // million over 20 weeks the ends are 20, 16 and 16; for two equal sections over 10 weeks they
  // are 7 and 10, overlapping in weeks 5 to 7.
  const Kasus kasus[] = {
      {{5e6}, 12, "(1,12)"},
      {{70e6, 20e6, 10e6}, 20, "(1,20)(11,6)(14,3)"},
      {{5e6, 5e6}, 10, "(1,7)(5,6)"},
      {{1e6, 1e6, 1e6, 1e6, 1e6}, 2, "(1,1)(2,1)(2,1)(2,1)(2,1)"},
      {{0, 0, 0}, "9", "(1,5)(4,5)(7,3)"},  // nothing priced: equal shares; no attempt fits, the last is cut at week 9
      {{9e6, 0}, 0.5, "(1,1)(1,1)"},                  // 0.5 weeks rounds to 1
  };
  for (const Kasus& c : kasus) {
    uji::exec(db, "DELETE FROM item; DELETE FROM bagian");
    auto id = susun(c.jumlah);
    ok("jadwal.otomatis", {{"minggu", c.minggu}});
    EXPECT_EQ(hasil(id), c.hasil) << c.minggu;
    // The rounded period is also stored as the contract time. The 9.0 stands for the one text
    // value in the table, "9".
    EXPECT_EQ(teks("SELECT waktu_minggu FROM proyek"), std::to_string(std::max<int64_t>(1, std::llround(c.minggu.is_string() ? 9.0 : c.minggu.get<double>()))));
  }
}

TEST_F(TataOtomatis, SatuBagianItemSamaDanBagianKosong) {
  std::string b1 = bagian("Pekerjaan Tanah");
  std::string kosong = bagian("Pekerjaan Pondasi");
  std::string b2 = bagian("Pekerjaan Atap");
  std::vector<std::string> id = {item(b1, "Galian tanah", 3e6), item(b1, "Urugan pasir", 1e6), item(b2, "Rangka baja ringan", 4e6)};
  // The marker shows whether the layout touches the change stamp: all three items must still carry
  // it afterwards, and the stored jadwal.rinci must stay as it was.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET diubah = 'x'"));
  meta("jadwal.rinci", R"({"hasil":{}})");
  ok("jadwal.otomatis", {{"minggu", 10}});
  EXPECT_EQ(hasil(id), "(1,7)(1,7)(5,6)");
  EXPECT_EQ(teks("SELECT count(*) FROM item WHERE diubah = 'x'"), "3");
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'jadwal.rinci'"), R"({"hasil":{}})");
  json d = ok("jadwal");
  EXPECT_NEAR(d["kumulatif"].back().get<double>(), 100, 1e-9);
  EXPECT_EQ(d["jumlah_minggu"], 10);
}

TEST_F(TataOtomatis, IsianSalahTidakMenulis) {
  auto id = susun({1e6});
  // The range applies after rounding: 0.4 becomes 0 and 520.5 becomes 521, both refused, while
  // 520.4 below becomes 520 and passes. The null entry stands for leaving the argument out.
  for (const json& m : {json(0.4), json(520.5), json(-3), json("dua"), json(nullptr), json(true)}) {
    json args = m.is_null() ? json::object() : json{{"minggu", m}};
    EXPECT_EQ(pesan("jadwal.otomatis", args), "Isi waktu pelaksanaan dalam minggu (1–520).") << m;
  }
  EXPECT_EQ(hasil(id), "(,)");
  ok("jadwal.otomatis", {{"minggu", 520.4}});
  EXPECT_EQ(hasil(id), "(1,520)");
  // The section remains, so it is the lack of items that makes the estimate count as empty.
  uji::exec(db, "DELETE FROM item");
  EXPECT_EQ(pesan("jadwal.otomatis", {{"minggu", 4}}), "RAB masih kosong.");
}

}  // namespace
