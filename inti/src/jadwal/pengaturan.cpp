#include "jadwal/pengaturan.h"

#include <charconv>
#include <limits>

#include "sesi/operasi.h"

namespace inti {

bool tenaga_per_jam(std::string_view satuan) {
  const std::string s = huruf_kecil(potong_spasi(satuan));
  return s.find("jam") != std::string::npos || s == "oj";
}

int64_t ke_bulat(double x) {
  if (std::isnan(x)) return 0;
  constexpr double batas = 9223372036854775807.0;
  if (x >= batas) return std::numeric_limits<int64_t>::max();
  if (x <= -batas) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

int64_t tambah_jenuh(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r))
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

int64_t kurang_jenuh(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_sub_overflow(a, b, &r))
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

std::optional<double> baca_desimal_polos(std::string_view teks) {
  if (teks.empty()) return std::nullopt;
  for (char c : teks)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
  // from_chars takes no leading plus; a sign is allowed once, in front.
  std::string_view isi = teks;
  bool minus = false;
  if (isi.front() == '+' || isi.front() == '-') {
    minus = isi.front() == '-';
    isi.remove_prefix(1);
  }
  if (isi.empty() || isi.front() == '+' || isi.front() == '-') return std::nullopt;
  double v = 0;
  auto r = std::from_chars(isi.data(), isi.data() + isi.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != isi.data() + isi.size()) return std::nullopt;
  return minus ? -v : v;
}

namespace {

// The stored text of one key: none for no row, NULL or a text that is no plain number.
Hasil<std::optional<double>> baca_meta_angka(const Db& db, const char* sql) {
  Kueri q(db, sql);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return std::optional<double>();
  }
  if (q.null(0)) return std::optional<double>();
  return baca_desimal_polos(q.teks(0));
}

// The stored value when it lies in [bawah, atas] (NaN never does), else the default.
template <class Cocok>
Hasil<double> baca_dalam_batas(const Db& db, const char* sql, double bawaan, Cocok cocok) {
  auto v = baca_meta_angka(db, sql);
  if (!v) return v.galat();
  if (*v && cocok(**v)) return **v;
  return bawaan;
}

}  // namespace

Hasil<double> baca_hari_kerja(const Db& db) {
  return baca_dalam_batas(db, "SELECT v FROM meta WHERE k = 'jadwal.hari_kerja'", HARI_KERJA_BAWAAN,
                          [](double v) { return v >= 1 && v <= 7; });
}

Hasil<std::optional<double>> baca_batas_orang(const Db& db) {
  auto v = baca_meta_angka(db, "SELECT v FROM meta WHERE k = 'jadwal.batas_orang'");
  if (!v) return v.galat();
  if (*v && **v >= 1) return *v;
  return std::optional<double>();
}

Hasil<double> baca_maks_regu(const Db& db) {
  return baca_dalam_batas(db, "SELECT v FROM meta WHERE k = 'jadwal.maks_regu'", MAKS_REGU_BAWAAN,
                          [](double v) { return v >= 1 && v <= 50; });
}

Hasil<double> baca_regu_bawaan(const Db& db) {
  return baca_dalam_batas(db, "SELECT v FROM meta WHERE k = 'jadwal.regu_bawaan'", REGU_BAWAAN,
                          [](double v) { return v >= 1 && v <= 3; });
}

Hasil<double> baca_tumpang_bm(const Db& db) {
  return baca_dalam_batas(db, "SELECT v FROM meta WHERE k = 'jadwal.tumpang_bm'", 0.0,
                          [](double v) { return v > 0; });
}

