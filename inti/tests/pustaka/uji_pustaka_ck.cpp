// The building-works library as an estimator meets it: each plant priced as
// itself, the component search offering only resources the analyses use under
// their printed names, and the "CK." analyses of the water edition priced
// like the building edition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bantu.h"
#include "berkas/proyek_op.h"
#include "dasar/lib.h"
#include "dasar/skema.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/pustaka.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

std::string nama_komponen(const Pustaka& p, const KomponenAhsp& k) { return k.nama_alt.value_or(p.sd[k.sd].nama); }

// The plant a planting description names: its kind and the common name
// before the botanical one in brackets ("Pohon Kecil Bunga Mentega (Nerium
// Oleander) ..." gives "bunga mentega"), with the bag size.
std::optional<std::string> tanaman_uraian(const std::string& uraian) {
  static const std::regex pola(
      R"(^Penanaman\s+1\s+(?:Buah|m2)\s+(?:Pohon\s+(?:Kecil|Sedang|Besar)|Palem(?:\s+\w+)?\s+(?:Kecil|Besar)|Semak|Penutup\s+Tanah)\s*,?\s*([^(]+?)\s*\(.*Polybag\s+([\d.,]+)\s*L)",
      std::regex::icase);
  std::smatch m;
  if (!std::regex_search(uraian, m, pola)) return std::nullopt;
  std::string kunci;
  for (char c : m[1].str() + " " + m[2].str())
    if (std::isalnum(static_cast<unsigned char>(c))) kunci += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return kunci;
}

const std::regex& baris_tanaman() {
  static const std::regex pola(R"(\sdi Polybag [\d.,]+ Liter$)");
  return pola;
}

// A plant is a resource of its own: no two plants (by the description of the
// analyses that plant them) share one, no analysis lists an empty bag or a
// cut name as its plant, and no plant takes a reference price (the annex
// prints none; a polybag's price is the bag's).
TEST(PustakaCk, SetiapTanamanSumberDayaSendiri) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  const KepalaProyek surabaya{"p", "ck", "Kota Surabaya", std::nullopt};
  std::map<std::size_t, std::set<std::string>> tanaman_per_sd;
  std::size_t penanaman = 0;
  for (const AhspPustaka& a : p->ahsp) {
    if (!a.kode.starts_with("4.1.")) continue;
    for (const KomponenAhsp& k : a.komponen) {
      const std::string nama = nama_komponen(*p, k);
      if (nama.find("Liter") == std::string::npos || jenis_dari_kode(p->sd[k.sd].kode) != "B") continue;
      EXPECT_TRUE(std::regex_search(nama, baris_tanaman())) << a.kode << ": " << nama;
      EXPECT_FALSE(nama.starts_with("Polybag") || nama.starts_with("di ") || std::islower(static_cast<unsigned char>(nama[0])))
          << a.kode << ": nama tanaman terpotong " << nama;
      const SumberDaya& sd = p->sd[k.sd];
      EXPECT_FALSE(harga_acuan_lokasi(surabaya, sd.kode, sd.nama, sd.satuan).has_value())
          << a.kode << ": tanaman " << sd.nama << " dihargai harga acuan";
      if (auto t = tanaman_uraian(a.uraian)) {
        tanaman_per_sd[k.sd].insert(*t);
        ++penanaman;
      }
    }
  }
  EXPECT_GT(penanaman, 150u);
  for (const auto& [sd, tanaman] : tanaman_per_sd) {
    std::string daftar;
    for (const auto& t : tanaman) daftar += t + "; ";
    EXPECT_EQ(tanaman.size(), 1u) << p->sd[sd].kode << " " << p->sd[sd].nama << " dipakai untuk: " << daftar;
  }
}

