#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "bantu.h"
#include "sesi/operasi.h"
#include "berkas/proyek_op.h"
#include "pustaka/pustaka.h"
#include "pustaka/harga_acuan.h"
#include "rab/rab.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

class ProyekDariContoh : public ::testing::Test {
 protected:
  Db db = uji::db_memori();
  void SetUp() override { ASSERT_FALSE(siapkan_skema(db)); }

  std::string buat(const std::string& sektor, const std::string& contoh) {
    auto h = jalankan_operasi(db, "proyek.buat",
                              {{"nama", "Contoh"}, {"sektor", sektor}, {"lokasi", "Kota Bandung"}, {"contoh", contoh}});
    EXPECT_TRUE(h.ok()) << contoh << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? (*h)["id"].get<std::string>() : std::string();
  }
  int64_t angka(const char* sql) {
    Kueri q(db, sql);
    EXPECT_TRUE(q.baris()) << sql;
    return q.bulat(0);
  }
  std::optional<std::string> teks(const char* sql) {
    Kueri q(db, sql);
    if (!q.baris()) return std::nullopt;
    return q.teks_opt(0);
  }
};

json contoh_info(const std::string& id) {
  auto h = jalankan_operasi(uji::db_memori(), "info", json::object());
  EXPECT_TRUE(h.ok());
  for (const json& c : (*h)["contoh"])
    if (c["id"] == id) return c;
  return json();
}

TEST_F(ProyekDariContoh, InfoMenghitungButirSepertiYangDibuat) {
  auto h = jalankan_operasi(db, "info", json::object());
  ASSERT_TRUE(h.ok());
  const json& daftar = (*h)["contoh"];
  ASSERT_FALSE(daftar.empty());
  EXPECT_EQ(daftar[0]["id"], "r1");
  EXPECT_EQ(daftar[0]["keterangan"], "");
  EXPECT_FALSE(daftar[0]["nama"].get<std::string>().empty());

  buat("ck", "r1");
  EXPECT_EQ(daftar[0]["item"].get<int64_t>(), angka("SELECT count(*) FROM item"));
  EXPECT_GT(angka("SELECT count(*) FROM item"), 0);
}

TEST_F(ProyekDariContoh, SetiapButirBeranalisaDanBerharga) {
  std::string id = buat("ck", "r1");
  EXPECT_EQ(angka("SELECT count(*) FROM item WHERE ahsp_kode IS NULL"), 0);
  EXPECT_EQ(angka("SELECT count(*) FROM item i WHERE NOT EXISTS (SELECT 1 FROM ahsp a WHERE a.kode = i.ahsp_kode)"),
            0);
  EXPECT_EQ(angka("SELECT count(*) FROM ahsp_komp k WHERE NOT EXISTS "
                  "(SELECT 1 FROM harga h WHERE h.proyek_id = k.proyek_id AND h.kode = k.kode)"),
            0);
  // Sections and items keep the template's order.
  EXPECT_EQ(angka("SELECT count(*) FROM bagian WHERE urut <> CAST(urut AS INTEGER)"), 0);
  EXPECT_EQ(teks("SELECT nama FROM bagian ORDER BY urut LIMIT 1"), "Pekerjaan Persiapan");
  // A building-works template brings its contract time (120 days) and
  // leaves the request's other settings.
  EXPECT_EQ(angka("SELECT oh FROM proyek"), 10);
  EXPECT_EQ(teks("SELECT waktu_minggu FROM proyek"), "18");
  EXPECT_EQ(angka("SELECT count(*) FROM meta WHERE k IN ('jadwal.maks_regu', 'proyek.jalan')"), 0);
  EXPECT_EQ(contoh_info("r1")["item"].get<int64_t>(), angka("SELECT count(*) FROM item"));
}

