#include "harga/impor_ssh.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "berkas/boq.h"
#include "dasar/normal.h"
#include "dasar/satuan.h"
#include "harga/sumber.h"
#include "jadwal/pengaturan.h"
#include "sesi/operasi.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

// Scoring: a row must carry a third of the component's keyword weight; the
// name bonus rewards rows without words foreign to the component; a unit
// that cannot be reconciled lowers the row.
constexpr double AMBANG_BAGIAN = 0.34;
constexpr double BOBOT_BAGIAN = 0.85;
constexpr double BONUS_NAMA = 0.15;
constexpr double DENDA_SATUAN = 0.75;
// A row naming another class or size of the good ranks below the rows that do not.
constexpr double DENDA_PEMBEDA = 0.8;
constexpr double BOBOT_MIN = 0.1;
// A proposal is taken without asking only when it is good and clearly ahead.
constexpr double SKOR_PILIH = 0.6;
constexpr double SELISIH_PILIH = 0.03;
constexpr std::size_t MAKS_USULAN = 4;
constexpr double PERSEN = 100;

constexpr std::string_view CAKUPAN_DIPAKAI = "dipakai";
constexpr std::string_view SATUAN_KG = "kg";
constexpr std::string_view SATUAN_ZAK = "zak";
constexpr std::string_view JENIS_BAWAAN = "ssh";

// Words that set apart goods of one name. A row that names one word of a
// group while the component names another (and not the row's) is another
// good: cat tembok interior is no paint for an exterior wall.
struct KataPembeda {
  uint32_t kelompok;
  std::string_view kata;                   // as the notice names it
  std::array<std::string_view, 2> ejaan;  // as lists write it; "" for none
};
constexpr KataPembeda KATA_PEMBEDA[] = {
    {0, "interior", {"interior", ""}}, {0, "eksterior", {"eksterior", "exterior"}},
    {1, "polos", {"polos", ""}},       {1, "ulir", {"ulir", "sirip"}},
    {2, "halus", {"halus", ""}},       {2, "kasar", {"kasar", ""}},
    {3, "urug", {"urug", "urugan"}},   {3, "pasang", {"pasang", "pasangan"}},
    {3, "beton", {"beton", "cor"}},
};
constexpr std::size_t JUMLAH_PEMBEDA = std::size(KATA_PEMBEDA);
static_assert(JUMLAH_PEMBEDA <= 32);

std::vector<std::string_view> pecah_kata_spasi(std::string_view teks);

// Classes, grades and sizes set goods of one name apart as well: agregat
// kelas A is no price for kelas B, besi D10 none for D13. Each is read from
// the normalised words as a kind and a value; the same kind with no common
// value is another good.
enum class JenisUkuran { kelas, mutu, diameter, tebal, dimensi, inci };
struct Ukuran {
  JenisUkuran jenis;
  std::string nilai;  // as the notice shows it ("kelas B", "K-225", "D10", "9 mm")
  bool operator==(const Ukuran&) const = default;
};

bool semua_angka(std::string_view s) {
  if (s.empty() || s.front() < '0' || s.front() > '9') return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == ','; });
}

std::string huruf_besar_ascii(std::string_view s) {
  std::string t(s);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return t;
}

// The sizes stated in a normalised text ("agregat kelas b", "beton k225",
// "fc25", "besi d10", "multiplek 9 mm", "keramik 40x40", "pipa in4ch").
std::vector<Ukuran> ukuran_pembeda(std::string_view teks) {
  const auto kata = pecah_kata_spasi(teks);
  std::vector<Ukuran> hasil;
  auto tambah = [&](JenisUkuran j, std::string nilai) {
    Ukuran u{j, std::move(nilai)};
    if (std::find(hasil.begin(), hasil.end(), u) == hasil.end()) hasil.push_back(std::move(u));
  };
  for (std::size_t i = 0; i < kata.size(); ++i) {
    const std::string_view w = kata[i];
    const std::string_view lanjut = i + 1 < kata.size() ? kata[i + 1] : std::string_view();
    if (w == "kelas" && !lanjut.empty()) tambah(JenisUkuran::kelas, "kelas " + huruf_besar_ascii(lanjut));
    else if (w.size() > 3 && w[0] == 'k' && semua_angka(w.substr(1))) tambah(JenisUkuran::mutu, "K-" + std::string(w.substr(1)));
    else if (w.starts_with("fc") && semua_angka(w.substr(2))) tambah(JenisUkuran::mutu, "fc' " + std::string(w.substr(2)));
    else if (w.size() > 1 && w[0] == 'd' && semua_angka(w.substr(1))) tambah(JenisUkuran::diameter, "D" + std::string(w.substr(1)));
    else if (w.starts_with("\u00f8") && semua_angka(w.substr(2))) tambah(JenisUkuran::diameter, "D" + std::string(w.substr(2)));
    else if ((w == "diameter" || w == "dia") && semua_angka(lanjut)) tambah(JenisUkuran::diameter, "D" + std::string(lanjut));
    else if (semua_angka(w) && (lanjut == "mm" || lanjut == "cm"))
      tambah(JenisUkuran::tebal, std::string(w) + " " + std::string(lanjut));
    else if (w.starts_with("in") && w.ends_with("ch") && w.size() > 4) tambah(JenisUkuran::inci, std::string(w));
    else if (auto x = w.find('x'); x != std::string_view::npos && semua_angka(w.substr(0, x)) && semua_angka(w.substr(x + 1)))
      tambah(JenisUkuran::dimensi, std::string(w));
  }
  return hasil;
}

