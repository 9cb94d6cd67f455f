// Construction-safety (SMKK) cost plan: its nine components, the stored
// lines, the default plan, the settings and its place in the estimate.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

inline constexpr std::size_t JUMLAH_KOMPONEN_SMKK = 9;
inline constexpr std::string_view KODE_RINCIAN_SMKK = "SMKK";
inline constexpr std::string_view PESAN_RISIKO_SMKK = "Tingkat risiko: kecil, sedang, atau besar.";

// One cost line; `kelompok` is the component index 0-8. No overhead and profit.
struct BarisSmkk {
  std::string uraian;
  std::string satuan;
  std::size_t kelompok = 0;
  double volume = 0;
  double harga = 0;
};

using TotalKomponenSmkk = std::array<double, JUMLAH_KOMPONEN_SMKK>;

// What the default plan is worked out from.
struct MasukanSmkk {
  std::string risiko = "kecil";
  bool bertingkat = false;
  std::string sektor;
  double minggu = 1;   // W, at least 1
  double bulan = 1;    // M, at least 1
  double pekerja = 10; // P, workers used
  double faktor = 1;   // IKK / 100
  double nilai = 0;    // work value without SMKK
};

// The settings document (meta "smkk.atur"): no row or text that is not
// JSON gives an empty object.
HasilOperasi baca_atur_smkk(const Db& db);
std::optional<GalatDb> simpan_atur_smkk(const Db& db, const json& atur);

// The component of a name, an older name or a number 1-9 (ASCII case ignored).
std::optional<std::size_t> kelompok_smkk(std::string_view teks);
std::string_view digit_depan(std::string_view teks);
// Stable by component, so lines of one component keep their order.
void urutkan_baris_smkk(std::vector<BarisSmkk>& baris);
void tambah_baris_smkk(std::vector<BarisSmkk>& baris, std::size_t kelompok, std::string_view uraian,
                       std::string_view satuan, double volume, double harga);
std::optional<std::string> risiko_smkk_sah(const std::optional<std::string>& teks);

// A price at IKK 100 moved to the project's location and rounded as a quote.
double harga_perkiraan(double dasar, double faktor);
std::vector<BarisSmkk> susun_baris_smkk_bawaan(const MasukanSmkk& m);

TotalKomponenSmkk hitung_total_komponen_smkk(const std::vector<BarisSmkk>& baris);
json baris_smkk_json(const std::vector<BarisSmkk>& baris);
json susun_komponen_smkk(const TotalKomponenSmkk& total);
Hasil<std::vector<BarisSmkk>> baca_baris_smkk(const Db& db, std::string_view proyek_id);

// Running sum of the estimate's item amounts, an old-form SMKK item left out.
double tambah_nilai_item(double jumlah, const json& item);
// The value of every section but the SMKK one.
Hasil<double> hitung_nilai_pekerjaan(const Db& db, std::string_view proyek_id);

// One lump-sum item per component with a positive total in the SMKK section;
// the number of items written. Runs inside the caller's savepoint.
Hasil<int64_t> terapkan_smkk_ke_rab(const Db& db, std::string_view proyek_id, const TotalKomponenSmkk& total);

// The SMKK section of the report bundle: null when the plan is not in the
// estimate or holds no lines.
HasilOperasi data_cetak_smkk(const Db& db, std::string_view proyek_id);

}  // namespace inti