TEST_F(ProyekDariContoh, SdaBendungMembawaPengaturannya) {
  buat("sda", "sda-bendung");
  EXPECT_EQ(angka("SELECT oh FROM proyek"), 15);
  EXPECT_EQ(angka("SELECT waktu_minggu FROM proyek"), 35);
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'jadwal.maks_regu'"), "50");
  EXPECT_EQ(angka("SELECT count(*) FROM meta WHERE k = 'proyek.jalan'"), 0);
  // Free items carry their typed price and cost kind.
  EXPECT_GT(angka("SELECT count(*) FROM item WHERE ahsp_kode IS NULL AND jenis_biaya = 'lumsum' AND hs_manual > 0"), 0);
  EXPECT_EQ(angka("SELECT count(*) FROM item WHERE ahsp_kode IS NULL AND hs_manual IS NULL"), 0);
  EXPECT_EQ(contoh_info("sda-bendung")["item"].get<int64_t>(), angka("SELECT count(*) FROM item"));
}

TEST_F(ProyekDariContoh, BinaMargaMenyimpanHariKalender) {
  buat("bm", "bm-jbl");
  EXPECT_EQ(angka("SELECT waktu_minggu FROM proyek"), 26);
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'proyek.jalan'"), R"({"hari_kalender":180.0})");
  EXPECT_EQ(angka("SELECT count(*) FROM meta WHERE k = 'jadwal.maks_regu'"), 0);
  EXPECT_EQ(angka("SELECT oh FROM proyek"), 10);
}

TEST_F(ProyekDariContoh, KodeDiLuarPustakaSektorMembatalkanSemuanya) {
  // Road-works codes are not in the building-works library.
  auto h = jalankan_operasi(db, "proyek.buat", {{"nama", "Salah sektor"}, {"sektor", "ck"}, {"contoh", "bm-jbl"}});
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.pesan().rfind("Kode AHSP ", 0), 0u) << h.pesan();
  EXPECT_NE(h.pesan().find(" tidak ada di pustaka " + versi_pustaka_sektor("ck").value_or("?") + "."), std::string::npos)
      << h.pesan();
  for (const char* t : {"proyek", "bagian", "item", "ahsp", "harga", "meta WHERE k LIKE 'proyek.%'"})
    EXPECT_EQ(angka(("SELECT count(*) FROM " + std::string(t)).c_str()), 0) << t;
}

// What a water-works template item says of its own price in the Annex IV
// example: an item priced outside this band of the example must say why,
// with both figures.
constexpr double BATAS_BEDA_A5 = 0.01;
constexpr std::string_view CATATAN_BEDA_A5 = "Beda harga dengan contoh A.5:";

// A price as the notes write it: "12.807,85", "79.350" (no ",00").
std::string teks_rupiah(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", x);
  std::string t(buf);
  const std::size_t titik = t.find('.');
  std::string bulat = t.substr(0, titik), sen = t.substr(titik + 1), hasil;
  for (std::size_t i = 0; i < bulat.size(); ++i) {
    if (i > 0 && (bulat.size() - i) % 3 == 0) hasil += '.';
    hasil += bulat[i];
  }
  return sen == "00" ? hasil : hasil + "," + sen;
}

// The figure a template's description states after "jumlahnya Rp ", as a number.
double jumlah_di_keterangan(const std::string& ket) {
  constexpr std::string_view AWAL = "jumlahnya Rp ";
  const std::size_t i = ket.find(AWAL);
  if (i == std::string::npos) return -1;
  std::string angka;
  for (std::size_t j = i + AWAL.size(); j < ket.size() && (std::isdigit(static_cast<unsigned char>(ket[j])) || ket[j] == '.'); ++j)
    if (ket[j] != '.') angka += ket[j];
  return angka.empty() ? -1 : std::stod(angka);
}

