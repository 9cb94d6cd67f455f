#include <gtest/gtest.h>

#include <functional>

#include "laporan/buku_uji.h"
#include "laporan/excel_laporan.h"

using namespace inti;

namespace {

using Sel = std::map<std::string, uji::SelXml>;

// Shared strings in order, so text cells can be read by their index.
std::vector<std::string> teks_bersama(const std::string& xml) {
  std::vector<std::string> t;
  for (std::size_t i = xml.find("<si>"); i != std::string::npos; i = xml.find("<si>", i + 1)) {
    const std::size_t a = xml.find('>', xml.find("<t", i) + 2) + 1;
    t.push_back(xml.substr(a, xml.find("</t>", a) - a));
  }
  return t;
}

struct Lembar {
  Sel sel;
  std::vector<std::string> teks;
  std::string xml;
  // The text of a text cell, or its stored value otherwise.
  std::string operator[](const std::string& a) {
    const auto it = sel.find(a);
    if (it == sel.end()) return "<tidak ada>";
    if (it->second.t == "s") return teks.at(std::stoul(it->second.v));
    return it->second.v;
  }
};

Lembar tulis(const std::string& nama, const std::function<HasilKosong(xlsx::BukuKerja&, const GayaSel&)>& f) {
  xlsx::BukuKerja b;
  const GayaSel g = buat_gaya_sel(b);
  auto h = f(b, g);
  EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
  auto isi = b.simpan_memori();
  if (!isi.ok()) return {};
  uji::simpan_untuk_periksa(nama, *isi);
  std::string xml = uji::bagian_zip(*isi, "xl/worksheets/sheet1.xml");
  return {uji::sel_lembar(xml), teks_bersama(uji::bagian_zip(*isi, "xl/sharedStrings.xml")), xml};
}

const json PROYEK = {{"proyek", {{"nama", "Gedung Puskesmas Abepura"}, {"lokasi", "Kota Jayapura"}}}};

TEST(LembarLaporan, SumberHarga) {
  json d = PROYEK;
  d["sumber"] = json::parse(R"([
    {"kode":"B.01","nama":"Semen portland","satuan":"kg","sumber":"Survei toko","harga":1650,"baris":[
      {"jenis":"ssh","nama":"SSH Kota Jayapura 2026","tanggal":"2026-01-05","harga":1700,"bukti":"Perwal"},
      {"jenis":"survei","nama":"TB Sinar Abepura","tanggal":"2026-02-10","harga":1650,"dipakai":true},
      {"jenis":"aneh","nama":"Catatan","harga":null,"dipakai":false}]},
    {"kode":"L.01","nama":"Pekerja","satuan":"OH","sumber":"SSH","harga":150000,"baris":[]}])");
  auto w = tulis("sumber_harga", [&](auto& b, auto& g) { return tulis_lembar_sumber_harga(b, g, d); });
  EXPECT_EQ(w["A6"], "Kode");
  EXPECT_EQ(w["A7"], "B.01");
  EXPECT_EQ(w["A8"], "");
  EXPECT_EQ(w["B9"], "");
  EXPECT_EQ(w["D7"], "SSH");
  EXPECT_EQ(w["D8"], "Survei toko");
  EXPECT_EQ(w["D9"], "");
  EXPECT_EQ(w["H7"], "ya");
  EXPECT_EQ(w["H8"], "ya");
  EXPECT_EQ(w["H9"], "tidak");
  EXPECT_EQ(w["G9"], "0");
  EXPECT_EQ(w["A10"], "Harga dasar dipakai: Survei toko");
  EXPECT_EQ(w["G10"], "1650");
  EXPECT_NE(w.xml.find("<mergeCell ref=\"A10:F10\"/>"), std::string::npos);
  EXPECT_NE(w.xml.find("<mergeCell ref=\"H10:I10\"/>"), std::string::npos);
  // A component without sources: only its closing row.
  EXPECT_EQ(w["A11"], "Harga dasar dipakai: SSH");
  EXPECT_EQ(w["A12"], "<tidak ada>");
}

