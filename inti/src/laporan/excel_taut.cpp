#include "laporan/excel_taut.h"

#include "rab/rab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

namespace inti {

namespace {

namespace nama {
constexpr std::string_view PENGATURAN = "Pengaturan";
constexpr std::string_view RINCIAN = "Rincian";
constexpr std::string_view HARGA_DASAR = "Harga dasar";
constexpr std::string_view BACKUP = "Back-up volume";
constexpr std::string_view SMKK = "SMKK";
constexpr std::string_view ANALISA = "Analisa";
constexpr std::string_view HARGA_SATUAN = "Harga satuan";
constexpr std::string_view RAB = "RAB";
constexpr std::string_view REKAP = "Rekap";
constexpr std::string_view KEBUTUHAN = "Kebutuhan";
}  // namespace nama

constexpr std::string_view JUDUL_RAB = "RENCANA ANGGARAN BIAYA";
constexpr std::string_view WARNA_ISIAN = "#FFF6D5";
constexpr std::string_view WARNA_TEBAL = "#F3F6FB";
constexpr std::string_view FORMAT_PERSEN_TANDA = "0.00\"%\"";
constexpr std::string_view FORMAT_KOEF_BULAT = "#,##0";
constexpr double BULAT_TOTAL = 1000;
constexpr double TOLERANSI_RELATIF = 1e-6;
constexpr std::size_t BATAS_RUJUKAN_KEBUTUHAN = 250;
constexpr uint32_t BARIS_KEPALA = 5;  // column headings, under the title block
constexpr uint32_t BARIS_DATA = 6;

// Columns by letter, counted from 0.
enum Kolom : uint16_t { A, B, C, D, E, F, G };

std::string a1(uint32_t baris, uint32_t kolom) { return xlsx::sel_a1(baris, kolom); }
// Excel row number of a row counted from 0.
std::string nb(uint32_t baris) { return std::to_string(baris + 1); }

// The kind letter of a component or base price: "A" labour, "C" equipment, else "B".
char huruf_jenis(const json& v) {
  const json& j = anggota(v, "jenis");
  if (j == json("A")) return 'A';
  if (j == json("C")) return 'C';
  return 'B';
}

// The cost kind of an item without an analysis, as the screen and the paper show it in the code column.
std::string_view label_biaya(const json& jenis) {
  if (jenis == "lumsum") return "Lumsum";
  if (jenis == "subkon") return "Subkon";
  if (jenis == "sewa") return "Sewa";
  return "Lain-lain";
}
std::string_view label_jenis(char h) { return h == 'A' ? "Upah" : h == 'C' ? "Alat" : "Bahan"; }

struct Kelompok {
  char huruf;
  std::string_view judul, jumlah;
};
constexpr std::array<Kelompok, 3> KELOMPOK = {{{'A', "A. Tenaga kerja", "Jumlah harga tenaga kerja"},
                                               {'B', "B. Bahan", "Jumlah harga bahan"},
                                               {'C', "C. Peralatan", "Jumlah harga peralatan"}}};

struct GayaTurunan {
  xlsx::Gaya isian_persen, isian_harga, total_desimal, persen_tanda, persen_tanda_tebal;
  // A coefficient with n decimals takes koef[n]: its digits as stored, no trailing zeros.
  std::array<xlsx::Gaya, DESIMAL_KOEF + 1> koef;
};

// The decimals a coefficient shows: those of its value at DESIMAL_KOEF decimals, trailing zeros dropped.
std::size_t desimal_koef(double koef) {
  constexpr double SKALA = 1e6;
  static_assert(DESIMAL_KOEF == 6, "SKALA is 10^DESIMAL_KOEF");
  double n = std::fabs(std::round(koef * SKALA));
  if (!std::isfinite(n)) return 0;
  std::size_t d = DESIMAL_KOEF;
  while (d > 0 && std::fmod(n, 10) == 0) {
    n /= 10;
    --d;
  }
  return d;
}

// A requirement line as the printed document has it: the quantity to the
// decimals of its column (the most, 3 to 6, that any line needs to time its
// price to the exact value), and the value taken from that quantity in whole
// rupiah, so the line checks by hand and one column reads alike.
constexpr std::size_t DESIMAL_KEBUTUHAN_MIN = 3, DESIMAL_KEBUTUHAN_MAKS = 6;
static_assert(DESIMAL_KEBUTUHAN_MAKS <= DESIMAL_KOEF, "a quantity takes a coefficient style");
struct KebutuhanCetak {
  double jumlah;
  std::size_t desimal;
  double nilai;
};
double bulat_desimal(double x, std::size_t d) {
  const double s = std::pow(10.0, static_cast<double>(d));
  return std::round(x * s) / s;
}
std::size_t desimal_baris_kebutuhan(double jumlah, double harga) {
  const double sasaran = std::round(jumlah * harga);
  std::size_t d = DESIMAL_KEBUTUHAN_MIN;
  while (d < DESIMAL_KEBUTUHAN_MAKS && std::round(bulat_desimal(jumlah, d) * harga) != sasaran) ++d;
  return d;
}
// One number of decimals for the whole column, as printed: the most any line needs.
std::size_t desimal_kebutuhan(const json& komponen) {
  std::size_t d = DESIMAL_KEBUTUHAN_MIN;
  for (const json& k : daftar_anggota(komponen, "komponen"))
    d = std::max(d, desimal_baris_kebutuhan(angka_sel(anggota(k, "jumlah")), angka_sel(anggota(k, "harga"))));
  return d;
}
KebutuhanCetak kebutuhan_cetak(double jumlah, double harga, std::size_t d) {
  const double q = bulat_desimal(jumlah, d);
  return {q, d, std::round(q * harga) + 0.0};
}

GayaTurunan buat_gaya_turunan(xlsx::BukuKerja& buku) {
  const FormatGayaSel dasar = format_gaya_sel();
  GayaTurunan g;
  xlsx::FormatSel f = dasar.persen;
  f.warna_isi = WARNA_ISIAN;
  g.isian_persen = buku.tambah_gaya(f);
  f = dasar.angka;
  f.warna_isi = WARNA_ISIAN;
  g.isian_harga = buku.tambah_gaya(f);
  f = dasar.total;
  f.format_angka = dasar.angka.format_angka;
  g.total_desimal = buku.tambah_gaya(f);
  // The stored figure is already a percentage: the sign is text, not a factor of 100.
  f = dasar.persen;
  f.format_angka = FORMAT_PERSEN_TANDA;
  g.persen_tanda = buku.tambah_gaya(f);
  f.tebal = true;
  f.warna_isi = WARNA_TEBAL;
  g.persen_tanda_tebal = buku.tambah_gaya(f);
  for (std::size_t d = 0; d < g.koef.size(); ++d) {
    f = dasar.koefisien;
    const std::string format = std::string(FORMAT_KOEF_BULAT) + (d ? "." + std::string(d, '0') : "");
    f.format_angka = format;
    g.koef[d] = buku.tambah_gaya(f);
  }
  return g;
}

struct RujukanNilai {
  std::string rujukan;
  double nilai = 0;
};

struct RujukanRincian {
  std::string rujukan;
  bool termasuk_bu = false;
  double total = 0;
};

struct VolumeKode {
  std::vector<std::string> rujukan;
  double jumlah = 0;
};

using Peta = std::unordered_map<std::string, RujukanNilai>;

// Writes the ten sheets in dependency order; the first writer error is kept
// and ends the work, the sheets built so far are dropped with the result.
class PenulisTaut {
 public:
  PenulisTaut(xlsx::BukuKerja& buku, const GayaSel& g, const json& data)
      : buku_(buku), g_(g), t_(buat_gaya_turunan(buku)), data_(data) {}

