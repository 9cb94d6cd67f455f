#include "jadwal/durasi.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "berkas/proyek_op.h"
#include "jadwal/kategori.h"
#include "jadwal/komponen_item.h"
#include "jadwal/pengaturan.h"
#include "rab/rab.h"

namespace inti {

namespace {

constexpr double EPS_SERI = 1e-12;
constexpr double PORSI_BANTUAN = 0.1;  // below this share of the largest, a trade only helps
constexpr double PER_REGU_MAKS = 10;
constexpr double REGU_MAKS = 50;
constexpr size_t NOMOR_LINGKARAN = 6;

const std::string SEPANJANG = "sepanjang";

bool sepanjang(const TugasJadwal& t) { return t.cara == SEPANJANG; }

// A task's method as the pass reads it, taken once per network rather than
// compared as text at every step of every pass.
enum class Cara : unsigned char { hitung, isi, ikut, sepanjang, lain };

Cara jenis_cara(const std::string& cara) {
  if (cara == "hitung") return Cara::hitung;
  if (cara == "isi") return Cara::isi;
  if (cara == "ikut") return Cara::ikut;
  if (cara == "sepanjang") return Cara::sepanjang;
  return Cara::lain;
}

double lebih_besar(double a, double b) { return std::isnan(b) || a >= b ? a : b; }
double lebih_kecil(double a, double b) { return std::isnan(b) || a <= b ? a : b; }

// The duration a pass starts from, were the task to have `regu` crews.
double durasi_awal(const TugasJadwal& t, Cara cara, double regu) {
  if (cara == Cara::isi) return t.hari_isi ? std::max(1.0, std::ceil(*t.hari_isi - EPS_JADWAL)) : 1.0;
  if (cara == Cara::hitung) {
    const double d = std::ceil(t.hari_hitung.value_or(1.0) / regu - EPS_JADWAL);
    return std::isnan(d) ? 1.0 : std::max(1.0, d);
  }
  return 0;
}

double durasi_awal(const TugasJadwal& t, Cara cara) { return durasi_awal(t, cara, t.regu); }

// A value beyond the bound would let one typed number push every week list
// and date of the schedule decades out.
bool di_luar_batas(double x) { return !std::isfinite(x) || std::fabs(x) > BATAS_HARI_JADWAL; }

HasilKosong periksa_batas(const std::vector<TugasJadwal>& tugas) {
  for (const TugasJadwal& t : tugas) {
    bool salah = (t.mulai_min && di_luar_batas(*t.mulai_min)) || (t.cara == "isi" && t.hari_isi && di_luar_batas(*t.hari_isi));
    if (t.pend)
      for (const PendahuluTugas& p : *t.pend) salah = salah || di_luar_batas(p.lag);
    if (salah)
      return gagal("Jeda, mulai paling awal, atau durasi pekerjaan " + t.no +
                   " di luar batas (paling banyak 36.500 hari kerja).");
  }
  return berhasil();
}

}  // namespace

// The nodes of the pass are the tasks, then the groups (whole sections or
// categories) that default links point at; a link's index past the tasks names
// a group. A group comes after all its members and before those linked to it.
struct JaringanJadwal {
  size_t n = 0;
  std::vector<std::vector<TautanTugas>> tautan;  // per task
  std::vector<Cara> cara;                        // per task, as the network was built
  std::vector<GrupTugas> grup;                   // members per group node
  std::vector<PendahuluBawaan> bawaan;           // per task, handed over after the pass
  std::vector<size_t> urutan;                    // tasks and groups, predecessors first
  size_t tugas_terurut = 0;
  // For the backward pass, each in one array read in order: the successors of
  // node k with the link they hold (penerus[penerus_awal[k] .. penerus_awal[k+1]]),
  // and the groups of task k likewise. A list per node scattered its entries
  // over the heap, and at ten thousand tasks every fit trial waited on them.
  struct Penerus {
    size_t tugas;
    TautanTugas tautan;
  };
  std::vector<size_t> penerus_awal;
  std::vector<Penerus> penerus;
  std::vector<size_t> grup_dari_awal;
  std::vector<size_t> grup_dari;
  std::vector<size_t> posisi;  // per task and group, its place in `urutan`
};

namespace {

using Jaringan = JaringanJadwal;

Jaringan susun_jaringan(const std::vector<TugasJadwal>& tugas, const std::unordered_map<std::string, size_t>& indeks,
                        const IndeksTugas& cari, bool aturan_aktif) {
  const size_t n = tugas.size();
  Jaringan j;
  j.n = n;
  j.tautan.resize(n);
  j.bawaan.resize(n);
  j.cara.reserve(n);
  for (const TugasJadwal& t : tugas) j.cara.push_back(jenis_cara(t.cara));
  std::unordered_map<const std::vector<size_t>*, size_t> nomor_grup;
  for (size_t i = 0; i < n; ++i) {
    const TugasJadwal& t = tugas[i];
    if (sepanjang(t)) continue;
    if (t.pend) {
      for (const PendahuluTugas& p : *t.pend) {
        auto it = indeks.find(p.id);
        if (it == indeks.end() || it->second == i || sepanjang(tugas[it->second])) continue;
        j.tautan[i].push_back({baca_hubungan(p.j), it->second, p.lag});
      }
      continue;
    }
    PendahuluBawaan& b = j.bawaan[i] = cari_bawaan(tugas, cari, i, aturan_aktif);
    j.tautan[i] = b.tugas;
    for (const TautanGrup& g : b.grup) {
      auto [it, baru] = nomor_grup.try_emplace(g.anggota.get(), n + j.grup.size());
      if (baru) j.grup.push_back(g.anggota);
      j.tautan[i].push_back({g.j, it->second, 0});
    }
  }
  const size_t simpul = n + j.grup.size();
  std::vector<size_t> hitung(simpul, 0);
  std::vector<std::vector<size_t>> penerus(simpul);
  for (size_t i = 0; i < n; ++i)
    for (const TautanTugas& l : j.tautan[i]) {
      ++hitung[i];
      penerus[l.indeks].push_back(i);
    }
  for (size_t g = 0; g < j.grup.size(); ++g)
    for (size_t k : *j.grup[g]) {
      ++hitung[n + g];
      penerus[k].push_back(n + g);
    }
  std::vector<size_t> tumpukan;
  for (size_t i = 0; i < simpul; ++i)
    if (hitung[i] == 0) tumpukan.push_back(i);
  while (!tumpukan.empty()) {
    const size_t i = tumpukan.back();
    tumpukan.pop_back();
    j.urutan.push_back(i);
    if (i < n) ++j.tugas_terurut;
    for (size_t s : penerus[i])
      if (--hitung[s] == 0) tumpukan.push_back(s);
  }
  return j;
}

// What a successor reads of a group: the earliest and latest start and the
// latest finish of its members.
struct WaktuGrup {
  double es_min = 0, es = 0, ef = 0;
};

// What a member reads of a group's successors: the tightest bound per relation
// (NaN where none); an SS bound still needs the member's own duration.
struct BatasGrup {
  double fs = std::numeric_limits<double>::quiet_NaN();
  double ss = fs, ff = fs;
};

// What the pass reads and writes of a task, kept apart from the task records:
// the pass visits tasks in network order, and over thousands of large records
// those scattered reads cost more than the pass itself (a fit runs hundreds).
struct WaktuTugas {
  double durasi = 0, es = 0, ef = 0, ls = 0, lf = 0;
  std::optional<double> mulai_min;
  bool kritis = false;
};

// The times and the critical flag; the duration stays the task's own.
void pasang_waktu(TugasJadwal& t, const WaktuTugas& x) {
  t.es = x.es;
  t.ef = x.ef;
  t.ls = x.ls;
  t.lf = x.lf;
  t.kritis = x.kritis;
}

WaktuTugas waktu_tugas(const TugasJadwal& t) { return {t.durasi, t.es, t.ef, t.ls, t.lf, t.mulai_min, t.kritis}; }

// `cara` as the network has it; a task that follows nothing turns into one
// spanning the project.
// Runs from place `dari` of the order on: the nodes before it keep what the
// previous pass gave them, which holds while nothing they read has changed.
void maju(std::vector<WaktuTugas>& tugas, const Jaringan& j, std::vector<WaktuGrup>& grup, std::vector<Cara>& cara,
          size_t dari = 0) {
  const size_t n = j.n;
  auto waktu = [&](size_t simpul) {
    if (simpul >= n) return grup[simpul - n];
    const WaktuTugas& p = tugas[simpul];
    return WaktuGrup{p.es, p.es, p.ef};
  };
  for (size_t p = dari; p < j.urutan.size(); ++p) {
    const size_t i = j.urutan[p];
    if (i >= n) {
      const std::vector<size_t>& anggota = *j.grup[i - n];
      WaktuGrup w = waktu(anggota.front());
      for (size_t k : anggota) {
        w.es_min = lebih_kecil(w.es_min, tugas[k].es);
        w.es = lebih_besar(w.es, tugas[k].es);
        w.ef = lebih_besar(w.ef, tugas[k].ef);
      }
      grup[i - n] = w;
      continue;
    }
    WaktuTugas& t = tugas[i];
    if (cara[i] == Cara::sepanjang) continue;
    const auto& tautan = j.tautan[i];
    if (cara[i] == Cara::ikut) {
      if (tautan.empty()) {
        cara[i] = Cara::sepanjang;
        continue;
      }
      double es = std::numeric_limits<double>::quiet_NaN(), ef = 0;
      for (const TautanTugas& l : tautan) {
        const WaktuGrup p = waktu(l.indeks);
        es = std::isnan(es) ? p.es_min : lebih_kecil(es, p.es_min);
        ef = lebih_besar(ef, p.ef);
      }
      t.es = es;
      t.ef = ef;
      t.durasi = lebih_besar(1.0, ef - es);
      continue;
    }
    double es = 0;
    if (t.mulai_min) es = lebih_besar(es, std::max(0.0, *t.mulai_min));
    for (const TautanTugas& l : tautan) {
      const WaktuGrup p = waktu(l.indeks);
      double batas;
      if (l.j == Hubungan::SS)
        batas = p.es + l.lag;
      else if (l.j == Hubungan::FF)
        batas = p.ef + l.lag - t.durasi;
      else
        batas = p.ef + l.lag;
      es = lebih_besar(es, batas);
    }
    t.es = es;
    t.ef = es + t.durasi;
  }
}

// Built once per network: every backward pass over it reads the same lists.
// Counted first, then filled in the order a list per node would have had.
void susun_penerus(Jaringan& j) {
  const size_t n = j.n;
  const size_t simpul = n + j.grup.size();
  j.penerus_awal.assign(simpul + 1, 0);
  j.grup_dari_awal.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i)
    for (const TautanTugas& l : j.tautan[i]) ++j.penerus_awal[l.indeks + 1];
  for (size_t g = 0; g < j.grup.size(); ++g)
    for (size_t k : *j.grup[g]) ++j.grup_dari_awal[k + 1];
  for (size_t k = 0; k < simpul; ++k) j.penerus_awal[k + 1] += j.penerus_awal[k];
  for (size_t k = 0; k < n; ++k) j.grup_dari_awal[k + 1] += j.grup_dari_awal[k];
  std::vector<size_t> isi(j.penerus_awal.begin(), j.penerus_awal.end() - 1);
  j.penerus.resize(j.penerus_awal.back());
  for (size_t i = 0; i < n; ++i)
    for (const TautanTugas& l : j.tautan[i]) j.penerus[isi[l.indeks]++] = {i, l};
  isi.assign(j.grup_dari_awal.begin(), j.grup_dari_awal.end() - 1);
  j.grup_dari.resize(j.grup_dari_awal.back());
  for (size_t g = 0; g < j.grup.size(); ++g)
    for (size_t k : *j.grup[g]) j.grup_dari[isi[k]++] = g;
  j.posisi.assign(simpul, 0);
  for (size_t p = 0; p < j.urutan.size(); ++p) j.posisi[j.urutan[p]] = p;
}

void mundur(std::vector<WaktuTugas>& tugas, const Jaringan& j, double akhir, const std::vector<Cara>& cara,
            std::vector<BatasGrup>& batas_grup) {
  const size_t n = j.n;
  batas_grup.assign(j.grup.size(), BatasGrup{});
  // The bound a successor `u` puts on its predecessor through link `l`, less
  // the predecessor's duration where the link is SS.
  auto batas_dari = [&](size_t u, const TautanTugas& l) {
    const WaktuTugas& s = tugas[u];
    return l.j == Hubungan::FF ? s.lf - l.lag : s.ls - l.lag;
  };
  for (auto it = j.urutan.rbegin(); it != j.urutan.rend(); ++it) {
    const size_t simpul = *it;
    const auto* awal = j.penerus.data() + j.penerus_awal[simpul];
    const auto* akhir_penerus = j.penerus.data() + j.penerus_awal[simpul + 1];
    if (simpul >= n) {
      BatasGrup& b = batas_grup[simpul - n];
      for (const auto* p = awal; p != akhir_penerus; ++p) {
        const TautanTugas& l = p->tautan;
        double& x = l.j == Hubungan::SS ? b.ss : l.j == Hubungan::FF ? b.ff : b.fs;
        x = lebih_kecil(batas_dari(p->tugas, l), x);
      }
      continue;
    }
    WaktuTugas& t = tugas[simpul];
    if (cara[simpul] == Cara::sepanjang) continue;
    double lf = akhir;
    for (const auto* p = awal; p != akhir_penerus; ++p) {
      const TautanTugas& l = p->tautan;
      const double b = batas_dari(p->tugas, l);
      lf = lebih_kecil(lf, l.j == Hubungan::SS ? b + t.durasi : b);
    }
    for (size_t k = j.grup_dari_awal[simpul]; k < j.grup_dari_awal[simpul + 1]; ++k) {
      const BatasGrup& b = batas_grup[j.grup_dari[k]];
      lf = lebih_kecil(lebih_kecil(lebih_kecil(lf, b.fs), b.ss + t.durasi), b.ff);
    }
    t.lf = lf;
    t.ls = lf - t.durasi;
    t.kritis = t.ls - t.es < 0.5;
  }
}

}  // namespace

