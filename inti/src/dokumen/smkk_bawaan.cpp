// The default SMKK plan: activity lines, quantities and quote prices by risk
// level, field, schedule, workforce, location index and work value.
#include <algorithm>
#include <cmath>
#include <optional>

#include "berkas/proyek_op.h"
#include "dokumen/smkk.h"
#include "jadwal/tenaga.h"
#include "pustaka/harga_acuan.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

// Below this a quote is rounded to the rupiah, above it to hundreds.
constexpr double BATAS_PEMBULATAN_RATUSAN = 1000;
// Stands in for the peak workforce when the schedule yields none. The note built in smkk_bawaan
// states the figure 10 as text, so both have to change together.
constexpr double PEKERJA_TANPA_JADWAL = 10;
// Caps the sets of protective equipment at low risk: 40 workers get 25 sets, 12 workers get 12.
constexpr double PEKERJA_APD_RISIKO_KECIL = 25;
// The text of the CAR insurance line names the same 0,2%, so a new rate must be entered there too.
constexpr double PREMI_ASURANSI_CAR = 0.002;
// This wage and the next are per person-month and are used without p(), so the location index does
// not move them.
constexpr double UPAH_PETUGAS_K3 = 3000000;
constexpr double UPAH_AHLI_K3 = 12000000;

// A quantity per risk level (kecil, sedang, besar); none leaves the line out.
using Volume3 = std::array<std::optional<double>, 3>;

Volume3 sama(double v) { return {v, v, v}; }
// An empty entry drops the line at that risk level, whereas 0 keeps it with no quantity, ready to
// be filled in.
Volume3 tiga(std::optional<double> a, std::optional<double> b, std::optional<double> c) { return {a, b, c}; }

// The index follows the order of Volume3. Any other text counts as low risk.
std::size_t indeks_risiko(std::string_view r) {
  if (r == "sedang") return 1;
  if (r == "besar") return 2;
  return 0;
}

}  // namespace

double harga_perkiraan(double dasar, double faktor) {
  // With factor 1.0537 a base of 10000 gives 10537, which becomes 10500; a base of 800 gives
  // 842.96, which becomes 843.
  double y = dasar * faktor;
  if (y < BATAS_PEMBULATAN_RATUSAN) return std::round(y);
  return std::round(y / 100) * 100;
}

