// Road cross-sections: the survey text of one run (station, offset, ground
// and design elevation per line) turned into cut and fill areas per station,
// segment volumes by average end area, mass haul, balance points, waste and
// borrow. A pure computation; the runs and their transfer to the estimate use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dasar/lib.h"

namespace inti::bm {

// One (offset, elevation) point of a ground or design line.
using TitikGaris = std::pair<double, double>;

// One line of the survey text that was read.
struct TitikUkur {
  double sta = 0;
  double offset = 0;
  std::optional<double> tanah;
  std::optional<double> rencana;
};

// One station with its two lines, ordered by offset once grouped.
struct PenampangSta {
  double sta = 0;
  std::vector<TitikGaris> tanah;
  std::vector<TitikGaris> rencana;
  double galian = 0;
  double timbunan = 0;
  double lebar = 0;
  bool ok = false;
};

// One segment between two consecutive complete stations a and b.
struct RuasSta {
  double a = 0, b = 0, panjang = 0;
  double a_galian = 0, b_galian = 0, a_timbunan = 0, b_timbunan = 0;
  double galian = 0, timbunan = 0;
  double kumulatif = 0;  // mass-haul ordinate at b
};

// The computed run before it is written out as `HasilPenampang`.
struct HitunganPenampang {
  int64_t titik = 0;
  std::vector<int64_t> baris_salah;
  std::vector<PenampangSta> penampang;
  std::vector<RuasSta> ruas;
  std::vector<std::pair<double, double>> ordinat;  // (station, ordinate)
  std::vector<double> seimbang;
  double galian = 0, timbunan = 0, buang = 0, pinjam = 0, panjang = 0, faktor = 1;
};

// Cuts and fills are compared within this distance of two offsets.
inline constexpr double TOLERANSI_OFFSET = 1e-12;
// Points whose stations are closer than this belong to one station.
inline constexpr double TOLERANSI_STA = 1e-9;

// The computed run as a JSON object (`HasilPenampang`); never fails:
// unreadable lines are listed by number in "baris_salah".
json hitung_penampang(std::string_view teks, double faktor);
HitunganPenampang hitung_penampang_rinci(std::string_view teks, double faktor);
json hasil_penampang_json(const HitunganPenampang& h);
// "0+000 – 0+025": the chainage texts of a segment's two ends.
std::string teks_ruas(const RuasSta& r);
// Chainage text: kilometres, a plus sign, metres ("1+250", "0+005,25").
std::string teks_sta(double sta);
// A number in Indonesian (1.234,5) or plain (1234.5) notation.
std::optional<double> urai_angka(std::string_view teks);
// A station as "km+m" or plain metres.
std::optional<double> urai_sta(std::string_view teks);
// The elevation of a line (points by ascending offset) at an offset, inside its range.
std::optional<double> elevasi_pada(const std::vector<TitikGaris>& garis, double x);
// Sets the cut and fill areas, the common width and completeness of one station.
void hitung_luas_sta(PenampangSta& p);
// The same with the caller's work buffers, for runs of many stations.
void hitung_luas_sta(PenampangSta& p, std::vector<double>& patah, std::vector<double>& tetap);

}  // namespace inti::bm
