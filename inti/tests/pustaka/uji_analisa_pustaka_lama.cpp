#include <gtest/gtest.h>

#include "bantu.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

constexpr const char* VERSI_ASAL = "SE47-2026-r5";
constexpr const char* BEKISTING = "2.2.1.3.4";
constexpr const char* ANGKUT = "1.4.1.3";
constexpr const char* SLOOF = "2.2.1.3.2";

// A building project saved on the library the previous release served
// (SE47-2026-r5), which took the formwork codes as the tables print them:
// there 2.2.1.3.4 is the beam formwork (balok kayu 0,00558 m3) and 2.2.1.3.2
// the sloof formwork, a code today's library no longer holds (the sloof is
// 2.2.1.3.3 as in the index and 2025); 1.4.1.3 carries the foreman at
// 0,018 OH. Today 2.2.1.3.4 is the column formwork.
class AnalisaPustakaLama : public ::testing::Test {
 protected:
  uji::FolderSementara folder;
  std::unique_ptr<Keadaan> k = uji::keadaan("ck", folder.path());
  std::string versi_kini = versi_pustaka_sektor("ck").value_or("?");

  json panggil(std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); }
  const Db& db() { return k->sesi.isi.proyek->koneksi; }
  std::string teks(const std::string& sql) { return uji::baris_teks(db(), sql.c_str()); }
  double total() { return panggil("berkas.status")["total"].get<double>(); }
  // The unit price the estimate gives an item.
  double hs_item(const std::string& id) {
    auto rab = hitung_rab(db(), k->sesi.isi.proyek->proyek_id);
    EXPECT_TRUE(rab.ok());
    for (const json& b : (*rab)["bagian"])
      for (const json& it : b["item"])
        if (it["id"] == id) return it["hs"].get<double>();
    ADD_FAILURE() << "item " << id;
    return 0;
  }

  void SetUp() override {
    ASSERT_TRUE(panggil("berkas.baru", {{"nama", "Gedung Kantor"}, {"lokasi", "Kota Bandung"}, {"paksa", true}}).is_object());
    const std::string bagian = panggil("bagian.tambah", {{"nama", "Pekerjaan Struktur"}})["id"];
    for (const char* kode : {BEKISTING, ANGKUT})
      ASSERT_TRUE(panggil("item.tambah", {{"bagian_id", bagian}, {"kode", kode}, {"volume", 10}}).is_object());
    const Db& d = db();
    const std::string pid = k->sesi.isi.proyek->proyek_id;
    ASSERT_FALSE(jalankan_sql(d, "UPDATE proyek SET pustaka = ?1", VERSI_ASAL));
    ASSERT_FALSE(jalankan_sql(d, "UPDATE ahsp SET uraian = 'Pemasangan 1 m2 Bekisting untuk Balok (3 Kali Pakai)' WHERE kode = ?1",
                              BEKISTING));
    ASSERT_FALSE(jalankan_sql(d, "UPDATE ahsp_komp SET koef = 0.00558 WHERE ahsp_kode = ?1 AND kode = 'M.286'", BEKISTING));
    ASSERT_FALSE(jalankan_sql(d, "UPDATE ahsp_komp SET koef = 0.018 WHERE ahsp_kode = ?1 AND kode = 'L.04'", ANGKUT));
    ASSERT_FALSE(jalankan_sql(d,
                              "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi) VALUES (?1, ?2, "
                              "'Pemasangan 1 m2 Bekisting untuk Sloof (3 Kali Pakai)', 'm2', '')",
                              pid, SLOOF));
    ASSERT_FALSE(jalankan_sql(d, "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES (?1, ?2, 0, 'L.01', 0.52)",
                              pid, SLOOF));
    ASSERT_TRUE(panggil("item.tambah", {{"bagian_id", bagian}, {"kode", SLOOF}, {"volume", 10}}).is_object());
    const std::string berkas = folder.berkas("gedung-lama.poltevra");
    panggil("berkas.simpan", {{"jalur", berkas}});
    total_asal = total();
    dibuka = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  }

  double total_asal = 0;
  json dibuka;
};

