#include "jadwal/kontrak.h"

#include <algorithm>
#include <cmath>

#include "jadwal/pengaturan.h"
#include "jadwal/kalender.h"

namespace inti {

namespace {
constexpr int64_t HARI_SEMINGGU = 7;
}  // namespace

Hasil<std::optional<int64_t>> baca_waktu_minggu(const Db& db, std::string_view pid) {
  Kueri q(db, "SELECT waktu_minggu FROM proyek WHERE id = ?1");
  q.ikat(1, pid);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return galat_db(GalatDb{"proyek tidak ditemukan"});
  }
  if (q.jenis(0) != SQLITE_INTEGER) return std::optional<int64_t>();
  return std::optional<int64_t>(q.bulat(0));
}

int64_t hari_kerja_sebelum(const KalenderKerja& k, int64_t hari) {
  if (hari <= 0) return 0;
  // A contract length from a damaged file must not push the search past the day range.
  hari = std::min<int64_t>(hari, 7'000'000'000'000LL);
  auto cukup = [&](int64_t n) { return kurang_jenuh(hari_kerja_ke(k, n), k.mulai) >= hari; };
  int64_t atas = 1;
  while (!cukup(atas)) atas = tambah_jenuh(atas, atas);
  int64_t bawah = 0;  // cukup(bawah) is false unless the answer is 0
  if (cukup(0)) return 0;
  while (atas - bawah > 1) {
    const int64_t tengah = bawah + (atas - bawah) / 2;
    (cukup(tengah) ? atas : bawah) = tengah;
  }
  return atas;
}

int64_t hari_awal_minggu(const KalenderKerja& k, int64_t minggu) {
  if (minggu <= 0) return 0;
  return hari_kerja_sebelum(k, std::min<int64_t>(minggu, 1'000'000'000'000LL) * HARI_SEMINGGU);
}

double hari_kontrak(const KalenderKerja* k, double minggu, double hk) {
  if (!k) return minggu * hk;
  return static_cast<double>(hari_awal_minggu(*k, bulatkan(minggu)));
}

namespace {

// The contract as the project states it, `hari_kerja` not yet known; none
// when the project has no contract weeks.
Hasil<std::optional<TargetKontrak>> baca_kontrak(const Db& db, std::string_view pid) {
  auto waktu = baca_waktu_minggu(db, pid);
  if (!waktu) return waktu.galat();
  if (!*waktu) return std::optional<TargetKontrak>();
  TargetKontrak t;
  t.minggu = **waktu;
  auto jalan = baca_meta_objek(db, "proyek.jalan");
  if (!jalan) return jalan.galat();
  const json& hari = ambil_nilai(*jalan, "hari_kalender");
  // The road record's days count only while the weeks are those days rounded
  // up: weeks typed since then are the contract.
  if (hari.is_number()) {
    const double D = hari.get<double>();
    if (std::isfinite(D) && D > 0 && std::ceil(D / HARI_SEMINGGU) == static_cast<double>(t.minggu)) t.hari_kalender = D;
  }
  return std::optional<TargetKontrak>(t);
}

// The working days contract `t` allows.
double hari_kerja_kontrak(const TargetKontrak& t, const KalenderKerja* k, double hk) {
  if (!t.hari_kalender) return hari_kontrak(k, static_cast<double>(t.minggu), hk);
  const double D = *t.hari_kalender;
  return k ? static_cast<double>(hari_kerja_sebelum(*k, static_cast<int64_t>(std::ceil(D)))) : D / HARI_SEMINGGU * hk;
}

}  // namespace

Hasil<std::optional<TargetKontrak>> hari_target_kontrak(const Db& db, std::string_view pid, const KalenderKerja* k,
                                                        double hk) {
  auto t = baca_kontrak(db, pid);
  if (t && *t) (*t)->hari_kerja = hari_kerja_kontrak(**t, k, hk);
  return t;
}

json TargetKontrak::isi_json(json j) const {
  if (hari_kalender) j["hari_kalender_kontrak"] = angka_json(*hari_kalender);
  return j;
}

namespace {

// The schedule's end in working days and its working days per week, as the
// last computation stored them; none before one.
struct AkhirTersimpan {
  double hari = 0;
  double hari_kerja = 6;
};

Hasil<std::optional<AkhirTersimpan>> akhir_tersimpan(const Db& db) {
  Kueri q(db,
          "SELECT v ->> '$.hk', (SELECT max((value ->> '$.es') + (value ->> '$.d')) FROM json_each(v, '$.hasil')) "
          "FROM meta WHERE k = 'jadwal.rinci' AND json_valid(v)");
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return std::optional<AkhirTersimpan>();
  }
  if (q.null(0) || q.null(1) || !(q.angka(0) > 0)) return std::optional<AkhirTersimpan>();
  return std::optional<AkhirTersimpan>(AkhirTersimpan{q.angka(1), q.angka(0)});
}

// A road contract in calendar days ends inside its last week: the stored end
// is measured against the working days those days allow, as the fit and the
// schedule screen measure it, and told in calendar days. Null when the
// schedule fits or has not been computed.
Hasil<json> lewat_hari_kalender(const Db& db, const TargetKontrak& kontrak, int64_t akhir_minggu) {
  auto akhir = akhir_tersimpan(db);
  if (!akhir) return akhir.galat();
  if (!*akhir) return json(nullptr);
  auto kal = muat_kalender(db);
  if (!kal) return kal.galat();
  const KalenderKerja* k = *kal ? &**kal : nullptr;
  const double hari = (*akhir)->hari;
  if (hari <= hari_kerja_kontrak(kontrak, k, (*akhir)->hari_kerja) + EPS_JADWAL) return json(nullptr);
  const double hari_kalender = k ? static_cast<double>(hari_selesai(*k, hari) - k->mulai + 1)
                                 : static_cast<double>(atap_eps(hari / (*akhir)->hari_kerja * HARI_SEMINGGU));
  return kontrak.isi_json(json{{"minggu", akhir_minggu},
                               {"minggu_kontrak", kontrak.minggu},
                               {"hari_kalender", hari_kalender},
                               {"perkiraan", k == nullptr}});
}

}  // namespace

Hasil<json> jadwal_lewat_kontrak(const Db& db, std::string_view pid) {
  auto kontrak = baca_kontrak(db, pid);
  if (!kontrak) return kontrak.galat();
  if (!*kontrak) return json(nullptr);
  Kueri q(db, "SELECT max(mulai + durasi - 1) FROM item WHERE proyek_id = ?1 AND mulai >= 1 AND durasi >= 1");
  q.ikat(1, pid);
  if (!q.baris()) return galat_db(q.galat());
  if (q.null(0)) return json(nullptr);
  const int64_t akhir = q.bulat(0);
  if ((*kontrak)->hari_kalender) return lewat_hari_kalender(db, **kontrak, akhir);
  if (akhir <= (*kontrak)->minggu) return json(nullptr);
  return json{{"minggu", akhir}, {"minggu_kontrak", (*kontrak)->minggu}};
}

}  // namespace inti