double hari_proyek(const std::vector<TugasJadwal>& tugas) {
  double akhir = 0;
  for (const TugasJadwal& t : tugas)
    if (!sepanjang(t)) akhir = lebih_besar(akhir, t.ef);
  return akhir;
}

namespace {

// The network over the tasks, with the built-in rules where they leave no
// tasks waiting for each other and by sections alone where they would.
Jaringan bangun_jaringan(const std::vector<TugasJadwal>& tugas) {
  std::unordered_map<std::string, size_t> indeks;
  for (size_t i = 0; i < tugas.size(); ++i) indeks[tugas[i].id] = i;
  const IndeksTugas cari = indeks_tugas(tugas);
  Jaringan j = susun_jaringan(tugas, indeks, cari, true);
  if (j.tugas_terurut < tugas.size()) j = susun_jaringan(tugas, indeks, cari, false);
  return j;
}

// The default links are handed to their tasks once the pass is done with them.
void serahkan_tautan(std::vector<TugasJadwal>& tugas, Jaringan& j) {
  for (size_t i = 0; i < tugas.size(); ++i) {
    TugasJadwal& t = tugas[i];
    PendahuluBawaan& b = j.bawaan[i];
    t.pendahulu_bawaan = std::move(b.tugas);
    t.bawaan_grup = std::move(b.grup);
    t.bawaan_alasan = std::move(b.alasan);
  }
}

Galat galat_lingkaran(const std::vector<TugasJadwal>& tugas, const Jaringan& j) {
  const size_t n = tugas.size();
  std::vector<bool> terurut(n, false);
  for (size_t i : j.urutan)
    if (i < n) terurut[i] = true;
  std::string daftar;
  size_t k = 0;
  for (size_t i = 0; i < n && k < NOMOR_LINGKARAN; ++i)
    if (!terurut[i]) daftar += (k++ ? ", " : "") + tugas[i].no;
  return gagal("Pendahulu membentuk lingkaran (pekerjaan saling menunggu): " + daftar);
}

// The length a spanning task takes: the project's.
double durasi_sepanjang(double akhir) { return std::max(1.0, akhir); }

// The forward pass from place `dari` of the order, the project end and the
// backward pass. The spanning tasks keep what they held, as every pass reads
// them; stretched over the project only where the result is taken.
double lintas_dari(const Jaringan& j, std::vector<WaktuTugas>& w, std::vector<Cara>& cara,
                   std::vector<WaktuGrup>& grup, std::vector<BatasGrup>& batas, size_t dari) {
  const size_t n = j.n;
  maju(w, j, grup, cara, dari);
  // The project end as hari_proyek has it.
  double akhir = 0;
  for (size_t i = 0; i < n; ++i)
    if (cara[i] != Cara::sepanjang) akhir = lebih_besar(akhir, w[i].ef);
  mundur(w, j, akhir, cara, batas);
  return akhir;
}

// `w` and `cara` as a pass starts from: the times before any pass (`awal`)
// with the durations `durasi`, the methods as the network has them.
void mulai_lintas(const Jaringan& j, const std::vector<WaktuTugas>& awal, const std::vector<double>& durasi,
                  std::vector<WaktuTugas>& w, std::vector<Cara>& cara, std::vector<WaktuGrup>& grup) {
  cara = j.cara;
  w = awal;
  for (size_t i = 0; i < j.n; ++i) w[i].durasi = durasi[i];
  grup.assign(j.grup.size(), WaktuGrup{});
}

// The forward and the backward pass over compact arrays, the spanning tasks
// stretched over the project. Answers the project's end.
double lintas(const Jaringan& j, const std::vector<WaktuTugas>& awal, const std::vector<double>& durasi,
              std::vector<WaktuTugas>& w, std::vector<Cara>& cara, std::vector<WaktuGrup>& grup,
              std::vector<BatasGrup>& batas) {
  mulai_lintas(j, awal, durasi, w, cara, grup);
  const double akhir = lintas_dari(j, w, cara, grup, batas, 0);
  for (size_t i = 0; i < j.n; ++i) {
    if (cara[i] != Cara::sepanjang) continue;
    WaktuTugas& x = w[i];
    x.es = 0;
    x.ls = 0;
    x.durasi = x.ef = x.lf = durasi_sepanjang(akhir);
  }
  return akhir;
}

// Durations, the forward and the backward pass over a network without cycles.
// The times start from `awal` where given (the tasks as before any pass),
// else from the tasks themselves; a method the pass changed is written back.
void jalankan_pass(std::vector<TugasJadwal>& tugas, const Jaringan& j, const std::vector<TugasJadwal>* awal = nullptr) {
  const size_t n = tugas.size();
  std::vector<WaktuTugas> mula(n);
  std::vector<double> durasi(n);
  for (size_t i = 0; i < n; ++i) {
    const TugasJadwal& t = tugas[i];
    mula[i] = waktu_tugas(awal && i < awal->size() ? (*awal)[i] : t);
    mula[i].mulai_min = t.mulai_min;
    durasi[i] = durasi_awal(t, j.cara[i]);
  }
  std::vector<WaktuTugas> w;
  std::vector<Cara> cara;
  std::vector<WaktuGrup> grup;
  std::vector<BatasGrup> batas;
  lintas(j, mula, durasi, w, cara, grup, batas);
  for (size_t i = 0; i < n; ++i) {
    TugasJadwal& t = tugas[i];
    const WaktuTugas& x = w[i];
    pasang_waktu(t, x);
    t.durasi = x.durasi;
    if (j.cara[i] != Cara::ikut) continue;
    // A following task keeps its method unless this pass made it span the project.
    const std::string& semula = cara[i] == Cara::sepanjang ? SEPANJANG : awal && i < awal->size() ? (*awal)[i].cara : t.cara;
    if (t.cara != semula) t.cara = semula;
  }
}

// What a pass writes, put back as the tasks before any pass hold it.
void kembalikan_awal(std::vector<TugasJadwal>& tugas, const std::vector<TugasJadwal>& awal) {
  for (size_t i = 0; i < tugas.size() && i < awal.size(); ++i) {
    TugasJadwal& t = tugas[i];
    t.cara = awal[i].cara;
    pasang_waktu(t, waktu_tugas(awal[i]));
  }
}

}  // namespace

