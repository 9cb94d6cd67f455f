/*
 * Lists, creates, edits, deletes and publishes the work analyses of a project, and moves them
 * between the project and the user library. Each operation takes JSON arguments, resolves the
 * project first, and passes a failure back as a result value. Operations that write through
 * several statements wrap them in dalam_tx. The helpers they call open no transaction of their
 * own, so a new caller must supply one. New codes come from scanning the codes already stored and
 * taking the next number, so a code has to be inserted before another is asked for, unless a
 * PenomorKode keeps the count.
 */
#include "rab/analisa.h"

#include <array>
#include <charconv>
#include <initializer_list>
#include <limits>

#include "bm/bahanlokasi.h"
#include "bm/produktivitas.h"
#include "bm/sewa.h"
#include "dasar/normal.h"
#include "sda/alat.h"
#include "sda/bahanlokasi.h"
#include "sesi/operasi.h"
#include "rab/rab.h"
#include "pustaka/salin_ahsp.h"
#include "pustaka/pustaka_pengguna.h"

namespace inti {

// ---------------------------------------------------------------- codes

namespace {

// A floor for padding, not a limit: 7 becomes "007", while 1000 keeps its four digits.
constexpr std::size_t DIGIT_MINIMUM = 3;

// The number after the prefix: an optional "+", then decimal digits only,
// within 64 bits. Codes of any other shape do not count.
std::optional<uint64_t> nomor_kode(std::string_view kode, std::string_view awalan) {
  // A code that is only the prefix carries no number. This check also guarantees the one character
  // that front() reads below.
  if (!kode.starts_with(awalan) || kode.size() <= awalan.size()) return std::nullopt;
  std::string_view sisa = kode.substr(awalan.size());
  // One sign is dropped and no more: "AS.+12" counts as 12, but "AS.++12" fails the digit loop and
  // "AS.+" is left empty.
  if (sisa.front() == '+') sisa.remove_prefix(1);
  if (sisa.empty()) return std::nullopt;
  for (char c : sisa)
    if (c < '0' || c > '9') return std::nullopt;
  uint64_t n = 0;
  auto r = std::from_chars(sisa.data(), sisa.data() + sisa.size(), n);
  // from_chars reports a number beyond 64 bits as an error, so an overlong code is passed over
  // instead of spoiling the maximum.
  if (r.ec != std::errc() || r.ptr != sisa.data() + sisa.size()) return std::nullopt;
  return n;
}

// The query must give the codes in its first column and, when a parameter is passed, use it as ?1.
// The comparison is made on numbers, because as text "AS.999" would outrank "AS.1000". With no
// countable code the result is 0, so numbering starts at 1.
Hasil<uint64_t> nomor_terbesar(const Db& db, std::string_view awalan, std::string_view kueri,
                               std::optional<std::string_view> param) {
  Kueri q(db, kueri);
  if (param) q.ikat(1, *param);
  uint64_t n = 0;
  while (q.baris())
    if (auto k = nomor_kode(q.teks(0), awalan)) n = std::max(n, *k);
  // The loop also ends when the read fails. Without this check a half-finished scan would give too
  // low a maximum, and the next code could be one already taken.
  if (!q.ok()) return galat_db(q.galat());
  return n;
}

// Prefix "AS." with 7 gives "AS.007", and with 1234 gives "AS.1234". nomor_kode reads both back to
// the same number.
std::string susun_kode(std::string_view awalan, uint64_t n) {
  std::string angka = std::to_string(n);
  if (angka.size() < DIGIT_MINIMUM) angka.insert(0, DIGIT_MINIMUM - angka.size(), '0');
  return std::string(awalan) + angka;
}

// The successor counts in 64 bits; at the very end it says so instead of wrapping to "000".
Hasil<uint64_t> nomor_berikut(std::string_view awalan, uint64_t n) {
  if (n == std::numeric_limits<uint64_t>::max())
    return gagal("Nomor kode " + std::string(awalan) + " sudah habis.");
  return n + 1;
}

}  // namespace

// Looks in the same seven tables that GANTI_KODE_KOMPONEN renames. A table added to one must be
// added to the other, or a code could be handed out as free while rows still stand under it.
Hasil<bool> kode_dipakai_proyek(const Db& db, std::string_view proyek_id, std::string_view kode) {
  Kueri q(db,
          "SELECT EXISTS(SELECT 1 FROM harga WHERE proyek_id = ?1 AND kode = ?2)"
          " OR EXISTS(SELECT 1 FROM ahsp_komp WHERE proyek_id = ?1 AND kode = ?2)"
          " OR EXISTS(SELECT 1 FROM harga_rincian WHERE proyek_id = ?1 AND kode = ?2)"
          " OR EXISTS(SELECT 1 FROM harga_rincian_atur WHERE proyek_id = ?1 AND kode = ?2)"
          " OR EXISTS(SELECT 1 FROM harga_sumber WHERE proyek_id = ?1 AND kode = ?2)"
          " OR EXISTS(SELECT 1 FROM harga_sumber_atur WHERE proyek_id = ?1 AND kode = ?2)"
          " OR EXISTS(SELECT 1 FROM tkdn WHERE proyek_id = ?1 AND kunci = ?2)");
  q.ikat(1, proyek_id).ikat(2, kode);
  // A SELECT of EXISTS terms yields one row whatever the tables hold, so having no row here means
  // the query failed.
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0) != 0;
}

