#include <gtest/gtest.h>

#include <cmath>

#include "bm/sewa.h"
#include "sda/alat.h"
#include "sda/bantu_sda.h"

using inti::json;

namespace {

double dua_desimal(double x) { return std::round(x * 100) / 100; }

class SewaAlatSda : public uji::ProyekSda {
 protected:
  json isi(const std::string& kode, const json& param) {
    return ok("sda.sewa_simpan", {{"kode", kode}, {"param", param}});
  }
  json baris(const std::string& kode) {
    const json daftar = ok("sda.sewa_daftar");
    for (const json& a : daftar["alat"])
      if (a["kode"] == kode) return a;
    return nullptr;
  }
};

TEST_F(SewaAlatSda, KasusUjiDokumenAirMemberiBiayaLampiran) {
  const json& uji = inti::sda::muat_parameter_sda()["uji"];
  ASSERT_EQ(uji.size(), 4u);
  const double ditulis[] = {1184985, 252406, 661994, 387474};
  int n = 0;
  for (const json& k : uji) {
    const std::string kode = "E.UJI." + std::to_string(n);
    harga(kode, k["alat"], "jam", "C", 0);
    json h = isi(kode, {{"B", k["B"]}, {"A", k["A"]}, {"Pw", k["Pw"]}})["hasil"];
    EXPECT_EQ(dua_desimal(h["S"].get<double>()), k["S"].get<double>()) << k["alat"];
    json p = ok("sda.sewa_pakai", {{"kode", kode}});
    EXPECT_EQ(p["harga"], ditulis[n]) << k["alat"];
    EXPECT_EQ(p["sumber"], "Analisa biaya sewa alat (rumus Lampiran IV)");
    ++n;
  }
}

TEST_F(SewaAlatSda, AlatPerHariDinilaiTujuhJam) {
  harga("E.40", "Mud pump", "Hari", "C", 0);
  isi("E.40", {{"B", 150000000}, {"A", "5"}, {"Pw", 120}});
  json a = baris("E.40");
  EXPECT_TRUE(a["per_hari"]);
  EXPECT_EQ(dua_desimal(a["hasil"]["harga_satuan"].get<double>()), 1766844.31);
  // The list offers "jam" and "hari" as written; applying also knows a day with blanks around.
  harga("E.40", "Mud pump", " hari ", "C", 0);
  json p = ok("sda.sewa_pakai", {{"kode", "E.40"}});
  EXPECT_EQ(p["harga"], 1766844.0);
  EXPECT_EQ(p["sumber"], "Analisa biaya sewa alat (rumus Lampiran IV, × 7 jam/hari)");
  EXPECT_EQ(teks("SELECT harga, otomatis, sumber FROM harga WHERE kode = 'E.40'"),
            "1766844.0|0|Analisa biaya sewa alat (rumus Lampiran IV, × 7 jam/hari)");
}

TEST_F(SewaAlatSda, DaftarMenyaringDanMendahulukanYangBelumBerharga) {
  json kosong = ok("sda.sewa_daftar");
  EXPECT_EQ(kosong["alat"], json::array());
  EXPECT_EQ(kosong["jam_per_hari"], 7.0);
  EXPECT_EQ(kosong["sumber"], inti::sda::muat_parameter_sda()["sumber"]);

  harga("E.10", "Excavator", "jam", "C", 450000);
  harga("E.20", "Vibro roller", "Jam", "C", 0);
  harga("E.30", "Genset", "hari", "C", 0);
  harga("E.50", "Sheet pile", "unit", "C", 0);
  harga("E.60", "Kapal keruk", "bulan", "C", 0);
  const json daftar = ok("sda.sewa_daftar");
  std::vector<std::string> kode;
  for (const json& a : daftar["alat"]) kode.push_back(a["kode"]);
  EXPECT_EQ(kode, (std::vector<std::string>{"E.20", "E.30", "E.10"}));

  // A code never edited computes from the general values and lacks all three.
  json a = baris("E.20");
  EXPECT_EQ(a["kurang"], json::array({"harga alat (B)", "umur ekonomis (A)", "tenaga mesin (Pw)"}));
  EXPECT_EQ(a["param"]["no"], 0);
  EXPECT_EQ(a["param"]["Ms"], 14500);
  EXPECT_FALSE(a["otomatis"]);
  EXPECT_EQ(pesan("sda.sewa_pakai", {{"kode", "E.20"}}),
            "Isi harga alat (B), umur ekonomis (A), tenaga mesin (Pw) dulu.");
}

TEST_F(SewaAlatSda, SimpanMenerimaUmurNolDanMenolakIsianSalah) {
  harga("E.20", "Vibro roller", "jam", "C", 0);
  json s = isi("E.20", {{"A", 0}, {"B", "350.000.000"}, {"Pw", 100}});
  EXPECT_EQ(s["param"]["B"], 350000000.0);
  EXPECT_EQ(s["hasil"]["D"], 0.0);
  EXPECT_EQ(s["hasil"]["E"], 0.0);
  EXPECT_FALSE(s["hasil"].contains("harga_satuan"));
  EXPECT_EQ(baris("E.20")["kurang"], json::array({"umur ekonomis (A)"}));

  const std::string sebelum = teks("SELECT v FROM meta WHERE k = 'sda.alat.sewa'");
  struct Kasus {
    json param;
    std::string pesan;
  } kasus[] = {
      {{{"X", 1}}, "Parameter X tidak dikenal."},
      {{{"Pw", "kuat"}}, "Pw harus angka."},
      {{{"B", -1}}, "B tidak boleh negatif."},
      // Keys are checked in byte order: "A" before "i".
      {{{"i", "x"}, {"A", -2}}, "A tidak boleh negatif."},
  };
  for (const auto& k : kasus) {
    EXPECT_EQ(pesan("sda.sewa_simpan", {{"kode", "E.20"}, {"param", k.param}}), k.pesan);
    EXPECT_EQ(teks("SELECT v FROM meta WHERE k = 'sda.alat.sewa'"), sebelum);
  }
  // Null returns a parameter to its general value.
  EXPECT_EQ(isi(" E.20 ", {{"B", nullptr}})["param"]["B"], 0);
}

TEST_F(SewaAlatSda, PakaiTanpaBarisHargaDitolak) {
  isi("E.77", {{"B", 150000000}, {"A", 5}, {"Pw", 120}});
  EXPECT_EQ(pesan("sda.sewa_pakai", {{"kode", "E.77"}}), "Alat tidak ada di harga dasar proyek.");
  EXPECT_EQ(pesan("sda.sewa_pakai", {{"kode", ""}}), "Kode alat wajib diisi.");
}

}  // namespace