  Hasil<LembarTaut> susun(std::string_view besar, std::string_view singkat) {
    const json& proyek = anggota(data_, "proyek");
    const json& data_rab = anggota(data_, "rab");
    oh_ = angka_sel(anggota(proyek, "oh"));
    rhs_ = angka_sel(anggota(proyek, "rhs"));
    for (std::string_view kunci : {"harga", "analisa"})
      if (!anggota(data_, kunci).is_array()) return bukan_daftar(kunci);
    if (!anggota(data_rab, "bagian").is_array()) return bukan_daftar("rab.bagian");
    if (!anggota(anggota(data_, "kebutuhan"), "komponen").is_array()) return bukan_daftar("kebutuhan.komponen");

    pengaturan(angka_sel(anggota(data_rab, "ppn_persen")));
    peta_baris_rab(data_rab);
    if (const json& r = anggota(data_, "rincian"); r.is_array() && !r.empty()) rincian(r);
    harga_dasar();
    if (const json& v = anggota(data_, "volume"); v.is_array() && !v.empty()) backup_volume(v);
    if (const json& s = anggota(data_, "smkk"); s.is_object()) smkk(s);
    peta_volume_kode();
    analisa();
    harga_satuan();
    lembar_rab(data_rab, sesuaikan_judul_lembar(JUDUL_RAB, besar, singkat));
    rekap(data_rab, sesuaikan_judul_lembar("REKAPITULASI " + std::string(JUDUL_RAB), besar, singkat));
    kebutuhan();
    if (galat_) return *galat_;
    atur_halaman();
    if (galat_) return *galat_;
    return std::move(hasil_);
  }

 private:
  static Galat bukan_daftar(std::string_view kunci) {
    return gagal("Data laporan tidak lengkap: " + std::string(kunci) + " bukan daftar.");
  }

  void cek(const HasilKosong& h) {
    if (!h && !galat_) galat_ = h.galat();
  }

  // A new sheet with its title block; gives nullptr after an error.
  xlsx::Lembar* lembar_baru(std::unique_ptr<xlsx::Lembar>& tempat, std::string_view nama, std::string_view judul) {
    if (galat_) return nullptr;
    auto l = buku_.buat_lembar(nama);
    if (!l) {
      galat_ = l.galat();
      return nullptr;
    }
    tempat = std::move(*l);
    auto awal = tulis_kepala_lembar(*tempat, g_.judul, judul, data_);
    if (!awal) galat_ = awal.galat();
    return galat_ ? nullptr : tempat.get();
  }

  void kepala(xlsx::Lembar& l, std::initializer_list<std::string_view> judul) {
    uint16_t k = 0;
    for (std::string_view j : judul) cek(l.tulis_teks(BARIS_KEPALA, k++, j, g_.kepala));
  }

  void lebar(xlsx::Lembar& l, std::initializer_list<double> kolom) {
    uint16_t k = 0;
    for (double w : kolom) {
      cek(l.lebar_kolom(k, k, w));
      ++k;
    }
  }

  void teks(xlsx::Lembar& l, uint32_t b, uint16_t k, const json& v, xlsx::Gaya gaya) {
    cek(l.tulis_teks(b, k, teks_nilai(v), gaya));
  }

  void rumus(xlsx::Lembar& l, uint32_t b, uint16_t k, const std::string& r, double nilai, xlsx::Gaya gaya) {
    cek(tulis_rumus(l, b, k, r, nilai, gaya));
  }

  // "={reference}" when the figure behind the reference is nearly this one, else the number.
  void angka_atau_rujukan(xlsx::Lembar& l, uint32_t b, uint16_t k, double nilai, const RujukanNilai* r,
                          xlsx::Gaya gaya) {
    if (r && hampir_sama(nilai, r->nilai))
      rumus(l, b, k, "=" + r->rujukan, nilai, gaya);
    else
      cek(l.tulis_angka(b, k, nilai, gaya));
  }

  // SUM over rows awal..akhir of one column; the number 0 for an empty range,
  // so an empty list never sums a reversed range or the total itself.
  void jumlah_rentang(xlsx::Lembar& l, uint32_t b, uint16_t k, uint32_t awal, uint32_t akhir, double nilai,
                      xlsx::Gaya gaya) {
    if (akhir < awal)
      cek(l.tulis_angka(b, k, 0.0, gaya));
    else
      rumus(l, b, k, "=SUM(" + a1(awal, k) + ":" + a1(akhir, k) + ")", nilai, gaya);
  }

