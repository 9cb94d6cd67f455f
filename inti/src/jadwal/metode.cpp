#include "jadwal/metode.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_set>

#include "dasar/sekali.h"
#include "jadwal/kalender.h"
#include "jadwal/kontrak.h"
#include "jadwal/pengaturan.h"

namespace inti {

namespace {

constexpr double LAG_NOL = 1e-9;
constexpr int64_t TRIAL_REGU_MIN = 3;

json opsional(const std::optional<double>& x) { return x ? angka_json(*x) : json(nullptr); }
json opsional(const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); }

json tanggal_hari_kerja(const KalenderKerja* k, double hari) {
  if (!k) return nullptr;
  return tulis_tanggal(hari_kerja_ke(*k, lantai_eps(hari)));
}

// Items of one section share their default links (the whole section before
// theirs), so each such text is written once per call, not once per item.
class TeksBawaan {
 public:
  explicit TeksBawaan(const std::vector<TugasJadwal>& tugas) : tugas_(tugas) {}
  const std::string& teks(const TugasJadwal& t) {
    if (!t.pendahulu_bawaan.empty()) return sendiri_ = tulis_pendahulu_bawaan(t, tugas_);
    Kunci kunci;
    for (const TautanGrup& g : t.bawaan_grup) kunci.emplace_back(g.anggota.get(), g.j);
    auto [it, baru] = per_grup_.try_emplace(std::move(kunci));
    if (baru) it->second = tulis_pendahulu_bawaan(t, tugas_);
    return it->second;
  }

