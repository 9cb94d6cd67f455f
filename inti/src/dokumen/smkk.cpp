/*
 * Keeps a project's SMKK cost plan in three places: the lines in harga_rincian, the settings under
 * one meta key, and lump-sum items in a section of the estimate. smkk.simpan checks and sorts the
 * sent lines, replaces the stored ones, saves the settings and then lets terapkan_smkk_ke_rab turn
 * the component totals into items. smkk.baca and data_cetak_smkk take the plan from the stored
 * lines, not from those items. smkk.lepas takes the plan out of the estimate but leaves its lines
 * stored. The settings remember which item belongs to which component, so a repeated save updates
 * items instead of adding them again.
 */
#include "dokumen/smkk.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "berkas/proyek_op.h"
#include "jadwal/tenaga.h"
#include "pustaka/harga_acuan.h"
#include "rab/rab.h"
#include "rab/rincian.h"
#include "sesi/operasi.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

// baca_atur_smkk spells this key out as a literal, so a change here must be made there too, or
// settings would be saved under one key and read from another.
constexpr std::string_view KUNCI_ATUR = "smkk.atur";
// Given to the section only when terapkan_smkk_ke_rab has to create it; a section that is found
// keeps the name it has.
constexpr std::string_view NAMA_BAGIAN_SMKK = "Biaya Penerapan SMKK";
// Component items sit before every other item of the section.
constexpr double URUT_ITEM_PERTAMA = -100;

// Names of earlier versions, tried after the current ones; the current names
// are part of the lookup as well.
constexpr std::array<std::array<std::string_view, 2>, JUMLAH_KOMPONEN_SMKK> NAMA_LAMA = {{
    {"Penyiapan dokumen penerapan SMKK", "Penyiapan Rencana Keselamatan Konstruksi (RKK)"},
    {"Sosialisasi, promosi, dan pelatihan", ""},
    {"Alat pelindung kerja (APK) dan alat pelindung diri (APD)", ""},
    {"Asuransi dan perizinan", ""},
    {"Personel keselamatan konstruksi", ""},
    {"Fasilitas sarana, prasarana, dan alat kesehatan", ""},
    {"Rambu-rambu yang diperlukan", "Rambu-rambu dan perlengkapan lalu lintas"},
    {"Konsultasi dengan ahli keselamatan konstruksi", ""},
    {"Kegiatan dan peralatan terkait pengendalian risiko keselamatan konstruksi",
     "Kegiatan dan peralatan terkait pengendalian risiko keselamatan"},
}};

// Sizes are compared first, so one counter can index both texts. The casts to unsigned char are
// required because std::tolower is undefined for negative values, which bytes of UTF-8 text would
// give where char is signed.
bool sama_huruf_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Scales, rounds and scales back: 3.456 becomes 345.6, then 346, then 3.46.
double bulat_dua_desimal(double x) { return std::round(x * 100) / 100; }

// Both number types are accepted because SQLite can hold a whole number as an integer in one row
// and a fraction as a float in the next.
bool kolom_angka(const Kueri& q, int k) {
  int j = q.jenis(k);
  return j == SQLITE_INTEGER || j == SQLITE_FLOAT;
}

// One stored line: three texts and two numbers; anything else is a damaged row.
Hasil<BarisSmkk> baca_kolom_rincian_smkk(const Kueri& q) {
  for (int k = 0; k < 3; ++k)
    if (q.jenis(k) != SQLITE_TEXT) return gagal("Galat database: jenis kolom rincian SMKK tidak sesuai");
  if (!kolom_angka(q, 3) || !kolom_angka(q, 4)) return gagal("Galat database: jenis kolom rincian SMKK tidak sesuai");
  BarisSmkk b;
  // Lines store the component as a name, which is turned back into an index here. A name that
  // kelompok_smkk does not recognise puts the line in the last component, index 8, so its cost
  // stays in the total instead of failing the read.
  b.kelompok = kelompok_smkk(q.teks(0)).value_or(JUMLAH_KOMPONEN_SMKK - 1);
  b.uraian = q.teks(1);
  b.satuan = q.teks(2);
  b.volume = q.angka(3);
  b.harga = q.angka(4);
  return b;
}

