#include "revisi/pagu.h"

#include <cmath>

#include "berkas/impor.h"
#include "rab/rab.h"
#include "revisi/bersama.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr std::string_view KUNCI_META_PAGU = "pagu";
// Over by more than half a rupiah is over; from 99 % of the ceiling up to that is "pas".
constexpr double TOLERANSI_MELEBIHI = 0.5;
constexpr double BATAS_PAS = 0.99;

json pagu_bawaan() { return json{{"keterangan", ""}, {"nilai", nullptr}, {"sumber", ""}}; }

double angka_atau_nol(const json& v) { return v.is_number() ? v.get<double>() : 0.0; }

json posisi(const json& rekaman, const json& rab) {
  const double total = angka_atau_nol(ambil_nilai(rab, "dibulatkan"));
  const json& nilai = ambil_nilai(rekaman, "nilai");
  json o{{"keterangan", ambil_nilai(rekaman, "keterangan")},
         {"sumber", ambil_nilai(rekaman, "sumber")},
         {"total", angka_json(total)}};
  if (!nilai.is_number()) {
    o["pagu"] = nullptr;
    o["status"] = nullptr;
    return o;
  }
  const double pagu = nilai.get<double>();
  const double sisa = pagu - total;
  const char* status = sisa < -TOLERANSI_MELEBIHI ? "melebihi" : total < BATAS_PAS * pagu ? "di_bawah" : "pas";
  const json& ppn = ambil_nilai(rab, "ppn_persen");
  const double pembagi = ppn.is_number() ? 1 + ppn.get<double>() / 100 : 1;
  o["pagu"] = angka_json(pagu);
  o["sisa"] = angka_json(sisa);
  o["persen"] = angka_json(pagu > 0 ? total / pagu * 100 : 0.0);
  o["status"] = status;
  o["kurangi_sebelum_ppn"] = angka_json(sisa < 0 ? -sisa / pembagi : 0.0);
  return o;
}

// The new ceiling from a `nilai` argument: null clears it; a refused value
// is a failure. A number too large to be finite is refused like any other
// value that is not a ceiling, so that clearing stays an explicit act.
Hasil<json> nilai_pagu_baru(const json& nilai) {
  if (nilai.is_null()) return json(nullptr);
  if (nilai.is_string() && potong_spasi(nilai.get_ref<const std::string&>()).empty()) return json(nullptr);
  auto angka = nilai_angka(nilai);
  if (!angka || !std::isfinite(*angka) || !(*angka > 0)) return gagal(std::string(PESAN_PAGU_TIDAK_SAH));
  return json(*angka);
}

HasilOperasi pagu_atur(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto rekaman = baca_pagu(koneksi);
  if (!rekaman) return rekaman;
  // This system never stores a record that is no object; such a record
  // (a file from elsewhere) starts over from the default one.
  if (!rekaman->is_object()) rekaman = pagu_bawaan();
  if (args.is_object() && args.contains("nilai")) {
    auto nilai = nilai_pagu_baru(args["nilai"]);
    if (!nilai) return nilai.galat();
    (*rekaman)["nilai"] = std::move(*nilai);
  }
  for (const char* k : {"sumber", "keterangan"})
    if (auto t = ambil_teks(args, k)) (*rekaman)[k] = potong_spasi(*t);
  if (auto g = simpan_meta(koneksi, KUNCI_META_PAGU, *rekaman)) return galat_db(*g);
  if (auto g = tandai_diubah(koneksi, *proyek_id)) return galat_db(*g);
  return pagu_posisi(koneksi, *proyek_id);
}

HasilOperasi pagu_posisi_op(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  return pagu_posisi(koneksi, *proyek_id);
}

DAFTARKAN_OPERASI("pagu.atur", pagu_atur);
DAFTARKAN_OPERASI("pagu.posisi", pagu_posisi_op);

}  // namespace

HasilOperasi baca_pagu(const Db& koneksi) {
  Kueri q(koneksi, "SELECT v FROM meta WHERE k = 'pagu'");
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return pagu_bawaan();
  }
  if (auto g = periksa_kolom(q, {JenisKolom::teks})) return *g;
  // A file from outside: its text is capped in size and depth like every stored document.
  auto v = urai_json_lama(q.teks(0));
  if (!v) return pagu_bawaan();
  return std::move(*v);
}

HasilOperasi pagu_posisi(const Db& koneksi, std::string_view proyek_id, const json* rab) {
  auto rekaman = baca_pagu(koneksi);
  if (!rekaman) return rekaman;
  if (rab) return posisi(*rekaman, *rab);
  auto dihitung = hitung_rab(koneksi, proyek_id);
  if (!dihitung) return dihitung;
  return posisi(*rekaman, *dihitung);
}

}  // namespace inti