 private:
  using Kunci = std::vector<std::pair<const std::vector<size_t>*, Hubungan>>;
  const std::vector<TugasJadwal>& tugas_;
  std::map<Kunci, std::string> per_grup_;
  std::string sendiri_;
};

json rinci_tugas(const TugasJadwal& t, TeksBawaan& bawaan_teks,
                 const std::unordered_map<std::string, std::string>& nomor, const KalenderKerja* k,
                 BentukJadwal bentuk) {
  const bool dokumen = bentuk == BentukJadwal::dokumen;
  // A computed duration prints the trades that decide it; an entered one the crew it needs.
  const bool hanya_inti = dokumen && t.cara == "hitung";
  json tenaga = json::array();
  for (const TenagaTugas& g : t.tenaga) {
    if (hanya_inti && !g.inti) continue;
    json baris{{"nama", g.nama},
               {"koef", angka_json(g.koef)},
               {"oh", angka_json(g.oh)},
               {"per_regu", angka_json(g.per_regu)},
               {"inti", g.inti}};
    if (!hanya_inti) baris["orang_hari"] = angka_json(t.durasi > 0 ? g.oh / t.durasi : 0);
    tenaga.push_back(std::move(baris));
  }
  json alat = json::array();
  double jam_alat = 0;
  for (const AlatTugas& a : t.alat) {
    if (a.dihitung) jam_alat += a.jumlah;
    if (dokumen && !a.dihitung) continue;
    json baris{{"nama", a.nama},
               {"koef", angka_json(a.koef)},
               {"jumlah", angka_json(a.jumlah)},
               {"unit", angka_json(a.unit)},
               {"dihitung", a.dihitung},
               {"hari", angka_json(a.dihitung && a.unit > 0 ? a.jumlah / (JAM_PER_HARI * a.unit) : 0)}};
    if (!dokumen) baris["satuan"] = a.satuan;
    alat.push_back(std::move(baris));
  }
  const bool bawaan = !t.pend && t.cara != "sepanjang";
  json r{{"cara", t.cara},
         {"regu", angka_json(t.regu)},
         {"hari", angka_json(t.durasi)},
         {"penentu", opsional(t.penentu)},
         {"tenaga", std::move(tenaga)},
         {"alat", std::move(alat)},
         {"pendahulu", t.pend ? json(tulis_pendahulu(*t.pend, nomor)) : json(nullptr)},
         {"pendahulu_bawaan", bawaan ? json(bawaan_teks.teks(t)) : json(nullptr)},
         {"bawaan_alasan", bawaan ? json(t.bawaan_alasan) : json(nullptr)},
         {"es", angka_json(t.es)},
         {"ef", angka_json(t.ef)},
         {"float", angka_json(std::max(t.ls - t.es, 0.0))},
         {"kritis", t.kritis && t.cara != "sepanjang"},
         {"tgl_mulai", tanggal_hari_kerja(k, t.es)},
         {"tgl_selesai", tanggal_hari_kerja(k, std::max(t.ef - 1, t.es))}};
  if (dokumen) return r;
  r["hari_hitung"] = opsional(t.hari_hitung);
  r["hari_tenaga"] = opsional(t.hari_tenaga);
  r["hari_alat"] = opsional(t.hari_alat);
  r["jenis"] = opsional(t.kategori);
  r["jam_alat"] = angka_json(jam_alat);
  r["mulai_min"] = opsional(t.mulai_min);
  return r;
}

json blok_kalender(const KalenderKerja& k, double total_hari) {
  const int64_t akhir = hari_selesai(k, total_hari);
  const int hk = static_cast<int>(bulatkan(k.hari_kerja));
  json libur = json::array();
  for (auto it = k.nama_libur.lower_bound(k.mulai); it != k.nama_libur.end() && it->first <= akhir; ++it)
    if (k.hari_libur.count(it->first))
      libur.push_back(json{{"t", tulis_tanggal(it->first)}, {"nama", it->second}, {"hari_kerja", hari_pekan(it->first) < hk}});
  // A holiday without a name still counts as a day off.
  if (libur.size() < k.hari_libur.size()) {
    std::vector<int64_t> tanpa_nama;
    for (int64_t d : k.hari_libur)
      if (d >= k.mulai && d <= akhir && !k.nama_libur.count(d)) tanpa_nama.push_back(d);
    if (!tanpa_nama.empty()) {
      for (int64_t d : tanpa_nama)
        libur.push_back(json{{"t", tulis_tanggal(d)}, {"nama", ""}, {"hari_kerja", hari_pekan(d) < hk}});
      std::sort(libur.begin(), libur.end(),
                [](const json& a, const json& b) { return a["t"].get_ref<const std::string&>() < b["t"].get_ref<const std::string&>(); });
    }
  }
  json tanpa_data = json::array();
  if (k.pakai)
    for (int64_t th = tahun_dari_hari(k.mulai); th <= tahun_dari_hari(akhir); ++th)
      if (!k.tahun_data.count(th)) tanpa_data.push_back(th);
  json ada = json::array();
  for (int64_t th : k.tahun_data) ada.push_back(th);
  return json{{"pakai", k.pakai},
              {"libur", std::move(libur)},
              {"tahun_tanpa_data", std::move(tanpa_data)},
              {"tahun_ada", std::move(ada)},
              {"selesai", tulis_tanggal(akhir)}};
}

// The stored week position no longer matches the one computed now.
bool posisi_berbeda(const TugasJadwal& t, double hk, const KalenderKerja* k, const json& hasil) {
  if (!t.mulai || !t.durasi_minggu) return true;
  if (!hasil.is_object() || !hasil.contains(t.id)) return true;
  const auto [m, w] = rentang_minggu(t.es, t.durasi, hk, k);
  return *t.mulai != m || *t.durasi_minggu != w;
}

}  // namespace

namespace {

// One entry: the number alone for a plain FS link, else number, relation and lag.
void tulis_satu(std::string& r, std::string_view nomor, std::string_view j, double lag) {
  if (!r.empty()) r += "; ";
  r += nomor;
  std::string jeda;
  if (std::fabs(lag) >= LAG_NOL) jeda = (lag > 0 ? "+" : "") + angka_ringkas(lag);
  if (j == "FS" && jeda.empty()) return;
  r += ' ';
  r += j;
  r += jeda;
}

}  // namespace