// The analyses the CSV transcription cut the plant of, as printed: the
// Oleander of 4.1.2.1.1 (the fault an estimator saw at Rp 2.000 a tree), the
// Yucca and Thevetia only the xlsx carries whole.
TEST(PustakaCk, TanamanTercetakUtuh) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  const std::pair<const char*, const char*> kasus[] = {
      {"4.1.2.1.1", "Pohon Bunga Mentega di Polybag 20 Liter"},
      {"4.1.2.1.17", "Pohon Yucca di Polybag 20 Liter"},
      {"4.1.2.2.11", "Pohon Thevetia di Polybag 25 Liter"},
      {"4.1.4.2.19", "Semak Oleander/Bunga Mentega di Polybag 11 Liter"},
  };
  for (const auto& [kode, tanaman] : kasus) {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, kode);
    ASSERT_NE(a, nullptr) << kode;
    std::size_t n = 0;
    for (const KomponenAhsp& k : a->komponen) n += nama_komponen(*p, k) == tanaman && p->sd[k.sd].nama == tanaman;
    EXPECT_EQ(n, 1u) << kode << " tanpa " << tanaman;
  }
}

// The built-in resources the component search offers are those the analyses
// list, each under a name without another line's code or coefficient
// ("Sewa Tripot/Tackel hari0,044", "L.02 OH"), and descriptions carry no
// table headings ("No", "Jumlah", "1 2 3 4 5 6 7").
TEST(PustakaCk, CariKomponenHanyaSumberDayaTerpakai) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  std::set<std::string> dipakai;
  for (const AhspPustaka& a : p->ahsp) {
    for (const KomponenAhsp& k : a.komponen) dipakai.insert(p->sd[k.sd].kode);
    static const std::regex kepala(R"((\sNo|\sJumlah.*|(\s\d){7})$)");
    EXPECT_FALSE(std::regex_search(a.uraian, kepala)) << a.kode << ": " << a.uraian;
  }
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto b = jalankan_operasi(db, "proyek.buat", {{"nama", "Cari"}, {"sektor", "ck"}, {"lokasi", "Kota Bandung"}});
  ASSERT_TRUE(b.ok()) << b.pesan();
  auto h = jalankan_operasi(db, "komponen.cari", {{"proyek_id", (*b)["id"]}, {"batas", 100000}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  const std::regex tetangga(
      R"((^|\s)[LEM]\.\d+(\s|$)|(hari|jam|OH|OJ|m3|m2|kg|buah)\s*\d+,\d+\s*$|[a-z]\d+,\d{2,})", std::regex::icase);
  std::size_t pupr = 0;
  for (const json& e : (*h)["hasil"]) {
    if (e["sumber"] != "pupr") continue;
    ++pupr;
    const std::string kode = e["kode"], nama = e["nama"];
    EXPECT_TRUE(dipakai.count(kode)) << "tidak dipakai analisa mana pun: " << kode << " " << nama;
    EXPECT_FALSE(std::regex_search(nama, tetangga)) << kode << ": " << nama;
    EXPECT_FALSE(std::regex_search(nama, baris_tanaman()) && !std::isupper(static_cast<unsigned char>(nama[0])))
        << kode << ": " << nama;
  }
  EXPECT_GT(pupr, p->sd.size() / 2);
}

// Rows whose editions still differ, and why: the building library lists a
// tool without a reference price that the water library prices through its
// annex IV counterpart. Each must still differ; a row whose gap closes is
// taken off this list.
const std::map<std::string, std::string> BEDA_DIKETAHUI = {
    {"CK.1.2.1.2.1", "E.50 Jack Hammer Drill 1,5 kW + Genset 3 kWh tanpa harga acuan; SDA memakai E.19.b"},
    {"CK.1.2.1.2.2", "E.50 Jack Hammer Drill 1,5 kW + Genset 3 kWh tanpa harga acuan; SDA memakai E.19.b"},
    {"CK.1.2.1.2.3", "E.50 Jack Hammer Drill 1,5 kW + Genset 3 kWh tanpa harga acuan; SDA memakai E.19.b"},
    {"CK.1.2.1.2.4", "E.50 Jack Hammer Drill 1,5 kW + Genset 3 kWh tanpa harga acuan; SDA memakai E.19.b"},
    {"CK.1.6.5", "E.73 Jack hammer dan genset 12 HP tanpa harga acuan; SDA memakai E.19.b"},
    {"CK.1.6.6", "E.73 Jack hammer dan genset 12 HP tanpa harga acuan; SDA memakai E.19.b"},
};

double harga_analisa(const Pustaka& p, const AhspPustaka& a, const KepalaProyek& k) {
  double jumlah = 0;
  for (const KomponenAhsp& c : a.komponen) {
    const SumberDaya& sd = p.sd[c.sd];
    if (auto h = harga_acuan_lokasi(k, sd.kode, sd.nama, sd.satuan)) jumlah += c.koef * h->harga;
  }
  return jumlah;
}

// A "CK." analysis of the water edition costs what the same analysis costs
// in the building edition (within 1 %, the rounding of the reference prices),
// at the annex's base city and at a regency far from it. The index of Kab.
// Aceh Barat is set on the project, as an estimator types it.
TEST(PustakaCk, BarisCkSamaHargaDiKeduaEdisi) {
  const Pustaka* ck = pustaka_sektor("ck");
  const Pustaka* sda = pustaka_sektor("sda");
  if (!ck || !sda) GTEST_SKIP() << "pustaka CK atau SDA belum ada di dalam bangunan";
  constexpr double SELISIH = 0.01;
  const std::pair<const char*, double> lokasi[] = {{"Kota Bandung", 119.75}, {"Kab. Aceh Barat", 93.95}};
  std::size_t dibanding = 0;
  std::set<std::string> tetap_beda;
  for (const AhspPustaka& s : sda->ahsp) {
    if (!s.kode.starts_with("CK.")) continue;
    const AhspPustaka* c = cari_ahsp_pustaka(*ck, s.kode.substr(3));
    if (!c) continue;
    ++dibanding;
    for (const auto& [tempat, ikk] : lokasi) {
      const double h_sda = harga_analisa(*sda, s, {"p", "sda", tempat, ikk});
      const double h_ck = harga_analisa(*ck, *c, {"p", "ck", tempat, ikk});
      ASSERT_TRUE(std::isfinite(h_sda) && std::isfinite(h_ck)) << s.kode << " di " << tempat;
      const bool beda = std::abs(h_sda - h_ck) > SELISIH * std::max(h_sda, h_ck);
      if (BEDA_DIKETAHUI.count(s.kode)) {
        if (beda) tetap_beda.insert(s.kode);
        continue;
      }
      EXPECT_FALSE(beda) << s.kode << " di " << tempat << ": SDA " << h_sda << ", CK " << h_ck;
    }
  }
  EXPECT_GT(dibanding, 50u);
  for (const auto& [kode, alasan] : BEDA_DIKETAHUI)
    EXPECT_TRUE(tetap_beda.count(kode)) << kode << " kini sama harga, hapus dari daftar: " << alasan;
}

// A RISHA panel is the work of the analyses its table cites by code, each
// line of theirs times the printed coefficient, never a made-up material.
TEST(PustakaCk, PanelRishaDirinciDariAnalisaRujukan) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  const AhspPustaka* panel = cari_ahsp_pustaka(*p, "10.1.8");
  ASSERT_NE(panel, nullptr);
  const std::pair<const char*, double> rujukan[] = {{"2.2.1.1.1", 5.5027}, {"2.2.1.1.5", 0.1344}, {"10.1.2", 0.0025},
                                                    {"10.1.5", 1},         {"2.2.1.5.6", 0.0145}, {"2.4.3.3", 0.0145}};
  std::vector<std::pair<std::size_t, double>> harap;
  for (const auto& [kode, koef] : rujukan) {
    const AhspPustaka* r = cari_ahsp_pustaka(*p, kode);
    ASSERT_NE(r, nullptr) << kode;
    for (const KomponenAhsp& k : r->komponen) harap.emplace_back(k.sd, k.koef * koef);
  }
  ASSERT_EQ(panel->komponen.size(), harap.size());
  for (std::size_t i = 0; i < harap.size(); ++i) {
    EXPECT_EQ(panel->komponen[i].sd, harap[i].first) << "komponen " << i + 1;
    EXPECT_NEAR(panel->komponen[i].koef, harap[i].second, 1e-9 * harap[i].second) << "komponen " << i + 1;
  }
}

