#include "bantu_bm.h"
#include "bm/bahanlokasi.h"

using namespace inti;

namespace {

class BahanLokasi : public uji::ProyekBm {
 protected:
  void SetUp() override {
    uji::ProyekBm::SetUp();
    harga("M03", "Pasir Urug", "m3", "B", 90000);
    harga("E15", "Wheel Loader", "jam", "C", 500000);
    harga("E35", "DUMP TRUCK TRONTON 10 TON", "jam", "C", 300000);
  }
  const json isian_contoh = {{"q", 100000}, {"L", 10}, {"D", "1,6"}};
};

// The worked example: defaults, a loader at 500 000 and a truck at 300 000 an hour.
TEST_F(BahanLokasi, ContohMeterKubikDanTon) {
  json r = ok("bahanlokasi.hitung", {{"kode", "M03"}, {"p", isian_contoh}});
  ASSERT_FALSE(r.contains("galat")) << r.dump();
  EXPECT_NEAR(r["pemuat"]["Q"].get<double>(), 174.3, 1e-9);
  EXPECT_DOUBLE_EQ(r["truk"]["V"].get<double>(), 6.25);
  EXPECT_NEAR(r["truk"]["T_muat"].get<double>(), 2.1515, 5e-5);
  EXPECT_NEAR(r["truk"]["Ts"].get<double>(), 48.1515, 5e-5);
  EXPECT_NEAR(r["truk"]["Q"].get<double>(), 6.4640, 5e-5);
  EXPECT_NEAR(r["Rp1"].get<double>(), 2868.62, 5e-3);
  EXPECT_NEAR(r["Rp2"].get<double>(), 46411.05, 5e-3);
  EXPECT_EQ(r["harga"], 149280);
  EXPECT_EQ(r["satuan_q"], "m³/jam");

  harga("M26", "Agregat Kelas A", "Ton", "B", 0);
  r = ok("bahanlokasi.hitung", {{"kode", "M26"}, {"p", isian_contoh}});
  EXPECT_NEAR(r["pemuat"]["Q"].get<double>(), 278.88, 5e-3);
  EXPECT_NEAR(r["truk"]["Q"].get<double>(), 10.3424, 5e-5);
  EXPECT_NEAR(r["Rp1"].get<double>(), 1792.89, 5e-3);
  EXPECT_NEAR(r["Rp2"].get<double>(), 29006.91, 5e-3);
  EXPECT_EQ(r["harga"], 130800);
  EXPECT_EQ(r["satuan_q"], "ton/jam");
}

TEST_F(BahanLokasi, IsianDilengkapi) {
  auto i = bm::lengkapi_isian_bahanlokasi(db, "M03", json::object());
  ASSERT_TRUE(i.ok());
  EXPECT_EQ(*i, json::parse(R"({"C":10,"Fa1":0.83,"Fa2":0.83,"Fb":1.05,"T4":1,"Ts1":0.45,"V1":1.5,"pemuat":"E15","r3":0,"truk":"E35","v1":20,"v2":40})")
                       );
  EXPECT_EQ(ok("bahanlokasi.hitung", {{"kode", "M03"}})["galat"], "Isi Harga bahan di sumber/quarry (Rp per satuan bahan).");
  i = bm::lengkapi_isian_bahanlokasi(db, "M03", {{"p", {{"q", "150.000"}, {"L", "12,5"}, {"D", "1,6"}, {"T4", " "}}}});
  EXPECT_EQ((*i)["q"], 150000);
  EXPECT_EQ((*i)["L"], 12.5);
  EXPECT_FALSE(i->contains("T4"));
  struct Kasus {
    json p;
    const char* pesan;
  };
  for (const Kasus& k : {Kasus{{{"x", 1}}, "Isian x tidak dikenal."}, Kasus{{{"L", "-3"}}, "L tidak boleh negatif."},
                         Kasus{{{"L", "abc"}}, "L harus angka."}, Kasus{{{"L", true}}, "L harus angka."}}) {
    EXPECT_EQ(pesan("bahanlokasi.hitung", {{"kode", "M03"}, {"p", k.p}}), k.pesan) << k.p.dump();
  }
}

TEST_F(BahanLokasi, PesanPerhitungan) {
  json p = isian_contoh;
  struct Kasus {
    json ubah;
    const char* pesan;
  };
  for (const Kasus& k :
       {Kasus{{{"Fb", nullptr}}, "Isi Faktor bucket Fb."}, Kasus{{{"q", 0}}, "Isi Harga bahan di sumber/quarry (Rp per satuan bahan)."},
        Kasus{{{"pemuat", ""}}, "Isi Waktu muat tanpa alat (menit per rit)."},
        Kasus{{{"pemuat", "E22"}}, "Alat pemuat E22 tidak ada di harga dasar proyek (satuan jam)."},
        Kasus{{{"truk", ""}}, "Dump truck  tidak ada di harga dasar proyek (satuan jam)."}}) {
    json q = p;
    q.update(k.ubah);
    EXPECT_EQ(ok("bahanlokasi.hitung", {{"kode", "M03"}, {"p", q}})["galat"], k.pesan) << k.ubah.dump();
  }
  harga("E22", "WATER PUMP 70-100 mm", "hari", "C", 100000);
  p["pemuat"] = "E22";
  EXPECT_EQ(ok("bahanlokasi.hitung", {{"kode", "M03"}, {"p", p}})["galat"],
            "Alat pemuat E22 tidak ada di harga dasar proyek (satuan jam).");
  harga("E15", "Wheel Loader", "jam", "C", 0);
  EXPECT_EQ(ok("bahanlokasi.hitung", {{"kode", "M03"}, {"p", isian_contoh}})["galat"],
            "Harga sewa E15 Wheel Loader masih 0.");
  harga("M10", "Aspal Keras Pen 60/70", "kg", "B", 0);
  EXPECT_EQ(ok("bahanlokasi.hitung", {{"kode", "M10"}})["galat"],
            "Analisa harga di lokasi hanya untuk bahan bersatuan m³ atau ton (Aspal Keras Pen 60/70: kg).");
  EXPECT_EQ(ok("bahanlokasi.hitung", {{"kode", "M99"}})["galat"], "Bahan M99 tidak ada di harga dasar proyek.");
}

TEST_F(BahanLokasi, TanpaPemuat) {
  json p = isian_contoh;
  p["pemuat"] = "";
  p["Tm"] = 15;
  const json r = ok("bahanlokasi.hitung", {{"kode", "M03"}, {"p", p}});
  EXPECT_TRUE(r["pemuat"].is_null());
  EXPECT_EQ(r["Rp1"], 0);
  EXPECT_EQ(r["truk"]["T_muat"], 15);
}

TEST_F(BahanLokasi, TerapkanHapusDanCetak) {
  const json r = ok("bahanlokasi.terapkan", {{"kode", "M03"}, {"p", isian_contoh}});
  EXPECT_EQ(r["harga"], 149280);
  EXPECT_EQ(teks("SELECT harga, otomatis, sumber FROM harga WHERE kode = 'M03'"),
            "149280.0|0|Analisa harga bahan di lokasi");
  const json dok = json::parse(meta("bahan.lokasi"));
  EXPECT_EQ(dok["M03"]["D"], 1.6);
  EXPECT_EQ(dok["M03"]["V1"], 1.5);
  // Reopened from its saved inputs, the analysis computes without any typing.
  EXPECT_EQ(ok("bahanlokasi.hitung", {{"kode", "M03"}})["harga"], 149280);

  harga("M08", "Bahan Tanah Timbunan", "M3", "B", 50000);
  harga("M10", "Aspal Keras Pen 60/70", "kg", "B", 0);
  json daftar = ok("bahanlokasi.daftar");
  ASSERT_EQ(daftar["bahan"].size(), 2u);
  EXPECT_EQ(daftar["bahan"][0]["kode"], "M03");
  EXPECT_TRUE(daftar["bahan"][0]["analisa"]);
  EXPECT_EQ(daftar["alat"].size(), 2u);
  EXPECT_EQ(daftar["isian"].size(), 14u);
  EXPECT_EQ(daftar["isian"][0][2], nullptr);

  // The print follows the current rental rates and drops what no longer computes.
  harga("E35", "DUMP TRUCK TRONTON 10 TON", "jam", "C", 600000);
  auto cetak = bm::susun_cetak_bahanlokasi(db, pid);
  ASSERT_TRUE(cetak.ok());
  ASSERT_EQ(cetak->size(), 1u);
  EXPECT_GT((*cetak)[0]["harga"].get<double>(), 149280);
  harga("E15", "Wheel Loader", "jam", "C", 0);
  EXPECT_EQ(bm::susun_cetak_bahanlokasi(db, pid)->size(), 0u);

  EXPECT_EQ(ok("bahanlokasi.hapus", {{"kode", "M03"}}), json({{"ok", true}}));
  EXPECT_EQ(meta("bahan.lokasi"), "{}");
  EXPECT_EQ(teks("SELECT harga, sumber FROM harga WHERE kode = 'M03'"),
            "149280.0|Diisi pengguna (analisa harga di lokasi dihapus)");
  EXPECT_EQ(ok("bahanlokasi.hapus", {{"kode", "M08"}}), json({{"ok", true}}));
  EXPECT_EQ(teks("SELECT sumber FROM harga WHERE kode = 'M08'"), "");
}

TEST_F(BahanLokasi, UrutanDaftar) {
  harga("M01", "Pasir Beton", "m3", "B", 0);
  harga("M02", "Pasir Pasang", "m3", "B", 0);
  harga("M04", "Batu Kali", "m3", "B", 0);
  ASSERT_FALSE(simpan_meta(db, "bahan.lokasi", {{"M04", json::object()}, {"M02", json::object()}}));
  analisa("AS.1", "Pasangan", "m3", {{"M01", 0.5}, {"M02", 0.5}, {"M03", 0.1}});
  item(bagian("Divisi 2 – Drainase"), "AS.1", "Pasangan batu", "m3", 10);
  std::vector<std::string> kode;
  const json daftar = ok("bahanlokasi.daftar");
  for (const json& b : daftar["bahan"]) kode.push_back(b["kode"]);
  EXPECT_EQ(kode, (std::vector<std::string>{"M02", "M01", "M03", "M04"}));
}

TEST_F(BahanLokasi, TerapkanGagalTidakMenulis) {
  harga("E35", "DUMP TRUCK TRONTON 10 TON", "unit", "C", 300000);
  const json r = ok("bahanlokasi.hitung", {{"kode", "M03"}, {"p", isian_contoh}});
  EXPECT_EQ(r["galat"], "Dump truck E35 tidak ada di harga dasar proyek (satuan jam).");
  EXPECT_EQ(pesan("bahanlokasi.terapkan", {{"kode", "M03"}, {"p", isian_contoh}}), r["galat"]);
  harga("E35", "DUMP TRUCK TRONTON 10 TON", "jam", "C", 300000);
  json besar = isian_contoh;
  besar["q"] = 1e308;
  besar["r3"] = 1e308;
  EXPECT_NE(pesan("bahanlokasi.terapkan", {{"kode", "M03"}, {"p", besar}}).find("tak hingga"), std::string::npos);
  EXPECT_EQ(meta("bahan.lokasi"), "(tidak ada)");
  EXPECT_EQ(teks("SELECT harga, sumber FROM harga WHERE kode = 'M03'"), "90000.0|");
}

}  // namespace
