// A revision saved under the earlier rounding: compared by its own rule, so
// that only what the user changed reads as a change, and the opening says
// once how far the rule moved the total.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bantu.h"
#include "dasar/skema.h"
#include "rab/rab.h"
#include "revisi/aturan.h"
#include "revisi/revisi.h"
#include "dasar/lib.h"
#include "sesi/operasi.h"

namespace {

using inti::json;

// Two own analyses with coefficients of more than six decimals and prices in
// cents, and a free item: amounts the earlier rule left unrounded.
constexpr const char* ISI_ANALISA = R"sql(
INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah, kustom) SELECT id, column1, column2, column3,
  column4, column5, '', 1 FROM proyek, (VALUES ('KT.01', 'Pekerja', 'OH', 'A', 118250),
  ('KT.02', 'Tukang batu', 'OH', 'A', 142375), ('KT.03', 'Semen Portland', 'kg', 'B', 1733.5),
  ('KT.04', 'Pasir pasang', 'm3', 'B', 287650), ('KT.05', 'Bata merah', 'bh', 'B', 887.25));
INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) SELECT id, column1, column2, 'm2', 'proyek' FROM proyek,
  (VALUES ('AS.001', 'Pasangan bata merah 1/2 batu 1:4'), ('AS.002', 'Plesteran 1:4 tebal 15 mm'));
INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) SELECT id, column1, column2, column3, column4 FROM proyek,
  (VALUES ('AS.001', 0, 'KT.01', 0.3), ('AS.001', 1, 'KT.02', 0.1), ('AS.001', 2, 'KT.03', 11.5),
  ('AS.001', 3, 'KT.04', 0.043), ('AS.001', 4, 'KT.05', 70.0206), ('AS.002', 0, 'KT.01', 0.3),
  ('AS.002', 1, 'KT.02', 0.15), ('AS.002', 2, 'KT.03', 6.2444444444), ('AS.002', 3, 'KT.04', 0.0244444444));
)sql";

// The earlier rule, written out here as it stood: D the plain sum of
// coefficient × price, unit price (1 + oh%) × D, amount volume × unit price,
// VAT on the plain sum, only the total rounded (to thousands).
double hs_lama(const inti::Db& db, const json& kode, double oh) {
  if (!kode.is_string()) return 0;
  inti::Kueri q(db,
                "SELECT k.koef, h.harga FROM ahsp_komp k JOIN harga h ON h.proyek_id = k.proyek_id AND h.kode = k.kode "
                "WHERE k.ahsp_kode = ?1 ORDER BY k.urut");
  q.ikat(1, kode.get<std::string>());
  double d = 0;
  while (q.baris()) d += q.angka(0) * q.angka(1);
  return (oh / 100 + 1) * d;
}

// Today's snapshot of the estimate with every figure as the earlier rule had it.
json cuplikan_aturan_lama(const inti::Db& db, const std::string& pid) {
  auto c = inti::buat_cuplikan_rab(db, pid);
  EXPECT_TRUE(c.ok()) << c.pesan();
  json s = *c;
  double sub = 0;
  for (json& b : s["bagian"]) b["jumlah"] = 0.0;
  for (json& i : s["item"]) {
    if (i["kode"].is_string()) i["hs"] = hs_lama(db, i["kode"], 10);
    i["jumlah"] = i["volume"].get<double>() * i["hs"].get<double>();
    sub += i["jumlah"].get<double>();
    for (json& b : s["bagian"])
      if (b["id"] == i["bagian_id"]) b["jumlah"] = b["jumlah"].get<double>() + i["jumlah"].get<double>();
  }
  s["sub"] = sub;
  s["ppn"] = sub * 11 / 100;
  s["total"] = sub + s["ppn"].get<double>();
  s["dibulatkan"] = std::round(s["total"].get<double>() / 1000) * 1000;
  return s;
}

// The walls and a free item of the fixture, through the operations.
void isi_proyek(const inti::Db& db, const std::string& pid) {
  uji::exec(db, ISI_ANALISA);
  auto op = [&](std::string_view nama, json args) {
    args["proyek_id"] = pid;
    auto h = inti::jalankan_operasi(db, nama, args);
    EXPECT_TRUE(h.ok()) << nama << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  };
  const std::string dinding = op("bagian.tambah", {{"nama", "Pekerjaan Dinding"}})["id"];
  const std::string lain = op("bagian.tambah", {{"nama", "Pekerjaan Lain-lain"}})["id"];
  op("item.tambah", {{"bagian_id", dinding}, {"kode", "AS.001"}, {"volume", 123.45}});
  op("item.tambah", {{"bagian_id", dinding}, {"kode", "AS.002"}, {"volume", 246.9}});
  op("item.tambah", {{"bagian_id", lain}, {"uraian", "Papan nama proyek"}, {"satuan", "ls"}, {"volume", 1.5},
                     {"hs_manual", 750111.5}});
}

