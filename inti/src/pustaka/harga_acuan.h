// Reference prices by location: the location cost index (IKK) of a project
// and the proposed base price of a component for its location, with the
// operations "harga.otomatis" and "lokasi.daftar".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "berkas/proyek_op.h"
#include "pustaka/pustaka.h"

namespace inti {

// The "tidak_diisi" list of a price document's text.
AlasanTidakDiisi urai_tidak_diisi(std::string_view dokumen);
// The built-in list of a field; empty for a field without one.
const AlasanTidakDiisi& tidak_diisi_bawaan(std::string_view sektor);

// Where the built-in data comes from. The built-in set loads each document on
// first use; tests hand in their own small documents.
struct SumberAcuan {
  std::function<const AcuanHarga&()> acuan_ck;
  std::function<const AcuanHarga&()> acuan_bm;
  std::function<const HargaA4&()> harga_a4;
  std::function<const Pustaka*(std::string_view)> pustaka;
  std::function<const AlasanTidakDiisi&(std::string_view)> tidak_diisi = tidak_diisi_bawaan;
};
const SumberAcuan& acuan_bawaan();

// The base location of the water-resources price list.
inline constexpr std::string_view LOKASI_DASAR_A4 = "Kota Bandung";

// The index of a regency or city by name (any spelling `nama_lokasi_tabel`
// in pustaka/lokasi_ikk.h knows), first in table order; none for a listed
// place whose index is not published (null in the table).
std::optional<double> cari_ikk(const std::vector<ProvinsiIkk>& tabel, std::string_view nama);
std::optional<double> cari_ikk(std::string_view nama);
// The first province whose list holds the place (spelled as above).
std::optional<std::string> provinsi_dari_lokasi(const std::vector<ProvinsiIkk>& tabel, std::string_view lokasi);
std::optional<std::string> provinsi_dari_lokasi(std::string_view lokasi);
// The table's index of the project's location, else the index typed in.
std::optional<double> ikk_efektif(const KepalaProyek& kepala, const SumberAcuan& acuan = acuan_bawaan());

struct HargaUsulan {
  double harga = 0;
  std::string sumber;  // how the price was computed, stored in `harga`.`sumber`
};

// The proposed price of a component for the project's location; none when
// there is no index, no matching reference or the field has no reference.
std::optional<HargaUsulan> harga_acuan_lokasi(const KepalaProyek& kepala, std::string_view kode, std::string_view nama,
                                              std::string_view satuan, const SumberAcuan& acuan = acuan_bawaan());
// Why a component priced at 0 has no price, in the estimator's words: the
// field lists the resource as having no published basis, its reference price
// cannot be carried to this place (no index), or there is no reference at
// all; or the project's own price is 0 where a reference exists.
std::string alasan_tanpa_harga(const KepalaProyek& kepala, std::string_view kode, std::string_view nama,
                               std::string_view satuan, const SumberAcuan& acuan = acuan_bawaan());
// Whole rupiah below 1000, else the nearest 100; halves away from zero.
double bulatkan_harga_acuan(double x);

// "harga.otomatis": {"proyek_id", "timpa"} → {"diterapkan", "dilewati", "tanpa_acuan"}.
HasilOperasi harga_otomatis(const Db& koneksi, const json& args);
HasilOperasi harga_otomatis(const Db& koneksi, const json& args, const SumberAcuan& acuan);

// "lokasi.daftar": the IKK table as [{"lokasi": [{"ikk", "nama"}], "provinsi"}].
HasilOperasi lokasi_daftar(const Db& koneksi, const json& args);
json daftar_lokasi(const std::vector<ProvinsiIkk>& tabel);

}  // namespace inti
