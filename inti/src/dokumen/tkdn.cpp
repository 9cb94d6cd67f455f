#include "dokumen/tkdn.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "berkas/proyek_op.h"
#include "jadwal/kebutuhan.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr std::string_view SUMBER_TENAGA_ANGGAPAN = "Tenaga kerja Indonesia (anggapan)";
constexpr double PERSEN_TENAGA_ANGGAPAN = 100;
constexpr std::string_view PESAN_PERSEN = "Persen TKDN 0–100.";
constexpr std::string_view SQL_SIMPAN =
    "INSERT INTO tkdn(proyek_id, kunci, persen, sumber) VALUES (?1,?2,?3,?4) "
    "ON CONFLICT(proyek_id, kunci) DO UPDATE SET persen = excluded.persen, sumber = excluded.sumber";

struct IsianTkdn {
  double persen = 0;
  std::string sumber;
};

struct KelompokTkdn {
  double nilai = 0;
  double kdn = 0;
  uint64_t jumlah = 0;
  uint64_t belum = 0;
};
using PetaKelompokTkdn = std::map<std::string, KelompokTkdn>;

void catat(PetaKelompokTkdn& peta, const std::string& kelompok, double nilai, const std::optional<double>& persen) {
  KelompokTkdn& k = peta[kelompok];
  k.nilai += nilai;
  k.kdn += persen.value_or(0) * nilai / 100;
  k.jumlah += 1;
  if (!persen) k.belum += 1;
}

json persen_atau_null(const std::optional<double>& p) { return p ? angka_json(*p) : json(nullptr); }

double bagi_persen(double a, double b) { return b > 0 ? a / b * 100 : 0; }

json ringkasan_kelompok_tkdn(const PetaKelompokTkdn& peta, const std::string& nama) {
  KelompokTkdn k;
  if (auto it = peta.find(nama); it != peta.end()) k = it->second;
  return json{{"nilai", angka_json(k.nilai)},
              {"kdn", angka_json(k.kdn)},
              {"persen", angka_json(bagi_persen(k.kdn, k.nilai))},
              {"jumlah", k.jumlah},
              {"belum", k.belum}};
}

struct JumlahTkdn {
  double nilai = 0;
  double kdn = 0;
  uint64_t belum = 0;
};

JumlahTkdn jumlahkan_kelompok_tkdn(const PetaKelompokTkdn& peta) {
  JumlahTkdn j;
  for (const auto& [_, k] : peta) {
    j.nilai += k.nilai;
    j.kdn += k.kdn;
    j.belum += k.belum;
  }
  return j;
}

double nilai_terisi_tkdn(const json& komponen, const json& bebas) {
  double n = 0;
  for (const json* daftar : {&komponen, &bebas})
    for (const json& r : *daftar)
      if (r.is_object() && ambil_nilai(r, "persen").is_number()) n += angka_json(ambil_nilai(r, "nilai"));
  return n;
}

Hasil<std::unordered_map<std::string, IsianTkdn>> baca_isian_tkdn(const Db& db, std::string_view pid) {
  Kueri q(db, "SELECT kunci, persen, sumber FROM tkdn WHERE proyek_id = ?1");
  q.ikat(1, pid);
  std::unordered_map<std::string, IsianTkdn> peta;
  while (q.baris()) peta[q.teks(0)] = {q.angka(1), q.teks(2)};
  if (!q.ok()) return galat_db(q.galat());
  return peta;
}

double angka_atau_nol(const json& v) { return v.is_number() ? v.get<double>() : 0; }

}  // namespace