std::string tulis_pendahulu(const std::vector<PendahuluTugas>& links,
                            const std::unordered_map<std::string, std::string>& nomor_item) {
  std::string r;
  for (const PendahuluTugas& l : links) {
    auto it = nomor_item.find(l.id);
    tulis_satu(r, it == nomor_item.end() ? std::string_view("?") : std::string_view(it->second), l.j, l.lag);
  }
  return r;
}

namespace {

// Whitespace as the screen's pattern \s knows it: ASCII and the Unicode spaces
// a number could carry when typed or pasted (UTF-8).
bool ada_spasi(std::string_view s) {
  static constexpr std::string_view SPASI_UNICODE[] = {
      "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
      "\xE2\x81\x9F", "\xE3\x80\x80", "\xEF\xBB\xBF"};
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return true;
    // U+2000..U+200A
    if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        static_cast<unsigned char>(s[i + 2]) >= 0x80 && static_cast<unsigned char>(s[i + 2]) <= 0x8A)
      return true;
  }
  for (std::string_view u : SPASI_UNICODE)
    if (s.find(u) != std::string_view::npos) return true;
  return false;
}

// A plain link "<prefix>.<digits>" split at its last dot; none for any other.
struct NomorPolos {
  std::string_view awal;
  double n = 0;
};
std::optional<NomorPolos> nomor_polos(std::string_view e) {
  const size_t titik = e.rfind('.');
  if (titik == std::string_view::npos || titik + 1 == e.size()) return std::nullopt;
  NomorPolos r{e.substr(0, titik + 1), 0};
  for (char c : e.substr(titik + 1)) {
    if (c < '0' || c > '9') return std::nullopt;
    r.n = r.n * 10 + (c - '0');
  }
  if (ada_spasi(r.awal)) return std::nullopt;
  return r;
}

constexpr size_t RUNTUN_MIN = 3;
constexpr std::string_view PEMISAH = "; ";
constexpr std::string_view SAMPAI = "\xE2\x80\x93";  // en dash

}  // namespace

std::string ringkas_pendahulu(std::string_view teks) {
  std::string r;
  auto tambah = [&](std::string_view e) {
    if (!r.empty()) r += PEMISAH;
    r += e;
  };
  std::vector<std::pair<std::string_view, NomorPolos>> runtun;
  auto tutup = [&] {
    if (runtun.size() >= RUNTUN_MIN) {
      tambah(runtun.front().first);
      r += SAMPAI;
      r += runtun.back().first;
    } else {
      for (const auto& [e, _] : runtun) tambah(e);
    }
    runtun.clear();
  };
  size_t mulai = 0;
  while (true) {
    const size_t ujung = teks.find(PEMISAH, mulai);
    const std::string_view e = teks.substr(mulai, ujung == std::string_view::npos ? std::string_view::npos : ujung - mulai);
    if (auto m = nomor_polos(e)) {
      if (!runtun.empty() && (runtun.back().second.awal != m->awal || runtun.back().second.n + 1 != m->n)) tutup();
      runtun.emplace_back(e, *m);
    } else {
      tutup();
      if (!e.empty()) tambah(e);
    }
    if (ujung == std::string_view::npos) break;
    mulai = ujung + PEMISAH.size();
  }
  tutup();
  return r;
}

std::string tulis_pendahulu_bawaan(const TugasJadwal& t, const std::vector<TugasJadwal>& tugas) {
  std::string r;
  for (const TautanTugas& l : rincikan_bawaan(t.pendahulu_bawaan, t.bawaan_grup))
    tulis_satu(r, l.indeks < tugas.size() ? std::string_view(tugas[l.indeks].no) : std::string_view("?"),
               teks_hubungan(l.j), l.lag);
  return ringkas_pendahulu(r);
}

