#include "pustaka/cari_ahsp.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dasar/normal.h"
#include "dasar/pola.h"
#include "sesi/operasi.h"
#include "berkas/proyek_op.h"
#include "pustaka/indeks_cari.h"
#include "dasar/galat_kolom.h"
#include "pustaka/kata_cari.h"
#include "pustaka/pustaka_pengguna.h"
#include "pustaka/salin_ahsp.h"
#include "pustaka/tak_disajikan.h"
#include "rab/rab.h"
#include "pustaka/usul_ahsp.h"

namespace inti {

namespace {

constexpr std::size_t BATAS_BAWAAN = 60;
constexpr std::string_view SEKTOR_BAWAAN = "ck";
constexpr std::string_view SUMBER_PUPR = "pupr";
constexpr std::string_view SUMBER_SENDIRI = "sendiri";
constexpr std::string_view SUMBER_PROYEK = "proyek";
constexpr std::string_view DIVISI_SENDIRI = "Analisa sendiri";
constexpr std::string_view DIVISI_PERUSAHAAN = "Pustaka perusahaan";
constexpr std::string_view CATATAN_SEBAGIAN = "Tidak ada yang cocok semua kata; ditampilkan yang paling mirip";
constexpr std::string_view CATATAN_TANPA_HASIL =
    "Tidak ada di AHSP. Pekerjaan seperti mobilisasi, SMKK, atau pengujian biasanya lumsum: pakai tab \"Item bebas\".";
constexpr std::string_view SARAN_ITEM_BEBAS = CATATAN_TANPA_HASIL.substr(std::string_view("Tidak ada di AHSP. ").size());
constexpr std::string_view PEMISAH_CATATAN = " · ";
constexpr std::string_view PESAN_BELUM_DIPAKAI = "AHSP belum dipakai di proyek ini.";


bool kolom_teks(const Kueri& q, int k) { return q.jenis(k) == SQLITE_TEXT; }
bool kolom_angka(const Kueri& q, int k) { return q.jenis(k) == SQLITE_INTEGER || q.jenis(k) == SQLITE_FLOAT; }

json teks_atau_null(const std::optional<std::string>& t) { return t ? json(*t) : json(nullptr); }

// ---------------------------------------------------------------- search

// "batas" as a whole count: the fraction cut off, below zero 0, saturating.
std::size_t baca_batas(const json& args) {
  auto v = ambil_angka(args, "batas");
  if (!v) return BATAS_BAWAAN;
  if (!(*v > 0)) return 0;
  constexpr double DI_LUAR = 18446744073709551616.0;  // 2^64
  if (*v >= DI_LUAR) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(*v);
}

// "Mutu K dikonversi: f'c 19,3 MPa" for every "fc" word of the query.
std::string catatan_mutu(std::string_view t) {
  std::string daftar;
  std::size_t awal = 0;
  while (awal <= t.size()) {
    std::size_t akhir = t.find(' ', awal);
    if (akhir == std::string_view::npos) akhir = t.size();
    std::string_view kata = t.substr(awal, akhir - awal);
    if (kata.starts_with("fc")) {
      if (!daftar.empty()) daftar += ", ";
      daftar += "f'c " + std::string(kata.substr(2)) + " MPa";
    }
    awal = akhir + 1;
  }
  return "Mutu K dikonversi: " + daftar;
}

// Every keyword found, the analysis's code matching under either its own or
// its printed one. `ada_kode`: `ada_kata_kode(kunci)`; without a code-like
// keyword the printed code would only repeat the same test.
bool cocok_kode_mana_pun(const std::vector<KataKunci>& kunci, bool ada_kode, const AhspPustaka& a,
                         std::string_view teks) {
  if (semua_kata_cocok(kunci, a.kode_cocok, teks)) return true;
  return ada_kode && !a.kode_tercetak.empty() && semua_kata_cocok(kunci, a.kode_tercetak, teks);
}

// Removal and repair: asked for by name, else no answer to a line of new work.
constexpr std::string_view AKAR_BONGKAR[] = {"bongkar", "perbaik"};

bool minta_bongkar(std::string_view teks) {
  return std::any_of(std::begin(AKAR_BONGKAR), std::end(AKAR_BONGKAR),
                     [&](std::string_view a) { return teks.find(a) != std::string_view::npos; });
}

// A removal or repair analysis ("Pembongkaran …", "Perbaikan …") that the
// query did not ask for.
bool bongkar_tak_diminta(bool diminta, std::string_view teks_ahsp) {
  return !diminta && minta_bongkar(teks_ahsp);
}

bool ada_yang_cocok_semua(const Pustaka& p, const std::vector<KataKunci>& kunci, bool bongkar_diminta) {
  const bool ada_kode = ada_kata_kode(kunci);
  for (std::size_t i = 0; i < p.ahsp.size(); ++i)
    if (!bongkar_tak_diminta(bongkar_diminta, p.teks_cari[i]) &&
        cocok_kode_mana_pun(kunci, ada_kode, p.ahsp[i], p.teks_cari[i]))
      return true;
  return false;
}

// A word "k" followed by a number, the only kind `pecah_kata` rewrites.
bool ada_kata_k(std::string_view teks) {
  for (std::size_t i = 0; (i = teks.find('k', i)) != std::string_view::npos; ++i) {
    const bool awal_kata = i == 0 || teks[i - 1] == ' ';
    if (awal_kata && i + 1 < teks.size() && std::string_view("0123456789.-+").find(teks[i + 1]) != std::string_view::npos)
      return true;
  }
  return false;
}

// A typed length ("1500 mm") inside a range the description prints
// (`cetak`, read by `rentang_panjang`: "sedalam > 1 m s.d. 2 m"), or an end
// of a typed range ("0 s.d. < 2,6 m") that names one of those ranges.
bool dalam_rentang(std::string_view panjang, const std::vector<RentangPanjang>& cetak,
                   const std::vector<RentangPanjang>& rentang_kueri = {}) {
  const auto v = mm_dari_normal(panjang);
  if (!v) return false;
  const auto ujung = std::find_if(rentang_kueri.begin(), rentang_kueri.end(),
                                  [&](const RentangPanjang& q) { return q.bawah == *v || q.atas == *v; });
  for (const auto& r : cetak) {
    // The border a typed range shares with the next row belongs to the range typed.
    if (ujung == rentang_kueri.end() ? rentang_memuat_panjang(r, *v) : rentang_sepadan(*ujung, r))
      return true;
  }
  return false;
}

bool dalam_rentang(std::string_view panjang, std::string_view uraian, const std::vector<RentangPanjang>& rentang_kueri = {}) {
  return dalam_rentang(panjang, rentang_panjang(uraian), rentang_kueri);
}

// The length printed as the excluded end of a range (100 m in "> 100 s.d
// 200 m") and held by none of the description's ranges: printed, yet outside.
bool ujung_dikecualikan(std::string_view panjang, const std::vector<RentangPanjang>& cetak,
                        const std::vector<RentangPanjang>& rentang_kueri) {
  const auto v = mm_dari_normal(panjang);
  if (!v) return false;
  const bool ujung = std::any_of(cetak.begin(), cetak.end(), [&](const RentangPanjang& r) {
    return (r.bawah_terbuka && r.bawah == *v) || (r.atas_terbuka && r.atas == *v);
  });
  return ujung && !dalam_rentang(panjang, cetak, rentang_kueri);
}

// The metre written with a prime after a typed length ("beda tinggi 1,5 m'")
// is the same length.
const Pola& pola_prima_panjang() {
  static const Pola p = Pola::pasti(R"((\d\s*(?:mm|cm|meter|m))['’`](?![\w'’`]))");
  return p;
}

std::string tanpa_prima_panjang(std::string_view q) {
  std::string s(q);
  if (auto r = pola_prima_panjang().ganti_semua(s, "${1}")) s = std::move(*r);
  return s;
}

// A bar written "D13" where the library prints its classes ("diameter ≥ 12
// mm"): no keyword, but a length of 13 mm that ranks the class holding it
// first. A "D" word the library itself uses stays a keyword.
std::string diameter_sebagai_ukuran(const Pustaka& p, std::string_view teks, std::vector<std::string>& panjang) {
  std::string hasil;
  PemecahKata w(teks);
  while (auto k = w.berikutnya()) {
    const bool tulangan = k->size() > 1 && k->front() == 'd' &&
                          std::all_of(k->begin() + 1, k->end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::string kata = " " + std::string(*k) + " ";
    if (tulangan && std::none_of(p.teks_cari.begin(), p.teks_cari.end(), [&](const std::string& t) {
          return (" " + t + " ").find(kata) != std::string::npos;
        })) {
      panjang.push_back(std::string(k->substr(1)) + " mm");
      continue;
    }
    if (!hasil.empty()) hasil.push_back(' ');
    hasil += *k;
  }
  return hasil;
}

// Some analysis holding every keyword prints a range holding the length.
bool rentang_memuat(const Pustaka& p, const std::vector<KataKunci>& kunci, std::string_view panjang,
                    const std::vector<RentangPanjang>& rentang_kueri) {
  const bool ada_kode = ada_kata_kode(kunci);
  for (std::size_t i = 0; i < p.ahsp.size(); ++i)
    if (cocok_kode_mana_pun(kunci, ada_kode, p.ahsp[i], p.teks_cari[i]) && dalam_rentang(panjang, p.ahsp[i].uraian, rentang_kueri))
      return true;
  return false;
}

struct KueriCari {
  std::string teks;
  std::vector<KataKunci> kunci;
  std::string catatan_mutu;    // empty when no grade was rewritten
  std::string catatan_dibuang;  // the words left out to find anything; empty when none were
  // The lengths among them ("15 mm"): left out with a position phrase
  // ("15 mm di dinding"), the analyses of that length still come first.
  std::vector<std::string> ukuran_dibuang;
  std::string_view cara;  // the method asked for (`cara_kerja`), empty for none
  std::vector<std::string> panjang_kueri;  // every length typed, in the normal form
  std::vector<RentangPanjang> rentang_kueri;  // the ranges typed ("5 - 6,6 m")
  // Whether a removal or repair was asked for; otherwise such analyses are
  // no answer.
  bool minta_bongkar = false;
};

// The text holds the length, not as the end of a longer number ("115 mm").
bool memuat_panjang(std::string_view teks, std::string_view panjang) {
  for (std::size_t i = teks.find(panjang); i != std::string_view::npos; i = teks.find(panjang, i + 1)) {
    const char c = i > 0 ? teks[i - 1] : ' ';
    if (!(c >= '0' && c <= '9') && c != ',' && c != '.') return true;
  }
  return false;
}

std::vector<std::string_view> kata_kata(std::string_view t) {
  std::vector<std::string_view> w;
  PemecahKata p(t);
  while (auto k = p.berikutnya()) w.push_back(*k);
  return w;
}


constexpr std::string_view KATA_DAN = "dan";
constexpr std::string_view KATA_PEKERJAAN = "pekerjaan";

// "X dan Y Z…", two works on one thing ("pengukuran dan pemasangan
// bouwplank"), which the library analyses one by one: "X Z…" and "Y Z…".
std::vector<std::string> pekerjaan_sendiri_sendiri(std::string_view teks) {
  auto w = kata_kata(teks);
  // A leading "pekerjaan" names no work of its own.
  while (!w.empty() && w.front() != KATA_DAN && daftar_kata_kunci(w.front()).empty()) w.erase(w.begin());
  if (w.size() < 3 || w[1] != KATA_DAN) return {};
  std::string x(w[0]), y(w[2]);
  for (std::size_t i = 3; i < w.size(); ++i) {
    x += " " + std::string(w[i]);
    y += " " + std::string(w[i]);
  }
  return {x, y};
}

// Which words of `w` the words `s` (the same with some left out, in order) lack.
std::vector<bool> kata_hilang(const std::vector<std::string_view>& w, const std::vector<std::string_view>& s) {
  std::vector<bool> hilang(w.size(), true);
  for (std::size_t i = 0, j = 0; i < w.size() && j < s.size(); ++i)
    if (w[i] == s[j]) {
      hilang[i] = false;
      ++j;
    }
  return hilang;
}

std::string gabung_kata(const std::vector<std::string_view>& w, const std::vector<bool>& tanpa) {
  std::string t;
  for (std::size_t i = 0; i < w.size(); ++i)
    if (!tanpa[i]) t += (t.empty() ? "" : " ") + std::string(w[i]);
  return t;
}

// The words of `teks` that `sisa` lacks, run by run, as the estimator wrote
// them: a length in the unit typed, no "dan" at either end.
std::vector<std::string> kata_dibuang(std::string_view teks, std::string_view sisa,
                                      const std::vector<PanjangTertulis>& panjang) {
  const auto w = kata_kata(teks);
  const auto hilang = kata_hilang(w, kata_kata(sisa));
  std::vector<std::vector<std::string_view>> runtun;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (!hilang[i]) continue;
    if (i == 0 || !hilang[i - 1]) runtun.emplace_back();
    runtun.back().push_back(w[i]);
  }
  std::vector<std::string> hasil;
  for (auto& r : runtun) {
    // "dan" and "pekerjaan" at either end name nothing left out.
    const auto henti = [](std::string_view w) { return w == KATA_DAN || w == KATA_PEKERJAAN; };
    while (!r.empty() && henti(r.front())) r.erase(r.begin());
    while (!r.empty() && henti(r.back())) r.pop_back();
    if (r.empty()) continue;
    std::string t = gabung_kata(r, std::vector<bool>(r.size(), false));
    for (const auto& p : panjang)
      if (auto i = t.find(p.normal); i != std::string::npos) t.replace(i, p.normal.size(), p.tertulis);
    hasil.push_back(std::move(t));
  }
  return hasil;
}

// "Tidak ada AHSP yang memuat "tebal 1,5 cm"; …": what was left out, so the
// estimator sees that the list is not of what was typed.
std::string catatan_dibuang(const std::vector<std::string>& dibuang) {
  std::string daftar;
  for (std::size_t i = 0; i < dibuang.size(); ++i) {
    if (i > 0) daftar += i + 1 == dibuang.size() ? " dan " : ", ";
    daftar += "\"" + dibuang[i] + "\"";
  }
  return "Tidak ada AHSP yang memuat " + daftar + "; ditampilkan yang cocok dengan kata lainnya.";
}

// The query text t and its keywords: normalised, K grades rewritten to the
// library's grades, and when no library analysis matches every keyword,
// the first of these that lets one: the place phrases dropped, the lengths,
// both; one of two works on one thing, without those phrases or with. The
// note names what was dropped.
KueriCari siapkan_kueri(const Pustaka& p, std::string_view q_ketik) {
  const std::string q_tanpa_prima = tanpa_prima_panjang(q_ketik);
  const std::string_view q = q_tanpa_prima;
  const std::string ketik = baca_kata_dagang(normalkan_uraian(kueri_kode_tanpa_kurung(q)));
  // The storey goes unless it is all the query says.
  std::string normal = buang_tingkat(ketik);
  if (kunci_kueri(normal, p.sektor).empty()) normal = ketik;
  KueriCari k;
  // The library's grades are gathered from every description, so only for a
  // query that has a K word to rewrite.
  k.teks = ada_kata_k(normal) ? pecah_kata(normal, mutu_beton_dalam_teks(p.teks_cari)) : normal;
  if (k.teks != normal) k.catatan_mutu = catatan_mutu(k.teks);
  for (const auto& u : panjang_tertulis(q)) k.panjang_kueri.push_back(u.normal);
  k.rentang_kueri = rentang_panjang(q);
  // A typed range is judged against the printed ones, not word by word: its
  // "0" and "s.d." would favour rows that print them.
  if (!k.rentang_kueri.empty())
    if (std::string t = buang_rentang(k.teks); !kunci_kueri(t, p.sektor).empty()) k.teks = std::move(t);
  k.teks = diameter_sebagai_ukuran(p, k.teks, k.panjang_kueri);
  k.kunci = kunci_kueri(k.teks, p.sektor);
  k.cara = cara_kerja(k.teks);
  // A typed code asks for that analysis, whatever it does.
  k.minta_bongkar = minta_bongkar(k.teks) || ada_kata_kode(k.kunci);
  if (k.kunci.size() < 2 || ada_yang_cocok_semua(p, k.kunci, k.minta_bongkar)) return k;

  // Places first: a length the library has stays asked for while a place it lacks goes.
  std::string tanpa_letak = buang_letak(k.teks);
  std::string tanpa_keduanya = buang_ukuran(tanpa_letak);
  std::vector<std::string> coba = {std::move(tanpa_letak), buang_ukuran(k.teks), std::move(tanpa_keduanya)};
  for (auto& s : pekerjaan_sendiri_sendiri(k.teks)) {
    std::string ringkas = buang_ukuran_dan_letak(s);
    coba.push_back(std::move(s));
    coba.push_back(std::move(ringkas));
  }
  const auto panjang = panjang_tertulis(q);
  for (std::size_t i = 0; i < coba.size(); ++i) {
    auto& t = coba[i];
    // Each try is a pass over the whole library; a text equal to an earlier
    // one would find nothing again.
    if (t.empty() || t == k.teks || std::find(coba.begin(), coba.begin() + i, t) != coba.begin() + i) continue;
    auto kunci = kunci_kueri(t, p.sektor);
    if (kunci.empty() || !ada_yang_cocok_semua(p, kunci, k.minta_bongkar)) continue;
    for (const auto& u : panjang)
      if (memuat_panjang(k.teks, u.normal) && !memuat_panjang(t, u.normal)) k.ukuran_dibuang.push_back(u.normal);
    auto d = kata_dibuang(k.teks, t, panjang);
    // A length inside a range the found analyses print was not left out.
    std::erase_if(d, [&](const std::string& w) {
      const auto u = std::find_if(panjang.begin(), panjang.end(), [&](const PanjangTertulis& x) { return x.tertulis == w; });
      return u != panjang.end() && rentang_memuat(p, kunci, u->normal, k.rentang_kueri);
    });
    if (!d.empty()) k.catatan_dibuang = catatan_dibuang(d);
    k.teks = std::move(t);
    k.kunci = std::move(kunci);
    break;
  }
  return k;
}

struct CalonSendiri {
  std::string kode, uraian, satuan, sumber;
};

Hasil<std::vector<CalonSendiri>> baca_calon(Kueri& q) {
  std::vector<CalonSendiri> calon;
  while (q.baris()) {
    for (int k = 0; k < 4; ++k)
      if (!kolom_teks(q, k)) return galat_db(galat_jenis_kolom("ahsp"));
    calon.push_back({q.teks(0), q.teks(1), q.teks(2), q.teks(3)});
  }
  if (!q.ok()) return galat_db(q.galat());
  return calon;
}

// The project's own analyses in code order, then the company library's,
// a company code the project already lists left out.
Hasil<std::vector<CalonSendiri>> calon_sendiri(const Db& koneksi, const std::optional<KepalaProyek>& kepala) {
  std::vector<CalonSendiri> calon;
  std::unordered_set<std::string> kode_proyek;
  if (kepala) {
    Kueri q(koneksi,
            "SELECT kode, uraian, satuan, sumber FROM ahsp WHERE proyek_id = ?1 AND sumber <> 'pupr' ORDER BY kode COLLATE KODE");
    q.ikat(1, kepala->id);
    auto c = baca_calon(q);
    if (!c) return c.galat();
    calon = std::move(*c);
    for (const auto& b : calon) kode_proyek.insert(b.kode);
  }
  Kueri q(koneksi, "SELECT kode, uraian, satuan, 'perusahaan' FROM " + awalan_pengguna(koneksi) + "analisa_pt ORDER BY kode COLLATE KODE");
  auto c = baca_calon(q);
  if (!c) return c.galat();
  for (auto& b : *c)
    if (!kode_proyek.contains(b.kode)) calon.push_back(std::move(b));
  return calon;
}

Hasil<std::unordered_map<std::string, double>> peta_harga(const Db& koneksi, std::string_view proyek_id) {
  std::unordered_map<std::string, double> peta;
  Kueri q(koneksi, "SELECT kode, harga FROM harga WHERE proyek_id = ?1");
  q.ikat(1, proyek_id);
  while (q.baris()) {
    auto b = baris_teks_angka(q);
    if (!b) return b.galat();
    peta[b->first] = b->second;
  }
  if (!q.ok()) return galat_db(q.galat());
  return peta;
}

struct SalinanProyek {
  std::string uraian;
  std::string satuan;
};

// The project's copies of library analyses, by code: adding such a code
// inserts the copy, not what the library now holds.
Hasil<std::unordered_map<std::string, SalinanProyek>> salinan_pustaka(const Db& koneksi, std::string_view proyek_id) {
  std::unordered_map<std::string, SalinanProyek> peta;
  Kueri q(koneksi, "SELECT kode, uraian, satuan FROM ahsp WHERE proyek_id = ?1 AND sumber = 'pupr'");
  q.ikat(1, proyek_id);
  while (q.baris()) {
    if (!kolom_teks(q, 0) || !kolom_teks(q, 1) || !kolom_teks(q, 2)) return galat_db(galat_jenis_kolom("ahsp"));
    peta[q.teks(0)] = SalinanProyek{q.teks(1), q.teks(2)};
  }
  if (!q.ok()) return galat_db(q.galat());
  return peta;
}

// Component prices of library analyses for one search: the project's price,
// else the location's reference price, else 0; each resource resolved once.
class HargaSumberDaya {
 public:
  HargaSumberDaya(const Pustaka& p, const KepalaProyek& k, const std::unordered_map<std::string, double>& proyek,
                  const SumberAcuan& acuan)
      : p_(p), k_(k), proyek_(proyek), acuan_(acuan), cache_(p.sd.size()) {}

