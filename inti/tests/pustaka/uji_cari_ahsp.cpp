#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <tuple>
#include <vector>

#include "bantu.h"
#include "pustaka/cari_ahsp.h"
#include "sesi/operasi.h"
#include "dasar/skema.h"
#include "pustaka/usul_ahsp.h"

using namespace inti;

namespace {

constexpr const char* VERSI = "SE47-2026-r5";
constexpr const char* CATATAN_SEBAGIAN = "Tidak ada yang cocok semua kata; ditampilkan yang paling mirip";
constexpr const char* CATATAN_TANPA_HASIL =
    "Tidak ada di AHSP. Pekerjaan seperti mobilisasi, SMKK, atau pengujian biasanya lumsum: pakai tab \"Item bebas\".";

// A small building-works library whose concrete grades are 16.9, 19.3 and 21.7.
struct DataUji {
  Pustaka ck = urai_pustaka(R"j({"sektor": "ck", "versi": "SE47-2026-r5",
    "sd": [["L.01", "Pekerja", "OH"], ["L.02", "Tukang batu", "OH"], ["L.04", "Mandor", "OH"],
           ["M.01", "Semen Portland", "kg"], ["M.02", "Pasir beton", "m3"], ["M.03", "Kerikil (maksimum 30 mm)", "m3"],
           ["M.04", "Pasir urug", "m3"], ["M.05", "Air", "liter"], ["M.06", "Batu belah", "m3"]],
    "divisi": ["Divisi 1 Pekerjaan Persiapan dan Tanah", "Divisi 2 Pekerjaan Struktur"],
    "ahsp": [
      ["1.2.1", "Galian 1 m3 tanah biasa sedalam s.d. 1 m", "m3", 0, "SE Dirjen Bina Konstruksi 182/SE/Dk/2025 Lampiran VI, hlm. 37",
       [[0, 0.75], [2, 0.025]], 0, 0],
      ["1.3.1", "Pengurugan 1 m3 dengan pasir urug", "m3", 0, "", [[0, 0.3], [2, 0.01], [6, 1.2]], 0, 0],
      ["1.3.2", "Pengurugan 1 m3 dengan pasir urug secara mekanis", "m3", 0, "", [[0, 0.05], [6, 1.2]], 0, 0],
      ["1.6.1", "Pembongkaran 1 m3 pasangan batu", "m3", 0, "", [[0, 1.5], [2, 0.075]], 0, 0],
      ["2.2.1.1", "Pembuatan 1 m3 beton mutu f'c = 16,9 MPa (K-200), slump (12±2) cm", "m3", 1, "",
       [[0, 1.65], [1, 0.275], [3, 352], [4, 0.54], [5, 0.76], [7, 215]], 0, 0],
      ["2.2.1.2", "Pembuatan 1 m3 beton mutu f'c = 19,3 MPa (K-225), slump (12±2) cm", "m3", 1, "",
       [[0, 1.65], [1, 0.275], [3, 371], [4, 0.5], [5, 0.76], [7, 215]], 0, 0],
      ["2.2.1.3", "Pembuatan 1 m3 beton mutu f'c = 21,7 MPa (K-250), slump (12±2) cm", "m3", 1, "",
       [[0, 1.65], [1, 0.275], [3, 384], [4, 0.49], [5, 0.77], [7, 215]], 0, 0],
      ["3.1.1", "Pemasangan 1 m3 pondasi batu belah 1 SP : 4 PP", "m3", 1,
       "SE Dirjen Bina Konstruksi 182/SE/Dk/2025 Lampiran VI, hlm. 112; tukang batu dan kepala tukang digabung",
       [[0, 1.5], [1, 0.75, "Tukang batu"], [3, 163], [4, 0.52], [8, 1.2]], 0, 0]]})j",
                            {});
  Pustaka sda = urai_pustaka(R"j({"sektor": "sda", "versi": "SDA-SE47-2026-r4",
    "sd": [["L.01", "Pekerja", "OH"]], "divisi": [],
    "ahsp": [["A.1.01.a.1", "Galian tanah biasa sedalam s.d. 1 m, manual", "m3", 0, "", [[0, 0.5]], 0, 0],
             ["A.3.01.1a.6", "Memuat tanah ke dump truck, manual", "m3", 0, "", [[0, 0.2]], 0, 0],
             ["A.9.99", "Pembersihan lapangan ringan", "m2", 0, "", [[0, 0.05]], 0, 0]]})j",
                             {});
  AcuanHarga acuan = urai_acuan_ck(R"j({"acuan": [["Pekerja", "OH", 140000, "^pekerja\\b", ""],
    ["Tukang batu", "OH", 150000, "^tukang", ""], ["Mandor", "OH", 200000, "^mandor", ""],
    ["Semen Portland", "kg", 1500, "semen portland", ""], ["Pasir urug", "m3", 200000, "^pasir urug", ""]],
    "ikk": [["Jawa Barat", [["Kota Bandung", 119.75]]]]})j");
  AcuanHarga kosong;
  HargaA4 a4;
  AlasanTidakDiisi tidak_diisi = urai_tidak_diisi(R"j({"tidak_diisi": [{"kode": "M.06", "nama": "Batu belah",
    "satuan": "m3", "alasan": "harga belum bersumber: tidak ada pada daftar A.4 yang tersedia"}]})j");
  AlasanTidakDiisi tanpa_daftar;

  SumberAcuan sumber() const {
    return {[this]() -> const AcuanHarga& { return acuan; }, [this]() -> const AcuanHarga& { return kosong; },
            [this]() -> const HargaA4& { return a4; },
            [this](std::string_view s) -> const Pustaka* {
              if (s == "ck") return &ck;
              if (s == "sda") return &sda;
              return nullptr;
            },
            [this](std::string_view s) -> const AlasanTidakDiisi& { return s == "ck" ? tidak_diisi : tanpa_daftar; }};
  }
};

const DataUji& data() {
  static const DataUji d;
  return d;
}

// p1: Kota Bandung with a typed labour price, its own analysis, a copy of a
// library analysis and one taken from the company library. p2: no location
// and no IKK, so nothing has a reference price. p3: water resources.
constexpr const char* ISI_PROYEK = R"sql(
INSERT INTO proyek(id, nama, sektor, lokasi, dibuat, diubah) VALUES ('p1', 'Gudang', 'ck', 'Kota Bandung', '0', '0'),
  ('p2', 'Pos jaga', 'ck', '', '0', '0'), ('p3', 'Bendung', 'sda', 'Kota Bandung', '0', '0');
INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES
  ('p1', 'L.01', 'Pekerja', 'OH', 'A', 150000, '0'), ('p1', 'KP.001', 'Cat tembok', 'kg', 'B', 25000, '0');
INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber) VALUES
  ('p1', 'AS.001', 'Galian tanah cadas manual', 'm3', 'Analisa sendiri', 'proyek'),
  ('p1', 'AP.001', 'Pengecatan tembok 2 lapis', 'm2', 'Pustaka perusahaan', 'perusahaan'),
  ('p1', '1.2.1', 'Galian 1 m3 tanah biasa sedalam s.d. 1 m', 'm3', 'Divisi 1', 'pupr');
INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES
  ('p1', 'AS.001', 0, 'L.01', 1.2), ('p1', 'AP.001', 0, 'KP.001', 0.26), ('p1', 'AP.001', 1, 'L.01', 0.02);
