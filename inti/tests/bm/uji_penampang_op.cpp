// Cross-section runs of a road project and their transfer into the estimate.
#include <gtest/gtest.h>

#include <string>

#include "bm/bantu_bm.h"
#include "bm/penampang.h"
#include "bm/penampang_op.h"

using inti::json;

namespace {

// Two cut stations 20 m apart (10 m² each) and one fill station 20 m on (10 m²).
const std::string SURVEI =
    "STA;offset;tanah;rencana\n"
    "0+000;-5;101;100\n0+000;5;101;100\n"
    "0+020;-5;101;100\n0+020;5;101;100\n"
    "0+040;-5;99;100\n0+040;5;99;100\n";

class PenampangOpBm : public uji::ProyekBm {
 protected:
  std::string ruas(const json& isian = json::object()) { return ok("penampang.simpan", isian)["id"]; }
  int64_t hitung(const std::string& sql) { return std::stoll(teks(sql)); }
};

TEST_F(PenampangOpBm, RuasBaruMemakaiKodeJalan) {
  const std::string id = ruas();
  EXPECT_EQ(teks("SELECT nama, data, faktor, kode_galian, kode_timbunan FROM penampang"),
            "Ruas 1||1.0|3.1.(1)|3.2.(1d)");
  ruas();
  ok("penampang.hapus", {{"id", id}});
  ruas();  // names are counted, not made unique
  EXPECT_EQ(teks("SELECT group_concat(nama, ',') FROM (SELECT nama FROM penampang ORDER BY urut)"), "Ruas 2,Ruas 2");
}

TEST_F(PenampangOpBm, IsianDiperiksaSatuPerSatu) {
  const std::string id = ruas();
  struct Kasus {
    json isian;
    std::string pesan;  // empty: accepted
    std::string kolom;  // name, factor and cut code afterwards
  };
  const std::vector<Kasus> kasus = {
      {{{"nama", "  Ruas Cibeber  "}, {"faktor", "1,5"}}, "", "Ruas Cibeber|1.5|3.1.(1)"},
      {{{"faktor", "abc"}},
       "Faktor bukan satu angka yang jelas: \"abc\". Tulis angka seperti 1.250,5 atau 0,025; kosongkan untuk menghapus "
       "nilai yang boleh kosong.",
       "Ruas Cibeber|1.5|3.1.(1)"},
      {{{"faktor", 2}}, "", "Ruas Cibeber|2.0|3.1.(1)"},
      {{{"faktor", 0.49}}, "Faktor timbunan 0,5–2 (1 = tanpa koreksi susut/kembang).", "Ruas Cibeber|2.0|3.1.(1)"},
      {{{"faktor", 2.01}}, "Faktor timbunan 0,5–2 (1 = tanpa koreksi susut/kembang).", "Ruas Cibeber|2.0|3.1.(1)"},
      {{{"nama", "   "}}, "Nama ruas wajib diisi.", "Ruas Cibeber|2.0|3.1.(1)"},
      {{{"kode_galian", ""}}, "", "Ruas Cibeber|2.0|"},
      {{{"kode_galian", " 3.1.(1) "}}, "", "Ruas Cibeber|2.0|3.1.(1)"},
      // Earlier fields of the same call stay written.
      {{{"nama", "Ruas Sukanagara"}, {"kode_galian", "9.9.(9)"}}, "Kode AHSP 9.9.(9) tidak ada.",
       "Ruas Sukanagara|2.0|3.1.(1)"},
  };
  for (const auto& k : kasus) {
    json isian = k.isian;
    isian["id"] = id;
    auto h = op("penampang.simpan", isian);
    EXPECT_EQ(h.ok() ? "" : h.pesan(), k.pesan) << isian.dump();
    EXPECT_EQ(teks("SELECT nama, faktor, kode_galian FROM penampang"), k.kolom) << isian.dump();
  }
  EXPECT_EQ(pesan("penampang.simpan", {{"id", "tidak-ada"}}), "Data penampang tidak ditemukan.");
  EXPECT_EQ(pesan("penampang.baca", {{"id", " "}}), "Penampang wajib diisi.");
}

TEST_F(PenampangOpBm, DaftarDanBacaMenghitungUlang) {
  const std::string id = ruas({{"data", SURVEI}, {"faktor", 1.2}});
  json d = ok("penampang.daftar");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["jumlah_sta"], 3);
  EXPECT_DOUBLE_EQ(d[0]["galian"].get<double>(), 300);
  EXPECT_DOUBLE_EQ(d[0]["timbunan"].get<double>(), 100);
  EXPECT_DOUBLE_EQ(d[0]["panjang"].get<double>(), 40);
  EXPECT_TRUE(d[0]["item_galian"].is_null());
  json b = ok("penampang.baca", {{"id", " " + id + " "}});
  EXPECT_EQ(b["id"], id);
  EXPECT_EQ(b["data"], SURVEI);
  EXPECT_EQ(b["ruas"].size(), 2u);
  EXPECT_DOUBLE_EQ(b["pinjam"].get<double>(), 0);
  EXPECT_DOUBLE_EQ(b["buang"].get<double>(), 300 - 1.2 * 100);
}

