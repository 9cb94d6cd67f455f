// The linked estimate sheets. Every workbook written here also goes through
// the LibreOffice check (recalculated values must equal the cached ones); the
// template projects additionally carry one changed base price whose effect on
// the totals must equal what the engine gives after "harga.ubah".
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>

#include "bantu.h"
#include "dasar/skema.h"
#include "laporan/buku_uji.h"
#include "laporan/excel_taut.h"
#include "rab/rab.h"
#include "rab/rab.h"
#include "rab/rincian.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

using uji::baca_buku;
using uji::BukuBaca;
using uji::rentang_salah;

std::string tulis(const json& data, const std::string& nama_periksa) {
  xlsx::BukuKerja buku;
  auto h = tulis_buku_taut(buku, data, "RENCANA ANGGARAN BIAYA", "");
  EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
  auto isi = buku.simpan_memori();
  EXPECT_TRUE(isi.ok());
  if (!isi) return {};
  uji::simpan_untuk_periksa(nama_periksa, *isi);
  return *isi;
}

TEST(BukuTautRumus, PembangunTeksDanRujukan) {
  EXPECT_EQ(rujukan_sel("Harga dasar", 11, 4), "'Harga dasar'!$E$12");
  EXPECT_EQ(rujukan_sel("RAB", 11, 6), "'RAB'!$G$12");
  EXPECT_EQ(rujukan_sel("Pengaturan", 5, 26), "'Pengaturan'!$AA$6");
  EXPECT_EQ(rumus_sumif_analisa(9, 25, "Upah"), "SUMIF($A$10:$A$25,\"Upah\",$G$10:$G$25)");
  EXPECT_EQ(rumus_sumif_analisa(9, 9, "Upah"), "SUMIF($A$10:$A$10,\"Upah\",$G$10:$G$10)");
  EXPECT_EQ(gabung_tambah({}), "0");
  EXPECT_EQ(gabung_tambah({"G7", "G15"}), "G7+G15");
  const std::pair<double, const char*> angka[] = {{1000, "1.000"}, {11, "11"},     {11.5, "11,5"},
                                                  {12.25, "12,25"}, {2.999, "3"},   {0, "0"},
                                                  {0.004, "0"},     {0.005, "0,01"}, {999.999, "1.000"},
                                                  {1234567.891, "1.234.567,89"}};
  for (auto [x, harap] : angka) EXPECT_EQ(angka_id(x), harap) << x;
  EXPECT_EQ(sesuaikan_judul_lembar("REKAPITULASI RENCANA ANGGARAN BIAYA", "RENCANA ANGGARAN BIAYA", "RAB"),
            "REKAPITULASI RENCANA ANGGARAN BIAYA");
  EXPECT_EQ(sesuaikan_judul_lembar("REKAPITULASI RENCANA ANGGARAN BIAYA", "HARGA PERKIRAAN PERANCANG", "HPP"),
            "REKAPITULASI HARGA PERKIRAAN PERANCANG (HPP)");
  EXPECT_TRUE(hampir_sama(2000, 2000.001));
  EXPECT_FALSE(hampir_sama(2000, 2000.01));
  EXPECT_TRUE(hampir_sama(0.5, 0.5000009));
  EXPECT_FALSE(hampir_sama(1, 1.01));
}

