#include "laporan/excel_laporan.h"

#include "laporan/excel_taut.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace inti {

namespace {

constexpr uint32_t BARIS_KEPALA = 5;
constexpr uint16_t KOLOM_MINGGU_PERTAMA = 3;  // D
constexpr double LEBAR_KOLOM_MINGGU = 5;

using Label = std::pair<std::string_view, std::string_view>;

constexpr Label LABEL_SUMBER[] = {{"ssh", "SSH"},       {"hspk", "HSPK"},
                                  {"survei", "Survei toko"}, {"pasar", "Harga pasar setempat"},
                                  {"jurnal", "Jurnal harga"}, {"lain", "Lainnya"}};
constexpr Label LABEL_STATUS_KOREKSI[] = {
    {"terbuka", "Terbuka"}, {"diperbaiki", "Sudah diperbaiki"}, {"tidak_diubah", "Tidak diubah (dijelaskan)"}};

template <std::size_t N>
std::string_view label(const Label (&tabel)[N], const json& kunci) {
  if (!kunci.is_string()) return {};
  for (const auto& [k, l] : tabel)
    if (kunci.get_ref<const std::string&>() == k) return l;
  return {};
}

// A new sheet with its title block; answers the sheet.
Hasil<xlsx::Lembar*> lembar_baru(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data,
                                 std::string_view nama, std::string_view judul) {
  auto l = buku.tambah_lembar(nama);
  if (!l) return l.galat();
  if (auto h = tulis_kepala_lembar(**l, gaya.judul, judul, data); !h) return h.galat();
  return *l;
}

HasilKosong tulis_kepala_kolom(xlsx::Lembar& l, xlsx::Gaya gaya, std::initializer_list<std::string_view> kepala) {
  uint16_t k = 0;
  for (auto teks : kepala)
    if (auto h = l.tulis_teks(BARIS_KEPALA, k++, teks, gaya); !h) return h;
  return berhasil();
}

HasilKosong atur_lebar(xlsx::Lembar& l, std::initializer_list<double> lebar) {
  uint16_t k = 0;
  for (double w : lebar) {
    if (auto h = l.lebar_kolom(k, k, w); !h) return h;
    ++k;
  }
  return berhasil();
}

// A number cell, or an empty cell in the same style when the member is null or absent.
HasilKosong tulis_angka_atau_kosong(xlsx::Lembar& l, uint32_t b, uint16_t k, const json& v, xlsx::Gaya g) {
  if (v.is_null()) return l.tulis_kosong(b, k, g);
  return l.tulis_angka(b, k, angka_sel(v), g);
}

HasilKosong baris_sumber(xlsx::Lembar& l, const GayaSel& g, uint32_t r, const json& k, const json& b, bool pertama) {
  const std::string kolom_teks[] = {pertama ? kode_cetak(teks_nilai(anggota(k, "kode"))) : std::string(),
                                    pertama ? teks_nilai(anggota(k, "nama")) : std::string(),
                                    pertama ? teks_nilai(anggota(k, "satuan")) : std::string(),
                                    std::string(label(LABEL_SUMBER, anggota(b, "jenis"))),
                                    teks_nilai(anggota(b, "nama")),
                                    teks_nilai(anggota(b, "tanggal"))};
  for (uint16_t i = 0; i < std::size(kolom_teks); ++i)
    if (auto h = l.tulis_teks(r, i, kolom_teks[i], g.teks); !h) return h;
  if (auto h = l.tulis_angka(r, 6, angka_sel(anggota(b, "harga")), g.angka); !h) return h;
  const json& dipakai = anggota(b, "dipakai");
  if (auto h = l.tulis_teks(r, 7, dipakai.is_boolean() && !dipakai.get<bool>() ? "tidak" : "ya", g.teks); !h)
    return h;
  return l.tulis_teks(r, 8, teks_nilai(anggota(b, "bukti")), g.teks);
}

std::string gabung_sebab(const json& sebab) {
  std::string s;
  if (!sebab.is_array()) return s;
  for (const auto& e : sebab) {
    if (!e.is_string()) continue;
    if (!s.empty()) s += ", ";
    s += e.get_ref<const std::string&>();
  }
  return s;
}

HasilKosong baris_item_banding(xlsx::Lembar& l, const GayaSel& g, uint32_t r, const json& t) {
  if (auto h = l.tulis_teks(r, 0, "  " + teks_nilai(anggota(t, "uraian")), g.teks); !h) return h;
  if (auto h = l.tulis_teks(r, 1, teks_nilai(anggota(t, "satuan")), g.teks); !h) return h;
  const std::pair<const char*, xlsx::Gaya> angka[] = {{"vol_dari", g.koefisien}, {"vol_ke", g.koefisien},
                                                      {"hs_dari", g.angka},     {"hs_ke", g.angka},
                                                      {"j_dari", g.angka},      {"j_ke", g.angka},
                                                      {"selisih", g.angka}};
  uint16_t k = 2;
  for (const auto& [kunci, gaya] : angka)
    if (auto h = tulis_angka_atau_kosong(l, r, k++, anggota(t, kunci), gaya); !h) return h;
  return l.tulis_teks(r, 9, gabung_sebab(anggota(t, "sebab")), g.teks);
}

std::string bagian_koreksi(const json& n) {
  if (const json& umum = anggota(n, "umum"); umum.is_boolean() && umum.get<bool>()) return "Umum";
  std::string s = teks_nilai(anggota(n, "no")) + " " + teks_nilai(anggota(n, "uraian"));
  if (const json& hapus = anggota(n, "item_dihapus"); hapus.is_boolean() && hapus.get<bool>()) s += " (sudah dihapus)";
  return s;
}

std::string revisi_koreksi(const json& v) {
  if (v.is_number_unsigned()) return "Rev. " + std::to_string(v.get<uint64_t>());
  if (v.is_number_integer() && v.get<int64_t>() >= 0) return "Rev. " + std::to_string(v.get<int64_t>());
  return {};
}

// Whole persons shown, the stored figure kept.
xlsx::Gaya gaya_orang_per_hari(xlsx::BukuKerja& buku) {
  xlsx::FormatSel f;
  f.garis_tipis = true;
  f.format_angka = "0";
  return buku.tambah_gaya(f);
}

HasilKosong baris_belanja(xlsx::Lembar& l, const GayaSel& g, uint32_t r, const json& b) {
  if (auto h = l.tulis_teks(r, 0, teks_nilai(anggota(b, "nama")), g.teks); !h) return h;
  if (auto h = l.tulis_angka(r, 1, angka_sel(anggota(b, "kebutuhan")), g.koefisien); !h) return h;
  if (auto h = l.tulis_teks(r, 2, teks_nilai(anggota(b, "satuan")), g.teks); !h) return h;
  if (auto h = l.tulis_angka(r, 3, angka_sel(anggota(b, "susut")), g.persen); !h) return h;
  const double jumlah = angka_sel(anggota(b, "jumlah_beli")), harga = angka_sel(anggota(b, "harga_beli"));
  if (auto h = l.tulis_angka(r, 4, jumlah, g.koefisien); !h) return h;
  const json& tidak = anggota(b, "tidak_dibeli");
  const std::string satuan_beli = tidak.is_boolean() && tidak.get<bool>() ? std::string("tidak dibeli (dari lokasi)")
                                                                           : teks_nilai(anggota(b, "satuan_beli"));
  if (auto h = l.tulis_teks(r, 5, satuan_beli, g.teks); !h) return h;
  if (auto h = l.tulis_angka(r, 6, harga, g.angka); !h) return h;
  const double biaya = angka_sel(anggota(b, "biaya"));
  if (!hampir_sama(jumlah * harga, biaya)) return l.tulis_angka(r, 7, biaya, g.angka);
  const std::string n = std::to_string(r + 1);
  return tulis_rumus(l, r, 7, "=E" + n + "*G" + n, biaya, g.angka);
}

constexpr std::string_view TANDA_SUBJUDUL = "## ";
constexpr std::string_view TANDA_BUTIR = "- ";
constexpr std::string_view CATATAN_TKDN =
    "Ini perkiraan untuk perencanaan, bukan hasil verifikasi atau sertifikasi TKDN. Nilai gabungan = jumlah (nilai "
    "komponen \u00D7 % TKDN) \u00F7 jumlah nilai komponen, ditimbang menurut proporsi nilai (prinsip Permenperin "
    "35/2025). Nilai komponen termasuk biaya umum dan keuntungan, tanpa PPN. Komponen yang belum diisi dihitung 0%.";
constexpr double TINGGI_CATATAN_TKDN = 48;
constexpr Label LABEL_JENIS_TKDN[] = {{"A", "Tenaga kerja"}, {"B", "Bahan"}, {"C", "Alat"}};
constexpr Label GRUP_TKDN[] = {
    {"upah", "Tenaga kerja"}, {"bahan", "Bahan"}, {"alat", "Alat"}, {"item_bebas", "Pekerjaan harga borongan"}};

struct GayaRks {
  xlsx::Gaya subjudul, isi, catatan;
};

GayaRks buat_gaya_rks(xlsx::BukuKerja& buku) {
  xlsx::FormatSel sub, isi, cat;
  sub.tebal = sub.miring = true;
  isi.bungkus = true;
  isi.rata_v = xlsx::RataV::atas;
  cat.miring = cat.bungkus = true;
  cat.warna_huruf = "#555555";
  return {buku.tambah_gaya(sub), buku.tambah_gaya(isi), buku.tambah_gaya(cat)};
}

xlsx::Gaya gaya_catatan_miring(xlsx::BukuKerja& buku) {
  xlsx::FormatSel f;
  f.miring = f.bungkus = true;
  return buku.tambah_gaya(f);
}

bool diawali(std::string_view s, std::string_view awal) { return s.substr(0, awal.size()) == awal; }

// One row per non-empty line of the clause markup; answers the next free row.
Hasil<uint32_t> tulis_isi_pasal(xlsx::Lembar& l, const GayaRks& g, uint32_t r, const std::string& isi) {
  std::size_t awal = 0;
  while (awal <= isi.size()) {
    std::size_t akhir = isi.find('\n', awal);
    if (akhir == std::string::npos) akhir = isi.size();
    const std::string baris = potong_spasi(std::string_view(isi).substr(awal, akhir - awal));
    awal = akhir + 1;
    if (baris.empty()) continue;
    HasilKosong h = berhasil();
    if (diawali(baris, TANDA_SUBJUDUL)) {
      h = l.tulis_teks(r, 1, std::string_view(baris).substr(TANDA_SUBJUDUL.size()), g.subjudul);
    } else if (diawali(baris, TANDA_BUTIR)) {
      h = l.tulis_teks(r, 0, "\u2022", g.isi);
      if (h) h = l.tulis_teks(r, 1, std::string_view(baris).substr(TANDA_BUTIR.size()), g.isi);
    } else {
      h = l.tulis_teks(r, 1, baris, g.isi);
    }
    if (!h) return h.galat();
    ++r;
  }
  return r;
}

// A member that is a whole number of at least 1.
bool cacah_positif(const json& v) {
  return v.is_number() && v.get<double>() >= 1 && v.get<double>() == std::floor(v.get<double>());
}

HasilKosong baris_komponen_tkdn(xlsx::Lembar& l, const GayaSel& g, uint32_t r, const json& e) {
  const json& item = anggota(e, "item_id");
  std::string_view jenis = label(LABEL_JENIS_TKDN, anggota(e, "jenis"));
  if (jenis.empty()) jenis = "Pekerjaan";
  const std::string teks[] = {item.is_null() ? kode_cetak(teks_nilai(anggota(e, "kode"))) : teks_nilai(anggota(e, "no")),
                              teks_nilai(anggota(e, "nama")),
                              std::string(jenis), teks_nilai(anggota(e, "satuan"))};
  for (uint16_t k = 0; k < std::size(teks); ++k)
    if (auto h = l.tulis_teks(r, k, teks[k], g.teks); !h) return h;
  const double nilai = angka_sel(anggota(e, "nilai"));
  if (auto h = l.tulis_angka(r, 4, nilai, g.angka); !h) return h;
  const json& persen = anggota(e, "persen");
  auto h = persen.is_null() ? l.tulis_teks(r, 5, "belum diisi", g.teks) : l.tulis_angka(r, 5, angka_sel(persen), g.persen);
  if (!h) return h;
  if (auto k = l.tulis_angka(r, 6, nilai * angka_sel(persen) / 100.0, g.angka); !k) return k;
  return l.tulis_teks(r, 7, teks_nilai(anggota(e, "sumber")), g.teks);
}

HasilKosong baris_ringkas_tkdn(xlsx::Lembar& l, const GayaSel& g, uint32_t r, std::string_view label_baris,
                               const json& grup) {
  if (auto h = l.tulis_teks(r, 1, label_baris, g.bagian); !h) return h;
  if (auto h = l.tulis_angka(r, 4, angka_sel(anggota(grup, "nilai")), g.total); !h) return h;
  if (auto h = l.tulis_angka(r, 5, angka_sel(anggota(grup, "persen")), g.persen); !h) return h;
  return l.tulis_angka(r, 6, angka_sel(anggota(grup, "kdn")), g.total);
}

}  // namespace

