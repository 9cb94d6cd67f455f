/*
 * Works out what a machine costs to rent and turns that into a base price of the project. The
 * general factors of a built-in document are overlaid with the user's values, which lie in one
 * meta document keyed by equipment code. The shared formula then gives an hourly cost, multiplied
 * by 7 when the price unit is a day. Listing and applying both go through this path, so saved
 * values must exist before a price can be applied: applying refuses while a required parameter is
 * missing.
 */
#include "sda/alat.h"

#include <cmath>

#include "bm/sewa.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti::sda {

namespace {

constexpr std::string_view DOKUMEN_ALAT_SDA = "alat-sda.json";
constexpr std::string_view SUMBER_PER_JAM = "Analisa biaya sewa alat (rumus Lampiran IV)";
constexpr std::string_view SUMBER_PER_HARI = "Analisa biaya sewa alat (rumus Lampiran IV, × 7 jam/hari)";

// Adds the cost in the machine's own unit to the formula's result: an hourly S of 100000 gives a
// harga_satuan of 700000 for a per-day machine. bulat_rupiah is not applied here, so the figure
// can differ slightly from the price sda_sewa_pakai writes.
json biaya_dengan_satuan(const json& param, bool per_hari) {
  const bm::BiayaSewaAlat b = bm::hitung_biaya_sewa_alat(param);
  json hasil = bm::biaya_sewa_json(b);
  hasil["harga_satuan"] = angka_json((per_hari ? JAM_KERJA_PER_HARI : 1.0) * b.S);
  return hasil;
}

}  // namespace

// Each element must be a string, since get<std::string> throws on other types. The labels "harga
// alat (B)" and "umur ekonomis (A)" give "Isi harga alat (B), umur ekonomis (A) dulu."
std::string pesan_isi_dulu(const json& label) {
  std::string s;
  for (const json& t : label) {
    if (!s.empty()) s += ", ";
    s += t.get<std::string>();
  }
  return "Isi " + s + " dulu.";
}

const json& muat_parameter_sda() {
  // A function-local static is initialised once, on the first call, even with several threads; the
  // returned reference stays valid until the program ends.
  static const json dokumen = bm::urai_dokumen_alat(DOKUMEN_ALAT_SDA);
  return dokumen;
}

// The general section is copied before the overlay, so one machine's values cannot leak into the
// shared document. A user value replaces the general value with the same key, and the other
// general values remain.
HasilOperasi sda_parameter_sewa(const Db& db, std::string_view kode) {
  const json& umum = ambil_nilai(muat_parameter_sda(), "sewa_umum");
  json param = umum.is_object() ? umum : json::object();
  auto pengguna = bm::baca_meta_json(db, KUNCI_META_SEWA_SDA);
  if (!pengguna) return pengguna;
  // An entry that is no object can only come from a hand-edited file: it sets nothing.
  const json& entri = ambil_nilai(*pengguna, kode);
  if (entri.is_object())
    for (const auto& [k, v] : entri.items()) param[k] = v;
  return param;
}

bool parameter_belum_diisi(const json& param, std::string_view kunci) {
  const json& v = ambil_nilai(param, kunci);
  // Written as a negated comparison so that NaN counts as unset too. A number stored as text is
  // also unset.
  return !v.is_number() || !(v.get<double>() > 0);
}

json parameter_kurang(const json& param) {
  json kurang = json::array();
  for (const auto& w : WAJIB_SEWA_SDA)
    if (parameter_belum_diisi(param, w.kunci)) kurang.push_back(w.label);
  return kurang;
}

// The price stops being automatic (otomatis = 0) and takes the given source text. Without a
// matching row nothing is written and the project is not marked.
Hasil<bool> tulis_harga_analisa(const Db& db, std::string_view proyek_id, std::string_view kode, double harga,
                                std::string_view sumber) {
  if (auto g = jalankan_sql(db,
                            "UPDATE harga SET harga = ?3, otomatis = 0, sumber = ?4, diubah = ?5 "
                            "WHERE proyek_id = ?1 AND kode = ?2",
                            proyek_id, kode, harga, sumber, waktu_sekarang()))
    return galat_db(*g);
  // The count must be read right after the UPDATE, before tandai_diubah works on the same
  // connection.
  if (db.perubahan() == 0) return false;
  if (auto g = tandai_diubah(db, proyek_id)) return galat_db(*g);
  return true;
}

// Callers treat any other unit as hourly. Only the bytes A to Z are lowered, so the result does
// not depend on the locale.
bool satuan_per_hari(std::string_view satuan) {
  std::string s = potong_spasi(satuan);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; });
  return s == "hari";
}

