#include "bm/penampang.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace inti::bm {

namespace {

// Fields after the fourth carry nothing.
constexpr std::size_t KOLOM_MAKS = 4;
// A comma-separated line this long is ambiguous: its decimal commas cannot be told from separators.
constexpr std::size_t KOLOM_KOMA_AMBIGU = 5;
constexpr double TOLERANSI_BULAT = 1e-6;
constexpr double TOLERANSI_KM = 1e-9;

bool spasi_di(std::string_view s, std::size_t i, std::size_t& sesudah) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    // ASCII white space: tab to carriage return, and the blank.
    sesudah = i + 1;
    return b == ' ' || (b >= '\t' && b <= '\r');
  }
  UChar32 c;
  int32_t j = static_cast<int32_t>(i);
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), j, static_cast<int32_t>(s.size()), c);
  sesudah = static_cast<std::size_t>(j);
  return c >= 0 && spasi_unicode(static_cast<char32_t>(c));
}

// Unicode white space trimmed at both ends, without copying.
std::string_view rapikan(std::string_view s) {
  std::size_t awal = 0, sesudah = 0;
  while (awal < s.size() && spasi_di(s, awal, sesudah)) awal = sesudah;
  std::size_t akhir = s.size();
  // ASCII from the end; a multi-byte character there needs the forward walk.
  while (akhir > awal && static_cast<unsigned char>(s[akhir - 1]) < 0x80 && spasi_di(s, akhir - 1, sesudah)) --akhir;
  if (akhir > awal && static_cast<unsigned char>(s[akhir - 1]) >= 0x80) {
    const std::size_t batas = akhir;
    akhir = awal;
    for (std::size_t i = awal; i < batas;) {
      const bool spasi = spasi_di(s, i, sesudah);
      i = sesudah;
      if (!spasi) akhir = i;
    }
  }
  return s.substr(awal, akhir - awal);
}

// Optional sign, digits with at most one point (at least one digit), optional exponent.
bool desimal_polos(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digit = 0, titik = 0;
  for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
    if (t[i] == '.')
      ++titik;
    else if (t[i] >= '0' && t[i] <= '9')
      ++digit;
    else
      return false;
  }
  if (digit == 0 || titik > 1) return false;
  if (i == t.size()) return true;
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

std::optional<double> baca_desimal(std::string_view t) {
  if (!desimal_polos(t)) return std::nullopt;
  if (t[0] == '+') t.remove_prefix(1);
  double x = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), x, std::chars_format::general);
  if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(x)) return std::nullopt;
  return x;
}

// Thousands grouping: 1.234 or 12.345.678 (leading minus signs set aside).
bool kelompok_ribuan(std::string_view t) {
  while (!t.empty() && t[0] == '-') t.remove_prefix(1);
  std::size_t kelompok = 0;
  for (std::size_t awal = 0;; ++kelompok) {
    const std::size_t p = t.find('.', awal);
    const std::size_t n = (p == std::string_view::npos ? t.size() : p) - awal;
    if (kelompok == 0 ? n > 3 : n != 3) return false;
    if (p == std::string_view::npos) break;
    awal = p + 1;
  }
  return kelompok + 1 >= 2;
}

std::string tanpa_titik(std::string_view t) {
  std::string s;
  for (char c : t)
    if (c != '.') s += c;
  return s;
}

// The first four fields of a line, trimmed; `jumlah` counts every field.
struct KolomBaris {
  std::array<std::string_view, KOLOM_MAKS> isi;
  std::size_t jumlah = 0;
};

KolomBaris pisah_kolom(std::string_view baris, char pemisah) {
  KolomBaris k;
  for (std::size_t awal = 0;;) {
    const std::size_t p = baris.find(pemisah, awal);
    if (k.jumlah < KOLOM_MAKS)
      k.isi[k.jumlah] = rapikan(baris.substr(awal, p == std::string_view::npos ? std::string_view::npos : p - awal));
    ++k.jumlah;
    if (p == std::string_view::npos) break;
    awal = p + 1;
  }
  return k;
}

std::optional<double> elevasi_kolom(const KolomBaris& kolom, std::size_t i) {
  return i < kolom.jumlah ? urai_angka(kolom.isi[i]) : std::nullopt;
}

// One survey line as a point, or none when it cannot be read.
std::optional<TitikUkur> baca_titik_ukur(std::string_view baris, char pemisah) {
  const KolomBaris kolom = pisah_kolom(baris, pemisah);
  if (kolom.jumlah < 2) return std::nullopt;
  auto sta = urai_sta(kolom.isi[0]);
  auto offset = urai_angka(kolom.isi[1]);
  if (!sta || !offset) return std::nullopt;
  TitikUkur t{*sta, *offset, elevasi_kolom(kolom, 2), elevasi_kolom(kolom, 3)};
  if (!t.tanah && !t.rencana) return std::nullopt;
  return t;
}