INSERT INTO analisa_pt(kode, uraian, satuan, dibuat, diubah) VALUES
  ('AP.001', 'Pengecatan tembok 2 lapis (pustaka)', 'm2', '0', '0'),
  ('AP.002', 'Urugan sirtu dipadatkan', 'm3', '0', '0');
)sql";

class CariAhsp : public ::testing::Test {
 protected:
  void SetUp() override {
    db = uji::db_memori();
    ASSERT_FALSE(siapkan_skema(db));
    uji::exec(db, ISI_PROYEK);
  }

  json cari(const json& args) {
    auto h = ahsp_cari(db, args, s);
    EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  std::string gagal_cari(const json& args) {
    auto h = ahsp_cari(db, args, s);
    EXPECT_FALSE(h.ok());
    return h.ok() ? "" : h.pesan();
  }

  static std::vector<std::string> kode(const json& r) {
    std::vector<std::string> k;
    for (const auto& h : r["hasil"]) k.push_back(h["kode"]);
    return k;
  }

  const SumberAcuan s = data().sumber();
  Db db;
};

using Kode = std::vector<std::string>;

TEST_F(CariAhsp, MutuKDikonversi) {
  json r = cari({{"sektor", "ck"}, {"q", "beton K-225"}});
  EXPECT_EQ(kode(r), Kode{"2.2.1.2"});
  EXPECT_EQ(r["catatan"], "Mutu K dikonversi: f'c 19,3 MPa");
  // Every "fc" word is listed, also one typed as f'c; no K word, no note.
  EXPECT_EQ(cari({{"q", "beton f'c 21,7 k175"}})["catatan"],
            std::string("Mutu K dikonversi: f'c 21,7 MPa, f'c 16,9 MPa · ") + CATATAN_SEBAGIAN);
  EXPECT_EQ(cari({{"q", "beton f'c 21,7"}})["catatan"], nullptr);
  EXPECT_EQ(kode(cari({{"q", "beton f'c 21,7"}})), Kode{"2.2.1.3"});
}

TEST_F(CariAhsp, KueriKosongMenampilkanSemua) {
  // Own analyses in code order, then the company library without the code the
  // project already lists, then the library by penalty: a removal and a
  // marker the query does not ask for go last.
  const Kode harap = {"AP.001", "AS.001", "AP.002", "1.2.1", "1.3.1", "2.2.1.1",
                      "2.2.1.2", "2.2.1.3", "3.1.1", "1.3.2", "1.6.1"};
  for (const char* q : {"", "pekerjaan untuk"}) {
    json r = cari({{"proyek_id", "p1"}, {"q", q}});
    EXPECT_EQ(kode(r), harap) << q;
    EXPECT_EQ(r["jumlah"], harap.size());
    EXPECT_EQ(r["catatan"], nullptr);
    EXPECT_EQ(r["versi"], VERSI);
  }
  json r = cari({{"proyek_id", "p1"}});
  EXPECT_EQ(r["hasil"][0]["divisi"], "Pustaka perusahaan");
  EXPECT_EQ(r["hasil"][0]["uraian"], "Pengecatan tembok 2 lapis");
  EXPECT_EQ(r["hasil"][1]["divisi"], "Analisa sendiri");
  EXPECT_EQ(r["hasil"][2]["sumber"], "perusahaan");
  EXPECT_EQ(r["hasil"][3]["sumber"], "pupr");
  EXPECT_EQ(r["hasil"][3]["divisi"], "Divisi 1 Pekerjaan Persiapan dan Tanah");
}

std::string tanpa_kata(const std::string& kata) {
  return "Tidak ada AHSP yang memuat " + kata + "; ditampilkan yang cocok dengan kata lainnya.";
}

std::string tanpa_pekerjaan(const std::string& kata) {
  return "Tidak ada AHSP untuk " + kata +
         " di pustaka ini. Pekerjaan seperti mobilisasi, SMKK, atau pengujian biasanya lumsum: pakai tab \"Item bebas\".";
}

TEST_F(CariAhsp, SebagianDanTanpaHasil) {
  const struct {
    const char* q;
    Kode kode;
    json catatan;
  } kasus[] = {
      // No analysis has all three words; those with two of them, the word
      // the library never uses named.
      {"galian tanah keras", {"1.2.1"}, tanpa_kata("\"keras\"")},
      {"pondasi batu gunung", {"3.1.1"}, tanpa_kata("\"gunung\"")},
      // Two words: those with one; a removal was not asked for.
      {"batu gunung", {"3.1.1"}, tanpa_kata("\"gunung\"")},
      {"batu belah tanah", {"3.1.1"}, CATATAN_SEBAGIAN},
      {"beton k-225 ringan", {"2.2.1.2"}, std::string("Mutu K dikonversi: f'c 19,3 MPa · ") + tanpa_kata("\"ringan\"")},
      // Four words, two of them missing (a work item's own description, as
      // the replacement dialog searches): those keeping the first word and one more.
      {"beton k-225 ringan ekspos", {"2.2.1.2"},
       std::string("Mutu K dikonversi: f'c 19,3 MPa · ") + tanpa_kata("\"ringan\" dan \"ekspos\"")},
      // The work itself is a word the library lacks: nothing, the word named
      // with the note on lump sums.
      {"mobilisasi", {}, tanpa_pekerjaan("\"mobilisasi\"")},
      {"mobilisasi beton ringan ekspos", {}, tanpa_pekerjaan("\"mobilisasi\", \"ringan\" dan \"ekspos\"")},
  };
  for (const auto& k : kasus) {
    json r = cari({{"sektor", "ck"}, {"sumber", "pupr"}, {"q", k.q}});
    EXPECT_EQ(kode(r), k.kode) << k.q;
    EXPECT_EQ(r["catatan"], k.catatan) << k.q;
  }
}

std::string catatan_dibuang(const std::string& kata) {
  return "Tidak ada AHSP yang memuat " + kata + "; ditampilkan yang cocok dengan kata lainnya.";
}

// When only leaving words out lets an analysis match every keyword, the list
// is of the rest, and the note names what was left out as it was typed.
TEST_F(CariAhsp, KataDibuangBilaPerluDisebut) {
  const struct {
    const char* q;
    Kode kode;
    json catatan;
  } kasus[] = {
      {"Urugan pasir tebal 5 cm", {"1.3.1", "1.3.2"}, catatan_dibuang("\"tebal 5 cm\"")},
      {"urugan pasir untuk pondasi", {"1.3.1", "1.3.2"}, catatan_dibuang("\"untuk pondasi\"")},
      {"urugan pasir tebal 0,05 m untuk pondasi", {"1.3.1", "1.3.2"},
       catatan_dibuang("\"tebal 0,05 m untuk pondasi\"")},
      {"urugan tebal 5 cm pasir untuk pondasi", {"1.3.1", "1.3.2"},
       catatan_dibuang("\"tebal 5 cm\" dan \"untuk pondasi\"")},
      // Two works on one thing: the one the library has.
      {"pengukuran dan pembongkaran pasangan batu", {"1.6.1"}, catatan_dibuang("\"pengukuran\"")},
      {"pondasi batu belah 1:4", {"3.1.1"}, nullptr},
      // Kept when leaving the phrase out cannot explain the miss: the
      // nearest fill by the full-text index, the material it lacks named.
      {"urugan sirtu tebal 5 cm", {"1.3.1", "1.3.2"}, catatan_dibuang("\"sirtu\"")},
  };
  for (const auto& k : kasus) {
    json r = cari({{"q", k.q}, {"sumber", "pupr"}});
    EXPECT_EQ(kode(r), k.kode) << k.q;
    EXPECT_EQ(r["catatan"], k.catatan) << k.q;
  }
  // The analyses of one's own are searched with the same words, under the same note.
  EXPECT_EQ(cari({{"proyek_id", "p1"}, {"q", "urugan pasir tebal 5 cm"}, {"sumber", "sendiri"}})["catatan"],
            catatan_dibuang("\"tebal 5 cm\""));
}

TEST_F(CariAhsp, KodeDiketik) {
  EXPECT_EQ(kode(cari({{"q", "2.2.1"}, {"sumber", "pupr"}})), (Kode{"2.2.1.1", "2.2.1.2", "2.2.1.3"}));
  for (const char* q : {"A.1.01", "a.1.01"})
    EXPECT_EQ(kode(cari({{"sektor", "sda"}, {"q", q}})), Kode{"A.1.01.a.1"}) << q;
  EXPECT_EQ(kode(cari({{"proyek_id", "p1"}, {"q", "as.001"}})), Kode{"AS.001"});
}

TEST_F(CariAhsp, SaringanSumber) {
  json pupr = cari({{"proyek_id", "p1"}, {"q", "galian"}, {"sumber", "pupr"}});
  EXPECT_EQ(kode(pupr), Kode{"1.2.1"});
  EXPECT_EQ(pupr["jumlah"], 1);
  // The project's copy of 1.2.1 (sumber "pupr") is only ever a library hit.
  json semua = cari({{"proyek_id", "p1"}, {"q", "galian"}, {"sumber", ""}});
  EXPECT_EQ(kode(semua), (Kode{"AS.001", "1.2.1"}));
  EXPECT_EQ(semua["hasil"][1]["sumber"], "pupr");

  json sendiri = cari({{"proyek_id", "p1"}, {"q", "beton k-225 ringan"}, {"sumber", "sendiri"}});
  EXPECT_EQ(kode(sendiri), Kode{});
  EXPECT_EQ(sendiri["jumlah"], 0);
  EXPECT_EQ(sendiri["versi"], VERSI);
  EXPECT_EQ(sendiri["catatan"], "Mutu K dikonversi: f'c 19,3 MPa");  // no partial or lump-sum note
  EXPECT_EQ(kode(cari({{"proyek_id", "p1"}, {"q", "urugan"}, {"sumber", "sendiri"}})), Kode{"AP.002"});
}

TEST_F(CariAhsp, PustakaPenggunaTerpasang) {
  uji::exec(db, "ATTACH DATABASE ':memory:' AS pengguna");
  uji::exec(db,
            "CREATE TABLE pengguna.analisa_pt (kode TEXT PRIMARY KEY, uraian TEXT NOT NULL, satuan TEXT NOT NULL, "
            "kelompok TEXT NOT NULL DEFAULT '', catatan TEXT NOT NULL DEFAULT '', asal TEXT, dibuat TEXT NOT NULL, "
            "diubah TEXT NOT NULL);"
            "INSERT INTO pengguna.analisa_pt(kode, uraian, satuan, dibuat, diubah) "
            "VALUES ('AP.010', 'Urugan tanah merah dipadatkan', 'm3', '0', '0')");
  // The attached library is read, not the project file's copy.
  EXPECT_EQ(kode(cari({{"proyek_id", "p1"}, {"q", "urugan"}, {"sumber", "sendiri"}})), Kode{"AP.010"});
}

TEST_F(CariAhsp, Batas) {
  const struct {
    json batas;
    std::size_t hasil;
  } kasus[] = {{"150", 11}, {3, 3}, {2.9, 2}, {0, 0}, {-4, 0}, {"tiga", 11}, {nullptr, 11}, {1e300, 11}};
  for (const auto& k : kasus) {
    json r = cari({{"proyek_id", "p1"}, {"batas", k.batas}});
    EXPECT_EQ(r["hasil"].size(), k.hasil) << k.batas;
    EXPECT_EQ(r["jumlah"], 11) << k.batas;
  }
  // Hits found but none returned is not "nothing in the library".
  EXPECT_EQ(cari({{"q", "galian"}, {"batas", 0}})["catatan"], nullptr);

  // The default limit is 60.
  uji::exec(db,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70) "
            "INSERT INTO analisa_pt(kode, uraian, satuan, dibuat, diubah) "
            "SELECT 'AP.' || (100 + i), 'Galian tanah ' || i, 'm3', '0', '0' FROM n");
  json r = cari({{"proyek_id", "p1"}});
  EXPECT_EQ(r["hasil"].size(), 60u);
  EXPECT_EQ(r["jumlah"], 81);
}