  void pengaturan(double ppn_persen) {
    xlsx::Lembar* l = lembar_baru(hasil_.pengaturan, nama::PENGATURAN, "PENGATURAN DAN CARA HITUNG BUKU KERJA INI");
    if (!l) return;
    kepala(*l, {"Pengaturan", "Nilai", "Keterangan"});
    struct Atur {
      std::string_view label, nama;
      double nilai;
      std::string_view keterangan;
    };
    const Atur atur[] = {
        {"Biaya umum dan keuntungan (BU&K), %", "BUK_persen", oh_, "Dipakai baris E setiap analisa (lembar Analisa)."},
        {"PPN, %", "PPN_persen", ppn_persen, "Dipakai lembar RAB dan Rekap."},
        {"Pembulatan harga satuan pekerjaan, Rp (0 = tanpa pembulatan)", "Bulat_HSP", rhs_,
         "Harga satuan pekerjaan dibulatkan ke kelipatan ini (ROUND), sama dengan aplikasi."},
        {"Pembulatan jumlah total, Rp", "Bulat_total", BULAT_TOTAL, "Baris \"Dibulatkan\" di Rekap."}};
    uint32_t b = BARIS_DATA;
    for (const Atur& a : atur) {
      cek(l->tulis_teks(b, A, a.label, g_.teks));
      cek(l->tulis_angka(b, B, a.nilai, t_.isian_persen));
      cek(l->tulis_teks(b, C, a.keterangan, g_.teks));
      cek(buku_.tambah_nama(a.nama, "=" + rujukan_sel(nama::PENGATURAN, b, B)));
      ++b;
    }
    static constexpr std::string_view PENJELASAN[] = {
        "Cara kerja buku kerja ini:",
        "\u2022 Harga dasar upah, bahan, dan alat hanya diketik di lembar Harga dasar (kolom Harga, sel kuning). "
        "Lembar lain merujuk ke sana.",
        "\u2022 Analisa: harga komponen = rujukan Harga dasar, jumlah = koefisien \u00D7 harga; A/B/C dijumlah, "
        "D = A + B + C, E = D \u00D7 BU&K, F = D + E dibulatkan. Jumlah tiap baris dan E dibulatkan ke sen, "
        "sehingga setiap jumlah sama dengan jumlah angka yang tampil di atasnya.",
        "\u2022 Harga satuan merujuk baris F Analisa. RAB: volume dari Back-up volume (bila ada) atau angka, harga "
        "satuan dari lembar Harga satuan, jumlah = volume \u00D7 harga satuan dibulatkan ke rupiah; jumlah bagian "
        "dan Jumlah menjumlah angka yang tampil, seperti cetakan.",
        "\u2022 Rekap merujuk jumlah tiap bagian di RAB; PPN (dibulatkan ke rupiah), total, dan pembulatan memakai "
        "pengaturan di atas.",
        "\u2022 Kebutuhan: kebutuhan = koefisien \u00D7 volume di RAB (kolom G Analisa), nilai = kebutuhan \u00D7 "
        "harga dasar.",
        "\u2022 Pekerjaan dengan harga satuan diketik sendiri (item bebas/lumsum) dan biaya SMKK tidak memakai "
        "analisa; nilainya angka atau rujukan lembar SMKK.",
        "\u2022 Angka yang tetap hasil perhitungan aplikasi (tidak berumus): koefisien AHSP, sebaran jadwal per "
        "minggu (hasil penjadwalan), tenaga per minggu, satuan beli daftar belanja.",
        "\u2022 Terbilang ditulis aplikasi. Bila angka diubah di Excel, terbilang tidak ikut berubah: cetak ulang "
        "dari aplikasi untuk dokumen resmi."};
    b = BARIS_DATA + 5;
    for (std::string_view p : PENJELASAN) cek(l->tulis_teks(b++, A, p));
    lebar(*l, {62, 14, 80});
  }

  // Every item's row on "RAB": a row per section, then one per item.
  void peta_baris_rab(const json& rab) {
    uint32_t b = BARIS_DATA;
    for (const json& bag : daftar_anggota(rab, "bagian")) {
      ++b;
      for (const json& i : daftar_anggota(bag, "item")) {
        baris_rab_[teks_nilai(anggota(i, "id"))] = b++;
        item_.push_back(&i);
      }
    }
  }

  void rincian(const json& daftar) {
    xlsx::Lembar* l = lembar_baru(hasil_.rincian, nama::RINCIAN, "RINCIAN BIAYA LUMP SUM");
    if (!l) return;
    uint32_t t = BARIS_KEPALA;
    for (const json& r : daftar) {
      cek(l->tulis_teks(t, A, teks_nilai(anggota(r, "judul")) + " (" + teks_nilai(anggota(r, "kode")) + ")",
                        g_.kepala));
      uint16_t k = 0;
      for (std::string_view h : {"Kelompok", "Uraian", "Satuan", "Volume", "Harga satuan (Rp)", "Jumlah (Rp)"})
        cek(l->tulis_teks(t + 1, k++, h, g_.kepala));
      uint32_t b = t + 2;
      for (const json& x : daftar_anggota(r, "baris")) {
        teks(*l, b, A, anggota(x, "kelompok"), g_.teks);
        teks(*l, b, B, anggota(x, "uraian"), g_.teks);
        teks(*l, b, C, anggota(x, "satuan"), g_.teks);
        const double vol = angka_sel(anggota(x, "volume")), harga = angka_sel(anggota(x, "harga"));
        cek(l->tulis_angka(b, D, vol, g_.angka));
        cek(l->tulis_angka(b, E, harga, g_.angka));
        rumus(*l, b, F, "=" + a1(b, D) + "*" + a1(b, E), vol * harga, g_.angka);
        ++b;
      }
      const uint32_t j = b;
      const double total = angka_sel(anggota(r, "total"));
      const bool termasuk_bu = anggota(r, "termasuk_bu") == json(true);
      cek(l->tulis_teks(j, B, "JUMLAH", g_.kepala));
      jumlah_rentang(*l, j, F, t + 2, j - 1, total, g_.angka);
      if (termasuk_bu)
        cek(l->tulis_teks(j + 1, B, "Nilai rincian sudah termasuk BU&K: harga dasar = jumlah \u00F7 (1 + BU&K)."));
      rincian_[teks_nilai(anggota(r, "kode"))] = {rujukan_sel(nama::RINCIAN, j, F), termasuk_bu, total};
      t = j + 3;
    }
    lebar(*l, {40, 60, 10, 10, 18, 18});
  }

  void harga_dasar() {
    xlsx::Lembar* l = lembar_baru(hasil_.harga_dasar, nama::HARGA_DASAR, "DAFTAR HARGA DASAR UPAH, BAHAN, DAN ALAT");
    if (!l) return;
    kepala(*l, {"Kode", "Uraian", "Satuan", "Jenis", "Harga (Rp)", "Sumber"});
    uint32_t b = BARIS_DATA;
    for (const json& h : daftar_anggota(data_, "harga")) {
      const std::string kode = teks_nilai(anggota(h, "kode"));
      const double p = angka_sel(anggota(h, "harga"));
      cek(l->tulis_teks(b, A, kode_cetak(kode), g_.teks));
      teks(*l, b, B, anggota(h, "nama"), g_.teks);
      teks(*l, b, C, anggota(h, "satuan"), g_.teks);
      cek(l->tulis_teks(b, D, label_jenis(huruf_jenis(h)), g_.teks));
      auto r = rincian_.find(kode);
      const bool dari_rincian =
          r != rincian_.end() &&
          hampir_sama(r->second.termasuk_bu ? r->second.total / (1 + oh_ / 100) : r->second.total, p);
      if (dari_rincian)
        rumus(*l, b, E, "=" + r->second.rujukan + (r->second.termasuk_bu ? "/(1+BUK_persen/100)" : ""), p, g_.angka);
      else
        cek(l->tulis_angka(b, E, p, t_.isian_harga));
      teks(*l, b, F, anggota(h, "sumber"), g_.teks);
      const std::string ref = rujukan_sel(nama::HARGA_DASAR, b, E);
      hasil_.rujukan_harga[kode] = ref;
      harga_[kode] = {ref, p};
      ++b;
    }
    cek(l->tulis_teks(b + 1, A,
                      "Sel kuning = harga yang diketik. Mengubah harga di sini mengubah Analisa, Harga satuan, RAB, "
                      "Rekap, dan Kebutuhan."));
    lebar(*l, {12, 50, 10, 8, 18, 44});
  }

