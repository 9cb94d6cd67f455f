#include "sementara_item_ahsp.h"

#include "rab.h"
#include "salin_ahsp.h"

namespace inti {

Hasil<std::string> tambah_item_ahsp(const Db& koneksi, const KepalaProyek& kepala, std::string_view bagian_id,
                                    std::string_view kode, double volume, const std::optional<std::string>& uraian) {
  Kueri ada(koneksi, "SELECT count(*) FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  ada.ikat(1, kepala.id).ikat(2, kode);
  if (!ada.baris()) return galat_db(ada.galat());
  if (ada.bulat(0) == 0 && kode.size() >= 3 && kode.starts_with("AP.")) {
    if (auto h = salin_ahsp_perusahaan(koneksi, kepala, kode); !h) return h.galat();
  }
  if (auto h = salin_ahsp_pustaka(koneksi, kepala, kode); !h) return h.galat();
  Kueri a(koneksi, "SELECT uraian, satuan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  a.ikat(1, kepala.id).ikat(2, kode);
  if (!a.baris()) return galat_db(a.ok() ? GalatDb{"analisa tidak ada", SQLITE_DONE} : a.galat());
  const std::string id = uuid_baru();
  auto urut = hitung_urut_berikut(koneksi, "SELECT max(urut) FROM item WHERE bagian_id = ?1", bagian_id);
  if (!urut) return urut.galat();
  if (auto g = jalankan_sql(koneksi,
                            "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, "
                            "dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?9)",
                            id, kepala.id, bagian_id, *urut, kode, uraian ? *uraian : a.teks(0), a.teks(1), volume,
                            waktu_sekarang()))
    return galat_db(*g);
  return id;
}

}  // namespace inti
