/*
 * Works out the price of a material delivered to the site from its price at the source, the haul
 * distance and the hourly rental of a loader and a dump truck. Inputs are merged in layers:
 * built-in defaults, then values stored per material code in one meta document, then the fields of
 * the request. hitung_bahanlokasi turns them into a price without writing anything;
 * "bahanlokasi.terapkan" stores the inputs and puts the price into the harga row with a fixed
 * sumber text. Removal and the print list go by that text to tell whether the row still carries
 * the analysis price.
 */
#include "bm/bahanlokasi.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "bm/sewa.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti::bm {

namespace {

constexpr std::string_view PEMUAT_BAWAAN = "E15";  // wheel loader of the road library
constexpr std::string_view TRUK_BAWAAN = "E35";    // dump truck of the road library
// The SQL in bahanlokasi_terapkan and bahanlokasi_hapus spells out this same text. All three must
// change together, or susun_cetak_bahanlokasi no longer finds the applied rows.
constexpr std::string_view SUMBER_ANALISA = "Analisa harga bahan di lokasi";

// Without `bawaan` the field starts out absent, and isian_wajib asks for it by `label` when the
// calculation needs it.
struct DefinisiIsian {
  const char* kunci;
  const char* label;
  std::optional<double> bawaan;
};

// This table supplies the defaults, the numeric keys a request may send, the labels in messages
// and the field order sent to the screen. A key added here is accepted and stored, but changes no
// price until hitung_bahanlokasi reads it.
const DefinisiIsian ISIAN_BAHAN_LOKASI[] = {
    {"q", "Harga bahan di sumber/quarry (Rp per satuan bahan)", std::nullopt},
    {"L", "Jarak sumber ke lokasi/base camp L (km)", std::nullopt},
    {"D", "Berat isi gembur bahan D (t/m³)", std::nullopt},
    {"V1", "Kapasitas bucket pemuat V (m³)", 1.5},
    {"Fb", "Faktor bucket Fb", 1.05},
    {"Fa1", "Faktor efisiensi pemuat Fa", 0.83},
    {"Ts1", "Waktu siklus pemuat Ts (menit)", 0.45},
    {"C", "Kapasitas bak dump truck C (ton)", 10},
    {"Fa2", "Faktor efisiensi dump truck Fa", 0.83},
    {"v1", "Kecepatan bermuatan v₁ (km/jam)", 20},
    {"v2", "Kecepatan kosong v₂ (km/jam)", 40},
    {"T4", "Waktu lain-lain/menumpahkan T₄ (menit)", 1},
    {"Tm", "Waktu muat tanpa alat (menit per rit)", std::nullopt},
    {"r3", "Biaya lain: retribusi, langsir (Rp per satuan bahan)", 0},
};

const DefinisiIsian* cari_isian(std::string_view k) {
  for (const DefinisiIsian& d : ISIAN_BAHAN_LOKASI)
    if (k == d.kunci) return &d;
  return nullptr;
}

// These keys hold text and bypass the number checks. ket3 is only carried along with the inputs;
// the calculation does not read it.
bool isian_teks(std::string_view k) { return k == "pemuat" || k == "truk" || k == "ket3"; }

// A document that is no object counts as empty. The pointer leads into `peta`, so it must not be
// kept beyond a change to it.
const json* entri(const json& peta, std::string_view kode) {
  if (!peta.is_object()) return nullptr;
  auto it = peta.find(kode);
  return it == peta.end() ? nullptr : &*it;
}

// Zero counts as not filled in, which also keeps zero out of the divisions. `k` must be a key of
// ISIAN_BAHAN_LOKASI, because the message uses the lookup result unchecked.
Hasil<double> isian_wajib(const json& isian, std::string_view k) {
  if (const json* v = entri(isian, k); v && v->is_number() && v->get<double>() > 0) return v->get<double>();
  return gagal("Isi " + std::string(cari_isian(k)->label) + ".");
}

// For costs and times that may rightly be zero: a missing or non-numeric value counts as 0.
double isian_opsional(const json& isian, std::string_view k) {
  const json* v = entri(isian, k);
  return v && v->is_number() ? v->get<double>() : 0;
}

std::string isian_kode(const json& isian, std::string_view k) {
  const json* v = entri(isian, k);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

struct SewaJam {
  std::string nama;
  double harga = 0;
};
// An equipment price row in hours ("jam" in any letter case), or none.
Hasil<std::optional<SewaJam>> cari_sewa_alat_jam(const Db& db, std::string_view pid, std::string_view kode) {
  Kueri q(db,
          "SELECT nama, harga FROM harga WHERE proyek_id = ?1 AND kode = ?2 AND jenis = 'C' AND lower(satuan) = 'jam'");
  q.ikat(1, pid).ikat(2, kode);
  if (!q.baris()) {
    // baris() is false both at the end and on an error; only ok() tells "no such equipment" from a
    // failed query.
    if (!q.ok()) return galat_db(q.galat());
    return std::optional<SewaJam>();
  }
  return std::optional<SewaJam>(SewaJam{q.teks(0), q.angka(1)});
}

// Rejects a missing row and a zero rental with separate messages, since a zero would make that
// machine's work free of charge. `awal` must end with a space, as the code is appended directly.
Hasil<SewaJam> sewa_berharga(const Db& db, std::string_view pid, const std::string& kode, const std::string& awal) {
  auto a = cari_sewa_alat_jam(db, pid, kode);
  if (!a) return a.galat();
  if (!*a) return gagal(awal + kode + " tidak ada di harga dasar proyek (satuan jam).");
  if (!((*a)->harga > 0)) return gagal("Harga sewa " + kode + " " + (*a)->nama + " masih 0.");
  return **a;
}

json alat_json(const std::string& kode, const SewaJam& s) {
  return json{{"harga", angka_json(s.harga)}, {"kode", kode}, {"nama", s.nama}};
}

}  // namespace

HasilOperasi baca_bahanlokasi_tersimpan(const Db& db) { return baca_meta_json(db, KUNCI_META_BAHAN_LOKASI); }

json daftar_isian_bahanlokasi() {
  json d = json::array();
  // Each field becomes a three-part array of key, label and default, with null where there is no
  // default.
  for (const DefinisiIsian& i : ISIAN_BAHAN_LOKASI)
    d.push_back({i.kunci, i.label, i.bawaan ? json(*i.bawaan) : json(nullptr)});
  return d;
}

// Later layers replace earlier ones key by key, so a stored analysis lacking some field keeps the
// default for it. Only the values in "p" are checked here; stored ones are taken as they are.
HasilOperasi lengkapi_isian_bahanlokasi(const Db& db, std::string_view kode, const json& args) {
  json isian{{"pemuat", PEMUAT_BAWAAN}, {"truk", TRUK_BAWAAN}};
  for (const DefinisiIsian& i : ISIAN_BAHAN_LOKASI)
    if (i.bawaan) isian[i.kunci] = *i.bawaan;
  auto tersimpan = baca_bahanlokasi_tersimpan(db);
  if (!tersimpan) return tersimpan;
  if (const json* e = entri(*tersimpan, kode); e && e->is_object())
    for (const auto& [k, v] : e->items()) isian[k] = v;
  const json& p = ambil_nilai(args, "p");
  if (!p.is_object()) return isian;
  for (const auto& [k, v] : p.items()) {
    if (isian_teks(k)) {
      isian[k] = v.is_string() ? v.get<std::string>() : std::string();
      continue;
    }
    // An unknown key is refused rather than ignored, so a mistyped field cannot leave the price
    // quietly unchanged.
    if (!cari_isian(k)) return gagal("Isian " + k + " tidak dikenal.");
    // A blank removes the field instead of restoring its default: with C at its default 10,
    // sending "" makes the calculation ask for C.
    if (v.is_null() || (v.is_string() && potong_spasi(v.get<std::string>()).empty())) {
      isian.erase(k);
      continue;
    }
    std::optional<double> x;
    if (v.is_number()) x = v.get<double>();
    else if (v.is_string()) x = baca_angka(v.get<std::string>());
    if (!x) return gagal(k + " harus angka.");
    if (*x < 0) return gagal(k + " tidak boleh negatif.");
    isian[k] = *x;
  }
  return isian;
}

HasilOperasi hitung_bahanlokasi(const Db& db, std::string_view pid, std::string_view kode, const json& isian) {
  std::string nama, satuan;
  {
    // The inner block ends this query and frees the name q for the source price below.
    Kueri q(db, "SELECT nama, satuan FROM harga WHERE proyek_id = ?1 AND kode = ?2 AND jenis = 'B'");
    q.ikat(1, pid).ikat(2, kode);
    if (!q.baris()) {
      if (!q.ok()) return galat_db(q.galat());
      return gagal("Bahan " + std::string(kode) + " tidak ada di harga dasar proyek.");
    }
    nama = q.teks(0);
    satuan = q.teks(1);
  }
  const std::string ks = kunci_satuan(satuan);
  if (ks != "m3" && ks != "ton")
    return gagal("Analisa harga di lokasi hanya untuk bahan bersatuan m³ atau ton (" + nama + ": " + satuan + ").");
  auto q = isian_wajib(isian, "q");
  if (!q) return q.galat();
  auto L = isian_wajib(isian, "L");
  if (!L) return L.galat();
  auto D = isian_wajib(isian, "D");
  if (!D) return D.galat();
  const bool ton = ks == "ton";
  // Outputs are first found in m³ per hour, and N turns them into the unit the material is priced
  // in. At D 1.6, 174.3 m³ per hour is about 278.9 tons per hour; for a material in m³ the factor
  // is 1.
  const double N = ton ? *D : 1;

  json pemuat = nullptr;
  double T_muat = 0, Rp1 = 0;
  const std::string kode_pemuat = isian_kode(isian, "pemuat");
  // An empty loader code means loading without equipment: the loading time then comes from Tm, Rp1
  // stays 0 and "pemuat" is null in the answer.
  if (!kode_pemuat.empty()) {
    auto alat = sewa_berharga(db, pid, kode_pemuat, "Alat pemuat ");
    if (!alat) return alat.galat();
    double nilai[5];
    int n = 0;
    // The formulas below pick these values by position, so the order of the keys must stay in step
    // with the indices of `nilai`.
    for (const char* k : {"V1", "Fb", "Fa1", "Ts1", "C"}) {
      auto v = isian_wajib(isian, k);
      if (!v) return v.galat();
      nilai[n++] = *v;
    }
    // Bucket volume times both factors, times 60 / Ts1 cycles an hour; the defaults give 1.5 *
    // 1.05 * 0.83 * 60 / 0.45 = 174.3 m³.
    const double Q1 = nilai[0] * nilai[1] * nilai[2] * 60 / nilai[3];
    // Minutes the loader needs to fill one truck: C / D is the truck load in m³.
    T_muat = nilai[4] / *D / Q1 * 60;
    Rp1 = alat->harga / (N * Q1);
    pemuat = alat_json(kode_pemuat, *alat);
    pemuat["Q"] = angka_json(N * Q1);
  } else {
    auto tm = isian_wajib(isian, "Tm");
    if (!tm) return tm.galat();
    T_muat = *tm;
  }

  const std::string kode_truk = isian_kode(isian, "truk");
  auto truk = sewa_berharga(db, pid, kode_truk, "Dump truck ");
  if (!truk) return truk.galat();
  auto C = isian_wajib(isian, "C");
  if (!C) return C.galat();
  auto v1 = isian_wajib(isian, "v1");
  if (!v1) return v1.galat();
  auto v2 = isian_wajib(isian, "v2");
  if (!v2) return v2.galat();
  const double T4 = isian_opsional(isian, "T4");
  auto Fa2 = isian_wajib(isian, "Fa2");
  if (!Fa2) return Fa2.galat();
  const double V = *C / *D;
  const double T1 = *L / *v1 * 60;
  const double T2 = *L / *v2 * 60;
  // All four parts are in minutes, so 60 / Ts below is the number of trips in an hour.
  const double Ts = T_muat + T1 + T2 + T4;
  const double Q2 = *Fa2 * V * 60 / Ts * N;
  const double Rp2 = truk->harga / Q2;
  const double Rp3 = isian_opsional(isian, "r3");
  const double harga = bulat_rupiah(*q + Rp1 + Rp2 + Rp3);
  // Inputs so large that the sum overflows give no price at all.
  if (!std::isfinite(harga))
    return gagal("Harga di lokasi tidak dapat dihitung dari isian ini (hasilnya tak hingga). Periksa isian.");

  json jt = alat_json(kode_truk, *truk);
  jt["V"] = angka_json(V);
  jt["T_muat"] = angka_json(T_muat);
  jt["T1"] = angka_json(T1);
  jt["T2"] = angka_json(T2);
  jt["Ts"] = angka_json(Ts);
  jt["Q"] = angka_json(Q2);
  return json{{"kode", kode},          {"nama", nama},          {"satuan", satuan},   {"p", isian},
              {"pemuat", pemuat},      {"truk", jt},            {"Rp1", angka_json(Rp1)},
              {"Rp2", angka_json(Rp2)}, {"Rp3", angka_json(Rp3)}, {"harga", harga},
              {"satuan_q", ton ? "ton/jam" : "m³/jam"}};
}

namespace {

struct Permintaan {
  std::string pid, kode;
};
Hasil<Permintaan> baca_permintaan(const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kode = wajib_teks(args, "kode", "Bahan");
  if (!kode) return kode.galat();
  return Permintaan{*pid, *kode};
}

// Lists the materials that can be analysed, the equipment rented by the hour and the input fields.
// Units are filtered here rather than in SQL, so that kunci_satuan decides as it does in
// hitung_bahanlokasi.
HasilOperasi bahanlokasi_daftar(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto dok = baca_bahanlokasi_tersimpan(db);
  if (!dok) return dok;
  std::vector<json> bahan;
  {
    // The subquery counts project items whose analysis uses the material; DISTINCT counts an item
    // once even if several component rows match.
    Kueri q(db,
            "SELECT h.kode, h.nama, h.satuan, h.harga, h.sumber, (SELECT count(DISTINCT i.id) FROM item i JOIN "
            "ahsp_komp k ON k.proyek_id = i.proyek_id AND k.ahsp_kode = i.ahsp_kode WHERE i.proyek_id = h.proyek_id "
            "AND k.kode = h.kode)\n         FROM harga h WHERE h.proyek_id = ?1 AND h.jenis = 'B' ORDER BY h.kode COLLATE KODE");
    q.ikat(1, *pid);
    while (q.baris()) {
      const std::string satuan = q.teks(2);
      const std::string ks = kunci_satuan(satuan);
      if (ks != "m3" && ks != "ton") continue;
      const std::string kode = q.teks(0);
      // "analisa" says only that inputs are stored for the code, whatever the row's sumber is now.
      bahan.push_back({{"kode", kode},
                       {"nama", q.teks(1)},
                       {"satuan", satuan},
                       {"harga", angka_json(q.angka(3))},
                       {"sumber", q.teks(4)},
                       {"dipakai", q.bulat(5)},
                       {"analisa", entri(*dok, kode) != nullptr}});
    }
    if (!q.ok()) return galat_db(q.galat());
  }
  // Used materials come first, and within both groups those with a stored analysis. The sort must
  // be stable to keep the query's code order among equals, so a used material without analysis
  // still precedes an unused one with it.
  std::stable_sort(bahan.begin(), bahan.end(), [](const json& a, const json& b) {
    const bool pa = a["dipakai"] != 0, pb = b["dipakai"] != 0;
    if (pa != pb) return pa;
    return a["analisa"].get<bool>() && !b["analisa"].get<bool>();
  });
  json alat = json::array();
  Kueri q(db, "SELECT kode, nama, harga FROM harga WHERE proyek_id = ?1 AND jenis = 'C' AND lower(satuan) = 'jam' ORDER BY kode COLLATE KODE");
  q.ikat(1, *pid);
  while (q.baris()) alat.push_back({{"harga", angka_json(q.angka(2))}, {"kode", q.teks(0)}, {"nama", q.teks(1)}});
  if (!q.ok()) return galat_db(q.galat());
  return json{{"alat", std::move(alat)}, {"bahan", std::move(bahan)}, {"isian", daftar_isian_bahanlokasi()}};
}
DAFTARKAN_OPERASI("bahanlokasi.daftar", bahanlokasi_daftar);

// A preview that writes nothing. Inputs that cannot be merged fail the operation, but a failed
// calculation is answered normally with its message in "galat".
HasilOperasi bahanlokasi_hitung(const Db& db, const json& args) {
  auto r = baca_permintaan(args);
  if (!r) return r.galat();
  auto isian = lengkapi_isian_bahanlokasi(db, r->kode, args);
  if (!isian) return isian;
  auto h = hitung_bahanlokasi(db, r->pid, r->kode, *isian);
  if (h) return h;
  // The screen shows the inputs beside the message.
  return json{{"galat", h.pesan()}, {"kode", r->kode}, {"p", std::move(*isian)}};
}
DAFTARKAN_OPERASI("bahanlokasi.hitung", bahanlokasi_hitung);

// The price is calculated before the first write, so inputs that give no price leave both the
// stored analysis and the harga row as they were.
HasilOperasi bahanlokasi_terapkan(const Db& db, const json& args) {
  auto r = baca_permintaan(args);
  if (!r) return r.galat();
  auto isian = lengkapi_isian_bahanlokasi(db, r->kode, args);
  if (!isian) return isian;
  auto h = hitung_bahanlokasi(db, r->pid, r->kode, *isian);
  if (!h) return h;
  auto dok = baca_bahanlokasi_tersimpan(db);
  if (!dok) return dok;
  // One meta document holds the analyses of all materials, so it is read whole and only this code
  // is replaced; anything but an object is started afresh.
  json semua = dok->is_object() ? std::move(*dok) : json::object();
  semua[r->kode] = std::move(*isian);
  if (auto g = simpan_meta(db, KUNCI_META_BAHAN_LOKASI, semua)) return galat_db(*g);
  if (auto g = jalankan_sql(db,
                            "UPDATE harga SET harga = ?3, otomatis = 0, sumber = 'Analisa harga bahan di lokasi', "
                            "diubah = ?4 WHERE proyek_id = ?1 AND kode = ?2",
                            r->pid, r->kode, (*h)["harga"].get<double>(), waktu_sekarang()))
    return galat_db(*g);
  if (auto g = tandai_diubah(db, r->pid)) return galat_db(*g);
  return h;
}
DAFTARKAN_OPERASI("bahanlokasi.terapkan", bahanlokasi_terapkan);

// Forgets the stored inputs but leaves the price standing. The sumber text changes only where it
// still names the analysis, so a source set by other means since then survives. A code without
// stored inputs is no error.
HasilOperasi bahanlokasi_hapus(const Db& db, const json& args) {
  auto r = baca_permintaan(args);
  if (!r) return r.galat();
  auto dok = baca_bahanlokasi_tersimpan(db);
  if (!dok) return dok;
  if (dok->is_object()) dok->erase(r->kode);
  if (auto g = simpan_meta(db, KUNCI_META_BAHAN_LOKASI, *dok)) return galat_db(*g);
  if (auto g = jalankan_sql(db,
                            "UPDATE harga SET sumber = 'Diisi pengguna (analisa harga di lokasi dihapus)' WHERE "
                            "proyek_id = ?1 AND kode = ?2 AND sumber = 'Analisa harga bahan di lokasi'",
                            r->pid, r->kode))
    return galat_db(*g);
  if (auto g = tandai_diubah(db, r->pid)) return galat_db(*g);
  return jawab_ok();
}
DAFTARKAN_OPERASI("bahanlokasi.hapus", bahanlokasi_hapus);

}  // namespace

// Recalculates each stored analysis for printing instead of reading the price from harga.
// Materials absent from this project, rows whose sumber no longer names the analysis, and analyses
// that fail to calculate are left out silently; only a failed query ends the whole list.
HasilOperasi susun_cetak_bahanlokasi(const Db& db, std::string_view proyek_id) {
  auto dok = baca_bahanlokasi_tersimpan(db);
  if (!dok) return dok;
  json hasil = json::array();
  if (!dok->is_object()) return hasil;
  Kueri q(db, "SELECT sumber FROM harga WHERE proyek_id = ?1 AND kode = ?2");
  for (const auto& [kode, isian] : dok->items()) {
    // One query object serves all codes, so it is restarted before the next code is bound.
    q.ulang();
    q.ikat(1, proyek_id).ikat(2, kode);
    if (!q.baris()) {
      if (!q.ok()) return galat_db(q.galat());
      continue;
    }
    if (q.teks(0) != SUMBER_ANALISA) continue;
    auto h = hitung_bahanlokasi(db, proyek_id, kode, isian);
    if (h) hasil.push_back(std::move(*h));
  }
  return hasil;
}

}  // namespace inti::bm