HasilKosong atur_meta(const Db& db, std::string_view kunci, const std::optional<std::string>& nilai) {
  auto g = nilai ? jalankan_sql(db, "INSERT INTO meta(k, v) VALUES (?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                                kunci, *nilai)
                 : jalankan_sql(db, "DELETE FROM meta WHERE k = ?1", kunci);
  if (g) return galat_db(*g);
  return berhasil();
}

HasilOperasi baca_pengaturan_jadwal(const Db& db) {
  auto hk = baca_hari_kerja(db);
  if (!hk) return hk.galat();
  auto batas = baca_batas_orang(db);
  if (!batas) return batas.galat();
  auto maks = baca_maks_regu(db);
  if (!maks) return maks.galat();
  auto regu = baca_regu_bawaan(db);
  if (!regu) return regu.galat();
  auto tumpang = baca_tumpang_bm(db);
  if (!tumpang) return tumpang.galat();
  return json{{"hari_kerja", *hk},
              {"batas_orang", *batas ? json(**batas) : json(nullptr)},
              {"maks_regu", *maks},
              {"regu_bawaan", *regu},
              {"tumpang_bm", *tumpang}};
}

namespace {

// What one key of "tenaga.atur" asks for.
enum class Langkah { lewati, hapus, simpan };
struct Isian {
  Langkah langkah = Langkah::lewati;
  double nilai = 0;
};

bool teks_kosong(const json& v) { return v.is_string() && potong_spasi(v.get_ref<const std::string&>()).empty(); }

// Reads one key: absent (or null where null means "leave") skips, null or
// blank text clears where allowed; otherwise the value must be a number, which
// is rounded unless told not to, and lie within [bawah, atas].
Hasil<Isian> baca_isian(const json& args, const char* kunci, bool null_menghapus, bool bulat, double bawah,
                        double atas, const char* pesan) {
  if (!args.is_object() || !args.contains(kunci)) return Isian{};
  const json& v = args[kunci];
  if (v.is_null()) return Isian{null_menghapus ? Langkah::hapus : Langkah::lewati, 0};
  if (null_menghapus && teks_kosong(v)) return Isian{Langkah::hapus, 0};
  auto n = nilai_angka(v);
  if (!n) return gagal(pesan);
  double x = bulat ? std::round(*n) : *n;
  if (!(x >= bawah && x <= atas)) return gagal(pesan);
  return Isian{Langkah::simpan, x};
}

HasilOperasi tenaga_atur(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();

  struct Kunci {
    const char* arg;
    const char* meta;
    bool null_menghapus;
    bool bulat;
    double bawah, atas;
    std::optional<double> hapus_bila;  // a value stored as "no row"
    const char* pesan;
  };
  static const Kunci KUNCI[] = {
      {"hari_kerja", "jadwal.hari_kerja", false, true, 1, 7, std::nullopt, "Hari kerja per minggu 1–7."},
      {"batas_orang", "jadwal.batas_orang", true, true, 1, 10000, std::nullopt,
       "Batas orang per hari 1–10.000 (kosongkan bila tanpa batas)."},
      {"maks_regu", "jadwal.maks_regu", false, true, 1, 50, std::nullopt, "Regu terbanyak per pekerjaan 1–50."},
      {"regu_bawaan", "jadwal.regu_bawaan", false, true, 1, 3, 1.0, "Regu bawaan 1, 2, atau 3."},
      {"tumpang_bm", "jadwal.tumpang_bm", true, false, 0, 365, 0.0, "Tumpang tindih lapisan 0–365 hari kerja."},
  };

  bool ada = false;
  for (const Kunci& k : KUNCI) {
    auto isian = baca_isian(args, k.arg, k.null_menghapus, k.bulat, k.bawah, k.atas, k.pesan);
    if (!isian) return isian.galat();
    if (isian->langkah == Langkah::lewati) continue;
    std::optional<std::string> nilai;
    if (isian->langkah == Langkah::simpan && !(k.hapus_bila && isian->nilai == *k.hapus_bila))
      nilai = angka_pendek(isian->nilai + 0.0);  // + 0.0 turns -0 into 0
    if (auto h = atur_meta(db, k.meta, nilai); !h) return h.galat();
    ada = true;
  }
  if (!ada) return gagal("Tidak ada pengaturan yang diubah.");
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return baca_pengaturan_jadwal(db);
}
DAFTARKAN_OPERASI("tenaga.atur", tenaga_atur);

}  // namespace

}  // namespace inti
