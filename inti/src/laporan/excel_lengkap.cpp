#include "laporan/excel_lengkap.h"

#include <memory>

#include "cetak/atur.h"
#include "cetak/data.h"
#include "dasar/base64.h"
#include "harga/belanja.h"
#include "laporan/excel.h"
#include "laporan/excel_bm.h"
#include "laporan/excel_jadwal.h"
#include "laporan/excel_laporan.h"
#include "laporan/excel_taut.h"
#include "laporan/excel_tulis.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr std::string_view HURUF_TERLARANG = "/\\:*?\"<>|";

bool daftar_berisi(const json& v) { return v.is_array() && !v.empty(); }

// A JSON integer of at least 1; a fraction or a text does not count.
bool cacah_minimal_satu(const json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() >= 1;
  return v.is_number_integer() && v.get<int64_t>() >= 1;
}

std::string teks_atau_kosong(const json& v) { return v.is_string() ? v.get<std::string>() : std::string{}; }

// Writer errors wherever they happen become one export failure.
class Penyusun {
 public:
  Penyusun(const Db& koneksi, const json& args) : koneksi_(koneksi), args_(args) {}

  Hasil<std::string> susun() {
    auto data = kumpulkan_laporan(koneksi_, args_);
    if (!data) return data.galat();
    auto proyek_id = wajib_teks(args_, "proyek_id", "Proyek");
    if (!proyek_id) return proyek_id.galat();
    auto atur = baca_atur_cetak(koneksi_, *proyek_id);
    if (!atur) return atur.galat();
    const json& jenis = anggota(*atur, "jenis");
    const JudulDokumen judul = judul_dokumen(jenis.is_string() ? jenis.get_ref<const std::string&>() : "rab");
    xlsx::BukuKerja buku;
    const GayaSel gaya = buat_gaya_sel(buku);
    auto taut = susun_lembar_taut(buku, gaya, *data, judul.besar, judul.singkat);
    if (!taut) return galat_excel(taut.galat());
    const json& d = *data;
    nama_proyek_ = anggota(anggota(d, "proyek"), "nama");

    // Each finished sheet goes into the archive at once and frees its cells,
    // so that the workbook's cells are never all held beside the bundle.
    auto lalu = [&](HasilKosong h) -> HasilKosong { return h ? buku.alirkan() : h; };
    auto pasang = [&](std::unique_ptr<xlsx::Lembar>& l) -> HasilKosong {
      return lalu(l ? buku.pasang_lembar(std::move(l)) : berhasil());
    };
    for (auto* l : {&taut->rekap, &taut->rab, &taut->smkk, &taut->backup_volume, &taut->harga_satuan,
                    &taut->analisa, &taut->harga_dasar})
      if (auto h = pasang(*l); !h) return galat_excel(h.galat());
    if (daftar_berisi(anggota(d, "sumber")))
      if (auto h = lalu(tulis_lembar_sumber_harga(buku, gaya, d)); !h) return galat_excel(h.galat());
    for (auto* l : {&taut->rincian, &taut->kebutuhan})
      if (auto h = pasang(*l); !h) return galat_excel(h.galat());

    auto id_lagi = wajib_teks(args_, "proyek_id", "Proyek");
    if (!id_lagi) return id_lagi.galat();
    auto banding = pilih_banding_revisi(koneksi_, *id_lagi, teks_atau_kosong(anggota(*atur, "banding_dari")),
                                        teks_atau_kosong(anggota(*atur, "banding_ke")));
    if (!banding) return banding.galat();
    if (banding->is_object())
      if (auto h = lalu(tulis_lembar_perbandingan(buku, gaya, d, *banding)); !h) return galat_excel(h.galat());
    if (daftar_berisi(anggota(d, "koreksi")))
      if (auto h = lalu(tulis_lembar_koreksi(buku, gaya, d)); !h) return galat_excel(h.galat());
    if (daftar_berisi(anggota(anggota(d, "rks"), "pasal")))
      if (auto h = lalu(tulis_lembar_rks(buku, gaya, d)); !h) return galat_excel(h.galat());
    if (cacah_minimal_satu(anggota(anggota(d, "tkdn"), "isian")))
      if (auto h = lalu(tulis_lembar_tkdn(buku, gaya, d)); !h) return galat_excel(h.galat());
    const json& tenaga = anggota(d, "tenaga");
    if (cacah_minimal_satu(anggota(tenaga, "minggu")) && daftar_berisi(anggota(tenaga, "tenaga")))
      if (auto h = lalu(tulis_lembar_tenaga(buku, gaya, d)); !h) return galat_excel(h.galat());

    auto grafik = tulis_lembar_jadwal(buku, gaya, d, taut->rujukan_jumlah_rab, taut->rujukan_item_rab);
    if (!grafik) return galat_excel(grafik.galat());
    if (auto h = buku.alirkan(); !h) return galat_excel(h.galat());
    if (*grafik)
      if (auto h = lalu(tulis_lembar_kurva_s(buku, gaya, d, std::move(**grafik))); !h) return galat_excel(h.galat());
    auto belanja_ = belanja(koneksi_, args_);
    if (!belanja_) return belanja_.galat();
    if (auto h = lalu(tulis_lembar_belanja(buku, gaya, d, *belanja_)); !h) return galat_excel(h.galat());

    if (auto h = lalu(susun_lembar_bm(buku, gaya, koneksi_, args_, d)); !h) return galat_excel(h.galat());
    if (auto h = lalu(susun_lembar_uji_mutu(buku, gaya, koneksi_, args_, d)); !h) return galat_excel(h.galat());
    if (auto h = pasang(taut->pengaturan); !h) return galat_excel(h.galat());
    *data = json();  // every sheet is written: the bundle can go before the last parts
    auto isi = buku.simpan_memori();
    if (!isi) return galat_excel(isi.galat());
    return std::move(*isi);
  }

  // The project name of the bundle the workbook was built from.
  const json& nama_proyek() const { return nama_proyek_; }

 private:
  const Db& koneksi_;
  const json& args_;
  json nama_proyek_;
};

}  // namespace

Hasil<std::string> buat_excel_lengkap(const Db& koneksi, const json& args) { return Penyusun(koneksi, args).susun(); }

std::string nama_berkas_excel(const json& nama_proyek) {
  std::string nama = teks_nilai(nama_proyek);
  for (char& c : nama)
    if (HURUF_TERLARANG.find(c) != std::string_view::npos) c = '-';
  return "RAB - " + nama + ".xlsx";
}

HasilOperasi ekspor_excel(const Db& koneksi, const json& args) {
  // The name comes from the bundle the workbook was built from: gathering it
  // a second time under the same lock would give the same name at twice the cost.
  Penyusun p(koneksi, args);
  auto buku = p.susun();
  if (!buku) return buku.galat();
  return json{{"data", base64_kode(*buku)}, {"nama", nama_berkas_excel(p.nama_proyek())}};
}

DAFTARKAN_OPERASI("ekspor.excel", ekspor_excel);

}  // namespace inti
