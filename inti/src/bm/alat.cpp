#include "bm/alat.h"

#include <algorithm>
#include <cmath>

#include "jadwal/metode.h"
#include "jadwal/pengaturan.h"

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
  auto metode = metode_jadwal(db, proyek_id);
  if (!metode) return metode.galat();
  PuncakAlat puncak;
  // No method (never computed) or one whose tasks no longer compute (`galat`,
  // no `item`): no peaks, which is no failure of the caller.
  if (!*metode) return puncak;
  const json& item = ambil_nilai(**metode, "item");
  if (!item.is_object()) return puncak;
  for (const auto& [id, r] : item.items()) {
    const double hari = angka_json(ambil_nilai(r, "hari"));
    if (!std::isfinite(hari) || !(hari > 0)) continue;
    for (const json& a : ambil_nilai(r, "alat")) {
      if (ambil_bool(a, "dihitung") != true) continue;
      const double jumlah = angka_json(ambil_nilai(a, "jumlah"));
      const double jam = std::isfinite(jumlah) ? jumlah : 0;
      const int64_t unit = std::max<int64_t>(1, atap_eps(jam / (hari * JAM_PER_HARI)));
      auto [it, baru] = puncak.try_emplace(ambil_teks(a, "nama").value_or(""), unit);
      if (!baru) it->second = std::max(it->second, unit);
    }
  }
  return puncak;
}

}  // namespace inti::bm
