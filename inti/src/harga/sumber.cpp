/*
 * Keeps the price sources of a component and derives one base price from them. On reading,
 * `baca_baris_sumber` turns the stored rows into JSON, `baca_atur_sumber` fetches the rule, and
 * `hitung_harga_sumber` combines the two into a price with a description. Saving checks the whole
 * request first, then replaces the component's rows inside one transaction and computes the price
 * from what was just stored. Reading and saving therefore share one calculation, and a stored base
 * price can be compared with a fresh result. Photos travel either as data URLs or as a mere
 * true/false flag.
 */
#include "harga/sumber.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "dasar/base64.h"
#include "dasar/galat_kolom.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

// The rule names are stored as text in `harga_sumber_atur` and also arrive in requests. Renaming
// one would turn the rows already stored into unknown rules, which `hitung_harga_sumber` treats as
// the average.
constexpr std::string_view CARA_RATA = "rata";
constexpr std::string_view CARA_TERENDAH = "terendah";
constexpr std::string_view CARA_TENGAH = "tengah";
constexpr std::string_view CARA_PILIH = "pilih";
// The two fallbacks differ on purpose of use: a request without a kind is saved as "survei", while
// a source without a kind counts as "lain" in the calculation and so keeps the description from
// speaking of shop surveys only.
constexpr std::string_view JENIS_BAWAAN = "survei";
constexpr std::string_view JENIS_LAIN = "lain";

// 1.5 MB of picture data in Base64, and room for the data-URL head.
constexpr std::size_t MAKS_FOTO = 2'000'064;
// Each entry runs up to and including the comma, because `periksa_foto_bukti` cuts the Base64 body
// off by the length of the entry that matched.
constexpr std::string_view AWALAN_FOTO[] = {"data:image/jpeg;base64,", "data:image/png;base64,",
                                            "data:image/webp;base64,"};

// The agreement of a base price with its sources is judged to the half rupiah.
constexpr double SELISIH_SESUAI = 0.5;

constexpr std::string_view PESAN_TANPA_KOMPONEN = "Komponen harga tidak ditemukan.";

// The columns of `baris_sumber_json`'s row and of the rule row, by index.
constexpr const char* KOLOM_SUMBER[] = {"id", "jenis", "nama", "harga", "tanggal", "bukti", "gambar", "dipakai"};
constexpr const char* KOLOM_ATUR[] = {"cara", "pilih_id"};

// The index must follow the column order of the SELECT in `baca_baris_sumber`, otherwise the error
// names the wrong column.
GalatDb galat_sumber(int k) { return galat_jenis_kolom(std::string("harga_sumber.") + KOLOM_SUMBER[k]); }
GalatDb galat_atur(int k) { return galat_jenis_kolom(std::string("harga_sumber_atur.") + KOLOM_ATUR[k]); }

// SQLite may hand back a whole price as an integer and a fractional one as a float, so both types
// pass as a number.
bool kolom_angka(const Kueri& q, int k) { return q.jenis(k) == SQLITE_INTEGER || q.jenis(k) == SQLITE_FLOAT; }

// id, jenis, nama, harga, tanggal, bukti, gambar, dipakai.
HasilOperasi baris_sumber_json(const Kueri& q, bool dengan_gambar) {
  // A NULL has its own column type and therefore fails here as well; of these eight columns only
  // `gambar` may be NULL.
  for (int k : {0, 1, 2, 4, 5})
    if (q.jenis(k) != SQLITE_TEXT) return galat_db(galat_sumber(k));
  if (!kolom_angka(q, 3)) return galat_db(galat_sumber(3));
  if (!q.null(6) && q.jenis(6) != SQLITE_TEXT) return galat_db(galat_sumber(6));
  if (!kolom_angka(q, 7)) return galat_db(galat_sumber(7));
  // The flag form fits the saving side: a row sent back with `gambar` true makes
  // `periksa_sumber_masuk` keep the stored photo.
  json gambar = dengan_gambar ? (q.null(6) ? json(nullptr) : json(q.teks(6))) : json(!q.null(6));
  // Only the integer 1 reads as ticked. Other numbers pass the type check above but come out as
  // false.
  return json{{"id", q.teks(0)},      {"jenis", q.teks(1)},       {"nama", q.teks(2)},
              {"harga", angka_json(q.angka(3))}, {"tanggal", q.teks(4)}, {"bukti", q.teks(5)},
              {"gambar", std::move(gambar)},     {"dipakai", q.jenis(7) == SQLITE_INTEGER && q.bulat(7) == 1}};
}

