#include "berkas/boq.h"
#include "dasar/masukan.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <optional>
#include <utility>

#include "dasar/base64.h"
#include "berkas/lembar.h"
#include "dasar/normal.h"
#include "sesi/operasi.h"
#include "berkas/proyek_op.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "pustaka/usul_ahsp.h"

namespace inti {

namespace {

constexpr std::string_view NAMA_BERKAS_BAWAAN = "x.xlsx";
constexpr std::string_view BAGIAN_BAWAAN = "Pekerjaan";
constexpr std::string_view PESAN_ISI_TIDAK_VALID = "Isi file tidak valid.";
constexpr std::string_view PESAN_PILIH_KOLOM = "Pilih kolom uraian pekerjaan dan kolom volume.";
constexpr std::string_view PESAN_TANPA_PEKERJAAN =
    "Tidak ada baris pekerjaan (berisi volume angka) dengan pemetaan kolom ini. Periksa kolom volume dan baris judul.";
constexpr std::string_view PESAN_TANPA_BARIS = "Tidak ada baris untuk dimasukkan.";
constexpr uint64_t BARIS_MULAI_BAWAAN = 1;
// Rows with a description that one check takes on. The longest real bills
// hold a few thousand lines; every row costs a library search and a place in
// the answer, so a far longer sheet is refused before any search starts.
constexpr uint64_t BARIS_PERIKSA_MAKS = 20'000;

// The least match at which a proposal is taken without asking; its unit must
// agree with the line's whatever the match, since an analysis priced per buah
// or per m' on a line measured in m2 or m3 gives a plainly wrong amount.
constexpr uint32_t COCOK_DIPILIH = 45;

// ---------------------------------------------------------------- column map

struct PetaKolom {
  std::optional<uint64_t> no, uraian, satuan, volume;
  uint64_t baris_mulai = BARIS_MULAI_BAWAAN;
};

PetaKolom baca_peta(const json& args) {
  const json& peta = ambil_nilai(args, "peta");
  PetaKolom p;
  p.no = bulat_tak_negatif(ambil_nilai(peta, "kol_no"));
  p.uraian = bulat_tak_negatif(ambil_nilai(peta, "kol_uraian"));
  p.satuan = bulat_tak_negatif(ambil_nilai(peta, "kol_satuan"));
  p.volume = bulat_tak_negatif(ambil_nilai(peta, "kol_volume"));
  p.baris_mulai = baris_mulai_peta(peta);
  return p;
}

// ---------------------------------------------------------------- proposals

json usulan_json(const UsulanAhsp& u) {
  return {{"kode", u.kode}, {"uraian", u.uraian}, {"satuan", u.satuan}, {"cocok", u.cocok}};
}

// The proposals for one work line, best first, and the one taken outright.
struct UsulanBaris {
  json daftar = json::array();
  json pilih = nullptr;
};

UsulanBaris usulan_baris(const std::vector<UsulanAhsp>& usulan, std::string_view satuan) {
  UsulanBaris hasil;
  for (const auto& u : usulan) hasil.daftar.push_back(usulan_json(u));
  // The best proposal of the line's own unit; one of another unit stays in the
  // list for the user to choose knowingly.
  for (const auto& u : usulan)
    if (usulan_dipilih(u.cocok, u.satuan, satuan, u.hitungan_lain)) {
      hasil.pilih = u.kode;
      break;
    }
  return hasil;
}

UsulanBaris usulkan_untuk_baris(const Pustaka& pustaka, const std::vector<double>& mutu, std::string_view uraian,
                                std::string_view satuan) {
  const std::string kueri = pecah_kata(normalkan_uraian(uraian), mutu);
  UsulanBaris hasil = usulan_baris(usulkan_ahsp(pustaka, kueri, satuan), satuan);
  if (!hasil.pilih.is_null()) return hasil;
  // A BoQ line often names a thickness or a place the library words
  // differently: without them a weak match of those words can give way to a
  // sure one of the work itself.
  std::string ringkas = buang_ukuran_dan_letak(kueri);
  if (ringkas.empty() || ringkas == kueri) return hasil;
  UsulanBaris tanpa = usulan_baris(usulkan_ahsp(pustaka, ringkas, satuan), satuan);
  if (!tanpa.pilih.is_null() || hasil.daftar.empty()) return tanpa;
  return hasil;
}

// ---------------------------------------------------------------- inserting

// A missing, textual non-number or non-finite volume counts as none given.
double volume_entri(const json& entri) {
  auto v = ambil_angka(entri, "volume");
  return v && std::isfinite(*v) ? *v : 0.0;
}

struct HitunganImpor {
  int64_t bagian = 0;
  int64_t dengan_ahsp = 0;
  int64_t tanpa_ahsp = 0;
};

HasilKosong masukkan_pekerjaan(const Db& koneksi, const KepalaProyek& kepala, const std::string& bagian_id,
                               const std::string& uraian, const json& entri, HitunganImpor& hitungan) {
  const double volume = volume_entri(entri);
  if (auto g = cacat_nilai("Volume pada \"" + uraian + "\"", volume, JenisBesaran::volume)) return gagal(*g);
  const std::string satuan = ambil_teks_rapi(entri, "satuan");
  const std::string kode = ambil_teks_rapi(entri, "kode");
  if (!kode.empty()) {
    auto item = tambah_item_ahsp(koneksi, kepala, bagian_id, kode, volume, uraian);
    if (!item) return item.galat();
    // The BoQ's own unit wins; the analysis only prices the line.
    if (!satuan.empty())
      if (auto g = jalankan_sql(koneksi, "UPDATE item SET satuan = ?2 WHERE id = ?1", *item, satuan))
        return galat_db(*g);
    ++hitungan.dengan_ahsp;
    return berhasil();
  }
  auto item = tambah_item_bebas(koneksi, kepala.id, bagian_id, uraian, satuan, volume, 0, "lain");
  if (!item) return item.galat();
  ++hitungan.tanpa_ahsp;
  return berhasil();
}

std::optional<Galat> periksa_panjang_boq(const Lembar& lembar, const PetaKolom& peta) {
  uint64_t berisi = 0;
  for (uint64_t i = peta.baris_mulai; i < lembar.baris.size(); ++i)
    if (!teks_sel(lembar.baris[static_cast<std::size_t>(i)], peta.uraian).empty() && ++berisi > BARIS_PERIKSA_MAKS)
      return gagal("Daftar kuantitas terlalu panjang: lebih dari " + format_angka(BARIS_PERIKSA_MAKS) +
                   " baris berisi uraian. Pecah berkasnya lalu impor per bagian.");
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- shared with the price-list import

Hasil<BerkasImpor> baca_berkas_impor(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "proyek_id", "Proyek");
  if (!id) return id.galat();
  auto kepala = muat_proyek(koneksi, *id);
  if (!kepala) return kepala.galat();
  auto isi = wajib_teks(args, "isi", "Isi file");
  if (!isi) return isi.galat();
  auto bita = base64_urai(*isi);
  if (!bita) return gagal(std::string(PESAN_ISI_TIDAK_VALID));
  std::string nama = ambil_teks(args, "nama_file").value_or(std::string(NAMA_BERKAS_BAWAAN));
  auto lembar = baca_lembar_kerja(*bita, nama);
  if (!lembar) return lembar.galat();
  return BerkasImpor{std::move(*kepala), std::move(*lembar)};
}

std::optional<uint64_t> bulat_tak_negatif(const json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_integer() && v.get<int64_t>() >= 0) return static_cast<uint64_t>(v.get<int64_t>());
  return std::nullopt;
}

const Lembar& pilih_lembar(const std::vector<Lembar>& daftar, const std::optional<std::string>& nama) {
  if (nama)
    for (const auto& l : daftar)
      if (l.nama == *nama) return l;
  return daftar.front();
}

std::string teks_sel(const std::vector<std::string>& baris, const std::optional<uint64_t>& kolom) {
  if (!kolom || *kolom >= baris.size()) return {};
  return potong_spasi(baris[static_cast<std::size_t>(*kolom)]);
}

uint64_t baris_mulai_peta(const json& peta) {
  return bulat_tak_negatif(ambil_nilai(peta, "baris_mulai")).value_or(BARIS_MULAI_BAWAAN);
}

bool baris_rekap(std::string_view uraian) {
  const std::string kecil = huruf_kecil(uraian);
  const auto* p = reinterpret_cast<const uint8_t*>(kecil.data());
  const auto n = static_cast<int32_t>(kecil.size());
  int32_t i = 0;
  while (i < n) {
    const int32_t awal = i;
    UChar32 c;
    U8_NEXT(p, i, n, c);
    const bool huruf = (c >= 'a' && c <= 'z') || (c >= 0xAA && u_isUAlphabetic(c));
    if (!huruf) continue;
    const std::string_view sisa = std::string_view(kecil).substr(static_cast<std::size_t>(awal));
    for (auto a : AWALAN_REKAP)
      if (sisa.starts_with(a)) return true;
    return false;
  }
  return false;
}

bool usulan_dipilih(uint32_t cocok, std::string_view satuan_usulan, std::string_view satuan_baris, bool hitungan_lain) {
  return !hitungan_lain && cocok >= COCOK_DIPILIH && satuan_sama(satuan_usulan, satuan_baris);
}

HasilOperasi rab_impor_baca(const Db& koneksi, const json& args) {
  auto berkas = baca_berkas_impor(koneksi, args);
  if (!berkas) return berkas.galat();
  json hasil = json::array();
  for (const auto& l : berkas->lembar) {
    json baris = json::array();
    for (std::size_t i = 0; i < l.baris.size() && i < MAKS_BARIS_PRATINJAU; ++i) baris.push_back(l.baris[i]);
    hasil.push_back({{"nama", l.nama}, {"jumlah_baris", l.baris.size()}, {"baris", std::move(baris)}});
  }
  return hasil;
}

HasilOperasi rab_impor_periksa(const Db& koneksi, const json& args) {
  auto berkas = baca_berkas_impor(koneksi, args);
  if (!berkas) return berkas.galat();
  const Lembar& lembar = pilih_lembar(berkas->lembar, ambil_teks(args, "lembar"));
  const PetaKolom peta = baca_peta(args);
  if (!peta.uraian || !peta.volume) return gagal(std::string(PESAN_PILIH_KOLOM));

  if (auto g = periksa_panjang_boq(lembar, peta)) return *g;

  const Pustaka* pustaka = pustaka_sektor(berkas->kepala.sektor);
  // The concrete grades the library knows, for rewriting old K grades.
  const std::vector<double> mutu = pustaka ? mutu_beton_dalam_teks(pustaka->teks_cari) : std::vector<double>{};

  json baris = json::array();
  int64_t pekerjaan = 0, bagian = 0, berusulan = 0, bermasalah = 0, terbaca = 0;
  for (uint64_t i = peta.baris_mulai; i < lembar.baris.size(); ++i) {
    const auto& sel_baris = lembar.baris[static_cast<std::size_t>(i)];
    std::string uraian = teks_sel(sel_baris, peta.uraian);
    if (uraian.empty() || baris_rekap(uraian)) continue;
    const std::string teks_volume = teks_sel(sel_baris, peta.volume);
    const auto volume = baca_angka(teks_volume);
    json entri = {{"baris", i + 1}, {"no", teks_sel(sel_baris, peta.no)}, {"uraian", uraian}};
    // Only a line without a volume is a heading; a volume that cannot be
    // read or cannot be imported marks its line for the user.
    if (!volume && bagian_tanpa_spasi(teks_volume).empty()) {
      entri["jenis"] = "bagian";
      ++bagian;
    } else {
      std::optional<std::string> masalah;
      if (!volume) masalah = "Volume \"" + teks_volume + "\" bukan satu angka yang jelas.";
      else masalah = cacat_nilai("Volume", *volume, JenisBesaran::volume);
      if (masalah) {
        entri["masalah"] = *masalah;
        ++bermasalah;
      } else {
        ++terbaca;
      }
      const std::string satuan = teks_sel(sel_baris, peta.satuan);
      UsulanBaris u = pustaka ? usulkan_untuk_baris(*pustaka, mutu, uraian, satuan) : UsulanBaris{};
      if (!u.pilih.is_null()) ++berusulan;
      entri["jenis"] = "pekerjaan";
      entri["satuan"] = satuan;
      entri["volume"] = volume ? angka_json(*volume) : json(nullptr);
      entri["usulan"] = std::move(u.daftar);
      entri["pilih"] = std::move(u.pilih);
      ++pekerjaan;
    }
    baris.push_back(std::move(entri));
  }
  // A mapping whose volume column holds no number at all is the wrong one.
  if (terbaca == 0) return gagal(std::string(PESAN_TANPA_PEKERJAAN));
  return json{{"baris", std::move(baris)},
              {"pekerjaan", pekerjaan},
              {"bagian", bagian},
              {"berusulan", berusulan},
              {"bermasalah", bermasalah},
              {"pustaka", pustaka ? json(pustaka->versi) : json(nullptr)}};
}

HasilOperasi rab_impor_terapkan(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "proyek_id", "Proyek");
  if (!id) return id.galat();
  auto kepala = muat_proyek(koneksi, *id);
  if (!kepala) return kepala.galat();
  const json& daftar = ambil_nilai(args, "baris");
  if (!daftar.is_array()) return gagal(std::string(PESAN_TANPA_BARIS));

