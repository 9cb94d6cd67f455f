/*
 * Splits the cost of a project's priced components into price-adjustment groups and turns each
 * group's share into a coefficient of the formula Hn = Ho × (a + b·Bn/Bo + ...). The operation
 * takes the components and their base total from hitung_kebutuhan, classifies each one, sums
 * values per group, sorts the groups into a fixed order and only then hands out letters. The fixed
 * part a comes from the overhead percentage, and the rest is divided over the groups. The project
 * duration is read last and decides only whether adjustment applies, not the coefficients.
 */
#include "harga/penyesuaian.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "jadwal/jadwal_op.h"
#include "jadwal/kebutuhan.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr const char* UPAH = "Upah tenaga kerja";
constexpr const char* BAHAN_LAIN = "Bahan lainnya";
constexpr const char* PERALATAN = "Peralatan";
constexpr const char* LUMSUM = "Biaya lumsum dalam analisa (mobilisasi, pengujian)";

// Fixes the output order. A group name returned by kelompok_penyesuaian must be spelled exactly as
// here, since urutan compares text.
constexpr const char* KELOMPOK_PENYESUAIAN[] = {
    UPAH,  "Aspal",    "Semen dan beton siap pakai", "Besi dan baja", "Agregat, pasir, batu, dan tanah", "Kayu",
    "Bahan bakar dan pelumas", BAHAN_LAIN, PERALATAN, LUMSUM,
};

struct KataKunci {
  const char* kelompok;
  std::vector<std::string_view> kata;
};

// Order matters: the first group with a matching word wins, so a name holding both "agregat" and
// "aspal" goes to "Aspal". Keywords must be lower case because the name is lowered before the
// search.
const std::vector<KataKunci>& kata_kunci_bahan() {
  static const std::vector<KataKunci> t = {
      {"Aspal", {"aspal", "asphalt", "emulsi", "bitumen", "cphma", "campuran beraspal"}},
      {"Semen dan beton siap pakai", {"semen", "beton fc", "ready mix", "readymix", "mortar instan", "fly ash"}},
      {"Besi dan baja",
       {"besi", "baja", "tulangan", "kawat", "wiremesh", "wire mesh", "strand", "bronjong", "pipa baja", "plat"}},
      {"Agregat, pasir, batu, dan tanah",
       {"agregat", "aggregat", "pasir", "batu", "sirtu", "kerikil", "split", "timbunan", "tanah", "abu batu", "filler"}},
      {"Kayu", {"kayu", "triplek", "multiplek", "papan", "dolken", "bambu"}},
      {"Bahan bakar dan pelumas", {"solar", "bensin", "bahan bakar", "pelumas", "oli", "minyak"}},
  };
  return t;
}

constexpr std::size_t CONTOH_MAKS = 6;
// One letter per group, starting at b because a is the fixed part. It must stay at least as long
// as KELOMPOK_PENYESUAIAN, as it is indexed without a check.
constexpr std::string_view SIMBOL = "bcdefghijklmnop";
constexpr double HARI_PER_MINGGU = 7;
constexpr double HARI_PER_BULAN = 30.4375;
// Price adjustment is for contracts longer than this (months).
constexpr double BULAN_MIN_PENYESUAIAN = 18;

struct Kelompok {
  std::string nama;
  double nilai = 0;
  std::vector<std::string> contoh;
};

// A name not in the table yields the table's length and so sorts last.
std::size_t urutan(const std::string& nama) {
  const auto* akhir = std::end(KELOMPOK_PENYESUAIAN);
  return static_cast<std::size_t>(std::find(std::begin(KELOMPOK_PENYESUAIAN), akhir, nama) -
                                  std::begin(KELOMPOK_PENYESUAIAN));
}

void urutkan_kelompok_penyesuaian(std::vector<Kelompok>& k) {
  std::stable_sort(k.begin(), k.end(), [](const Kelompok& a, const Kelompok& b) { return urutan(a.nama) < urutan(b.nama); });
}

// Needs only the count, because letters are given consecutively: n = 2 gives "Hn = Ho × (a +
// b·Bn/Bo + c·Cn/Co)".
std::string rumus(std::size_t n) {
  std::string r = "Hn = Ho × (a";
  for (std::size_t i = 0; i < n; ++i) {
    const char s = SIMBOL[i];
    const char S = static_cast<char>(s - 'a' + 'A');
    r += std::string(" + ") + s + "·" + S + "n/" + S + "o";
  }
  return r + ")";
}

}  // namespace

