#include "jadwal/tenaga.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "berkas/proyek_op.h"
#include "jadwal/jadwal_op.h"
#include "jadwal/pengaturan.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

// One labour component of an analysis, with what every item using it shares.
struct KomponenTenaga {
  std::string kode, nama, satuan, kunci;
  double koef = 0;
  bool per_jam = false;
  std::optional<GalatDb> galat;  // reported only when an item uses it
};

struct BarisTenaga {
  std::optional<int64_t> mulai, durasi;
  double volume = 0;
  const KomponenTenaga* komponen = nullptr;
  std::string item;
};

struct JenisTenaga {
  std::string kunci, nama, satuan;
  double oh = 0;
  std::vector<double> oh_minggu;
};

GalatDb galat_jenis(const char* kolom) { return GalatDb{std::string("jenis nilai kolom ") + kolom + " tidak sesuai"}; }

bool kolom_angka(const Kueri& q, int k) { return q.jenis(k) == SQLITE_INTEGER || q.jenis(k) == SQLITE_FLOAT; }

// Columns: analysis code, component code, name, unit, coefficient.
KomponenTenaga baca_komponen_tenaga(const Kueri& q) {
  KomponenTenaga k;
  if (!kolom_angka(q, 4)) k.galat = galat_jenis("koef");
  for (int c : {1, 2, 3})
    if (!k.galat && q.jenis(c) != SQLITE_TEXT) k.galat = galat_jenis("teks");
  k.kode = q.teks(1);
  k.nama = q.teks(2);
  k.satuan = q.teks(3);
  k.koef = q.angka(4);
  k.kunci = k.kode + "|" + huruf_kecil(potong_spasi(k.nama));
  k.per_jam = tenaga_per_jam(k.satuan);
  return k;
}

// Every analysis's labour components in their order, read once rather than
// once per item that uses the analysis.
Hasil<std::unordered_map<std::string, std::vector<KomponenTenaga>>> baca_komponen_analisa(const Db& db,
                                                                                           std::string_view pid) {
  Kueri q(db,
          "SELECT k.ahsp_kode, k.kode, coalesce(k.nama_alt, h.nama), h.satuan, k.koef FROM ahsp_komp k "
          "JOIN harga h ON h.proyek_id = k.proyek_id AND h.kode = k.kode "
          "WHERE k.proyek_id = ?1 AND h.jenis = 'A' ORDER BY k.ahsp_kode, k.urut");
  q.ikat(1, pid);
  std::unordered_map<std::string, std::vector<KomponenTenaga>> hasil;
  while (q.baris()) hasil[q.teks(0)].push_back(baca_komponen_tenaga(q));
  if (!q.ok()) return galat_db(q.galat());
  return hasil;
}

// One row per item and labour component, items in schedule order.
Hasil<std::vector<BarisTenaga>> baca_baris_tenaga(const Db& db, std::string_view pid,
                                                  const std::unordered_map<std::string, std::vector<KomponenTenaga>>& komponen) {
  Kueri q(db,
          "SELECT i.mulai, i.durasi, i.volume, i.ahsp_kode, i.id FROM item i JOIN bagian b ON b.id = i.bagian_id "
          "WHERE i.proyek_id = ?1 AND i.hs_manual IS NULL AND i.ahsp_kode IS NOT NULL ORDER BY b.urut, i.urut");
  q.ikat(1, pid);
  std::vector<BarisTenaga> baris;
  while (q.baris()) {
    auto it = komponen.find(q.teks(3));
    if (it == komponen.end()) continue;
    for (int k : {0, 1})
      if (q.jenis(k) != SQLITE_NULL && q.jenis(k) != SQLITE_INTEGER) return galat_db(galat_jenis(k ? "durasi" : "mulai"));
    if (!kolom_angka(q, 2)) return galat_db(galat_jenis("volume"));
    for (const KomponenTenaga& k : it->second) {
      if (k.galat) return galat_db(*k.galat);
      baris.push_back({q.bulat_opt(0), q.bulat_opt(1), q.angka(2), &k, q.teks(4)});
    }
  }
  if (!q.ok()) return galat_db(q.galat());
  return baris;
}

bool terjadwal(const BarisTenaga& b) { return b.mulai && b.durasi && *b.mulai > 0 && *b.durasi > 0; }

