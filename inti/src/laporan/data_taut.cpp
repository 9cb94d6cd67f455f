// The members of the report bundle that the linked sheets read, gathered the
// way the bundle gathers them, and the workbook of those sheets.
#include <array>
#include <charconv>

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

constexpr std::string_view KODE_SMKK = "SMKK";
constexpr std::size_t JUMLAH_KOMPONEN_SMKK = 9;
constexpr std::string_view JUDUL_RAB = "RENCANA ANGGARAN BIAYA";

// The SMKK component of a stored line's group: its name (letter case aside),
// else its leading number 1–9, else the last component.
std::size_t komponen_baris_smkk(std::string_view kelompok) {
  const std::string k = potong_spasi(kelompok);
  for (std::size_t i = 0; i < JUMLAH_KOMPONEN_SMKK; ++i)
    if (huruf_kecil(k) == huruf_kecil(nama_komponen_smkk(i))) return i;
  unsigned n = 0;
  auto [akhir, ec] = std::from_chars(k.data(), k.data() + k.size(), n);
  if (ec == std::errc() && akhir != k.data() && n >= 1 && n <= JUMLAH_KOMPONEN_SMKK) return n - 1;
  return JUMLAH_KOMPONEN_SMKK - 1;
}

// The SMKK cost plan as the estimate holds it today: its stored cost lines by
// component, or null when the plan is not applied to the estimate or has no lines.
HasilOperasi data_smkk(const Db& koneksi, std::string_view proyek_id) {
  auto bagian = cari_bagian_smkk(koneksi);
  if (!bagian) return bagian.galat();
  if (!bagian->has_value()) {
    Kueri q(koneksi, "SELECT count(*) FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2");
    q.ikat(1, proyek_id).ikat(2, KODE_SMKK);
    if (!q.baris()) return galat_db(q.galat());
    if (q.bulat(0) <= 0) return json();
  }
  std::array<json, JUMLAH_KOMPONEN_SMKK> baris;
  baris.fill(json::array());
  std::array<double, JUMLAH_KOMPONEN_SMKK> jumlah{};
  Kueri q(koneksi,
          "SELECT kelompok, uraian, satuan, volume, harga FROM harga_rincian WHERE proyek_id = ?1 AND kode = ?2 "
          "ORDER BY urut");
  q.ikat(1, proyek_id).ikat(2, KODE_SMKK);
  bool ada = false;
  while (q.baris()) {
    ada = true;
    const double volume = q.angka(3), harga = q.angka(4);
    if (!(volume > 0)) continue;
    const std::size_t i = komponen_baris_smkk(q.teks(0));
    baris[i].push_back({{"harga", angka_json(harga)},
                        {"jumlah", angka_json(volume * harga)},
                        {"satuan", q.teks(2)},
                        {"uraian", q.teks(1)},
                        {"volume", angka_json(volume)}});
    jumlah[i] += volume * harga;
  }
  if (!q.ok()) return galat_db(q.galat());
  if (!ada) return json();
  json komponen = json::array();
  double total = 0;
  for (std::size_t i = 0; i < JUMLAH_KOMPONEN_SMKK; ++i) {
    komponen.push_back({{"baris", std::move(baris[i])},
                        {"jumlah", angka_json(jumlah[i])},
                        {"nama", nama_komponen_smkk(i)},
                        {"no", i + 1}});
    total += jumlah[i];
  }
  return json{{"komponen", std::move(komponen)}, {"total", angka_json(total)}};
}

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
  auto smkk = data_smkk(koneksi, *id);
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
