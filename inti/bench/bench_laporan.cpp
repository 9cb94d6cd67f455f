// Workbook writing: our writer alone on 200,000 cells (numbers, shared texts
// and formulas with cached results), beside libxlsxwriter writing the same
// cells when it is installed, the tender BoQ export of a 2,000-item project
// through the session as the window runs it, and the linked estimate sheets of
// the same project (gathering and writing), and the full workbook of
// "ekspor.excel" on that size of project with schedule, purchasing list and
// SMKK plan filled in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dasar/edisi.h"
#include "laporan/excel_taut.h"
#include "laporan/excel_lengkap.h"
#include "laporan/excel_tulis.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "sesi/sesi.h"
#include "proyek_bench.h"

#ifdef POLTEVRA_BENCH_XLSXWRITER
#include <xlsxwriter.h>
#endif

using namespace inti;

namespace {

constexpr uint32_t BARIS_SEL = 20'000;
constexpr uint16_t KOLOM_SEL = 10;  // 200,000 cells
constexpr int JUMLAH_TEKS_BEDA = 1'000;
constexpr int ULANGAN = 5;

std::filesystem::path folder_sementara() {
  std::string pola = (std::filesystem::temp_directory_path() / "poltevra-bench-XXXXXX").string();
  if (!mkdtemp(pola.data())) throw std::runtime_error("mkdtemp gagal");
  return pola;
}

// Per row: four texts, three numbers, three formulas over the row's numbers.
struct IsiSel {
  std::vector<std::string> teks;
  std::vector<std::string> rumus;
  IsiSel() {
    for (int i = 0; i < JUMLAH_TEKS_BEDA; ++i) teks.push_back("Pekerjaan pasangan bata merah 1:4 tipe " + std::to_string(i));
    for (uint32_t b = 0; b < BARIS_SEL; ++b) {
      const std::string n = std::to_string(b + 1);
      rumus.push_back("=E" + n + "*F" + n);
      rumus.push_back("=G" + n + "+H" + n);
      rumus.push_back("=SUM(E" + n + ":G" + n + ")");
    }
  }
  double angka(uint32_t b, int k) const { return 1.25 * b + k; }
  double cache(uint32_t b, int j) const {
    const double e = angka(b, 0), f = angka(b, 1), g = angka(b, 2);
    return j == 0 ? e * f : j == 1 ? g + e * f : e + f + g;
  }
};

const IsiSel& isi_sel() {
  static const IsiSel s;
  return s;
}

void BM_penulis_sendiri_200rb_sel(benchmark::State& state) {
  const IsiSel& s = isi_sel();
  std::size_t ukuran = 0;
  for (auto _ : state) {
    xlsx::BukuKerja buku;
    xlsx::FormatSel f;
    f.garis_tipis = true;
    f.format_angka = "#,##0.00";
    const xlsx::Gaya angka = buku.tambah_gaya(f);
    xlsx::Lembar& l = **buku.tambah_lembar("Data");
    for (uint32_t b = 0; b < BARIS_SEL; ++b) {
      for (uint16_t k = 0; k < 4; ++k) (void)l.tulis_teks(b, k, s.teks[(b * 4 + k) % JUMLAH_TEKS_BEDA]);
      for (uint16_t k = 0; k < 3; ++k) (void)l.tulis_angka(b, static_cast<uint16_t>(4 + k), s.angka(b, k), angka);
      for (uint16_t j = 0; j < 3; ++j)
        (void)l.tulis_rumus(b, static_cast<uint16_t>(7 + j), s.rumus[b * 3 + j], s.cache(b, j), angka);
    }
    auto h = buku.simpan_memori();
    if (!h) throw std::runtime_error(h.pesan());
    ukuran = h->size();
    benchmark::DoNotOptimize(h->data());
  }
  state.counters["bita"] = static_cast<double>(ukuran);
}
BENCHMARK(BM_penulis_sendiri_200rb_sel)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

#ifdef POLTEVRA_BENCH_XLSXWRITER
// libxlsxwriter 1.1.4 writes only to a file; ours is timed into memory.
void BM_libxlsxwriter_200rb_sel(benchmark::State& state) {
  const IsiSel& s = isi_sel();
  const auto folder = folder_sementara();
  const std::string jalur = (folder / "pembanding.xlsx").string();
  for (auto _ : state) {
    lxw_workbook* wb = workbook_new(jalur.c_str());
    lxw_format* angka = workbook_add_format(wb);
    format_set_border(angka, LXW_BORDER_THIN);
    format_set_num_format(angka, "#,##0.00");
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    for (uint32_t b = 0; b < BARIS_SEL; ++b) {
      for (uint16_t k = 0; k < 4; ++k) worksheet_write_string(ws, b, k, s.teks[(b * 4 + k) % JUMLAH_TEKS_BEDA].c_str(), nullptr);
      for (uint16_t k = 0; k < 3; ++k) worksheet_write_number(ws, b, static_cast<lxw_col_t>(4 + k), s.angka(b, k), angka);
      for (uint16_t j = 0; j < 3; ++j)
        worksheet_write_formula_num(ws, b, static_cast<lxw_col_t>(7 + j), s.rumus[b * 3 + j].c_str(), angka,
                                    s.cache(b, j));
    }
    if (workbook_close(wb) != LXW_NO_ERROR) throw std::runtime_error("libxlsxwriter gagal menyimpan");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_libxlsxwriter_200rb_sel)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);
#endif

// The 2,000-item building project every workbook benchmark here writes.
bench::ProyekBench& proyek_boq() {
  static bench::ProyekBench p;
  static const bool siap = [] {
    bench::buka_proyek_besar(p, "ck", "Gedung Kantor Dinas PUPR", "Kota Bandung");
    return true;
  }();
  (void)siap;
  return p;
}

void BM_ekspor_boq_2000_item(benchmark::State& state) {
  bench::ProyekBench& p = proyek_boq();
  const std::string jalur = (p.folder / "BoQ.xlsx").string();
  for (auto _ : state) benchmark::DoNotOptimize(bench::wajib(*p.keadaan, "berkas.ekspor", {{"jenis", "boq"}, {"jalur", jalur}}));
}
BENCHMARK(BM_ekspor_boq_2000_item)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

void BM_buku_taut_2000_item(benchmark::State& state) {
  bench::ProyekBench& p = proyek_boq();
  std::lock_guard kunci(p.keadaan->sesi.kunci);
  const ProyekTerbuka& t = *p.keadaan->sesi.isi.proyek;
  std::size_t ukuran = 0;
  for (auto _ : state) {
    auto isi = buat_excel_taut(t.koneksi, {{"proyek_id", t.proyek_id}});
    if (!isi) throw std::runtime_error(isi.pesan());
    ukuran = isi->size();
    benchmark::DoNotOptimize(isi->data());
  }
  state.counters["bita"] = static_cast<double>(ukuran);
}
BENCHMARK(BM_buku_taut_2000_item)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// The writing alone, from a bundle gathered once.
void BM_buku_taut_tulis_2000_item(benchmark::State& state) {
  bench::ProyekBench& p = proyek_boq();
  json data;
  {
    std::lock_guard kunci(p.keadaan->sesi.kunci);
    const ProyekTerbuka& t = *p.keadaan->sesi.isi.proyek;
    auto d = data_lembar_taut(t.koneksi, {{"proyek_id", t.proyek_id}});
    if (!d) throw std::runtime_error(d.pesan());
    data = std::move(*d);
  }
  for (auto _ : state) {
    xlsx::BukuKerja buku;
    if (auto h = tulis_buku_taut(buku, data, "RENCANA ANGGARAN BIAYA", ""); !h) throw std::runtime_error(h.pesan());
    auto isi = buku.simpan_memori();
    if (!isi) throw std::runtime_error(isi.pesan());
    benchmark::DoNotOptimize(isi->data());
  }
}
BENCHMARK(BM_buku_taut_tulis_2000_item)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

// The full workbook: every report sheet, the schedule with its chart, the
// purchasing list and the SMKK sheet, answered as Base64.
bench::ProyekBench& proyek_lengkap() {
  static bench::ProyekBench p;
  static const bool siap = [] {
    bench::buka_proyek_besar(p, "ck", "Gedung Kantor Dinas PUPR", "Kota Bandung");
    bench::wajib(*p.keadaan, "harga.otomatis", {{"timpa", true}});
    bench::wajib(*p.keadaan, "jadwal.otomatis", {{"minggu", 40}});
    json smkk = bench::wajib(*p.keadaan, "smkk.bawaan", json::object());
    bench::wajib(*p.keadaan, "smkk.simpan", {{"baris", smkk["baris"]}});
    bench::wajib(*p.keadaan, "belanja.atur", {{"rit", 4}});
    return true;
  }();
  (void)siap;
  return p;
}

void BM_ekspor_excel_2000_item(benchmark::State& state) {
  bench::ProyekBench& p = proyek_lengkap();
  std::size_t ukuran = 0;
  for (auto _ : state) {
    json r = bench::wajib(*p.keadaan, "ekspor.excel", json::object());
    ukuran = r["data"].get_ref<const std::string&>().size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["base64"] = static_cast<double>(ukuran);
}
BENCHMARK(BM_ekspor_excel_2000_item)->Unit(benchmark::kMillisecond)->Repetitions(ULANGAN)->ReportAggregatesOnly(true);

}  // namespace
