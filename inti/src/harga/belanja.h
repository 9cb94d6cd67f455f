// Purchasing list: the project's material requirements turned into what is
// bought on site (bags, bars, cans, truck trips …), grouped by trade, with a
// reconciliation against the estimate's material cost.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "dasar/pola.h"

namespace inti {

// ---- Settings and row choices ----

// Truck load (m³), cement bag (kg), timber piece (m), paint package (kg),
// reinforcing bar (m) and pipe (m).
struct AturBelanja {
  double rit = 7;
  double sak = 50;
  double lk = 4;
  double cat = 5;
  double lb = 12;
  double lp = 4;
};

// Each key of an object that reads as a number above 0; every other key, and
// every key of a value that is no object, keeps its default.
AturBelanja baca_atur_belanja(const json& nilai);
// The stored form of meta "belanja.atur".
json tulis_atur_belanja(const AturBelanja& atur);
// The parsed JSON of a meta key; an absent key, NULL or text that is no JSON
// reads as an empty object.
HasilOperasi baca_meta_json(const Db& db, std::string_view kunci);
Hasil<AturBelanja> muat_atur_belanja(const Db& db);

// ---- Purchase-unit options ----

struct OpsiBeli {
  std::string kode;
  std::string label;
  double isi = 1;  // requirement units held by one purchase unit
  std::string ket;
};

// The ways a material can be bought, the default first and the requirement
// unit itself ("base") last. `diameter` 0 means none chosen for the row.
std::vector<OpsiBeli> opsi_satuan_beli(std::string_view nama, std::string_view satuan, double diameter,
                                       const AturBelanja& atur);

struct UkuranKeramik {
  int isi = 0;        // pieces per box
  double luas = 0;    // m² per box
  std::string teks;   // "30×30"
};
std::optional<UkuranKeramik> ukuran_keramik(std::string_view nama_kecil);
json tabel_keramik_dus();

// ---- Groups and name patterns ----

struct PolaBelanja {
  Pola satuan_buah, satuan_ukur, ukuran_kayu, air, bata, pipa_besi, ukuran_keramik, kayu, bukan_keramik, keramik,
      cat, cat_tembok, diameter_12, diameter, kawat_beton, baja_profil, tebal, besi_beton, bata_ringan, galian,
      mortar, semen_pc, tanda_ukuran;
};
// Compiled once, on first use.
const PolaBelanja& pola_belanja();
bool cocok_pola(const Pola& pola, std::string_view teks);

struct KelasCurah {
  std::string nama;
  double berat_isi = 0;  // loose bulk density, kg/m³
};
std::optional<KelasCurah> kelas_curah(std::string_view nama);

std::string golongan_ck(std::string_view nama);
std::string golongan_bm(std::string_view nama);
std::string golongan_sda(std::string_view nama);
// The field's group names in display order, each with no rows yet.
std::vector<std::pair<std::string, json>> siapkan_golongan(std::string_view sektor);

// ---- Merging requirement rows ----

struct BarisBahan {
  std::string kode, nama, satuan;
  double harga = 0;
  double jumlah = 0;
  bool kustom = false;
};

struct AnggotaGabung {
  std::string kode, nama, satuan;
  double jumlah = 0;
  double jumlah_baris = 0;  // the same quantity in the merged row's unit
};

struct BarisGabung {
  std::string kode;  // component code, or a merge key beginning with "G:"
  std::string nama, satuan;
  std::vector<AnggotaGabung> anggota;
  double harga = 0;
  double jumlah = 0;
};

std::vector<BarisGabung> gabungkan_bahan(const std::vector<BarisBahan>& bahan);
std::string kunci_nama_bahan(std::string_view nama_kecil);
json gabungan_json(const std::vector<AnggotaGabung>& anggota);

// ---- The list ----

// Purchase units to buy for x requirement units / isi, by the kind of label.
double bulatkan_jumlah_beli(double x, std::string_view label, double isi);
// The volume in m³ of a bulk quantity in the given unit key: m³ as it is,
// kg and ton through the loose density; none for units without a known
// conversion (zak, liter …).
std::optional<double> volume_curah(double jumlah, std::string_view kunci_satuan_baris, double berat_isi);
// The body of operation "belanja", also called by the workbook and print data.
HasilOperasi belanja(const Db& db, const json& args);

}  // namespace inti
