/*
 * Builds and edits the list of specification clauses of a project and assigns the items of its
 * estimate to them. Clause templates are parsed from built-in JSON and kept in memory per sector;
 * the project's own clauses are rows of rks_pasal, and choices made for single items are rows of
 * rks_item. Matching turns an item's text into a clause key, and that key becomes a position in
 * the project's list only when the list is put together. The writing operations check their
 * arguments first, run their SQL, and end by marking the project as changed.
 */
#include "dokumen/rks.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "berkas/proyek_op.h"
#include "dasar/data_bawaan.h"
#include "dasar/normal.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr std::string_view PESAN_PASAL_TIDAK_ADA = "Pasal tidak ditemukan.";
constexpr std::string_view LABEL_JUDUL = "Judul pasal";
// Own clauses live behind the template clauses, whose positions stay below this.
constexpr double URUT_PASAL_SENDIRI = 1000;

// ---------------------------------------------------------------- templates

[[noreturn]] void naskah_rusak(const std::string& sebab) { throw DataRusak("rks json: " + sebab); }

// The reference points into `objek`, so it holds only as long as that JSON value lives; callers
// that keep the text must copy it.
const std::string& teks_wajib(const json& objek, const char* kunci) {
  auto it = objek.find(kunci);
  if (it == objek.end() || !it->is_string()) naskah_rusak(std::string("\"") + kunci + "\" bukan teks");
  return it->get_ref<const std::string&>();
}

// Unlike teks_wajib, a missing or non-text member gives an empty string here instead of rejecting
// the whole template.
std::string teks_boleh(const json& d, const char* kunci) {
  auto it = d.find(kunci);
  return it != d.end() && it->is_string() ? it->get<std::string>() : std::string();
}

PasalNaskah urai_pasal_naskah(const json& p) {
  if (!p.is_object()) naskah_rusak("pasal bukan objek");
  PasalNaskah hasil{teks_wajib(p, "kunci"), teks_wajib(p, "judul"), {}, teks_wajib(p, "isi")};
  auto kata = p.find("kata");
  if (kata == p.end() || !kata->is_array()) naskah_rusak("\"kata\" bukan larik");
  for (const json& k : *kata) {
    if (!k.is_string()) naskah_rusak("kata kunci bukan teks");
    // Keywords go through the same normalisation as the item text in pasal_otomatis. The search
    // there compares bytes, so normalising only one side would lose matches.
    hasil.kata.push_back(normalkan_uraian(k.get_ref<const std::string&>()));
  }
  return hasil;
}

NaskahRks muat_naskah(std::string_view berkas) {
  auto teks = dokumen_bawaan(berkas);
  if (!teks) naskah_rusak(std::string(berkas) + " tidak ada di dalam program");
  return urai_naskah_rks(*teks);
}

// Whether the padded text holds the keyword at the start of one of its words.
bool ada_di_awal_kata(std::string_view teks_berspasi, std::string_view kata) {
  // The search starts at 1 because the byte before each hit is read. For " rebata bata " and
  // "bata", the hit at 3 follows an "e" and is passed over; the next one, at 8, follows a space
  // and counts.
  for (auto pos = teks_berspasi.find(kata, 1); pos != std::string_view::npos; pos = teks_berspasi.find(kata, pos + 1))
    if (teks_berspasi[pos - 1] == ' ') return true;
  return false;
}

// Walks forward one code point at a time and remembers where the last non-space ended, so Unicode
// spaces of several bytes are cut whole. Leading spaces stay, and a text of spaces alone becomes
// empty.
std::string potong_spasi_kanan(std::string_view s) {
  std::size_t akhir = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(s.size());) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
    // U8_NEXT has already moved `i` past the character, so `akhir` is an exclusive end: "ab  "
    // gives 2. Malformed bytes yield a negative `c` and are kept as text.
    if (c < 0 || !spasi_unicode(static_cast<char32_t>(c))) akhir = static_cast<std::size_t>(i);
  }
  return std::string(s.substr(0, akhir));
}

// A missing member, or an `objek` that is no object, gives one shared null. Lookups can therefore
// be chained without checks, and a loop over an absent list runs zero times. The result otherwise
// refers into `objek` and must not outlive it.
const json& anggota(const json& objek, const char* kunci) {
  static const json kosong;
  if (!objek.is_object()) return kosong;
  auto it = objek.find(kunci);
  return it == objek.end() ? kosong : *it;
}