HasilKosong tulis_lembar_sumber_harga(xlsx::BukuKerja& buku, const GayaSel& g, const json& data) {
  auto dibuat = lembar_baru(buku, g, data, "Sumber harga", "SUMBER HARGA DASAR DAN BUKTI");
  if (!dibuat) return dibuat.galat();
  xlsx::Lembar& l = **dibuat;
  if (auto h = tulis_kepala_kolom(l, g.kepala,
                                  {"Kode", "Komponen", "Satuan", "Jenis sumber", "Toko / dokumen", "Tanggal",
                                   "Harga (Rp)", "Dipakai", "Bukti / keterangan"});
      !h)
    return h;
  uint32_t r = BARIS_KEPALA + 1;
  for (const auto& k : daftar_anggota(data, "sumber")) {
    bool pertama = true;
    for (const auto& b : daftar_anggota(k, "baris")) {
      if (auto h = baris_sumber(l, g, r++, k, b, pertama); !h) return h;
      pertama = false;
    }
    if (auto h = l.gabung(r, 0, r, 5, "Harga dasar dipakai: " + teks_nilai(anggota(k, "sumber")), g.bagian); !h)
      return h;
    if (auto h = l.tulis_angka(r, 6, angka_sel(anggota(k, "harga")), g.total); !h) return h;
    if (auto h = l.gabung(r, 7, r, 8, "", g.bagian); !h) return h;
    ++r;
  }
  return atur_lebar(l, {10, 36, 8, 16, 30, 12, 16, 8, 40});
}