// Looks for items that carry the SMKK code itself, the form that terapkan_smkk_ke_rab deletes
// before writing its own items. A count query yields one row even when nothing matches, so no row
// here means a database error.
Hasil<bool> ada_bentuk_lama(const Db& db, std::string_view pid) {
  Kueri q(db, "SELECT count(*) FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2");
  q.ikat(1, pid).ikat(2, KODE_RINCIAN_SMKK);
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0) > 0;
}

}  // namespace

HasilOperasi baca_atur_smkk(const Db& db) {
  return baca_meta_objek(db, "smkk.atur");
}

std::optional<GalatDb> simpan_atur_smkk(const Db& db, const json& atur) { return simpan_meta(db, KUNCI_ATUR, atur); }

// Only digits at the very start count: "3. Alat" gives "3", while "No 3" gives an empty view. The
// result points into the given text, which must outlive it.
std::string_view digit_depan(std::string_view teks) {
  std::size_t n = 0;
  while (n < teks.size() && teks[n] >= '0' && teks[n] <= '9') ++n;
  return teks.substr(0, n);
}

// Tries the current names of all components, then the older names, then a leading number, so a
// name takes precedence. "7" gives index 6, while "0" and "10" give none.
std::optional<std::size_t> kelompok_smkk(std::string_view teks) {
  const std::string t = potong_spasi(teks);
  for (std::size_t i = 0; i < JUMLAH_KOMPONEN_SMKK; ++i)
    if (sama_huruf_ascii(t, nama_komponen_smkk(i))) return i;
  for (std::size_t i = 0; i < JUMLAH_KOMPONEN_SMKK; ++i)
    for (std::string_view lama : NAMA_LAMA[i])
      if (!lama.empty() && sama_huruf_ascii(t, lama)) return i;
  // The view points into t, so t has to stay alive until the number is parsed. from_chars reports
  // a run of digits too long for size_t as an error instead of wrapping, and such text then
  // matches no component.
  std::string_view d = digit_depan(t);
  std::size_t n = 0;
  auto r = std::from_chars(d.data(), d.data() + d.size(), n);
  if (d.empty() || r.ec != std::errc() || n < 1 || n > JUMLAH_KOMPONEN_SMKK) return std::nullopt;
  return n - 1;
}

void urutkan_baris_smkk(std::vector<BarisSmkk>& baris) {
  std::stable_sort(baris.begin(), baris.end(),
                   [](const BarisSmkk& a, const BarisSmkk& b) { return a.kelompok < b.kelompok; });
}

// Rounds only the quantity, to two decimals; the price is kept as given. Lines sent by the user do
// not pass through here, so their quantities stay as parsed.
void tambah_baris_smkk(std::vector<BarisSmkk>& baris, std::size_t kelompok, std::string_view uraian,
                       std::string_view satuan, double volume, double harga) {
  baris.push_back({std::string(uraian), std::string(satuan), kelompok, bulat_dua_desimal(volume), harga});
}

// The match is exact, so "Besar" is refused. Callers decide what an empty result means: smkk_baca
// falls back to "kecil", while smkk_simpan and smkk_bawaan answer with PESAN_RISIKO_SMKK.
std::optional<std::string> risiko_smkk_sah(const std::optional<std::string>& teks) {
  if (teks && (*teks == "kecil" || *teks == "sedang" || *teks == "besar")) return teks;
  return std::nullopt;
}

// Adds up volume times price per component without rounding. The index is capped at 8 because it
// addresses a fixed array of nine, and a larger one would write past its end.
TotalKomponenSmkk hitung_total_komponen_smkk(const std::vector<BarisSmkk>& baris) {
  TotalKomponenSmkk t{};
  for (const auto& b : baris) t[std::min(b.kelompok, JUMLAH_KOMPONEN_SMKK - 1)] += b.volume * b.harga;
  return t;
}

// Each line carries the index k as well as the component's name. baca_baris_kiriman reads k first
// and falls back to the name, so these lines can be sent back to smkk.simpan as they are.
json baris_smkk_json(const std::vector<BarisSmkk>& baris) {
  json d = json::array();
  for (const auto& b : baris)
    d.push_back({{"k", b.kelompok},
                 {"kelompok", nama_komponen_smkk(b.kelompok)},
                 {"uraian", b.uraian},
                 {"satuan", b.satuan},
                 {"volume", angka_json(b.volume)},
                 {"harga", angka_json(b.harga)},
                 {"jumlah", angka_json(b.volume * b.harga)}});
  return d;
}

