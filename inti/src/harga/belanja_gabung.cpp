// Merging requirement rows that stand for one thing to buy: bulk material by
// class (in m³), cement and tie wire under one name, and rows whose names
// agree once normalised. The project's own components are never merged.
#include <unordered_map>

#include "harga/belanja.h"

namespace inti {

namespace {

struct NamaBaku {
  const Pola& pola;
  const char* satuan;
  const char* nama;
};

struct Kelompok {
  std::string kunci, nama, satuan;
  bool bernama = false;  // a bulk class or canonical name rather than a shared name
  double jumlah = 0, nilai = 0;
  std::vector<AnggotaGabung> anggota;
  const BarisBahan* pertama = nullptr;
};

struct AturanGabung {
  std::string kunci, nama, satuan;
  bool bernama;
  double faktor;
};

AturanGabung aturan_gabung(const BarisBahan& b) {
  const std::string n = huruf_kecil(b.nama);
  const std::string u = kunci_satuan(b.satuan);
  if (auto k = kelas_curah(b.nama); k && (u == "m3" || u == "kg"))
    return {"G:" + k->nama, k->nama, "m³", true, u == "kg" ? 1 / k->berat_isi : 1};
  static const Pola kawat = Pola::pasti("kawat (tali )?beton|bendrat");
  const NamaBaku baku[] = {{pola_belanja().semen_pc, "kg", "Semen Portland (PC)"},
                           {kawat, "kg", "Kawat beton (bendrat)"}};
  for (const NamaBaku& nb : baku)
    if (cocok_pola(nb.pola, n) && u == nb.satuan) return {std::string("G:") + nb.nama, nb.nama, nb.satuan, true, 1};
  return {"G:" + kunci_nama_bahan(n) + "|" + u, "", b.satuan, false, 1};
}

BarisGabung baris_tunggal(const BarisBahan& b) { return {b.kode, b.nama, b.satuan, {}, b.harga, b.jumlah}; }

// One input row, or one reserved place for a group.
struct Tempat {
  const BarisBahan* kustom = nullptr;
  std::size_t kelompok = 0;
};

}  // namespace

std::vector<BarisGabung> gabungkan_bahan(const std::vector<BarisBahan>& bahan) {
  std::vector<Tempat> tempat;
  std::vector<Kelompok> kelompok;
  std::unordered_map<std::string, std::size_t> indeks;
  for (const BarisBahan& b : bahan) {
    if (b.kustom) {
      tempat.push_back({&b, 0});
      continue;
    }
    AturanGabung a = aturan_gabung(b);
    auto [it, baru] = indeks.try_emplace(a.kunci, kelompok.size());
    if (baru) {
      tempat.push_back({nullptr, kelompok.size()});
      kelompok.push_back({std::move(a.kunci), std::move(a.nama), std::move(a.satuan), a.bernama, 0, 0, {}, &b});
    }
    Kelompok& k = kelompok[it->second];
    const double jumlah_baris = b.jumlah * a.faktor;
    k.jumlah += jumlah_baris;
    k.nilai += b.jumlah * b.harga;
    k.anggota.push_back({b.kode, b.nama, b.satuan, b.jumlah, jumlah_baris});
  }
  std::vector<BarisGabung> hasil;
  hasil.reserve(tempat.size());
  for (const Tempat& t : tempat) {
    if (t.kustom) {
      hasil.push_back(baris_tunggal(*t.kustom));
      continue;
    }
    Kelompok& k = kelompok[t.kelompok];
    if (!k.bernama && k.anggota.size() == 1) {
      hasil.push_back(baris_tunggal(*k.pertama));
      continue;
    }
    const std::string nama = k.bernama ? k.nama : k.anggota.front().nama;
    const double harga = k.jumlah != 0 ? k.nilai / k.jumlah : 0;
    hasil.push_back({std::move(k.kunci), nama, std::move(k.satuan), std::move(k.anggota), harga, k.jumlah});
  }
  return hasil;
}

std::string kunci_nama_bahan(std::string_view nama_kecil) {
  std::string t = huruf_kecil(nama_kecil);
  for (std::size_t p; (p = t.find("\u2019")) != std::string::npos;) t.replace(p, 3, "'");
  t = pola_belanja().tanda_ukuran.ganti_semua(t, " ").value_or(t);
  static constexpr std::string_view GE = "\u2265";
  std::string keluar;
  for (std::size_t i = 0; i < t.size();) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (t.compare(i, GE.size(), GE) == 0) {
      keluar += GE;
      i += GE.size();
      continue;
    }
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '"' || c == '\'' || c == '<' || c == '>')
      keluar += static_cast<char>(c);
    ++i;
  }
  return keluar;
}

json gabungan_json(const std::vector<AnggotaGabung>& anggota) {
  json v = json::array();
  for (const AnggotaGabung& a : anggota)
    v.push_back({{"jumlah", angka_json(a.jumlah)},
                 {"jumlah_baris", angka_json(a.jumlah_baris)},
                 {"kode", a.kode},
                 {"nama", a.nama},
                 {"satuan", a.satuan}});
  return v;
}

}  // namespace inti