  void backup_volume(const json& daftar) {
    xlsx::Lembar* l = lembar_baru(hasil_.backup_volume, nama::BACKUP, "PERHITUNGAN VOLUME (BACK-UP VOLUME)");
    if (!l) return;
    kepala(*l, {"Uraian / lokasi", "Banyaknya", "Panjang", "Lebar", "Tinggi / tebal", "Volume", "Keterangan"});
    uint32_t b = BARIS_DATA;
    for (const json& bag : daftar) {
      cek(l->gabung(b, A, b, G, teks_nilai(anggota(bag, "no")) + ". " + teks_nilai(anggota(bag, "nama")), g_.bagian));
      ++b;
      for (const json& it : daftar_anggota(bag, "item")) {
        cek(l->gabung(b, A, b, G,
                      teks_nilai(anggota(it, "no")) + " " + teks_nilai(anggota(it, "uraian")) + " (" +
                          teks_nilai(anggota(it, "satuan")) + ")",
                      g_.teks));
        const uint32_t awal = ++b;
        double jumlah = 0;
        for (const json& x : daftar_anggota(it, "baris")) {
          baris_backup(*l, b, x);
          jumlah += angka_sel(anggota(x, "hasil"));
          ++b;
        }
        const double volume = angka_sel(anggota(it, "volume"));
        cek(l->gabung(b, A, b, E,
                      "Volume " + teks_nilai(anggota(it, "uraian")) + " (" + teks_nilai(anggota(it, "satuan")) + ")",
                      g_.bagian));
        jumlah_rentang(*l, b, F, awal, b - 1, volume, t_.total_desimal);
        cek(l->tulis_kosong(b, G, g_.bagian));
        if (hampir_sama(jumlah, volume))
          backup_[teks_nilai(anggota(it, "id"))] = {rujukan_sel(nama::BACKUP, b, F), volume};
        b += 2;
      }
    }
    lebar(*l, {46, 11, 11, 11, 12, 14, 30});
  }

  void baris_backup(xlsx::Lembar& l, uint32_t m, const json& x) {
    teks(l, m, A, anggota(x, "uraian"), g_.teks);
    cek(l.tulis_angka(m, B, angka_sel(anggota(x, "jumlah")), g_.koefisien));
    const double hasil = angka_sel(anggota(x, "hasil"));
    if (const json& r = anggota(x, "rumus"); r.is_object()) {
      cek(l.gabung(m, C, m, E, teks_nilai(anggota(r, "info")), g_.teks));
      rumus(l, m, F, "=" + a1(m, B) + "*" + angka_rumus(angka_sel(anggota(r, "nilai"))), hasil, g_.koefisien);
    } else {
      std::string f = "=" + a1(m, B);
      for (auto [k, kunci] : {std::pair{C, "p"}, std::pair{D, "l"}, std::pair{E, "t"}}) {
        const json& v = anggota(x, kunci);
        if (v.is_null())
          cek(l.tulis_kosong(m, k, g_.koefisien));
        else
          cek(l.tulis_angka(m, k, angka_sel(v), g_.koefisien));
        f += "*IF(" + a1(m, k) + "=\"\",1," + a1(m, k) + ")";
      }
      rumus(l, m, F, f, hasil, g_.koefisien);
    }
    teks(l, m, G, anggota(x, "ket_tampil"), g_.teks);
  }

  void smkk(const json& s) {
    xlsx::Lembar* l = lembar_baru(hasil_.smkk, nama::SMKK, "RINCIAN BIAYA PENERAPAN SMKK (DAFTAR 2)");
    if (!l) return;
    kepala(*l, {"No", "Uraian kegiatan", "Satuan", "Kuantitas", "Harga satuan (Rp)", "Jumlah harga (Rp)"});
    uint32_t b = BARIS_DATA;
    std::vector<uint32_t> baris_komponen;
    for (const json& k : daftar_anggota(s, "komponen")) {
      const json& baris = anggota(k, "baris");
      if (!baris.is_array()) continue;
      const uint32_t c = b;
      const std::size_t i = baris_komponen.size();
      baris_komponen.push_back(c);
      const double jumlah = angka_sel(anggota(k, "jumlah"));
      cek(l->tulis_teks(c, A, std::string(1, static_cast<char>('A' + i % 26)), g_.bagian));
      cek(l->gabung(c, B, c, E, std::to_string(i + 1) + ". " + teks_nilai(anggota(k, "nama")), g_.bagian));
      jumlah_rentang(*l, c, F, c + 1, c + static_cast<uint32_t>(baris.size()), jumlah, g_.total);
      double j = 0;
      for (const json& x : baris) {
        const uint32_t m = ++b;
        cek(l->tulis_angka(m, A, ++j, g_.teks));
        teks(*l, m, B, anggota(x, "uraian"), g_.teks);
        teks(*l, m, C, anggota(x, "satuan"), g_.teks);
        cek(l->tulis_angka(m, D, angka_sel(anggota(x, "volume")), g_.koefisien));
        cek(l->tulis_angka(m, E, angka_sel(anggota(x, "harga")), g_.angka));
        rumus(*l, m, F, "=" + a1(m, D) + "*" + a1(m, E), angka_sel(anggota(x, "jumlah")), g_.angka);
      }
      ++b;
      smkk_[teks_nilai(anggota(k, "nama"))] = {rujukan_sel(nama::SMKK, c, F), jumlah};
    }
    cek(l->gabung(b, A, b, E, "Total biaya penerapan SMKK", g_.bagian));
    rumus(*l, b, F, rumus_jumlah_sel(baris_komponen, F), angka_sel(anggota(s, "total")), g_.total);
    cek(l->tulis_teks(b + 2, B,
                      "Tanpa biaya umum dan keuntungan (SE DJBK 47/2026 Lampiran III). Nilai sama dengan bagian "
                      "Biaya Penerapan SMKK di RAB (lembar RAB merujuk ke jumlah tiap komponen di sini)."));
    lebar(*l, {6, 62, 10, 11, 18, 20});
  }

  // The volume cells on "RAB" of the items each analysis prices.
  void peta_volume_kode() {
    for (const json* i : item_) {
      const json& kode = anggota(*i, "kode");
      if (kode.is_null() || anggota(*i, "manual") == json(true)) continue;
      VolumeKode& v = volume_kode_[teks_nilai(kode)];
      v.rujukan.push_back(rujukan_sel(nama::RAB, baris_rab_[teks_nilai(anggota(*i, "id"))], E));
      v.jumlah += angka_sel(anggota(*i, "volume"));
    }
  }

  void analisa() {
    xlsx::Lembar* l = lembar_baru(hasil_.analisa, nama::ANALISA, "ANALISA HARGA SATUAN PEKERJAAN");
    if (!l) return;
    uint32_t t = BARIS_KEPALA;
    for (const json& a : daftar_anggota(data_, "analisa")) t = blok_analisa(*l, a, t) + 5;
    lebar(*l, {11, 46, 9, 12, 17, 17, 16});
  }

