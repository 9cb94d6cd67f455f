/*
 * Tells by which rounding rule a stored snapshot was computed, recomputes the current estimate by
 * the earlier rule, and words the notice about how the rounded total moved. The recomputation adds
 * up each analysis's lines, turns the sum into a unit price, multiplies by the item volumes and
 * rounds the total; callers share the kept result. The notice starts from the newest revision,
 * ends early when that revision was already told of or follows today's rule, and records the
 * revision's id before it answers.
 */
#include "revisi/aturan.h"

#include <cmath>

#include "berkas/proyek_op.h"
#include "dasar/sekali.h"
#include "rab/rab.h"
#include "revisi/bersama.h"
#include "revisi/revisi.h"

namespace inti {

namespace {

// The step of the rounded total: 1,234,567 becomes 1,235,000.
constexpr double BULAT_TOTAL = 1000;
// Where the project records the revision whose rule it was told about.
constexpr std::string_view KUNCI_META_DIBERITAHU = "revisi.aturan_diberitahu";

// Anything that is no finite number answers false, so a missing or null amount does not mark a
// snapshot as made under the earlier rule.
bool pecahan_rupiah(const json& v) { return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() != std::round(v.get<double>()); }

// Unit price under the earlier rule: (oh/100 + 1) × D with D the plain sum of
// coefficient × price, rounded only to the step rhs.
double hs_aturan_lama(double dasar, double oh, double rhs) {
  // With dasar 1010, oh 10 and rhs 100 this gives 1111, then round(11.11) × 100 = 1100. A step of
  // 0 or less leaves the price unrounded and keeps the division away from zero.
  double hs = (oh / 100 + 1) * dasar;
  if (rhs > 0) hs = std::round(hs / rhs) * rhs;
  return hs;
}

// D per analysis as the earlier rule added it: unrounded lines, in the order
// of the analysis's lines.
Hasil<std::unordered_map<std::string, double>> dasar_aturan_lama(const Db& koneksi, std::string_view proyek_id) {
  std::unordered_map<std::string, double> harga;
  Kueri qh(koneksi, "SELECT kode, harga FROM harga WHERE proyek_id = ?1");
  qh.ikat(1, proyek_id);
  while (qh.baris()) harga[qh.teks(0)] = qh.angka(1);
  // The loop ends the same way after the last row and after a failure; only this check keeps a
  // partly read price list from being used.
  if (!qh.ok()) return galat_db(qh.galat());
  std::unordered_map<std::string, double> dasar;
  Kueri qk(koneksi, "SELECT ahsp_kode, kode, koef FROM ahsp_komp WHERE proyek_id = ?1 ORDER BY ahsp_kode, urut");
  qk.ikat(1, proyek_id);
  while (qk.baris()) {
    auto it = harga.find(qk.teks(1));
    // A line whose code has no price adds 0 and the other lines still count: 0.5 × 20,000 plus 2 ×
    // an unpriced code gives 10,000.
    dasar[qk.teks(0)] += qk.angka(2) * (it == harga.end() ? 0.0 : it->second);
  }
  if (!qk.ok()) return galat_db(qk.galat());
  return dasar;
}

Hasil<RabAturanLama> susun_rab_aturan_lama(const Db& koneksi, std::string_view proyek_id) {
  auto kepala = muat_proyek(koneksi, proyek_id);
  if (!kepala) return kepala.galat();
  auto dasar = dasar_aturan_lama(koneksi, proyek_id);
  if (!dasar) return dasar.galat();
  auto bagian = baca_bagian_rab(koneksi, proyek_id, false);
  if (!bagian) return bagian.galat();
  RabAturanLama r;
  double sub = 0;
  for (const BagianRab& b : *bagian)
    for (const BarisItemRab& i : b.item) {
      // Stays 0 for an item with neither a manual price nor an analysis. A manual price goes in as
      // it is, without the oh addition or the rhs step.
      double hs = 0;
      if (i.hs_manual) {
        hs = *i.hs_manual;
      } else if (i.ahsp_kode) {
        auto it = dasar->find(*i.ahsp_kode);
        hs = hs_aturan_lama(it == dasar->end() ? 0.0 : it->second, kepala->oh, kepala->rhs);
      }
      r.hs[i.id] = hs;
      sub += i.volume * hs;
    }
  // ppn is a percentage and the VAT stays unrounded here: a sub of 1,000,000 at 11 gives
  // 1,110,000. Only the next line rounds.
  const double total = sub + sub * kepala->ppn / 100;
  r.dibulatkan = std::round(total / BULAT_TOTAL) * BULAT_TOTAL;
  return r;
}

std::string rupiah(double x) { return "Rp " + format_jumlah(x); }

}  // namespace

AturanHitung aturan_cuplikan(const json& cuplikan) {
  // One fraction in the VAT or in an item amount settles the answer; when all of them are whole,
  // missing or not numbers, it is `sekarang`.
  if (pecahan_rupiah(ambil_nilai(cuplikan, "ppn"))) return AturanHitung::tanpa_pembulatan;
  const json& item = ambil_nilai(cuplikan, "item");
  if (item.is_array())
    for (const json& i : item)
      if (pecahan_rupiah(ambil_nilai(i, "jumlah"))) return AturanHitung::tanpa_pembulatan;
  return AturanHitung::sekarang;
}

Hasil<std::shared_ptr<const RabAturanLama>> hitung_rab_aturan_lama(const Db& koneksi, std::string_view proyek_id) {
  static SimpananVersi<RabAturanLama> simpanan;
  // The names list the tables whose changes discard the kept result. A table newly read by
  // susun_rab_aturan_lama has to be added, or a change in it would still be answered with the old
  // figures.
  return sekali_selama_versi(koneksi, simpanan, proyek_id, {"proyek", "harga", "ahsp_komp", "item", "bagian"},
                             [&] { return susun_rab_aturan_lama(koneksi, proyek_id); });
}

Hasil<std::optional<std::string>> beritahu_aturan_hitung(const Db& koneksi, std::string_view proyek_id) {
  using Tidak = std::optional<std::string>;
  auto terakhir = revisi_terakhir(koneksi, proyek_id);
  if (!terakhir) return terakhir.galat();
  if (!*terakhir) return Tidak();
  const RevisiTerakhir& rev = **terakhir;
  auto diberitahu = baca_meta_objek(koneksi, KUNCI_META_DIBERITAHU);
  if (!diberitahu) return diberitahu.galat();
  // Compared by revision id, so a later revision made under the earlier rule gets a notice of its
  // own.
  if (ambil_nilai(*diberitahu, "revisi") == json(rev.id)) return Tidak();
  // A revision whose data is no snapshot has no rule to tell of; its own
  // message comes with the revisions.
  auto dimuat = muat_revisi(koneksi, proyek_id, rev.id);
  if (!dimuat || aturan_cuplikan(dimuat->data) == AturanHitung::sekarang) return Tidak();

  auto lama = hitung_rab_aturan_lama(koneksi, proyek_id);
  if (!lama) return lama.galat();
  auto kini = hitung_rab_rinci_bersama(koneksi, proyek_id);
  if (!kini) return kini.galat();
  // Both totals come from the project's present data, not from the snapshot, so edits made since
  // the revision do not show up as an effect of the rule.
  const double dulu = (*lama)->dibulatkan, sekarang = (*kini)->dibulatkan;
  const double selisih = sekarang - dulu;
  std::string gerak = selisih == 0    ? "tidak berubah (" + rupiah(sekarang) + ")"
                      : selisih > 0 ? "naik " + rupiah(selisih) + ", dari " + rupiah(dulu) + " menjadi " + rupiah(sekarang)
                                    : "turun " + rupiah(-selisih) + ", dari " + rupiah(dulu) + " menjadi " + rupiah(sekarang);
  const std::string label = label_revisi(rev.nomor);
  // Recorded before the text is returned: if the write fails the caller gets the error, not a
  // notice that would come back at the next opening.
  if (auto g = simpan_meta(koneksi, KUNCI_META_DIBERITAHU, json{{"revisi", rev.id}})) return galat_db(*g);
  return Tidak(label + " proyek ini dibuat dengan aturan hitung lama. Total RAB kini dihitung dengan aturan yang "
               "berlaku sekarang: jumlah tiap pekerjaan dan PPN dibulatkan ke rupiah, tiap baris analisa ke sen, dan "
               "koefisien dipakai sampai enam desimal. Karena itu total yang dibulatkan " +
               gerak + ", walaupun isian RAB tidak diubah. " + label +
               " tetap dibandingkan menurut aturannya sendiri, sehingga pekerjaan yang volume, analisa dan harganya "
               "sama tidak dihitung berubah.");
}

}  // namespace inti