namespace {

Hasil<DasarMetode> hitung_dasar_metode(const Db& db, std::string_view pid) {
  auto rinci = baca_jadwal_rinci_bersama(db);
  if (!rinci) return rinci.galat();
  DasarMetode d;
  if (!(*rinci)->contains("hasil")) return d;
  d.ada = true;
  d.tugas = hitung_durasi(db, pid, std::move(*rinci));
  if (!d.tugas) return d;
  auto kal = muat_kalender(db);
  if (!kal) return kal.galat();
  d.kalender = std::move(*kal);
  return d;
}

// Between reads the last basis computed on a connection is kept while its data
// stays as it was (the connection's change counters, dasar/sekali.h).
struct MetodeTersimpan {
  sqlite3* koneksi = nullptr;
  std::string proyek_id;
  JejakKoneksi jejak;
  std::shared_ptr<const DasarMetode> dasar;
};

// One project is open per session; a few entries cover a session or two
// without holding every undo copy's schedule in memory.
constexpr size_t BATAS_TERSIMPAN = 4;

std::mutex kunci_tersimpan;
std::vector<MetodeTersimpan> tersimpan;      // newest last
std::unordered_set<sqlite3*> koneksi_dijaga;  // those whose closing drops their entries

// Runs when the connection is closed: its entries go with it, so a later
// connection at the same address never finds them.
void lepas_koneksi(void* h) {
  std::lock_guard kunci(kunci_tersimpan);
  std::erase_if(tersimpan, [&](const MetodeTersimpan& m) { return m.koneksi == h; });
  koneksi_dijaga.erase(static_cast<sqlite3*>(h));
}

void penanda_kosong(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }

// A function of no use to SQL whose destructor tells us the connection closed.
bool jaga_koneksi(sqlite3* h) {
  {
    std::lock_guard kunci(kunci_tersimpan);
    if (koneksi_dijaga.count(h)) return true;
  }
  // On failure SQLite calls the destructor itself, which finds nothing to drop.
  if (sqlite3_create_function_v2(h, "poltevra_jaga_simpanan", 0, SQLITE_UTF8, h, penanda_kosong, nullptr, nullptr,
                                 lepas_koneksi) != SQLITE_OK)
    return false;
  std::lock_guard kunci(kunci_tersimpan);
  koneksi_dijaga.insert(h);
  return true;
}

std::shared_ptr<const DasarMetode> cari_tersimpan(sqlite3* h, std::string_view pid, const JejakKoneksi& jejak) {
  std::lock_guard kunci(kunci_tersimpan);
  for (const MetodeTersimpan& m : tersimpan)
    if (m.koneksi == h && m.proyek_id == pid && m.jejak == jejak) return m.dasar;
  return nullptr;
}

void simpan_tersimpan(sqlite3* h, std::string_view pid, const JejakKoneksi& jejak,
                      std::shared_ptr<const DasarMetode> dasar) {
  if (!jaga_koneksi(h)) return;
  std::lock_guard kunci(kunci_tersimpan);
  std::erase_if(tersimpan, [&](const MetodeTersimpan& m) { return m.koneksi == h && m.proyek_id == pid; });
  if (tersimpan.size() >= BATAS_TERSIMPAN) tersimpan.erase(tersimpan.begin());
  tersimpan.push_back({h, std::string(pid), jejak, std::move(dasar)});
}

}  // namespace

Hasil<std::shared_ptr<const DasarMetode>> dasar_metode(const Db& db, std::string_view pid) {
  SimpananBacaan* simpanan = simpanan_bacaan(db);
  if (simpanan)
    if (auto it = simpanan->metode.find(std::string(pid)); it != simpanan->metode.end()) return it->second;
  const std::optional<JejakKoneksi> jejak = jejak_koneksi(db);
  std::shared_ptr<const DasarMetode> bersama = jejak ? cari_tersimpan(db.h(), pid, *jejak) : nullptr;
  if (!bersama) {
    auto d = hitung_dasar_metode(db, pid);
    if (!d) return d.galat();
    bersama = std::make_shared<const DasarMetode>(std::move(*d));
    // Computing only reads; a key that moved meanwhile is not trusted.
    if (jejak && jejak_koneksi(db) == jejak) simpan_tersimpan(db.h(), pid, *jejak, bersama);
  }
  if (simpanan) simpanan->metode.emplace(std::string(pid), bersama);
  return bersama;
}

