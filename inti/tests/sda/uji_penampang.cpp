#include <gtest/gtest.h>

#include "sda/bantu_sda.h"
#include "sda/penampang.h"

using inti::json;

namespace {

TEST(PenampangSda, LuasGalianDariLuasAtauTrapesium) {
  struct Kasus {
    json patok;
    std::optional<double> luas;
  } kasus[] = {
      {{{"galian", 12}, {"b", 2}, {"h", 1.5}, {"m", 1}}, 12},
      {{{"b", 2}, {"h", 1.5}}, 3},
      {{{"b", 2}, {"h", 1.5}, {"m", 1}}, 5.25},
      {{{"b", "2,5"}, {"h", "1"}}, 2.5},
      {{{"b", 2}}, std::nullopt},
      {json::array({1, 2}), std::nullopt},
  };
  for (const auto& k : kasus) EXPECT_EQ(inti::sda::luas_galian_patok(k.patok), k.luas) << k.patok.dump();
}

// The description is read on paper: the areas as the size columns print
// them, without the binary noise of an area computed from b, m and h.
TEST(PenampangSda, UraianBarisTanpaDerauBiner) {
  const double trapesium = *inti::sda::luas_galian_patok({{"b", 1.2}, {"h", 1.1}, {"m", 0.5}});
  ASSERT_NE(trapesium, 1.925);  // the noise is really there
  struct Kasus {
    double a1, a2;
    const char* uraian;
  } kasus[] = {
      {trapesium, 2, "P.0 – P.1: (1,925 + 2) ÷ 2 m²"},
      {0.1 + 0.2, 17.125, "P.0 – P.1: (0,3 + 17,125) ÷ 2 m²"},
      {1234.5, 0, "P.0 – P.1: (1.234,5 + 0) ÷ 2 m²"},
  };
  for (const auto& k : kasus) {
    const json s = {{"ag1", k.a1}, {"ag2", k.a2}, {"dari", "P.0"}, {"ke", "P.1"}, {"panjang", 25}};
    const json b = inti::sda::sda_baris_penampang(s, "ag1", "ag2");
    EXPECT_EQ(b["uraian"], k.uraian);
    EXPECT_EQ(b["l"], (k.a1 + k.a2) * 0.5);  // the row still multiplies the exact mean
  }
}

TEST(PenampangSda, SegmenMemakaiLuasUjungRataRata) {
  json patok = json::array({{{"nama", "P.0"}, {"jarak", 0}, {"galian", 4}, {"timbunan", 1}},
                            {{"nama", "P.1"}, {"jarak", 25}, {"b", 2}, {"h", 1}, {"m", 1}},
                            {{"nama", "P.2"}, {"jarak", 50}, {"galian", 2}, {"timbunan", 3}}});
  auto h = inti::sda::sda_hitung_volume_patok(patok);
  ASSERT_TRUE(h.ok()) << h.pesan();
  const json& s = (*h)["segmen"];
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]["dari"], "P.0");
  EXPECT_EQ(s[0]["ke"], "P.1");
  EXPECT_EQ(s[0]["panjang"], 25.0);
  EXPECT_EQ(s[0]["ag2"], 3.0);
  EXPECT_EQ(s[0]["galian"], 87.5);
  // The middle station has no fill area: neither segment gets a fill volume.
  EXPECT_TRUE(s[0]["timbunan"].is_null());
  EXPECT_TRUE(s[1]["timbunan"].is_null());
  EXPECT_EQ(s[1]["galian"], 62.5);
  EXPECT_EQ((*h)["galian"], 150.0);
  EXPECT_EQ((*h)["timbunan"], 0.0);

  struct Salah {
    json patok;
    std::string pesan;
  } salah[] = {
      {json::array({{{"nama", "A"}, {"jarak", 0}}, {{"nama", "B"}}}), "Patok B: jarak wajib diisi."},
      {json::array({{{"nama", "A"}, {"jarak", 10}}, {{"nama", "B"}, {"jarak", 10}}}),
       "Jarak patok B harus lebih besar dari patok A."},
      {json::array({{{"jarak", 0}}, {{"nama", 5}, {"jarak", -1}}}), "Jarak patok ? harus lebih besar dari patok ?."},
  };
  for (const auto& k : salah) {
    auto g = inti::sda::sda_hitung_volume_patok(k.patok);
    ASSERT_FALSE(g.ok());
    EXPECT_EQ(g.pesan(), k.pesan);
  }
}

