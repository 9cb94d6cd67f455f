// SMKK cost plan: the default plan, the component lookup, storage and the
// lump-sum items in the estimate, through the dispatcher and the session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bantu.h"
#include "dasar/skema.h"
#include "dokumen/smkk.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

// ---------------------------------------------------------------- default plan

struct KasusJumlahBaris {
  const char* sektor;
  const char* risiko;
  bool bertingkat;
  std::size_t baris;
};

void PrintTo(const KasusJumlahBaris& k, std::ostream* os) {
  *os << k.sektor << " " << k.risiko << (k.bertingkat ? " bertingkat" : "");
}

class JumlahBarisSmkk : public ::testing::TestWithParam<KasusJumlahBaris> {};

TEST_P(JumlahBarisSmkk, MenurutSektorDanRisiko) {
  const auto k = GetParam();
  MasukanSmkk m;
  m.sektor = k.sektor;
  m.risiko = k.risiko;
  m.bertingkat = k.bertingkat;
  EXPECT_EQ(susun_baris_smkk_bawaan(m).size(), k.baris);
}

// The road and water plans grow by the same steps with the risk: seven lines at "sedang", one more
// at "besar". For buildings the storey flag adds three lines at "kecil", while "sedang" reaches 48
// without it, because lines for tall buildings may stay in the plan with volume 0.
INSTANTIATE_TEST_SUITE_P(
    Bawaan, JumlahBarisSmkk,
    ::testing::Values(KasusJumlahBaris{"bm", "kecil", false, 38}, KasusJumlahBaris{"bm", "sedang", false, 45},
                      KasusJumlahBaris{"bm", "besar", true, 46}, KasusJumlahBaris{"sda", "kecil", false, 40},
                      KasusJumlahBaris{"sda", "sedang", false, 47}, KasusJumlahBaris{"sda", "besar", false, 48},
                      KasusJumlahBaris{"ck", "kecil", false, 38}, KasusJumlahBaris{"ck", "kecil", true, 41},
                      KasusJumlahBaris{"ck", "sedang", false, 48}, KasusJumlahBaris{"ck", "besar", false, 49}));

// Finds a line by the start of its description, first match wins, so a test need not repeat the
// full wording. If none is found the failure is recorded and a static line with -1 values is
// returned, which keeps the reference valid. A found line is a reference into the vector passed
// in.
const BarisSmkk& baris_berawalan(const std::vector<BarisSmkk>& d, std::string_view awal) {
  for (const auto& b : d)
    if (b.uraian.rfind(awal, 0) == 0) return b;
  static const BarisSmkk kosong{"(tidak ada)", "", 0, -1, -1};
  ADD_FAILURE() << "tidak ada baris " << awal;
  return kosong;
}

TEST(SmkkBawaan, VolumeMengikutiJadwalDanPekerja) {
  MasukanSmkk m;
  m.sektor = "bm";
  m.minggu = 26;
  m.bulan = 7;
  m.pekerja = 130;
  // With 130 workers the identity cards stop at 25, then at 50, and cover everyone at "besar",
  // while helmets are held to 25 at "kecil" alone. Meetings and officers are 21 at each level:
  // they follow the 7 months and not the risk.
  for (auto [risiko, kip, apd] : {std::tuple{"kecil", 25.0, 25.0}, {"sedang", 50.0, 130.0}, {"besar", 130.0, 130.0}}) {
    m.risiko = risiko;
    auto d = susun_baris_smkk_bawaan(m);
    EXPECT_EQ(baris_berawalan(d, "Kartu identitas").volume, kip) << risiko;
    EXPECT_EQ(baris_berawalan(d, "Helm").volume, apd) << risiko;
    EXPECT_EQ(baris_berawalan(d, "Pertemuan keselamatan").volume, 21) << risiko;
    EXPECT_EQ(baris_berawalan(d, "Petugas keselamatan").volume, 3 * 7) << risiko;
  }
  m.minggu = 10;
  m.bulan = 3;
  // The plan is a temporary that lives to the end of this statement, which is long enough to read
  // the volume. Keeping the returned reference would leave it dangling.
  EXPECT_EQ(baris_berawalan(susun_baris_smkk_bawaan(m), "Pertemuan keselamatan").volume, 9);
}

