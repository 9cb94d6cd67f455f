#include "laporan/excel_jadwal.h"

#include "rab/rab.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace inti {

namespace {

constexpr std::string_view NAMA_BULAN[] = {"Januari", "Februari", "Maret",     "April",   "Mei",      "Juni",
                                           "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};
constexpr uint16_t KOLOM_MINGGU = 6;  // G
constexpr uint32_t BARIS_ISI = 5;
constexpr std::size_t MINGGU_PER_BULAN_TANPA_TANGGAL = 4;
constexpr double TINGGI_BARIS_TANGGAL = 28;
constexpr double BATAS_BOBOT = 1e-9;       // a weekly weight at or below this is no work
constexpr double BATAS_PORSI = 1e-12;      // an item's weekly share at or below this is no bar
constexpr uint32_t TINGGI_GRAFIK = 560;
constexpr uint32_t BARIS_GRAFIK = 7;
constexpr int KERTAS_A4 = 9;
constexpr int64_t SERATUS_PERSEN = 100 * 100;  // 100,00 % in hundredths

constexpr std::string_view CATATAN_JADWAL =
    "Bobot = jumlah harga pekerjaan (dari lembar RAB) \u00F7 jumlah RAB sebelum PPN \u00D7 100%, dibulatkan ke dua "
    "desimal seperti di lembar Rekap (rumus). Angka di kolom minggu = bobot tanpa pembulatan \u00D7 porsi minggu "
    "itu, sehingga rencana kumulatif berakhir di 100%; porsi per minggu adalah hasil penjadwalan aplikasi (durasi, "
    "urutan, hari kerja) dan tidak dihitung ulang di Excel: ubah jadwal di aplikasi. Angka bagian per minggu = rencana "
    "minggu itu dibulatkan ke dua desimal dan dibagi ke bagian menurut bobotnya (sisa pembulatan ke bagian dengan sisa "
    "terbesar), sehingga bagian-bagian satu minggu berjumlah rencana minggu itu, seperti di jadwal cetak.";

bool lanjutan_utf8(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes [awal, akhir) of the text as an unsigned decimal number ("+" allowed
// in front); none when the text is shorter or the part cuts a character.
std::optional<uint64_t> baca_bagian(std::string_view t, std::size_t awal, std::size_t akhir) {
  if (t.size() < akhir || lanjutan_utf8(static_cast<unsigned char>(t[awal]))) return std::nullopt;
  if (akhir < t.size() && lanjutan_utf8(static_cast<unsigned char>(t[akhir]))) return std::nullopt;
  std::string_view d = t.substr(awal, akhir - awal);
  if (!d.empty() && d.front() == '+') d.remove_prefix(1);
  if (d.empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : d) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return n;
}

std::optional<uint64_t> bagian_tahun_bulan(std::string_view t) { return baca_bagian(t, 5, 7); }
std::optional<uint64_t> bagian_hari(std::string_view t) { return baca_bagian(t, 8, 10); }

// A whole JSON number as a count; anything else is 0.
int64_t cacah(const json& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  return 0;
}

double elemen(const json& daftar, std::size_t i) {
  return daftar.is_array() && i < daftar.size() ? angka_sel(daftar[i]) : 0.0;
}

// The value of week w (from 0) of a weekly range {"awal": first week from 1, "nilai": [...]}.
double elemen_rentang(const json& rentang, std::size_t w) {
  const int64_t awal = cacah(anggota(rentang, "awal")) - 1;
  if (awal < 0 || w < static_cast<std::size_t>(awal)) return 0.0;
  return elemen(anggota(rentang, "nilai"), w - static_cast<std::size_t>(awal));
}

// The weeks [first, end) a range covers, cut to the sheet's weeks.
std::pair<uint64_t, uint64_t> minggu_rentang(const json& rentang, uint64_t jumlah) {
  const int64_t awal = cacah(anggota(rentang, "awal")) - 1;
  const json& nilai = anggota(rentang, "nilai");
  if (awal < 0 || !nilai.is_array()) return {0, 0};
  const uint64_t a = std::min<uint64_t>(static_cast<uint64_t>(awal), jumlah);
  return {a, std::min<uint64_t>(a + nilai.size(), jumlah)};
}

bool setara(double a, double b) {
  return std::fabs(a - b) <= BATAS_BOBOT * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Shares in percent as hundredths that add up to `total` rounded to
// hundredths: each rounded down, the hundredths left to the shares that lost
// most (the earlier one first), or taken back from those that lost least. The
// printed schedule shares a week's plan figure among its sections this way.
std::vector<int64_t> bagi_seperseratus(const std::vector<double>& nilai, double total) {
  std::vector<double> x(nilai.size());
  std::vector<int64_t> h(nilai.size());
  int64_t sisa = std::llround(total * 100);
  std::vector<std::size_t> urut;
  for (std::size_t i = 0; i < nilai.size(); ++i) {
    x[i] = std::max(0.0, nilai[i]) * 100;
    h[i] = static_cast<int64_t>(std::floor(x[i] + 1e-9));
    sisa -= h[i];
    if (x[i] > 0) urut.push_back(i);
  }
  std::stable_sort(urut.begin(), urut.end(), [&](std::size_t a, std::size_t b) {
    return x[b] - static_cast<double>(h[b]) < x[a] - static_cast<double>(h[a]);
  });
  if (urut.empty()) return h;
  for (std::size_t n = 0; sisa > 0; n = (n + 1) % urut.size(), --sisa) ++h[urut[n]];
  for (std::size_t n = urut.size() - 1; sisa < 0; n = (n + urut.size() - 1) % urut.size()) {
    if (h[urut[n]] > 0) {
      --h[urut[n]];
      ++sisa;
    } else if (std::all_of(h.begin(), h.end(), [](int64_t v) { return v == 0; })) {
      break;
    }
  }
  return h;
}

// First date of a week, or empty text.
std::string tanggal_awal(const json& minggu_tanggal, std::size_t w) {
  if (!minggu_tanggal.is_array() || w >= minggu_tanggal.size()) return {};
  const json& m = minggu_tanggal[w];
  if (m.is_array() && !m.empty() && m[0].is_string()) return m[0].get<std::string>();
  return {};
}

std::string nb(uint32_t baris) { return std::to_string(uint64_t{baris} + 1); }

struct Kelompok {
  const json* bagian;
  std::vector<const json*> item;
};

class PenulisJadwal {
 public:
  PenulisJadwal(xlsx::BukuKerja& buku, const GayaSel& g, const json& data, std::string_view j,
                const std::unordered_map<std::string, std::string>& item_rab)
      : buku_(buku), g_(g), data_(data), jadwal_(anggota(data, "jadwal")), j_(j), item_rab_(item_rab) {}

  Hasil<std::optional<xlsx::GrafikKombinasi>> tulis() {
    auto dibuat = buku_.tambah_lembar("Jadwal");
    if (!dibuat) return dibuat.galat();
    l_ = *dibuat;
    if (auto h = tulis_kepala_lembar(*l_, g_.judul, "JADWAL PELAKSANAAN DAN KURVA S RENCANA", data_);
        !h)
      return h.galat();
    const int64_t w = cacah(anggota(jadwal_, "jumlah_minggu"));
    w_ = w > 0 ? static_cast<uint64_t>(w) : 0;
    // Week columns past the sheet's last column cannot be written.
    if (w_ > 0 && KOLOM_MINGGU + w_ - 1 >= xlsx::KOLOM_MAKS)
      return gagal("kolom minggu ke-" + std::to_string(w_) + " di luar batas lembar");
    d_ = &daftar_anggota(jadwal_, "minggu_tanggal");
    for (const json& t : daftar_anggota(jadwal_, "item")) sub_ += jumlah_tampil(t);

    xlsx::AturHalaman h;
    h.kertas = KERTAS_A4;
    h.orientasi = xlsx::Orientasi::mendatar;
    h.muat_lebar = 1;
    h.muat_tinggi = 0;
    cek(l_->atur_halaman(h));
    baris_tanggal();
    kepala();
    gaya_sendiri();
    const uint32_t t1 = isi();
    if (galat_) return *galat_;
    if (w_ > 0 && t1 > r1_ + 2) cek(l_->garis_tipis(r1_ + 2, kolom(0), t1 - 1, kolom(w_ - 1)));
    baris_rencana(t1);
    baris_jumlah(t1);
    cek(l_->tulis_teks(t1 + 3, 0, CATATAN_JADWAL));
    if (!bobot_genap()) cek(l_->tulis_teks(t1 + 4, 0, CATATAN_BOBOT));
    const double lebar[] = {7, 44, 16, 9, 7, 7};
    for (uint16_t k = 0; k < 6; ++k) cek(l_->lebar_kolom(k, k, lebar[k]));
    if (w_ > 0) cek(l_->lebar_kolom(KOLOM_MINGGU, kolom(w_ - 1), 7));
    if (galat_) return *galat_;
    if (w_ == 0) return std::optional<xlsx::GrafikKombinasi>{};
    cek(l_->tulis_teks(t1 + 5, 1, "Grafik kurva S: lihat lembar Kurva S (datanya dari dua baris rencana di atas)."));
    if (galat_) return *galat_;
    return std::optional<xlsx::GrafikKombinasi>{grafik(t1)};
  }

 private:
  void cek(HasilKosong h) {
    if (!h && !galat_) galat_ = h.galat();
  }
  // An item row shows its amount in whole rupiah as the RAB sheet does, its
  // weight that amount's share of their sum rounded to hundredths as the
  // recap and the printed schedule show it, and each week the unrounded share
  // times the week's part as scheduled: the weeks add up to the one plan
  // whose cumulative ends at 100, not to the rounded weights.
  static double jumlah_tampil(const json& t) { return bulat_rupiah(angka_sel(anggota(t, "jumlah"))); }
  double bobot_tampil(const json& t) const { return sub_ == 0 ? 0.0 : jumlah_tampil(t) / sub_ * 100; }
  double bobot_cetak(double jumlah) const { return bobot_persen(jumlah, sub_); }
  std::string rumus_bobot_baris(uint32_t r) const { return "=" + rumus_bobot("C" + nb(r), std::string(j_), true); }
  double minggu_tampil(const json& t, double g) const {
    const double bobot = angka_sel(anggota(t, "bobot"));
    if (g <= BATAS_PORSI) return 0.0;
    return bobot > 0 ? bobot_tampil(t) * (g / bobot) : g;
  }
  static uint16_t kolom(uint64_t minggu) { return static_cast<uint16_t>(KOLOM_MINGGU + minggu); }
  std::string huruf(uint64_t minggu) const { return xlsx::huruf_kolom(kolom(minggu)); }
  void rumus(uint32_t b, uint16_t k, const std::string& r, double nilai, xlsx::Gaya gaya) {
    cek(tulis_rumus(*l_, b, k, r, nilai, gaya));
  }

  void baris_tanggal() {
    const json& mulai = anggota(jadwal_, "tanggal_mulai");
    r1_ = BARIS_ISI;
    if (!mulai.is_string() || d_->empty()) return;
    // One finish date with the screens and the print: the computed
    // schedule's last working day, else the end of the last week.
    const auto teks = [](const json& v) { return v.is_string() ? v.get<std::string>() : std::string{}; };
    const json& metode = anggota(jadwal_, "metode");
    std::string selesai = anggota(metode, "galat").is_null() ? teks(anggota(anggota(metode, "kalender"), "selesai")) : "";
    const json& akhir = d_->back();
    if (selesai.empty() && akhir.is_array() && akhir.size() >= 2) selesai = teks(akhir[1]);
    if (!selesai.empty()) selesai = tanggal_panjang(selesai);
    cek(l_->tulis_teks(BARIS_ISI, 0,
                       "Mulai pelaksanaan " + tanggal_panjang(mulai.get<std::string>()) + ", selesai " + selesai +
                           " (" + std::to_string(w_) + " minggu)."));
    r1_ = BARIS_ISI + 1;
  }

  void kepala() {
    const std::string_view judul[] = {"No", "Uraian pekerjaan", "Jumlah harga (Rp)", "Bobot (%)", "Mulai", "Durasi"};
    for (uint16_t k = 0; k < 6; ++k) cek(l_->gabung(r1_, k, r1_ + 1, k, judul[k], g_.kepala));
    for (uint64_t w = 0; w < w_;) {
      uint64_t n;
      std::string label;
      if (!d_->empty()) {
        const std::string kunci = kunci_bulan_minggu(*d_, w);
        n = 1;
        while (w + n < w_ && kunci_bulan_minggu(*d_, w + n) == kunci) ++n;
        label = bulan_tahun(kunci);
      } else {
        n = std::min<uint64_t>(MINGGU_PER_BULAN_TANPA_TANGGAL, w_ - w);
        label = "Bulan ke-" + std::to_string(w / MINGGU_PER_BULAN_TANPA_TANGGAL + 1);
      }
      if (n > 1)
        cek(l_->gabung(r1_, kolom(w), r1_, kolom(w + n - 1), label, g_.kepala));
      else
        cek(l_->tulis_teks(r1_, kolom(w), label, g_.kepala));
      w += n;
    }
    judul_minggu_.reserve(w_);
    for (uint64_t w = 0; w < w_; ++w) {
      std::string t = "M" + std::to_string(w + 1);
      if (w < d_->size()) t += "\n" + tanggal_pendek(tanggal_awal(*d_, w));
      cek(l_->tulis_teks(r1_ + 1, kolom(w), t, g_.kepala));
      judul_minggu_.push_back(std::move(t));
    }
    if (!d_->empty()) cek(l_->tinggi_baris(r1_ + 1, TINGGI_BARIS_TANGGAL));
  }

  void gaya_sendiri() {
    const FormatGayaSel dasar = format_gaya_sel();
    xlsx::FormatSel batang = dasar.persen;
    batang.warna_isi = "#A9C4EB";
    batang.rata_h = xlsx::RataH::tengah;
    // A week's share below a hundredth (an item spread over the whole project)
    // shows the bar without a "0,00" in it.
    batang.format_angka = "[<0.005]\"\";" + std::string(batang.format_angka);
    xlsx::FormatSel total = dasar.persen;
    total.tebal = true;
    total.warna_isi = "#F3F6FB";
    xlsx::FormatSel bagian = total;
    bagian.warna_huruf = "#1F4E8C";
    bagian.rata_h = xlsx::RataH::tengah;
    batang_minggu_ = buku_.tambah_gaya(batang);
    bobot_minggu_bagian_ = buku_.tambah_gaya(bagian);
    total_persen_ = buku_.tambah_gaya(total);
  }

  std::vector<Kelompok> kelompokkan() const {
    static const json kosong = json::object();
    std::vector<Kelompok> kel;
    const json& bagian = daftar_anggota(jadwal_, "bagian");
    for (const json& t : daftar_anggota(jadwal_, "item")) {
      const auto terakhir = bagian_kelompok_terakhir(kel.empty() ? nullptr : &kel.back().item);
      if (!terakhir || *terakhir != teks_nilai(anggota(t, "bagian_id"))) {
        const std::size_t k = kel.size();
        kel.push_back({k < bagian.size() ? &bagian[k] : &kosong, {}});
      }
      kel.back().item.push_back(&t);
    }
    return kel;
  }

  // Per section, the hundredths its row shows each week: the week's plan
  // figure shared among the sections, as the printed schedule and its S-curve
  // page show them.
  std::vector<std::vector<int64_t>> seperseratus_bagian() const {
    std::vector<std::vector<int64_t>> hasil(kelompok_.size(), std::vector<int64_t>(w_, 0));
    const json& minggu = anggota(jadwal_, "minggu");
    std::vector<double> x(kelompok_.size());
    for (uint64_t w = 0; w < w_; ++w) {
      for (std::size_t k = 0; k < kelompok_.size(); ++k) x[k] = elemen_rentang(anggota(*kelompok_[k].bagian, "minggu"), w);
      const std::vector<int64_t> h = bagi_seperseratus(x, elemen(minggu, w));
      for (std::size_t k = 0; k < kelompok_.size(); ++k) hasil[k][w] = h[k];
    }
    return hasil;
  }

  // Section and item rows; gives the row after the last one.
  uint32_t isi() {
    uint32_t r = r1_ + 2;
    kelompok_ = kelompokkan();
    const auto seperseratus = seperseratus_bagian();
    minggu_item_.assign(w_, 0.0);
    for (std::size_t kb = 0; kb < kelompok_.size(); ++kb) {
      const Kelompok& k = kelompok_[kb];
      const uint32_t s = r, e = s + static_cast<uint32_t>(k.item.size());
      baris_bagian_.push_back(s);
      const json& sb = *k.bagian;
      cek(l_->tulis_teks(s, 0, "", g_.bagian));
      cek(l_->tulis_teks(s, 1, teks_nilai(anggota(*k.item.front(), "bagian")), g_.bagian));
      double jumlah = 0;
      for (const json* t : k.item) {
        jumlah += jumlah_tampil(*t);
        bobot_item_ += bobot_cetak(jumlah_tampil(*t));
      }
      rentang_item_ += (rentang_item_.empty() ? "" : ",") + ("D" + nb(s + 1) + ":D" + nb(e));
      baris_item_.emplace_back(s + 1, e);
      // A section's weight is its own share rounded, as on the recap, not
      // the sum of its items' rounded weights.
      const double bobot = bobot_cetak(jumlah);
      rumus(s, 2, "=SUM(C" + nb(s + 1) + ":C" + nb(e) + ")", jumlah, g_.total);
      rumus(s, 3, rumus_bobot_baris(s), bobot, total_persen_);
      jumlah_bagian_.push_back(jumlah);
      bobot_bagian_.push_back(bobot);
      cek(l_->tulis_teks(s, 4, "", g_.bagian));
      cek(l_->tulis_teks(s, 5, "", g_.bagian));
      // The items' own weekly weights as their rows show them, for the plan row.
      for (const json* t : k.item) {
        const json& bm = anggota(*t, "bobot_minggu");
        const auto [a, z] = minggu_rentang(bm, w_);
        for (uint64_t w = a; w < z; ++w) minggu_item_[w] += minggu_tampil(*t, elemen_rentang(bm, w));
      }
      // A section's week is a figure shared out of the week's plan, not a sum
      // of its item cells: written as it prints.
      for (uint64_t w = 0; w < w_; ++w) {
        const int64_t h = seperseratus[kb][w];
        if (elemen_rentang(anggota(sb, "minggu"), w) <= BATAS_BOBOT || h == 0)
          cek(l_->tulis_kosong(s, kolom(w), bobot_minggu_bagian_));
        else
          cek(l_->tulis_angka(s, kolom(w), static_cast<double>(h) / 100, bobot_minggu_bagian_));
      }
      r = s + 1;
      for (const json* t : k.item) baris_item(r++, *t);
      if (galat_) return r;
    }
    return r;
  }

  void baris_item(uint32_t r, const json& t) {
    cek(l_->tulis_teks(r, 0, teks_nilai(anggota(t, "no")), g_.teks));
    cek(l_->tulis_teks(r, 1, teks_nilai(anggota(t, "uraian")), g_.teks));
    cek(l_->tulis_teks(r, 4, teks_nilai(anggota(t, "mulai")), g_.teks));
    cek(l_->tulis_teks(r, 5, teks_nilai(anggota(t, "durasi")), g_.teks));
    const double jumlah = jumlah_tampil(t);
    if (auto it = item_rab_.find(teks_nilai(anggota(t, "id"))); it != item_rab_.end())
      rumus(r, 2, "=" + it->second, jumlah, g_.angka);
    else
      cek(l_->tulis_angka(r, 2, jumlah, g_.angka));
    const double bobot = angka_sel(anggota(t, "bobot"));
    rumus(r, 3, rumus_bobot_baris(r), bobot_cetak(jumlah), g_.persen);
    const std::string bobot_penuh = rumus_bobot("$C" + nb(r), std::string(j_), false);
    // Only the item's own weeks are written; the grid's borders come from one rule.
    const json& bm = anggota(t, "bobot_minggu");
    const auto [a, z] = minggu_rentang(bm, w_);
    for (uint64_t w = a; w < z; ++w) {
      const double g = elemen_rentang(bm, w);
      if (g <= BATAS_PORSI) continue;
      if (bobot > 0)
        rumus(r, kolom(w), "=" + bobot_penuh + "*" + angka_rumus(g / bobot), minggu_tampil(t, g), batang_minggu_);
      else
        cek(l_->tulis_angka(r, kolom(w), g, batang_minggu_));
    }
  }

  void baris_rencana(uint32_t t1) {
    const uint32_t t2 = t1 + 1;
    cek(l_->gabung(t1, 0, t1, 5, "Rencana bobot per minggu (%)", g_.bagian));
    cek(l_->gabung(t2, 0, t2, 5, "Rencana bobot kumulatif (%)", g_.bagian));
    const json& minggu = anggota(jadwal_, "minggu");
    const json& kumulatif = anggota(jadwal_, "kumulatif");
    double s = 0;
    for (uint64_t w = 0; w < w_; ++w) {
      double m = elemen(minggu, w);
      double v = 0;
      for (const Kelompok& k : kelompok_) v += elemen_rentang(anggota(*k.bagian, "minggu"), w);
      if (setara(m, v) && !baris_item_.empty()) {
        rumus(t1, kolom(w), rumus_jumlah_item(w), minggu_item_[w], total_persen_);
        m = minggu_item_[w];
      } else {
        cek(l_->tulis_angka(t1, kolom(w), m, total_persen_));
      }
      s += elemen(minggu, w);
      double k = elemen(kumulatif, w);
      if (setara(k, s)) {
        k = (w == 0 ? 0.0 : kumulatif_.back()) + m;
        rumus(t2, kolom(w),
              w == 0 ? "=" + huruf(0) + nb(t1) : "=" + huruf(w - 1) + nb(t2) + "+" + huruf(w) + nb(t1), k,
              total_persen_);
      } else {
        cek(l_->tulis_angka(t2, kolom(w), k, total_persen_));
      }
      rencana_.push_back(m);
      kumulatif_.push_back(k);
    }
  }

  // The item cells of a week, section by section; a SUM takes at most 255 ranges.
  std::string rumus_jumlah_item(uint64_t w) const {
    constexpr std::size_t ARGUMEN_MAKS = 255;
    std::string r = "=";
    for (std::size_t i = 0; i < baris_item_.size(); ++i) {
      if (i % ARGUMEN_MAKS == 0) r += (i ? ")+SUM(" : "SUM(");
      else r += ',';
      r += huruf(w) + nb(baris_item_[i].first) + ":" + huruf(w) + nb(baris_item_[i].second);
    }
    return r + ")";
  }

  void baris_jumlah(uint32_t t1) {
    const uint32_t r = t1 + 2;
    cek(l_->tulis_teks(r, 1, "Jumlah", g_.bagian));
    double jumlah = 0;
    for (double x : jumlah_bagian_) jumlah += x;
    rumus(r, 2, rumus_jumlah_sel(baris_bagian_, 2), jumlah, g_.total);
    // The printed schedule adds its items' rounded weights; a note says when
    // that is not 100.
    rumus(r, 3, rentang_item_.empty() ? "=0" : "=ROUND(SUM(" + rentang_item_ + "),2)", seperseratus(bobot_item_),
          total_persen_);
  }

  // Whether the weights as the sheet shows them, to hundredths, add up to
  // 100,00 in the item rows and in the section rows, as the recap asks of its
  // own; with nothing to weigh there is nothing to add up.
  bool bobot_genap() const {
    if (sub_ == 0) return true;
    const auto seratus = [](double persen) { return static_cast<int64_t>(std::llround(persen * 100)); };
    int64_t item = 0, bagian = 0;
    for (const Kelompok& k : kelompok_)
      for (const json* t : k.item) item += seratus(bobot_tampil(*t));
    for (double b : bobot_bagian_) bagian += seratus(b);
    return item == SERATUS_PERSEN && bagian == SERATUS_PERSEN;
  }

  xlsx::GrafikKombinasi grafik(uint32_t t1) const {
    const std::string akhir = huruf(w_ - 1);
    auto rentang = [&](uint32_t b) { return "'Jadwal'!$G$" + nb(b) + ":$" + akhir + "$" + nb(b); };
    xlsx::GrafikKombinasi g;
    g.judul = "Kurva S rencana";
    g.judul_kategori = "Minggu";
    g.judul_sumbu_kiri = "Bobot per minggu (%)";
    g.judul_sumbu_kanan = "Kumulatif (%)";
    g.rujukan_kategori = rentang(r1_ + 1);
    g.cache_kategori = judul_minggu_;
    g.batang = {"Rencana per minggu (%)", rentang(t1), rencana_, "#A9C4EB"};
    g.garis = {"Rencana kumulatif (%)", rentang(t1 + 1), kumulatif_, "#1F4E8C"};
    g.celah_batang = 40;
    g.lebar_garis_poin = 2.25;
    g.ukuran_penanda = 5;
    g.kanan_min = 0;
    g.kanan_maks = 100;
    g.lebar_px = lebar_grafik_kurva_s(static_cast<int64_t>(w_));
    g.tinggi_px = TINGGI_GRAFIK;
    return g;
  }

  xlsx::BukuKerja& buku_;
  const GayaSel& g_;
  const json& data_;
  const json& jadwal_;
  std::string_view j_;
  const std::unordered_map<std::string, std::string>& item_rab_;
  xlsx::Lembar* l_ = nullptr;
  const json* d_ = nullptr;
  uint64_t w_ = 0;
  uint32_t r1_ = BARIS_ISI;
  xlsx::Gaya batang_minggu_ = 0, bobot_minggu_bagian_ = 0, total_persen_ = 0;
  std::vector<Kelompok> kelompok_;
  std::vector<uint32_t> baris_bagian_;
  std::vector<std::string> judul_minggu_;
  std::vector<double> rencana_, kumulatif_;
  std::vector<double> jumlah_bagian_, bobot_bagian_;
  std::vector<std::pair<uint32_t, uint32_t>> baris_item_;  // per section, its first and last item row
  std::vector<double> minggu_item_;                          // per week, the sum of the item cells
  double sub_ = 0;                                   // the sum of the amounts the item rows show
  double bobot_item_ = 0;                            // the sum of the item rows' rounded weights
  std::string rentang_item_;                         // the item rows' weight cells, range by range
  std::optional<Galat> galat_;
};

}  // namespace

std::string bulan_tahun(std::string_view tanggal) {
  uint64_t bulan = tanggal.size() >= 7 ? bagian_tahun_bulan(tanggal).value_or(1) : 1;
  bulan = std::clamp<uint64_t>(bulan, 1, 12);
  std::string tahun;
  if (tanggal.size() >= 4 && !(tanggal.size() > 4 && lanjutan_utf8(static_cast<unsigned char>(tanggal[4]))))
    tahun = tanggal.substr(0, 4);
  return std::string(NAMA_BULAN[bulan - 1]) + " " + tahun;
}

std::string tanggal_panjang(std::string_view tanggal) {
  return std::to_string(bagian_hari(tanggal).value_or(0)) + " " + bulan_tahun(tanggal);
}

std::string tanggal_pendek(std::string_view tanggal) {
  return std::to_string(bagian_hari(tanggal).value_or(0)) + "/" +
         std::to_string(bagian_tahun_bulan(tanggal).value_or(0));
}

std::string kunci_bulan_minggu(const json& minggu_tanggal, std::size_t minggu) {
  return tanggal_awal(minggu_tanggal, minggu).substr(0, 7);
}

std::optional<std::string> bagian_kelompok_terakhir(const std::vector<const json*>* kelompok_terakhir) {
  if (!kelompok_terakhir || kelompok_terakhir->empty()) return std::nullopt;
  return teks_nilai(anggota(*kelompok_terakhir->front(), "bagian_id"));
}

uint32_t lebar_grafik_kurva_s(int64_t jumlah_minggu) {
  constexpr int64_t PX_PER_MINGGU = 52, MIN = 540, MAKS = 1380, TAMBAHAN = 420;
  const int64_t w = jumlah_minggu > MAKS ? MAKS : jumlah_minggu;  // keeps the product in range
  return static_cast<uint32_t>(std::clamp<int64_t>(PX_PER_MINGGU * w, MIN, MAKS) + TAMBAHAN);
}

Hasil<std::optional<xlsx::GrafikKombinasi>> tulis_lembar_jadwal(
    xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data, std::string_view rujukan_jumlah_rab,
    const std::unordered_map<std::string, std::string>& rujukan_item_rab) {
  return PenulisJadwal(buku, gaya, data, rujukan_jumlah_rab, rujukan_item_rab).tulis();
}

HasilKosong tulis_lembar_kurva_s(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data,
                                 xlsx::GrafikKombinasi grafik) {
  auto dibuat = buku.tambah_lembar("Kurva S");
  if (!dibuat) return dibuat.galat();
  xlsx::Lembar& l = **dibuat;
  if (auto h = tulis_kepala_lembar(l, gaya.judul, "KURVA S RENCANA", data); !h) return h.galat();
  xlsx::AturHalaman h;
  h.kertas = KERTAS_A4;
  h.orientasi = xlsx::Orientasi::mendatar;
  h.muat_lebar = 1;
  h.muat_tinggi = 1;
  if (auto a = l.atur_halaman(h); !a) return a;
  if (auto a = l.tulis_teks(BARIS_ISI, 0,
                            "Batang = rencana bobot per minggu (sumbu kiri), garis = rencana kumulatif (sumbu kanan "
                            "0\u2013100%). Data dari lembar Jadwal (berumus).");
      !a)
    return a;
  return l.sisipkan_grafik(BARIS_GRAFIK, 0, std::move(grafik));
}

}  // namespace inti
