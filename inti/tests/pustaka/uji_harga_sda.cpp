// The water-resources library against the tables the annex prints: the unit
// price at the reference prices of Kota Bandung, and the names its lines show.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "berkas/lembar.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/pustaka.h"
#include "pustaka/tak_disajikan.h"
#include "rab/rab.h"

using namespace inti;

namespace {

// How near the program's D must come to the printed D for an analysis to be
// marked as printed; beyond it the review file names the analysis and why.
constexpr double BATAS_SEPERTI_TERCETAK = 0.01;
constexpr double SATU_SEN = 0.01;
constexpr std::string_view SEPERTI_TERCETAK = "seperti tercetak";

std::string berkas_tinjauan() {
  // The review file sits beside the library's documents, outside the build.
  return std::string(POLTEVRA_UJI_DATA) + "/../../data/tinjauan-pustaka-sda.csv";
}

// Rows of the review file by column name; empty when the file is not there.
std::vector<std::map<std::string, std::string>> baca_tinjauan() {
  std::ifstream f(berkas_tinjauan());
  std::vector<std::map<std::string, std::string>> hasil;
  std::string baris;
  if (!std::getline(f, baris)) return hasil;
  const auto kolom = pecah_baris_csv(baris, ',');
  while (std::getline(f, baris)) {
    const auto sel = pecah_baris_csv(baris, ',');
    std::map<std::string, std::string> r;
    for (std::size_t i = 0; i < kolom.size() && i < sel.size(); ++i) r[kolom[i]] = sel[i];
    hasil.push_back(std::move(r));
  }
  return hasil;
}


// D of a library analysis as a project at Kota Bandung prices it: each line
// coefficient × reference price rounded to the sen, summed.
double d_kota_bandung(const Pustaka& p, const AhspPustaka& a) {
  const KepalaProyek kepala{"p", "sda", std::string(LOKASI_DASAR_A4), std::nullopt};
  double d = 0;
  for (const auto& k : a.komponen) {
    const SumberDaya& sd = p.sd[k.sd];
    const auto h = harga_acuan_lokasi(kepala, sd.kode, sd.nama, sd.satuan);
    d += jumlah_komponen(k.koef, h ? h->harga : 0);
  }
  return d;
}

TEST(HargaSda, AnalisaSepertiTercetakAtauDisebutDiTinjauan) {
  const Pustaka* p = pustaka_sektor("sda");
  const auto tinjauan = baca_tinjauan();
  if (!p || tinjauan.empty()) GTEST_SKIP() << "pustaka SDA atau " << berkas_tinjauan() << " tidak ada";
  std::size_t tercetak = 0, ditinjau = 0;
  for (const auto& r : tinjauan) {
    const std::string& kode = r.at("kode");
    if (r.at("D_tercetak").empty()) continue;
    const AhspPustaka* a = cari_ahsp_pustaka(*p, kode);
    ASSERT_NE(a, nullptr) << kode << " ditinjau tetapi tidak ada di pustaka";
    const double d = d_kota_bandung(*p, *a), cetak = std::stod(r.at("D_tercetak"));
    SCOPED_TRACE(kode + ": D " + std::to_string(d) + ", tercetak " + std::to_string(cetak));
    // The review's own figure is what the program computes.
    EXPECT_NEAR(std::stod(r.at("D_acuan")), d, SATU_SEN);
    const bool dekat = std::fabs(d - cetak) <= BATAS_SEPERTI_TERCETAK * cetak;
    if (r.at("harga_satuan") == SEPERTI_TERCETAK) {
      ++tercetak;
      EXPECT_TRUE(dekat);
    } else {
      ++ditinjau;
      EXPECT_FALSE(dekat) << "beda yang sudah tidak ada masih disebut";
      EXPECT_EQ(r.at("harga_satuan").rfind("beda ", 0), 0u) << r.at("harga_satuan");
      EXPECT_FALSE(r.at("alasan_harga").empty());
    }
  }
  EXPECT_GT(tercetak, ditinjau);
}

std::string rapat(std::string_view s) {
  std::string t;
  for (unsigned char c : s)
    if (std::isalnum(c)) t += static_cast<char>(std::tolower(c));
  return t;
}

// The code-less resources we name ourselves ("SDA.") and the other resources
// the annex prints under one code ("E.27.c#loader") own no name of the annex.
bool kode_lampiran(std::string_view kode) {
  return kode.rfind("SDA.", 0) != 0 && kode.find('#') == std::string_view::npos;
}

// A line of a water analysis shows a name of its own resource, never the
// name of another coded resource of the same unit: name, code, unit and
// price of a shown line belong together.
TEST(HargaSda, NamaBarisMilikKodenya) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> pemilik;  // (name, unit) -> codes
  for (const auto& sd : p->sd)
    if (kode_lampiran(sd.kode)) pemilik[{rapat(sd.nama), rapat(sd.satuan)}].push_back(sd.kode);
  for (const auto& a : p->ahsp) {
    if (a.kode.rfind("A.", 0) != 0) continue;
    for (const auto& k : a.komponen) {
      const SumberDaya& sd = p->sd[k.sd];
      const std::string nama = k.nama_alt.value_or(sd.nama);
      auto it = pemilik.find({rapat(nama), rapat(sd.satuan)});
      if (it == pemilik.end() || rapat(nama) == rapat(sd.nama)) continue;
      for (const auto& lain : it->second)
        EXPECT_EQ(lain, sd.kode) << a.kode << ": baris " << sd.kode << " tampil dengan nama " << nama << " milik " << lain;
    }
  }
}