  // One analysis block from row t; gives its row d.
  uint32_t blok_analisa(xlsx::Lembar& l, const json& a, uint32_t t) {
    const json& komponen = daftar_anggota(a, "komponen");
    const std::string kode = teks_nilai(anggota(a, "kode"));
    uint32_t g = 0;
    for (const Kelompok& k : KELOMPOK)
      g += std::any_of(komponen.begin(), komponen.end(), [&](const json& c) { return huruf_jenis(c) == k.huruf; });
    const uint32_t d = t + 2 + static_cast<uint32_t>(komponen.size()) + 2 * g;
    const std::string sel_volume = "$F$" + nb(d + 3);
    auto vk = volume_kode_.find(kode);
    const double volume = vk == volume_kode_.end() ? 0.0 : vk->second.jumlah;

    cek(l.gabung(t, A, t, G,
                 kode + " \u2014 " + teks_nilai(anggota(a, "uraian")) + " (per 1 " + teks_nilai(anggota(a, "satuan")) +
                     ")",
                 g_.bagian));
    uint16_t kol = 0;
    for (std::string_view h : {"Kode", "Uraian", "Satuan", "Koefisien", "Harga satuan (Rp)", "Jumlah harga (Rp)",
                               "Kebutuhan untuk volume di RAB"})
      cek(l.tulis_teks(t + 1, kol++, h, g_.kepala));

    uint32_t b = t + 2;
    std::vector<std::string> huruf, sel_jumlah;
    std::string tanpa;  // the unpriced components, numbered as the printed analysis numbers them
    int n_tanpa = 0;
    for (const Kelompok& k : KELOMPOK) {
      std::vector<const json*> isi;
      for (const json& c : komponen)
        if (huruf_jenis(c) == k.huruf) isi.push_back(&c);
      if (isi.empty()) continue;
      cek(l.gabung(b, A, b, G, k.judul, g_.teks));
      const uint32_t awal = ++b;
      double jumlah = 0;
      for (const json* c : isi) {
        const std::string kc = teks_nilai(anggota(*c, "kode"));
        const double koef = angka_sel(anggota(*c, "koef")), harga = angka_sel(anggota(*c, "harga"));
        cek(l.tulis_teks(b, A, kode_cetak(kc), g_.teks));
        if (tanpa_harga(*c)) {
          const std::string no = "(" + std::to_string(++n_tanpa) + ")";
          const std::string alasan = teks_nilai(anggota(*c, "alasan_tanpa_harga"));
          tanpa += " " + no + " " + teks_nilai(anggota(*c, "nama")) + ": " +
                   (alasan.empty() ? std::string("harga dasar masih Rp 0.") : alasan);
          cek(l.tulis_teks(b, B, no + " " + teks_nilai(anggota(*c, "nama")), g_.teks));
        } else {
          teks(l, b, B, anggota(*c, "nama"), g_.teks);
        }
        teks(l, b, C, anggota(*c, "satuan"), g_.teks);
        // The stored coefficient, shown and multiplied as the engine does: to DESIMAL_KOEF decimals.
        cek(l.tulis_angka(b, D, koef, t_.koef[desimal_koef(koef)]));
        auto h = harga_.find(kc);
        angka_atau_rujukan(l, b, E, harga, h == harga_.end() ? nullptr : &h->second, g_.angka);
        const double jumlah_baris = jumlah_komponen(koef, harga);
        rumus(l, b, F, rumus_sen("ROUND(" + a1(b, D) + "," + std::to_string(DESIMAL_KOEF) + ")*" + a1(b, E)),
              jumlah_baris, g_.angka);
        rumus(l, b, G, "=" + a1(b, D) + "*" + sel_volume, koef * volume, g_.koefisien);
        kebutuhan_[kc].push_back(rujukan_sel(nama::ANALISA, b, G));
        jumlah += jumlah_baris;
        ++b;
      }
      cek(l.gabung(b, A, b, E, k.jumlah, g_.bagian));
      rumus(l, b, F, "=SUM(" + a1(awal, F) + ":" + a1(b - 1, F) + ")", jumlah, t_.total_desimal);
      cek(l.tulis_kosong(b, G, g_.bagian));
      huruf.emplace_back(1, k.huruf);
      sel_jumlah.push_back(a1(b, F));
      ++b;
    }

    std::string daftar_huruf;
    for (const std::string& h : huruf) daftar_huruf += (daftar_huruf.empty() ? "" : " + ") + h;
    const double dasar = angka_sel(anggota(a, "dasar")), hs = angka_sel(anggota(a, "hs"));
    cek(l.gabung(d, A, d, E,
                 "D. Jumlah harga tenaga kerja, bahan, dan peralatan (" +
                     (daftar_huruf.empty() ? std::string("\u2014") : daftar_huruf) + ")",
                 g_.bagian));
    rumus(l, d, F, "=" + gabung_tambah(sel_jumlah), dasar, t_.total_desimal);
    cek(l.tulis_kosong(d, G, g_.bagian));

    cek(l.gabung(d + 1, A, d + 1, D, "E. Biaya umum dan keuntungan (persen di lembar Pengaturan)", g_.bagian));
    rumus(l, d + 1, E, "=BUK_persen", oh_, t_.persen_tanda_tebal);
    rumus(l, d + 1, F, rumus_sen(a1(d, F) + "*" + a1(d + 1, E) + "/100"), bu_ahsp(dasar, oh_),
          t_.total_desimal);
    cek(l.tulis_kosong(d + 1, G, g_.bagian));

    const std::string jumlah_de = a1(d, F) + "+" + a1(d + 1, F);
    cek(l.gabung(d + 2, A, d + 2, E,
                 "F. Harga satuan pekerjaan (D + E)" + (rhs_ > 0 ? ", dibulatkan ke Rp " + angka_id(rhs_) : ""),
                 g_.bagian));
    rumus(l, d + 2, F, "=IF(Bulat_HSP>0,ROUND((" + jumlah_de + ")/Bulat_HSP,0)*Bulat_HSP," + jumlah_de + ")", hs,
          t_.total_desimal);
    cek(l.tulis_kosong(d + 2, G, g_.bagian));
    analisa_[kode] = {rujukan_sel(nama::ANALISA, d + 2, F), hs};

    cek(l.gabung(d + 3, A, d + 3, E,
                 "Volume pekerjaan ini di RAB (" + teks_nilai(anggota(a, "satuan")) +
                     "), jumlah semua pekerjaan berkode " + kode,
                 g_.teks));
    rumus(l, d + 3, F, "=" + gabung_tambah(vk == volume_kode_.end() ? std::vector<std::string>{} : vk->second.rujukan),
          volume, g_.koefisien);
    cek(l.tulis_kosong(d + 3, G, g_.teks));
    if (!tanpa.empty()) cek(l.tulis_teks(d + 4, A, "Komponen belum berharga, dihitung Rp 0:" + tanpa));
    return d;
  }

