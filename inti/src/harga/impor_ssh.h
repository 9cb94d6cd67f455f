// Regional price lists (SSH / HSPK): reading a list with a column map,
// proposing for every base-price component the list rows that may price it,
// and writing the chosen rows as price sources and base prices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "berkas/lembar.h"
#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// One priced row of the list.
struct BarisSsh {
  std::string kode;
  std::string uraian;
  std::string satuan;
  std::string spesifikasi;  // the specification / size cell ("Spesifikasi 50 kg")
  std::string teks;  // the matching form of `uraian`
  uint64_t baris = 0;  // position in the sheet's rows, from 1
  double harga = 0;
};

struct PetaSsh {
  std::optional<uint64_t> kode, uraian, satuan, harga, spesifikasi;
  uint64_t baris_mulai = 1;
};

// A base-price component as the matching sees it.
struct KomponenSsh {
  std::string kode;
  std::string nama;
  std::string satuan;
  std::string jenis;
  double harga = 0;
  int64_t dipakai = 0;
  bool harga_sendiri = false;  // typed, surveyed or worked out by the user
};

// A price the user typed, surveyed or worked out (the replacement is not
// chosen for them); reference prices and prices from a published list are not.
bool harga_dari_pengguna(bool otomatis, double harga, std::string_view sumber);
// A price cell: "Rp" / "rp" dropped, and the ",-" that closes a whole-rupiah
// amount; none when the rest is no number.
std::optional<double> baca_harga_sel(std::string_view sel);
// The rows below `baris_mulai` with a description and a price above 0.
std::vector<BarisSsh> kumpulkan_baris_ssh(const Lembar& lembar, const PetaSsh& peta);
// The proposals of every listed component (`semua` lists the unused ones
// too): the answer of "harga.impor_periksa" without the file reading.
json cocokkan_ssh(const std::vector<BarisSsh>& baris, const std::vector<KomponenSsh>& komponen, bool semua);

// "harga.impor_periksa" (read-only) and "harga.impor_terapkan".
HasilOperasi harga_impor_periksa(const Db& db, const json& args);
HasilOperasi harga_impor_terapkan(const Db& db, const json& args);

}  // namespace inti