TEST_F(AnalisaPustakaLama, DibukaTotalTetapDanLabelMenyebutPustakaAsal) {
  EXPECT_DOUBLE_EQ(dibuka["total"].get<double>(), total_asal);
  EXPECT_EQ(dibuka["pustaka_berubah"]["lama"], VERSI_ASAL);
  // Only the copies that are not today's library's are named; apart the one
  // today's library no longer holds, which no Ganti AHSP can take.
  EXPECT_EQ(dibuka["pustaka_berubah"]["analisa_lama"], json::array({ANGKUT, BEKISTING}));
  EXPECT_EQ(dibuka["pustaka_berubah"]["analisa_hilang"], json::array({SLOOF}));
  EXPECT_EQ(dibuka["kotor"], false);
  EXPECT_EQ(dibuka["proyek"]["pustaka"], versi_kini + " (sebagian analisa dari " + VERSI_ASAL + ")");

  // Saved and opened again: nothing more to tell, the label stays.
  const std::string berkas = folder.berkas("gedung-lama-lagi.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  const json lagi = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  EXPECT_FALSE(lagi.contains("pustaka_berubah")) << lagi["pustaka_berubah"];
  EXPECT_EQ(lagi["proyek"]["pustaka"], versi_kini + " (sebagian analisa dari " + VERSI_ASAL + ")");
}

TEST_F(AnalisaPustakaLama, CatatanMenyebutPustakaAsal) {
  const std::pair<const char*, std::string> kasus[] = {
      {BEKISTING, std::string("Diambil dari pustaka AHSP ") + VERSI_ASAL + "; pustaka " + versi_kini +
                      " memuat versi lain analisa ini (Pemasangan 1 m2 Bekisting untuk Kolom (3 Kali Pakai))."},
      {SLOOF, std::string("Diambil dari pustaka AHSP ") + VERSI_ASAL + "; pustaka " + versi_kini +
                    " tidak lagi memuat kode ini."},
  };
  for (const auto& [kode, catatan] : kasus) EXPECT_EQ(panggil("ahsp.rinci", {{"kode", kode}})["catatan"], catatan) << kode;
}

// The search shows what adding the code inserts, and what the library now
// holds under it; adding inserts exactly what was shown.
TEST_F(AnalisaPustakaLama, PencarianMenunjukkanSalinanProyekYangDisisipkan) {
  const json cari = panggil("ahsp.cari", {{"q", "bekisting kolom"}, {"sumber", "pupr"}});
  const json* hit = nullptr;
  for (const json& h : cari["hasil"])
    if (h["kode"] == BEKISTING) hit = &h;
  ASSERT_NE(hit, nullptr) << cari.dump();
  const json rinci = panggil("ahsp.rinci", {{"kode", BEKISTING}});
  EXPECT_EQ((*hit)["uraian"], "Pemasangan 1 m2 Bekisting untuk Balok (3 Kali Pakai)");
  EXPECT_EQ((*hit)["hs"], rinci["hs"]);
  EXPECT_EQ((*hit)["di_proyek"], true);
  EXPECT_EQ((*hit)["versi_asal"], VERSI_ASAL);
  const json& lain = (*hit)["pustaka_lain"];
  EXPECT_EQ(lain["versi"], versi_kini);
  EXPECT_EQ(lain["uraian"], "Pemasangan 1 m2 Bekisting untuk Kolom (3 Kali Pakai)");
  // Less timber in the column's lines: the library's version costs less.
  EXPECT_LT(lain["hs"].get<double>(), rinci["hs"].get<double>());
  EXPECT_EQ(rinci["pustaka_lain"], lain);

  const std::string bagian = teks("SELECT id FROM bagian LIMIT 1");
  const json baru = panggil("item.tambah", {{"bagian_id", bagian}, {"kode", BEKISTING}, {"volume", 4}});
  const std::string id = baru["id"].get<std::string>();
  EXPECT_EQ(teks("SELECT uraian FROM item WHERE id = '" + id + "'"), (*hit)["uraian"]);
  EXPECT_DOUBLE_EQ(hs_item(id), (*hit)["hs"].get<double>());

}

// Taking the library's version changes every item on the code in one step,
// says what moved, and one undo brings the kept copy back.
TEST_F(AnalisaPustakaLama, AmbilVersiPustakaSemuaItemSatuUrungan) {
  const std::string bagian = teks("SELECT id FROM bagian LIMIT 1");
  const std::string kedua = panggil("item.tambah", {{"bagian_id", bagian}, {"kode", BEKISTING}, {"volume", 4}})["id"];
  const std::string pertama = teks(std::string("SELECT id FROM item WHERE ahsp_kode = '") + BEKISTING + "' AND id <> '" +
                                   kedua + "'");
  const double total_sebelum = total();
  const double hs_sebelum = hs_item(pertama);
  const json lain = panggil("ahsp.rinci", {{"kode", BEKISTING}})["pustaka_lain"];

  const json pratinjau = panggil("item.ganti_pratinjau", {{"id", pertama}, {"kode", BEKISTING}});
  EXPECT_EQ(pratinjau["pustaka_lain"]["asal"], VERSI_ASAL);
  EXPECT_EQ(pratinjau["pustaka_lain"]["versi"], versi_kini);
  EXPECT_DOUBLE_EQ(pratinjau["baru"]["hs"].get<double>(), hs_sebelum);
  const json pratinjau_baru = panggil("item.ganti_pratinjau", {{"id", pertama}, {"kode", BEKISTING}, {"pustaka_baru", true}});
  EXPECT_EQ(pratinjau_baru["baru"]["hs"], lain["hs"]);
  EXPECT_EQ(pratinjau_baru["versi_diambil"]["item"], 2);
  EXPECT_DOUBLE_EQ(total(), total_sebelum);  // a preview changes nothing

  const json jawab = panggil("item.ganti_ahsp", {{"id", pertama}, {"kode", BEKISTING}, {"pustaka_baru", true}});
  const json& d = jawab["versi_diambil"];
  EXPECT_EQ(d["asal"], VERSI_ASAL);
  EXPECT_EQ(d["versi"], versi_kini);
  EXPECT_EQ(d["item"], 2);
  EXPECT_DOUBLE_EQ(d["total_lama"].get<double>(), total_sebelum);
  EXPECT_DOUBLE_EQ(d["total_baru"].get<double>(), total());
  for (const std::string& id : {pertama, kedua}) EXPECT_DOUBLE_EQ(hs_item(id), lain["hs"].get<double>());
  EXPECT_EQ(teks(std::string("SELECT uraian FROM ahsp WHERE kode = '") + BEKISTING + "'"), lain["uraian"]);
  EXPECT_FALSE(panggil("ahsp.rinci", {{"kode", BEKISTING}}).contains("pustaka_lain"));
  EXPECT_EQ(panggil("ahsp.rinci", {{"kode", BEKISTING}})["catatan"].get<std::string>().find("Diambil dari"),
            std::string::npos);

  panggil("urungkan");
  EXPECT_DOUBLE_EQ(total(), total_sebelum);
  EXPECT_DOUBLE_EQ(hs_item(kedua), hs_sebelum);
  EXPECT_EQ(panggil("ahsp.rinci", {{"kode", BEKISTING}})["pustaka_lain"], lain);
  EXPECT_EQ(panggil("berkas.status")["proyek"]["pustaka"], versi_kini + " (sebagian analisa dari " + VERSI_ASAL + ")");
}

// Once the last item of each analysis from the earlier library leaves the
// project (one deleted and its analysis removed, the others moved to another
// code by Ganti AHSP) the label is today's library alone, and stays so after
// saving and opening again.
TEST_F(AnalisaPustakaLama, LabelPolosSetelahAnalisaLamaTerakhirPergi) {
  const auto id_item = [&](const char* kode) { return teks(std::string("SELECT id FROM item WHERE ahsp_kode = '") + kode + "'"); };
  panggil("item.hapus", {{"id", id_item(SLOOF)}});
  EXPECT_EQ(panggil("berkas.status")["proyek"]["pustaka"], versi_kini + " (sebagian analisa dari " + VERSI_ASAL + ")");
  panggil("analisa.hapus", {{"kode", SLOOF}});
  for (const char* kode : {BEKISTING, ANGKUT}) panggil("item.ganti_ahsp", {{"id", id_item(kode)}, {"kode", "2.2.1.3.3"}});
  EXPECT_EQ(panggil("berkas.status")["proyek"]["pustaka"], versi_kini);
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'pustaka.analisa_lama'"), "{}");

  const std::string berkas = folder.berkas("gedung-lama-polos.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  const json lagi = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  EXPECT_EQ(lagi["proyek"]["pustaka"], versi_kini);
  EXPECT_EQ(lagi["kotor"], false);
}

// A file saved while the label still named an analysis no item used any
// more is mended on opening, and opening leaves it unchanged for the user.
TEST_F(AnalisaPustakaLama, LabelBasiDirapikanSaatDibuka) {
  const std::string berkas = folder.berkas("gedung-label-basi.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});
  {
    Db f = uji::db_berkas(berkas);
    uji::exec(f, "DELETE FROM item");
  }
  const json lagi = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  EXPECT_EQ(lagi["proyek"]["pustaka"], versi_kini);
  EXPECT_EQ(lagi["kotor"], false);
}

// A copy today's library no longer holds cannot be swapped for it, and the
// label keeps naming the library it came from.
TEST_F(AnalisaPustakaLama, AnalisaYangTidakAdaLagiTetapDariPustakaAsal) {
  for (const char* kode : {BEKISTING, ANGKUT}) {
    const std::string id = teks(std::string("SELECT id FROM item WHERE ahsp_kode = '") + kode + "'");
    panggil("item.ganti_ahsp", {{"id", id}, {"kode", kode}, {"pustaka_baru", true}});
  }
  EXPECT_EQ(uji::panggil_gagal(*k, "item.ganti_ahsp",
                               {{"id", teks("SELECT id FROM item LIMIT 1")}, {"kode", SLOOF}, {"pustaka_baru", true}}),
            std::string("Kode AHSP ") + SLOOF + " tidak ada di pustaka " + versi_kini + ".");
  EXPECT_EQ(panggil("berkas.status")["proyek"]["pustaka"], versi_kini + " (sebagian analisa dari " + VERSI_ASAL + ")");
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'pustaka.analisa_lama'"), std::string("{\"") + SLOOF + "\":\"" + VERSI_ASAL + "\"}");
}

}  // namespace
