/*
 * Composes the schedule document of a project from its estimate, and lays out a rough schedule
 * from the cost share of the sections. For the document, an item's amount becomes a percent
 * weight, the weight is spread over the weeks between its start and end, and the weeks are summed
 * per section, in total and cumulatively. One board of weeks serves all these spreads, so what one
 * item put on it must be taken off before the next is spread. The automatic layout works without
 * the network: it scales overlapping section blocks until they end at the requested week. Weeks
 * count from 1 in stored items and answers, from 0 in the arrays.
 */
#include "jadwal/jadwal_op.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "jadwal/kalender.h"
#include "jadwal/metode.h"
#include "jadwal/pengaturan.h"
#include "jadwal/tenaga.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti {

json daftar_angka(const std::vector<double>& v) {
  json r = json::array();
  // Reserving goes through the underlying array, since the json type itself offers no reserve.
  r.get_ref<json::array_t&>().reserve(v.size());
  for (double x : v) r.push_back(angka_json(x));
  return r;
}

// The first week turns from an index into a week number here: a range with awal 2 and two values
// is sent as awal 3 and covers weeks 3 and 4.
json rentang_json(const RentangMinggu& r) { return json{{"awal", r.awal + 1}, {"nilai", daftar_angka(r.nilai)}}; }

// Answers the message to show when the schedule is too long, nothing when it fits; exactly the
// limit still fits. dokumen_jadwal asks before it sizes its arrays by the number of weeks.
std::optional<std::string> galat_minggu_jadwal(int64_t minggu) {
  if (minggu <= BATAS_MINGGU_JADWAL) return std::nullopt;
  return "Jadwal sepanjang " + format_jumlah(static_cast<double>(minggu)) + " minggu melewati batas " +
         format_jumlah(static_cast<double>(BATAS_MINGGU_JADWAL)) +
         " minggu (1.000 tahun): periksa minggu mulai dan durasi pekerjaan.";
}

