#include "pustaka/indeks_cari.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "dasar/db.h"

namespace inti {

namespace {

// The head word counts this many times a word elsewhere: "urugan pasir"
// is fill first, a description only mentioning fill is not.
constexpr double BOBOT_KEPALA = 3.0;
constexpr double BOBOT_TEKS = 1.0;

// Words before a description's work begins ("Pemasangan 1 m2 …").
constexpr std::string_view KATA_PEMBUKA[] = {"pemasangan", "pembuatan", "pengadaan", "pekerjaan", "instalasi",
                                             "penyediaan", "m", "m1", "m2", "m3", "buah", "bh", "kg", "unit",
                                             "titik", "ls"};

bool kata_pembuka(std::string_view w) {
  if (!w.empty() && w.front() >= '0' && w.front() <= '9') return true;
  return std::find(std::begin(KATA_PEMBUKA), std::end(KATA_PEMBUKA), w) != std::end(KATA_PEMBUKA);
}

std::string teks_indeks(std::string_view teks) {
  std::string r;
  PemecahKata w(teks);
  while (auto k = w.berikutnya()) {
    if (!r.empty()) r.push_back(' ');
    r += kata_indeks(*k);
  }
  return r;
}

std::string kepala_indeks(std::string_view teks) {
  PemecahKata w(teks);
  while (auto k = w.berikutnya())
    if (!kata_pembuka(*k)) return kata_indeks(*k);
  return {};
}

// One index per library, made on its first search; the library is
// immutable, so its version, size and texts identify it.
struct IndeksPustaka {
  Db db;
  bool siap = false;
};

using KunciIndeks = std::tuple<std::string, std::string, std::size_t, std::size_t>;

KunciIndeks kunci_indeks(const Pustaka& p) {
  std::size_t h = 0;
  for (const auto& t : p.teks_cari) h = h * 1000003u ^ std::hash<std::string>{}(t);
  return {p.sektor, p.versi, p.teks_cari.size(), h};
}

bool isi_indeks(IndeksPustaka& x, const Pustaka& p) {
  if (buka_memori(x.db)) return false;
  if (x.db.exec("CREATE VIRTUAL TABLE a USING fts5(kepala, teks, tokenize=\"unicode61 tokenchars '_'\")")) return false;
  if (x.db.exec("BEGIN")) return false;
  Kueri q(x.db, "INSERT INTO a(rowid, kepala, teks) VALUES (?1, ?2, ?3)");
  for (std::size_t i = 0; i < p.teks_cari.size(); ++i) {
    q.ulang();
    q.ikat(1, static_cast<int64_t>(i)).ikat(2, kepala_indeks(p.teks_cari[i])).ikat(3, teks_indeks(p.teks_cari[i]));
    if (!q.jalankan()) return false;
  }
  return !x.db.exec("COMMIT");
}

IndeksPustaka* indeks_pustaka(const Pustaka& p) {
  static std::mutex kunci;
  static std::map<KunciIndeks, std::unique_ptr<IndeksPustaka>> peta;
  std::lock_guard<std::mutex> g(kunci);
  auto& x = peta[kunci_indeks(p)];
  if (!x) {
    x = std::make_unique<IndeksPustaka>();
    x->siap = isi_indeks(*x, p);
  }
  return x->siap ? x.get() : nullptr;
}

// "\"gali\" OR \"gal\"": any form of one keyword, each form a phrase of
// its stemmed words; empty when no form leaves a word.
std::string ekspresi_kata(const KataKunci& k) {
  std::vector<std::string> bentuk;
  for (const auto& v : k.varian) {
    std::string s = teks_indeks(v);
    // A phrase of the table ("prime_coat") is its words.
    std::replace(s.begin(), s.end(), '_', ' ');
    std::string frasa;
    PemecahKata w(s);
    while (auto kata = w.berikutnya()) frasa += (frasa.empty() ? "" : " ") + std::string(*kata);
    if (!frasa.empty() && std::find(bentuk.begin(), bentuk.end(), frasa) == bentuk.end()) bentuk.push_back(frasa);
  }
  std::string g;
  for (const auto& b : bentuk) g += (g.empty() ? "\"" : " OR \"") + b + "\"";
  return g;
}

// Any form of any keyword; the bm25 rank rewards holding more of them.
std::string ekspresi(const std::vector<std::string>& per_kata) {
  std::string e;
  for (const auto& g : per_kata)
    if (!g.empty()) e += (e.empty() ? "(" : " OR (") + g + ")";
  return e;
}

}  // namespace

std::string kata_indeks(std::string_view kata) {
  std::string r;
  for (char c : akar_kata(kata)) {
    const auto u = static_cast<unsigned char>(c);
    r.push_back((u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z')) ? c : '_');
  }
  return r;
}

std::vector<std::size_t> cari_indeks(const Pustaka& p, const std::vector<KataKunci>& kunci, std::size_t batas) {
  std::vector<std::size_t> r;
  std::vector<std::string> per_kata;
  for (const auto& k : kunci) per_kata.push_back(ekspresi_kata(k));
  const std::string e = ekspresi(per_kata);
  if (e.empty() || batas == 0) return r;
  IndeksPustaka* x = indeks_pustaka(p);
  if (!x) return r;
  Kueri q(x->db, "SELECT rowid FROM a WHERE a MATCH ?1 ORDER BY bm25(a, ?2, ?3) LIMIT ?4");
  q.ikat(1, e).ikat(2, BOBOT_KEPALA).ikat(3, BOBOT_TEKS);
  q.ikat(4, static_cast<int64_t>(std::min<std::size_t>(batas, std::numeric_limits<int32_t>::max())));
  while (q.baris()) {
    const auto i = static_cast<std::size_t>(q.bulat(0));
    if (i < p.ahsp.size()) r.push_back(i);
  }
  return r;
}

}  // namespace inti