// A bundle where every list a sheet sums is empty somewhere, with its cached figures.
json data_kosong() {
  return {
      {"proyek", {{"nama", "Rehabilitasi Saluran Tersier Cikeas"}, {"lokasi", "Kab. Bogor"}, {"oh", 10}, {"rhs", 0}}},
      {"perusahaan", {{"nama", "CV Tirta Karya"}}},
      {"revisi", {{"label", nullptr}}},
      {"rab",
       {{"bagian",
         {{{"no", "I"}, {"nama", "PEKERJAAN PERSIAPAN"}, {"jumlah", 250000},
           {"item",
            {{{"id", "i1"}, {"no", "1"}, {"uraian", "Papan nama proyek"}, {"kode", nullptr}, {"volume", 1},
              {"satuan", "bh"}, {"hs", 250000}, {"jumlah", 250000}, {"manual", true}}}}},
          {{"no", "II"}, {"nama", "PEKERJAAN TANAH"}, {"jumlah", 0}, {"item", json::array()}}}},
        {"ppn_persen", 11}, {"sub", 250000}, {"ppn", 27500}, {"total", 277500}, {"dibulatkan", 278000},
        {"terbilang", "dua ratus tujuh puluh delapan ribu rupiah"}}},
      {"rincian",
       {{{"kode", "M.99"}, {"judul", "Mobilisasi"}, {"baris", json::array()}, {"total", 0}, {"termasuk_bu", true}}}},
      {"harga", {{{"kode", "M.99"}, {"nama", "Mobilisasi"}, {"satuan", "ls"}, {"jenis", "B"}, {"harga", 0},
                  {"sumber", "Rincian"}}}},
      {"volume",
       {{{"no", "I"}, {"nama", "PEKERJAAN PERSIAPAN"},
         {"item", {{{"id", "i1"}, {"no", "1"}, {"uraian", "Papan nama proyek"}, {"satuan", "bh"}, {"volume", 0},
                    {"baris", json::array()}}}}}}},
      {"smkk",
       {{"komponen", {{{"nama", "Penyiapan dokumen penerapan SMKK"}, {"jumlah", 0}, {"baris", json::array()}}}},
        {"total", 0}}},
      {"analisa",
       {{{"kode", "T.01"}, {"uraian", "Galian tanah biasa"}, {"satuan", "m3"}, {"sumber", "pupr"}, {"dasar", 0},
         {"hs", 0}, {"komponen", json::array()}},
        // Priced at 5 while "Harga dasar" says 0: the component keeps its own figure.
        {{"kode", "T.02"}, {"uraian", "Angkutan material"}, {"satuan", "ls"}, {"sumber", "proyek"}, {"dasar", 10},
         {"hs", 11},
         {"komponen", {{{"kode", "M.99"}, {"nama", "Mobilisasi"}, {"satuan", "ls"}, {"jenis", "b"}, {"koef", 2},
                        {"harga", 5}}}}}}},
      {"kebutuhan", {{"komponen", json::array()}, {"upah", 0}, {"bahan", 0}, {"alat", 0}}}};
}

TEST(BukuTautKosong, DaftarKosongTanpaRentangTerbalikAtauMelingkar) {
  const BukuBaca b = baca_buku(tulis(data_kosong(), "taut_kosong"));
  EXPECT_EQ(b.lembar, (std::vector<std::string>{"Rekap", "RAB", "SMKK", "Back-up volume", "Harga satuan", "Analisa",
                                                "Harga dasar", "Rincian", "Kebutuhan", "Pengaturan"}));
  EXPECT_EQ(rentang_salah(b), std::vector<std::string>{});
  // Breakdown, back-up item, SMKK component and section without lines: the number 0.
  for (auto [lembar, ref] : {std::pair{"Rincian", "F8"}, {"Back-up volume", "F9"}, {"SMKK", "F7"}, {"RAB", "G9"}}) {
    EXPECT_EQ(b.rumus(lembar, ref), "") << lembar << "!" << ref;
    EXPECT_EQ(b.teks(lembar, ref), "0") << lembar << "!" << ref;
  }
  EXPECT_EQ(b.rumus("RAB", "G10"), "G7+G9");
  EXPECT_EQ(b.rumus("SMKK", "F8"), "F7");
  // A derived price that still matches its empty breakdown follows it.
  EXPECT_EQ(b.rumus("Harga dasar", "E7"), "'Rincian'!$F$8/(1+BUK_persen/100)");
  EXPECT_EQ(b.teks("Analisa", "A8"), "D. Jumlah harga tenaga kerja, bahan, dan peralatan (\u2014)");
  EXPECT_EQ(b.rumus("Analisa", "F8"), "0");
  EXPECT_EQ(b.rumus("Analisa", "F11"), "0");
  EXPECT_EQ(b.rumus("Kebutuhan", "G8"), "SUMIF($A$7:$A$7,\"Upah\",$G$7:$G$7)");
  EXPECT_EQ(b.teks("Analisa", "A15"), "B. Bahan");
  EXPECT_EQ(b.rumus("Analisa", "E16"), "");
  EXPECT_EQ(b.teks("Analisa", "E16"), "5");
  EXPECT_EQ(b.rumus("Analisa", "F18"), "F17");
  // An item without an analysis shows its cost kind, as the screen and the paper do.
  EXPECT_EQ(b.teks("RAB", "C8"), "Lain-lain");
  // The lump-sum item's volume has a back-up that no longer adds up to it, and
  // SMKK prices it only as one unit of a matching component: both stay numbers.
  EXPECT_EQ(b.rumus("RAB", "E8"), "");
  EXPECT_EQ(b.rumus("RAB", "F8"), "");
  EXPECT_EQ(b.rumus("Rekap", "B10"), "\"PPN \"&PPN_persen&\"%\"");
  EXPECT_EQ(b.teks("Rekap", "B10"), "PPN 11%");
}

