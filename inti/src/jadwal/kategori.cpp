/*
 * Sorts jobs into work categories by three separate sets of rules: words of the description,
 * prefixes of an item code, or the library description found through a code. In each set the first
 * matching rule decides, so narrow rules must stay ahead of the broad ones they overlap, and a job
 * that fits none gets no category. kategori_ck also looks at the section name, for the floor
 * number, and remembers its answers behind a mutex; the other two add "bm." or "sda." to the name
 * they find.
 */
#include "jadwal/kategori.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <unordered_map>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "dasar/lib.h"
#include "pustaka/pustaka.h"

namespace inti {

namespace {

using Daftar = std::initializer_list<std::string_view>;

// A lower-cased description and its words (letters, digits and "-").
class Teks {
 public:
  // Cuts the lower-cased text into words that are views into s_, so no word is copied. The views
  // hold as long as s_ stays unchanged.
  explicit Teks(std::string_view asli) : s_(huruf_kecil(asli)) {
    int32_t i = 0;
    const int32_t n = static_cast<int32_t>(s_.size());
    int32_t awal = -1;
    while (i < n) {
      const int32_t pos = i;
      UChar32 c;
      U8_NEXT(s_.data(), i, n, c);
      // A malformed byte sequence gives a negative c and separates words like a space does. The
      // hyphen counts as part of a word, so "kuda-kuda" is one word.
      const bool bagian = c >= 0 && (u_isalpha(c) || u_isdigit(c) || c == '-');
      if (bagian && awal < 0) awal = pos;
      if (!bagian && awal >= 0) {
        kata_.push_back(std::string_view(s_).substr(static_cast<size_t>(awal), static_cast<size_t>(pos - awal)));
        awal = -1;
      }
    }
    // A word that runs to the end of the text meets no separator and is added here.
    if (awal >= 0) kata_.push_back(std::string_view(s_).substr(static_cast<size_t>(awal)));
    // kata() uses a binary search, which needs this order.
    std::sort(kata_.begin(), kata_.end());
  }
  Teks(const Teks&) = delete;  // the words point into the text
  Teks& operator=(const Teks&) = delete;
  // Finds x inside longer words too: "plester" is found in "plesteran".
  bool ada(std::string_view x) const { return s_.find(x) != std::string::npos; }
  bool ada(Daftar xs) const {
    return std::any_of(xs.begin(), xs.end(), [&](std::string_view x) { return ada(x); });
  }
  // Matches whole words, for short ones that ada() would find by chance: "cat" is not found in
  // "catatan".
  bool kata(std::string_view x) const { return std::binary_search(kata_.begin(), kata_.end(), x); }
  bool kata(Daftar xs) const {
    return std::any_of(xs.begin(), xs.end(), [&](std::string_view x) { return kata(x); });
  }
  const std::string& isi() const { return s_; }

 private:
  std::string s_;
  std::vector<std::string_view> kata_;  // sorted, duplicates kept (they change no answer)
};

using Hasil_ = std::optional<std::string>;

std::optional<std::string> elemen_struktur(const Teks& t, bool atas) {
  if (t.kata({"sloof", "sloop"})) return "sloof";
  // Must come before the plain "balok" test, because "balok ring" also holds that word.
  if (t.ada({"ring balk", "ringbalk", "ring balok", "balok ring"})) return "ring";
  // Ahead of the column test, so a footing described together with its column counts as a footing.
  if (t.kata("telapak") || t.ada({"footplat", "foot plat"}) || t.kata("poer") || t.ada("pile cap")) return "telapak";
  if (t.kata("tangga")) return "tangga";
  if (t.kata("kolom")) return atas ? "kolom2" : "kolom";
  if (t.kata({"plat", "pelat"})) return "plat";
  if (t.kata("balok")) return "balok";
  return std::nullopt;
}

// Reinforcement and formwork are tested before concrete, since their descriptions often name it as
// well: "bekisting kolom beton" gives "bek".
std::optional<std::string> bahan_struktur(const Teks& t) {
  if (t.kata({"pembesian", "tulangan"}) || t.ada("besi beton")) return "besi";
  if (t.kata("bekisting")) return "bek";
  if (t.kata({"beton", "cor", "pengecoran"})) return "beton";
  return std::nullopt;
}

}  // namespace

// Reads the digits at the start after trimming: "2 dan 3" gives 2. No digit there, or a number
// beyond 32 bits, gives none.
std::optional<uint32_t> angka_awal(std::string_view teks) {
  std::string t = potong_spasi(teks);
  size_t n = 0;
  while (n < t.size() && t[n] >= '0' && t[n] <= '9') ++n;
  if (n == 0) return std::nullopt;
  uint32_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + n, v);
  if (r.ec != std::errc() || r.ptr != t.data() + n) return std::nullopt;
  return v;
}