// ---------------------------------------------------------------- clause list

// The target of an automatically placed item: the first clause of its key,
// else the first "lain" clause, else none.
std::optional<std::size_t> sasaran_otomatis(const std::vector<PasalRks>& pasal, const std::string& kunci) {
  for (std::size_t i = 0; i < pasal.size(); ++i)
    if (pasal[i].kunci == kunci) return i;
  for (std::size_t i = 0; i < pasal.size(); ++i)
    if (pasal[i].kunci == KUNCI_PASAL_LAIN) return i;
  return std::nullopt;
}

// Gives the index in `pasal` where an item is listed, or nothing when it has no clause. A choice
// stored for the item goes before the automatic key.
std::optional<std::size_t> sasaran_item(const std::vector<PasalRks>& pasal,
                                        const std::unordered_map<std::string, std::size_t>& posisi_id,
                                        const ItemPasal& ip) {
  switch (ip.pilihan.jenis) {
    case PilihanPasal::Jenis::tanpa_pasal:
      // This is a deliberate choice, so it must not fall through to automatic placement.
      return std::nullopt;
    case PilihanPasal::Jenis::pasal:
      if (auto it = posisi_id.find(ip.pilihan.pasal_id); it != posisi_id.end()) return it->second;
      // The chosen clause is not in this list, so the item is placed by its automatic key.
      break;
    case PilihanPasal::Jenis::otomatis:
      break;
  }
  return sasaran_otomatis(pasal, ip.kunci_otomatis);
}

// Clauses written by the user have an empty key and are never template clauses. A key that the
// given sector's template does not hold also gives false.
bool kunci_di_naskah(const NaskahRks& naskah, const std::string& kunci) {
  return !kunci.empty() && posisi_pasal_naskah(naskah.pasal, json(kunci)).has_value();
}

// ---------------------------------------------------------------- operations

Hasil<std::string> baca_proyek(const json& args) { return wajib_teks(args, "proyek_id", "Proyek"); }

// Kept as the last step of a write, so the project is marked only after its SQL has succeeded. If
// the marking fails, the caller gets that error in place of the answer.
HasilOperasi jawab_tandai(const Db& koneksi, std::string_view proyek_id, json jawab) {
  if (auto g = tandai_diubah(koneksi, proyek_id)) return galat_db(*g);
  return jawab;
}

// A template clause goes in at its template position, as the template has it.
std::optional<GalatDb> sisipkan_pasal_naskah(const Db& koneksi, std::string_view id, std::string_view proyek_id,
                                             const PasalNaskah& p, std::size_t posisi) {
  return jalankan_sql(koneksi,
                      "INSERT INTO rks_pasal(id, proyek_id, kunci, judul, isi, urut, diubah_pengguna) "
                      "VALUES (?1,?2,?3,?4,?5,?6,0)",
                      id, proyek_id, p.kunci, p.judul, p.isi, static_cast<double>(posisi));
}

// The one number of a one-row query (a count, a next position).
template <class... A>
Hasil<double> satu_angka(const Db& koneksi, const char* sql, A&&... a) {
  Kueri q(koneksi, sql);
  rinci::ikat_semua(q, 1, std::forward<A>(a)...);
  // baris() is false both on failure and at the end of the rows. When the query itself is fine but
  // empty, an error is made up here, so callers never read a column without a row.
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"Query returned no rows", SQLITE_DONE} : q.galat());
  return q.angka(0);
}

Hasil<double> hitung(const Db& koneksi, const char* sql, std::string_view a, std::string_view b) {
  return satu_angka(koneksi, sql, a, b);
}

// The project is part of the condition, so a clause of another project counts as missing.
Hasil<bool> pasal_ada(const Db& koneksi, std::string_view id, std::string_view proyek_id) {
  auto n = hitung(koneksi, "SELECT count(*) FROM rks_pasal WHERE id = ?1 AND proyek_id = ?2", id, proyek_id);
  if (!n) return n.galat();
  return *n > 0;
}