// The weeks the labour spans: the contract's, or further where an item ends later.
Hasil<size_t> minggu_tenaga(const std::vector<BarisTenaga>& baris, int64_t minggu) {
  for (const BarisTenaga& b : baris)
    if (terjadwal(b)) minggu = std::max(minggu, kurang_jenuh(tambah_jenuh(*b.mulai, *b.durasi), 1));
  minggu = std::max<int64_t>(minggu, 0);
  if (auto g = galat_minggu_jadwal(minggu)) return gagal(*g);
  return static_cast<size_t>(minggu);
}

// Every trade's man-days spread evenly over the weeks of its items, trades in
// the order the rows first name them; `belum` gets the man-days of unscheduled items.
std::vector<JenisTenaga> sebar_tenaga(const std::vector<BarisTenaga>& baris, size_t N, double& belum) {
  std::unordered_map<std::string, size_t> letak;
  std::vector<JenisTenaga> jenis;
  belum = 0;
  for (const BarisTenaga& b : baris) {
    const KomponenTenaga& k = *b.komponen;
    double oh = b.volume * k.koef;
    if (k.per_jam) oh /= JAM_PER_HARI;
    if (!(oh > 0)) continue;
    auto [it, baru] = letak.try_emplace(k.kunci, jenis.size());
    if (baru) jenis.push_back({k.kunci, k.nama, k.satuan, 0, std::vector<double>(N, 0.0)});
    JenisTenaga& j = jenis[it->second];
    j.oh += oh;
    if (terjadwal(b)) {
      const double per = oh / static_cast<double>(*b.durasi);
      for (int64_t w = *b.mulai; w <= *b.mulai + *b.durasi - 1; ++w) j.oh_minggu[static_cast<size_t>(w - 1)] += per;
    } else {
      belum += oh;
    }
  }
  return jenis;
}

// Persons per day of one trade in each week, added into `total`.
std::vector<double> orang_per_hari(const JenisTenaga& j, double hk, std::vector<double>& total) {
  std::vector<double> orang(j.oh_minggu.size(), 0.0);
  for (size_t w = 0; w < orang.size(); ++w) {
    const double x = j.oh_minggu[w] / hk;
    orang[w] = x > EPS_JADWAL ? std::ceil(x - EPS_JADWAL) : 0;
    total[w] += orang[w];
  }
  return orang;
}

// The highest total of persons per day and its week (1-based; 0 when none).
std::pair<double, int64_t> puncak_total(const std::vector<double>& total) {
  double puncak = 0;
  int64_t minggu_puncak = 0;
  for (size_t w = 0; w < total.size(); ++w)
    if (total[w] > puncak) {
      puncak = total[w];
      minggu_puncak = static_cast<int64_t>(w) + 1;
    }
  return {puncak, minggu_puncak};
}

Hasil<int64_t> baca_waktu_kontrak(const Db& db, std::string_view pid) {
  Kueri q(db, "SELECT waktu_minggu FROM proyek WHERE id = ?1");
  q.ikat(1, pid);
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"proyek tidak ditemukan"} : q.galat());
  return q.jenis(0) == SQLITE_INTEGER ? q.bulat(0) : int64_t{0};
}

}  // namespace

struct BebanTenaga {
  double hk = 0;
  int64_t minggu_kontrak = 0;
  std::unordered_map<std::string, std::vector<KomponenTenaga>> komponen;  // what the rows point at
  std::vector<BarisTenaga> baris;
  std::vector<size_t> letak;  // per row, its item's position in the caller's order (npos: none)
};

Hasil<std::shared_ptr<BebanTenaga>> baca_beban_tenaga(const Db& db, std::string_view pid,
                                                      const std::vector<std::string>& item) {
  if (auto k = muat_proyek(db, pid); !k) return k.galat();
  auto b = std::make_shared<BebanTenaga>();
  auto hk = baca_hari_kerja(db);
  if (!hk) return hk.galat();
  b->hk = *hk;
  auto kontrak = baca_waktu_kontrak(db, pid);
  if (!kontrak) return kontrak.galat();
  b->minggu_kontrak = *kontrak;
  auto komponen = baca_komponen_analisa(db, pid);
  if (!komponen) return komponen.galat();
  b->komponen = std::move(*komponen);
  auto baris = baca_baris_tenaga(db, pid, b->komponen);
  if (!baris) return baris.galat();
  b->baris = std::move(*baris);
  std::unordered_map<std::string_view, size_t> posisi;
  for (size_t i = 0; i < item.size(); ++i) posisi.emplace(item[i], i);
  for (const BarisTenaga& r : b->baris) {
    auto it = posisi.find(r.item);
    b->letak.push_back(it == posisi.end() ? std::string::npos : it->second);
  }
  return b;
}