struct MetodePerItem::Isi {
  std::shared_ptr<const DasarMetode> dasar;
  BentukJadwal bentuk = BentukJadwal::layar;
  const KalenderKerja* kalender = nullptr;
  std::unordered_map<std::string, std::string> nomor;
  std::unordered_map<std::string_view, const TugasJadwal*> per_id;
  // Written once per group of default links, whichever item asks first.
  std::unique_ptr<TeksBawaan> bawaan;
};

MetodePerItem::MetodePerItem(MetodePerItem&&) noexcept = default;
MetodePerItem& MetodePerItem::operator=(MetodePerItem&&) noexcept = default;
MetodePerItem::~MetodePerItem() = default;

Hasil<MetodePerItem> MetodePerItem::muat(const Db& db, std::string_view pid, BentukJadwal bentuk) {
  auto dasar_h = dasar_metode(db, pid);
  if (!dasar_h) return dasar_h.galat();
  MetodePerItem m;
  const DasarMetode& dasar = **dasar_h;
  if (!dasar.ada) return m;
  const auto& daftar = dasar.tugas;
  if (!daftar) {
    m.ringkas_ = json{{"galat", daftar.galat().pesan}};
    return m;
  }
  auto isi = std::make_unique<Isi>();
  isi->dasar = *dasar_h;
  isi->bentuk = bentuk;
  isi->kalender = dasar.kalender ? &*dasar.kalender : nullptr;
  const KalenderKerja* k = isi->kalender;
  const double hk = daftar->hari_kerja;
  const json& hasil = ambil_nilai(*daftar->rinci, "hasil");
  bool perlu = false;
  isi->nomor.reserve(daftar->tugas.size());
  isi->per_id.reserve(daftar->tugas.size());
  for (const TugasJadwal& t : daftar->tugas) {
    isi->nomor[t.id] = t.no;
    isi->per_id[t.id] = &t;
    perlu = perlu || posisi_berbeda(t, hk, k, hasil);
  }
  isi->bawaan = std::make_unique<TeksBawaan>(daftar->tugas);
  const double total_hari = hari_proyek(daftar->tugas);
  m.ringkas_ = json{{"hari_kerja", angka_json(hk)},
                    {"total_hari", angka_json(total_hari)},
                    {"total_minggu", angka_json(minggu_dari_hari(k, total_hari, hk))},
                    {"perlu_hitung", perlu},
                    {"kalender", k ? blok_kalender(*k, total_hari) : json(nullptr)}};
  m.isi_ = std::move(isi);
  return m;
}

const TugasJadwal* MetodePerItem::tugas(std::string_view item_id) const {
  if (!isi_) return nullptr;
  auto it = isi_->per_id.find(item_id);
  return it == isi_->per_id.end() ? nullptr : it->second;
}

json MetodePerItem::rinci(const TugasJadwal& t) const {
  return rinci_tugas(t, *isi_->bawaan, isi_->nomor, isi_->kalender, isi_->bentuk);
}

bool jadwal_terkini(const std::optional<json>& m) {
  if (!m || !m->is_object() || m->contains("galat")) return false;
  auto it = m->find("perlu_hitung");
  return it != m->end() && it->is_boolean() && !it->get<bool>();
}

std::optional<json> ringkas_metode(const std::optional<json>& m) {
  if (!m) return std::nullopt;
  json r = json::object();
  for (const char* kunci : {"total_hari", "total_minggu", "perlu_hitung", "galat", "kalender"})
    r[kunci] = m->is_object() && m->contains(kunci) ? (*m)[kunci] : json(nullptr);
  return r;
}