// Returns the highest floor named: "lantai 1 dan lantai 3" gives 3. The text must already be
// lower-case, and the number has to follow the word directly, so "lantai dasar" adds nothing.
std::optional<uint32_t> nomor_lantai(std::string_view teks) {
  constexpr std::string_view KATA = "lantai";
  std::optional<uint32_t> terbesar;
  size_t p = teks.find(KATA);
  while (p != std::string_view::npos) {
    const size_t awal = p + KATA.size();
    const size_t akhir = teks.find(KATA, awal);
    // Each slice stops at the next "lantai", and angka_awal reads just its beginning.
    auto n = angka_awal(teks.substr(awal, akhir == std::string_view::npos ? std::string_view::npos : akhir - awal));
    if (n && (!terbesar || *n > *terbesar)) terbesar = n;
    p = akhir;
  }
  return terbesar;
}

// A floor in the description outranks the one in the section name, which is lower-cased here for
// nomor_lantai.
std::optional<uint32_t> lantai_pekerjaan(std::optional<uint32_t> dari_uraian, std::string_view nama_bagian) {
  if (dari_uraian) return dari_uraian;
  return nomor_lantai(huruf_kecil(nama_bagian));
}

namespace {

Hasil_ cari_kategori_ck(std::string_view uraian, std::string_view nama_bagian) {
  const Teks t(uraian);
  if (t.ada("bongkar")) return std::nullopt;
  // Repair work gets no category unless it is about plaster.
  if (t.ada("perbaikan") && !t.ada("plester")) return std::nullopt;
  // Painting is settled before the surfaces are tested, otherwise "pengecatan plafon" would count
  // as ceiling work. Paint on another surface ends without a category instead of falling through.
  if (t.ada("pengecatan") || t.kata("cat")) {
    if (t.ada({"plafon", "plafond"})) return "cat_plafon";
    if (t.ada({"tembok", "dinding"})) return "cat_tembok";
    return std::nullopt;
  }
  // Ahead of plaster, so "plesteran dan acian" becomes "acian".
  if (t.kata("acian")) return "acian";
  if (t.ada("plester")) return "plester";
  if (t.ada({"keramik", "granit", "homogeneous"})) return t.ada("dinding") ? "keramik_dinding" : "keramik_lantai";
  if (t.ada({"plafon", "plafond"})) return t.kata("rangka") ? "plafon_rangka" : "plafon";
  if (t.ada({"rangka atap", "kuda-kuda", "kuda kuda"}) || t.kata({"gording", "usuk", "reng"})) return "atap_rangka";
  if (t.ada({"lisplank", "lisplang"}) || t.kata("talang")) return "atap_lain";
  // "seng" alone means roofing, except beside "pagar".
  if (t.ada("penutup atap") || t.kata({"genteng", "nok", "bubungan"}) || t.ada({"spandek", "spandex"}) ||
      (t.kata("seng") && !t.kata("pagar")))
    return "atap_penutup";
  // Has to precede the last rule, where "pasangan batu kosong" would match "pasangan batu" and
  // become a stone foundation.
  if (t.ada({"aanstamping", "anstamping", "batu kosong"})) return "aanstamping";
  // Compaction of a fill is tested before the fill itself, which the next rule would otherwise
  // claim.
  if (t.kata("pemadatan") && t.kata({"lantai", "urugan"})) return "padat";
  if (t.kata({"urugan", "urug"})) {
    if (t.kata("kembali")) return "urug_kembali";
    if (t.kata("pasir")) {
      if (t.kata("pondasi")) return "urug_pasir_pondasi";
      if (t.kata("lantai")) return "pasir_lantai";
      // Sand fill for neither foundation nor floor stays without a category.
      return std::nullopt;
    }
    if (t.kata("tanah") && t.kata({"lantai", "peninggian"})) return "urug_lantai";
    return std::nullopt;
  }
  if (t.kata("galian")) return "galian";
  // Tested before the structural elements, so a working floor of concrete is not taken for one.
  if (t.ada("lantai kerja")) return t.kata("pondasi") ? "lk_pondasi" : "lantai_kerja";
  if (t.kata("pasangan") && t.kata({"bata", "batako", "hebel", "dinding"})) return "bata";
  const auto lantai = lantai_pekerjaan(nomor_lantai(t.isi()), nama_bagian);
  // Floor 2 and above select the separate upper-floor names; with no floor known the ordinary ones
  // are used.
  const bool atas = lantai && *lantai >= 2;
  // Precedes the structural elements, as "kolom praktis" also holds the word "kolom". The
  // upper-floor name applies to that column alone, not to lintels or "balok praktis".
  if (t.ada("kolom praktis") || t.kata({"latei", "lintel"}) || t.ada("balok praktis"))
    return atas && t.ada("kolom praktis") ? "praktis2" : "praktis";
  // Joins element and material: "bekisting kolom lantai 2" gives "kolom2.bek". An element without
  // a known material ends with no category.
  if (auto elemen = elemen_struktur(t, atas)) {
    auto bahan = bahan_struktur(t);
    if (!bahan) return std::nullopt;
    return *elemen + "." + *bahan;
  }
  if ((t.kata("pondasi") && t.kata({"batu", "belah", "kali"})) || t.ada("pasangan batu")) return "pondasi_batu";
  return std::nullopt;
}

}  // namespace

