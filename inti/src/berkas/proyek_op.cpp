#include "berkas/proyek_op.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "dasar/galat_kolom.h"
#include "jadwal/rinci.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/lokasi_ikk.h"
#include "sesi/operasi.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "sesi/sesi.h"
#include "dasar/masukan.h"
#include "dasar/sekali.h"

namespace inti {

namespace {

struct Sektor {
  std::string_view kode;
  std::string_view nama;
};
constexpr std::array<Sektor, 3> SEKTOR{{{"ck", "Cipta Karya"}, {"bm", "Bina Marga"}, {"sda", "Sumber Daya Air"}}};
constexpr std::array<std::string_view, 3> JENIS_PROYEK{"pemerintah", "subkon", "swasta"};

constexpr std::string_view PESAN_TIDAK_ADA = "Proyek tidak ditemukan.";
constexpr std::string_view PESAN_NAMA = "Nama proyek wajib diisi.";
constexpr std::string_view PESAN_PERSEN = "Persentase harus antara 0 dan 100.";
constexpr std::string_view PESAN_ANGKA = "Isian angka tidak valid.";
constexpr double OH_BAWAAN = 10;
constexpr double PPN_BAWAAN = 11;
constexpr double PERSEN_MAKS = 100;
// The published construction cost indices lie between about 75 and 365 (100
// is the national average); a tenfold index is no place in the country.
constexpr double IKK_MAKS = 1000;
constexpr std::string_view PESAN_IKK = "IKK harus antara 0 dan 1.000.";

template <std::size_t N>
bool salah_satu(const std::array<std::string_view, N>& daftar, std::string_view nilai) {
  for (auto d : daftar)
    if (d == nilai) return true;
  return false;
}

bool ada_kunci(const json& args, const char* kunci) { return args.is_object() && args.contains(kunci); }

// A year typed as any number: cut toward zero, saturating at the 64-bit range.
int64_t tahun_bulat(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

json angka_atau_null(double x) { return std::isfinite(x) ? json(x) : json(nullptr); }


// ---- templates

constexpr std::string_view PESAN_CONTOH = "Contoh proyek tidak ditemukan.";
constexpr double HARI_PER_MINGGU = 7;

// The "contoh" list of "info": one {"id", "item", "keterangan", "nama"} per template.
json daftar_contoh_info() {
  json daftar = json::array();
  for (const ContohProyek& c : muat_contoh_proyek()) {
    std::size_t item = 0;
    for (const BagianContoh& b : c.bag) item += b.item.size();
    daftar.push_back({{"id", c.kunci}, {"item", item}, {"keterangan", c.ket}, {"nama", c.n}});
  }
  return daftar;
}

// Calendar days as whole weeks, rounded up; saturating where a double leaves the 64-bit range.
int64_t minggu_dari_hari(double hari) {
  double m = std::ceil(hari / HARI_PER_MINGGU);
  if (!(m < 9223372036854775807.0)) return std::numeric_limits<int64_t>::max();
  if (m <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(m);
}

// The template's crews per item go into the schedule's per-item settings.
HasilKosong simpan_regu_contoh(const Db& koneksi, const std::vector<std::pair<std::string, double>>& regu) {
  if (regu.empty()) return berhasil();
  auto dok = baca_jadwal_rinci(koneksi);
  if (!dok) return dok.galat();
  json rinci = *dok ? **dok : json{{"v", 1}, {"item", json::object()}};
  if (!rinci["item"].is_object()) rinci["item"] = json::object();
  for (const auto& [id, r] : regu) rinci["item"][id]["regu"] = r;
  return simpan_jadwal_rinci(koneksi, rinci);
}

// IKK of the project's place and of Kota Bandung, when both are known.
std::optional<std::pair<double, double>> ikk_contoh(const KepalaProyek& kepala) {
  auto ikk = ikk_efektif(kepala);
  auto ikk_dasar = cari_ikk(LOKASI_DASAR_A4);
  if (!ikk || !ikk_dasar || !(*ikk_dasar > 0)) return std::nullopt;
  return std::pair{*ikk, *ikk_dasar};
}

// A template's fixed prices are the Annex IV example's, at Kota Bandung: at
// the project's place they move with the IKK as every reference price does
// (IKK of the place ÷ IKK of Kota Bandung, to the cent). Without an IKK
// for the place, or without Kota Bandung in the table, they stay as written.
double harga_contoh_di_lokasi(const KepalaProyek& kepala, double harga) {
  auto ikk = ikk_contoh(kepala);
  if (!ikk) return harga;
  // Cents kept: at the template's own place its example prices stay as the annex prints them.
  return bulat_sen(ikk->first / ikk->second * harga);
}

// A free item priced at its example says so in its description, the one
// text of a free item the estimator reads on screen and on paper: what its
// price is at this place. The reason it has no analysis of its own stays in
// the template: descriptions go into the bill of quantities and every list.
std::string uraian_harga_contoh(const KepalaProyek& kepala, const ItemContoh& i) {
  const std::string dasar = "harga contoh A.5 " + std::string(LOKASI_DASAR_A4);
  auto ikk = ikk_contoh(kepala);
  std::string aturan = ikk ? dasar + " × IKK lokasi ÷ " + angka_koma(ikk->second)
                           : dasar + ", belum disesuaikan karena lokasi proyek tanpa IKK";
  const std::string uraian = i.uraian.value_or("");
  return uraian.empty() ? aturan : uraian + " (" + aturan + ")";
}

// The template's notes on its analysis items (how the example's code was
// matched, why the price differs from the example's) go into the note of the
// project analysis, after the library's own, where the analysis view and
// the printed analysis show it. One analysis may serve several items.
HasilKosong simpan_catatan_contoh(const Db& koneksi, const KepalaProyek& kepala,
                                  const std::vector<std::pair<std::string, std::string>>& catatan) {
  const Pustaka* p = pustaka_sektor(kepala.sektor);
  std::map<std::string, std::string> per_kode;
  for (const auto& [kode, cat] : catatan) {
    std::string& t = per_kode[kode];
    if (t.find(cat) != std::string::npos) continue;
    t += (t.empty() ? "" : "; ") + cat;
  }
  for (const auto& [kode, cat] : per_kode) {
    const AhspPustaka* a = p ? cari_ahsp_pustaka(*p, kode) : nullptr;
    std::string teks = a && !a->catatan.empty() ? a->catatan + ". " : std::string();
    teks += "Contoh A.5: " + cat;
    if (auto g = jalankan_sql(koneksi, "UPDATE ahsp SET catatan = ?3 WHERE proyek_id = ?1 AND kode = ?2 AND catatan = ''",
                              kepala.id, kode, teks))
      return galat_db(*g);
  }
  return berhasil();
}

HasilKosong tambah_isi_contoh(const Db& koneksi, const KepalaProyek& kepala, const ContohProyek& c) {
  std::vector<std::pair<std::string, double>> regu;
  std::vector<std::pair<std::string, std::string>> catatan;
  // Why a free item is priced at its example: kept apart from its
  // description, which goes into the bill of quantities and every list.
  json asal_harga = json::object();
  for (const BagianContoh& b : c.bag) {
    auto bagian_id = tambah_bagian(koneksi, kepala.id, b.nama);
    if (!bagian_id) return bagian_id.galat();
    for (const ItemContoh& i : b.item) {
      const bool bebas = i.kode.empty();
      auto h = bebas ? tambah_item_bebas(koneksi, kepala.id, *bagian_id,
                                         i.a5 ? uraian_harga_contoh(kepala, i) : i.uraian.value_or(""),
                                         i.satuan.value_or(""), i.volume,
                                         harga_contoh_di_lokasi(kepala, i.harga.value_or(0)), i.jenis.value_or("lain"))
                     : tambah_item_ahsp(koneksi, kepala, *bagian_id, i.kode, i.volume, i.uraian);
      if (!h) return h.galat();
      if (i.regu) regu.emplace_back(*h, *i.regu);
      if (!bebas && i.cat && !i.cat->empty()) catatan.emplace_back(i.kode, *i.cat);
      if (bebas && i.a5 && i.cat && !i.cat->empty()) asal_harga[*h] = *i.cat;
    }
  }
  if (auto h = simpan_catatan_contoh(koneksi, kepala, catatan); !h) return h;
  if (!asal_harga.empty())
    if (auto g = simpan_meta(koneksi, KUNCI_ASAL_HARGA_CONTOH, asal_harga)) return galat_db(*g);
  return simpan_regu_contoh(koneksi, regu);
}

// The template's sections and items, then its settings, which replace the request's.
HasilKosong isi_dari_contoh(const Db& koneksi, const std::string& proyek_id, std::string_view kunci) {
  auto contoh = cari_contoh_proyek(kunci);
  if (!contoh) return contoh.galat();
  const ContohProyek& c = **contoh;
  auto kepala = muat_proyek(koneksi, proyek_id);
  if (!kepala) return kepala.galat();
  if (auto h = tambah_isi_contoh(koneksi, *kepala, c); !h) return h;
  if (c.maks_regu)
    if (auto g = jalankan_sql(koneksi,
                              "INSERT INTO meta(k, v) VALUES ('jadwal.maks_regu', ?1) "
                              "ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                              angka_pendek(*c.maks_regu)))
      return galat_db(*g);
  if (c.oh)
    if (auto g = jalankan_sql(koneksi, "UPDATE proyek SET oh = ?2 WHERE id = ?1", proyek_id, *c.oh))
      return galat_db(*g);
  if (c.kt) {
    if (auto g = jalankan_sql(koneksi, "UPDATE proyek SET waktu_minggu = ?2 WHERE id = ?1", proyek_id,
                              minggu_dari_hari(*c.kt)))
      return galat_db(*g);
    if (c.sektor == "bm")
      if (auto g = jalankan_sql(koneksi,
                                "INSERT INTO meta(k, v) VALUES ('proyek.jalan', ?1) "
                                "ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                                json_ringkas(json{{"hari_kalender", angka_json(*c.kt)}})))
        return galat_db(*g);
  }
  return berhasil();
}

// ---- "info"

// With "sektor" only that edition's library is read: reading a library
// parses all of it, and a session needs only its own.
HasilOperasi info(const Db&, const json& args) {
  const std::optional<std::string> hanya = ambil_teks(args, "sektor");
  json sektor = json::array();
  for (const auto& s : SEKTOR) {
    if (hanya && s.kode != *hanya) continue;
    auto versi = versi_pustaka_sektor(s.kode);
    sektor.push_back({{"id", s.kode}, {"nama", s.nama}, {"pustaka", versi ? json(*versi) : json(nullptr)}});
  }
  return json{{"contoh", daftar_contoh_info()}, {"sektor", sektor}, {"versi", VERSI_APLIKASI}};
}

// Checks a percentage-like field; `maks` is none for fields without an upper bound.
HasilKosong periksa_persen(double x, std::optional<double> maks) {
  if (x < 0 || (maks && x > *maks)) return gagal(std::string(PESAN_PERSEN));
  return berhasil();
}

// The project's number fields, with one set of limits for every way a value
// enters: creating, editing, a 2.x file.
struct KolomAngka {
  const char* kunci;
  const char* sql;
  bool wajib_angka;
  std::optional<double> maks;
  const char* label_rupiah = nullptr;  // an amount in rupiah, not a percentage
  const char* pesan_maks = nullptr;    // for a field that is no percentage
};
constexpr KolomAngka KOLOM_ANGKA[] = {
    {"oh", "UPDATE proyek SET oh = ?2 WHERE id = ?1", true, PERSEN_MAKS},
    {"ppn", "UPDATE proyek SET ppn = ?2 WHERE id = ?1", true, PERSEN_MAKS},
    {"rhs", "UPDATE proyek SET rhs = ?2 WHERE id = ?1", true, std::nullopt, "Pembulatan harga satuan"},
    {"ikk", "UPDATE proyek SET ikk = ?2 WHERE id = ?1", false, IKK_MAKS, nullptr, PESAN_IKK.data()},
};

HasilKosong periksa_kolom_angka(const KolomAngka& k, std::optional<double> x) {
  if (!x) return berhasil();
  if (k.label_rupiah) {
    if (auto g = cacat_nilai(k.label_rupiah, *x, JenisBesaran::uang)) return gagal(*g);
    return berhasil();
  }
  if (k.pesan_maks && (*x < 0 || *x > *k.maks)) return gagal(k.pesan_maks);
  return periksa_persen(*x, k.maks);
}

}  // namespace

std::optional<std::string> cacat_angka_proyek(std::string_view kunci, double x) {
  for (const auto& k : KOLOM_ANGKA)
    if (k.kunci == kunci)
      if (auto p = periksa_kolom_angka(k, x); !p) return p.pesan();
  return std::nullopt;
}

namespace {

// ---- "proyek.buat"

HasilOperasi proyek_buat(const Db& koneksi, const json& args) {
  auto nama = wajib_teks(args, "nama", "Nama proyek");
  if (!nama) return gagal(std::string(PESAN_NAMA));
  std::string jenis = ambil_teks(args, "jenis").value_or("pemerintah");
  if (!salah_satu(JENIS_PROYEK, jenis)) return gagal("Jenis proyek tidak dikenal.");
  std::string sektor = ambil_teks(args, "sektor").value_or("ck");
  if (!sektor_dikenal(sektor)) return gagal("Sektor tidak dikenal.");
  std::string lokasi = potong_spasi(ambil_teks(args, "lokasi").value_or(""));
  lokasi = nama_lokasi_tabel(lokasi).value_or(lokasi);
  std::string provinsi =
      provinsi_dari_lokasi(lokasi).value_or(ambil_teks(args, "provinsi").value_or(""));
  std::string id = uuid_baru();
  std::string waktu = waktu_sekarang();
  for (const auto& k : KOLOM_ANGKA)
    if (auto p = periksa_kolom_angka(k, ambil_angka(args, k.kunci)); !p) return p.galat();
  return dalam_tx(koneksi, [&]() -> HasilOperasi {
    std::optional<double> ikk = ambil_angka(args, "ikk");
    std::string pemilik = ambil_teks(args, "pemilik").value_or("");
    std::optional<int64_t> tahun;
    if (auto t = ambil_angka(args, "tahun")) tahun = tahun_bulat(*t);
    double oh = ambil_angka(args, "oh").value_or(OH_BAWAAN);
    double ppn = ambil_angka(args, "ppn").value_or(PPN_BAWAAN);
    double rhs = ambil_angka(args, "rhs").value_or(0);
    std::string pustaka = versi_pustaka_sektor(sektor).value_or("");
    if (auto g = jalankan_sql(koneksi,
                              "INSERT INTO proyek(id, nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, "
                              "ppn, rhs, pustaka, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?"
                              "14,?14)",
                              id, *nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, ppn, rhs, pustaka,
                              waktu))
      return galat_db(*g);
    auto contoh = ambil_teks(args, "contoh");
    if (contoh && !contoh->empty()) {
      auto h = isi_dari_contoh(koneksi, id, *contoh);
      if (!h) return h.galat();
    }
    return json{{"id", id}};
  });
}

// ---- "proyek.buka", "proyek.hitung", "proyek.daftar", "proyek.hapus"

std::string sql_pilih_proyek(std::string_view akhir) {
  return "SELECT " + std::string(KOLOM_PROYEK) + " FROM proyek " + std::string(akhir);
}

HasilOperasi proyek_buka(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "id", "Proyek");
  if (!id) return id.galat();
  auto d = buka_proyek(koneksi, *id);
  if (!d) return d.galat();
  return json{{"ikk_efektif", d->ikk_efektif},
              {"proyek", std::move(d->proyek)},
              {"pustaka_ada", d->pustaka_ada},
              {"rab", *d->rab}};
}

// Where the estimate is kept, the answer is its JSON text written straight
// from the kept document: copying it into the answer and freeing the copy
// after it was written out cost more than the writing itself.
HasilOperasi jawab_rab(const Db& koneksi, const std::string& id) {
  if (!simpanan_bacaan(koneksi)) return hitung_rab(koneksi, id);
  auto rab = hitung_rab_bersama(koneksi, id);
  if (!rab) return rab.galat();
  return json_siap(json_ringkas(**rab));
}

HasilOperasi proyek_hitung(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "id", "Proyek");
  if (!id) return id.galat();
  auto dikenal = args.find("dikenal");
  if (dikenal == args.end() || dikenal->is_null()) return jawab_rab(koneksi, *id);
  if (!dikenal->is_array()) return gagal("Daftar tanda pekerjaan tidak valid.");
  return hitung_rab_ringkas(koneksi, *id, *dikenal);
}

HasilOperasi proyek_daftar(const Db& koneksi, const json&) {
  json daftar = json::array();
  {
    Kueri q(koneksi, sql_pilih_proyek("WHERE arsip = 0 ORDER BY diubah DESC"));
    while (q.baris()) {
      auto baris = baris_proyek_json(q);
      if (!baris) return baris;
      daftar.push_back(std::move(*baris));
    }
    if (!q.ok()) return galat_db(q.galat());
  }
  for (json& baris : daftar) {
    auto rab = hitung_rab(koneksi, baris["id"].get<std::string>());
    if (!rab) return rab;
    baris["total"] = ambil_nilai(*rab, "total");
    baris["jumlah_item"] = ambil_nilai(*rab, "jumlah_item");
  }
  return daftar;
}

HasilOperasi proyek_hapus(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "id", "Proyek");
  if (!id) return id.galat();
  if (auto g = jalankan_sql(koneksi, "DELETE FROM proyek WHERE id = ?1", *id)) return galat_db(*g);
  if (koneksi.perubahan() == 0) return gagal(std::string(PESAN_TIDAK_ADA));
  return jawab_ok();
}

// ---- "proyek.ubah"

std::optional<GalatDb> ubah_kolom(const Db& koneksi, const char* sql, const std::string& id, const auto& nilai) {
  return jalankan_sql(koneksi, sql, id, nilai);
}

std::optional<GalatDb> ubah_lokasi(const Db& koneksi, const std::string& id, const std::string& lokasi,
                                   const std::string& provinsi) {
  return jalankan_sql(koneksi, "UPDATE proyek SET lokasi = ?2, provinsi = ?3 WHERE id = ?1", id, lokasi, provinsi);
}

// Each step writes as soon as it passes; a later failure leaves the earlier
// writes to the write wrapper's snapshot.
HasilOperasi proyek_ubah(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "id", "Proyek");
  if (!id) return id.galat();
  auto kepala = muat_proyek(koneksi, *id);
  if (!kepala) return kepala.galat();

  if (auto nama = ambil_teks(args, "nama")) {
    std::string n = potong_spasi(*nama);
    if (n.empty()) return gagal(std::string(PESAN_NAMA));
    if (auto g = ubah_kolom(koneksi, "UPDATE proyek SET nama = ?2 WHERE id = ?1", *id, n)) return galat_db(*g);
  }
  auto jenis = ambil_teks(args, "jenis");
  if (jenis && !salah_satu(JENIS_PROYEK, *jenis)) return gagal("Jenis proyek: pemerintah, swasta, atau subkon.");
  if (jenis)
    if (auto g = ubah_kolom(koneksi, "UPDATE proyek SET jenis = ?2 WHERE id = ?1", *id, potong_spasi(*jenis)))
      return galat_db(*g);
  if (auto pemilik = ambil_teks(args, "pemilik"))
    if (auto g = ubah_kolom(koneksi, "UPDATE proyek SET pemilik = ?2 WHERE id = ?1", *id, potong_spasi(*pemilik)))
      return galat_db(*g);
  std::optional<std::string> provinsi_dikirim;
  if (auto p = ambil_teks(args, "provinsi")) provinsi_dikirim = potong_spasi(*p);
  if (auto lokasi = ambil_teks(args, "lokasi")) {
    std::string nama_lokasi = potong_spasi(*lokasi);
    nama_lokasi = nama_lokasi_tabel(nama_lokasi).value_or(nama_lokasi);
    std::string provinsi = provinsi_dari_lokasi(nama_lokasi).value_or(provinsi_dikirim.value_or(""));
    if (auto g = ubah_lokasi(koneksi, *id, nama_lokasi, provinsi)) return galat_db(*g);
  } else if (provinsi_dikirim) {
    // A province chosen before its regency is kept; a place listed under
    // another province no longer fits it and is cleared.
    auto asal = provinsi_dari_lokasi(kepala->lokasi);
    const std::string nama_lokasi = asal && *asal != *provinsi_dikirim ? "" : kepala->lokasi;
    if (auto g = ubah_lokasi(koneksi, *id, nama_lokasi, *provinsi_dikirim)) return galat_db(*g);
  }

  for (const auto& k : KOLOM_ANGKA) {
    if (!ada_kunci(args, k.kunci)) continue;
    std::optional<double> x = ambil_angka(args, k.kunci);
    if (!x && k.wajib_angka) return gagal(std::string(PESAN_ANGKA));
    if (auto p = periksa_kolom_angka(k, x); !p) return p.galat();
    if (auto g = ubah_kolom(koneksi, k.sql, *id, x)) return galat_db(*g);
  }
  if (ada_kunci(args, "tahun")) {
    std::optional<int64_t> tahun;
    if (auto t = ambil_angka(args, "tahun")) tahun = tahun_bulat(*t);
    if (auto g = ubah_kolom(koneksi, "UPDATE proyek SET tahun = ?2 WHERE id = ?1", *id, tahun)) return galat_db(*g);
  }
  if (auto g = tandai_diubah(koneksi, *id)) return galat_db(*g);
  return jawab_ok();
}

DAFTARKAN_OPERASI("info", info);
DAFTARKAN_OPERASI("proyek.buat", proyek_buat);
DAFTARKAN_OPERASI("proyek.buka", proyek_buka);
DAFTARKAN_OPERASI("proyek.hitung", proyek_hitung);
DAFTARKAN_OPERASI("proyek.daftar", proyek_daftar);
DAFTARKAN_OPERASI("proyek.hapus", proyek_hapus);
DAFTARKAN_OPERASI("proyek.ubah", proyek_ubah);

}  // namespace

Hasil<ProyekDibuka> buka_proyek(const Db& koneksi, std::string_view id, bool dengan_rab) {
  ProyekDibuka d;
  {
    Kueri q(koneksi, sql_pilih_proyek("WHERE id = ?1"));
    q.ikat(1, id);
    if (!q.baris()) return q.ok() ? gagal(std::string(PESAN_TIDAK_ADA)) : galat_db(q.galat());
    auto baris = baris_proyek_json(q);
    if (!baris) return baris.galat();
    d.proyek = std::move(*baris);
  }
  auto kepala = muat_proyek(koneksi, id);
  if (!kepala) return kepala.galat();
  if (dengan_rab) {
    auto rab = hitung_rab_bersama(koneksi, id);
    if (!rab) return rab.galat();
    d.rab = std::move(*rab);
  }
  auto ikk = ikk_efektif(*kepala);
  d.ikk_efektif = ikk ? angka_atau_null(*ikk) : json(nullptr);
  d.pustaka_ada = versi_pustaka_sektor(kepala->sektor).has_value();
  return d;
}

Hasil<const ContohProyek*> cari_contoh_proyek(std::string_view kunci) {
  for (const ContohProyek& c : muat_contoh_proyek())
    if (c.kunci == kunci) return &c;
  return gagal(std::string(PESAN_CONTOH));
}

std::string nama_sektor(std::string_view kode) {
  for (const auto& s : SEKTOR)
    if (s.kode == kode) return std::string(s.nama);
  return std::string(kode);
}

bool sektor_dikenal(std::string_view kode) {
  for (const auto& s : SEKTOR)
    if (s.kode == kode) return true;
  return false;
}

Hasil<KepalaProyek> muat_proyek(const Db& db, std::string_view id) {
  Kueri q(db, "SELECT id, sektor, lokasi, ikk, oh, ppn, rhs FROM proyek WHERE id = ?1");
  q.ikat(1, id);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return gagal(std::string(PESAN_TIDAK_ADA));
  }
  return KepalaProyek{q.teks(0), q.teks(1), q.teks(2), q.angka_opt(3), q.angka(4), q.angka(5), q.angka(6)};
}

HasilOperasi baris_proyek_json(const Kueri& q) {
  static constexpr std::array<std::string_view, 15> NAMA{"id",  "nama",    "jenis", "sektor", "provinsi",
                                                         "lokasi", "ikk",  "pemilik", "tahun", "oh",
                                                         "ppn", "rhs",     "pustaka", "dibuat", "diubah"};
  json o = json::object();
  for (std::size_t i = 0; i < NAMA.size(); ++i) {
    const int k = static_cast<int>(i);
    const int jenis = q.jenis(k);
    const std::string kunci(NAMA[i]);
    if (kunci == "ikk") {
      if (jenis == SQLITE_NULL) o[kunci] = nullptr;
      else if (jenis == SQLITE_INTEGER || jenis == SQLITE_FLOAT) o[kunci] = angka_atau_null(q.angka(k));
      else return galat_db(galat_jenis_kolom(kunci));
    } else if (kunci == "tahun") {
      if (jenis == SQLITE_NULL) o[kunci] = nullptr;
      else if (jenis == SQLITE_INTEGER) o[kunci] = q.bulat(k);
      else return galat_db(galat_jenis_kolom(kunci));
    } else if (kunci == "oh" || kunci == "ppn" || kunci == "rhs") {
      if (jenis != SQLITE_INTEGER && jenis != SQLITE_FLOAT) return galat_db(galat_jenis_kolom(kunci));
      o[kunci] = q.angka(k);
    } else {
      if (jenis != SQLITE_TEXT) return galat_db(galat_jenis_kolom(kunci));
      o[kunci] = q.teks(k);
    }
  }
  return o;
}

}  // namespace inti
