/*
 * Works out the hourly cost of owning and running a machine and lets a project use it as a price.
 * Parameters come in three layers, each overriding the one before: general defaults, the machine's
 * entry in the bundled document, and the user's values kept in meta. The list, save and apply
 * operations all load that merged set through muat_parameter_sewa and pass it to the same formula.
 * The user's values are one meta object keyed by machine code, without a project. The readers of
 * the bundled document and of meta JSON also serve the productivity code.
 */
#include "bm/sewa.h"

#include <cmath>
#include <mutex>

#include "dasar/data_bawaan.h"
#include "rab/rab.h"
#include "sesi/operasi.h"
#include "dasar/masukan.h"

namespace inti::bm {

namespace {

constexpr std::string_view DOKUMEN_ALAT_BM = "alat-bm.json";
// Insurance: 0.2 % of the price per year, spread over the working hours.
constexpr double TARIF_ASURANSI = 0.002;
constexpr double JAM_KERJA_TAHUN_BAWAAN = 2000;

// The fallback covers a parameter set that is no object, a missing key and a value that is not a
// number, so the formula never meets a null.
double parameter(const json& p, const char* kunci, double bawaan) {
  if (!p.is_object()) return bawaan;
  auto it = p.find(kunci);
  if (it == p.end() || !it->is_number()) return bawaan;
  return it->get<double>();
}

// Percentages are stored as whole figures: 10 becomes 0.1, and a missing one counts as 0.
double persen(const json& p, const char* kunci) { return parameter(p, kunci, 0) / 100; }

}  // namespace

// Every step is written as the guideline orders it, left to right: the results
// must agree to the last bit with the analyses printed from the same formula.
BiayaSewaAlat hitung_biaya_sewa_alat(const json& p) {
  const double B = parameter(p, "B", 0);
  const double A = parameter(p, "A", 0);
  const double Pw = parameter(p, "Pw", 0);
  const double Ms = parameter(p, "Ms", 0);
  const double Mp = parameter(p, "Mp", 0);
  const double U1 = parameter(p, "U1", 0);
  const double U2 = parameter(p, "U2", 0);
  // The two head counts default to 1, so a wage given alone counts for one person; the other
  // amounts default to 0 and their terms vanish.
  const double no = parameter(p, "no", 1);
  const double nm = parameter(p, "nm", 1);
  const double i = persen(p, "i");
  const double fh = persen(p, "fh");
  const double fi = persen(p, "fi");
  const double fj = persen(p, "fj");
  const double fk = persen(p, "fk");
  const double w = parameter(p, "W", JAM_KERJA_TAHUN_BAWAAN);
  // W divides several terms below, so 0 or a negative value falls back to the default hours.
  const double W = w > 0 ? w : JAM_KERJA_TAHUN_BAWAAN;

  BiayaSewaAlat b;
  // The parameter C is a percentage of B, while the result C is the amount: 10 with B =
  // 1,000,000,000 gives 100,000,000.
  b.C = parameter(p, "C", 0) * B / 100;
  // Without a positive life there is nothing to spread the price over, and 1 ÷ A could not be
  // formed, so D is 0.
  if (A <= 0) {
    b.D = 0;
  } else if (i > 0) {
    // Capital recovery factor: i = 0.1 and A = 5 give x = 1.61051 and D ≈ 0.2638. At i = 0 this
    // would be 0 ÷ 0, hence the plain 1 ÷ A in the other branch.
    const double x = std::pow(1 + i, A);
    b.D = i * x / (x - 1);
  } else {
    b.D = 1 / A;
  }
  // Continuing with B = 1,000,000,000, C = 100,000,000, D ≈ 0.2638 and W = 2000, E is about
  // 118,700 per hour; F is then 1,000.
  b.E = (B - b.C) * b.D / W;
  b.F = TARIF_ASURANSI * B / W;
  b.G = b.F + b.E;
  b.H = fh * Pw * Ms;
  b.I = fi * Pw * Mp;
  b.J = fj * B / W;
  b.K = B * fk / W;
  b.L = no * U1;
  b.M = nm * U2;
  b.P = b.H + b.I + b.J + b.K + b.L + b.M;
  // G holds the fixed share, capital recovery and insurance; P holds the running costs. S is the
  // full hourly cost that sewa_pakai turns into a price.
  b.S = b.G + b.P;
  return b;
}

json biaya_sewa_json(const BiayaSewaAlat& b) {
  return json{{"C", angka_json(b.C)}, {"D", angka_json(b.D)}, {"E", angka_json(b.E)}, {"F", angka_json(b.F)},
              {"G", angka_json(b.G)}, {"H", angka_json(b.H)}, {"I", angka_json(b.I)}, {"J", angka_json(b.J)},
              {"K", angka_json(b.K)}, {"L", angka_json(b.L)}, {"M", angka_json(b.M)}, {"P", angka_json(b.P)},
              {"S", angka_json(b.S)}};
}

json urai_dokumen_alat(std::string_view nama) {
  auto teks = dokumen_bawaan(nama);
  // Exceptions are turned off, so broken text gives a discarded value. That, a missing document
  // and a non-object all end as an empty object, which callers can search without checks.
  json d = teks ? json::parse(*teks, nullptr, false) : json();
  return d.is_object() ? d : json::object();
}

const json& muat_parameter_bm() {
  // A function-local static is initialised once even under concurrent first use.
  static const json dokumen = urai_dokumen_alat(DOKUMEN_ALAT_BM);
  return dokumen;
}

bool kunci_sewa(std::string_view k) {
  for (std::string_view s : KUNCI_SEWA)
    if (s == k) return true;
  return false;
}

// Changes one key of entri; on a refusal entri is left as it was. The rule that A must exceed 0
// holds only if umur_wajib is set; otherwise 0 is accepted and the formula gives D = 0.
HasilKosong terapkan_parameter_sewa(json& entri, const std::string& kunci, const json& nilai, bool umur_wajib) {
  if (!kunci_sewa(kunci)) return gagal("Parameter " + kunci + " tidak dikenal.");
  // Null removes the user's value, so the default beneath it applies again. It must be handled
  // before the number check, which is meant for real values.
  if (nilai.is_null()) {
    entri.erase(kunci);
    return berhasil();
  }
  auto x = nilai_angka(nilai);
  if (!x) return gagal(kunci + " harus angka.");
  if (*x < 0) return gagal(kunci + " tidak boleh negatif.");
  if (umur_wajib && kunci == "A" && !(*x > 0)) return gagal("Umur ekonomis harus lebih dari 0 tahun.");
  entri[kunci] = angka_json(*x);
  return berhasil();
}

// A missing row, an SQL NULL and unreadable text all give an empty object; only a database failure
// is an error. Valid JSON of another type is returned as it is, so callers still have to test for
// an object.
HasilOperasi baca_meta_json(const Db& db, std::string_view kunci) {
  Kueri q(db, "SELECT v FROM meta WHERE k = ?1");
  q.ikat(1, kunci);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return json::object();
  }
  if (q.null(0)) return json::object();
  auto v = urai_json_terbatas(q.teks(0), KEDALAMAN_MAKS_SIMPANAN);
  return v ? std::move(*v) : json::object();
}

