// The built-in predecessor rules by work category and the section fallback.
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "jadwal/durasi.h"

namespace inti {

namespace {

// One precedence rule for the category in `kode`. `cari_bawaan` splits `pendahulu` at "+" first
// and at "/" second, so "/" binds tighter: "plester+lantai_kerja/pasir_lantai" means plester, and
// with it either lantai_kerja or pasir_lantai.
struct BarisAturan {
  std::string_view kode;
  // Order matters among alternatives: the first one that has tasks in the schedule wins and the
  // rest are ignored, so the preferred predecessor stands leftmost.
  std::string_view pendahulu;  // groups joined by "+", alternatives by "/"
  std::string_view alasan;
  // Compared as text as well as parsed: `cari_bawaan` allows overlapping links only where this is
  // exactly "FS".
  std::string_view hubungan;
};

// Shared by the rows whose concrete waits for both a reinforcement and a formwork group joined by
// "+".
constexpr std::string_view CETAK = "dicor setelah tulangan & bekisting terpasang";

// Building works, then road works, then water-resources works.
constexpr BarisAturan ATURAN[] = {
    {"urug_pasir_pondasi", "galian", "urugan pasir di dasar galian", "FS"},
    {"lk_pondasi", "galian", "lantai kerja di dasar galian", "FS"},
    {"aanstamping", "urug_pasir_pondasi/galian", "aanstamping di atas urugan pasir/dasar galian", "FS"},
    {"pondasi_batu", "aanstamping/urug_pasir_pondasi/galian", "pondasi di atas aanstamping", "FS"},
    {"telapak.besi", "lk_pondasi/galian", "tulangan telapak di atas lantai kerja", "FS"},
    {"telapak.bek", "lk_pondasi/galian", "bekisting telapak di atas lantai kerja", "FS"},
    {"telapak.beton", "telapak.besi+telapak.bek", CETAK, "FS"},
    {"urug_kembali", "pondasi_batu+telapak.beton", "urugan kembali setelah pondasi selesai", "FS"},
    {"urug_lantai", "urug_kembali/pondasi_batu", "peninggian lantai setelah urugan kembali", "FS"},
    {"padat", "urug_lantai", "pemadatan setelah urugan", "FS"},
    {"pasir_lantai", "padat/urug_lantai", "pasir di atas tanah yang dipadatkan", "FS"},
    {"lantai_kerja", "pasir_lantai/padat/urug_lantai", "lantai kerja di atas urugan pasir", "FS"},
    {"sloof.besi", "pondasi_batu+telapak.beton", "sloof di atas pondasi", "FS"},
    {"sloof.bek", "pondasi_batu+telapak.beton", "sloof di atas pondasi", "FS"},
    {"sloof.beton", "sloof.besi+sloof.bek", CETAK, "FS"},
    {"kolom.besi", "sloof.beton/telapak.beton", "kolom setelah sloof dicor", "FS"},
    {"kolom.bek", "sloof.beton/telapak.beton", "kolom setelah sloof dicor", "FS"},
    {"kolom.beton", "kolom.besi+kolom.bek", CETAK, "FS"},
    {"balok.besi", "kolom.beton", "balok setelah kolom dicor", "FS"},
    {"balok.bek", "kolom.beton", "balok setelah kolom dicor", "FS"},
    {"balok.beton", "balok.besi+balok.bek", CETAK, "FS"},
    {"plat.besi", "balok.bek/kolom.beton", "plat di atas bekisting balok", "FS"},
    {"plat.bek", "balok.bek/kolom.beton", "plat di atas bekisting balok", "FS"},
    {"plat.beton", "plat.besi+plat.bek", CETAK, "FS"},
    {"tangga.besi", "balok.beton/plat.beton/kolom.beton", "tangga setelah struktur penumpu dicor", "FS"},
    {"tangga.bek", "balok.beton/plat.beton/kolom.beton", "tangga setelah struktur penumpu dicor", "FS"},
    {"tangga.beton", "tangga.besi+tangga.bek", CETAK, "FS"},
    {"kolom2.besi", "plat.beton/balok.beton", "kolom lantai atas setelah plat/balok di bawahnya dicor", "FS"},
    {"kolom2.bek", "plat.beton/balok.beton", "kolom lantai atas setelah plat/balok di bawahnya dicor", "FS"},
    {"kolom2.beton", "kolom2.besi+kolom2.bek", CETAK, "FS"},
    {"bata", "sloof.beton", "pasangan dinding di atas sloof", "FS"},
    {"praktis", "sloof.beton", "kolom/balok praktis dicor bertahap bersama pasangan dinding", "FS"},
    {"praktis2", "plat.beton/balok.beton", "kolom praktis lantai atas setelah plat/balok di bawahnya dicor", "FS"},
    {"ring.besi", "kolom2.beton/kolom.beton+bata", "ring balk setelah kolom dan dinding", "FS"},
    {"ring.bek", "kolom2.beton/kolom.beton+bata", "ring balk setelah kolom dan dinding", "FS"},
    {"ring.beton", "ring.besi+ring.bek", CETAK, "FS"},
    {"plester", "bata", "plesteran setelah pasangan dinding", "FS"},
    {"acian", "plester", "acian setelah plesteran", "FS"},
    {"atap_rangka", "ring.beton/kolom2.beton/kolom.beton", "rangka atap di atas ring balk", "FS"},
    {"atap_penutup", "atap_rangka", "penutup setelah rangka atap", "FS"},
    {"atap_lain", "atap_rangka", "lisplang/talang setelah rangka atap", "FS"},
    {"plafon_rangka", "atap_penutup/atap_rangka", "plafon setelah atap tertutup", "FS"},
    {"plafon", "plafon_rangka/atap_penutup", "penutup plafon setelah rangkanya", "FS"},
    {"keramik_lantai", "plester+lantai_kerja/pasir_lantai", "keramik lantai setelah plesteran dinding dan lantai kerja",
     "FS"},
    {"keramik_dinding", "plester", "keramik dinding di atas plesteran", "FS"},
    {"cat_tembok", "acian/plester", "pengecatan setelah acian", "FS"},
    {"cat_plafon", "plafon", "pengecatan setelah plafon terpasang", "FS"},

    {"bm.galian", "bm.bersih", "galian setelah pembersihan lahan", "FS"},
    {"bm.timbunan", "bm.galian/bm.bersih", "timbunan setelah pembersihan dan galian (bahan dari galian)", "FS"},
    {"bm.badan", "bm.timbunan/bm.galian/bm.bersih", "penyiapan badan jalan setelah galian/timbunan", "FS"},
    {"bm.lpb", "bm.badan/bm.timbunan/bm.galian", "lapis fondasi bawah di atas badan jalan", "FS"},
    {"bm.lpa", "bm.lpb/bm.badan", "lapis fondasi atas di atas lapis fondasi bawah", "FS"},
    {"bm.bahu", "bm.lpa", "bahu jalan setelah lapis fondasi atas", "FS"},
    {"bm.prime", "bm.lpa/bm.lpb", "lapis resap pengikat di atas lapis fondasi agregat", "FS"},
    {"bm.acbase", "bm.prime", "AC-Base di atas lapis resap pengikat", "FS"},
    {"bm.antara", "bm.acbase/bm.prime/bm.galper",
     "lapis antara di atas lapis di bawahnya / permukaan lama yang digaruk", "FS"},
    {"bm.tack", "bm.antara/bm.acbase/bm.galper", "lapis perekat di atas lapis beraspal di bawahnya", "FS"},
    {"bm.aus", "bm.tack/bm.antara/bm.prime", "lapis aus di atas lapis perekat", "FS"},
    {"bm.aspal", "bm.antara/bm.aus/bm.acbase",
     "bahan aspal dipakai bersamaan dengan produksi campuran (mulai bersama)", "SS"},
    {"bm.lean", "bm.lpa/bm.badan", "beton kurus di atas lapis fondasi", "FS"},
    {"bm.rigid", "bm.lean/bm.lpa", "perkerasan beton semen di atas lapis fondasi bawah", "FS"},
    {"bm.sambungan", "bm.rigid", "penutupan sambungan setelah pelat beton", "FS"},
    {"bm.marka", "bm.aus/bm.rigid/bm.antara", "marka setelah lapis permukaan", "FS"},
    {"bm.salpas", "bm.galsal", "pasangan saluran setelah galian saluran", "FS"},
    {"bm.gorong", "bm.galsal/bm.galstr", "gorong-gorong/saluran pracetak setelah galiannya", "FS"},
    {"bm.porous", "bm.salpas/bm.gorong", "bahan drainase porous di belakang pasangan/saluran", "FS"},
    {"bm.tiang", "bm.galstr/bm.bersih", "tiang setelah galian struktur", "FS"},
    {"bm.lk", "bm.tiang/bm.galstr", "lantai kerja setelah tiang/galian struktur", "FS"},
    {"bm.tulangan", "bm.lk/bm.tiang/bm.galstr", "tulangan dipasang di atas lantai kerja", "FS"},
    {"bm.beton", "bm.tulangan/bm.lk", "dicor setelah tulangan terpasang", "FS"},
    {"bm.landasan", "bm.beton", "landasan di atas kepala jembatan yang sudah dicor", "FS"},
    {"bm.gelagar", "bm.landasan/bm.beton", "gelagar dipasang di atas landasan", "FS"},
    {"bm.timbkembali", "bm.beton/bm.gorong", "timbunan kembali setelah struktur/gorong-gorong selesai", "FS"},

    {"sda.kistdam", "sda.bersih", "kistdam/pengeringan setelah pembersihan lokasi", "FS"},
    {"sda.galian", "sda.kistdam/sda.bersih", "galian setelah lokasi kering (kistdam) / dibersihkan", "FS"},
    {"sda.pompa", "sda.galian/sda.kistdam", "pemompaan berjalan bersama pekerjaan galian (mulai bersama)", "SS"},
    {"sda.angkut", "sda.galian", "angkutan/pembuangan hasil galian bersama galian (mulai bersama)", "SS"},
    {"sda.timbunan", "sda.galian/sda.bersih", "timbunan setelah galian (bahan dari galian/borrow)", "FS"},
    {"sda.padat", "sda.timbunan", "pemadatan per lapis bersama timbunan (mulai bersama)", "SS"},
    {"sda.lk", "sda.galian", "lantai kerja di dasar galian", "FS"},
    {"sda.pasangan", "sda.lk/sda.galian", "pasangan di atas lantai kerja/dasar galian", "FS"},
    {"sda.besi", "sda.lk/sda.galian", "tulangan di atas lantai kerja", "FS"},
    {"sda.bekisting", "sda.lk/sda.galian", "bekisting di atas lantai kerja", "FS"},
    {"sda.beton", "sda.besi+sda.bekisting", CETAK, "FS"},
    {"sda.bongkar_bek", "sda.beton", "bekisting dibongkar setelah beton dicor", "FS"},
    {"sda.plester", "sda.pasangan", "plesteran/siaran setelah pasangan", "FS"},
    {"sda.pintu", "sda.beton/sda.pasangan", "pintu air dipasang setelah bangunan beton/pasangan", "FS"},
    {"sda.urug_kembali", "sda.pasangan/sda.beton", "urukan kembali setelah pasangan/beton selesai", "FS"},
};

// The reason reported when no rule is applied. It is also returned when no earlier section has
// tasks, so a reason alone does not prove that there are links.
constexpr std::string_view ALASAN_BAGIAN = "semua pekerjaan bagian sebelumnya";

// Splits without trimming and keeps empty pieces: "a//b" at '/' gives "a", "" and "b", and an
// empty text gives one empty piece. The pieces are views into `s`, so its characters must outlive
// the result; the rule table's literals do.
std::vector<std::string_view> pisah(std::string_view s, char c) {
  std::vector<std::string_view> r;
  size_t p = 0;
  while (true) {
    size_t q = s.find(c, p);
    r.push_back(s.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p));
    if (q == std::string_view::npos) return r;
    p = q + 1;
  }
}

// The map is built once, on the first call, and its keys and pointers refer to the constant table,
// so a returned pointer stays valid for the whole run. `emplace` keeps the first row if a `kode`
// occurs twice, so a second row for the same category would have no effect. Null means the
// category has no rule.
const BarisAturan* cari_aturan(const std::string& kode) {
  static const std::unordered_map<std::string_view, const BarisAturan*> peta = [] {
    std::unordered_map<std::string_view, const BarisAturan*> m;
    for (const BarisAturan& b : ATURAN) m.emplace(b.kode, &b);
    return m;
  }();
  auto it = peta.find(kode);
  return it == peta.end() ? nullptr : it->second;
}

// Such tasks are left out of the index, so they never become a default predecessor of another
// task, though they can still receive predecessors themselves.
bool sepanjang(const TugasJadwal& t) { return t.cara == "sepanjang"; }

}  // namespace