TEST(BukuTautKosong, RabTanpaBagianTujuhLembar) {
  json data = data_kosong();
  data["rab"] = {{"bagian", json::array()}, {"ppn_persen", 12}, {"sub", 0},          {"ppn", 0},
                 {"total", 0},             {"dibulatkan", 0},   {"terbilang", "nol rupiah"}};
  data["rincian"] = json::array();
  data["volume"] = json::array();
  data["smkk"] = nullptr;
  data["harga"][0]["sumber"] = "Diisi pengguna";
  const BukuBaca b = baca_buku(tulis(data, "taut_tanpa_bagian"));
  EXPECT_EQ(b.lembar, (std::vector<std::string>{"Rekap", "RAB", "Harga satuan", "Analisa", "Harga dasar", "Kebutuhan",
                                                "Pengaturan"}));
  EXPECT_EQ(rentang_salah(b), std::vector<std::string>{});
  EXPECT_EQ(b.rumus("RAB", "G7"), "0");
  // Without sections the weight total would otherwise sum its own cell.
  EXPECT_EQ(b.rumus("Rekap", "C7"), "0");
  EXPECT_EQ(b.rumus("Rekap", "D7"), "0");
  EXPECT_EQ(b.teks("Rekap", "B8"), "PPN 12%");
  EXPECT_EQ(b.c("Harga dasar", "E7").f, "");  // typed: no breakdown any more
  for (const char* n : {"BUK_persen", "PPN_persen", "Bulat_HSP", "Bulat_total"})
    EXPECT_NE(b.buku_xml.find("<definedName name=\"" + std::string(n) + "\""), std::string::npos) << n;
}