// Adds the template clauses that the current items call for and the project lacks. Clauses already
// there keep their title and text, so running it again with the same items adds nothing.
HasilOperasi rks_susun(const Db& koneksi, const json& args) {
  auto proyek_id = baca_proyek(args);
  if (!proyek_id) return proyek_id.galat();
  auto kepala = muat_proyek(koneksi, *proyek_id);
  if (!kepala) return kepala.galat();
  const NaskahRks& naskah = naskah_rks_sektor(kepala->sektor);
  auto item = cocokkan_item_pasal(koneksi, *proyek_id);
  if (!item) return item.galat();
  if (item->empty()) return gagal("RAB masih kosong.");
  // Stored choices do not count: an item put elsewhere still needs its own clause.
  std::unordered_set<std::string> perlu{std::string(KUNCI_PASAL_UMUM)};
  for (const ItemPasal& ip : *item) perlu.insert(ip.kunci_otomatis);

  return dalam_tx(koneksi, [&]() -> HasilOperasi {
    // Read inside the transaction, so the check for existing keys and the inserts that rely on it
    // belong together.
    auto pasal = baca_pasal_rks(koneksi, *proyek_id);
    if (!pasal) return pasal.galat();
    const std::vector<std::string> ada = kunci_pasal_proyek(std::move(*pasal));
    int64_t ditambah = 0;
    for (std::size_t p = 0; p < naskah.pasal.size(); ++p) {
      const PasalNaskah& pn = naskah.pasal[p];
      if (!perlu.contains(pn.kunci) || std::find(ada.begin(), ada.end(), pn.kunci) != ada.end()) continue;
      // The template index `p` becomes `urut`, so a clause added in a later run still lands
      // between its template neighbours.
      if (auto g = sisipkan_pasal_naskah(koneksi, uuid_baru(), *proyek_id, pn, p)) return galat_db(*g);
      ++ditambah;
    }
    // Lifts own clauses out of the range used by template positions: `urut` 3 becomes 1003, which
    // a second run leaves alone. The 1000 in this SQL has to stay equal to URUT_PASAL_SENDIRI.
    if (auto g = jalankan_sql(koneksi,
                              "UPDATE rks_pasal SET urut = urut + 1000 WHERE proyek_id = ?1 AND kunci = '' AND urut < 1000",
                              *proyek_id))
      return galat_db(*g);
    return jawab_tandai(koneksi, *proyek_id, json{{"ditambah", ditambah}});
  });
}

// Works in two ways: with a "kunci" it inserts that template clause, otherwise it creates an own
// clause, for which a title is required.
HasilOperasi rks_tambah(const Db& koneksi, const json& args) {
  auto proyek_id = baca_proyek(args);
  if (!proyek_id) return proyek_id.galat();
  auto kepala = muat_proyek(koneksi, *proyek_id);
  if (!kepala) return kepala.galat();
  const std::string id = uuid_baru();
  auto kunci = ambil_teks(args, "kunci");
  if (kunci && !kunci->empty()) {
    const NaskahRks& naskah = naskah_rks_sektor(kepala->sektor);
    auto posisi = posisi_pasal_naskah(naskah.pasal, json(*kunci));
    if (!posisi) return gagal("Naskah tidak dikenal.");
    auto n = hitung(koneksi, "SELECT count(*) FROM rks_pasal WHERE proyek_id = ?1 AND kunci = ?2", *proyek_id, *kunci);
    if (!n) return n.galat();
    // A template clause may be added only once, since items are placed by key and the first clause
    // with that key takes them all.
    if (*n > 0) return gagal("Pasal ini sudah ada.");
    if (auto g = sisipkan_pasal_naskah(koneksi, id, *proyek_id, naskah.pasal[*posisi], *posisi)) return galat_db(*g);
    return jawab_tandai(koneksi, *proyek_id, json{{"id", id}});
  }
  auto judul = wajib_teks(args, "judul", LABEL_JUDUL);
  if (!judul) return judul.galat();
  auto berikut = satu_angka(koneksi, "SELECT coalesce(max(urut), 0) + 1 FROM rks_pasal WHERE proyek_id = ?1", *proyek_id);
  if (!berikut) return berikut.galat();
  // An own clause goes last but never below 1000. With a highest `urut` of 7 the next is 8, raised
  // to 1000; with 1000 it is 1001.
  const double urut = std::max(*berikut, URUT_PASAL_SENDIRI);
  const std::string isi = potong_spasi(ambil_teks(args, "isi").value_or(""));
  if (auto g = jalankan_sql(koneksi,
                            "INSERT INTO rks_pasal(id, proyek_id, kunci, judul, isi, urut, diubah_pengguna) "
                            "VALUES (?1,?2,'',?3,?4,?5,1)",
                            id, *proyek_id, *judul, isi, urut))
    return galat_db(*g);
  return jawab_tandai(koneksi, *proyek_id, json{{"id", id}});
}