TEST(SmkkBawaan, BangunanTidakBertingkatRisikoSedangBervolumeNol) {
  MasukanSmkk m;
  m.sektor = "ck";
  m.risiko = "sedang";
  auto d = susun_baris_smkk_bawaan(m);
  // The line stays in the plan with its price and volume 0, so it costs nothing until a volume is
  // entered. Setting the storey flag below gives it a volume of 40.
  EXPECT_EQ(baris_berawalan(d, "Jaring pengaman").volume, 0);
  EXPECT_EQ(baris_berawalan(d, "Jaring pengaman").harga, 35000);
  EXPECT_EQ(baris_berawalan(d, "Konsultasi ahli teknik bangunan gedung").volume, 8);
  m.bertingkat = true;
  m.pekerja = 33;
  d = susun_baris_smkk_bawaan(m);
  EXPECT_EQ(baris_berawalan(d, "Penunjang seluruh tubuh").volume, 4);
  EXPECT_EQ(baris_berawalan(d, "Jaring pengaman").volume, 40);
}

TEST(SmkkBawaan, HargaPerkiraanMengikutiIkk) {
  struct {
    // From 1000 up prices go to the nearest hundred, with the half going up: 1049.9 gives 1000 and
    // 1050 gives 1100. Smaller ones keep their units, as 575 shows. The factor is applied before
    // rounding: 10000 × 1.15 = 11500.
    double dasar, faktor, harga;
  } kasus[] = {{300000, 1.15, 345000}, {10000, 1.15, 11500}, {500, 1.15, 575},   {999.6, 1, 1000},
               {1049.9, 1, 1000},      {1050, 1, 1100},      {300000, 1, 300000}};
  for (const auto& k : kasus) EXPECT_EQ(harga_perkiraan(k.dasar, k.faktor), k.harga) << k.dasar << " × " << k.faktor;

  MasukanSmkk m;
  m.sektor = "bm";
  m.risiko = "sedang";
  m.faktor = 1.15;
  m.nilai = 2000000000;
  auto d = susun_baris_smkk_bawaan(m);
  // 0.002 × 2 000 000 000 = 4 000 000. Had the factor been applied as well, 4 600 000 would come
  // out.
  EXPECT_EQ(baris_berawalan(d, "Asuransi CAR").harga, 4000000);  // 0,2 % of the work value, not by IKK
  EXPECT_EQ(baris_berawalan(d, "Petugas keselamatan").harga, 3000000);
  EXPECT_EQ(baris_berawalan(d, "Pembuatan dokumen SMKK").harga, 345000);
}

// ---------------------------------------------------------------- component lookup

TEST(KelompokSmkk, NamaNamaLamaDanNomor) {
  // Results count from 0, so "3" gives 2. Case and blanks around the text do not matter, and a
  // number may have a leading zero or be followed by a point and a name. It must come first
  // ("Komponen 3" fails), carry no sign and lie between 1 and 9. The long row of digits checks
  // that a number too large for an integer is refused instead of wrapping round to a valid one.
  struct {
    const char* teks;
    std::optional<std::size_t> k;
  } kasus[] = {{"ASURANSI", 3},
               {"asuransi dan perizinan", 3},
               {" 3 ", 2},
               {"3. Alat", 2},
               {"07", 6},
               {"9", 8},
               {"Rambu-rambu yang diperlukan", 6},
               {"Komponen 3", std::nullopt},
               {"0", std::nullopt},
               {"10", std::nullopt},
               {"+3", std::nullopt},
               {"99999999999999999999999", std::nullopt}};
  for (const auto& k : kasus) EXPECT_EQ(kelompok_smkk(k.teks), k.k) << k.teks;
}

// ---------------------------------------------------------------- through the dispatcher

class OperasiSmkk : public ::testing::Test {
 protected:
  Db db = uji::db_memori();
  std::string pid;