class PenampangSdaProyek : public uji::ProyekSda {
 protected:
  std::string galian, timbunan;
  void SetUp() override {
    ProyekSda::SetUp();
    std::string b = bagian("Pekerjaan Tanah");
    galian = item_bebas(b, "Galian tanah saluran", "m3");
    timbunan = item_bebas(b, "Timbunan tanggul", "m3");
  }
  json stasiun() {
    return json::array({{{"nama", "BM.0"}, {"jarak", 0}, {"galian", 4}, {"timbunan", 1}},
                        {{"nama", "BM.1"}, {"jarak", "25"}, {"b", 2}, {"h", 1}, {"m", 1}, {"timbunan", 2}},
                        {{"nama", "BM.2"}, {"jarak", "50,5"}, {"galian", 2}, {"timbunan", 3}}});
  }
  json baris(const std::string& id) { return ok("volume.baca", {{"id", id}})["baris"]; }
};

TEST_F(PenampangSdaProyek, TanpaDokumenAtauDokumenRusakDibacaKosong) {
  for (const char* isi : {"", "{bukan json"}) {
    if (*isi) meta("sda.penampang", isi);
    json b = ok("sda.penampang_baca");
    EXPECT_EQ(b["patok"], json::array());
    EXPECT_EQ(b["hasil"], (json{{"galian", 0.0}, {"segmen", json::array()}, {"timbunan", 0.0}}));
    EXPECT_TRUE(b["item_galian"].is_null());
    EXPECT_TRUE(b["item_timbunan"].is_null());
  }
  // Stations that fail validation are read, with the message in the result.
  meta("sda.penampang", R"({"patok":[{"nama":"A","jarak":5},{"nama":"B","jarak":5}]})");
  json b = ok("sda.penampang_baca");
  EXPECT_EQ(b["hasil"]["galat"], "Jarak patok B harus lebih besar dari patok A.");
  EXPECT_EQ(b["hasil"]["segmen"], json::array());
}

TEST_F(PenampangSdaProyek, SimpanMenamaiMembacaAngkaDanMenolak) {
  json s = ok("sda.penampang_simpan",
              {{"patok", json::array({{{"nama", " "}, {"jarak", "0"}, {"galian", ""}, {"lain", 1}},
                                      {{"nama", " Hilir "}, {"jarak", "12,5"}, {"h", nullptr}}})},
               {"item_galian", ""}});
  EXPECT_EQ(s["patok"][0], (json{{"jarak", 0.0}, {"nama", "P.0"}}));
  EXPECT_EQ(s["patok"][1], (json{{"jarak", 12.5}, {"nama", "Hilir"}}));
  EXPECT_EQ(s["item_galian"], "");
  EXPECT_TRUE(s["item_timbunan"].is_null());
  const std::string tersimpan = teks("SELECT v FROM meta WHERE k = 'sda.penampang'");

  struct Salah {
    json patok;
    std::string pesan;
  } salah[] = {
      {json::array({{{"nama", "A"}, {"jarak", 0}}, {{"nama", "B"}, {"jarak", ""}}}), "Patok B: jarak wajib diisi."},
      {json::array({{{"nama", "A"}, {"jarak", 0}, {"m", -1}}}), "Patok A: m tidak boleh negatif."},
      {json::array({{{"nama", "A"}, {"jarak", 0}, {"b", "lebar"}}}), "Patok A: b harus angka."},
      {json::array({{{"nama", "A"}, {"jarak", 10}}, {{"nama", "B"}, {"jarak", 10}}}),
       "Jarak patok B harus lebih besar dari patok A."},
      {json::array({{{"nama", "A"}, {"jarak", 0}}, 7}), "Patok P.1: jarak wajib diisi."},
  };
  for (const auto& k : salah) {
    EXPECT_EQ(pesan("sda.penampang_simpan", {{"patok", k.patok}, {"item_galian", galian}}), k.pesan);
    EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'sda.penampang'"), tersimpan);
  }
  // Without "patok" the stations stay; an absent item key keeps its value.
  json t = ok("sda.penampang_simpan", {{"item_timbunan", timbunan}, {"lain", 1}});
  EXPECT_EQ(t["patok"].size(), 2u);
  EXPECT_EQ(t["item_galian"], "");
  EXPECT_EQ(t["item_timbunan"], timbunan);
}