// Any text other than "SS" or "FF", the empty one included, reads as FS.
Hubungan baca_hubungan(std::string_view j) {
  if (j == "SS") return Hubungan::SS;
  if (j == "FF") return Hubungan::FF;
  return Hubungan::FS;
}

// Inverse of `baca_hubungan` for the three relations: what is written here reads back as the same
// value.
std::string_view teks_hubungan(Hubungan h) {
  switch (h) {
    case Hubungan::SS: return "SS";
    case Hubungan::FF: return "FF";
    case Hubungan::FS: break;
  }
  return "FS";
}

// Groups the tasks by category and by section in one pass. The groups hold positions in `tugas`,
// in ascending order, so the index is valid only while that vector keeps its order and size. Each
// group is a shared constant list, which lets many successors refer to it without copying it.
IndeksTugas indeks_tugas(const std::vector<TugasJadwal>& tugas) {
  std::unordered_map<std::string, std::vector<size_t>> kategori;
  std::vector<std::vector<size_t>> bagian;
  for (size_t k = 0; k < tugas.size(); ++k) {
    const TugasJadwal& t = tugas[k];
    if (sepanjang(t)) continue;
    if (t.kategori) kategori[*t.kategori].push_back(k);
    // Section numbers serve directly as indexes, so gaps become empty slots: tasks in sections 0
    // and 3 alone give four slots, with 1 and 2 empty.
    if (t.bagian >= bagian.size()) bagian.resize(t.bagian + 1);
    bagian[t.bagian].push_back(k);
  }
  IndeksTugas r;
  // A category gets an entry only through a task, so a group found in this map is never null or
  // empty.
  for (auto& [kode, anggota] : kategori) r.kategori.emplace(kode, std::make_shared<const std::vector<size_t>>(std::move(anggota)));
  r.bagian.reserve(bagian.size());
  // An empty section becomes a null pointer, which the section fallback in `cari_bawaan` tests in
  // order to step over it.
  for (auto& anggota : bagian)
    r.bagian.push_back(anggota.empty() ? nullptr : std::make_shared<const std::vector<size_t>>(std::move(anggota)));
  return r;
}