// The first size of the row that rivals one of the component: (row's, component's).
std::optional<std::pair<std::string, std::string>> ukuran_bertentangan(const std::vector<Ukuran>& komponen,
                                                                        const std::vector<Ukuran>& baris) {
  for (const Ukuran& k : komponen) {
    const Ukuran* lain = nullptr;
    bool sama = false;
    for (const Ukuran& b : baris) {
      if (b.jenis != k.jenis) continue;
      if (b.nilai == k.nilai) sama = true;
      else if (!lain) lain = &b;
    }
    // A row stating two sizes of a kind ("kelas A dan B") shares one.
    if (lain && !sama && std::none_of(komponen.begin(), komponen.end(), [&](const Ukuran& x) { return x == *lain; }))
      return std::pair{lain->nilai, k.nilai};
  }
  return std::nullopt;
}

// The distinguishing words among the words of a normalised text, one bit each.
uint32_t tanda_pembeda(std::string_view teks) {
  uint32_t tanda = 0;
  PemecahKata p(teks);
  while (auto w = p.berikutnya())
    for (std::size_t i = 0; i < JUMLAH_PEMBEDA; ++i)
      for (std::string_view e : KATA_PEMBEDA[i].ejaan)
        if (!e.empty() && *w == e) tanda |= 1u << i;
  return tanda;
}

// The first word of the row that rivals a word of the component, as the
// indexes (row's word, component's word); none when nothing rivals.
std::optional<std::pair<std::size_t, std::size_t>> kata_bertentangan(uint32_t komponen, uint32_t baris) {
  for (std::size_t i = 0; i < JUMLAH_PEMBEDA; ++i) {
    if (!(komponen >> i & 1u)) continue;
    uint32_t sama = 0, lain = 0;
    for (std::size_t j = 0; j < JUMLAH_PEMBEDA; ++j) {
      if (KATA_PEMBEDA[j].kelompok != KATA_PEMBEDA[i].kelompok || !(baris >> j & 1u)) continue;
      (komponen >> j & 1u ? sama : lain) |= 1u << j;
    }
    if (sama || !lain) continue;
    for (std::size_t j = 0; j < JUMLAH_PEMBEDA; ++j)
      if (lain >> j & 1u) return std::pair{j, i};
  }
  return std::nullopt;
}

constexpr const char* KUERI_KOMPONEN =
    "SELECT h.kode, h.nama, h.satuan, h.jenis, h.harga, (SELECT count(DISTINCT i.id) FROM item i JOIN ahsp_komp k "
    "ON k.proyek_id = i.proyek_id AND k.ahsp_kode = i.ahsp_kode WHERE i.proyek_id = h.proyek_id AND k.kode = h.kode) "
    ", h.otomatis, h.sumber FROM harga h WHERE h.proyek_id = ?1 ORDER BY h.jenis, h.kode COLLATE KODE";

bool ada_huruf(std::string_view kata) {
  const auto* p = reinterpret_cast<const uint8_t*>(kata.data());
  const auto n = static_cast<int32_t>(kata.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c >= 0 && u_isUAlphabetic(c)) return true;
  }
  return false;
}

std::vector<std::string_view> pecah_kata_spasi(std::string_view teks) {
  std::vector<std::string_view> kata;
  PemecahKata p(teks);
  while (auto k = p.berikutnya()) kata.push_back(*k);
  return kata;
}

// The words of the whole list, numbered once per call so that each
// component's pass over the rows compares numbers, not texts.
struct KamusSsh {
  std::unordered_map<std::string_view, uint32_t> nomor;
  std::vector<std::string_view> kata;
  std::vector<uint32_t> frek;          // rows that hold the word
  std::vector<bool> berhuruf;          // the word has a letter
  std::vector<uint32_t> urut_abjad;    // word numbers in byte order of the words
  std::vector<std::vector<uint32_t>> baris;  // each row's words, repeats kept
  std::vector<uint32_t> jumlah_berhuruf;     // each row's words that have a letter
  std::vector<std::string> satuan;           // each row's unit form
  std::vector<std::optional<double>> kg;     // the package weight a bag or kg row states
  std::vector<uint32_t> pembeda;             // each row's distinguishing words
  std::vector<std::vector<Ukuran>> ukuran;   // each row's classes, grades and sizes