TEST(LembarLaporan, Perbandingan) {
  const json banding = json::parse(R"({
    "dari":{"label":"Rev. 1","dibulatkan":1000000},"ke":{"label":"RAB kini","dibulatkan":1100000},"selisih":100000,
    "bagian":[{"nama":"I. Pekerjaan persiapan","dari":500,"ke":600,"selisih":100},
              {"nama":"II. Pekerjaan tanah","dari":300,"ke":300,"selisih":0}],
    "item":[{"status":"sama","bagian":"I. Pekerjaan persiapan","uraian":"Pembersihan lahan"},
            {"status":"baru","bagian":"I. Pekerjaan persiapan","uraian":"Papan nama proyek","satuan":"bh",
             "vol_ke":1,"hs_ke":100,"j_ke":100,"selisih":100,"sebab":["pekerjaan baru",3]},
            {"status":"berubah","bagian":"Bagian lain","uraian":"Tidak cocok"}]})");
  auto w = tulis("perbandingan", [&](auto& b, auto& g) { return tulis_lembar_perbandingan(b, g, PROYEK, banding); });
  EXPECT_EQ(w["A1"], "PERBANDINGAN: REV. 1 \u2192 RAB KINI");
  EXPECT_EQ(w["A7"], "I. Pekerjaan persiapan");
  EXPECT_EQ(w["G7"], "500");
  EXPECT_EQ(w["A8"], "  Papan nama proyek");
  // Missing older side: bordered empty cells.
  for (const char* a : {"C8", "E8", "G8"}) {
    EXPECT_EQ(w.sel[a].v, "") << a;
    EXPECT_NE(w.sel[a].s, "") << a;
  }
  EXPECT_EQ(w["D8"], "1");
  EXPECT_EQ(w["J8"], "pekerjaan baru");
  EXPECT_EQ(w["A9"], "II. Pekerjaan tanah");
  EXPECT_EQ(w["A10"], "Jumlah total termasuk PPN, dibulatkan");
  EXPECT_EQ(w["I10"], "100000");
  EXPECT_EQ(w["A11"], "<tidak ada>");
}

TEST(LembarLaporan, Koreksi) {
  json d = PROYEK;
  d["koreksi"] = json::parse(R"([
    {"nomor":1,"umum":true,"revisi":0,"oleh":"PPK","tanggal":"2026-03-02","isi":"Periksa PPN","status":"terbuka"},
    {"nomor":2,"umum":false,"no":"II.3","uraian":"Galian tanah","item_dihapus":true,"revisi":null,"oleh":"",
     "tanggal":"2026-03-04","status":"tidak_diubah"},
    {"nomor":3,"no":"I.1","uraian":"Pengukuran","revisi":-1,"status":"Terbuka"}])");
  auto w = tulis("koreksi", [&](auto& b, auto& g) { return tulis_lembar_koreksi(b, g, d); });
  EXPECT_EQ(w["A7"], "1");
  EXPECT_EQ(w["B7"], "Umum");
  EXPECT_EQ(w["C7"], "Rev. 0");
  EXPECT_EQ(w["D7"], "PPK 2026-03-02");
  EXPECT_EQ(w["G7"], "Terbuka");
  EXPECT_EQ(w["B8"], "II.3 Galian tanah (sudah dihapus)");
  EXPECT_EQ(w["C8"], "");
  EXPECT_EQ(w["D8"], "2026-03-04");
  EXPECT_EQ(w["G8"], "Tidak diubah (dijelaskan)");
  EXPECT_EQ(w["B9"], "I.1 Pengukuran");
  EXPECT_EQ(w["C9"], "");
  EXPECT_EQ(w["G9"], "");  // keys compare with their case
}

}  // namespace