// Lines that print another name under one code show the name they print and
// the price printed beside it, or none: another printed name is another
// resource. Prices are those of Kota Bandung, 0 where the annex prints none.
struct BarisTercetak {
  const char* analisa;
  const char* tercetak;  // the name as the table prints it (a cut name: its beginning)
  const char* kode;      // the resource the line is shown and priced as
  double harga;
};

constexpr BarisTercetak BARIS_TERCETAK[] = {
    // "Vibrator beton; 61 mm; 6,5" under To.42.c (52 mm): the 61 mm vibrator To.42.d.
    {"A.3.04.4a.1", "Vibrator beton; 61 mm; 6,5", "To.42.d", 27000},
    {"A.3.04.4b", "Vibrator beton; 61 mm; 6,5", "To.42.d", 27000},
    {"A.3.04.1a.1", "Vibrator beton; 52 mm; 3,5", "To.42.c", 27000},
    // 54.096,42 per hour, 7 hours a day.
    {"A.3.01.2f.1", "Concrete Pan Mixer", "E.29.c#concrete", 378700},
    {"A.3.11.1b.1.a", "Molen/Beton mixer 0,35", "E.29.c", 0},
    {"A.3.03.4a", "KW, 0,2-0,5 ha / jam", "E.48.e", 205500},
    {"A.3.03.4b", "KW, > 0,5-1 ha / jam", "E.48.e#0,5-1ha", 205500},
    // The code alone, or a cut name, at a price far off the one printed with
    // the listed name: the resource of that price, not the named one.
    {"A.3.07.4b.2", "E.48.e (nama tidak tercetak", "E.48.e#lain", 502800},
    {"A.3.07.3c.3", "E.48.e (nama tidak tercetak", "E.48.e#lain", 502800},
    {"A.3.01.2e.6.b", "E.36.c (nama tidak tercetak", "E.36.c#lain", 59000},
    {"A.3.07.6.a", "E.59.c (nama tidak tercetak", "E.59.c#lain", 124000},
    // The first word the part after the listed name's word would drop.
    {"A.3.05.1b.4.a", "Crawler Crane 5 Ton +", "E.11.o#crawler", 375200},
    // Our row showed the beam under the batten M.50.d's code and price.
    {"A.1.03.2c.1", "Balok 8 / 12 cm", "M.50.d#balok12cm", 0},
    {"A.1.03.2c.1", "Kaso 5/7 cm", "M.50.d", 3832000},
};

TEST(HargaSda, BarisTampilNamaDanHargaTercetaknya) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  const KepalaProyek kepala{"p", "sda", std::string(LOKASI_DASAR_A4), std::nullopt};
  for (const BarisTercetak& t : BARIS_TERCETAK) {
    SCOPED_TRACE(std::string(t.analisa) + " " + t.tercetak);
    const AhspPustaka* a = cari_ahsp_pustaka(*p, t.analisa);
    ASSERT_NE(a, nullptr);
    const KomponenAhsp* baris = nullptr;
    // The line of that name, else the last whose name begins with it.
    for (const auto& k : a->komponen) {
      const std::string nama = k.nama_alt.value_or(p->sd[k.sd].nama);
      if (nama == t.tercetak) {
        baris = &k;
        break;
      }
      if (nama.rfind(t.tercetak, 0) == 0) baris = &k;
    }
    ASSERT_NE(baris, nullptr) << "tidak ada baris yang tampil dengan nama tercetak";
    const SumberDaya& sd = p->sd[baris->sd];
    EXPECT_EQ(sd.kode, t.kode);
    const auto h = harga_acuan_lokasi(kepala, sd.kode, sd.nama, sd.satuan);
    EXPECT_EQ(h ? h->harga : 0, t.harga);
  }
}

