/*
 * Gathers what the report and the printed document show into one JSON bundle. susun_bundel builds
 * the common part by calling the other subsystems one after another; kumpulkan_laporan returns
 * that part, while cetak_data adds settings, titles, pictures, the revision comparison and the
 * attachments of the sector. Both open a BacaanSekali scope before the first heavy step so that
 * the steps share their reads, and both finish with dengan_rab, which puts the estimate in last. A
 * failing step ends the whole collection, with one marked exception in cetak_data.
 */
#include "cetak/data.h"

#include <algorithm>
#include <string>
#include <vector>

#include "berkas/proyek_op.h"
#include "bm/bahanlokasi.h"
#include "bm/jalan.h"
#include "bm/penampang_op.h"
#include "bm/produktivitas.h"
#include "cetak/atur.h"
#include "dasar/sekali.h"
#include "dokumen/rks.h"
#include "dokumen/smkk.h"
#include "harga/sumber.h"
#include "laporan/perusahaan.h"
#include "rab/rincian.h"
#include "rab/volume.h"
#include "revisi/koreksi.h"
#include "revisi/pagu.h"
#include "revisi/revisi.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

// Some subsystems the document prints are still being built: until their
// operation is registered, the document treats the project as having none of
// that data. Once registered, its failure fails the print data like any other.
HasilOperasi jalankan_bila_ada(const Db& db, std::string_view nama, const json& args) {
  if (!operasi_terdaftar(nama)) return json(nullptr);
  return jalankan_operasi(db, nama, args);
}

// A member moved out of an answer read only for it (null when absent): the
// estimate of a large project is not copied into the bundle a second time.
json ambil_keluar(json& v, const char* kunci) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(kunci);
  // The member stays behind in v in a moved-from state, so the caller must not read that key from
  // the answer again.
  return it == v.end() ? json(nullptr) : std::move(*it);
}

// Ascending by nomor: pilih_banding_revisi relies on the last two ids being the newest revisions.
Hasil<std::vector<std::string>> id_revisi(const Db& db, std::string_view proyek_id) {
  Kueri q(db, "SELECT id FROM revisi WHERE proyek_id = ?1 ORDER BY nomor");
  q.ikat(1, proyek_id);
  std::vector<std::string> ids;
  while (q.baris()) ids.push_back(q.teks(0));
  // The loop also ends when a read fails; without this test a partial list would pass for the
  // complete one.
  if (!q.ok()) return galat_db(q.galat());
  return ids;
}

Hasil<std::vector<std::string>> id_penampang(const Db& db, std::string_view proyek_id) {
  Kueri q(db, "SELECT id FROM penampang WHERE proyek_id = ?1 ORDER BY urut");
  q.ikat(1, proyek_id);
  std::vector<std::string> ids;
  while (q.baris()) ids.push_back(q.teks(0));
  if (!q.ok()) return galat_db(q.galat());
  return ids;
}

HasilOperasi susun_cetak_penampang(const Db& db, std::string_view proyek_id) {
  auto ids = id_penampang(db, proyek_id);
  if (!ids) return ids.galat();
  return bm::susun_cetak_penampang(db, *ids);
}

// Returns a count, not a yes or no. Only the exact code matches, so an item coded '1.2.1' is not
// counted. count(*) yields a row even for zero items, so a missing row can only mean a failure.
Hasil<int64_t> ada_mata_bayar_mobilisasi(const Db& db, std::string_view proyek_id) {
  Kueri q(db, "SELECT count(*) FROM item WHERE proyek_id = ?1 AND ahsp_kode = '1.2'");
  q.ikat(1, proyek_id);
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0);
}

Hasil<std::string> baca_sektor_proyek(const Db& db, std::string_view proyek_id) {
  Kueri q(db, "SELECT sektor FROM proyek WHERE id = ?1");
  q.ikat(1, proyek_id);
  if (q.baris()) return q.teks(0);
  if (!q.ok()) return galat_db(q.galat());
  return gagal("Proyek tidak ditemukan.");
}

// Keeps the machines whose price source is exactly this text. The wording must stay equal to what
// sewa.daftar reports; if it drifts, the attachment becomes empty without an error.
json kumpulkan_harga_sewa(const json& alat) {
  json hasil = json::array();
  if (!alat.is_array()) return hasil;
  for (const json& v : alat)
    if (ambil_nilai(v, "sumber") == json("Analisa biaya sewa alat")) hasil.push_back(v);
  return hasil;
}

