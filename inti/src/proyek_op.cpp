#include "proyek_op.h"

namespace inti {

Hasil<KepalaProyek> muat_proyek(const Db& db, std::string_view id) {
  Kueri q(db, "SELECT id, sektor, lokasi, ikk, oh, ppn, rhs FROM proyek WHERE id = ?1");
  q.ikat(1, id);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return gagal("Proyek tidak ditemukan.");
  }
  return KepalaProyek{q.teks(0), q.teks(1), q.teks(2), q.angka_opt(3), q.angka(4), q.angka(5), q.angka(6)};
}

}  // namespace inti
