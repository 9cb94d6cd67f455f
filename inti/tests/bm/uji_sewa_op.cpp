/*
 * Drives the three rental operations against a project database. sewa.daftar lists the hourly
 * equipment of the project with parameters and computed cost, sewa.simpan stores user parameters
 * in the meta key alat.sewa, and sewa.pakai computes the cost from the effective parameters and
 * writes it to the base price. Saving alone does not touch a price, and a refused request must
 * leave both the meta and the prices as they were.
 */
#include "bantu_bm.h"
#include "bm/sewa.h"
#include "rab/rab.h"

using namespace inti;

namespace {

class SewaOp : public uji::ProyekBm {};

TEST_F(SewaOp, DaftarHanyaAlatBersatuanJam) {
  EXPECT_EQ(ok("sewa.daftar"), json({{"alat", json::array()}}));
  // The unit is matched without regard to case, yet the answer returns it as stored. The rows with
  // another unit, and M01 with kind B, must not appear in the list.
  harga("E15", "Wheel Loader", "Jam", "C", 450000);
  harga("E10", "Excavator", "JAM", "C", 0);
  harga("E100", "Truck Crane 5 Ton", "jam", "C", 0);
  harga("E22", "WATER PUMP 70-100 mm", "hari", "C", 0);
  harga("E99", "Alat unit", "unit", "C", 0);
  harga("M01", "Pasir Beton", "jam", "B", 0);
  harga("E77", "Alat tanpa lampiran", "jam", "C", 0);
  // One code in two components of one analysis that three items use counts three.
  analisa("AS.1", "Galian", "m3", {{"E10", 0.01}, {"E10", 0.02}, {"L01", 0.1}});
  const std::string b = bagian("Divisi 3 – Pekerjaan Tanah");
  // Three items over an analysis that names E10 twice would count 6 if components were counted
  // instead of items.
  for (int n = 0; n < 3; ++n) item(b, "AS.1", "Galian biasa", "m3", 10);
  // An item without an analysis sits in the same section and must not disturb the usage counts.
  ASSERT_FALSE(jalankan_sql(db, "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, dibuat, diubah) "
                                "VALUES ('bebas', ?1, ?2, 9, 'Bebas', '0', '0')", pid, b));

  // Plain text order would put E100 right after E10, so this order shows that the number in the
  // code is compared.
  const json alat = ok("sewa.daftar")["alat"];
  std::vector<std::string> kode;
  for (const json& a : alat) kode.push_back(a["kode"]);
  // Codes by their numbers: E15 and E77 before E100.
  EXPECT_EQ(kode, (std::vector<std::string>{"E10", "E15", "E77", "E100"}));
  EXPECT_EQ(alat[0]["dipakai"], 3);
  EXPECT_EQ(alat[0]["satuan"], "JAM");
  EXPECT_EQ(alat[1]["dipakai"], 0);
  EXPECT_EQ(alat[1]["harga"], 450000.0);
  EXPECT_EQ(alat[1]["sumber"], "");
  EXPECT_TRUE(alat[1]["lampiran"]);
  // The computed cost is only shown beside the stored price of 450000; the list does not write it.
  EXPECT_EQ(bulat_rupiah(alat[1]["hasil"]["S"].get<double>()), 591374);
  EXPECT_EQ(alat[1]["param"].size(), 16u);
  // E77 has no entry in the road document, so it shows the general values, whose B is 0.
  EXPECT_FALSE(alat[2]["lampiran"]);
  EXPECT_EQ(alat[2]["param"]["B"], 0);
}

TEST_F(SewaOp, SimpanMengubahDanMengembalikanParameter) {
  // The code is trimmed, and a number may come as typed text with dots between thousands.
  json r = ok("sewa.simpan", {{"kode", " E15 "}, {"param", {{"B", "1.700.000.000"}, {"fk", 5}, {"W", 0}}}});
  EXPECT_EQ(r["param"]["B"], 1700000000.0);
  EXPECT_EQ(r["param"]["fk"], 5.0);
  // Only the parameters sent are stored, as floating-point numbers, and the rest keep coming from
  // the document. The keys are in sorted order, which the exact comparison relies on.
  EXPECT_EQ(meta("alat.sewa"), R"({"E15":{"B":1700000000.0,"W":0.0,"fk":5.0}})");
  // W 0 is kept and the evaluator works with 2000 hours.
  EXPECT_DOUBLE_EQ(r["hasil"]["F"].get<double>(), 0.002 * 1700000000 / 2000);

  // A null removes the stored value, so fk returns to the document's 9. Removing all of them
  // leaves an empty entry for the code, not a missing one.
  r = ok("sewa.simpan", {{"kode", "E15"}, {"param", {{"fk", nullptr}}}});
  EXPECT_EQ(r["param"]["fk"], 9);
  json semua = json::object();
  for (std::string_view k : bm::KUNCI_SEWA) semua[std::string(k)] = nullptr;
  r = ok("sewa.simpan", {{"kode", "E15"}, {"param", semua}});
  EXPECT_EQ(r["param"], bm::muat_parameter_bm()["sewa"]["E15"]);
  EXPECT_EQ(meta("alat.sewa"), R"({"E15":{}})");

  // Without "param" the code still gets its empty entry and the project is marked changed.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET diubah = '0'"));
  ok("sewa.simpan", {{"kode", "E99"}});
  EXPECT_EQ(meta("alat.sewa"), R"({"E15":{},"E99":{}})");
  EXPECT_NE(teks("SELECT diubah FROM proyek"), "0");
}

TEST_F(SewaOp, SimpanMenolakIsianSalah) {
  struct Kasus {
    json param;
    const char* pesan;
  };
  // A negative A gets the general message and only 0 gets the one about the economic life. With Q
  // and A both wrong the answer is about A, which is also first in the sorted keys. Names are
  // case-sensitive, and true does not pass as 1.
  for (const Kasus& k : {Kasus{{{"A", 0}}, "Umur ekonomis harus lebih dari 0 tahun."},
                         Kasus{{{"A", -1}}, "A tidak boleh negatif."},
                         Kasus{{{"Q", 1}, {"A", 0}}, "Umur ekonomis harus lebih dari 0 tahun."},
                         Kasus{{{"b", 1}}, "Parameter b tidak dikenal."},
                         Kasus{{{"Pw", "banyak"}}, "Pw harus angka."},
                         Kasus{{{"Pw", true}}, "Pw harus angka."}}) {
    EXPECT_EQ(pesan("sewa.simpan", {{"kode", "E15"}, {"param", k.param}}), k.pesan) << k.param.dump();
  }
  EXPECT_EQ(pesan("sewa.simpan", {{"kode", "  "}}), "Kode alat wajib diisi.");
  EXPECT_EQ(meta("alat.sewa"), "(tidak ada)");
  // Calls the dispatcher directly with empty arguments, so that no project is given.
  EXPECT_EQ(jalankan_operasi(db, "sewa.daftar", json::object()).pesan(), "Proyek wajib diisi.");
}

TEST_F(SewaOp, SimpanMenggantiMetaRusak) {
  // The stored value is valid JSON but no object. Saving starts over with a fresh object, and the
  // old array is lost.
  ASSERT_FALSE(simpan_meta(db, "alat.sewa", json::array({1})));
  ok("sewa.simpan", {{"kode", "E10"}, {"param", {{"B", 1}}}});
  EXPECT_EQ(meta("alat.sewa"), R"({"E10":{"B":1.0}})");
}

TEST_F(SewaOp, PakaiMenulisHargaBulat) {
  harga("E15", "Wheel Loader", "jam", "C", 450000);
  // Nothing has been saved for E15, so the price comes from the document's parameters: 591374,
  // rounded to whole rupiah. It replaces the 450000 and records where it came from.
  json r = ok("sewa.pakai", {{"kode", "E15"}});
  EXPECT_EQ(r["harga"], 591374.0);
  EXPECT_EQ(teks("SELECT harga, otomatis, sumber FROM harga WHERE kode = 'E15'"), "591374.0|0|Analisa biaya sewa alat");

  harga("E77", "Alat tanpa lampiran", "jam", "C", 0);
  EXPECT_EQ(pesan("sewa.pakai", {{"kode", "E77"}}), "Isi harga alat (B) dulu.");
  // A stored B of 0 wins over the document's price, so the machine is refused like one without any
  // price.
  ok("sewa.simpan", {{"kode", "E15"}, {"param", {{"B", 0}}}});
  EXPECT_EQ(pesan("sewa.pakai", {{"kode", "E15"}}), "Isi harga alat (B) dulu.");
  // E88 has a price to compute from, so it passes the check on B and fails only because the
  // project has no base price row to write to.
  ok("sewa.simpan", {{"kode", "E88"}, {"param", {{"B", 220200000}}}});
  EXPECT_EQ(pesan("sewa.pakai", {{"kode", "E88"}}), "Alat tidak ada di harga dasar proyek.");
}

TEST_F(SewaOp, PakaiTidakMenulisBiayaTakHingga) {
  harga("E15", "Wheel Loader", "jam", "C", 450000);
  // The two machines fail in different ways: the tiny interest makes the annuity divide by zero,
  // and 1e308 times 1e10 / 100 is 1e316, beyond the range of a double of about 1.8e308.
  ok("sewa.simpan", {{"kode", "E15"}, {"param", {{"i", 1e-300}}}});
  ok("sewa.simpan", {{"kode", "E10"}, {"param", {{"B", 1e308}, {"fj", 1e10}}}});
  harga("E10", "Excavator", "jam", "C", 300000);
  for (const char* k : {"E15", "E10"}) {
    const std::string m = pesan("sewa.pakai", {{"kode", k}});
    EXPECT_NE(m.find("tidak dapat dihitung"), std::string::npos) << k << ": " << m;
  }
  // Both the price and its source must be untouched; the source is still empty, as it was when the
  // row was added.
  EXPECT_EQ(teks("SELECT harga, sumber FROM harga WHERE kode = 'E10'"), "300000.0|");
  EXPECT_EQ(teks("SELECT harga, sumber FROM harga WHERE kode = 'E15'"), "450000.0|");
}

}  // namespace
