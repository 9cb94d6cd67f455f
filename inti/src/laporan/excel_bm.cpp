#include "laporan/excel_bm.h"

#include <cmath>
#include <optional>

#include "cetak/data.h"
#include "dokumen/uji_mutu.h"

namespace inti {

namespace {

using Baris = std::vector<SelTabel>;
using Tabel = std::vector<Baris>;

constexpr double TOLERANSI_SETUJU = 1e-6;
constexpr double LEBAR_KOLOM_URAIAN_SEWA = 30, LEBAR_KOLOM_ALAT_SEWA = 18;

struct BarisSewa {
  std::string_view label, kunci;
  bool dari_hasil;
};
constexpr BarisSewa BARIS_SEWA_ALAT[] = {
    {"Harga alat (B), Rp", "B", false},         {"Umur ekonomis (A), tahun", "A", false},
    {"Jam kerja per tahun (W)", "W", false},    {"Tenaga mesin (Pw), HP", "Pw", false},
    {"Harga bahan bakar, Rp/liter", "Ms", false}, {"Pengembalian modal (E)", "E", true},
    {"Asuransi (F)", "F", true},                {"Biaya pasti (G)", "G", true},
    {"Bahan bakar (H)", "H", true},             {"Pelumas (I)", "I", true},
    {"Bengkel (J)", "J", true},                 {"Perawatan (K)", "K", true},
    {"Operator (L)", "L", true},                {"Pembantu operator (M)", "M", true},
    {"Biaya operasi (P)", "P", true},           {"Sewa per jam (S = G + P)", "S", true}};
constexpr std::size_t BARIS_SEWA_G = 7, BARIS_SEWA_P = 14, BARIS_SEWA_S = 15;

constexpr std::string_view CATATAN_UJI_MUTU =
    "Jumlah uji = volume \u00F7 frekuensi, dibulatkan ke atas, tidak kurang dari jumlah minimum, kecuali jumlah yang "
    "ditetapkan penyusun. Frekuensi bertanda (perkiraan) adalah isian bawaan aplikasi yang belum diperiksa penyusun.";

// The string of a value: only a JSON string gives text.
std::string teks_string(const json& v) { return v.is_string() ? v.get<std::string>() : std::string{}; }

double angka_dari(const json& obj, std::string_view kunci) { return angka_sel(anggota(obj, kunci)); }

bool setuju(double f, double v) {
  return std::fabs(f - v) <= TOLERANSI_SETUJU * std::max({1.0, std::fabs(f), std::fabs(v)});
}

// A formula where it reproduces the stored figure, else that figure as an amount.
SelTabel rumus_atau_angka(std::string rumus, double f, double v) {
  return setuju(f, v) ? SelTabel::rumus(std::move(rumus), v, true) : SelTabel::angka(v);
}

// The project's field; none when it cannot be read.
std::optional<std::string> sektor_proyek(const Db& koneksi, const json& args) {
  Kueri q(koneksi, "SELECT sektor FROM proyek WHERE id = ?1");
  q.ikat(1, teks_string(anggota(args, "proyek_id")));
  if (!q.baris() || q.null(0)) return std::nullopt;
  return q.teks(0);
}

HasilKosong tulis_tabel(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data, std::string nama,
                        std::string judul, std::vector<std::string> kepala, std::vector<double> lebar, Tabel baris,
                        std::string catatan) {
  return tulis_lembar_tabel(buku, gaya, data,
                            {std::move(nama), std::move(judul), std::move(kepala), std::move(lebar), std::move(baris),
                             std::move(catatan)});
}

bool daftar_berisi(const json& v) { return v.is_array() && !v.empty(); }

// The value when it is a list, else an empty list.
const json& daftar(const json& v) {
  static const json kosong = json::array();
  return v.is_array() ? v : kosong;
}

}  // namespace

SelTabel sel_volume_segmen(const json& ruas, std::string_view kunci_a1, std::string_view kunci_a2,
                           std::string_view kunci_volume, std::string_view kolom_a1, std::string_view kolom_a2) {
  const double f = (angka_dari(ruas, kunci_a1) + angka_dari(ruas, kunci_a2)) * 0.5 * angka_dari(ruas, "panjang");
  const double v = angka_dari(ruas, kunci_volume);
  if (!setuju(f, v)) return SelTabel::koefisien(v);
  return SelTabel::rumus("=(" + std::string(kolom_a1) + "{r}+" + std::string(kolom_a2) + "{r})/2*B{r}", v, false);
}

Tabel baris_penampang(const json& penampang) {
  Tabel t;
  for (const json& run : daftar(penampang)) {
    t.push_back({SelTabel::teks_sel("#" + teks_nilai(anggota(run, "nama")) + " (faktor timbunan " +
                                    format_angka(angka_dari(run, "faktor")) + ")")});
    const json& ruas = daftar_anggota(run, "ruas");
    for (const json& s : ruas)
      t.push_back({SelTabel::teks_sel(teks_string(anggota(s, "teks"))), SelTabel::koefisien(angka_dari(s, "panjang")),
                   SelTabel::koefisien(angka_dari(s, "a_galian")), SelTabel::koefisien(angka_dari(s, "b_galian")),
                   sel_volume_segmen(s, "a_galian", "b_galian", "galian", "C", "D"),
                   SelTabel::koefisien(angka_dari(s, "a_timbunan")),
                   SelTabel::koefisien(angka_dari(s, "b_timbunan")),
                   sel_volume_segmen(s, "a_timbunan", "b_timbunan", "timbunan", "F", "G"),
                   SelTabel::koefisien(angka_dari(s, "kumulatif"))});
    auto total = [&](std::string_view kolom, std::string_view kunci) {
      const double v = angka_dari(run, kunci);
      if (ruas.empty()) return SelTabel::koefisien(v);
      const std::string k(kolom);
      return SelTabel::rumus("=SUM(" + k + "{g0}:" + k + "{p})", v, false);
    };
    t.push_back({SelTabel::teks_sel("Jumlah"), total("B", "panjang"), SelTabel::kosong(), SelTabel::kosong(),
                 total("E", "galian"), SelTabel::kosong(), SelTabel::kosong(), total("H", "timbunan"),
                 SelTabel::kosong()});
  }
  return t;
}

Tabel baris_mobilisasi(const json& mobilisasi) {
  Tabel t;
  const json& kelompok = daftar_anggota(mobilisasi, "kelompok");
  const json& baris = daftar_anggota(mobilisasi, "baris");
  double jumlah = 0;
  for (std::size_t n = 0; n < kelompok.size(); ++n) {
    t.push_back({SelTabel::teks_sel("#" + xlsx::huruf_kolom(static_cast<uint32_t>(n)) + ". " +
                                    teks_nilai(kelompok[n]))});
    for (const json& b : baris) {
      const json& k = anggota(b, "k");
      const bool milik = (k.is_number_unsigned() && k.get<uint64_t>() == n) ||
                         (k.is_number_integer() && k.get<int64_t>() >= 0 && static_cast<uint64_t>(k.get<int64_t>()) == n);
      if (!milik) continue;
      const double volume = angka_dari(b, "volume"), harga = angka_dari(b, "harga");
      jumlah += volume * harga;
      t.push_back({SelTabel::teks_sel(teks_string(anggota(b, "uraian"))),
                   SelTabel::teks_sel(teks_string(anggota(b, "satuan"))), SelTabel::koefisien(volume),
                   SelTabel::angka(harga), SelTabel::rumus("=C{r}*D{r}", volume * harga, true),
                   SelTabel::teks_sel(teks_string(anggota(b, "dasar")))});
    }
  }
  const double total = angka_dari(mobilisasi, "total");
  // With no row above it the sum would take in its own cell.
  SelTabel sel = t.empty() ? SelTabel::angka(total) : rumus_atau_angka("=SUM(E{R:0}:E{p})", jumlah, total);
  t.push_back({SelTabel::teks_sel("Total biaya mobilisasi (sebelum BU&K)"), SelTabel::kosong(), SelTabel::kosong(),
               SelTabel::kosong(), std::move(sel), SelTabel::kosong()});
  return t;
}

std::vector<std::string> judul_kolom_sewa(const json& sewa) {
  std::vector<std::string> k{"Uraian"};
  for (const json& s : daftar(sewa))
    k.push_back(teks_nilai(anggota(s, "kode")) + " " + teks_nilai(anggota(s, "nama")));
  return k;
}

std::vector<double> lebar_kolom_sewa(const json& sewa) {
  std::vector<double> l{LEBAR_KOLOM_URAIAN_SEWA};
  l.resize(1 + daftar(sewa).size(), LEBAR_KOLOM_ALAT_SEWA);
  return l;
}

Tabel baris_sewa_alat(const json& sewa) {
  const json& alat = daftar(sewa);
  Tabel t;
  for (std::size_t i = 0; i < std::size(BARIS_SEWA_ALAT); ++i) {
    const BarisSewa& b = BARIS_SEWA_ALAT[i];
    Baris baris{SelTabel::teks_sel(std::string(b.label))};
    for (std::size_t j = 0; j < alat.size(); ++j) {
      const json& hasil = anggota(alat[j], "hasil");
      const double v = angka_dari(b.dari_hasil ? hasil : anggota(alat[j], "param"), b.kunci);
      const std::string k = xlsx::huruf_kolom(static_cast<uint32_t>(j + 1));
      auto h = [&](std::string_view kunci) { return angka_dari(hasil, kunci); };
      if (i == BARIS_SEWA_G)
        baris.push_back(rumus_atau_angka("=" + k + "{R:5}+" + k + "{R:6}", h("E") + h("F"), v));
      else if (i == BARIS_SEWA_P)
        baris.push_back(rumus_atau_angka("=SUM(" + k + "{R:8}:" + k + "{R:13})",
                                         h("H") + h("I") + h("J") + h("K") + h("L") + h("M"), v));
      else if (i == BARIS_SEWA_S)
        baris.push_back(rumus_atau_angka("=" + k + "{R:7}+" + k + "{R:14}", h("G") + h("P"), v));
      else
        baris.push_back(SelTabel::angka(v));
    }
    t.push_back(std::move(baris));
  }
  return t;
}

Tabel baris_bahan_lokasi(const json& bahan) {
  Tabel t;
  auto baris = [&](std::string a, std::string b, SelTabel c) {
    t.push_back({SelTabel::teks_sel(std::move(a)), SelTabel::teks_sel(std::move(b)), std::move(c)});
  };
  for (const json& r : daftar(bahan)) {
    const json& p = anggota(r, "p");
    t.push_back({SelTabel::teks_sel("#" + teks_nilai(anggota(r, "kode")) + " " + teks_nilai(anggota(r, "nama")) +
                                    " \u2014 per " + teks_nilai(anggota(r, "satuan")))});
    baris("Harga di sumber/quarry", "", SelTabel::angka(angka_dari(p, "q")));
    baris("Jarak sumber ke lokasi (km)", "L", SelTabel::koefisien(angka_dari(p, "L")));
    baris("Berat isi gembur (t/m\u00B3)", "D", SelTabel::koefisien(angka_dari(p, "D")));
    if (const json& pemuat = anggota(r, "pemuat"); pemuat.is_object()) {
      baris("Pemuat " + teks_nilai(anggota(pemuat, "kode")) +
                ": Q\u2081 = V \u00D7 Fb \u00D7 Fa \u00D7 60 \u00F7 Ts (" + format_angka(angka_dari(p, "V1")) +
                " \u00B7 " + format_angka(angka_dari(p, "Fb")) + " \u00B7 " + format_angka(angka_dari(p, "Fa1")) +
                " \u00B7 " + format_angka(angka_dari(p, "Ts1")) + " mnt)",
            "Q\u2081", SelTabel::koefisien(angka_dari(pemuat, "Q")));
      baris("Biaya muat = sewa pemuat \u00F7 Q\u2081", "Rp\u2081", SelTabel::angka(angka_dari(r, "Rp1")));
    }
    const json& truk = anggota(r, "truk");
    baris("Dump truck " + teks_nilai(anggota(truk, "kode")) + ": V = C \u00F7 D = " +
              format_angka(std::round(angka_dari(truk, "V") * 1000) / 1000) + " m\u00B3; Ts = " +
              format_angka(std::round(angka_dari(truk, "Ts") * 100) / 100) + " menit",
          "Q\u2082", SelTabel::koefisien(angka_dari(truk, "Q")));
    baris("Biaya angkut = sewa dump truck \u00F7 Q\u2082", "Rp\u2082", SelTabel::angka(angka_dari(r, "Rp2")));
    if (angka_dari(r, "Rp3") > 0)
      baris("Biaya lain " + teks_nilai(anggota(p, "ket3")), "Rp\u2083", SelTabel::angka(angka_dari(r, "Rp3")));
    baris("Harga di lokasi pekerjaan", "", SelTabel::angka(angka_dari(r, "harga")));
  }
  return t;
}

Tabel baris_produktivitas(const json& produktivitas) {
  Tabel t;
  for (const json& x : daftar(produktivitas)) {
    const json& p = anggota(x, "p");
    std::string isian;
    for (const json& e : daftar_anggota(x, "isian")) {
      const bool pasangan = e.is_array() && !e.empty() && e[0].is_string();
      const double nilai = pasangan ? angka_dari(p, e[0].get<std::string>()) : 0.0;
      const std::string label = e.is_array() && e.size() >= 2 ? teks_nilai(e[1]) : std::string{};
      isian += (isian.empty() ? "" : "; ") + label + " = " + format_angka(nilai);
    }
    std::string koef;
    for (const json& k : daftar_anggota(x, "koef"))
      koef += (koef.empty() ? "" : "; ") + teks_nilai(anggota(k, "kode")) + ": " + format_angka(angka_dari(k, "koef"));
    t.push_back({SelTabel::teks_sel(teks_string(anggota(x, "kode"))),
                 SelTabel::teks_sel(teks_nilai(anggota(x, "uraian")) + " (" + teks_nilai(anggota(x, "alat")) + " " +
                                    teks_nilai(anggota(x, "nama_alat")) + ")"),
                 SelTabel::teks_sel(std::move(isian)), SelTabel::teks_sel(teks_string(anggota(x, "rumus"))),
                 SelTabel::koefisien(angka_dari(x, "Q")), SelTabel::teks_sel(std::move(koef))});
  }
  return t;
}

std::string frekuensi_uji(const json& b) {
  if (anggota(b, "jumlah_tetap") == json(true)) return "ditetapkan penyusun";
  if (const json& per = anggota(b, "per"); per.is_number())
    return "1 per " + angka_koma(per.get<double>()) + " " + teks_string(anggota(b, "satuan_acuan")) +
           (anggota(b, "perkiraan") == json(true) ? " (perkiraan)" : "");
  return "belum ditetapkan (isi dari spesifikasi teknis)";
}

Tabel baris_uji_mutu(const json& baris) {
  Tabel t;
  for (const json& b : daftar(baris)) {
    const json& volume = anggota(b, "volume");
    const json& jumlah = anggota(b, "jumlah");
    std::string uji = teks_nilai(anggota(b, "uji"));
    if (std::string c = teks_nilai(anggota(b, "catatan")); !c.empty()) uji += " (" + c + ")";
    t.push_back({SelTabel::teks_sel(teks_string(anggota(b, "no"))),
                 SelTabel::teks_sel(potong_spasi(teks_nilai(anggota(b, "kode")) + " " + teks_nilai(anggota(b, "uraian")))),
                 volume.is_null() ? SelTabel::teks_sel("") : SelTabel::koefisien(angka_sel(volume)),
                 SelTabel::teks_sel(teks_string(anggota(b, "satuan"))), SelTabel::teks_sel(std::move(uji)),
                 SelTabel::teks_sel(frekuensi_uji(b)),
                 jumlah.is_null() ? SelTabel::teks_sel("belum diisi") : SelTabel::koefisien(angka_sel(jumlah))});
  }
  return t;
}

HasilKosong susun_lembar_bm(xlsx::BukuKerja& buku, const GayaSel& gaya, const Db& koneksi, const json& args,
                            const json& data) {
  if (sektor_proyek(koneksi, args) != std::optional<std::string>("bm")) return berhasil();
  auto cetak = cetak_data(koneksi, json{{"proyek_id", teks_string(anggota(args, "proyek_id"))}});
  if (!cetak) return berhasil();
  const json& d = *cetak;
  if (const json& p = anggota(d, "penampang"); daftar_berisi(p))
    if (auto h = tulis_tabel(buku, gaya, data, "Penampang & STA", "PERHITUNGAN PENAMPANG DAN STA (GALIAN & TIMBUNAN)",
                             {"Ruas STA", "Jarak (m)", "Luas galian A1 (m\u00B2)", "Luas galian A2 (m\u00B2)",
                              "Vol. galian (m\u00B3)", "Luas timbunan A1 (m\u00B2)", "Luas timbunan A2 (m\u00B2)",
                              "Vol. timbunan (m\u00B3)", "Ordinat massa (m\u00B3)"},
                             {22, 10, 12, 12, 14, 12, 12, 14, 14}, baris_penampang(p),
                             "Volume = (A1 + A2) \u00F7 2 \u00D7 jarak. Ordinat diagram massa = \u03A3 galian \u2212 "
                             "\u03A3 timbunan \u00D7 faktor.");
        !h)
      return h;
  if (const json& m = anggota(d, "mobilisasi"); m.is_object())
    if (auto h = tulis_tabel(buku, gaya, data, "Mobilisasi", "RINCIAN BIAYA MOBILISASI (MATA PEMBAYARAN 1.2)",
                             {"Uraian", "Satuan", "Volume", "Harga satuan (Rp)", "Jumlah (Rp)", "Dasar pengisian"},
                             {52, 9, 10, 16, 18, 50}, baris_mobilisasi(m),
                             "Susunan mengikuti contoh analisa A.1 Lampiran V AHSP Bidang Bina Marga. Total menjadi "
                             "harga komponen LS.1.2.");
        !h)
      return h;
  if (const json& s = anggota(d, "sewa"); daftar_berisi(s))
    if (auto h = tulis_tabel(buku, gaya, data, "Sewa alat", "ANALISA BIAYA SEWA ALAT PER JAM (LAMPIRAN I)",
                             judul_kolom_sewa(s), lebar_kolom_sewa(s), baris_sewa_alat(s),
                             "D = i(1+i)^A \u00F7 ((1+i)^A \u2212 1); E = (B \u2212 C) \u00D7 D \u00F7 W; F = 0,002 "
                             "\u00D7 B \u00F7 W.");
        !h)
      return h;
  if (const json& b = anggota(d, "bahanlokasi"); daftar_berisi(b))
    if (auto h = tulis_tabel(buku, gaya, data, "Bahan di lokasi", "ANALISA HARGA SATUAN DASAR BAHAN DI LOKASI PEKERJAAN",
                             {"Uraian", "Kode", "Nilai"}, {70, 8, 18}, baris_bahan_lokasi(b),
                             "Harga di lokasi = harga di sumber + biaya muat + biaya angkut + biaya lain; sewa alat "
                             "per jam dari daftar harga dasar.");
        !h)
      return h;
  if (const json& x = anggota(d, "produktivitas"); daftar_berisi(x))
    return tulis_tabel(buku, gaya, data, "Produktivitas", "ANALISA PRODUKTIVITAS ALAT (DASAR KOEFISIEN AHSP SENDIRI)",
                       {"Analisa", "Uraian / alat", "Isian", "Rumus", "Q per jam", "Koefisien (jam per satuan)"},
                       {10, 36, 60, 50, 12, 34}, baris_produktivitas(x),
                       "Koefisien alat = 1 \u00F7 Q; pekerja dan mandor = orang per alat \u00F7 Q.");
  return berhasil();
}

HasilKosong susun_lembar_uji_mutu(xlsx::BukuKerja& buku, const GayaSel& gaya, const Db& koneksi, const json& args,
                                  const json& data) {
  const auto sektor = sektor_proyek(koneksi, args);
  if (sektor != std::optional<std::string>("bm") && sektor != std::optional<std::string>("sda")) return berhasil();
  auto rencana = mutu_daftar(koneksi, json{{"proyek_id", teks_string(anggota(args, "proyek_id"))}});
  if (!rencana) return berhasil();
  const json& baris = anggota(*rencana, "baris");
  if (!daftar_berisi(baris)) return berhasil();
  return tulis_tabel(buku, gaya, data, "Uji mutu", "RENCANA PENGUJIAN MUTU",
                     {"No", "Pekerjaan", "Volume", "Satuan", "Jenis pengujian", "Frekuensi", "Jumlah uji"},
                     {8, 50, 12, 8, 50, 24, 10}, baris_uji_mutu(baris),
                     teks_string(anggota(*rencana, "catatan")) + " " + std::string(CATATAN_UJI_MUTU));
}

}  // namespace inti