  // A component the printed analysis numbers as unpriced: marked so by the
  // engine, or at a price of Rp 0.
  static bool tanpa_harga(const json& c) {
    return anggota(c, "tanpa_harga") == json(true) || !(angka_sel(anggota(c, "harga")) > 0);
  }
  static bool analisa_belum_lengkap(const json& a) {
    const json& k = daftar_anggota(a, "komponen");
    return std::any_of(k.begin(), k.end(), tanpa_harga);
  }

  void harga_satuan() {
    xlsx::Lembar* l = lembar_baru(hasil_.harga_satuan, nama::HARGA_SATUAN, "DAFTAR HARGA SATUAN PEKERJAAN");
    if (!l) return;
    kepala(*l, {"Kode", "Uraian", "Satuan", "Harga satuan (Rp)", "Sumber"});
    uint32_t b = BARIS_DATA;
    bool belum = false;
    for (const json& a : daftar_anggota(data_, "analisa")) {
      const std::string kode = teks_nilai(anggota(a, "kode"));
      const double hs = angka_sel(anggota(a, "hs"));
      const bool kurang = analisa_belum_lengkap(a);
      belum |= kurang;
      teks(*l, b, A, anggota(a, "kode"), g_.teks);
      cek(l->tulis_teks(b, B, teks_nilai(anggota(a, "uraian")) + (kurang ? " **)" : ""), g_.teks));
      teks(*l, b, C, anggota(a, "satuan"), g_.teks);
      rumus(*l, b, D, "=" + analisa_[kode].rujukan, hs, g_.angka);
      const json& sumber = anggota(a, "sumber");
      cek(l->tulis_teks(b, E,
                        sumber == json("proyek") ? "Analisa sendiri"
                        : sumber == json("pupr") ? "AHSP PUPR"
                                                 : "Pustaka perusahaan",
                        g_.teks));
      harga_satuan_[kode] = {rujukan_sel(nama::HARGA_SATUAN, b, D), hs};
      ++b;
    }
    if (belum) cek(l->tulis_teks(b + 1, A, "**) belum lengkap: ada komponen berharga Rp 0 di harga dasar."));
    lebar(*l, {14, 70, 8, 20, 18});
  }

  const RujukanNilai* cari(const Peta& p, const std::string& k) const {
    auto it = p.find(k);
    return it == p.end() ? nullptr : &it->second;
  }

  void lembar_rab(const json& rab, const std::string& judul) {
    xlsx::Lembar* l = lembar_baru(hasil_.rab, nama::RAB, judul);
    if (!l) return;
    // Unit before volume, as on the screen and the paper.
    kepala(*l, {"No", "Uraian pekerjaan", "Kode", "Satuan", "Volume", "Harga satuan (Rp)", "Jumlah (Rp)"});
    uint32_t b = BARIS_DATA;
    std::vector<uint32_t> baris_bagian;
    for (const json& bag : daftar_anggota(rab, "bagian")) {
      const json& item = daftar_anggota(bag, "item");
      const uint32_t s = b++;
      teks(*l, s, A, anggota(bag, "no"), g_.bagian);
      cek(l->gabung(s, B, s, F, teks_nilai(anggota(bag, "nama")), g_.bagian));
      jumlah_rentang(*l, s, G, s + 1, s + static_cast<uint32_t>(item.size()), angka_sel(anggota(bag, "jumlah")),
                     g_.total);
      baris_bagian.push_back(s);
      rekap_bagian_.push_back(rujukan_sel(nama::RAB, s, G));
      for (const json& i : item) item_rab(*l, b++, i);
    }
    const uint32_t s = b;
    cek(l->gabung(s, B, s, F, "Jumlah", g_.bagian));
    rumus(*l, s, G, rumus_jumlah_sel(baris_bagian, G), angka_sel(anggota(rab, "sub")), g_.total);
    cek(l->gabung(s + 1, B, s + 1, E, "PPN", g_.bagian));
    rumus(*l, s + 1, F, "=PPN_persen", angka_sel(anggota(rab, "ppn_persen")), t_.persen_tanda_tebal);
    rumus(*l, s + 1, G, rumus_rupiah_baris(a1(s, G) + "*" + a1(s + 1, F) + "/100"), angka_sel(anggota(rab, "ppn")),
          g_.total);
    cek(l->gabung(s + 2, B, s + 2, F, "Jumlah total", g_.bagian));
    rumus(*l, s + 2, G, "=" + a1(s, G) + "+" + a1(s + 1, G), angka_sel(anggota(rab, "total")), g_.total);
    cek(l->tulis_teks(s + 4, B,
                      "Volume dari lembar Back-up volume, harga satuan dari lembar Harga satuan (rumus). Pekerjaan "
                      "berharga satuan diketik sendiri ditulis angka."));
    if (const double n = angka_sel(anggota(rab, "belum_berharga")); n > 0)
      cek(l->tulis_teks(s + 5, B,
                        "*) Harga satuan belum lengkap: " + angka_id(n) +
                            " pekerjaan memakai komponen yang harga dasarnya masih Rp 0 atau kosong, sehingga "
                            "jumlahnya terlalu rendah. Lengkapi harga dasar sebelum dokumen dipakai."));
    hasil_.rujukan_jumlah_rab = rujukan_sel(nama::RAB, s, G);
    lebar(*l, {8, 55, 12, 8, 12, 18, 20});
  }

  void item_rab(xlsx::Lembar& l, uint32_t n, const json& i) {
    const std::string id = teks_nilai(anggota(i, "id"));
    const json& kode = anggota(i, "kode");
    const double volume = angka_sel(anggota(i, "volume")), hs = angka_sel(anggota(i, "hs"));
    teks(l, n, A, anggota(i, "no"), g_.teks);
    // Marked as the printed estimate marks a price with unpriced components.
    cek(l.tulis_teks(n, B, teks_nilai(anggota(i, "uraian")) + (anggota(i, "lengkap") == json(false) ? " *)" : ""),
                     g_.teks));
    cek(l.tulis_teks(n, C, kode.is_null() ? std::string(label_biaya(anggota(i, "jenis_biaya"))) : teks_nilai(kode),
                     g_.teks));
    teks(l, n, D, anggota(i, "satuan"), g_.teks);
    angka_atau_rujukan(l, n, E, volume, cari(backup_, id), g_.koefisien);
    const RujukanNilai* harga = nullptr;
    if (anggota(i, "manual") == json(true)) {
      // A lump-sum SMKK item takes its component's total only as one unit of it.
      if (hampir_sama(volume, 1)) harga = cari(smkk_, teks_nilai(anggota(i, "uraian")));
    } else if (!kode.is_null()) {
      harga = cari(harga_satuan_, teks_nilai(kode));
    }
    angka_atau_rujukan(l, n, F, hs, harga, g_.angka);
    rumus(l, n, G, rumus_rupiah_baris(a1(n, E) + "*" + a1(n, F)), angka_sel(anggota(i, "jumlah")), g_.angka);
    hasil_.rujukan_item_rab[id] = rujukan_sel(nama::RAB, n, G);
  }

