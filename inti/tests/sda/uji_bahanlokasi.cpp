#include <gtest/gtest.h>

#include <map>

#include "sda/bahanlokasi.h"
#include "sda/bantu_sda.h"

using inti::json;

namespace {

class BahanLokasiSda : public uji::ProyekSda {
 protected:
  void SetUp() override {
    ProyekSda::SetUp();
    harga("M.10.e", "Kerikil (split) 2-3 cm", "m³", "B", 0);
    harga("E.15.e", "Excavator 0,90 m³", "jam", "C", 560000);
    harga("E.13.c", "Dump truck 7 ton", "Hari", "C", 2450000);
  }
  json contoh() { return ok("sda.bahanlokasi_simpan", {{"kode", "M.10.e"}, {"isian", {{"q", 250000}, {"L", 15}, {"BiL", "1,26"}}}}); }
};

TEST_F(BahanLokasiSda, ContohLampiranMenghasilkanHargaDiLokasiDanDitulis) {
  json h = contoh()["hasil"];
  EXPECT_NEAR(h["Q1"].get<double>(), 166, 1e-9);
  EXPECT_NEAR(h["V"].get<double>(), 5.5556, 1e-4);
  EXPECT_NEAR(h["T1"].get<double>(), 60, 1e-9);
  EXPECT_NEAR(h["T2"].get<double>(), 45, 1e-9);
  EXPECT_NEAR(h["T3"].get<double>(), 2.0080, 1e-4);
  EXPECT_NEAR(h["Ts2"].get<double>(), 107.5080, 1e-4);
  EXPECT_NEAR(h["Q2"].get<double>(), 2.5735, 1e-4);
  EXPECT_NEAR(h["sewa_dt"].get<double>(), 350000, 1e-9);
  EXPECT_NEAR(h["Rp1"].get<double>(), 3373.49, 0.005);
  EXPECT_NEAR(h["Rp2"].get<double>(), 136004.14, 0.005);
  EXPECT_NEAR(h["angkut"].get<double>(), 139377.63, 0.005);
  EXPECT_NEAR(h["lokasi"].get<double>(), 389377.63, 0.005);
  EXPECT_EQ(h["kurang"], json::array());
  EXPECT_EQ(h["exc_nama"], "Excavator 0,90 m³");

  json p = ok("sda.bahanlokasi_pakai", {{"kode", "M.10.e"}});
  EXPECT_EQ(p["harga"], 389377.63);
  EXPECT_EQ(p["sumber"], "Analisa harga bahan di lokasi (cara Lampiran IV A.3.01.2c, L = 15 km)");
  EXPECT_EQ(teks("SELECT harga, otomatis, sumber FROM harga WHERE kode = 'M.10.e'"),
            "389377.63|0|Analisa harga bahan di lokasi (cara Lampiran IV A.3.01.2c, L = 15 km)");
  // The source text does not feed back: a second apply writes the same price.
  EXPECT_EQ(ok("sda.bahanlokasi_pakai", {{"kode", "M.10.e"}})["harga"], 389377.63);
}

TEST_F(BahanLokasiSda, BahanTanpaIsianMemakaiBawaanDanMenyebutYangKurang) {
  json b = ok("sda.bahanlokasi_daftar")["bahan"][0];
  EXPECT_EQ(b["isian"].size(), 12u);
  EXPECT_EQ(b["isian"]["V1"], 0.9);
  const json& h = b["hasil"];
  EXPECT_EQ(h["kurang"], json::array({"harga di sumber", "jarak L", "berat isi lepas BiL"}));
  EXPECT_EQ(h["V"], 0.0);
  EXPECT_EQ(h["Ts2"], 0.5);
  EXPECT_EQ(h["Q2"], 0.0);
  EXPECT_EQ(h["Rp2"], 0.0);
  EXPECT_NEAR(h["Rp1"].get<double>(), 560000.0 / 166, 1e-6);
  EXPECT_EQ(pesan("sda.bahanlokasi_pakai", {{"kode", "M.10.e"}}),
            "Isi harga di sumber, jarak L, berat isi lepas BiL dulu.");
}

TEST_F(BahanLokasiSda, DaftarMenyaringSatuanBahanDanAlat) {
  harga("M.11", "Pasir pasang", "M3", "B", 0);
  harga("M.12", "Batu kali", "m 3", "B", 0);
  harga("M.13", "Pasir urug", "m3 lepas", "B", 0);
  harga("M.14", "Semen portland", "ton", "B", 0);
  harga("E.30", "Pompa air", "Jam", "C", 0);
  harga("E.31", "Concrete mixer", "hari ", "C", 0);
  json d = ok("sda.bahanlokasi_daftar");
  std::vector<std::string> bahan, alat;
  for (const json& b : d["bahan"]) bahan.push_back(b["kode"]);
  // The project's own equipment first; the library's, priced at the place
  // (Kabupaten Tangerang has an index), follows marked as such.
  std::size_t dari_pustaka = 0;
  for (const json& a : d["alat"])
    if (a.value("dari_pustaka", false)) ++dari_pustaka;
    else alat.push_back(a["kode"]);
  EXPECT_EQ(bahan, (std::vector<std::string>{"M.10.e", "M.11", "M.12"}));
  EXPECT_EQ(alat, (std::vector<std::string>{"E.13.c", "E.15.e", "E.30"}));
  EXPECT_GT(dari_pustaka, 0u);
  ASSERT_EQ(d["isian"].size(), 15u);
  EXPECT_EQ(d["isian"][0], json::array({"q", "Harga bahan di sumber/quarry (Rp per m³)", nullptr}));
  EXPECT_EQ(d["isian"][14][2], 0.0);
}

// A project without its own loader or truck can still finish the price: the
// library's priced machines are offered and priced at the place's reference
// price, and the machines that priced a material become base prices of the
// project when the material's price is used.
TEST_F(BahanLokasiSda, AlatPustakaBerhargaDitawarkanDanMasukHargaDasarSaatDipakai) {
  ok("proyek.ubah", {{"id", pid}, {"lokasi", "Kota Bandung"}});
  json d = ok("sda.bahanlokasi_daftar");
  std::map<std::string, json> alat;
  for (const json& a : d["alat"]) alat[a["kode"]] = a;
  ASSERT_TRUE(alat.count("E.13.a")) << d["alat"].dump();
  EXPECT_EQ(alat["E.13.a"]["dari_pustaka"], true);
  EXPECT_EQ(alat["E.13.a"]["harga"], 321100.0);  // A.4 at Kota Bandung, 321.094,25, to the nearest 100
  EXPECT_FALSE(alat["E.15.e"].contains("dari_pustaka")) << "baris proyek tetap baris proyek";
  for (const auto& [kode, a] : alat) EXPECT_GT(a["harga"].get<double>(), 0) << kode;

  json h = contoh();
  h = ok("sda.bahanlokasi_simpan", {{"kode", "M.10.e"}, {"isian", {{"dt", "E.13.a"}, {"C", 4}, {"bak", 4}}}});
  EXPECT_EQ(h["hasil"]["sewa_dt"], 321100.0);
  EXPECT_EQ(h["hasil"]["dt_nama"], "Dump Truk 4 ton; Bak 4 m3; 100 HP");
  EXPECT_EQ(h["hasil"]["kurang"], json::array());
  EXPECT_EQ(teks("SELECT count(*) FROM harga WHERE kode = 'E.13.a'"), "0") << "memilih belum menulis harga dasar";
  ok("sda.bahanlokasi_pakai", {{"kode", "M.10.e"}});
  EXPECT_EQ(teks("SELECT harga, jenis, otomatis FROM harga WHERE kode = 'E.13.a'"), "321100.0|C|1");
  const json daftar = ok("sda.bahanlokasi_daftar");
  for (const json& a : daftar["alat"])
    if (a["kode"] == "E.13.a") {
      EXPECT_FALSE(a.contains("dari_pustaka"));
    }
}

TEST_F(BahanLokasiSda, SewaAlatPerHariDibagiTujuhJam) {
  harga("E.31", "Concrete mixer", "  HARI ", "C", 700000);
  harga("E.32", "Pompa beton", "bulan", "C", 700000);
  struct Kasus {
    const char* kode;
    double tarif;
    const char* nama;
  } kasus[] = {{"E.31", 100000, "Concrete mixer"}, {"E.32", 700000, "Pompa beton"}, {"E.99", 0, ""}};
  for (const auto& k : kasus) {
    auto h = inti::sda::sda_cari_harga_alat(db, pid, k.kode);
    ASSERT_TRUE(h.ok()) << h.pesan();
    EXPECT_DOUBLE_EQ(h->first, k.tarif) << k.kode;
    EXPECT_EQ(h->second, k.nama) << k.kode;
  }
  // An unpriced or missing machine is named in "kurang"; an empty code finds no row.
  json h = ok("sda.bahanlokasi_simpan", {{"kode", "M.10.e"}, {"isian", {{"exc", ""}, {"dt", "E.32"}}}})["hasil"];
  EXPECT_EQ(h["exc_nama"], "");
  EXPECT_EQ(h["kurang"].back(), "harga sewa excavator");
}

TEST_F(BahanLokasiSda, SimpanMemeriksaIsianSatuPerSatu) {
  struct Kasus {
    json isian;
    std::string pesan;  // empty: accepted
  } kasus[] = {
      {{{"V1", "1,2"}}, ""},
      {{{"V1", "abc"}}, "V1 harus angka."},
      {{{"V1", -1}}, "V1 tidak boleh negatif."},
      {{{"V1", 0}}, ""},
      {{{"x", 5}}, "Isian x tidak dikenal."},
      {{{"x", nullptr}}, ""},
      {{{"exc", 5}}, "Kode alat harus teks."},
      {{{"exc", "E.15.b"}}, ""},
      {{{"q", "abc"}, {"L", -1}}, "L tidak boleh negatif."},
  };
  for (const auto& k : kasus) {
    const std::string sebelum = teks("SELECT v FROM meta WHERE k = 'sda.bahan.lokasi'");
    auto h = op("sda.bahanlokasi_simpan", {{"kode", "M.10.e"}, {"isian", k.isian}});
    if (k.pesan.empty()) {
      EXPECT_TRUE(h.ok()) << k.isian.dump() << ": " << (h.ok() ? "" : h.pesan());
    } else {
      ASSERT_FALSE(h.ok()) << k.isian.dump();
      EXPECT_EQ(h.pesan(), k.pesan);
      EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'sda.bahan.lokasi'"), sebelum) << k.isian.dump();
    }
  }
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'sda.bahan.lokasi'"), R"({"M.10.e":{"V1":0.0,"exc":"E.15.b"}})");
  json kembali = ok("sda.bahanlokasi_simpan", {{"kode", "M.10.e"}, {"isian", {{"exc", nullptr}, {"V1", nullptr}}}});
  EXPECT_EQ(kembali["hasil"]["exc"], "E.15.e");
  EXPECT_EQ(kembali["isian"]["V1"], 0.9);
}

TEST_F(BahanLokasiSda, PakaiMenulisDuaDesimalDanJarakBerkoma) {
  contoh();
  ok("sda.bahanlokasi_simpan", {{"kode", "M.10.e"}, {"isian", {{"L", "12,5"}}}});
  json p = ok("sda.bahanlokasi_pakai", {{"kode", "M.10.e"}});
  EXPECT_EQ(p["sumber"], "Analisa harga bahan di lokasi (cara Lampiran IV A.3.01.2c, L = 12,5 km)");
  const double h = p["harga"].get<double>();
  EXPECT_EQ(std::round(h * 100) / 100, h);
  // Inputs kept for a code without a price row cannot be applied.
  ok("sda.bahanlokasi_simpan", {{"kode", "M.99"}, {"isian", {{"q", 1000}, {"L", 5}, {"BiL", 1.4}}}});
  EXPECT_EQ(pesan("sda.bahanlokasi_pakai", {{"kode", "M.99"}}), "Bahan tidak ada di harga dasar proyek.");
  EXPECT_EQ(pesan("sda.bahanlokasi_pakai", {{"kode", " "}}), "Kode bahan wajib diisi.");
}

TEST_F(BahanLokasiSda, DokumenRusakTidakMenghentikanProgram) {
  meta("sda.bahan.lokasi", R"({"M.10.e": 7)");
  EXPECT_EQ(ok("sda.bahanlokasi_daftar")["bahan"][0]["isian"].size(), 12u);
  meta("sda.bahan.lokasi", R"({"M.10.e": 7})");
  EXPECT_EQ(ok("sda.bahanlokasi_daftar")["bahan"][0]["isian"].size(), 12u);
  ok("sda.bahanlokasi_simpan", {{"kode", "M.10.e"}, {"isian", {{"q", 5}}}});
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'sda.bahan.lokasi'"), R"({"M.10.e":{"q":5.0}})");
}

}  // namespace