// Labour used by 251 analyses (L.01) and by 250 (L.02), every analysis priced
// in the estimate: past 250 cells the requirement becomes one SUMIF.
// `harga_tukang` 0 leaves the mason unpriced in the price list and so in every
// analysis that uses him, as the engine would hand such a project over.
json data_banyak_analisa(int N = 251, double harga_tukang = 200) {
  const double oh = 10, ppn_persen = 11;
  json analisa = json::array(), item = json::array();
  double sub = 0, keb1 = 0, keb2 = 0;
  for (int i = 0; i < N; ++i) {
    json komponen = {{{"kode", "L.01"}, {"nama", "Pekerja"}, {"satuan", "OH"}, {"jenis", "A"}, {"koef", 0.5},
                      {"harga", 100}}};
    if (i < N - 1) {
      json tukang = {{"kode", "L.02"}, {"nama", "Tukang batu"}, {"satuan", "OH"}, {"jenis", "A"}, {"koef", 0.25},
                     {"harga", harga_tukang}};
      if (harga_tukang == 0) {
        tukang["tanpa_harga"] = true;
        tukang["alasan_tanpa_harga"] = "harga proyek Rp 0.";
      }
      komponen.push_back(tukang);
    }
    const double dasar = 50.0 + (i < N - 1 ? 0.25 * harga_tukang : 0.0), hs = dasar * (1 + oh / 100), volume = i + 1;
    const std::string kode = "T." + std::to_string(100 + i);
    analisa.push_back({{"kode", kode}, {"uraian", "Pasangan batu kali " + std::to_string(i + 1)}, {"satuan", "m3"},
                       {"sumber", "proyek"}, {"dasar", dasar}, {"hs", hs}, {"komponen", komponen}});
    item.push_back({{"id", "i" + std::to_string(i)}, {"no", "I." + std::to_string(i + 1)}, {"uraian", "Pasangan batu"},
                    {"kode", kode}, {"volume", volume}, {"satuan", "m3"}, {"hs", hs}, {"jumlah", volume * hs},
                    {"manual", false}, {"lengkap", harga_tukang > 0 || i == N - 1}});
    sub += volume * hs;
    keb1 += 0.5 * volume;
    if (i < N - 1) keb2 += 0.25 * volume;
  }
  // The VAT as the engine gives it: whole rupiah.
  const double ppn = bulat_rupiah(sub * ppn_persen / 100), total = sub + ppn;
  return {{"proyek", {{"nama", "Talud Sungai Code"}, {"lokasi", "Kota Yogyakarta"}, {"oh", oh}, {"rhs", 0}}},
          {"rab",
           {{"bagian", {{{"no", "I"}, {"nama", "PEKERJAAN PASANGAN"}, {"jumlah", sub}, {"item", item}}}},
            {"ppn_persen", ppn_persen}, {"sub", sub}, {"ppn", ppn}, {"total", total},
            {"dibulatkan", std::round(total / 1000) * 1000}, {"terbilang", ""}}},
          {"harga", {{{"kode", "L.01"}, {"nama", "Pekerja"}, {"satuan", "OH"}, {"jenis", "A"}, {"harga", 100}},
                     {{"kode", "L.02"}, {"nama", "Tukang batu"}, {"satuan", "OH"}, {"jenis", "A"}, {"harga", harga_tukang}}}},
          {"analisa", analisa},
          {"kebutuhan",
           {{"komponen",
             {{{"kode", "L.01"}, {"nama", "Pekerja"}, {"satuan", "OH"}, {"jenis", "A"}, {"jumlah", keb1},
               {"harga", 100}, {"nilai", keb1 * 100}},
              {{"kode", "L.02"}, {"nama", "Tukang batu"}, {"satuan", "OH"}, {"jenis", "A"}, {"jumlah", keb2},
               {"harga", harga_tukang}, {"nilai", keb2 * harga_tukang}}}},
            {"upah", keb1 * 100 + keb2 * harga_tukang}, {"bahan", 0}, {"alat", 0}}}};
}

// An analysis with a component still at Rp 0 is marked on every sheet as
// the printed document marks it: the component numbered with its reason under
// the analysis, the unit price list's "**)", the estimate's "*)" with its note.
// A fully priced analysis carries no mark.
TEST(BukuTautBelumLengkap, TandaSepertiCetakan) {
  // Two analyses: the first uses the unpriced mason, the second does not.
  json d = data_banyak_analisa(2, 0);
  d["rab"]["belum_berharga"] = 1;
  const BukuBaca b = baca_buku(tulis(d, "taut_belum_lengkap"));
  const auto semua = [&](const std::string& lembar) {
    std::vector<std::string> t;
    for (const auto& [ref, c] : b.sel.at(lembar)) t.push_back(b.teks(lembar, ref));
    return t;
  };
  const auto ada = [](const std::vector<std::string>& t, const std::string& x) {
    return std::count(t.begin(), t.end(), x);
  };
  const auto analisa = semua("Analisa");
  EXPECT_EQ(ada(analisa, "(1) Tukang batu"), 1);
  EXPECT_EQ(ada(analisa, "Tukang batu"), 0);
  EXPECT_EQ(ada(analisa, "Komponen belum berharga, dihitung Rp 0: (1) Tukang batu: harga proyek Rp 0."), 1);
  const auto hsp = semua("Harga satuan");
  EXPECT_EQ(ada(hsp, "Pasangan batu kali 1 **)"), 1);
  EXPECT_EQ(ada(hsp, "Pasangan batu kali 2"), 1);
  EXPECT_EQ(ada(hsp, "**) belum lengkap: ada komponen berharga Rp 0 di harga dasar."), 1);
  const auto rab = semua("RAB");
  EXPECT_EQ(ada(rab, "Pasangan batu"), 1);
  EXPECT_EQ(ada(rab, "Pasangan batu *)"), 1);
  EXPECT_EQ(ada(rab, "*) Harga satuan belum lengkap: 1 pekerjaan memakai komponen yang harga dasarnya masih Rp 0 atau "
                     "kosong, sehingga jumlahnya terlalu rendah. Lengkapi harga dasar sebelum dokumen dipakai."),
            1);
  // Priced throughout: no mark, no note.
  const BukuBaca lengkap = baca_buku(tulis(data_banyak_analisa(), "taut_lengkap"));
  for (const auto& [lembar, sel] : lengkap.sel)
    for (const auto& [ref, c] : sel) EXPECT_EQ(lengkap.teks(lembar, ref).find("*)"), std::string::npos) << lembar << ref;
}

