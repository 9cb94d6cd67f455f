// Computing the schedule: applying it to the items, fitting it into the
// contract weeks by adding crews, and re-applying it after calendar changes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "jadwal/jadwal_op.h"
#include "jadwal/pengaturan.h"
#include "jadwal/tenaga.h"
#include "sesi/operasi.h"

namespace inti {

namespace {
constexpr int PERCOBAAN_REGU_MAKS = 400;
// Room for one row of the weeks list: a 36-character id, two week numbers.
constexpr size_t PANJANG_BARIS_MINGGU = 56;
}  // namespace

namespace {

// The weeks of every task onto its item, and into `hasil` where given; the
// caller holds the transaction. One statement writes only the items whose
// weeks moved: a fit re-applies the schedule of thousands of items of which
// a few changed, and a write per item filled the statement journal.
HasilKosong tulis_minggu_item(const Db& db, const std::vector<TugasJadwal>& tugas, double hari_kerja,
                              const KalenderKerja* k, json* hasil) {
  // The list [[id, m, w], ...] goes to the statement as text written row by
  // row: a tree of it, built and freed at every fit, cost more than the update.
  std::string minggu = "[";
  minggu.reserve(tugas.size() * PANJANG_BARIS_MINGGU);
  for (const TugasJadwal& t : tugas) {
    const auto [m, w] = rentang_minggu(t.es, t.durasi, hari_kerja, k);
    if (minggu.size() > 1) minggu += ',';
    minggu += '[';
    minggu += json(t.id).dump(-1, ' ', false, json::error_handler_t::replace);
    for (int64_t x : {m, w}) {
      char angka[24];
      minggu += ',';
      minggu.append(angka, std::to_chars(angka, angka + sizeof angka, x).ptr);
    }
    minggu += ']';
    if (hasil) (*hasil)[t.id] = json{{"es", angka_json(t.es)}, {"d", angka_json(t.durasi)}, {"m", m}, {"w", w}};
  }
  minggu += ']';
  if (auto g = jalankan_sql(db,
                            "UPDATE item SET mulai = b.m, durasi = b.w FROM "
                            "(SELECT value ->> 0 AS id, value ->> 1 AS m, value ->> 2 AS w FROM json_each(?1)) AS b "
                            "WHERE item.id = b.id AND (item.mulai IS NOT b.m OR item.durasi IS NOT b.w)",
                            minggu))
    return galat_db(*g);
  return berhasil();
}

}  // namespace

namespace {

// The record the caller holds, lent to the computation it is passed to and
// never kept past it: the caller stores it as it stands, so the tasks are
// built from it instead of from a megabyte text written and parsed again.
std::shared_ptr<const json> pinjam(const json& rinci) {
  return std::shared_ptr<const json>(std::shared_ptr<const json>(), &rinci);
}

// `dibaca`: the record the tasks are built from when the caller holds it as
// it would be stored (pinjam), sparing the write and the parse of a megabyte
// record; read from the project when null. Without `simpan` the record is
// completed but left for the caller to store.
Hasil<JadwalTerapan> terapkan_jadwal_dari(const Db& db, std::string_view pid, json& rinci,
                                          std::shared_ptr<const json> dibaca, bool simpan = true) {
  auto daftar = dibaca ? hitung_durasi(db, pid, std::move(dibaca)) : hitung_durasi(db, pid);
  if (!daftar) return daftar.galat();
  auto kal = muat_kalender(db);
  if (!kal) return kal.galat();
  const KalenderKerja* k = *kal ? &**kal : nullptr;
  if (!rinci.is_object()) rinci = json::object();
  auto h = dalam_tx<JadwalTerapan>(db, [&]() -> Hasil<JadwalTerapan> {
    json hasil = json::object();
    if (auto t = tulis_minggu_item(db, daftar->tugas, daftar->hari_kerja, k, &hasil); !t) return t.galat();
    rinci["hasil"] = std::move(hasil);
    rinci["hk"] = angka_json(daftar->hari_kerja);
    if (!rinci.contains("item") || !rinci["item"].is_object()) rinci["item"] = json::object();
    if (simpan)
      if (auto s = simpan_jadwal_rinci(db, rinci); !s) return s.galat();
    return JadwalTerapan{std::move(daftar->tugas), daftar->hari_kerja};
  });
  return h;
}

}  // namespace

Hasil<JadwalTerapan> terapkan_jadwal(const Db& db, std::string_view pid, json& rinci) {
  return terapkan_jadwal_dari(db, pid, rinci, nullptr);
}

HasilKosong segarkan_jadwal(const Db& db, std::string_view pid) {
  auto dok = baca_jadwal_rinci(db);
  if (!dok) return dok.galat();
  if (!rinci_ada_hasil(*dok)) return berhasil();
  json rinci = **dok;
  if (auto h = terapkan_jadwal(db, pid, rinci); !h) return h.galat();
  return berhasil();
}

namespace {

bool benar(const json& args, const char* kunci) { return ambil_bool(args, kunci) == true; }

json& item_rinci(json& rinci) {
  if (!rinci.contains("item") || !rinci["item"].is_object()) rinci["item"] = json::object();
  return rinci["item"];
}

json daftar_kritis(const std::vector<TugasJadwal>& tugas) {
  json r = json::array();
  for (const TugasJadwal& t : tugas) {
    if (!t.kritis || t.cara == "sepanjang") continue;
    double orang = 0;
    for (const TenagaTugas& g : t.tenaga)
      if (g.inti) orang += g.per_regu;
    r.push_back(json{{"no", t.no}, {"uraian", t.uraian}, {"cara", t.cara}, {"regu", angka_json(t.regu)},
                     {"hari", angka_json(t.durasi)}, {"orang_per_regu", orang}});
  }
  return r;
}

// A task a fit may give one more crew: critical, its duration from labour
// and crews, longer than a day (the most crews aside).
bool calon_regu(bool kritis, bool dihitung, double durasi) { return kritis && dihitung && durasi > 1; }

struct HasilSesuai {
  int64_t regu_ditambah = 0;
  json tidak_muat = nullptr;
  JadwalTerapan terapan;  // the schedule as last applied
};

// The peak of persons per day of the weekly labour were the weeks of the
// trial written onto the items; the items are written once, after the last trial.
Hasil<double> puncak_dengan(BebanTenaga& beban, const std::vector<WaktuHasil>& waktu, double hari_kerja,
                            const KalenderKerja* k) {
  std::vector<std::pair<int64_t, int64_t>> minggu;
  minggu.reserve(waktu.size());
  for (const WaktuHasil& t : waktu) minggu.push_back(rentang_minggu(t.es, t.durasi, hari_kerja, k));
  return puncak_beban_tenaga(beban, minggu);
}

// The task a trial gives one more crew: the longest critical task computed
// from its crews that can still take one (the first in list order among
// equals). `ada_calon` says whether any such task exists before the most
// crews are counted.
struct PilihanRegu {
  std::optional<size_t> indeks;
  bool ada_calon = false;
};
PilihanRegu pilih_tugas_regu(const std::vector<WaktuHasil>& waktu, const std::vector<TugasJadwal>& tugas,
                             const std::vector<bool>& ditolak, double maks) {
  PilihanRegu p;
  for (size_t i = 0; i < waktu.size(); ++i) {
    const WaktuHasil& w = waktu[i];
    if (!calon_regu(w.kritis, w.dihitung, w.durasi) || ditolak[i]) continue;
    p.ada_calon = true;
    if (tugas[i].regu + 1 > maks + EPS_JADWAL) continue;
    if (!p.indeks || w.durasi > waktu[*p.indeks].durasi) p.indeks = i;
  }
  return p;
}

// The project is read once: each trial changes the crews of one task and
// re-runs only the pass, over compact arrays of the tasks already built. The
// settings and the applied schedule are stored once, after the last trial.
Hasil<HasilSesuai> sesuaikan_regu(const Db& db, const std::string& pid, json& rinci) {
  auto waktu = baca_waktu_minggu(db, pid);
  if (!waktu) return waktu.galat();
  if (!*waktu) return gagal("Isi waktu pelaksanaan (minggu) dulu.");
  auto batas = baca_batas_orang(db);
  if (!batas) return batas.galat();
  auto maks = baca_maks_regu(db);
  if (!maks) return maks.galat();
  auto regu_bawaan = baca_regu_bawaan(db);
  if (!regu_bawaan) return regu_bawaan.galat();
  auto kal = muat_kalender(db);
  if (!kal) return kal.galat();
  const KalenderKerja* k = *kal ? &**kal : nullptr;
  auto hk = baca_hari_kerja(db);
  if (!hk) return hk.galat();
  auto kontrak = hari_target_kontrak(db, pid, k, *hk);
  if (!kontrak) return kontrak.galat();
  if (!*kontrak) return gagal("Isi waktu pelaksanaan (minggu) dulu.");
  const double target = (*kontrak)->hari_kerja;
  // Stored once, after the last trial: the trials read the record held here.
  auto terapan = terapkan_jadwal_dari(db, pid, rinci, pinjam(rinci), false);
  if (!terapan) return terapan.galat();
  std::vector<TugasJadwal>& tugas = terapan->tugas;
  double hari = hari_proyek(tugas);
  // Nothing to fit: the network is not built.
  std::shared_ptr<UlangRegu> ulang;
  auto siapkan = [&]() -> HasilKosong {
    // Built from the record as just applied and stored, as every later
    // computation reads it; `dasar` is gone before the trials change it.
    auto dasar = muat_tugas(db, pid, pinjam(rinci));
    if (!dasar) return dasar.galat();
    // Crews change no link: the network is built once.
    auto j = siapkan_jaringan(tugas, dasar->tugas);
    if (!j) return j.galat();
    ulang = siapkan_ulang_regu(tugas, dasar->tugas, std::move(*j));
    hari = jalankan_ulang_regu(*ulang);
    return berhasil();
  };
  if (hari > target + EPS_JADWAL)
    if (auto h = siapkan(); !h) return h.galat();

  // The labour rows, read at the first trial that counts the peak.
  std::shared_ptr<BebanTenaga> beban;
  auto ganti = [&](size_t i, double regu) {
    tugas[i].regu = regu;
    ganti_regu(*ulang, i, tugas[i]);
    hari = jalankan_ulang_regu(*ulang);
  };

  HasilSesuai hasil;
  std::vector<bool> ditolak(tugas.size(), false);
  std::string sebab;
  int percobaan = 0;
  while (percobaan < PERCOBAAN_REGU_MAKS && hari > target + EPS_JADWAL) {
    const PilihanRegu pilih = pilih_tugas_regu(hasil_ulang_regu(*ulang), tugas, ditolak, *maks);
    ++percobaan;
    if (!pilih.indeks) {
      sebab = pilih.ada_calon ? "maks_regu" : std::find(ditolak.begin(), ditolak.end(), true) != ditolak.end()
                                                  ? "batas_orang"
                                                  : "isi";
      break;
    }
    const size_t i = *pilih.indeks;
    const std::string& id = tugas[i].id;
    const double regu = tugas[i].regu;
    json& item = item_rinci(rinci);
    std::optional<json> lama;
    if (item.contains(id)) lama = item[id];
    json& entri = item[id];
    if (!entri.is_object()) entri = json::object();
    entri["regu"] = regu + 1;
    ganti(i, regu_tugas(entri, *regu_bawaan));
    if (*batas) {
      if (!beban) {
        std::vector<std::string> ids;
        ids.reserve(tugas.size());
        for (const TugasJadwal& t : tugas) ids.push_back(t.id);
        auto b = baca_beban_tenaga(db, pid, ids);
        if (!b) return b.galat();
        beban = std::move(*b);
      }
      auto puncak = puncak_dengan(*beban, hasil_ulang_regu(*ulang), terapan->hari_kerja, k);
      if (!puncak) return puncak.galat();
      if (*puncak > **batas + EPS_JADWAL) {
        json& it = item_rinci(rinci);
        if (lama)
          it[id] = *lama;
        else
          it.erase(id);
        ganti(i, regu);
        ditolak[i] = true;
        continue;
      }
    }
    ++hasil.regu_ditambah;
  }
  // Still too long when the trials ran out: said as such, not as a fit.
  if (sebab.empty() && hari > target + EPS_JADWAL) sebab = "percobaan";
  if (percobaan > 0) {
    terapan = terapkan_jadwal_dari(db, pid, rinci, pinjam(rinci));
    if (!terapan) return terapan.galat();
  } else if (auto s = simpan_jadwal_rinci(db, rinci); !s) {
    return s.galat();
  }
  auto selesai = [&]() -> Hasil<HasilSesuai> {
    hasil.terapan = std::move(*terapan);
    return std::move(hasil);
  };
  if (sebab.empty()) return selesai();

  auto tenaga = hitung_tenaga_mingguan(db, pid);
  if (!tenaga) return tenaga.galat();
  hasil.tidak_muat = (*kontrak)->isi_json(
      json{{"sebab", sebab},
           {"batas_orang", *batas ? json(**batas) : json(nullptr)},
           {"maks_regu", *maks},
           {"percobaan", percobaan},
           {"lebih_hari", angka_json(hari_proyek(terapan->tugas) - target)},
           {"puncak_orang", tenaga->contains("puncak") ? (*tenaga)["puncak"] : json(nullptr)},
           {"kritis", daftar_kritis(terapan->tugas)}});
  return selesai();
}

// What a schedule longer than its contract tells the planner: by how much,
// and what "Sesuaikan" would do about it (raise crews of the critical tasks
// that can take one more, within the most crews and the site's limit). Null
// when there are no contract weeks or the schedule fits the contract.
Hasil<json> lewat_kontrak(const Db& db, std::string_view pid, const std::vector<TugasJadwal>& tugas, double hari,
                          double minggu, double hari_kerja, const KalenderKerja* k) {
  auto kontrak = hari_target_kontrak(db, pid, k, hari_kerja);
  if (!kontrak) return kontrak.galat();
  if (!*kontrak) return json(nullptr);
  const double target = (*kontrak)->hari_kerja;
  if (hari <= target + EPS_JADWAL) return json(nullptr);
  auto batas = baca_batas_orang(db);
  if (!batas) return batas.galat();
  auto maks = baca_maks_regu(db);
  if (!maks) return maks.galat();
  int64_t bisa = 0;
  for (const TugasJadwal& t : tugas)
    if (calon_regu(t.kritis, t.cara == "hitung", t.durasi) && t.regu + 1 <= *maks + EPS_JADWAL) ++bisa;
  return (*kontrak)->isi_json(json{{"minggu", angka_json(minggu)},
                                   {"minggu_kontrak", (*kontrak)->minggu},
                                   {"lebih_hari", angka_json(hari - target)},
                                   {"calon_regu", bisa},
                                   {"maks_regu", *maks},
                                   {"batas_orang", *batas ? json(**batas) : json(nullptr)}});
}

HasilOperasi jadwal_hitung(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  if (auto minggu = ambil_angka(args, "minggu")) {
    const int64_t w = bulatkan(*minggu);
    if (w < 1 || w > MINGGU_MAKS_ISIAN) return gagal("Waktu pelaksanaan 1–520 minggu.");
    if (auto g = jalankan_sql(db, "UPDATE proyek SET waktu_minggu = ?2 WHERE id = ?1", *pid, w)) return galat_db(*g);
  }
  auto dok = baca_jadwal_rinci(db);
  if (!dok) return dok.galat();
  json rinci = *dok ? std::move(**dok) : json{{"v", 1}, {"item", json::object()}};
  if (!rinci.is_object()) rinci = json::object();
  if (benar(args, "ulang")) rinci["item"] = json::object();
  if (!rinci.contains("hasil")) {
    json& item = item_rinci(rinci);
    Kueri q(db, "SELECT id FROM item WHERE proyek_id = ?1");
    q.ikat(1, *pid);
    while (q.baris())
      if (!item.contains(q.teks(0))) item[q.teks(0)] = json::object();
    if (!q.ok()) return galat_db(q.galat());
    if (auto g = jalankan_sql(db, "UPDATE item SET mulai = NULL, durasi = NULL WHERE proyek_id = ?1", *pid))
      return galat_db(*g);
  }
  // The record is stored once applied (a failure rolls the whole write back),
  // not before as well: at 10.000 items it is a megabyte to write.
  HasilSesuai sesuai;
  if (benar(args, "sesuaikan")) {
    auto h = sesuaikan_regu(db, *pid, rinci);
    if (!h) return h.galat();
    sesuai = std::move(*h);
  } else {
    auto terapan = terapkan_jadwal_dari(db, *pid, rinci, pinjam(rinci));
    if (!terapan) return terapan.galat();
    sesuai.terapan = std::move(*terapan);
  }
  const JadwalTerapan* terapan = &sesuai.terapan;
  const double hari = hari_proyek(terapan->tugas);
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  auto kal = muat_kalender(db);
  if (!kal) return kal.galat();
  const KalenderKerja* k = *kal ? &**kal : nullptr;
  const double minggu = minggu_dari_hari(k, hari, terapan->hari_kerja);
  auto lewat = lewat_kontrak(db, *pid, terapan->tugas, hari, minggu, terapan->hari_kerja, k);
  if (!lewat) return lewat.galat();
  return json{{"ok", true},
              {"hari", angka_json(hari)},
              {"lewat_kontrak", std::move(*lewat)},
              {"minggu", angka_json(minggu)},
              {"regu_ditambah", sesuai.regu_ditambah},
              {"tidak_muat", std::move(sesuai.tidak_muat)}};
}
DAFTARKAN_OPERASI("jadwal.hitung", jadwal_hitung);

HasilOperasi jadwal_tanggal(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  const std::string tanggal = potong_spasi(ambil_teks(args, "tanggal").value_or(""));
  if (!tanggal.empty() && !baca_tanggal(tanggal)) return gagal("Tanggal mulai tidak valid (format TTTT-BB-HH).");
  if (auto h = atur_meta(db, "jadwal.mulai", tanggal.empty() ? std::nullopt : std::optional(tanggal)); !h)
    return h.galat();
  if (auto h = segarkan_jadwal(db, *pid); !h) return h.galat();
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return jawab_ok();
}
DAFTARKAN_OPERASI("jadwal.tanggal", jadwal_tanggal);

}  // namespace

}  // namespace inti