namespace {

// Whether a compared item belongs under a compared section: by the section's
// id, since two sections may share a name; by name for rows without one.
bool dalam_bagian(const json& item, const json& bagian) {
  const json& id_item = anggota(item, "bagian_id");
  const json& id_bagian = anggota(bagian, "id");
  if (!id_item.is_null() && !id_bagian.is_null()) return id_item == id_bagian;
  return anggota(item, "bagian") == anggota(bagian, "nama");
}

}  // namespace

HasilKosong tulis_lembar_perbandingan(xlsx::BukuKerja& buku, const GayaSel& g, const json& data,
                                      const json& banding) {
  const std::string judul = huruf_besar("PERBANDINGAN: " + teks_nilai(anggota(anggota(banding, "dari"), "label")) +
                                        " \u2192 " + teks_nilai(anggota(anggota(banding, "ke"), "label")));
  auto dibuat = lembar_baru(buku, g, data, "Perbandingan revisi", judul);
  if (!dibuat) return dibuat.galat();
  xlsx::Lembar& l = **dibuat;
  if (auto h = tulis_kepala_kolom(l, g.kepala,
                                  {"Bagian / pekerjaan", "Satuan", "Volume lama", "Volume baru", "Harga satuan lama",
                                   "Harga satuan baru", "Jumlah lama", "Jumlah baru", "Selisih", "Keterangan"});
      !h)
    return h;
  uint32_t r = BARIS_KEPALA + 1;
  const json& item = daftar_anggota(banding, "item");
  for (const auto& s : daftar_anggota(banding, "bagian")) {
    if (auto h = l.tulis_teks(r, 0, teks_nilai(anggota(s, "nama")), g.bagian); !h) return h;
    for (uint16_t k = 1; k <= 5; ++k)
      if (auto h = l.tulis_kosong(r, k, g.bagian); !h) return h;
    uint16_t k = 6;
    for (const char* kunci : {"dari", "ke", "selisih"})
      if (auto h = l.tulis_angka(r, k++, angka_sel(anggota(s, kunci)), g.total); !h) return h;
    if (auto h = l.tulis_kosong(r, 9, g.bagian); !h) return h;
    ++r;
    for (const auto& t : item) {
      const json& status = anggota(t, "status");
      if ((status.is_string() && status.get_ref<const std::string&>() == "sama") || !dalam_bagian(t, s)) continue;
      if (auto h = baris_item_banding(l, g, r++, t); !h) return h;
    }
  }
  if (auto h = l.tulis_teks(r, 0, "Jumlah total termasuk PPN, dibulatkan", g.bagian); !h) return h;
  const std::pair<uint16_t, const json*> penutup[] = {{6, &anggota(anggota(banding, "dari"), "dibulatkan")},
                                                      {7, &anggota(anggota(banding, "ke"), "dibulatkan")},
                                                      {8, &anggota(banding, "selisih")}};
  for (const auto& [k, v] : penutup)
    if (auto h = l.tulis_angka(r, k, angka_sel(*v), g.total); !h) return h;
  return atur_lebar(l, {52, 8, 12, 12, 16, 16, 18, 18, 16, 30});
}

