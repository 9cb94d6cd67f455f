// Opening a file in which thousands of component rows sit on codes the
// library now gives to other resources: the opening check moves each such
// code apart ("-lama") in every table that keys by it.
#include <benchmark/benchmark.h>

#include <memory>

#include "berkas/proyek_op.h"
#include "proyek_bench.h"
#include "pustaka/salin_ahsp.h"

namespace {

using namespace bench;

// About the size of a large estimate with every analysis of its own copy.
constexpr int64_t BARIS_KOMPONEN = 15000;
// Component rows whose code must move.
constexpr int64_t BARIS_BENTROK = 2500;

int64_t satu_angka(const inti::Db& db, const char* sql) {
  inti::Kueri q(db, sql);
  if (!q.baris()) throw std::runtime_error(q.galat().pesan);
  return q.bulat(0);
}

void jalankan(const inti::Db& db, const std::string& sql) {
  if (auto g = inti::jalankan_sql(db, sql)) throw std::runtime_error(g->pesan);
}

struct BerkasPindah {
  ProyekBench proyek;
  std::string jalur;
  int64_t komponen = 0, bentrok = 0;
};

// A file saved under an earlier library: the library's analyses copied in
// until the project holds BARIS_KOMPONEN component rows, then resources
// renamed, code by code and the rarest first (thousands of codes, each moved
// on its own), until BARIS_BENTROK rows sit on codes whose resource is no
// longer the library's. The index the opening adds is dropped from the
// file, as a file from before it lacks it.
BerkasPindah& berkas_pindah() {
  static std::unique_ptr<BerkasPindah> b = [] {
    auto p = std::make_unique<BerkasPindah>();
    BerkasPindah& h = *p;
    buka_proyek_kosong(h.proyek, "ck", "Gedung Kantor Bupati", "Kota Bandung");
    {
      std::lock_guard kunci(h.proyek.keadaan->sesi.kunci);
      const inti::ProyekTerbuka& t = *h.proyek.keadaan->sesi.isi.proyek;
      const inti::Pustaka* pustaka = inti::pustaka_sektor("ck");
      auto kepala = inti::muat_proyek(t.koneksi, t.proyek_id);
      if (!pustaka || !kepala) throw std::runtime_error("proyek contoh tidak siap");
      for (std::size_t i = 0; i < pustaka->ahsp.size() && satu_angka(t.koneksi, "SELECT count(*) FROM ahsp_komp") <
                                                              BARIS_KOMPONEN;
           ++i)
        if (auto r = inti::salin_ahsp_pustaka(t.koneksi, *kepala, pustaka->ahsp[i].kode); !r)
          throw std::runtime_error(r.pesan());
      h.komponen = satu_angka(t.koneksi, "SELECT count(*) FROM ahsp_komp");
      inti::Kueri q(t.koneksi,
                    "SELECT kode, count(*) FROM ahsp_komp GROUP BY kode ORDER BY count(*), kode");
      std::vector<std::string> kode;
      while (h.bentrok < BARIS_BENTROK && q.baris()) {
        kode.push_back(q.teks(0));
        h.bentrok += q.bulat(1);
      }
      for (const std::string& k : kode) {
        // Another unit: a name that keeps a word of the library's would still
        // count as the library's resource and move nothing.
        inti::Kueri u(t.koneksi,
                      "UPDATE harga SET nama = nama || ' (merek lama)', satuan = 'paket' WHERE kode = ?1");
        u.ikat(1, k);
        if (!u.jalankan()) throw std::runtime_error(u.galat().pesan);
      }
    }
    h.jalur = (h.proyek.folder / "pindah.poltevra").string();
    wajib(*h.proyek.keadaan, "berkas.simpan", {{"jalur", h.jalur}});
    inti::Db f;
    if (auto g = inti::buka_db(h.jalur, SQLITE_OPEN_READWRITE, f)) throw std::runtime_error(g->pesan);
    jalankan(f, "DROP INDEX IF EXISTS ahsp_komp_kode");
    return p;
  }();
  return *b;
}

void BM_berkas_buka_banyak_pindah(benchmark::State& state) {
  BerkasPindah& b = berkas_pindah();
  inti::Keadaan& k = *b.proyek.keadaan;
  std::size_t dipisah = 0;
  for (auto _ : state) {
    const inti::json r = wajib(k, "berkas.buka", {{"jalur", b.jalur}, {"paksa", true}});
    if (r.contains("pustaka_berubah")) dipisah = r.at("pustaka_berubah").at("dipisah").size();
  }
  state.counters["baris_komponen"] = static_cast<double>(b.komponen);
  state.counters["baris_bentrok"] = static_cast<double>(b.bentrok);
  state.counters["kode_dipisah"] = static_cast<double>(dipisah);
}
BENCHMARK(BM_berkas_buka_banyak_pindah)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