// Every table where a component code is a key, so that a renamed component keeps
// its price, breakdown, sources and local-content share.
constexpr std::array<const char*, 7> GANTI_KODE_KOMPONEN = {
    "UPDATE harga SET kode = ?3 WHERE proyek_id = ?1 AND kode = ?2",
    "UPDATE ahsp_komp SET kode = ?3 WHERE proyek_id = ?1 AND kode = ?2",
    "UPDATE harga_rincian SET kode = ?3 WHERE proyek_id = ?1 AND kode = ?2",
    "UPDATE harga_rincian_atur SET kode = ?3 WHERE proyek_id = ?1 AND kode = ?2",
    "UPDATE harga_sumber SET kode = ?3 WHERE proyek_id = ?1 AND kode = ?2",
    "UPDATE harga_sumber_atur SET kode = ?3 WHERE proyek_id = ?1 AND kode = ?2",
    "UPDATE tkdn SET kunci = ?3 WHERE proyek_id = ?1 AND kunci = ?2",
};

namespace {

// Settings kept in `meta` by resource code: what was typed for a resource (its
// rental parameters, its site-price inputs, how it is bought) goes where the
// resource goes, or a library resource given its old code would take them.
// Some entries name further resources by code in their members (the loader
// and truck a site price was computed with; a productivity analysis's machine
// and its component list of {kode, koef}); those names follow as well.
struct PengaturanPerKode {
  // The key in `meta` under which the whole JSON document is stored.
  std::string_view kunci;
  bool per_kode;  // the object's members are keyed by resource code
  // Members of an entry that may hold another resource's code. Slots left blank are passed over by
  // the loop in pindahkan_pengaturan_kode.
  std::array<std::string_view, 2> rujukan;
};
// The last document is not keyed by resource code, so its members keep their keys and only the
// codes named inside them are replaced.
constexpr std::array<PengaturanPerKode, 6> PENGATURAN_PER_KODE = {{
    {bm::KUNCI_META_SEWA, true, {}},
    {bm::KUNCI_META_BAHAN_LOKASI, true, {"pemuat", "truk"}},
    {sda::KUNCI_META_SEWA_SDA, true, {}},
    {sda::KUNCI_META_BAHANLOKASI, true, {"exc", "dt"}},
    {KUNCI_META_BELANJA_BARIS, true, {}},
    {bm::KUNCI_META_PRODUKTIVITAS, false, {"alat", "koef"}},
}};

// A code named by a member: the text itself, or the "kode" of each object of a list.
bool ganti_rujukan(json& nilai, std::string_view lama, std::string_view baru) {
  // Returns whether something was replaced, which decides if the document is saved again. Renaming
  // "KP.001" to "KU.004" turns [{"kode":"KP.001","koef":2}] into the same list with "KU.004"; a
  // value that is neither text nor a list is left alone.
  if (nilai.is_string()) {
    if (nilai.get_ref<const std::string&>() != lama) return false;
    nilai = std::string(baru);
    return true;
  }
  bool berubah = false;
  if (nilai.is_array())
    for (json& unsur : nilai)
      if (unsur.is_object())
        if (auto it = unsur.find("kode"); it != unsur.end()) berubah |= ganti_rujukan(*it, lama, baru);
  return berubah;
}

}  // namespace

// For each settings document, moves the entry of the old code to the new one, then replaces the
// old code wherever another entry refers to it. Documents are saved one by one, so a failure at a
// later one leaves the earlier ones changed unless the caller's transaction is rolled back.
HasilKosong pindahkan_pengaturan_kode(const Db& db, std::string_view lama, std::string_view baru) {
  for (const PengaturanPerKode& p : PENGATURAN_PER_KODE) {
    // A value that is no JSON object reads as empty and is left as it is.
    auto dok = baca_meta_objek(db, p.kunci);
    if (!dok) return dok.galat();
    bool berubah = false;
    if (p.per_kode)
      if (auto it = dok->find(lama); it != dok->end()) {
        // The entry is taken out before the erase, which ends the iterator's validity. An entry
        // already present under the new code is replaced.
        json entri = std::move(*it);
        dok->erase(it);
        (*dok)[std::string(baru)] = std::move(entri);
        berubah = true;
      }
    // Goes through all entries, not just the moved one, since any resource may name the renamed
    // one. Running after the move lets an entry that refers to itself be corrected too.
    for (auto& [_, entri] : dok->items()) {
      if (!entri.is_object()) continue;
      for (std::string_view r : p.rujukan)
        if (auto it = entri.find(r); !r.empty() && it != entri.end()) berubah |= ganti_rujukan(*it, lama, baru);
    }
    // A document in which the old code did not occur is not written again.
    if (berubah)
      if (auto g = simpan_meta(db, p.kunci, *dok)) return galat_db(*g);
  }
  return berhasil();
}

// The new code must be free in the project, otherwise the rows of two components would meet under
// one code. buat_kode_komponen_pustaka gives such a code. Rows and settings change in separate
// statements, so this belongs inside a transaction.
HasilKosong ganti_kode_komponen(const Db& db, std::string_view proyek_id, std::string_view lama, std::string_view baru) {
  for (const char* sql : GANTI_KODE_KOMPONEN)
    if (auto g = jalankan_sql(db, sql, proyek_id, lama, baru)) return galat_db(*g);
  return pindahkan_pengaturan_kode(db, lama, baru);
}

// For a single code. Nothing is reserved: a second call before the first code is inserted returns
// the same one. Gaps stay open, so AS.001 and AS.004 lead to AS.005, but once AS.004 is deleted
// the next is AS.002.
Hasil<std::string> buat_kode_baru(const Db& db, std::string_view awalan, std::string_view kueri,
                                  std::optional<std::string_view> param) {
  auto n = nomor_terbesar(db, awalan, kueri, param);
  if (!n) return n.galat();
  PenomorKode p{std::string(awalan), *n};
  return kode_berikut(p);
}