HasilKosong tulis_lembar_tenaga(xlsx::BukuKerja& buku, const GayaSel& g, const json& data) {
  auto dibuat = lembar_baru(buku, g, data, "Tenaga per minggu", "KEBUTUHAN TENAGA KERJA PER MINGGU (ORANG PER HARI)");
  if (!dibuat) return dibuat.galat();
  xlsx::Lembar& l = **dibuat;
  const json& tenaga = anggota(data, "tenaga");
  const double minggu = angka_sel(anggota(tenaga, "minggu"));
  // Past the sheet's last column the writer refuses the heading, which ends the sheet.
  const uint32_t n = minggu >= 1 ? static_cast<uint32_t>(std::min<double>(minggu, xlsx::KOLOM_MAKS)) : 0;
  if (auto h = tulis_kepala_kolom(l, g.kepala, {"Jenis tenaga", "Jumlah (OH)", "Puncak"}); !h) return h;
  for (uint32_t w = 1; w <= n; ++w) {
    const uint32_t k = KOLOM_MINGGU_PERTAMA - 1 + w;
    if (k >= xlsx::KOLOM_MAKS) return gagal("kolom di luar batas lembar");
    if (auto h = l.tulis_teks(BARIS_KEPALA, static_cast<uint16_t>(k), "M" + std::to_string(w), g.kepala); !h)
      return h;
  }
  const xlsx::Gaya orang = gaya_orang_per_hari(buku);
  // Week values go one per column from D, as many as the list holds.
  auto tulis_minggu = [&](uint32_t r, const json& daftar, bool kosong_bila_nol, xlsx::Gaya gaya) -> HasilKosong {
    if (!daftar.is_array()) return berhasil();
    for (std::size_t i = 0; i < daftar.size(); ++i) {
      const std::size_t k = KOLOM_MINGGU_PERTAMA + i;
      if (k >= xlsx::KOLOM_MAKS) return gagal("kolom di luar batas lembar");
      const auto kolom = static_cast<uint16_t>(k);
      const json& v = daftar[i];
      auto h = kosong_bila_nol && !(v.is_number() && v.get<double>() > 0) ? l.tulis_kosong(r, kolom, gaya)
                                                                          : l.tulis_angka(r, kolom, angka_sel(v), gaya);
      if (!h) return h;
    }
    return berhasil();
  };
  uint32_t r = BARIS_KEPALA + 1;
  for (const auto& t : daftar_anggota(tenaga, "tenaga")) {
    if (auto h = l.tulis_teks(r, 0, teks_nilai(anggota(t, "nama")), g.teks); !h) return h;
    if (auto h = l.tulis_angka(r, 1, angka_sel(anggota(t, "oh")), g.angka); !h) return h;
    if (auto h = l.tulis_angka(r, 2, angka_sel(anggota(t, "puncak")), orang); !h) return h;
    if (auto h = tulis_minggu(r, anggota(t, "orang"), true, orang); !h) return h;
    ++r;
  }
  if (auto h = l.tulis_teks(r, 0, "Jumlah orang per hari", g.bagian); !h) return h;
  if (auto h = l.tulis_angka(r, 1, angka_sel(anggota(tenaga, "oh_total")), g.total); !h) return h;
  if (auto h = l.tulis_angka(r, 2, angka_sel(anggota(tenaga, "puncak")), g.total); !h) return h;
  if (auto h = tulis_minggu(r, anggota(tenaga, "total"), false, g.total); !h) return h;
  const std::string catatan = "Orang per hari = orang-hari (OH) minggu itu \u00F7 " +
                              angka_rumus(angka_sel(anggota(tenaga, "hari_kerja"))) +
                              " hari kerja, dibulatkan ke atas per jenis tenaga. Pekerjaan yang belum dijadwal tidak ikut.";
  if (auto h = l.tulis_teks(r + 2, 0, catatan); !h) return h;
  if (auto h = atur_lebar(l, {30, 12, 8}); !h) return h;
  if (n == 0) return berhasil();
  return l.lebar_kolom(KOLOM_MINGGU_PERTAMA, static_cast<uint16_t>(KOLOM_MINGGU_PERTAMA + n - 1), LEBAR_KOLOM_MINGGU);
}

