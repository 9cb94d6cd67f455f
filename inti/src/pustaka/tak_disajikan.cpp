/*
 * Loads a bundled JSON document of left-out analyses into a map by field, then answers code
 * lookups and text searches from it. The map is built on first use and never changed afterwards,
 * so the pointers and references handed out stay valid for the rest of the run. A search turns the
 * query into keywords, tests them against each entry's code and normalised title, and gives each
 * hit its message. The last function merges those hits into an existing search answer.
 */
#include "pustaka/tak_disajikan.h"

#include <map>

#include "dasar/data_bawaan.h"
#include "dasar/normal.h"
#include "pustaka/kata_cari.h"
#include "pustaka/pustaka.h"
#include "pustaka/usul_ahsp.h"

namespace inti {

namespace {

// A search lists only a few; the count says how many more match.
constexpr std::size_t BATAS_CARI = 10;
constexpr std::string_view SARAN = "Hargai sebagai analisa sendiri.";

struct DaftarSektor {
  std::string sumber;  // the circular and annex the pages belong to
  std::vector<TakDisajikan> analisa;
};

// One row [code, title, reason, page]; a malformed row is skipped, the
// generator checks the document.
std::optional<TakDisajikan> baca_baris(const json& b) {
  // The page is not checked here: a row whose fourth value is not an integer is kept, without a
  // page.
  if (!b.is_array() || b.size() != 4 || !b[0].is_string() || !b[1].is_string() || !b[2].is_string()) return std::nullopt;
  TakDisajikan t{b[0].get<std::string>(), b[1].get<std::string>(), b[2].get<std::string>(), std::nullopt, {}};
  if (b[3].is_number_integer()) t.halaman = b[3].get<int>();
  t.judul_normal = normalkan_uraian(t.judul);
  return t;
}

// A missing or unparsable document leaves an empty map, and that result is kept too, with no
// second attempt. The parse is told not to throw, so broken text fails the object check instead.
// The transparent comparator lets a string_view be looked up without building a string.
const std::map<std::string, DaftarSektor, std::less<>>& semua() {
  static const std::map<std::string, DaftarSektor, std::less<>> peta = [] {
    std::map<std::string, DaftarSektor, std::less<>> m;
    auto teks = dokumen_bawaan(berkas_data::TAK_DISAJIKAN);
    if (!teks) return m;
    const json d = json::parse(*teks, nullptr, false);
    if (!d.is_object()) return m;
    for (const auto& [sektor, isi] : d.items()) {
      if (!isi.is_object() || !isi.contains("analisa") || !isi["analisa"].is_array()) continue;
      DaftarSektor ds;
      ds.sumber = isi.value("sumber", "");
      for (const auto& b : isi["analisa"])
        if (auto t = baca_baris(b)) ds.analisa.push_back(std::move(*t));
      m.emplace(sektor, std::move(ds));
    }
    return m;
  }();
  return peta;
}

// The query's keywords as the library search reads them: abbreviations spelt
// out, trade phrases as one word, each word with its table forms and roots,
// so that "pasangan" finds a title printed "Pas." and "pasang" one printed
// "Pemasangan". The titles stay in the normal form the library's texts have.
std::vector<KataKunci> kunci_cari(std::string_view sektor, std::string_view q) {
  return kunci_kueri(baca_kata_dagang(normalkan_uraian(kueri_kode_tanpa_kurung(q))), sektor);
}

const DaftarSektor* daftar_sektor(std::string_view sektor) {
  auto it = semua().find(sektor);
  return it == semua().end() ? nullptr : &it->second;
}

std::string letak(const DaftarSektor& d, const TakDisajikan& t) {
  return d.sumber + (t.halaman ? ", hlm. " + std::to_string(*t.halaman) : ", halaman tidak tercatat");
}

}  // namespace

// An unknown field gets a static empty list, because the returned reference must outlive the call.
const std::vector<TakDisajikan>& daftar_tak_disajikan(std::string_view sektor) {
  static const std::vector<TakDisajikan> kosong;
  const DaftarSektor* d = daftar_sektor(sektor);
  return d ? d->analisa : kosong;
}

// The code is compared as it stands, without normalising; the first entry wins if a code is
// repeated.
const TakDisajikan* tak_disajikan_kode(std::string_view sektor, std::string_view kode) {
  for (const auto& t : daftar_tak_disajikan(sektor))
    if (t.kode == kode) return &t;
  return nullptr;
}

// An empty title drops the quoted part, and an unknown field drops the source and page in
// brackets.
std::string pesan_tak_disajikan(std::string_view sektor, const TakDisajikan& t, std::string_view versi) {
  const DaftarSektor* d = daftar_sektor(sektor);
  std::string p = "Analisa " + t.kode;
  if (!t.judul.empty()) p += " \"" + t.judul + "\"";
  p += " dicetak lampiran tetapi tidak disajikan di pustaka " + std::string(versi) + ": " + t.alasan;
  if (d) p += " (" + letak(*d, t) + ")";
  return p + ". " + std::string(SARAN);
}

CariTakDisajikan cari_tak_disajikan(std::string_view sektor, std::string_view q, std::string_view versi,
                                    std::size_t batas) {
  CariTakDisajikan r;
  const DaftarSektor* d = daftar_sektor(sektor);
  if (!d) return r;
  const std::vector<KataKunci> kunci = kunci_cari(sektor, q);
  if (kunci.empty()) return r;
  for (const auto& t : d->analisa) {
    if (!semua_kata_cocok(kunci, kode_untuk_cocok(kunci, t.kode), t.judul_normal)) continue;
    // Counting goes on past the limit: with `batas` 10 and 13 matches, `hasil` holds 10 entries
    // and `jumlah` is 13.
    if (r.jumlah++ >= batas) continue;
    r.hasil.push_back({{"alasan", t.alasan},
                       {"halaman", t.halaman ? json(*t.halaman) : json(nullptr)},
                       {"kode", t.kode},
                       {"pesan", pesan_tak_disajikan(sektor, t, versi)},
                       {"sumber", d->sumber},
                       {"uraian", t.judul}});
  }
  return r;
}

void tambah_tak_disajikan(json& jawaban, std::string_view sektor, std::string_view q, std::string_view versi) {
  CariTakDisajikan c = cari_tak_disajikan(sektor, q, versi, BATAS_CARI);
  if (c.jumlah == 0) return;
  // A missing "jumlah" counts as zero. Reading the first hit relies on BATAS_CARI being at least
  // 1, and must come before `c.hasil` is moved out below.
  if (jawaban.value("jumlah", std::size_t{0}) == 0)
    jawaban["catatan"] = c.jumlah == 1 ? c.hasil[0]["pesan"].get<std::string>()
                                       : std::to_string(c.jumlah) +
                                             " analisa yang cocok dicetak lampiran tetapi tidak disajikan di pustaka " +
                                             std::string(versi) + "; alasannya di daftar. " + std::string(SARAN);
  jawaban["tak_disajikan"] = std::move(c.hasil);
  jawaban["tak_disajikan_jumlah"] = c.jumlah;
}

}  // namespace inti