json susun_komponen_smkk(const TotalKomponenSmkk& total) {
  json d = json::array();
  for (std::size_t i = 0; i < JUMLAH_KOMPONEN_SMKK; ++i)
    d.push_back({{"no", i + 1}, {"nama", nama_komponen_smkk(i)}, {"jumlah", angka_json(total[i])}});
  return d;
}

Hasil<std::vector<BarisSmkk>> baca_baris_smkk(const Db& db, std::string_view proyek_id) {
  Kueri q(db,
          "SELECT kelompok, uraian, satuan, volume, harga FROM harga_rincian WHERE proyek_id = ?1 AND kode = ?2 "
          "ORDER BY urut");
  q.ikat(1, proyek_id).ikat(2, KODE_RINCIAN_SMKK);
  std::vector<BarisSmkk> d;
  // The loop ends at the last row and also on a database error, so q.ok() is asked afterwards;
  // without it a failed read would pass as a shorter plan.
  while (q.baris()) {
    auto b = baca_kolom_rincian_smkk(q);
    if (!b) return b.galat();
    d.push_back(std::move(*b));
  }
  if (!q.ok()) return galat_db(q.galat());
  return d;
}

// An item with the SMKK code or without a numeric amount leaves the sum as it was. Counting the
// old-form item would make the plan part of the work value it is measured against.
double tambah_nilai_item(double jumlah, const json& item) {
  const json& kode = ambil_nilai(item, "kode");
  if (kode.is_string() && kode.get_ref<const std::string&>() == KODE_RINCIAN_SMKK) return jumlah;
  const json& j = ambil_nilai(item, "jumlah");
  return j.is_number() ? jumlah + j.get<double>() : jumlah;
}

// Recalculates the estimate through hitung_rab and adds up single items rather than section
// totals, since an old-form SMKK item may sit in an ordinary section and has to be dropped there.
Hasil<double> hitung_nilai_pekerjaan(const Db& db, std::string_view proyek_id) {
  auto rab = hitung_rab(db, proyek_id);
  if (!rab) return rab.galat();
  double n = 0;
  for (const json& b : ambil_nilai(*rab, "bagian")) {
    // Only a JSON true marks the SMKK section; a flag of another type leaves the section counted.
    if (ambil_nilai(b, "smkk") == json(true)) continue;
    for (const json& it : ambil_nilai(b, "item")) n = tambah_nilai_item(n, it);
  }
  return n;
}