  void rekap(const json& rab, const std::string& judul) {
    xlsx::Lembar* l = lembar_baru(hasil_.rekap, nama::REKAP, judul);
    if (!l) return;
    kepala(*l, {"No", "Uraian pekerjaan", "Jumlah harga (Rp)", "Bobot (%)"});
    const json& bagian = daftar_anggota(rab, "bagian");
    const auto n = static_cast<uint32_t>(bagian.size());
    const uint32_t j = BARIS_DATA + n;  // the "Jumlah" row
    const double sub = angka_sel(anggota(rab, "sub"));
    const std::string total_abs = "$C$" + nb(j);
    // A weight is its own share rounded to hundredths, as the printed recap
    // and the schedule show it; the total adds the rounded weights, and a
    // note below says so when that is not 100.
    double jumlah_bobot = 0;
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t r = BARIS_DATA + k;
      const double jumlah = angka_sel(anggota(bagian[k], "jumlah"));
      const double bobot = bobot_persen(jumlah, sub);
      jumlah_bobot += bobot;
      teks(*l, r, A, anggota(bagian[k], "no"), g_.teks);
      teks(*l, r, B, anggota(bagian[k], "nama"), g_.teks);
      rumus(*l, r, C, "=" + rekap_bagian_[k], jumlah, g_.angka);
      rumus(*l, r, D, "=" + rumus_bobot(a1(r, C), total_abs, true), bobot,
            t_.persen_tanda);
    }
    cek(l->tulis_teks(j, B, "Jumlah", g_.bagian));
    const std::string c_awal = a1(BARIS_DATA, C) + ":" + a1(j - 1, C), d_awal = a1(BARIS_DATA, D) + ":" + a1(j - 1, D);
    rumus(*l, j, C, n == 0 ? "=0" : "=SUM(" + c_awal + ")", sub, g_.total);
    // Without sections the weight range would be the total's own cell.
    jumlah_bobot = seperseratus(jumlah_bobot);
    rumus(*l, j, D, n == 0 ? "=0" : "=IF(" + a1(j, C) + "=0,0,ROUND(SUM(" + d_awal + "),2))", jumlah_bobot,
          t_.persen_tanda_tebal);
    const bool genap = sub == 0 || jumlah_bobot == 100;
    cek(l->tulis_rumus(j + 7, A,
                       "=IF(OR(" + a1(j, C) + "=0," + a1(j, D) + "=100),\"\",\"" + std::string(CATATAN_BOBOT) + "\")",
                       genap ? std::string() : std::string(CATATAN_BOBOT)));
    const double ppn_persen = angka_sel(anggota(rab, "ppn_persen"));
    cek(label_ppn_rumus(*l, j + 1, "PPN " + angka_id(ppn_persen) + "%", g_.bagian));
    rumus(*l, j + 1, C, rumus_rupiah_baris(a1(j, C) + "*PPN_persen/100"), angka_sel(anggota(rab, "ppn")), g_.total);
    cek(l->tulis_teks(j + 2, B, "Jumlah total", g_.bagian));
    rumus(*l, j + 2, C, "=" + a1(j, C) + "+" + a1(j + 1, C), angka_sel(anggota(rab, "total")), g_.total);
    cek(l->tulis_teks(j + 3, B, "Dibulatkan", g_.bagian));
    rumus(*l, j + 3, C, "=ROUND(" + a1(j + 2, C) + "/Bulat_total,0)*Bulat_total",
          angka_sel(anggota(rab, "dibulatkan")), g_.total);
    cek(l->tulis_teks(j + 5, A, "Terbilang: " + teks_nilai(anggota(rab, "terbilang"))));
    cek(l->tulis_teks(j + 6, A,
                      "Angka di lembar ini berumus (merujuk lembar RAB dan Pengaturan). Terbilang ditulis aplikasi dan "
                      "tidak ikut berubah bila angka diubah di Excel."));
    lebar(*l, {8, 60, 22, 11});
  }

  void kebutuhan() {
    xlsx::Lembar* l = lembar_baru(hasil_.kebutuhan, nama::KEBUTUHAN, "KEBUTUHAN TENAGA KERJA, BAHAN, DAN ALAT");
    if (!l) return;
    kepala(*l, {"Jenis", "Kode", "Komponen", "Kebutuhan", "Satuan", "Harga dasar (Rp)", "Nilai (Rp)"});
    const json& keb = anggota(data_, "kebutuhan");
    uint32_t r = BARIS_DATA;
    std::array<double, 3> per_jenis{};  // the printed values of upah, bahan, alat
    const std::size_t desimal = desimal_kebutuhan(keb);
    for (const json& k : daftar_anggota(keb, "komponen")) {
      const std::string kode = teks_nilai(anggota(k, "kode"));
      const double harga = angka_sel(anggota(k, "harga"));
      const KebutuhanCetak c = kebutuhan_cetak(angka_sel(anggota(k, "jumlah")), harga, desimal);
      const char huruf = huruf_jenis(k);
      per_jenis[huruf == 'A' ? 0 : huruf == 'C' ? 2 : 1] += c.nilai;
      cek(l->tulis_teks(r, A, label_jenis(huruf), g_.teks));
      cek(l->tulis_teks(r, B, kode_cetak(kode), g_.teks));
      teks(*l, r, C, anggota(k, "nama"), g_.teks);
      const std::string bulat = "," + std::to_string(c.desimal) + ")";
      auto sel = kebutuhan_.find(kode);
      if (sel == kebutuhan_.end() || sel->second.empty())
        cek(l->tulis_angka(r, D, c.jumlah, t_.koef[c.desimal]));
      else if (sel->second.size() <= BATAS_RUJUKAN_KEBUTUHAN)
        rumus(*l, r, D, "=ROUND(" + gabung_tambah(sel->second) + bulat, c.jumlah, t_.koef[c.desimal]);
      else
        rumus(*l, r, D, "=ROUND(SUMIF(Analisa!$A:$A," + a1(r, B) + ",Analisa!$G:$G)" + bulat, c.jumlah,
              t_.koef[c.desimal]);
      teks(*l, r, E, anggota(k, "satuan"), g_.teks);
      angka_atau_rujukan(*l, r, F, harga, cari(harga_, kode), g_.angka);
      rumus(*l, r, G, rumus_rupiah_baris(a1(r, D) + "*" + a1(r, F)), c.nilai, g_.angka);
      ++r;
    }
    uint32_t b = r + 1;
    const uint32_t awal_jenis = b;
    std::size_t i = 0;
    for (auto [label, jenis] : {std::pair{"Jumlah upah", "Upah"}, std::pair{"Jumlah bahan", "Bahan"},
                                std::pair{"Jumlah alat", "Alat"}}) {
      cek(l->gabung(b, A, b, F, label, g_.bagian));
      rumus(*l, b, G, "=" + rumus_sumif_analisa(BARIS_DATA, r, jenis), per_jenis[i++], g_.total);
      ++b;
    }
    // The page's total and how it stands to the estimate's "Jumlah".
    const double dasar = per_jenis[0] + per_jenis[1] + per_jenis[2];
    const double oh = std::round(dasar * oh_ / 100) + 0.0;
    const double bebas = std::round(angka_sel(anggota(keb, "nilai_bebas"))) + 0.0;
    const double sub_rab = angka_sel(anggota(anggota(data_, "rab"), "sub"));
    const uint32_t d = b;
    auto baris_total = [&](uint32_t n, std::string_view label, const std::string& f, double nilai) {
      cek(l->gabung(n, A, n, F, std::string(label), g_.bagian));
      rumus(*l, n, G, f, nilai, g_.total);
    };
    baris_total(d, "Jumlah upah, bahan, dan alat", "=SUM(" + a1(awal_jenis, G) + ":" + a1(d - 1, G) + ")", dasar);
    baris_total(d + 1, "Biaya umum dan keuntungan " + angka_id(oh_) + "%",
                rumus_rupiah_baris(a1(d, G) + "*BUK_persen/100"), oh);
    cek(l->gabung(d + 2, A, d + 2, F, "Item lumsum (tanpa rincian komponen)", g_.bagian));
    cek(l->tulis_angka(d + 2, G, bebas, g_.total));
    baris_total(d + 3, "Jumlah (sebelum PPN)", "=" + a1(d, G) + "+" + a1(d + 1, G) + "+" + a1(d + 2, G),
                dasar + oh + bebas);
    baris_total(d + 4, "Jumlah RAB (sebelum PPN)", "=" + hasil_.rujukan_jumlah_rab, sub_rab);
    baris_total(d + 5, "Selisih terhadap RAB", "=" + a1(d + 3, G) + "-" + a1(d + 4, G), dasar + oh + bebas - sub_rab);
    cek(l->tulis_teks(d + 7, A,
                      "Kebutuhan = jumlah (koefisien \u00D7 volume) semua pekerjaan ber-AHSP (kolom G lembar Analisa), "
                      "dibulatkan seperti tercetak; nilai = kebutuhan \u00D7 harga dasar, dibulatkan ke rupiah. Item "
                      "bebas/lumsum tidak dirinci. Selisih terhadap RAB: RAB membulatkan harga satuan dan jumlah "
                      "harga tiap pekerjaan, sedangkan di sini kebutuhan seluruh pekerjaan dijumlahkan lebih dahulu "
                      "lalu dikalikan harga dasar."));
    lebar(*l, {8, 10, 46, 14, 8, 18, 20});
  }