TEST(BukuTautKebutuhan, LewatDuaRatusLimaPuluhSelMenjadiSumif) {
  const BukuBaca b = baca_buku(tulis(data_banyak_analisa(), "taut_sumif"));
  // Either sum is rounded to the decimals the requirement shows.
  EXPECT_EQ(b.rumus("Kebutuhan", "D7"), "ROUND(SUMIF(Analisa!$A:$A,B7,Analisa!$G:$G),3)");
  const std::string f = b.rumus("Kebutuhan", "D8");
  EXPECT_EQ(std::count(f.begin(), f.end(), '+'), 249) << f.substr(0, 80);
  EXPECT_EQ(f.rfind("ROUND('Analisa'!$G$", 0), 0u);
  EXPECT_EQ(rentang_salah(b), std::vector<std::string>{});
}

// ---- Template projects ----

// The totals the estimate sheets must show for the engine's lines, as the
// printed pages give them: lines in whole rupiah, "Jumlah" the sum of those,
// PPN the rounded share of it, "Dibulatkan" to the thousand.
struct TotalTampil {
  double sub = 0, ppn = 0, total = 0, dibulatkan = 0;
};
TotalTampil total_tampil(const json& rab) {
  TotalTampil t;
  for (const json& bag : rab["bagian"])
    for (const json& i : bag["item"]) t.sub += std::round(i["jumlah"].get<double>());
  t.ppn = std::round(t.sub * rab["ppn_persen"].get<double>() / 100);
  t.total = t.sub + t.ppn;
  t.dibulatkan = std::round(t.total / 1000) * 1000;
  return t;
}

double nilai_sel(const BukuBaca& b, const std::string& lembar, const std::string& ref) {
  const std::string& v = b.c(lembar, ref).v;
  return v.empty() ? 0.0 : std::stod(v);
}

class BukuTautContoh : public uji::ProyekContohSektor {
 protected:
  void SetUp() override { buat("Contoh"); }

  json ok(std::string_view nama, json args) {
    auto h = op(nama, std::move(args));
    EXPECT_TRUE(h.ok()) << nama << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }

  json rab() { return ok("proyek.buka", {{"id", proyek}})["rab"]; }