  std::optional<uint32_t> cari(std::string_view k) const {
    auto it = nomor.find(k);
    if (it == nomor.end()) return std::nullopt;
    return it->second;
  }
  uint32_t frekuensi(std::string_view k) const {
    auto n = cari(k);
    return n ? frek[*n] : 0;
  }
  // Calls `f` with every word that begins with `awalan`.
  template <class F>
  void dengan_awalan(std::string_view awalan, F&& f) const {
    auto it = std::lower_bound(urut_abjad.begin(), urut_abjad.end(), awalan,
                               [&](uint32_t n, std::string_view a) { return kata[n] < a; });
    for (; it != urut_abjad.end() && kata[*it].starts_with(awalan); ++it) f(*it);
  }
};

KamusSsh susun_kamus(const std::vector<BarisSsh>& daftar) {
  KamusSsh k;
  k.baris.reserve(daftar.size());
  std::vector<std::size_t> terakhir;  // the last row that counted the word
  for (std::size_t r = 0; r < daftar.size(); ++r) {
    std::vector<uint32_t> isi;
    uint32_t berhuruf = 0;
    for (std::string_view w : pecah_kata_spasi(daftar[r].teks)) {
      auto [it, baru] = k.nomor.try_emplace(w, static_cast<uint32_t>(k.kata.size()));
      if (baru) {
        k.kata.push_back(w);
        k.frek.push_back(0);
        k.berhuruf.push_back(ada_huruf(w));
        terakhir.push_back(std::numeric_limits<std::size_t>::max());
      }
      const uint32_t n = it->second;
      if (terakhir[n] != r) {
        terakhir[n] = r;
        ++k.frek[n];
      }
      if (k.berhuruf[n]) ++berhuruf;
      isi.push_back(n);
    }
    k.baris.push_back(std::move(isi));
    k.jumlah_berhuruf.push_back(berhuruf);
    k.satuan.push_back(normalkan_satuan(daftar[r].satuan));
    // The weight may stand in the description or in the specification column.
    std::optional<double> kg;
    if (k.satuan.back() == SATUAN_ZAK || k.satuan.back() == SATUAN_KG) {
      kg = berat_kemasan_kg(daftar[r].uraian);
      if (!kg) kg = berat_kemasan_kg(daftar[r].spesifikasi);
    }
    k.kg.push_back(kg);
    const std::string spesifikasi = normalkan_uraian(daftar[r].spesifikasi);
    k.pembeda.push_back(tanda_pembeda(daftar[r].teks) | tanda_pembeda(spesifikasi));
    auto ukuran = ukuran_pembeda(daftar[r].teks);
    for (auto& u : ukuran_pembeda(spesifikasi))
      if (std::find(ukuran.begin(), ukuran.end(), u) == ukuran.end()) ukuran.push_back(std::move(u));
    k.ukuran.push_back(std::move(ukuran));
  }
  k.urut_abjad.resize(k.kata.size());
  for (uint32_t i = 0; i < k.urut_abjad.size(); ++i) k.urut_abjad[i] = i;
  std::sort(k.urut_abjad.begin(), k.urut_abjad.end(), [&](uint32_t a, uint32_t b) { return k.kata[a] < k.kata[b]; });
  return k;
}

// A normalised name without the number before "kg" ("semen portland 40 kg"
// → "semen portland kg").
std::string tanpa_berat(std::string_view nama) {
  const auto kata = pecah_kata_spasi(nama);
  std::string hasil;
  for (std::size_t i = 0; i < kata.size(); ++i) {
    if (i + 1 < kata.size() && kata[i + 1] == SATUAN_KG && semua_angka(kata[i])) continue;
    if (!hasil.empty()) hasil.push_back(' ');
    hasil += kata[i];
  }
  return hasil;
}

struct KandidatUsulan {
  std::size_t posisi = 0;
  double skor = 0;
  bool satuan_sama = true;
  std::optional<KonversiSatuan> konversi;
  std::optional<std::pair<std::size_t, std::size_t>> bertentangan;  // see kata_bertentangan
  std::optional<std::pair<std::string, std::string>> ukuran_beda;   // see ukuran_bertentangan
  bool satuan_kosong = false;  // the row's unit cell is empty
};

bool lebih_dulu(const KandidatUsulan& a, const KandidatUsulan& b) {
  if (a.skor != b.skor) return a.skor > b.skor;
  if (a.satuan_sama != b.satuan_sama) return a.satuan_sama;
  return a.posisi < b.posisi;
}

// The keywords of one component with their weights, and which list words
// find each keyword or are covered by the component's name.
class PencocokKomponen {
 public:
  explicit PencocokKomponen(const KamusSsh& kamus)
      : kamus_(kamus), kunci_kata_(kamus.kata.size()), tercakup_(kamus.kata.size(), 0) {}

