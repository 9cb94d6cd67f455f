#include "laporan/boq.h"

#include <array>

#include "cetak/data.h"
#include "laporan/excel.h"

namespace inti {

namespace {

constexpr std::string_view NAMA_LEMBAR = "BoQ";
constexpr std::string_view JUDUL = "DAFTAR KUANTITAS DAN HARGA (BILL OF QUANTITY)";
constexpr std::string_view CATATAN = "Kolom harga satuan (kuning) diisi oleh peserta. Volume dan uraian tidak boleh diubah.";
constexpr std::string_view AKHIRAN_SMKK = " (Daftar 2: mata pembayaran biaya penerapan SMKK)";
constexpr std::string_view WARNA_ISIAN = "#FFF8DC";

enum Kolom : uint16_t { NO, URAIAN, SATUAN, VOLUME, HARGA, JUMLAH };
struct KolomBoq {
  std::string_view judul;
  double lebar;
};
constexpr std::array<KolomBoq, 6> KOLOM = {{{"No", 7},
                                            {"Uraian pekerjaan", 60},
                                            {"Satuan", 9},
                                            {"Volume", 12},
                                            {"Harga satuan (Rp)", 20},
                                            {"Jumlah harga (Rp)", 22}}};

std::string a1(uint32_t baris, uint16_t kolom) { return xlsx::sel_a1(baris, kolom); }

// Writes one sheet top to bottom; every writer failure ends it as it stands.
class PenulisBoq {
 public:
  PenulisBoq(xlsx::Lembar& l, const GayaSel& g, xlsx::Gaya isian) : l_(l), g_(g), isian_(isian) {}

  HasilKosong tulis(const json& data) {
    auto awal = tulis_kepala_lembar(l_, g_.judul, JUDUL, data);
    if (!awal) return awal.galat();
    baris_ = *awal;
    for (uint16_t k = 0; k < KOLOM.size(); ++k) cek(l_.tulis_teks(baris_, k, KOLOM[k].judul, g_.kepala));
    ++baris_;
    const json& smkk = anggota(data, "smkk");
    std::vector<uint32_t> baris_bagian;
    for (const json& b : daftar_anggota(anggota(data, "rab"), "bagian")) {
      baris_bagian.push_back(baris_);
      if (anggota(b, "smkk") == json(true) && smkk.is_object())
        bagian_smkk(b, smkk);
      else
        bagian_biasa(b);
    }
    const double ppn = angka_sel(anggota(anggota(data, "proyek"), "ppn"));
    const uint32_t r = baris_;
    baris_total(r, "Jumlah", rumus_jumlah_sel(baris_bagian, JUMLAH));
    baris_total(r + 1, "PPN " + format_jumlah(ppn) + "%", "=ROUND(" + a1(r, JUMLAH) + "*" + angka_rumus(ppn) + "/100,0)");
    baris_total(r + 2, "Jumlah total", "=" + a1(r, JUMLAH) + "+" + a1(r + 1, JUMLAH));
    cek(l_.tulis_teks(r + 4, URAIAN, CATATAN));
    for (uint16_t k = 0; k < KOLOM.size(); ++k) cek(l_.lebar_kolom(k, k, KOLOM[k].lebar));
    return galat_ ? HasilKosong(*galat_) : berhasil();
  }

 private:
  void cek(const HasilKosong& h) {
    if (!h && !galat_) galat_ = h.galat();
  }

  // A work or cost line: number or label, description, unit, volume, the
  // empty price and its amount.
  template <class Nomor>
  void baris_item(const Nomor& nomor, const json& item) {
    if constexpr (std::is_same_v<Nomor, double>)
      cek(l_.tulis_angka(baris_, NO, nomor, g_.teks));
    else
      cek(l_.tulis_teks(baris_, NO, nomor, g_.teks));
    cek(l_.tulis_teks(baris_, URAIAN, teks_nilai(anggota(item, "uraian")), g_.teks));
    cek(l_.tulis_teks(baris_, SATUAN, teks_nilai(anggota(item, "satuan")), g_.teks));
    cek(l_.tulis_angka(baris_, VOLUME, angka_sel(anggota(item, "volume")), g_.koefisien));
    cek(l_.tulis_kosong(baris_, HARGA, isian_));
    // The price cells start empty, so every amount the sheet computes is 0.
    // A bidder's amount is whole rupiah like the estimate's, so the shown
    // section and closing totals add up by hand.
    cek(tulis_rumus(l_, baris_, JUMLAH, rumus_rupiah_baris(a1(baris_, VOLUME) + "*" + a1(baris_, HARGA)), 0.0,
                    g_.angka));
    ++baris_;
  }

