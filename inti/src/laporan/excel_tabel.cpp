#include "laporan/excel_tabel.h"

#include <charconv>

namespace inti {

namespace {

constexpr std::string_view PENANDA_NOMOR = "{R:";
constexpr char TANDA_GRUP = '#';
// A data-row offset beyond the sheet's last row cannot come from a sound builder.
constexpr uint64_t GESERAN_MAKS = xlsx::BARIS_MAKS;

void ganti_semua(std::string& s, std::string_view dari, std::string_view ke) {
  for (std::size_t i = s.find(dari); i != std::string::npos; i = s.find(dari, i + ke.size()))
    s.replace(i, dari.size(), ke);
}

Galat galat_penanda(std::string_view rumus) {
  return gagal("kesalahan internal pembuat lembar: penanda baris {R:…} rusak dalam rumus " + std::string(rumus));
}

bool baris_grup(const std::vector<SelTabel>& baris) {
  return !baris.empty() && baris[0].jenis == SelTabel::Jenis::Teks && !baris[0].teks.empty() &&
         baris[0].teks[0] == TANDA_GRUP;
}

HasilKosong tulis_pita_grup(xlsx::Lembar& lembar, const GayaSel& gaya, uint32_t baris, std::size_t jumlah_kepala,
                            std::string_view teks) {
  // One column cannot be merged; the band is then that single shaded cell.
  if (jumlah_kepala < 2) return lembar.tulis_teks(baris, 0, teks, gaya.bagian);
  return lembar.gabung(baris, 0, baris, static_cast<uint16_t>(jumlah_kepala - 1), teks, gaya.bagian);
}

HasilKosong tulis_sel(xlsx::Lembar& lembar, const GayaSel& gaya, uint32_t baris, uint16_t kolom, const SelTabel& sel,
                      uint32_t awal_grup, uint32_t baris_kepala) {
  switch (sel.jenis) {
    case SelTabel::Jenis::Teks: return lembar.tulis_teks(baris, kolom, sel.teks, gaya.teks);
    case SelTabel::Jenis::Koefisien: return lembar.tulis_angka(baris, kolom, sel.nilai, gaya.koefisien);
    case SelTabel::Jenis::Angka: return lembar.tulis_angka(baris, kolom, sel.nilai, gaya.angka);
    case SelTabel::Jenis::Kosong: return lembar.tulis_kosong(baris, kolom, gaya.teks);
    case SelTabel::Jenis::Rumus: break;
  }
  const xlsx::Gaya g = sel.gaya_angka ? gaya.angka : gaya.koefisien;
  // A group sum written straight under its band would run from its own row
  // up to the band (a reversed, self-including range); the group is empty,
  // so its computed value is written instead.
  if (awal_grup == baris && sel.teks.find("{g0}") != std::string::npos && sel.teks.find("{p}") != std::string::npos)
    return lembar.tulis_angka(baris, kolom, sel.nilai, g);
  auto rumus = isi_penanda_baris(sel.teks, baris, awal_grup, baris_kepala);
  if (!rumus) return rumus.galat();
  return tulis_rumus(lembar, baris, kolom, *rumus, sel.nilai, g);
}

}  // namespace

Hasil<std::string> isi_penanda_baris(std::string_view rumus, uint32_t baris, uint32_t awal_grup,
                                     uint32_t baris_kepala) {
  std::string s(rumus);
  ganti_semua(s, "{r}", std::to_string(uint64_t{baris} + 1));
  ganti_semua(s, "{p}", std::to_string(baris));
  ganti_semua(s, "{g0}", std::to_string(uint64_t{awal_grup} + 1));
  // Each pass removes one placeholder or fails, so a malformed one cannot loop.
  for (std::size_t i = s.find(PENANDA_NOMOR); i != std::string::npos; i = s.find(PENANDA_NOMOR, i)) {
    const std::size_t awal = i + PENANDA_NOMOR.size();
    const std::size_t tutup = s.find('}', awal);
    if (tutup == std::string::npos) return galat_penanda(rumus);
    std::string_view angka = std::string_view(s).substr(awal, tutup - awal);
    if (!angka.empty() && angka[0] == '+') angka.remove_prefix(1);
    uint64_t k = 0;
    auto [akhir, ec] = std::from_chars(angka.data(), angka.data() + angka.size(), k);
    if (angka.empty() || ec != std::errc() || akhir != angka.data() + angka.size() || k > GESERAN_MAKS)
      return galat_penanda(rumus);
    const std::string nomor = std::to_string(uint64_t{baris_kepala} + 2 + k);
    s.replace(i, tutup + 1 - i, nomor);
    i += nomor.size();
  }
  return s;
}

HasilKosong tulis_lembar_tabel(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data, TabelSiap tabel) {
  auto dibuat = buku.tambah_lembar(tabel.nama_lembar);
  if (!dibuat) return dibuat.galat();
  xlsx::Lembar& lembar = **dibuat;
  auto kepala = tulis_kepala_lembar(lembar, gaya.judul, tabel.judul, data);
  if (!kepala) return kepala.galat();
  const uint32_t h = *kepala;
  for (std::size_t i = 0; i < tabel.kepala.size(); ++i)
    if (auto r = lembar.tulis_teks(h, static_cast<uint16_t>(i), tabel.kepala[i], gaya.kepala); !r) return r;

  uint32_t n = h + 1;
  uint32_t awal_grup = h + 1;
  for (const auto& baris : tabel.baris) {
    if (baris_grup(baris)) {
      if (auto r = tulis_pita_grup(lembar, gaya, n, tabel.kepala.size(), std::string_view(baris[0].teks).substr(1));
          !r)
        return r;
      awal_grup = n + 1;
    } else {
      for (std::size_t i = 0; i < baris.size(); ++i)
        if (auto r = tulis_sel(lembar, gaya, n, static_cast<uint16_t>(i), baris[i], awal_grup, h); !r) return r;
    }
    ++n;
  }
  tabel.baris.clear();
  tabel.baris.shrink_to_fit();

  if (!tabel.catatan.empty()) {
    const uint32_t terakhir = n - 1;  // the heading row when there are no rows
    if (auto r = lembar.tulis_teks(terakhir + 2, 0, tabel.catatan); !r) return r;
  }
  for (std::size_t i = 0; i < tabel.lebar.size(); ++i) {
    const auto k = static_cast<uint16_t>(i);
    if (auto r = lembar.lebar_kolom(k, k, tabel.lebar[i]); !r) return r;
  }
  return berhasil();
}

}  // namespace inti
