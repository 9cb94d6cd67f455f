// Native geometry of IFC shapes: transforms and placements, polygon and
// solid measures, closed shells, curves and outlines, profiles and
// extrusions, representation items, and the volume of a body after its cuts.
// Lengths stay in the model's own unit; failures are short Indonesian texts.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ifc/ifc_baca.h"

namespace inti {

inline Titik3 operator+(Titik3 a, Titik3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Titik3 operator-(Titik3 a, Titik3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Titik3 operator*(Titik3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Titik3 a, Titik3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Titik3 silang(Titik3 a, Titik3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double panjang_vektor(Titik3 a) { return std::sqrt(dot(a, a)); }

struct Transformasi {
  Titik3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t{0, 0, 0};
};

using Poligon = std::vector<Titik3>;
struct LoopMuka {
  Poligon titik;
  bool luar = true;
};
struct Cangkang {
  std::vector<Poligon> muka;
};
struct Bidang {
  Titik3 n;
  double d = 0;
};
using Pemotong = std::vector<Bidang>;
struct LuasMuka {
  double luas = 0, nz = 0;
};
struct DindingBentuk {
  double luas_sisi = 0, tebal = 0;
};
struct UkuranBentuk {
  double panjang = 0, lebar = 0, tinggi = 0;
};
struct TutupBentuk {
  double luas = 0, nz = 0;
};
struct Bentuk {
  std::optional<DindingBentuk> dinding;
  std::optional<UkuranBentuk> ukuran;
  std::optional<TutupBentuk> tutup;
  std::vector<LuasMuka> luas;
  std::vector<Cangkang> cangkang;
  std::vector<Pemotong> pemotong;
  double volume = 0;
  bool cembung = false;
  bool kira = false;
};

template <class T>
using HasilGeom = Hasil<T>;
inline Galat galat_geom(std::string s) { return Galat{std::move(s)}; }

struct SimpananGeom;
// The per-thread values of one model reading: the plane-angle factor, the
// mark raised whenever an arc is replaced by chords, and what the reading
// keeps between its elements (none outside a reading).
struct KonteksGeom {
  double sudut = 1;
  bool kira = false;
  SimpananGeom* bacaan = nullptr;
};
KonteksGeom& konteks_geom();

// ---- Transforms and placements ----
Titik3 kali_matriks_vektor(const Transformasi& m, Titik3 v);
Titik3 terapkan(const Transformasi& m, Titik3 p);  // columns, then translation
Transformasi gabung_transformasi(const Transformasi& p, const Transformasi& l);
double determinan_transformasi(const Transformasi& m);
Transformasi bingkai_sumbu(Titik3 sumbu, Titik3 acuan);  // translation 0
std::optional<Titik3> arah_step(const ModelStep& m, const NilaiStep& v);
HasilGeom<Transformasi> penempatan_sumbu(const ModelStep& m, const NilaiStep& v);
HasilGeom<Transformasi> operator_transformasi(const ModelStep& m, const NilaiStep& v);
HasilGeom<Transformasi> penempatan_lokal(const ModelStep& m, const NilaiStep& v, int kedalaman);

// ---- Polygon and solid measures ----
double luas_bertanda_xy(const Poligon& p);
Titik3 vektor_luas(const Poligon& p);
std::optional<Bidang> bidang_poligon(Titik3 c, const Poligon& p);
double volume_cembung(const std::vector<Poligon>& muka);
Pemotong pemotong_dari_cangkang(const Cangkang& c);
std::vector<Pemotong> pemotong_prisma(const std::vector<Poligon>& segitiga, const Transformasi& m, const Bidang& b,
                                      Titik3 u);
std::uint64_t indeks_utuh(const NilaiStep& v);
Poligon titik_indeks(std::span<const NilaiStep> nilai, const std::vector<std::uint64_t>& pn,
                     const std::vector<Titik3>& titik, const Transformasi& m);

// ---- Closed shells ----
struct KunciGrid {
  std::int64_t x, y, z;
  bool operator==(const KunciGrid&) const = default;
};
struct HashGrid {
  std::size_t operator()(const KunciGrid& k) const;
};
using PetaTitik = std::unordered_map<KunciGrid, std::uint32_t, HashGrid>;
std::vector<std::uint32_t> las_titik(const Poligon& loop, double t, PetaTitik& peta);
using MukaLoop = std::vector<Poligon>;  // the outer loop first, then the holes
double volume_bertanda(const std::vector<MukaLoop>& muka);
HasilGeom<Bentuk> volume_cangkang(const std::vector<LoopMuka>& loop, bool ketat);

// ---- Curves and outlines ----
Poligon titik_busur(const Transformasi& m, double r, double a0, double a1);
std::optional<double> sudut_potong(const NilaiStep& pilih, const ModelStep& model, const Transformasi& m,
                                   bool utamakan_kartesius, double faktor);
std::optional<Titik3> titik_potong(const ModelStep& model, const NilaiStep& pilih);
Poligon titik_referensi(const ModelStep& m, const std::vector<std::uint32_t>& nomor);
Poligon titik_daftar_2d(std::span<const NilaiStep> anggota);
struct Lingkaran {
  Titik3 pusat;
  double jari = 0;
};
std::optional<Lingkaran> lingkaran_tiga_titik(Titik3 p1, Titik3 p2, Titik3 p3);
HasilGeom<Poligon> urai_kurva(const ModelStep& m, std::uint32_t kurva, int kedalaman);
HasilGeom<Poligon> garis_tepi_kurva(const ModelStep& m, std::uint32_t kurva);
std::optional<std::vector<Poligon>> pecah_segitiga(const Poligon& titik);

// ---- Profiles and extrusions ----
struct Profil {
  std::optional<std::pair<double, double>> persegi;
  std::vector<Poligon> tepi;
  std::vector<Poligon> keping;
  double luas = 0;
  bool kira = false;
};
// A profile measured once per reading and shared by every solid that uses it,
// with whether measuring it replaced an arc by chords.
struct ProfilTersimpan {
  HasilGeom<std::shared_ptr<const Profil>> hasil;
  bool kira = false;
};
// What one model reading keeps between its elements. A profile (by its
// instance) or an outline curve (by its instance) is triangulated once however
// many solids share it; the item budgets stop mapped items that multiply
// into more bodies than any building holds.
struct SimpananGeom {
  std::unordered_map<std::uint32_t, ProfilTersimpan> profil, tepi;
  std::uint64_t sisa_item = 0;
  std::uint64_t sisa_item_elemen = 0;
  bool habis = false;
};
// Makes `s` the current reading's store for as long as it lives.
class LingkupBacaan {
 public:
  explicit LingkupBacaan(SimpananGeom& s) : lama_(konteks_geom().bacaan) { konteks_geom().bacaan = &s; }
  ~LingkupBacaan() { konteks_geom().bacaan = lama_; }
  LingkupBacaan(const LingkupBacaan&) = delete;
  LingkupBacaan& operator=(const LingkupBacaan&) = delete;

 private:
  SimpananGeom* lama_;
};
inline constexpr std::string_view PESAN_ITEM_BERLIPAT = "item terpeta berlipat melebihi batas hitung";

HasilGeom<Profil> profil_dari_garis(const Poligon& garis, double luas, const Transformasi& tempat,
                                    std::optional<std::pair<double, double>> persegi);
Poligon persegi_tengah(double x, double y);
Poligon titik_lingkaran(int n, double r, int a, int b);
void transformasi_titik(Poligon& titik, const Transformasi& m);
std::vector<Poligon> transformasi_loop(const std::vector<Poligon>& loop, const Transformasi& m);
void arahkan_loop(std::vector<Poligon>& loop);
HasilGeom<Bentuk> bentuk_ekstrusi(const ModelStep& m, const InstansiStep& solid, const Transformasi& t);

// ---- Representation items ----
HasilGeom<std::vector<Bentuk>> item_representasi(const ModelStep& m, std::uint32_t item, const Transformasi& t,
                                                 int kedalaman);
HasilGeom<std::vector<Pemotong>> potong_setengah_ruang(const ModelStep& m, std::uint32_t operan,
                                                       const Transformasi& t, int kedalaman);
HasilKosong baca_muka(const ModelStep& m, std::uint32_t muka, const Transformasi& t, std::vector<LoopMuka>& loop);
HasilGeom<Bentuk> baca_cangkang(const ModelStep& m, std::uint32_t cangkang, const Transformasi& t);
std::vector<Titik3> baca_daftar_titik(std::span<const NilaiStep> anggota);
std::vector<std::uint64_t> baca_indeks_pn(std::span<const NilaiStep> anggota);

// ---- Body representation and cut volume ----
struct BadanElemen {
  std::vector<Bentuk> bentuk;
  Transformasi t;
};
HasilGeom<BadanElemen> pilih_representasi_badan(const ModelStep& m, const InstansiStep& produk, Titik3 acuan);
double volume_mesh(const Cangkang& s, const std::vector<Pemotong>& potong, std::size_t awal, double l,
                   std::uint64_t& langkah);

}  // namespace inti