// The "LS." code prefix is tested first and overrides jenis. Anything that is neither "A" nor "C",
// including a missing jenis, is classified by keywords found anywhere in the name.
std::string kelompok_penyesuaian(const json& komponen) {
  const std::string kode = ambil_teks(komponen, "kode").value_or("");
  if (kode.starts_with("LS.")) return LUMSUM;
  const auto jenis = ambil_teks(komponen, "jenis");
  if (jenis == "A") return UPAH;
  if (jenis == "C") return PERALATAN;
  const std::string nama = huruf_kecil(ambil_teks(komponen, "nama").value_or(""));
  for (const KataKunci& k : kata_kunci_bahan())
    for (std::string_view kata : k.kata)
      if (nama.find(kata) != std::string::npos) return k.kelompok;
  return BAHAN_LAIN;
}

HasilOperasi penyesuaian_koefisien(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto keb = hitung_kebutuhan(db, json{{"proyek_id", *pid}});
  if (!keb) return keb;
  const double oh = nilai_angka(ambil_nilai(*keb, "oh_persen")).value_or(0);
  const auto dasar = nilai_angka(ambil_nilai(*keb, "dasar"));
  // Written as !(x > 0) so that NaN is refused along with zero and negatives; dasar is a divisor
  // below.
  if (!dasar || !(*dasar > 0)) return gagal("RAB belum punya pekerjaan ber-AHSP dengan harga.");

  std::vector<Kelompok> kelompok;
  const json& komponen = ambil_nilai(*keb, "komponen");
  for (const json& k : komponen.is_array() ? komponen : json::array()) {
    const auto nilai = nilai_angka(ambil_nilai(k, "nilai"));
    if (!nilai || !(*nilai > 0)) continue;
    const std::string nama_kelompok = kelompok_penyesuaian(k);
    const std::string nama = ambil_teks(k, "nama").value_or("");
    auto it = std::find_if(kelompok.begin(), kelompok.end(), [&](const Kelompok& g) { return g.nama == nama_kelompok; });
    if (it == kelompok.end()) {
      kelompok.push_back({nama_kelompok, *nilai, {nama}});
    } else {
      it->nilai += *nilai;
      // Keeps the names of the first components met, while the value above goes on summing past
      // the limit.
      if (it->contoh.size() < CONTOH_MAKS) it->contoh.push_back(nama);
    }
  }
  urutkan_kelompok_penyesuaian(kelompok);

  // Overhead as a share of the price including it: 15% gives 0.15 / 1.15 ≈ 0.1304, leaving about
  // 0.8696 for the groups.
  const double a = (oh / 100) / (1 + oh / 100);
  // Reaches 1 only when the group values add up to dasar.
  double jumlah = a;
  json baris = json::array();
  for (std::size_t i = 0; i < kelompok.size(); ++i) {
    const Kelompok& g = kelompok[i];
    const double koefisien = g.nilai / *dasar * (1 - a);
    jumlah += koefisien;
    baris.push_back({{"contoh", g.contoh},
                     {"kelompok", g.nama},
                     {"koefisien", angka_json(koefisien)},
                     {"nilai", angka_json(g.nilai)},
                     {"porsi_dasar", angka_json(g.nilai / *dasar)},
                     {"simbol", std::string(1, SIMBOL[i])}});
  }

  auto minggu = baca_waktu_minggu(db, *pid);
  if (!minggu) return minggu.galat();
  // Both stay null when the project has no duration, which keeps "unknown" apart from "does not
  // apply".
  json bulan = nullptr, berlaku = nullptr;
  if (*minggu) {
    // 78 weeks give about 17.94 months and do not qualify; 79 give about 18.17 and do.
    const double b = static_cast<double>(**minggu) * HARI_PER_MINGGU / HARI_PER_BULAN;
    bulan = angka_json(b);
    berlaku = b > BULAN_MIN_PENYESUAIAN;
  }
  return json{{"a", angka_json(a)},
              {"baris", std::move(baris)},
              {"berlaku", berlaku},
              {"dasar", angka_json(*dasar)},
              {"jumlah", angka_json(jumlah)},
              {"oh_persen", angka_json(oh)},
              {"rumus", rumus(kelompok.size())},
              {"tanpa_rincian", ambil_nilai(*keb, "nilai_bebas")},
              {"waktu_bulan", bulan}};
}

namespace {
DAFTARKAN_OPERASI("penyesuaian.koefisien", penyesuaian_koefisien);
}  // namespace

}  // namespace inti