// Handles each component in turn: its remembered item is updated, deleted when the total is not
// positive, or inserted when there is none. The item map is adjusted along the way and saved last,
// together with the section id.
Hasil<int64_t> terapkan_smkk_ke_rab(const Db& db, std::string_view proyek_id, const TotalKomponenSmkk& total) {
  auto atur = baca_atur_smkk(db);
  if (!atur) return atur.galat();
  if (!atur->is_object()) *atur = json::object();
  const std::string kini = waktu_sekarang();
  // Old-form items go first, otherwise the same cost would stand in the estimate twice. The items
  // inserted below have a NULL ahsp_kode, so this statement does not touch them on the next run.
  if (auto g = jalankan_sql(db, "DELETE FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2", proyek_id,
                            KODE_RINCIAN_SMKK))
    return galat_db(*g);

  auto bagian = cari_bagian_smkk(db);
  if (!bagian) return bagian.galat();
  std::string bid;
  if (bagian->has_value()) {
    bid = **bagian;
  } else {
    // Remembered item ids cannot belong to a section that is only now created, so the map starts
    // empty in this branch.
    auto baru = tambah_bagian(db, proyek_id, NAMA_BAGIAN_SMKK);
    if (!baru) return baru.galat();
    bid = *baru;
    (*atur)["item"] = json::object();
  }

  std::optional<int64_t> minggu;
  {
    // The project's length in weeks matters only for items inserted below; a NULL leaves their
    // schedule empty.
    Kueri q(db, "SELECT waktu_minggu FROM proyek WHERE id = ?1");
    q.ikat(1, proyek_id);
    if (q.baris()) minggu = q.bulat_opt(0);
    if (!q.ok()) return galat_db(q.galat());
  }

  // A working copy keyed by the component index as text, "0" to "8", because JSON object keys are
  // strings.
  json peta = ambil_nilai(*atur, "item").is_object() ? ambil_nilai(*atur, "item") : json::object();
  int64_t n = 0;
  for (std::size_t c = 0; c < JUMLAH_KOMPONEN_SMKK; ++c) {
    const std::string kunci = std::to_string(c);
    std::optional<std::string> ada;
    if (const json& id = ambil_nilai(peta, kunci); id.is_string()) {
      // A remembered id counts only if the item still exists in this very section. An item that
      // was moved elsewhere is left alone and a new one takes its place in the map.
      Kueri q(db, "SELECT count(*) FROM item WHERE id = ?1 AND bagian_id = ?2");
      q.ikat(1, id.get<std::string>()).ikat(2, bid);
      if (!q.baris()) return galat_db(q.galat());
      if (q.bulat(0) >= 1) ada = id.get<std::string>();
    }
    const double tc = total[c];
    // Gives -100 for the first component up to -92 for the ninth, so the items also keep the
    // component order among themselves.
    const double urut = URUT_ITEM_PERTAMA + static_cast<double>(c);
    // The negated comparison treats NaN like zero, so it does not reach the estimate as a price.
    // Erasing a key that the map does not hold does nothing.
    if (!(tc > 0)) {
      if (ada)
        if (auto g = jalankan_sql(db, "DELETE FROM item WHERE id = ?1", *ada)) return galat_db(*g);
      peta.erase(kunci);
      continue;
    }
    ++n;
    if (ada) {
      // Volume 1 with the total as manual unit price makes the item worth exactly the component
      // total. Start and duration are not in this statement, so a changed schedule survives a
      // save, while an edited name or price is overwritten.
      if (auto g = jalankan_sql(db,
                                "UPDATE item SET uraian = ?2, satuan = 'ls', volume = 1, hs_manual = ?3, "
                                "jenis_biaya = 'lumsum', urut = ?4, diubah = ?5 WHERE id = ?1",
                                *ada, nama_komponen_smkk(c), tc, urut, kini))
        return galat_db(*g);
      continue;
    }
    std::string id = uuid_baru();
    // Start week 1 with the project's length as duration spreads the item over the whole project:
    // 26 weeks give mulai 1 and durasi 26. Without a length both are NULL.
    if (auto g = jalankan_sql(db,
                              "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, "
                              "hs_manual, jenis_biaya, mulai, durasi, dibuat, diubah) "
                              "VALUES (?1,?2,?3,?4,NULL,?5,'ls',1,?6,'lumsum',?7,?8,?9,?9)",
                              id, proyek_id, bid, urut, nama_komponen_smkk(c), tc,
                              minggu ? std::optional<int64_t>(1) : std::nullopt, minggu, kini))
      return galat_db(*g);
    peta[kunci] = id;
  }
  (*atur)["bagian_id"] = bid;
  (*atur)["item"] = std::move(peta);
  // The ids of newly inserted items are tied to their components only through this map; if it were
  // not saved, the next run would insert the items again.
  if (auto g = simpan_atur_smkk(db, *atur)) return galat_db(*g);
  return n;
}

HasilOperasi data_cetak_smkk(const Db& db, std::string_view proyek_id) {
  auto baris = baca_baris_smkk(db, proyek_id);
  if (!baris) return baris.galat();
  auto bagian = cari_bagian_smkk(db);
  if (!bagian) return bagian.galat();
  if (!bagian->has_value()) {
    // Without a section the plan can still be in the estimate as an old-form item, so that is
    // checked before answering null.
    auto lama = ada_bentuk_lama(db, proyek_id);
    if (!lama) return lama.galat();
    if (!*lama) return json(nullptr);
  }
  if (baris->empty()) return json(nullptr);
  json komponen = json::array();
  double total = 0;
  for (std::size_t i = 0; i < JUMLAH_KOMPONEN_SMKK; ++i) {
    json daftar = json::array();
    double jumlah = 0;
    for (const auto& b : *baris) {
      // Lines without a positive quantity, such as zero-volume suggestions of the default plan,
      // are not printed. Their component still appears, if need be with an empty list, so the
      // output holds all nine in order.
      if (b.kelompok != i || !(b.volume > 0)) continue;
      jumlah += b.volume * b.harga;
      daftar.push_back({{"uraian", b.uraian},
                        {"satuan", b.satuan},
                        {"volume", angka_json(b.volume)},
                        {"harga", angka_json(b.harga)},
                        {"jumlah", angka_json(b.volume * b.harga)}});
    }
    total += jumlah;
    komponen.push_back(
        {{"no", i + 1}, {"nama", nama_komponen_smkk(i)}, {"jumlah", angka_json(jumlah)}, {"baris", std::move(daftar)}});
  }
  auto atur = baca_atur_smkk(db);
  if (!atur) return atur;
  const json& r = ambil_nilai(*atur, "risiko");
  return json{{"komponen", std::move(komponen)},
              {"total", angka_json(total)},
              {"risiko", r.is_string() ? r : json("kecil")}};
}