// A numbered cell printed over several unnumbered lines names each of them
// ("6 Tutup Beton Bertulang" over "Beton", "Tulangan", "Bekisting"), and
// the line above keeps its own name. As printed in Lampiran VI SE
// 47/SE/Dk/2026 hlm. 6235 and 6473: name, unit, coefficient in order.
TEST(PustakaCk, SelBernomorMenamaiBarisDiBawahnya) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  struct Baris {
    const char* nama;
    const char* satuan;
    double koef;
  };
  const std::vector<Baris> tenaga_6241 = {
      {"Pekerja", "OH", 0.121}, {"Tukang", "OH", 0.203}, {"Kepala Tukang", "OH", 0.02}, {"Mandor", "OH", 0.006}};
  const std::vector<Baris> tenaga_6611 = {
      {"Pekerja", "OH", 0.086}, {"Tukang", "OH", 0.143}, {"Kepala Tukang", "OH", 0.014}, {"Mandor", "OH", 0.004}};
  const std::pair<const char*, std::vector<Baris>> tercetak[] = {
      {"6.2.4.1",
       {{"Galian Tanah Biasa", "m3", 1.327},
        {"Urukan Tanah", "m3", 0.13},
        {"Buis Beton d=80cm, panjang 1 m", "buah", 1},
        {"Ijuk", "kg", 4.5},
        {"Batu pecah / kerikil", "m3", 0.502},
        {"Beton (Tutup Beton Bertulang)", "m3", 0.05},
        {"Tulangan (Tutup Beton Bertulang)", "kg", 5.024},
        {"Bekisting (Tutup Beton Bertulang)", "m2", 0.502},
        {"Pipa PVC 4\" (Pipa Perforated)", "m", 1.2}}},
      {"6.6.1.1",
       {{"Galian Tanah Biasa", "m3", 1.006},
        {"Buis Beton d=80cm", "buah", 1},
        {"Batu pecah / kerikil", "m3", 0.05},
        {"Beton (Tutup Beton Bertulang)", "m3", 0.05},
        {"Tulangan (Tutup Beton Bertulang)", "kg", 5.024},
        {"Bekisting", "m2", 0.502},
        {"Pipa PVC 4\"", "m", 0.2}}},
  };
  for (const auto& [kode, bahan] : tercetak) {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, kode);
    ASSERT_NE(a, nullptr) << kode;
    std::vector<Baris> semua = std::string_view(kode) == "6.2.4.1" ? tenaga_6241 : tenaga_6611;
    semua.insert(semua.end(), bahan.begin(), bahan.end());
    ASSERT_EQ(a->komponen.size(), semua.size()) << kode;
    for (std::size_t i = 0; i < semua.size(); ++i) {
      const KomponenAhsp& k = a->komponen[i];
      EXPECT_EQ(huruf_kecil(nama_komponen(*p, k)), huruf_kecil(semua[i].nama)) << kode << " baris " << i + 1;
      EXPECT_EQ(p->sd[k.sd].satuan, semua[i].satuan) << kode << " baris " << i + 1;
      EXPECT_DOUBLE_EQ(k.koef, semua[i].koef) << kode << " baris " << i + 1;
    }
  }
}

