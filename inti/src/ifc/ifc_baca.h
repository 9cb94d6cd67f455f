// The engine's own reader of IFC files (ISO 10303-21 clear text): the DATA
// section becomes a table of instances keyed by number; the accessors never
// fail, and the element tests, unit scales and element selection live here too.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dasar/lib.h"

namespace inti {

enum class JenisNilai : std::uint8_t { Ref, Teks, Angka, Enum, Daftar, Bertipe, Kosong, Turunan };

// One parameter value, 16 bytes: members, texts and type names live in the
// model's arenas, so a value is only valid while its `ModelStep` lives.
struct NilaiStep {
  JenisNilai jenis = JenisNilai::Kosong;
  // Ref: the instance number; Daftar: member count; Teks/Enum: byte length.
  std::uint32_t n = 0;
  union {
    double angka;
    // Daftar: the members; Bertipe: a pair, its name (as a Teks) then its inner Daftar.
    const NilaiStep* anggota;
    const char* teks;  // Teks, Enum
  };
  NilaiStep() : angka(0) {}

  std::string_view nama_tipe() const;         // Bertipe only
  std::span<const NilaiStep> daftar() const;  // Daftar: members; Bertipe: the inner list's members
  std::string_view isi_teks() const { return {teks, n}; }
};

struct InstansiStep {
  std::string_view tipe;  // upper case; "(KOMPLEKS)" for a complex instance
  std::span<const NilaiStep> argumen;
};

inline constexpr std::string_view kTipeKompleks = "(KOMPLEKS)";

// Instance number -> instance.
class PetaInstansi {
 public:
  void siapkan(std::size_t perkiraan) { peta_.reserve(perkiraan); }
  // Puts the instance under its number, replacing an earlier one.
  void sisip(std::uint32_t nomor, const InstansiStep& inst) { peta_.insert_or_assign(nomor, inst); }
  const InstansiStep* cari(std::uint32_t nomor) const {
    auto it = peta_.find(nomor);
    return it == peta_.end() ? nullptr : &it->second;
  }
  std::size_t size() const { return peta_.size(); }
  const std::unordered_map<std::uint32_t, InstansiStep>& semua() const { return peta_; }

 private:
  std::unordered_map<std::uint32_t, InstansiStep> peta_;
};

struct HashTeks {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct ModelStep {
  PetaInstansi instansi;
  // Every type name met (instances and typed values), with the ascending
  // numbers of the instances of that type; the keys are the interned names.
  std::unordered_map<std::string, std::vector<std::uint32_t>, HashTeks, std::equal_to<>> per_tipe;

  // Arenas: blocks never move once allocated, so spans and pointers stay put.
  std::size_t ukuran_blok = 1 << 16;  // values per block; small files get small blocks
  std::vector<std::unique_ptr<NilaiStep[]>> blok_nilai;
  std::size_t sisa_nilai = 0;
  NilaiStep* ujung_nilai = nullptr;
  std::vector<std::unique_ptr<char[]>> blok_teks;
  std::size_t sisa_teks = 0;
  char* ujung_teks = nullptr;

  ModelStep() = default;
  ModelStep(ModelStep&&) = default;
  ModelStep& operator=(ModelStep&&) = default;
  ModelStep(const ModelStep&) = delete;
  ModelStep& operator=(const ModelStep&) = delete;
};

struct KursorStep {
  std::string_view data;
  std::size_t pos = 0;
  char lihat(std::size_t maju = 0) const { return pos + maju < data.size() ? data[pos + maju] : '\0'; }
};

Hasil<ModelStep> baca_model_step(std::string_view teks);
Hasil<NilaiStep> urai_nilai_step(ModelStep& m, KursorStep& k);
void lewati_spasi_step(KursorStep& k);
Galat galat_step(const KursorStep& k, std::string_view diharapkan);
void sisipkan_instansi(ModelStep& m, std::uint32_t nomor, InstansiStep inst);
std::optional<std::uint32_t> angka_heksa(std::string_view s);

const InstansiStep* cari_instansi(const ModelStep& m, std::uint32_t nomor);
std::string_view tipe_instansi(const ModelStep& m, std::uint32_t nomor);
std::span<const std::uint32_t> instansi_bertipe(const ModelStep& m, std::string_view tipe);
std::vector<std::uint32_t> nomor_instansi(const ModelStep& m);

// Attribute k (from 1); beyond the last one reads as Kosong.
const NilaiStep& atribut(const InstansiStep& inst, std::size_t k);

std::optional<double> angka_step(const NilaiStep& v);
std::optional<std::string_view> teks_step(const NilaiStep& v);
std::optional<std::string_view> enum_step(const NilaiStep& v);
std::vector<std::uint32_t> rujukan_step(const NilaiStep& v);
struct Titik3 {
  double x = 0, y = 0, z = 0;
};
std::optional<Titik3> koordinat_step(const ModelStep& m, const NilaiStep& v);

bool adalah_produk(const ModelStep& m, const InstansiStep& inst);
bool bukan_elemen(std::string_view tipe);

// ---- Unit scales ----
struct SatuanModel {
  double panjang = 1;  // metres per model length unit
  double sudut = 1;    // radians per model plane-angle unit
};
SatuanModel satuan_proyek_ifc(const ModelStep& m);
std::optional<double> satuan_model_ifc(const ModelStep& m, std::uint32_t unit, int kedalaman);

// ---- Element selection ----
struct KlasifikasiIfc {
  std::vector<std::uint32_t> elemen;
  SatuanModel satuan;
};
KlasifikasiIfc klasifikasi_entitas_ifc(const ModelStep& m);

}  // namespace inti