  return dalam_tx(koneksi, [&]() -> HasilOperasi {
    HitunganImpor hitungan;
    std::optional<std::string> bagian_kini;
    for (const json& entri : daftar) {
      const std::string uraian = ambil_teks_rapi(entri, "uraian");
      if (uraian.empty()) continue;
      if (ambil_teks(entri, "jenis") == "bagian") {
        auto b = tambah_bagian(koneksi, kepala->id, uraian);
        if (!b) return b.galat();
        bagian_kini = std::move(*b);
        ++hitungan.bagian;
        continue;
      }
      if (!bagian_kini) {
        auto b = tambah_bagian(koneksi, kepala->id, BAGIAN_BAWAAN);
        if (!b) return b.galat();
        bagian_kini = std::move(*b);
        ++hitungan.bagian;
      }
      auto h = masukkan_pekerjaan(koneksi, *kepala, *bagian_kini, uraian, entri, hitungan);
      if (!h) return h.galat();
    }
    if (auto g = tandai_diubah(koneksi, kepala->id)) return galat_db(*g);
    return json{{"bagian", hitungan.bagian},
                {"dengan_ahsp", hitungan.dengan_ahsp},
                {"tanpa_ahsp", hitungan.tanpa_ahsp}};
  });
}

namespace {
DAFTARKAN_OPERASI("rab.impor_baca", rab_impor_baca);
DAFTARKAN_OPERASI("harga.impor_baca", rab_impor_baca);
DAFTARKAN_OPERASI("rab.impor_periksa", rab_impor_periksa);
DAFTARKAN_OPERASI("rab.impor_terapkan", rab_impor_terapkan);
}  // namespace

}  // namespace inti