HasilKosong tulis_lembar_belanja(xlsx::BukuKerja& buku, const GayaSel& g, const json& data, const json& belanja) {
  auto dibuat = lembar_baru(buku, g, data, "Daftar belanja", "DAFTAR BELANJA MATERIAL");
  if (!dibuat) return dibuat.galat();
  xlsx::Lembar& l = **dibuat;
  if (auto h = tulis_kepala_kolom(l, g.kepala,
                                  {"Uraian material", "Kebutuhan (AHSP)", "Satuan", "Susut (%)", "Jumlah beli",
                                   "Satuan beli", "Harga per satuan beli (Rp)", "Perkiraan biaya (Rp)"});
      !h)
    return h;
  uint32_t r = BARIS_KEPALA + 1;
  double jumlah_biaya = 0.0;
  for (const auto& gol : daftar_anggota(belanja, "golongan")) {
    if (auto h = l.gabung(r, 0, r, 7, huruf_besar(teks_nilai(anggota(gol, "nama"))), g.bagian); !h) return h;
    ++r;
    for (const auto& b : daftar_anggota(gol, "baris")) {
      if (auto h = baris_belanja(l, g, r++, b); !h) return h;
      jumlah_biaya += angka_sel(anggota(b, "biaya"));
    }
  }
  const uint32_t t = r;
  if (auto h = l.gabung(t, 0, t, 6, "Total perkiraan belanja material", g.bagian); !h) return h;
  const double total = angka_sel(anggota(belanja, "total"));
  // With no row under the headings H7:H{t} would end above its start and
  // include the total itself; the plain figure stands then.
  const bool ada_baris = t > BARIS_KEPALA + 1;
  auto h = ada_baris && hampir_sama(jumlah_biaya, total)
               ? tulis_rumus(l, t, 7, "=SUM(H" + std::to_string(BARIS_KEPALA + 2) + ":H" + std::to_string(t) + ")",
                             total, g.total)
               : l.tulis_angka(t, 7, total, g.total);
  if (!h) return h;
  if (auto c = l.tulis_teks(t + 2, 0,
                            "Perkiraan biaya = jumlah beli \u00D7 harga per satuan beli (rumus). Jumlah beli "
                            "(dibulatkan ke satuan beli, termasuk susut) dan harga per satuan beli dihitung aplikasi.");
      !c)
    return c;
  return atur_lebar(l, {48, 14, 8, 9, 12, 16, 18, 18});
}