json daftar_jenis_sumber() {
  json d = json::array();
  for (const auto& j : JENIS_SUMBER) d.push_back({{"id", j.kode}, {"nama", j.label}});
  return d;
}

// The fallback replaces missing or non-text values, not an empty text: a `jenis` of "" stays ""
// and is then refused by `jenis_sumber_dikenal`.
std::string teks_atau(const json& v, std::string_view bawaan) {
  return v.is_string() ? v.get<std::string>() : std::string(bawaan);
}

// A kept source of the rule computation.
struct SumberHitung {
  // Points into the JSON array given to `hitung_harga_sumber`, so it is valid only while that
  // array lives unchanged. It is kept for looking up the id.
  const json* baris;
  double harga;
  std::string jenis;
  std::string nama;
};

// The price goes through unrounded, and the description names the one source, for example "Survei
// toko: Toko A".
HasilSumber hasil_satu(const SumberHitung& s) {
  return {s.harga, std::string(label_jenis_sumber(s.jenis)) + ": " + s.nama};
}

// Needs a non-empty list. When no id is given, or the chosen source is missing from the counted
// ones, the first source in list order is used. The result refers into `d`.
const SumberHitung& sumber_terpilih(const std::vector<SumberHitung>& d, const std::optional<std::string>& pilih_id) {
  if (pilih_id)
    for (const auto& s : d) {
      const json& id = ambil_nilai(*s.baris, "id");
      if (id.is_string() && id.get_ref<const std::string&>() == *pilih_id) return s;
    }
  return d.front();
}

// Sorts a copy of the prices, so the order of the sources stays as it was. An odd count gives the
// middle price, an even count the mean of the two middle ones: 10000, 12000, 15000 and 20000 give
// (12000 + 15000) / 2 = 13500. The list must not be empty, or the index would fall below zero.
double nilai_tengah(const std::vector<SumberHitung>& d) {
  std::vector<double> h;
  h.reserve(d.size());
  for (const auto& s : d) h.push_back(s.harga);
  std::sort(h.begin(), h.end());
  const std::size_t n = h.size();
  return n % 2 == 1 ? h[n / 2] : (h[n / 2 - 1] + h[n / 2]) * 0.5;
}

// The strict comparison lets the earliest source win a tie, which decides whose name appears in
// the description. Needs a non-empty list.
const SumberHitung& sumber_terendah(const std::vector<SumberHitung>& d) {
  const SumberHitung* min = &d.front();
  for (const auto& s : d)
    if (s.harga < min->harga) min = &s;
  return *min;
}

bool cara_dikenal(std::string_view cara) {
  return cara == CARA_RATA || cara == CARA_TERENDAH || cara == CARA_TENGAH || cara == CARA_PILIH;
}

// ---------------------------------------------------------------- saving

struct SumberMasuk {
  // Links the row to its stored photo: `tulis_sumber` looks up the old picture under this id.
  std::string id;
  std::string jenis;
  std::string nama;
  std::string tanggal;
  std::string bukti;
  // Holds only a new photo from the request, already checked by `periksa_foto_bukti`.
  std::optional<std::string> gambar;
  bool pertahankan_foto = false;  // `gambar` true: keep the photo stored under this id
  double harga = 0;
  bool dipakai = true;
};