// Works from its input alone, without the database. Lines are added component by component, 0 to
// 8, so the result needs no sorting, and tambah_baris_smkk rounds the quantities.
std::vector<BarisSmkk> susun_baris_smkk_bawaan(const MasukanSmkk& m) {
  const std::size_t r = indeks_risiko(m.risiko);
  const bool kecil = r == 0;
  const double W = m.minggu, M = m.bulan, P = m.pekerja, B = m.bertingkat;
  const double A = kecil ? std::min(P, PEKERJA_APD_RISIKO_KECIL) : P;
  std::vector<BarisSmkk> d;
  auto baris = [&](std::size_t k, std::string_view uraian, std::string_view satuan, const Volume3& v, double harga) {
    if (v[r]) tambah_baris_smkk(d, k, uraian, satuan, *v[r], harga);
  };
  auto p = [&](double dasar) { return harga_perkiraan(dasar, m.faktor); };

  baris(0, "Pembuatan dokumen SMKK (RKK dan RMPK), 3 rangkap termasuk 1 kali pemutakhiran", "buah", sama(3),
        p(300000));
  baris(0, "Prosedur dan instruksi kerja (paling sedikit 4 prosedur)", "set", sama(1), p(300000));
  // One report for each month and a final one: 6 months give 7.
  baris(0, "Pelaporan penerapan SMKK (bulanan dan akhir)", "buah", sama(M + 1), p(100000));

  // One session per 25 workers, rounded up and at least one: 60 workers give 2.4, so 3.
  baris(1, "Induksi keselamatan konstruksi (safety induction), maks. 25 orang per kegiatan", "kegiatan",
        sama(std::max(std::ceil(P / 25), 1.0)), p(250000));
  baris(1, "Pengarahan keselamatan (safety briefing), paling sedikit 1 kali per bulan", "kegiatan", sama(M),
        p(150000));
  // Once a week but at most three times a month: 26 weeks in 6 months give min(26, 18) = 18.
  baris(1, "Pertemuan keselamatan (safety talk / tool box meeting), maks. 3 kali per bulan", "kegiatan",
        sama(std::ceil(std::min(W, 3 * M))), p(50000));
  baris(1, "Pelatihan kepedulian keselamatan (APD, APK, perambuan, 5R)", "kegiatan", sama(1), p(500000));
  baris(1, "Simulasi keselamatan konstruksi (tanggap darurat)", "kegiatan", tiga(1, 1, 2), p(750000));
  baris(1, "Spanduk keselamatan 200 cm × 75 cm", "buah", tiga(1, 2, 4), p(150000));
  baris(1, "Poster / leaflet (5R dan APD)", "buah", tiga(2, 4, 8), p(40000));
  baris(1, "Papan informasi keselamatan konstruksi (luas paling sedikit 4,8 m²)", "buah", tiga(1, 1, 2), p(750000));

  baris(2, "Pembatas area kerja (restricted area / safety line)", "rol", tiga(2, 4, 8), p(100000));
  baris(2, "Perlengkapan keselamatan bencana", "set", sama(1), p(500000));
  // At low risk these lines appear only for a multi-storey building. At the higher levels they
  // appear for building works in general, with quantity 0 unless it is multi-storey. Harnesses are
  // one per ten workers and at least two: 45 workers give 5.
  if (m.sektor == "ck" && (!kecil || m.bertingkat)) {
    baris(2, "Jaring pengaman (safety net) tepi bangunan bertingkat", "m²", sama(B ? 40 : 0), p(35000));
    baris(2, "Tali keselamatan (life line) untuk kerja di ketinggian", "m'", sama(B ? 30 : 0), p(25000));
    baris(2, "Penunjang seluruh tubuh (full body harness)", "buah",
          sama(B ? std::max(std::ceil(P / 10), 2.0) : 0), p(650000));
  }
  // Water works get these two lines with neither quantity nor price, so they add nothing to the
  // total until the user fills them in.
  if (m.sektor == "sda") {
    baris(2, "Rompi pelampung (life jacket) untuk pekerja di dekat/dalam air — isi bila ada pekerjaan di air",
          "buah", sama(0), 0);
    baris(2, "Pelampung lingkar (ring buoy) dengan tali — isi bila ada pekerjaan di air", "buah", sama(0), 0);
  }
  baris(2, "Helm pelindung", "buah", sama(A), p(75000));
  baris(2, "Penyumbat telinga (ear plug)", "pasang", sama(A), p(10000));
  baris(2, "Sarung tangan kerja", "pasang", sama(A), p(15000));
  baris(2, "Sepatu keselamatan (safety boots)", "pasang", sama(A), p(175000));
  baris(2, "Rompi keselamatan (safety vest)", "buah", sama(A), p(60000));

  // The two insurance lines exclude each other: low risk gets this one at quantity 0, the higher
  // levels get the CAR line.
  baris(3, "Asuransi (tidak wajib untuk risiko kecil; isi bila disyaratkan)", "ls", tiga(0, {}, {}), p(500000));
  // The premium follows the work value and is rounded to hundreds: 1,234,567,890 × 0.002 =
  // 2,469,135.78, so 2,469,100. It skips p() because it is a share of the project's own value, not
  // a price at index 100.
  baris(3, "Asuransi CAR (perkiraan premi 0,2% nilai pekerjaan; ganti dengan penawaran asuransi)", "ls",
        tiga({}, 1, 1), std::round(PREMI_ASURANSI_CAR * m.nilai / 100) * 100);

  // Person-months are the officers needed, one per 60 workers rounded up, times the months: 130
  // workers over 6 months give 3 × 6 = 18.
  baris(4, "Petugas keselamatan konstruksi (upah paling sedikit UMP; 1 orang per 60 pekerja)", "org-bln",
        sama(std::max(std::ceil(P / 60), 1.0) * M), UPAH_PETUGAS_K3);
  baris(4, "Ahli K3 konstruksi / ahli keselamatan konstruksi", "org-bln", tiga({}, {}, M), UPAH_AHLI_K3);

  // Again one line per level: this text serves low risk only, the next one the other two.
  baris(5, "Kotak P3K tipe A lengkap dengan isi (kurang dari 26 pekerja)", "buah", tiga(1, {}, {}), p(350000));
  baris(5, "Kotak P3K tipe A lengkap dengan isi", "buah", tiga({}, 2, 4), p(350000));
  baris(5, "Alat pengukur suhu tubuh", "buah", sama(1), p(150000));
  baris(5, "Penggantian obat-obatan P3K", "bulan", sama(M), p(75000));
  baris(5, "Ruang P3K", "buah", tiga({}, 1, 1), p(2500000));
  baris(5, "Tempat cuci tangan (wastafel)", "buah", tiga({}, 1, 2), p(750000));

  baris(6, "Rambu petunjuk titik kumpul (muster point)", "buah", tiga(1, 1, 2), p(100000));
  baris(6, "Rambu larangan (dilarang masuk, dilarang merokok)", "buah", tiga(4, 6, 10), p(100000));
  baris(6, "Rambu peringatan (bahaya listrik, kejatuhan material, jatuh dari ketinggian)", "buah", tiga(3, 6, 9),
        p(100000));
  baris(6, "Rambu kewajiban memakai APD", "buah", tiga(1, 2, 4), p(100000));
  baris(6, "Rambu informasi (APAR, informasi K3)", "buah", tiga(4, 4, 6), p(100000));
  baris(6, "Rambu pekerjaan sementara", "buah", tiga(2, 4, 8), p(150000));
  baris(6, "Rambu jalur evakuasi", "buah", tiga(3, 6, 12), p(100000));
  baris(6, "Kerucut lalu lintas (traffic cone)", "buah", tiga({}, 20, 40), p(75000));
  baris(6, "Lampu putar (rotary lamp)", "buah", tiga(1, 1, 2), p(350000));
  baris(6, "Lampu / alat penerangan sementara", "buah", tiga(2, 4, 8), p(150000));
  baris(6, "Lampu darurat (emergency lamp) di direksi keet", "buah", tiga(1, 1, 2), p(200000));

  std::string konsultasi = m.sektor == "ck" ? "Konsultasi ahli teknik bangunan gedung"
                                            : "Konsultasi ahli terkait keselamatan konstruksi";
  // The added words match the quantity 0 that low risk gets below, so the line costs nothing
  // unless the user enters a quantity.
  if (kecil) konsultasi += " (tidak wajib untuk risiko kecil)";
  baris(7, konsultasi, "OJ", tiga(0, 8, 16), p(500000));

  baris(8, "Alat pemadam api ringan (APAR) kelas A 5 kg", "buah", tiga(1, 3, 5), p(600000));
  baris(8, "Bendera K3", "buah", sama(1), p(100000));
  // At "besar" the larger of P and 100, unlike the two lower levels.
  baris(8, "Kartu identitas pekerja (KIP)", "buah", tiga(std::min(P, 25.0), std::min(P, 50.0), std::max(P, 100.0)),
        p(15000));
  baris(8, "Patroli keselamatan konstruksi", "kegiatan", tiga(3, 4, 12), p(150000));
  baris(8, "Penangkal petir sementara", "buah", tiga({}, 1, 1), p(3500000));
  baris(8, "Anemometer dan windsock", "set", tiga({}, 1, 2), p(1100000));
  // One audit for each started year: 8 months give 1, 14 months give 2. Low risk has no such line.
  baris(8, "Audit internal SMKK", "kegiatan", tiga({}, std::ceil(M / 12), std::ceil(M / 12)), p(1500000));
  baris(8, "Kamera pengawas (CCTV)", "buah", tiga({}, 2, 4), p(1500000));
  return d;
}