// Revision 0 as the earlier program stored it.
void simpan_revisi_lama(const inti::Db& db, const std::string& pid) {
  const json s = cuplikan_aturan_lama(db, pid);
  ASSERT_FALSE(inti::jalankan_sql(db,
                                  "INSERT INTO revisi(id, proyek_id, nomor, nama, tanggal, catatan, total, data, dibuat) "
                                  "VALUES ('rev-0', ?1, 0, 'Usulan awal', '', '', ?2, ?3, '0')",
                                  pid, s["dibulatkan"].get<double>(), inti::json_ringkas(s)));
}

class AturanLama : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(inti::siapkan_skema(db));
    auto h = inti::jalankan_operasi(db, "proyek.buat", {{"nama", "Puskesmas Lama"}, {"lokasi", "Kota Bandung"}});
    ASSERT_TRUE(h.ok()) << h.pesan();
    pid = (*h)["id"];
    isi_proyek(db, pid);
  }
  json banding() {
    auto h = inti::banding_revisi(db, pid, "rev-0", "kini", true);
    EXPECT_TRUE(h.ok()) << h.pesan();
    return h.ok() ? *h : json();
  }
  json status() {
    auto h = inti::status_revisi_terakhir(db, pid);
    EXPECT_TRUE(h.ok()) << h.pesan();
    return h.ok() ? *h : json();
  }

  inti::Db db = uji::db_memori();
  std::string pid;
};

TEST_F(AturanLama, RevisiDibandingkanMenurutAturannyaSendiri) {
  simpan_revisi_lama(db, pid);
  // The fixture is one the rule change moves: today's unit prices differ from
  // those stored, and so does the rounded total.
  const json c = cuplikan_aturan_lama(db, pid);
  auto rab = inti::hitung_rab(db, pid);
  ASSERT_TRUE(rab.ok());
  const json& item_kini = (*rab)["bagian"][0]["item"];
  ASSERT_GT(std::fabs(item_kini[1]["hs"].get<double>() - c["item"][1]["hs"].get<double>()), 0.005);
  ASSERT_NE((*rab)["dibulatkan"], c["dibulatkan"]);
  EXPECT_EQ(inti::aturan_cuplikan(c), inti::AturanHitung::tanpa_pembulatan);
  auto kini = inti::buat_cuplikan_rab(db, pid);
  ASSERT_TRUE(kini.ok());
  EXPECT_EQ(inti::aturan_cuplikan(*kini), inti::AturanHitung::sekarang);

  // Nothing the user typed changed: the revision still holds.
  json st = status();
  EXPECT_EQ(st["sama"], true) << st;
  EXPECT_EQ(st["label"], "Rev. 0");
  json b = banding();
  EXPECT_EQ(b["ringkas"]["berubah"], 0) << b["item"];
  for (const json& i : b["item"]) {
    EXPECT_EQ(i["status"], "sama") << i;
    // The figures shown are today's.
    EXPECT_NE(i["hs_ke"], nullptr);
  }
  EXPECT_EQ(b["ke"]["dibulatkan"], (*rab)["dibulatkan"]);
  EXPECT_EQ(b["dari"]["label"], "Rev. 0 \u2014 Usulan awal");
  EXPECT_EQ(b["ke"]["label"], "RAB kini (Rev. 0)");

  // What the user changes still reads as a change, under either rule.
  struct Kasus {
    const char* nama;
    const char* ubah;
    const char* kembali;
    std::vector<std::string> sebab;  // of the first wall item
  };
  const Kasus kasus[] = {
      {"volume", "UPDATE item SET volume = 125 WHERE ahsp_kode = 'AS.001'",
       "UPDATE item SET volume = 123.45 WHERE ahsp_kode = 'AS.001'", {"volume"}},
      {"harga", "UPDATE harga SET harga = 900 WHERE kode = 'KT.05'", "UPDATE harga SET harga = 887.25 WHERE kode = 'KT.05'",
       {"harga satuan"}},
      {"koefisien", "UPDATE ahsp_komp SET koef = 0.35 WHERE ahsp_kode = 'AS.001' AND kode = 'KT.01'",
       "UPDATE ahsp_komp SET koef = 0.3 WHERE ahsp_kode = 'AS.001' AND kode = 'KT.01'", {"harga satuan"}},
  };
  for (const Kasus& k : kasus) {
    uji::exec(db, k.ubah);
    st = status();
    EXPECT_EQ(st["sama"], false) << k.nama;
    EXPECT_EQ(st["label"], "Rev. 1 (draft)") << k.nama;
    b = banding();
    EXPECT_EQ(b["ringkas"]["ubah"], 1) << k.nama << b["item"];
    EXPECT_EQ(b["item"][0]["sebab"], json(k.sebab)) << k.nama;
    uji::exec(db, k.kembali);
    EXPECT_EQ(status()["sama"], true) << k.nama;
  }
}

