// The cost estimate: unit prices, item totals, section sums, VAT, the total
// in words; and the section and item records behind it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dasar/db.h"
#include "pustaka/harga_acuan.h"
#include "dasar/lib.h"
#include "berkas/proyek_op.h"

namespace inti {

// Base cost of one unit of an analysis and whether every component is priced.
struct DasarAhsp {
  double jumlah = 0;
  bool lengkap = true;
};
using PetaDasarAhsp = std::unordered_map<std::string, DasarAhsp>;

struct BarisItemRab {
  std::string id;
  std::optional<std::string> ahsp_kode;
  std::string uraian;
  std::string satuan;
  double volume = 0;
  std::optional<double> hs_manual;
  std::optional<std::string> jenis_biaya;
  std::optional<int64_t> mulai;
  std::optional<int64_t> durasi;
  int64_t jumlah_backup = 0;
  int64_t jumlah_koreksi = 0;
  std::optional<std::string> ifc;
  double urut = 0;
};

Hasil<PetaDasarAhsp> hitung_dasar_ahsp(const Db& db, std::string_view proyek_id);
// The same, kept while the prices and analysis components stay as they were.
Hasil<std::shared_ptr<const PetaDasarAhsp>> hitung_dasar_ahsp_bersama(const Db& db, std::string_view proyek_id);
Hasil<std::optional<std::string>> cari_bagian_smkk(const Db& db);
// A section of the estimate with its items, both in estimate order.
struct BagianRab {
  std::string id, nama, no;  // no: the Roman numeral
  std::vector<BarisItemRab> item;
};
// Every section of the project with its items. Without `lengkap` the per-item
// counts of volume rows and open corrections and the IFC key stay empty.
Hasil<std::vector<BagianRab>> baca_bagian_rab(const Db& db, std::string_view proyek_id, bool lengkap);
// "II.3": the number of the n-th item (from 1) of section "II".
std::string nomor_item_rab(std::string_view no_bagian, size_t n);
// An analysis is computed as it is printed, to the cent, so that every printed
// total is the sum of the printed lines above it: each line koef × price in
// cents, D their sum, E = D × oh% in cents, F = D + E (then to the step rhs
// when rhs > 0). `bulat_sen` is the one rounding, a half upward.
double bulat_sen(double x);
// A coefficient is shown with at most this many decimals, and a line is
// multiplied with the coefficient as shown, so that it checks by hand.
inline constexpr int DESIMAL_KOEF = 6;
double koef_tampil(double koef);
double jumlah_komponen(double koef, double harga);
// The project of a work item; "Pekerjaan tidak ditemukan." when there is none.
Hasil<std::string> proyek_dari_item(const Db& db, std::string_view item_id);
// Whole rupiah, a half upward: the one rounding of an estimate line and of
// the VAT.
double bulat_rupiah(double x);
// E of an analysis with base cost D.
double bu_ahsp(double dasar, double oh);
// F: D + E, rounded to the step rhs when rhs > 0.
double harga_satuan_ahsp(double dasar, double oh, double rhs);
// The computed estimate as plain records: what the status, the ceiling and
// the revision check read after every change, without building the document.
// Its figures are those printed, so that every screen, the paper and the
// workbook show one number that checks by hand: an item's amount in whole
// rupiah, a section the sum of its items, `sub` the sum of the sections, the
// VAT the whole-rupiah share of `sub`, `total` = `sub` + VAT.
struct ItemRabRinci {
  BarisItemRab baris;
  double hs = 0, jumlah = 0;
  bool lengkap = false;
};
struct BagianRabRinci {
  std::string id, nama, no;
  double jumlah = 0;
  bool smkk = false;
  std::vector<ItemRabRinci> item;
};
struct RabRinci {
  std::vector<BagianRabRinci> bagian;
  std::shared_ptr<const std::map<std::string, std::string>> sumber;  // analysis source by code
  double sub = 0, ppn = 0, ppn_persen = 0, total = 0, dibulatkan = 0;
  int32_t jumlah_item = 0, belum_berharga = 0;
};
// Kept for the open read scope like the document.
Hasil<std::shared_ptr<const RabRinci>> hitung_rab_rinci_bersama(const Db& db, std::string_view proyek_id);
// The totals of the document (every key but "bagian"), as it sends them.
json ringkasan_rab(const RabRinci& r);
// The estimate document (RabTerhitung) of one project.
HasilOperasi hitung_rab(const Db& db, std::string_view proyek_id);
// The same for a caller that holds the items with the fingerprints `dikenal`:
// each item carries its fingerprint "tanda", a held one is that alone.
HasilOperasi hitung_rab_ringkas(const Db& db, std::string_view proyek_id, const json& dikenal);
// The fingerprint of an item of the document.
std::string tanda_item(const json& item);
// The same without a copy: inside a read scope every caller shares the first
// computation (a 2,000-item estimate costs milliseconds to copy).
Hasil<std::shared_ptr<const json>> hitung_rab_bersama(const Db& db, std::string_view proyek_id);

// The order number after the largest one a `SELECT max(urut) …` query gives (1 for none).
Hasil<double> hitung_urut_berikut(const Db& db, std::string_view kueri, std::string_view nilai);
// The last item of section ?1. Every item's project is a project row (a
// foreign key), so the index on (project, section, order) answers it; by the
// section alone each added item scanned the whole table.
inline constexpr const char* KUERI_URUT_ITEM =
    "SELECT max(urut) FROM item WHERE proyek_id IN (SELECT id FROM proyek) AND bagian_id = ?1";
Hasil<std::string> tambah_bagian(const Db& db, std::string_view proyek_id, std::string_view nama);
// Appends an item priced by the analysis `kode`, first copying the analysis
// into the project when it is not there (an "AP." code from the user library,
// any other from the field's library). The unit is always the analysis's; the
// description is the given one, even empty, else the analysis's.
Hasil<std::string> tambah_item_ahsp(const Db& db, const KepalaProyek& kepala, std::string_view bagian_id,
                                    std::string_view kode, double volume, const std::optional<std::string>& uraian,
                                    const SumberAcuan& acuan = acuan_bawaan());
Hasil<std::string> tambah_item_bebas(const Db& db, std::string_view proyek_id, std::string_view bagian_id,
                                     std::string_view uraian, std::string_view satuan, double volume, double harga,
                                     std::string_view jenis_biaya);
// Whether a cost kind of a free item is one of the four known ones.
bool jenis_biaya_dikenal(std::string_view jenis);
// Moves a row one place up (arah < 0) or down within its parent by swapping `urut`
// with the nearest neighbour. Table and column names are fixed by the callers.
// The direction argument "arah" of a move: its sign is what counts, so it is cut
// toward zero and held inside the 64-bit range; absent or not a number moves down.
int64_t baca_arah(const json& args);
HasilKosong pindah_urutan(const Db& db, std::string_view tabel, std::string_view kolom_induk, std::string_view id,
                          int64_t arah);

// "Satu juta … rupiah"; a negative amount reads "Minus …".
std::string terbilang_rupiah(double x);
std::string susun_terbilang(uint64_t n);
std::string angka_romawi(uint64_t n);

}  // namespace inti