HasilOperasi tkdn_daftar(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kepala = muat_proyek(db, *pid);
  if (!kepala) return kepala.galat();
  const double faktor = kepala->oh / 100 + 1;
  auto kebutuhan = hitung_kebutuhan(db, json{{"proyek_id", *pid}});
  if (!kebutuhan) return kebutuhan;
  auto isian = baca_isian_tkdn(db, *pid);
  if (!isian) return isian.galat();

  PetaKelompokTkdn kelompok;
  json komponen = json::array();
  for (const json& r : ambil_nilai(*kebutuhan, "komponen")) {
    const std::string kode = ambil_teks(r, "kode").value_or("");
    const std::string jenis = ambil_teks(r, "jenis").value_or("B");
    const double nilai = angka_atau_nol(ambil_nilai(r, "nilai")) * faktor;
    std::optional<double> persen;
    std::string sumber;
    bool bawaan = false;
    if (auto it = isian->find(kode); it != isian->end()) {
      persen = it->second.persen;
      sumber = it->second.sumber;
    } else if (jenis == "A") {
      persen = PERSEN_TENAGA_ANGGAPAN;
      sumber = SUMBER_TENAGA_ANGGAPAN;
      bawaan = true;
    }
    catat(kelompok, jenis == "A" ? "upah" : jenis == "C" ? "alat" : "bahan", nilai, persen);
    komponen.push_back({{"kunci", kode},
                        {"kode", kode},
                        {"nama", ambil_nilai(r, "nama")},
                        {"satuan", ambil_nilai(r, "satuan")},
                        {"jenis", jenis},
                        {"jumlah", ambil_nilai(r, "jumlah")},
                        {"nilai", angka_json(nilai)},
                        {"persen", persen_atau_null(persen)},
                        {"sumber", sumber},
                        {"bawaan", bawaan}});
  }

  auto rab_h = hitung_rab_bersama(db, *pid);
  if (!rab_h) return rab_h.galat();
  const json& rab = **rab_h;
  json bebas = json::array();
  for (const json& b : ambil_nilai(rab, "bagian")) {
    for (const json& it : ambil_nilai(b, "item")) {
      if (!ambil_nilai(it, "kode").is_null()) continue;
      const std::string id = ambil_teks(it, "id").value_or("");
      const std::string kunci = "item:" + id;
      const double nilai = angka_atau_nol(ambil_nilai(it, "jumlah"));
      std::optional<double> persen;
      std::string sumber;
      if (auto f = isian->find(kunci); f != isian->end()) {
        persen = f->second.persen;
        sumber = f->second.sumber;
      }
      catat(kelompok, "bebas", nilai, persen);
      bebas.push_back({{"kunci", kunci},
                       {"item_id", id},
                       {"no", ambil_nilai(it, "no")},
                       {"nama", ambil_nilai(it, "uraian")},
                       {"satuan", ambil_nilai(it, "satuan")},
                       {"bagian", ambil_nilai(b, "nama")},
                       {"nilai", angka_json(nilai)},
                       {"persen", persen_atau_null(persen)},
                       {"sumber", sumber},
                       {"smkk", ambil_nilai(b, "smkk")}});
    }
  }

  const JumlahTkdn j = jumlahkan_kelompok_tkdn(kelompok);
  const double terisi = nilai_terisi_tkdn(komponen, bebas);
  return json{{"komponen", std::move(komponen)},
              {"bebas", std::move(bebas)},
              {"upah", ringkasan_kelompok_tkdn(kelompok, "upah")},
              {"bahan", ringkasan_kelompok_tkdn(kelompok, "bahan")},
              {"alat", ringkasan_kelompok_tkdn(kelompok, "alat")},
              {"item_bebas", ringkasan_kelompok_tkdn(kelompok, "bebas")},
              {"nilai", angka_json(j.nilai)},
              {"kdn", angka_json(j.kdn)},
              {"persen", angka_json(bagi_persen(j.kdn, j.nilai))},
              {"belum", j.belum},
              {"isian", static_cast<uint64_t>(isian->size())},
              {"persen_terisi", angka_json(bagi_persen(j.kdn, terisi))},
              {"porsi_terisi", angka_json(bagi_persen(terisi, j.nilai))},
              {"sub_rab", ambil_nilai(rab, "sub")}};
}

namespace {

// A percentage from 0 to 100; out of range or no number is refused.
Hasil<double> baca_persen(const json& v) {
  auto p = nilai_angka(v);
  if (!p || !(*p >= 0 && *p <= 100)) return gagal(std::string(PESAN_PERSEN));
  return *p;
}

bool kosong(const json& v) {
  return v.is_null() || (v.is_string() && potong_spasi(v.get_ref<const std::string&>()).empty());
}

HasilOperasi tkdn_atur(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kunci = wajib_teks(args, "kunci", "Komponen");
  if (!kunci) return kunci.galat();
  const json& v = ambil_nilai(args, "persen");
  if (kosong(v)) {
    if (auto g = jalankan_sql(db, "DELETE FROM tkdn WHERE proyek_id = ?1 AND kunci = ?2", *pid, *kunci))
      return galat_db(*g);
  } else {
    auto persen = baca_persen(v);
    if (!persen) return persen.galat();
    std::string sumber;
    if (auto s = ambil_teks(args, "sumber")) {
      sumber = potong_spasi(*s);
    } else {
      Kueri q(db, "SELECT sumber FROM tkdn WHERE proyek_id = ?1 AND kunci = ?2");
      q.ikat(1, *pid).ikat(2, *kunci);
      if (q.baris()) sumber = q.teks(0);
      if (!q.ok()) return galat_db(q.galat());
    }
    if (auto g = jalankan_sql(db, SQL_SIMPAN, *pid, *kunci, *persen, sumber)) return galat_db(*g);
  }
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return jawab_ok();
}
DAFTARKAN_OPERASI("tkdn.atur", tkdn_atur);

HasilOperasi tkdn_massal(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto jenis = wajib_teks(args, "jenis", "Jenis");
  if (!jenis) return jenis.galat();
  auto persen = baca_persen(ambil_nilai(args, "persen"));
  if (!persen) return persen.galat();
  const std::string sumber = potong_spasi(ambil_teks(args, "sumber").value_or(""));
  auto daftar = tkdn_daftar(db, args);
  if (!daftar) return daftar;
  const bool bebas = *jenis == "bebas";
  const json& baris = ambil_nilai(*daftar, bebas ? "bebas" : "komponen");
  return dalam_tx(db, [&]() -> HasilOperasi {
    int64_t diisi = 0;
    for (const json& r : baris) {
      if (!bebas && ambil_nilai(r, "jenis") != json(*jenis)) continue;
      if (!ambil_nilai(r, "persen").is_null() && ambil_nilai(r, "bawaan") != json(true)) continue;
      if (auto g = jalankan_sql(db, SQL_SIMPAN, *pid, ambil_teks(r, "kunci").value_or(""), *persen, sumber))
        return galat_db(*g);
      ++diisi;
    }
    if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
    return json{{"diisi", diisi}};
  });
}
DAFTARKAN_OPERASI("tkdn.massal", tkdn_massal);

DAFTARKAN_OPERASI("tkdn.daftar", tkdn_daftar);

}  // namespace

}  // namespace inti