// A revision made today is compared as before: its figures are today's.
TEST_F(AturanLama, RevisiAturanSekarangTidakDiubah) {
  auto h = inti::jalankan_operasi(db, "revisi.buat", {{"proyek_id", pid}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(status()["sama"], true);
  uji::exec(db, "UPDATE harga SET harga = 1733.51 WHERE kode = 'KT.03'");
  // A cent on the cement moves today's unit prices though the earlier rule's total would not show it.
  const json st = status();
  EXPECT_EQ(st["sama"], false);
  auto notice = inti::beritahu_aturan_hitung(db, pid);
  ASSERT_TRUE(notice.ok());
  EXPECT_FALSE(*notice);
}

// Opening the file says once, in plain words, that totals follow today's
// rule and how far the rounded total moved; the revision still holds, and a
// saved file does not say it again.
TEST(AturanLamaDibuka, DiberitahuSekaliDenganSelisihTotal) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  auto panggil = [&](std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); };
  ASSERT_TRUE(panggil("berkas.baru", {{"nama", "Puskesmas Lama"}, {"lokasi", "Kota Bandung"}, {"paksa", true}}).is_object());
  {
    const inti::Db& db = k->sesi.isi.proyek->koneksi;
    const std::string pid = k->sesi.isi.proyek->proyek_id;
    isi_proyek(db, pid);
    simpan_revisi_lama(db, pid);
  }
  const double lama = cuplikan_aturan_lama(k->sesi.isi.proyek->koneksi, k->sesi.isi.proyek->proyek_id)["dibulatkan"];
  const std::string berkas = folder.berkas("puskesmas-lama.poltevra");
  panggil("berkas.simpan", {{"jalur", berkas}});

  json dibuka = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  const double kini = dibuka["total"].get<double>();
  const double dibulatkan = std::round(kini / 1000) * 1000;
  ASSERT_NE(dibulatkan, lama);
  const std::string arah = dibulatkan > lama ? "naik " : "turun ";
  const std::string harap =
      "Rev. 0 proyek ini dibuat dengan aturan hitung lama. Total RAB kini dihitung dengan aturan yang berlaku sekarang: "
      "jumlah tiap pekerjaan dan PPN dibulatkan ke rupiah, tiap baris analisa ke sen, dan koefisien dipakai sampai enam "
      "desimal. Karena itu total yang dibulatkan " +
      arah + "Rp " + inti::format_jumlah(std::fabs(dibulatkan - lama)) + ", dari Rp " + inti::format_jumlah(lama) +
      " menjadi Rp " + inti::format_jumlah(dibulatkan) +
      ", walaupun isian RAB tidak diubah. Rev. 0 tetap dibandingkan menurut aturannya sendiri, sehingga pekerjaan yang "
      "volume, analisa dan harganya sama tidak dihitung berubah.";
  EXPECT_EQ(dibuka["aturan_hitung"], harap);
  EXPECT_EQ(dibuka["revisi"]["sama"], true) << dibuka["revisi"];
  EXPECT_EQ(dibuka["revisi"]["label"], "Rev. 0");

  panggil("berkas.simpan", {{"jalur", berkas}});
  dibuka = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  EXPECT_FALSE(dibuka.contains("aturan_hitung")) << dibuka["aturan_hitung"];
  EXPECT_EQ(dibuka["revisi"]["sama"], true);
}

}  // namespace