// For a run of codes: the table is scanned once and kode_berikut then counts in memory. Codes
// added by other means in the meantime must be reported through catat_kode.
Hasil<PenomorKode> mulai_penomoran(const Db& db, std::string_view awalan, std::string_view kueri) {
  auto n = nomor_terbesar(db, awalan, kueri, std::nullopt);
  if (!n) return n.galat();
  return PenomorKode{std::string(awalan), *n};
}

// Keeps the larger number, so reporting a low code never moves the counter back. Codes with
// another prefix or shape are ignored.
void catat_kode(PenomorKode& p, std::string_view kode) {
  if (auto n = nomor_kode(kode, p.awalan)) p.terbesar = std::max(p.terbesar, *n);
}

// The counter moves on even if the caller does not use the code. When the numbers run out it stays
// where it was and an error is returned.
Hasil<std::string> kode_berikut(PenomorKode& p) {
  auto berikut = nomor_berikut(p.awalan, p.terbesar);
  if (!berikut) return berikut.galat();
  p.terbesar = *berikut;
  return susun_kode(p.awalan, *berikut);
}

// The new code must be free in the library and in the project, because the component is afterwards
// renamed to it there. If the library ends at KU.004 and the project already uses KU.005, the
// result is KU.006.
Hasil<std::string> buat_kode_komponen_pustaka(const Db& db, std::string_view proyek_id) {
  constexpr std::string_view AWALAN = "KU.";
  auto n = nomor_terbesar(db, AWALAN, "SELECT kode FROM " + awalan_pengguna(db) + "komponen_pt", std::nullopt);
  if (!n) return n.galat();
  // Starts at the library's highest number and tries one number after another. The loop ends with
  // a free code, a database error or the end of the 64-bit range.
  for (uint64_t i = *n;;) {
    auto berikut = nomor_berikut(AWALAN, i);
    if (!berikut) return berikut.galat();
    i = *berikut;
    std::string kode = susun_kode(AWALAN, i);
    auto dipakai = kode_dipakai_proyek(db, proyek_id, kode);
    if (!dipakai) return dipakai.galat();
    if (!*dipakai) return kode;
  }
}

// ---------------------------------------------------------------- row readers

namespace {

struct Kolom {
  int jenis;  // SQLITE_TEXT, SQLITE_FLOAT (an integer passes too) or SQLITE_INTEGER
  bool boleh_null = false;
};

// SQLite types belong to values, not to columns, so the check is made on each row read. The
// position in the list is the column index; a text in a number column or a NULL where none is
// allowed is reported with that index, counted from 0.
std::optional<GalatDb> periksa_kolom(const Kueri& q, std::initializer_list<Kolom> kolom) {
  int k = 0;
  for (const Kolom& c : kolom) {
    int j = q.jenis(k);
    bool cocok = j == SQLITE_NULL ? c.boleh_null
                                  : (j == c.jenis || (c.jenis == SQLITE_FLOAT && j == SQLITE_INTEGER));
    if (!cocok) return GalatDb{"Invalid column type at index " + std::to_string(k), SQLITE_MISMATCH};
    ++k;
  }
  return std::nullopt;
}

constexpr Kolom TEKS{SQLITE_TEXT};
constexpr Kolom TEKS_OPSIONAL{SQLITE_TEXT, true};
constexpr Kolom REAL{SQLITE_FLOAT};
constexpr Kolom BULAT{SQLITE_INTEGER};

}  // namespace

// Relies on the column order code, description, unit, source, origin, use count. The SELECT in
// analisa_daftar has to keep to it.
Hasil<BarisAhsp> baca_baris_ahsp(const Kueri& q) {
  if (auto g = periksa_kolom(q, {TEKS, TEKS, TEKS, TEKS, TEKS_OPSIONAL, BULAT})) return galat_db(*g);
  return BarisAhsp{q.teks(0), q.teks(1), q.teks(2), q.teks(3), q.teks_opt(4), q.bulat(5)};
}

// Columns in order: code, description, unit, origin, time of change, component count. A missing
// origin becomes a JSON null, so the key is present in every answer.
HasilOperasi baca_baris_analisa_pt(const Kueri& q) {
  if (auto g = periksa_kolom(q, {TEKS, TEKS, TEKS, TEKS_OPSIONAL, TEKS, BULAT})) return galat_db(*g);
  auto asal = q.teks_opt(3);
  return json{{"kode", q.teks(0)},
              {"uraian", q.teks(1)},
              {"satuan", q.teks(2)},
              {"asal", asal ? json(*asal) : json(nullptr)},
              {"diubah", q.teks(4)},
              {"komponen", q.bulat(5)}};
}

// For queries of five columns. The last field is set to 0, as such a query has no value for it;
// baca_baris_harga_kustom reads it from a sixth column.
Hasil<KomponenHarga> baca_baris_harga(const Kueri& q) {
  if (auto g = periksa_kolom(q, {TEKS, TEKS, TEKS, TEKS, REAL})) return galat_db(*g);
  return KomponenHarga{q.teks(0), q.teks(1), q.teks(2), q.teks(3), q.angka(4), 0};
}