// The review row of a code, or null.
const std::map<std::string, std::string>* baris_tinjauan(const std::vector<std::map<std::string, std::string>>& t,
                                                         std::string_view kode) {
  for (const auto& r : t)
    if (r.at("kode") == kode) return &r;
  return nullptr;
}

// A table whose transcription lost a line (the armour block of a manual
// armour placing, the pile shoe of a pile driving, a labourer) would price far
// below its siblings with nothing to warn of it; it stays out with its reason,
// while the siblings checked against the printed pages keep their main material.
TEST(HargaSda, TabelKehilanganBarisDitinggalkanDenganAlasan) {
  const Pustaka* p = pustaka_sektor("sda");
  const auto tinjauan = baca_tinjauan();
  if (!p || tinjauan.empty()) GTEST_SKIP() << "pustaka SDA atau " << berkas_tinjauan() << " tidak ada";
  for (const char* kode : {"A.1.07.4.e", "A.1.07.4.j", "A.1.07.4.m", "A.2.05.1a.1", "A.2.05.1d.1", "A.1.03.2c.2",
                           "A.1.06.1b.4", "A.3.02.1j"}) {
    SCOPED_TRACE(kode);
    EXPECT_EQ(cari_ahsp_pustaka(*p, kode), nullptr);
    const auto* r = baris_tinjauan(tinjauan, kode);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->at("keputusan"), "tidak masuk");
    EXPECT_NE(r->at("alasan").find("hilang dari transkripsi"), std::string::npos) << r->at("alasan");
  }
  // (analysis, armour block it places): the checked siblings.
  const std::pair<const char*, const char*> blok[] = {
      {"A.1.07.4.a", "M.121.a"}, {"A.1.07.4.d", "M.121.l"}, {"A.1.07.4.g", "M.121.q"}, {"A.1.07.4.i", "M.121.s"}};
  for (const auto& [kode, armor] : blok) {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, kode);
    ASSERT_NE(a, nullptr) << kode;
    bool ada = false;
    for (const auto& k : a->komponen) ada = ada || p->sd[k.sd].kode == armor;
    EXPECT_TRUE(ada) << kode << " tanpa " << armor;
  }
}

// A table read from one transcription whose printed row numbers skip is
// served only where the skip is the page's own (or no skip, a number of a cut
// name), and its note says which; one that lost a line is left out, and the
// left-out list names it with its page.
TEST(HargaSda, NomorBarisMelompatDisebutAtauDitinggalkan) {
  const Pustaka* p = pustaka_sektor("sda");
  const auto tinjauan = baca_tinjauan();
  if (!p || tinjauan.empty()) GTEST_SKIP() << "pustaka SDA atau " << berkas_tinjauan() << " tidak ada";
  constexpr std::string_view NOMOR = "nomor baris ";
  const auto milik_halaman = [](const std::string& t) {
    return t.find("penomoran halaman") != std::string::npos || t.find("bukan lompatan") != std::string::npos;
  };
  std::size_t dimuat = 0, ditinggalkan = 0;
  for (const auto& r : tinjauan) {
    const std::string& kode = r.at("kode");
    if (r.at("alasan").find(NOMOR) == std::string::npos) continue;
    SCOPED_TRACE(kode);
    const AhspPustaka* a = cari_ahsp_pustaka(*p, kode);
    if (r.at("keputusan") == "masuk") {
      ASSERT_NE(a, nullptr);
      EXPECT_NE(a->catatan.find(NOMOR), std::string::npos) << a->catatan;
      EXPECT_TRUE(milik_halaman(a->catatan)) << a->catatan;
      ++dimuat;
    } else {
      EXPECT_EQ(a, nullptr);
      const TakDisajikan* t = tak_disajikan_kode("sda", kode);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(std::to_string(t->halaman.value_or(0)), r.at("halaman"));
      ++ditinggalkan;
    }
  }
  EXPECT_GT(dimuat, 0u);
  EXPECT_GT(ditinggalkan, 0u);
  // Every served note that tells of row numbers says why they stand.
  for (const auto& a : p->ahsp)
    if (a.catatan.find(NOMOR) != std::string::npos) EXPECT_TRUE(milik_halaman(a.catatan)) << a.kode;
  // Tables printed without their main line: bricks, the precast segment, the
  // gabion, the pile shoe, the reinforcement, the greasing materials, cement.
  for (const char* kode : {"A.3.11.2a.1.a", "A.3.11.2b.3.a", "A.1.03.2k.7.a", "A.1.02.4b.2.a", "A.1.02.4b.1.c.1",
                           "A.2.05.1b.1", "A.2.05.2c.5", "A.1.06.1c.1", "A.3.04.2c"})
    EXPECT_EQ(cari_ahsp_pustaka(*p, kode), nullptr) << kode;
}