namespace {

Hasil<std::string> baca_jenis_proyek(const Db& db, std::string_view pid) {
  Kueri q(db, "SELECT jenis FROM proyek WHERE id = ?1");
  q.ikat(1, pid);
  if (!q.baris()) {
    // No row can mean a failed query or an unknown id. The error is tested first so that a
    // database fault is not reported as a missing project.
    if (!q.ok()) return galat_db(q.galat());
    return gagal("Proyek tidak ditemukan.");
  }
  return q.teks(0);
}

// Other sections whose name says SMKK and that hold items: a template or an
// imported bill may carry its own SMKK costs, which the plan would then count
// a second time.
Hasil<json> bagian_smkk_lain(const Db& db, std::string_view pid) {
  auto rab = hitung_rab(db, pid);
  if (!rab) return rab.galat();
  json lain = json::array();
  for (const json& b : ambil_nilai(*rab, "bagian")) {
    const json& item = ambil_nilai(b, "item");
    if (ambil_bool(b, "smkk").value_or(false) || !item.is_array() || item.empty()) continue;
    const std::string nama = ambil_teks(b, "nama").value_or("");
    // The name is lowered before the search, so "Biaya SMKK" and "biaya smkk" are both found.
    if (huruf_kecil(nama).find("smkk") == std::string::npos) continue;
    lain.push_back({{"nama", nama}, {"jumlah", ambil_nilai(b, "jumlah")}, {"pekerjaan", item.size()}});
  }
  return lain;
}

// Reads everything and writes nothing. The total comes from the stored lines, so it is reported
// even when aktif is false because the estimate has no SMKK section.
HasilOperasi smkk_baca(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kepala = muat_proyek(db, *pid);
  if (!kepala) return kepala.galat();
  auto atur = baca_atur_smkk(db);
  if (!atur) return atur;
  auto baris = baca_baris_smkk(db, *pid);
  if (!baris) return baris.galat();
  const TotalKomponenSmkk t = hitung_total_komponen_smkk(*baris);
  double total = 0;
  for (double x : t) total += x;
  auto lama = ada_bentuk_lama(db, *pid);
  if (!lama) return lama.galat();
  auto bagian = cari_bagian_smkk(db);
  if (!bagian) return bagian.galat();
  // The work value excludes SMKK, so the percentage compares the plan with the remaining work: 15
  // million on 750 million gives 2. Without a positive work value it is 0, which avoids a division
  // by zero.
  auto nilai = hitung_nilai_pekerjaan(db, *pid);
  if (!nilai) return nilai.galat();
  auto tenaga = ringkas_tenaga(db, *pid);
  if (!tenaga) return tenaga;
  auto jenis = baca_jenis_proyek(db, *pid);
  if (!jenis) return jenis.galat();
  auto ikk = ikk_efektif(*kepala);
  auto lain = bagian_smkk_lain(db, *pid);
  if (!lain) return lain.galat();

  const json& risiko = ambil_nilai(*atur, "risiko");
  const json& bertingkat = ambil_nilai(*atur, "bertingkat");
  // A stored risk level that is missing, not text or unknown is shown as "kecil" instead of
  // failing the read.
  auto risiko_sah = risiko_smkk_sah(risiko.is_string() ? std::optional<std::string>(risiko.get<std::string>())
                                                        : std::nullopt);
  return json{{"aktif", bagian->has_value()},
              {"bagian_id", bagian->has_value() ? json(**bagian) : json(nullptr)},
              {"risiko", risiko_sah.value_or("kecil")},
              {"bertingkat", bertingkat.is_boolean() ? bertingkat : json(false)},
              {"komponen", susun_komponen_smkk(t)},
              {"baris", baris_smkk_json(*baris)},
              {"total", angka_json(total)},
              {"nilai_pekerjaan", angka_json(*nilai)},
              {"persen", angka_json(*nilai > 0 ? total / *nilai * 100 : 0)},
              {"bentuk_lama", *lama},
              {"bagian_lain", std::move(*lain)},
              {"jenis_proyek", *jenis},
              {"minggu", ambil_nilai(*tenaga, "minggu")},
              {"bulan", ambil_nilai(*tenaga, "bulan")},
              {"pekerja_puncak", ambil_nilai(*tenaga, "puncak")},
              {"ikk", ikk ? angka_json(*ikk) : json(nullptr)}};
}
DAFTARKAN_OPERASI("smkk.baca", smkk_baca);

// Null and text of spaces are blank, but the number 0 is not. baca_baris_kiriman depends on that
// difference to tell an empty row from an unfinished one.
bool kosong_baris(const json& v) {
  return v.is_null() || (v.is_string() && potong_spasi(v.get_ref<const std::string&>()).empty());
}

// Missing, null or blank: 0; any other value must be a number that is not negative.
Hasil<double> angka_baris_smkk(const json& baris, std::string_view kunci, std::string_view uraian) {
  const json& v = ambil_nilai(baris, kunci);
  if (kosong_baris(v)) return 0.0;
  std::optional<double> x;
  if (v.is_number()) x = v.get<double>();
  else if (v.is_string()) x = baca_angka(v.get_ref<const std::string&>());
  // NaN needs its own test because comparing it with 0 is false, so it would pass the check for
  // negatives.
  if (!x || std::isnan(*x) || *x < 0)
    return gagal("\"" + std::string(uraian) + "\": " + (kunci == "volume" ? "kuantitas" : "harga satuan") +
                 " harus angka tidak negatif.");
  return *x;
}

std::string teks_terpotong(const json& baris, std::string_view kunci) {
  auto t = ambil_teks(baris, kunci);
  return t ? potong_spasi(*t) : std::string();
}

// The lines as sent, checked one by one before anything is written.
Hasil<std::vector<BarisSmkk>> baca_baris_kiriman(const json& daftar) {
  std::vector<BarisSmkk> d;
  if (!daftar.is_array()) return d;
  // Counts blank rows too, so the number in the message matches the row's place in the sent list.
  std::size_t n = 0;
  for (const json& b : daftar) {
    ++n;
    BarisSmkk baris;
    baris.uraian = teks_terpotong(b, "uraian");
    // A row without text, quantity and price is dropped as empty. A row without text but with
    // quantity 0 is an error, because 0 is a value.
    if (baris.uraian.empty()) {
      if (kosong_baris(ambil_nilai(b, "volume")) && kosong_baris(ambil_nilai(b, "harga"))) continue;
      return gagal("Baris " + std::to_string(n) + ": uraian kegiatan wajib diisi.");
    }
    const json& k = ambil_nilai(b, "k");
    std::optional<std::size_t> kel;
    // A whole k from 0 to 8 wins. Otherwise the kelompok text decides, where numbers run from 1 to
    // 9: k 3 and the text "4" mean the same component.
    if (k.is_number_integer() && k.get<int64_t>() >= 0 && k.get<int64_t>() < int64_t{JUMLAH_KOMPONEN_SMKK})
      kel = static_cast<std::size_t>(k.get<int64_t>());
    if (!kel)
      if (auto t = ambil_teks(b, "kelompok")) kel = kelompok_smkk(*t);
    if (!kel) return gagal("\"" + baris.uraian + "\": pilih komponen SMKK (1–9).");
    baris.kelompok = *kel;
    auto vol = angka_baris_smkk(b, "volume", baris.uraian);
    if (!vol) return vol.galat();
    auto harga = angka_baris_smkk(b, "harga", baris.uraian);
    if (!harga) return harga.galat();
    baris.volume = *vol;
    baris.harga = *harga;
    baris.satuan = teks_terpotong(b, "satuan");
    d.push_back(std::move(baris));
  }
  return d;
}

HasilOperasi smkk_simpan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kepala = muat_proyek(db, *pid);
  if (!kepala) return kepala.galat();
  auto baris = baca_baris_kiriman(ambil_nilai(args, "baris"));
  if (!baris) return baris.galat();
  // Sorting before the insert makes urut follow the components, and baca_baris_smkk returns the
  // lines by urut.
  urutkan_baris_smkk(*baris);

