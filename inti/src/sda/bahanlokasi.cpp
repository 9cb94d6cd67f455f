/*
 * Works out the price of a material delivered to the site: the price at its source, plus loading
 * by excavator, haulage by dump truck and other costs. Inputs are saved per material code in one
 * meta document and laid over the defaults of a fixed table. Machine rates come from the project's
 * base prices or, failing that, from the library of its field, and are brought to an hourly rate.
 * The list, save and apply operations share one calculation, which reports missing inputs instead
 * of failing; applying refuses while that list is not empty.
 */
#include "sda/bahanlokasi.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>

#include "berkas/proyek_op.h"
#include "bm/sewa.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/salin_ahsp.h"
#include "sda/alat.h"
#include "sesi/operasi.h"

namespace inti::sda {

namespace {

// This table decides which numeric inputs are accepted, what they default to and in which order
// they are listed. The three without a default are reported as missing until the user fills them.
// The machine codes `exc` and `dt` are not numbers and are handled apart from it. Another row also
// means changing the size 15 in the accessor's type.
constexpr std::array<IsianBahanLokasiSda, 15> ISIAN_BAHANLOKASI_SDA{{
    {"q", "Harga bahan di sumber/quarry (Rp per m³)", std::nullopt},
    {"L", "Jarak sumber ke lokasi L (km)", std::nullopt},
    {"BiL", "Berat isi lepas bahan BiL (ton/m³)", std::nullopt},
    {"V1", "Kapasitas bucket excavator V (m³)", 0.9},
    {"Fb", "Faktor bucket Fb", 1.0},
    {"Fa1", "Faktor efisiensi excavator Fa", 0.83},
    {"Fv", "Faktor konversi galian Fv", 0.9},
    {"Ts1", "Waktu siklus excavator Ts₁ (menit)", 0.3},
    {"C", "Kapasitas dump truck C (ton)", 7},
    {"bak", "Volume bak dump truck (m³)", 6},
    {"Fa2", "Faktor efisiensi dump truck Fa", 0.83},
    {"v1", "Kecepatan bermuatan v₁ (km/jam)", 15},
    {"v2", "Kecepatan kosong v₂ (km/jam)", 20},
    {"T4", "Waktu lain-lain termasuk menumpahkan T₄ (menit)", 0.5},
    {"lain", "Biaya lain per m³ (retribusi, langsir), Rp", 0},
}};

// The unit is reduced to one spelling before comparing: "M ³" becomes "m ³", then "m 3", then
// "m3".
constexpr std::string_view SQL_BAHAN =
    "SELECT kode, nama, satuan, harga, sumber FROM harga WHERE proyek_id = ?1 AND jenis = 'B' AND "
    "replace(replace(lower(satuan), '³', '3'), ' ', '') = 'm3' ORDER BY kode COLLATE KODE";
constexpr std::string_view SQL_ALAT =
    "SELECT kode, nama, satuan, harga FROM harga WHERE proyek_id = ?1 AND jenis = 'C' AND "
    "lower(satuan) IN ('jam', 'hari') ORDER BY kode COLLATE KODE";

// A number input: a JSON number, else the default, else 0. Texts are not read
// here: saving has already turned them into numbers.
double angka_isian(const json& isian, std::string_view kunci) {
  const json& v = ambil_nilai(isian, kunci);
  // A saved 0 is kept and does not fall back to the default. Without a saved number, T4 gives 0.5
  // and q gives 0.
  if (v.is_number()) return v.get<double>();
  if (const auto* d = cari_isian_bahanlokasi(kunci); d && d->bawaan) return *d->bawaan;
  return 0;
}

// Only a value that is not text falls back to the default code.
std::string kode_alat(const json& isian, std::string_view kunci, std::string_view bawaan) {
  const json& v = ambil_nilai(isian, kunci);
  return v.is_string() ? v.get<std::string>() : std::string(bawaan);
}

// Mirrors the unit filter of SQL_ALAT, so library machines are chosen by the same rule as those of
// the project.
bool satuan_jam_atau_hari(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s == "jam" || s == "hari";
}

// Equipment of the field's library that the project lacks but that has a
// reference price at the project's place: a template project often has no
// loader or truck of its own.
HasilKosong tambah_alat_pustaka(const Db& db, std::string_view proyek_id, json& alat) {
  auto kepala = muat_proyek(db, proyek_id);
  if (!kepala) return kepala.galat();
  const Pustaka* p = pustaka_sektor(kepala->sektor);
  // A field without a library is no error: the list stays as the project gave it.
  if (!p) return berhasil();
  // Codes already listed are skipped below, so the project's own price wins over the reference
  // price.
  std::set<std::string> ada;
  for (const json& a : alat) ada.insert(a.value("kode", ""));
  for (const auto& sd : p->sd) {
    if (sd.jenis != "C" || !satuan_jam_atau_hari(sd.satuan) || ada.count(sd.kode)) continue;
    auto u = harga_acuan_lokasi(*kepala, sd.kode, sd.nama, sd.satuan);
    // A machine without a reference price at this place is left out rather than offered at 0.
    if (!u) continue;
    alat.push_back({{"kode", sd.kode},
                    {"nama", sd.nama},
                    {"satuan", sd.satuan},
                    {"harga", angka_json(u->harga)},
                    {"dari_pustaka", true}});
  }
  return berhasil();
}

// The result points into the library, so it is not the caller's to free. A code that exists there
// as something other than equipment (jenis "C") gives nullptr as well.
const SumberDaya* alat_di_pustaka(const KepalaProyek& kepala, std::string_view kode) {
  const Pustaka* p = pustaka_sektor(kepala.sektor);
  if (!p) return nullptr;
  for (const auto& sd : p->sd)
    if (sd.kode == kode && sd.jenis == "C") return &sd;
  return nullptr;
}

// The machines that priced a material become base prices of the project, so
// that the price can be traced; a code the library does not know stays as it is.
HasilKosong pastikan_alat_dipakai(const Db& db, std::string_view proyek_id, const json& hasil) {
  auto kepala = muat_proyek(db, proyek_id);
  if (!kepala) return kepala.galat();
  for (const char* k : {"exc", "dt"}) {
    const std::string kode = hasil.value(k, "");
    if (!alat_di_pustaka(*kepala, kode)) continue;
    if (auto h = pastikan_harga_komponen(db, *kepala, kode, std::nullopt); !h) return h;
  }
  return berhasil();
}

// A machine the project lacks is priced from the field's library at the
// project's place, as the list of machines offers it.
Hasil<std::pair<double, std::string>> harga_alat_pustaka(const Db& db, std::string_view proyek_id,
                                                         std::string_view kode) {
  auto kepala = muat_proyek(db, proyek_id);
  if (!kepala) return kepala.galat();
  const SumberDaya* sd = alat_di_pustaka(*kepala, kode);
  // An unknown machine gives price 0 and no name instead of an error; sda_hitung_bahanlokasi then
  // lists its rental price as missing.
  if (!sd) return std::pair<double, std::string>{0.0, ""};
  auto u = harga_acuan_lokasi(*kepala, sd->kode, sd->nama, sd->satuan);
  if (!u) return std::pair<double, std::string>{0.0, ""};
  double harga = u->harga;
  // The calculation works per hour: a per-day price of 700000 becomes 100000.
  if (satuan_per_hari(sd->satuan)) harga /= JAM_KERJA_PER_HARI;
  return std::pair<double, std::string>{harga, sd->nama};
}

// Effective inputs and result of one material.
HasilOperasi isian_dan_hasil(const Db& db, std::string_view proyek_id, std::string_view kode) {
  auto isian = sda_isian_bahanlokasi(db, kode);
  if (!isian) return isian.galat();
  auto hasil = sda_hitung_bahanlokasi(db, proyek_id, *isian);
  if (!hasil) return hasil;
  // `isian` can be moved only now, because the calculation above has finished reading it.
  return json{{"hasil", std::move(*hasil)}, {"isian", std::move(*isian)}};
}

// The entry of one saved input; the first message stops the whole call.
HasilKosong simpan_satu_isian(json& entri, const std::string& kunci, const json& nilai) {
  // Null removes the saved value, so the next read shows the table's default again, or nothing for
  // an input without one.
  if (nilai.is_null()) {
    entri.erase(kunci);
    return berhasil();
  }
  // Only the type is checked. A code found neither in the project nor in the library shows up
  // later as a missing rental price.
  if (kunci == "exc" || kunci == "dt") {
    if (!nilai.is_string()) return gagal("Kode alat harus teks.");
    entri[kunci] = nilai;
    return berhasil();
  }
  if (!cari_isian_bahanlokasi(kunci)) return gagal("Isian " + kunci + " tidak dikenal.");
  auto x = nilai_angka(nilai);
  if (!x) return gagal(kunci + " harus angka.");
  // Zero is accepted; only values below it are refused.
  if (*x < 0) return gagal(kunci + " tidak boleh negatif.");
  entri[kunci] = angka_json(*x);
  return berhasil();
}

}  // namespace

const std::array<IsianBahanLokasiSda, 15>& isian_bahanlokasi_sda() { return ISIAN_BAHANLOKASI_SDA; }

// Returns nullptr for an unknown key, which simpan_satu_isian uses to refuse it. The table is
// constant, so the pointer stays valid for the whole run.
const IsianBahanLokasiSda* cari_isian_bahanlokasi(std::string_view kunci) {
  for (const auto& d : ISIAN_BAHANLOKASI_SDA)
    if (d.kunci == kunci) return &d;
  return nullptr;
}

// Defaults go in first and saved values overwrite them. Inputs without a default, and the machine
// codes, are absent until saved.
Hasil<json> sda_isian_bahanlokasi(const Db& db, std::string_view kode) {
  json isian = json::object();
  for (const auto& d : ISIAN_BAHANLOKASI_SDA)
    if (d.bawaan) isian[std::string(d.kunci)] = *d.bawaan;
  auto dok = bm::baca_meta_json(db, KUNCI_META_BAHANLOKASI);
  if (!dok) return dok.galat();
  const json& entri = ambil_nilai(*dok, kode);
  // An entry that is no object can only come from a damaged file: nothing saved.
  if (entri.is_object())
    for (const auto& [k, v] : entri.items()) isian[k] = v;
  return isian;
}

// The returned price is per hour whatever the unit of the row. A project row wins even when its
// price is 0; the library is asked only when there is no row.
Hasil<std::pair<double, std::string>> sda_cari_harga_alat(const Db& db, std::string_view proyek_id,
                                                           std::string_view kode) {
  Kueri q(db, "SELECT harga, nama, satuan FROM harga WHERE proyek_id = ?1 AND kode = ?2");
  rinci::ikat_semua(q, 1, proyek_id, kode);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return harga_alat_pustaka(db, proyek_id, kode);
  }
  double harga = q.angka(0);
  if (satuan_per_hari(q.teks(2))) harga /= JAM_KERJA_PER_HARI;
  return std::pair<double, std::string>{harga, q.teks(1)};
}