// Writes only the fields that were passed, and each written field sets the flag that the user has
// changed the clause.
HasilOperasi rks_ubah(const Db& koneksi, const json& args) {
  auto proyek_id = baca_proyek(args);
  if (!proyek_id) return proyek_id.galat();
  auto id = wajib_teks(args, "id", "Pasal");
  if (!id) return id.galat();
  // The updates below filter by `id` alone, so this check is what ties the clause to the project.
  auto ada = pasal_ada(koneksi, *id, *proyek_id);
  if (!ada) return ada.galat();
  if (!*ada) return gagal(std::string(PESAN_PASAL_TIDAK_ADA));
  auto judul = ambil_teks(args, "judul");
  std::optional<std::string> judul_baru;
  if (judul) {
    // Checked before anything is written, so a blank title leaves the text alone too.
    judul_baru = potong_spasi(*judul);
    if (judul_baru->empty()) return gagal(std::string(LABEL_JUDUL) + " wajib diisi.");
  }
  if (judul_baru)
    if (auto g = jalankan_sql(koneksi, "UPDATE rks_pasal SET judul = ?2, diubah_pengguna = 1 WHERE id = ?1", *id,
                              *judul_baru))
      return galat_db(*g);
  // Only the right end is trimmed, so the indentation of the first line survives.
  if (auto isi = ambil_teks(args, "isi"))
    if (auto g = jalankan_sql(koneksi, "UPDATE rks_pasal SET isi = ?2, diubah_pengguna = 1 WHERE id = ?1", *id,
                              potong_spasi_kanan(*isi)))
      return galat_db(*g);
  return jawab_tandai(koneksi, *proyek_id, jawab_ok());
}

// Puts back the title and text of the template and clears the changed flag. Key and `urut` are not
// touched, so the clause keeps its place and its automatically matched items.
HasilOperasi rks_kembalikan(const Db& koneksi, const json& args) {
  auto proyek_id = baca_proyek(args);
  if (!proyek_id) return proyek_id.galat();
  auto kepala = muat_proyek(koneksi, *proyek_id);
  if (!kepala) return kepala.galat();
  auto id = wajib_teks(args, "id", "Pasal");
  if (!id) return id.galat();
  Kueri q(koneksi, "SELECT kunci FROM rks_pasal WHERE id = ?1 AND proyek_id = ?2");
  q.ikat(1, *id).ikat(2, *proyek_id);
  // No row can mean a failed query or an unknown clause, and the two get different answers.
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return gagal(std::string(PESAN_PASAL_TIDAK_ADA));
  }
  const std::string kunci = q.teks(0);
  const NaskahRks& naskah = naskah_rks_sektor(kepala->sektor);
  // An own clause has an empty key, and a key may also be absent from the template of the
  // project's sector; both end in the refusal below.
  auto posisi = kunci.empty() ? std::nullopt : posisi_pasal_naskah(naskah.pasal, json(kunci));
  if (!posisi) return gagal("Pasal sendiri tidak punya naskah bawaan.");
  const PasalNaskah& pn = naskah.pasal[*posisi];
  if (auto g = jalankan_sql(koneksi, "UPDATE rks_pasal SET judul = ?2, isi = ?3, diubah_pengguna = 0 WHERE id = ?1",
                            *id, pn.judul, pn.isi))
    return galat_db(*g);
  return jawab_tandai(koneksi, *proyek_id, jawab_ok());
}

