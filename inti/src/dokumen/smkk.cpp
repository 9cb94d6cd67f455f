#include "dokumen/smkk.h"

namespace inti {

HasilOperasi baca_atur_smkk(const Db& db) {
  Kueri q(db, "SELECT v FROM meta WHERE k = 'smkk.atur'");
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return json::object();
  }
  if (q.jenis(0) != SQLITE_TEXT) return gagal("Galat database: jenis kolom tidak sesuai");
  json v = json::parse(q.teks(0), nullptr, false);
  if (v.is_discarded()) return json::object();
  return v;
}

}  // namespace inti
