#include "bm/alat.h"

#include <algorithm>
#include <cmath>

#include "dasar/galat_kolom.h"
#include "jadwal/metode.h"
#include "jadwal/pengaturan.h"

namespace inti::bm {

std::optional<std::pair<std::string, std::string>> baris_pasangan_teks(Kueri& q) {
  if (!q.baris()) return std::nullopt;
  if (q.null(0) || q.null(1)) {
    q.setel_galat(galat_jenis_kolom(q.null(0) ? "kolom ke-1 kosong" : "kolom ke-2 kosong"));
    return std::nullopt;
  }
  return std::make_pair(q.teks(0), q.teks(1));
}

// Read from the tasks themselves: building the method document of every task
// only to read two numbers back cost more than the schedule pass.
Hasil<PuncakAlat> hitung_puncak_alat_harian(const Db& db, std::string_view proyek_id) {
  auto dasar_h = dasar_metode(db, proyek_id);
  if (!dasar_h) return dasar_h.galat();
  const DasarMetode& dasar = **dasar_h;
  PuncakAlat puncak;
  // Never computed, or tasks that no longer compute: no peaks, which is no
  // failure of the caller.
  if (!dasar.ada || !dasar.tugas) return puncak;
  for (const TugasJadwal& t : dasar.tugas->tugas) {
    if (!std::isfinite(t.durasi) || !(t.durasi > 0)) continue;
    for (const AlatTugas& a : t.alat) {
      if (!a.dihitung) continue;
      const double jam = std::isfinite(a.jumlah) ? a.jumlah : 0;
      const int64_t unit = std::max<int64_t>(1, atap_eps(jam / (t.durasi * JAM_PER_HARI)));
      auto [it, baru] = puncak.try_emplace(a.nama, unit);
      if (!baru) it->second = std::max(it->second, unit);
    }
  }
  return puncak;
}

}  // namespace inti::bm
