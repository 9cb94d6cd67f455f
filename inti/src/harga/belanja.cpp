// The purchasing settings and row choices, and the two writes that change them.
#include "harga/belanja.h"

#include "sesi/operasi.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

struct KunciAtur {
  const char* kunci;
  double AturBelanja::*isian;
  const char* label;
  double maks;  // largest value a user may set
};

constexpr KunciAtur KUNCI_ATUR[] = {
    {"rit", &AturBelanja::rit, "Isi 1 rit", 40},        {"sak", &AturBelanja::sak, "Berat 1 sak semen", 50},
    {"lk", &AturBelanja::lk, "Panjang kayu", 12},       {"cat", &AturBelanja::cat, "Kemasan cat", 25},
    {"lb", &AturBelanja::lb, "Panjang besi", 12},       {"lp", &AturBelanja::lp, "Panjang pipa", 6},
};

constexpr double SAK_KECIL = 40;
constexpr double SAK_BESAR = 50;
constexpr double SUSUT_MAKS = 100;
constexpr double DIAMETER_MIN = 6;
constexpr double DIAMETER_MAKS = 40;

// Stores one meta value and marks the project changed, both or neither.
HasilOperasi simpan_dan_tandai(const Db& db, std::string_view kunci, const json& nilai, const std::string& pid) {
  return dalam_tx(db, [&]() -> HasilOperasi {
    if (auto g = simpan_meta(db, kunci, nilai)) return galat_db(*g);
    if (auto g = tandai_diubah(db, pid)) return galat_db(*g);
    return jawab_ok();
  });
}

HasilOperasi belanja_atur(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto atur = muat_atur_belanja(db);
  if (!atur) return atur.galat();
  json o = tulis_atur_belanja(*atur);
  for (const auto& k : KUNCI_ATUR) {
    if (!args.is_object() || !args.contains(k.kunci)) continue;
    auto x = ambil_angka(args, k.kunci);
    if (!x) return gagal(std::string(k.label) + " harus angka.");
    if (!(*x > 0) || *x > k.maks)
      return gagal(std::string(k.label) + " harus lebih dari 0 dan paling besar " + format_jumlah(k.maks) + ".");
    if (k.isian == &AturBelanja::sak && *x != SAK_BESAR && *x != SAK_KECIL)
      return gagal("Berat 1 sak semen: 40 atau 50 kg.");
    o[k.kunci] = *x;
  }
  return simpan_dan_tandai(db, "belanja.atur", o, *pid);
}

HasilOperasi belanja_baris(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kunci = wajib_teks(args, "kunci", "Baris belanja");
  if (!kunci) return kunci.galat();
  auto semua = baca_meta_json(db, "belanja.baris");
  if (!semua) return semua;
  if (!semua->is_object()) *semua = json::object();
  json entri = json::object();
  if (auto it = semua->find(*kunci); it != semua->end() && it->is_object()) entri = *it;

  if (ambil_bool(args, "reset") == true)
    for (const char* k : {"o", "u", "z"}) entri.erase(k);
  if (const json& s = ambil_nilai(args, "susut"); args.contains("susut")) {
    std::optional<double> x = s.is_string() && potong_spasi(s.get_ref<const std::string&>()).empty()
                                  ? std::optional<double>(0)
                                  : nilai_angka(s);
    if (!x) return gagal("Susut harus angka.");
    if (*x < 0 || *x > SUSUT_MAKS) return gagal("Susut tambahan 0–100%.");
    entri["sf"] = *x;
  }
  if (auto p = ambil_teks(args, "pilihan")) entri["o"] = *p;
  if (auto n = ambil_teks(args, "nama")) entri["u"] = potong_spasi(*n);
  if (args.contains("isi")) {
    const double z = ambil_angka(args, "isi").value_or(0);
    if (z < 0) return gagal("Isi satuan beli tidak boleh negatif.");
    entri["z"] = z;
  }
  if (args.contains("diameter")) {
    auto d = ambil_angka(args, "diameter");
    if (!d) return gagal("Diameter harus angka.");
    if (*d < DIAMETER_MIN || *d > DIAMETER_MAKS) return gagal("Diameter besi 6–40 mm.");
    entri["dm"] = *d;
  }
  (*semua)[*kunci] = std::move(entri);
  return simpan_dan_tandai(db, "belanja.baris", *semua, *pid);
}

DAFTARKAN_OPERASI("belanja.atur", belanja_atur);
DAFTARKAN_OPERASI("belanja.baris", belanja_baris);

}  // namespace

AturBelanja baca_atur_belanja(const json& nilai) {
  AturBelanja atur;
  if (!nilai.is_object()) return atur;
  for (const auto& k : KUNCI_ATUR) {
    auto it = nilai.find(k.kunci);
    if (it == nilai.end()) continue;
    double x = angka_json(*it);
    if (x > 0) atur.*k.isian = x;
  }
  return atur;
}

json tulis_atur_belanja(const AturBelanja& atur) {
  json o = json::object();
  for (const auto& k : KUNCI_ATUR) o[k.kunci] = angka_json(atur.*k.isian);
  return o;
}

HasilOperasi baca_meta_json(const Db& db, std::string_view kunci) {
  Kueri q(db, "SELECT v FROM meta WHERE k = ?1");
  q.ikat(1, kunci);
  json nilai = json::object();
  if (q.baris() && !q.null(0)) {
    auto v = urai_json_terbatas(q.teks(0), KEDALAMAN_MAKS_SIMPANAN);
    if (v) nilai = std::move(*v);
  }
  if (!q.ok()) return galat_db(q.galat());
  return nilai;
}

Hasil<AturBelanja> muat_atur_belanja(const Db& db) {
  auto v = baca_meta_json(db, "belanja.atur");
  if (!v) return v.galat();
  return baca_atur_belanja(*v);
}

}  // namespace inti