// Every size and count a line prints stays in its name and in its
// resource's: a number that begins a unit line is the row's running number
// only when it is the next one (a printed table may skip one: "2 Tukang" /
// "4 Mandor"), a resource named from an earlier misreading takes the printed
// name, and a line of another size than the resource its row once listed
// (FRC 10 mm², not 150 mm²) is a resource of its own. Lampiran VI SE
// 47/SE/Dk/2026, hlm. 5392, 5593, 5927, 5929, 6063, 6074, 6095, 6096, 6220,
// 6414, 6559, 6653.
TEST(PustakaCk, UkuranTercetakTetapDiNamaDanSumberDaya) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  const struct {
    const char* analisa;
    std::size_t baris;  // from 1
    const char* nama;
  } tercetak[] = {
      {"3.13.3", 3, "Mandor"},
      {"5.3.1.43", 5, "DMX LED Controller, 1 Universe dan aksesoris"},
      {"5.3.1.68", 5, "Lampu TLED Panel 31 Watt dan aksesoris"},
      {"5.4.2.1", 5, "Patch Panel UTP Cat 6 4 port dan aksesoris"},
      {"5.4.2.4", 6, "8 TB Hardisk"},
      {"6.1.2.17", 5, "Pompa Centrifugal 60 lpm + Material Bantu dan Aksesoris"},
      {"6.5.23.1", 5, "Header Pipa BS SCH 40 DN 8” (200 mm) + Material Bantu"},
      {"10.2.1", 6, "Papan 2 /20 Kayu Kelas 3"},
      {"2.2.2.4.1", 5, "Sepatu pancang beton Δ 28 cm"},
      {"5.1.1.6.5", 5, "FRC 1 x 150 mm² dan aksesoris"},
      {"5.1.1.6.8", 5, "FRC 1 x 10 mm² dan aksesoris"},
      {"9.2.1.24", 4, "Pipa Galvanis DN. 30” (800 mm)"},
  };
  for (const auto& c : tercetak) {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, c.analisa);
    ASSERT_NE(a, nullptr) << c.analisa;
    ASSERT_GE(a->komponen.size(), c.baris) << c.analisa;
    const KomponenAhsp& k = a->komponen[c.baris - 1];
    EXPECT_EQ(nama_komponen(*p, k), c.nama) << c.analisa;
    if (p->sd[k.sd].kode.starts_with("M.")) EXPECT_EQ(p->sd[k.sd].nama, c.nama) << c.analisa;
  }
}

