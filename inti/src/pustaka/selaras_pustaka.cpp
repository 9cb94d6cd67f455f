#include "pustaka/selaras_pustaka.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "dasar/normal.h"
#include "dasar/satuan.h"
#include "rab/analisa.h"

namespace inti {

namespace {

// The mark of a resource kept apart from the library code it was stored under.
constexpr std::string_view AKHIRAN_LAMA = "-lama";
// Codes held for a moment while rows trade places; never left behind.
constexpr std::string_view AWALAN_SEMENTARA = "~pindah.";

struct BarisTersimpan {
  std::string kode, nama, satuan;
  bool kustom = false;
};

std::string kunci_sumber_daya(std::string_view nama, std::string_view satuan) {
  return normalkan_uraian(nama) + '\x1f' + normalkan_satuan(satuan);
}

// The search's keywords of a resource name (stop words dropped, synonyms
// grouped), without sizes and numbers: the words that tell it apart.
std::vector<KataKunci> kata_nama(std::string_view nama) {
  auto kata = daftar_kata_kunci(normalkan_uraian(nama));
  std::erase_if(kata, [](const KataKunci& k) {
    return std::none_of(k.kata.begin(), k.kata.end(), [](unsigned char c) { return std::isalpha(c); });
  });
  return kata;
}

// Old files named the unskilled labourer as they liked; every one of these
// names the library's "Pekerja", paid by the man-day.
constexpr std::string_view SATUAN_TENAGA = "oh";
constexpr std::array<std::string_view, 3> SEBUTAN_PEKERJA = {"pekerja", "buruh", "tenaga kerja"};

bool sebutan_pekerja(std::string_view nama) {
  const std::string n = normalkan_uraian(nama);
  return std::find(SEBUTAN_PEKERJA.begin(), SEBUTAN_PEKERJA.end(), n) != SEBUTAN_PEKERJA.end();
}

Hasil<std::vector<BarisTersimpan>> baca_harga(const Db& koneksi, std::string_view proyek_id) {
  std::vector<BarisTersimpan> hasil;
  Kueri q(koneksi, "SELECT kode, nama, satuan, kustom FROM harga WHERE proyek_id = ?1 ORDER BY kode");
  q.ikat(1, proyek_id);
  while (q.baris()) hasil.push_back({q.teks(0), q.teks(1), q.teks(2), q.bulat(3) != 0});
  if (!q.ok()) return galat_db(q.galat());
  return hasil;
}

struct Peta {
  std::unordered_map<std::string_view, const SumberDaya*> per_kode;
  // Name-and-unit key → the one library code that holds it; "" when several do.
  std::unordered_map<std::string, std::string_view> per_kunci;
};

Peta peta_pustaka(const Pustaka& p) {
  Peta m;
  for (const SumberDaya& sd : p.sd) {
    m.per_kode.emplace(sd.kode, &sd);
    auto [it, baru] = m.per_kunci.emplace(kunci_sumber_daya(sd.nama, sd.satuan), sd.kode);
    if (!baru && it->second != sd.kode) it->second = std::string_view();
  }
  return m;
}

struct Rencana {
  const BarisTersimpan* baris = nullptr;
  std::string tujuan;
  bool dipisah = false;
  std::string nama_pustaka;
};

class Penyelaras {
 public:
  Penyelaras(const Db& k, std::string_view id, const Pustaka& p)
      : koneksi_(k), proyek_id_(id), peta_(peta_pustaka(p)) {}

  Hasil<HasilSelaras> jalankan() {
    auto baris = baca_harga(koneksi_, proyek_id_);
    if (!baris) return baris.galat();
    baris_ = std::move(*baris);
    for (const auto& b : baris_) kode_harga_.insert(b.kode);
    if (auto g = susun_rencana(); !g) return g.galat();
    if (auto g = terapkan(); !g) return g.galat();
    HasilSelaras h;
    for (const Rencana& r : rencana_) {
      KodeDipindah d{r.baris->kode, r.tujuan, r.baris->nama, r.baris->satuan, r.nama_pustaka};
      (r.dipisah ? h.dipisah : h.diganti).push_back(std::move(d));
    }
    return h;
  }

 private:
  HasilKosong susun_rencana() {
    // Rows whose code the library now gives another resource leave it first,
    // so that a row renamed onto the library's code may take a code they free.
    for (const auto& b : baris_) {
      auto it = peta_.per_kode.find(b.kode);
      if (it == peta_.per_kode.end() || !sumber_daya_lain(b.kode, b.nama, b.satuan, *it->second)) continue;
      pergi_.insert(b.kode);
    }
    for (const auto& b : baris_) {
      auto it = peta_.per_kode.find(b.kode);
      const bool bentrok = pergi_.contains(b.kode);
      if (it != peta_.per_kode.end() && !bentrok) continue;
      if (b.kustom && !bentrok) continue;
      Rencana r{&b, "", bentrok, bentrok ? it->second->nama : ""};
      // A typed component keeps a code of its own, never the library's.
      auto tujuan = b.kustom ? Hasil<std::string>(std::string()) : kode_pustaka_bebas(b);
      if (!tujuan) return tujuan.galat();
      if (!tujuan->empty()) {
        r.tujuan = std::move(*tujuan);
        r.dipisah = false;
      } else if (bentrok) {
        auto kode = kode_lama_bebas(b.kode);
        if (!kode) return kode.galat();
        r.tujuan = std::move(*kode);
      } else {
        continue;
      }
      diambil_.insert(r.tujuan);
      rencana_.push_back(std::move(r));
    }
    return berhasil();
  }

