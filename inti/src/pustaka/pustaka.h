// The built-in data of the AHSP library: the libraries of the three fields,
// the reference prices with the location cost index (IKK) table, the
// water-resources A.4 price list and annex IV document, and the project
// templates. Each is parsed once, on first use, and then read in place.
//
// A built-in document that breaks its format can only come from a defective
// build; its loader throws `DataRusak`, which ends the operation that first
// asked for it abnormally. A document missing from the build reads as "none".
#pragma once

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dasar/pola.h"

namespace inti {

using json = nlohmann::json;

struct DataRusak : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// File names of the built-in documents.
namespace berkas_data {
inline constexpr std::string_view PUSTAKA_CK = "pustaka-ck.json";
inline constexpr std::string_view PUSTAKA_BM = "pustaka-bm.json";
inline constexpr std::string_view PUSTAKA_SDA = "pustaka-sda.json";
inline constexpr std::string_view TINJAUAN_SDA = "tinjauan-sda.json";
inline constexpr std::string_view LAMPIRAN_IV = "lampiran-iv.json";
inline constexpr std::string_view HARGA_A4 = "harga-a4.json";
inline constexpr std::string_view ACUAN_CK = "acuan-ck.json";
inline constexpr std::string_view ACUAN_BM = "acuan-bm.json";
inline constexpr std::string_view CONTOH_CK = "contoh-ck.json";
inline constexpr std::string_view CONTOH_BM = "contoh-bm.json";
inline constexpr std::string_view CONTOH_SDA = "contoh-sda.json";
}  // namespace berkas_data

// ---------------------------------------------------------------- libraries

struct SumberDaya {
  std::string kode;
  std::string nama;
  std::string satuan;
  std::string jenis;  // "A" labour, "B" material, "C" equipment
};

struct KomponenAhsp {
  std::size_t sd = 0;  // position in the library's `sd`, always inside it
  double koef = 0;
  std::optional<std::string> nama_alt;
};

// The code the annex prints where the library keeps another, as the note
// names it: over the table ("dicetak sebagai 2.2.1.3.2 di tabel",
// "dicetak sebagai 2.2.1.1.4.a di tabel") or in the index ("tercantum
// sebagai 8.1.8.1 di daftar isi"); empty when the note names none.
inline std::string kode_tercetak_dari(std::string_view catatan) {
  for (std::string_view tanda : {std::string_view("dicetak sebagai "), std::string_view("tercantum sebagai ")}) {
    const std::size_t i = catatan.find(tanda);
    if (i == std::string_view::npos) continue;
    const std::string_view sisa = catatan.substr(i + tanda.size());
    return std::string(sisa.substr(0, sisa.find(' ')));
  }
  return {};
}

// A code as a typed code is compared with it: lower case (codes are ASCII),
// without the brackets road codes print ("10.1.(10b)" is "10.1.10b").
inline std::string kode_cocok_dari(std::string_view kode) {
  std::string r;
  r.reserve(kode.size());
  for (char c : kode)
    if (c != '(' && c != ')') r.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return r;
}

struct AhspPustaka {
  std::string kode;
  std::string uraian;
  std::string satuan;
  std::string divisi;  // the division title; empty when the row names none
  std::vector<KomponenAhsp> komponen;
  std::string catatan;  // where the analysis comes from (circular, page) and how it was read
  // Made once, as the record is built: the search matches a typed code
  // against both in every analysis. Both in `kode_cocok_dari` form; the
  // printed one read from the note, empty when it names none.
  std::string kode_cocok = kode_cocok_dari(kode);
  std::string kode_tercetak = kode_cocok_dari(kode_tercetak_dari(catatan));
};

struct Pustaka {
  std::string sektor;
  std::string nama;
  std::string versi;
  std::vector<SumberDaya> sd;
  std::vector<AhspPustaka> ahsp;
  // `normalkan_uraian` of each analysis description, in the order of `ahsp`.
  std::vector<std::string> teks_cari;
  std::unordered_map<std::string, std::size_t> indeks;
};

// "A" for codes beginning "L.", "C" for "E.", otherwise "B".
std::string jenis_dari_kode(std::string_view kode);

// A library from its document, the listed analysis codes left out.
Pustaka urai_pustaka(std::string_view dokumen, const std::vector<std::string>& dikecualikan);
// The water-resources library: the review notes' exclusions, then the annex IV
// name overrides and component corrections.
Pustaka urai_pustaka_sda(std::string_view dokumen, std::string_view tinjauan, const json& lampiran);

// Loaders run once by `pustaka_sektor`; none when a document is not built in.
std::optional<Pustaka> muat_pustaka_bm();
std::optional<Pustaka> muat_pustaka_ck();
std::optional<Pustaka> muat_pustaka_sda();

// The library of "ck", "bm" or "sda" (exact), built on first use; none otherwise.
const Pustaka* pustaka_sektor(std::string_view sektor);
const AhspPustaka* cari_ahsp_pustaka(const Pustaka& pustaka, std::string_view kode);
// The version text of the field's library, or none when the field has none.
std::optional<std::string> versi_pustaka_sektor(std::string_view sektor);

// ---------------------------------------------------------------- reference prices

struct BarisAcuan {
  std::string nama;
  std::string satuan;
  std::string kunci;  // `kunci_satuan` of `satuan`, kept so a lookup needs no casing
  double harga = 0;
  std::optional<Pola> pola;
  std::vector<std::string> kode;
  // A wage the annex sets as a share of another ("setara dengan 125% Tukang"):
  // the other row's name, the share and where the rule is printed; the
  // name empty for a row priced by itself.
  std::string aturan_dari;
  double aturan_kali = 0;
  std::string aturan_sumber;
};

struct LokasiIkk {
  std::string nama;
  double ikk = 0;
};

struct ProvinsiIkk {
  std::string provinsi;
  std::vector<LokasiIkk> lokasi;
};

// Name-and-unit lookups of one reference document already answered: the
// row that matched, or -1. The rows never change once built, so an answer
// holds for the life of the document; the building-works library sends
// thousands of distinct names through the same few hundred patterns.
struct TemuanAcuan {
  std::mutex kunci;
  std::unordered_map<std::string, std::ptrdiff_t> baris;
};

// Resource code → why a field's price document leaves it without a reference
// price (its "tidak_diisi" list).
using AlasanTidakDiisi = std::unordered_map<std::string, std::string>;
// The list of a parsed price document; a missing or odd list reads as empty.
AlasanTidakDiisi tidak_diisi_dari(const json& dokumen);

struct AcuanHarga {
  std::vector<BarisAcuan> acuan;
  AlasanTidakDiisi tidak_diisi;
  std::vector<ProvinsiIkk> ikk;  // building works only
  std::shared_ptr<TemuanAcuan> temuan = std::make_shared<TemuanAcuan>();
};

AcuanHarga urai_acuan_ck(std::string_view dokumen);
AcuanHarga urai_acuan_bm(std::string_view dokumen);
// The "ikk" table of the building-works document: [[provinsi, [[nama, ikk], …]], …].
std::vector<ProvinsiIkk> urai_tabel_ikk(const json& tabel);

// Built on first use; an empty record when the document is not built in.
const AcuanHarga& muat_acuan_ck();
const AcuanHarga& muat_acuan_bm();

// ---------------------------------------------------------------- water resources

struct EntriA4 {
  double harga = 0;
  std::string kode_a4;
  std::string asal;  // "A.4" unless the entry names another table
  std::optional<int64_t> hal;
  std::optional<std::string> konversi;
};

using HargaA4 = std::unordered_map<std::string, EntriA4>;

HargaA4 urai_harga_a4(std::string_view dokumen);
const HargaA4& muat_harga_a4_sda();
// The A.4 document's "tidak_diisi" list, read with its prices.
const AlasanTidakDiisi& muat_tidak_diisi_a4();

// The annex IV document, kept as parsed: "status", "nama", "koreksi".
json urai_lampiran_iv(std::string_view dokumen);
const json* muat_lampiran_iv();

// ---------------------------------------------------------------- project templates

struct ItemContoh {
  std::string kode;  // empty for a freely priced item
  double volume = 0;
  std::optional<std::string> uraian;
  std::optional<std::string> satuan;
  std::optional<std::string> jenis;
  std::optional<std::string> cat;
  std::optional<double> harga;
  std::optional<std::pair<std::string, double>> a5;
  // Crews the first schedule gives the item, so that it fits the contract time.
  std::optional<double> regu;
};

struct BagianContoh {
  std::string nama;
  std::vector<ItemContoh> item;
};

struct ContohProyek {
  std::string kunci;
  std::string sektor;
  std::string n;
  std::string ket;
  std::optional<double> kt;
  std::optional<double> oh;
  std::optional<double> maks_regu;
  std::optional<double> total_a5;
  std::optional<int64_t> hal;
  std::vector<BagianContoh> bag;
};

ContohProyek urai_contoh_proyek(const std::string& kunci, const json& contoh);
// The merged, ordered list from the three documents (a missing one is skipped).
std::vector<ContohProyek> susun_contoh_proyek(std::optional<std::string_view> ck, std::optional<std::string_view> bm,
                                              std::optional<std::string_view> sda);
const std::vector<ContohProyek>& muat_contoh_proyek();

}  // namespace inti