  // A back-up on the first item, a breakdown including overhead behind one
  // material price, and an SMKK plan applied as a section of lump sums.
  void lengkapi() {
    const json r = rab();
    const json& item = r["bagian"][0]["item"][0];
    ok("volume.simpan", {{"id", item["id"]},
                         {"baris", {{{"uraian", "Sisi utara"}, {"jumlah", 2}, {"p", 12.5}, {"l", 0.6}},
                                    {{"uraian", "Sisi selatan"}, {"jumlah", 1}, {"p", 8}, {"t", 0.4}}}}});
    const json harga = ok("harga.daftar", {})["harga"];
    const json* bahan = nullptr;
    for (const json& h : harga)
      if (h["jenis"] == "B" && h["harga"].get<double>() > 0) bahan = &h;
    ASSERT_NE(bahan, nullptr);
    auto h = simpan_rincian(db, proyek, (*bahan)["kode"].get<std::string>(), "Rincian harga bahan", true,
                            {{"Bahan", "Harga beli di toko", "ls", 1, 9000}, {"Angkutan", "Angkut ke lokasi", "rit", 2, 1500}},
                            true);
    ASSERT_TRUE(h.ok()) << h.pesan();

    auto bagian = tambah_bagian(db, proyek, "BIAYA PENERAPAN SMKK");
    ASSERT_TRUE(bagian.ok());
    struct Garis {
      std::size_t komponen;
      const char* uraian;
      const char* satuan;
      double volume, harga;
    };
    const Garis garis[] = {{0, "Pembuatan RKK dan rencana mutu", "set", 1, 1500000},
                           {3, "Helm pelindung", "bh", 20, 85000},
                           {3, "Rompi keselamatan", "bh", 20, 60000},
                           {5, "Pemeriksaan kesehatan pekerja", "orang", 20, 150000}};
    std::map<std::size_t, double> jumlah;
    int urut = 0;
    for (const Garis& g : garis) {
      Kueri q(db, "INSERT INTO harga_rincian (id, proyek_id, kode, urut, kelompok, uraian, satuan, volume, harga) "
                  "VALUES (?1, ?2, 'SMKK', ?3, ?4, ?5, ?6, ?7, ?8)");
      ++urut;
      q.ikat(1, "smkk-" + std::to_string(urut)).ikat(2, proyek).ikat(3, urut).ikat(4, nama_komponen_smkk(g.komponen));
      q.ikat(5, g.uraian).ikat(6, g.satuan).ikat(7, g.volume).ikat(8, g.harga);
      ASSERT_FALSE(q.baris());
      ASSERT_TRUE(q.ok());
      jumlah[g.komponen] += g.volume * g.harga;
    }
    for (auto [k, j] : jumlah)
      ASSERT_TRUE(tambah_item_bebas(db, proyek, *bagian, nama_komponen_smkk(k), "ls", 1, j, "lumsum").ok());
    Kueri q(db, "INSERT INTO meta (k, v) VALUES ('smkk.atur', ?1)");
    q.ikat(1, json{{"bagian_id", *bagian}, {"risiko", "kecil"}}.dump());
    ASSERT_FALSE(q.baris());
    ASSERT_TRUE(q.ok());
  }
};

