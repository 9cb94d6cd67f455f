// Where the plan's default proposals come from: the road field matches
// analysis codes against its rule table, the water field classifies the work
// kind; building works propose nothing.
#include "berkas/proyek_op.h"
#include "bm/mutu.h"
#include "dokumen/uji_mutu.h"
#include "rab/rab.h"
#include "sda/mutu.h"

namespace inti {

Hasil<UsulanRencanaUji> susun_usulan_uji_mutu(const Db& db, std::string_view proyek_id) {
  auto kepala = muat_proyek(db, proyek_id);
  if (!kepala) return kepala.galat();
  const bool jalan = kepala->sektor == "bm";
  if (!jalan && kepala->sektor != "sda") return UsulanRencanaUji{};
  auto rab = hitung_rab(db, proyek_id);
  if (!rab) return rab.galat();
  const bm::TabelAturanUji* aturan = jalan ? &bm::muat_aturan_uji_bm() : nullptr;
  UsulanRencanaUji hasil;
  hasil.catatan = jalan ? aturan->catatan : std::string(sda::CATATAN_UJI_SDA);
  for (const json& b : ambil_nilai(*rab, "bagian"))
    for (const json& it : ambil_nilai(b, "item")) {
      const std::string id = ambil_teks(it, "id").value_or("");
      const std::string kode = ambil_teks(it, "kode").value_or("");
      auto u = jalan ? bm::usulan_uji_bm(*aturan, id, kode)
                     : sda::usulan_uji_sda(id, kode, ambil_teks(it, "satuan").value_or(""));
      if (u) hasil.usulan.push_back(std::move(*u));
    }
  return hasil;
}

}  // namespace inti