Hasil<KomponenHarga> baca_baris_harga_kustom(const Kueri& q) {
  if (auto g = periksa_kolom(q, {TEKS, TEKS, TEKS, TEKS, REAL, BULAT})) return galat_db(*g);
  return KomponenHarga{q.teks(0), q.teks(1), q.teks(2), q.teks(3), q.angka(4), q.bulat(5)};
}

// ---------------------------------------------------------------- edit helpers

Hasil<std::optional<std::string>> baca_sumber_ahsp(const Db& db, const KepalaProyek& kepala, std::string_view kode) {
  // Also serves as the test for existence: an error means the read failed, an empty value means
  // that the project has no such analysis, and otherwise the source is returned.
  Kueri q(db, "SELECT sumber FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, kepala.id).ikat(2, kode);
  if (q.baris()) return std::optional<std::string>(q.teks(0));
  if (!q.ok()) return galat_db(q.galat());
  return std::optional<std::string>();
}

Hasil<DaftarKomponen> baca_komponen_koef(const json& args) {
  DaftarKomponen daftar;
  // A value that is no list gives an empty list and no error. Callers therefore test with
  // punya_kunci first, and a request with "komponen" set to null removes all components.
  const json& komponen = ambil_nilai(args, "komponen");
  if (!komponen.is_array()) return daftar;
  std::size_t i = 0;
  for (const json& e : komponen) {
    // Counted from 1, as the number appears in the message to the user.
    ++i;
    std::string kode = potong_spasi(ambil_teks(e, "kode").value_or(""));
    if (kode.empty()) return gagal("Komponen baris " + std::to_string(i) + " tidak punya kode.");
    auto koef = ambil_angka(e, "koef");
    if (!koef) return gagal("Koefisien " + kode + " harus angka.");
    // Zero is accepted. The first bad row rejects the whole list, and a code given twice stays as
    // two rows.
    if (*koef < 0) return gagal("Koefisien " + kode + " tidak boleh negatif.");
    daftar.push_back({std::move(kode), *koef});
  }
  return daftar;
}

// Replaces the whole list instead of comparing it with the old one. The caller must already hold
// the new components in memory, since the stored rows go first, and must run this in a
// transaction, or a failure halfway would leave a shortened list. Alternative names are not
// carried over: nama_alt is NULL in every new row.
HasilKosong tulis_ulang_ahsp_komp(const Db& db, const KepalaProyek& kepala, std::string_view kode,
                                  const DaftarKomponen& komponen) {
  if (auto g = jalankan_sql(db, "DELETE FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = ?2", kepala.id, kode))
    return galat_db(*g);
  int64_t urut = 0;
  for (const auto& k : komponen) {
    // Run before the component row is inserted. Queries in this code join ahsp_komp to harga by
    // code, and a component without a price row would silently drop out of them.
    auto h = pastikan_harga_komponen(db, kepala, k.kode, std::nullopt);
    if (!h) return h;
    if (auto g = jalankan_sql(db,
                              "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) "
                              "VALUES (?1,?2,?3,?4,?5,NULL)",
                              kepala.id, kode, urut++, k.kode, k.koef))
      return galat_db(*g);
  }
  return berhasil();
}

Hasil<std::pair<std::string, std::string>> baca_uraian_satuan_ahsp(const Db& db, std::string_view proyek_id,
                                                                   std::string_view kode) {
  Kueri q(db, "SELECT uraian, satuan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, proyek_id).ikat(2, kode);
  // Unlike baca_sumber_ahsp, a missing analysis is an error here, so call this only once the
  // analysis is known to be in the project.
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"Query returned no rows", SQLITE_DONE} : q.galat());
  return std::pair{q.teks(0), q.teks(1)};
}

// ---------------------------------------------------------------- operations

namespace {

constexpr std::string_view AWALAN_ANALISA_SENDIRI = "AS.";
constexpr std::string_view AWALAN_KOMPONEN_PROYEK = "KP.";
// More than a label: the prefix decides which library analisa_buat copies from and whether
// publishing may update an existing entry.
constexpr std::string_view AWALAN_ANALISA_PUSTAKA = "AP.";
// Marks analyses that can be neither edited nor published. The ordering in analisa_daftar spells
// the same value inside its SQL, so a change must be made in both places.
constexpr std::string_view SUMBER_PUPR = "pupr";

Hasil<KepalaProyek> kepala_dari_args(const Db& db, const json& args) {
  auto id = wajib_teks(args, "proyek_id", "Proyek");
  if (!id) return id.galat();
  return muat_proyek(db, *id);
}

// Tells a member that was left out from one that is present but null or empty. Leaving out
// "komponen" keeps the components, while sending an empty list clears them.
bool punya_kunci(const json& args, std::string_view kunci) { return args.is_object() && args.contains(kunci); }

// Every word either begins the lower-cased code or occurs in the normalised text.
bool semua_kata_cocok(const std::vector<std::string>& kata, std::string_view kode, std::string_view uraian) {
  // An empty search matches everything, so the library list is complete when nothing was typed.
  if (kata.empty()) return true;
  const std::string kode_kecil = huruf_kecil(kode);
  // kata_kueri puts the query through the same normalisation, without which the words could not be
  // compared. A code is matched only from its beginning: "ap" finds "AP.003", whereas "003" has to
  // occur in the description.
  const std::string teks = normalkan_uraian(uraian);
  for (const auto& k : kata)
    if (!kode_kecil.starts_with(k) && teks.find(k) == std::string::npos) return false;
  return true;
}

std::vector<std::string> kata_kueri(const json& args) {
  std::vector<std::string> kata;
  const std::string q = normalkan_uraian(ambil_teks(args, "q").value_or(""));
  PemecahKata p(q);
  while (auto k = p.berikutnya())
    if (!k->empty()) kata.emplace_back(*k);
  return kata;
}

}  // namespace