// Divides each machine's hourly rate by its hourly output to get a cost per m³. Every division is
// guarded, so an input of 0 gives 0 instead of infinity or NaN. A result of 0 therefore does not
// prove that a step is free: `kurang` has to be read with the figures.
HasilOperasi sda_hitung_bahanlokasi(const Db& db, std::string_view proyek_id, const json& isian) {
  auto a = [&](std::string_view k) { return angka_isian(isian, k); };
  const std::string exc = kode_alat(isian, "exc", EXC_BAWAAN);
  const std::string dt = kode_alat(isian, "dt", DT_BAWAAN);
  auto alat_exc = sda_cari_harga_alat(db, proyek_id, exc);
  if (!alat_exc) return alat_exc.galat();
  auto alat_dt = sda_cari_harga_alat(db, proyek_id, dt);
  if (!alat_dt) return alat_dt.galat();
  const double r_exc = alat_exc->first, r_dt = alat_dt->first;

  const double q = a("q"), L = a("L"), bil = a("BiL"), ts1 = a("Ts1"), fv = a("Fv");
  // With the defaults this is 0.9 × 1 × 0.83 × 60 / (0.3 × 0.9) = 166 m³ per hour.
  const double q1 = ts1 * fv > 0 ? a("V1") * a("Fb") * a("Fa1") * 60 / (ts1 * fv) : 0;
  // The truck carries its weight capacity as loose volume, capped by its body.
  const double v = bil > 0 ? std::fmin(a("C") / bil, a("bak")) : 0;
  const double v1 = a("v1"), v2 = a("v2");
  // Times are in minutes. For L = 15 the default speeds give 60 loaded and 45 empty. With BiL =
  // 1.4 the truck takes 7 / 1.4 = 5 m³, under its body of 6; with BiL = 1 it would be 7, cut to 6.
  const double t1 = v1 > 0 ? L / v1 * 60 : 0;
  const double t2 = v2 > 0 ? L / v2 * 60 : 0;
  // The truck waits while the excavator fills it: 5 m³ at 166 m³ per hour is about 1.81 minutes.
  // With the 0.5 of T4 the cycle is about 107.31 minutes, so Q2 is 0.83 × 5 × 60 / 107.31, or
  // about 2.32 m³ per hour.
  const double t3 = q1 > 0 ? v / q1 * 60 : 0;
  const double ts2 = t1 + t2 + t3 + a("T4");
  const double q2 = ts2 > 0 ? a("Fa2") * v * 60 / ts2 : 0;
  const double rp1 = q1 > 0 ? r_exc / q1 : 0;
  const double rp2 = q2 > 0 ? r_dt / q2 : 0;

  // Covers the three inputs without a default and the two machine rates. The negated comparisons
  // catch NaN too, and the order here is the order of the labels in the refusal message.
  json kurang = json::array();
  if (!(q > 0)) kurang.push_back("harga di sumber");
  if (!(L > 0)) kurang.push_back("jarak L");
  if (!(bil > 0)) kurang.push_back("berat isi lepas BiL");
  if (!(r_exc > 0)) kurang.push_back("harga sewa excavator");
  if (!(r_dt > 0)) kurang.push_back("harga sewa dump truck");

  // `angkut` leaves out the other costs, `lokasi` includes them: q 100000, Rp1 3000, Rp2 40000 and
  // lain 500 give 43000 and 143500.
  return json{{"exc", exc},
              {"exc_nama", alat_exc->second},
              {"sewa_exc", angka_json(r_exc)},
              {"dt", dt},
              {"dt_nama", alat_dt->second},
              {"sewa_dt", angka_json(r_dt)},
              {"Q1", angka_json(q1)},
              {"Rp1", angka_json(rp1)},
              {"V", angka_json(v)},
              {"T1", angka_json(t1)},
              {"T2", angka_json(t2)},
              {"T3", angka_json(t3)},
              {"Ts2", angka_json(ts2)},
              {"Q2", angka_json(q2)},
              {"Rp2", angka_json(rp2)},
              {"angkut", angka_json(rp1 + rp2)},
              {"lokasi", angka_json(((q + rp1) + rp2) + a("lain"))},
              {"kurang", std::move(kurang)}};
}