// Validates the sources in request order; blank rows of the dialog are dropped.
Hasil<std::vector<SumberMasuk>> periksa_sumber_masuk(const json& baris) {
  std::vector<SumberMasuk> hasil;
  // Anything but an array counts as an empty list, and `harga_sumber_simpan` answers an empty list
  // by deleting the component's sources and rule.
  if (!baris.is_array()) return hasil;
  std::size_t p = 0;
  for (const json& e : baris) {
    // Blank rows are counted too, so "Sumber 3" in a message means the third row of the request.
    ++p;
    SumberMasuk s;
    s.nama = ambil_teks_rapi(e, "nama");
    const auto harga = ambil_angka(e, "harga");  // a number, or a text that reads as one
    // A row is blank only when both name and price are missing. With just one of them it goes on
    // to the checks and is refused with a message.
    if (s.nama.empty() && !harga) continue;
    const std::string label = s.nama.empty() ? "Sumber " + std::to_string(p) : "\"" + s.nama + "\"";
    if (s.nama.empty()) return gagal(label + ": isi nama toko / dokumen.");
    // A price of zero is refused because `sumber_dipakai` would leave such a source out of the
    // calculation.
    if (!harga || !std::isfinite(*harga) || !(*harga > 0)) return gagal(label + ": harga harus angka lebih dari 0.");
    s.harga = *harga;
    s.jenis = teks_atau(ambil_nilai(e, "jenis"), JENIS_BAWAAN);
    if (!jenis_sumber_dikenal(s.jenis)) return gagal(label + ": jenis sumber tidak dikenal.");
    // There are three cases: a non-blank text is a new photo and gets checked, true keeps the
    // stored one, and everything else, a blank text included, saves the row without a photo.
    const json& gambar = ambil_nilai(e, "gambar");
    if (gambar.is_string()) {
      std::string foto = potong_spasi(gambar.get_ref<const std::string&>());
      if (!foto.empty()) {
        if (auto pesan = periksa_foto_bukti(foto, label)) return gagal(*pesan);
        s.gambar = std::move(foto);
      }
    } else if (gambar == json(true)) {
      s.pertahankan_foto = true;
    }
    auto id = ambil_teks(e, "id");
    // A known id is kept so that its photo can be found again; a row without one gets a new id.
    s.id = id && !id->empty() ? *id : uuid_baru();
    s.tanggal = ambil_teks_rapi(e, "tanggal");
    s.bukti = ambil_teks_rapi(e, "bukti");
    const json& dipakai = ambil_nilai(e, "dipakai");
    // A missing or non-boolean value counts as ticked.
    s.dipakai = dipakai.is_boolean() ? dipakai.get<bool>() : true;
    hasil.push_back(std::move(s));
  }
  return hasil;
}

// The chosen source's id for the rule "pilih"; none for the other rules.
Hasil<std::optional<std::string>> id_terpilih(const json& args, std::string_view cara,
                                              const std::vector<SumberMasuk>& sumber) {
  // An empty list has nothing to choose from, so even the rule "pilih" passes without an id here.
  if (cara != CARA_PILIH || sumber.empty()) return std::optional<std::string>();
  // `pilih` is a zero-based position in the checked list, from which blank rows are already gone.
  // For a request with A, a blank row and B, position 1 means B.
  const json& pilih = ambil_nilai(args, "pilih");
  bool sah = false;
  std::size_t i = 0;
  if (pilih.is_number_unsigned()) {
    // The cap matters where `size_t` is narrower than 64 bits: a huge number then becomes SIZE_MAX
    // and fails the range check instead of wrapping round to a valid position.
    i = static_cast<std::size_t>(std::min<uint64_t>(pilih.get<uint64_t>(), SIZE_MAX));
    sah = true;
  } else if (pilih.is_number_integer() && pilih.get<int64_t>() >= 0) {
    i = static_cast<std::size_t>(pilih.get<int64_t>());
    sah = true;
  }
  if (!sah || i >= sumber.size()) return gagal("Pilih sumber yang dipakai.");
  // An unticked choice would be skipped by the calculation, and `sumber_terpilih` would quietly
  // fall back to another source.
  if (!sumber[i].dipakai) return gagal("Sumber terpilih harus dicentang \"dipakai\".");
  return std::optional<std::string>(sumber[i].id);
}