// A project made from the template at Kota Bandung, where the A.4 prices
// apply unchanged: each analysis item's unit price against the example's,
// and the template's total against the one its description states.
TEST(ContohSda, HargaSatuanDiKotaBandungDekatContohA5AtauBerCatatan) {
  for (const ContohProyek& c : muat_contoh_proyek()) {
    if (c.sektor != "sda") continue;
    Db db = uji::db_memori();
    ASSERT_FALSE(siapkan_skema(db));
    auto b = jalankan_operasi(db, "proyek.buat",
                              {{"nama", c.n}, {"sektor", "sda"}, {"lokasi", "Kota Bandung"}, {"contoh", c.kunci}});
    ASSERT_TRUE(b.ok()) << c.kunci << ": " << b.pesan();
    auto rab = jalankan_operasi(db, "proyek.hitung", {{"id", (*b)["id"]}});
    ASSERT_TRUE(rab.ok()) << rab.pesan();
    EXPECT_EQ(jumlah_di_keterangan(c.ket), (*rab)["sub"].get<double>())
        << c.kunci << ": Rp " << teks_rupiah((*rab)["sub"].get<double>()) << " terhadap " << c.ket;
    EXPECT_NE(c.ket.find("contoh A.5 Rp " + teks_rupiah(*c.total_a5)), std::string::npos) << c.kunci;
    ASSERT_EQ((*rab)["bagian"].size(), c.bag.size()) << c.kunci;
    for (std::size_t i = 0; i < c.bag.size(); ++i) {
      const json& item = (*rab)["bagian"][i]["item"];
      ASSERT_EQ(item.size(), c.bag[i].item.size()) << c.kunci << " " << c.bag[i].nama;
      for (std::size_t j = 0; j < item.size(); ++j) {
        const ItemContoh& t = c.bag[i].item[j];
        ASSERT_TRUE(t.a5) << c.kunci << " " << t.uraian.value_or("");
        const double hs = item[j].value("hs", 0.0), contoh = t.a5->second;
        const std::string apa = c.kunci + " " + (t.kode.empty() ? "(bebas)" : t.kode) + " " + t.uraian.value_or("");
        // Every item carries a price at the A.4 place: no component is left at Rp 0 alone.
        EXPECT_GT(hs, 0) << apa;
        const bool dekat = std::fabs(hs - contoh) <= BATAS_BEDA_A5 * contoh;
        const std::string cat = t.cat.value_or("");
        // A note of a difference that no longer exists would mislead as much as a missing one.
        EXPECT_NE(dekat, cat.find(CATATAN_BEDA_A5) != std::string::npos)
            << apa << ": " << hs << " terhadap contoh " << contoh;
        if (dekat) continue;
        EXPECT_NE(cat.find(teks_rupiah(hs) + " di Kota Bandung, contoh " + teks_rupiah(contoh)), std::string::npos)
            << apa << ": catatan tanpa kedua angka " << teks_rupiah(hs) << " dan " << teks_rupiah(contoh) << ": " << cat;
      }
    }
  }
}

