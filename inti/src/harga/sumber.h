// Price sources of base prices: the evidence behind a price (regional price
// documents, shop surveys, market prices, journals, with an optional photo)
// and the rule that derives one price from the sources ticked as used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

struct JenisSumber {
  std::string_view kode;
  std::string_view label;
};

// The six source kinds, in the order the screens offer them.
inline constexpr JenisSumber JENIS_SUMBER[] = {
    {"ssh", "SSH"},     {"hspk", "HSPK"},          {"survei", "Survei toko"}, {"pasar", "Harga pasar setempat"},
    {"jurnal", "Jurnal harga"}, {"lain", "Lainnya"},
};

struct AturSumber {
  std::string cara = "rata";
  std::optional<std::string> pilih_id;
};

struct HasilSumber {
  double harga = 0;
  std::string keterangan;
};

struct KomponenHarga {
  std::string nama, satuan, jenis;
  double harga = 0;
  std::string sumber;
};

// The label of a kind code (exact comparison); "Lainnya" for any other text.
std::string_view label_jenis_sumber(std::string_view kode);
bool jenis_sumber_dikenal(std::string_view kode);
// Whether one source (a JSON object) counts for the rule: not unticked and a
// JSON number above 0 as its price.
bool sumber_dipakai(const json& baris);

Hasil<AturSumber> baca_atur_sumber(const Db& db, std::string_view proyek_id, std::string_view kode);
// The sources in list order. Without `dengan_gambar` a photo is only
// reported as present (true) or absent (false).
HasilOperasi baca_baris_sumber(const Db& db, std::string_view proyek_id, std::string_view kode, bool dengan_gambar);
// The price that the ticked sources give under the rule; none when no
// source counts.
std::optional<HasilSumber> hitung_harga_sumber(const json& baris, std::string_view cara,
                                               const std::optional<std::string>& pilih_id);
// "Komponen harga tidak ditemukan." when the project has no such price row.
Hasil<KomponenHarga> baca_komponen_harga(const Db& db, std::string_view proyek_id, std::string_view kode);
// The position after the component's last source.
Hasil<int64_t> urut_sumber_berikut(const Db& db, std::string_view proyek_id, std::string_view kode);

// Every component that has sources, by kind and code, with its rule, its
// sources, the derived price and whether the base price still agrees.
HasilOperasi data_sumber_semua(const Db& db, std::string_view proyek_id, bool dengan_gambar);

// "harga.sumber", "harga.sumber_simpan", "harga.sumber_semua".
HasilOperasi baca_harga_sumber(const Db& db, const json& args);
HasilOperasi harga_sumber_simpan(const Db& db, const json& args);
HasilOperasi harga_sumber_semua(const Db& db, const json& args);

// A photo text fit to store: a JPEG, PNG or WebP data URL of canonical
// Base64 no longer than the size cap. The message names the source by
// `label`; none when the photo is fit.
std::optional<std::string> periksa_foto_bukti(std::string_view gambar, std::string_view label);

}  // namespace inti
