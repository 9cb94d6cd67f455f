/*
 * Gives neutral answers about the budget ceiling and the newest revision, after first counting the
 * stored rows and failing when a ceiling entry or a revision of the project exists.
 */
#include "revisi/sementara_revisi.h"

#include "rab/rab.h"

namespace inti {

HasilOperasi pagu_posisi(const Db& koneksi, std::string_view proyek_id, const json* rab) {
  Kueri q(koneksi, "SELECT count(*) FROM meta WHERE k = 'pagu'");
  if (!q.baris()) return galat_db(q.galat());
  if (q.bulat(0) > 0) return gagal("Posisi pagu anggaran belum tersedia.");
  HasilOperasi dihitung = json(nullptr);
  // `dihitung` is declared outside this block because `rab` points into it until the total has
  // been read.
  if (!rab) {
    dihitung = hitung_rab(koneksi, proyek_id);
    if (!dihitung) return dihitung;
    rab = &*dihitung;
  }
  const json& t = ambil_nilai(*rab, "dibulatkan");
  return json{{"keterangan", ""}, {"pagu", nullptr}, {"status", nullptr}, {"sumber", ""},
              {"total", t.is_number() ? t.get<double>() : 0.0}};
}

HasilOperasi status_revisi_terakhir(const Db& koneksi, std::string_view proyek_id) {
  Kueri q(koneksi, "SELECT count(*) FROM revisi WHERE proyek_id = ?1");
  q.ikat(1, proyek_id);
  if (!q.baris()) return galat_db(q.galat());
  if (q.bulat(0) > 0) return gagal("Status revisi belum tersedia.");
  return json{{"ada_revisi", false}, {"label", nullptr}, {"nomor", nullptr}, {"sama", false}};
}

}  // namespace inti
