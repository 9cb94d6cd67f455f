#include "bm/alat.h"

#include <algorithm>
#include <cmath>

#include "jadwal/durasi.h"
#include "jadwal/pengaturan.h"
#include "jadwal/rinci.h"

namespace inti::bm {

std::optional<std::pair<std::string, std::string>> baris_pasangan_teks(Kueri& q) {
  if (!q.baris()) return std::nullopt;
  if (q.null(0) || q.null(1)) {
    q.setel_galat(GalatDb{"Invalid column type Null", SQLITE_MISMATCH});
    return std::nullopt;
  }
  return std::make_pair(q.teks(0), q.teks(1));
}

Hasil<PuncakAlat> hitung_puncak_alat_harian(const Db& db, std::string_view proyek_id) {
  auto rinci = baca_jadwal_rinci(db);
  if (!rinci) return rinci.galat();
  PuncakAlat puncak;
  if (!rinci_ada_hasil(*rinci)) return puncak;
  // A schedule that no longer computes (tasks waiting for each other) has no
  // method to read peaks from: that is no failure of the caller.
  auto daftar = hitung_durasi(db, proyek_id);
  if (!daftar) return puncak;
  for (const TugasJadwal& t : daftar->tugas) {
    const double hari = t.durasi;
    if (!std::isfinite(hari) || !(hari > 0)) continue;
    for (const AlatTugas& a : t.alat) {
      if (!a.dihitung) continue;
      const double jam = std::isfinite(a.jumlah) ? a.jumlah : 0;
      const int64_t unit = std::max<int64_t>(1, atap_eps(jam / (hari * JAM_PER_HARI)));
      auto [it, baru] = puncak.try_emplace(a.nama, unit);
      if (!baru) it->second = std::max(it->second, unit);
    }
  }
  return puncak;
}

}  // namespace inti::bm