  void jumlah_rentang(uint32_t baris, std::size_t n, xlsx::Gaya gaya) {
    if (n == 0) {
      cek(l_.tulis_angka(baris, JUMLAH, 0.0, gaya));
      return;
    }
    cek(tulis_rumus(l_, baris, JUMLAH,
                    "=SUM(" + a1(baris + 1, JUMLAH) + ":" + a1(baris + static_cast<uint32_t>(n), JUMLAH) + ")", 0.0,
                    gaya));
  }

  void kepala_bagian(const json& b, const std::string& nama) {
    cek(l_.tulis_teks(baris_, NO, teks_nilai(anggota(b, "no")), g_.bagian));
    cek(l_.gabung(baris_, URAIAN, baris_, HARGA, nama, g_.bagian));
  }

  void bagian_biasa(const json& b) {
    const json& item = daftar_anggota(b, "item");
    kepala_bagian(b, teks_nilai(anggota(b, "nama")));
    jumlah_rentang(baris_, item.size(), g_.total);
    ++baris_;
    double k = 0;
    for (const json& i : item) baris_item(++k, i);
  }

  void bagian_smkk(const json& b, const json& smkk) {
    const uint32_t s = baris_;
    kepala_bagian(b, teks_nilai(anggota(b, "nama")) + std::string(AKHIRAN_SMKK));
    ++baris_;
    std::vector<uint32_t> baris_komponen;
    const json& komponen = daftar_anggota(smkk, "komponen");
    for (std::size_t i = 0; i < komponen.size(); ++i) {
      const json& baris = daftar_anggota(komponen[i], "baris");
      if (baris.empty()) continue;  // skipped, but its letter and number stay taken
      const uint32_t c = baris_;
      baris_komponen.push_back(c);
      cek(l_.tulis_teks(c, NO, std::string(1, static_cast<char>('A' + i % 26)), g_.teks));
      cek(l_.gabung(c, URAIAN, c, HARGA, std::to_string(i + 1) + ". " + teks_nilai(anggota(komponen[i], "nama")),
                    g_.teks));
      jumlah_rentang(c, baris.size(), g_.angka);
      ++baris_;
      for (std::size_t j = 0; j < baris.size(); ++j)
        baris_item(std::to_string(i + 1) + "." + std::to_string(j + 1), baris[j]);
    }
    cek(tulis_rumus(l_, s, JUMLAH, rumus_jumlah_sel(baris_komponen, JUMLAH), 0.0, g_.total));
  }

  void baris_total(uint32_t baris, const std::string& label, const std::string& rumus) {
    cek(l_.gabung(baris, URAIAN, baris, HARGA, label, g_.bagian));
    cek(tulis_rumus(l_, baris, JUMLAH, rumus, 0.0, g_.total));
  }

  xlsx::Lembar& l_;
  const GayaSel& g_;
  xlsx::Gaya isian_;
  uint32_t baris_ = 0;
  std::optional<Galat> galat_;
};

}  // namespace

HasilKosong tulis_buku_boq(xlsx::BukuKerja& buku, const json& data) {
  const GayaSel gaya = buat_gaya_sel(buku);
  // The price cells to fill in: the amount style, unlocked and shaded.
  xlsx::FormatSel f = format_gaya_sel().angka;
  f.warna_isi = WARNA_ISIAN;
  f.terkunci = false;
  const xlsx::Gaya isian = buku.tambah_gaya(f);
  auto lembar = buku.tambah_lembar(NAMA_LEMBAR);
  if (!lembar) return galat_excel(lembar.galat());
  PenulisBoq p(**lembar, gaya, isian);
  if (auto h = p.tulis(data); !h) return galat_excel(h.galat());
  return berhasil();
}

Hasil<std::string> buat_excel_boq(const Db& koneksi, const json& args) {
  // The report bundle, so the sheet sees the SMKK plan and fails as the bundle does.
  auto data = kumpulkan_laporan(koneksi, args);
  if (!data) return data.galat();
  xlsx::BukuKerja buku;
  if (auto h = tulis_buku_boq(buku, *data); !h) return h.galat();
  auto isi = buku.simpan_memori();
  if (!isi) return galat_excel(isi.galat());
  return isi;
}

}  // namespace inti
