// Every name the estimator reads in the three built-in libraries (resource
// names, a line's own printed name, analysis titles) against what a printed
// table leaves in a cell when it is read badly: a neighbour's code or text,
// a section label, a subtotal or column heading, a cut at either end, a unit
// or row number at the start, footnote marks, and two resources whose names
// read alike at different prices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "dasar/lib.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/pustaka.h"
#include "bantu.h"

using namespace inti;
using uji::kunci_nama;

namespace {

struct Pola {
  const char* jenis;
  std::regex re;
};

std::regex re(const char* pola, bool abaikan_huruf = false) {
  return std::regex(pola, abaikan_huruf ? std::regex::ECMAScript | std::regex::icase : std::regex::ECMAScript);
}

// Kinds any shown text must not carry. Multi-byte marks (ø, ⌀, –) are
// written as alternatives, never inside a bracket class.
const std::vector<Pola>& pola_umum() {
  static const std::vector<Pola> p = {
      {"label bagian", re(R"(^[A-D]\.\s|\b(TENAGA|MATERIAL|PERALATAN)\b|(^|\s)[a-e]\)\s)")},
      {"subtotal", re(R"(Sub ?Total|\bJumlah Harga\b)", true)},
      {"kepala kolom", re(R"(\(Koefisien\b)", true)},
      {"nomor baris", re(R"(^\d{1,2}\.\s|\s\d{1,2}\.\s+[A-Z])")},
      // "diameter" before the next row's size, "s.d" before the range's end.
      {"ujung terpotong", re(R"((=|,|;|:|\+|&|-|–|ø|Ø|⌀|\b[Dd]iameter?|\bs\.d\.?|\bsejauh)\s*$)")},
      // An empty sheet cell between a word and its figure ("tebal , 20 mm").
      {"sel kosong", re(R"(\s,\s*\d)")},
      // Our own key after a code ("M31d#kg", "M396ae#2") is never shown.
      {"kunci internal", re(R"([A-Za-z0-9]#[A-Za-z0-9])")},
      // A mark after a word ("meter*, Polybag") or before the footnote's own text ("*Sistem Sprinkler Tersedia").
      {"catatan kaki", re(R"(\*\)|\*\*|\*\s*$|\w\*[,;\s]|(^|\s)\*[A-Z])")},
  };
  return p;
}

// Kinds only a resource's or a line's name must not carry: an analysis
// title legitimately begins "1 m3 …".
const std::vector<Pola>& pola_nama() {
  static const std::vector<Pola> p = {
      // A name that is only its bracketed tail ("(Lengkap)") lost its head.
      {"awal terpotong", re(R"(^[a-z]{2,}(\s|;|/|,|$)|^\([^()]*\),?$)")},
      {"awal satuan", re(R"(^(Ton|ton|kg|Kg|mm|cm|m|m2|m3|m'|M3|M2|jam|Jam|liter|Ltr|ltr|buah|bh|Ls|LS|OH)(\s|$))")},
      {"awal angka", re(R"(^\d+\s+(\d|(?!(x|m3|m2|m'|m’|m|kg|buah|unit|set)\s)[a-z])|^\d{1,2}\s+[A-Z][a-z]|^\d+([.,]\d+)?\s?m\s?,)")},
  };
  return p;
}

// A code of the building and water lists ("L.14.b", "E.45.p") standing as a word.
const std::regex KODE_BERTITIK(R"((^|[\s(])([LME]\.\d{2,4}(\.[a-z]{1,2})?)(?=[\s),;]|$))");
// A road-list code ("M272", "E23") standing as a word; a grade ("SM490") is not.
const std::regex KODE_POLOS(R"((^|[^A-Za-z0-9])([LME]\d{2,3}[a-z]{0,2})(?![A-Za-z0-9]))");
const std::regex SEBELUM_UKURAN(R"(diameter\s*$)", std::regex::ECMAScript | std::regex::icase);
const std::regex DALAM_KUTIP(R"("[^"]*")");

std::string kode_induk(const std::string& kode) { return kode.substr(0, kode.find('#')); }

bool kurung_berpasangan(const std::string& teks) {
  // A quoted printed fragment ("pipa)") is cited, not shown as a name.
  const std::string t = std::regex_replace(teks, DALAM_KUTIP, "");
  return std::count(t.begin(), t.end(), '(') == std::count(t.begin(), t.end(), ')');
}

// Where a text fails: the kinds it carries, empty when it is clean. `sendiri`
// is the resource's own code (its own code may stand in its name), `kode` the
// codes of the library's resources.
std::vector<std::string> puing(const std::string& teks, bool judul, const std::string& sendiri = "",
                               const std::set<std::string>& kode = {}) {
  std::vector<std::string> jenis;
  for (const Pola& p : pola_umum())
    if (std::regex_search(teks, p.re)) jenis.push_back(p.jenis);
  if (!judul)
    for (const Pola& p : pola_nama())
      if (std::regex_search(teks, p.re)) jenis.push_back(p.jenis);
  if (!kurung_berpasangan(teks)) jenis.push_back("kurung tidak berpasangan");
  for (auto it = std::sregex_iterator(teks.begin(), teks.end(), KODE_BERTITIK); it != std::sregex_iterator(); ++it)
    if ((*it)[2] != sendiri && (*it)[2] != kode_induk(sendiri)) {
      jenis.push_back("kode baris lain");
      break;
    }
  if (!judul)
    for (auto it = std::sregex_iterator(teks.begin(), teks.end(), KODE_POLOS); it != std::sregex_iterator(); ++it) {
      const std::string k = (*it)[2];
      if (!kode.contains(k) || k == sendiri || k == kode_induk(sendiri)) continue;
      if (std::regex_search(teks.substr(0, it->position(2)), SEBELUM_UKURAN)) continue;  // a thread size, "M25"
      jenis.push_back("kode baris lain");
      break;
    }
  return jenis;
}

TEST(NamaTampil, PolaMengenaliSetiapJenisPuing) {
  struct Kasus {
    const char* teks;
    bool judul;
    const char* sendiri;
    const char* jenis;
  };
  const Kasus puing_tercetak[] = {
      {"Tenaga Terampil L.14.b Operator", false, "L.07", "kode baris lain"},
      {"Pompa beton φ 1,5\"; 5 E.45.a KW; 8 bar; T = 5 m'", false, "E.83", "kode baris lain"},
      {"M272 kg Kapur Dolomit", false, "M40", "kode baris lain"},
      {"B. MATERIAL Air", false, "M170", "label bagian"},
      {"Truk 25 Ton c) Alat Penempatan", false, "E.15.a", "label bagian"},
      {"Mandor Sub Total Tenaga 1.314,13", false, "L03", "subtotal"},
      {"1 m3 Bronjong Kawat pabrikasi (Koefisien Tenaga kerja, Bahan dan alat untuk 1 m3", true, "", "kepala kolom"},
      {"Baut mutu tinggi A325 Tipe 1 diamete", false, "M210a", "ujung terpotong"},
      {"Tiang PJU Base Plate Galv., H =", false, "M394", "ujung terpotong"},
      {"Alat penyambung beton ø", false, "M.56.p", "ujung terpotong"},
      {"Pipa Baja Las Spiral (Ext. 3LPE", false, "M.122", "kurung tidak berpasangan"},
      {"bar; 850 L / jam Pompa lumpur submersible 7,5 2", false, "E.41.c", "awal terpotong"},
      {"Dump truck, Angkut sejauh", false, "E.15.d#dump", "ujung terpotong"},
      {"Shotcrete Machine 5-", false, "E.51.b", "ujung terpotong"},
      {"Ton", false, "E78", "awal satuan"},
      {"Ton Alat pancang Mini Pile Driver (Vibratory) Hammer", false, "E.01.c", "awal satuan"},
      {"mm 2 Palet Kayu Uk. 120 cm x 120 cm x 10 cm", false, "M.2349", "awal satuan"},
      {"1 1 kg Penulangan slab untuk BjTP diameter < 12 mm", false, "M.2951", "awal angka"},
      {"3 Bibit Vegetasi (Biji Rumput)", false, "M.888", "awal angka"},
      {"40m, Arm 78m, Bm 25", false, "E.11.ab", "awal angka"},
      {"Pengeboran 1m' Lubang Bored Pile ∅ 40 cm pada tanah berbatu *)", true, "", "catatan kaki"},
      {"Perancah Bekisting Balok 8/12 untuk Dinding beton Tm 4,5 m**", true, "", "catatan kaki"},
      {"plicata)", false, "M339", "kurung tidak berpasangan"},
      {"atau SM490 atau setara", false, "M217b", "awal terpotong"},
      {"(Lengkap)", false, "M395j", "awal terpotong"},
      {"(Midi-mekanis),", false, "G.02.o", "awal terpotong"},
      {"Kursi Taman 2. Lampu Taman", false, "M370b", "nomor baris"},
      {"Penanaman 1 Buah Palem Tunggal Kecil, Palem kol (Licuala grandis), Tinggi 0,5 - 0,6 meter*, Polybag 11 L", true,
       "", "catatan kaki"},
      {"Penyiraman 1 m2 Rumput untuk 1 Hari (dengan Sprinkler) *Sistem Sprinkler Tersedia", true, "", "catatan kaki"},
      {"compound", false, "M.525", "awal terpotong"},
      // Names the libraries once showed: a steel grade with the bolt row
      // below run in, a bolt line with the steel above run in, an empty
      // cell, our keys, a range cut after "s.d".
      {"Baja Mutu SS490 atau setara Baut Mutu Tinggi A490 Tipe 1 diameter", false, "M53a", "ujung terpotong"},
      {"Baja Mutu SM 490 A, B, C atau setara Baut mutu tinggi A325 Tipe 1 diameter", false, "M53b", "ujung terpotong"},
      {"Baja Mutu SM 490 YA, YB atau setara Baut Mutu Tinggi A490 Tipe 1 diameter", false, "M53c", "ujung terpotong"},
      {"Baja Mutu SM 520 B, C atau setara Baut Mutu Tinggi A490 Tipe 1 diameter", false, "M54", "ujung terpotong"},
      {"Baja Mutu SM 570 B, C atau setara Baut Mutu Tinggi A490 Tipe 1 diameter", false, "M55", "ujung terpotong"},
      {"Baja Mutu SS400 / SM 400 A, B, C atau Baut Mutu Tinggi A490 Tipe 1 diameter", false, "M211a", "ujung terpotong"},
      {"Rubber strip bearing lebar 200 mm, tebal , 20 mm", false, "M81c", "sel kosong"},
      {"Aspal Emulsi (M31d#kg)", false, "M31d#kg", "kunci internal"},
      {"Kabel NYFGBY 4C - 16 mm2 (M396ae#2)", false, "M396ae#2", "kunci internal"},
      {"Bor baut ∅ 6 mm s.d", false, "To.05.d#baut6mm", "ujung terpotong"},
      {"Bor baut ∅ 6 mm s.d.", false, "To.05.d#baut6mm", "ujung terpotong"},
  };
  const std::set<std::string> kode_jalan = {"M40", "M272", "M210a", "M25", "E78"};
  for (const Kasus& k : puing_tercetak) {
    const auto jenis = puing(k.teks, k.judul, k.sendiri, kode_jalan);
    EXPECT_NE(std::find(jenis.begin(), jenis.end(), k.jenis), jenis.end()) << k.teks << " harus dikenali: " << k.jenis;
  }
  // Real names and titles that look close: a grade, a thread size, a steel
  // angle, a count of terabytes, the resource's own code, a quoted fragment.
  const Kasus bersih[] = {
      {"Besi Beton (polos/ulir)", false, "M.36", ""},
      {"Baut mutu tinggi A325 Tipe 1 diameter M25", false, "M210a", ""},
      {"Elektroda Las GMAW mutu SS400 atau SM400 atau setara", false, "M217a", ""},
      {"Anggrek Tanah Ungu (Spathoglottis plicata)", false, "M339", ""},
      {"Frame besi L.30.30.3", false, "M.242", ""},
      {"8 TB Hardisk", false, "M.1396", ""},
      {"15 x 500mm Copper Air Rod dan aksesoris", false, "M.1276", ""},
      {"Pompa beton ∅2,5\", 20KW; 20 bar, T = 18 m'", false, "E.84", ""},
      {"Kabel NYFGBY 4C - 16 mm2 (M396ae)", false, "M396ae#2", ""},
      {"Bor baut (nama tercetak terpotong \"Bor baut ∅ 6 mm s.d\", Lampiran IV hlm. 1634)", false, "To.05.d#baut6mm", ""},
      {"Rubber strip bearing lebar 200 mm, tebal 20 mm", false, "M81c", ""},
      {"E.36.c (nama tidak tercetak di Lampiran IV)", false, "E.36.c#lain", ""},
      {"Pompa dan perpipaan uji (nama tercetak terpotong \"pipa)\" di Lampiran IV hlm. 1170)", false, "E.39.e", ""},
      {"Tukang Las", false, "L02", ""},
      {"kWh Meter Token 1 Phase dan aksesoris", false, "M.1232", ""},
      {"1 m3 Beton mutu rendah fc' 25 Mpa, Slump (10 ± 2,5) cm, agregat maks 19 mm secara manual", false, "A.1.03.1b.2", ""},
      {"1 m3 Pemadatan Tanah per 20 cm menggunakan alat timbris secara manual", true, "", ""},
      {"Penggantian Baut Mutu Tinggi A325 Tipe 1 Diameter M25", true, "", ""},
      {"Pengecatan Struktur Baja pada Daerah Basah/Pasang Surut 360 mikron", false, "EI8772a", ""},
  };
  for (const Kasus& k : bersih) EXPECT_EQ(puing(k.teks, k.judul, k.sendiri, kode_jalan), std::vector<std::string>{}) << k.teks;
}

TEST(NamaTampil, KunciNamaMengabaikanTandaBacaTetapiBukanKomaDesimal) {
  EXPECT_EQ(kunci_nama("Sewa Tripot/ Tackel & handle crane 2 T"), kunci_nama("Sewa Tripot/Tackel&handle crane 2 T"));
  EXPECT_EQ(kunci_nama("Mobile Crane < 3 ton"), kunci_nama("Mobile crane 3 ton"));
  EXPECT_NE(kunci_nama("NYA 1 x 2,5 mm²"), kunci_nama("NYA 1 x 25 mm²"));
  EXPECT_EQ(kunci_nama("Kayu, Kelas II"), kunci_nama("Kayu Kelas II"));
}

// Every shown text of a library: each fault with its kind and where it is.
std::vector<std::string> puing_pustaka(const Pustaka& p) {
  std::set<std::string> kode;
  for (const SumberDaya& sd : p.sd) kode.insert(sd.kode);
  std::vector<std::string> salah;
  auto catat = [&](const std::string& tempat, const std::string& teks, const std::vector<std::string>& jenis) {
    for (const std::string& j : jenis) salah.push_back(tempat + ": " + j + ": \"" + teks + "\"");
  };
  for (const SumberDaya& sd : p.sd) catat("sumber daya " + sd.kode, sd.nama, puing(sd.nama, false, sd.kode, kode));
  for (const AhspPustaka& a : p.ahsp) {
    catat("judul " + a.kode, a.uraian, puing(a.uraian, true));
    for (const KomponenAhsp& k : a.komponen)
      if (k.nama_alt) catat(a.kode + " " + p.sd[k.sd].kode, *k.nama_alt, puing(*k.nama_alt, false, p.sd[k.sd].kode, kode));
  }
  // Two resources an estimator picks by the same name and unit must cost the
  // same: nine spiral pipes cut to "Pipa Baja Las Spiral (Ext. 3LPE" do not.
  std::map<std::pair<std::string, std::string>, std::vector<const SumberDaya*>> sama;
  for (const SumberDaya& sd : p.sd) sama[{kunci_nama(sd.nama), huruf_kecil(sd.satuan)}].push_back(&sd);
  const KepalaProyek kepala{"p", p.sektor, std::string(LOKASI_DASAR_A4), std::nullopt};
  auto harga = [&](const SumberDaya& sd) {
    const auto h = harga_acuan_lokasi(kepala, sd.kode, sd.nama, sd.satuan);
    return h ? std::optional<double>(h->harga) : std::nullopt;
  };
  for (const auto& [_, kembar] : sama) {
    if (kembar.size() < 2) continue;
    const auto pertama = harga(*kembar[0]);
    for (std::size_t i = 1; i < kembar.size(); ++i)
      if (harga(*kembar[i]) != pertama)
        salah.push_back("sumber daya " + kembar[0]->kode + " dan " + kembar[i]->kode + ": nama kembar berharga lain: \"" +
                        kembar[i]->nama + "\"");
  }
  return salah;
}

void periksa_sektor(const char* sektor) {
  const Pustaka* p = pustaka_sektor(sektor);
  if (!p) GTEST_SKIP() << "pustaka " << sektor << " belum ada di dalam bangunan";
  const auto salah = puing_pustaka(*p);
  std::string daftar;
  for (const std::string& s : salah) daftar += "\n  " + s;
  EXPECT_TRUE(salah.empty()) << salah.size() << " nama tampil bermasalah:" << daftar;
}

TEST(NamaTampil, PustakaBmTanpaPuing) { periksa_sektor("bm"); }

TEST(NamaTampil, PustakaCkTanpaPuing) { periksa_sektor("ck"); }

TEST(NamaTampil, PustakaSdaTanpaPuing) { periksa_sektor("sda"); }

}  // namespace
