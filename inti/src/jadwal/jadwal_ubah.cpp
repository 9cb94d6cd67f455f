// Per-item schedule edits: an item's duration settings and links, and moving
// or stretching it by weeks.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <unordered_map>

#include "jadwal/jadwal_op.h"
#include "jadwal/pengaturan.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

// Both ends of each range are accepted. The week range serves two arguments of jadwal_durasi: the
// length in weeks and the start week.
constexpr double REGU_MIN = 0.5, REGU_MAKS = 50;
constexpr double UNIT_MIN = 1, UNIT_MAKS = 20;
constexpr double HARI_MIN = 0.5, HARI_MAKS = 3650;
constexpr double MINGGU_MIN = 1, MINGGU_MAKS = 520;

const char* const CARA_SAH[] = {"hitung", "isi", "sepanjang", "ikut"};

}  // namespace

std::unordered_map<std::string, std::string> indeks_nomor_item(const std::vector<TugasJadwal>& tugas) {
  std::unordered_map<std::string, std::string> r;
  // The keys are upper-case because urai_pendahulu upper-cases the typed text before it looks a
  // number up.
  for (const TugasJadwal& t : tugas) r[huruf_besar(t.no)] = t.id;
  return r;
}

// Pieces such as "II.3", "II.3 SS+2", "II.3-1", "II.3 FF", "II.3 SS 2h".
// A link typed again (the same item, relation and lag) is kept once: a
// pasted text of thousands of copies must not become thousands of links.
Hasil<std::vector<PendahuluTugas>> urai_pendahulu(std::string_view teks,
                                                  const std::unordered_map<std::string, std::string>& indeks) {
  std::vector<PendahuluTugas> hasil;
  std::set<std::tuple<std::string, std::string, double>> sudah;
  size_t p = 0;
  // After a trailing separator p equals the size; that last piece is empty and skipped, and q + 1
  // then ends the loop. An empty text goes the same way and gives an empty list, not an error.
  while (p <= teks.size()) {
    size_t q = teks.find_first_of(";,", p);
    if (q == std::string_view::npos) q = teks.size();
    const std::string potong = potong_spasi(teks.substr(p, q - p));
    p = q + 1;
    if (potong.empty()) continue;
    std::string s = huruf_besar(potong);
    // With case and spaces gone, "ii.3 ss + 2" and "II.3 SS+2" both become "II.3SS+2", so one set
    // of rules reads both.
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    std::string nomor, sisa;
    size_t letak = std::string::npos;
    // npos is the largest size_t, so a relation that is not found never wins the minimum, and the
    // earliest one present marks where the item number ends.
    for (const char* j : {"FS", "SS", "FF"}) letak = std::min(letak, s.find(j));
    if (letak != std::string::npos) {
      nomor = s.substr(0, letak);
      sisa = s.substr(letak);
    } else {
      const size_t tanda = s.find_first_of("+-");
      // Without a relation, a sign starts a lag only when a dot stands before it: "II.3-1" is item
      // II.3 with FS-1, while "A-1" is taken whole as an item number with FS.
      if (tanda != std::string::npos && tanda > 0 && s.substr(0, tanda).find('.') != std::string::npos) {
        nomor = s.substr(0, tanda);
        sisa = "FS" + s.substr(tanda);
      } else {
        nomor = s;
        sisa = "FS";
      }
    }
    PendahuluTugas t;
    t.j = sisa.substr(0, 2);
    // The rest after the two relation letters is the lag, less any trailing H or D: "SS2H" leaves
    // "2". With nothing left, the lag keeps its default.
    std::string jeda = sisa.substr(2);
    while (!jeda.empty() && (jeda.back() == 'H' || jeda.back() == 'D')) jeda.pop_back();
    if (!jeda.empty()) {
      auto v = baca_desimal_polos(jeda);
      if (!v) return gagal("Jeda tidak dikenal pada \"" + potong + "\". Contoh: II.3 SS+2");
      t.lag = *v;
    }
    auto it = indeks.find(nomor);
    if (it == indeks.end()) return gagal("Pekerjaan nomor " + nomor + " tidak ada di RAB (\"" + potong + "\").");
    t.id = it->second;
    // The set copies the three values before the link is moved into the result, which therefore
    // keeps the typed order.
    if (sudah.emplace(t.id, t.j, t.lag).second) hasil.push_back(std::move(t));
  }
  return hasil;
}