  // False when the name gives no keyword.
  bool siapkan(const KomponenSsh& komponen, std::size_t jumlah_baris) {
    for (uint32_t n : disentuh_) kunci_kata_[n].clear();
    disentuh_.clear();
    ++putaran_;
    satuan_ = normalkan_satuan(komponen.satuan);
    berat_kantong_.reset();
    if (satuan_ == SATUAN_ZAK) berat_kantong_ = berat_kemasan_kg(komponen.nama);
    // The bag's weight is reconciled by conversion, not looked for as a word.
    const std::string nama = berat_kantong_ ? tanpa_berat(normalkan_uraian(komponen.nama)) : normalkan_uraian(komponen.nama);
    const auto kunci = daftar_kata_kunci(nama);
    if (kunci.empty()) return false;
    bobot_.clear();
    total_bobot_ = 0;
    const double n = static_cast<double>(jumlah_baris);
    auto f = [&](std::string_view x) { return std::log((n + 1) / (kamus_.frekuensi(x) + 1.0)) + BOBOT_MIN; };
    for (uint32_t i = 0; i < kunci.size(); ++i) {
      double b = f(kunci[i].kata);
      for (const auto& v : kunci[i].varian) b = std::min(b, f(v));
      bobot_.push_back(b);
      total_bobot_ += b;
      auto tandai = [&](uint32_t kata) {
        auto& d = kunci_kata_[kata];
        if (!d.empty() && d.back() == i) return;
        if (d.empty()) disentuh_.push_back(kata);
        d.push_back(i);
      };
      if (auto k = kamus_.cari(kunci[i].kata)) tandai(*k);
      for (const auto& v : kunci[i].varian) kamus_.dengan_awalan(v, tandai);
    }
    // A row word is covered when it equals, extends or begins a name word.
    for (std::string_view k : pecah_kata_spasi(nama)) {
      kamus_.dengan_awalan(k, [&](uint32_t w) { tercakup_[w] = putaran_; });
      for (std::size_t p = 1; p < k.size(); ++p)
        if (auto w = kamus_.cari(k.substr(0, p))) tercakup_[*w] = putaran_;
    }
    temu_.assign(bobot_.size(), 0);
    pembeda_ = tanda_pembeda(nama);
    ukuran_ = ukuran_pembeda(nama);
    return true;
  }

  // `paksa`: a row the user picked by hand is valued whatever its share.
  std::optional<KandidatUsulan> nilai_baris(const BarisSsh& baris, std::size_t posisi, bool paksa = false) {
    ++cap_;
    for (uint32_t w : kamus_.baris[posisi])
      for (uint32_t i : kunci_kata_[w]) temu_[i] = cap_;
    double jumlah = 0;
    for (std::size_t i = 0; i < bobot_.size(); ++i)
      if (temu_[i] == cap_) jumlah += bobot_[i];
    const double bagian = jumlah / total_bobot_;
    if (bagian < AMBANG_BAGIAN && !paksa) return std::nullopt;
    double bonus = BONUS_NAMA;
    if (const uint32_t n = kamus_.jumlah_berhuruf[posisi]; n > 0) {
      uint32_t tercakup = 0;
      for (uint32_t w : kamus_.baris[posisi])
        if (kamus_.berhuruf[w] && tercakup_[w] == putaran_) ++tercakup;
      bonus = BONUS_NAMA * tercakup / n;
    }
    KandidatUsulan k;
    k.posisi = posisi;
    k.skor = bagian * BOBOT_BAGIAN + bonus;
    k.bertentangan = kata_bertentangan(pembeda_, kamus_.pembeda[posisi]);
    k.ukuran_beda = ukuran_bertentangan(ukuran_, kamus_.ukuran[posisi]);
    if (k.bertentangan || k.ukuran_beda) k.skor *= DENDA_PEMBEDA;
    const std::string& satuan_baris = kamus_.satuan[posisi];
    // An empty unit cell (often a merged one) says nothing of the unit.
    const bool kosong = potong_spasi(baris.satuan).empty();
    if (!kosong && satuan_baris == satuan_) {
      // A bag of the list holds another weight than the component's own bag.
      const auto& isi_baris = kamus_.kg[posisi];
      if (satuan_ == SATUAN_ZAK && berat_kantong_ && isi_baris && *isi_baris != *berat_kantong_)
        k.konversi = KonversiSatuan{*isi_baris / *berat_kantong_, true};
      return k;
    }
    // A price per kg makes a bag of the weight the component's name states.
    const auto isi = satuan_baris == SATUAN_KG && berat_kantong_ ? berat_kantong_ : kamus_.kg[posisi];
    if (!kosong)
      if (auto kv = konversi_satuan(satuan_baris, satuan_, JAM_PER_HARI, isi)) {
        k.konversi = kv;
        return k;
      }
    k.satuan_kosong = kosong;
    k.skor *= DENDA_SATUAN;
    k.satuan_sama = false;
    return k;
  }