// The base sums of all analyses are computed in one go and looked up by code per row. The SQL
// sorts on the test for the PUPR source first, which is 0 for the project's other analyses, so
// these precede the PUPR ones. The KODE collation is not built into SQLite and must be registered
// on the connection.
HasilOperasi analisa_daftar(const Db& db, const json& args) {
  auto kepala = kepala_dari_args(db, args);
  if (!kepala) return kepala.galat();
  auto dasar = hitung_dasar_ahsp(db, kepala->id);
  if (!dasar) return dasar.galat();

  // Items counted once per code and joined: counted per analysis, every count
  // scanned all the project's items (no index leads with the code).
  Kueri q(db,
          "SELECT a.kode, a.uraian, a.satuan, a.sumber, a.asal, coalesce(n.jumlah, 0) FROM ahsp a\n"
          "LEFT JOIN (SELECT ahsp_kode, count(*) AS jumlah FROM item WHERE proyek_id = ?1 GROUP BY ahsp_kode) n\n"
          "ON n.ahsp_kode = a.kode WHERE a.proyek_id = ?1 ORDER BY a.sumber = 'pupr', a.kode COLLATE KODE");
  q.ikat(1, kepala->id);
  json daftar = json::array();
  while (q.baris()) {
    auto b = baca_baris_ahsp(q);
    if (!b) return b.galat();
    // An analysis without a computed base is still listed, with a sum of 0 and marked incomplete.
    auto it = dasar->find(b->kode);
    DasarAhsp d = it == dasar->end() ? DasarAhsp{0, false} : it->second;
    daftar.push_back({{"kode", b->kode},
                      {"uraian", b->uraian},
                      {"satuan", b->satuan},
                      {"sumber", b->sumber},
                      {"asal", b->asal ? json(*b->asal) : json(nullptr)},
                      {"dipakai", b->dipakai},
                      {"hs", angka_json(harga_satuan_ahsp(d.jumlah, kepala->oh, kepala->rhs))},
                      {"lengkap", d.lengkap}});
  }
  if (!q.ok()) return galat_db(q.galat());
  return daftar;
}

// Builds an analysis from scratch or, when "dari" names one, from that analysis as a template.
// Text and components in the request take precedence over those of the template. Everything runs
// in one transaction, so a request rejected late does not leave a copied template or an analysis
// without components behind.
HasilOperasi analisa_buat(const Db& db, const json& args) {
  auto kepala = kepala_dari_args(db, args);
  if (!kepala) return kepala.galat();
  return dalam_tx(db, [&]() -> HasilOperasi {
    std::string uraian, satuan;
    DaftarKomponen komponen;
    const std::string dari = ambil_teks(args, "dari").value_or("");
    if (!dari.empty()) {
      auto sumber = baca_sumber_ahsp(db, *kepala, dari);
      if (!sumber) return sumber.galat();
      // A template not yet in the project is copied in first, from the user library for an "AP."
      // code and from the sector library otherwise. That copy stays in the project beside the new
      // analysis.
      if (!*sumber) {
        auto salin = dari.starts_with(AWALAN_ANALISA_PUSTAKA) ? salin_ahsp_perusahaan(db, *kepala, dari)
                                                              : salin_ahsp_pustaka(db, *kepala, dari);
        if (!salin) return salin.galat();
      }
      auto us = baca_uraian_satuan_ahsp(db, kepala->id, dari);
      if (!us) return us.galat();
      // Only a default; a description in the request replaces it, suffix included.
      uraian = us->first + " (modifikasi)";
      satuan = us->second;
      // Read in stored order, because tulis_ulang_ahsp_komp numbers the rows anew in the order it
      // receives them.
      Kueri q(db, "SELECT kode, koef FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = ?2 ORDER BY urut");
      q.ikat(1, kepala->id).ikat(2, dari);
      while (q.baris()) komponen.push_back({q.teks(0), q.angka(1)});
      if (!q.ok()) return galat_db(q.galat());
    }
    // Blank text counts as not given and leaves the template's value. Without a template nothing
    // is left to fall back on, and the checks below refuse the request.
    if (auto u = potong_spasi(ambil_teks(args, "uraian").value_or("")); !u.empty()) uraian = std::move(u);
    if (auto s = potong_spasi(ambil_teks(args, "satuan").value_or("")); !s.empty()) satuan = std::move(s);
    if (uraian.empty()) return gagal("Uraian analisa wajib diisi.");
    if (satuan.empty()) return gagal("Satuan analisa wajib diisi.");

    auto kode = buat_kode_baru(db, AWALAN_ANALISA_SENDIRI, "SELECT kode FROM ahsp WHERE proyek_id = ?1", kepala->id);
    if (!kode) return kode.galat();
    // Stays empty, and so is stored as NULL, when there was no template.
    std::optional<std::string> asal;
    if (!dari.empty()) asal = dari;
    if (auto g = jalankan_sql(db,
                              "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber, asal) "
                              "VALUES (?1,?2,?3,?4,'Analisa sendiri','proyek',?5)",
                              kepala->id, *kode, uraian, satuan, asal))
      return galat_db(*g);

    // The given list replaces the template's components as a whole; the two are not merged.
    if (punya_kunci(args, "komponen")) {
      auto daftar = baca_komponen_koef(args);
      if (!daftar) return daftar.galat();
      komponen = std::move(*daftar);
    }
    auto tulis = tulis_ulang_ahsp_komp(db, *kepala, *kode, komponen);
    if (!tulis) return tulis.galat();

    int64_t dialihkan = 0;
    // Only a JSON true counts, not 1 or the text "true". The items take over the unit along with
    // the code, so that they agree with the analysis they now use.
    if (!dari.empty() && ambil_nilai(args, "alihkan") == json(true)) {
      if (auto g = jalankan_sql(db,
                                "UPDATE item SET ahsp_kode = ?3, satuan = ?4, diubah = ?5 "
                                "WHERE proyek_id = ?1 AND ahsp_kode = ?2",
                                kepala->id, dari, *kode, satuan, waktu_sekarang()))
        return galat_db(*g);
      // The change count belongs to the last statement, so it has to be read before tandai_diubah
      // runs.
      dialihkan = db.perubahan();
    }
    if (auto g = tandai_diubah(db, kepala->id)) return galat_db(*g);
    return json{{"kode", *kode}, {"dialihkan", dialihkan}};
  });
}