Hasil<std::optional<json>> cari_anjuran_regu(const Db& db, std::string_view pid) {
  auto waktu = baca_waktu_minggu(db, pid);
  if (!waktu) return waktu.galat();
  if (!*waktu) return std::optional<json>();
  // The computed tasks as the method document has them, when there is one.
  auto dasar = dasar_metode(db, pid);
  if (!dasar) return dasar.galat();
  Hasil<DaftarTugas> dihitung = Galat{};
  if (!(*dasar)->ada) dihitung = hitung_durasi(db, pid);
  const Hasil<DaftarTugas>& daftar = (*dasar)->ada ? (*dasar)->tugas : dihitung;
  if (!daftar) return daftar.galat();
  const auto& asal = daftar->tugas;
  if (std::none_of(asal.begin(), asal.end(), [](const TugasJadwal& t) { return t.cara == "hitung"; }))
    return std::optional<json>();
  auto maks = baca_maks_regu(db);
  if (!maks) return maks.galat();
  auto kal = muat_kalender(db);
  if (!kal) return kal.galat();
  const KalenderKerja* k = *kal ? &**kal : nullptr;
  const double hk = daftar->hari_kerja;
  auto kontrak = hari_target_kontrak(db, pid, k, hk);
  if (!kontrak) return kontrak.galat();
  if (!*kontrak) return std::optional<json>();
  const int64_t W = (*kontrak)->minggu;
  const double D = (*kontrak)->hari_kerja;
  // Advice is for a schedule that does not fit as it stands.
  if (D + EPS_JADWAL >= hari_proyek(asal)) return std::optional<json>();
  // Trials run up to the most crews a task may have, and to at least three.
  const double tertinggi = std::max(*maks, static_cast<double>(TRIAL_REGU_MIN));
  const int64_t P = static_cast<int64_t>(tertinggi);

  json coba = json::array();
  // The trials change only crews: each runs the pass over compact arrays read
  // from the tasks once (built at the first trial that needs a pass), not over
  // a copy of the large task records. A trial never takes crews from a task
  // (the count is a floor over the crews it has), so no advice is a longer
  // schedule than the one that stands; a trial with the crews the tasks
  // already have is the computed schedule.
  const auto regu_coba = [](const TugasJadwal& t, double r) { return std::max(t.regu, r); };
  std::shared_ptr<UlangRegu> ulang;
  for (int64_t r = 1; r <= P; ++r) {
    const double regu = static_cast<double>(r);
    const bool sudah = std::all_of(asal.begin(), asal.end(), [&](const TugasJadwal& t) {
      return t.cara != "hitung" || t.regu == regu_coba(t, regu);
    });
    double E = 0;
    if (sudah) {
      E = hari_proyek(asal);
    } else {
      if (!ulang) {
        auto j = siapkan_jaringan(asal);
        if (!j) return j.galat();
        ulang = siapkan_ulang_regu(asal, asal, std::move(*j));
      }
      for (size_t i = 0; i < asal.size(); ++i)
        if (asal[i].cara == "hitung") ganti_regu(*ulang, i, asal[i], regu_coba(asal[i], regu));
      E = jalankan_ulang_regu(*ulang);
    }
    const double minggu = minggu_dari_hari(k, E, hk);
    coba.push_back(json{{"regu", r}, {"hari", angka_json(E)}, {"minggu", angka_json(minggu)}});
    if (D + EPS_JADWAL >= E) {
      // Tasks that kept more crews than the trial: the advice is then a floor.
      const auto lebih = std::count_if(asal.begin(), asal.end(),
                                       [&](const TugasJadwal& t) { return t.cara == "hitung" && t.regu > regu; });
      return std::optional<json>((*kontrak)->isi_json(json{{"minggu_kontrak", W},
                                                          {"regu", r},
                                                          {"hari", angka_json(E)},
                                                          {"minggu", angka_json(minggu)},
                                                          {"regu_lebih", lebih},
                                                          {"coba", std::move(coba)}}));
    }
  }
  return std::optional<json>((*kontrak)->isi_json(
      json{{"minggu_kontrak", W}, {"regu", nullptr}, {"maks_dicoba", P}, {"coba", std::move(coba)}}));
}

}  // namespace inti