// Outside Kota Bandung a template's notes reach the project where the
// estimator reads them: a fixed example price says how it was scaled to the
// place and why the item has it, an analysis item's note joins the note of
// its analysis after the library's own.
TEST(ContohSda, CatatanContohSampaiKeProyekDiLokasiLain) {
  const std::string lokasi = "Kota Jayapura";
  ASSERT_TRUE(cari_ikk(lokasi));
  const double rasio = *cari_ikk(lokasi) / *cari_ikk(LOKASI_DASAR_A4);
  auto c = cari_contoh_proyek("sda-bendung");
  ASSERT_TRUE(c.ok());
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto b = jalankan_operasi(db, "proyek.buat", {{"nama", "Bendung"}, {"sektor", "sda"}, {"lokasi", lokasi}, {"contoh", "sda-bendung"}});
  ASSERT_TRUE(b.ok()) << b.pesan();
  Kueri bebas(db,
              "SELECT i.uraian, i.hs_manual, i.id FROM item i JOIN bagian b ON b.id = i.bagian_id "
              "WHERE i.ahsp_kode IS NULL ORDER BY b.urut, i.urut");
  const auto asal_harga = [&](const std::string& id) {
    auto r = jalankan_operasi(db, "item.asal_harga", {{"id", id}});
    EXPECT_TRUE(r.ok()) << r.pesan();
    return r.ok() ? (*r)["alasan"] : json();
  };
  int dicek = 0, analisa = 0;
  for (const BagianContoh& bag : (*c)->bag)
    for (const ItemContoh& i : bag.item) {
      if (!i.kode.empty()) {
        if (!i.cat) continue;
        auto r = jalankan_operasi(db, "ahsp.rinci", {{"proyek_id", (*b)["id"]}, {"kode", i.kode}});
        ASSERT_TRUE(r.ok()) << i.kode << ": " << r.pesan();
        const std::string catatan = (*r)["catatan"].get<std::string>();
        const AhspPustaka* a = cari_ahsp_pustaka(*pustaka_sektor("sda"), i.kode);
        ASSERT_NE(a, nullptr) << i.kode;
        EXPECT_EQ(catatan.rfind(a->catatan, 0), 0u) << i.kode << ": " << catatan;
        EXPECT_NE(catatan.find(*i.cat), std::string::npos) << i.kode << ": " << catatan;
        ++analisa;
        continue;
      }
      ASSERT_TRUE(bebas.baris()) << i.uraian.value_or("");
      const std::string uraian = bebas.teks(0);
      EXPECT_EQ(uraian, *i.uraian + " (harga contoh A.5 Kota Bandung × IKK lokasi ÷ 119,75)");
      EXPECT_EQ(uraian.find("Lampiran IV A.5, Kota Bandung"), std::string::npos) << uraian;
      EXPECT_EQ(bebas.angka(1), bulat_sen(*i.harga * rasio)) << uraian;
      EXPECT_EQ(asal_harga(bebas.teks(2)), i.cat ? json(*i.cat) : json()) << uraian;
      ++dicek;
    }
  EXPECT_FALSE(bebas.baris());
  EXPECT_GT(dicek, 0);
  EXPECT_GT(analisa, 0);
  // An analysis item has no such reason; an unknown item is refused.
  Kueri ber_ahsp(db, "SELECT id FROM item WHERE ahsp_kode IS NOT NULL LIMIT 1");
  ASSERT_TRUE(ber_ahsp.baris());
  EXPECT_EQ(asal_harga(ber_ahsp.teks(0)), json());
  EXPECT_EQ(jalankan_operasi(db, "item.asal_harga", {{"id", "tidak-ada"}}).pesan(), "Pekerjaan tidak ditemukan.");
}

// A project made from a template in Kota Bandung on a fresh database.
HasilOperasi proyek_dari_contoh(const Db& db, const ContohProyek& c) {
  EXPECT_FALSE(siapkan_skema(db)) << c.kunci;
  return jalankan_operasi(db, "proyek.buat",
                          {{"nama", c.n}, {"sektor", c.sektor}, {"lokasi", "Kota Bandung"}, {"contoh", c.kunci}});
}

// A template's first schedule, with its own crews, fits its contract time:
// an estimator should not have to type dozens of crews per task to see a
// plausible plan.
TEST(ContohProyekJadwal, JadwalPertamaDekatWaktuKontrak) {
  constexpr double BATAS_KALI = 1.5;
  for (const ContohProyek& c : muat_contoh_proyek()) {
    if (!c.kt || !pustaka_sektor(c.sektor)) continue;
    Db db = uji::db_memori();
    auto b = proyek_dari_contoh(db, c);
    ASSERT_TRUE(b.ok()) << c.kunci << ": " << b.pesan();
    auto j = jalankan_operasi(db, "jadwal.hitung", {{"proyek_id", (*b)["id"]}});
    ASSERT_TRUE(j.ok()) << c.kunci << ": " << j.pesan();
    const double kontrak = std::ceil(*c.kt / 7.0), minggu = (*j)["minggu"].get<double>();
    EXPECT_LE(minggu, BATAS_KALI * kontrak) << c.kunci << ": " << minggu << " minggu, kontrak " << kontrak;
    EXPECT_GE(minggu * BATAS_KALI, kontrak) << c.kunci << ": " << minggu << " minggu, kontrak " << kontrak;
  }
}

