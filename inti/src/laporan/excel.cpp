#include "laporan/excel.h"

#include <cmath>

namespace inti {

namespace {

constexpr std::string_view FORMAT_ANGKA = "#,##0.00";
constexpr std::string_view FORMAT_TOTAL = "#,##0";
constexpr std::string_view FORMAT_KOEFISIEN = "#,##0.0000";
constexpr std::string_view FORMAT_PERSEN = "0.00";
constexpr std::string_view WARNA_KEPALA = "#E8F0FC";
constexpr std::string_view WARNA_BAGIAN = "#F3F6FB";
constexpr std::string_view UKURAN_JUDUL = "13";

xlsx::FormatSel bergaris(std::string_view format_angka = {}) {
  xlsx::FormatSel f;
  f.garis_tipis = true;
  f.format_angka = format_angka;
  return f;
}

}  // namespace

FormatGayaSel format_gaya_sel() {
  FormatGayaSel g;
  g.judul.tebal = true;
  g.judul.ukuran_huruf = UKURAN_JUDUL;
  g.kepala = bergaris();
  g.kepala.tebal = true;
  g.kepala.warna_isi = WARNA_KEPALA;
  g.kepala.rata_h = xlsx::RataH::tengah;
  g.kepala.rata_v = xlsx::RataV::tengah;
  g.kepala.bungkus = true;
  g.teks = bergaris();
  g.teks.rata_v = xlsx::RataV::tengah;
  g.teks.bungkus = true;
  g.bagian = bergaris();
  g.bagian.tebal = true;
  g.bagian.warna_isi = WARNA_BAGIAN;
  g.angka = bergaris(FORMAT_ANGKA);
  g.total = bergaris(FORMAT_TOTAL);
  g.total.tebal = true;
  g.total.warna_isi = WARNA_BAGIAN;
  g.koefisien = bergaris(FORMAT_KOEFISIEN);
  g.persen = bergaris(FORMAT_PERSEN);
  return g;
}

GayaSel buat_gaya_sel(xlsx::BukuKerja& buku) {
  const FormatGayaSel f = format_gaya_sel();
  return {buku.tambah_gaya(f.judul),  buku.tambah_gaya(f.kepala), buku.tambah_gaya(f.teks),
          buku.tambah_gaya(f.bagian), buku.tambah_gaya(f.angka),  buku.tambah_gaya(f.total),
          buku.tambah_gaya(f.koefisien), buku.tambah_gaya(f.persen)};
}

Galat galat_excel(const Galat& g) { return gagal("Gagal membuat Excel: " + g.pesan); }

const json& anggota(const json& v, std::string_view kunci) { return ambil_nilai(v, kunci); }

const json& daftar_anggota(const json& v, std::string_view kunci) {
  static const json kosong = json::array();
  const json& d = anggota(v, kunci);
  return d.is_array() ? d : kosong;
}

double angka_sel(const json& v) { return v.is_number() ? v.get<double>() : 0.0; }

std::string teks_nilai(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  return json_ringkas(v);
}

std::string teks_tempat(const json& proyek) {
  std::string lokasi = teks_nilai(anggota(proyek, "lokasi"));
  const std::string provinsi = teks_nilai(anggota(proyek, "provinsi"));
  if (lokasi.empty() || provinsi.empty()) return lokasi.empty() ? provinsi : lokasi;
  return lokasi + ", " + provinsi;
}

Hasil<uint32_t> tulis_kepala_lembar(xlsx::Lembar& lembar, xlsx::Gaya judul, std::string_view teks_judul,
                                    const json& data) {
  constexpr uint32_t BARIS_ISI = 5;
  const json& proyek = anggota(data, "proyek");
  std::string lokasi = "Lokasi    : " + teks_tempat(proyek);
  if (std::string tahun = teks_nilai(anggota(proyek, "tahun")); !tahun.empty()) lokasi += " \u00B7 TA " + tahun;
  std::string penyusun = teks_nilai(anggota(anggota(data, "perusahaan"), "nama"));
  // Without a compiler the line is left out: a workbook sent on carries no hint meant for the screen.
  std::string disusun = penyusun.empty() ? std::string() : "Disusun oleh : " + penyusun;
  if (const json& label = anggota(anggota(data, "revisi"), "label"); label.is_string())
    disusun += (disusun.empty() ? "" : " \u00B7 ") + label.get<std::string>();
  const std::string baris[] = {std::string(teks_judul), "Pekerjaan : " + teks_nilai(anggota(proyek, "nama")),
                               std::move(lokasi), std::move(disusun)};
  for (uint32_t i = 0; i < 4; ++i)
    if (!baris[i].empty())
      if (auto h = lembar.tulis_teks(i, 0, baris[i], i == 0 ? judul : xlsx::GAYA_BAWAAN); !h) return h.galat();
  return BARIS_ISI;
}

std::string angka_rumus(double x) {
  if (!std::isfinite(x)) return "0";
  std::string s = angka_pendek(x);
  return s == "-0" ? "0" : s;
}

HasilKosong tulis_rumus(xlsx::Lembar& lembar, uint32_t baris, uint16_t kolom, std::string_view rumus, double nilai,
                        xlsx::Gaya gaya) {
  return lembar.tulis_rumus(baris, kolom, rumus, std::isfinite(nilai) ? nilai : 0.0, gaya);
}

std::string rumus_jumlah_sel(const std::vector<uint32_t>& baris, uint32_t kolom) {
  if (baris.empty()) return "=0";
  std::string s = "=";
  for (std::size_t i = 0; i < baris.size(); ++i) {
    if (i) s += '+';
    s += xlsx::sel_a1(baris[i], kolom);
  }
  return s;
}

// A half rupiah that a spreadsheet's own chain of formulas computes a hair
// below .5 (its unit price differs from ours in the last bit) must round as
// ours does: the amount is settled to this many decimals first.
constexpr int DESIMAL_TETAP = 6;

std::string rumus_rupiah_baris(const std::string& hasil_kali) {
  return "=ROUND(ROUND(" + hasil_kali + "," + std::to_string(DESIMAL_TETAP) + "),0)";
}

std::string rumus_sen(const std::string& hasil_kali) {
  return "=ROUND(ROUND(" + hasil_kali + "," + std::to_string(DESIMAL_TETAP) + "),2)";
}

}  // namespace inti