// Each entry is a triple of key, label and default, with null where there is no default.
json sda_daftar_isian_bahanlokasi() {
  json daftar = json::array();
  for (const auto& d : ISIAN_BAHANLOKASI_SDA)
    daftar.push_back(json::array({d.kunci, d.label, d.bawaan ? json(*d.bawaan) : json(nullptr)}));
  return daftar;
}

HasilOperasi sda_bahanlokasi_daftar(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  json bahan = json::array();
  {
    // The materials are collected first and the query destroyed, because the loop after it runs
    // further queries for each material on the same connection.
    Kueri q(db, SQL_BAHAN);
    q.ikat(1, *pid);
    while (q.baris())
      bahan.push_back({{"kode", q.teks(0)},
                       {"nama", q.teks(1)},
                       {"satuan", q.teks(2)},
                       {"harga", angka_json(q.angka(3))},
                       {"sumber", q.teks(4)}});
    if (!q.ok()) return galat_db(q.galat());
  }
  for (json& b : bahan) {
    auto h = isian_dan_hasil(db, *pid, b["kode"].get<std::string>());
    if (!h) return h;
    b["isian"] = std::move((*h)["isian"]);
    b["hasil"] = std::move((*h)["hasil"]);
  }
  json alat = json::array();
  Kueri q(db, SQL_ALAT);
  q.ikat(1, *pid);
  while (q.baris())
    alat.push_back(
        {{"kode", q.teks(0)}, {"nama", q.teks(1)}, {"satuan", q.teks(2)}, {"harga", angka_json(q.angka(3))}});
  if (!q.ok()) return galat_db(q.galat());
  // Must follow the project's own machines, since codes already in `alat` are skipped.
  if (auto h = tambah_alat_pustaka(db, *pid, alat); !h) return h.galat();
  return json{{"alat", std::move(alat)}, {"bahan", std::move(bahan)}, {"isian", sda_daftar_isian_bahanlokasi()}};
}