namespace {

constexpr double BOBOT_MIN = 1e-12;
constexpr int PERCOBAAN_MAKS = 50;

// Takes whole-number JSON only: null, text and even 3.0 stored as a float give no value, and the
// item then counts as not scheduled.
std::optional<int64_t> bulat_json(const json& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

// The document's weeks, zero between uses: one item is spread into it, then
// only the weeks it touched are copied out and cleared again, so an item
// costs its own weeks, not the whole document's.
class PapanMinggu {
 public:
  explicit PapanMinggu(size_t n) : z_(n, 0.0) {}
  size_t ukuran() const { return z_.size(); }
  // The index is not checked, so w must be below ukuran(). The touched weeks are kept as a
  // half-open range, lo_ to hi_, which is why hi_ takes w + 1.
  void tambah(size_t w, double x) {
    z_[w] += x;
    lo_ = std::min(lo_, w);
    hi_ = std::max(hi_, w + 1);
  }
  // Takes the touched weeks off the board, without zeros at either end, and leaves it ready for
  // the next item. With 0, 5, 0, 2, 0 touched from index 3, the range starts at 4 and holds 5, 0,
  // 2; zeros inside stay, so positions hold. When nothing was touched, or only zeros remain, the
  // range is empty and there is nothing to clear.
  RentangMinggu ambil() {
    RentangMinggu r;
    while (lo_ < hi_ && z_[lo_] == 0) ++lo_;
    while (hi_ > lo_ && z_[hi_ - 1] == 0) --hi_;
    if (lo_ < hi_) {
      r.awal = static_cast<int64_t>(lo_);
      r.nilai.assign(z_.begin() + static_cast<std::ptrdiff_t>(lo_), z_.begin() + static_cast<std::ptrdiff_t>(hi_));
      std::fill(z_.begin() + static_cast<std::ptrdiff_t>(lo_), z_.begin() + static_cast<std::ptrdiff_t>(hi_), 0.0);
    }
    lo_ = SIZE_MAX;
    hi_ = 0;
    return r;
  }

 private:
  std::vector<double> z_;
  size_t lo_ = SIZE_MAX, hi_ = 0;
};

// One estimate item on its way into the document; its fields are read from
// the estimate when the item is written.
struct BarisJadwal {
  // These three point into the estimate, which has to stay alive as long as the rows do.
  const json* item = nullptr;
  const json* bagian_nama = nullptr;
  const json* bagian_id = nullptr;
  double jumlah = 0;
  double bobot = 0;
  // First week, counted from 1, and number of weeks; empty where the estimate holds no whole
  // number.
  std::optional<int64_t> mulai, durasi;
  // True only when both start and duration are at least 1, which the spreading relies on for its
  // indexes.
  bool terjadwal = false;
  // The item's weight per week, kept because the section sums are made from it after the item
  // itself has been sent.
  RentangMinggu z;
};

// Spreads weight `bobot` over the weeks by the item's working days; false
// when the computed task has no usable start and duration.
bool sebar_hari_kerja(const TugasJadwal& t, double bobot, double hk, const KalenderKerja* k, PapanMinggu& z) {
  const double mulai = t.es, durasi = t.durasi;
  // Written as a negated comparison so that a NaN duration is refused too. This is the only false
  // answer and it comes before the board is touched, so the caller can spread the weight another
  // way on a clean board.
  if (!(durasi > 0) || !std::isfinite(mulai) || !std::isfinite(durasi)) return false;
  const double akhir = mulai + durasi;
  const int64_t N = static_cast<int64_t>(z.ukuran());
  // Walks from one day boundary to the next, so that part days weigh by their length. With start
  // 4.5, duration 2, weight 10 and 6 days a week, the pieces are 4.5–5, 5–6 and 6–6.5: week index
  // 0 gets 2.5 + 5 and index 1 gets 2.5. The tolerance prevents a last sliver made by rounding.
  for (double o = mulai; o < akhir - EPS_JADWAL;) {
    const int64_t d = lantai_eps(o);
    // With a calendar, the working day is first placed on its calendar day and weeks are seven
    // days from the calendar's start; without one, a week is simply hk working days.
    const int64_t w = k ? kurang_jenuh(hari_kerja_ke(*k, d), k->mulai) / 7 : ke_bulat(std::floor((o + EPS_JADWAL) / hk));
    // Also keeps the index within the board, which does not check it.
    if (w >= N) break;  // later days only fall later still
    const double l = std::min(static_cast<double>(d + 1), akhir);
    if (w >= 0) z.tambah(static_cast<size_t>(w), (l - o) * bobot / durasi);
    o = l;
  }
  return true;
}

// The sum of the ranges in order, each value added where it is not zero.
RentangMinggu jumlah_rentang(const std::vector<const RentangMinggu*>& daftar, PapanMinggu& papan) {
  // Needs the board empty on entry, and leaves it empty again through ambil. An empty list gives
  // an empty range.
  for (const RentangMinggu* r : daftar)
    for (size_t j = 0; j < r->nilai.size(); ++j)
      if (r->nilai[j] != 0) papan.tambah(static_cast<size_t>(r->awal) + j, r->nilai[j]);
  return papan.ambil();
}

}  // namespace

// Pairs of first and last day for n weeks from day number mulai: the first pair is mulai and mulai
// + 6, the second mulai + 7 and mulai + 13.
json tanggal_minggu(int64_t mulai, int64_t n) {
  json r = json::array();
  for (int64_t i = 0; i < n; ++i)
    r.push_back(json::array({tulis_tanggal(mulai + 7 * i), tulis_tanggal(mulai + 7 * i + 6)}));
  return r;
}

// Drops weeks without real weight, rounding residue included. The values lose their week
// positions, so the result serves to look at the weights, not at when they fall.
std::vector<double> minggu_berbobot(const std::vector<double>& minggu) {
  std::vector<double> r;
  for (double x : minggu)
    if (x > BOBOT_MIN) r.push_back(x);
  return r;
}

namespace {

// The item list as the document sends it: a JSON list, or, for the print,
// the same list written out item by item as each is built.
class DaftarItemJadwal {
 public:
  explicit DaftarItemJadwal(bool teks) : teks_(teks) {}
  void tambah(json item) {
    if (!teks_) {
      daftar_.push_back(std::move(item));
      return;
    }
    // Empty text means that no item was written yet, so the opening bracket doubles as the first
    // separator: items a and b become "[a", then ",b", and selesai adds the closing bracket.
    isi_ += isi_.empty() ? '[' : ',';
    isi_ += json_ringkas(item);
  }
  // Ends the list and moves it out, so it is called once, after the last item.
  json selesai() {
    if (!teks_) return std::move(daftar_);
    isi_ += isi_.empty() ? "[]" : "]";
    return json_siap(std::move(isi_));
  }