  // The library's own code for the same resource, when exactly one code holds
  // it and nothing of the project stays on that code; "" otherwise.
  Hasil<std::string> kode_pustaka_bebas(const BarisTersimpan& b) {
    auto it = peta_.per_kunci.find(kunci_sumber_daya(b.nama, b.satuan));
    if (it == peta_.per_kunci.end() || it->second.empty() || it->second == b.kode) return std::string();
    const std::string kode(it->second);
    if (diambil_.contains(kode)) return std::string();
    if (kode_harga_.contains(kode)) return pergi_.contains(kode) ? kode : std::string();
    auto dipakai = kode_dipakai_proyek(koneksi_, proyek_id_, kode);
    if (!dipakai) return dipakai.galat();
    return *dipakai ? std::string() : kode;
  }

  Hasil<bool> bebas(const std::string& kode) {
    if (peta_.per_kode.contains(kode) || kode_harga_.contains(kode) || diambil_.contains(kode)) return false;
    auto dipakai = kode_dipakai_proyek(koneksi_, proyek_id_, kode);
    if (!dipakai) return dipakai.galat();
    return !*dipakai;
  }

  // The first of "M02-lama", "M02-lama2" … that nothing holds.
  Hasil<std::string> kode_lama_bebas(std::string_view kode) {
    for (std::size_t n = 1;; ++n) {
      std::string calon = kode_dipisah(kode, n);
      auto ok = bebas(calon);
      if (!ok) return ok.galat();
      if (*ok) return calon;
    }
  }

  // Through held codes first: a row may take the code another row leaves.
  HasilKosong terapkan() {
    std::vector<std::string> sementara;
    for (std::size_t i = 0; i < rencana_.size(); ++i) {
      std::string kode;
      for (std::size_t n = i;; n += rencana_.size()) {
        kode = std::string(AWALAN_SEMENTARA) + std::to_string(n);
        auto ok = bebas(kode);
        if (!ok) return ok.galat();
        if (*ok) break;
      }
      if (auto g = ganti_kode_komponen(koneksi_, proyek_id_, rencana_[i].baris->kode, kode); !g) return g;
      sementara.push_back(std::move(kode));
    }
    for (std::size_t i = 0; i < rencana_.size(); ++i)
      if (auto g = ganti_kode_komponen(koneksi_, proyek_id_, sementara[i], rencana_[i].tujuan); !g) return g;
    return berhasil();
  }

  const Db& koneksi_;
  std::string_view proyek_id_;
  Peta peta_;
  std::vector<BarisTersimpan> baris_;
  std::unordered_set<std::string> kode_harga_, pergi_, diambil_;
  std::vector<Rencana> rencana_;
};

json dipindah_json(const std::vector<KodeDipindah>& daftar) {
  json hasil = json::array();
  for (const auto& d : daftar)
    hasil.push_back({{"kode", d.kode},
                     {"kode_baru", d.kode_baru},
                     {"nama", d.nama},
                     {"nama_pustaka", d.nama_pustaka},
                     {"satuan", d.satuan}});
  return hasil;
}

}  // namespace

bool sumber_daya_sama(std::string_view nama_a, std::string_view satuan_a, std::string_view nama_b,
                      std::string_view satuan_b) {
  return kunci_sumber_daya(nama_a, satuan_a) == kunci_sumber_daya(nama_b, satuan_b);
}

bool sumber_daya_lain(std::string_view kode, std::string_view nama, std::string_view satuan, const SumberDaya& sd) {
  if (nama.empty() || nama == kode || sumber_daya_sama(nama, satuan, sd.nama, sd.satuan)) return false;
  if (!satuan.empty() && normalkan_satuan(satuan) != normalkan_satuan(sd.satuan)) return true;
  if (normalkan_satuan(sd.satuan) == SATUAN_TENAGA && sebutan_pekerja(nama) && sebutan_pekerja(sd.nama)) return false;
  const auto a = kata_nama(nama), b = kata_nama(sd.nama);
  if (a.empty() || b.empty()) return false;
  return std::none_of(a.begin(), a.end(), [&](const KataKunci& x) {
    return std::any_of(b.begin(), b.end(), [&](const KataKunci& y) {
      return std::find(x.varian.begin(), x.varian.end(), y.kata) != x.varian.end();
    });
  });
}

std::string kode_dipisah(std::string_view kode, std::size_t n) {
  std::string hasil = std::string(kode) + std::string(AKHIRAN_LAMA);
  if (n > 1) hasil += std::to_string(n);
  return hasil;
}

Hasil<HasilSelaras> selaraskan_sumber_daya(const Db& koneksi, std::string_view proyek_id, const Pustaka& pustaka) {
  return Penyelaras(koneksi, proyek_id, pustaka).jalankan();
}

json selaras_json(const HasilSelaras& h) {
  return json{{"diganti", dipindah_json(h.diganti)}, {"dipisah", dipindah_json(h.dipisah)}};
}

}  // namespace inti