bool ada_digit(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct BacaanSurvei {
  std::vector<TitikUkur> titik;
  std::vector<int64_t> baris_salah;
};

BacaanSurvei baca_survei(std::string_view teks) {
  BacaanSurvei h;
  int64_t nomor = 0;
  for (std::size_t awal = 0; awal <= teks.size();) {
    const std::size_t p = teks.find('\n', awal);
    std::string_view baris = teks.substr(awal, p == std::string_view::npos ? std::string_view::npos : p - awal);
    awal = p == std::string_view::npos ? teks.size() + 1 : p + 1;
    ++nomor;
    if (!baris.empty() && baris.back() == '\r') baris.remove_suffix(1);
    baris = rapikan(baris);
    if (baris.empty() || baris[0] == '#') continue;
    const char pemisah = baris.find('\t') != std::string_view::npos   ? '\t'
                         : baris.find(';') != std::string_view::npos ? ';'
                                                                      : ',';
    if (pemisah == ',' &&
        static_cast<std::size_t>(std::count(baris.begin(), baris.end(), ',')) + 1 >= KOLOM_KOMA_AMBIGU) {
      h.baris_salah.push_back(nomor);
      continue;
    }
    if (auto t = baca_titik_ukur(baris, pemisah)) {
      h.titik.push_back(*t);
      continue;
    }
    // A first line without digits is a column header.
    if (nomor == 1 && !ada_digit(baris)) continue;
    h.baris_salah.push_back(nomor);
  }
  return h;
}

// Points grouped by station: a point joins the earliest-made station within
// the tolerance. Stations made are always at least the tolerance apart, so
// only the nearest station on either side can match.
std::vector<PenampangSta> kelompokkan(const std::vector<TitikUkur>& titik) {
  std::vector<PenampangSta> sta;
  std::map<double, std::size_t> menurut_sta;
  for (const TitikUkur& t : titik) {
    std::optional<std::size_t> pilih;
    auto cek = [&](std::map<double, std::size_t>::const_iterator it) {
      if (it == menurut_sta.end() || !(std::fabs(it->first - t.sta) < TOLERANSI_STA)) return;
      if (!pilih || it->second < *pilih) pilih = it->second;
    };
    auto it = menurut_sta.lower_bound(t.sta);
    cek(it);
    if (it != menurut_sta.begin()) cek(std::prev(it));
    if (it != menurut_sta.end()) cek(std::next(it));
    if (!pilih) {
      pilih = sta.size();
      sta.emplace_back().sta = t.sta;
      menurut_sta.emplace(t.sta, *pilih);
    }
    PenampangSta& p = sta[*pilih];
    if (t.tanah) p.tanah.emplace_back(t.offset, *t.tanah);
    if (t.rencana) p.rencana.emplace_back(t.offset, *t.rencana);
  }
  auto menurut_offset = [](const TitikGaris& a, const TitikGaris& b) { return a.first < b.first; };
  for (PenampangSta& p : sta) {
    std::stable_sort(p.tanah.begin(), p.tanah.end(), menurut_offset);
    std::stable_sort(p.rencana.begin(), p.rencana.end(), menurut_offset);
  }
  std::stable_sort(sta.begin(), sta.end(), [](const PenampangSta& a, const PenampangSta& b) { return a.sta < b.sta; });
  return sta;
}

json garis_json(const std::vector<TitikGaris>& garis) {
  json::array_t a;
  a.reserve(garis.size());
  for (const auto& [x, y] : garis) {
    json::array_t titik;
    titik.reserve(2);
    titik.emplace_back(angka_json(x));
    titik.emplace_back(angka_json(y));
    a.emplace_back(std::move(titik));
  }
  return a;
}

json sta_json(const PenampangSta& p) {
  return json{{"galian", angka_json(p.galian)},  {"lebar", angka_json(p.lebar)},
              {"ok", p.ok},                      {"rencana", garis_json(p.rencana)},
              {"sta", angka_json(p.sta)},        {"sta_teks", teks_sta(p.sta)},
              {"tanah", garis_json(p.tanah)},    {"timbunan", angka_json(p.timbunan)}};
}

}  // namespace

