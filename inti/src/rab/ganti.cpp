/*
 * Swaps the unit-price analysis behind a work item of an estimate: one operation previews the
 * outcome, the other applies it. The preview summarises the item, runs the attachment inside a
 * savepoint, summarises again, rolls everything back and then compares the grades named in the old
 * and new texts to propose a description. Applying runs the same attachment in a transaction and
 * stores a description only when the caller sends one. Both can first replace the project's copy
 * of the analysis with the current library version, which moves the price of each item on that
 * code. The text helpers at the top work on byte offsets and touch no database.
 */
#include "rab/ganti.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

#include "dasar/normal.h"
#include "sesi/operasi.h"
#include "dasar/pola.h"
#include "berkas/proyek_op.h"
#include "pustaka/cari_ahsp.h"
#include "pustaka/salin_ahsp.h"
#include "rab/rab.h"

namespace inti {

// ---------------------------------------------------------------- grade mentions

namespace {

struct PolaMutu {
  std::string_view jenis;
  Pola pola;
};

// Built once, on first use. The table order is also the order in which mentions are returned, and
// so the order of the notes in a proposal. The K form of "beton" takes three digits from 100 to
// 699, so "K-225" matches and "K-75" does not.
const std::vector<PolaMutu>& susun_pola_mutu() {
  static const std::vector<PolaMutu> t = {
      {"beton", Pola::pasti(R"((?i)\bf\s*['’`]?\s*c\s*=?\s*\d+(?:[.,]\d+)?(?:\s*MPa)?|\bK\s*-?\s*[1-6]\d\d\b)")},
      {"campuran", Pola::pasti(R"((?i)\b1\s*(?:SP|PC|Pc)?\s*:\s*\d+(?:[.,]\d+)?\s*(?:PP|Pp|pasir|traso|granit)?)")},
      {"mortar", Pola::pasti(R"((?i)\b(?:mortar\s+)?tipe\s+[MNOS]\b)")},
      {"aspal", Pola::pasti(R"((?i)\b(?:AC|HRS)\s*-\s*(?:WC|BC|Base)(?:\s+(?:Mod(?:ifikasi)?\b|Asbuton(?:\s+Butir)?))?)")},
      {"kelas", Pola::pasti(R"((?i)\bkelas\s+[ABCS]\b)")},
      {"baja", Pola::pasti(R"((?i)\bBjT[PS]\b)")},
  };
  return t;
}

// The search resumes after the inserted text, so a replacement is never scanned again and
// "modifikasi" to "mod" ends. `dari` must not be empty: an empty one replaced by nothing would
// match at the same place forever.
void ganti_semua(std::string& s, std::string_view dari, std::string_view ke) {
  for (std::size_t p = 0; (p = s.find(dari, p)) != std::string::npos; p += ke.size()) s.replace(p, dari.size(), ke);
}

bool huruf_atau_angka(UChar32 c) {
  if (u_isUAlphabetic(c)) return true;
  int8_t t = u_charType(c);
  return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

// Letters, digits and ",", ".", ":" of the lower-cased match; nothing else.
std::string kunci_mentah(std::string_view cocok) {
  const std::string kecil = huruf_kecil(cocok);
  std::string kunci;
  const auto* s = reinterpret_cast<const uint8_t*>(kecil.data());
  const int32_t n = static_cast<int32_t>(kecil.size());
  for (int32_t i = 0; i < n;) {
    const int32_t awal = i;
    UChar32 c;
    // Steps by code point, not by byte; a malformed sequence gives a negative `c` and is left out
    // of the key.
    U8_NEXT(s, i, n, c);
    if (c == ',' || c == '.' || c == ':' || (c >= 0 && huruf_atau_angka(c)))
      kunci.append(kecil, static_cast<std::size_t>(awal), static_cast<std::size_t>(i - awal));
  }
  return kunci;
}

// Reduces a mention to a key, so that spellings of one grade compare equal. "f'c = 24,5 MPa"
// becomes "fc24,5mpa" and then "fc24.5". Strength classes are not converted: "K-225" gives "k225",
// which never equals an "fc" key.
std::string kunci_mutu(std::string_view jenis, std::string_view cocok) {
  std::string k = kunci_mentah(cocok);
  if (jenis == "beton") {
    ganti_semua(k, "mpa", "");
    ganti_semua(k, ",", ".");
  } else if (jenis == "campuran") {
    // Only the binder and sand words go, so "1 PC : 3 PP" and "1:3" both give "1:3", while "1:3
    // granit" keeps its word as "1:3granit" and stays a different mix.
    for (std::string_view kata : {"sp", "pc", "pp", "pasir"}) ganti_semua(k, kata, "");
  } else if (jenis == "mortar") {
    ganti_semua(k, "mortar", "");
  } else if (jenis == "aspal") {
    ganti_semua(k, "modifikasi", "mod");
    ganti_semua(k, "asbutonbutir", "asbuton");
  }
  return k;
}

// The offsets must come from this same `teks`. Trimming is needed because the mix pattern can take
// in the space after the ratio: in "1 : 3 dinding" it matches "1 : 3 " with the space.
std::string teks_sebutan(std::string_view teks, const SebutanMutu& s) {
  return potong_spasi(teks.substr(s.mulai, s.akhir - s.mulai));
}

// Where the white space at the end of a text begins.
std::size_t awal_spasi_akhir(std::string_view t) {
  // Walks backwards by code point, so that multi-byte spaces count too, and stops at the first
  // malformed sequence or non-space. A text of spaces alone gives 0.
  const auto* s = reinterpret_cast<const uint8_t*>(t.data());
  int32_t i = static_cast<int32_t>(t.size());
  while (i > 0) {
    int32_t j = i;
    UChar32 c;
    U8_PREV(s, 0, j, c);
    if (c < 0 || !spasi_unicode(static_cast<char32_t>(c))) break;
    i = j;
  }
  return static_cast<std::size_t>(i);
}

std::string gabung(const std::vector<std::string>& catatan) {
  std::string s;
  for (const auto& c : catatan) {
    if (!s.empty()) s += "; ";
    s += c;
  }
  return s;
}

// A half-open byte range of the description before any replacement, and the text to put there.
struct Penggantian {
  std::size_t mulai, akhir;
  std::string teks;
};

// Applied from the end of the text, so earlier offsets stay valid. A range
// that overlaps one already applied (two kinds matching the same words) is
// left as it is rather than cutting through the replaced text.
std::string terapkan(std::string uraian, std::vector<Penggantian> ganti) {
  // Stable, so that of two ranges with the same start the one added first is tried first.
  std::stable_sort(ganti.begin(), ganti.end(), [](const auto& a, const auto& b) { return a.mulai > b.mulai; });
  std::size_t batas = uraian.size();
  for (const auto& g : ganti) {
    if (g.akhir > batas) continue;
    std::string_view potong = std::string_view(uraian).substr(g.mulai, g.akhir - g.mulai);
    // The matched range may end in a space that the new text lacks. Putting it back turns
    // "Plesteran 1:3 dinding" into "Plesteran 1:4 dinding" rather than "Plesteran 1:4dinding".
    std::string ekor(potong.substr(awal_spasi_akhir(potong)));
    uraian.replace(g.mulai, g.akhir - g.mulai, g.teks + ekor);
    batas = g.mulai;
  }
  return uraian;
}

constexpr std::string_view ALASAN_SAMA_LAMA = "Uraian pekerjaan masih sama dengan uraian AHSP lama.";
constexpr std::string_view ALASAN_TANPA_MUTU = "Uraian pekerjaan tidak menyebut mutu; uraian buatan penyusun dibiarkan.";
constexpr std::string_view ALASAN_MUTU_SAMA =
    "Mutu di uraian pekerjaan sama dengan AHSP baru; uraian buatan penyusun dibiarkan.";

}  // namespace

// Mentions come grouped by kind, in text order only within a kind. Ranges of different kinds may
// overlap, which `terapkan` has to deal with. A kind whose search yields no result value is
// skipped, and the others still count.
std::vector<SebutanMutu> normalkan_teks_mutu(std::string_view teks) {
  std::vector<SebutanMutu> hasil;
  for (const auto& p : susun_pola_mutu()) {
    auto cocok = p.pola.semua_cocok(teks);
    if (!cocok) continue;
    for (auto [mulai, akhir] : *cocok)
      hasil.push_back({kunci_mutu(p.jenis, teks.substr(mulai, akhir - mulai)), p.jenis, mulai, akhir});
  }
  return hasil;
}

// Joins the non-empty words of the lower-cased text with one space each, so leading, trailing and
// repeated gaps do not affect the comparison.
std::string kecilkan_rapikan_teks(std::string_view teks) {
  const std::string kecil = huruf_kecil(teks);
  PemecahKata kata(kecil);
  std::string hasil;
  while (auto k = kata.berikutnya()) {
    if (k->empty()) continue;
    if (!hasil.empty()) hasil += ' ';
    hasil += *k;
  }
  return hasil;
}

bool uraian_sama_longgar(std::string_view a, std::string_view b) {
  return kecilkan_rapikan_teks(a) == kecilkan_rapikan_teks(b);
}

// The cases are tried from the most certain down. A description still equal to the old analysis's
// is replaced whole; one naming no grade is kept; otherwise grades are compared kind by kind. When
// nothing needs changing, the proposal still carries the new analysis's description, and only
// `ganti_uraian` tells whether to use it.
UsulanUraian usulkan_uraian_mutu(std::string_view uraian_item, const std::optional<std::string>& uraian_lama,
                                 std::string_view uraian_baru) {
  const std::string baru(uraian_baru);
  if (uraian_lama && uraian_sama_longgar(*uraian_lama, uraian_item))
    return {baru, !uraian_sama_longgar(uraian_item, uraian_baru), std::string(ALASAN_SAMA_LAMA)};

  const auto sebutan_item = normalkan_teks_mutu(uraian_item);
  const auto sebutan_baru = normalkan_teks_mutu(uraian_baru);
  if (sebutan_item.empty()) return {baru, false, std::string(ALASAN_TANPA_MUTU)};

  std::vector<std::string_view> jenis;
  for (const auto& s : sebutan_item)
    if (std::find(jenis.begin(), jenis.end(), s.jenis) == jenis.end()) jenis.push_back(s.jenis);

  std::vector<std::string> catatan;
  std::vector<Penggantian> ganti;
  bool bentrok = false;
  for (auto j : jenis) {
    std::vector<const SebutanMutu*> di_item, di_baru;
    for (const auto& s : sebutan_item)
      if (s.jenis == j) di_item.push_back(&s);
    // Neighbouring mentions with equal keys collapse into one, so a new text that repeats "K-225"
    // still counts as having a single grade to put in.
    for (const auto& s : sebutan_baru)
      if (s.jenis == j && (di_baru.empty() || di_baru.back()->kunci != s.kunci)) di_baru.push_back(&s);

    if (di_baru.empty()) {
      catatan.push_back("uraian menyebut " + teks_sebutan(uraian_item, *di_item.front()) + " tetapi AHSP baru tidak");
      bentrok = true;
      continue;
    }
    // With several grades in the new text there is no single one to put in, so nothing is replaced
    // for this kind. If the new text names K-175 and K-225, an item with K-225 agrees, while one
    // with K-300 is a conflict.
    if (di_baru.size() > 1) {
      bool semua_ada = std::all_of(di_item.begin(), di_item.end(), [&](const SebutanMutu* m) {
        return std::any_of(di_baru.begin(), di_baru.end(), [&](const SebutanMutu* n) { return n->kunci == m->kunci; });
      });
      if (!semua_ada) {
        catatan.push_back("mutu AHSP baru lebih dari satu");
        bentrok = true;
      }
      continue;
    }
    const SebutanMutu& n = *di_baru.front();
    const std::string r = teks_sebutan(uraian_baru, n);
    // Each differing mention gets the one new grade. "Beton K-175 lantai" against a new text with
    // "K-225" gives the note "K-175 → K-225" and the proposal "Beton K-225 lantai".
    for (const SebutanMutu* m : di_item) {
      if (m->kunci == n.kunci) continue;
      catatan.push_back(teks_sebutan(uraian_item, *m) + " → " + r);
      ganti.push_back({m->mulai, m->akhir, r});
    }
  }

  // A conflict in one kind outweighs replacements found in others: a partly corrected description
  // would still disagree with the analysis, so the whole new description is proposed and the notes
  // of all kinds are listed.
  if (bentrok) return {baru, true, "Mutu berbeda (" + gabung(catatan) + ")."};
  if (!ganti.empty())
    return {terapkan(std::string(uraian_item), std::move(ganti)), true, "Mutu berbeda: " + gabung(catatan) + "."};
  return {baru, false, std::string(ALASAN_MUTU_SAMA)};
}

// ---------------------------------------------------------------- operations

namespace {

// Preview and replacement both go through this operation, so the preview shows what the
// replacement would do.
constexpr std::string_view OPERASI_PASANG = "item.pasang_ahsp";

Hasil<double> total_proyek(const Db& db, std::string_view proyek_id) {
  auto rab = hitung_rab(db, proyek_id);
  if (!rab) return rab.galat();
  const json& t = ambil_nilai(*rab, "total");
  return t.is_number() ? t.get<double>() : 0.0;
}

// When the project holds the code as another version than the library's:
// the library's version and description, and the earlier library the copy
// came from; null otherwise. The replace dialog offers to take it.
HasilOperasi versi_pustaka_lain(const Db& db, const std::string& proyek_id, const std::string& kode) {
  auto kepala = muat_proyek(db, proyek_id);
  if (!kepala) return kepala.galat();
  const Pustaka* p = pustaka_sektor(kepala->sektor);
  const AhspPustaka* a = p ? cari_ahsp_pustaka(*p, kode) : nullptr;
  if (!a) return json(nullptr);
  // Only a copy marked as coming from the library counts; the project's own analysis under the
  // same code gives null.
  Kueri q(db, "SELECT 1 FROM ahsp WHERE proyek_id = ?1 AND kode = ?2 AND sumber = 'pupr'");
  q.ikat(1, proyek_id).ikat(2, kode);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return json(nullptr);
  }
  auto sama = analisa_sama_pustaka(db, proyek_id, *p, *a);
  if (!sama) return sama.galat();
  if (*sama) return json(nullptr);
  auto peta = baca_analisa_lama(db);
  if (!peta) return peta.galat();
  const auto asal = versi_analisa_lama(*peta, kode);
  return json{{"asal", asal ? json(*asal) : json(nullptr)}, {"uraian", a->uraian}, {"versi", p->versi}};
}

// Puts today's library version of an analysis in place of the project's
// copy (one kept from an earlier library, or edited): every item on the code
// follows it. Gives what moved, or null when the copy is already the
// library's or the project does not hold the code.
HasilOperasi ambil_versi_pustaka(const Db& db, const std::string& proyek_id, const std::string& kode) {
  // Must run inside the caller's transaction or savepoint, because it deletes the old copy before
  // the new one is written. The comparison with the library and the old total are both taken
  // before the deletion, while the old copy still exists.
  auto kepala = muat_proyek(db, proyek_id);
  if (!kepala) return kepala.galat();
  const Pustaka* p = pustaka_sektor(kepala->sektor);
  if (!p) return gagal("Pustaka AHSP sektor ini belum tersedia.");
  if (!cari_ahsp_pustaka(*p, kode)) return gagal("Kode AHSP " + kode + " tidak ada di pustaka " + p->versi + ".");
  {
    Kueri q(db, "SELECT sumber FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
    q.ikat(1, proyek_id).ikat(2, kode);
    // A missing row passes this check; `versi_pustaka_lain` then answers null and nothing is
    // changed.
    if (q.baris() && q.teks_lihat(0) != "pupr")
      return gagal("Analisa " + kode + " di proyek ini bukan analisa pustaka AHSP; versi pustaka tidak bisa diambil.");
    if (!q.ok()) return galat_db(q.galat());
  }
  auto jawab = versi_pustaka_lain(db, proyek_id, kode);
  if (!jawab || jawab->is_null()) return jawab;

  auto total_lama = total_proyek(db, proyek_id);
  if (!total_lama) return total_lama.galat();
  {
    Kueri q(db, "SELECT count(*) FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2");
    q.ikat(1, proyek_id).ikat(2, kode);
    if (!q.baris()) return galat_db(q.galat());
    (*jawab)["item"] = q.bulat(0);
  }
  // Items refer to the analysis by code and are not touched here, so they pick up the new copy as
  // soon as it stands under the same code.
  if (auto g = jalankan_sql(db, "DELETE FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = ?2", proyek_id, kode))
    return galat_db(*g);
  if (auto g = jalankan_sql(db, "DELETE FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode))
    return galat_db(*g);
  if (auto h = salin_ahsp_pustaka(db, *kepala, kode); !h) return h.galat();
  auto total_baru = total_proyek(db, proyek_id);
  if (!total_baru) return total_baru.galat();
  (*jawab)["kode"] = kode;
  (*jawab)["total_lama"] = angka_json(*total_lama);
  (*jawab)["total_baru"] = angka_json(*total_baru);
  return jawab;
}

// "pustaka_baru": true asks for the library's version of the code first.
bool minta_versi_pustaka(const json& args) { return ambil_bool(args, "pustaka_baru") == std::optional<bool>(true); }

}  // namespace

// Computes the whole estimate and picks one item from it. The project's `sub` and `total` go
// along, so that two summaries, before and after a change, show its effect on the estimate too.
HasilOperasi ringkas_item_rab(const Db& db, std::string_view proyek_id, std::string_view item_id) {
  auto rab = hitung_rab(db, proyek_id);
  if (!rab) return rab;
  for (const json& bagian : (*rab)["bagian"])
    for (const json& it : bagian["item"]) {
      if (ambil_teks(it, "id") != item_id) continue;
      json r = json::object();
      for (std::string_view k : {"kode", "uraian", "satuan", "volume", "hs", "jumlah", "lengkap"})
        r[std::string(k)] = ambil_nilai(it, k);
      r["sub"] = ambil_nilai(*rab, "sub");
      r["total"] = ambil_nilai(*rab, "total");
      return r;
    }
  return gagal("Pekerjaan tidak ditemukan.");
}

// A missing row, a NULL description and a failed query all give nullopt.
std::optional<std::string> baca_uraian_ahsp(const Db& db, std::string_view proyek_id, std::string_view kode) {
  Kueri q(db, "SELECT uraian FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, proyek_id).ikat(2, kode);
  if (!q.baris()) return std::nullopt;
  return q.teks_opt(0);
}

HasilOperasi item_ganti_pratinjau(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  auto kode = wajib_teks(args, "kode", "Kode AHSP");
  if (!kode) return kode.galat();

  std::string proyek_id;
  std::optional<std::string> kode_lama;
  {
    Kueri q(db, "SELECT proyek_id, ahsp_kode FROM item WHERE id = ?1");
    q.ikat(1, *id);
    if (!q.baris()) {
      if (!q.ok()) return galat_db(q.galat());
      return gagal("Pekerjaan tidak ditemukan.");
    }
    proyek_id = q.teks(0);
    kode_lama = q.teks_opt(1);
  }
  auto lama = ringkas_item_rab(db, proyek_id, *id);
  if (!lama) return lama;
  const std::optional<std::string> uraian_ahsp_lama =
      kode_lama ? baca_uraian_ahsp(db, proyek_id, *kode_lama) : std::nullopt;

  // Read before the savepoint, so that it describes the copy the project holds now and not the one
  // the preview may take from the library.
  auto lain = versi_pustaka_lain(db, proyek_id, *kode);
  if (!lain) return lain;
  json pasang, baru, versi_diambil;
  std::string uraian_ahsp;
  {
    if (auto g = jalankan_sql(db, "SAVEPOINT tx")) return galat_db(*g);
    // Left unfinished on purpose: whatever happens, the attachment is rolled back.
    PenjagaTx jaga(db);
    if (minta_versi_pustaka(args)) {
      auto diambil = ambil_versi_pustaka(db, proyek_id, *kode);
      if (!diambil) return diambil;
      versi_diambil = std::move(*diambil);
    }
    // Runs after the library version is taken, so that the new figures rest on that version. Each
    // early return in this block leaves the rollback to the guard.
    auto p = jalankan_operasi(db, OPERASI_PASANG, json{{"id", *id}, {"kode", *kode}});
    if (!p) return p;
    auto b = ringkas_item_rab(db, proyek_id, *id);
    if (!b) return b;
    pasang = std::move(*p);
    baru = std::move(*b);
    // Read before the rollback: a freshly copied analysis is only here now.
    uraian_ahsp = baca_uraian_ahsp(db, proyek_id, *kode).value_or("");
    batalkan_tx(jaga);
  }

  const json& u = (*lama)["uraian"];
  // Copied out because `u` refers into `lama`, which is moved into the answer below.
  const std::string uraian_item = u.is_string() ? u.get<std::string>() : std::string();
  UsulanUraian usul = usulkan_uraian_mutu(uraian_item, uraian_ahsp_lama, uraian_ahsp);
  baru["uraian_ahsp"] = uraian_ahsp;
  json jawab{{"lama", std::move(*lama)},
              {"baru", std::move(baru)},
              {"uraian_ahsp_lama", uraian_ahsp_lama ? json(*uraian_ahsp_lama) : json(nullptr)},
              {"uraian_usul", usul.uraian_usul},
              {"ganti_uraian", usul.ganti_uraian},
              {"alasan", usul.alasan},
              {"sama", kode_lama.has_value() && *kode_lama == *kode},
              {"satuan_beda", ambil_nilai(pasang, "satuan_beda")},
              {"satuan_item", ambil_nilai(pasang, "satuan_item")},
              {"satuan_ahsp", ambil_nilai(pasang, "satuan_ahsp")}};
  if (!lain->is_null()) jawab["pustaka_lain"] = std::move(*lain);
  if (!versi_diambil.is_null()) jawab["versi_diambil"] = std::move(versi_diambil);
  return jawab;
}

HasilOperasi item_ganti_ahsp(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  return dalam_tx(db, [&]() -> HasilOperasi {
    json diambil = nullptr;
    // Taken before the attachment, in the same transaction, so that the item is attached to the
    // new copy.
    if (minta_versi_pustaka(args)) {
      auto kode = wajib_teks(args, "kode", "Kode AHSP");
      if (!kode) return kode.galat();
      auto proyek_id = proyek_dari_item(db, *id);
      if (!proyek_id) return proyek_id.galat();
      auto d = ambil_versi_pustaka(db, *proyek_id, *kode);
      if (!d) return d;
      diambil = std::move(*d);
    }
    auto jawab = jalankan_operasi(db, OPERASI_PASANG, args);
    if (!jawab) return jawab;
    if (jawab->is_object() && !diambil.is_null()) (*jawab)["versi_diambil"] = std::move(diambil);
    // Without "uraian" this step leaves the description alone. A blank one is refused with a
    // failure, although the attachment has already run in this transaction.
    if (auto uraian = ambil_teks(args, "uraian")) {
      std::string u = potong_spasi(*uraian);
      if (u.empty()) return gagal("Uraian pekerjaan wajib diisi.");
      if (auto g = jalankan_sql(db, "UPDATE item SET uraian = ?2 WHERE id = ?1", *id, u)) return galat_db(*g);
      if (jawab->is_object()) (*jawab)["uraian"] = u;
    }
    return jawab;
  });
}

namespace {
DAFTARKAN_OPERASI("item.ganti_pratinjau", item_ganti_pratinjau);
DAFTARKAN_OPERASI("item.ganti_ahsp", item_ganti_ahsp);
}  // namespace

}  // namespace inti
