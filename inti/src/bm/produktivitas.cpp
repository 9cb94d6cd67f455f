/*
 * Turns the cycle parameters of a machine into an hourly capacity Q and into machine, labour and
 * foreman coefficients per unit of work. The calculation lays sent values over the defaults of the
 * bundled catalogue, picks a formula by kind and touches no database. Making an analysis reruns
 * that calculation, rounds the coefficients, hands them to analisa_buat and then files the
 * derivation in one meta object under the new analysis code. Printing reads that object back and
 * joins each record with the project's current rows. The object is keyed by analysis code alone,
 * so the project is matched only when the records are printed.
 */
#include "bm/produktivitas.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <cmath>
#include <string>

#include "bm/sewa.h"
#include "rab/analisa.h"
#include "sesi/operasi.h"

namespace inti::bm {

namespace {

constexpr double PEKERJA_BAWAAN = 2;
constexpr double MANDOR_BAWAAN = 1;
// Keeps a width that is an exact multiple of the strip width from counting a
// strip more when the division lands a hair above the whole number.
constexpr double TOLERANSI_LAJUR = 1e-9;
constexpr double PEMBULAT_KOEF = 100000;  // coefficients are stored to 5 decimals
constexpr std::string_view PESAN_BELUM_DIHITUNG = "Kapasitas produksi belum bisa dihitung. Periksa isian.";
const char* const SATUAN_UM[] = {"m3", "m2", "m", "ton", "liter", "kg"};

// The reference stays valid for the whole run, because both the parsed document and the null
// fallback are static.
const json& katalog() {
  static const json kosong;
  const json& d = muat_parameter_bm();
  auto it = d.find("produktivitas");
  return it == d.end() ? kosong : *it;
}

// A missing key or a non-object gives a shared null, so lookups can be chained without checks.
// Otherwise the result points into o, which must outlive it.
const json& anggota(const json& o, std::string_view k) {
  static const json kosong;
  if (!o.is_object()) return kosong;
  auto it = o.find(k);
  return it == o.end() ? kosong : *it;
}

// Missing or non-numeric input counts as 0. Where such a value is a divisor the formula gives
// infinity or NaN, which produktivitas_hitung turns into Q = 0.
double angka_isian(const json& p, std::string_view k) {
  const json& v = anggota(p, k);
  return v.is_number() ? v.get<double>() : 0;
}

// Strips of width b − bo needed to cover W, at least one.
double jumlah_lajur(double W, double b, double bo) {
  // With W = 6, b = 2.2 and bo = 0.2 the quotient is 3 and three strips result; W = 6.5 gives 3.25
  // and so four.
  const double N = std::ceil(W / (b - bo) - TOLERANSI_LAJUR);
  // NaN comes from 0 ÷ 0, when both W and the strip width are 0. std::max would hand a NaN in
  // first place straight back, so it is caught here.
  if (std::isnan(N)) return 1;
  return std::max(N, 1.0);
}

// teks is returned to the caller as the explanation of the result, so it has to change together
// with hitung.
struct Rumus {
  const char* jenis;
  const char* teks;
  double (*hitung)(const json& p);
};

double q_exc(const json& p) {
  const double Ts = angka_isian(p, "T1") + angka_isian(p, "T2");
  const double fv = angka_isian(p, "Fv");
  // An Fv that is missing, 0 or negative counts as 1 and so drops out of the divisor.
  const double Fv = fv > 0 ? fv : 1;
  return angka_isian(p, "V") * angka_isian(p, "Fb") * angka_isian(p, "Fa") * 60 * angka_isian(p, "Fk") / (Ts * Fv);
}

// One cycle is loading, the way out, the way back and T4, in minutes. C = 10 and Bil = 1.25 give V
// = 8; Q1 = 96 loads it in 5 minutes; L = 10 at v1 = 20 and v2 = 30 takes 30 and 20; with T4 = 5,
// Ts is 60, and Fa = 0.8 gives Q = 6.4.
double q_dt(const json& p) {
  const double V = angka_isian(p, "C") / angka_isian(p, "Bil");
  const double Q1 = angka_isian(p, "Q1");
  const double muat = Q1 > 0 ? V / Q1 * 60 : 0;
  const double L = angka_isian(p, "L");
  const double Ts = muat + L / angka_isian(p, "v1") * 60 + L / angka_isian(p, "v2") * 60 + angka_isian(p, "T4");
  return V * angka_isian(p, "Fa") * 60 / Ts;
}

double q_wl(const json& p) {
  return angka_isian(p, "V") * angka_isian(p, "Fb") * angka_isian(p, "Fa") * 60 / angka_isian(p, "Ts");
}

// The strips overlap by bo, so N of them cover N(b − bo) + bo. With W = 6, b = 2.2, bo = 0.2, Lh =
// 50, v = 3, T2 = 1, t = 0.1, Fa = 0.8 and n = 5: N = 3, Ts = 1 + 1 = 2, the width is 6.2 and Q =
// 49.6.
double q_mg(const json& p) {
  const double b = angka_isian(p, "b"), bo = angka_isian(p, "bo"), Lh = angka_isian(p, "Lh");
  const double N = jumlah_lajur(angka_isian(p, "W"), b, bo);
  const double Ts = Lh / (angka_isian(p, "v") * 1000) * 60 + angka_isian(p, "T2");
  return Lh * (N * (b - bo) + bo) * angka_isian(p, "t") * angka_isian(p, "Fa") * 60 / (N * angka_isian(p, "n") * Ts);
}

// Unlike q_mg there is no fixed time per pass, so the working length cancels out and the speed
// enters directly.
double q_rl(const json& p) {
  const double b = angka_isian(p, "b"), bo = angka_isian(p, "bo");
  const double N = jumlah_lajur(angka_isian(p, "W"), b, bo);
  return angka_isian(p, "v") * 1000 * (N * (b - bo) + bo) * angka_isian(p, "t") * angka_isian(p, "Fa") /
         (N * angka_isian(p, "n"));
}

double q_af(const json& p) {
  return angka_isian(p, "v") * angka_isian(p, "b") * 60 * angka_isian(p, "Fa") * angka_isian(p, "t") *
         angka_isian(p, "D");
}

double q_amp(const json& p) { return angka_isian(p, "V") * angka_isian(p, "Fa"); }
double q_um(const json& p) { return angka_isian(p, "Q"); }

// The kind names must equal the keys used in the catalogue, since the name, unit, defaults and
// reference of a result are looked up there by the same text.
const Rumus RUMUS[] = {
    {"exc", "Ts = T₁ + T₂; Q = V × Fb × Fa × 60 × Fk ÷ (Ts × Fv)", q_exc},
    {"dt", "V = kapasitas ÷ Bil; Ts = V ÷ Q₁ × 60 + L ÷ v₁ × 60 + L ÷ v₂ × 60 + T₄; Q = V × Fa × 60 ÷ Ts", q_dt},
    {"wl", "Q = V × Fb × Fa × 60 ÷ Ts", q_wl},
    {"mg", "N = W ÷ (b − bo); Ts = Lh ÷ (v × 1000) × 60 + T₂; Q = Lh × (N(b − bo) + bo) × t × Fa × 60 ÷ (n × Ts × N)",
     q_mg},
    {"rl", "N = W ÷ (b − bo); Q = v × 1000 × (N(b − bo) + bo) × t × Fa ÷ (n × N)", q_rl},
    {"af", "Q = v × b × 60 × Fa × t × D (ton/jam)", q_af},
    {"amp", "Q = V × Fa (ton/jam)", q_amp},
    {"um", "Q diisi langsung", q_um},
};

const Rumus* cari_rumus(std::string_view jenis) {
  for (const Rumus& r : RUMUS)
    if (jenis == r.jenis) return &r;
  return nullptr;
}

// Defaults of the kind, then every value the user sent; text that is not a
// number refuses the request through the number guard.
json isian_dipakai(const json& definisi, const json& kiriman) {
  // A definition row is a list with the parameter name at index 0 and its default at index 2; rows
  // of another shape are skipped.
  json p = json::object();
  if (definisi.is_array())
    for (const json& d : definisi)
      if (d.is_array() && d.size() >= 3 && d[0].is_string()) p[d[0].get<std::string>()] = d[2];
  if (!kiriman.is_object()) return p;
  // A sent name the definition lacks is kept too and comes back in "p"; the formulas simply do not
  // read it.
  for (const auto& [k, v] : kiriman.items())
    if (auto x = ambil_angka(kiriman, k)) p[k] = angka_json(*x);
  return p;
}

}  // namespace

HasilOperasi produktivitas_hitung(const json& args) {
  const json& kat = katalog();
  auto jenis = ambil_teks(args, "jenis");
  if (!jenis) return kat.is_null() ? json(nullptr) : kat;

  const json p = isian_dipakai(anggota(anggota(kat, "isian"), *jenis), ambil_nilai(args, "p"));
  const Rumus* rumus = cari_rumus(*jenis);
  if (!rumus) return gagal("Jenis alat tidak dikenal.");
  double Q = rumus->hitung(p);
  // Zero divisors and negative input end here as 0, meaning "not computable". The request still
  // succeeds, with all three coefficients 0; the negated test also catches NaN.
  if (!std::isfinite(Q) || !(Q > 0)) Q = 0;
  const double P = ambil_angka(args, "P").value_or(PEKERJA_BAWAAN);
  const double M = ambil_angka(args, "M").value_or(MANDOR_BAWAAN);

  json satuan = anggota(anggota(kat, "satuan"), *jenis);
  // Only "um", whose Q is typed in directly, lets the user choose the unit, and only from the
  // fixed list. For other kinds a sent unit is ignored.
  if (*jenis == "um") {
    if (auto s = ambil_teks(args, "satuan")) {
      if (std::find(std::begin(SATUAN_UM), std::end(SATUAN_UM), *s) == std::end(SATUAN_UM))
        return gagal("Satuan " + *s + " tidak dikenal untuk produktivitas.");
      satuan = *s;
    }
  }
  // Q = 50 with P = 2 and M = 1 gives 0.02 machine hours, 0.04 labour and 0.02 foreman per unit.
  const bool ada = Q > 0;
  return json{{"jenis", *jenis},
              {"nama", anggota(anggota(kat, "jenis"), *jenis)},
              {"satuan", std::move(satuan)},
              {"isian", anggota(anggota(kat, "isian"), *jenis)},
              {"p", p},
              {"Q", Q},
              {"rumus", rumus->teks},
              {"acuan", anggota(anggota(kat, "acuan"), *jenis)},
              {"koef_alat", ada ? angka_json(1 / Q) : json(0.0)},
              {"koef_pekerja", ada ? angka_json(P / Q) : json(0.0)},
              {"koef_mandor", ada ? angka_json(M / Q) : json(0.0)},
              {"P", angka_json(P)},
              {"M", angka_json(M)}};
}
DAFTARKAN_OPERASI("produktivitas.hitung", [](const Db&, const json& args) { return produktivitas_hitung(args); });

namespace {

// For example 1 ÷ 96 = 0.0104166… becomes 0.01042.
double bulat_koef(double x) { return std::round(x * PEMBULAT_KOEF) / PEMBULAT_KOEF; }

// A workforce that is not a finite number above 0 puts no labour in the analysis.
bool ada_tenaga(const json& v) { return v.is_number() && v.get<double>() > 0; }

// None when a coefficient is not a finite number (a capacity so close to 0
// that its inverse overflows): such an analysis would price nothing sensibly.
std::optional<json> daftar_komponen(const json& h, const std::string& alat) {
  // h must be a full result for a kind: reading a missing key of a const object with [] is
  // undefined.
  json komp = json::array();
  const auto tambah = [&](const std::string& kode, const json& koef) {
    // A coefficient that is no number becomes NaN, so the single test below refuses both cases.
    const double k = koef.is_number() ? bulat_koef(koef.get<double>()) : NAN;
    if (!std::isfinite(k)) return false;
    komp.push_back({{"kode", kode}, {"koef", k}});
    return true;
  };
  if (ada_tenaga(h["P"]) && !tambah("L01", h["koef_pekerja"])) return std::nullopt;
  if (ada_tenaga(h["M"]) && !tambah("L03", h["koef_mandor"])) return std::nullopt;
  if (!tambah(alat, h["koef_alat"])) return std::nullopt;
  return komp;
}

}  // namespace

HasilOperasi produktivitas_buat_ahsp(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto h = produktivitas_hitung(args);
  if (!h) return h;
  const json& Q = anggota(*h, "Q");
  // Without "jenis" h holds the catalogue or null instead of a result. This test has to come
  // before the keys of h are read directly.
  if (!Q.is_number() || !(Q.get<double>() > 0)) return gagal(std::string(PESAN_BELUM_DIHITUNG));
  auto alat = wajib_teks(args, "kode_alat", "Alat");
  if (!alat) return alat.galat();

  auto daftar = daftar_komponen(*h, *alat);
  if (!daftar) return gagal(std::string(PESAN_BELUM_DIHITUNG));
  json komponen = std::move(*daftar);
  std::string uraian = potong_spasi(ambil_teks(args, "uraian").value_or(""));
  if (uraian.empty()) {
    const json& nama = (*h)["nama"];
    uraian = (nama.is_string() ? nama.get<std::string>() : std::string()) + " (produktivitas lapangan)";
  }
  // The analysis is made first because its code, known only from this reply, is the key of the
  // derivation record.
  auto dibuat = analisa_buat(
      db, json{{"proyek_id", *pid}, {"uraian", uraian}, {"satuan", (*h)["satuan"]}, {"komponen", komponen}});
  if (!dibuat) return dibuat;
  const json& kode = anggota(*dibuat, "kode");
  if (kode.is_string()) {
    auto catatan = baca_meta_json(db, KUNCI_META_PRODUKTIVITAS);
    if (!catatan) return catatan;
    // Anything but an object here came from a hand-edited file: start clean.
    json semua = catatan->is_object() ? std::move(*catatan) : json::object();
    json rekam = std::move(*h);
    // The unrounded coefficients are dropped; the record keeps the rounded list the analysis was
    // made with, under "koef".
    for (const char* k : {"koef_alat", "koef_pekerja", "koef_mandor"}) rekam.erase(k);
    rekam["alat"] = *alat;
    rekam["koef"] = std::move(komponen);
    // A record already filed under this code is replaced; those of other codes are written back as
    // read.
    semua[kode.get<std::string>()] = std::move(rekam);
    if (auto g = simpan_meta(db, KUNCI_META_PRODUKTIVITAS, semua)) return galat_db(*g);
  }
  return dibuat;
}
DAFTARKAN_OPERASI("produktivitas.buat_ahsp", produktivitas_buat_ahsp);

HasilOperasi susun_cetak_produktivitas(const Db& db, std::string_view proyek_id) {
  auto catatan = baca_meta_json(db, KUNCI_META_PRODUKTIVITAS);
  if (!catatan) return catatan;
  json baris = json::array();
  if (!catatan->is_object()) return baris;
  // The three statements are prepared once and reset before each new binding in the loop.
  Kueri uraian(db, "SELECT uraian FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  Kueri dipakai(db, "SELECT count(*) FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2");
  Kueri nama(db, "SELECT nama FROM harga WHERE proyek_id = ?1 AND kode = ?2");
  // Members of an object come in byte order of their keys, the order printed.
  for (const auto& [kode, rekam] : catatan->items()) {
    uraian.ulang();
    uraian.ikat(1, proyek_id).ikat(2, kode);
    // No row without an error means this project has no analysis of that code; the record is left
    // out of the print but stays in meta.
    if (!uraian.baris()) {
      if (!uraian.ok()) return galat_db(uraian.galat());
      continue;
    }
    dipakai.ulang();
    dipakai.ikat(1, proyek_id).ikat(2, kode);
    // count(*) yields a row even when nothing matches, so a missing row can only be a failure.
    if (!dipakai.baris()) return galat_db(dipakai.galat());
    const json& alat = anggota(rekam, "alat");
    nama.ulang();
    nama.ikat(1, proyek_id).ikat(2, alat.is_string() ? alat.get<std::string>() : std::string());
    json nama_alat = nullptr;
    if (nama.baris()) nama_alat = nama.teks(0);
    else if (!nama.ok()) return galat_db(nama.galat());
    // The current values are set after the copy, so they win over keys of the same name in the
    // stored record.
    json b = rekam.is_object() ? rekam : json::object();
    b["kode"] = kode;
    b["uraian"] = uraian.teks(0);
    b["dipakai"] = dipakai.bulat(0);
    b["nama_alat"] = std::move(nama_alat);
    baris.push_back(std::move(b));
  }
  return baris;
}

}  // namespace inti::bm