// A fresh road project shows no division warning: every pay item of a road
// template sits in the section of its own division.
TEST(ContohJalan, SetiapButirDiBagianDivisinya) {
  int diperiksa = 0;
  for (const ContohProyek& c : muat_contoh_proyek()) {
    if (c.sektor != "bm" || !pustaka_sektor(c.sektor)) continue;
    Db db = uji::db_memori();
    auto b = proyek_dari_contoh(db, c);
    ASSERT_TRUE(b.ok()) << c.kunci << ": " << b.pesan();
    auto h = jalankan_operasi(db, "rab.periksa_divisi", {{"proyek_id", (*b)["id"]}});
    ASSERT_TRUE(h.ok()) << c.kunci << ": " << h.pesan();
    EXPECT_EQ((*h)["salah"], json::array()) << c.kunci;
    EXPECT_GT((*h)["diperiksa"].get<int64_t>(), 0) << c.kunci;
    ++diperiksa;
  }
  if (!pustaka_sektor("bm")) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  EXPECT_EQ(diperiksa, 9);
}

struct HargaDiLokasi {
  std::map<std::string, double> komponen;  // price row per component code
  std::vector<double> bebas;                // free items' prices, in template order
  std::vector<std::string> nol;             // items whose unit price is not above zero
};

// A project made from the template at a place: its price rows, every
// analysis line with a price above zero, and its free items' prices.
HargaDiLokasi buat_di_lokasi(const ContohProyek& c, const std::string& lokasi) {
  HargaDiLokasi hasil;
  Db db = uji::db_memori();
  EXPECT_FALSE(siapkan_skema(db));
  auto b = jalankan_operasi(db, "proyek.buat",
                            {{"nama", c.n}, {"sektor", c.sektor}, {"lokasi", lokasi}, {"contoh", c.kunci}});
  EXPECT_TRUE(b.ok()) << c.kunci << " " << lokasi << ": " << (b.ok() ? "" : b.pesan());
  if (!b.ok()) return hasil;
  Kueri kosong(db,
               "SELECT k.ahsp_kode, k.kode FROM ahsp_komp k LEFT JOIN harga h ON h.proyek_id = k.proyek_id "
               "AND h.kode = k.kode WHERE h.harga IS NULL OR NOT h.harga > 0 ORDER BY k.ahsp_kode, k.urut");
  while (kosong.baris())
    ADD_FAILURE() << c.kunci << " " << lokasi << ": " << kosong.teks(0) << " baris " << kosong.teks(1)
                  << " tanpa harga";
  Kueri harga(db, "SELECT kode, harga FROM harga");
  while (harga.baris()) hasil.komponen[harga.teks(0)] = harga.angka(1);
  Kueri bebas(db,
              "SELECT i.hs_manual FROM item i JOIN bagian b ON b.id = i.bagian_id WHERE i.ahsp_kode IS NULL "
              "ORDER BY b.urut, i.urut");
  while (bebas.baris()) hasil.bebas.push_back(bebas.angka(0));
  auto rab = jalankan_operasi(db, "proyek.hitung", {{"id", (*b)["id"]}});
  EXPECT_TRUE(rab.ok()) << c.kunci << " " << lokasi << ": " << (rab.ok() ? "" : rab.pesan());
  if (!rab.ok()) return hasil;
  for (const json& bag : (*rab)["bagian"])
    for (const json& i : bag["item"])
      if (!(i["hs"].is_number() && i["hs"].get<double>() > 0))
        hasil.nol.push_back(i["kode"].dump() + " " + i["uraian"].get<std::string>());
  return hasil;
}

