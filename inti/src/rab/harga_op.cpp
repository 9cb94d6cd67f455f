// The base-price list with its manual edit, and the planned duration in
// weeks: short operations of the dispatcher on `harga`, `proyek` and `meta`.
#include <cmath>
#include <limits>

#include "bm/jalan.h"
#include "pustaka/harga_acuan.h"
#include "sesi/operasi.h"
#include "berkas/proyek_op.h"
#include "dasar/galat_kolom.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

// Both bounds are inclusive. The refusal text in jadwal_waktu spells out 1 and 520 by hand, so the
// three change together.
constexpr int64_t MINGGU_MIN = 1;
constexpr int64_t MINGGU_MAKS = 520;
// A double, so that dividing days by it keeps the fraction that the rounding up in
// selaraskan_hari_kalender depends on.
constexpr double HARI_PER_MINGGU = 7;

// baris_harga and KOLOM_HARGA read these columns by position, so a column added or moved here must
// be moved there too. The left join keeps components that no item uses, and coalesce turns their
// missing count into 0. With analysis X on 3 items and Y on 2, a component held by both shows 5.
constexpr const char* KUERI_DAFTAR_HARGA =
    "SELECT h.kode, h.nama, h.satuan, h.jenis, h.harga, h.otomatis, h.sumber, coalesce(d.n, 0),"
    " (SELECT count(*) FROM harga_rincian r WHERE r.proyek_id = h.proyek_id AND r.kode = h.kode),"
    " (SELECT count(*) FROM harga_sumber s WHERE s.proyek_id = h.proyek_id AND s.kode = h.kode)"
    " FROM harga h"
    // Items per component counted once for the whole list, not once per
    // component: items per analysis first, summed over the analyses that hold
    // the component (each once, though it may fill two of its rows), which
    // reads the analyses rather than every item's every row.
    " LEFT JOIN (SELECT k.kode, sum(a.n) AS n FROM (SELECT ahsp_kode, count(*) AS n FROM item"
    " WHERE proyek_id = ?1 AND ahsp_kode IS NOT NULL GROUP BY ahsp_kode) a"
    " JOIN (SELECT DISTINCT ahsp_kode, kode FROM ahsp_komp WHERE proyek_id = ?1) k ON k.ahsp_kode = a.ahsp_kode"
    " GROUP BY k.kode) d ON d.kode = h.kode"
    " WHERE h.proyek_id = ?1 ORDER BY h.jenis, h.kode COLLATE KODE";

// The columns of KUERI_DAFTAR_HARGA, by index.
constexpr const char* KOLOM_HARGA[] = {"kode", "nama", "satuan", "jenis", "harga", "otomatis", "sumber",
                                       "dipakai", "rincian", "bukti"};

// Takes a column index from 0 to 9; there is no range check, so KOLOM_HARGA must stay as long as
// the select list.
GalatDb galat_kolom(int k) { return galat_jenis_kolom(std::string("harga.") + KOLOM_HARGA[k]); }

bool angka_sql(int jenis) { return jenis == SQLITE_INTEGER || jenis == SQLITE_FLOAT; }

// SQLite can hold a different kind of value in each row, so the kinds are checked before anything
// is read. The first column that does not fit ends the row with an error naming it.
HasilOperasi baris_harga(const Kueri& q) {
  for (int k : {0, 1, 2, 3, 6})
    if (q.jenis(k) != SQLITE_TEXT) return galat_db(galat_kolom(k));
  for (int k : {4, 5, 7, 8, 9})
    if (!angka_sql(q.jenis(k))) return galat_db(galat_kolom(k));
  return json{{"bukti", q.bulat(9)},        {"dipakai", q.bulat(7)},  {"harga", angka_json(q.angka(4))},
              {"jenis", q.teks(3)},         {"kode", q.teks(0)},      {"nama", q.teks(1)},
              {"otomatis", q.bulat(5) == 1}, {"rincian", q.bulat(8) > 0}, {"satuan", q.teks(2)},
              {"sumber", q.teks(6)}};
}

