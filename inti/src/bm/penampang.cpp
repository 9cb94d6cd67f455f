#include "bm/penampang.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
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

// Optional sign, digits with at most one point (at least one digit), optional
// exponent. `from_chars` reads exactly that once a leading plus is set aside,
// besides the words "inf" and "nan", which are not finite and so refused too.
std::optional<double> baca_desimal(std::string_view t) {
  if (!t.empty() && t[0] == '+') {
    t.remove_prefix(1);
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) return std::nullopt;
  }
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

std::size_t hitung_baris(std::string_view teks) {
  std::size_t n = 1;
  for (const char* p = teks.data(); const void* lf = std::memchr(p, '\n', teks.data() + teks.size() - p); ++n)
    p = static_cast<const char*>(lf) + 1;
  return n;
}

struct BacaanSurvei {
  std::vector<TitikUkur> titik;
  std::vector<int64_t> baris_salah;
};

BacaanSurvei baca_survei(std::string_view teks) {
  BacaanSurvei h;
  h.titik.reserve(hitung_baris(teks));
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
  std::optional<std::size_t> terakhir;
  for (const TitikUkur& t : titik) {
    std::optional<std::size_t> pilih;
    // A point on exactly the station of the point before it: no other station
    // can be within the tolerance, so the search is skipped (surveys list a
    // station's points together).
    if (terakhir && sta[*terakhir].sta == t.sta) pilih = terakhir;
    auto cek = [&](std::map<double, std::size_t>::const_iterator it) {
      if (it == menurut_sta.end() || !(std::fabs(it->first - t.sta) < TOLERANSI_STA)) return;
      if (!pilih || it->second < *pilih) pilih = it->second;
    };
    if (!pilih) {
      auto it = menurut_sta.lower_bound(t.sta);
      cek(it);
      if (it != menurut_sta.begin()) cek(std::prev(it));
      if (it != menurut_sta.end()) cek(std::next(it));
    }
    if (!pilih) {
      pilih = sta.size();
      PenampangSta& baru = sta.emplace_back();
      baru.sta = t.sta;
      // The station before is the best guess of how many points this one holds.
      if (terakhir) {
        baru.tanah.reserve(sta[*terakhir].tanah.size());
        baru.rencana.reserve(sta[*terakhir].rencana.size());
      }
      menurut_sta.emplace(t.sta, *pilih);
    }
    terakhir = pilih;
    PenampangSta& p = sta[*pilih];
    if (t.tanah) p.tanah.emplace_back(t.offset, *t.tanah);
    if (t.rencana) p.rencana.emplace_back(t.offset, *t.rencana);
  }
  // Surveys come mostly in order: a sorted range needs no stable sort (and its buffer).
  auto urutkan = [](auto& v, auto lebih_kecil) {
    if (!std::is_sorted(v.begin(), v.end(), lebih_kecil)) std::stable_sort(v.begin(), v.end(), lebih_kecil);
  };
  auto menurut_offset = [](const TitikGaris& a, const TitikGaris& b) { return a.first < b.first; };
  for (PenampangSta& p : sta) {
    urutkan(p.tanah, menurut_offset);
    urutkan(p.rencana, menurut_offset);
  }
  urutkan(sta, [](const PenampangSta& a, const PenampangSta& b) { return a.sta < b.sta; });
  return sta;
}

// Objects are filled with their keys in ascending order, each appended at
// the end of the map, without the temporary key/value arrays that an
// initializer list builds for every member.
class IsiObjek {
 public:
  IsiObjek() : j_(json::value_t::object), o_(j_.get_ref<json::object_t&>()) {}
  template <class T>
  IsiObjek& tambah(const char* kunci, T&& nilai) {
    o_.emplace_hint(o_.end(), kunci, std::forward<T>(nilai));
    return *this;
  }
  IsiObjek& angka(const char* kunci, double x) { return tambah(kunci, angka_json(x)); }
  json selesai() { return std::move(j_); }

 private:
  json j_;
  json::object_t& o_;
};

json garis_json(const std::vector<TitikGaris>& garis) {
  json hasil(json::value_t::array);
  auto& a = hasil.get_ref<json::array_t&>();
  a.reserve(garis.size());
  for (const auto& [x, y] : garis) {
    json& titik = a.emplace_back(json::value_t::array);
    auto& xy = titik.get_ref<json::array_t&>();
    xy.reserve(2);
    xy.emplace_back(angka_json(x));
    xy.emplace_back(angka_json(y));
  }
  return hasil;
}

json sta_json(const PenampangSta& p) {
  return IsiObjek()
      .angka("galian", p.galian)
      .angka("lebar", p.lebar)
      .tambah("ok", p.ok)
      .tambah("rencana", garis_json(p.rencana))
      .angka("sta", p.sta)
      .tambah("sta_teks", teks_sta(p.sta))
      .tambah("tanah", garis_json(p.tanah))
      .angka("timbunan", p.timbunan)
      .selesai();
}

json ruas_json(const RuasSta& r) {
  return IsiObjek()
      .angka("a", r.a)
      .angka("a_galian", r.a_galian)
      .angka("a_timbunan", r.a_timbunan)
      .angka("b", r.b)
      .angka("b_galian", r.b_galian)
      .angka("b_timbunan", r.b_timbunan)
      .angka("galian", r.galian)
      .angka("kumulatif", r.kumulatif)
      .angka("panjang", r.panjang)
      .tambah("teks", teks_ruas(r))
      .angka("timbunan", r.timbunan)
      .selesai();
}

}  // namespace

