// Tasks of the schedule: one per work item with its duration basis from the
// labour and equipment of its analysis, its crews and links; the default
// predecessors by work category; and the critical-path pass over them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "jadwal/rinci.h"

namespace inti {

// Past this many working days a lag, an earliest start or a typed duration is
// refused: such a value comes from a damaged or hostile file, not from planning.
inline constexpr double BATAS_HARI_JADWAL = 36500;

struct TenagaTugas {
  std::string nama;
  double koef = 0;
  double oh = 0;
  double per_regu = 0;
  bool inti = false;
};

struct AlatTugas {
  std::string nama;
  std::string satuan;
  double koef = 0;
  double jumlah = 0;
  double unit = 1;
  bool dihitung = false;
};

// The pass knows three relations; any other text of an explicit link acts as FS.
enum class Hubungan : unsigned char { FS, SS, FF };
Hubungan baca_hubungan(std::string_view j);
std::string_view teks_hubungan(Hubungan h);

struct TautanTugas {
  Hubungan j = Hubungan::FS;
  size_t indeks = 0;
  double lag = 0;
};

// A whole section or work category taken as one predecessor: the pass gives it
// one node, so a section after a section of hundreds of tasks costs one link
// per task instead of hundreds.
using GrupTugas = std::shared_ptr<const std::vector<size_t>>;
struct TautanGrup {
  GrupTugas anggota;  // indices into the task list, never the linked task itself
  Hubungan j = Hubungan::FS;
};

struct TugasJadwal {
  std::string id, no, uraian, bagian_nama;
  size_t bagian = 0;
  double volume = 0;
  std::string cara;
  std::optional<double> hari_isi, hari_hitung, hari_tenaga, hari_alat;
  std::optional<std::string> penentu;
  std::vector<TenagaTugas> tenaga;
  std::vector<AlatTugas> alat;
  double regu = 1;
  std::optional<double> mulai_min;
  std::optional<int64_t> mulai, durasi_minggu;
  std::optional<std::vector<PendahuluTugas>> pend;
  std::optional<std::string> kategori;
  double tumpang = 0;
  // The default links: to single tasks (where road layers overlap pair by
  // pair) and to whole groups; indices, not id texts, as there are many.
  std::vector<TautanTugas> pendahulu_bawaan;
  std::vector<TautanGrup> bawaan_grup;
  std::string bawaan_alasan;
  double durasi = 0, es = 0, ef = 0, ls = 0, lf = 0;
  bool kritis = false;
};

struct DaftarTugas {
  std::vector<TugasJadwal> tugas;
  double hari_kerja = 6;
  std::shared_ptr<const json> rinci = std::make_shared<const json>(json::object());
};

// Where the default links look: the tasks that do not span the project, by
// category and by section, each in list order. Built once per pass.
struct IndeksTugas {
  std::unordered_map<std::string, GrupTugas> kategori;
  std::vector<GrupTugas> bagian;  // null where a section has none
};
struct PendahuluBawaan {
  std::vector<TautanTugas> tugas;
  std::vector<TautanGrup> grup;
  std::string alasan;
};
IndeksTugas indeks_tugas(const std::vector<TugasJadwal>& tugas);
// The default links of task `i` and their reason, groups kept whole.
PendahuluBawaan cari_bawaan(const std::vector<TugasJadwal>& tugas, const IndeksTugas& indeks, size_t i,
                            bool aturan_aktif);
// The same written out task by task, in the order the links are shown.
std::vector<TautanTugas> rincikan_bawaan(const std::vector<TautanTugas>& tugas, const std::vector<TautanGrup>& grup);
std::pair<std::vector<TautanTugas>, std::string> cari_pendahulu_bawaan(const std::vector<TugasJadwal>& tugas, size_t i,
                                                                       bool aturan_aktif);
// The critical-path pass, in place; fails only on tasks waiting for each other
// (or on a lag, earliest start or typed duration beyond BATAS_HARI_JADWAL).
HasilKosong jadwalkan_tugas(std::vector<TugasJadwal>& tugas);
// The pass again over tasks already passed: what a pass writes is first put
// back as `awal` (the same tasks before any pass) holds it, so changed crews
// give what a fresh computation would.
HasilKosong jadwalkan_ulang(std::vector<TugasJadwal>& tugas, const std::vector<TugasJadwal>& awal);
// The links of the pass built once, for passes in which only the crews of
// the tasks change (fitting into the contract, the crew recommendation).
struct JaringanJadwal;
using JaringanSiap = std::shared_ptr<const JaringanJadwal>;
// Built as jadwalkan_ulang(tugas, awal) builds them, with the failure it would give.
Hasil<JaringanSiap> siapkan_jaringan(std::vector<TugasJadwal>& tugas, const std::vector<TugasJadwal>& awal);
// The same from tasks that already hold what `awal` would put back (tasks
// just passed, whose crews alone are to change), without copying them.
Hasil<JaringanSiap> siapkan_jaringan(const std::vector<TugasJadwal>& tugas);
// jadwalkan_ulang over links prepared from the same tasks: the same times,
// durations, methods and critical flags; the default links already handed to
// the tasks stay as they are.
void jadwalkan_ulang(std::vector<TugasJadwal>& tugas, const std::vector<TugasJadwal>& awal, const JaringanJadwal& j);
// Passes in which only crews change, over arrays read from the tasks once:
// a fit runs hundreds of passes over thousands of tasks, and reading the
// large task records at each pass cost more than the pass itself.
struct WaktuHasil {
  double es = 0, durasi = 0;
  bool kritis = false;
  bool dihitung = false;   // duration from labour and crews ("hitung")
  bool sepanjang = false;  // spans the project after the pass
};
struct UlangRegu;
std::shared_ptr<UlangRegu> siapkan_ulang_regu(const std::vector<TugasJadwal>& tugas,
                                              const std::vector<TugasJadwal>& awal, JaringanSiap j);
// Task `i` now has the crews of `t`.
void ganti_regu(UlangRegu& u, size_t i, const TugasJadwal& t);
// Task `i`, otherwise as `t`, now has `regu` crews.
void ganti_regu(UlangRegu& u, size_t i, const TugasJadwal& t, double regu);
// The pass as jadwalkan_ulang would run it; answers hari_proyek of its result.
double jalankan_ulang_regu(UlangRegu& u);
const std::vector<WaktuHasil>& hasil_ulang_regu(const UlangRegu& u);
// The crews of a task from its settings, the default where none count.
double regu_tugas(const json& atur, double regu_bawaan);

bool tenaga_pengawas(std::string_view nama);
std::optional<std::pair<double, std::string>> hari_alat_terbesar(const std::vector<AlatTugas>& alat);
Hasil<DaftarTugas> hitung_durasi(const Db& db, std::string_view proyek_id);
// The same from the schedule record already read (baca_jadwal_rinci).
Hasil<DaftarTugas> hitung_durasi(const Db& db, std::string_view proyek_id, std::shared_ptr<const json> rinci);
// The tasks as built from the project, before the pass.
Hasil<DaftarTugas> muat_tugas(const Db& db, std::string_view proyek_id, std::shared_ptr<const json> rinci);

// The largest early finish of the tasks that do not span the project.
double hari_proyek(const std::vector<TugasJadwal>& tugas);

}  // namespace inti
