#include "pustaka/kata_cari.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "dasar/data_bawaan.h"
#include "dasar/lib.h"

namespace inti {

namespace {

constexpr std::string_view BERKAS_SINONIM = "sinonim-cari.json";
constexpr char PENGGABUNG_FRASA = '_';

struct KataDagang {
  std::vector<std::string> juga;
  std::string sektor;  // empty for every field
};

struct TabelKataDagang {
  std::unordered_map<std::string, std::string> singkatan;
  // Phrases as typed, longest first, so "clearing and grubbing" wins over "clearing".
  std::vector<std::pair<std::string, std::vector<std::string>>> frasa;
  std::unordered_multimap<std::string, KataDagang> kata;
  std::vector<std::pair<std::string, std::vector<std::string>>> cara;
};

// The forms as the library's search text writes them ("gorong-gorong kotak"
// is "gorong gorong kotak" there).
std::vector<std::string> daftar_teks(const json& j) {
  std::vector<std::string> r;
  if (!j.is_array()) return r;
  for (const auto& v : j)
    if (v.is_string()) r.push_back(normalkan_uraian(v.get<std::string>()));
  return r;
}

std::string frasa_sebagai_kata(std::string frasa) {
  std::replace(frasa.begin(), frasa.end(), ' ', PENGGABUNG_FRASA);
  return frasa;
}

TabelKataDagang muat_tabel() {
  TabelKataDagang t;
  auto isi = dokumen_bawaan(BERKAS_SINONIM);
  if (!isi) return t;
  const json d = json::parse(*isi, nullptr, false);
  if (!d.is_object()) return t;
  if (auto s = d.find("singkatan"); s != d.end() && s->is_object())
    for (const auto& [k, v] : s->items())
      if (v.is_string()) t.singkatan[k] = v.get<std::string>();
  if (auto f = d.find("frasa"); f != d.end() && f->is_array())
    for (const auto& baris : *f) {
      if (!baris.is_object() || !baris.contains("tulis") || !baris["tulis"].is_string()) continue;
      t.frasa.emplace_back(baris["tulis"].get<std::string>(), daftar_teks(baris.value("juga", json::array())));
    }
  std::stable_sort(t.frasa.begin(), t.frasa.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  if (auto k = d.find("kata"); k != d.end() && k->is_array())
    for (const auto& baris : *k) {
      if (!baris.is_object() || !baris.contains("kata") || !baris["kata"].is_string()) continue;
      t.kata.emplace(baris["kata"].get<std::string>(),
                     KataDagang{daftar_teks(baris.value("juga", json::array())), baris.value("sektor", "")});
    }
  if (auto c = d.find("cara"); c != d.end() && c->is_object())
    for (const auto& [k, v] : c->items()) t.cara.emplace_back(k, daftar_teks(v));
  return t;
}

const TabelKataDagang& tabel() {
  static const TabelKataDagang t = muat_tabel();
  return t;
}

// Every place `frasa` stands as whole words in `teks`.
void ganti_frasa(std::string& teks, std::string_view frasa, std::string_view ganti) {
  std::size_t p = 0;
  while ((p = teks.find(frasa, p)) != std::string::npos) {
    const std::size_t akhir = p + frasa.size();
    if ((p == 0 || teks[p - 1] == ' ') && (akhir == teks.size() || teks[akhir] == ' ')) {
      teks.replace(p, frasa.size(), ganti);
      p += ganti.size();
    } else {
      ++p;
    }
  }
}

void tambah_bentuk(KataKunci& k, const std::string& v) {
  if (!v.empty() && std::find(k.varian.begin(), k.varian.end(), v) == k.varian.end()) k.varian.push_back(v);
}

}  // namespace

std::string baca_kata_dagang(std::string_view teks_normal) {
  const auto& t = tabel();
  std::string hasil;
  PemecahKata kata(teks_normal);
  while (auto w = kata.berikutnya()) {
    std::string_view tulis = *w;
    if (auto it = t.singkatan.find(std::string(*w)); it != t.singkatan.end()) tulis = it->second;
    if (tulis.empty()) continue;
    if (!hasil.empty()) hasil.push_back(' ');
    hasil += tulis;
  }
  for (const auto& [frasa, juga] : t.frasa) ganti_frasa(hasil, frasa, frasa_sebagai_kata(frasa));
  return hasil;
}

void perluas_kata_kunci(std::vector<KataKunci>& kunci, std::string_view sektor) {
  const auto& t = tabel();
  for (auto& k : kunci) {
    if (k.kata.find(PENGGABUNG_FRASA) != std::string::npos) {
      for (const auto& [frasa, juga] : t.frasa)
        if (frasa_sebagai_kata(frasa) == k.kata) {
          k.varian.clear();
          for (const auto& j : juga) tambah_bentuk(k, j);
          tambah_bentuk(k, frasa);
          break;
        }
      continue;
    }
    // The table by the word and by its root: "penebangan" is "tebang".
    for (const std::string& cari : {k.kata, akar_kata(k.kata)}) {
      auto [awal, akhir] = t.kata.equal_range(cari);
      for (auto it = awal; it != akhir; ++it)
        if (it->second.sektor.empty() || it->second.sektor == sektor)
          for (const auto& j : it->second.juga) tambah_bentuk(k, j);
      if (cari == k.kata && awal != akhir) break;
    }
    for (auto& b : bentuk_akar(k.kata)) tambah_bentuk(k, b);
    // An abbreviation the table does not know is still its letters.
    if (k.kata.size() > 2 && k.kata.back() == '.' && k.kata.find('.') == k.kata.size() - 1)
      tambah_bentuk(k, k.kata.substr(0, k.kata.size() - 1));
  }
}

std::string_view cara_kerja(std::string_view teks_normal) {
  for (const auto& [cara, kata] : tabel().cara)
    for (const auto& w : kata)
      if (teks_normal.find(w) != std::string_view::npos) return cara;
  return {};
}

}  // namespace inti