HasilKosong jadwalkan_tugas(std::vector<TugasJadwal>& tugas) {
  if (auto h = periksa_batas(tugas); !h) return h;
  Jaringan j = bangun_jaringan(tugas);
  if (j.tugas_terurut < tugas.size()) {
    serahkan_tautan(tugas, j);
    return galat_lingkaran(tugas, j);
  }
  susun_penerus(j);
  jalankan_pass(tugas, j);
  serahkan_tautan(tugas, j);
  return berhasil();
}

HasilKosong jadwalkan_ulang(std::vector<TugasJadwal>& tugas, const std::vector<TugasJadwal>& awal) {
  kembalikan_awal(tugas, awal);
  return jadwalkan_tugas(tugas);
}

Hasil<JaringanSiap> siapkan_jaringan(std::vector<TugasJadwal>& tugas, const std::vector<TugasJadwal>& awal) {
  kembalikan_awal(tugas, awal);
  return siapkan_jaringan(tugas);
}

Hasil<JaringanSiap> siapkan_jaringan(const std::vector<TugasJadwal>& tugas) {
  if (auto h = periksa_batas(tugas); !h) return h.galat();
  auto j = std::make_shared<Jaringan>(bangun_jaringan(tugas));
  if (j->tugas_terurut < tugas.size()) return galat_lingkaran(tugas, *j);
  j->bawaan.clear();
  susun_penerus(*j);
  return JaringanSiap(std::move(j));
}