// Every line of every template is priced at two places of different IKK,
// and every price of the template, its fixed example prices included,
// moves with the place's IKK.
TEST(ContohBerharga, SetiapButirBerhargaDanBergerakDenganIkk) {
  const std::string bandung(LOKASI_DASAR_A4), kupang = "Kab. Kupang";
  const double ikk_bandung = *cari_ikk(bandung), ikk_kupang = *cari_ikk(kupang);
  ASSERT_NE(ikk_bandung, ikk_kupang);
  const double rasio = ikk_kupang / ikk_bandung;
  // Both prices are rounded to the hundred (or the rupiah below 1.000).
  const auto toleransi = [&](double h) { return h < 1000 ? 1 + rasio : 50 * (1 + rasio) + 1; };
  int diperiksa = 0;
  for (const ContohProyek& c : muat_contoh_proyek()) {
    if (!pustaka_sektor(c.sektor)) continue;
    const HargaDiLokasi a = buat_di_lokasi(c, bandung), b = buat_di_lokasi(c, kupang);
    for (const auto& [kode, h] : a.komponen) {
      ASSERT_TRUE(b.komponen.contains(kode)) << c.kunci << " " << kode;
      EXPECT_NEAR(b.komponen.at(kode), h * rasio, toleransi(h)) << c.kunci << " " << kode;
    }
    std::vector<double> tetap;
    for (const BagianContoh& bag : c.bag)
      for (const ItemContoh& i : bag.item)
        if (i.kode.empty()) tetap.push_back(i.harga.value_or(0));
    ASSERT_EQ(a.bebas.size(), tetap.size()) << c.kunci;
    ASSERT_EQ(b.bebas.size(), tetap.size()) << c.kunci;
    for (std::size_t i = 0; i < tetap.size(); ++i) {
      EXPECT_GT(tetap[i], 0) << c.kunci << " butir bebas " << i;
      EXPECT_EQ(a.bebas[i], bulat_sen(tetap[i])) << c.kunci << " butir bebas " << i;
      EXPECT_EQ(b.bebas[i], bulat_sen(tetap[i] * ikk_kupang / ikk_bandung)) << c.kunci << " butir bebas " << i;
    }
    ++diperiksa;
  }
  EXPECT_GT(diperiksa, 0);
}

// A road template opens priced at any place: no pay item at Rp 0 (no lump
// sum waiting for a breakdown no source prints), at two places far apart.
TEST(ContohJalan, TiapButirBerhargaDiDuaLokasi) {
  int diperiksa = 0;
  for (const ContohProyek& c : muat_contoh_proyek()) {
    if (c.sektor != "bm" || !pustaka_sektor(c.sektor)) continue;
    for (const std::string lokasi : {"Kota Palu", "Kab. Aceh Barat"}) {
      const HargaDiLokasi h = buat_di_lokasi(c, lokasi);
      EXPECT_EQ(h.nol, std::vector<std::string>()) << c.kunci << " " << lokasi;
    }
    ++diperiksa;
  }
  if (!pustaka_sektor("bm")) GTEST_SKIP() << "pustaka jalan belum ada di dalam bangunan";
  EXPECT_EQ(diperiksa, 9);
}

TEST(CariContohProyek, KunciPersis) {
  auto r1 = cari_contoh_proyek("r1");
  ASSERT_TRUE(r1.ok());
  EXPECT_EQ((*r1)->kunci, "r1");
  EXPECT_EQ(cari_contoh_proyek("R1").pesan(), "Contoh proyek tidak ditemukan.");
  EXPECT_EQ(cari_contoh_proyek("").pesan(), "Contoh proyek tidak ditemukan.");
}

}  // namespace