TEST_F(PenampangOpBm, CetakMenghitungSetiapRuasMenurutDaftar) {
  // No id, no database access: a connection without any table still succeeds.
  inti::Db kosong = uji::db_memori();
  auto h = inti::bm::susun_cetak_penampang(kosong, {});
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(*h, json::array());

  const std::string a = ruas({{"data", SURVEI}, {"nama", "Ruas A"}});
  const std::string b = ruas({{"data", SURVEI}, {"nama", "Ruas B"}, {"faktor", 1.2}});
  h = inti::bm::susun_cetak_penampang(db, {b, a});
  ASSERT_TRUE(h.ok()) << h.pesan();
  ASSERT_EQ(h->size(), 2u);
  EXPECT_EQ((*h)[0], ok("penampang.baca", {{"id", b}}));
  EXPECT_EQ((*h)[1]["nama"], "Ruas A");
  EXPECT_DOUBLE_EQ((*h)[1]["buang"].get<double>(), 300 - 100);
  h = inti::bm::susun_cetak_penampang(db, {a, "hilang", b});
  EXPECT_EQ(h.ok() ? "" : h.pesan(), "Data penampang tidak ditemukan.");

  // The print data lists the project's runs in their stored order.
  EXPECT_EQ(ok("cetak.data")["penampang"], (json::array({ok("penampang.baca", {{"id", a}}),
                                                          ok("penampang.baca", {{"id", b}})})));
}

TEST_F(PenampangOpBm, ContohTerbacaKembali) {
  const std::string t = ok("penampang.contoh")["data"];
  std::vector<std::string> baris;
  for (std::size_t a = 0, p; a <= t.size(); a = p + 1) {
    p = t.find('\n', a);
    if (p == std::string::npos) p = t.size();
    baris.push_back(t.substr(a, p - a));
  }
  ASSERT_EQ(baris.size(), 144u);
  EXPECT_EQ(baris[0], "# STA;offset;elevasi tanah asli;elevasi rencana");
  EXPECT_EQ(baris[1], "0+000;-8.00;100.600;");
  EXPECT_EQ(baris[3], "0+000;-4.50;100.600;100.310");
  EXPECT_EQ(baris[10], "0+000;-5.08;;100.600");
  EXPECT_EQ(baris[11], "0+000;5.08;;100.600");
  EXPECT_EQ(baris[142], "0+300;-9.78;;98.868");
  EXPECT_EQ(baris[143], "0+300;10.03;;98.746");
  json h = inti::bm::hitung_penampang(t, 1);
  EXPECT_EQ(h["titik"], 143);
  EXPECT_TRUE(h["baris_salah"].empty());
  ASSERT_EQ(h["penampang"].size(), 13u);
  for (const json& p : h["penampang"]) EXPECT_TRUE(p["ok"].get<bool>()) << p["sta_teks"];
  EXPECT_EQ(h["ruas"].size(), 12u);
}