void jadwalkan_ulang(std::vector<TugasJadwal>& tugas, const std::vector<TugasJadwal>& awal, const JaringanJadwal& j) {
  jalankan_pass(tugas, j, &awal);
}

// Each pass starts where the previous one left off: a trial changes the crews
// of one task, so the forward pass is run again only from that task's place
// in the order on, the nodes before it reading nothing that changed.
struct UlangRegu {
  JaringanSiap j;
  std::vector<double> durasi;
  std::vector<WaktuTugas> w;  // as the last pass left them, the spanning tasks unstretched
  std::vector<Cara> cara;
  std::vector<WaktuGrup> grup;
  std::vector<BatasGrup> batas;
  std::vector<WaktuHasil> hasil;
  size_t dari = 0;  // the first place of the order whose inputs changed since the last pass
};

std::shared_ptr<UlangRegu> siapkan_ulang_regu(const std::vector<TugasJadwal>& tugas,
                                              const std::vector<TugasJadwal>& awal, JaringanSiap j) {
  auto u = std::make_shared<UlangRegu>();
  const size_t n = tugas.size();
  std::vector<WaktuTugas> mula(n);
  u->durasi.resize(n);
  u->hasil.resize(n);
  for (size_t i = 0; i < n; ++i) {
    mula[i] = waktu_tugas(i < awal.size() ? awal[i] : tugas[i]);
    mula[i].mulai_min = tugas[i].mulai_min;
    u->durasi[i] = durasi_awal(tugas[i], j->cara[i]);
  }
  mulai_lintas(*j, mula, u->durasi, u->w, u->cara, u->grup);
  u->j = std::move(j);
  return u;
}