HasilOperasi sda_sewa_daftar(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  // `harga > 0` sorts as 0 before 1, which puts machines without a price first. The subquery
  // counts the distinct items whose analysis uses the machine, so an item with the machine in
  // several components counts once.
  Kueri q(db,
          "SELECT h.kode, h.nama, h.satuan, h.harga, h.sumber, h.otomatis, (SELECT count(DISTINCT i.id) FROM item i "
          "JOIN ahsp_komp k ON k.proyek_id = i.proyek_id AND k.ahsp_kode = i.ahsp_kode WHERE i.proyek_id = "
          "h.proyek_id AND k.kode = h.kode)\n         FROM harga h WHERE h.proyek_id = ?1 AND h.jenis = 'C' AND "
          "lower(h.satuan) IN ('jam', 'hari') ORDER BY h.harga > 0, h.kode COLLATE KODE");
  q.ikat(1, *pid);
  json alat = json::array();
  while (q.baris()) {
    const std::string kode = q.teks(0), satuan = q.teks(2);
    auto param = sda_parameter_sewa(db, kode);
    if (!param) return param;
    const bool per_hari = satuan_per_hari(satuan);
    // `param` is moved in the last element; braced elements are evaluated in order, so the cost
    // and the missing labels are read before the move.
    alat.push_back({{"kode", kode},
                    {"nama", q.teks(1)},
                    {"satuan", satuan},
                    {"harga", angka_json(q.angka(3))},
                    {"sumber", q.teks(4)},
                    {"otomatis", q.bulat(5) != 0},
                    {"dipakai", q.bulat(6)},
                    {"hasil", biaya_dengan_satuan(*param, per_hari)},
                    {"per_hari", per_hari},
                    {"kurang", parameter_kurang(*param)},
                    {"param", std::move(*param)}});
  }
  if (!q.ok()) return galat_db(q.galat());
  return json{{"alat", std::move(alat)},
              {"jam_per_hari", JAM_KERJA_PER_HARI},
              {"sumber", ambil_teks(muat_parameter_sda(), "sumber").value_or("")}};
}

// Changes are collected in a copy of the entry and written only after every parameter is accepted,
// so one rejected value leaves the stored document as it was. The answer gives the hourly cost,
// because the price unit is not looked up here.
HasilOperasi sda_sewa_simpan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kode = wajib_teks(args, "kode", "Kode alat");
  if (!kode) return kode.galat();
  auto tersimpan = bm::baca_meta_json(db, KUNCI_META_SEWA_SDA);
  if (!tersimpan) return tersimpan;
  // Anything but an object here came from a hand-edited file: start clean.
  json semua = tersimpan->is_object() ? std::move(*tersimpan) : json::object();
  json entri = ambil_nilai(semua, *kode);
  if (!entri.is_object()) entri = json::object();
  if (const json& param = ambil_nilai(args, "param"); param.is_object())
    for (const auto& [k, v] : param.items())
      if (auto h = bm::terapkan_parameter_sewa(entri, k, v, false); !h) return h.galat();
  semua[*kode] = std::move(entri);
  if (auto g = simpan_meta(db, KUNCI_META_SEWA_SDA, semua)) return galat_db(*g);
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  // Read again after saving, so the answer includes the general values beneath the user's.
  auto param = sda_parameter_sewa(db, *kode);
  if (!param) return param;
  json hasil = bm::biaya_sewa_json(bm::hitung_biaya_sewa_alat(*param));
  return json{{"hasil", std::move(hasil)}, {"param", std::move(*param)}};
}

HasilOperasi sda_sewa_pakai(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kode = wajib_teks(args, "kode", "Kode alat");
  if (!kode) return kode.galat();
  auto param = sda_parameter_sewa(db, *kode);
  if (!param) return param;
  if (json kurang = parameter_kurang(*param); !kurang.empty()) return gagal(pesan_isi_dulu(kurang));
  Kueri q(db, "SELECT satuan FROM harga WHERE proyek_id = ?1 AND kode = ?2");
  rinci::ikat_semua(q, 1, *pid, *kode);
  // No row means either a database error or an unknown code, and each gets its own message.
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return gagal("Alat tidak ada di harga dasar proyek.");
  }
  const bool per_hari = satuan_per_hari(q.teks(0));
  const double s = bm::hitung_biaya_sewa_alat(*param).S;
  // Rounding follows the multiplication; otherwise the rounding difference of one hour would be
  // multiplied by 7.
  const double harga = bulat_rupiah(per_hari ? s * JAM_KERJA_PER_HARI : s);
  // Extreme parameters can overflow the formula: such a cost is never a price.
  if (!std::isfinite(harga))
    return gagal("Biaya sewa alat tidak dapat dihitung dari parameter ini (hasilnya tak hingga). Periksa parameter.");
  const std::string_view sumber = per_hari ? SUMBER_PER_HARI : SUMBER_PER_JAM;
  // Only an error needs handling here, as the query above has already found the row.
  if (auto t = tulis_harga_analisa(db, *pid, *kode, harga, sumber); !t) return t.galat();
  return json{{"harga", harga}, {"sumber", sumber}};
}

namespace {
DAFTARKAN_OPERASI("sda.sewa_daftar", sda_sewa_daftar);
DAFTARKAN_OPERASI("sda.sewa_simpan", sda_sewa_simpan);
DAFTARKAN_OPERASI("sda.sewa_pakai", sda_sewa_pakai);
}  // namespace

}  // namespace inti::sda