// Maps each source id to its photo, with none for a row stored without one. It must run before the
// rows are deleted, since "keep the photo" has no other place to take it from.
Hasil<std::map<std::string, std::optional<std::string>>> foto_tersimpan(const Db& db, std::string_view proyek_id,
                                                                          std::string_view kode) {
  std::map<std::string, std::optional<std::string>> foto;
  Kueri q(db, "SELECT id, gambar FROM harga_sumber WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, proyek_id).ikat(2, kode);
  while (q.baris()) foto[q.teks(0)] = q.teks_opt(1);
  // The loop ends both at the last row and on an error; only this check tells them apart.
  if (!q.ok()) return galat_db(q.galat());
  return foto;
}

// Expects the component's old rows to be gone already. The request order becomes `urut`, counted
// from 0, which is the order `baca_baris_sumber` reads back.
HasilKosong tulis_sumber(const Db& db, std::string_view proyek_id, std::string_view kode,
                         const std::vector<SumberMasuk>& sumber,
                         const std::map<std::string, std::optional<std::string>>& foto_lama) {
  Kueri q(db,
          "INSERT INTO harga_sumber(id, proyek_id, kode, urut, jenis, nama, harga, tanggal, bukti, gambar, dipakai) "
          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)");
  int64_t urut = 0;
  for (const auto& s : sumber) {
    // A new photo wins over the stored one. Asking to keep a photo under an id that this component
    // did not have simply stores none.
    std::optional<std::string> gambar = s.gambar;
    if (!gambar && s.pertahankan_foto)
      if (auto it = foto_lama.find(s.id); it != foto_lama.end()) gambar = it->second;
    // One prepared statement serves all rows, so it has to be reset before the next values are
    // bound.
    q.ulang();
    q.ikat(1, s.id).ikat(2, proyek_id).ikat(3, kode).ikat(4, urut++).ikat(5, s.jenis).ikat(6, s.nama);
    q.ikat(7, s.harga).ikat(8, s.tanggal).ikat(9, s.bukti).ikat(10, gambar).ikat(11, s.dipakai);
    if (!q.jalankan()) return galat_db(q.galat());
  }
  return berhasil();
}

// Stores the rule and sets the base price from the stored sources; the
// price when the sources gave one.
Hasil<std::optional<double>> terapkan_aturan(const Db& db, std::string_view proyek_id, std::string_view kode,
                                             std::string_view cara, const std::optional<std::string>& pilih_id) {
  // There is one rule row per project and component; saving again overwrites it.
  if (auto g = jalankan_sql(db,
                            "INSERT INTO harga_sumber_atur(proyek_id, kode, cara, pilih_id) VALUES (?1,?2,?3,?4) "
                            "ON CONFLICT(proyek_id, kode) DO UPDATE SET cara = excluded.cara, pilih_id = "
                            "excluded.pilih_id",
                            proyek_id, kode, cara, pilih_id))
    return galat_db(*g);
  // Reading the rows back gives the calculation the same JSON form as the reading operations, so
  // both arrive at the same price. The pictures play no part in it and are left out.
  auto baris = baca_baris_sumber(db, proyek_id, kode, false);
  if (!baris) return baris.galat();
  auto hasil = hitung_harga_sumber(*baris, cara, pilih_id);
  // With no source ticked the rule is still stored, but the base price and its description keep
  // their former values.
  if (!hasil) return std::optional<double>();
  if (auto g = jalankan_sql(db,
                            "UPDATE harga SET harga = ?3, otomatis = 0, sumber = ?4, diubah = ?5 "
                            "WHERE proyek_id = ?1 AND kode = ?2",
                            proyek_id, kode, hasil->harga, hasil->keterangan, waktu_sekarang()))
    return galat_db(*g);
  return std::optional<double>(hasil->harga);
}

}  // namespace

std::string_view label_jenis_sumber(std::string_view kode) {
  for (const auto& j : JENIS_SUMBER)
    if (j.kode == kode) return j.label;
  return "Lainnya";
}

bool jenis_sumber_dikenal(std::string_view kode) {
  return std::any_of(std::begin(JENIS_SUMBER), std::end(JENIS_SUMBER), [&](const auto& j) { return j.kode == kode; });
}

// Only a literal false unticks a source; a missing `dipakai` still counts.
bool sumber_dipakai(const json& baris) {
  if (ambil_nilai(baris, "dipakai") == json(false)) return false;
  const json& h = ambil_nilai(baris, "harga");
  return h.is_number() && h.get<double>() > 0;
}