 private:
  const KamusSsh& kamus_;
  std::vector<std::vector<uint32_t>> kunci_kata_;  // keywords each list word finds
  std::vector<uint32_t> disentuh_;
  std::vector<uint32_t> tercakup_;  // == putaran_: covered by the current name
  uint32_t putaran_ = 0;
  std::vector<uint64_t> temu_;  // == cap_: keyword found in the current row
  uint64_t cap_ = 0;
  std::vector<double> bobot_;
  double total_bobot_ = 0;
  std::string satuan_;
  uint32_t pembeda_ = 0;
  std::vector<Ukuran> ukuran_;
  std::optional<double> berat_kantong_;  // kg in one bag, when a per-bag name states it
};

// Digits grouped in threes with "." ("65.000").
std::string rupiah_bulat(double x) { return format_jumlah(std::round(x)); }

uint32_t persen_cocok(double skor) {
  const double p = std::round(skor * PERSEN);
  if (!(p > 0)) return 0;
  if (p >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(p);
}

// "Rp 65.000 per Zak ÷ 50 kg", "Rp 110.000 per OH ÷ 7 jam", "Rp 1.300 per kg × 50 kg".
std::string teks_konversi(const KonversiSatuan& kv, const BarisSsh& b, const KomponenSsh& komponen) {
  std::string t = "Rp " + rupiah_bulat(b.harga) + " per " + b.satuan;
  // A bag to a bag of another weight: "Rp 65.000 per Zak isi 50 kg × 40/50".
  if (normalkan_satuan(b.satuan) == normalkan_satuan(komponen.satuan)) {
    const double isi = berat_kemasan_kg(komponen.nama).value_or(0);
    return t + " isi " + angka_koma(isi * kv.faktor) + " kg × " + angka_koma(isi) + "/" + angka_koma(isi * kv.faktor);
  }
  if (kv.bagi) return t + " ÷ " + angka_koma(kv.faktor) + " " + potong_spasi(komponen.satuan);
  return t + " × " + angka_koma(kv.faktor) + " " + b.satuan;
}

json usulan_baris(const KandidatUsulan& k, const BarisSsh& b, const KomponenSsh& komponen) {
  const double harga_proyek =
      k.konversi ? std::round(harga_dikonversi(*k.konversi, b.harga) * PERSEN) / PERSEN : b.harga;
  json konversi = k.konversi ? json(teks_konversi(*k.konversi, b, komponen)) : json(nullptr);
  json kata_beda = nullptr;
  if (k.bertentangan)
    kata_beda = std::string(KATA_PEMBEDA[k.bertentangan->first].kata) + ", bukan " +
                std::string(KATA_PEMBEDA[k.bertentangan->second].kata);
  else if (k.ukuran_beda)
    kata_beda = k.ukuran_beda->first + ", bukan " + k.ukuran_beda->second;
  return json{{"baris", b.baris},
              {"cocok", persen_cocok(k.skor)},
              {"harga", angka_json(b.harga)},
              {"harga_proyek", angka_json(harga_proyek)},
              {"kata_beda", std::move(kata_beda)},
              {"kode", b.kode},
              {"konversi", std::move(konversi)},
              {"satuan", b.satuan},
              {"satuan_kosong", k.satuan_kosong},
              {"satuan_sama", k.satuan_sama},
              {"spesifikasi", b.spesifikasi},
              {"uraian", b.uraian}};
}

// A best row whose words contradict the component's is offered, never taken.
bool dipilih_otomatis(const std::vector<KandidatUsulan>& k) {
  if (k.empty() || !k[0].satuan_sama || k[0].bertentangan || k[0].ukuran_beda || !(k[0].skor >= SKOR_PILIH))
    return false;
  return k.size() == 1 || k[0].skor - k[1].skor >= SELISIH_PILIH;
}

json usulan_komponen(PencocokKomponen& p, const KomponenSsh& komponen, const std::vector<BarisSsh>& baris) {
  json usulan = json::array();
  json pilih = nullptr;
  if (p.siapkan(komponen, baris.size())) {
    std::vector<KandidatUsulan> kandidat;
    for (std::size_t i = 0; i < baris.size(); ++i)
      if (auto k = p.nilai_baris(baris[i], i)) kandidat.push_back(*k);
    const std::size_t n = std::min(kandidat.size(), MAKS_USULAN);
    std::partial_sort(kandidat.begin(), kandidat.begin() + static_cast<std::ptrdiff_t>(n), kandidat.end(), lebih_dulu);
    // The user's own price is replaced only when they choose so.
    if (dipilih_otomatis(kandidat) && !komponen.harga_sendiri) pilih = 0;
    for (std::size_t i = 0; i < n; ++i)
      usulan.push_back(usulan_baris(kandidat[i], baris[kandidat[i].posisi], komponen));
  }
  return json{{"dipakai", komponen.dipakai}, {"harga_lama", angka_json(komponen.harga)},
              {"harga_sendiri", komponen.harga_sendiri},
              {"jenis", komponen.jenis},     {"kode", komponen.kode},
              {"nama", komponen.nama},       {"pilih", std::move(pilih)},
              {"satuan", komponen.satuan},   {"usulan", std::move(usulan)}};
}

PetaSsh baca_peta_ssh(const json& args) {
  const json& peta = ambil_nilai(args, "peta");
  PetaSsh p;
  p.kode = bulat_tak_negatif(ambil_nilai(peta, "kol_kode"));
  p.uraian = bulat_tak_negatif(ambil_nilai(peta, "kol_uraian"));
  p.satuan = bulat_tak_negatif(ambil_nilai(peta, "kol_satuan"));
  p.harga = bulat_tak_negatif(ambil_nilai(peta, "kol_harga"));
  p.spesifikasi = bulat_tak_negatif(ambil_nilai(peta, "kol_spesifikasi"));
  p.baris_mulai = baris_mulai_peta(peta);
  return p;
}

Hasil<std::vector<KomponenSsh>> baca_komponen_ssh(const Db& db, std::string_view proyek_id) {
  std::vector<KomponenSsh> daftar;
  Kueri q(db, KUERI_KOMPONEN);
  q.ikat(1, proyek_id);
  while (q.baris()) {
    daftar.push_back({q.teks(0), q.teks(1), q.teks(2), q.teks(3), q.angka(4), q.bulat(5)});
    daftar.back().harga_sendiri = harga_dari_pengguna(q.bulat(6) != 0, q.angka(4), q.teks(7));
  }
  if (!q.ok()) return galat_db(q.galat());
  return daftar;
}

void hapus_semua(std::string& s, std::string_view t) {
  for (auto p = s.find(t); p != std::string::npos; p = s.find(t, p)) s.erase(p, t.size());
}

// ---------------------------------------------------------------- applying

// "baris 12: Semen Portland 50 kg (Zak); Rp 65.000 per Zak ÷ 50 kg", and
// with a specification "baris 7: Semen Portland, Spesifikasi 50 kg (zak); …".
std::string susun_bukti(const json& entri) {
  std::string bukti;
  if (auto n = bulat_tak_negatif(ambil_nilai(entri, "baris"))) bukti = "baris " + std::to_string(*n) + ": ";
  bukti += ambil_teks(entri, "uraian").value_or("");
  if (auto spek = ambil_teks(entri, "spesifikasi"); spek && !potong_spasi(*spek).empty()) bukti += ", " + *spek;
  bukti += " (" + ambil_teks(entri, "satuan").value_or("") + ")";
  if (auto k = ambil_teks(entri, "konversi")) bukti += "; " + *k;
  return bukti;
}

struct DokumenSsh {
  std::string proyek_id;
  std::string nama;
  std::string jenis;
  std::string tanggal;
  std::string sumber;  // the base price's origin text
  std::string waktu;
};

Hasil<std::string> id_sumber_dokumen(const Db& db, const DokumenSsh& d, const std::string& kode, double harga,
                                     const std::string& bukti) {
  Kueri q(db, "SELECT id FROM harga_sumber WHERE proyek_id = ?1 AND kode = ?2 AND jenis = ?3 AND nama = ?4");
  q.ikat(1, d.proyek_id).ikat(2, kode).ikat(3, d.jenis).ikat(4, d.nama);
  if (q.baris()) {
    std::string id = q.teks(0);
    if (auto g = jalankan_sql(db, "UPDATE harga_sumber SET harga = ?2, tanggal = ?3, bukti = ?4, dipakai = 1 WHERE id = ?1",
                              id, harga, d.tanggal, bukti))
      return galat_db(*g);
    return id;
  }
  if (!q.ok()) return galat_db(q.galat());
  auto urut = urut_sumber_berikut(db, d.proyek_id, kode);
  if (!urut) return urut.galat();
  std::string id = uuid_baru();
  if (auto g = jalankan_sql(db,
                            "INSERT INTO harga_sumber(id, proyek_id, kode, urut, jenis, nama, harga, tanggal, bukti, "
                            "gambar, dipakai) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,NULL,1)",
                            id, d.proyek_id, kode, *urut, d.jenis, d.nama, harga, d.tanggal, bukti))
    return galat_db(*g);
  return id;
}

// A price per another unit than the component's, not converted: applied
// only when the user confirmed that row (`setuju_satuan`), and then named in
// the answer; none when the units agree or the price was converted.
Hasil<std::optional<json>> periksa_satuan(const json& entri, const std::string& kode, const KomponenHarga& k) {
  const std::string satuan = potong_spasi(ambil_teks(entri, "satuan").value_or(""));
  if (!satuan.empty() && (normalkan_satuan(satuan) == normalkan_satuan(k.satuan) || ambil_teks(entri, "konversi")))
    return std::optional<json>();
  const json& setuju = ambil_nilai(entri, "setuju_satuan");
  if (!setuju.is_boolean() || !setuju.get<bool>())
    return gagal("Harga " + kode + " " + k.nama + " dari daftar " +
                 (satuan.empty() ? std::string("tanpa satuan") : "per " + satuan) + ", sedangkan komponen per " +
                 k.satuan + ". Konfirmasi baris itu dulu bila harganya memang dipakai.");
  return std::optional<json>(json{{"baris", ambil_nilai(entri, "baris")},
                                  {"kode", kode},
                                  {"nama", k.nama},
                                  {"satuan", k.satuan},
                                  {"satuan_daftar", satuan},
                                  {"uraian", ambil_teks(entri, "uraian").value_or("")}});
}

// Applies one entry; the row it names when it stays in another unit.
Hasil<std::optional<json>> terapkan_entri(const Db& db, const DokumenSsh& d, const json& entri) {
  const std::string kode = ambil_teks(entri, "kode").value_or("");
  const json& h = ambil_nilai(entri, "harga");
  if (!h.is_number() || !(h.get<double>() > 0)) return gagal("Harga " + kode + " tidak valid.");
  const double harga = h.get<double>();
  if (auto g = cacat_nilai("Harga " + kode, harga, JenisBesaran::uang)) return gagal(*g);
  auto k = baca_komponen_harga(db, d.proyek_id, kode);
  if (!k) return k.galat();
  auto beda = periksa_satuan(entri, kode, *k);
  if (!beda) return beda.galat();
  auto id = id_sumber_dokumen(db, d, kode, harga, susun_bukti(entri));
  if (!id) return id.galat();
  if (auto g = jalankan_sql(db,
                            "INSERT INTO harga_sumber_atur(proyek_id, kode, cara, pilih_id) VALUES (?1,?2,'pilih',?3) "
                            "ON CONFLICT(proyek_id, kode) DO UPDATE SET cara = 'pilih', pilih_id = excluded.pilih_id",
                            d.proyek_id, kode, *id))
    return galat_db(*g);
  if (auto g = jalankan_sql(db,
                            "UPDATE harga SET harga = ?3, otomatis = 0, sumber = ?4, diubah = ?5 "
                            "WHERE proyek_id = ?1 AND kode = ?2",
                            d.proyek_id, kode, harga, d.sumber, d.waktu))
    return galat_db(*g);
  return beda;
}

// Kinds of document whose price a later list may replace without asking.
constexpr std::string_view JENIS_DAFTAR[] = {"ssh", "hspk", "jurnal"};

}  // namespace