TEST_F(PenampangSdaProyek, PasangMenggantiBarisSendiriDanMenyimpanBarisPengguna) {
  // The user's own take-off row on the cut item must survive placing.
  ok("volume.simpan", {{"id", galian}, {"baris", json::array({{{"uraian", "Galian bangunan bagi"}, {"p", 4}, {"l", 3}, {"t", 1.5}}})}});
  json baca = ok("sda.penampang_simpan", {{"patok", stasiun()}, {"item_galian", galian}, {"item_timbunan", timbunan}});
  const double total_galian = baca["hasil"]["galian"], total_timbunan = baca["hasil"]["timbunan"];
  EXPECT_EQ(total_galian, 87.5 + 63.75);

  for (int kali = 0; kali < 2; ++kali) {
    json p = ok("sda.penampang_pasang");
    EXPECT_DOUBLE_EQ(p["galian"].get<double>(), 18 + total_galian) << kali;
    EXPECT_DOUBLE_EQ(p["timbunan"].get<double>(), total_timbunan) << kali;
    json bg = baris(galian);
    ASSERT_EQ(bg.size(), 3u) << kali;
    EXPECT_EQ(bg[0]["uraian"], "Galian bangunan bagi");
    EXPECT_EQ(bg[0]["hasil"], 18.0);
    EXPECT_EQ(bg[1]["uraian"], "BM.0 – BM.1: (4 + 3) ÷ 2 m²");
    EXPECT_EQ(bg[1]["ket"], "Dari penampang per patok");
    EXPECT_EQ(bg[1]["p"], 25.0);
    EXPECT_EQ(bg[1]["l"], 3.5);
    EXPECT_EQ(bg[1]["hasil"], 87.5);
    EXPECT_EQ(bg[2]["uraian"], "BM.1 – BM.2: (3 + 2) ÷ 2 m²");
    EXPECT_EQ(bg[2]["hasil"], 63.75);
    json bt = baris(timbunan);
    ASSERT_EQ(bt.size(), 2u);
    EXPECT_EQ(bt[0]["uraian"], "BM.0 – BM.1: (1 + 2) ÷ 2 m²");
  }
  EXPECT_EQ(ok("volume.baca", {{"id", galian}})["volume"], 18 + total_galian);
}

// Before placing, the screen asks what would change: typed volumes are
// named with their new value and nothing is written.
TEST_F(PenampangSdaProyek, PeriksaMenyebutPerubahanVolumeTanpaMenulis) {
  ok("item.ubah", {{"id", galian}, {"volume", 35000}});
  ok("item.ubah", {{"id", timbunan}, {"volume", 20000}});
  json baca = ok("sda.penampang_simpan", {{"patok", stasiun()}, {"item_galian", galian}, {"item_timbunan", timbunan}});
  const std::string sebelum = teks("SELECT group_concat(id || ':' || volume, ';') FROM item") + "|" +
                              teks("SELECT count(*) FROM volume_rinci");
  json p = ok("sda.penampang_periksa");
  EXPECT_EQ(p, (json{{"galian",
                      {{"id", galian}, {"satuan", "m3"}, {"uraian", "Galian tanah saluran"}, {"volume_baru", baca["hasil"]["galian"]},
                       {"volume_lama", 35000.0}}},
                     {"timbunan",
                      {{"id", timbunan}, {"satuan", "m3"}, {"uraian", "Timbunan tanggul"},
                       {"volume_baru", baca["hasil"]["timbunan"]}, {"volume_lama", 20000.0}}}}));
  EXPECT_EQ(teks("SELECT group_concat(id || ':' || volume, ';') FROM item") + "|" + teks("SELECT count(*) FROM volume_rinci"),
            sebelum);
  // What it foretells is what placing then does.
  json pasang = ok("sda.penampang_pasang");
  EXPECT_EQ(pasang["galian"], p["galian"]["volume_baru"]);
  EXPECT_EQ(pasang["timbunan"], p["timbunan"]["volume_baru"]);
  // Its refusals are those of placing.
  ok("sda.penampang_simpan", {{"item_galian", ""}, {"item_timbunan", nullptr}});
  EXPECT_EQ(pesan("sda.penampang_periksa"), "Pilih pekerjaan galian dan/atau timbunan di RAB.");
}