// Without a stored row the defaults of `AturSumber` apply: the average, and no chosen id.
Hasil<AturSumber> baca_atur_sumber(const Db& db, std::string_view proyek_id, std::string_view kode) {
  Kueri q(db, "SELECT cara, pilih_id FROM harga_sumber_atur WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, proyek_id).ikat(2, kode);
  AturSumber atur;
  if (q.baris()) {
    if (q.jenis(0) != SQLITE_TEXT) return galat_db(galat_atur(0));
    if (!q.null(1) && q.jenis(1) != SQLITE_TEXT) return galat_db(galat_atur(1));
    atur.cara = q.teks(0);
    atur.pilih_id = q.teks_opt(1);
  }
  if (!q.ok()) return galat_db(q.galat());
  return atur;
}

// One row with a wrong column type fails the whole read, so a price is not computed from part of
// the list.
HasilOperasi baca_baris_sumber(const Db& db, std::string_view proyek_id, std::string_view kode, bool dengan_gambar) {
  Kueri q(db,
          "SELECT id, jenis, nama, harga, tanggal, bukti, gambar, dipakai FROM harga_sumber "
          "WHERE proyek_id = ?1 AND kode = ?2 ORDER BY urut");
  q.ikat(1, proyek_id).ikat(2, kode);
  json daftar = json::array();
  while (q.baris()) {
    auto b = baris_sumber_json(q, dengan_gambar);
    if (!b) return b;
    daftar.push_back(std::move(*b));
  }
  if (!q.ok()) return galat_db(q.galat());
  return daftar;
}

// Filters with `sumber_dipakai` first; the count, the description and each rule then see only the
// sources that remain.
std::optional<HasilSumber> hitung_harga_sumber(const json& baris, std::string_view cara,
                                               const std::optional<std::string>& pilih_id) {
  std::vector<SumberHitung> d;
  if (baris.is_array())
    for (const json& b : baris)
      if (sumber_dipakai(b))
        d.push_back({&b, ambil_nilai(b, "harga").get<double>(), teks_atau(ambil_nilai(b, "jenis"), JENIS_LAIN),
                     teks_atau(ambil_nilai(b, "nama"), "")});
  if (d.empty()) return std::nullopt;
  const std::size_t n = d.size();
  const bool semua_survei = std::all_of(d.begin(), d.end(), [](const auto& s) { return s.jenis == JENIS_BAWAAN; });
  // Three shop surveys read as "survei 3 toko"; as soon as one source has another kind it becomes
  // "3 sumber".
  const std::string dasar = semua_survei ? "survei " + std::to_string(n) + " toko" : std::to_string(n) + " sumber";
  // With a single source each rule would pick the same one, so the rule is ignored and the
  // description names the source itself. This also leaves its price unrounded.
  if (n == 1) return hasil_satu(d.front());
  if (cara == CARA_PILIH) return hasil_satu(sumber_terpilih(d, pilih_id));
  // Median and average are rounded to whole rupiah because they can fall between prices: 1000 and
  // 1001 give 1000.5, stored as 1001. A chosen or lowest price is a real quote and stays exact.
  if (cara == CARA_TENGAH) return HasilSumber{std::round(nilai_tengah(d)), "Nilai tengah dari " + dasar};
  if (cara == CARA_TERENDAH) {
    const auto& s = sumber_terendah(d);
    return HasilSumber{s.harga, "Terendah dari " + dasar + " (" + s.nama + ")"};
  }
  // The average is also where an unknown `cara` ends up. For 10000, 10000 and 10001 the sum 30001
  // divided by 3 rounds to 10000.
  double jumlah = 0;
  for (const auto& s : d) jumlah += s.harga;
  return HasilSumber{std::round(jumlah / static_cast<double>(n)), "Rata-rata " + dasar};
}

Hasil<KomponenHarga> baca_komponen_harga(const Db& db, std::string_view proyek_id, std::string_view kode) {
  Kueri q(db, "SELECT nama, satuan, jenis, harga, sumber FROM harga WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, proyek_id).ikat(2, kode);
  // No row can mean an unknown component or a failed query; `ok()` decides which of the two is
  // reported.
  if (!q.baris()) return q.ok() ? gagal(std::string(PESAN_TANPA_KOMPONEN)) : galat_db(q.galat());
  return KomponenHarga{q.teks(0), q.teks(1), q.teks(2), q.angka(3), q.teks(4)};
}

Hasil<int64_t> urut_sumber_berikut(const Db& db, std::string_view proyek_id, std::string_view kode) {
  // For a component without sources max() is NULL, so coalesce gives -1 and the first position is
  // 0. An aggregate query yields a row even then, which is why a missing row below is an error.
  Kueri q(db, "SELECT coalesce(max(urut), -1) + 1 FROM harga_sumber WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, proyek_id).ikat(2, kode);
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0);
}

// The checks run from cheap to costly: the head, the length, the Base64 body, and last the picture
// type found in the bytes. That type must agree with the head, so PNG bytes under a JPEG head are
// refused.
std::optional<std::string> periksa_foto_bukti(std::string_view gambar, std::string_view label) {
  const auto awalan = std::find_if(std::begin(AWALAN_FOTO), std::end(AWALAN_FOTO),
                                   [&](std::string_view a) { return gambar.starts_with(a); });
  if (awalan == std::end(AWALAN_FOTO)) return std::string(label) + ": foto bukti harus JPG, PNG, atau WebP.";
  // The limit covers the whole text, head included: 1500000 bytes make 2000000 Base64 characters,
  // which leaves 64 for the head. Checking here avoids decoding an oversized text.
  if (gambar.size() > MAKS_FOTO) return std::string(label) + ": foto bukti terlalu besar (paling besar 1,5 MB).";
  // Only a body that decodes exactly is stored: the screens put it back into the page.
  auto isi = base64_urai(gambar.substr(awalan->size()));
  if (!isi || isi->empty()) return std::string(label) + ": foto bukti rusak (data Base64 tidak sah).";
  // The bytes must be the picture the label names: the document draws it as one.
  if (!awalan->starts_with("data:" + std::string(kenali_gambar(*isi).value_or("")) + ";"))
    return std::string(label) + ": foto bukti harus JPG, PNG, atau WebP.";
  return std::nullopt;
}

HasilOperasi data_sumber_semua(const Db& db, std::string_view proyek_id, bool dengan_gambar) {
  std::vector<json> komponen;
  {
    // The components are collected in a block of their own, so this query is finished before the
    // loop below runs its queries for each one. KODE is not a collation built into SQLite; it has
    // to be registered on the connection.
    Kueri q(db,
            "SELECT h.kode, h.nama, h.satuan, h.jenis, h.harga, h.sumber FROM harga h WHERE h.proyek_id = ?1 AND "
            "EXISTS (SELECT 1 FROM harga_sumber s WHERE s.proyek_id = h.proyek_id AND s.kode = h.kode) "
            "ORDER BY h.jenis, h.kode COLLATE KODE");
    q.ikat(1, proyek_id);
    while (q.baris())
      komponen.push_back({{"kode", q.teks(0)}, {"nama", q.teks(1)}, {"satuan", q.teks(2)}, {"jenis", q.teks(3)},
                          {"harga", angka_json(q.angka(4))}, {"sumber", q.teks(5)}});
    if (!q.ok()) return galat_db(q.galat());
  }
  json daftar = json::array();
  for (json& k : komponen) {
    const std::string kode = k["kode"];
    auto atur = baca_atur_sumber(db, proyek_id, kode);
    if (!atur) return atur.galat();
    auto baris = baca_baris_sumber(db, proyek_id, kode, dengan_gambar);
    if (!baris) return baris;
    // Must come before `*baris` is moved into the component below, since the calculation reads
    // that array.
    auto hasil = hitung_harga_sumber(*baris, atur->cara, atur->pilih_id);
    const json& harga = k["harga"];
    k["cara"] = atur->cara;
    k["pilih_id"] = atur->pilih_id ? json(*atur->pilih_id) : json(nullptr);
    k["baris"] = std::move(*baris);
    k["hasil"] = hasil ? angka_json(hasil->harga) : json(nullptr);
    // A base price of 11500 agrees with a result of 11500.4 but not with 11500.5. When no source
    // counts the answer is false.
    k["sesuai"] = hasil && harga.is_number() && std::fabs(harga.get<double>() - hasil->harga) < SELISIH_SESUAI;
    daftar.push_back(std::move(k));
  }
  return daftar;
}

HasilOperasi baca_harga_sumber(const Db& db, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto kode = wajib_teks(args, "kode", "Kode komponen");
  if (!kode) return kode.galat();
  // Looking up the component first turns an unknown code into a clear message instead of an empty
  // list of sources.
  auto komponen = baca_komponen_harga(db, *proyek_id, *kode);
  if (!komponen) return komponen.galat();
  auto baris = baca_baris_sumber(db, *proyek_id, *kode, true);
  if (!baris) return baris;
  auto atur = baca_atur_sumber(db, *proyek_id, *kode);
  if (!atur) return atur.galat();
  // Only computed for display: nothing is written, so `hasil` may differ from the stored `harga`.
  // It has to be ready before the array is moved into the reply.
  auto hasil = hitung_harga_sumber(*baris, atur->cara, atur->pilih_id);
  return json{{"kode", *kode},
              {"nama", komponen->nama},
              {"satuan", komponen->satuan},
              {"jenis", komponen->jenis},
              {"sumber", komponen->sumber},
              {"harga", angka_json(komponen->harga)},
              {"baris", std::move(*baris)},
              {"cara", atur->cara},
              {"pilih_id", atur->pilih_id ? json(*atur->pilih_id) : json(nullptr)},
              {"hasil", hasil ? angka_json(hasil->harga) : json(nullptr)},
              {"keterangan", hasil ? json(hasil->keterangan) : json(nullptr)},
              {"jenis_sumber", daftar_jenis_sumber()}};
}

// The whole request is checked before the transaction starts, so a refused request has touched no
// row. The sources sent replace the stored list completely; a source left out is deleted.
HasilOperasi harga_sumber_simpan(const Db& db, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto kode = wajib_teks(args, "kode", "Kode komponen");
  if (!kode) return kode.galat();
  if (auto k = baca_komponen_harga(db, *proyek_id, *kode); !k) return k.galat();
  const std::string cara = teks_atau(ambil_nilai(args, "cara"), CARA_RATA);
  if (!cara_dikenal(cara)) return gagal("Cara menentukan harga: rata, terendah, tengah, atau pilih.");
  auto sumber = periksa_sumber_masuk(ambil_nilai(args, "baris"));
  if (!sumber) return sumber.galat();
  auto pilih_id = id_terpilih(args, cara, *sumber);
  if (!pilih_id) return pilih_id.galat();

  return dalam_tx(db, [&]() -> HasilOperasi {
    // The photos must be read before the DELETE below removes the rows that hold them.
    auto foto = foto_tersimpan(db, *proyek_id, *kode);
    if (!foto) return foto.galat();
    if (auto g = jalankan_sql(db, "DELETE FROM harga_sumber WHERE proyek_id = ?1 AND kode = ?2", *proyek_id, *kode))
      return galat_db(*g);
    if (auto t = tulis_sumber(db, *proyek_id, *kode, *sumber, *foto); !t) return t.galat();
    std::optional<double> harga;
    // Without sources a rule has no meaning, so its row goes too. The base price itself stays as
    // it was.
    if (!sumber->empty()) {
      auto h = terapkan_aturan(db, *proyek_id, *kode, cara, *pilih_id);
      if (!h) return h.galat();
      harga = *h;
    } else if (auto g = jalankan_sql(db, "DELETE FROM harga_sumber_atur WHERE proyek_id = ?1 AND kode = ?2",
                                     *proyek_id, *kode)) {
      return galat_db(*g);
    }
    if (auto g = tandai_diubah(db, *proyek_id)) return galat_db(*g);
    // `harga` is null when the list was empty or nothing was ticked; `sumber` is the number of
    // rows saved, ticked or not.
    return json{{"harga", harga ? angka_json(*harga) : json(nullptr)}, {"sumber", sumber->size()}};
  });
}

HasilOperasi harga_sumber_semua(const Db& db, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  // Photos come as true or false here; `baca_harga_sumber` delivers the pictures for one
  // component.
  return data_sumber_semua(db, *proyek_id, false);
}

namespace {
DAFTARKAN_OPERASI("harga.sumber", baca_harga_sumber);
DAFTARKAN_OPERASI("harga.sumber_simpan", harga_sumber_simpan);
DAFTARKAN_OPERASI("harga.sumber_semua", harga_sumber_semua);
}  // namespace

}  // namespace inti
