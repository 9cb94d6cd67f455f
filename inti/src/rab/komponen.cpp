/*
 * Searches three sources of price components in a fixed order and creates new components in the
 * project's price list, optionally in the user library too. A search normalises the query into
 * words, then passes each candidate through the same filter, while a set of codes already seen
 * lets the project's row win over the user library and both win over the built-in resources.
 * Creation picks a code and writes its rows inside one transaction. A component created in both
 * places carries one code, which is what lets the search show it once.
 */
#include "rab/komponen.h"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "rab/analisa.h"
#include "pustaka/harga_acuan.h"
#include "dasar/normal.h"
#include "sesi/operasi.h"
#include "berkas/proyek_op.h"
#include "pustaka/pustaka.h"
#include "pustaka/pustaka_pengguna.h"

namespace inti {

namespace {

// Used only when the caller gives no number; an explicit 0 stays 0.
constexpr uint64_t BATAS_BAWAAN = 50;

// Expects text that is already normalised, since the words are compared as they are. A blank query
// gives an empty list, which komponen_cocok takes as matching everything.
std::vector<std::string> pecah_kueri(const std::string& q) {
  std::vector<std::string> kata;
  PemecahKata p(q);
  while (auto k = p.berikutnya())
    if (!k->empty()) kata.emplace_back(*k);
  return kata;
}

// The library's resources some analysis uses: a resource no analysis uses
// (a variant no served table prints, a code left by an excluded analysis)
// has nothing behind its name and often no price, so it is not offered.
std::vector<bool> sd_dipakai_analisa(const Pustaka& p) {
  // The flags run parallel to `p.sd`, so komponen_cari can test them with the same index. A
  // component pointing past the end of the list is ignored.
  std::vector<bool> dipakai(p.sd.size(), false);
  for (const AhspPustaka& a : p.ahsp)
    for (const KomponenAhsp& k : a.komponen)
      if (k.sd < dipakai.size()) dipakai[k.sd] = true;
  return dipakai;
}

// A limit as a count: truncated toward zero, negative or not a number 0, capped at the largest count.
uint64_t batas_hasil(const json& args) {
  auto b = ambil_angka(args, "batas");
  if (!b) return BATAS_BAWAAN;
  // Written as a negation so that a NaN, which fails every comparison, also ends up as 0.
  if (!(*b > 0)) return 0;
  // The literal is 2^64, the first double too large for the cast below, which would be undefined
  // for it.
  if (*b >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(std::trunc(*b));
}

json entri(const KomponenHarga& k, std::string_view sumber) {
  return json{{"kode", k.kode},   {"nama", k.nama},
              {"satuan", k.satuan}, {"jenis", k.jenis},
              {"harga", angka_json(k.harga)}, {"sumber", sumber}};
}

}  // namespace

// Words may match in different places: "m.1" and "semen" together find code M.15 named Semen. "15"
// alone does not match that code, because a code is compared only from its start.
bool komponen_cocok(std::string_view jenis_saring, const std::vector<std::string>& kata, std::string_view kode,
                    std::string_view nama, std::string_view jenis) {
  if (!jenis_saring.empty() && jenis != jenis_saring) return false;
  if (kata.empty()) return true;
  const std::string kode_kecil = huruf_kecil(kode);
  std::optional<std::string> nama_normal;
  for (const auto& k : kata) {
    if (kode_kecil.starts_with(k)) continue;
    // The name is normalised at most once, and only when some word misses the code, which spares
    // the work for plain code searches.
    if (!nama_normal) nama_normal = normalkan_uraian(nama);
    if (nama_normal->find(k) == std::string::npos) return false;
  }
  return true;
}

HasilOperasi komponen_cari(const Db& db, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto kepala = muat_proyek(db, *proyek_id);
  if (!kepala) return kepala.galat();
  const std::vector<std::string> kata = pecah_kueri(normalkan_uraian(ambil_teks(args, "q").value_or("")));
  const std::string jenis = ambil_teks(args, "jenis").value_or("");
  const uint64_t batas = batas_hasil(args);

  std::unordered_set<std::string> terlihat;
  json hasil = json::array();
  {
    Kueri q(db, "SELECT kode, nama, satuan, jenis, harga, kustom FROM harga WHERE proyek_id = ?1 ORDER BY jenis, kode COLLATE KODE");
    q.ikat(1, kepala->id);
    while (q.baris()) {
      auto k = baca_baris_harga_kustom(q);
      if (!k) return k.galat();
      // Recorded before the filter, so a project row that does not match still hides the library
      // entry with the same code.
      terlihat.insert(k->kode);
      if (komponen_cocok(jenis, kata, k->kode, k->nama, k->jenis))
        hasil.push_back(entri(*k, k->kustom == 1 ? "sendiri" : "proyek"));
    }
    if (!q.ok()) return galat_db(q.galat());
  }
  {
    Kueri q(db, "SELECT kode, nama, satuan, jenis, harga FROM " + awalan_pengguna(db) + "komponen_pt ORDER BY kode COLLATE KODE");
    while (q.baris()) {
      auto k = baca_baris_harga(q);
      if (!k) return k.galat();
      // A failed insert means the project already has this code. New codes are added here too,
      // which keeps the built-in resources below from repeating them.
      if (!terlihat.insert(k->kode).second) continue;
      if (komponen_cocok(jenis, kata, k->kode, k->nama, k->jenis)) hasil.push_back(entri(*k, "perusahaan"));
    }
    if (!q.ok()) return galat_db(q.galat());
  }
  if (const Pustaka* p = pustaka_sektor(kepala->sektor)) {
    const std::vector<bool> dipakai = sd_dipakai_analisa(*p);
    for (std::size_t i = 0; i < p->sd.size(); ++i) {
      const SumberDaya& sd = p->sd[i];
      if (!dipakai[i] || terlihat.count(sd.kode) || !komponen_cocok(jenis, kata, sd.kode, sd.nama, sd.jenis)) continue;
      // The reference price is looked up only for resources that passed the filter. One without a
      // reference is still listed, at price 0.
      auto usul = harga_acuan_lokasi(*kepala, sd.kode, sd.nama, sd.satuan);
      hasil.push_back(entri({sd.kode, sd.nama, sd.satuan, sd.jenis, usul ? usul->harga : 0.0, 0}, "pupr"));
    }
  }

  // Counted before the cut, so the caller can tell that more exists: 120 hits with a limit of 50
  // return 50 entries and `jumlah` 120.
  const std::size_t jumlah = hasil.size();
  // The comparison also keeps the cast in range, as a limit beyond the list size never reaches it.
  if (jumlah >= batas) hasil.erase(hasil.begin() + static_cast<std::ptrdiff_t>(batas), hasil.end());
  return json{{"hasil", std::move(hasil)}, {"jumlah", jumlah}};
}

HasilOperasi komponen_buat(const Db& db, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto kepala = muat_proyek(db, *proyek_id);
  if (!kepala) return kepala.galat();
  auto nama = wajib_teks(args, "nama", "Nama komponen");
  if (!nama) return nama.galat();
  auto satuan = wajib_teks(args, "satuan", "Satuan");
  if (!satuan) return satuan.galat();
  const std::string jenis = ambil_teks(args, "jenis").value_or("B");
  if (jenis != "A" && jenis != "B" && jenis != "C") return gagal("Jenis komponen harus Upah, Bahan, atau Alat.");
  // A missing price is stored as 0 rather than refused.
  const double harga = ambil_angka(args, "harga").value_or(0.0);
  if (harga < 0) return gagal("Harga tidak boleh negatif.");
  // Only a JSON true counts; 1 or "true" leaves the component in the project alone.
  const bool ke_pustaka = ambil_nilai(args, "ke_pustaka") == json(true);

  const std::string waktu = waktu_sekarang();
  // The code is chosen in the same transaction that inserts it, and the library row and project
  // row belong to one unit of work.
  return dalam_tx(db, [&]() -> HasilOperasi {
    Hasil<std::string> kode = std::string();
    if (ke_pustaka) {
      kode = buat_kode_komponen_pustaka(db, kepala->id);
      if (!kode) return kode.galat();
      if (auto g = jalankan_sql(db,
                                "INSERT INTO " + awalan_pengguna(db) +
                                    "komponen_pt(kode, nama, satuan, jenis, harga, dibuat, diubah) "
                                    "VALUES (?1,?2,?3,?4,?5,?6,?6)",
                                *kode, *nama, *satuan, jenis, harga, waktu))
        return galat_db(*g);
    } else {
      // Only this project's codes are consulted here, so two projects may hold different
      // components under one code.
      kode = buat_kode_baru(db, "KP.", "SELECT kode FROM harga WHERE proyek_id = ?1", kepala->id);
      if (!kode) return kode.galat();
    }
    // Both branches end here, so a library component also gets its project row. `kustom` 1 makes
    // komponen_cari label it "sendiri".
    if (auto g = jalankan_sql(db,
                              "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, "
                              "diubah, kustom) VALUES (?1,?2,?3,?4,?5,?6,0,'Diisi pengguna',?7,1)",
                              kepala->id, *kode, *nama, *satuan, jenis, harga, waktu))
      return galat_db(*g);
    if (auto g = tandai_diubah(db, kepala->id)) return galat_db(*g);
    return json{{"kode", *kode}};
  });
}

namespace {
DAFTARKAN_OPERASI("komponen.cari", komponen_cari);
DAFTARKAN_OPERASI("komponen.buat", komponen_buat);
}  // namespace

}  // namespace inti