TEST_F(PenampangOpBm, KirimMenggantiBarisnyaSendiri) {
  const std::string id = ruas({{"data", SURVEI}});
  json k = ok("penampang.kirim", {{"id", id}});
  const std::string galian = k["galian"]["item"], timbunan = k["timbunan"]["item"];
  EXPECT_DOUBLE_EQ(k["galian"]["volume"].get<double>(), 300);
  EXPECT_EQ(k["galian"]["baris"], 2);
  EXPECT_EQ(k["timbunan"]["baris"], 1);  // the first segment has no fill area
  EXPECT_EQ(teks("SELECT nama FROM bagian"), "Divisi 3 – Pekerjaan Tanah");
  EXPECT_EQ(teks("SELECT uraian, volume FROM item WHERE id = '" + galian + "'"),
            "Galian STA 0+000 – 0+040 (Ruas 1, data ukur)|300.0");
  EXPECT_EQ(teks("SELECT urut, uraian, p, l, hasil, ket FROM volume_rinci WHERE item_id = '" + timbunan + "'"),
            "1|Ruas 1: STA 0+020 – 0+040 (luas 0 + 10 m²) ÷ 2|20.0|5.0|100.0|penampang:" + id);
  // A row the user typed stays; sending again replaces only the run's rows.
  ASSERT_FALSE(inti::jalankan_sql(db,
                                  "INSERT INTO volume_rinci(id, proyek_id, item_id, urut, uraian, jumlah, p, hasil, ket) "
                                  "VALUES ('u1', ?1, ?2, 9, 'Galian saluran samping', 1, 10, 10, '')",
                                  pid, galian));
  ok("penampang.simpan", {{"id", id}, {"data", SURVEI + "0+060;-5;99;100\n0+060;5;99;100\n"}});
  k = ok("penampang.kirim", {{"id", id}});
  EXPECT_EQ(k["galian"]["item"], galian);
  EXPECT_EQ(hitung("SELECT count(*) FROM volume_rinci WHERE ket = 'penampang:" + id + "'"), 2 + 2);
  EXPECT_EQ(teks("SELECT volume FROM item WHERE id = '" + galian + "'"), "310.0");
  EXPECT_EQ(teks("SELECT volume FROM item WHERE id = '" + timbunan + "'"), "300.0");
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 2);
  // Deleting the run takes its rows; the items and the user's row stay.
  ok("penampang.hapus", {{"id", id}});
  EXPECT_EQ(hitung("SELECT count(*) FROM penampang"), 0);
  EXPECT_EQ(teks("SELECT volume FROM item WHERE id = '" + galian + "'"), "10.0");
  EXPECT_EQ(teks("SELECT volume FROM item WHERE id = '" + timbunan + "'"), "0.0");
}

TEST_F(PenampangOpBm, KirimDitolakTanpaMenulis) {
  const std::string satu = ruas({{"data", "0+000;-5;101;100\n0+000;5;101;100\n"}});
  EXPECT_EQ(pesan("penampang.kirim", {{"id", satu}}),
            "Belum ada dua penampang yang lengkap (tanah asli dan rencana) untuk dihitung volumenya.");
  const std::string tanpa_kode = ruas({{"data", SURVEI}, {"kode_galian", ""}});
  EXPECT_EQ(pesan("penampang.kirim", {{"id", tanpa_kode}}), "Pilih kode AHSP untuk galian.");
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 0);
}

TEST(PenampangOpBmUrung, KirimDapatDiurungkan) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("bm", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Rekonstruksi Jalan Sukabumi - Sagaranten"}, {"sektor", "bm"}, {"paksa", true}});
  const std::string id = uji::panggil(*k, "penampang.simpan", {{"data", SURVEI}})["id"];
  uji::panggil(*k, "penampang.kirim", {{"id", id}});
  EXPECT_EQ(uji::panggil(*k, "penampang.baca", {{"id", id}})["item_galian"].is_string(), true);
  uji::panggil(*k, "urungkan");
  EXPECT_TRUE(uji::panggil(*k, "penampang.baca", {{"id", id}})["item_galian"].is_null());
  uji::panggil(*k, "penampang.hapus", {{"id", id}});
  uji::panggil(*k, "urungkan");
  EXPECT_EQ(uji::panggil(*k, "penampang.daftar").size(), 1u);
}

}  // namespace