bool harga_dari_pengguna(bool otomatis, double harga, std::string_view sumber) {
  if (otomatis || !(harga > 0)) return false;
  for (auto j : JENIS_DAFTAR)
    if (sumber.starts_with(std::string(label_jenis_sumber(j)) + ": ")) return false;
  return true;
}

std::optional<double> baca_harga_sel(std::string_view sel) {
  std::string t = potong_spasi(sel);
  hapus_semua(t, "Rp");
  hapus_semua(t, "rp");
  t = potong_spasi(t);
  // "65.000,-": the dash stands for no cents.
  if (t.ends_with(",-") || t.ends_with(".-")) t.resize(t.size() - 2);
  return baca_angka(t);
}

std::vector<BarisSsh> kumpulkan_baris_ssh(const Lembar& lembar, const PetaSsh& peta) {
  std::vector<BarisSsh> hasil;
  for (uint64_t r = peta.baris_mulai; r < lembar.baris.size(); ++r) {
    const auto& sel = lembar.baris[static_cast<std::size_t>(r)];
    std::string uraian = teks_sel(sel, peta.uraian);
    auto harga = baca_harga_sel(teks_sel(sel, peta.harga));
    if (!harga || !(*harga > 0) || !std::isfinite(*harga) || uraian.empty()) continue;
    BarisSsh b;
    b.kode = teks_sel(sel, peta.kode);
    b.satuan = teks_sel(sel, peta.satuan);
    b.spesifikasi = teks_sel(sel, peta.spesifikasi);
    b.teks = normalkan_uraian(uraian);
    b.uraian = std::move(uraian);
    b.baris = r + 1;
    b.harga = *harga;
    hasil.push_back(std::move(b));
  }
  return hasil;
}