void ganti_regu(UlangRegu& u, size_t i, const TugasJadwal& t) { ganti_regu(u, i, t, t.regu); }

void ganti_regu(UlangRegu& u, size_t i, const TugasJadwal& t, double regu) {
  u.durasi[i] = u.w[i].durasi = durasi_awal(t, u.j->cara[i], regu);
  u.dari = std::min(u.dari, u.j->posisi[i]);
}

double jalankan_ulang_regu(UlangRegu& u) {
  const Jaringan& j = *u.j;
  const double akhir = lintas_dari(j, u.w, u.cara, u.grup, u.batas, u.dari);
  u.dari = j.urutan.size();
  for (size_t i = 0; i < j.n; ++i) {
    const WaktuTugas& x = u.w[i];
    const bool sepanjang = u.cara[i] == Cara::sepanjang;
    u.hasil[i] = {sepanjang ? 0.0 : x.es, sepanjang ? durasi_sepanjang(akhir) : x.durasi, x.kritis,
                  j.cara[i] == Cara::hitung, sepanjang};
  }
  return akhir;
}

const std::vector<WaktuHasil>& hasil_ulang_regu(const UlangRegu& u) { return u.hasil; }

double regu_tugas(const json& atur, double regu_bawaan) {
  return std::min(atur_regu(atur).value_or(regu_bawaan), REGU_MAKS);
}

