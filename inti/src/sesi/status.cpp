/*
 * Builds the object the screens redraw their frame from. The session's own facts go into a
 * skeleton whose project-derived keys are null; the full answer then fills those keys from the
 * project database. One detailed estimate is computed first and feeds the pagu, revision and total
 * figures, so they agree within an answer. The skeleton is made only after every query has
 * succeeded, so a failure returns its error and not a half-filled object.
 */
#include "sesi/status.h"

#include <cmath>

#include "berkas/proyek_op.h"
#include "jadwal/jadwal_op.h"
#include "pustaka/pustaka_pengguna.h"
#include "sesi/operasi.h"
#include "rab/rab.h"
#include "revisi/pagu.h"
#include "revisi/revisi.h"

namespace inti {

namespace {

struct AsalTerlapor {
  std::string asal;
  json berkas;
  json jalur;
  json versi_app = nullptr;
  json total_tercatat = nullptr;
  json peringatan = json::array();
};

// Gives all origins the same keys, so a reader need not know which kind it has. The last branch
// takes whatever is neither new nor version 3: an alternative added to `AsalBerkas` without a
// branch here would make `std::get` throw.
AsalTerlapor laporkan_asal(const AsalBerkas& asal) {
  AsalTerlapor a;
  if (std::holds_alternative<AsalBaru>(asal)) {
    a.asal = "baru";
    a.berkas = "Proyek baru";
    a.jalur = nullptr;
  } else if (auto* v3 = std::get_if<AsalVersi3>(&asal)) {
    a.asal = "versi3";
    a.berkas = nama_berkas(v3->jalur);
    a.jalur = v3->jalur;
  } else {
    const auto& v2 = std::get<AsalVersi2>(asal);
    a.asal = "versi2";
    a.berkas = nama_berkas(v2.jalur);
    a.jalur = v2.jalur;
    a.versi_app = v2.versi_app;
    // JSON has no NaN or infinity, so such a recorded total stays null.
    if (v2.total_tercatat && std::isfinite(*v2.total_tercatat)) a.total_tercatat = *v2.total_tercatat;
    a.peringatan = v2.peringatan;
  }
  return a;
}

// Guards `back()`, which is undefined on an empty vector; an empty history gives null.
json label_terakhir(const std::vector<EntriRiwayat>& daftar) {
  return daftar.empty() ? json(nullptr) : json(daftar.back().label);
}

}  // namespace

// Dereferences `sesi.proyek` unchecked: a project must be open.
json status_sesi(const Sesi& sesi) {
  const ProyekTerbuka& p = *sesi.proyek;
  AsalTerlapor asal = laporkan_asal(p.asal);
  json nilai_cacat = json::array();
  for (const auto& c : p.nilai_cacat) nilai_cacat.push_back(c.pesan);
  return json{{"asal", asal.asal},
              {"belum_berharga", nullptr},
              {"berkas", asal.berkas},
              {"bisa_ulang", !sesi.ulangan.empty()},
              {"bisa_urung", !sesi.urungan.empty()},
              {"ikk_efektif", nullptr},
              {"jadwal_lewat", nullptr},
              {"jalur", asal.jalur},
              {"jumlah_item", nullptr},
              {"koreksi_terbuka", nullptr},
              {"kotor", sesi.kotor},
              {"nilai_cacat", std::move(nilai_cacat)},
              {"pagu", nullptr},
              {"peringatan", asal.peringatan},
              {"proyek", nullptr},
              {"proyek_id", p.proyek_id},
              {"pustaka_terputus", pustaka_terputus(sesi)},
              {"revisi", nullptr},
              {"sub", nullptr},
              {"total", nullptr},
              {"total_tercatat", asal.total_tercatat},
              {"ulang_label", label_terakhir(sesi.ulangan)},
              {"urung_label", label_terakhir(sesi.urungan)},
              {"versi_app", asal.versi_app}};
}

HasilOperasi berkas_status(const Sesi& sesi) {
  // No open project is a normal state, answered with null and not with an error.
  if (!sesi.proyek) return json(nullptr);
  const ProyekTerbuka& p = *sesi.proyek;

  // Asked after every change: the estimate's records serve it, the
  // document is built only when a screen asks for it.
  auto buka = buka_proyek(p.koneksi, p.proyek_id, false);
  if (!buka) return buka.galat();
  auto rinci = hitung_rab_rinci_bersama(p.koneksi, p.proyek_id);
  if (!rinci) return rinci.galat();
  const json rab = ringkasan_rab(**rinci);

  auto pagu = pagu_posisi(p.koneksi, p.proyek_id, &rab);
  if (!pagu) return pagu;
  auto revisi = status_revisi_rinci(p.koneksi, p.proyek_id, **rinci);
  if (!revisi) return revisi;
  Kueri q(p.koneksi, "SELECT count(*) FROM koreksi WHERE proyek_id = ?1 AND status = 'terbuka'");
  q.ikat(1, p.proyek_id);
  // `count(*)` yields a row even when nothing matches, so a missing row can only mean that the
  // query failed.
  if (!q.baris()) return galat_db(q.galat());
  const int64_t koreksi_terbuka = q.bulat(0);
  auto lewat = jadwal_lewat_kontrak(p.koneksi, p.proyek_id);
  if (!lewat) return lewat.galat();

  // From here on nothing can return an error; each assignment replaces a null placeholder.
  json status = status_sesi(sesi);
  status["belum_berharga"] = ambil_nilai(rab, "belum_berharga");
  status["ikk_efektif"] = buka->ikk_efektif;
  status["jadwal_lewat"] = std::move(*lewat);
  status["jumlah_item"] = ambil_nilai(rab, "jumlah_item");
  status["koreksi_terbuka"] = koreksi_terbuka;
  status["pagu"] = std::move(*pagu);
  status["proyek"] = std::move(buka->proyek);
  status["revisi"] = std::move(*revisi);
  status["sub"] = ambil_nilai(rab, "sub");
  status["total"] = ambil_nilai(rab, "total");
  return status;
}

}  // namespace inti