// The annex sets the planting and garden wages by rule: Tukang Tanam and
// Kepala Tukang Tanam at 125 % of Tukang and Kepala Tukang, Tukang Pemelihara
// Taman at 115 % of Pekerja. At every place the wage is that share of the
// other's price as shown there, rounded as every reference price is, and its
// source says the rule: at Kab. Aceh Barat Tukang shows 149.100 and Tukang
// Tanam 186.400 (125 % × 149.100 = 186.375), not 125 % applied at index 100.
TEST(PustakaCk, UpahAturanTamanDiDuaLokasi) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  const struct {
    const char* analisa;
    const char* tenaga;
    const char* dasar;
    const char* aturan;
    double kali;
    double di_bandung;
    double di_aceh_barat;
  } kasus[] = {{"4.1.2.1.14", "Tukang Tanam", "L.02", "125 % × Tukang (Rp ", 1.25, 237500, 186400},
               {"4.1.2.1.14", "Kepala Tukang Tanam", "L.03", "125 % × Kepala tukang (Rp ", 1.25, 250000, 196100},
               {"4.2.2.1", "Tukang Pemelihara Taman", "L.01", "115 % × Pekerja (Rp ", 1.15, 172500, 135400}};
  const std::pair<const char*, double> lokasi[] = {{"Kota Bandung", 119.75}, {"Kab. Aceh Barat", 93.95}};
  const auto sd_kode = [&](std::string_view kode) {
    return std::find_if(p->sd.begin(), p->sd.end(), [&](const SumberDaya& s) { return s.kode == kode; });
  };
  for (const auto& c : kasus) {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, c.analisa);
    ASSERT_NE(a, nullptr) << c.analisa;
    auto k = std::find_if(a->komponen.begin(), a->komponen.end(),
                          [&](const KomponenAhsp& x) { return p->sd[x.sd].nama == c.tenaga; });
    ASSERT_NE(k, a->komponen.end()) << c.analisa << " tanpa " << c.tenaga;
    auto dasar = sd_kode(c.dasar);
    ASSERT_NE(dasar, p->sd.end()) << c.dasar;
    for (const auto& [tempat, ikk] : lokasi) {
      const KepalaProyek kepala{"p", "ck", tempat, ikk};
      const auto upah = harga_acuan_lokasi(kepala, p->sd[k->sd].kode, p->sd[k->sd].nama, p->sd[k->sd].satuan);
      const auto upah_dasar = harga_acuan_lokasi(kepala, dasar->kode, dasar->nama, dasar->satuan);
      ASSERT_TRUE(upah && upah_dasar) << c.tenaga << " di " << tempat;
      EXPECT_DOUBLE_EQ(upah->harga, bulatkan_harga_acuan(c.kali * upah_dasar->harga)) << c.tenaga << " di " << tempat;
      EXPECT_TRUE(upah->sumber.starts_with(c.aturan)) << upah->sumber;
      EXPECT_NE(upah->sumber.find("hlm. "), std::string::npos) << upah->sumber;
      EXPECT_DOUBLE_EQ(upah->harga, std::string_view(tempat) == "Kota Bandung" ? c.di_bandung : c.di_aceh_barat)
          << c.tenaga << " di " << tempat;
    }
  }
}

}  // namespace