// The words are matched here and not in SQL, because the comparison needs normalised text. Every
// library row is read and the ones that do not match are dropped.
HasilOperasi pustaka_daftar(const Db& db, const json& args) {
  const std::vector<std::string> kata = kata_kueri(args);
  // Goes into the SQL text as part of the table names, which SQLite cannot take as bound
  // parameters.
  const std::string p = awalan_pengguna(db);
  Kueri q(db, "SELECT a.kode, a.uraian, a.satuan, a.asal, a.diubah, (SELECT count(*) FROM " + p +
                  "analisa_pt_komp k WHERE k.analisa_kode = a.kode) FROM " + p + "analisa_pt a ORDER BY a.kode COLLATE KODE");
  json daftar = json::array();
  while (q.baris()) {
    auto e = baca_baris_analisa_pt(q);
    if (!e) return e;
    if (semua_kata_cocok(kata, (*e)["kode"].get<std::string>(), (*e)["uraian"].get<std::string>()))
      daftar.push_back(std::move(*e));
  }
  if (!q.ok()) return galat_db(q.galat());
  return daftar;
}

// ---------------------------------------------------------------- inline edits

namespace {

struct AnalisaDiminta {
  KepalaProyek kepala;
  std::string kode;
};

Hasil<AnalisaDiminta> baca_permintaan(const Db& db, const json& args) {
  auto kepala = kepala_dari_args(db, args);
  if (!kepala) return kepala.galat();
  auto kode = wajib_teks(args, "kode", "Kode analisa");
  if (!kode) return kode.galat();
  return AnalisaDiminta{std::move(*kepala), std::move(*kode)};
}

// The statement that sets one column of the analysis; the column names are fixed here.
HasilKosong ubah_kolom_ahsp(const Db& db, const AnalisaDiminta& a, std::string_view kolom, std::string_view nilai) {
  const std::string sql = "UPDATE ahsp SET " + std::string(kolom) + " = ?3 WHERE proyek_id = ?1 AND kode = ?2";
  if (auto g = jalankan_sql(db, sql, a.kepala.id, a.kode, nilai)) return galat_db(*g);
  return berhasil();
}

// The analysis's own "KP." components become user-library "KU." components.
HasilKosong pindahkan_komponen_sendiri(const Db& db, const AnalisaDiminta& a, const std::string& p,
                                       const std::string& waktu) {
  // The components are collected first and the query is closed at the end of the block, because
  // the loop below renames codes in the very tables it reads. DISTINCT matters as well: a
  // component used on two rows would otherwise receive two library codes.
  std::vector<KomponenHarga> sendiri;
  {
    Kueri q(db,
            "SELECT DISTINCT h.kode, h.nama, h.satuan, h.jenis, h.harga FROM ahsp_komp k JOIN harga h ON h.proyek_id = "
            "k.proyek_id AND h.kode = k.kode WHERE k.proyek_id = ?1 AND k.ahsp_kode = ?2 AND h.kode LIKE 'KP.%'");
    q.ikat(1, a.kepala.id).ikat(2, a.kode);
    while (q.baris()) {
      auto k = baca_baris_harga(q);
      if (!k) return k.galat();
      sendiri.push_back(std::move(*k));
    }
    if (!q.ok()) return galat_db(q.galat());
  }
  for (const auto& k : sendiri) {
    // Each pass inserts its component before the next one asks for a code, so the next scan
    // already counts it.
    auto baru = buat_kode_komponen_pustaka(db, a.kepala.id);
    if (!baru) return baru.galat();
    if (auto g = jalankan_sql(db,
                              "INSERT INTO " + p +
                                  "komponen_pt(kode, nama, satuan, jenis, harga, dibuat, diubah) "
                                  "VALUES (?1,?2,?3,?4,?5,?6,?6)",
                              *baru, k.nama, k.satuan, k.jenis, k.harga, waktu))
      return galat_db(*g);
    // The rename covers the whole project: other analyses that use the component, its price and
    // its settings follow to the new code.
    auto g = ganti_kode_komponen(db, a.kepala.id, k.kode, *baru);
    if (!g) return g;
  }
  return berhasil();
}

struct AnalisaProyek {
  std::string uraian, satuan, sumber;
  std::optional<std::string> asal;
};

// The library entry: the same code when the analysis came from the library
// (recreated if the library lost it meanwhile), else a new "AP." code.
Hasil<std::string> tulis_analisa_pustaka(const Db& db, const AnalisaDiminta& a, const AnalisaProyek& ap,
                                         const std::string& p, const std::string& waktu) {
  // ?5 fills both the creation and the change time, so a new entry starts with the two equal.
  const std::string sisip = "INSERT INTO " + p +
                            "analisa_pt(kode, uraian, satuan, asal, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?5)";
  // Both conditions are needed: the source shows that the analysis belongs to the user library,
  // and the prefix that its code is one of that library's own.
  if (ap.sumber == "perusahaan" && a.kode.starts_with(AWALAN_ANALISA_PUSTAKA)) {
    if (auto g = jalankan_sql(db, "UPDATE " + p + "analisa_pt SET uraian = ?2, satuan = ?3, diubah = ?4 WHERE kode = ?1",
                              a.kode, ap.uraian, ap.satuan, waktu))
      return galat_db(*g);
    // No row changed means the library no longer has this code, so the entry is inserted again
    // under it.
    if (db.perubahan() == 0)
      if (auto g = jalankan_sql(db, sisip, a.kode, ap.uraian, ap.satuan, ap.asal, waktu)) return galat_db(*g);
    // Clears the old component rows, since salin_komponen_ke_pustaka only inserts and would
    // otherwise add the new list to the old one.
    if (auto g = jalankan_sql(db, "DELETE FROM " + p + "analisa_pt_komp WHERE analisa_kode = ?1", a.kode))
      return galat_db(*g);
    return a.kode;
  }
  // The analysis in the project keeps its own code and source. Publishing it a second time
  // therefore takes this path again and makes another library entry.
  auto kode = buat_kode_baru(db, AWALAN_ANALISA_PUSTAKA, "SELECT kode FROM " + p + "analisa_pt");
  if (!kode) return kode;
  if (auto g = jalankan_sql(db, sisip, *kode, ap.uraian, ap.satuan, ap.asal, waktu)) return galat_db(*g);
  return kode;
}

HasilKosong salin_komponen_ke_pustaka(const Db& db, const AnalisaDiminta& a, std::string_view kode_pustaka,
                                      const std::string& p) {
  // Must run after pindahkan_komponen_sendiri, so that the rows carry the "KU." codes and not the
  // project's "KP." ones. Name, unit and kind are copied from the project's price row; the price
  // itself is not stored with the analysis.
  Kueri q(db,
          "SELECT k.urut, k.kode, h.nama, h.satuan, h.jenis, k.koef FROM ahsp_komp k JOIN harga h ON h.proyek_id = "
          "k.proyek_id AND h.kode = k.kode WHERE k.proyek_id = ?1 AND k.ahsp_kode = ?2 ORDER BY k.urut");
  q.ikat(1, a.kepala.id).ikat(2, a.kode);
  Kueri sisip(db, "INSERT INTO " + p +
                      "analisa_pt_komp(analisa_kode, urut, kode, nama, satuan, jenis, koef) "
                      "VALUES (?1,?2,?3,?4,?5,?6,?7)");
  while (q.baris()) {
    // One prepared insert serves all rows and has to be reset before it takes new values.
    sisip.ulang();
    rinci::ikat_semua(sisip, 1, kode_pustaka, q.bulat(0), q.teks(1), q.teks(2), q.teks(3), q.teks(4), q.angka(5));
    if (!sisip.jalankan()) return galat_db(sisip.galat());
  }
  if (!q.ok()) return galat_db(q.galat());
  return berhasil();
}

}  // namespace