json usulan_tangan(const std::vector<BarisSsh>& baris, const KomponenSsh& komponen, uint64_t nomor_baris) {
  auto it = std::find_if(baris.begin(), baris.end(), [&](const BarisSsh& b) { return b.baris == nomor_baris; });
  if (it == baris.end()) return nullptr;
  const KamusSsh kamus = susun_kamus(baris);
  PencocokKomponen pencocok(kamus);
  const auto posisi = static_cast<std::size_t>(it - baris.begin());
  KandidatUsulan k;
  k.posisi = posisi;
  // A name without keywords still takes the row, unscored.
  if (pencocok.siapkan(komponen, baris.size()))
    if (auto n = pencocok.nilai_baris(*it, posisi, true)) k = *n;
  if (potong_spasi(it->satuan).empty() || normalkan_satuan(it->satuan) != normalkan_satuan(komponen.satuan))
    if (!k.konversi) {
      k.satuan_sama = false;
      k.satuan_kosong = potong_spasi(it->satuan).empty();
    }
  json u = usulan_baris(k, *it, komponen);
  u["tangan"] = true;
  return u;
}

json cocokkan_ssh(const std::vector<BarisSsh>& baris, const std::vector<KomponenSsh>& komponen, bool semua) {
  const KamusSsh kamus = susun_kamus(baris);
  PencocokKomponen pencocok(kamus);
  json daftar = json::array();
  int64_t berusulan = 0;
  for (const auto& k : komponen) {
    if (!semua && k.dipakai == 0) continue;
    json u = usulan_komponen(pencocok, k, baris);
    if (u["pilih"] == 0) ++berusulan;
    daftar.push_back(std::move(u));
  }
  const auto jumlah = daftar.size();
  // Every priced row, for picking one the matching did not propose.
  json semua_baris = json::array();
  for (const auto& b : baris)
    semua_baris.push_back(
        {{"baris", b.baris}, {"harga", angka_json(b.harga)}, {"satuan", b.satuan}, {"spesifikasi", b.spesifikasi}, {"uraian", b.uraian}});
  return json{{"baris_ssh", baris.size()},
              {"berusulan", berusulan},
              {"daftar", std::move(semua_baris)},
              {"jumlah", jumlah},
              {"komponen", std::move(daftar)}};
}

