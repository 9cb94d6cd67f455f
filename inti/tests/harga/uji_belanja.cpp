// The purchasing list on small priced projects, and the price-adjustment
// coefficients from the same requirements.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "harga/belanja.h"
#include "harga/penyesuaian.h"
#include "jadwal/bantu_jadwal.h"

using namespace inti;

namespace {

// Portland cement in kg always comes under its canonical name.
const char* const SEMEN = "G:Semen Portland (PC)";

// One analysis whose coefficients are the requirements (a single item of
// volume 1), each component at its own price.
class Belanja : public uji::ProyekJadwal {
 public:
  struct Bahan {
    uji::Komp komp;
    double harga;
  };

 protected:
  void pasang(const std::vector<Bahan>& bahan, const char* sektor = "ck") {
    std::vector<uji::Komp> komp;
    for (const Bahan& b : bahan) komp.push_back(b.komp);
    uji::analisa(db, pid, "A.UJI", "Analisa uji", komp);
    for (const Bahan& b : bahan)
      ASSERT_FALSE(jalankan_sql(db, "UPDATE harga SET harga = ?3 WHERE proyek_id = ?1 AND kode = ?2", pid,
                                std::string(b.komp.kode), b.harga));
    ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET sektor = ?2 WHERE id = ?1", pid, std::string(sektor)));
    uji::item_ahsp(db, pid, bagian("Pekerjaan Struktur"), "A.UJI", "Pekerjaan uji", 1);
  }
  void milik_proyek(const char* kode) {
    ASSERT_FALSE(jalankan_sql(db, "UPDATE harga SET kustom = 1 WHERE proyek_id = ?1 AND kode = ?2", pid, std::string(kode)));
  }
  static const json& baris(const json& r, const std::string& kunci) {
    for (const json& g : r["golongan"])
      for (const json& b : g["baris"])
        if (b["kunci"] == kunci) return b;
    static const json kosong;
    ADD_FAILURE() << "tidak ada baris " << kunci;
    return kosong;
  }
  static const json& curah(const json& r, const std::string& nama) {
    for (const json& c : r["curah"])
      if (c["nama"] == nama) return c;
    static const json kosong;
    ADD_FAILURE() << "tidak ada curah " << nama;
    return kosong;
  }
  static double n(const json& v) { return v.get<double>(); }
};

// A two-storey school block: concrete, reinforcement, formwork timber, wall
// paint, two codes of mortar sand, safety cost and on-site excavation.
const std::vector<std::pair<uji::Komp, double>> GEDUNG = {
    {{"M.SEMEN", "Semen Portland", "kg", "B", 3710}, 1500},
    {{"M.PB", "Pasir beton", "m3", "B", 4.99}, 250000},
    {{"M.KR", "Kerikil (maksimum 30 mm)", "m3", "B", 7.76}, 300000},
    {{"M.BESI", "Besi beton polos", "kg", "B", 10500}, 14000},
    {{"M.KASO", "Kayu kaso 5/7", "m3", "B", 0.7}, 4000000},
    {{"M.CAT", "Cat tembok interior", "kg", "B", 23}, 40000},
    {{"M.PP1", "Pasir pasang", "m3", "B", 10}, 200000},
    {{"M.PP2", "Pasir pasang", "m³", "B", 5}, 230000},
    {{"SMKK", "Penerapan SMKK", "ls", "B", 1}, 2000000},
    {{"M.GAL", "Galian tanah", "m3", "B", 5}, 50000},
    {{"L.01", "Pekerja", "OH", "A", 20}, 120000},
};

std::vector<Belanja::Bahan> bahan_dari(const std::vector<std::pair<uji::Komp, double>>& v) {
  std::vector<Belanja::Bahan> b;
  for (const auto& [k, h] : v) b.push_back({k, h});
  return b;
}

TEST_F(Belanja, SatuanBeliPembulatanDanRekonsiliasi) {
  pasang(bahan_dari(GEDUNG));
  const json r = ok("belanja");

  struct Harap {
    const char* kunci;
    const char* satuan_beli;
    double jumlah_beli, biaya;
    json rit;
  };
  const Harap harap[] = {
      {SEMEN, "sak", 75, 75 * 75000.0, nullptr},                          // 3.710 kg in bags of 50 kg
      {"M.BESI", "batang 12 m", 1420, 1420 * 14000 * 7.39848, nullptr},       // Ø10, 12 m bars
      {"M.KASO", "batang 5/7", 50, 50 * 4000000 * 0.014, nullptr},            // 4 m pieces of 0,014 m³
      {"M.CAT", "galon", 5, 5 * 200000.0, nullptr},                           // 23 kg in 5 kg gallons
      {"G:Pasir beton", "m³", 4.99, 4.99 * 250000, 1},
      {"G:Kerikil / batu pecah", "m³", 7.76, 7.76 * 300000, 2},
      {"G:Pasir pasang", "m³", 15, 15 * 210000.0, 3},
  };
  for (const Harap& h : harap) {
    const json& b = baris(r, h.kunci);
    EXPECT_EQ(b["satuan_beli"], h.satuan_beli) << h.kunci;
    EXPECT_NEAR(n(b["jumlah_beli"]), h.jumlah_beli, 1e-9) << h.kunci;
    EXPECT_NEAR(n(b["biaya"]), h.biaya, 1e-4) << h.kunci;
    EXPECT_EQ(b["rit"], h.rit) << h.kunci;
  }
  const json& besi = baris(r, "M.BESI");
  EXPECT_TRUE(besi["besi"]);
  EXPECT_EQ(besi["diameter"], 10);
  EXPECT_EQ(baris(r, "G:Pasir pasang")["gabungan"].size(), 2u);
  EXPECT_EQ(baris(r, SEMEN)["gabungan"], json::array());

  const json& galian = baris(r, "M.GAL");
  EXPECT_TRUE(galian["tidak_dibeli"]);
  EXPECT_EQ(galian["biaya"], 0);

  // Groups in the field's order, empty ones left out; safety cost never listed.
  std::vector<std::string> golongan;
  for (const json& g : r["golongan"]) golongan.push_back(g["nama"]);
  EXPECT_EQ(golongan, (std::vector<std::string>{"Semen, agregat, dan air", "Besi, baja, dan logam", "Kayu dan bekisting",
                                                "Cat dan bahan finishing"}));
  EXPECT_EQ(r.dump().find("\"SMKK\""), std::string::npos);

  // Bulk per class: 4,99 + 7,76 + 15 m³ in 7 m³ trucks.
  EXPECT_EQ(r["curah"].size(), 3u);
  const json& pasang = curah(r, "Pasir pasang");
  EXPECT_EQ(pasang["anggota"], json::array({"Pasir pasang"}));  // a name met twice is listed once
  EXPECT_EQ(pasang["rit"], 3);
  EXPECT_NEAR(n(pasang["sisa"]), 6, 1e-9);
  EXPECT_NEAR(n(curah(r, "Kerikil / batu pecah")["sisa"]), 14 - 7.76, 1e-9);

  const json& k = r["rekon"];
  double bahan = 0;
  for (const auto& [komp, h] : GEDUNG)
    if (std::string(komp.jenis) == "B") bahan += komp.koef * h;
  EXPECT_NEAR(n(k["bahan"]), bahan, 1e-3);
  EXPECT_EQ(k["smkk"], 2000000);
  EXPECT_EQ(k["lumsum"], 0);
  EXPECT_EQ(k["dari_lokasi"], 250000);
  EXPECT_EQ(k["susut"], 0);
  EXPECT_NEAR(n(k["total"]), n(r["total"]), 0);
  EXPECT_NEAR(n(k["bahan"]) - 2000000 - 250000 + n(k["pembulatan"]), n(r["total"]), 1e-3);
  EXPECT_TRUE(k["cocok"]);
  EXPECT_EQ(r["atur"], tulis_atur_belanja(AturBelanja{}));
  EXPECT_EQ(r["keramik_dus"].size(), 13u);
  // Read-only: nothing is stored by the list.
  EXPECT_EQ(teks("SELECT count(*) FROM meta WHERE k LIKE 'belanja.%'"), "0");
}

TEST_F(Belanja, PilihanBarisDanPengaturanDiterapkan) {
  pasang(bahan_dari(GEDUNG));
  ok("belanja.atur", {{"sak", 40}, {"rit", 4}});
  ok("belanja.baris", {{"kunci", "M.BESI"}, {"diameter", 16}});
  ok("belanja.baris", {{"kunci", SEMEN}, {"susut", 25}});
  ok("belanja.baris", {{"kunci", "M.KASO"}, {"pilihan", "_c"}});
  ok("belanja.baris", {{"kunci", "M.CAT"}, {"pilihan", "tidak-ada"}});
  ok("belanja.baris", {{"kunci", "G:Pasir beton"}, {"pilihan", "_c"}, {"isi", 2}});
  json r = ok("belanja");

  const json& semen = baris(r, SEMEN);
  EXPECT_EQ(semen["susut"], 25);
  EXPECT_NEAR(n(semen["kebutuhan_susut"]), 3710 * 1.25, 1e-9);
  EXPECT_EQ(semen["jumlah_beli"], 116);  // 4.637,5 kg in bags of 40 kg
  EXPECT_NEAR(n(r["rekon"]["susut"]), 3710 * 0.25 * 1500, 1e-6);

  const json& besi = baris(r, "M.BESI");
  EXPECT_EQ(besi["diameter"], 16);
  EXPECT_EQ(besi["jumlah_beli"], 555);  // 10.500 kg / 18,94 kg

  // Own unit without content: priced like the row's own unit, still "_c".
  const json& kaso = baris(r, "M.KASO");
  EXPECT_EQ(kaso["pilihan"], "_c");
  EXPECT_TRUE(kaso["khusus"]);
  EXPECT_EQ(kaso["satuan_beli"], "m3");
  EXPECT_EQ(kaso["jumlah_beli"], 0.7);

  // A stored choice that names no option falls back to the first one.
  const json& cat = baris(r, "M.CAT");
  EXPECT_EQ(cat["pilihan"], "catg");
  EXPECT_TRUE(cat["khusus"]);

  const json& pb = baris(r, "G:Pasir beton");
  EXPECT_EQ(pb["satuan_beli"], "satuan");
  EXPECT_EQ(pb["ket"], "isi 2 m³");
  EXPECT_EQ(pb["jumlah_beli"], 3);
  EXPECT_EQ(pb["rit"], nullptr);
  EXPECT_EQ(curah(r, "Pasir pasang")["rit"], 4);  // 15 m³ in 4 m³ trucks
  EXPECT_TRUE(r["rekon"]["cocok"]);

  // Reset: back to the settings, the extra waste stays.
  ok("belanja.baris", {{"kunci", "G:Pasir beton"}, {"reset", true}});
  ok("belanja.baris", {{"kunci", SEMEN}, {"reset", true}});
  r = ok("belanja");
  EXPECT_EQ(baris(r, "G:Pasir beton")["pilihan"], "m3");
  EXPECT_FALSE(baris(r, "G:Pasir beton")["khusus"]);
  EXPECT_EQ(baris(r, SEMEN)["susut"], 25);
}

// Trucks carry cubic metres. A bulk row in kg is converted through its loose
// density before it is divided by the truck load, a row in tons likewise; a
// row in bags has no known volume and stays in its own unit with a note.
TEST_F(Belanja, CurahSelainMeterKubikTidakDibagiIsiRitBegituSaja) {
  pasang({{{"K.PU", "Pasir urug", "kg", "B", 2800}, 150},
          {{"M.SIRTU", "Sirtu", "ton", "B", 8}, 120000},
          {{"M.PZ", "Pasir urug karung", "zak", "B", 10}, 15000},
          {{"M.PU", "Pasir urug", "m3", "B", 12}, 200000}});
  milik_proyek("K.PU");  // the project's own component is not merged into m³
  const json r = ok("belanja");

  const json& kg = baris(r, "K.PU");
  EXPECT_EQ(kg["satuan"], "kg");
  EXPECT_EQ(kg["pilihan"], "m3");
  EXPECT_EQ(kg["jumlah_beli"], 2);  // 2.800 kg at 1.400 kg/m³
  EXPECT_EQ(kg["rit"], 1);          // not 2.800 / 7 = 400 trips

  const json& m3 = baris(r, "G:Pasir urug");
  EXPECT_EQ(m3["rit"], 2);  // 12 m³ in 7 m³ trucks

  const json& ton = baris(r, "M.SIRTU");
  EXPECT_EQ(ton["satuan_beli"], "ton");
  EXPECT_EQ(ton["rit"], nullptr);
  EXPECT_EQ(curah(r, "Sirtu")["m3"], 5);  // 8 t at 1.600 kg/m³

  const json& zak = baris(r, "M.PZ");
  EXPECT_EQ(zak["satuan_beli"], "zak");
  EXPECT_EQ(zak["jumlah_beli"], 10);
  EXPECT_EQ(zak["rit"], nullptr);
  EXPECT_EQ(zak["ket"], "curah dalam zak, tidak dihitung ke rit truk (tanpa konversi ke m³)");

  const json& urug = curah(r, "Pasir urug");
  EXPECT_NEAR(n(urug["m3"]), 14, 1e-9);  // 2 m³ from kg + 12 m³; the bags stay out
  EXPECT_EQ(urug["rit"], 2);
  EXPECT_EQ(urug["anggota"], json::array({"Pasir urug"}));
  EXPECT_TRUE(r["rekon"]["cocok"]);
}

TEST_F(Belanja, LumsumJalanDanProyekKosong) {
  json r = ok("belanja");
  EXPECT_EQ(r["golongan"], json::array());
  EXPECT_EQ(r["curah"], json::array());
  EXPECT_EQ(r["total"], 0);
  EXPECT_TRUE(r["rekon"]["cocok"]);

  pasang({{{"LS.01", "Mobilisasi alat berat", "ls", "B", 1}, 5000000},
          {{"M.AG", "Agregat kasar", "m3", "B", 2}, 350000},
          {{"SMKK", "Penerapan SMKK", "ls", "B", 1}, 1000000}},
         "bm");
  r = ok("belanja");
  EXPECT_EQ(r["rekon"]["lumsum"], 5000000);
  EXPECT_EQ(r["rekon"]["smkk"], 1000000);
  EXPECT_EQ(r["golongan"].size(), 1u);
  EXPECT_EQ(r["golongan"][0]["nama"], "Agregat, pasir, tanah, dan batu");
  EXPECT_TRUE(r["rekon"]["cocok"]);

  // In building works the same lump sum is an ordinary row.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET sektor = 'ck' WHERE id = ?1", pid));
  r = ok("belanja");
  EXPECT_EQ(r["rekon"]["lumsum"], 0);
  EXPECT_EQ(baris(r, "LS.01")["jumlah_beli"], 1);
  EXPECT_EQ(jalankan_operasi(db, "belanja", json::object()).pesan(), "Proyek wajib diisi.");
}

TEST(KelompokPenyesuaian, AturanKodeJenisDanKataKunci) {
  struct Kasus {
    json komponen;
    const char* kelompok;
  };
  const Kasus kasus[] = {
      {{{"nama", "Beton fc 25 MPa"}, {"jenis", "B"}}, "Semen dan beton siap pakai"},
      {{{"nama", "Campuran beraspal panas"}, {"jenis", "B"}}, "Aspal"},
      {{{"nama", "Mortar semen pasir"}, {"jenis", "B"}}, "Semen dan beton siap pakai"},
      {{{"nama", "Paku"}, {"jenis", "B"}}, "Bahan lainnya"},
      {{{"nama", "Cat polimer"}, {"jenis", "B"}}, "Bahan bakar dan pelumas"},
      {{{"nama", "Batu bata"}}, "Agregat, pasir, batu, dan tanah"},
      {{{"kode", "LS.02"}, {"nama", "Pekerja"}, {"jenis", "A"}}, "Biaya lumsum dalam analisa (mobilisasi, pengujian)"},
      {{{"kode", "ls.01"}, {"nama", "Mandor"}, {"jenis", "A"}}, "Upah tenaga kerja"},
      {{{"nama", "Truk pengangkut pasir"}, {"jenis", "C"}}, "Peralatan"},
      {{{"nama", 5}, {"jenis", "X"}}, "Bahan lainnya"},
  };
  for (const Kasus& k : kasus) EXPECT_EQ(kelompok_penyesuaian(k.komponen), k.kelompok) << k.komponen;
}

TEST_F(Belanja, KoefisienPenyesuaianDanSyaratWaktu) {
  EXPECT_EQ(pesan("penyesuaian.koefisien"), "RAB belum punya pekerjaan ber-AHSP dengan harga.");
  // Equipment first in the analysis; labour still leads the rows.
  pasang({{{"E.01", "Concrete mixer", "jam", "C", 4}, 100000},
          {{"L.01", "Pekerja", "OH", "A", 10}, 120000},
          {{"M.SEMEN", "Semen Portland", "kg", "B", 400}, 1500},
          {{"M.NOL", "Air kerja", "liter", "B", 200}, 0},
          {{"M.BESI", "Besi beton", "kg", "B", 100}, 14000}});
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET oh = 15 WHERE id = ?1", pid));
  json r = ok("penyesuaian.koefisien");
  const double dasar = 400000 + 1200000 + 600000 + 1400000;
  const double a = 0.15 / 1.15;
  EXPECT_DOUBLE_EQ(n(r["a"]), a);
  EXPECT_EQ(n(r["dasar"]), dasar);
  std::vector<std::string> kelompok, simbol;
  double porsi = 0;
  for (const json& b : r["baris"]) {
    kelompok.push_back(b["kelompok"]);
    simbol.push_back(b["simbol"]);
    porsi += n(b["porsi_dasar"]);
    EXPECT_DOUBLE_EQ(n(b["koefisien"]), n(b["nilai"]) / dasar * (1 - a));
  }
  EXPECT_EQ(kelompok, (std::vector<std::string>{"Upah tenaga kerja", "Semen dan beton siap pakai", "Besi dan baja",
                                                "Peralatan"}));
  EXPECT_EQ(simbol, (std::vector<std::string>{"b", "c", "d", "e"}));
  EXPECT_NEAR(porsi, 1, 1e-12);
  EXPECT_NEAR(n(r["jumlah"]), 1, 1e-12);
  EXPECT_EQ(r["rumus"], "Hn = Ho × (a + b·Bn/Bo + c·Cn/Co + d·Dn/Do + e·En/Eo)");
  EXPECT_EQ(r["waktu_bulan"], nullptr);
  EXPECT_EQ(r["berlaku"], nullptr);
  EXPECT_EQ(r["tanpa_rincian"], 0);

  struct Waktu {
    int minggu;
    bool berlaku;
  };
  for (const Waktu w : {Waktu{78, false}, Waktu{79, true}}) {
    ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = ?2 WHERE id = ?1", pid, w.minggu));
    r = ok("penyesuaian.koefisien");
    EXPECT_DOUBLE_EQ(n(r["waktu_bulan"]), w.minggu * 7 / 30.4375);
    EXPECT_EQ(r["berlaku"], w.berlaku) << w.minggu;
  }
}

}  // namespace