  double harga(std::size_t sd) {
    if (!cache_[sd]) cache_[sd] = cari(p_.sd[sd]);
    return *cache_[sd];
  }

  // D, and whether every component has a price (a line at Rp 0 leaves the
  // unit price short of the work).
  DasarAhsp dasar(const AhspPustaka& a) {
    DasarAhsp d;
    for (const auto& c : a.komponen) {
      const double h = harga(c.sd);
      d.jumlah += jumlah_komponen(c.koef, h);
      if (!(h > 0)) d.lengkap = false;
    }
    return d;
  }

 private:
  double cari(const SumberDaya& s) const {
    if (auto it = proyek_.find(s.kode); it != proyek_.end()) return it->second;
    if (auto u = harga_acuan_lokasi(k_, s.kode, s.nama, s.satuan, acuan_)) return u->harga;
    return 0;
  }

  const Pustaka& p_;
  const KepalaProyek& k_;
  const std::unordered_map<std::string, double>& proyek_;
  const SumberAcuan& acuan_;
  std::vector<std::optional<double>> cache_;
};

// Where an analysis stands for a query: first the penalties (words
// missing, removal or a side work the query did not ask for), then whether
// the work it names is the query's head word (Indonesian names put the head
// first: "urukan kembali galian tanah" is backfill, not digging), then how
// much of the query it holds as a phrase; the library's own order after
// that (it lists the ordinary case first: tanah biasa before berbatu).
// Lower sorts first.
struct Peringkat {
  // A near miss shown after the few analyses holding every word.
  bool susulan = false;
  // Only in the loose near-miss pass: a description headed by another word
  // ("Plesteran … pada pasangan batu") goes after every one headed by the
  // query's first word, however many more of the other words it holds.
  bool longgar_kepala_lain = false;
  // A near miss without the query's head word comes after those with it.
  bool tanpa_kepala = false;
  // Lengths typed that the description's own printed sizes or ranges leave
  // out ("sedalam 0,8 m" against "> 1 m s.d. 2 m", "D13" against "< 12 mm"):
  // a printed contradiction outweighs any marker.
  unsigned ukuran_luar = 0;
  // Near misses only: a grade, size or count typed that the description
  // lacks ("f'c 20" against f'c 7,5) outweighs any marker.
  unsigned angka_hilang = 0;
  unsigned penalti = 0;
  // The description names the other method ("manual" for a query "pakai
  // excavator").
  bool cara_lain = false;
  unsigned hilang = 0;        // keywords the description lacks (near misses only)
  unsigned ukuran_lain = 0;   // lengths typed, left out with a phrase, that the description lacks
  unsigned bentuk_lain = 0;   // keywords the description holds only in another form
  bool kepala_lain = false;   // the description's own head is another word
  unsigned frasa_hilang = 0;  // adjacent query word pairs not adjacent in the description
  int frasa_ulang = 0;        // minus how often the description names the query's first pair: the
                              // work described at length beats one that only mentions it
  auto operator<=>(const Peringkat&) const = default;
};

struct EntriPustaka {
  Peringkat peringkat;
  std::size_t indeks;
};

// Words that name a side work or another form of the work: an analysis
// holding one ranks below the work itself unless the query says it.
constexpr std::string_view KATA_SAMPINGAN[] = {"finishing", "siar",      "pelumasan", "perbaikan", "pengujian", "perawatan",
                                               "kosong",    "sewa",      "sementara", "tambahan",  "isolasi"};
constexpr unsigned PENALTI_SAMPINGAN = 50;
// The smallest penalty `penalti_cari` gives for a marker or a removal; below
// it, the count of keywords missing in their primary form.
constexpr unsigned PENALTI_TANDA = 50;
// Numbers this long are capacities and sizes, not counts or classes ("2", "15").
constexpr std::size_t DIGIT_KAPASITAS = 3;
// Counts and places of a description's words before its work begins
// ("Pemasangan 1 m2 …", "1 m3 …") say nothing of the work.
// "Pengecoran … beton ready mixed" is concrete as much as "Beton … ready mix".
constexpr std::string_view KATA_PEMBUKA[] = {"pemasangan", "pembuatan", "pengadaan", "pekerjaan", "instalasi",
                                             "pengecoran", "penyediaan", "m", "m1", "m2", "m3", "buah", "bh",
                                             "kg", "unit", "titik", "ls", "kali"};

bool kata_pembuka(std::string_view w) {
  if (!w.empty() && w.front() >= '0' && w.front() <= '9') return true;
  return std::find(std::begin(KATA_PEMBUKA), std::end(KATA_PEMBUKA), w) != std::end(KATA_PEMBUKA);
}

// A description word that holds the keyword: a form at the word's start
// ("plesteran" for plester), or inside it for a form of four letters or
// more ("pemasangan" for masang); short forms such as "ac" only at the start.
constexpr std::size_t PANJANG_DALAM_KATA = 4;
bool kata_memuat(const KataKunci& k, std::string_view w);

// The query names the word itself or through a keyword's forms.
bool kueri_menyebut(const KueriCari& k, std::string_view kata) {
  if (k.teks.find(kata) != std::string::npos) return true;
  for (const auto& kk : k.kunci)
    for (const auto& v : kk.varian)
      if (v.find(kata) != std::string::npos) return true;
  return false;
}

bool kata_memuat(const KataKunci& k, std::string_view w) {
  for (std::string_view v : k.varian) {
    // A form of several words ("perkerasan beton semen") heads a
    // description by its first.
    v = v.substr(0, v.find(' '));
    if (w.starts_with(v)) return true;
    if (v.size() >= PANJANG_DALAM_KATA && w.find(v) != std::string_view::npos) return true;
  }
  return false;
}

bool awal_kata_memuat(const KataKunci& k, std::string_view w) {
  return std::any_of(k.varian.begin(), k.varian.end(),
                     [&](std::string_view v) { return !v.empty() && w.starts_with(v.substr(0, v.find(' '))); });
}

Peringkat nilai_peringkat(const KueriCari& k, std::string_view t, std::string_view uraian) {
  Peringkat r;
  // Removals and markers not asked for weigh before sizes; a keyword met
  // only through another form ("sedalam" for "kedalaman") after them.
  const unsigned penalti = penalti_cari(k.kunci, t, k.teks);
  r.penalti = penalti - penalti % PENALTI_TANDA;
  r.bentuk_lain = penalti % PENALTI_TANDA;
  // The description's printed ranges, read once for every length typed.
  const auto cetak = k.ukuran_dibuang.empty() && k.panjang_kueri.empty() ? std::vector<RentangPanjang>{}
                                                                         : rentang_panjang(uraian);
  for (const auto& u : k.ukuran_dibuang) r.ukuran_lain += !memuat_panjang(t, u) && !dalam_rentang(u, cetak, k.rentang_kueri);
  // A number of several digits typed as a word (a capacity, "9000 btu"), no
  // length (those are matched with ranges below), that the description
  // lacks is another size of the work.
  for (const auto& kk : k.kunci)
    if (kk.kata.size() >= DIGIT_KAPASITAS && std::all_of(kk.kata.begin(), kk.kata.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        !semua_kata_cocok({kk}, "", t) &&
        std::none_of(k.panjang_kueri.begin(), k.panjang_kueri.end(),
                     [&](const std::string& u) { return u.starts_with(kk.kata + " "); }))
      ++r.ukuran_luar;
  for (const auto& u : k.panjang_kueri)
    if (!memuat_panjang(t, u) ? !cetak.empty() && !dalam_rentang(u, cetak, k.rentang_kueri)
                              : ujung_dikecualikan(u, cetak, k.rentang_kueri))
      ++r.ukuran_luar;
  if (!k.cara.empty()) {
    const auto cara = cara_kerja(t);
    r.cara_lain = !cara.empty() && cara != k.cara;
  }
  const auto w = kata_kata(t);
  for (auto s : KATA_SAMPINGAN)
    if (!kueri_menyebut(k, s) && std::find(w.begin(), w.end(), s) != w.end()) {
      r.penalti += PENALTI_SAMPINGAN;
      break;
    }
  std::size_t awal = 0;
  while (awal < w.size() && kata_pembuka(w[awal])) ++awal;
  if (k.kunci.empty()) return r;
  // Phrases: a keyword pair next to each other in the query, and in the
  // description (one word between allowed for a joining word).
  for (std::size_t i = 0; i + 1 < k.kunci.size(); ++i) {
    bool ada = false;
    for (std::size_t j = 0; j + 1 < w.size() && !ada; ++j) {
      if (!kata_memuat(k.kunci[i], w[j])) continue;
      ada = kata_memuat(k.kunci[i + 1], w[j + 1]) || (j + 2 < w.size() && kata_memuat(k.kunci[i + 1], w[j + 2]));
    }
    r.frasa_hilang += !ada;
  }
  // A count and its unit between the pair keep it one ("Penanaman 1 m2
  // Rumput" names grass; "Penanaman 1 m2 Semak, Rumput …" a shrub).
  if (k.kunci.size() >= 2)
    for (std::size_t j = 0; j + 1 < w.size(); ++j) {
      if (!kata_memuat(k.kunci[0], w[j])) continue;
      std::size_t n = j + 1;
      while (n + 1 < w.size() && kata_pembuka(w[n]) && !kata_memuat(k.kunci[1], w[n])) ++n;
      if (kata_memuat(k.kunci[1], w[n])) --r.frasa_ulang;
    }
  // The head: the first word after the opening ones, or an opening word
  // that is the query's head ("pemasangan" asked as such). Only its start
  // counts there: the laying of "Pemasangan … Bekisting" is not the masonry
  // of "pasangan".
  r.kepala_lain = !(awal < w.size() && kata_memuat(k.kunci.front(), w[awal]));
  for (std::size_t j = 0; j < awal && r.kepala_lain; ++j)
    if (awal_kata_memuat(k.kunci.front(), w[j])) r.kepala_lain = false;
  return r;
}

// Library analyses matching every keyword (all of them without keywords).
std::vector<EntriPustaka> entri_penuh(const Pustaka& p, const KueriCari& k) {
  std::vector<EntriPustaka> entri;
  const bool ada_kode = ada_kata_kode(k.kunci);
  for (std::size_t i = 0; i < p.ahsp.size(); ++i) {
    const std::string& t = p.teks_cari[i];
    if (!k.kunci.empty() && (bongkar_tak_diminta(k.minta_bongkar, t) || !cocok_kode_mana_pun(k.kunci, ada_kode, p.ahsp[i], t)))
      continue;
    // Without keywords the library's own order stands, removals last.
    Peringkat r;
    if (k.kunci.empty())
      r.penalti = penalti_cari(k.kunci, t, k.teks);
    else
      r = nilai_peringkat(k, t, p.ahsp[i].uraian);
    entri.push_back({r, i});
  }
  return entri;
}

// A work item's own description, which the replacement dialog searches
// with, names where the work goes ("… saluran trapesium sisi kiri",
// "… lantai jembatan dan oprit"): when no analysis misses only one keyword,
// those that keep the first word and this many others still come, most
// matches first.
constexpr std::size_t KATA_LAIN_MIN = 1;
// The most near misses the full-text index offers.
constexpr std::size_t BATAS_INDEKS = 150;

// The keywords holding a number (a grade, a size, a count) that analysis i
// lacks, a length inside its printed range aside: without them it is other
// work, not another name for it.
unsigned jumlah_angka_hilang(const Pustaka& p, const std::vector<KataKunci>& kunci, std::size_t i) {
  unsigned n = 0;
  for (const auto& k : kunci)
    if (std::any_of(k.kata.begin(), k.kata.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        !hitung_kata_cocok({k}, p.ahsp[i].kode_cocok, p.teks_cari[i]).semua &&
        !(mm_dari_normal(k.kata) && dalam_rentang(k.kata, p.ahsp[i].uraian)))
      ++n;
  return n;
}

// A line needs this many keywords before an analysis lacking its head word
// may stand beside those holding it.
constexpr std::size_t KATA_TANPA_KEPALA_MIN = 3;

// A line of at most this many keywords is named by its head.
constexpr std::size_t KATA_BARIS_PENDEK = 3;

// What is done to a thing ("penggantian patok", "perbaikan saluran") heads a
// line without naming the work.
constexpr std::string_view KATA_TINDAKAN[] = {"penggantian", "perbaikan", "pemeliharaan", "pembongkaran", "bongkar", "sewa", "pengukuran"};

// The query's head names a thing, not what is done to it.
bool kepala_benda(const std::vector<KataKunci>& kunci) {
  const std::string& k = kunci.front().kata;
  return !kata_pembuka(k) && std::find(std::begin(KATA_TINDAKAN), std::end(KATA_TINDAKAN), k) == std::end(KATA_TINDAKAN);
}

// Library analyses missing at most one keyword, most matches first; for a
// longer query with none such, those keeping the first word and one more.
std::vector<EntriPustaka> entri_sebagian(const Pustaka& p, const KueriCari& k) {
  std::vector<CalonSebagian> calon;
  PindaiSebagian pindai{k.kunci, k.teks, p};
  while (auto c = calon_sebagian_berikutnya(pindai)) calon.push_back(*c);
  bool longgar = false;
  if (calon.empty() && k.kunci.size() > 1 + KATA_LAIN_MIN + 1) {
    PindaiSebagian pindai_longgar{k.kunci, k.teks, p, 0, k.kunci.size() - 1 - KATA_LAIN_MIN};
    while (auto c = calon_sebagian_berikutnya(pindai_longgar)) calon.push_back(*c);
    longgar = true;
  }
  // None holds the head word while the library has it ("kanstin beton
  // pracetak" nearly matching only precast panels, "cerucuk kayu/dolken"
  // nothing): those with the head come instead, however few of the other
  // words they hold.
  // In a long line that nearly matches nothing, the other words rank better
  // through the index than the head alone ("Long Perioda Test/uji debit konstan").
  const bool kepala_saja = calon.empty() ? k.kunci.size() <= KATA_BARIS_PENDEK
                                         : std::all_of(calon.begin(), calon.end(), [](const CalonSebagian& c) { return c.tanpa_kepala; });
  if (k.kunci.size() > 2 && kepala_benda(k.kunci) && kepala_saja) {
    std::vector<CalonSebagian> berkepala;
    PindaiSebagian pindai_kepala{k.kunci, k.teks, p, 0, k.kunci.size() - 1};
    while (auto c = calon_sebagian_berikutnya(pindai_kepala)) berkepala.push_back(*c);
    if (!berkepala.empty()) {
      calon = std::move(berkepala);
      longgar = true;
    }
  }
  std::erase_if(calon, [&](const CalonSebagian& c) { return bongkar_tak_diminta(k.minta_bongkar, p.teks_cari[c.indeks]); });
  // Those without the head word stand in only when none has it, or when
  // they hold every other word of a longer line and as many as the best with
  // it: "tank" alone must not fill the list under the septic tanks, but
  // "Downlight 12 Watt LED" answers "lampu downlight LED 12 W" as well as a
  // LED bulb does.
  std::size_t cocok_berkepala = 0;
  for (const auto& c : calon)
    if (!c.tanpa_kepala) cocok_berkepala = std::max(cocok_berkepala, c.cocok);
  const bool tanpa_kepala_boleh = k.kunci.size() >= KATA_TANPA_KEPALA_MIN;
  if (cocok_berkepala > 0)
    std::erase_if(calon, [&](const CalonSebagian& c) {
      return c.tanpa_kepala && (!tanpa_kepala_boleh || c.cocok + 1 < k.kunci.size() || c.cocok < cocok_berkepala);
    });
  std::sort(calon.begin(), calon.end(), [](const CalonSebagian& a, const CalonSebagian& b) {
    if (a.cocok != b.cocok) return a.cocok > b.cocok;
    if (a.kunci != b.kunci) return a.kunci < b.kunci;
    return a.indeks < b.indeks;
  });
  std::vector<EntriPustaka> entri;
  for (const auto& c : calon) {
    Peringkat r = nilai_peringkat(k, p.teks_cari[c.indeks], p.ahsp[c.indeks].uraian);
    r.tanpa_kepala = c.tanpa_kepala;
    r.hilang = static_cast<unsigned>(k.kunci.size() - std::min(c.cocok, k.kunci.size()));
    r.angka_hilang = jumlah_angka_hilang(p, k.kunci, c.indeks);
    r.longgar_kepala_lain = longgar && r.kepala_lain;
    entri.push_back({r, c.indeks});
  }
  return entri;
}

// Fewer analyses than this holding every word may all be a side form of
// the work ("Cetakan balok beton" finds only the precast beams): the near
// misses follow them, the plain "Bekisting untuk Balok" among them.
constexpr std::size_t PENUH_SEDIKIT = 4;


void tambah_hampir(std::vector<EntriPustaka>& entri, std::vector<EntriPustaka> hampir) {
  std::unordered_set<std::size_t> ada;
  for (const auto& e : entri) ada.insert(e.indeks);
  for (auto& e : hampir)
    if (!ada.contains(e.indeks) && e.peringkat.angka_hilang == 0) {
      e.peringkat.susulan = true;
      entri.push_back(std::move(e));
    }
}

// When no analysis holds all keywords but one, those holding any, by bm25
// over the stemmed descriptions: a line in words the library writes only in
// part ("wastafel lengkap kran") still finds its work rather than "Tidak ada
// di AHSP". Their order is the index's.
std::vector<EntriPustaka> entri_indeks(const Pustaka& p, const KueriCari& k) {
  std::vector<EntriPustaka> entri;
  for (std::size_t i : cari_indeks(p, k.kunci, BATAS_INDEKS))
    if (!bongkar_tak_diminta(k.minta_bongkar, p.teks_cari[i])) entri.push_back({Peringkat{}, i});
  return entri;
}

// The query's words that no analysis of the library holds in any form, in
// query order; codes aside.
// A unit alone names no work left out: its number goes with it ("5 cm" is
// read as "50 mm").
constexpr std::string_view KATA_SATUAN[] = {"mm", "cm", "m", "m1", "m2", "m3", "kg"};

std::vector<std::string> kata_asing(const Pustaka& p, const std::vector<KataKunci>& kunci) {
  std::vector<std::string> asing;
  for (const auto& k : kunci) {
    if (ada_kata_kode({k}) || std::find(std::begin(KATA_SATUAN), std::end(KATA_SATUAN), k.kata) != std::end(KATA_SATUAN))
      continue;
    const std::vector<KataKunci> satu{k};
    // A length inside a printed range is held by that row.
    const bool ada = std::any_of(p.teks_cari.begin(), p.teks_cari.end(),
                                 [&](const std::string& t) { return semua_kata_cocok(satu, "", t); }) ||
                     (mm_dari_normal(k.kata) && std::any_of(p.ahsp.begin(), p.ahsp.end(), [&](const AhspPustaka& a) {
                        return dalam_rentang(k.kata, a.uraian);
                      }));
    // A count names itself with its number ("2 kali"); a phrase with its blanks.
    std::string nama = k.varian.size() == 1 && k.kata == "kali" ? k.varian.front() : k.kata;
    std::replace(nama.begin(), nama.end(), '_', ' ');
    if (!ada) asing.push_back(std::move(nama));
  }
  return asing;
}

// The head word of the query: its first keyword that is no code.
std::string kepala_kueri(const std::vector<KataKunci>& kunci) {
  for (const auto& k : kunci)
    if (!ada_kata_kode({k})) return k.kata;
  return {};
}

// "Tidak ada AHSP untuk "lift" di pustaka ini. …": what the library lacks,
// instead of an analysis that only shares the other words.
std::string catatan_tanpa_pekerjaan(const std::vector<std::string>& asing) {
  std::string daftar;
  for (std::size_t i = 0; i < asing.size(); ++i) {
    if (i > 0) daftar += i + 1 == asing.size() ? " dan " : ", ";
    daftar += "\"" + asing[i] + "\"";
  }
  return "Tidak ada AHSP untuk " + daftar + " di pustaka ini. " + std::string(SARAN_ITEM_BEBAS);
}

// Without a method in the query, the first answers hold both: when the
// first three are all manual or all mechanical, the best of the other method
// that misses no more words takes the third place.
constexpr std::size_t TEMPAT_CARA_LAIN = 2;
void campur_cara(const Pustaka& p, std::vector<EntriPustaka>& entri) {
  if (entri.size() <= TEMPAT_CARA_LAIN + 1) return;
  const auto cara = [&](const EntriPustaka& e) { return cara_kerja(p.teks_cari[e.indeks]); };
  const std::string_view pertama = cara(entri.front());
  if (pertama.empty()) return;
  for (std::size_t i = 1; i <= TEMPAT_CARA_LAIN; ++i)
    if (const auto c = cara(entri[i]); !c.empty() && c != pertama) return;
  for (std::size_t i = TEMPAT_CARA_LAIN + 1; i < entri.size(); ++i) {
    const auto c = cara(entri[i]);
    if (c.empty() || c == pertama) continue;
    if (entri[i].peringkat.hilang != entri.front().peringkat.hilang ||
        entri[i].peringkat.ukuran_lain != entri.front().peringkat.ukuran_lain)
      return;
    std::rotate(entri.begin() + TEMPAT_CARA_LAIN, entri.begin() + i, entri.begin() + i + 1);
    return;
  }
}

std::string gabung_catatan(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  return std::string(a) + std::string(PEMISAH_CATATAN) + std::string(b);
}

json catatan_json(const std::string& c) { return c.empty() ? json(nullptr) : json(c); }

// What the library now holds under a code whose project copy is another
// version: its version, description, unit and unit price for the project
// (the caller's); null while the copy is the library's.
Hasil<json> versi_pustaka_lain(const Db& koneksi, const KepalaProyek& k, const Pustaka& p, const AhspPustaka& a,
                               json hs, json lengkap) {
  auto sama = analisa_sama_pustaka(koneksi, k.id, p, a);
  if (!sama) return sama.galat();
  if (*sama) return json(nullptr);
  return json{{"hs", std::move(hs)},
              {"lengkap", std::move(lengkap)},
              {"satuan", a.satuan},
              {"uraian", a.uraian},
              {"versi", p.versi}};
}

}  // namespace

HasilOperasi ahsp_cari(const Db& koneksi, const json& args, const SumberAcuan& acuan) {
  std::optional<KepalaProyek> kepala;
  std::string sektor(SEKTOR_BAWAAN);
  if (auto id = ambil_teks(args, "proyek_id")) {
    auto k = muat_proyek(koneksi, *id);
    if (!k) return k.galat();
    kepala = std::move(*k);
    sektor = kepala->sektor;
  } else if (auto s = ambil_teks(args, "sektor")) {
    sektor = *s;
  }
  auto pustaka = pustaka_sektor_wajib(acuan.pustaka(sektor), sektor);
  if (!pustaka) return pustaka.galat();
  const Pustaka& p = **pustaka;

  const KueriCari kueri = siapkan_kueri(p, ambil_teks(args, "q").value_or(""));
  const std::size_t batas = baca_batas(args);
  const std::string sumber = ambil_teks(args, "sumber").value_or("");
  const std::string catatan_kueri = gabung_catatan(kueri.catatan_mutu, kueri.catatan_dibuang);

  std::unordered_map<std::string, double> harga;
  if (kepala) {
    auto h = peta_harga(koneksi, kepala->id);
    if (!h) return h.galat();
    harga = std::move(*h);
  }

  json hasil = json::array();
  std::size_t jumlah = 0;
  if (sumber != SUMBER_PUPR) {
    auto calon = calon_sendiri(koneksi, kepala);
    if (!calon) return calon.galat();
    auto dasar = kepala ? hitung_dasar_ahsp(koneksi, kepala->id) : Hasil<PetaDasarAhsp>(PetaDasarAhsp{});
    if (!dasar) return dasar.galat();
    for (const auto& c : *calon) {
      if (!kueri.kunci.empty() &&
          !hitung_kata_cocok(kueri.kunci, kode_untuk_cocok(kueri.kunci, c.kode), normalkan_uraian(c.uraian)).semua)
        continue;
      ++jumlah;
      if (hasil.size() >= batas) continue;
      json hs = nullptr, lengkap = nullptr;
      if (auto it = dasar->find(c.kode); kepala && it != dasar->end()) {
        hs = angka_json(harga_satuan_ahsp(it->second.jumlah, kepala->oh, kepala->rhs));
        lengkap = it->second.lengkap;
      }
      hasil.push_back({{"divisi", c.sumber == SUMBER_PROYEK ? DIVISI_SENDIRI : DIVISI_PERUSAHAAN},
                       {"hs", hs},
                       {"kode", c.kode},
                       {"lengkap", lengkap},
                       {"satuan", c.satuan},
                       {"sumber", c.sumber},
                       {"uraian", c.uraian}});
    }
    if (sumber == SUMBER_SENDIRI)
      return json{
          {"catatan", catatan_json(catatan_kueri)}, {"hasil", hasil}, {"jumlah", jumlah}, {"versi", p.versi}};
  }

  std::string catatan = catatan_kueri;
  std::vector<EntriPustaka> entri = entri_penuh(p, kueri);
  if (entri.empty() && !kueri.kunci.empty()) {
    auto asing = kata_asing(p, kueri.kunci);
    const std::string kepala = kepala_kueri(kueri.kunci);
    const bool sebagian = kueri.kunci.size() >= 2;
    // The work itself is a word no analysis holds: naming what is missing
    // beats offering whatever shares the other words.
    if (auto tak = pekerjaan_tak_dimuat(kueri.teks, p.sektor)) {
      entri.clear();
      catatan = gabung_catatan(kueri.catatan_mutu, catatan_tak_dimuat(*tak, p.versi));
    } else if (!asing.empty() && asing.front() == kepala && kepala_benda(kueri.kunci)) {
      entri.clear();
      catatan = gabung_catatan(kueri.catatan_mutu, catatan_tanpa_pekerjaan(asing));
    } else {
      if (sebagian) entri = entri_sebagian(p, kueri);
      if (entri.empty()) entri = entri_indeks(p, kueri);
      if (!entri.empty())
        catatan = gabung_catatan(kueri.catatan_mutu, asing.empty() ? std::string(CATATAN_SEBAGIAN) : catatan_dibuang(asing));
    }
  }
  else if (entri.size() < PENUH_SEDIKIT && kueri.kunci.size() >= 2)
    tambah_hampir(entri, entri_sebagian(p, kueri));
  std::stable_sort(entri.begin(), entri.end(),
                   [](const EntriPustaka& a, const EntriPustaka& b) { return a.peringkat < b.peringkat; });
  if (kueri.cara.empty()) campur_cara(p, entri);

  std::optional<HargaSumberDaya> harga_sd;
  std::unordered_map<std::string, SalinanProyek> salinan;
  PetaDasarAhsp dasar_proyek;
  json analisa_lama = json::object();
  if (kepala) {
    harga_sd.emplace(p, *kepala, harga, acuan);
    auto s = salinan_pustaka(koneksi, kepala->id);
    if (!s) return s.galat();
    salinan = std::move(*s);
    if (!salinan.empty()) {
      auto d = hitung_dasar_ahsp(koneksi, kepala->id);
      if (!d) return d.galat();
      dasar_proyek = std::move(*d);
      auto l = baca_analisa_lama(koneksi);
      if (!l) return l.galat();
      analisa_lama = std::move(*l);
    }
  }
  for (const auto& e : entri) {
    ++jumlah;
    if (hasil.size() >= batas) continue;
    const AhspPustaka& a = p.ahsp[e.indeks];
    json hs = nullptr, lengkap = nullptr;
    if (harga_sd) {
      const DasarAhsp d = harga_sd->dasar(a);
      hs = angka_json(harga_satuan_ahsp(d.jumlah, kepala->oh, kepala->rhs));
      lengkap = d.lengkap;
    }
    json hit{{"divisi", a.divisi},
             {"hs", hs},
             {"kode", a.kode},
             {"lengkap", lengkap},
             {"satuan", a.satuan},
             {"status", teks_atau_null(status_lampiran(p.sektor, a.kode))},
             {"sumber", SUMBER_PUPR},
             {"uraian", a.uraian}};
    if (auto it = salinan.find(a.kode); it != salinan.end()) {
      auto lain = versi_pustaka_lain(koneksi, *kepala, p, a, std::move(hs), std::move(lengkap));
      if (!lain) return lain.galat();
      auto d = dasar_proyek.find(a.kode);
      hit["uraian"] = it->second.uraian;
      hit["satuan"] = it->second.satuan;
      hit["hs"] = d != dasar_proyek.end() ? angka_json(harga_satuan_ahsp(d->second.jumlah, kepala->oh, kepala->rhs))
                                          : json(nullptr);
      hit["lengkap"] = d != dasar_proyek.end() ? json(d->second.lengkap) : json(nullptr);
      hit["di_proyek"] = true;
      hit["pustaka_lain"] = std::move(*lain);
      hit["versi_asal"] = teks_atau_null(versi_analisa_lama(analisa_lama, a.kode));
    }
    hasil.push_back(std::move(hit));
  }

  // Only when nothing at all was found: a limit of 0 empties "hasil" without
  // meaning the library lacks the work.
  if (jumlah == 0 && !kueri.kunci.empty() && catatan.empty()) catatan = CATATAN_TANPA_HASIL;
  json jawaban{{"catatan", catatan_json(catatan)}, {"hasil", hasil}, {"jumlah", jumlah}, {"versi", p.versi}};
  tambah_tak_disajikan(jawaban, p.sektor, ambil_teks(args, "q").value_or(""), p.versi);
  return jawaban;
}

// ---------------------------------------------------------------- detail views

HasilOperasi baris_komponen_rinci(const Kueri& q) {
  static constexpr std::string_view NAMA[] = {"kode", "nama", "satuan", "koef", "harga", "jenis"};
  for (int k : {0, 1, 2, 5})
    if (!kolom_teks(q, k)) return galat_db(galat_jenis_kolom(NAMA[k]));
  for (int k : {3, 4})
    if (!kolom_angka(q, k)) return galat_db(galat_jenis_kolom(NAMA[k]));
  const double koef = q.angka(3), harga = q.angka(4);
  return json{{"harga", angka_json(harga)}, {"jenis", q.teks(5)},       {"jumlah", angka_json(jumlah_komponen(koef, harga))},
              {"kode", q.teks(0)},          {"koef", angka_json(koef)}, {"nama", q.teks(1)},
              {"satuan", q.teks(2)}};
}

Hasil<const Pustaka*> pustaka_sektor_wajib(const Pustaka* pustaka, std::string_view sektor) {
  if (!pustaka) return gagal("Pustaka AHSP sektor " + nama_sektor(sektor) + " belum tersedia.");
  return pustaka;
}

std::optional<std::string> status_lampiran(const json& lampiran, std::string_view sektor, std::string_view kode) {
  if (sektor != "sda" || !lampiran.is_object()) return std::nullopt;
  auto status = lampiran.find("status");
  if (status == lampiran.end() || !status->is_object()) return std::nullopt;
  auto s = status->find(kode);
  if (s == status->end() || !s->is_string()) return std::nullopt;
  const auto& t = s->get_ref<const std::string&>();
  if (t == "N") return "Normatif";
  if (t == "I") return "Informatif";
  return std::nullopt;
}

std::optional<std::string> status_lampiran(std::string_view sektor, std::string_view kode) {
  if (sektor != "sda") return std::nullopt;
  const json* lampiran = muat_lampiran_iv();
  return lampiran ? status_lampiran(*lampiran, sektor, kode) : std::nullopt;
}

namespace {

// The totals every detail view ends with, from its base cost D.
void isi_harga(json& r, double dasar, const KepalaProyek& k) {
  r["dasar"] = angka_json(bulat_sen(dasar));
  r["oh_persen"] = angka_json(k.oh);
  r["oh"] = angka_json(bu_ahsp(dasar, k.oh));
  r["hs"] = angka_json(harga_satuan_ahsp(dasar, k.oh, k.rhs));
  r["rhs"] = angka_json(k.rhs);
}

// A component without a price carries the flag and the reason, so the
// estimator sees on screen and in print what is missing and why.
void tandai_tanpa_harga(json& komponen, const KepalaProyek& k, std::string_view nama, const SumberAcuan& acuan) {
  const json& harga = komponen["harga"];
  if (harga.is_number() && harga.get<double>() > 0) return;
  komponen["tanpa_harga"] = true;
  komponen["alasan_tanpa_harga"] =
      alasan_tanpa_harga(k, komponen["kode"].get<std::string>(), nama, komponen["satuan"].get<std::string>(), acuan);
}

// Whether the project's lines of a library analysis are still the library's:
// the same resources in the same order, with the same coefficients and names.
Hasil<bool> baris_seperti_pustaka(const Db& koneksi, std::string_view proyek_id, const Pustaka& p,
                                  const AhspPustaka& a) {
  Kueri q(koneksi, "SELECT kode, koef, nama_alt FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = ?2 ORDER BY urut");
  q.ikat(1, proyek_id).ikat(2, a.kode);
  std::size_t n = 0;
  while (q.baris()) {
    if (n >= a.komponen.size()) return false;
    const KomponenAhsp& k = a.komponen[n++];
    if (q.teks_lihat(0) != p.sd[k.sd].kode || q.angka(1) != k.koef || q.teks_opt(2) != k.nama_alt) return false;
  }
  if (!q.ok()) return galat_db(q.galat());
  return n == a.komponen.size();
}

// The note of a project analysis. A library analysis without its own note
// answers the library's (its circular and page, how it was read), but only
// while its lines are the library's: once a line moved to another resource
// or its coefficient changed, that note would vouch for lines the annex never
// printed, so the note says where the analysis came from and that it changed.
Hasil<std::string> catatan_analisa(const Db& koneksi, const KepalaProyek& k, std::string catatan,
                                   std::string_view sumber, std::string_view kode, const SumberAcuan& acuan) {
  if (!catatan.empty() || sumber != SUMBER_PUPR) return catatan;
  const Pustaka* p = acuan.pustaka(k.sektor);
  const AhspPustaka* a = p ? cari_ahsp_pustaka(*p, kode) : nullptr;
  // A copy kept from an earlier library names that library, and whether
  // today's still holds the code.
  auto peta = baca_analisa_lama(koneksi);
  if (!peta) return peta.galat();
  if (auto lama = versi_analisa_lama(*peta, kode)) {
    const std::string asal = "Diambil dari pustaka AHSP " + *lama;
    if (!p) return asal + ".";
    if (!a) return asal + "; pustaka " + p->versi + " tidak lagi memuat kode ini.";
    return asal + "; pustaka " + p->versi + " memuat versi lain analisa ini (" + a->uraian + ").";
  }
  if (!a) return std::string();
  auto sama = baris_seperti_pustaka(koneksi, k.id, *p, *a);
  if (!sama) return sama.galat();
  if (*sama) return a->catatan;
  return "Diambil dari pustaka AHSP " + p->versi +
         "; baris analisanya sudah berubah sejak itu, jadi tidak lagi sama dengan analisa pustaka maupun sumber "
         "terbitannya.";
}

// The library's other version of a library analysis the project holds,
// priced for the project as the search prices it; null when there is none.
Hasil<json> pustaka_lain_proyek(const Db& koneksi, const KepalaProyek& k, std::string_view kode,
                                const SumberAcuan& acuan) {
  const Pustaka* p = acuan.pustaka(k.sektor);
  const AhspPustaka* a = p ? cari_ahsp_pustaka(*p, kode) : nullptr;
  if (!a) return json(nullptr);
  auto harga = peta_harga(koneksi, k.id);
  if (!harga) return harga.galat();
  const DasarAhsp d = HargaSumberDaya(*p, k, *harga, acuan).dasar(*a);
  return versi_pustaka_lain(koneksi, k, *p, *a, angka_json(harga_satuan_ahsp(d.jumlah, k.oh, k.rhs)), d.lengkap);
}

HasilOperasi rinci_proyek(const Db& koneksi, const KepalaProyek& k, const std::string& kode, const SumberAcuan& acuan) {
  Kueri a(koneksi, "SELECT uraian, satuan, sumber, asal, catatan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  a.ikat(1, k.id).ikat(2, kode);
  if (!a.baris()) {
    if (!a.ok()) return galat_db(a.galat());
    return gagal(std::string(PESAN_BELUM_DIPAKAI));
  }
  for (int i : {0, 1, 2, 4})
    if (!kolom_teks(a, i)) return galat_db(galat_jenis_kolom("ahsp"));
  if (!a.null(3) && !kolom_teks(a, 3)) return galat_db(galat_jenis_kolom("asal"));
  const std::string sumber = a.teks(2);

  json komponen = json::array();
  double dasar = 0;
  Kueri q(koneksi,
          "SELECT k.kode, coalesce(k.nama_alt, h.nama), h.satuan, k.koef, h.harga, h.jenis, h.nama FROM ahsp_komp k\n"
          "         JOIN harga h ON h.proyek_id = k.proyek_id AND h.kode = k.kode WHERE k.proyek_id = ?1 AND "
          "k.ahsp_kode = ?2 ORDER BY k.urut");
  q.ikat(1, k.id).ikat(2, kode);
  while (q.baris()) {
    auto c = baris_komponen_rinci(q);
    if (!c) return c;
    const json& j = (*c)["jumlah"];
    if (j.is_number()) dasar += j.get<double>();
    tandai_tanpa_harga(*c, k, q.teks(6), acuan);
    komponen.push_back(std::move(*c));
  }
  if (!q.ok()) return galat_db(q.galat());

  auto catatan = catatan_analisa(koneksi, k, a.teks(4), sumber, kode, acuan);
  if (!catatan) return catatan.galat();
  auto lain = sumber == SUMBER_PUPR ? pustaka_lain_proyek(koneksi, k, kode, acuan) : Hasil<json>(json(nullptr));
  if (!lain) return lain.galat();
  json r{{"asal", teks_atau_null(a.teks_opt(3))},
         {"catatan", std::move(*catatan)},
         {"kode", kode},
         {"komponen", std::move(komponen)},
         {"satuan", a.teks(1)},
         {"status", sumber == SUMBER_PUPR ? teks_atau_null(status_lampiran(k.sektor, kode)) : json(nullptr)},
         {"sumber", sumber},
         {"uraian", a.teks(0)}};
  isi_harga(r, dasar, k);
  if (!lain->is_null()) r["pustaka_lain"] = std::move(*lain);
  return r;
}

struct ProyekDanKode {
  KepalaProyek kepala;
  std::string kode;
};

Hasil<ProyekDanKode> baca_proyek_dan_kode(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "proyek_id", "Proyek");
  if (!id) return id.galat();
  auto kepala = muat_proyek(koneksi, *id);
  if (!kepala) return kepala.galat();
  auto kode = wajib_teks(args, "kode", "Kode AHSP");
  if (!kode) return kode.galat();
  return ProyekDanKode{std::move(*kepala), std::move(*kode)};
}

// The project's price of a resource, else its reference price, else 0.
Hasil<double> harga_pratinjau(Kueri& q, const KepalaProyek& k, const SumberDaya& s, const SumberAcuan& acuan) {
  q.ulang();
  q.ikat(1, k.id).ikat(2, s.kode);
  if (q.baris()) {
    if (!kolom_angka(q, 0)) return galat_db(galat_jenis_kolom("harga"));
    return q.angka(0);
  }
  if (!q.ok()) return galat_db(q.galat());
  if (auto u = harga_acuan_lokasi(k, s.kode, s.nama, s.satuan, acuan)) return u->harga;
  return 0.0;
}

}  // namespace

Hasil<bool> analisa_sama_pustaka(const Db& koneksi, std::string_view proyek_id, const Pustaka& p,
                                 const AhspPustaka& a) {
  Kueri q(koneksi, "SELECT uraian, satuan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, proyek_id).ikat(2, a.kode);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return false;
  }
  if (q.teks_lihat(0) != a.uraian || q.teks_lihat(1) != a.satuan) return false;
  return baris_seperti_pustaka(koneksi, proyek_id, p, a);
}

HasilOperasi ahsp_rinci(const Db& koneksi, const json& args, const SumberAcuan& acuan) {
  auto pk = baca_proyek_dan_kode(koneksi, args);
  if (!pk) return pk.galat();
  return rinci_proyek(koneksi, pk->kepala, pk->kode, acuan);
}

HasilOperasi ahsp_lihat(const Db& koneksi, const json& args, const SumberAcuan& acuan) {
  auto pk = baca_proyek_dan_kode(koneksi, args);
  if (!pk) return pk.galat();
  const KepalaProyek& k = pk->kepala;
  const std::string& kode = pk->kode;

  {
    Kueri q(koneksi, "SELECT count(*) FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
    q.ikat(1, k.id).ikat(2, kode);
    if (!q.baris()) return galat_db(q.galat());
    if (q.bulat(0) >= 1) {
      auto r = rinci_proyek(koneksi, k, kode, acuan);
      if (r) (*r)["di_proyek"] = true;
      return r;
    }
  }

  auto pustaka = pustaka_sektor_wajib(acuan.pustaka(k.sektor), k.sektor);
  if (!pustaka) return pustaka.galat();
  const Pustaka& p = **pustaka;
  const AhspPustaka* a = cari_ahsp_pustaka(p, kode);
  if (!a) {
    if (const TakDisajikan* t = tak_disajikan_kode(p.sektor, kode)) return gagal(pesan_tak_disajikan(p.sektor, *t, p.versi));
    return gagal("Kode AHSP " + kode + " tidak ada di pustaka " + p.versi + ".");
  }

  json komponen = json::array();
  double dasar = 0;
  Kueri q(koneksi, "SELECT harga FROM harga WHERE proyek_id = ?1 AND kode = ?2");
  for (const auto& c : a->komponen) {
    const SumberDaya& s = p.sd[c.sd];
    auto h = harga_pratinjau(q, k, s, acuan);
    if (!h) return h.galat();
    const double jumlah = jumlah_komponen(c.koef, *h);
    dasar += jumlah;
    json baris{{"harga", angka_json(*h)},
               {"jenis", s.jenis},
               {"jumlah", angka_json(jumlah)},
               {"kode", s.kode},
               {"koef", angka_json(c.koef)},
               {"nama", c.nama_alt.value_or(s.nama)},
               {"satuan", s.satuan}};
    tandai_tanpa_harga(baris, k, s.nama, acuan);
    komponen.push_back(std::move(baris));
  }

  json r{{"asal", nullptr},       {"catatan", a->catatan},
         {"di_proyek", false},    {"divisi", a->divisi},
         {"kode", a->kode},       {"komponen", std::move(komponen)},
         {"satuan", a->satuan},   {"status", teks_atau_null(status_lampiran(k.sektor, a->kode))},
         {"sumber", SUMBER_PUPR}, {"uraian", a->uraian},
         {"versi", p.versi}};
  isi_harga(r, dasar, k);
  return r;
}

namespace {
DAFTARKAN_OPERASI("ahsp.cari", [](const Db& koneksi, const json& args) { return ahsp_cari(koneksi, args); });
DAFTARKAN_OPERASI("ahsp.rinci", [](const Db& koneksi, const json& args) { return ahsp_rinci(koneksi, args); });
DAFTARKAN_OPERASI("ahsp.lihat", [](const Db& koneksi, const json& args) { return ahsp_lihat(koneksi, args); });
}  // namespace

}  // namespace inti
