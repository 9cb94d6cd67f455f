#include <gtest/gtest.h>

#include "bantu_bm.h"
#include "bm/divisi.h"

using namespace inti;

namespace {

TEST(DivisiJalan, NomorDariKodeDanNamaBagian) {
  struct Kasus {
    const char* teks;
    std::optional<uint64_t> item;
    std::optional<uint64_t> bagian;
  };
  const Kasus kasus[] = {
      {"3.1.(1)", 3, std::nullopt},
      {" +7 .6.(18)", 7, std::nullopt},
      {"10.1.(2)", 10, std::nullopt},
      {"11.1.(1)", std::nullopt, std::nullopt},
      {"0.1", std::nullopt, std::nullopt},
      {"3", std::nullopt, std::nullopt},
      {"LS.1.2", std::nullopt, std::nullopt},
      {"-3.1", std::nullopt, std::nullopt},
      {"+.1", std::nullopt, std::nullopt},
      {"99999999999999999999.1", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"Divisi 3 – Pekerjaan Tanah", std::nullopt, 3},
      {"  DIVISI10 Pemeliharaan", std::nullopt, 10},
      {"Divisi 03", std::nullopt, 3},
      {"Divisi III", std::nullopt, std::nullopt},
      {"Divisi 0", std::nullopt, std::nullopt},
      {"Divisi 11", std::nullopt, std::nullopt},
      {"Divisi 99999999999999999999999", std::nullopt, std::nullopt},
      {"Pekerjaan Tanah", std::nullopt, std::nullopt},
  };
  for (const auto& k : kasus) {
    EXPECT_EQ(bm::nomor_divisi_item(k.teks), k.item) << k.teks;
    EXPECT_EQ(bm::nomor_divisi_bagian(k.teks), k.bagian) << k.teks;
  }
  EXPECT_EQ(bm::nama_bagian_divisi(3), "Divisi 3 – Pekerjaan Tanah dan Geosintetik");
  EXPECT_EQ(bm::nama_bagian_divisi(10), "Divisi 10 – Pemeliharaan Kinerja Jalan dan Jembatan");
}

class DivisiRab : public uji::ProyekBm {
 protected:
  // Section names in estimate order with their item counts.
  std::vector<std::string> susunan() {
    std::vector<std::string> r;
    Kueri q(db, "SELECT b.nama, (SELECT count(*) FROM item i WHERE i.bagian_id = b.id) FROM bagian b ORDER BY b.urut");
    while (q.baris()) r.push_back(q.teks(0) + " (" + std::to_string(q.bulat(1)) + ")");
    return r;
  }
};

TEST_F(DivisiRab, PeriksaMemilahItemMenurutDivisi) {
  EXPECT_EQ(ok("rab.periksa_divisi"), (json{{"salah", json::array()}, {"diperiksa", 0}, {"tanpa_nomor", 0}}));
  const std::string tanah = bagian("Divisi 3 – Pekerjaan Tanah");
  const std::string galian = bagian("Galian");
  const std::string smkk = bagian("Penerapan SMKK");
  item(tanah, "3.1.(1)", "Galian Biasa", "m3", 120);
  const std::string salah = item(galian, "3.1.(1)", "Galian Biasa", "m3", 40);
  for (const char* kode : {"LS.1.2", "11.1.(1)", "0.1", "3"}) item(galian, kode, "Lain", "ls", 1);
  ASSERT_FALSE(jalankan_sql(db, "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, dibuat, diubah) "
                                "VALUES ('bebas', ?1, ?2, 99, 'Papan nama proyek', '0', '0')", pid, galian));
  item(smkk, "1.19.(1)", "Penyiapan RKK", "ls", 1);
  ASSERT_FALSE(simpan_meta(db, "smkk.atur", json{{"bagian_id", smkk}}));

  const json h = ok("rab.periksa_divisi");
  EXPECT_EQ(h["diperiksa"], 2);
  EXPECT_EQ(h["tanpa_nomor"], 5);
  EXPECT_EQ(h["salah"], (json::array({json{{"item_id", salah},
                                            {"kode", "3.1.(1)"},
                                            {"uraian", "Galian Biasa"},
                                            {"bagian", "Galian"},
                                            {"divisi_bagian", nullptr},
                                            {"divisi", 3},
                                            {"seharusnya", "Divisi 3 – Pekerjaan Tanah dan Geosintetik"}}})));
  EXPECT_EQ(bm::rab_periksa_divisi(db, json{{"proyek_id", " "}}).pesan(), "Proyek wajib diisi.");
}

TEST_F(DivisiRab, SusunMemindahkanMembuatDanMenghapusBagian) {
  const std::string persiapan = bagian("Persiapan");
  const std::string drainase_a = bagian("Divisi 2 – Drainase");
  const std::string kosong = bagian("Cadangan");
  const std::string campur = bagian("Pekerjaan Campuran");
  bagian("Divisi 2 (tambahan)");
  const std::string umum = bagian("Divisi 1 – Umum");
  item(persiapan, "1.2", "Mobilisasi", "ls", 1);
  const std::string beton1 = item(campur, "7.1.(5)", "Beton fc' 30 MPa", "m3", 12);
  const std::string saluran = item(campur, "2.1.(1)", "Galian untuk selokan drainase", "m3", 300);
  const std::string beton2 = item(persiapan, "7.3.(1)", "Baja tulangan polos BjTP 280", "kg", 900);
  item(campur, "LS.1", "Pekerjaan lumsum", "ls", 1);
  item(umum, "1.8.(1)", "Manajemen dan keselamatan lalu lintas", "ls", 1);

  EXPECT_EQ(ok("rab.susun_divisi"), (json{{"dipindah", 4}, {"bagian_dihapus", 1}}));
  EXPECT_EQ(susunan(), (std::vector<std::string>{"Divisi 1 – Umum (2)", "Divisi 2 – Drainase (1)",
                                                 "Divisi 2 (tambahan) (0)", "Divisi 7 – Struktur (2)",
                                                 "Cadangan (0)", "Pekerjaan Campuran (1)"}));
  EXPECT_EQ(teks("SELECT group_concat(id, ',') FROM (SELECT id FROM item WHERE bagian_id = '" + drainase_a +
                 "' ORDER BY urut)"),
            saluran);
  Kueri q(db, "SELECT id FROM item WHERE bagian_id = (SELECT id FROM bagian WHERE nama = ?1) ORDER BY urut");
  q.ikat(1, "Divisi 7 – Struktur");
  std::vector<std::string> struktur;
  while (q.baris()) struktur.push_back(q.teks(0));
  // Moved in estimate order: "Persiapan" comes before "Pekerjaan Campuran".
  EXPECT_EQ(struktur, (std::vector<std::string>{beton2, beton1}));
  EXPECT_EQ(teks("SELECT count(*) FROM bagian WHERE id = '" + kosong + "'"), "1");
  EXPECT_EQ(ok("rab.periksa_divisi")["salah"], json::array());
}

TEST_F(DivisiRab, SusunTanpaPindahanTetapMengurutkanBagian) {
  const std::string drainase = bagian("Divisi 2 – Drainase");
  const std::string persiapan = bagian("Persiapan");
  const std::string umum = bagian("Divisi 1 – Umum");
  item(drainase, "2.1.(1)", "Galian untuk selokan drainase", "m3", 300);
  item(persiapan, "LS", "Papan nama", "bh", 1);
  item(umum, "1.2", "Mobilisasi", "ls", 1);
  EXPECT_EQ(ok("rab.susun_divisi"), (json{{"dipindah", 0}, {"bagian_dihapus", 0}}));
  EXPECT_EQ(susunan(), (std::vector<std::string>{"Divisi 1 – Umum (1)", "Divisi 2 – Drainase (1)", "Persiapan (1)"}));
  EXPECT_EQ(teks("SELECT group_concat(urut, ',') FROM (SELECT urut FROM bagian ORDER BY urut)"), "1.0,2.0,3.0");
}

TEST(DivisiRabUrung, SusunDapatDiurungkan) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("bm", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Preservasi Jalan Ciawi - Benda"}, {"sektor", "bm"}, {"paksa", true}});
  const std::string galian = uji::panggil(*k, "bagian.tambah", {{"nama", "Galian"}})["id"];
  uji::panggil(*k, "item.tambah", {{"bagian_id", galian}, {"kode", "3.1.(1)"}, {"volume", 10}});
  const json sebelum = uji::panggil(*k, "proyek.hitung");
  EXPECT_EQ(uji::panggil(*k, "rab.susun_divisi"), (json{{"dipindah", 1}, {"bagian_dihapus", 1}}));
  EXPECT_NE(uji::panggil(*k, "proyek.hitung"), sebelum);
  uji::panggil(*k, "urungkan");
  EXPECT_EQ(uji::panggil(*k, "proyek.hitung"), sebelum);
}

}  // namespace