// Brings in an analysis from the user library only, under the code it has there. That is why a
// code the project already uses is refused before anything is copied.
HasilOperasi analisa_ambil(const Db& db, const json& args) {
  auto a = baca_permintaan(db, args);
  if (!a) return a.galat();
  auto sumber = baca_sumber_ahsp(db, a->kepala, a->kode);
  if (!sumber) return sumber.galat();
  if (*sumber) return gagal("Analisa ini sudah ada di proyek.");
  return dalam_tx(db, [&]() -> HasilOperasi {
    auto salin = salin_ahsp_perusahaan(db, a->kepala, a->kode);
    if (!salin) return salin.galat();
    if (auto g = tandai_diubah(db, a->kepala.id)) return galat_db(*g);
    return json{{"kode", a->kode}};
  });
}

// A partial edit: fields missing from the request keep their value. All changes succeed together
// or not at all, so a bad component list also undoes a new description sent with it.
HasilOperasi analisa_ubah(const Db& db, const json& args) {
  auto a = baca_permintaan(db, args);
  if (!a) return a.galat();
  auto sumber = baca_sumber_ahsp(db, a->kepala, a->kode);
  if (!sumber) return sumber.galat();
  if (!*sumber) return gagal("Analisa tidak ditemukan.");
  if (**sumber == SUMBER_PUPR) return gagal("AHSP PUPR tidak bisa diubah. Salin dulu menjadi analisa sendiri.");

  return dalam_tx(db, [&]() -> HasilOperasi {
    if (auto uraian = ambil_teks(args, "uraian")) {
      std::string u = potong_spasi(*uraian);
      // A blank text is an error here, while analisa_buat treats it as not given.
      if (u.empty()) return gagal("Uraian analisa wajib diisi.");
      if (auto h = ubah_kolom_ahsp(db, *a, "uraian", u); !h) return h.galat();
    }
    if (auto satuan = ambil_teks(args, "satuan")) {
      std::string s = potong_spasi(*satuan);
      if (s.empty()) return gagal("Satuan analisa wajib diisi.");
      if (auto h = ubah_kolom_ahsp(db, *a, "satuan", s); !h) return h.galat();
      // Items hold their own copy of the unit, which would otherwise still show the old one.
      if (auto g = jalankan_sql(db, "UPDATE item SET satuan = ?3 WHERE proyek_id = ?1 AND ahsp_kode = ?2",
                                a->kepala.id, a->kode, s))
        return galat_db(*g);
    }
    // Notes may be emptied, so there is no check for blank text.
    if (auto catatan = ambil_teks(args, "catatan"))
      if (auto h = ubah_kolom_ahsp(db, *a, "catatan", potong_spasi(*catatan)); !h) return h.galat();
    if (punya_kunci(args, "komponen")) {
      auto komponen = baca_komponen_koef(args);
      if (!komponen) return komponen.galat();
      if (auto h = tulis_ulang_ahsp_komp(db, a->kepala, a->kode, *komponen); !h) return h.galat();
    }
    if (auto g = tandai_diubah(db, a->kepala.id)) return galat_db(*g);
    return jawab_ok();
  });
}

