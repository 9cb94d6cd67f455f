#include "sementara_rab.h"

#include "proyek_op.h"

namespace inti {

HasilOperasi hitung_rab(const Db& koneksi, std::string_view proyek_id) {
  auto kepala = muat_proyek(koneksi, proyek_id);
  if (!kepala) return kepala.galat();
  Kueri q(koneksi, "SELECT count(*) FROM bagian WHERE proyek_id = ?1");
  q.ikat(1, proyek_id);
  if (!q.baris()) return galat_db(q.galat());
  if (q.bulat(0) > 0) return gagal("Perhitungan RAB belum tersedia.");
  const double sub = 0.0;
  const double ppn = sub * kepala->ppn / 100;
  const double total = sub + ppn;
  return json{{"bagian", json::array()},
              {"belum_berharga", 0},
              {"dibulatkan", 0.0},
              {"jumlah_item", 0},
              {"ppn", ppn},
              {"ppn_persen", kepala->ppn},
              {"sub", sub},
              {"terbilang", "Nol rupiah"},
              {"total", total}};
}

}  // namespace inti