  return dalam_tx(db, [&]() -> HasilOperasi {
    // The plan is replaced as a whole: a line that was not sent is gone afterwards, and the rows
    // get new ids at every save.
    if (auto g = jalankan_sql(db, "DELETE FROM harga_rincian WHERE proyek_id = ?1 AND kode = ?2", *pid,
                              KODE_RINCIAN_SMKK))
      return galat_db(*g);
    int64_t urut = 0;
    for (const auto& b : *baris) {
      // The component is stored by its name, not its index. If a name from nama_komponen_smkk
      // changes, the former one has to be added to NAMA_LAMA, or stored lines fall into the last
      // component when read.
      if (auto g = jalankan_sql(db,
                                "INSERT INTO harga_rincian(id, proyek_id, kode, urut, kelompok, uraian, satuan, "
                                "volume, harga) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)",
                                uuid_baru(), *pid, KODE_RINCIAN_SMKK, urut++, nama_komponen_smkk(b.kelompok),
                                b.uraian, b.satuan, b.volume, b.harga))
        return galat_db(*g);
    }
    // Settings are changed key by key on the stored object, because it also holds the item map
    // that terapkan_smkk_ke_rab needs.
    auto atur = baca_atur_smkk(db);
    if (!atur) return atur;
    if (!atur->is_object()) *atur = json::object();
    if (const json& r = ambil_nilai(args, "risiko"); r.is_string()) {
      // The lines have already been replaced at this point, so refusing the risk level relies on
      // dalam_tx to undo those writes.
      if (!risiko_smkk_sah(r.get<std::string>())) return gagal(std::string(PESAN_RISIKO_SMKK));
      (*atur)["risiko"] = r;
    }
    if (const json& bt = ambil_nilai(args, "bertingkat"); bt.is_boolean()) (*atur)["bertingkat"] = bt;
    // Must come before terapkan_smkk_ke_rab, which reads the settings again and saves its own copy
    // with new item ids. Saving this copy afterwards would put the old map back.
    if (auto g = simpan_atur_smkk(db, *atur)) return galat_db(*g);

    const TotalKomponenSmkk t = hitung_total_komponen_smkk(*baris);
    double total = 0;
    for (double x : t) total += x;
    int64_t pekerjaan = 0;
    // A save also applies the plan unless terapkan is exactly false. A plan with a zero total does
    // not create a section.
    if (total > 0 && ambil_nilai(args, "terapkan") != json(false)) {
      auto n = terapkan_smkk_ke_rab(db, *pid, t);
      if (!n) return n.galat();
      pekerjaan = *n;
    }
    if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
    return json{{"total", angka_json(total)}, {"baris", baris->size()}, {"pekerjaan", pekerjaan}};
  });
}
DAFTARKAN_OPERASI("smkk.simpan", smkk_simpan);

// Removes the section and any old-form items and forgets the item map. The lines in harga_rincian
// and the other settings, such as the risk level, stay, so smkk.baca can still show the plan.
HasilOperasi smkk_lepas(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  return dalam_tx(db, [&]() -> HasilOperasi {
    auto bagian = cari_bagian_smkk(db);
    if (!bagian) return bagian.galat();
    if (bagian->has_value())
      if (auto g = jalankan_sql(db, "DELETE FROM bagian WHERE id = ?1", **bagian)) return galat_db(*g);
    if (auto g = jalankan_sql(db, "DELETE FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2", *pid,
                              KODE_RINCIAN_SMKK))
      return galat_db(*g);
    auto atur = baca_atur_smkk(db);
    if (!atur) return atur;
    if (!atur->is_object()) *atur = json::object();
    (*atur)["bagian_id"] = nullptr;
    (*atur)["item"] = json::object();
    if (auto g = simpan_atur_smkk(db, *atur)) return galat_db(*g);
    if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
    return jawab_ok();
  });
}
DAFTARKAN_OPERASI("smkk.lepas", smkk_lepas);

}  // namespace

}  // namespace inti
