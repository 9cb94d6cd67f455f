// The members of the report bundle that the linked sheets read, gathered the
// way the bundle gathers them, and the workbook of those sheets.
#include "dokumen/smkk.h"
#include "laporan/excel_taut.h"
#include "laporan/perusahaan.h"
#include "rab/analisa.h"
#include "rab/rab.h"
#include "rab/rincian.h"
#include "rab/volume.h"
#include "revisi/revisi.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr std::string_view JUDUL_RAB = "RENCANA ANGGARAN BIAYA";

// The analyses in use, each as "ahsp.rinci" details it.
HasilOperasi analisa_dipakai(const Db& koneksi, const std::string& id) {
  auto daftar = analisa_daftar(koneksi, {{"proyek_id", id}});
  if (!daftar) return daftar.galat();
  json hasil = json::array();
  for (const json& a : *daftar) {
    const json& dipakai = anggota(a, "dipakai");
    if (!dipakai.is_number_integer() || dipakai.get<int64_t>() <= 0) continue;
    auto rinci = jalankan_operasi(koneksi, "ahsp.rinci", {{"proyek_id", id}, {"kode", anggota(a, "kode")}});
    if (!rinci) return rinci.galat();
    (*rinci)["dipakai"] = dipakai;
    hasil.push_back(std::move(*rinci));
  }
  return hasil;
}

}  // namespace

HasilOperasi data_lembar_taut(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "proyek_id", "Proyek");
  if (!id) return id.galat();
  auto buka = jalankan_operasi(koneksi, "proyek.buka", {{"id", *id}});
  if (!buka) return buka.galat();
  auto analisa = analisa_dipakai(koneksi, *id);
  if (!analisa) return analisa.galat();
  auto pt = perusahaan_baca(koneksi);
  if (!pt) return pt.galat();
  auto harga = jalankan_operasi(koneksi, "harga.daftar", {{"proyek_id", *id}});
  if (!harga) return harga.galat();
  auto rincian = daftar_rincian_proyek(koneksi, *id);
  if (!rincian) return rincian.galat();
  auto kebutuhan = jalankan_operasi(koneksi, "kebutuhan", {{"proyek_id", *id}});
  if (!kebutuhan) return kebutuhan.galat();
  auto smkk = data_cetak_smkk(koneksi, *id);
  if (!smkk) return smkk.galat();
  auto volume = susun_backup_volume_proyek(koneksi, *id);
  if (!volume) return volume.galat();
  auto revisi = status_revisi_terakhir(koneksi, *id, &anggota(*buka, "rab"));
  if (!revisi) return revisi.galat();
  return json{{"analisa", std::move(*analisa)},
              {"harga", anggota(*harga, "harga")},
              {"kebutuhan", std::move(*kebutuhan)},
              {"perusahaan", std::move(*pt)},
              {"proyek", anggota(*buka, "proyek")},
              {"rab", anggota(*buka, "rab")},
              {"revisi", std::move(*revisi)},
              {"rincian", std::move(*rincian)},
              {"smkk", std::move(*smkk)},
              {"volume", std::move(*volume)}};
}

Hasil<std::string> buat_excel_taut(const Db& koneksi, const json& args) {
  auto data = data_lembar_taut(koneksi, args);
  if (!data) return data.galat();
  xlsx::BukuKerja buku;
  if (auto h = tulis_buku_taut(buku, *data, JUDUL_RAB, {}); !h) return h.galat();
  auto isi = buku.simpan_memori();
  if (!isi) return galat_excel(isi.galat());
  return isi;
}

}  // namespace inti