  void atur_halaman() {
    for (auto* l : {&hasil_.pengaturan, &hasil_.rincian, &hasil_.harga_dasar, &hasil_.backup_volume, &hasil_.smkk,
                    &hasil_.analisa, &hasil_.harga_satuan, &hasil_.rab, &hasil_.rekap, &hasil_.kebutuhan}) {
      if (!*l) continue;
      xlsx::AturHalaman h;
      h.kertas = 9;  // A4
      h.orientasi = l == &hasil_.pengaturan ? xlsx::Orientasi::mendatar : xlsx::Orientasi::tegak;
      h.muat_lebar = 1;
      h.muat_tinggi = 0;
      cek((*l)->atur_halaman(h));
    }
  }

  xlsx::BukuKerja& buku_;
  const GayaSel& g_;
  GayaTurunan t_;
  const json& data_;
  double oh_ = 0, rhs_ = 0;
  LembarTaut hasil_;
  std::optional<Galat> galat_;

  std::unordered_map<std::string, uint32_t> baris_rab_;
  std::vector<const json*> item_;
  std::unordered_map<std::string, RujukanRincian> rincian_;
  Peta harga_, backup_, smkk_, analisa_, harga_satuan_;
  std::unordered_map<std::string, VolumeKode> volume_kode_;
  std::unordered_map<std::string, std::vector<std::string>> kebutuhan_;
  std::vector<std::string> rekap_bagian_;
};

}  // namespace

std::string rujukan_sel(std::string_view lembar, uint32_t baris, uint32_t kolom) {
  return "'" + std::string(lembar) + "'!$" + xlsx::huruf_kolom(kolom) + "$" + nb(baris);
}

std::string sesuaikan_judul_lembar(std::string_view judul, std::string_view besar, std::string_view singkat) {
  std::string s(judul);
  if (besar == JUDUL_RAB) return s;
  const std::string ganti = std::string(besar) + " (" + std::string(singkat) + ")";
  for (std::size_t p = 0; (p = s.find(JUDUL_RAB, p)) != std::string::npos; p += ganti.size())
    s.replace(p, JUDUL_RAB.size(), ganti);
  return s;
}

std::string angka_id(double x) { return format_jumlah(std::round(x * 100) / 100); }

std::string rumus_sumif_analisa(uint32_t baris_awal, uint32_t baris_sesudah, std::string_view kunci) {
  const std::string a = std::to_string(baris_awal + 1);
  const std::string b = std::to_string(std::max(baris_sesudah, baris_awal + 1));
  return "SUMIF($A$" + a + ":$A$" + b + ",\"" + std::string(kunci) + "\",$G$" + a + ":$G$" + b + ")";
}

std::string gabung_tambah(const std::vector<std::string>& rujukan) {
  if (rujukan.empty()) return "0";
  std::string s;
  for (const std::string& r : rujukan) s += (s.empty() ? "" : "+") + r;
  return s;
}

HasilKosong label_ppn_rumus(xlsx::Lembar& lembar, uint32_t baris, std::string_view cache, xlsx::Gaya gaya) {
  return lembar.tulis_rumus(baris, B, "=\"PPN \"&PPN_persen&\"%\"", std::string(cache), gaya);
}

bool hampir_sama(double a, double b) {
  return std::fabs(a - b) <= TOLERANSI_RELATIF * std::max({1.0, std::fabs(a), std::fabs(b)});
}

Hasil<LembarTaut> susun_lembar_taut(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data,
                                    std::string_view besar, std::string_view singkat) {
  return PenulisTaut(buku, gaya, data).susun(besar, singkat);
}

HasilKosong tulis_buku_taut(xlsx::BukuKerja& buku, const json& data, std::string_view besar,
                            std::string_view singkat) {
  const GayaSel gaya = buat_gaya_sel(buku);
  auto taut = susun_lembar_taut(buku, gaya, data, besar, singkat);
  if (!taut) return galat_excel(taut.galat());
  // Tab order of the full workbook; its report sheets stand between these.
  for (auto* l : {&taut->rekap, &taut->rab, &taut->smkk, &taut->backup_volume, &taut->harga_satuan, &taut->analisa,
                  &taut->harga_dasar, &taut->rincian, &taut->kebutuhan, &taut->pengaturan})
    if (*l)
      if (auto h = buku.pasang_lembar(std::move(*l)); !h) return galat_excel(h.galat());
  return berhasil();
}

}  // namespace inti