TEST_F(CariAhsp, HargaSatuan) {
  uji::exec(db, "UPDATE proyek SET rhs = 100 WHERE id = 'p1'");
  // Priced as the library gives it: a code the project holds shows the
  // project's copy instead, which adding it inserts.
  uji::exec(db, "DELETE FROM ahsp WHERE proyek_id = 'p1' AND kode = '1.2.1'");
  json r = cari({{"proyek_id", "p1"}, {"q", "galian"}});
  // Own analysis: 1.2 × 150,000 × 1.1 = 198,000.
  EXPECT_EQ(r["hasil"][0]["hs"], 198000.0);
  // Library: 0.75 × 150,000 (project price) + 0.025 × 239,500 (reference
  // × IKK 119.75) = 118,487.5; × 1.1 = 130,336.25, to the step 100.
  EXPECT_EQ(r["hasil"][1]["hs"], 130300.0);
  // Company analysis not in the project: no base cost.
  EXPECT_EQ(cari({{"proyek_id", "p1"}, {"q", "sirtu"}})["hasil"][0]["hs"], nullptr);
  // Whether every line has a price: stone and concrete sand have none here,
  // so the masonry's price leaves them out though it is above 0.
  EXPECT_EQ(r["hasil"][0]["lengkap"], true);
  EXPECT_EQ(r["hasil"][1]["lengkap"], true);
  const json pondasi = cari({{"proyek_id", "p1"}, {"q", "pondasi batu belah"}})["hasil"][0];
  EXPECT_EQ(pondasi["kode"], "3.1.1");
  EXPECT_GT(pondasi["hs"].get<double>(), 0.0);
  EXPECT_EQ(pondasi["lengkap"], false);
  EXPECT_EQ(cari({{"proyek_id", "p1"}, {"q", "sirtu"}})["hasil"][0]["lengkap"], nullptr);

  // Without a location nothing has a reference price.
  json tanpa_lokasi = cari({{"proyek_id", "p2"}, {"q", "pembongkaran"}});
  EXPECT_EQ(tanpa_lokasi["hasil"][0]["hs"], 0.0);
  EXPECT_EQ(tanpa_lokasi["hasil"][0]["lengkap"], false);
  // Without a project every price is null.
  const json tanpa_proyek = cari({});
  ASSERT_FALSE(tanpa_proyek["hasil"].empty());
  for (const auto& h : tanpa_proyek["hasil"]) {
    EXPECT_EQ(h["hs"], nullptr) << h["kode"];
    EXPECT_EQ(h["lengkap"], nullptr) << h["kode"];
  }
}

