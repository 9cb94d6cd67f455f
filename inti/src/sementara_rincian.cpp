#include "sementara_rincian.h"

#include <array>

namespace inti {

namespace {

constexpr std::array<std::string_view, 9> KOMPONEN_SMKK = {
    "Penyiapan dokumen penerapan SMKK",
    "Sosialisasi, promosi, dan pelatihan",
    "Alat pelindung kerja (APK) dan alat pelindung diri (APD)",
    "Asuransi",
    "Personel keselamatan konstruksi",
    "Fasilitas sarana, prasarana, dan alat kesehatan",
    "Rambu dan perlengkapan lalu lintas",
    "Konsultasi dengan ahli terkait keselamatan konstruksi",
    "Kegiatan dan peralatan terkait pengendalian risiko keselamatan konstruksi"};
constexpr std::array<std::string_view, 5> KELOMPOK_MOBILISASI = {"Sewa lahan", "Mobilisasi peralatan",
                                                                 "Fasilitas kontraktor", "Fasilitas laboratorium",
                                                                 "Mobilisasi lainnya & demobilisasi"};

// i + 1 in decimal, also for the largest index.
std::string nomor_berikut(uint64_t i) {
  return i == UINT64_MAX ? std::string("18446744073709551616") : std::to_string(i + 1);
}

bool kode_smkk(std::string_view kode, std::string_view nama) {
  return huruf_besar(kode) == "SMKK" || huruf_besar(nama).find("SMKK") != std::string::npos;
}

HasilOperasi baca_rincian(const Db& koneksi, std::string_view proyek_id, const std::string& kode) {
  Kueri h(koneksi, "SELECT nama, satuan, harga FROM harga WHERE proyek_id = ?1 AND kode = ?2");
  h.ikat(1, proyek_id).ikat(2, kode);
  if (!h.baris()) return h.ok() ? gagal("Komponen harga tidak ditemukan.") : galat_db(h.galat());
  const std::string nama = h.teks(0);
  json hasil = {{"kode", kode}, {"nama", nama}, {"satuan", h.teks(1)}, {"harga", angka_json(h.angka(2))}};

  std::optional<std::string> judul;
  std::optional<bool> termasuk_bu;
  Kueri a(koneksi, "SELECT judul, termasuk_bu FROM harga_rincian_atur WHERE proyek_id = ?1 AND kode = ?2");
  a.ikat(1, proyek_id).ikat(2, kode);
  if (a.baris()) {
    judul = a.teks(0);
    termasuk_bu = a.bulat(1) == 1;
  } else if (!a.ok()) {
    return galat_db(a.galat());
  }

  json baris = json::array();
  double total = 0;
  Kueri r(koneksi,
          "SELECT kelompok, uraian, satuan, volume, harga FROM harga_rincian WHERE proyek_id = ?1 AND kode = ?2 "
          "ORDER BY urut");
  r.ikat(1, proyek_id).ikat(2, kode);
  while (r.baris()) {
    total += r.angka(3) * r.angka(4);
    baris.push_back({{"kelompok", r.teks(0)},
                     {"uraian", r.teks(1)},
                     {"satuan", r.teks(2)},
                     {"volume", angka_json(r.angka(3))},
                     {"harga", angka_json(r.angka(4))}});
  }
  if (!r.ok()) return galat_db(r.galat());

  const bool smkk = kode_smkk(kode, nama);
  hasil["ada"] = !baris.empty();
  hasil["baris"] = std::move(baris);
  hasil["total"] = angka_json(total);
  hasil["judul"] = judul && !judul->empty() ? *judul : smkk ? "Rincian biaya penerapan SMKK" : "Rincian " + nama;
  hasil["termasuk_bu"] = termasuk_bu.value_or(smkk);
  return hasil;
}

}  // namespace

Hasil<double> simpan_rincian(const Db& koneksi, std::string_view proyek_id, std::string_view kode,
                             std::string_view judul, bool termasuk_bu, const std::vector<BarisRincian>& baris,
                             bool perbarui_harga) {
  if (auto g = jalankan_sql(koneksi, "DELETE FROM harga_rincian WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode))
    return galat_db(*g);
  double jumlah = 0;
  for (std::size_t i = 0; i < baris.size(); ++i) {
    const BarisRincian& b = baris[i];
    if (auto g = jalankan_sql(koneksi,
                              "INSERT INTO harga_rincian(id, proyek_id, kode, urut, kelompok, uraian, satuan, volume, "
                              "harga) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)",
                              uuid_baru(), proyek_id, kode, static_cast<int64_t>(i), b.kelompok, b.uraian, b.satuan,
                              b.volume, b.harga))
      return galat_db(*g);
    jumlah += b.volume * b.harga;
  }
  if (auto g = jalankan_sql(koneksi,
                            "INSERT INTO harga_rincian_atur(proyek_id, kode, judul, termasuk_bu) VALUES (?1,?2,?3,?4) "
                            "ON CONFLICT(proyek_id, kode) DO UPDATE SET judul = excluded.judul, termasuk_bu = "
                            "excluded.termasuk_bu",
                            proyek_id, kode, judul, termasuk_bu))
    return galat_db(*g);
  Kueri q(koneksi, "SELECT oh FROM proyek WHERE id = ?1");
  q.ikat(1, proyek_id);
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"proyek tidak ada", SQLITE_DONE} : q.galat());
  const double harga = termasuk_bu ? jumlah / (q.angka(0) / 100 + 1) : jumlah;
  if (perbarui_harga) {
    if (auto g = jalankan_sql(koneksi,
                              "UPDATE harga SET harga = ?3, otomatis = 0, sumber = 'Rincian', diubah = ?4 WHERE "
                              "proyek_id = ?1 AND kode = ?2",
                              proyek_id, kode, harga, waktu_sekarang()))
      return galat_db(*g);
  }
  return harga;
}

HasilOperasi daftar_rincian_proyek(const Db& koneksi, std::string_view proyek_id) {
  std::vector<std::string> kode;
  {
    Kueri q(koneksi,
            "SELECT DISTINCT r.kode FROM harga_rincian r JOIN harga h ON h.proyek_id = r.proyek_id AND h.kode = "
            "r.kode WHERE r.proyek_id = ?1 AND r.kode <> 'SMKK' ORDER BY r.kode");
    q.ikat(1, proyek_id);
    while (q.baris()) kode.push_back(q.teks(0));
    if (!q.ok()) return galat_db(q.galat());
  }
  json daftar = json::array();
  for (const auto& k : kode) {
    auto r = baca_rincian(koneksi, proyek_id, k);
    if (!r) return r;
    daftar.push_back(std::move(*r));
  }
  return daftar;
}

std::string nama_kelompok_mobilisasi(uint64_t i) {
  if (i < KELOMPOK_MOBILISASI.size()) return std::string(KELOMPOK_MOBILISASI[i]);
  return "Kelompok " + nomor_berikut(i);
}

std::string nama_komponen_smkk(uint64_t i) {
  if (i < KOMPONEN_SMKK.size()) return std::string(KOMPONEN_SMKK[i]);
  return "Komponen " + nomor_berikut(i);
}

}  // namespace inti