namespace {

// Merges key by key at the top level only; keys absent from entri keep their value in tujuan.
void timpa(json& tujuan, const json& entri) {
  if (!entri.is_object()) return;
  for (const auto& [k, v] : entri.items()) tujuan[k] = v;
}

// The pointer leads into peta and holds only while peta lives and the entry is not removed.
const json* entri_kode(const json& peta, std::string_view kode) {
  if (!peta.is_object()) return nullptr;
  auto it = peta.find(kode);
  return it == peta.end() ? nullptr : &*it;
}

}  // namespace

Hasil<ParameterSewaEfektif> muat_parameter_sewa(const Db& db, std::string_view kode) {
  const json& dok = muat_parameter_bm();
  ParameterSewaEfektif h;
  const json* umum = entri_kode(dok, "sewa_umum");
  h.param = umum ? *umum : json::object();
  const json* tabel = entri_kode(dok, "sewa");
  const json* bawaan = tabel ? entri_kode(*tabel, kode) : nullptr;
  // Tells whether the bundled table knows this machine; the user's own values do not affect it.
  h.lampiran = bawaan != nullptr;
  if (bawaan) timpa(h.param, *bawaan);
  // Laid on last so that they win: a W of 1800 saved by the user replaces a W of 2000 from either
  // bundled layer.
  auto pengguna = baca_meta_json(db, KUNCI_META_SEWA);
  if (!pengguna) return pengguna.galat();
  // An entry that is no object can only come from a hand-edited file: it sets nothing.
  if (const json* e = entri_kode(*pengguna, kode)) timpa(h.param, *e);
  return h;
}

}  // namespace inti::bm

// ---------------------------------------------------------------- operations