Hasil<double> puncak_beban_tenaga(BebanTenaga& b, const std::vector<std::pair<int64_t, int64_t>>& minggu) {
  for (size_t i = 0; i < b.baris.size(); ++i)
    if (b.letak[i] != std::string::npos) {
      const auto [m, w] = minggu[b.letak[i]];
      b.baris[i].mulai = m;
      b.baris[i].durasi = w;
    }
  auto N = minggu_tenaga(b.baris, b.minggu_kontrak);
  if (!N) return N.galat();
  double belum = 0;
  std::vector<double> total(*N, 0.0);
  for (const JenisTenaga& j : sebar_tenaga(b.baris, *N, belum)) orang_per_hari(j, b.hk, total);
  // As read back from the answer, where a peak that is not finite is null.
  return angka_json(angka_json(puncak_total(total).first));
}

HasilOperasi hitung_tenaga_mingguan(const Db& db, std::string_view pid) {
  if (auto k = muat_proyek(db, pid); !k) return k.galat();
  auto hk = baca_hari_kerja(db);
  if (!hk) return hk.galat();
  auto kontrak = baca_waktu_kontrak(db, pid);
  if (!kontrak) return kontrak.galat();
  auto komponen = baca_komponen_analisa(db, pid);
  if (!komponen) return komponen.galat();
  auto baris_h = baca_baris_tenaga(db, pid, *komponen);
  if (!baris_h) return baris_h.galat();
  const std::vector<BarisTenaga>& baris = *baris_h;
  auto N_h = minggu_tenaga(baris, *kontrak);
  if (!N_h) return N_h.galat();
  const size_t N = *N_h;
  const int64_t minggu = static_cast<int64_t>(N);

  double belum = 0;
  std::vector<JenisTenaga> jenis = sebar_tenaga(baris, N, belum);
  std::vector<double> total(N, 0.0);
  double oh_total = 0;
  json daftar = json::array();
  for (JenisTenaga& j : jenis) {
    oh_total += j.oh;
    const std::vector<double> orang = orang_per_hari(j, *hk, total);
    const double puncak = orang.empty() ? 0 : std::max(0.0, *std::max_element(orang.begin(), orang.end()));
    daftar.push_back(json{{"kode", j.kunci.substr(0, j.kunci.find('|'))},
                          {"nama", j.nama},
                          {"satuan", j.satuan},
                          {"oh", angka_json(j.oh)},
                          {"oh_minggu", daftar_angka(j.oh_minggu)},
                          {"orang", daftar_angka(orang)},
                          {"puncak", angka_json(puncak)}});
  }
  const auto [puncak, minggu_puncak] = puncak_total(total);
  double jumlah = 0;
  for (double x : total) jumlah += x;
  auto batas = baca_batas_orang(db);
  if (!batas) return batas.galat();
  json lewat = json::array();
  if (*batas)
    for (size_t w = 0; w < N; ++w)
      if (total[w] > **batas + EPS_JADWAL) lewat.push_back(static_cast<int64_t>(w) + 1);
  auto pengaturan = baca_pengaturan_jadwal(db);
  if (!pengaturan) return pengaturan;
  json r{{"minggu", minggu},
         {"bulan", std::ceil(7.0 * static_cast<double>(minggu) / 30.0)},
         {"tenaga", std::move(daftar)},
         {"total", daftar_angka(total)},
         {"puncak", angka_json(puncak)},
         {"minggu_puncak", minggu_puncak},
         {"rata", minggu >= 1 ? angka_json(jumlah / static_cast<double>(minggu)) : json(0.0)},
         {"oh_total", angka_json(oh_total)},
         {"oh_belum_dijadwal", angka_json(belum)},
         {"oh_dijadwal", angka_json(oh_total - belum)},
         {"minggu_lewat_batas", std::move(lewat)}};
  // The settings ride along so the screen needs no second request.
  r.update(*pengaturan);
  return r;
}

HasilOperasi ringkas_tenaga(const Db& db, std::string_view pid) {
  auto t = hitung_tenaga_mingguan(db, pid);
  if (!t) return t;
  auto salin = [&](const char* k) { return t->contains(k) ? (*t)[k] : json(nullptr); };
  return json{{"minggu", salin("minggu")}, {"bulan", salin("bulan")}, {"puncak", salin("puncak")}};
}

namespace {
HasilOperasi tenaga_mingguan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  return hitung_tenaga_mingguan(db, *pid);
}
DAFTARKAN_OPERASI("tenaga.mingguan", tenaga_mingguan);
}  // namespace

}  // namespace inti