namespace {

bool ada_kunci(const json& args, const char* k) { return args.is_object() && args.contains(k); }

// Edits a copy of the stored record, saves it and lets terapkan_jadwal recompute everything. Each
// argument is optional and they are handled in a fixed order, so a later one overrides an earlier
// one: "minggu" replaces the days from "hari", and both set the way to "isi" whatever "cara" or
// "regu" chose.
HasilOperasi jadwal_durasi(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  auto pid = proyek_dari_item(db, *id);
  if (!pid) return pid.galat();
  auto daftar = hitung_durasi(db, *pid);
  if (!daftar) return daftar.galat();
  const double H = daftar->hari_kerja;
  json D = *daftar->rinci;
  if (!D.is_object()) D = json::object();
  if (!D.contains("item") || !D["item"].is_object()) D["item"] = json::object();
  const TugasJadwal* tugas = nullptr;
  for (const TugasJadwal& t : daftar->tugas)
    if (t.id == *id) tugas = &t;
  if (!tugas) return gagal("Pekerjaan tidak ditemukan.");
  // Settings the call does not mention stay as stored, since the edit starts from the item's
  // present entry; a missing or malformed one starts empty.
  json E = D["item"].contains(*id) && D["item"][*id].is_object() ? D["item"][*id] : json::object();

  if (auto cara = ambil_teks(args, "cara")) {
    if (std::find(std::begin(CARA_SAH), std::end(CARA_SAH), *cara) == std::end(CARA_SAH))
      return gagal("Cara durasi: hitung, isi, sepanjang, atau ikut.");
    // "hitung" needs a computed number of days to work from, so an item without one is refused.
    if (*cara == "hitung" && !tugas->hari_hitung)
      return gagal("Pekerjaan ini tidak punya koefisien tenaga/alat AHSP, durasinya diisi sendiri.");
    E["cara"] = *cara;
    // Switching to typed days with none stored takes over the current duration, but at least one
    // day, so the item does not jump in length.
    if (*cara == "isi" && !(E.contains("hari") && E["hari"].is_number())) E["hari"] = std::max(tugas->durasi, 1.0);
  }
  if (auto regu = ambil_angka(args, "regu")) {
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!(*regu >= REGU_MIN && *regu <= REGU_MAKS)) return gagal("Jumlah regu 0,5–50.");
    E["regu"] = *regu;
    if (tugas->hari_hitung) E["cara"] = "hitung";
  }
  if (auto alat = ambil_teks(args, "alat")) {
    const bool ada = std::any_of(tugas->alat.begin(), tugas->alat.end(), [&](const AlatTugas& a) { return a.nama == *alat; });
    if (!ada) return gagal("Alat \"" + *alat + "\" tidak ada di AHSP pekerjaan ini.");
    const double unit = ambil_angka(args, "unit").value_or(1);
    if (!(unit >= UNIT_MIN && unit <= UNIT_MAKS)) return gagal("Unit alat per regu 1–20.");
    if (!E.contains("unit_alat") || !E["unit_alat"].is_object()) E["unit_alat"] = json::object();
    // One unit is what a missing number means, so it is stored as no entry at all, and an emptied
    // "unit_alat" object is dropped as well.
    if (std::fabs(unit - 1) < EPS_JADWAL)
      E["unit_alat"].erase(*alat);
    else
      E["unit_alat"][*alat] = bulatkan(unit);
    if (E["unit_alat"].empty()) E.erase("unit_alat");
  }
  if (auto hari = ambil_angka(args, "hari")) {
    if (!(*hari >= HARI_MIN && *hari <= HARI_MAKS)) return gagal("Durasi 1–3.650 hari kerja.");
    E["hari"] = *hari;
    E["cara"] = "isi";
  }
  if (auto minggu = ambil_angka(args, "minggu")) {
    if (!(*minggu >= MINGGU_MIN && *minggu <= MINGGU_MAKS)) return gagal("Durasi 1–520 minggu.");
    // Weeks are stored as working days: 3 weeks at 6 days a week become 18.
    E["hari"] = angka_json(static_cast<double>(bulatkan(*minggu)) * H);
    E["cara"] = "isi";
  }
  if (auto mulai = ambil_angka(args, "mulai")) {
    if (!(*mulai >= MINGGU_MIN && *mulai <= MINGGU_MAKS)) return gagal("Minggu mulai 1–520.");
    auto kal = muat_kalender(db);
    if (!kal) return kal.galat();
    // Typed weeks count from 1, k from 0. Without a calendar the earliest start is k full weeks of
    // working days: week 3 at 6 days gives 12.
    const int64_t k = bulatkan(*mulai) - 1;
    E["mulai_min"] = *kal ? json(static_cast<double>(hari_awal_minggu(**kal, k)))
                          : angka_json(static_cast<double>(k) * H);
  }
  // An explicit null lifts the earliest start. It is tested after "mulai", so it wins when both
  // are sent.
  if (ada_kunci(args, "mulai_min") && args["mulai_min"].is_null()) E.erase("mulai_min");
  if (auto pendahulu = ambil_teks(args, "pendahulu")) {
    // A blank text removes all links, whereas leaving the argument out keeps them.
    if (potong_spasi(*pendahulu).empty()) {
      E.erase("pend");
    } else {
      auto links = urai_pendahulu(*pendahulu, indeks_nomor_item(daftar->tugas));
      if (!links) return links.galat();
      json pend = json::array();
      for (const PendahuluTugas& l : *links) {
        // Compared by item id after the lookup, so the way the number was typed does not matter.
        if (l.id == *id) return gagal("Pekerjaan tidak bisa menjadi pendahulunya sendiri.");
        pend.push_back(json{{"id", l.id}, {"j", l.j}, {"lag", angka_json(l.lag)}});
      }
      E["pend"] = std::move(pend);
    }
  }
  D["item"][*id] = std::move(E);

