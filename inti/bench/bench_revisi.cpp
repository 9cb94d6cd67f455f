// Comparing two 2,000-item states of an estimate: a stored revision and the
// current estimate after a round of review changes (volumes, removed and new
// items, base prices). The comparison alone, and the whole "revisi.banding"
// request with loading both sides and the status label.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "dasar/skema.h"
#include "pustaka/pustaka.h"
#include "revisi/revisi.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

// With ITEM_PER_BAGIAN this must multiply to 2,000, because dua_keadaan checks the stored revision
// against that literal and throws on another size.
constexpr int JUMLAH_BAGIAN = 20;
constexpr int ITEM_PER_BAGIAN = 100;  // 2,000 items in all
constexpr int ULANGAN = 9;

// The loaded sides serve the bare comparison; the open database and the two ids serve the
// benchmarks that load from it again.
struct DuaKeadaan {
  Db db;
  std::string proyek_id;
  std::string revisi_id;
  SisiBanding dari, ke;
};

// A failed operation becomes an exception carrying its name, so neither the setup nor a timed loop
// carries on with an error result.
json wajib(const Db& db, std::string_view nama, const json& args) {
  auto h = jalankan_operasi(db, nama, args);
  if (!h) throw std::runtime_error(std::string(nama) + ": " + h.pesan());
  return std::move(*h);
}

// The same rule for functions called directly, which return a Hasil instead of going through an
// operation name.
template <class T>
T wajib(Hasil<T> h) {
  if (!h) throw std::runtime_error(h.pesan());
  return std::move(*h);
}

// Review changes: every tenth volume, 50 items out, 50 in, 40 base prices.
void ubah_setelah_reviu(const Db& db, const std::string& pid, const json& item, const json& bagian,
                        const Pustaka& ck) {
  for (std::size_t i = 0; i < item.size(); i += 10)
    wajib(db, "item.ubah", {{"proyek_id", pid}, {"id", item[i]["id"]}, {"volume", item[i]["volume"].get<double>() + 2}});
  // Starts at 5 and steps by 40: 5, 45, up to 1965, which is 50 of 2,000 items. None of these is a
  // multiple of ten, so no removed item had its volume changed above.
  for (std::size_t i = 5; i < item.size(); i += 40) wajib(db, "item.hapus", {{"proyek_id", pid}, {"id", item[i]["id"]}});
  for (int i = 0; i < 50; ++i)
    wajib(db, "item.tambah",
          {{"proyek_id", pid},
           {"bagian_id", bagian[static_cast<std::size_t>(i) % bagian.size()]["id"]},
           {"kode", ck.ahsp[static_cast<std::size_t>(i * 11) % ck.ahsp.size()].kode},
           {"volume", 3 + i}});
  // The rows are collected before any price is changed, since harga.ubah works on the prices this
  // query is reading.
  Kueri q(db, "SELECT kode, harga FROM harga WHERE proyek_id = ?1 ORDER BY kode LIMIT 40");
  q.ikat(1, pid);
  std::vector<std::pair<std::string, double>> harga;
  while (q.baris()) harga.emplace_back(q.teks(0), q.angka(1));
  // The added 100 makes a zero price change too; 10,000 becomes 10,600.
  for (const auto& [kode, nilai] : harga)
    wajib(db, "harga.ubah", {{"proyek_id", pid}, {"kode", kode}, {"harga", nilai * 1.05 + 100}});
}

DuaKeadaan& dua_keadaan() {
  // Built on the first call and shared by all three benchmarks, which fetch it before their loops
  // so the setup is not timed.
  static DuaKeadaan k = [] {
    DuaKeadaan d;
    if (buka_memori(d.db) || siapkan_skema(d.db)) throw std::runtime_error("basis data");
    const Pustaka* ck = pustaka_sektor("ck");
    if (!ck || ck->ahsp.empty()) throw std::runtime_error("pustaka ck tidak tersedia");
    d.proyek_id = wajib(d.db, "proyek.buat", {{"nama", "Gedung Kantor Dinas PUPR"}, {"lokasi", "Kota Bandung"}})["id"];
    // Runs on across sections instead of restarting, so sections differ. Item 40 takes analysis
    // 280 modulo the library size and volume 1 + 40 % 37 = 4.
    std::size_t n = 0;
    for (int b = 0; b < JUMLAH_BAGIAN; ++b) {
      const std::string bagian =
          wajib(d.db, "bagian.tambah", {{"proyek_id", d.proyek_id}, {"nama", "Bagian " + std::to_string(b + 1)}})["id"];
      for (int i = 0; i < ITEM_PER_BAGIAN; ++i, ++n)
        wajib(d.db, "item.tambah",
              {{"proyek_id", d.proyek_id},
               {"bagian_id", bagian},
               {"kode", ck->ahsp[(n * 7) % ck->ahsp.size()].kode},
               {"volume", 1.0 + static_cast<double>(n % 37)}});
    }
    // Must come before ubah_setelah_reviu; stored afterwards, the revision would already hold the
    // changes.
    d.revisi_id = wajib(d.db, "revisi.buat", {{"proyek_id", d.proyek_id}})["id"];
    const json awal = wajib(buat_cuplikan_rab(d.db, d.proyek_id));
    ubah_setelah_reviu(d.db, d.proyek_id, awal["item"], awal["bagian"], *ck);
    d.dari = wajib(muat_sisi_banding(d.db, d.proyek_id, d.revisi_id, true));
    d.ke = wajib(muat_sisi_banding(d.db, d.proyek_id, "kini", true));
    // Checks the stored side; the current one also has 2,000 items, 50 removed and 50 added.
    if (d.dari.cuplikan["item"].size() != 2000) throw std::runtime_error("revisi tidak berisi 2.000 pekerjaan");
    return d;
  }();
  return k;
}

// Both sides are already in memory, so no loading is timed.
void BM_banding_cuplikan(benchmark::State& state) {
  const DuaKeadaan& d = dua_keadaan();
  for (auto _ : state) benchmark::DoNotOptimize(wajib(banding_cuplikan(d.dari, d.ke)));
}
BENCHMARK(BM_banding_cuplikan)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// Passes only ids, so each iteration loads both sides again.
void BM_revisi_banding(benchmark::State& state) {
  const DuaKeadaan& d = dua_keadaan();
  const json args{{"proyek_id", d.proyek_id}, {"dari", d.revisi_id}, {"ke", "kini"}};
  for (auto _ : state) benchmark::DoNotOptimize(wajib(d.db, "revisi.banding", args));
}
BENCHMARK(BM_revisi_banding)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

void BM_status_revisi(benchmark::State& state) {
  const DuaKeadaan& d = dua_keadaan();
  for (auto _ : state) benchmark::DoNotOptimize(wajib(status_revisi_terakhir(d.db, d.proyek_id)));
}
BENCHMARK(BM_status_revisi)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

}  // namespace