HasilKosong tulis_lembar_rks(xlsx::BukuKerja& buku, const GayaSel& g, const json& data) {
  auto dibuat = lembar_baru(buku, g, data, "RKS", "SPESIFIKASI TEKNIS");
  if (!dibuat) return dibuat.galat();
  xlsx::Lembar& l = **dibuat;
  const GayaRks gr = buat_gaya_rks(buku);
  uint32_t r = BARIS_KEPALA;
  for (const auto& p : daftar_anggota(anggota(data, "rks"), "pasal")) {
    const uint32_t kepala = r + 1;
    if (auto h = l.tulis_teks(kepala, 0, "Pasal " + teks_nilai(anggota(p, "nomor")), g.judul); !h) return h;
    if (auto h = l.tulis_teks(kepala, 1, huruf_besar(teks_nilai(anggota(p, "judul"))), g.judul); !h) return h;
    auto lanjut = tulis_isi_pasal(l, gr, kepala + 1, teks_nilai(anggota(p, "isi")));
    if (!lanjut) return lanjut.galat();
    r = *lanjut;
    const json& item = daftar_anggota(p, "item");
    if (item.empty()) continue;
    std::string terkait = "Pekerjaan terkait dalam RAB: ";
    for (std::size_t i = 0; i < item.size(); ++i) {
      if (i) terkait += "; ";
      terkait += teks_nilai(anggota(item[i], "no")) + " " + teks_nilai(anggota(item[i], "uraian"));
    }
    if (auto h = l.tulis_teks(r++, 1, terkait, gr.catatan); !h) return h;
  }
  return atur_lebar(l, {9, 110});
}