HasilOperasi rks_hapus(const Db& koneksi, const json& args) {
  auto proyek_id = baca_proyek(args);
  if (!proyek_id) return proyek_id.galat();
  auto id = wajib_teks(args, "id", "Pasal");
  if (!id) return id.galat();
  // The stored item choices pointing here go with the clause (schema cascade).
  if (auto g = jalankan_sql(koneksi, "DELETE FROM rks_pasal WHERE id = ?1 AND proyek_id = ?2", *id, *proyek_id))
    return galat_db(*g);
  // The count belongs to the DELETE just run, so it is read before jawab_tandai does its own work.
  // Zero means that no clause with this id exists in the project.
  if (koneksi.perubahan() == 0) return gagal(std::string(PESAN_PASAL_TIDAK_ADA));
  return jawab_tandai(koneksi, *proyek_id, jawab_ok());
}

HasilOperasi rks_pindah(const Db& koneksi, const json& args) {
  auto proyek_id = baca_proyek(args);
  if (!proyek_id) return proyek_id.galat();
  auto id = wajib_teks(args, "id", "Pasal");
  if (!id) return id.galat();
  if (auto h = pindah_urutan(koneksi, "rks_pasal", "proyek_id", *id, baca_arah(args)); !h) return h.galat();
  return jawab_tandai(koneksi, *proyek_id, jawab_ok());
}

// Stores where an item belongs, with three outcomes for "pasal_id": null or absent removes the
// stored choice, a clause id pins the item to that clause, and an empty text records that it has
// no clause.
HasilOperasi rks_pasang(const Db& koneksi, const json& args) {
  auto proyek_id = baca_proyek(args);
  if (!proyek_id) return proyek_id.galat();
  auto item_id = wajib_teks(args, "item_id", "Pekerjaan");
  if (!item_id) return item_id.galat();
  auto n = hitung(koneksi, "SELECT count(*) FROM item WHERE id = ?1 AND proyek_id = ?2", *item_id, *proyek_id);
  if (!n) return n.galat();
  if (*n == 0) return gagal("Pekerjaan tidak ditemukan.");
  const json& pasal_id = anggota(args, "pasal_id");
  if (pasal_id.is_null()) {
    if (auto g = jalankan_sql(koneksi, "DELETE FROM rks_item WHERE item_id = ?1", *item_id)) return galat_db(*g);
    return jawab_tandai(koneksi, *proyek_id, jawab_ok());
  }
  // Stays unset for an empty text, and the row is then written without a clause. That differs from
  // having no row, which leaves the item to automatic matching.
  std::optional<std::string> pilihan;
  if (pasal_id.is_string() && !pasal_id.get_ref<const std::string&>().empty()) {
    const std::string& pid = pasal_id.get_ref<const std::string&>();
    // The clause must belong to the same project as the item.
    auto ada = pasal_ada(koneksi, pid, *proyek_id);
    if (!ada) return ada.galat();
    if (!*ada) return gagal(std::string(PESAN_PASAL_TIDAK_ADA));
    pilihan = pid;
  }
  // There is one row per item, so choosing again replaces the earlier choice.
  if (auto g = jalankan_sql(koneksi,
                            "INSERT INTO rks_item(item_id, proyek_id, pasal_id) VALUES (?1,?2,?3) "
                            "ON CONFLICT(item_id) DO UPDATE SET pasal_id = excluded.pasal_id",
                            *item_id, *proyek_id, pilihan))
    return galat_db(*g);
  return jawab_tandai(koneksi, *proyek_id, jawab_ok());
}

DAFTARKAN_OPERASI("rks.daftar", rks_daftar);
DAFTARKAN_OPERASI("rks.susun", rks_susun);
DAFTARKAN_OPERASI("rks.tambah", rks_tambah);
DAFTARKAN_OPERASI("rks.ubah", rks_ubah);
DAFTARKAN_OPERASI("rks.kembalikan", rks_kembalikan);
DAFTARKAN_OPERASI("rks.hapus", rks_hapus);
DAFTARKAN_OPERASI("rks.pindah", rks_pindah);
DAFTARKAN_OPERASI("rks.pasang", rks_pasang);

}  // namespace

// ---------------------------------------------------------------- templates