// Reduces the stored map of old analyses, from code to version, to the codes that an item of the
// project still uses. With no map or an empty one there is nothing to do.
HasilKosong rapikan_analisa_lama(const Db& db, std::string_view proyek_id) {
  auto peta = baca_analisa_lama(db);
  if (!peta) return peta.galat();
  if (!peta->is_object() || peta->empty()) return berhasil();
  json tetap = json::object();
  Kueri q(db, "SELECT 1 FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2 LIMIT 1");
  for (const auto& [kode, versi] : peta->items()) {
    // The same query runs for each code, so it is reset before new values are bound.
    q.ulang();
    q.ikat(1, proyek_id).ikat(2, kode);
    if (q.baris()) tetap[kode] = versi;
    if (!q.ok()) return galat_db(q.galat());
  }
  // Entries can only fall away, so an equal size means an equal map and the write can be skipped.
  if (tetap.size() == peta->size()) return berhasil();
  Kueri label(db, "SELECT pustaka FROM proyek WHERE id = ?1");
  label.ikat(1, proyek_id);
  // A project that is not found ends the work without an error; only a failed read is reported.
  if (!label.baris()) return label.ok() ? berhasil() : galat_db(label.galat());
  // The version is made into a string of its own while the row is still current. The statement is
  // then reset, so no read is open when the map is saved.
  const std::string versi = versi_label(label.teks_lihat(0));
  label.ulang();
  if (auto g = simpan_analisa_lama(db, proyek_id, versi, tetap)) return galat_db(*g);
  return berhasil();
}

HasilOperasi analisa_hapus(const Db& db, const json& args) {
  auto a = baca_permintaan(db, args);
  if (!a) return a.galat();
  Kueri q(db, "SELECT count(*) FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2");
  q.ikat(1, a->kepala.id).ikat(2, a->kode);
  if (!q.baris()) return galat_db(q.galat());
  // Deleting an analysis in use would leave items pointing to a code that no longer exists.
  if (int64_t n = q.bulat(0); n > 0)
    return gagal("Analisa masih dipakai di " + std::to_string(n) + " pekerjaan. Hapus atau alihkan pekerjaan itu dulu.");
  // A code the project does not have removes no row and is still answered as done.
  if (auto g = jalankan_sql(db, "DELETE FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", a->kepala.id, a->kode))
    return galat_db(*g);
  return jawab_ok();
}

// Publishes a project analysis to the user library. The order in the transaction is fixed: own
// components first receive library codes, then the entry is written and its code becomes known,
// and last the component rows are copied under that code.
HasilOperasi analisa_ke_pustaka(const Db& db, const json& args) {
  auto a = baca_permintaan(db, args);
  if (!a) return a.galat();
  AnalisaProyek ap;
  {
    Kueri q(db, "SELECT uraian, satuan, sumber, asal FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
    q.ikat(1, a->kepala.id).ikat(2, a->kode);
    if (!q.baris()) {
      if (!q.ok()) return galat_db(q.galat());
      return gagal("Analisa tidak ditemukan.");
    }
    ap = {q.teks(0), q.teks(1), q.teks(2), q.teks_opt(3)};
  }
  if (ap.sumber == SUMBER_PUPR)
    return gagal("AHSP PUPR sudah tersedia di pustaka sektor; salin dulu menjadi analisa sendiri bila ingin diubah.");

  // Taken once, so that the analysis and the components published with it carry the same time.
  const std::string waktu = waktu_sekarang();
  const std::string p = awalan_pengguna(db);
  return dalam_tx(db, [&]() -> HasilOperasi {
    if (auto h = pindahkan_komponen_sendiri(db, *a, p, waktu); !h) return h.galat();
    auto kode = tulis_analisa_pustaka(db, *a, ap, p, waktu);
    if (!kode) return kode.galat();
    if (auto h = salin_komponen_ke_pustaka(db, *a, *kode, p); !h) return h.galat();
    return json{{"kode", *kode}};
  });
}

namespace {
// The texts are the names the operations are registered under; each function takes the database
// and the JSON arguments.
DAFTARKAN_OPERASI("analisa.daftar", analisa_daftar);
DAFTARKAN_OPERASI("analisa.buat", analisa_buat);
DAFTARKAN_OPERASI("pustaka.daftar", pustaka_daftar);
DAFTARKAN_OPERASI("analisa.ambil", analisa_ambil);
DAFTARKAN_OPERASI("analisa.ubah", analisa_ubah);
DAFTARKAN_OPERASI("analisa.hapus", analisa_hapus);
DAFTARKAN_OPERASI("analisa.ke_pustaka", analisa_ke_pustaka);
}  // namespace

}  // namespace inti
