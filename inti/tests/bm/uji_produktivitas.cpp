/*
 * Runs produktivitas_hitung on its own first, then through the operations that turn a capacity
 * into a cost analysis. The first half passes JSON arguments straight to the calculator and
 * compares capacity, coefficients and echoed inputs. The second half uses a project database:
 * produktivitas.buat_ahsp writes an analysis with its components and adds a record under the meta
 * key alat.produktivitas, which the print function reads back. Records are keyed by analysis code,
 * so the analysis row must still exist for its record to be printed.
 */
#include <cmath>

#include "bantu_bm.h"
#include "bm/produktivitas.h"

using namespace inti;
using bm::produktivitas_hitung;

namespace {

// The check is EXPECT because ASSERT cannot be used in a function that returns a value. A refused
// calculation therefore records a failure and hands back a null json.
json hitung(const json& args) {
  auto h = produktivitas_hitung(args);
  EXPECT_TRUE(h.ok()) << args.dump() << ": " << (h.ok() ? "" : h.pesan());
  return h.ok() ? *h : json();
}
double Q(const json& args) { return hitung(args)["Q"].get<double>(); }

TEST(Produktivitas, TanpaJenisKatalogUtuh) {
  // A missing kind and a kind that is not text both give the catalogue; text that matches no kind
  // is refused instead, as Penolakan below shows.
  for (const json& args : {json::object(), json{{"jenis", 5}}}) {
    const json k = hitung(args);
    std::vector<std::string> jenis;
    // Object keys are walked in sorted order, so the expected list is alphabetical and says
    // nothing about the order on screen.
    for (const auto& [j, _] : k["jenis"].items()) jenis.push_back(j);
    EXPECT_EQ(jenis, (std::vector<std::string>{"af", "amp", "dt", "exc", "mg", "rl", "um", "wl"}));
    EXPECT_EQ(k["isian"]["exc"][0], json({"V", "Kapasitas bucket V (m³)", 0.93}));
    EXPECT_TRUE(k["catatan_acuan"].is_string());
  }
}

// The default inputs of every kind reproduce the annex's example analyses.
TEST(Produktivitas, IsianBawaanMenghasilkanContohLampiran) {
  struct Kasus {
    const char* jenis;
    double Q;
    const char* satuan;
  };
  // The expected capacities are rounded to at most four decimals, hence the tolerance of 5e-5,
  // half a unit of the last one.
  for (const Kasus& k : {Kasus{"exc", 69.9079, "m3"}, Kasus{"dt", 25.4309, "m3"}, Kasus{"wl", 174.3, "m3"},
                         Kasus{"mg", 94.5, "m3"}, Kasus{"rl", 72.21, "m3"}, Kasus{"af", 80.7009, "ton"},
                         Kasus{"amp", 49.8, "ton"}, Kasus{"um", 50, "m3"}}) {
    const json r = hitung({{"jenis", k.jenis}});
    EXPECT_NEAR(r["Q"].get<double>(), k.Q, 5e-5) << k.jenis;
    EXPECT_EQ(r["satuan"], k.satuan) << k.jenis;
    // No P or M is sent, so this also pins their defaults of 2 workers and 1 foreman. For exc, 1 /
    // 69.9079 gives 0.0143045 for the machine and 2 / 69.9079 gives 0.0286091 for the workers.
    EXPECT_DOUBLE_EQ(r["koef_alat"].get<double>(), 1 / r["Q"].get<double>()) << k.jenis;
    EXPECT_DOUBLE_EQ(r["koef_pekerja"].get<double>(), 2 / r["Q"].get<double>()) << k.jenis;
    EXPECT_DOUBLE_EQ(r["koef_mandor"].get<double>(), 1 / r["Q"].get<double>()) << k.jenis;
    EXPECT_TRUE(r["acuan"].is_string() && r["rumus"].is_string() && r["nama"].is_string()) << k.jenis;
    // The exact count makes a field added to or dropped from the result fail here until the test
    // is updated.
    EXPECT_EQ(r.size(), 13u);
  }
  EXPECT_NEAR(hitung({{"jenis", "exc"}})["koef_alat"].get<double>(), 0.0143045, 5e-8);
}

// For the roller case below, 3.5 / (2.05 - 0.3) is 2 strips on paper, but the binary quotient can
// land just above 2. Plain rounding up would then count 3, so the expected value uses 2 * 1.75 +
// 0.3 = 3.8, about 88.71 in all.
TEST(Produktivitas, IsianDariPengguna) {
  const double exc = Q({{"jenis", "exc"}});
  // Fv divides the capacity. A zero gives the same result as the default input instead of a
  // division by zero, and the text "0,9" is read with a decimal comma.
  EXPECT_DOUBLE_EQ(Q({{"jenis", "exc"}, {"p", {{"Fv", 0}}}}), exc);
  EXPECT_DOUBLE_EQ(Q({{"jenis", "exc"}, {"p", {{"Fv", "0,9"}}}}), exc / 0.9);
  const json dt = hitung({{"jenis", "dt"}, {"p", {{"L", "2,5"}}}});
  EXPECT_EQ(dt["p"]["L"], 2.5);
  // Read as every other path reads typed numbers; what does not read keeps the
  // default here (the dispatcher refuses such a request before it gets here).
  EXPECT_EQ(hitung({{"jenis", "dt"}, {"p", {{"L", "2.500,5"}}}})["p"]["L"], 2500.5);
  EXPECT_EQ(hitung({{"jenis", "dt"}, {"p", {{"L", " 5"}}}})["p"]["L"], 5.0);
  // The default of L is 2. Text that does not read as a number leaves it in place, and the echoed
  // "p" shows the value really used.
  for (const char* tak_terbaca : {"", "abc", "1e", "inf"})
    EXPECT_EQ(hitung({{"jenis", "dt"}, {"p", {{"L", tak_terbaca}}}})["p"]["L"], 2) << tak_terbaca;
  // Signed text with an exponent keeps the default as well; it does not become -15.
  EXPECT_EQ(hitung({{"jenis", "dt"}, {"p", {{"L", "-1.5e1"}}}})["p"]["L"], 2);
  // Without a loader's output the loading time is left out, not divided by zero.
  const double V = 10 / 1.1;
  // The time left is 6 + 3 + 1 = 10, so Q is about 45.27, against 25.4309 when the default Q1 adds
  // a loading time.
  EXPECT_DOUBLE_EQ(Q({{"jenis", "dt"}, {"p", {{"Q1", 0}}}}), V * 0.83 * 60 / (6.0 + 3.0 + 1.0));
  // A lane width that is an exact multiple of the strip counts no extra strip.
  EXPECT_DOUBLE_EQ(Q({{"jenis", "rl"}, {"p", {{"W", 3.5}, {"b", 2.05}, {"bo", 0.3}}}}),
                   3 * 1000 * (2 * 1.75 + 0.3) * 0.15 * 0.83 / (2 * 8));
  // An input name the kind does not use is still echoed in "p" but has no effect on the capacity.
  const json extra = hitung({{"jenis", "wl"}, {"p", {{"zz", 5}}}});
  EXPECT_EQ(extra["p"]["zz"], 5);
  EXPECT_DOUBLE_EQ(extra["Q"].get<double>(), Q({{"jenis", "wl"}}));
}

TEST(Produktivitas, IsianTakBermaknaMemberiNol) {
  // These inputs are numbers, so they are taken as given instead of falling back to defaults; a
  // result that makes no sense is reported as 0, not as a refusal.
  for (const json& args : {json{{"jenis", "mg"}, {"p", {{"v", 0}}}}, json{{"jenis", "wl"}, {"p", {{"Ts", 0}}}},
                           json{{"jenis", "rl"}, {"p", {{"b", 0.2}}}}, json{{"jenis", "exc"}, {"p", {{"V", -1}}}}}) {
    const json r = hitung(args);
    EXPECT_EQ(r["Q"], 0) << args.dump();
    // The coefficients are inverses of Q, so they need their own zero here; 1 / 0 would give an
    // infinity, which JSON cannot hold.
    for (const char* k : {"koef_alat", "koef_pekerja", "koef_mandor"}) EXPECT_EQ(r[k], 0) << args.dump() << k;
  }
}

TEST(Produktivitas, TenagaDanSatuan) {
  EXPECT_EQ(hitung({{"jenis", "exc"}, {"P", 0}})["koef_pekerja"], 0);
  EXPECT_EQ(hitung({{"jenis", "exc"}, {"P", "3"}})["P"], 3);
  EXPECT_EQ(hitung({{"jenis", "exc"}})["P"], 2);
  // For um the capacity is typed in directly, so the coefficient is just its inverse: 1 / 565.48 =
  // 0.00176841.
  const json um = hitung({{"jenis", "um"}, {"satuan", "liter"}, {"p", {{"Q", 565.48}}}});
  EXPECT_EQ(um["satuan"], "liter");
  EXPECT_NEAR(um["koef_alat"].get<double>(), 0.00176841, 5e-9);
  // A unit sent for exc is ignored and the result stays in m3, whereas um checks the unit and
  // refuses one it does not know.
  EXPECT_EQ(hitung({{"jenis", "exc"}, {"satuan", "ton"}})["satuan"], "m3");
}

// Kinds and units are compared exactly: upper case, an empty string and a leading space are all
// refused, with no trimming.
TEST(Produktivitas, Penolakan) {
  struct Kasus {
    json args;
    const char* pesan;
  };
  for (const Kasus& k : {Kasus{{{"jenis", "EXC"}}, "Jenis alat tidak dikenal."},
                         Kasus{{{"jenis", ""}}, "Jenis alat tidak dikenal."},
                         Kasus{{{"jenis", " exc"}}, "Jenis alat tidak dikenal."},
                         Kasus{{{"jenis", "um"}, {"satuan", "Liter"}}, "Satuan Liter tidak dikenal untuk produktivitas."}}) {
    auto h = produktivitas_hitung(k.args);
    ASSERT_FALSE(h.ok()) << k.args.dump();
    EXPECT_EQ(h.pesan(), k.pesan);
  }
}

// ---- analyses made from a productivity

class AnalisaProduktivitas : public uji::ProyekBm {
 protected:
  // Returns the components as [code, coefficient] pairs in their stored order. It starts from an
  // empty array so that an analysis without components compares as [] and not as null.
  json komponen(const std::string& kode) {
    json k = json::array();
    Kueri q(db, "SELECT kode, koef FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = ?2 ORDER BY urut");
    q.ikat(1, pid).ikat(2, kode);
    while (q.baris()) k.push_back({q.teks(0), q.angka(1)});
    return k;
  }
};

TEST_F(AnalisaProduktivitas, DibuatDicatatDanDitemukan) {
  harga("E10", "Excavator", "jam", "C", 573770);
  // The spaces around the equipment code are trimmed, and a blank description gives way to the
  // built-in one checked below.
  json r = ok("produktivitas.buat_ahsp", {{"jenis", "exc"}, {"P", 2}, {"M", 1}, {"kode_alat", " E10 "}, {"uraian", "  "}});
  const std::string kode = r["kode"];
  EXPECT_EQ(r["dialihkan"], 0);
  // Stored coefficients are rounded to five decimals: 2 / 69.9079 = 0.028609 becomes 0.02861 and
  // 0.0143045 becomes 0.0143. Workers come first, then the foreman, then the machine.
  EXPECT_EQ(komponen(kode), json::parse(R"([["L01",0.02861],["L03",0.0143],["E10",0.0143]])"));
  EXPECT_EQ(teks("SELECT uraian, satuan FROM ahsp WHERE kode = '" + kode + "'"),
            "Excavator – gali dan muat (produktivitas lapangan)|m3");
  const json rekam = json::parse(meta("alat.produktivitas"))[kode];
  EXPECT_EQ(rekam["alat"], "E10");
  EXPECT_EQ(rekam["koef"][2], json({{"kode", "E10"}, {"koef", 0.0143}}));
  EXPECT_NEAR(rekam["Q"].get<double>(), 69.9079, 5e-5);
  // The record keeps the rounded coefficients under "koef", as written to the analysis, and leaves
  // out the unrounded ones of the calculator.
  EXPECT_FALSE(rekam.contains("koef_alat"));

  // The search of the estimate screens finds it among the project's own analyses.
  const json cari = ok("ahsp.cari", {{"q", "gali produktivitas lapangan"}});
  bool ada = false;
  for (const json& c : cari["hasil"]) ada = ada || c["kode"] == kode;
  EXPECT_TRUE(ada) << cari.dump();

  // The same inputs again make a second analysis; both are printed in code order.
  const std::string kedua = ok("produktivitas.buat_ahsp", {{"jenis", "exc"}, {"kode_alat", "E10"}})["kode"];
  EXPECT_NE(kedua, kode);
  auto cetak = bm::susun_cetak_produktivitas(db, pid);
  ASSERT_TRUE(cetak.ok()) << cetak.pesan();
  ASSERT_EQ(cetak->size(), 2u);
  EXPECT_EQ((*cetak)[0]["kode"], kode);
  EXPECT_EQ((*cetak)[0]["nama_alat"], "Excavator");
  EXPECT_EQ((*cetak)[0]["dipakai"], 0);
  ok("analisa.hapus", {{"kode", kode}});
  cetak = bm::susun_cetak_produktivitas(db, pid);
  ASSERT_EQ(cetak->size(), 1u);
  EXPECT_EQ((*cetak)[0]["kode"], kedua);
  // Deleting the analysis leaves its record in meta. The print drops it because the analysis is
  // gone, so a reader of this meta must expect codes that no longer exist.
  EXPECT_TRUE(json::parse(meta("alat.produktivitas")).contains(kode));
}

TEST_F(AnalisaProduktivitas, TenagaNolTanpaKomponenUpah) {
  // Only P is 0 here. M keeps its default of 1, so two components remain, the foreman and the
  // machine.
  const std::string a = ok("produktivitas.buat_ahsp", {{"jenis", "wl"}, {"P", 0}, {"kode_alat", "E15"}})["kode"];
  EXPECT_EQ(komponen(a).size(), 2u);
  EXPECT_EQ(komponen(a)[0][0], "L03");
  const std::string b =
      ok("produktivitas.buat_ahsp", {{"jenis", "um"}, {"satuan", "liter"}, {"P", 0}, {"M", 0}, {"kode_alat", "E41"},
                                     {"uraian", "Lapis resap pengikat"}, {"p", {{"Q", 565.48}}}})["kode"];
  EXPECT_EQ(komponen(b), json::parse(R"([["E41",0.00177]])"));
  EXPECT_EQ(teks("SELECT uraian, satuan FROM ahsp WHERE kode = '" + b + "'"), "Lapis resap pengikat|liter");
  // Without a base-price row the print shows no equipment name.
  ASSERT_FALSE(jalankan_sql(db, "DELETE FROM harga WHERE kode = 'E41'"));
  auto cetak = bm::susun_cetak_produktivitas(db, pid);
  ASSERT_TRUE(cetak.ok());
  ASSERT_EQ(cetak->size(), 2u);
  // The wl analysis was made first and has the lower code, so the um analysis is at index 1.
  EXPECT_EQ((*cetak)[1]["alat"], "E41");
  EXPECT_TRUE((*cetak)[1]["nama_alat"].is_null());
}

TEST_F(AnalisaProduktivitas, Penolakan) {
  // The calculator accepts v = 0 and answers Q = 0; making an analysis from that is where it gets
  // refused.
  EXPECT_EQ(pesan("produktivitas.buat_ahsp", {{"jenis", "mg"}, {"p", {{"v", 0}}}, {"kode_alat", "E13"}}),
            "Kapasitas produksi belum bisa dihitung. Periksa isian.");
  EXPECT_EQ(pesan("produktivitas.buat_ahsp", {{"jenis", "mg"}}), "Alat wajib diisi.");
  EXPECT_EQ(pesan("produktivitas.buat_ahsp", {{"jenis", "xx"}, {"kode_alat", "E13"}}), "Jenis alat tidak dikenal.");
  // Without a kind the calculator returns the catalogue, which has no capacity, so the message is
  // the same as for a zero capacity.
  EXPECT_EQ(pesan("produktivitas.buat_ahsp", {{"kode_alat", "E13"}}),
            "Kapasitas produksi belum bisa dihitung. Periksa isian.");
  // A capacity so small that its inverse overflows makes no analysis either.
  EXPECT_EQ(pesan("produktivitas.buat_ahsp", {{"jenis", "um"}, {"p", {{"Q", 1e-310}}}, {"kode_alat", "E41"}}),
            "Kapasitas produksi belum bisa dihitung. Periksa isian.");
  // Checked after all the refusals above: none of them may leave an analysis row or a meta record
  // behind.
  EXPECT_EQ(teks("SELECT count(*) FROM ahsp"), "0");
  EXPECT_EQ(meta("alat.produktivitas"), "(tidak ada)");
}

}  // namespace
