#include "bm/jalan.h"

#include "sesi/operasi.h"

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

namespace {

// The handling kinds offered for a road section, in the order the screen lists them.
const char* const PENANGANAN_PILIHAN[] = {
    "Pembangunan jalan baru",
    "Pelebaran jalan",
    "Rekonstruksi",
    "Rehabilitasi / peningkatan struktur (lapis tambah)",
    "Pemeliharaan berkala",
    "Pemeliharaan rutin",
    "Pemeliharaan preventif",
    "Pembangunan jembatan",
    "Penggantian / rehabilitasi jembatan",
    "Drainase dan gorong-gorong",
    "Lainnya",
};

HasilOperasi proyek_jalan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  Kueri q(db, "SELECT waktu_minggu FROM proyek WHERE id = ?1");
  q.ikat(1, *pid);
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"proyek tidak ditemukan"} : q.galat());
  json waktu = q.jenis(0) == SQLITE_INTEGER ? json(q.bulat(0)) : json(nullptr);
  auto data = baca_data_jalan(db);
  if (!data) return data;
  // A stored record that is no object (a damaged file) is shown as an empty one.
  json r = data->is_object() ? std::move(*data) : json::object();
  r["waktu_minggu"] = std::move(waktu);
  r["penanganan_pilihan"] = json::array();
  for (const char* p : PENANGANAN_PILIHAN) r["penanganan_pilihan"].push_back(p);
  return r;
}
DAFTARKAN_OPERASI("proyek.jalan", proyek_jalan);

}  // namespace

}  // namespace inti::bm
