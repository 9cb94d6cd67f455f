// Project records: the header every computation starts from, the JSON form
// of a project row, and the project operations of the dispatcher.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

struct KepalaProyek {
  std::string id;
  std::string sektor;
  std::string lokasi;
  std::optional<double> ikk;
  double oh = 10;
  double ppn = 11;
  double rhs = 0;
};

// "Proyek tidak ditemukan." for an unknown id.
Hasil<KepalaProyek> muat_proyek(const Db& db, std::string_view id);

// meta key: {item id: why the template prices that free item at its Annex IV
// A.5 example}, written when a project is made from a template.
inline constexpr std::string_view KUNCI_ASAL_HARGA_CONTOH = "contoh.asal_harga";

// The columns `baris_proyek_json` reads, in its order.
inline constexpr std::string_view KOLOM_PROYEK =
    "id, nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, ppn, rhs, pustaka, dibuat, diubah";
// One row of a query selecting `KOLOM_PROYEK` as its first columns.
HasilOperasi baris_proyek_json(const Kueri& q);

// What "proyek.buka" answers, the estimate shared rather than copied (see
// hitung_rab_bersama): the status bar reads it after every change.
struct ProyekDibuka {
  json proyek;
  json ikk_efektif;
  bool pustaka_ada = false;
  std::shared_ptr<const json> rab;  // null unless asked for
};
Hasil<ProyekDibuka> buka_proyek(const Db& koneksi, std::string_view id, bool dengan_rab = true);

struct ContohProyek;
// The built-in template of exactly that key; "Contoh proyek tidak ditemukan." otherwise.
Hasil<const ContohProyek*> cari_contoh_proyek(std::string_view kunci);

// The display name of a field code ("ck" "Cipta Karya", ...); another code is shown as it is.
std::string nama_sektor(std::string_view kode);

// The refusal a project number field ("oh", "ppn", "rhs", "ikk") gives for
// `x`, the same whichever way the value comes in; none when it fits.
std::optional<std::string> cacat_angka_proyek(std::string_view kunci, double x);
bool sektor_dikenal(std::string_view kode);

}  // namespace inti
