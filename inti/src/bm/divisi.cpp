#include "bm/divisi.h"

#include <algorithm>
#include <charconv>
#include <compare>
#include <map>
#include <set>
#include <vector>

#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti::bm {

namespace {

// Sections without a division go after all ten divisions.
constexpr uint64_t KUNCI_TANPA_DIVISI = 99;
constexpr std::string_view AWALAN_DIVISI = "divisi";

// The names of the ten divisions of the general road specification.
constexpr std::string_view NAMA_DIVISI[] = {
    "Umum",
    "Drainase",
    "Pekerjaan Tanah dan Geosintetik",
    "Pekerjaan Preventif",
    "Perkerasan Berbutir dan Perkerasan Beton Semen",
    "Perkerasan Aspal",
    "Struktur",
    "Rehabilitasi Jembatan",
    "Pekerjaan Harian dan Pekerjaan Lain-lain",
    "Pemeliharaan Kinerja Jalan dan Jembatan",
};

bool divisi_sah(uint64_t n) { return n >= DIVISI_PERTAMA && n <= DIVISI_TERAKHIR; }

// Digits only, within 64 bits; anything else is none.
std::optional<uint64_t> baca_digit(std::string_view s) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  uint64_t n = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return n;
}

}  // namespace

std::optional<uint64_t> nomor_divisi_item(std::string_view kode) {
  const std::size_t titik = kode.find('.');
  if (titik == std::string_view::npos) return std::nullopt;
  std::string depan = potong_spasi(kode.substr(0, titik));
  std::string_view angka = depan;
  if (angka.starts_with('+')) angka.remove_prefix(1);
  auto n = baca_digit(angka);
  if (!n || !divisi_sah(*n)) return std::nullopt;
  return n;
}

std::optional<uint64_t> nomor_divisi_bagian(std::string_view nama) {
  const std::string kecil = huruf_kecil(potong_spasi(nama));
  if (!std::string_view(kecil).starts_with(AWALAN_DIVISI)) return std::nullopt;
  const std::string sisa = potong_spasi(std::string_view(kecil).substr(AWALAN_DIVISI.size()));
  const auto akhir = std::find_if(sisa.begin(), sisa.end(), [](char c) { return c < '0' || c > '9'; });
  auto n = baca_digit(std::string_view(sisa.data(), static_cast<std::size_t>(akhir - sisa.begin())));
  if (!n || !divisi_sah(*n)) return std::nullopt;
  return n;
}

std::string nama_bagian_divisi(uint64_t nomor) {
  return "Divisi " + std::to_string(nomor) + " – " + std::string(NAMA_DIVISI[nomor - DIVISI_PERTAMA]);
}

Hasil<int64_t> hitung_item_bagian(const Db& db, std::string_view bagian_id) {
  Kueri q(db, "SELECT count(*) FROM item WHERE bagian_id = ?1");
  q.ikat(1, bagian_id);
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0);
}

HasilOperasi rab_periksa_divisi(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto smkk = cari_bagian_smkk(db);
  if (!smkk) return smkk.galat();
  Kueri q(db,
          "SELECT i.id, coalesce(i.ahsp_kode, ''), i.uraian, b.id, b.nama FROM item i JOIN bagian b ON b.id = "
          "i.bagian_id WHERE i.proyek_id = ?1 ORDER BY b.urut, i.urut");
  q.ikat(1, *pid);
  json salah = json::array();
  int64_t diperiksa = 0, tanpa_nomor = 0;
  while (q.baris()) {
    if (*smkk && q.teks(3) == **smkk) continue;
    const std::string kode = q.teks(1);
    auto d = nomor_divisi_item(kode);
    if (!d) {
      ++tanpa_nomor;
      continue;
    }
    ++diperiksa;
    const std::string nama_bagian = q.teks(4);
    auto db_bagian = nomor_divisi_bagian(nama_bagian);
    if (db_bagian == d) continue;
    salah.push_back(json{{"item_id", q.teks(0)},
                         {"kode", kode},
                         {"uraian", q.teks(2)},
                         {"bagian", nama_bagian},
                         {"divisi_bagian", db_bagian ? json(*db_bagian) : json(nullptr)},
                         {"divisi", *d},
                         {"seharusnya", nama_bagian_divisi(*d)}});
  }
  if (!q.ok()) return galat_db(q.galat());
  return json{{"salah", std::move(salah)}, {"diperiksa", diperiksa}, {"tanpa_nomor", tanpa_nomor}};
}