// Works on a copy of the entry, and the document is written only after every input has passed, so
// one refused input saves nothing from the call. Keys that are not sent keep their saved values.
HasilOperasi sda_bahanlokasi_simpan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kode = wajib_teks(args, "kode", "Kode bahan");
  if (!kode) return kode.galat();
  auto dok = bm::baca_meta_json(db, KUNCI_META_BAHANLOKASI);
  if (!dok) return dok.galat();
  // A document or entry that is no object can only come from a damaged file; it is replaced.
  if (!dok->is_object()) *dok = json::object();
  json entri = ambil_nilai(*dok, *kode);
  if (!entri.is_object()) entri = json::object();
  const json& isian = ambil_nilai(args, "isian");
  if (isian.is_object())
    for (const auto& [k, v] : isian.items())
      if (auto h = simpan_satu_isian(entri, k, v); !h) return h.galat();
  (*dok)[*kode] = std::move(entri);
  if (auto g = simpan_meta(db, KUNCI_META_BAHANLOKASI, *dok)) return galat_db(*g);
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  // Calculated from what has just been stored, so the caller sees the effect of defaults and
  // cleared inputs at once.
  return isian_dan_hasil(db, *pid, *kode);
}

// Recalculates from the saved inputs; figures sent by the caller are not used, so changes have to
// be saved first.
HasilOperasi sda_bahanlokasi_pakai(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kode = wajib_teks(args, "kode", "Kode bahan");
  if (!kode) return kode.galat();
  auto h = isian_dan_hasil(db, *pid, *kode);
  if (!h) return h;
  const json& hasil = (*h)["hasil"];
  if (!hasil["kurang"].empty()) return gagal(pesan_isi_dulu(hasil["kurang"]));
  const json& lokasi = hasil["lokasi"];
  // The type is tested first because get<double> throws on a value that is no number.
  if (!lokasi.is_number()) return gagal("Harga di lokasi tidak dapat dihitung; periksa isian yang terlalu besar.");
  // Rounds to two decimals: 143500.456 becomes 143500.46. Multiplying by 100 can overflow even a
  // finite price, such as 1e307, so the finite test has to come after it.
  const double harga = std::round(lokasi.get<double>() * 100) / 100;
  if (!std::isfinite(harga)) return gagal("Harga di lokasi tidak dapat dihitung; periksa isian yang terlalu besar.");
  if (auto a = pastikan_alat_dipakai(db, *pid, hasil); !a) return a.galat();
  // The distance goes into the source text, so the stored price shows which haul it was worked out
  // for.
  const std::string sumber =
      "Analisa harga bahan di lokasi (cara Lampiran IV A.3.01.2c, L = " + angka_koma(angka_isian((*h)["isian"], "L")) +
      " km)";
  auto ditulis = tulis_harga_analisa(db, *pid, *kode, harga, sumber);
  if (!ditulis) return ditulis.galat();
  // False means that no base price row has this code, so no price was written.
  if (!*ditulis) return gagal("Bahan tidak ada di harga dasar proyek.");
  return json{{"harga", harga}, {"sumber", sumber}};
}

namespace {
DAFTARKAN_OPERASI("sda.bahanlokasi_daftar", sda_bahanlokasi_daftar);
DAFTARKAN_OPERASI("sda.bahanlokasi_simpan", sda_bahanlokasi_simpan);
DAFTARKAN_OPERASI("sda.bahanlokasi_pakai", sda_bahanlokasi_pakai);
}  // namespace

}  // namespace inti::sda