NaskahRks urai_naskah_rks(std::string_view teks) {
  // Parsing runs with exceptions off; a syntax error gives a discarded value, reported as
  // DataRusak like the other template errors.
  const json d = json::parse(teks, nullptr, false);
  if (d.is_discarded() || !d.is_object()) throw DataRusak("rks json");
  NaskahRks n;
  n.versi = teks_boleh(d, "versi");
  n.catatan = teks_boleh(d, "catatan");
  auto pasal = d.find("pasal");
  if (pasal == d.end() || !pasal->is_array()) naskah_rusak("\"pasal\" bukan larik");
  for (const json& p : *pasal) n.pasal.push_back(urai_pasal_naskah(p));

  // Marks the clauses already placed in the matching order, so that the rest can be appended
  // afterwards.
  std::vector<bool> tercantum(n.pasal.size(), false);
  // Matching order may differ from printed order. With clauses a, b, c and "urut_cocok" of ["c"],
  // the result is 2, 0, 1. Keys that name no clause are skipped.
  if (auto urut = d.find("urut_cocok"); urut != d.end() && urut->is_array()) {
    for (const json& k : *urut) {
      auto posisi = posisi_pasal_naskah(n.pasal, k);
      if (!posisi) continue;
      n.urut_cocok.push_back(*posisi);
      tercantum[*posisi] = true;
    }
  }
  for (std::size_t i = 0; i < n.pasal.size(); ++i)
    if (!tercantum[i]) n.urut_cocok.push_back(i);
  return n;
}

const NaskahRks& naskah_rks_sektor(std::string_view sektor) {
  // Function-local statics parse each template once; a parse that throws is
  // retried by the next caller.
  if (sektor == "ck") {
    static const NaskahRks n = muat_naskah(berkas_data::RKS_CK);
    return n;
  }
  if (sektor == "bm") {
    static const NaskahRks n = muat_naskah(berkas_data::RKS_BM);
    return n;
  }
  // Every sector other than "ck" and "bm" gets this template.
  static const NaskahRks n = muat_naskah(berkas_data::RKS_SDA);
  return n;
}

// Takes JSON so that list entries from a template can be passed unchecked; anything but text
// simply finds nothing.
std::optional<std::size_t> posisi_pasal_naskah(const std::vector<PasalNaskah>& pasal, const json& kunci) {
  if (!kunci.is_string()) return std::nullopt;
  const std::string& k = kunci.get_ref<const std::string&>();
  for (std::size_t i = 0; i < pasal.size(); ++i)
    if (pasal[i].kunci == k) return i;
  return std::nullopt;
}