HasilKosong tulis_lembar_tkdn(xlsx::BukuKerja& buku, const GayaSel& g, const json& data) {
  auto dibuat = lembar_baru(buku, g, data, "TKDN", "PERKIRAAN TINGKAT KOMPONEN DALAM NEGERI (TKDN)");
  if (!dibuat) return dibuat.galat();
  xlsx::Lembar& l = **dibuat;
  const xlsx::Gaya miring = gaya_catatan_miring(buku);
  if (auto h = l.gabung(BARIS_KEPALA, 0, BARIS_KEPALA, 7, CATATAN_TKDN, miring); !h) return h;
  if (auto h = l.tinggi_baris(BARIS_KEPALA, TINGGI_CATATAN_TKDN); !h) return h;
  constexpr uint32_t BARIS_JUDUL_KOLOM = BARIS_KEPALA + 2;
  const char* kepala[] = {"Kode",     "Komponen", "Jenis",          "Satuan",
                          "Nilai (Rp)", "TKDN (%)", "Nilai KDN (Rp)", "Sumber / keterangan"};
  for (uint16_t k = 0; k < std::size(kepala); ++k)
    if (auto h = l.tulis_teks(BARIS_JUDUL_KOLOM, k, kepala[k], g.kepala); !h) return h;
  const json& tkdn = anggota(data, "tkdn");
  uint32_t r = BARIS_JUDUL_KOLOM + 1;
  for (const char* daftar : {"komponen", "bebas"})
    for (const auto& e : daftar_anggota(tkdn, daftar))
      if (auto h = baris_komponen_tkdn(l, g, r++, e); !h) return h;
  ++r;  // one empty row before the summary
  for (const auto& [kunci, label_grup] : GRUP_TKDN) {
    const json& grup = anggota(tkdn, kunci);
    if (!cacah_positif(anggota(grup, "jumlah"))) continue;
    if (auto h = baris_ringkas_tkdn(l, g, r++, label_grup, grup); !h) return h;
  }
  if (auto h = baris_ringkas_tkdn(l, g, r++, "PERKIRAAN TKDN GABUNGAN", tkdn); !h) return h;
  if (const json& belum = anggota(tkdn, "belum"); cacah_positif(belum))
    if (auto h = l.tulis_teks(r, 1, angka_rumus(belum.get<double>()) + " komponen belum diisi (dihitung 0%).", miring);
        !h)
      return h;
  return atur_lebar(l, {10, 44, 13, 8, 18, 11, 18, 36});
}

HasilKosong tulis_lembar_koreksi(xlsx::BukuKerja& buku, const GayaSel& g, const json& data) {
  auto dibuat = lembar_baru(buku, g, data, "Koreksi", "CATATAN KOREKSI DAN TANGGAPAN");
  if (!dibuat) return dibuat.galat();
  xlsx::Lembar& l = **dibuat;
  if (auto h = tulis_kepala_kolom(l, g.kepala,
                                  {"No", "Pekerjaan", "Revisi", "Oleh / tanggal", "Catatan koreksi",
                                   "Tanggapan penyusun", "Status"});
      !h)
    return h;
  uint32_t r = BARIS_KEPALA + 1;
  for (const auto& n : daftar_anggota(data, "koreksi")) {
    if (auto h = l.tulis_angka(r, 0, angka_sel(anggota(n, "nomor")), g.teks); !h) return h;
    const std::string sel[] = {bagian_koreksi(n),
                               revisi_koreksi(anggota(n, "revisi")),
                               potong_spasi(teks_nilai(anggota(n, "oleh")) + " " + teks_nilai(anggota(n, "tanggal"))),
                               teks_nilai(anggota(n, "isi")),
                               teks_nilai(anggota(n, "tanggapan")),
                               std::string(label(LABEL_STATUS_KOREKSI, anggota(n, "status")))};
    for (uint16_t k = 0; k < std::size(sel); ++k)
      if (auto h = l.tulis_teks(r, k + 1, sel[k], g.teks); !h) return h;
    ++r;
  }
  return atur_lebar(l, {5, 40, 8, 16, 50, 50, 20});
}

}  // namespace inti