TEST_F(CariAhsp, StatusLampiranHanyaSda) {
  json sda = cari({{"proyek_id", "p3"}, {"q", "manual"}});
  ASSERT_EQ(sda["hasil"].size(), 2u);
  for (const json& h : sda["hasil"]) {
    if (h["kode"] == "A.1.01.a.1") EXPECT_EQ(h["status"], "Normatif");
    else if (h["kode"] == "A.3.01.1a.6") EXPECT_EQ(h["status"], "Informatif");
    else ADD_FAILURE() << h["kode"];
  }
  EXPECT_EQ(cari({{"sektor", "sda"}, {"q", "pembersihan"}})["hasil"][0]["status"], nullptr);
  EXPECT_EQ(cari({{"q", "galian"}})["hasil"][0]["status"], nullptr);
}

TEST_F(CariAhsp, Kegagalan) {
  EXPECT_EQ(gagal_cari({{"proyek_id", "tidak-ada"}}), "Proyek tidak ditemukan.");
  EXPECT_EQ(gagal_cari({{"sektor", "bm"}}), "Pustaka AHSP sektor Bina Marga belum tersedia.");
  EXPECT_EQ(gagal_cari({{"sektor", "xyz"}}), "Pustaka AHSP sektor xyz belum tersedia.");
  uji::exec(db, "DROP TABLE analisa_pt");
  EXPECT_EQ(gagal_cari({{"q", "galian"}}).rfind("Galat database: ", 0), 0u);
}

// ---------------------------------------------------------------- detail views

class RinciAhsp : public CariAhsp {
 protected:
  HasilOperasi rinci(const json& args) { return ahsp_rinci(db, args, s); }
  HasilOperasi lihat(const json& args) { return ahsp_lihat(db, args, s); }
};

constexpr const char* ALASAN_TANPA_ACUAN = "Tidak ada harga acuan untuk sumber daya ini; isi harganya di Harga dasar.";
constexpr const char* ALASAN_BATU_BELAH = "Harga belum bersumber: tidak ada pada daftar A.4 yang tersedia.";

TEST_F(RinciAhsp, AnalisaProyek) {
  // AP.001 uses 0.26 kg paint and 0.02 OH labour; a component without a price
  // row is left out of the list and the totals.
  uji::exec(db, "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('p1', 'AP.001', 2, 'X.9', 5)");
  auto r = rinci({{"proyek_id", "p1"}, {"kode", " AP.001 "}});
  ASSERT_TRUE(r.ok()) << r.pesan();
  const json harap = {
      {"asal", nullptr},
      {"catatan", ""},
      {"dasar", 6500.0 + 3000.0},
      {"hs", 10450.0},
      {"kode", "AP.001"},
      {"komponen",
       {{{"harga", 25000.0}, {"jenis", "B"}, {"jumlah", 6500.0}, {"kode", "KP.001"}, {"koef", 0.26}, {"nama", "Cat tembok"}, {"satuan", "kg"}},
        {{"harga", 150000.0}, {"jenis", "A"}, {"jumlah", 3000.0}, {"kode", "L.01"}, {"koef", 0.02}, {"nama", "Pekerja"}, {"satuan", "OH"}}}},
      {"oh", 950.0},
      {"oh_persen", 10.0},
      {"rhs", 0.0},
      {"satuan", "m2"},
      {"status", nullptr},
      {"sumber", "perusahaan"},
      {"uraian", "Pengecatan tembok 2 lapis"}};
  EXPECT_EQ(*r, harap);
}

TEST_F(RinciAhsp, PembulatanHargaSatuan) {
  uji::exec(db, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES ('p1', 'AS.002', 'Uji', 'm2', 'proyek');"
                "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('p1', 'AS.002', 0, 'KP.001', 1)");
  const struct {
    double harga, rhs, hs;
  } kasus[] = {{12350, 100, 12400}, {12349.99, 100, 12300}, {12349.99, 0, 12349.99}, {12349.99, -100, 12349.99}};
  for (auto k : kasus) {
    Kueri q(db, "UPDATE proyek SET oh = 0, rhs = ?1 WHERE id = 'p1'");
    q.ikat(1, k.rhs);
    ASSERT_TRUE(q.jalankan());
    Kueri h(db, "UPDATE harga SET harga = ?1 WHERE kode = 'KP.001'");
    h.ikat(1, k.harga);
    ASSERT_TRUE(h.jalankan());
    auto r = rinci({{"proyek_id", "p1"}, {"kode", "AS.002"}});
    ASSERT_TRUE(r.ok()) << r.pesan();
    EXPECT_EQ((*r)["hs"], k.hs) << k.harga << " " << k.rhs;
    EXPECT_EQ((*r)["rhs"], k.rhs);
  }
}

TEST_F(RinciAhsp, TanpaKomponen) {
  uji::exec(db, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber, asal, catatan) "
                "VALUES ('p1', 'AS.003', 'Kosong', 'ls', 'proyek', '2.2.1.1', 'dari lapangan')");
  auto r = rinci({{"proyek_id", "p1"}, {"kode", "AS.003"}});
  ASSERT_TRUE(r.ok()) << r.pesan();
  EXPECT_EQ((*r)["komponen"], json::array());
  EXPECT_EQ((*r)["dasar"], 0.0);
  EXPECT_EQ((*r)["oh"], 0.0);
  EXPECT_EQ((*r)["hs"], 0.0);
  EXPECT_EQ((*r)["asal"], "2.2.1.1");
  EXPECT_EQ((*r)["catatan"], "dari lapangan");
}

TEST_F(RinciAhsp, StatusHanyaAnalisaPustakaSda) {
  uji::exec(db, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES "
                "('p3', 'A.1.01.a.1', 'Galian', 'm3', 'pupr'), ('p3', 'A.3.01.1a.6', 'Memuat', 'm3', 'proyek'),"
                "('p1', 'A.1.01.a.1', 'Galian', 'm3', 'pupr')");
  const struct {
    const char* proyek;
    const char* kode;
    json status;
  } kasus[] = {{"p3", "A.1.01.a.1", "Normatif"}, {"p3", "A.3.01.1a.6", nullptr}, {"p1", "A.1.01.a.1", nullptr}};
  for (const auto& k : kasus) {
    auto r = rinci({{"proyek_id", k.proyek}, {"kode", k.kode}});
    ASSERT_TRUE(r.ok()) << r.pesan();
    EXPECT_EQ((*r)["status"], k.status) << k.proyek << " " << k.kode;
  }
}