namespace {

const KomponenAhsp* baris_bernama(const Pustaka& p, const AhspPustaka& a, std::string_view nama) {
  for (const KomponenAhsp& k : a.komponen)
    if (nama_komponen(p, k) == nama) return &k;
  return nullptr;
}

const SumberDaya* sd_bernama(const Pustaka& p, std::string_view nama) {
  for (const SumberDaya& s : p.sd)
    if (s.nama == nama) return &s;
  return nullptr;
}

}  // namespace

// A line is priced as the resource it prints: a class II rafter at class II
// wood (not the class III rafter), the same boards printed two ways at one
// price, a tripod with a 2 T crane handle not at the plain tripod's hire, and
// the beam of the floor-deck formwork as a beam, not as the rafter beside it.
TEST(PustakaCk, HargaDariSumberDayaTercetak) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  const KepalaProyek bandung{"p", "ck", "Kota Bandung", 119.75};
  const auto harga = [&](const SumberDaya& s) {
    auto h = harga_acuan_lokasi(bandung, s.kode, s.nama, s.satuan);
    return h ? h->harga : 0.0;
  };
  const struct {
    const char* analisa;
    const char* baris;
    const char* setara;  // a resource of the same printed thing, priced alike; "" none
    double harga;        // at Kota Bandung; 0: no reference price
  } kasus[] = {
      {"1.1.4.3", "Kaso 5/7 cm kelas II", "Kayu kaso 5/7 cm kelas II", 6586300},
      {"3.3.3", "Papan Kayu Kelas I atau Kelas II", "Papan Kayu Kelas I atau II", 6586300},
      {"9.7.2.4", "Sewa Tripot/Tackel&handle crane 2 T", "Sewa Tripot/Tackel & handle crane 2T", 0},
      {"11.2.2.1.3.17", "Balok 8/12 cm", "", 0},
  };
  for (const auto& c : kasus) {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, c.analisa);
    ASSERT_NE(a, nullptr) << c.analisa;
    const KomponenAhsp* k = baris_bernama(*p, *a, c.baris);
    ASSERT_NE(k, nullptr) << c.analisa << " tanpa baris " << c.baris;
    const SumberDaya& sd = p->sd[k->sd];
    EXPECT_EQ(sd.nama, c.baris) << c.analisa << ": baris tercetak dihargai sebagai sumber daya lain";
    EXPECT_DOUBLE_EQ(harga(sd), c.harga) << c.analisa << " " << c.baris;
    if (*c.setara) {
      const SumberDaya* lain = sd_bernama(*p, c.setara);
      ASSERT_NE(lain, nullptr) << c.setara;
      EXPECT_DOUBLE_EQ(harga(*lain), harga(sd)) << c.baris << " dan " << c.setara;
    }
    if (c.harga == 0) {
      const std::string alasan = alasan_tanpa_harga(bandung, sd.kode, sd.nama, sd.satuan, acuan_bawaan());
      EXPECT_NE(alasan.find("isi harga di lokasi proyek"), std::string::npos) << c.baris << ": " << alasan;
    }
  }
  // The plain tripod keeps its hire.
  const SumberDaya* tripod = sd_bernama(*p, "Sewa Tripot/Tackel");
  ASSERT_NE(tripod, nullptr);
  EXPECT_GT(harga(*tripod), 0);
}