const SumberDaya* sumber_daya(const Pustaka& p, std::string_view kode) {
  for (const auto& s : p.sd)
    if (s.kode == kode) return &s;
  return nullptr;
}

// Prices the annex prints in its A.4 list are used, in the library's unit
// (the auger and the grouting pump are listed per day, printed per hour), and
// one cube of armour has one price whichever table lists it.
TEST(HargaSda, HargaA4TercetakDipakai) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  const KepalaProyek kepala{"p", "sda", std::string(LOKASI_DASAR_A4), std::nullopt};
  struct Kasus {
    const char* kode;
    double harga;  // at Kota Bandung, as the program rounds it
    const char* sumber;
  };
  const Kasus kasus[] = {
      {"G.05.a", 812800, "tabel A.4 baris 35"},  // 116.112,08 per jam × 7
      {"G.05.b", 970700, "tabel A.4 baris 36"},
      {"G.19.b", 536100, "tabel A.4 baris 84"},
      {"M.149", 86000, "tabel A.4 baris 117"},
      {"M.138.a", 23000, "tabel A.4 baris 92"},
      {"M.150.c", 1300, "tabel A.4 baris 120"},  // 1.250 to the nearest 100
      {"M.123", 9100, "tabel A.4 baris 26"},
      {"M.121.a", 43200, "analisa A.3.07.1a (M.121.k"},
      {"M.121.l", 207400, "analisa A.3.07.1d (M.121.n"},
  };
  for (const Kasus& k : kasus) {
    SCOPED_TRACE(k.kode);
    const SumberDaya* sd = sumber_daya(*p, k.kode);
    ASSERT_NE(sd, nullptr);
    const auto h = harga_acuan_lokasi(kepala, sd->kode, sd->nama, sd->satuan);
    ASSERT_TRUE(h.has_value());
    EXPECT_DOUBLE_EQ(h->harga, k.harga);
    EXPECT_NE(h->sumber.find(k.sumber), std::string::npos) << h->sumber;
  }
  // The bored pile of 30 cm drills with the 30 cm auger, now priced.
  const AhspPustaka* a = cari_ahsp_pustaka(*p, "A.2.05.2b.1");
  ASSERT_NE(a, nullptr);
  bool auger = false;
  for (const auto& k : a->komponen) {
    if (p->sd[k.sd].kode != "G.05.b") continue;
    auger = true;
    const auto h = harga_acuan_lokasi(kepala, "G.05.b", p->sd[k.sd].nama, p->sd[k.sd].satuan);
    ASSERT_TRUE(h.has_value());
    EXPECT_GT(k.koef * h->harga, 0);
  }
  EXPECT_TRUE(auger);
}

// An analysis whose D differs from its printed table tells the estimator in
// its own note — the printed D and the lines that differ — not only in the
// review file.
TEST(HargaSda, CatatanMenyebutDTercetakDanBarisBeda) {
  const Pustaka* p = pustaka_sektor("sda");
  const auto tinjauan = baca_tinjauan();
  if (!p || tinjauan.empty()) GTEST_SKIP() << "pustaka SDA atau " << berkas_tinjauan() << " tidak ada";
  std::size_t beda = 0;
  for (const auto& r : tinjauan) {
    if (r.at("D_tercetak").empty()) continue;
    const AhspPustaka* a = cari_ahsp_pustaka(*p, r.at("kode"));
    ASSERT_NE(a, nullptr) << r.at("kode");
    const std::string& catatan = a->catatan;
    const bool disebut = catatan.find("D tercetak Rp ") != std::string::npos;
    if (r.at("harga_satuan") == SEPERTI_TERCETAK) {
      EXPECT_FALSE(disebut) << r.at("kode") << ": " << catatan;
      continue;
    }
    ++beda;
    EXPECT_TRUE(disebut) << r.at("kode");
    EXPECT_NE(catatan.find("(" + r.at("harga_satuan") + ")"), std::string::npos) << r.at("kode");
    EXPECT_NE(catatan.find("selisih karena " + r.at("alasan_harga")), std::string::npos) << r.at("kode");
  }
  EXPECT_GT(beda, 0u);
  // One worked case, figures as printed on page 500.
  const AhspPustaka* a = cari_ahsp_pustaka(*p, "A.3.02.1c.2");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a->catatan.find("D tercetak Rp 140.031,92, pada harga acuan Kota Bandung Rp 461.357,60 (beda +229,5 %)"),
            std::string::npos)
      << a->catatan;
  EXPECT_NE(a->catatan.find("M.08.b.3 harga acuan 256.200,00 (daftar A.4 hlm. 1819), tercetak 55.000,00"),
            std::string::npos);
}