  void SetUp() override { ASSERT_FALSE(siapkan_skema(db)); }

  // Stores the new id in pid, so a second call in the same test switches the helpers to the new
  // project. An empty sample name gives a project without work items. The location has a default
  // because it enters the prices through its IKK; a test that needs plain prices passes an empty
  // one.
  void proyek(const char* sektor, const char* contoh = "", const char* lokasi = "Kota Bandung") {
    auto h = jalankan_operasi(db, "proyek.buat",
                              {{"nama", "Rehabilitasi Jalan Ruas Cikampek"},
                               {"sektor", sektor},
                               {"lokasi", lokasi},
                               {"contoh", contoh}});
    ASSERT_TRUE(h.ok()) << h.pesan();
    pid = (*h)["id"];
  }
  HasilOperasi op(std::string_view nama, json args = json::object()) {
    // Set last, so it replaces a project id given in the arguments.
    args["proyek_id"] = pid;
    return jalankan_operasi(db, nama, args);
  }
  json ok(std::string_view nama, const json& args = json::object()) {
    auto h = op(nama, args);
    EXPECT_TRUE(h.ok()) << nama << " " << args.dump() << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  std::string pesan(std::string_view nama, const json& args = json::object()) {
    auto h = op(nama, args);
    EXPECT_FALSE(h.ok()) << nama << " " << args.dump() << " berhasil";
    return h.ok() ? std::string() : h.pesan();
  }
  std::string bagian_lain;
  // One section of other work worth 10 000 000.
  void item_sederhana() {
    // The id is kept for tests that move or insert an item outside the SMKK section.
    bagian_lain = ok("bagian.tambah", {{"nama", "Pekerjaan Persiapan"}})["id"];
    ok("item.tambah", {{"bagian_id", bagian_lain}, {"uraian", "Papan nama proyek"}, {"satuan", "ls"}, {"volume", 1},
                       {"hs_manual", 10000000}});
  }
  // Recalculates the estimate on each call and returns a copy of the section marked as SMKK, or
  // null when there is none. A copy taken before a save keeps the old items, and some tests
  // compare against it on purpose.
  json bagian_smkk() {
    auto rab = hitung_rab(db, pid);
    EXPECT_TRUE(rab.ok());
    if (!rab) return nullptr;
    for (const json& b : (*rab)["bagian"])
      if (b["smkk"] == true) return b;
    return nullptr;
  }
  // Joins the values of all rows and columns with one bar and no sign between rows: "0|B|1|D" is
  // two rows of two columns. NULL is written out, and a query without rows gives an empty string.
  std::string teks(const std::string& sql) {
    Kueri q(db, sql);
    std::string t;
    while (q.baris())
      for (int i = 0; i < q.kolom(); ++i) t += (t.empty() ? "" : "|") + (q.null(i) ? std::string("NULL") : q.teks(i));
    return t;
  }
};

// A road project without schedule or IKK at "kecil": W = M = 1, P = 10.
// By hand: documents 1 400 000, socialisation 3 930 000, protection 700 000 +
// 10 × 335 000, personnel 3 000 000, facilities 575 000, signs 2 750 000,
// activities 1 300 000: 15 755 000.
TEST_F(OperasiSmkk, BawaanTanpaJadwalDihitungTangan) {
  proyek("bm", "", "");
  json u = ok("smkk.bawaan");
  EXPECT_EQ(u["total"], 15755000.0);
  EXPECT_EQ(u["baris"].size(), 38u);
  EXPECT_EQ(u["risiko"], "kecil");
  EXPECT_EQ(u["minggu"], 1.0);
  EXPECT_EQ(u["bulan"], 1.0);
  // The schedule gives no peak, which is reported as 0, while the plan still reckons with 10
  // workers. Both figures are returned so that the screen can tell the real one from the assumed
  // one.
  EXPECT_EQ(u["pekerja_puncak"], 0.0);
  EXPECT_EQ(u["pekerja_dipakai"], 10.0);
  EXPECT_EQ(u["catatan"],
            "Volume mengikuti tabel acuan SE DJBK 47/2026 Lampiran III (risiko kecil), waktu 1 minggu (≈1 bulan), "
            "pekerja puncak 10 orang (jadwal belum ada; dipakai 10). Harga satuan perkiraan (IKK 100 × IKK lokasi); "
            "ganti dengan harga survei/SSH setempat.");
  double jumlah = 0;
  for (const json& b : u["baris"]) {
    // Adds the lines up again from volume and price, so the total is checked against the lines and
    // not just against a fixed figure.
    EXPECT_EQ(b["jumlah"], b["volume"].get<double>() * b["harga"].get<double>());
    jumlah += b["jumlah"].get<double>();
  }
  EXPECT_EQ(jumlah, 15755000.0);
  EXPECT_EQ(u["baris"][2]["volume"], 2.0);  // monthly reports: M + 1
  EXPECT_EQ(u["baris"][0]["kelompok"], "Penyiapan dokumen penerapan SMKK");
  EXPECT_EQ(u["baris"][0]["k"], 0);
}

TEST_F(OperasiSmkk, BawaanProyekContohSetiapRisiko) {
  for (auto [sektor, contoh] : {std::pair{"ck", "r1"}, {"bm", "bm-jbl"}, {"sda", "sda-saluran"}}) {
    proyek(sektor, contoh);
    double nilai = ok("smkk.baca")["nilai_pekerjaan"];
    ASSERT_GT(nilai, 0) << contoh;
    for (const char* risiko : {"kecil", "sedang", "besar"}) {
      // The storey flag is sent as text on purpose; the line count at the end of the loop depends
      // on its not being taken as true.
      json u = ok("smkk.bawaan", {{"risiko", risiko}, {"bertingkat", "true"}});
      EXPECT_EQ(u["risiko"], risiko);
      EXPECT_GT(u["total"].get<double>(), 0) << contoh << " " << risiko;
      bool car = false;
      for (const json& b : u["baris"]) {
        if (b["uraian"].get<std::string>().rfind("Asuransi CAR", 0) != 0) continue;
        car = true;
        // The expected price is worked out from the work value read before: 0.2 %, rounded to the
        // nearest hundred.
        EXPECT_EQ(b["harga"], std::round(0.002 * nilai / 100) * 100) << contoh;
      }
      // Checks both directions: the insurance line must be missing at "kecil" and present at the
      // two higher levels.
      EXPECT_EQ(car, std::string(risiko) != "kecil") << contoh;
      // A text is no JSON true: building lines 14-16 stay out at "kecil".
      if (std::string(sektor) == "ck" && std::string(risiko) == "kecil") {
        EXPECT_EQ(u["baris"].size(), 38u);
      }
    }
  }
}

TEST_F(OperasiSmkk, RisikoTidakSahDitolak) {
  proyek("bm");
  // The level must match exactly, in lower case and without blanks. An empty text is refused too,
  // unlike an absent field, for which the first test got "kecil". A number is turned away earlier
  // with a message about its type.
  for (const char* r : {"Kecil", " kecil", "", "tinggi"})
    EXPECT_EQ(pesan("smkk.bawaan", {{"risiko", r}}), "Tingkat risiko: kecil, sedang, atau besar.") << r;
  EXPECT_EQ(pesan("smkk.bawaan", {{"risiko", 3}}), "Nilai \"risiko\" harus berupa teks, bukan angka 3. Tidak ada yang diubah.");
}

// Component numbers count from 0 here. Volume and price are taken as JSON so that a test can send
// numbers, texts or values of a wrong type.
json baris(int k, const char* uraian, json volume, json harga) {
  return {{"k", k}, {"uraian", uraian}, {"satuan", "ls"}, {"volume", volume}, {"harga", harga}};
}

TEST_F(OperasiSmkk, SimpanTerapkanUbahLepas) {
  proyek("ck");
  item_sederhana();
  // The project length in weeks becomes the duration of the new SMKK items, checked further down
  // as "1|20".
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET waktu_minggu = 20 WHERE id = ?1", pid));
  // Numbers may come as text with dots between the thousands: 2 × 3 000 000 + 500 000 = 6 500 000.
  // The lines are sent with the later component first, while the items in the estimate come out in
  // component order.
  json r = ok("smkk.simpan", {{"baris", {baris(4, "Petugas K3", "2", "3.000.000"), baris(0, "Dokumen RKK", 1, 500000)}},
                              {"risiko", "sedang"},
                              {"terapkan", true}});
  // "baris" counts the stored lines and "pekerjaan" the items in the estimate, which holds one
  // item for each component in use and not one per line.
  EXPECT_EQ(r, (json{{"total", 6500000.0}, {"baris", 2}, {"pekerjaan", 2}}));
  json b = bagian_smkk();
  ASSERT_TRUE(b.is_object());
  EXPECT_EQ(b["nama"], "Biaya Penerapan SMKK");
  ASSERT_EQ(b["item"].size(), 2u);
  EXPECT_EQ(b["item"][0]["uraian"], "Penyiapan dokumen penerapan SMKK");
  EXPECT_EQ(b["item"][0]["jumlah"], 500000.0);  // no overhead and profit on the lump sum
  EXPECT_EQ(b["item"][1]["uraian"], "Personel keselamatan konstruksi");
  EXPECT_EQ(b["item"][1]["jumlah"], 6000000.0);
  // An item's position is -100 plus the component number: 0 gives -100 and 4 gives -96. The fixed
  // places keep component order however the lines were sent.
  EXPECT_EQ(teks("SELECT urut, jenis_biaya, satuan FROM item WHERE hs_manual IS NOT NULL AND bagian_id = '" +
                 b["id"].get<std::string>() + "' ORDER BY urut"),
            "-100.0|lumsum|ls|-96.0|lumsum|ls");

  json d = ok("smkk.baca");
  EXPECT_TRUE(d["aktif"]);
  EXPECT_EQ(d["risiko"], "sedang");
  EXPECT_EQ(d["total"], 6500000.0);
  EXPECT_EQ(d["komponen"][4]["jumlah"], 6000000.0);
  EXPECT_EQ(d["nilai_pekerjaan"], 10000000.0);  // the SMKK section is not work value
  // 6 500 000 of 10 000 000. If the SMKK items counted as work value, the base would grow with the
  // plan itself.
  EXPECT_EQ(d["persen"], 65.0);

  // New items run the whole project; a schedule the user gave an item survives the refresh.
  EXPECT_EQ(teks("SELECT mulai, durasi FROM item WHERE uraian = 'Personel keselamatan konstruksi'"), "1|20");
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET mulai = 3, durasi = 5 WHERE uraian = 'Penyiapan dokumen penerapan SMKK'"));

  // Component 5 emptied: its item goes, the other is brought up to date.
  r = ok("smkk.simpan", {{"baris", {baris(0, "Dokumen RKK", 2, 500000)}}, {"terapkan", true}});
  EXPECT_EQ(r["pekerjaan"], 1);
  b = bagian_smkk();
  ASSERT_EQ(b["item"].size(), 1u);
  EXPECT_EQ(b["item"][0]["jumlah"], 1000000.0);
  EXPECT_EQ(teks("SELECT mulai, durasi FROM item WHERE uraian = 'Penyiapan dokumen penerapan SMKK'"), "3|5");

  // Takes the plan out of the estimate but keeps its lines and risk level, so it can be applied
  // again later.
  EXPECT_EQ(ok("smkk.lepas"), json({{"ok", true}}));
  EXPECT_TRUE(bagian_smkk().is_null());
  d = ok("smkk.baca");
  EXPECT_FALSE(d["aktif"]);
  EXPECT_EQ(d["baris"].size(), 1u);  // the lines stay
  EXPECT_EQ(d["risiko"], "sedang");
}

TEST_F(OperasiSmkk, BagianSmkkLainDisebutAgarTidakTerhitungDuaKali) {
  proyek("sda");
  item_sederhana();
  const std::string lama = ok("bagian.tambah", {{"nama", "Pekerjaan Penerapan SMKK"}})["id"];
  ok("item.tambah", {{"bagian_id", lama}, {"uraian", "Alat pelindung diri"}, {"satuan", "ls"}, {"volume", 1},
                     {"hs_manual", 2500000}});
  ok("bagian.tambah", {{"nama", "Rambu SMKK (kosong)"}});  // no items: nothing counted twice
  // The older section is found by the SMKK in its name and reported with its amount and number of
  // items, so that the user can see that the cost may be in the estimate twice.
  const json harap = json::array({{{"nama", "Pekerjaan Penerapan SMKK"}, {"jumlah", 2500000.0}, {"pekerjaan", 1}}});
  EXPECT_EQ(ok("smkk.baca")["bagian_lain"], harap);
  // The plan's own section is never listed; the other one still is.
  ok("smkk.simpan", {{"baris", {baris(0, "Dokumen RKK", 1, 500000)}}, {"terapkan", true}});
  ASSERT_TRUE(bagian_smkk().is_object());
  EXPECT_EQ(ok("smkk.baca")["bagian_lain"], harap);
}

TEST_F(OperasiSmkk, SimpanTanpaTerapkanAtauKosongTidakMenyentuhRab) {
  proyek("bm");
  ok("smkk.simpan", {{"baris", {baris(1, "Induksi", 1, 250000)}}});  // absent counts as true
  ASSERT_TRUE(bagian_smkk().is_object());
  // An empty plan is stored but not applied: the item from the save before stays in the section,
  // although "terapkan" was left out and counts as true.
  EXPECT_EQ(ok("smkk.simpan", {{"baris", json::array()}}), (json{{"total", 0.0}, {"baris", 0}, {"pekerjaan", 0}}));
  EXPECT_EQ(bagian_smkk()["item"].size(), 1u);
  ok("smkk.simpan", {{"baris", {baris(1, "Induksi", 2, 250000)}}, {"terapkan", false}});
  // Still 1 × 250 000: the doubled volume went into the stored lines, not into the estimate.
  EXPECT_EQ(bagian_smkk()["item"][0]["jumlah"], 250000.0);
}

TEST_F(OperasiSmkk, UrutanTersimpanMenurutKomponen) {
  proyek("bm");
  // Lines are sorted by component and keep their sent order within one, so A stays before C. The
  // last line has no content and is dropped without an error instead of failing for its missing
  // description.
  ok("smkk.simpan", {{"baris",
                      {baris(3, "A", 1, 1), baris(1, "B", 1, 1), baris(3, "C", 1, 1), baris(2, "D", 1, 1),
                       json{{"uraian", ""}, {"volume", " "}, {"harga", nullptr}}}},
                     {"terapkan", false}});
  EXPECT_EQ(teks("SELECT urut, uraian FROM harga_rincian WHERE kode = 'SMKK' ORDER BY urut"), "0|B|1|D|2|A|3|C");
  // A group name that matches no component cannot come in through a save, so it is written
  // directly. Reading puts the line under the last component, index 8, and does not lose it.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE harga_rincian SET kelompok = 'entah' WHERE uraian = 'B'"));
  EXPECT_EQ(ok("smkk.baca")["baris"][0]["k"], 8);
}

TEST_F(OperasiSmkk, BarisKirimanDiperiksaSebelumDitulis) {
  proyek("bm");
  ok("smkk.simpan", {{"baris", {baris(0, "Lama", 1, 1)}}, {"terapkan", false}});
  // A volume of "0" is content, in contrast to a blank one, so this line is not dropped as empty
  // and has to have a description.
  const json kosong_nol = {{"uraian", " "}, {"volume", "0"}};
  struct {
    json baris;
    const char* pesan;
  } kasus[] = {
      {{baris(0, "X", 1, 1), kosong_nol}, "Baris 2: uraian kegiatan wajib diisi."},
      {{{{"k", 9}, {"uraian", "Helm"}, {"kelompok", "Komponen 3"}}}, "\"Helm\": pilih komponen SMKK (1–9)."},
      {{{{"k", -1}, {"uraian", "Helm"}}}, "\"Helm\": pilih komponen SMKK (1–9)."},
      {{baris(2, "Helm", "-2", 1)}, "\"Helm\": kuantitas harus angka tidak negatif."},
      {{baris(2, "Helm", true, 1)}, "\"Helm\": kuantitas harus angka tidak negatif."},
      {{baris(2, "Helm", 1, "dua")}, "\"Helm\": harga satuan harus angka tidak negatif."},
  };
  // Each plan is refused with the row number or the description of the faulty line; the check
  // after the loop shows that the line saved at the start is still the stored one.
  for (const auto& k : kasus) EXPECT_EQ(pesan("smkk.simpan", {{"baris", k.baris}}), k.pesan) << k.baris;
  // The risk-level failure comes after the lines were written and takes them back.
  EXPECT_EQ(pesan("smkk.simpan", {{"baris", {baris(0, "Baru", 1, 1)}}, {"risiko", "berat"}}),
            "Tingkat risiko: kecil, sedang, atau besar.");
  EXPECT_EQ(teks("SELECT uraian FROM harga_rincian WHERE kode = 'SMKK'"), "Lama");

  // The group name goes before the number: "ASURANSI dan perizinan" wins over k = 1, and "4"
  // rescues the line whose k = 9 is out of range. "1.250,5" is read with a decimal comma as
  // 1250.5, and the price left out becomes 0.
  ok("smkk.simpan", {{"baris",
                      {{{"k", 1.0}, {"kelompok", "ASURANSI dan perizinan"}, {"uraian", "CAR"}, {"volume", "1.250,5"}},
                       {{"k", 9}, {"kelompok", "4"}, {"uraian", "Premi"}, {"volume", 1}, {"harga", "2"}}}},
                     {"terapkan", false}});
  EXPECT_EQ(teks("SELECT kelompok, volume, harga FROM harga_rincian WHERE kode = 'SMKK' ORDER BY urut"),
            "Asuransi|1250.5|0.0|Asuransi|1.0|2.0");
}

TEST_F(OperasiSmkk, ItemDipindahTanganBukanMilikSmkkLagi) {
  proyek("bm");
  item_sederhana();
  ok("smkk.simpan", {{"baris", {baris(0, "Dokumen", 1, 100000)}}});
  json b = bagian_smkk();
  const std::string pindah = b["item"][0]["id"];
  // Moves the item out of the SMKK section, as a user might do by hand.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET bagian_id = ?1 WHERE id = ?2", bagian_lain, pindah));
  ok("smkk.simpan", {{"baris", {baris(0, "Dokumen", 2, 100000)}}});
  b = bagian_smkk();
  ASSERT_EQ(b["item"].size(), 1u);
  // The next save neither pulls the moved item back nor updates it: a new item is made in the
  // section, and the moved one keeps its price of 100 000.
  EXPECT_NE(b["item"][0]["id"], pindah);
  EXPECT_EQ(teks("SELECT hs_manual FROM item WHERE id = '" + pindah + "'"), "100000.0");

  // Deleting the section by hand: the next application builds a new one.
  ASSERT_FALSE(jalankan_sql(db, "DELETE FROM bagian WHERE id = ?1", b["id"].get<std::string>()));
  // The plan counts as active only while its section exists, so deleting the section by hand is
  // enough to end it.
  EXPECT_FALSE(ok("smkk.baca")["aktif"]);
  ok("smkk.simpan", {{"baris", {baris(0, "Dokumen", 2, 100000)}}});
  EXPECT_NE(bagian_smkk()["id"], b["id"]);
}

TEST_F(OperasiSmkk, BentukLamaDigantiSaatDiterapkan) {
  proyek("bm");
  item_sederhana();
  // The old form is a single lump-sum item with the code "SMKK" in an ordinary section. It is
  // inserted directly, beside 10 000 000 of normal work.
  ASSERT_FALSE(jalankan_sql(db,
                            "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, "
                            "hs_manual, dibuat, diubah) VALUES ('lama', ?1, ?2, 9, 'SMKK', 'SMKK', 'ls', 1, 5e6, '0', '0')",
                            pid, bagian_lain));
  json d = ok("smkk.baca");
  EXPECT_TRUE(d["bentuk_lama"]);
  EXPECT_EQ(d["nilai_pekerjaan"], 10000000.0);  // the old-form item is no work value
  // Applying the new plan removes the old item in the same step; otherwise the SMKK cost would be
  // in the estimate twice.
  ok("smkk.simpan", {{"baris", {baris(0, "Dokumen", 1, 100000)}}});
  EXPECT_FALSE(ok("smkk.baca")["bentuk_lama"]);
  EXPECT_EQ(teks("SELECT count(*) FROM item WHERE id = 'lama'"), "0");
}

TEST_F(OperasiSmkk, DataCetak) {
  proyek("bm");
  // Having no plan is no error: the call succeeds and carries a JSON null.
  EXPECT_TRUE(data_cetak_smkk(db, pid)->is_null());
  ok("smkk.simpan", {{"baris", {baris(2, "Helm", 2, 0), baris(2, "Rompi", 0, 60000), baris(6, "Rambu", 3, 100000)}},
                     {"terapkan", false}});
  EXPECT_TRUE(data_cetak_smkk(db, pid)->is_null());  // stored, not in the estimate
  // The helmet line costs 2 × 0 and is still printed, because its volume is not zero; the vest
  // line with volume 0 is left out. Signs give 3 × 100 000, the whole total. Components without
  // lines still appear, with an empty array.
  ok("smkk.simpan", {{"baris", {baris(2, "Helm", 2, 0), baris(2, "Rompi", 0, 60000), baris(6, "Rambu", 3, 100000)}}});
  json c = *data_cetak_smkk(db, pid);
  EXPECT_EQ(c["total"], 300000.0);
  EXPECT_EQ(c["risiko"], "kecil");
  ASSERT_EQ(c["komponen"].size(), 9u);
  EXPECT_EQ(c["komponen"][2]["baris"].size(), 1u);  // volume 0 is not listed
  EXPECT_EQ(c["komponen"][2]["jumlah"], 0.0);
  EXPECT_EQ(c["komponen"][0]["baris"], json::array());
}

// ---------------------------------------------------------------- undo through the session

TEST(SesiSmkk, TerapkanLaluUrungkan) {
  // Has to be declared before the session, so that the folder is removed after the session has
  // ended.
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  ASSERT_TRUE(uji::panggil(*k, "berkas.baru", {{"nama", "Gedung Kantor Kecamatan"}, {"paksa", true}}).is_object());
  // Recalculates through the session, so it shows the estimate as it stands after an undo. It
  // returns the section's amount, or null when the estimate has no SMKK section.
  auto rab_smkk = [&]() {
    json rab = uji::panggil(*k, "proyek.hitung");
    for (const json& b : rab["bagian"])
      if (b["smkk"] == true) return b["jumlah"];
    return json(nullptr);
  };
  json r = uji::panggil(*k, "smkk.simpan",
                        {{"baris", {baris(0, "Dokumen RKK", 1, 300000)}}, {"terapkan", true}});
  EXPECT_EQ(r["pekerjaan"], 1);
  // A second save is an undo step of its own: going back leads from 3 × 300 000 to the first
  // save's 300 000, not to an estimate without the section.
  uji::panggil(*k, "smkk.simpan", {{"baris", {baris(0, "Dokumen RKK", 3, 300000)}}, {"terapkan", true}});
  EXPECT_EQ(rab_smkk(), 900000.0);
  uji::panggil(*k, "urungkan");
  EXPECT_EQ(rab_smkk(), 300000.0);
  uji::panggil(*k, "smkk.lepas");
  EXPECT_TRUE(rab_smkk().is_null());
  // Undoing the removal brings the section back together with its items, so the amount is the same
  // as before.
  uji::panggil(*k, "urungkan");
  EXPECT_EQ(rab_smkk(), 300000.0);
}

}  // namespace