// The road-works attachments of a "bm" project.
HasilKosong isi_lampiran_bm(const Db& db, std::string_view id, json& data) {
  const json arg{{"proyek_id", id}};
  auto n = ada_mata_bayar_mobilisasi(db, id);
  if (!n) return n.galat();
  auto simpanan = baca_meta(db, "alat.mobilisasi");
  if (!simpanan) return simpanan.galat();
  data["mobilisasi"] = nullptr;
  // The attachment needs both a stored "alat.mobilisasi" value and at least one matching item;
  // otherwise it stays null.
  if (*simpanan && *n > 0) {
    auto m = jalankan_bila_ada(db, "mobilisasi.baca", arg);
    if (!m) return m.galat();
    data["mobilisasi"] = std::move(*m);
  }
  auto sewa = jalankan_bila_ada(db, "sewa.daftar", arg);
  if (!sewa) return sewa.galat();
  data["sewa"] = kumpulkan_harga_sewa(ambil_nilai(*sewa, "alat"));
  auto bahan = bm::susun_cetak_bahanlokasi(db, id);
  if (!bahan) return bahan.galat();
  data["bahanlokasi"] = std::move(*bahan);
  auto produktivitas = bm::susun_cetak_produktivitas(db, id);
  if (!produktivitas) return produktivitas.galat();
  data["produktivitas"] = std::move(*produktivitas);
  auto jalan = bm::baca_data_jalan(db);
  if (!jalan) return jalan.galat();
  data["jalan"] = std::move(*jalan);
  return berhasil();
}

// The bundle before its estimate goes in: every step reads the one estimate
// the read scope shares, which the answer takes last (dengan_rab), moved out
// of the scope rather than copied beside it.
struct Bundel {
  json data;
  std::shared_ptr<const json> rab;
  std::string proyek_id;
};

json dengan_rab(const Db& db, Bundel b) {
  // Both callers do this in their return statement, while their BacaanSekali scope is still alive.
  // Once the estimate has been taken, no further step may count on reading it from the scope.
  b.data["rab"] = ambil_bersama(db, &SimpananBacaan::rab, b.proyek_id, std::move(b.rab));
  return std::move(b.data);
}