TEST_F(PenampangSdaProyek, PasangMenolakSebelumMenulis) {
  ok("volume.simpan", {{"id", galian}, {"baris", json::array({{{"uraian", "Galian manual"}, {"p", 2}}})}});
  const std::string sebelum = teks("SELECT group_concat(uraian || ':' || hasil, ';') FROM volume_rinci");
  struct Kasus {
    json simpan;
    std::string pesan;
  } kasus[] = {
      {{{"patok", json::array({{{"jarak", 0}, {"galian", 1}}})}, {"item_galian", galian}}, "Isi sedikitnya dua patok."},
      // Both kinds chosen, only fill areas: the cut kind is handled first.
      {{{"patok", json::array({{{"jarak", 0}, {"timbunan", 1}}, {{"jarak", 5}, {"timbunan", 2}}})},
        {"item_galian", galian},
        {"item_timbunan", timbunan}},
       "Luas galian per patok belum diisi."},
      {{{"patok", stasiun()}, {"item_galian", ""}, {"item_timbunan", nullptr}},
       "Pilih pekerjaan galian dan/atau timbunan di RAB."},
      {{{"item_galian", "bukan-item"}}, "Pekerjaan galian terpilih tidak ada di RAB."},
  };
  for (const auto& k : kasus) {
    ok("sda.penampang_simpan", k.simpan);
    EXPECT_EQ(pesan("sda.penampang_pasang"), k.pesan);
  }
  // The dispatcher alone does not restore; the failing calls above wrote nothing themselves.
  EXPECT_EQ(teks("SELECT group_concat(uraian || ':' || hasil, ';') FROM volume_rinci"), sebelum);
}

TEST(PenampangSdaUrung, PasangDapatDiurungkan) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("sda", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Normalisasi Kali Bekasi"}, {"sektor", "sda"}, {"paksa", true}});
  std::string b = uji::panggil(*k, "bagian.tambah", {{"nama", "Pekerjaan Tanah"}})["id"];
  std::string g = uji::panggil(*k, "item.tambah", {{"bagian_id", b}, {"uraian", "Galian tanah"}, {"satuan", "m3"}})["id"];
  uji::panggil(*k, "volume.simpan", {{"id", g}, {"baris", json::array({{{"uraian", "Galian sudetan"}, {"p", 10}}})}});
  uji::panggil(*k, "sda.penampang_simpan",
               {{"patok", json::array({{{"jarak", 0}, {"galian", 2}}, {{"jarak", 10}, {"galian", 4}}})}, {"item_galian", g}});
  EXPECT_EQ(uji::panggil(*k, "sda.penampang_periksa")["galian"]["volume_baru"], 40.0);
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Ubah penampang per patok");  // asking is no step
  EXPECT_EQ(uji::panggil(*k, "sda.penampang_pasang")["galian"], 40.0);
  uji::panggil(*k, "urungkan");
  json v = uji::panggil(*k, "volume.baca", {{"id", g}});
  EXPECT_EQ(v["volume"], 10.0);
  ASSERT_EQ(v["baris"].size(), 1u);
  EXPECT_EQ(v["baris"][0]["uraian"], "Galian sudetan");
}

}  // namespace