namespace {

// A schedule figure when it is a number, raised to at least 1; otherwise 1.
double paling_sedikit_satu(const json& v) {
  auto x = nilai_angka(v);
  return x ? std::max(*x, 1.0) : 1.0;
}

// Proposes a plan and stores nothing; the lines come back in the form that smkk.simpan accepts.
HasilOperasi smkk_bawaan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kepala = muat_proyek(db, *pid);
  if (!kepala) return kepala.galat();
  // No risk level given means low risk, while an unknown one is refused.
  auto risiko = risiko_smkk_sah(ambil_teks(args, "risiko").value_or("kecil"));
  if (!risiko) return gagal(std::string(PESAN_RISIKO_SMKK));
  auto tenaga = ringkas_tenaga(db, *pid);
  if (!tenaga) return tenaga;

  MasukanSmkk m;
  m.risiko = *risiko;
  m.bertingkat = ambil_nilai(args, "bertingkat") == json(true);
  m.sektor = kepala->sektor;
  m.minggu = paling_sedikit_satu(ambil_nilai(*tenaga, "minggu"));
  m.bulan = paling_sedikit_satu(ambil_nilai(*tenaga, "bulan"));
  const double puncak = nilai_angka(ambil_nilai(*tenaga, "puncak")).value_or(0);
  m.pekerja = puncak > 0 ? puncak : PEKERJA_TANPA_JADWAL;
  // The index is a percentage, so 108.5 becomes a factor of 1.085. Without one the factor stays 1
  // and prices are those at index 100.
  if (auto ikk = ikk_efektif(*kepala)) m.faktor = *ikk / 100;
  // This value leaves SMKK out, so the insurance premium does not grow with a plan already in the
  // estimate.
  auto nilai = hitung_nilai_pekerjaan(db, *pid);
  if (!nilai) return nilai.galat();
  m.nilai = *nilai;

  auto baris = susun_baris_smkk_bawaan(m);
  double total = 0;
  for (const auto& b : baris) total += b.volume * b.harga;
  std::string catatan = "Volume mengikuti tabel acuan SE DJBK 47/2026 Lampiran III (risiko " + m.risiko +
                        "), waktu " + angka_pendek(m.minggu) + " minggu (≈" + angka_pendek(m.bulan) +
                        " bulan), pekerja puncak " + angka_pendek(m.pekerja) + " orang" +
                        (puncak > 0 ? "" : " (jadwal belum ada; dipakai 10)") +
                        ". Harga satuan perkiraan (IKK 100 × IKK lokasi); ganti dengan harga survei/SSH setempat.";
  // pekerja_puncak is the schedule's own figure and may be 0; pekerja_dipakai is the one the
  // quantities were worked out from.
  return json{{"baris", baris_smkk_json(baris)}, {"total", angka_json(total)},  {"risiko", m.risiko},
              {"minggu", angka_json(m.minggu)},  {"bulan", angka_json(m.bulan)}, {"pekerja_puncak", angka_json(puncak)},
              {"pekerja_dipakai", angka_json(m.pekerja)}, {"catatan", catatan}};
}
DAFTARKAN_OPERASI("smkk.bawaan", smkk_bawaan);

}  // namespace

}  // namespace inti
