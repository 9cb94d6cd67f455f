#include "sda/meta.h"

namespace inti::sda {

Hasil<json> baca_meta_sda(const Db& db, std::string_view kunci) {
  Kueri q(db, "SELECT v FROM meta WHERE k = ?1");
  q.ikat(1, kunci);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return json::object();
  }
  // The text comes from a project file: its nesting is bounded like a request's.
  auto v = urai_json_terbatas(q.teks(0), KEDALAMAN_MAKS_PERMINTAAN);
  return v ? std::move(*v) : json::object();
}

}  // namespace inti::sda