std::optional<json> pasal_naskah_tersedia(const std::vector<PasalNaskah>& pasal, const std::vector<std::string>& ada,
                                          std::size_t& dari) {
  // `dari` is a cursor the caller starts at 0 and passes back unchanged. With template a, b, c and
  // b already in `ada`, the calls give a (`dari` 1), c (`dari` 3), then nothing.
  while (dari < pasal.size()) {
    const PasalNaskah& p = pasal[dari++];
    if (std::find(ada.begin(), ada.end(), p.kunci) == ada.end()) return json{{"kunci", p.kunci}, {"judul", p.judul}};
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- project clauses

PasalRks baris_pasal_rks(const Kueri& q) {
  // The column numbers follow the SELECT in baca_pasal_rks and must change with it. The flag is
  // true only for a stored integer 1; other values and types read as false.
  return PasalRks{q.teks(0), q.teks(1), q.teks(2), q.teks(3), q.jenis(4) == SQLITE_INTEGER && q.bulat(4) == 1};
}

// The order by `urut` matters beyond display: positions in this vector serve as item targets and
// as clause numbers.
Hasil<std::vector<PasalRks>> baca_pasal_rks(const Db& db, std::string_view proyek_id) {
  Kueri q(db, "SELECT id, kunci, judul, isi, diubah_pengguna FROM rks_pasal WHERE proyek_id = ?1 ORDER BY urut");
  q.ikat(1, proyek_id);
  std::vector<PasalRks> hasil;
  while (q.baris()) hasil.push_back(baris_pasal_rks(q));
  // The loop also stops on an error; without this check a partial list would pass for a complete
  // one.
  if (!q.ok()) return galat_db(q.galat());
  return hasil;
}

// Moves the keys out of the list, so callers hand it over only when they no longer need the
// clauses.
std::vector<std::string> kunci_pasal_proyek(std::vector<PasalRks>&& pasal) {
  std::vector<std::string> kunci;
  kunci.reserve(pasal.size());
  for (PasalRks& p : pasal) kunci.push_back(std::move(p.kunci));
  return kunci;
}

// ---------------------------------------------------------------- matching

std::string pasal_otomatis(const NaskahRks& naskah, std::string_view teks, const std::optional<std::string>& kode,
                           bool smkk) {
  // Safety items are decided by section or code before any keyword is tried. An absent code
  // compares unequal to the literal.
  if (smkk || kode == "SMKK") return std::string(KUNCI_PASAL_SMKK);
  // The added spaces give the first word a space in front, which ada_di_awal_kata looks for.
  const std::string t = " " + normalkan_uraian(teks) + " ";
  // The first clause with a hit wins, whatever the length of the keyword, so `urut_cocok` settles
  // texts that fit several clauses.
  for (std::size_t posisi : naskah.urut_cocok) {
    const PasalNaskah& p = naskah.pasal[posisi];
    // An empty keyword would be found at once behind the leading space and match any text that
    // reached it.
    for (const std::string& kata : p.kata)
      if (!kata.empty() && ada_di_awal_kata(t, kata)) return p.kunci;
  }
  return std::string(KUNCI_PASAL_LAIN);
}

Hasil<std::vector<ItemPasal>> cocokkan_item_pasal(const Db& db, std::string_view proyek_id) {
  auto kepala = muat_proyek(db, proyek_id);
  if (!kepala) return kepala.galat();
  const NaskahRks& naskah = naskah_rks_sektor(kepala->sektor);
  // Read only: the estimate the read scope keeps is used as it is, not copied.
  auto rab = hitung_rab_bersama(db, proyek_id);
  if (!rab) return rab.galat();

  // Three states: no entry means no stored choice, an entry without a value means the item has no
  // clause, and a value is the clause id.
  std::unordered_map<std::string, std::optional<std::string>> pilihan;
  {
    Kueri q(db, "SELECT item_id, pasal_id FROM rks_item WHERE proyek_id = ?1");
    q.ikat(1, proyek_id);
    while (q.baris()) pilihan[q.teks(0)] = q.teks_opt(1);
    if (!q.ok()) return galat_db(q.galat());
  }
  Kueri qa(db, "SELECT kode, uraian FROM ahsp WHERE proyek_id = ?1");
  qa.ikat(1, proyek_id);
  auto analisa = kumpulkan_peta_teks(qa);
  if (!analisa) return analisa.galat();

  // Many items share one analysis and one description: each text is matched
  // against the clauses once per call.
  std::unordered_map<std::string, std::string> kunci_teks;
  const auto cocokkan = [&](const std::string& teks, const std::optional<std::string>& kode, bool smkk) {
    // These results depend on more than the text, so they stay out of the cache, whose key is the
    // text alone.
    if (smkk || kode == "SMKK") return pasal_otomatis(naskah, teks, kode, smkk);
    // try_emplace adds an empty slot for a new text and leaves a known one untouched; `baru` tells
    // which, so the match runs only the first time.
    auto [it, baru] = kunci_teks.try_emplace(teks);
    if (baru) it->second = pasal_otomatis(naskah, teks, kode, smkk);
    return it->second;
  };
  // A named string lets the conditional below yield a reference in both cases, without copying the
  // description.
  static const std::string KOSONG;

  std::vector<ItemPasal> hasil;
  for (const json& bagian : anggota(**rab, "bagian")) {
    const bool smkk = anggota(bagian, "smkk") == json(true);
    for (const json& it : anggota(bagian, "item")) {
      const json& kode_json = anggota(it, "kode");
      const std::optional<std::string> kode =
          kode_json.is_string() ? std::optional<std::string>(kode_json.get<std::string>()) : std::nullopt;
      std::string kunci;
      if (kode)
        if (auto a = analisa->find(*kode); a != analisa->end()) kunci = cocokkan(a->second, kode, smkk);
      // The item's own description is the second try, used when it has no known analysis or the
      // analysis text fits only the catch-all clause. This second result stands, even if it is the
      // catch-all again.
      if (kunci.empty() || kunci == KUNCI_PASAL_LAIN) {
        const json& uraian = anggota(it, "uraian");
        kunci = cocokkan(uraian.is_string() ? uraian.get_ref<const std::string&>() : KOSONG, kode, smkk);
      }
      ItemPasal ip{std::move(kunci), json::object(), {}};
      // Members missing from the estimate are copied as null, so these five are present in every
      // item.
      for (const char* k : {"id", "no", "uraian", "satuan", "kode"}) ip.item[k] = anggota(it, k);
      ip.item["bagian"] = anggota(bagian, "nama");
      const json& id = anggota(it, "id");
      if (id.is_string())
        if (auto p = pilihan.find(id.get<std::string>()); p != pilihan.end())
          ip.pilihan = p->second ? PilihanPasal{PilihanPasal::Jenis::pasal, *p->second}
                                 : PilihanPasal{PilihanPasal::Jenis::tanpa_pasal, {}};
      hasil.push_back(std::move(ip));
    }
  }
  return hasil;
}

// ---------------------------------------------------------------- clause list

HasilOperasi rks_daftar(const Db& db, const json& args) {
  auto proyek_id = baca_proyek(args);
  if (!proyek_id) return proyek_id.galat();
  auto kepala = muat_proyek(db, *proyek_id);
  if (!kepala) return kepala.galat();
  const NaskahRks& naskah = naskah_rks_sektor(kepala->sektor);
  auto pasal = baca_pasal_rks(db, *proyek_id);
  if (!pasal) return pasal.galat();
  auto item = cocokkan_item_pasal(db, *proyek_id);
  if (!item) return item.galat();

  // Maps clause ids to list positions, so a stored choice is resolved without scanning the clauses
  // for each item.
  std::unordered_map<std::string, std::size_t> posisi_id;
  for (std::size_t i = 0; i < pasal->size(); ++i) posisi_id.emplace((*pasal)[i].id, i);
  // The printed and workbook specifications name each clause's items by
  // number and description and list no item without a clause.
  const bool dokumen = anggota(args, "bentuk") == json("dokumen");
  // Runs parallel to the clause list: entry `i` collects the items of clause `i`.
  std::vector<json> item_pasal(pasal->size(), json::array());
  json tanpa_pasal = json::array();
  for (ItemPasal& ip : *item) {
    auto sasaran = sasaran_item(*pasal, posisi_id, ip);
    if (dokumen) {
      if (sasaran) item_pasal[*sasaran].push_back({{"no", anggota(ip.item, "no")}, {"uraian", anggota(ip.item, "uraian")}});
      continue;
    }
    // The automatic key is reported even when a stored choice places the item elsewhere, so both
    // can be shown. Both members are set before the item is moved away.
    ip.item["otomatis"] = ip.pilihan.jenis == PilihanPasal::Jenis::otomatis;
    ip.item["kunci"] = ip.kunci_otomatis;
    (sasaran ? item_pasal[*sasaran] : tanpa_pasal).push_back(std::move(ip.item));
  }

  json daftar = json::array();
  for (std::size_t i = 0; i < pasal->size(); ++i) {
    const PasalRks& p = (*pasal)[i];
    // Numbers come from the position, not from `urut`, so there are no gaps: clauses with `urut`
    // 0, 4 and 1000 are numbered 1, 2 and 3.
    daftar.push_back({{"id", p.id},
                      {"nomor", static_cast<uint64_t>(i + 1)},
                      {"kunci", p.kunci},
                      {"judul", p.judul},
                      {"isi", p.isi},
                      {"diubah", p.diubah_pengguna},
                      {"bawaan", kunci_di_naskah(naskah, p.kunci)},
                      {"item", std::move(item_pasal[i])}});
  }
  // The list above holds its own copies of the keys, so the clauses can be given up here.
  const std::vector<std::string> ada = kunci_pasal_proyek(std::move(*pasal));
  json tersedia = json::array();
  std::size_t dari = 0;
  while (auto t = pasal_naskah_tersedia(naskah.pasal, ada, dari)) tersedia.push_back(std::move(*t));

  json hasil{{"pasal", std::move(daftar)},
             {"naskah_tersedia", std::move(tersedia)},
             {"versi", naskah.versi},
             {"catatan", naskah.catatan}};
  // In document form items without a clause were skipped, so the member is left out instead of
  // being sent as a misleading empty list.
  if (!dokumen) hasil["tanpa_pasal"] = std::move(tanpa_pasal);
  return hasil;
}

}  // namespace inti