  // Read before the save, because it is the copy that goes back if the new settings cannot be
  // applied.
  auto lama = baca_jadwal_rinci(db);
  if (!lama) return lama.galat();
  if (auto s = simpan_jadwal_rinci(db, D); !s) return s.galat();
  // Applying computes the schedule before it writes anything, so it is the
  // test of the new settings too: a schedule that no longer computes puts the
  // old record back.
  if (auto h = terapkan_jadwal(db, *pid, D); !h) {
    // With no earlier record, going back means deleting the row, not storing an empty one.
    if (*lama) {
      if (auto g = simpan_meta(db, "jadwal.rinci", **lama)) return galat_db(*g);
    } else if (auto g = jalankan_sql(db, "DELETE FROM meta WHERE k = 'jadwal.rinci'")) {
      return galat_db(*g);
    }
    return h.galat();
  }
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return jawab_ok();
}
DAFTARKAN_OPERASI("jadwal.durasi", jadwal_durasi);

// With computed results the edit is passed to jadwal_durasi, "durasi" becoming "minggu", because
// terapkan_jadwal writes every item's weeks and would overwrite a direct change. Without them the
// weeks go straight into the item row.
HasilOperasi jadwal_ubah(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  auto dok = baca_jadwal_rinci(db);
  if (!dok) return dok.galat();
  const auto mulai = ambil_angka(args, "mulai");
  const auto durasi = ambil_angka(args, "durasi");
  if (rinci_ada_hasil(*dok)) {
    json teruskan{{"id", *id}};
    if (mulai) teruskan["mulai"] = angka_json(*mulai);
    if (durasi) teruskan["minggu"] = angka_json(*durasi);
    return jadwal_durasi(db, teruskan);
  }
  auto pid = proyek_dari_item(db, *id);
  if (!pid) return pid.galat();
  std::optional<int64_t> m, d;
  if (mulai) m = bulatkan(*mulai);
  if (durasi) d = bulatkan(*durasi);
  // The limits are tested on the rounded numbers, the ones that are stored.
  if ((m && *m < 1) || (d && *d < 1)) return gagal("Minggu mulai dan durasi minimal 1.");
  if ((m && *m > 520) || (d && *d > 520)) return gagal("Jadwal maksimal 520 minggu.");
  // A value that was not sent is bound as null, and coalesce then keeps the column as it is.
  if (auto g = jalankan_sql(db,
                            "UPDATE item SET mulai = coalesce(?2, mulai), durasi = coalesce(?3, durasi), diubah = ?4 "
                            "WHERE id = ?1",
                            *id, m, d, waktu_sekarang()))
    return galat_db(*g);
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return jawab_ok();
}
DAFTARKAN_OPERASI("jadwal.ubah", jadwal_ubah);

}  // namespace

}  // namespace inti