bool tenaga_pengawas(std::string_view nama) {
  const std::string s = huruf_kecil(nama);
  return s.find("mandor") != std::string::npos || s.find("kepala") != std::string::npos;
}

std::optional<std::pair<double, std::string>> hari_alat_terbesar(const std::vector<AlatTugas>& alat) {
  std::optional<std::pair<double, std::string>> terbaik;
  for (const AlatTugas& a : alat) {
    if (!a.dihitung || !(a.unit > 0)) continue;
    const double hari = a.jumlah / (a.unit * JAM_PER_HARI);
    if (hari > 0 && (!terbaik || hari > terbaik->first + EPS_SERI)) terbaik = {{hari, a.nama}};
  }
  return terbaik;
}

namespace {

bool sama_ascii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto kecil = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return kecil(x) == kecil(y);
         });
}

struct KomponenItem {
  std::vector<TenagaTugas> tenaga;
  std::vector<AlatTugas> alat;
};

void tambah_komponen(KomponenItem& k, const std::string& nama, const std::string& satuan, const std::string& jenis,
                     double nilai) {
  const std::string_view kunci = bagian_tanpa_spasi(nama);
  if (jenis == "A") {
    const double x = tenaga_per_jam(satuan) ? nilai / JAM_PER_HARI : nilai;
    if (!(x > 0)) return;
    auto it = std::find_if(k.tenaga.begin(), k.tenaga.end(),
                           [&](const TenagaTugas& t) { return sama_ascii(bagian_tanpa_spasi(t.nama), kunci); });
    if (it != k.tenaga.end())
      it->oh += x;
    else
      k.tenaga.push_back({nama, 0, x, 0, false});
  } else if (jenis == "C") {
    if (!(nilai > 0)) return;
    auto it = std::find_if(k.alat.begin(), k.alat.end(), [&](const AlatTugas& a) {
      return sama_ascii(bagian_tanpa_spasi(a.nama), kunci) && sama_ascii(a.satuan, satuan);
    });
    if (it != k.alat.end())
      it->jumlah += nilai;
    else
      k.alat.push_back({nama, satuan, 0, nilai, 1, sama_ascii(bagian_tanpa_spasi(satuan), "jam")});
  }
}