namespace {

struct BagianUrut {
  std::string id;
  uint64_t kunci = KUNCI_TANPA_DIVISI;
  double urut = 0;
};

// The first section of each division, in `urut` order, receives its items.
Hasil<std::map<uint64_t, std::string>> peta_bagian_divisi(const Db& db, std::string_view pid) {
  Kueri q(db, "SELECT id, nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut");
  q.ikat(1, pid);
  std::map<uint64_t, std::string> peta;
  while (q.baris())
    if (auto d = nomor_divisi_bagian(q.teks(1))) peta.emplace(*d, q.teks(0));
  if (!q.ok()) return galat_db(q.galat());
  return peta;
}

// Division sections first, in division order; the rest after them, each
// group keeping its previous order.
HasilKosong urutkan_bagian(const Db& db, std::string_view pid) {
  std::vector<BagianUrut> bagian;
  {
    Kueri q(db, "SELECT id, nama, urut FROM bagian WHERE proyek_id = ?1 ORDER BY urut");
    q.ikat(1, pid);
    while (q.baris())
      bagian.push_back(BagianUrut{q.teks(0), nomor_divisi_bagian(q.teks(1)).value_or(KUNCI_TANPA_DIVISI), q.angka(2)});
    if (!q.ok()) return galat_db(q.galat());
  }
  std::stable_sort(bagian.begin(), bagian.end(), [](const BagianUrut& a, const BagianUrut& b) {
    if (a.kunci != b.kunci) return a.kunci < b.kunci;
    return std::is_lt(std::strong_order(a.urut, b.urut));
  });
  int64_t nomor = 0;
  for (const auto& b : bagian)
    if (auto g = jalankan_sql(db, "UPDATE bagian SET urut = ?2 WHERE id = ?1", b.id, ++nomor)) return galat_db(*g);
  return berhasil();
}

Hasil<std::string> bagian_lama(const Db& db, std::string_view item_id) {
  Kueri q(db, "SELECT bagian_id FROM item WHERE id = ?1");
  q.ikat(1, item_id);
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"item tidak ditemukan"} : q.galat());
  return q.teks(0);
}

// Moves one misplaced item to the end of its division's section, adding the
// section when the project has none yet.
HasilKosong pindahkan_item(const Db& db, std::string_view pid, const json& entri,
                           std::map<uint64_t, std::string>& peta, std::vector<std::string>& lama) {
  const uint64_t d = entri["divisi"].get<uint64_t>();
  const std::string item_id = entri["item_id"].get<std::string>();
  auto it = peta.find(d);
  if (it == peta.end()) {
    auto baru = tambah_bagian(db, pid, nama_bagian_divisi(d));
    if (!baru) return baru.galat();
    it = peta.emplace(d, std::move(*baru)).first;
  }
  auto asal = bagian_lama(db, item_id);
  if (!asal) return asal.galat();
  if (std::find(lama.begin(), lama.end(), *asal) == lama.end()) lama.push_back(*asal);
  auto urut = hitung_urut_berikut(db, KUERI_URUT_ITEM, it->second);
  if (!urut) return urut.galat();
  if (auto g = jalankan_sql(db, "UPDATE item SET bagian_id = ?2, urut = ?3, diubah = ?4 WHERE id = ?1", item_id,
                            it->second, *urut, waktu_sekarang()))
    return galat_db(*g);
  return berhasil();
}

}  // namespace

HasilOperasi rab_susun_divisi(const Db& db, const json& args) {
  auto periksa = rab_periksa_divisi(db, args);
  if (!periksa) return periksa;
  const std::string pid = ambil_teks(args, "proyek_id").value_or("");
  return dalam_tx(db, [&]() -> HasilOperasi {
    auto peta = peta_bagian_divisi(db, pid);
    if (!peta) return peta.galat();
    const json& salah = (*periksa)["salah"];
    std::vector<std::string> lama;
    for (const json& entri : salah)
      if (auto h = pindahkan_item(db, pid, entri, *peta, lama); !h) return h.galat();
    int64_t dihapus = 0;
    for (const auto& b : lama) {
      auto n = hitung_item_bagian(db, b);
      if (!n) return n.galat();
      if (*n > 0) continue;
      if (auto g = jalankan_sql(db, "DELETE FROM bagian WHERE id = ?1", b)) return galat_db(*g);
      ++dihapus;
    }
    if (auto h = urutkan_bagian(db, pid); !h) return h.galat();
    if (auto g = tandai_diubah(db, pid)) return galat_db(*g);
    return json{{"dipindah", salah.size()}, {"bagian_dihapus", dihapus}};
  });
}

namespace {
DAFTARKAN_OPERASI("rab.periksa_divisi", rab_periksa_divisi);
DAFTARKAN_OPERASI("rab.susun_divisi", rab_susun_divisi);
}  // namespace

}  // namespace inti::bm