namespace {

// Fixed notation with `desimal` places, zero-padded after the sign to `lebar`
// characters, as printf's "%0*.*f" writes it.
void tulis_tetap(std::string& s, double x, int desimal, std::size_t lebar) {
  char buf[400];
  auto [akhir, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, desimal);
  if (ec != std::errc()) return;
  std::string_view t(buf, static_cast<std::size_t>(akhir - buf));
  if (!t.empty() && t[0] == '-') {
    s += '-';
    t.remove_prefix(1);
    if (lebar > 0) --lebar;
  }
  if (t.size() < lebar) s.append(lebar - t.size(), '0');
  s += t;
}

}  // namespace

std::string teks_sta(double sta) {
  const double k = std::floor(sta / 1000 + TOLERANSI_KM);
  const double m = sta - 1000 * k;
  const double bulat = std::round(m);
  std::string s;
  tulis_tetap(s, k, 0, 0);
  s += '+';
  if (std::fabs(m - bulat) < TOLERANSI_BULAT) {
    tulis_tetap(s, std::fabs(bulat), 0, 3);
  } else {
    tulis_tetap(s, m, 2, 6);
    s[s.find('.', s.find('+'))] = ',';
  }
  return s;
}

std::optional<double> urai_angka(std::string_view teks) {
  const std::string_view t = rapikan(teks);
  if (t.empty()) return std::nullopt;
  const std::size_t koma = t.find(',');
  // Plain notation (no comma, at most one point) is read in place: most survey numbers are.
  if (koma == std::string_view::npos && std::count(t.begin(), t.end(), '.') < 2) return baca_desimal(t);
  std::string calon;
  if (koma != std::string_view::npos) {
    const std::string_view utuh = t.substr(0, koma);
    const bool ribuan = utuh.find('.') != std::string_view::npos && kelompok_ribuan(utuh);
    calon = (ribuan ? tanpa_titik(utuh) : std::string(utuh)) + "." + std::string(t.substr(koma + 1));
  } else {
    calon = kelompok_ribuan(t) ? tanpa_titik(t) : std::string(t);
  }
  return baca_desimal(calon);
}

std::optional<double> urai_sta(std::string_view teks) {
  std::string salinan;
  std::string_view t = teks;
  // Blanks anywhere are dropped ("1 + 250"); a text without any is read in place.
  const bool polos = std::all_of(teks.begin(), teks.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b > ' ' && b < 0x80;
  });
  if (!polos) {
    for (std::size_t i = 0, sesudah = 0; i < teks.size(); i = sesudah)
      if (!spasi_di(teks, i, sesudah)) salinan.append(teks.substr(i, sesudah - i));
    t = salinan;
  }
  if (t.empty()) return std::nullopt;
  const std::size_t plus = t.find('+');
  if (plus == std::string_view::npos) return urai_angka(t);
  std::string meter(t.substr(plus + 1));
  std::replace(meter.begin(), meter.end(), ',', '.');
  auto km = baca_desimal(t.substr(0, plus));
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
  std::vector<double> patah, tetap;
  hitung_luas_sta(p, patah, tetap);
}

void hitung_luas_sta(PenampangSta& p, std::vector<double>& patah, std::vector<double>& tetap) {
  p.galian = p.timbunan = p.lebar = 0;
  p.ok = false;
  if (p.tanah.size() < 2 || p.rencana.size() < 2) return;
  const double lo = std::max(p.tanah.front().first, p.rencana.front().first);
  const double hi = std::min(p.tanah.back().first, p.rencana.back().first);
  if (!(lo < hi)) return;
  patah.assign({lo, hi});
  for (const auto* garis : {&p.tanah, &p.rencana})
    for (const auto& [x, _] : *garis)
      if (lo <= x && x <= hi) patah.push_back(x);
  std::sort(patah.begin(), patah.end());
  tetap.clear();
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
  std::vector<double> patah, tetap;  // reused by every station
  for (PenampangSta& p : h.penampang) hitung_luas_sta(p, patah, tetap);
  h.ruas.reserve(h.penampang.size());
  h.ordinat.reserve(h.penampang.size());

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
  for (const RuasSta& r : h.ruas) ruas.push_back(ruas_json(r));
  ordinat.reserve(h.ordinat.size());
  for (const auto& [s, m] : h.ordinat) ordinat.push_back(IsiObjek().angka("m", m).angka("sta", s).selesai());
  for (double s : h.seimbang) seimbang.push_back(IsiObjek().angka("sta", s).tambah("teks", teks_sta(s)).selesai());
  penampang.reserve(h.penampang.size());
  for (const PenampangSta& p : h.penampang) penampang.push_back(sta_json(p));
  return IsiObjek()
      .tambah("baris_salah", h.baris_salah)
      .angka("buang", h.buang)
      .angka("faktor", h.faktor)
      .angka("galian", h.galian)
      .tambah("ordinat", std::move(ordinat))
      .angka("panjang", h.panjang)
      .tambah("penampang", std::move(penampang))
      .angka("pinjam", h.pinjam)
      .tambah("ruas", std::move(ruas))
      .tambah("seimbang", std::move(seimbang))
      .angka("timbunan", h.timbunan)
      .tambah("titik", h.titik)
      .selesai();
}

json hitung_penampang(std::string_view teks, double faktor) {
  return hasil_penampang_json(hitung_penampang_rinci(teks, faktor));
}

}  // namespace inti::bm