namespace {

TEST(LembarLaporan, TenagaPerMinggu) {
  for (double hari : {6.0, 5.5}) {
    json d = PROYEK;
    d["tenaga"] = {{"minggu", 3},
                   {"tenaga", json::parse(R"([{"nama":"Pekerja","oh":40.5,"puncak":4,"orang":[2,0,0.5]},
                                               {"nama":"Tukang batu","oh":12,"puncak":2,"orang":[0,2,1]}])")},
                   {"oh_total", 52.5},
                   {"puncak", 5},
                   {"total", {2, 0, 3}},
                   {"hari_kerja", hari}};
    auto w = tulis("tenaga", [&](auto& b, auto& g) { return tulis_lembar_tenaga(b, g, d); });
    EXPECT_EQ(w["D6"], "M1");
    EXPECT_EQ(w["F6"], "M3");
    EXPECT_EQ(w["E7"], "");  // zero week: bordered empty cell
    EXPECT_NE(w.sel["E7"].s, "");
    EXPECT_EQ(w["F7"], "0.5");
    EXPECT_EQ(w.sel["F7"].s, w.sel["C7"].s);  // whole persons format
    EXPECT_EQ(w["A9"], "Jumlah orang per hari");
    EXPECT_EQ(w["E9"], "0");  // totals keep zeros
    const std::string catatan = w["A11"];
    EXPECT_NE(catatan.find(hari == 6.0 ? "\u00F7 6 hari kerja" : "\u00F7 5.5 hari kerja"), std::string::npos) << catatan;
    EXPECT_NE(w.xml.find("<col min=\"4\" max=\"6\" width=\"5\""), std::string::npos);
  }
}

TEST(LembarLaporan, DaftarBelanja) {
  const json belanja = json::parse(R"({"golongan":[
      {"nama":"Semen, agregat, dan air","baris":[
        {"nama":"Semen portland","kebutuhan":1234.5,"satuan":"kg","susut":2,"jumlah_beli":26,"satuan_beli":"zak 50 kg",
         "harga_beli":82500,"biaya":2145000},
        {"nama":"Pasir pasang","kebutuhan":3.2,"satuan":"m3","susut":5,"jumlah_beli":4,"satuan_beli":"m3",
         "harga_beli":250000,"biaya":1000100}]},
      {"nama":"Lokal","baris":[
        {"nama":"Batu kali","kebutuhan":2,"satuan":"m3","susut":0,"jumlah_beli":0,"tidak_dibeli":true,
         "harga_beli":0,"biaya":0}]}],
    "total":3145100})");
  auto w = tulis("belanja", [&](auto& b, auto& g) { return tulis_lembar_belanja(b, g, PROYEK, belanja); });
  EXPECT_EQ(w["A7"], "SEMEN, AGREGAT, DAN AIR");
  EXPECT_EQ(w.sel["H8"].f, "E8*G8");
  EXPECT_EQ(w.sel["H9"].f, "");  // cost differs from quantity × price: the figure stays
  EXPECT_EQ(w["H9"], "1000100");
  EXPECT_EQ(w["F11"], "tidak dibeli (dari lokasi)");
  EXPECT_EQ(w.sel["H11"].f, "E11*G11");
  EXPECT_EQ(w["A12"], "Total perkiraan belanja material");
  EXPECT_EQ(w.sel["H12"].f, "SUM(H7:H11)");
  EXPECT_EQ(w["H12"], "3145100");
  EXPECT_EQ(w["A14"].rfind("Perkiraan biaya = ", 0), 0u);
}

// No purchasing rows: the total row comes straight under the headings and
// must not sum a range that ends above it and takes in its own cell.
TEST(LembarLaporan, DaftarBelanjaKosong) {
  const json belanja = {{"golongan", json::array()}, {"total", 0}};
  auto w = tulis("belanja_kosong", [&](auto& b, auto& g) { return tulis_lembar_belanja(b, g, PROYEK, belanja); });
  EXPECT_EQ(w["A7"], "Total perkiraan belanja material");
  EXPECT_EQ(w.sel["H7"].f, "");
  EXPECT_EQ(w["H7"], "0");
  EXPECT_EQ(w["A9"].rfind("Perkiraan biaya", 0), 0u);
}

}  // namespace