// A resource the A.4 list does not price takes the price most tables of the
// whole annex print (each table once): the crane truck printed at 357.800,58
// in 26 tables and 331.423,24 in 23; the excavator printed once at each of
// 322.310,08, 562.993,62 and 562.993,50, the last two one rate. The tables
// printed at the chosen rate then price as printed (page 698), and a table
// whose own amounts are not coefficient × price names those lines.
TEST(HargaSda, HargaYangDicetakPalingBanyakTabel) {
  const Pustaka* p = pustaka_sektor("sda");
  const HargaA4& a4 = muat_harga_a4_sda();
  if (!p || a4.empty()) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  const std::pair<const char*, double> harga[] = {{"E.11.o", 357800.58}, {"E.15.c", 562993.50}};
  for (const auto& [kode, h] : harga) {
    ASSERT_TRUE(a4.contains(kode)) << kode;
    EXPECT_DOUBLE_EQ(a4.at(kode).harga, h) << kode;
    EXPECT_NE(a4.at(kode).asal.find("tabel"), std::string::npos) << a4.at(kode).asal;
  }
  const AhspPustaka* balok = cari_ahsp_pustaka(*p, "A.3.04.5");
  ASSERT_NE(balok, nullptr);
  EXPECT_NEAR(d_kota_bandung(*p, *balok), 128467.00, BATAS_SEPERTI_TERCETAK * 128467.00);
  const std::pair<const char*, const char*> baris[] = {
      {"A.3.01.1c.4", "L.01 tercetak 0,0316 × 21.428,57 = 677,14, jumlah tercetak 510,43"},
      {"A.3.02.1f", "L.02 tercetak 0,1681 × 27.142,86 = 4.562,71, jumlah tercetak 6.842,94"},
      {"A.3.02.1f", "tercetak 331.423,37"},
  };
  for (const auto& [kode, teks] : baris) {
    const AhspPustaka* a = cari_ahsp_pustaka(*p, kode);
    ASSERT_NE(a, nullptr) << kode;
    EXPECT_NE(a->catatan.find(teks), std::string::npos) << kode << ": " << a->catatan;
  }
}

// Names the printing cut ("Alat penyambung beton ø", "Pipa Baja Las Spiral
// (Ext. 3LPE") are shown whole, and joints or pipes of another size never
// read alike: an estimator picks a component by its name.
TEST(HargaSda, NamaTerpotongDilengkapiDanBerbeda) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) GTEST_SKIP() << "pustaka SDA belum ada di dalam bangunan";
  const std::vector<std::vector<const char*>> kelompok = {
      {"M.56.p", "M.56.q", "M.56.r", "M.56.s", "M.56.t", "M.56.v#m"},
      {"M.122", "M.125", "M.127", "M.128", "M.131", "M.133", "M.134", "M.135"}};
  for (const auto& kode_kelompok : kelompok) {
    std::set<std::string> nama;
    for (const char* kode : kode_kelompok) {
      const SumberDaya* sd = sumber_daya(*p, kode);
      ASSERT_NE(sd, nullptr) << kode;
      const std::string& n = sd->nama;
      EXPECT_EQ(std::count(n.begin(), n.end(), '('), std::count(n.begin(), n.end(), ')')) << kode << " " << n;
      EXPECT_FALSE(n.ends_with("ø") || n.ends_with("(") || n.ends_with("-")) << kode << " " << n;
      EXPECT_TRUE(nama.insert(n).second) << kode << " bernama sama dengan yang lain: " << n;
    }
  }
  EXPECT_EQ(sumber_daya(*p, "M.135")->nama, "Pipa Baja Las Spiral DN 400 mm (Ext. 3LPE)");
  EXPECT_EQ(sumber_daya(*p, "M.56.r")->nama, "Alat penyambung tiang beton ø 20 cm atau persegi 20 cm");
}

}  // namespace