// Labour under the codes of the annex's own table (Tabel IV.1): the skilled
// operator L.14b, the junior and entry-level experts L.12c and L.12d, and
// "Tukang Ereksi" one code and one price wherever it is printed.
TEST(PustakaCk, KodeTenagaMenurutTabelIV1) {
  const Pustaka* p = pustaka_sektor("ck");
  if (!p) GTEST_SKIP() << "pustaka CK belum ada di dalam bangunan";
  const struct {
    const char* analisa;
    const char* baris;
    const char* kode;
  } kasus[] = {
      {"1.1.4.1", "Tenaga terampil operator", "L.14b"}, {"1.1.4.1", "Tenaga ahli pratama", "L.12d"},
      {"2.4.3.1", "Tenaga terampil operator", "L.14b"}, {"5.3.1.41", "Tenaga terampil operator", "L.14b"},
      {"5.3.1.41", "Tenaga ahli muda", "L.12c"},        {"2.4.5.1", "Tukang ereksi", "L.02"},
      {"10.3.1", "Tukang Ereksi", "L.02"},              {"10.3.2", "Tukang Ereksi", "L.02"},
  };
  for (const auto& c : kasus) {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, c.analisa);
    ASSERT_NE(a, nullptr) << c.analisa;
    const KomponenAhsp* k = baris_bernama(*p, *a, c.baris);
    ASSERT_NE(k, nullptr) << c.analisa << " tanpa baris " << c.baris;
    EXPECT_EQ(p->sd[k->sd].kode, c.kode) << c.analisa << " " << c.baris;
  }
  EXPECT_EQ(cari_ahsp_pustaka(*p, "8.1.2.1")->kode_tercetak, "8.1.8.1");
  EXPECT_EQ(kode_tercetak_dari(cari_ahsp_pustaka(*p, "8.1.2.1")->catatan), "8.1.8.1");
  // Where the table's code differs from the one printed, the note says so.
  EXPECT_NE(cari_ahsp_pustaka(*p, "10.3.1")->catatan.find("Tukang Ereksi tercetak berkode L.01, digolongkan L.02"),
            std::string::npos);
  // No code names two kinds of labour.
  std::map<std::string, std::string> nama_per_kode;
  for (const SumberDaya& s : p->sd)
    if (s.kode.starts_with("L.")) EXPECT_TRUE(nama_per_kode.emplace(s.kode, s.nama).second) << s.kode;
  EXPECT_EQ(nama_per_kode.count("L.07"), 0u) << "L.07 adalah Mekanik alat berat, bukan operator";
  EXPECT_EQ(nama_per_kode.count("L.11"), 0u) << "L.11 adalah Kenek truk, bukan tenaga ahli";
}
