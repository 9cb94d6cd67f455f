#include "pustaka/kata_cari.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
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

struct TakDimuat {
  std::string sektor;
  std::string pekerjaan;
  std::vector<std::string> kata;  // normalised, one or more words each
};

struct TabelKataDagang {
  std::unordered_map<std::string, std::string> singkatan;
  // Phrases as typed, longest first, so "clearing and grubbing" wins over "clearing".
  std::vector<std::pair<std::string, std::vector<std::string>>> frasa;
  std::unordered_multimap<std::string, KataDagang> kata;
  std::vector<std::pair<std::string, std::vector<std::string>>> cara;
  std::vector<TakDimuat> tak_dimuat;
  // Words whose root is another word in the descriptions ("pentanahan").
  std::unordered_set<std::string> tetap;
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
  if (auto w = d.find("tetap"); w != d.end() && w->is_array())
    for (const auto& k : *w)
      if (k.is_string()) t.tetap.insert(k.get<std::string>());
  if (auto m = d.find("tidak_dimuat"); m != d.end() && m->is_array())
    for (const auto& baris : *m) {
      if (!baris.is_object()) continue;
      TakDimuat td{baris.value("sektor", ""), baris.value("pekerjaan", ""), daftar_teks(baris.value("kata", json::array()))};
      if (!td.pekerjaan.empty() && !td.kata.empty()) t.tak_dimuat.push_back(std::move(td));
    }
  return t;
}

const TabelKataDagang& tabel() {
  static const TabelKataDagang t = muat_tabel();
  return t;
}

// The first place from `dari` where `kata` stands as whole words in `teks`.
std::size_t cari_kata_utuh(std::string_view teks, std::string_view kata, std::size_t dari = 0) {
  for (std::size_t p = teks.find(kata, dari); p != std::string_view::npos; p = teks.find(kata, p + 1)) {
    const std::size_t akhir = p + kata.size();
    if ((p == 0 || teks[p - 1] == ' ') && (akhir == teks.size() || teks[akhir] == ' ')) return p;
  }
  return std::string_view::npos;
}

// Every place `frasa` stands as whole words in `teks`.
void ganti_frasa(std::string& teks, std::string_view frasa, std::string_view ganti) {
  for (std::size_t p = cari_kata_utuh(teks, frasa); p != std::string::npos; p = cari_kata_utuh(teks, frasa, p + ganti.size()))
    teks.replace(p, frasa.size(), ganti);
}

// `akar_kata` and `bentuk_akar`, except for the words the table keeps whole.
std::string akar_cari(const TabelKataDagang& t, const std::string& kata) {
  return t.tetap.contains(kata) ? kata : akar_kata(kata);
}
std::vector<std::string> bentuk_cari(const TabelKataDagang& t, const std::string& kata) {
  return t.tetap.contains(kata) ? std::vector<std::string>{} : bentuk_akar(kata);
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
    for (const std::string& cari : {k.kata, akar_cari(t, k.kata)}) {
      auto [awal, akhir] = t.kata.equal_range(cari);
      for (auto it = awal; it != akhir; ++it)
        if (it->second.sektor.empty() || it->second.sektor == sektor)
          for (const auto& j : it->second.juga) tambah_bentuk(k, j);
      if (cari == k.kata && awal != akhir) break;
    }
    for (auto& b : bentuk_cari(t, k.kata)) tambah_bentuk(k, b);
    // A synonym that is a root is also found in its pe-/me- forms: urugan
    // is timbun, found in "Penimbunan" as nimbun. A derived synonym stays as
    // the table has it ("tulangan" of besi is no "penulangan").
    for (std::size_t i = 1, n = k.varian.size(); i < n; ++i)
      if (akar_cari(t, k.varian[i]) == k.varian[i])
        for (auto& b : bentuk_cari(t, k.varian[i])) tambah_bentuk(k, b);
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

std::optional<PekerjaanTakDimuat> pekerjaan_tak_dimuat(std::string_view teks_normal, std::string_view sektor) {
  // A phrase `baca_kata_dagang` joined ("w_beam") is its words again here.
  std::string teks(teks_normal);
  std::replace(teks.begin(), teks.end(), PENGGABUNG_FRASA, ' ');
  for (const auto& t : tabel().tak_dimuat) {
    if (t.sektor != sektor) continue;
    for (const auto& k : t.kata)
      if (cari_kata_utuh(teks, k) != std::string::npos) return PekerjaanTakDimuat{t.pekerjaan, k};
  }
  return std::nullopt;
}

std::string catatan_tak_dimuat(const PekerjaanTakDimuat& t, std::string_view versi) {
  return "Pustaka " + std::string(versi) + " tidak memuat analisa " + t.pekerjaan + " (tidak ada analisa untuk \"" +
         t.kata + "\"). Hargai sebagai analisa sendiri, atau pakai tab \"Item bebas\" bila lumsum.";
}

}  // namespace inti