Hasil<std::unordered_map<std::string, KomponenItem>> baca_komponen(const Db& db, std::string_view pid) {
  auto komponen_h = komponen_proyek(db, pid);
  if (!komponen_h) return komponen_h.galat();
  const KomponenProyek& komponen = **komponen_h;
  std::unordered_map<std::string, KomponenItem> peta;
  peta.reserve(komponen.item.size());
  for (const ItemBerharga& item : komponen.item) {
    KomponenItem& k = peta[item.id];
    for (const KomponenAnalisa& ka : *item.komponen) {
      const HargaKomponen& h = komponen.harga[ka.harga];
      tambah_komponen(k, nama_tampil(ka, h), h.satuan, h.jenis, ka.koef * item.volume);
    }
  }
  return peta;
}

// Crew make-up and the labour basis in days (none when no trade sets the pace).
std::optional<std::pair<double, std::string>> dasar_tenaga(std::vector<TenagaTugas>& tenaga, double volume) {
  for (TenagaTugas& t : tenaga) t.koef = volume > 0 ? t.oh / volume : 0;
  bool ada_calon = false;
  for (const TenagaTugas& t : tenaga) ada_calon = ada_calon || (t.koef > 0 && !tenaga_pengawas(t.nama));
  for (TenagaTugas& t : tenaga) t.inti = ada_calon ? t.koef > 0 && !tenaga_pengawas(t.nama) : t.koef > 0;
  double m = 0;
  for (const TenagaTugas& t : tenaga)
    if (t.inti) m = std::max(m, t.koef);
  for (TenagaTugas& t : tenaga)
    if (t.inti && t.koef < PORSI_BANTUAN * m) t.inti = false;
  std::optional<double> k;
  for (const TenagaTugas& t : tenaga)
    if (t.inti) k = k ? std::min(*k, t.koef) : t.koef;
  if (!k) return std::nullopt;
  double terbaik = 0;
  std::optional<std::string> penentu;
  for (TenagaTugas& t : tenaga) {
    if (!t.inti) continue;
    t.per_regu = std::clamp(std::round(t.koef / *k), 1.0, PER_REGU_MAKS);
    const double hari = t.oh / t.per_regu;
    if (hari > terbaik + EPS_SERI) {
      terbaik = hari;
      penentu = t.nama;
    }
  }
  if (!penentu) return std::nullopt;
  return {{terbaik, *penentu}};
}

constexpr std::string_view LAPISAN_BM[] = {"bm.badan", "bm.lpb",  "bm.lpa",  "bm.bahu", "bm.prime",
                                           "bm.acbase", "bm.antara", "bm.tack", "bm.aus",  "bm.marka",
                                           "bm.lean",  "bm.rigid", "bm.sambungan"};

}  // namespace

namespace {
Hasil<DaftarTugas> susun_tugas(const Db& db, std::string_view pid, std::shared_ptr<const json> rinci, double hari_kerja,
                               std::vector<BagianRab> rab);
}  // namespace

Hasil<DaftarTugas> muat_tugas(const Db& db, std::string_view pid, std::shared_ptr<const json> rinci) {
  auto hk = baca_hari_kerja(db);
  if (!hk) return hk.galat();
  auto rab = baca_bagian_rab(db, pid, false);
  if (!rab) return rab.galat();
  return susun_tugas(db, pid, std::move(rinci), *hk, std::move(*rab));
}

namespace {
Hasil<DaftarTugas> dijadwalkan(Hasil<DaftarTugas> h) {
  if (!h) return h;
  if (auto j = jadwalkan_tugas(h->tugas); !j) return j.galat();
  return h;
}
}  // namespace

Hasil<DaftarTugas> hitung_durasi(const Db& db, std::string_view pid) {
  auto hk = baca_hari_kerja(db);
  if (!hk) return hk.galat();
  auto rab = baca_bagian_rab(db, pid, false);
  if (!rab) return rab.galat();
  auto rinci = baca_jadwal_rinci_bersama(db);
  if (!rinci) return rinci.galat();
  return dijadwalkan(susun_tugas(db, pid, std::move(*rinci), *hk, std::move(*rab)));
}

Hasil<DaftarTugas> hitung_durasi(const Db& db, std::string_view pid, std::shared_ptr<const json> rinci) {
  return dijadwalkan(muat_tugas(db, pid, std::move(rinci)));
}