// `cetak` changes only how the schedule is requested. Pictures depend on args, not on this flag,
// which is why cetak_data sets "gambar" itself.
Hasil<Bundel> susun_bundel(const Db& db, const json& args, bool cetak) {
  auto id_h = wajib_teks(args, "proyek_id", "Proyek");
  if (!id_h) return id_h.galat();
  const std::string& id = *id_h;
  const json arg{{"proyek_id", id}};
  auto buka = buka_proyek(db, id);
  if (!buka) return buka.galat();
  auto daftar = jalankan_operasi(db, "analisa.daftar", arg);
  if (!daftar) return daftar.galat();
  json analisa = json::array();
  if (daftar->is_array())
    for (const json& baris : *daftar) {
      const json& dipakai = ambil_nilai(baris, "dipakai");
      // Details are fetched only for analyses in use: a count of 3 is fetched and carries its 3
      // along, while 0, a missing count or a fraction such as 2.5 is passed over.
      if (!dipakai.is_number_integer() || dipakai.get<int64_t>() <= 0) continue;
      auto rinci = jalankan_operasi(db, "ahsp.rinci", json{{"kode", ambil_nilai(baris, "kode")}, {"proyek_id", id}});
      if (!rinci) return rinci.galat();
      (*rinci)["dipakai"] = dipakai;
      analisa.push_back(std::move(*rinci));
    }
  auto pt = perusahaan_baca(db);
  if (!pt) return pt.galat();
  json data{{"perusahaan", std::move(*pt)},
            {"proyek", std::move(buka->proyek)},
            {"ikk_efektif", std::move(buka->ikk_efektif)},
            {"analisa", std::move(analisa)}};
  // Borrowed from buka->rab, which stays in place until the return below, after the last step that
  // takes this pointer. It is null when there is no estimate or it is no object.
  const json* rab = buka->rab && buka->rab->is_object() ? buka->rab.get() : nullptr;
  auto harga = jalankan_operasi(db, "harga.daftar", arg);
  if (!harga) return harga.galat();
  data["harga"] = ambil_keluar(*harga, "harga");
  auto rincian = daftar_rincian_proyek(db, id);
  if (!rincian) return rincian.galat();
  data["rincian"] = std::move(*rincian);
  auto kebutuhan = jalankan_operasi(db, "kebutuhan", arg);
  if (!kebutuhan) return kebutuhan.galat();
  data["kebutuhan"] = std::move(*kebutuhan);
  // The documents read the schedule and the clauses without the screens'
  // extras; the print sends the schedule's items on as written, item by item.
  const json arg_dokumen{{"proyek_id", id}, {"bentuk", "dokumen"}};
  json arg_jadwal = arg_dokumen;
  if (cetak) arg_jadwal["item_teks"] = true;
  auto jadwal = jalankan_operasi(db, "jadwal", arg_jadwal);
  if (!jadwal) return jadwal.galat();
  data["jadwal"] = std::move(*jadwal);
  auto smkk = data_cetak_smkk(db, id);
  if (!smkk) return smkk.galat();
  data["smkk"] = std::move(*smkk);
  auto volume = susun_backup_volume_proyek(db, id);
  if (!volume) return volume.galat();
  data["volume"] = std::move(*volume);
  // Only the JSON value true asks for pictures; 1 or "true" leaves them out.
  auto sumber = data_sumber_semua(db, id, ambil_nilai(args, "gambar") == json(true));
  if (!sumber) return sumber.galat();
  data["sumber"] = std::move(*sumber);
  auto tenaga = jalankan_operasi(db, "tenaga.mingguan", arg);
  if (!tenaga) return tenaga.galat();
  data["tenaga"] = std::move(*tenaga);
  auto revisi = status_revisi_terakhir(db, id, rab);
  if (!revisi) return revisi.galat();
  data["revisi"] = std::move(*revisi);
  auto pagu = pagu_posisi(db, id, rab);
  if (!pagu) return pagu.galat();
  data["pagu"] = std::move(*pagu);
  auto koreksi = koreksi_daftar(db, arg);
  if (!koreksi) return koreksi.galat();
  data["koreksi"] = ambil_keluar(*koreksi, "koreksi");
  auto rks = rks_daftar(db, arg_dokumen);
  if (!rks) return rks.galat();
  data["rks"] = std::move(*rks);
  auto tkdn = jalankan_bila_ada(db, "tkdn.daftar", arg);
  if (!tkdn) return tkdn.galat();
  data["tkdn"] = std::move(*tkdn);
  return Bundel{std::move(data), std::move(buka->rab), id};
}

}  // namespace

HasilOperasi kumpulkan_laporan(const Db& db, const json& args) {
  // The requirements and the schedule pass behind them are asked for by several steps.
  BacaanSekali sekali(db);
  auto bundel = susun_bundel(db, args, false);
  if (!bundel) return bundel.galat();
  return dengan_rab(db, std::move(*bundel));
}

// Picks the two sides of the revision comparison, each a revision id or "kini". A usable request
// is honoured; otherwise the newest meaningful pair is chosen. Null means there is nothing to
// compare, which is not an error.
HasilOperasi pilih_banding_revisi(const Db& db, std::string_view proyek_id, std::string_view dari,
                                  std::string_view ke) {
  auto ids = id_revisi(db, proyek_id);
  if (!ids) return ids.galat();
  const auto ada = [&](std::string_view r) { return std::find(ids->begin(), ids->end(), r) != ids->end(); };
  std::string a, b;
  bool diminta = false;
  if (!dari.empty()) {
    if (dari != "kini" && !ada(dari) && ids->empty()) return json(nullptr);
    const std::string_view sasaran = ke.empty() ? std::string_view("kini") : ke;
    // A request naming an unknown revision does not fail: it falls through to the automatic
    // choice, so a stored setting that has gone stale cannot block printing.
    if ((dari == "kini" || ada(dari)) && cocok_rujukan_kini(*ids, sasaran)) {
      a = dari;
      b = sasaran;
      diminta = true;
    }
  }
  if (!diminta) {
    const std::size_t n = ids->size();
    if (n == 0) return json(nullptr);
    bool sama = false;
    // With revisions R1, R2 and R3, the pair is R3 against "kini", unless the status reports
    // "sama" as true; then it is R2 against R3. A single revision has no predecessor, so the
    // status is not asked for and R1 is set against "kini".
    if (n >= 2) {
      auto status = status_revisi_terakhir(db, proyek_id);
      if (!status) return status.galat();
      sama = ambil_nilai(*status, "sama") == json(true);
    }
    if (sama) {
      a = (*ids)[n - 2];
      b = (*ids)[n - 1];
    } else {
      a = (*ids)[n - 1];
      b = "kini";
    }
  }
  // Reached with equal sides when "kini" is requested without a second side, since that side
  // defaults to "kini" too.
  if (a == b) return json(nullptr);
  return banding_revisi(db, proyek_id, a, b, true, true);
}

