#include "bm/sewa.h"

#include <cmath>
#include <mutex>

#include "dasar/data_bawaan.h"

namespace inti::bm {

namespace {

constexpr std::string_view DOKUMEN_ALAT_BM = "alat-bm.json";
// Insurance: 0.2 % of the price per year, spread over the working hours.
constexpr double TARIF_ASURANSI = 0.002;
constexpr double JAM_KERJA_TAHUN_BAWAAN = 2000;

double parameter(const json& p, const char* kunci, double bawaan) {
  if (!p.is_object()) return bawaan;
  auto it = p.find(kunci);
  if (it == p.end() || !it->is_number()) return bawaan;
  return it->get<double>();
}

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
  const double no = parameter(p, "no", 1);
  const double nm = parameter(p, "nm", 1);
  const double i = persen(p, "i");
  const double fh = persen(p, "fh");
  const double fi = persen(p, "fi");
  const double fj = persen(p, "fj");
  const double fk = persen(p, "fk");
  const double w = parameter(p, "W", JAM_KERJA_TAHUN_BAWAAN);
  const double W = w > 0 ? w : JAM_KERJA_TAHUN_BAWAAN;

  BiayaSewaAlat b;
  b.C = parameter(p, "C", 0) * B / 100;
  if (A <= 0) {
    b.D = 0;
  } else if (i > 0) {
    const double x = std::pow(1 + i, A);
    b.D = i * x / (x - 1);
  } else {
    b.D = 1 / A;
  }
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
  b.S = b.G + b.P;
  return b;
}

json biaya_sewa_json(const BiayaSewaAlat& b) {
  return json{{"C", angka_json(b.C)}, {"D", angka_json(b.D)}, {"E", angka_json(b.E)}, {"F", angka_json(b.F)},
              {"G", angka_json(b.G)}, {"H", angka_json(b.H)}, {"I", angka_json(b.I)}, {"J", angka_json(b.J)},
              {"K", angka_json(b.K)}, {"L", angka_json(b.L)}, {"M", angka_json(b.M)}, {"P", angka_json(b.P)},
              {"S", angka_json(b.S)}};
}

const json& muat_parameter_bm() {
  // A function-local static is initialised once even under concurrent first use.
  static const json dokumen = [] {
    auto teks = dokumen_bawaan(DOKUMEN_ALAT_BM);
    json d = teks ? json::parse(*teks, nullptr, false) : json();
    return d.is_object() ? d : json::object();
  }();
  return dokumen;
}

HasilOperasi baca_meta_json(const Db& db, std::string_view kunci) {
  Kueri q(db, "SELECT v FROM meta WHERE k = ?1");
  q.ikat(1, kunci);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return json::object();
  }
  if (q.null(0)) return json::object();
  auto v = urai_json_terbatas(q.teks(0), KEDALAMAN_MAKS_PERMINTAAN);
  return v ? std::move(*v) : json::object();
}

namespace {

void timpa(json& tujuan, const json& entri) {
  if (!entri.is_object()) return;
  for (const auto& [k, v] : entri.items()) tujuan[k] = v;
}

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
  h.lampiran = bawaan != nullptr;
  if (bawaan) timpa(h.param, *bawaan);
  auto pengguna = baca_meta_json(db, "alat.sewa");
  if (!pengguna) return pengguna.galat();
  // An entry that is no object can only come from a hand-edited file: it sets nothing.
  if (const json* e = entri_kode(*pengguna, kode)) timpa(h.param, *e);
  return h;
}

}  // namespace inti::bm