namespace {

Hasil<DaftarTugas> susun_tugas(const Db& db, std::string_view pid, std::shared_ptr<const json> rinci, double hari_kerja,
                               std::vector<BagianRab> rab) {
  auto regu_bawaan = baca_regu_bawaan(db);
  if (!regu_bawaan) return regu_bawaan.galat();
  auto kepala = muat_proyek(db, pid);
  if (!kepala) return kepala.galat();
  const std::string sektor = kepala->sektor;
  double tumpang_bm = 0;
  if (sektor == "bm") {
    auto t = baca_tumpang_bm(db);
    if (!t) return t.galat();
    tumpang_bm = *t;
  }
  auto komponen = baca_komponen(db, pid);
  if (!komponen) return komponen.galat();

  DaftarTugas hasil;
  hasil.hari_kerja = hari_kerja;
  hasil.rinci = std::move(rinci);
  const bool ada_hasil = hasil.rinci->contains("hasil");
  // Growing a list of thousands of large tasks step by step moves them all
  // several times into freshly mapped memory.
  size_t jumlah_item = 0;
  for (const BagianRab& b : rab) jumlah_item += b.item.size();
  hasil.tugas.reserve(jumlah_item);

  size_t posisi_bagian = 0;
  for (BagianRab& b : rab) {
    const std::string& nama_bagian = b.nama;
    size_t n = 0;
    for (BarisItemRab& it : b.item) {
      TugasJadwal t;
      t.id = std::move(it.id);
      t.no = nomor_item_rab(b.no, ++n);
      t.uraian = std::move(it.uraian);
      t.bagian_nama = nama_bagian;
      t.bagian = posisi_bagian;
      // As the estimate document gives it, where a number that is not finite reads as none.
      t.volume = std::isfinite(it.volume) ? it.volume : 0;
      t.mulai = it.mulai;
      t.durasi_minggu = it.durasi;
      if (auto k = komponen->find(t.id); k != komponen->end()) {
        t.tenaga = std::move(k->second.tenaga);
        t.alat = std::move(k->second.alat);
      }
      const json& atur = atur_item(*hasil.rinci, t.id);

      auto tenaga = dasar_tenaga(t.tenaga, t.volume);
      if (tenaga) t.hari_tenaga = tenaga->first;
      for (AlatTugas& a : t.alat) {
        a.koef = t.volume > 0 ? a.jumlah / t.volume : 0;
        a.unit = atur_unit_alat(atur, a.nama);
      }
      auto alat = hari_alat_terbesar(t.alat);
      if (alat) t.hari_alat = alat->first;
      if (alat && (!tenaga || alat->first > tenaga->first + EPS_JADWAL)) {
        t.hari_hitung = alat->first;
        t.penentu = "alat: " + alat->second;
      } else if (tenaga) {
        t.hari_hitung = tenaga->first;
        t.penentu = "tenaga: " + tenaga->second;
      }

      auto cara = atur_cara(atur);
      t.cara = cara ? *cara : (t.hari_hitung ? "hitung" : "isi");
      t.hari_isi = atur_hari(atur);
      if (t.cara == "hitung" && !t.hari_hitung) t.cara = "isi";
      if (t.cara == "isi" && !t.hari_isi) {
        if (!ada_hasil && t.durasi_minggu && *t.durasi_minggu > 0)
          t.hari_isi = static_cast<double>(*t.durasi_minggu) * hasil.hari_kerja;
        else
          t.cara = "sepanjang";
      }
      const std::string kode = it.ahsp_kode.value_or("");
      const auto kat_bm = sektor == "bm" ? kategori_bm(kode) : std::nullopt;
      const json& cara_tersimpan = ambil_nilai(atur, "cara");
      if (sektor == "bm" && t.cara == "sepanjang" && cara_tersimpan.is_null() && kat_bm == "bm.aspal") t.cara = "ikut";

      t.pend = atur_pendahulu(atur);
      t.regu = regu_tugas(atur, *regu_bawaan);
      t.mulai_min = atur_mulai_min(atur);
      if (sektor == "ck")
        t.kategori = kategori_ck(t.uraian, nama_bagian);
      else if (sektor == "bm")
        t.kategori = kat_bm;
      else if (sektor == "sda")
        t.kategori = kategori_sda(kode);
      if (kat_bm && std::find(std::begin(LAPISAN_BM), std::end(LAPISAN_BM), *kat_bm) != std::end(LAPISAN_BM))
        t.tumpang = tumpang_bm;
      hasil.tugas.push_back(std::move(t));
    }
    ++posisi_bagian;
  }
  return hasil;
}

}  // namespace

}  // namespace inti