TEST_P(BukuTautContoh, HitungUlangDanUbahHargaDasar) {
  if (std::string(GetParam().sektor) == "ck") lengkapi();
  auto isi = buat_excel_taut(db, {{"proyek_id", proyek}});
  ASSERT_TRUE(isi.ok()) << isi.pesan();
  const std::string nama = std::string("taut_") + GetParam().contoh;
  uji::simpan_untuk_periksa(nama, *isi);
  const BukuBaca b = baca_buku(*isi);
  EXPECT_EQ(rentang_salah(b), std::vector<std::string>{});
  EXPECT_EQ(b.lembar.front(), "Rekap");
  EXPECT_EQ(b.lembar.back(), "Pengaturan");

  const json r = rab();
  const std::size_t n = r["bagian"].size();
  const std::string total = "Rekap!C" + std::to_string(9 + n), bulat = "Rekap!C" + std::to_string(10 + n);
  ASSERT_EQ(b.teks("Rekap", "B" + std::to_string(9 + n)), "Jumlah total");

  // Every total checks by hand against the lines shown above it: a line is
  // the engine's amount in whole rupiah, a section the sum of its lines,
  // "Jumlah" the sum of the sections, on the RAB sheet and in the summary.
  const TotalTampil t = total_tampil(r);
  {
    std::size_t baris = 7;
    double jumlah = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const json& bag = r["bagian"][k];
      const std::string sel_bagian = "G" + std::to_string(baris++);
      double bagian = 0;
      for (const json& i : bag["item"]) {
        const double x = nilai_sel(b, "RAB", "G" + std::to_string(baris++));
        EXPECT_EQ(x, std::round(i["jumlah"].get<double>())) << i["uraian"];
        bagian += x;
      }
      EXPECT_EQ(nilai_sel(b, "RAB", sel_bagian), bagian) << bag["nama"];
      EXPECT_EQ(nilai_sel(b, "Rekap", "C" + std::to_string(7 + k)), bagian) << bag["nama"];
      jumlah += bagian;
    }
    const std::string j = std::to_string(baris);
    EXPECT_EQ(b.teks("RAB", "B" + j), "Jumlah");
    EXPECT_EQ(nilai_sel(b, "RAB", "G" + j), jumlah);
    EXPECT_EQ(jumlah, t.sub);
    EXPECT_EQ(nilai_sel(b, "RAB", "G" + std::to_string(baris + 1)), t.ppn);
    EXPECT_EQ(nilai_sel(b, "RAB", "G" + std::to_string(baris + 2)), t.sub + t.ppn);
    EXPECT_EQ(nilai_sel(b, "Rekap", "C" + std::to_string(7 + n)), jumlah);
    EXPECT_EQ(nilai_sel(b, "Rekap", "C" + std::to_string(8 + n)), t.ppn);
    EXPECT_EQ(nilai_sel(b, "Rekap", total.substr(6)), t.total);
    EXPECT_EQ(nilai_sel(b, "Rekap", bulat.substr(6)), t.dibulatkan);
    EXPECT_NE(b.rumus("RAB", "G8").find("ROUND("), std::string::npos) << b.rumus("RAB", "G8");

    // A section's weight is its own share rounded to hundredths, as printed;
    // the total adds the shown weights and a note says when that is not 100.
    double bobot = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double w = nilai_sel(b, "Rekap", "D" + std::to_string(7 + k));
      EXPECT_EQ(w, std::round(nilai_sel(b, "Rekap", "C" + std::to_string(7 + k)) / jumlah * 10000) / 100);
      bobot += w;
    }
    bobot = std::round(bobot * 100) / 100;
    EXPECT_EQ(nilai_sel(b, "Rekap", "D" + std::to_string(7 + n)), bobot);
    EXPECT_EQ(b.teks("Rekap", "A" + std::to_string(14 + n)).empty(), bobot == 100) << bobot;
  }

  // Every requirement line multiplies out as shown (the quantity rounded to
  // the decimals it shows, the value to the rupiah), the totals add the lines
  // and the sheet sets its total against the estimate's "Jumlah".
  {
    const json keb = ok("kebutuhan", {});
    const std::size_t m = keb["komponen"].size();
    double dasar = 0;
    for (std::size_t i = 0; i < m; ++i) {
      const std::string r = std::to_string(7 + i);
      const json& k = keb["komponen"][i];
      const double q = nilai_sel(b, "Kebutuhan", "D" + r), v = nilai_sel(b, "Kebutuhan", "G" + r);
      // The code without the library's unit key ("M31a#liter" shows "M31a").
      const std::string kode = k["kode"];
      EXPECT_EQ(b.teks("Kebutuhan", "B" + r), kode.substr(0, kode.find('#')));
      EXPECT_EQ(v, std::round(q * nilai_sel(b, "Kebutuhan", "F" + r))) << k["kode"];
      EXPECT_NEAR(q, k["jumlah"].get<double>(), 0.0005 + 1e-9) << k["kode"];
      EXPECT_EQ(b.rumus("Kebutuhan", "D" + r).rfind("ROUND(", 0), b.rumus("Kebutuhan", "D" + r).empty() ? std::string::npos : 0u);
      dasar += v;
    }
    const auto g = [&](std::size_t k) { return nilai_sel(b, "Kebutuhan", "G" + std::to_string(8 + m + k)); };
    EXPECT_EQ(b.teks("Kebutuhan", "A" + std::to_string(8 + m + 7)), "Jumlah RAB (sebelum PPN)");
    EXPECT_EQ(g(0) + g(1) + g(2), dasar);
    EXPECT_EQ(g(3), dasar);
    EXPECT_EQ(g(4), std::round(dasar * keb["oh_persen"].get<double>() / 100));
    EXPECT_EQ(g(5), std::round(keb["nilai_bebas"].get<double>()));
    EXPECT_EQ(g(6), g(3) + g(4) + g(5));
    EXPECT_EQ(g(7), t.sub);
    EXPECT_EQ(g(8), g(6) - t.sub);
    EXPECT_EQ(b.rumus("Kebutuhan", "G" + std::to_string(8 + m + 7)), "'RAB'!$G$" + std::to_string(7 + n + r["jumlah_item"].get<std::size_t>()));
  }

  // Items priced by their analysis follow "Harga satuan"; none is left a number.
  std::size_t dirujuk = 0, baris = 7;
  for (const json& bag : r["bagian"]) {
    ++baris;
    for (const json& i : bag["item"]) {
      const std::string f = b.rumus("RAB", "F" + std::to_string(baris++));
      if (!i["manual"].get<bool>()) {
        EXPECT_EQ(f.rfind("'Harga satuan'!$D$", 0), 0u) << i["uraian"] << ": " << f;
        ++dirujuk;
      }
    }
  }
  EXPECT_GT(dirujuk, 0u);
  if (std::string(GetParam().sektor) != "ck") {
    // No breakdown, back-up or SMKK plan: the seven sheets that are always there.
    EXPECT_EQ(b.lembar, (std::vector<std::string>{"Rekap", "RAB", "Harga satuan", "Analisa", "Harga dasar", "Kebutuhan",
                                                  "Pengaturan"}));
  } else {
    EXPECT_NE(std::find(b.lembar.begin(), b.lembar.end(), "SMKK"), b.lembar.end());
    EXPECT_NE(std::find(b.lembar.begin(), b.lembar.end(), "Rincian"), b.lembar.end());
    EXPECT_EQ(b.rumus("RAB", "E8").rfind("'Back-up volume'!$F$", 0), 0u) << b.rumus("RAB", "E8");
    const std::size_t smkk = 7 + n + r["jumlah_item"].get<std::size_t>() - 3;  // first of the three SMKK items
    EXPECT_EQ(b.rumus("RAB", "F" + std::to_string(smkk)).rfind("'SMKK'!$F$", 0), 0u);
  }

  // The typed price that weighs most in the requirements.
  const json keb = ok("kebutuhan", {});
  std::string kode, sel;
  double nilai_maks = 0, harga_lama = 0;
  for (const json& k : keb["komponen"]) {
    if (k["nilai"].get<double>() <= nilai_maks) continue;
    for (const auto& [ref, c] : b.sel.at("Harga dasar"))
      if (ref[0] == 'A' && b.teks("Harga dasar", ref) == k["kode"] && c.t == "s" &&
          b.rumus("Harga dasar", "E" + ref.substr(1)).empty()) {
        kode = k["kode"].get<std::string>();
        sel = "E" + ref.substr(1);
        nilai_maks = k["nilai"].get<double>();
        harga_lama = k["harga"].get<double>();
      }
  }
  ASSERT_FALSE(kode.empty());
  const double harga_baru = std::round(harga_lama * 1.25 + 1234.5);
  ok("harga.ubah", {{"kode", kode}, {"harga", harga_baru}});
  const json r2 = rab(), keb2 = ok("kebutuhan", {});
  ASSERT_NE(r2["total"], r["total"]);
  const TotalTampil t2 = total_tampil(r2);
  const std::size_t m = keb["komponen"].size();
  // After the change each requirement line is the new price times the
  // quantity as the sheet shows it (to the decimals that give the value).
  std::array<double, 3> per_jenis{};
  for (const json& k : keb2["komponen"]) {
    const double q = k["jumlah"], h = k["harga"];
    auto bulat = [&](int d) { return std::round(q * std::pow(10.0, d)) / std::pow(10.0, d); };
    int d = 3;
    while (d < 6 && std::round(bulat(d) * h) != std::round(q * h)) ++d;
    per_jenis[k["jenis"] == "A" ? 0 : k["jenis"] == "C" ? 2 : 1] += std::round(bulat(d) * h);
  }
  const json ubahan = {{"sel", "Harga dasar!" + sel},
                       {"nilai", harga_baru},
                       {"harapan",
                        {{total, t2.total},
                         {bulat, t2.dibulatkan},
                         {"RAB!G" + std::to_string(7 + n + r["jumlah_item"].get<std::size_t>() + 2), t2.total},
                         {"Kebutuhan!G" + std::to_string(8 + m), per_jenis[0]},
                         {"Kebutuhan!G" + std::to_string(9 + m), per_jenis[1]},
                         {"Kebutuhan!G" + std::to_string(10 + m), per_jenis[2]},
                         {"Kebutuhan!G" + std::to_string(15 + m), t2.sub}}}};
  uji::simpan_ubahan_untuk_periksa(nama, ubahan.dump());
}

INSTANTIATE_TEST_SUITE_P(BukuTaut, BukuTautContoh, ::testing::ValuesIn(uji::CONTOH_TIGA_SEKTOR), uji::nama_sektor);

}  // namespace