 private:
  bool teks_;
  json daftar_ = json::array();
  std::string isi_;
};

}  // namespace

// Collects the rows first, because the number of weeks must be known before any weight is spread;
// then builds the items, the totals, the sections and the settings around them. The screen form
// carries extra keys that the document form lacks, and item_teks has the item list written as
// text.
HasilOperasi dokumen_jadwal(const Db& db, std::string_view pid, BentukJadwal bentuk, bool item_teks) {
  const bool layar = bentuk == BentukJadwal::layar;
  auto rab_h = hitung_rab_bersama(db, pid);
  if (!rab_h) return rab_h.galat();
  const json& rab = **rab_h;
  auto waktu = baca_waktu_minggu(db, pid);
  if (!waktu) return waktu.galat();
  const double sub = angka_json(ambil_nilai(rab, "sub"));

  // The document spans at least the contract weeks and never less than one week; later items can
  // only lengthen it.
  int64_t n = *waktu && **waktu > 1 ? **waktu : 1;
  std::vector<BarisJadwal> baris;
  for (const json& b : ambil_nilai(rab, "bagian")) {
    const json& nama = ambil_nilai(b, "nama");
    const json& id_bagian = ambil_nilai(b, "id");
    for (const json& it : ambil_nilai(b, "item")) {
      BarisJadwal r;
      r.item = &it;
      r.bagian_nama = &nama;
      r.bagian_id = &id_bagian;
      r.jumlah = angka_json(ambil_nilai(it, "jumlah"));
      // Percent of the subtotal: an amount of 25 in a subtotal of 200 weighs 12.5. A subtotal of
      // zero gives zero weights instead of a division by zero.
      r.bobot = sub > 0 ? (r.jumlah / sub) * 100 : 0;
      r.mulai = bulat_json(ambil_nilai(it, "mulai"));
      r.durasi = bulat_json(ambil_nilai(it, "durasi"));
      if (r.mulai && r.durasi) {
        // The last week is start plus duration less one: start 3 and duration 4 end in week 6.
        // Taking the maximum over the rows is what keeps each scheduled week inside the board.
        n = std::max(n, kurang_jenuh(tambah_jenuh(*r.mulai, *r.durasi), 1));
        r.terjadwal = *r.mulai >= 1 && *r.durasi >= 1;
      }
      baris.push_back(std::move(r));
    }
  }
  // Has to precede the vectors sized by n, since a mistyped start week could otherwise ask for an
  // enormous allocation.
  if (auto g = galat_minggu_jadwal(n)) return gagal(*g);

  auto metode = MetodePerItem::muat(db, pid, bentuk);
  if (!metode) return metode.galat();
  const bool terkini = jadwal_terkini(metode->ringkas());
  auto hk = baca_hari_kerja(db);
  if (!hk) return hk.galat();
  auto kal = muat_kalender(db);
  if (!kal) return kal.galat();
  const KalenderKerja* k = *kal ? &**kal : nullptr;

  const size_t N = static_cast<size_t>(n);
  PapanMinggu papan(N);
  std::vector<double> minggu(N, 0.0);
  int64_t belum = 0;
  DaftarItemJadwal item(item_teks);
  for (BarisJadwal& r : baris) {
    const json& it = *r.item;
    const json& id = ambil_nilai(it, "id");
    const TugasJadwal* tugas = id.is_string() ? metode->tugas(id.get_ref<const std::string&>()) : nullptr;
    json o{{"id", id},
           {"no", ambil_nilai(it, "no")},
           {"uraian", ambil_nilai(it, "uraian")},
           {"bagian", *r.bagian_nama},
           {"bagian_id", *r.bagian_id},
           {"jumlah", ambil_nilai(it, "jumlah")},
           {"bobot", angka_json(r.bobot)},
           {"mulai", r.mulai ? json(*r.mulai) : json(nullptr)},
           {"durasi", r.durasi ? json(*r.durasi) : json(nullptr)},
           {"volume", ambil_nilai(it, "volume")},
           {"satuan", ambil_nilai(it, "satuan")}};
    // Set before the check for scheduled weeks, so an unscheduled item with a task still shows how
    // its duration comes about.
    if (tugas) o["durasi_rinci"] = metode->rinci(*tugas);
    // Such an item is counted and listed without bobot_minggu, and adds nothing to the weekly
    // totals.
    if (!r.terjadwal) {
      ++belum;
      o["per_minggu"] = nullptr;
      item.tambah(std::move(o));
      continue;
    }
    // Working days are used only while the computed schedule is current and has a task for the
    // item. Otherwise the weight is spread evenly over the item's weeks: weight 12 from week 3 for
    // 4 weeks puts 3 on each of the indexes 2 to 5.
    if (!(terkini && tugas && sebar_hari_kerja(*tugas, r.bobot, *hk, k, papan))) {
      const double per = r.bobot / static_cast<double>(*r.durasi);
      for (int64_t w = *r.mulai; w <= *r.mulai + *r.durasi - 1; ++w) papan.tambah(static_cast<size_t>(w - 1), per);
    }
    r.z = papan.ambil();
    for (size_t j = 0; j < r.z.nilai.size(); ++j) minggu[static_cast<size_t>(r.z.awal) + j] += r.z.nilai[j];
    if (layar) {
      auto berbobot = minggu_berbobot(r.z.nilai);
      // The first week with weight stands for the item here; under a spread by days the other
      // weeks may differ from it.
      o["per_minggu"] = berbobot.empty() ? json(nullptr) : angka_json(berbobot.front());
    }
    o["bobot_minggu"] = rentang_json(r.z);
    item.tambah(std::move(o));
  }
  std::vector<double> kumulatif(N, 0.0);
  double jalan = 0;
  for (size_t j = 0; j < N; ++j) kumulatif[j] = jalan += minggu[j];

  // Runs of consecutive items of one section. Two sections may carry the
  // same name, so the section's id, not its name, tells them apart.
  json bagian = json::array();
  // The range pointers lead into the rows, so the row list must not grow or move while the runs
  // are in use.
  struct Run {
    json id, nama;
    double jumlah = 0, bobot = 0;
    std::optional<int64_t> mulai, akhir;
    std::vector<const RentangMinggu*> minggu;
    int64_t item = 0;
  };
  std::vector<Run> runs;
  for (const BarisJadwal& r : baris) {
    const json& id = *r.bagian_id;
    if (runs.empty() || runs.back().id != id) runs.push_back(Run{id, *r.bagian_nama, 0, 0, {}, {}, {}, 0});
    Run& u = runs.back();
    u.jumlah += r.jumlah;
    u.bobot += r.bobot;
    ++u.item;
    // Unscheduled items count in the section's amount, weight and item count, but not in its span
    // or its weeks.
    if (!r.terjadwal) continue;
    if (!u.mulai || *u.mulai > *r.mulai) u.mulai = r.mulai;
    const int64_t akhir = *r.mulai + *r.durasi - 1;
    if (!u.akhir || *u.akhir < akhir) u.akhir = akhir;
    u.minggu.push_back(&r.z);
  }
  for (Run& u : runs)
    bagian.push_back(json{{"id", std::move(u.id)},
                          {"nama", std::move(u.nama)},
                          {"jumlah", angka_json(u.jumlah)},
                          {"bobot", angka_json(u.bobot)},
                          {"mulai", u.mulai ? json(*u.mulai) : json(nullptr)},
                          {"akhir", u.akhir ? json(*u.akhir) : json(nullptr)},
                          {"minggu", rentang_json(jumlah_rentang(u.minggu, papan))},
                          {"item", u.item}});

  auto teks_mulai = baca_tanggal_mulai(db);
  if (!teks_mulai) return teks_mulai.galat();
  std::optional<int64_t> hari_mulai;
  // A stored text that does not parse leaves this empty, and the document then shows neither a
  // start date nor dates for the weeks.
  if (*teks_mulai) hari_mulai = baca_tanggal(**teks_mulai);

  auto pengaturan = baca_pengaturan_jadwal(db);
  if (!pengaturan) return pengaturan.galat();
  json anjuran = nullptr;
  if (terkini && layar) {
    auto a = cari_anjuran_regu(db, pid);
    if (!a) return a.galat();
    if (*a) anjuran = std::move(**a);
  }
  json puncak = nullptr;
  // The peak is computed only when a limit on persons is set. The setting is read here before it
  // is moved into the document below.
  if (layar && !(*pengaturan)["batas_orang"].is_null()) {
    auto t = hitung_tenaga_mingguan(db, pid);
    if (!t) return t.galat();
    if (t->contains("puncak")) puncak = (*t)["puncak"];
  }
  auto ringkas = ringkas_metode(metode->ringkas());
  json dokumen{{"item", item.selesai()},
              {"hari_kerja", angka_json(*hk)},
              {"metode", ringkas ? std::move(*ringkas) : json(nullptr)},
              {"batas_orang", std::move((*pengaturan)["batas_orang"])},
              {"maks_regu", std::move((*pengaturan)["maks_regu"])},
              {"regu_bawaan", std::move((*pengaturan)["regu_bawaan"])},
              {"tumpang_bm", std::move((*pengaturan)["tumpang_bm"])},
              {"bagian", std::move(bagian)},
              {"minggu", daftar_angka(minggu)},
              {"kumulatif", daftar_angka(kumulatif)},
              {"jumlah_minggu", n},
              {"waktu_minggu", *waktu ? json(**waktu) : json(nullptr)},
              {"belum_dijadwal", belum},
              {"sub", angka_json(sub)},
              {"tanggal_mulai", hari_mulai ? json(**teks_mulai) : json(nullptr)},
              {"minggu_tanggal", hari_mulai ? tanggal_minggu(*hari_mulai, n) : json::array()}};
  if (layar) {
    dokumen["anjuran_regu"] = std::move(anjuran);
    dokumen["puncak_orang"] = std::move(puncak);
    // The contract as the fit and the warnings measure it, so that the screen
    // names the same days without a rule of its own.
    auto kontrak = hari_target_kontrak(db, pid, k, *hk);
    if (!kontrak) return kontrak.galat();
    dokumen["hari_kalender_kontrak"] =
        *kontrak && (*kontrak)->hari_kalender ? json(angka_json(*(*kontrak)->hari_kalender)) : json(nullptr);
  }
  return dokumen;
}

namespace {

HasilOperasi jadwal(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  // Any other value, or none, gives the screen form.
  const bool dokumen = ambil_nilai(args, "bentuk") == json("dokumen");
  return dokumen_jadwal(db, *pid, dokumen ? BentukJadwal::dokumen : BentukJadwal::layar,
                        ambil_nilai(args, "item_teks") == json(true));
}
DAFTARKAN_OPERASI("jadwal", jadwal);

// The contract time alone, for a screen that shows it: a tender's whole
// schedule document is megabytes to compose and to read.
HasilOperasi jadwal_kontrak(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto waktu = baca_waktu_minggu(db, *pid);
  if (!waktu) return waktu.galat();
  return json{{"waktu_minggu", *waktu ? json(**waktu) : json(nullptr)}};
}
DAFTARKAN_OPERASI("jadwal.kontrak", jadwal_kontrak);

// A section block of the layout: its share and the ids of its items.
struct Blok {
  double jumlah = 0;
  std::vector<std::string> item;
  // A fraction of the whole, not a percentage; tata_blok multiplies it by the scale to get weeks.
  double porsi = 0;
  int64_t mulai = 1, minggu = 1;
};

// Lays the blocks out with scale M; answers the running end E.
int64_t tata_blok(std::vector<Blok>& blok, double M, int64_t W) {
  // Each block starts halfway through the one before, at least a week later. Two blocks of share
  // 0.5 with M and W at 8 get 4 weeks each, from weeks 1 and 3, so E is 6 and the caller tries a
  // larger scale.
  int64_t mulai = 1, E = 0;
  for (Blok& b : blok) {
    b.mulai = mulai;
    const int64_t U = std::max<int64_t>(bulatkan(b.porsi * M), 1);
    // Only the stored length is capped at W; E is taken from the uncapped length, so that the
    // caller sees how far the layout overshoots.
    b.minggu = std::min(U, W);
    E = std::max(E, tambah_jenuh(mulai - 1, U));
    mulai = std::max<int64_t>(bulatkan(static_cast<double>(mulai) + std::max(static_cast<double>(U) * 0.5, 1.0)), 1);
  }
  return E;
}

HasilOperasi jadwal_otomatis(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto minggu = ambil_angka(args, "minggu");
  const int64_t W = minggu ? bulatkan(*minggu) : 0;
  // A missing number of weeks was turned into 0 above and is refused here as well.
  if (W < 1 || W > MINGGU_MAKS_ISIAN) return gagal("Isi waktu pelaksanaan dalam minggu (1–520).");
  auto rab_h = hitung_rab_bersama(db, *pid);
  if (!rab_h) return rab_h.galat();
  const json& rab = **rab_h;

  std::vector<Blok> blok;
  for (const json& b : ambil_nilai(rab, "bagian")) {
    const json& items = ambil_nilai(b, "item");
    if (!items.is_array() || items.empty()) continue;
    Blok k;
    // An amount the estimate could not compute (null) counts as nothing.
    k.jumlah = angka_json(ambil_nilai(b, "jumlah"));
    for (const json& it : items) k.item.push_back(ambil_teks(it, "id").value_or(""));
    blok.push_back(std::move(k));
  }
  if (blok.empty()) return gagal("RAB masih kosong.");
  const double S = angka_json(ambil_nilai(rab, "sub"));
  // Without a positive subtotal the sections share the time equally.
  for (Blok& b : blok) b.porsi = S > 0 ? b.jumlah / S : 1.0 / static_cast<double>(blok.size());

  return dalam_tx(db, [&]() -> HasilOperasi {
    double M = static_cast<double>(W);
    // Rescales by W / E until the layout ends exactly in week W. Rounding to whole weeks may keep
    // it from ever hitting W, so the tries are bounded and the last layout stands. E is at least
    // 1, as there is a block and each takes at least one week.
    for (int i = 0; i < PERCOBAAN_MAKS; ++i) {
      const int64_t E = tata_blok(blok, M, W);
      if (E == W || i + 1 == PERCOBAAN_MAKS) break;
      M = M * static_cast<double>(W) / static_cast<double>(E);
    }
    Kueri q(db, "UPDATE item SET mulai = ?2, durasi = ?3 WHERE id = ?1");
    for (const Blok& b : blok) {
      // Trims whatever still runs past the end: with W 10, a block from week 9 for 4 weeks becomes
      // weeks 9 and 10. Every item of a section gets the same weeks.
      const int64_t m = std::min(b.mulai, W);
      const int64_t d = std::max<int64_t>(std::min(b.minggu, W + 1 - m), 1);
      for (const std::string& id : b.item) {
        // The one prepared statement is reset before new values are bound for the next item.
        q.ulang();
        q.ikat(1, id).ikat(2, m).ikat(3, d);
        if (!q.jalankan()) return galat_db(q.galat());
      }
    }
    if (auto g = jalankan_sql(db, "UPDATE proyek SET waktu_minggu = ?2, diubah = ?3 WHERE id = ?1", *pid, W,
                              waktu_sekarang()))
      return galat_db(*g);
    return jawab_ok();
  });
}
DAFTARKAN_OPERASI("jadwal.otomatis", jadwal_otomatis);

}  // namespace

}  // namespace inti