TEST_F(RinciAhsp, Kegagalan) {
  const struct {
    json args;
    const char* pesan;
  } kasus[] = {
      {json::object(), "Proyek wajib diisi."},
      {{{"proyek_id", "  "}, {"kode", "AS.001"}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p9"}}, "Proyek tidak ditemukan."},
      {{{"proyek_id", "p1"}}, "Kode AHSP wajib diisi."},
      {{{"proyek_id", "p1"}, {"kode", 5}}, "Kode AHSP wajib diisi."},
      {{{"proyek_id", "p1"}, {"kode", "as.001"}}, "AHSP belum dipakai di proyek ini."},
      {{{"proyek_id", "p1"}, {"kode", "AP.002"}}, "AHSP belum dipakai di proyek ini."},
  };
  for (const auto& k : kasus) {
    auto r = rinci(k.args);
    ASSERT_FALSE(r.ok()) << k.args;
    EXPECT_EQ(r.pesan(), k.pesan) << k.args;
  }
  // A price stored as text is a database fault, not a zero.
  uji::exec(db, "UPDATE harga SET harga = 'mahal' WHERE kode = 'L.01'");
  auto r = rinci({{"proyek_id", "p1"}, {"kode", "AS.001"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.pesan().rfind("Galat database: ", 0), 0u) << r.pesan();
}

TEST_F(RinciAhsp, LihatKodeProyek) {
  auto r = lihat({{"proyek_id", "p1"}, {"kode", "AS.001"}});
  ASSERT_TRUE(r.ok()) << r.pesan();
  EXPECT_EQ((*r)["di_proyek"], true);
  EXPECT_FALSE(r->contains("versi"));
  EXPECT_FALSE(r->contains("divisi"));
  EXPECT_DOUBLE_EQ((*r)["hs"].get<double>(), 198000.0);
  // The project's copy of a library code is shown, not the library.
  auto salinan = lihat({{"proyek_id", "p1"}, {"kode", "1.2.1"}});
  ASSERT_TRUE(salinan.ok());
  EXPECT_EQ((*salinan)["di_proyek"], true);
  EXPECT_EQ((*salinan)["komponen"], json::array());
}

TEST_F(RinciAhsp, LihatPratinjauPustaka) {
  auto r = lihat({{"proyek_id", "p1"}, {"kode", "3.1.1"}});
  ASSERT_TRUE(r.ok()) << r.pesan();
  // Project price for labour, reference × IKK for the rest, 0 without either.
  const json komponen = {
      {{"harga", 150000.0}, {"jenis", "A"}, {"jumlah", 225000.0}, {"kode", "L.01"}, {"koef", 1.5}, {"nama", "Pekerja"}, {"satuan", "OH"}},
      {{"harga", 179600.0}, {"jenis", "A"}, {"jumlah", 134700.0}, {"kode", "L.02"}, {"koef", 0.75}, {"nama", "Tukang batu"}, {"satuan", "OH"}},
      {{"harga", 1800.0}, {"jenis", "B"}, {"jumlah", 293400.0}, {"kode", "M.01"}, {"koef", 163.0}, {"nama", "Semen Portland"}, {"satuan", "kg"}},
      {{"harga", 0.0}, {"jenis", "B"}, {"jumlah", 0.0}, {"kode", "M.02"}, {"koef", 0.52}, {"nama", "Pasir beton"}, {"satuan", "m3"},
       {"tanpa_harga", true}, {"alasan_tanpa_harga", ALASAN_TANPA_ACUAN}},
      {{"harga", 0.0}, {"jenis", "B"}, {"jumlah", 0.0}, {"kode", "M.06"}, {"koef", 1.2}, {"nama", "Batu belah"}, {"satuan", "m3"},
       {"tanpa_harga", true}, {"alasan_tanpa_harga", ALASAN_BATU_BELAH}}};
  EXPECT_EQ((*r)["komponen"], komponen);
  EXPECT_EQ((*r)["dasar"], 653100.0);
  EXPECT_EQ((*r)["oh"], 65310.0);
  EXPECT_EQ((*r)["hs"], 718410.0);
  EXPECT_EQ((*r)["di_proyek"], false);
  EXPECT_EQ((*r)["sumber"], "pupr");
  EXPECT_EQ((*r)["asal"], nullptr);
  EXPECT_EQ((*r)["catatan"], "SE Dirjen Bina Konstruksi 182/SE/Dk/2025 Lampiran VI, hlm. 112; tukang batu dan kepala tukang digabung");
  EXPECT_EQ((*r)["versi"], VERSI);
  EXPECT_EQ((*r)["divisi"], "Divisi 2 Pekerjaan Struktur");
  EXPECT_EQ((*r)["kode"], "3.1.1");
  EXPECT_EQ((*r)["satuan"], "m3");
  EXPECT_EQ((*r)["status"], nullptr);
}

// A library analysis answers the library's note (its circular and page),
// also once it is in the project while its lines are the library's; a note of
// the project's own stays its own.
TEST_F(RinciAhsp, CatatanPustaka) {
  uji::exec(db, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber, catatan) VALUES "
                "('p1', '1.6.1', 'Pembongkaran', 'm3', 'pupr', 'diperiksa konsultan'),"
                "('p1', '1.3.1', 'Pengurugan', 'm3', 'proyek', '');"
                "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES "
                "('p1', '1.2.1', 0, 'L.01', 0.75), ('p1', '1.2.1', 1, 'L.04', 0.025)");
  const struct {
    const char* operasi;
    const char* kode;
    const char* catatan;
  } kasus[] = {{"rinci", "1.2.1", "SE Dirjen Bina Konstruksi 182/SE/Dk/2025 Lampiran VI, hlm. 37"},
               {"lihat", "1.2.1", "SE Dirjen Bina Konstruksi 182/SE/Dk/2025 Lampiran VI, hlm. 37"},
               {"rinci", "1.6.1", "diperiksa konsultan"},
               {"rinci", "1.3.1", ""},
               {"rinci", "AS.001", ""},
               {"lihat", "1.3.2", ""}};
  for (const auto& k : kasus) {
    const json args = {{"proyek_id", "p1"}, {"kode", k.kode}};
    auto r = std::string_view(k.operasi) == "rinci" ? rinci(args) : lihat(args);
    ASSERT_TRUE(r.ok()) << r.pesan();
    EXPECT_EQ((*r)["catatan"], k.catatan) << k.operasi << " " << k.kode;
  }
}

// Once a library analysis's lines are no longer the library's (a line moved
// to a resource of its own when the file was opened, a coefficient or a line
// changed), the library's note would vouch for lines the annex never printed:
// the note says where the analysis came from and that it changed, on the
// screen and on the printed page alike (both read "ahsp.rinci").
TEST_F(RinciAhsp, CatatanAnalisaPustakaYangBerubah) {
  constexpr const char* DIUBAH =
      "Diambil dari pustaka AHSP SE47-2026-r5; baris analisanya sudah berubah sejak itu, jadi tidak lagi sama dengan "
      "analisa pustaka maupun sumber terbitannya.";
  const struct {
    const char* nama;
    const char* baris;  // the project's lines of 1.2.1
    const char* catatan;
  } kasus[] = {
      {"sama", "(0, 'L.01', 0.75, NULL), (1, 'L.04', 0.025, NULL)",
       "SE Dirjen Bina Konstruksi 182/SE/Dk/2025 Lampiran VI, hlm. 37"},
      {"kode dipindah", "(0, 'L.01', 0.75, NULL), (1, 'L.04-lama', 0.025, NULL)", DIUBAH},
      {"koefisien", "(0, 'L.01', 0.8, NULL), (1, 'L.04', 0.025, NULL)", DIUBAH},
      {"baris ditambah", "(0, 'L.01', 0.75, NULL), (1, 'L.04', 0.025, NULL), (2, 'M.05', 10, NULL)", DIUBAH},
      {"baris dihapus", "(0, 'L.01', 0.75, NULL)", DIUBAH},
      {"nama lain", "(0, 'L.01', 0.75, 'Pekerja gali'), (1, 'L.04', 0.025, NULL)", DIUBAH},
      {"urutan", "(0, 'L.04', 0.025, NULL), (1, 'L.01', 0.75, NULL)", DIUBAH},
  };
  for (const auto& k : kasus) {
    uji::exec(db, "DELETE FROM ahsp_komp WHERE ahsp_kode = '1.2.1'");
    const std::string sql =
        std::string("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) SELECT 'p1', '1.2.1', column1, "
                    "column2, column3, column4 FROM (VALUES ") +
        k.baris + ")";
    uji::exec(db, sql.c_str());
    const json args = {{"proyek_id", "p1"}, {"kode", "1.2.1"}};
    for (auto r : {rinci(args), lihat(args)}) {
      ASSERT_TRUE(r.ok()) << r.pesan();
      EXPECT_EQ((*r)["catatan"], k.catatan) << k.nama;
    }
  }
}

// Every unpriced component says why, whether the analysis is only previewed
// or already in the project; a priced one carries neither flag nor reason.
TEST_F(RinciAhsp, AlasanKomponenTanpaHarga) {
  uji::exec(db, "INSERT INTO proyek(id, nama, sektor, lokasi, dibuat, diubah) VALUES ('p5', 'Puskesmas', 'ck', 'Kab. Garut', '0', '0');"
                "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
                "('p1', 'M.01', 'Semen Portland', 'kg', 'B', 0, '0'), ('p1', 'M.06', 'Batu belah', 'm3', 'B', 0, '0');"
                "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES ('p1', 'AS.004', 'Pasangan', 'm3', 'proyek');"
                "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES "
                "('p1', 'AS.004', 0, 'L.01', 1.5), ('p1', 'AS.004', 1, 'M.01', 163), ('p1', 'AS.004', 2, 'M.06', 1.2)");
  const std::string pindah_ikk = ". Isi IKK proyek di Data proyek, atau isi harganya sendiri.";
  const struct {
    bool lihat;
    const char* proyek;
    const char* analisa;
    const char* komponen;
    json alasan;  // null: priced, no flag
  } kasus[] = {
      {true, "p1", "3.1.1", "L.02", nullptr},
      {true, "p1", "3.1.1", "M.02", ALASAN_TANPA_ACUAN},
      {true, "p1", "3.1.1", "M.06", ALASAN_BATU_BELAH},
      {true, "p2", "3.1.1", "M.01",
       "Tidak ada harga acuan di lokasi ini: lokasi proyek belum dipilih dan IKK belum diisi" + pindah_ikk},
      {true, "p5", "3.1.1", "M.01", "Tidak ada harga acuan di lokasi ini: IKK Kab. Garut belum ada" + pindah_ikk},
      // The list's reason stands even where the place has no index.
      {true, "p2", "3.1.1", "M.06", ALASAN_BATU_BELAH},
      {false, "p1", "AS.004", "L.01", nullptr},
      {false, "p1", "AS.004", "M.01",
       "Harga dasar proyek masih Rp 0, padahal harga acuan di lokasi ini ada: jalankan Harga otomatis atau isi harganya."},
      {false, "p1", "AS.004", "M.06", ALASAN_BATU_BELAH},
  };
  for (const auto& k : kasus) {
    const json args = {{"proyek_id", k.proyek}, {"kode", k.analisa}};
    auto r = k.lihat ? lihat(args) : rinci(args);
    ASSERT_TRUE(r.ok()) << r.pesan();
    const json* c = nullptr;
    for (const json& x : (*r)["komponen"])
      if (x["kode"] == k.komponen) c = &x;
    ASSERT_NE(c, nullptr) << k.proyek << " " << k.analisa << " " << k.komponen;
    EXPECT_EQ(c->value("alasan_tanpa_harga", json()), k.alasan) << k.proyek << " " << k.analisa << " " << k.komponen;
    EXPECT_EQ(c->value("tanpa_harga", false), !k.alasan.is_null()) << k.proyek << " " << k.komponen;
    EXPECT_EQ((*c)["harga"].get<double>() > 0, k.alasan.is_null()) << k.proyek << " " << k.komponen;
  }
}

TEST_F(RinciAhsp, LihatKegagalan) {
  auto bukan = lihat({{"proyek_id", "p1"}, {"kode", "9.9.9"}});
  ASSERT_FALSE(bukan.ok());
  EXPECT_EQ(bukan.pesan(), "Kode AHSP 9.9.9 tidak ada di pustaka SE47-2026-r5.");
  // A company code not yet used in the project is no preview.
  auto perusahaan = lihat({{"proyek_id", "p1"}, {"kode", "AP.002"}});
  ASSERT_FALSE(perusahaan.ok());
  EXPECT_EQ(perusahaan.pesan(), "Kode AHSP AP.002 tidak ada di pustaka SE47-2026-r5.");
  uji::exec(db, "INSERT INTO proyek(id, nama, sektor, dibuat, diubah) VALUES ('p4', 'Jalan', 'bm', '0', '0')");
  auto bm = lihat({{"proyek_id", "p4"}, {"kode", "3.1.(1)"}});
  ASSERT_FALSE(bm.ok());
  EXPECT_EQ(bm.pesan(), "Pustaka AHSP sektor Bina Marga belum tersedia.");
  EXPECT_EQ(lihat({{"proyek_id", "p1"}}).pesan(), "Kode AHSP wajib diisi.");
}

TEST(StatusLampiran, Huruf) {
  const json lampiran = {{"status", {{"A.1", "N"}, {"A.2", "I"}, {"A.3", "n"}, {"A.4", "NI"}, {"A.5", 1}}}};
  const struct {
    const char* sektor;
    const char* kode;
    std::optional<std::string> status;
  } kasus[] = {{"sda", "A.1", "Normatif"}, {"sda", "A.2", "Informatif"}, {"sda", "A.3", std::nullopt},
               {"sda", "A.4", std::nullopt}, {"sda", "A.5", std::nullopt}, {"sda", "A.6", std::nullopt},
               {"ck", "A.1", std::nullopt},  {"SDA", "A.1", std::nullopt}};
  for (auto k : kasus) EXPECT_EQ(status_lampiran(lampiran, k.sektor, k.kode), k.status) << k.sektor << " " << k.kode;
  EXPECT_EQ(status_lampiran(json::array(), "sda", "A.1"), std::nullopt);
  // The built-in annex.
  EXPECT_EQ(status_lampiran("sda", "A.1.01.a.1"), "Normatif");
  EXPECT_EQ(status_lampiran("sda", "A.3.01.1a.6"), "Informatif");
}

TEST(OperasiAhsp, Terdaftar) {
  for (const char* n : {"ahsp.cari", "ahsp.rinci", "ahsp.lihat"}) EXPECT_TRUE(operasi_terdaftar(n)) << n;
}

// ---------------------------------------------------------------- built-in libraries

struct CariBawaan {
  const char* sektor;
  const char* q;
  const char* kode;        // the first hit's code, or empty
  const char* mengandung;  // words the first hit's description holds (lower case)
  const char* bukan = "";  // a word it must not hold, or empty
};

void PrintTo(const CariBawaan& c, std::ostream* os) { *os << c.sektor << " '" << c.q << "'"; }

class PustakaBawaan : public ::testing::TestWithParam<CariBawaan> {};

TEST_P(PustakaBawaan, HasilPertamaMasukAkal) {
  const CariBawaan& c = GetParam();
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto r = ahsp_cari(db, {{"sektor", c.sektor}, {"q", c.q}});
  ASSERT_TRUE(r.ok()) << r.pesan();
  ASSERT_FALSE((*r)["hasil"].empty()) << c.q;
  const json& h = (*r)["hasil"][0];
  if (*c.kode) {
    EXPECT_EQ(h["kode"], c.kode) << c.q;
  }
  const std::string uraian = normalkan_uraian(h["uraian"].get<std::string>());
  for (const auto& k : daftar_kata_kunci(normalkan_uraian(c.mengandung)))
    EXPECT_NE(uraian.find(k.kata), std::string::npos) << c.q << ": " << uraian << " tanpa " << k.kata;
  if (*c.bukan) {
    EXPECT_EQ(uraian.find(c.bukan), std::string::npos) << c.q << ": " << uraian;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Estimator, PustakaBawaan,
    ::testing::Values(CariBawaan{"ck", "galian tanah", "", "galian tanah biasa"},
                      CariBawaan{"ck", "plester 1:4", "", "plesteran 1 sp : 4 pp"},
                      CariBawaan{"ck", "beton k-250", "", "beton mutu sedang f'c 21 mpa"},
                      CariBawaan{"ck", "pasangan bata merah", "", "dinding bata merah"},
                      CariBawaan{"bm", "galian biasa", "3.1.(1)", "galian biasa"},
                      CariBawaan{"bm", "laston lapis aus", "", "laston lapis aus ac-wc"},
                      CariBawaan{"sda", "pasangan batu 1:4", "", "pasangan batu"},
                      CariBawaan{"sda", "bronjong", "", "bronjong kawat"},
                      // grass laid as sods, not a shrub planted among grass
                      CariBawaan{"ck", "gebalan rumput", "", "penanaman rumput", "semak"}));

// What an estimator of each field types, and words the work they mean
// holds: some analysis among the first five hits must hold them all.
struct CariSehari {
  const char* sektor;
  const char* q;
  const char* mengandung;
};

void PrintTo(const CariSehari& c, std::ostream* os) { *os << c.sektor << " '" << c.q << "'"; }

class PencarianSehari : public ::testing::TestWithParam<CariSehari> {};

constexpr std::size_t LIMA_TERATAS = 5;

TEST_P(PencarianSehari, KerjaAdaDiLimaTeratas) {
  const CariSehari& c = GetParam();
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto r = ahsp_cari(db, {{"sektor", c.sektor}, {"q", c.q}, {"batas", LIMA_TERATAS}});
  ASSERT_TRUE(r.ok()) << r.pesan();
  const auto kunci = daftar_kata_kunci(normalkan_uraian(c.mengandung));
  std::string teratas;
  for (const json& h : (*r)["hasil"]) {
    const std::string uraian = normalkan_uraian(h["uraian"].get<std::string>());
    if (std::all_of(kunci.begin(), kunci.end(), [&](const KataKunci& k) { return uraian.find(k.kata) != std::string::npos; }))
      return;
    teratas += "\n  " + h["kode"].get<std::string>() + " " + h["uraian"].get<std::string>();
  }
  ADD_FAILURE() << c.sektor << " '" << c.q << "': tidak ada \"" << c.mengandung << "\" di lima teratas:" << teratas;
}

INSTANTIATE_TEST_SUITE_P(
    Estimator, PencarianSehari,
    ::testing::Values(
        // building works
        CariSehari{"ck", "pasangan bata merah", "dinding bata merah"},
        CariSehari{"ck", "plesteran", "pemasangan plesteran"},
        CariSehari{"ck", "besi tulangan", "penulangan"},
        CariSehari{"ck", "beton fc 25", "beton mutu f'c 25"},
        CariSehari{"ck", "beton k-250", "beton f'c"},
        CariSehari{"ck", "acian", "pemasangan acian"},
        CariSehari{"ck", "bekisting kolom", "bekisting kolom"},
        CariSehari{"ck", "rangka atap baja ringan", "rangka atap baja ringan"},
        CariSehari{"ck", "plafon gypsum", "langit-langit plafon gypsum"},
        CariSehari{"ck", "pondasi batu kali", "fondasi batu belah"},
        CariSehari{"ck", "cat tembok", "pengecatan tembok"},
        CariSehari{"ck", "keramik lantai", "lantai keramik"},
        CariSehari{"ck", "paving block", "pemasangan paving block"},
        CariSehari{"ck", "kloset duduk", "pemasangan closet duduk"},
        CariSehari{"ck", "pipa pvc", "pipa pvc"},
        CariSehari{"ck", "galian tanah", "galian tanah"},
        CariSehari{"ck", "bekisting balok 2 kali pakai", "bekisting untuk balok"},
        // road works
        CariSehari{"bm", "aspal AC-WC", "laston lapis aus ac-wc"},
        CariSehari{"bm", "AC-WC", "laston lapis aus ac-wc"},
        CariSehari{"bm", "hotmix", "laston"},
        CariSehari{"bm", "galian biasa", "galian biasa"},
        CariSehari{"bm", "galian tanah", "galian biasa"},
        CariSehari{"bm", "timbunan pilihan", "timbunan pilihan"},
        CariSehari{"bm", "lapis pondasi agregat kelas a", "lapis fondasi agregat kelas a"},
        CariSehari{"bm", "lpa", "agregat kelas a"},
        CariSehari{"bm", "marka jalan", "marka jalan termoplastik"},
        CariSehari{"bm", "gorong-gorong", "gorong-gorong pipa"},
        CariSehari{"bm", "gorong-gorong pipa beton", "gorong-gorong pipa beton"},
        CariSehari{"bm", "rigid pavement", "perkerasan beton semen"},
        CariSehari{"bm", "pasangan batu", "pasangan batu dengan mortar"},
        CariSehari{"bm", "lapis resap pengikat", "lapis resap pengikat"},
        CariSehari{"bm", "bronjong", "bronjong kawat"},
        CariSehari{"bm", "gebalan rumput", "gembalan rumput"},
        CariSehari{"bm", "penanaman rumput", "gembalan rumput"},
        // a template item's own description, as the replacement dialog searches it
        CariSehari{"bm", "Pasangan batu dengan mortar saluran trapesium sisi kiri", "pasangan batu dengan mortar"},
        CariSehari{"bm", "Laston lapis aus (AC-WC) lantai jembatan dan oprit", "laston lapis aus ac-wc"},
        CariSehari{"bm", "Galian struktur gorong-gorong kedalaman 0–2 m", "galian struktur"},
        CariSehari{"sda", "Pas. batu belah dengan mortar PC-PP tipe N", "pasangan batu"},
        CariSehari{"sda", "Beton kedap air fc' 35 MPa", "beton"},
        // water resources works
        CariSehari{"sda", "pasangan batu", "batu mortar"},
        CariSehari{"sda", "bronjong", "bronjong kawat"},
        CariSehari{"sda", "siaran", "siaran mortar"},
        CariSehari{"sda", "plesteran", "plesteran"},
        CariSehari{"sda", "cerucuk", "cerucuk"},
        CariSehari{"sda", "turap kayu", "turap kayu"},
        CariSehari{"sda", "sheet pile", "turap"},
        CariSehari{"sda", "sheet pile baja", "turap baja"},
        CariSehari{"sda", "geotekstil", "pasangan geotekstil"},
        CariSehari{"sda", "timbunan pasir", "timbunan pasir"},
        CariSehari{"sda", "pengerukan", "pengerukan sedimen"},
        CariSehari{"sda", "babad rumput", "pembabadan rumput"}));

// The replacement dialog opens searching the item's own description, which
// names where the work goes; the analysis the item uses comes first.
TEST(CariUraianButir, AnalisaButirItuTeratas) {
  // The note names a word no analysis uses ("kiri", "oprit").
  const std::tuple<const char*, const char*, const char*, std::string> kasus[] = {
      {"bm", "Pasangan batu dengan mortar saluran trapesium sisi kiri", "2.2.(1)",
       "Tidak ada AHSP yang memuat \"kiri\"; ditampilkan yang cocok dengan kata lainnya."},
      {"bm", "Galian struktur gorong-gorong kedalaman 0–2 m", "3.1.(4)", CATATAN_SEBAGIAN},
      {"bm", "Laston lapis aus (AC-WC) lantai jembatan dan oprit", "6.3.(4a1)",
       "Tidak ada AHSP yang memuat \"oprit\"; ditampilkan yang cocok dengan kata lainnya."},
      {"bm", "Beton fc' 25 MPa trotoar dan kereb jembatan", "7.1.(6a)", CATATAN_SEBAGIAN},
      {"sda", "Pas. batu belah dengan mortar PC-PP tipe N", "A.3.11.1a.3.a", CATATAN_SEBAGIAN},
  };
  for (const auto& [sektor, q, kode, catatan] : kasus) {
    Db db = uji::db_memori();
    ASSERT_FALSE(siapkan_skema(db));
    auto r = ahsp_cari(db, {{"sektor", sektor}, {"q", q}, {"batas", 3}, {"sumber", "pupr"}});
    ASSERT_TRUE(r.ok()) << r.pesan();
    ASSERT_FALSE((*r)["hasil"].empty()) << q;
    EXPECT_EQ((*r)["hasil"][0]["kode"], kode) << q;
    EXPECT_EQ((*r)["catatan"], catatan) << q;
  }
}

// A length is matched in whatever unit the library writes it, its analyses
// first; when none has it, the note names the length as it was typed.
TEST(CariUkuran, UkuranDalamSatuanApaPun) {
  const struct {
    const char* sektor;
    const char* q;
    const char* kode;  // the first hit
    json catatan;
  } kasus[] = {
      // 1,5 cm, its mortar type N the 1:4 the annex equates it with
      {"sda", "plester 1:4 15 mm", "A.1.02.3b.9", nullptr},
      {"ck", "plesteran tebal 20 mm", "11.3.7.23", nullptr},
      {"ck", "plesteran 1:4 tebal 1,5 cm", "3.7.4", nullptr},
      {"ck", "pagar sementara kayu tinggi 200 cm", "1.1.1.1", nullptr},
      {"bm", "galian struktur kedalaman 0 - 200 cm", "3.1.(4)", nullptr},
      {"sda", "plester 1:4 12 mm", "A.1.02.3b.19",
       "Tidak ada AHSP yang memuat \"12 mm\"; ditampilkan yang cocok dengan kata lainnya."},
      // the place left out, the length stays asked for; left out with the
      // place, it still ranks its analysis first
      {"ck", "plesteran 1:4 tebal 2,5 cm pada dinding", "11.3.7.34",
       "Tidak ada AHSP yang memuat \"pada dinding\"; ditampilkan yang cocok dengan kata lainnya."},
      // a place word right before the length is no part of it
      {"ck", "plesteran 1:4 pada dinding 2,5 cm", "11.3.7.34",
       "Tidak ada AHSP yang memuat \"pada dinding\"; ditampilkan yang cocok dengan kata lainnya."},
      {"ck", "plesteran 1:4 tebal 12 mm pada dinding", "3.7.4",
       "Tidak ada AHSP yang memuat \"tebal 12 mm pada dinding\"; ditampilkan yang cocok dengan kata lainnya."},
      // a template item's own text
      {"ck", "Pengukuran dan pemasangan bouwplank", "1.1.4.2",
       "Tidak ada AHSP yang memuat \"pengukuran\"; ditampilkan yang cocok dengan kata lainnya."},
  };
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  for (const auto& k : kasus) {
    auto r = ahsp_cari(db, {{"sektor", k.sektor}, {"q", k.q}, {"sumber", "pupr"}});
    ASSERT_TRUE(r.ok()) << r.pesan();
    ASSERT_FALSE((*r)["hasil"].empty()) << k.q;
    EXPECT_EQ((*r)["hasil"][0]["kode"], k.kode) << k.q;
    EXPECT_EQ((*r)["catatan"], k.catatan) << k.q;
  }
}

// "Pemasangan" lays anything, formwork too; "pasangan" is masonry, and the
// "3 Kali Pakai" of formwork is a count, not the stone of "batu kali".
TEST(CariUraianButir, PasanganBatuKaliBukanBekisting) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  const auto urutan = [&](const char* q) {
    auto r = ahsp_cari(db, {{"sektor", "ck"}, {"q", q}, {"batas", 60}});
    EXPECT_TRUE(r.ok()) << r.pesan();
    std::vector<std::string> uraian;
    if (r.ok())
      for (const json& h : (*r)["hasil"]) uraian.push_back(normalkan_uraian(h["uraian"].get<std::string>()));
    return uraian;
  };
  const auto pertama = [](const std::vector<std::string>& u, std::string_view kata) {
    return std::find_if(u.begin(), u.end(), [&](const std::string& x) { return x.find(kata) != std::string::npos; }) - u.begin();
  };
  const auto u = urutan("Pasangan batu kali saluran trapesium sisi kiri lantai jembatan");
  ASSERT_FALSE(u.empty());
  EXPECT_NE(u[0].find("pasangan batu"), std::string::npos) << u[0];
  EXPECT_LT(pertama(u, "batu belah"), pertama(u, "bekisting"));
  for (const auto& x : urutan("pasangan batu kali")) EXPECT_EQ(x.find("kali pakai"), std::string::npos) << x;
  // Asked as a count, the count is found.
  const auto b = urutan("bekisting kolom 3 kali pakai");
  ASSERT_FALSE(b.empty());
  EXPECT_NE(b[0].find("bekisting untuk kolom 3 kali pakai"), std::string::npos) << b[0];
}

// A use count is a whole number: "2 kali pakai" never finds the "10-12 kali
// pakai" of precast formwork.
TEST(CariUraianButir, HitunganPakaiAngkaUtuh) {
  const std::string q = "bekisting balok 2 kali pakai";
  const auto bukan_dua_kali = [](const std::string& uraian) {
    const std::string u = normalkan_uraian(uraian);
    return u.find("kali pakai") != std::string::npos && u.find(" 2 kali") == std::string::npos;
  };
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto r = ahsp_cari(db, {{"sektor", "ck"}, {"q", q}, {"batas", 60}});
  ASSERT_TRUE(r.ok()) << r.pesan();
  ASSERT_FALSE((*r)["hasil"].empty());
  // A hit of another count is at most a near miss (under a note), never all the words.
  if ((*r)["catatan"].is_null()) {
    for (const json& h : (*r)["hasil"]) EXPECT_FALSE(bukan_dua_kali(h["uraian"])) << h["kode"] << " " << h["uraian"];
  }
  // What it does find is formwork for beams.
  const std::string pertama = normalkan_uraian((*r)["hasil"][0]["uraian"].get<std::string>());
  EXPECT_NE(pertama.find("bekisting"), std::string::npos) << pertama;
  EXPECT_NE(pertama.find("balok"), std::string::npos) << pertama;
  EXPECT_EQ(pertama.find("pracetak"), std::string::npos) << pertama;
}

TEST(UsulanBawaan, BarisBoq) {
  const Pustaka* ck = pustaka_sektor("ck");
  ASSERT_NE(ck, nullptr);
  auto u = usulkan_ahsp(*ck, normalkan_uraian("Pasangan dinding bata merah 1 : 4"), "m2");
  ASSERT_FALSE(u.empty());
  EXPECT_NE(normalkan_uraian(u[0].uraian).find("bata merah"), std::string::npos) << u[0].uraian;
  EXPECT_NE(normalkan_uraian(u[0].uraian).find("r1t4"), std::string::npos) << u[0].uraian;
  EXPECT_GE(u[0].cocok, 60u);
}

}  // namespace