HasilOperasi cetak_data(const Db& db, const json& args) {
  auto id_h = wajib_teks(args, "proyek_id", "Proyek");
  if (!id_h) return id_h.galat();
  const std::string& id = *id_h;
  const json arg{{"proyek_id", id}};
  // Purchasing, local content and price adjustment start from the bundle's requirements.
  BacaanSekali sekali(db);
  auto atur = baca_atur_cetak(db, id);
  if (!atur) return atur.galat();
  // The comparison first: what it builds on the way to its few changed rows
  // is freed before the bundle is assembled, not held on top of it.
  auto banding = pilih_banding_revisi(db, id, ambil_teks(*atur, "banding_dari").value_or(""),
                                      ambil_teks(*atur, "banding_ke").value_or(""));
  if (!banding) return banding.galat();
  json salinan = args;
  // Overrides whatever the caller sent: the print data always asks for the pictures.
  salinan["gambar"] = true;
  auto bundel = susun_bundel(db, salinan, true);
  if (!bundel) return bundel.galat();
  json& d = bundel->data;
  // Has to read "jenis" before the next line moves the settings away.
  d["judul"] = judul_dokumen_json(ambil_teks(*atur, "jenis").value_or(""));
  d["atur"] = std::move(*atur);
  // Each pair is the bundle key and the meta key that cetak_gambar writes; the slot "instansi"
  // arrives as "logo_instansi". A picture that was never stored becomes null.
  for (auto [kunci, meta] : {std::pair{"foto", "cetak.foto"}, {"logo", "cetak.logo"}, {"logo_instansi", "cetak.instansi"}}) {
    auto v = baca_meta(db, meta);
    if (!v) return v.galat();
    d[kunci] = *v ? json(**v) : json(nullptr);
  }
  auto belanja = jalankan_bila_ada(db, "belanja", args);
  if (!belanja) return belanja.galat();
  d["belanja"] = std::move(*belanja);
  auto sektor = baca_sektor_proyek(db, id);
  if (!sektor) return sektor.galat();
  d["dokumen_semua"] = daftar_dokumen_sektor(*sektor);
  // The only step allowed to fail: an estimate without priced analysed work has no coefficients.
  auto penyesuaian = jalankan_bila_ada(db, "penyesuaian.koefisien", arg);
  d["penyesuaian"] = penyesuaian ? std::move(*penyesuaian) : json(nullptr);
  // Set first so that the key exists for every sector; the two sectors tested below are those the
  // catalogue allows for "mutu".
  d["mutu"] = nullptr;
  if (*sektor == "bm" || *sektor == "sda") {
    auto mutu = jalankan_bila_ada(db, "mutu.daftar", arg);
    if (!mutu) return mutu.galat();
    d["mutu"] = std::move(*mutu);
  }
  // Adds mobilisasi, sewa, bahanlokasi, produktivitas and jalan. For other sectors these keys are
  // absent rather than null, so a reader must allow for both.
  if (*sektor == "bm")
    if (auto h = isi_lampiran_bm(db, id, d); !h) return h.galat();
  auto penampang = susun_cetak_penampang(db, id);
  if (!penampang) return penampang.galat();
  d["penampang"] = std::move(*penampang);
  d["banding"] = std::move(*banding);
  return dengan_rab(db, std::move(*bundel));
}

namespace {
DAFTARKAN_OPERASI("laporan", kumpulkan_laporan);
DAFTARKAN_OPERASI("cetak.data", cetak_data);
}  // namespace

}  // namespace inti