std::string teks_sta(double sta) {
  const double k = std::floor(sta / 1000 + TOLERANSI_KM);
  const double m = sta - 1000 * k;
  const double bulat = std::round(m);
  char buf[64];
  if (std::fabs(m - bulat) < TOLERANSI_BULAT)
    std::snprintf(buf, sizeof buf, "%.0f+%03.0f", k, std::fabs(bulat));
  else
    std::snprintf(buf, sizeof buf, "%.0f+%06.2f", k, m);
  std::string s = buf;
  if (auto p = s.find('.'); p != std::string::npos) s[p] = ',';
  return s;
}

std::optional<double> urai_angka(std::string_view teks) {
  const std::string_view t = rapikan(teks);
  if (t.empty()) return std::nullopt;
  std::string calon;
  if (const std::size_t koma = t.find(','); koma != std::string_view::npos) {
    const std::string_view utuh = t.substr(0, koma);
    const bool ribuan = utuh.find('.') != std::string_view::npos && kelompok_ribuan(utuh);
    calon = (ribuan ? tanpa_titik(utuh) : std::string(utuh)) + "." + std::string(t.substr(koma + 1));
  } else {
    const bool ribuan = std::count(t.begin(), t.end(), '.') >= 2 && kelompok_ribuan(t);
    calon = ribuan ? tanpa_titik(t) : std::string(t);
  }
  return baca_desimal(calon);
}

std::optional<double> urai_sta(std::string_view teks) {
  std::string t;
  for (std::size_t i = 0, sesudah = 0; i < teks.size(); i = sesudah)
    if (!spasi_di(teks, i, sesudah)) t.append(teks.substr(i, sesudah - i));
  if (t.empty()) return std::nullopt;
  const std::size_t plus = t.find('+');
  if (plus == std::string::npos) return urai_angka(t);
  std::string meter = t.substr(plus + 1);
  std::replace(meter.begin(), meter.end(), ',', '.');
  auto km = baca_desimal(std::string_view(t).substr(0, plus));
  auto m = baca_desimal(meter);
  if (!km || !m) return std::nullopt;
  const double sta = *km * 1000 + *m;
  if (!std::isfinite(sta)) return std::nullopt;
  return sta;
}

std::optional<double> elevasi_pada(const std::vector<TitikGaris>& garis, double x) {
  if (garis.empty() || x < garis[0].first - TOLERANSI_OFFSET) return std::nullopt;
  if (std::fabs(x - garis[0].first) < TOLERANSI_OFFSET) return garis[0].second;
  // The first point from the second on whose offset reaches x (offsets ascend).
  auto it = std::partition_point(garis.begin() + 1, garis.end(),
                                 [x](const TitikGaris& p) { return !(x <= p.first + TOLERANSI_OFFSET); });
  if (it == garis.end()) return std::nullopt;
  const auto& [b, eb] = *it;
  const auto& [a, ea] = *std::prev(it);
  if (std::fabs(b - a) < TOLERANSI_OFFSET) return eb;
  return (x - a) * (eb - ea) / (b - a) + ea;
}

void hitung_luas_sta(PenampangSta& p) {
  p.galian = p.timbunan = p.lebar = 0;
  p.ok = false;
  if (p.tanah.size() < 2 || p.rencana.size() < 2) return;
  const double lo = std::max(p.tanah.front().first, p.rencana.front().first);
  const double hi = std::min(p.tanah.back().first, p.rencana.back().first);
  if (!(lo < hi)) return;
  std::vector<double> patah{lo, hi};
  for (const auto* garis : {&p.tanah, &p.rencana})
    for (const auto& [x, _] : *garis)
      if (lo <= x && x <= hi) patah.push_back(x);
  std::sort(patah.begin(), patah.end());
  std::vector<double> tetap;
  for (double x : patah)
    if (tetap.empty() || !(std::fabs(x - tetap.back()) < TOLERANSI_OFFSET)) tetap.push_back(x);
  auto beda = [&](double x) {
    return elevasi_pada(p.tanah, x).value_or(0) - elevasi_pada(p.rencana, x).value_or(0);
  };
  double galian = 0, timbunan = 0;
  for (std::size_t i = 0; i + 1 < tetap.size(); ++i) {
    const double w = tetap[i + 1] - tetap[i], d0 = beda(tetap[i]), d1 = beda(tetap[i + 1]);
    if (d0 >= 0 && d1 >= 0) {
      galian += w * ((d0 + d1) * 0.5);
    } else if (d0 <= 0 && d1 <= 0) {
      timbunan += w * ((d0 + d1) * (-0.5));
    } else {
      // The lines cross inside the interval.
      const double t = d0 / (d0 - d1), w0 = w * t, w1 = (1 - t) * w;
      if (d0 > 0) {
        galian += d0 * w0 * 0.5;
        timbunan -= w1 * d1 * 0.5;
      } else {
        timbunan -= w0 * d0 * 0.5;
        galian += d1 * w1 * 0.5;
      }
    }
  }
  p.galian = galian;
  p.timbunan = timbunan;
  p.lebar = hi - lo;
  p.ok = true;
}