namespace inti::bm {

namespace {

HasilOperasi sewa_daftar(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  // The join gives an item one row per matching component, so DISTINCT keeps an item from being
  // counted twice. Only type 'C' prices with the unit "jam" in any letter case are listed, because
  // the formula yields a cost per hour.
  Kueri q(db,
          "SELECT h.kode, h.nama, h.satuan, h.harga, h.sumber, (SELECT count(DISTINCT i.id) FROM item i JOIN ahsp_komp "
          "k ON k.proyek_id = i.proyek_id AND k.ahsp_kode = i.ahsp_kode WHERE i.proyek_id = h.proyek_id AND k.kode = "
          "h.kode)\n         FROM harga h WHERE h.proyek_id = ?1 AND h.jenis = 'C' AND lower(h.satuan) = 'jam' ORDER "
          "BY h.kode COLLATE KODE");
  q.ikat(1, *pid);
  json alat = json::array();
  while (q.baris()) {
    const std::string kode = q.teks(0);
    auto ef = muat_parameter_sewa(db, kode);
    if (!ef) return ef.galat();
    // Computed before the parameters are moved into the reply below.
    json hasil = biaya_sewa_json(hitung_biaya_sewa_alat(ef->param));
    alat.push_back({{"kode", kode},
                    {"nama", q.teks(1)},
                    {"satuan", q.teks(2)},
                    {"harga", angka_json(q.angka(3))},
                    {"sumber", q.teks(4)},
                    {"dipakai", q.bulat(5)},
                    {"lampiran", ef->lampiran},
                    {"param", std::move(ef->param)},
                    {"hasil", std::move(hasil)}});
  }
  // The loop ends alike on the last row and on an error; only this test tells them apart.
  if (!q.ok()) return galat_db(q.galat());
  return json{{"alat", std::move(alat)}};
}
DAFTARKAN_OPERASI("sewa.daftar", sewa_daftar);

HasilOperasi sewa_simpan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kode = wajib_teks(args, "kode", "Kode alat");
  if (!kode) return kode.galat();
  auto tersimpan = baca_meta_json(db, KUNCI_META_SEWA);
  if (!tersimpan) return tersimpan;
  // Anything but an object here came from a hand-edited file: start clean.
  json semua = tersimpan->is_object() ? std::move(*tersimpan) : json::object();
  json entri = json::object();
  // Starting from the stored entry keeps parameters the request does not mention.
  if (const json* lama = entri_kode(semua, *kode); lama && lama->is_object()) entri = *lama;
  if (const json& param = ambil_nilai(args, "param"); param.is_object()) {
    // One refused parameter ends the operation before anything is written, so a request is stored
    // whole or not at all.
    for (const auto& [k, v] : param.items())
      if (auto h = terapkan_parameter_sewa(entri, k, v, true); !h) return h.galat();
  }
  semua[*kode] = std::move(entri);
  if (auto g = simpan_meta(db, KUNCI_META_SEWA, semua)) return galat_db(*g);
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  // Loaded again after the write, so the reply shows the cost from all layers, including defaults
  // uncovered by a null.
  auto ef = muat_parameter_sewa(db, *kode);
  if (!ef) return ef.galat();
  json hasil = biaya_sewa_json(hitung_biaya_sewa_alat(ef->param));
  return json{{"hasil", std::move(hasil)}, {"param", std::move(ef->param)}};
}
DAFTARKAN_OPERASI("sewa.simpan", sewa_simpan);

HasilOperasi sewa_pakai(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kode = wajib_teks(args, "kode", "Kode alat");
  if (!kode) return kode.galat();
  auto ef = muat_parameter_sewa(db, *kode);
  if (!ef) return ef.galat();
  // On a non-const object [] inserts a null for a missing B, which the number test then refuses.
  const json& B = ef->param["B"];
  if (!B.is_number() || !(B.get<double>() > 0)) return gagal("Isi harga alat (B) dulu.");
  const double harga = bulat_rupiah(hitung_biaya_sewa_alat(ef->param).S);
  // Extreme parameters can overflow the formula: such a cost is never a price.
  if (!std::isfinite(harga))
    return gagal("Biaya sewa alat tidak dapat dihitung dari parameter ini (hasilnya tak hingga). Periksa parameter.");
  Kueri u(db,
          "UPDATE harga SET harga = ?3, otomatis = 0, sumber = 'Analisa biaya sewa alat', diubah = ?4 WHERE proyek_id "
          "= ?1 AND kode = ?2");
  u.ikat(1, *pid).ikat(2, *kode).ikat(3, harga).ikat(4, waktu_sekarang());
  if (!u.jalankan()) return galat_db(u.galat());
  // No changed row means the project's price list lacks this code. It is tested before the project
  // is marked as changed.
  if (db.perubahan() == 0) return gagal("Alat tidak ada di harga dasar proyek.");
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return json{{"harga", harga}};
}
DAFTARKAN_OPERASI("sewa.pakai", sewa_pakai);

}  // namespace

}  // namespace inti::bm
