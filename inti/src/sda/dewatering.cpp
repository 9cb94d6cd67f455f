#include "sda/dewatering.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "jadwal/jadwal_op.h"
#include "jadwal/kalender.h"
#include "jadwal/kategori.h"
#include "jadwal/rinci.h"
#include "rab/volume.h"
#include "sesi/operasi.h"

namespace inti::sda {

namespace {

constexpr double TOLERANSI_HARI = 1e-6;

constexpr std::array<std::string_view, 10> KATEGORI_BASAH_SDA{
    "sda.galian", "sda.lk",      "sda.pasangan", "sda.besi",  "sda.bekisting",
    "sda.beton",  "sda.bongkar_bek", "sda.plester", "sda.pintu", "sda.urug_kembali"};

// The next pump item of the query, skipping the other items; none at the end.
std::optional<json> baris_pompa_sda(Kueri& q) {
  while (q.baris()) {
    if (q.null(0) || q.null(1) || q.null(2) || q.null(4)) continue;
    std::string kode = q.teks(4);
    if (kategori_sda(kode).value_or("") != "sda.pompa") continue;
    return json{{"id", q.teks(0)},
                {"kode", std::move(kode)},
                {"satuan", q.teks(2)},
                {"uraian", q.teks(1)},
                {"volume", angka_json(q.angka(3))}};
  }
  return std::nullopt;
}

HasilOperasi daftar_pompa(const Db& db, std::string_view pid) {
  Kueri q(db,
          "SELECT id, uraian, satuan, volume, coalesce(ahsp_kode, '') FROM item "
          "WHERE proyek_id = ?1 AND ahsp_kode IS NOT NULL ORDER BY bagian_id, urut");
  q.ikat(1, pid);
  json pompa = json::array();
  while (auto b = baris_pompa_sda(q)) pompa.push_back(std::move(*b));
  if (!q.ok()) return galat_db(q.galat());
  return pompa;
}

// {"mulai", "selesai", "pekerjaan"} of the wet tasks, or null without any.
json rentang_basah(const std::vector<TugasJadwal>& tugas) {
  std::optional<double> mulai, selesai;
  int64_t n = 0;
  for (const auto& t : tugas) {
    if (!jenis_pekerjaan_basah(t)) continue;
    mulai = mulai ? std::min(*mulai, t.es) : t.es;
    selesai = selesai ? std::max(*selesai, t.ef) : t.ef;
    ++n;
  }
  if (n == 0) return nullptr;
  return json{{"mulai", angka_json(*mulai)}, {"pekerjaan", n}, {"selesai", angka_json(*selesai)}};
}

// The pump span follows the schedule as it stands. A schedule never fitted to
// the contract (a template's runs for years with one crew per task) would
// price pumping that never happens, so the answer says so.
Hasil<json> peringatan_rentang(const Db& db, std::string_view pid, const DaftarTugas& jadwal) {
  auto kal = muat_kalender(db);
  if (!kal) return kal.galat();
  const KalenderKerja* k = *kal ? &**kal : nullptr;
  auto kontrak = hari_target_kontrak(db, pid, k, jadwal.hari_kerja);
  if (!kontrak) return kontrak.galat();
  const double akhir = hari_proyek(jadwal.tugas);
  const std::string minggu_jadwal = format_angka(std::ceil(minggu_dari_hari(k, akhir, jadwal.hari_kerja)));
  if (!*kontrak)
    return json("Waktu pelaksanaan belum diisi, jadi jadwal apa adanya (" + minggu_jadwal +
                " minggu) yang dipakai. Isi waktu pelaksanaan di Data proyek dan sesuaikan jadwal dulu.");
  if (akhir > (*kontrak)->hari_kerja + TOLERANSI_HARI)
    return json("Jadwal " + minggu_jadwal + " minggu melebihi waktu pelaksanaan " +
                format_angka(static_cast<double>((*kontrak)->minggu)) +
                " minggu: sesuaikan jadwal dulu (Jadwal & kurva S), lalu hitung ulang.");
  return json(nullptr);
}

// The pump item runs alongside the wet works it serves ("ikut": from the
// first one's start to the last one's end) instead of taking a duration from
// its pumping hours, which would lengthen the very schedule the hours came
// from, and more on every recomputation.
HasilKosong jadwal_ikut_basah(const Db& db, std::string_view pid, const std::string& id_pompa,
                              const std::vector<TugasJadwal>& tugas) {
  json pend = json::array();
  for (const auto& t : tugas)
    if (jenis_pekerjaan_basah(t) && t.id != id_pompa) pend.push_back({{"id", t.id}, {"j", "SS"}, {"lag", 0}});
  auto lama = baca_jadwal_rinci(db);
  if (!lama) return lama.galat();
  json rinci = *lama && (*lama)->is_object() ? **lama : json::object();
  if (!rinci.contains("item") || !rinci["item"].is_object()) rinci["item"] = json::object();
  json& e = rinci["item"][id_pompa];
  if (!e.is_object()) e = json::object();
  e["cara"] = "ikut";
  e["pend"] = std::move(pend);
  e.erase("mulai_min");
  if (auto h = simpan_jadwal_rinci(db, rinci); !h) return h.galat();
  if (auto h = terapkan_jadwal(db, pid, rinci); !h) return h.galat();
  return berhasil();
}

HasilOperasi pakai_dewatering(const Db& db, const json& args, json& jawab, double hari, double pompa, double jam,
                              std::string_view pid, const std::vector<TugasJadwal>& tugas) {
  auto id = wajib_teks(args, "id", "Pekerjaan pompa");
  if (!id) return id.galat();
  if (!ada_pompa_terpilih(jawab["pompa"], *id)) return gagal("Pilih pekerjaan pengoperasian pompa di RAB.");
  if (jawab["rentang"].is_null()) return gagal("Belum ada pekerjaan basah (galian, pasangan, beton) di jadwal.");
  if (!(pompa > 0) || !(jam > 0)) return gagal("Isi jumlah pompa dan jam operasi per hari.");
  json baris = {{"jumlah", pompa},
                {"ket", KET_DEWATERING},
                {"l", jam},
                {"p", hari},
                {"uraian", "Rentang pekerjaan basah " + format_angka(hari) + " hari kerja × " + format_angka(jam) +
                               " jam/hari × " + format_angka(pompa) + " pompa"}};
  // Only this tool's row is replaced: the user's own rows on the item stay.
  auto tulis = volume_simpan_bertanda(db, {{"baris", json::array({std::move(baris)})}, {"id", *id}}, KET_DEWATERING);
  if (!tulis) return tulis;
  if (auto h = jadwal_ikut_basah(db, pid, *id, tugas); !h) return h.galat();
  jawab["volume"] = (*tulis)["volume"];
  return jawab;
}

}  // namespace

bool jenis_pekerjaan_basah(const TugasJadwal& t) {
  if (!t.kategori || t.cara == "sepanjang") return false;
  return std::find(KATEGORI_BASAH_SDA.begin(), KATEGORI_BASAH_SDA.end(), *t.kategori) != KATEGORI_BASAH_SDA.end();
}

bool ada_pompa_terpilih(const json& pompa, std::string_view id) {
  return std::any_of(pompa.begin(), pompa.end(), [&](const json& b) { return b["id"] == id; });
}

HasilOperasi sda_dewatering_hitung(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto jadwal = hitung_durasi(db, *pid);
  if (!jadwal) return jadwal.galat();
  json rentang = rentang_basah(jadwal->tugas);
  const double hari =
      rentang.is_null() ? 0.0 : std::max(0.0, rentang["selesai"].get<double>() - rentang["mulai"].get<double>());
  auto pompa = daftar_pompa(db, *pid);
  if (!pompa) return pompa;
  const double n_pompa = ambil_angka(args, "pompa").value_or(0);
  const double jam = ambil_angka(args, "jam").value_or(0);
  json peringatan = nullptr;
  if (!rentang.is_null()) {
    auto p = peringatan_rentang(db, *pid, *jadwal);
    if (!p) return p.galat();
    peringatan = std::move(*p);
  }
  json jawab{{"hari", angka_json(hari)},
             {"jam", angka_json((hari * n_pompa) * jam)},
             {"jam_per_hari", angka_json(jam)},
             {"jumlah_pompa", angka_json(n_pompa)},
             {"peringatan", std::move(peringatan)},
             {"pompa", std::move(*pompa)},
             {"rentang", std::move(rentang)}};
  if (ambil_bool(args, "pakai").value_or(false)) return pakai_dewatering(db, args, jawab, hari, n_pompa, jam, *pid, jadwal->tugas);
  return jawab;
}

namespace {

json dengan_pakai(const json& args, bool pakai) {
  json salinan = args.is_object() ? args : json::object();
  salinan["pakai"] = pakai;
  return salinan;
}

DAFTARKAN_OPERASI("sda.dewatering_hitung",
                  [](const Db& db, const json& args) { return sda_dewatering_hitung(db, dengan_pakai(args, false)); });
DAFTARKAN_OPERASI("sda.dewatering_pakai",
                  [](const Db& db, const json& args) { return sda_dewatering_hitung(db, dengan_pakai(args, true)); });

}  // namespace

}  // namespace inti::sda