// One bad row fails the whole list, so the caller gets no partial price list.
HasilOperasi harga_daftar(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto kepala = muat_proyek(koneksi, *proyek_id);
  if (!kepala) return kepala.galat();
  json daftar = json::array();
  Kueri q(koneksi, KUERI_DAFTAR_HARGA);
  q.ikat(1, kepala->id);
  while (q.baris()) {
    auto b = baris_harga(q);
    if (!b) return b;
    daftar.push_back(std::move(*b));
  }
  // The loop also ends when reading fails, so without this check a broken read would pass for a
  // short list.
  if (!q.ok()) return galat_db(q.galat());
  auto ikk = ikk_efektif(*kepala);
  return json{{"harga", std::move(daftar)}, {"ikk", ikk ? angka_json(*ikk) : json(nullptr)}, {"lokasi", kepala->lokasi}};
}

// A manual price clears `otomatis` and overwrites `sumber`, so the row no longer counts as
// automatically priced.
HasilOperasi harga_ubah(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto kode = wajib_teks(args, "kode", "Kode");
  if (!kode) return kode.galat();
  auto harga = ambil_angka(args, "harga");
  if (!harga) return gagal("Harga harus angka.");
  if (auto g = cacat_nilai("Harga", *harga, JenisBesaran::uang)) return gagal(*g);
  if (auto g = jalankan_sql(koneksi,
                            "UPDATE harga SET harga = ?3, otomatis = 0, sumber = 'Diisi pengguna', diubah = ?4 "
                            "WHERE proyek_id = ?1 AND kode = ?2",
                            *proyek_id, *kode, *harga, waktu_sekarang()))
    return galat_db(*g);
  // An update that matches no row is not an SQL error; only the change count reveals an unknown
  // project or code. It is read before another statement can replace it.
  if (koneksi.perubahan() == 0) return gagal("Komponen harga tidak ditemukan.");
  if (auto g = tandai_diubah(koneksi, *proyek_id)) return galat_db(*g);
  return jawab_ok();
}

// Rounded half away from zero, held inside the 64-bit range.
int64_t bulat_jenuh(double x) {
  double r = std::round(x);
  // The literal is 2^63 as a double, the first value too large for the type. Casting it or
  // anything beyond is undefined in C++, hence the clamp before the cast.
  if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

// The road record's calendar days must agree with the weeks; otherwise they
// are dropped rather than left to contradict the duration.
HasilKosong selaraskan_hari_kalender(const Db& koneksi, std::optional<int64_t> minggu) {
  auto jalan = bm::baca_data_jalan(koneksi);
  if (!jalan) return jalan.galat();
  if (!jalan->is_object()) return berhasil();
  auto it = jalan->find("hari_kalender");
  if (it == jalan->end() || !it->is_number()) return berhasil();
  const double hari = it->get<double>();
  // 90 days make 12.86 weeks, rounded up to 13: the days stay when the duration is 13 weeks and go
  // when it is 12. With no duration set they go as well.
  if (minggu && std::ceil(hari / HARI_PER_MINGGU) == static_cast<double>(*minggu)) return berhasil();
  // Only this key is removed; the rest of the road record is written back as it was read.
  jalan->erase(it);
  if (auto g = jalankan_sql(koneksi,
                            "INSERT INTO meta(k, v) VALUES ('proyek.jalan', ?1) ON CONFLICT(k) DO UPDATE SET v = "
                            "excluded.v",
                            json_ringkas(*jalan)))
    return galat_db(*g);
  return berhasil();
}

// Without a number in "minggu" the range check is skipped and the empty value is what gets stored,
// which clears the duration.
HasilOperasi jadwal_waktu(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  std::optional<int64_t> minggu;
  if (auto m = ambil_angka(args, "minggu")) {
    // Rounding comes before the range check: 0.5 becomes 1 and passes, 0.4 becomes 0 and is
    // refused, 520.4 is stored as 520.
    minggu = bulat_jenuh(*m);
    if (*minggu < MINGGU_MIN || *minggu > MINGGU_MAKS) return gagal("Waktu pelaksanaan 1–520 minggu.");
  }
  if (auto g = jalankan_sql(koneksi, "UPDATE proyek SET waktu_minggu = ?2 WHERE id = ?1", *proyek_id, minggu))
    return galat_db(*g);
  if (auto h = selaraskan_hari_kalender(koneksi, minggu); !h) return h.galat();
  return jawab_ok();
}

DAFTARKAN_OPERASI("harga.daftar", harga_daftar);
DAFTARKAN_OPERASI("harga.ubah", harga_ubah);
DAFTARKAN_OPERASI("jadwal.waktu", jadwal_waktu);

}  // namespace

}  // namespace inti