// Finds the default predecessors of task `i`: by its category's rule if that yields a group and
// `aturan_aktif` is set, otherwise from the nearest earlier section. `indeks` must have been built
// from this same `tugas`. The result holds whole groups or single links, never both.
PendahuluBawaan cari_bawaan(const std::vector<TugasJadwal>& tugas, const IndeksTugas& indeks, size_t i,
                            bool aturan_aktif) {
  const TugasJadwal& t = tugas[i];
  std::vector<const GrupTugas*> sumber;
  bool memuat_diri = false;  // the task's own category: linked one by one, less itself
  std::string_view hubungan = "FS";
  std::string_view alasan = ALASAN_BAGIAN;
  const BarisAturan* aturan = t.kategori ? cari_aturan(*t.kategori) : nullptr;
  if (aturan) {
    // Each "+" part adds at most one group, and a part without tasks is skipped while the others
    // still count: telapak.beton with only telapak.besi tasks present follows just those.
    for (std::string_view grup : pisah(aturan->pendahulu, '+'))
      for (std::string_view alt : pisah(grup, '/')) {
        auto it = indeks.kategori.find(std::string(alt));
        if (it == indeks.kategori.end()) continue;
        // A task does not count as its own predecessor, so its own category needs a second member
        // to qualify; otherwise the next alternative is tried. A "sepanjang" task is not in the
        // index, so nothing has to be subtracted for it.
        const bool diri = alt == *t.kategori && !sepanjang(t);
        if (it->second->size() > (diri ? 1u : 0u)) {
          sumber.push_back(&it->second);
          memuat_diri = memuat_diri || diri;
          break;
        }
      }
    if (!sumber.empty() && aturan_aktif) {
      hubungan = aturan->hubungan;
      alasan = aturan->alasan;
    } else {
      // Groups found while rules are switched off must be dropped here, or they would be mixed
      // with the section's group. The null `aturan` is what triggers the fallback below.
      sumber.clear();
      memuat_diri = false;
      aturan = nullptr;
    }
  }
  // Searches downwards from the section just before the task's own: for section 3 with section 2
  // empty, it takes section 1. The `min` covers a "sepanjang" task in a section beyond the last
  // indexed one. Section 0 gets no predecessor.
  if (!aturan)
    for (size_t b = std::min(t.bagian, indeks.bagian.size()); b-- > 0;)
      if (indeks.bagian[b]) {
        sumber.push_back(&indeks.bagian[b]);
        break;
      }
  PendahuluBawaan r;
  r.alasan = alasan;
  const Hubungan h = baca_hubungan(hubungan);
  // Overlap replaces only a finish-to-start relation; a rule with "SS" keeps its relation whatever
  // `tumpang` says.
  const bool tumpang = hubungan == "FS" && t.tumpang > 0;
  // The usual case passes on the shared groups, so tasks that follow the same large group do not
  // each store a link per member.
  if (!tumpang && !memuat_diri) {
    for (const GrupTugas* s : sumber) r.grup.push_back({*s, h});
    return r;
  }
  // Single links are needed where the relation can differ per predecessor or the task itself must
  // be left out.
  for (const GrupTugas* s : sumber)
    for (size_t k : **s) {
      if (k == i) continue;
      // Both tasks must allow overlap, and the successor's `tumpang` sets the offset. With 2 on
      // this task, a predecessor with 1 gets SS and FF links of 2 each, while a predecessor with 0
      // gets one plain FS link.
      if (tumpang && tugas[k].tumpang > 0) {
        r.tugas.push_back({Hubungan::SS, k, t.tumpang});
        r.tugas.push_back({Hubungan::FF, k, t.tumpang});
      } else {
        r.tugas.push_back({h, k, 0});
      }
    }
  return r;
}

// Flattens the result of `cari_bawaan` to one link per predecessor, single links first, then each
// group's members in order with offset 0. Group pointers must not be null.
std::vector<TautanTugas> rincikan_bawaan(const std::vector<TautanTugas>& tugas, const std::vector<TautanGrup>& grup) {
  std::vector<TautanTugas> r = tugas;
  for (const TautanGrup& g : grup)
    for (size_t k : *g.anggota) r.push_back({g.j, k, 0});
  return r;
}

// Convenience for a single task: it indexes the whole list on every call. To go through many
// tasks, build the index once and call `cari_bawaan` for each.
std::pair<std::vector<TautanTugas>, std::string> cari_pendahulu_bawaan(const std::vector<TugasJadwal>& tugas, size_t i,
                                                                       bool aturan_aktif) {
  PendahuluBawaan b = cari_bawaan(tugas, indeks_tugas(tugas), i, aturan_aktif);
  return {rincikan_bawaan(b.tugas, b.grup), std::move(b.alasan)};
}

}  // namespace inti