HasilOperasi harga_impor_periksa(const Db& db, const json& args) {
  auto berkas = baca_berkas_impor(db, args);
  if (!berkas) return berkas.galat();
  const Lembar& lembar = pilih_lembar(berkas->lembar, ambil_teks(args, "lembar"));
  const PetaSsh peta = baca_peta_ssh(args);
  if (!peta.uraian || !peta.harga) return gagal("Pilih kolom uraian dan kolom harga.");
  const auto baris = kumpulkan_baris_ssh(lembar, peta);
  if (baris.empty())
    return gagal("Tidak ada baris berharga dengan pemetaan kolom ini. Periksa kolom harga dan baris judul.");
  auto komponen = baca_komponen_ssh(db, berkas->kepala.id);
  if (!komponen) return komponen.galat();
  // One row picked by hand for one component: its price as the project's.
  if (auto kode = ambil_teks(args, "kode")) {
    auto nomor = bulat_tak_negatif(ambil_nilai(args, "baris_pilih"));
    auto k = std::find_if(komponen->begin(), komponen->end(), [&](const KomponenSsh& x) { return x.kode == *kode; });
    if (k == komponen->end()) return gagal("Komponen harga tidak ditemukan.");
    json u = nomor ? usulan_tangan(baris, *k, *nomor) : json(nullptr);
    if (u.is_null()) return gagal("Baris itu tidak ada di daftar harga (atau tanpa harga).");
    return json{{"usulan", std::move(u)}};
  }
  const auto cakupan = ambil_teks(args, "cakupan");
  return cocokkan_ssh(baris, *komponen, cakupan && *cakupan != CAKUPAN_DIPAKAI);
}

HasilOperasi harga_impor_terapkan(const Db& db, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto dokumen = wajib_teks(args, "dokumen", "Nama dokumen (mis. SSH Kab. Banyumas 2026)");
  if (!dokumen) return dokumen.galat();
  const std::string jenis = ambil_teks(args, "jenis").value_or(std::string(JENIS_BAWAAN));
  if (!jenis_sumber_dikenal(jenis)) return gagal("Jenis sumber tidak dikenal.");
  const json& baris = ambil_nilai(args, "baris");
  if (!baris.is_array()) return gagal("Tidak ada harga yang diterapkan.");
  DokumenSsh d{*proyek_id, *dokumen, jenis, ambil_teks_rapi(args, "tanggal"),
               std::string(label_jenis_sumber(jenis)) + ": " + *dokumen, ""};
  return dalam_tx(db, [&]() -> HasilOperasi {
    d.waktu = waktu_sekarang();
    int64_t diterapkan = 0;
    json satuan_beda = json::array();
    for (const json& entri : baris) {
      auto h = terapkan_entri(db, d, entri);
      if (!h) return h.galat();
      if (*h) satuan_beda.push_back(std::move(**h));
      ++diterapkan;
    }
    if (auto g = tandai_diubah(db, d.proyek_id)) return galat_db(*g);
    json jawab{{"diterapkan", diterapkan}};
    if (!satuan_beda.empty()) jawab["satuan_beda"] = std::move(satuan_beda);
    return jawab;
  });
}

namespace {
DAFTARKAN_OPERASI("harga.impor_periksa", harga_impor_periksa);
DAFTARKAN_OPERASI("harga.impor_terapkan", harga_impor_terapkan);
}  // namespace

}  // namespace inti
