/*
 * Covers setting a project's budget ceiling and comparing it with the estimate total. pagu.atur
 * merges the sent fields into one JSON record in the meta table under the key 'pagu' and answers
 * with the same position that pagu.posisi gives. Most cases therefore check both the answer and
 * the raw record read by meta(). The threshold case calls pagu_posisi directly with made-up
 * totals, so its figures do not depend on a real estimate.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "proyek_uji.h"
#include "rab/rab.h"
#include "revisi/pagu.h"

using namespace inti;

namespace {

class Pagu : public uji::ProyekRevisi {
 protected:
  // Gives "(tidak ada)" when no record has been written, which differs from a record whose fields
  // are empty.
  std::string meta() { return teks("SELECT v FROM meta WHERE k = ?1", "pagu"); }
  // The position against an estimate whose figures the case fixes.
  json posisi(json rab) {
    // Passing the estimate by pointer makes the position use these figures instead of the
    // project's own total.
    auto h = pagu_posisi(db, pid, &rab);
    EXPECT_TRUE(h.ok()) << h.pesan();
    return h.ok() ? *h : json();
  }
};

TEST_F(Pagu, ProyekBaruTanpaPagu) {
  const json rab = *hitung_rab(db, pid);
  EXPECT_EQ(meta(), "(tidak ada)");
  // Without a ceiling the total is still reported, while pagu and status are null and the derived
  // figures are left out.
  EXPECT_EQ(ok("pagu.posisi"),
            (json{{"keterangan", ""}, {"pagu", nullptr}, {"status", nullptr}, {"sumber", ""}, {"total", rab["dibulatkan"]}}));
  EXPECT_EQ(jalankan_operasi(db, "pagu.posisi", {{"proyek_id", " "}}).pesan(), "Proyek wajib diisi.");
}

TEST_F(Pagu, NilaiDibacaDariAngkaAtauTeks) {
  const std::pair<json, double> kasus[] = {
      {"210.000.000", 210'000'000}, {2.5e8, 250'000'000}, {"1.250.000.000,50", 1'250'000'000.5},
      {"1,250,000.50", 1'250'000.5}, {185'000'000, 185'000'000},
  };
  for (const auto& [nilai, harap] : kasus) {
    json p = ok("pagu.atur", {{"nilai", nilai}});
    EXPECT_EQ(p["pagu"], harap) << nilai;
    EXPECT_EQ(json::parse(meta())["nilai"], harap) << nilai;
  }
}

TEST_F(Pagu, NilaiKosongMenghapusPaguTetapiSumberTetap) {
  for (const json& kosong : {json(""), json(" \t "), json(nullptr)}) {
    // The ceiling is set again in each round, so every kind of empty value has something to clear.
    ok("pagu.atur", {{"nilai", 210'000'000}, {"sumber", "APBD Kota Bandung 2027"}, {"keterangan", "DPA 1.02.01"}});
    json p = ok("pagu.atur", {{"nilai", kosong}});
    EXPECT_EQ(p["pagu"], nullptr) << kosong;
    EXPECT_EQ(p["status"], nullptr);
    EXPECT_FALSE(p.contains("sisa"));
    EXPECT_EQ(p["sumber"], "APBD Kota Bandung 2027");
    // The raw text can be compared because json objects write their keys in sorted order.
    EXPECT_EQ(meta(), R"({"keterangan":"DPA 1.02.01","nilai":null,"sumber":"APBD Kota Bandung 2027"})");
  }
}

TEST_F(Pagu, NilaiYangBukanPaguDitolakDanPaguLamaTetap) {
  ok("pagu.atur", {{"nilai", 210'000'000}, {"sumber", "APBD"}});
  const std::string sebelum = meta();
  // A number too large to be finite is refused too: clearing is only ever asked for.
  const std::vector<json> ditolak = {0,     -5,     "abc", true, json::array({1}), json::object(), "-1.000.000",
                                     "0,00", "1e400", std::numeric_limits<double>::infinity()};
  // Infinity is a number while held in json but is written out as null, the very value that clears
  // a ceiling, so it has to be refused before storing.
  for (const json& nilai : ditolak) {
    // A valid sumber goes along with each bad value; the unchanged record shows that a refused
    // call stores no part of its input.
    EXPECT_EQ(pesan("pagu.atur", {{"nilai", nilai}, {"sumber", "APBN"}}), "Pagu harus angka lebih dari 0 (Rp).")
        << nilai;
    EXPECT_EQ(meta(), sebelum) << nilai;
  }
}

TEST_F(Pagu, SumberDanKeteranganDirapikanNilaiLainDiabaikan) {
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET diubah = '0' WHERE id = ?1", pid));
  // A call without fields still creates the record with its defaults and renews the project's
  // stamp.
  json p = ok("pagu.atur");
  EXPECT_EQ(meta(), R"({"keterangan":"","nilai":null,"sumber":""})");
  EXPECT_NE(teks("SELECT diubah FROM proyek WHERE id = ?1", pid), "0");
  EXPECT_EQ(p, ok("pagu.posisi"));

  // One field of the wrong type fails the whole call, so the valid source beside it is not stored
  // either.
  EXPECT_FALSE(op("pagu.atur", {{"sumber", "  APBD Provinsi Jawa Barat  "}, {"keterangan", 5}}).ok());
  EXPECT_EQ(meta(), R"({"keterangan":"","nilai":null,"sumber":""})");
  ok("pagu.atur", {{"sumber", "  APBD Provinsi Jawa Barat  "}});
  EXPECT_EQ(meta(), R"({"keterangan":"","nilai":null,"sumber":"APBD Provinsi Jawa Barat"})");
  EXPECT_FALSE(op("pagu.atur", {{"sumber", 5}, {"keterangan", " DPA-SKPD 1.02.0.00.0.00.01.0000 "}}).ok());
  // The source is not sent here and keeps the value stored by the earlier call.
  ok("pagu.atur", {{"keterangan", " DPA-SKPD 1.02.0.00.0.00.01.0000 "}});
  EXPECT_EQ(meta(),
            R"({"keterangan":"DPA-SKPD 1.02.0.00.0.00.01.0000","nilai":null,"sumber":"APBD Provinsi Jawa Barat"})");
}

TEST_F(Pagu, RekamanTersimpanDariLuar) {
  // Keys this system does not write stay; a record that is no object starts over.
  ASSERT_FALSE(jalankan_sql(db, R"(INSERT INTO meta(k, v) VALUES ('pagu', '{"nilai":5000000,"tahun":2027,"sumber":"APBD"}'))"));
  ok("pagu.atur", {{"keterangan", "DPA"}});
  EXPECT_EQ(meta(), R"({"keterangan":"DPA","nilai":5000000,"sumber":"APBD","tahun":2027})");
  ASSERT_FALSE(jalankan_sql(db, "UPDATE meta SET v = '[1,2]' WHERE k = 'pagu'"));
  EXPECT_EQ(ok("pagu.posisi")["pagu"], nullptr);
  // An array parses but has no fields, so the source reads as null; text that does not parse,
  // further down, reads as an empty source.
  EXPECT_EQ(ok("pagu.posisi")["sumber"], nullptr);
  ok("pagu.atur", {{"nilai", 7'500'000}});
  // A newly set value is stored as a floating number even when sent as an integer, while the
  // untouched 5000000 above kept its integer form.
  EXPECT_EQ(meta(), R"({"keterangan":"","nilai":7500000.0,"sumber":""})");
  ASSERT_FALSE(jalankan_sql(db, "UPDATE meta SET v = 'bukan json' WHERE k = 'pagu'"));
  EXPECT_EQ(ok("pagu.posisi")["sumber"], "");
}

TEST_F(Pagu, StatusDiSekitarAmbangDanPotonganSebelumPpn) {
  struct Kasus {
    double pagu, total;
    json ppn_persen;
    const char* status;
    double sisa, persen, kurangi;
  };
  // 99% of the ceiling is already "pas" and 98.9% is "di_bawah". Exceeding by 0.3 rupiah still
  // counts as "pas", though the cut is not zero. The cut is stated before tax: 1,000 too much at
  // 11% needs 1,000 / 1.11, about 900.90, and with a null rate the full 1,000.
  const Kasus kasus[] = {
      {1'000'000, 990'000, 11, "pas", 10'000, 99, 0},
      {1'000'000, 989'000, 11, "di_bawah", 11'000, 98.9, 0},
      {1'000'000, 1'000'000, 11, "pas", 0, 100, 0},
      {1'000'000, 1'001'000, 11, "melebihi", -1'000, 100.1, 1'000 / 1.11},
      {1'000'000, 1'001'000, nullptr, "melebihi", -1'000, 100.1, 1'000},
      {1'000'000.4, 1'000'000, 11, "pas", 1'000'000.4 - 1'000'000, 1'000'000 / 1'000'000.4 * 100, 0},
      {999'999.7, 1'000'000, 11, "pas", 999'999.7 - 1'000'000, 1'000'000 / 999'999.7 * 100,
       -(999'999.7 - 1'000'000) / 1.11},
      {1'000'000, 0, 11, "di_bawah", 1'000'000, 0, 0},
  };
  for (const auto& k : kasus) {
    ok("pagu.atur", {{"nilai", k.pagu}, {"sumber", "APBD"}});
    json p = posisi({{"dibulatkan", k.total}, {"ppn_persen", k.ppn_persen}});
    EXPECT_EQ(p["status"], k.status) << k.pagu << " " << k.total;
    EXPECT_DOUBLE_EQ(p["sisa"].get<double>(), k.sisa) << k.pagu << " " << k.total;
    EXPECT_DOUBLE_EQ(p["persen"].get<double>(), k.persen) << k.pagu << " " << k.total;
    EXPECT_DOUBLE_EQ(p["kurangi_sebelum_ppn"].get<double>(), k.kurangi) << k.pagu << " " << k.total;
    EXPECT_EQ(p["pagu"], k.pagu);
    EXPECT_EQ(p["total"], k.total);
    EXPECT_EQ(p["keterangan"], "");
    EXPECT_EQ(p["sumber"], "APBD");
  }
  // The total is not parsed from text the way nilai is in pagu.atur.
  EXPECT_EQ(posisi({{"dibulatkan", "1.000.000"}})["total"], 0.0) << "total yang bukan angka dihitung 0";
}

TEST_F(Pagu, PosisiTerhadapRabSebenarnya) {
  const double total = (*hitung_rab(db, pid))["dibulatkan"].get<double>();
  ASSERT_GT(total, 0.0);
  // A ceiling 10,000 below the real total forces the excess, and the expected cut relies on the
  // project's 11% tax rate.
  json p = ok("pagu.atur", {{"nilai", total - 10'000}});
  EXPECT_EQ(p["status"], "melebihi");
  EXPECT_DOUBLE_EQ(p["kurangi_sebelum_ppn"].get<double>(), 10'000 / 1.11);
  EXPECT_EQ(ok("pagu.posisi"), p);
  ok("item.hapus", {{"id", kolom}});
  EXPECT_EQ(ok("pagu.posisi")["status"], "di_bawah") << "posisi dihitung ulang dari RAB terkini";
}

}  // namespace