namespace {

TEST(LembarLaporan, Rks) {
  json d = PROYEK;
  d["rks"] = {{"pasal", json::parse(R"([
    {"nomor":1,"judul":"Pekerjaan persiapan","isi":"## Lingkup\n- Pembersihan lahan\n\n  Pekerjaan dimulai setelah SPMK.  ",
     "item":[{"no":"I.1","uraian":"Pembersihan lahan"},{"no":"I.2","uraian":"Pengukuran"}]},
    {"nomor":2,"judul":"Pekerjaan tanah","isi":"","item":[]},
    {"nomor":3,"judul":"Beton","isi":"-tanpa spasi\n##tanpa spasi","item":[]}])")}};
  auto w = tulis("rks", [&](auto& b, auto& g) { return tulis_lembar_rks(b, g, d); });
  EXPECT_EQ(w["A7"], "Pasal 1");
  EXPECT_EQ(w["B7"], "PEKERJAAN PERSIAPAN");
  EXPECT_EQ(w["B8"], "Lingkup");
  EXPECT_EQ(w["A9"], "\u2022");
  EXPECT_EQ(w["B9"], "Pembersihan lahan");
  EXPECT_EQ(w["B10"], "Pekerjaan dimulai setelah SPMK.");
  EXPECT_EQ(w["B11"], "Pekerjaan terkait dalam RAB: I.1 Pembersihan lahan; I.2 Pengukuran");
  // Each later clause follows one empty row; an empty clause is its heading alone.
  EXPECT_EQ(w["A13"], "Pasal 2");
  EXPECT_EQ(w["A15"], "Pasal 3");
  EXPECT_EQ(w["B16"], "-tanpa spasi");
  EXPECT_EQ(w["B17"], "##tanpa spasi");
  // Sub-heading bold italic, related items grey italic: three distinct styles.
  EXPECT_NE(w.sel["B8"].s, w.sel["B9"].s);
  EXPECT_NE(w.sel["B11"].s, w.sel["B9"].s);
}

TEST(LembarLaporan, Tkdn) {
  json d = PROYEK;
  d["tkdn"] = json::parse(R"({
    "komponen":[{"kode":"B.01","nama":"Semen portland","jenis":"B","satuan":"kg","nilai":1000000,"persen":40,"sumber":"Daftar inventarisasi"},
                {"kode":"C.01","nama":"Molen","jenis":"CC","satuan":"jam","nilai":500,"persen":null}],
    "bebas":[{"item_id":7,"no":"II.3","kode":"X","nama":"Pagar panel","jenis":null,"nilai":200},
             {"kode":"LS.1","nama":"Lumsum","nilai":100,"persen":0}],
    "upah":{"jumlah":0,"nilai":0,"persen":0,"kdn":0},"bahan":{"jumlah":1,"nilai":1000000,"persen":40,"kdn":400000},
    "alat":{"jumlah":1,"nilai":500,"persen":0,"kdn":0},"item_bebas":{"jumlah":2,"nilai":300,"persen":0,"kdn":0},
    "nilai":1000800,"persen":39.97,"kdn":400000,"belum":2})");
  auto w = tulis("tkdn", [&](auto& b, auto& g) { return tulis_lembar_tkdn(b, g, d); });
  EXPECT_NE(w.xml.find("<mergeCell ref=\"A6:H6\"/>"), std::string::npos);
  EXPECT_EQ(w["A8"], "Kode");
  EXPECT_EQ(w["C9"], "Bahan");
  EXPECT_EQ(w["F9"], "40");
  EXPECT_EQ(w["G9"], "400000");
  EXPECT_EQ(w["C10"], "Pekerjaan");
  EXPECT_EQ(w["F10"], "belum diisi");
  EXPECT_EQ(w["G10"], "0");
  EXPECT_EQ(w["A11"], "II.3");
  EXPECT_EQ(w["A12"], "LS.1");
  EXPECT_EQ(w["A13"], "<tidak ada>");
  // No labour: its summary row is left out.
  EXPECT_EQ(w["B14"], "Bahan");
  EXPECT_EQ(w["B15"], "Alat");
  EXPECT_EQ(w["B16"], "Pekerjaan harga borongan");
  EXPECT_EQ(w["B17"], "PERKIRAAN TKDN GABUNGAN");
  EXPECT_EQ(w["B18"], "2 komponen belum diisi (dihitung 0%).");
  d["tkdn"]["belum"] = 0;
  auto tanpa = tulis("tkdn", [&](auto& b, auto& g) { return tulis_lembar_tkdn(b, g, d); });
  EXPECT_EQ(tanpa["B18"], "<tidak ada>");
}

}  // namespace