HitunganPenampang hitung_penampang_rinci(std::string_view teks, double faktor) {
  BacaanSurvei bacaan = baca_survei(teks);
  HitunganPenampang h;
  h.faktor = faktor;
  h.titik = static_cast<int64_t>(bacaan.titik.size());
  h.baris_salah = std::move(bacaan.baris_salah);
  h.penampang = kelompokkan(bacaan.titik);
  for (PenampangSta& p : h.penampang) hitung_luas_sta(p);

  double y = 0;
  const PenampangSta* pertama = nullptr;
  const PenampangSta* sebelum = nullptr;
  for (const PenampangSta& b : h.penampang) {
    if (!b.ok) continue;
    if (!sebelum) {
      pertama = &b;
      h.ordinat.emplace_back(b.sta, 0.0);
    } else {
      const PenampangSta& a = *sebelum;
      RuasSta r{.a = a.sta, .b = b.sta, .panjang = b.sta - a.sta, .a_galian = a.galian, .b_galian = b.galian,
                .a_timbunan = a.timbunan, .b_timbunan = b.timbunan};
      r.galian = (a.galian + b.galian) * 0.5 * r.panjang;
      r.timbunan = (a.timbunan + b.timbunan) * 0.5 * r.panjang;
      y = y + (r.galian - faktor * r.timbunan);
      r.kumulatif = y;
      h.galian += r.galian;
      h.timbunan += r.timbunan;
      h.ruas.push_back(r);
      h.ordinat.emplace_back(b.sta, y);
    }
    sebelum = &b;
  }
  // Balance points: where the ordinate changes sign strictly between two stations.
  for (std::size_t i = 0; i + 1 < h.ordinat.size(); ++i) {
    const auto [s0, y0] = h.ordinat[i];
    const auto [s1, y1] = h.ordinat[i + 1];
    if ((y0 > 0 && y1 < 0) || (y0 < 0 && y1 > 0)) h.seimbang.push_back((s1 - s0) * y0 / (y0 - y1) + s0);
  }
  const double sisa = h.galian - faktor * h.timbunan;
  h.buang = std::max(sisa, 0.0);
  h.pinjam = std::max(-sisa, 0.0);
  h.panjang = pertama ? sebelum->sta - pertama->sta : 0.0;
  return h;
}

std::string teks_ruas(const RuasSta& r) { return teks_sta(r.a) + " – " + teks_sta(r.b); }

json hasil_penampang_json(const HitunganPenampang& h) {
  json::array_t ruas, ordinat, seimbang, penampang;
  ruas.reserve(h.ruas.size());
  for (const RuasSta& r : h.ruas)
    ruas.push_back({{"a", angka_json(r.a)},
                    {"a_galian", angka_json(r.a_galian)},
                    {"a_timbunan", angka_json(r.a_timbunan)},
                    {"b", angka_json(r.b)},
                    {"b_galian", angka_json(r.b_galian)},
                    {"b_timbunan", angka_json(r.b_timbunan)},
                    {"galian", angka_json(r.galian)},
                    {"kumulatif", angka_json(r.kumulatif)},
                    {"panjang", angka_json(r.panjang)},
                    {"teks", teks_ruas(r)},
                    {"timbunan", angka_json(r.timbunan)}});
  ordinat.reserve(h.ordinat.size());
  for (const auto& [s, m] : h.ordinat) ordinat.push_back({{"m", angka_json(m)}, {"sta", angka_json(s)}});
  for (double s : h.seimbang) seimbang.push_back({{"sta", angka_json(s)}, {"teks", teks_sta(s)}});
  penampang.reserve(h.penampang.size());
  for (const PenampangSta& p : h.penampang) penampang.push_back(sta_json(p));
  return json{{"baris_salah", h.baris_salah},
              {"buang", angka_json(h.buang)},
              {"faktor", angka_json(h.faktor)},
              {"galian", angka_json(h.galian)},
              {"ordinat", std::move(ordinat)},
              {"panjang", angka_json(h.panjang)},
              {"penampang", std::move(penampang)},
              {"pinjam", angka_json(h.pinjam)},
              {"ruas", std::move(ruas)},
              {"seimbang", std::move(seimbang)},
              {"timbunan", angka_json(h.timbunan)},
              {"titik", h.titik}};
}

json hitung_penampang(std::string_view teks, double faktor) {
  return hasil_penampang_json(hitung_penampang_rinci(teks, faktor));
}

}  // namespace inti::bm