// True when a letter follows the prefix directly: with "9.2.(1", "9.2.(1a)" passes while "9.2.(1)"
// and "9.2.(10)" do not.
bool awalan_huruf(std::string_view kode, std::string_view awalan) {
  if (kode.size() <= awalan.size() || kode.substr(0, awalan.size()) != awalan) return false;
  const char c = kode[awalan.size()];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The words of a description are matched again on every schedule pass, while
// descriptions seldom change: the answers are kept, bounded, per text pair.
Hasil_ kategori_ck(std::string_view uraian, std::string_view nama_bagian) {
  constexpr size_t BATAS_INGATAN = 20000;
  static std::mutex kunci;
  static std::unordered_map<std::string, Hasil_> ingatan;
  // The length in front keeps pairs apart that join to the same text: "ab" with "c" gives "2:abc",
  // "a" with "bc" gives "1:abc".
  std::string k = std::to_string(uraian.size());
  k += ':';
  k += uraian;
  k += nama_bagian;
  {
    std::lock_guard jaga(kunci);
    // An answer of no category is remembered too, so such descriptions are not matched again.
    if (auto it = ingatan.find(k); it != ingatan.end()) return it->second;
  }
  // Runs without the lock, so a slow match does not hold up other threads. Two threads may work
  // out the same pair; emplace keeps the first entry, and both answers are equal because they
  // depend on the two texts alone.
  Hasil_ r = cari_kategori_ck(uraian, nama_bagian);
  std::lock_guard jaga(kunci);
  // A full store is emptied at once instead of tracking which entries are old; the cost is
  // matching them again.
  if (ingatan.size() >= BATAS_INGATAN) ingatan.clear();
  ingatan.emplace(std::move(k), r);
  return r;
}

Hasil_ kategori_bm(std::string_view kode_asli) {
  const std::string kode = potong_spasi(kode_asli);
  struct Baris {
    Daftar awalan;
    std::string_view nama;
  };
  // Order matters: "3.1.(4)" reaches the general "3.1.(" after the numbered rows have failed, and
  // "7.1.(10)" must stand before "7.1.". The closing bracket in "3.1.(1)" keeps "3.1.(10)" out of
  // that row; entries without one also take variants with a letter.
  static const Baris TABEL[] = {
      {{"3.4."}, "bersih"},
      {{"3.1.(1)", "3.1.(2)", "3.1.(3)"}, "galian"},
      {{"3.1.(10", "3.1.(11)", "3.1.(12)"}, "galper"},
      {{"3.1.("}, "galstr"},
      {{"3.2.(4)"}, "timbkembali"},
      {{"3.2."}, "timbunan"},
      {{"3.3."}, "badan"},
      {{"5.1.(1"}, "lpa"},
      {{"5.1.(2"}, "lpb"},
      {{"5.1.(3"}, "bahu"},
      {{"5.3.(5)"}, "lean"},
      {{"5.3.("}, "rigid"},
      {{"4.12."}, "sambungan"},
      {{"6.1.(1)"}, "prime"},
      {{"6.1.(2"}, "tack"},
      {{"6.3.(6"}, "acbase"},
      {{"6.3.(5", "6.3.(3b)"}, "antara"},
      {{"6.3.(4", "6.3.(3a)", "6.3.(1", "6.3.(2"}, "aus"},
      {{"6.3.(7", "6.3.(8)"}, "aspal"},
      {{}, "marka"},  // by letter after the prefix, below
      {{"2.1."}, "galsal"},
      {{"2.2."}, "salpas"},
      {{"2.3."}, "gorong"},
      {{"2.4."}, "porous"},
      {{"7.1.(10)"}, "lk"},
      {{"7.6."}, "tiang"},
      {{"7.3."}, "tulangan"},
      {{"7.1."}, "beton"},
      {{"7.12."}, "landasan"},
      {{"7.2."}, "gelagar"},
  };
  for (const Baris& b : TABEL) {
    // The "marka" row has an empty prefix list, so it could not match through any_of and is
    // decided by awalan_huruf.
    bool cocok = b.nama == "marka" ? awalan_huruf(kode, "9.2.(1") || awalan_huruf(kode, "9.2.(2")
                                   : std::any_of(b.awalan.begin(), b.awalan.end(),
                                                 [&](std::string_view a) { return kode.starts_with(a); });
    if (cocok) return "bm." + std::string(b.nama);
  }
  return std::nullopt;
}

// The words come from the library's description of the code, not from the project's own text.
// Without the library or the code there is no category.
Hasil_ kategori_sda(std::string_view kode) {
  const Pustaka* p = pustaka_sektor("sda");
  if (!p) return std::nullopt;
  const AhspPustaka* a = cari_ahsp_pustaka(*p, kode);
  if (!a) return std::nullopt;
  const std::string s = huruf_kecil(a->uraian);
  auto ada = [&](std::string_view x) { return s.find(x) != std::string::npos; };
  auto salah_satu = [&](Daftar xs) { return std::any_of(xs.begin(), xs.end(), ada); };
  const char* nama = nullptr;
  // Demolition is left out, except for the removal of formwork, which gets its own name below.
  if (ada("bongkar") && !ada("bekisting")) return std::nullopt;
  if (ada("perbaikan")) return std::nullopt;
  // The chain runs from narrow to broad. "timbunan kembali" is caught before "timbunan", and fill
  // "tanpa pemadatan" before the "pemadatan" test that would call it compaction. Likewise a
  // concrete with "fc' 10" becomes "lk" before the general concrete test sees it.
  if (ada("bongkar") && ada("bekisting"))
    nama = "bongkar_bek";
  else if (salah_satu({"pembersihan", "striping", "kupas top soil", "tebas", "tunggul", "menebang"}))
    nama = "bersih";
  else if (salah_satu({"kistdam", "sand bag"}) || (ada("karung") && ada("pasir") && !ada("geotekstil")))
    nama = "kistdam";
  else if (ada("pompa") && salah_satu({"pengoperasian", "per-jam", "per jam"}))
    nama = "pompa";
  else if (salah_satu({"urukan kembali", "timbunan kembali"}))
    nama = "urug_kembali";
  else if (ada("memecah") && ada("boulder"))
    nama = "galian";
  else if (salah_satu({"timbunan", "urukan"}) && ada("tanpa pemadatan"))
    nama = "timbunan";
  else if ((ada("angkut") && !ada("menggali") && !ada("gali ")) || salah_satu({"pembuangan", "membuang"}))
    nama = "angkut";
  else if (salah_satu({"galian", "penggalian", "menggali", "mengeruk"}))
    nama = "galian";
  else if (salah_satu({"pemadatan", "penghamparan"}))
    nama = "padat";
  else if (salah_satu({"timbunan", "urukan"}))
    nama = "timbunan";
  else if (salah_satu({"lantai kerja", "mutu rendah fc' 10", "fc' 10"}))
    nama = "lk";
  else if (salah_satu({"perancah", "bekisting"}))
    nama = "bekisting";
  else if (ada("penulangan") || (ada("tulangan") && !ada("beton bertulang")))
    nama = "besi";
  else if (salah_satu({"plesteran", "siaran", "acian"}))
    nama = "plester";
  else if (salah_satu({"pasangan batu", "pas. batu", "bronjong", "pas. bata"}))
    nama = "pasangan";
  else if (ada("beton") && salah_satu({"fc", "mutu", "kedap", "pengecoran", "dicorkan"}))
    nama = "beton";
  else if (ada("pintu"))
    nama = "pintu";
  if (!nama) return std::nullopt;
  return "sda." + std::string(nama);
}

}  // namespace inti
