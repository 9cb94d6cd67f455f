#include "bm/jalan.h"

namespace inti::bm {

HasilOperasi baca_data_jalan(const Db& db) {
  Kueri q(db, "SELECT v FROM meta WHERE k = 'proyek.jalan'");
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return json::object();
  }
  json v = json::parse(q.teks(0), nullptr, false);
  if (v.is_discarded()) return json::object();
  return v;
}

}  // namespace inti::bm
