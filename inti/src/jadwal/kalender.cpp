/*
 * Converts date texts to day numbers and back, and maps counts of working days to calendar days
 * and weeks. muat_kalender builds the calendar from the stored start date, the working days per
 * week and the holiday settings laid over the built-in table. The mapping functions then go
 * through hari_kerja_ke, which extends the list daftar_kerja inside the calendar even when that is
 * const. The start, week length and holidays must therefore be final before the first query, as
 * days already listed are not worked out again. Without a calendar, weeks come from plain
 * division.
 */
#include "jadwal/kalender.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "dasar/data_bawaan.h"
#include "jadwal/pengaturan.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

constexpr int64_t TAHUN_MIN = 1900;
constexpr int64_t TAHUN_MAKS = 2200;
// Day numbers beyond this (about 27 million years) are clamped before the
// civil conversion so that its arithmetic cannot overflow.
constexpr int64_t BATAS_HARI = 10'000'000'000LL;

// 2000 is a leap year, 1900 is not.
bool kabisat(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int64_t panjang_bulan(int64_t y, int64_t m) {
  // The index needs m from 1 to 12; baca_tanggal tests the month before it calls this.
  static constexpr int PANJANG[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && kabisat(y) ? 29 : PANJANG[m - 1];
}

// Counts in years that begin in March, so the leap day falls at the end and needs no special case.
// For 1970-01-01 the year becomes 1969, with era 4, yoe 369, doy 306 and doe 135080; 584388 +
// 135080 - 719468 gives day 0.
int64_t hari_dari_sipil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Sipil {
  int64_t y, m, d;
};

// The inverse of hari_dari_sipil for days within the clamp.
Sipil sipil_dari_hari(int64_t z) {
  z = std::clamp(z, -BATAS_HARI, BATAS_HARI) + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so they get the one back that
  // hari_dari_sipil took away.
  return {yoe + era * 400 + (m <= 2), m, d};
}

// Takes digits with at most one leading plus, which from_chars itself would refuse. The digit test
// also keeps out a minus sign, and a number too large for 64 bits gives none.
std::optional<int64_t> baca_bagian(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

int64_t minggu_ke(const KalenderKerja& k, int64_t hari) {
  int64_t selisih = kurang_jenuh(hari, k.mulai);
  // Weeks are blocks of seven days from the start date, whatever weekday that is. Days before the
  // start round down: -1 and -7 give week -1, -8 gives -2. Adding 1 before negating keeps the
  // smallest int64_t from overflowing.
  return selisih >= 0 ? selisih / 7 : -((-(selisih + 1)) / 7) - 1;
}

}  // namespace

std::optional<int64_t> baca_tanggal(std::string_view teks) {
  std::string t = potong_spasi(teks);
  std::string_view s = t;
  int64_t bagian[3];
  for (int i = 0; i < 3; ++i) {
    auto p = s.find('-');
    std::string_view isi = i < 2 ? s.substr(0, p) : s;
    if (i < 2 && p == std::string_view::npos) return std::nullopt;
    // A third dash is refused, so a time or other text after the day does not pass. Leading zeros
    // are not required: "2024-2-9" is read.
    if (i == 2 && p != std::string_view::npos) return std::nullopt;
    auto v = baca_bagian(isi);
    if (!v) return std::nullopt;
    bagian[i] = *v;
    if (i < 2) s.remove_prefix(p + 1);
  }
  const auto [y, m, d] = bagian;
  if (y < TAHUN_MIN || y > TAHUN_MAKS || m < 1 || m > 12 || d < 1 || d > panjang_bulan(y, m)) return std::nullopt;
  return hari_dari_sipil(y, m, d);
}

std::string tulis_tanggal(int64_t hari) {
  Sipil s = sipil_dari_hari(hari);
  char buf[48];
  // The sign is printed apart so that the padding counts the digits of the year alone.
  if (s.y < 0)
    std::snprintf(buf, sizeof buf, "-%04lld-%02lld-%02lld", static_cast<long long>(-s.y), static_cast<long long>(s.m),
                  static_cast<long long>(s.d));
  else
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(s.y), static_cast<long long>(s.m),
                  static_cast<long long>(s.d));
  return buf;
}

int64_t tahun_dari_hari(int64_t hari) { return sipil_dari_hari(hari).y; }

int hari_pekan(int64_t hari) {
  // Day 0 was a Thursday, hence the 3. The added 7 lifts negative remainders: day -1 gives 9 % 7 =
  // 2, a Wednesday.
  int64_t r = (hari % 7 + 7 + 3) % 7;
  return static_cast<int>(r);
}

HasilOperasi baca_libur(const Db& db) {
  return baca_meta_objek(db, "jadwal.libur");
}

const json& dokumen_libur_nasional() {
  static const json d = [] {
    auto isi = dokumen_bawaan("libur-nasional.json");
    // Parsing without exceptions turns bad text into a discarded value, which is replaced by an
    // empty object.
    json v = isi ? json::parse(*isi, nullptr, false) : json::object();
    return v.is_discarded() ? json::object() : v;
  }();
  return d;
}

const std::map<int64_t, std::map<std::string, std::string>>& muat_libur_nasional() {
  static const auto peta = [] {
    std::map<int64_t, std::map<std::string, std::string>> r;
    const json& d = dokumen_libur_nasional();
    auto tahun = d.find("tahun");
    if (tahun == d.end() || !tahun->is_object()) return r;
    for (const auto& [kunci, isi] : tahun->items()) {
      auto y = baca_bagian(kunci);
      if (!y || !isi.is_object()) continue;
      // The year is entered even if its lists are missing, so muat_kalender counts it among the
      // years with data.
      auto& hari = r[*y];
      // The leave days come second, so on a date in both lists their marked name stays.
      for (const auto& [daftar, akhiran] : {std::pair{"libur", ""}, std::pair{"cuti", " (cuti bersama)"}}) {
        auto it = isi.find(daftar);
        if (it == isi.end() || !it->is_array()) continue;
        for (const json& e : *it)
          if (e.is_object() && e.value("t", json()).is_string() && e.value("nama", json()).is_string())
            hari[e["t"].get<std::string>()] = e["nama"].get<std::string>() + akhiran;
      }
    }
    return r;
  }();
  return peta;
}

Hasil<std::optional<std::string>> baca_tanggal_mulai(const Db& db) {
  Kueri q(db, "SELECT v FROM meta WHERE k = 'jadwal.mulai'");
  if (!q.baris()) {
    // No row and a failed query both end baris(); only the query state tells them apart.
    if (!q.ok()) return galat_db(q.galat());
    return std::optional<std::string>();
  }
  return q.teks_opt(0);
}

Hasil<std::optional<KalenderKerja>> muat_kalender(const Db& db) {
  auto teks = baca_tanggal_mulai(db);
  if (!teks) return teks.galat();
  if (!*teks) return std::optional<KalenderKerja>();
  auto mulai = baca_tanggal(**teks);
  // An unreadable start date counts as no calendar, not as an error, and the callers fall back to
  // plain weeks.
  if (!mulai) return std::optional<KalenderKerja>();
  auto hk = baca_hari_kerja(db);
  if (!hk) return hk.galat();
  auto libur = baca_libur(db);
  if (!libur) return libur.galat();

  KalenderKerja k;
  k.mulai = *mulai;
  k.hari_kerja = *hk;
  const json& L = *libur;
  const json kosong = json::object();
  const json& obj = L.is_object() ? L : kosong;
  if (auto p = obj.find("pakai"); p != obj.end() && p->is_boolean()) k.pakai = p->get<bool>();
  std::unordered_set<std::string> dihapus;
  if (auto h = obj.find("hapus"); h != obj.end() && h->is_array())
    for (const json& t : *h)
      if (t.is_string()) dihapus.insert(t.get<std::string>());

  const auto& nasional = muat_libur_nasional();
  // Filled even when holidays are switched off.
  for (const auto& [tahun, _] : nasional) k.tahun_data.insert(tahun);
  // Switched off, neither the national nor the added holidays count; the weekly rest days still
  // do.
  if (k.pakai) {
    for (const auto& [tahun, hari] : nasional)
      for (const auto& [t, nama] : hari) {
        // Matched by text, so a removal must be written just as in the built-in table.
        if (dihapus.count(t)) continue;
        auto d = baca_tanggal(t);
        if (!d) continue;
        k.hari_libur.insert(*d);
        k.nama_libur[*d] = nama;
      }
    if (auto tb = obj.find("tambah"); tb != obj.end() && tb->is_array())
      for (const json& e : *tb) {
        if (!e.is_object()) continue;
        auto t = e.find("t");
        if (t == e.end() || !t->is_string()) continue;
        auto d = baca_tanggal(t->get_ref<const std::string&>());
        if (!d) continue;
        k.hari_libur.insert(*d);
        auto nama = e.find("nama");
        // Added days follow the national ones, so their name replaces the built-in one, and the
        // removal list does not touch them.
        k.nama_libur[*d] = nama != e.end() && nama->is_string() ? nama->get<std::string>() : "Libur";
      }
  }
  return std::optional<KalenderKerja>(std::move(k));
}

int64_t hari_selesai(const KalenderKerja& k, double hari) {
  // The last day of a span has index length minus one: 2.5 days round up to 3 and end on index 2.
  // A zero span ends on the first working day.
  return hari_kerja_ke(k, std::max<int64_t>(atap_eps(hari) - 1, 0));
}

int64_t hari_kerja_ke(const KalenderKerja& k, int64_t n) {
  if (n < 0) n = 0;
  auto& daftar = k.daftar_kerja;
  if (static_cast<uint64_t>(n) < daftar.size()) return daftar[static_cast<size_t>(n)];
  // Past the horizon every calendar day is one working day, so an index far
  // beyond the list is reached by counting rather than by filling the list.
  if (!daftar.empty() && daftar.back() - k.mulai > HORIZON_KALENDER)
    return tambah_jenuh(daftar.back(), n - static_cast<int64_t>(daftar.size() - 1));
  const int64_t w = bulatkan(k.hari_kerja);
  int64_t d = daftar.empty() ? k.mulai : daftar.back() + 1;
  while (static_cast<uint64_t>(n) >= daftar.size()) {
    // The first day past the horizon closes the list, and the remaining steps are added as plain
    // days. This also ends the search when no weekday qualifies.
    if (d - k.mulai > HORIZON_KALENDER) {
      daftar.push_back(d);
      return tambah_jenuh(d, n - static_cast<int64_t>(daftar.size() - 1));
    }
    // With w = 6, Monday to Saturday (0 to 5) are working days.
    if (hari_pekan(d) < w && !k.hari_libur.count(d)) daftar.push_back(d);
    ++d;
  }
  return daftar[static_cast<size_t>(n)];
}

double minggu_dari_hari(const KalenderKerja* k, double hari, double w) {
  if (hari <= EPS_JADWAL) return 0;
  // 13 days at 6 a week make 3 weeks; the tolerance keeps a tiny excess over 12 from making a
  // third.
  if (!k) return std::ceil(hari / w - EPS_JADWAL);
  int64_t i = std::max<int64_t>(atap_eps(hari) - 1, 0);
  return static_cast<double>(minggu_ke(*k, hari_kerja_ke(*k, i)) + 1);
}

std::pair<int64_t, int64_t> rentang_minggu(double s, double dur, double w, const KalenderKerja* k) {
  if (k) {
    int64_t a = lantai_eps(s);
    // The last working day is never before the first, so a task of zero length still covers one
    // week.
    int64_t b = std::max(atap_eps(s + dur) - 1, a);
    int64_t wa = minggu_ke(*k, hari_kerja_ke(*k, a));
    int64_t wb = minggu_ke(*k, hari_kerja_ke(*k, b));
    return {tambah_jenuh(wa, 1), wb > wa ? tambah_jenuh(kurang_jenuh(wb, wa), 1) : 1};
  }
  int64_t a = lantai_eps(s / w);
  int64_t b = atap_eps((s + dur) / w);
  // Start 6, length 9 and 6 days a week give a = 1 and b = 3: start week 2, two weeks long.
  return {tambah_jenuh(a, 1), kurang_jenuh(std::max(b, tambah_jenuh(a, 1)), a)};
}

}  // namespace inti
