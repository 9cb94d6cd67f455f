/*
 * Turns the built-in JSON documents into the work libraries, reference prices, location indexes
 * and project templates that the program reads. Parsing functions take a document's text and build
 * plain structures from it; loading functions fetch the text through `dokumen_bawaan` and pass it
 * on. Text that is present but malformed in a required place throws `DataRusak`, while an absent
 * document gives null, none or an empty result. Finished results are held in function-local
 * statics, so the pointers and references handed out stay valid while the program runs. Within a
 * library, components refer to resources by position in `sd`, so that list must not be reordered
 * after the build.
 */
#include "pustaka/pustaka.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "dasar/data_bawaan.h"
#include "dasar/lib.h"
#include "dasar/normal.h"

namespace inti {

namespace {

// Corrections name their component by coefficient to this tolerance.
constexpr double TOLERANSI_KOEF = 0.00001;

// Being `[[noreturn]]`, it lets callers use a value straight after their check, with no return
// path for the failed case.
[[noreturn]] void rusak(const std::string& pesan) { throw DataRusak(pesan); }

// Syntax errors leave here as `DataRusak`, with `awalan` naming the document, so callers need not
// know the JSON library's own exceptions.
json urai_json(std::string_view teks, std::string_view awalan) {
  try {
    return json::parse(teks);
  } catch (const json::exception& e) {
    rusak(std::string(awalan) + ": " + e.what());
  }
}

// Reads a positional row without throwing: a row that is no array, or is too short, yields a
// shared null. Callers can thus treat a missing trailing element and an explicit null alike. The
// reference otherwise points into `baris`, which must outlive it.
const json& elemen(const json& baris, std::size_t i) {
  static const json kosong;
  if (!baris.is_array() || i >= baris.size()) return kosong;
  return baris[i];
}

// The counterpart of `elemen` for named members, with the same shared null and the same lifetime
// rule.
const json& anggota(const json& objek, std::string_view kunci) {
  static const json kosong;
  if (!objek.is_object()) return kosong;
  auto it = objek.find(kunci);
  return it == objek.end() ? kosong : *it;
}

std::string teks_atau_kosong(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

std::optional<std::string> teks_opsional(const json& v) {
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

std::optional<double> angka_opsional(const json& v) {
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

// A whole number can be stored signed or unsigned, so both are tested. 3 passes; -1, 3.0 and "3"
// do not. After this check, reading the value as `uint64_t` cannot wrap.
bool bulat_tak_negatif(const json& v) {
  return v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0);
}

std::optional<int64_t> bulat_64(const json& v) {
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    // A value above the signed maximum would turn negative in the cast, so it counts as absent.
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

// A missing key and a value of another type fail alike, since `anggota` gives null for the first.
// The result refers into `objek`, so callers keep the parsed document in a named variable while
// they loop over it.
const json& larik_wajib(const json& objek, std::string_view kunci, std::string_view awalan) {
  const json& v = anggota(objek, kunci);
  if (!v.is_array()) rusak(std::string(awalan) + ": \"" + std::string(kunci) + "\" bukan larik");
  return v;
}

}  // namespace

// ---------------------------------------------------------------- libraries

std::string jenis_dari_kode(std::string_view kode) {
  // Only the prefix with its point decides: "L.01" gives "A", "E.01" gives "C", and everything
  // else, an empty code included, gives "B".
  if (kode.starts_with("L.")) return "A";
  if (kode.starts_with("E.")) return "C";
  return "B";
}

// Lists are read in dependency order: `sd` and `divisi` first, because each analysis points into
// both by position. The lookup structures come last, once `p.ahsp` has its final positions.
Pustaka urai_pustaka(std::string_view dokumen_teks, const std::vector<std::string>& dikecualikan) {
  constexpr std::string_view RUSAK = "pustaka rusak";
  const json d = urai_json(dokumen_teks, RUSAK);
  Pustaka p;

  for (const json& baris : larik_wajib(d, "sd", RUSAK)) {
    SumberDaya s{teks_atau_kosong(elemen(baris, 0)), teks_atau_kosong(elemen(baris, 1)),
                 teks_atau_kosong(elemen(baris, 2)), ""};
    const json& jenis = elemen(baris, 3);
    // Any other value in the fourth element, or none, falls back to the type the code's prefix
    // implies.
    bool jenis_sah = jenis.is_string() && (jenis == "A" || jenis == "B" || jenis == "C");
    s.jenis = jenis_sah ? jenis.get<std::string>() : jenis_dari_kode(s.kode);
    p.sd.push_back(std::move(s));
  }

  std::vector<std::string> divisi;
  for (const json& t : larik_wajib(d, "divisi", RUSAK)) divisi.push_back(teks_atau_kosong(t));

  for (const json& baris : larik_wajib(d, "ahsp", RUSAK)) {
    AhspPustaka a{teks_atau_kosong(elemen(baris, 0)), teks_atau_kosong(elemen(baris, 1)),
                  teks_atau_kosong(elemen(baris, 2)), "", {}, teks_atau_kosong(elemen(baris, 4))};
    const json& posisi_divisi = elemen(baris, 3);
    // An unusable division position leaves the name empty rather than stopping the build, unlike a
    // component's position below. With 3 divisions, positions 0 to 2 are accepted and 3 is not.
    if (bulat_tak_negatif(posisi_divisi) && posisi_divisi.get<uint64_t>() < divisi.size())
      a.divisi = divisi[posisi_divisi.get<std::size_t>()];
    const json& komponen = elemen(baris, 5);
    if (!komponen.is_array()) rusak(std::string(RUSAK) + ": komponen AHSP " + a.kode + " bukan larik");
    for (const json& k : komponen) {
      const json& posisi = elemen(k, 0);
      if (!bulat_tak_negatif(posisi)) rusak(std::string(RUSAK) + ": posisi sumber daya AHSP " + a.kode + " tidak sah");
      // Readers index `sd` with this position; a position outside it stops the
      // build here instead of reading past the list later.
      if (posisi.get<uint64_t>() >= p.sd.size())
        rusak(std::string(RUSAK) + ": posisi sumber daya AHSP " + a.kode + " di luar daftar sd");
      // A coefficient that is missing or not a number becomes 0, so the component stays in the
      // analysis but adds no quantity.
      a.komponen.push_back(KomponenAhsp{posisi.get<std::size_t>(), angka_opsional(elemen(k, 1)).value_or(0.0),
                                        teks_opsional(elemen(k, 2))});
    }
    // Exclusion comes after the components are checked, so a malformed analysis stops the build
    // even when it is on the excluded list. Resources used only by excluded analyses remain in
    // `p.sd`, which keeps the other positions valid.
    if (std::find(dikecualikan.begin(), dikecualikan.end(), a.kode) != dikecualikan.end()) continue;
    p.ahsp.push_back(std::move(a));
  }

  p.indeks.reserve(p.ahsp.size());
  p.teks_cari.reserve(p.ahsp.size());
  // `teks_cari[i]` must describe `ahsp[i]`; searches turn a text's position directly into an
  // analysis. If a code occurs twice, both analyses stay in the list but `indeks` leads to the
  // later one.
  for (std::size_t i = 0; i < p.ahsp.size(); ++i) {
    p.indeks[p.ahsp[i].kode] = i;
    p.teks_cari.push_back(normalkan_uraian(p.ahsp[i].uraian));
  }

  p.sektor = teks_atau_kosong(anggota(d, "sektor"));
  p.nama = teks_atau_kosong(anggota(d, "nama"));
  p.versi = teks_atau_kosong(anggota(d, "versi"));
  return p;
}

namespace {

// Gives the first resource with this code by a linear scan, which suffices for the few lookups
// made while a library is being built.
std::optional<std::size_t> posisi_sd(const Pustaka& p, std::string_view kode) {
  for (std::size_t i = 0; i < p.sd.size(); ++i)
    if (p.sd[i].kode == kode) return i;
  return std::nullopt;
}

// Replaces only the resource's name; its code and position stay, so components are unaffected. A
// code the library lacks is an error, but a missing name table simply changes nothing.
void terapkan_nama_lampiran(Pustaka& p, const json& nama) {
  if (!nama.is_object()) return;
  for (const auto& [kode, isi] : nama.items()) {
    auto i = posisi_sd(p, kode);
    if (!i) rusak("nama " + kode + ": tidak ada di pustaka");
    if (!isi.is_string()) rusak("nama " + kode + ": bukan teks");
    p.sd[*i].nama = isi.get<std::string>();
  }
}

// Points one component of an analysis at another resource, keeping its coefficient. Entries apply
// in order, so a later one sees the result of those before it. An analysis already excluded is no
// longer in `indeks`, and a correction naming it stops the build.
void terapkan_koreksi_lampiran(Pustaka& p, const json& koreksi) {
  if (!koreksi.is_array()) return;
  for (const json& k : koreksi) {
    std::string ahsp = teks_atau_kosong(anggota(k, "ahsp"));
    std::string dari = teks_atau_kosong(anggota(k, "dari"));
    std::string ke = teks_atau_kosong(anggota(k, "ke"));
    std::optional<double> koef = angka_opsional(anggota(k, "koef"));

    auto posisi_ke = posisi_sd(p, ke);
    if (!posisi_ke) rusak("koreksi " + ahsp + ": " + ke + " tidak ada di pustaka");
    auto it = p.indeks.find(ahsp);
    if (it == p.indeks.end()) rusak("koreksi: AHSP " + ahsp + " tidak ada");

    KomponenAhsp* terpilih = nullptr;
    int jumlah = 0;
    for (auto& c : p.ahsp[it->second].komponen) {
      if (p.sd[c.sd].kode != dari) continue;
      // The coefficient tells apart components with the same resource. If two use it at 0.1 and
      // 0.2, `koef` 0.1 selects the first; 0.100004 would still match it, 0.10002 would not.
      // Without `koef` both match and the count check below refuses the entry.
      if (koef && !(std::fabs(c.koef - *koef) < TOLERANSI_KOEF)) continue;
      terpilih = &c;
      ++jumlah;
    }
    // Exactly one match is required: none means the correction does not fit the document, several
    // mean it is ambiguous. This check is also what guarantees `terpilih` is not null on the next
    // line.
    if (jumlah != 1) rusak("koreksi " + ahsp + " " + dari + ": komponen tidak tunggal");
    terpilih->sd = *posisi_ke;
  }
}

}  // namespace

// The excluded codes must be known before parsing, and names and corrections need the finished
// `sd` and `indeks`, hence this order. An error at any step discards the partly changed library,
// as it is local here.
Pustaka urai_pustaka_sda(std::string_view dokumen_teks, std::string_view tinjauan, const json& lampiran) {
  const json t = urai_json(tinjauan, "tinjauan SDA rusak");
  std::vector<std::string> keluar;
  for (const json& e : larik_wajib(t, "dikeluarkan", "tinjauan SDA rusak"))
    keluar.push_back(teks_atau_kosong(anggota(e, "kode")));

  Pustaka p = urai_pustaka(dokumen_teks, keluar);
  terapkan_nama_lampiran(p, anggota(lampiran, "nama"));
  terapkan_koreksi_lampiran(p, anggota(lampiran, "koreksi"));
  return p;
}

// None means the document is absent; a malformed one throws instead. This parses anew on each
// call, so ordinary readers go through `pustaka_sektor`, which keeps the result.
std::optional<Pustaka> muat_pustaka_bm() {
  auto d = dokumen_bawaan(berkas_data::PUSTAKA_BM);
  if (!d) return std::nullopt;
  return urai_pustaka(*d, {});
}

std::optional<Pustaka> muat_pustaka_ck() {
  auto d = dokumen_bawaan(berkas_data::PUSTAKA_CK);
  if (!d) return std::nullopt;
  return urai_pustaka(*d, {});
}

std::optional<Pustaka> muat_pustaka_sda() {
  // The library is only what its three documents make together; without any
  // one of them the field has no library rather than a different one.
  auto d = dokumen_bawaan(berkas_data::PUSTAKA_SDA);
  auto t = dokumen_bawaan(berkas_data::TINJAUAN_SDA);
  const json* lampiran = muat_lampiran_iv();
  if (!d || !t || !lampiran) return std::nullopt;
  return urai_pustaka_sda(*d, *t, *lampiran);
}

// Null covers both an unknown field and a field whose documents are absent. Absence is remembered
// too: once a build has ended with none, later calls do not look again.
const Pustaka* pustaka_sektor(std::string_view sektor) {
  // Function-local statics build each library once, also under concurrent
  // first calls; a build that throws is retried by the next caller.
  if (sektor == "ck") {
    static const std::optional<Pustaka> p = muat_pustaka_ck();
    return p ? &*p : nullptr;
  }
  if (sektor == "bm") {
    static const std::optional<Pustaka> p = muat_pustaka_bm();
    return p ? &*p : nullptr;
  }
  if (sektor == "sda") {
    static const std::optional<Pustaka> p = muat_pustaka_sda();
    return p ? &*p : nullptr;
  }
  return nullptr;
}

// The pointer leads into `pustaka.ahsp` and is valid only as long as that library lives and its
// list is not changed.
const AhspPustaka* cari_ahsp_pustaka(const Pustaka& pustaka, std::string_view kode) {
  auto it = pustaka.indeks.find(std::string(kode));
  if (it == pustaka.indeks.end()) return nullptr;
  return &pustaka.ahsp[it->second];
}

// Asking for the version builds the whole library if it is the field's first use, and can
// therefore throw as `pustaka_sektor` does.
std::optional<std::string> versi_pustaka_sektor(std::string_view sektor) {
  const Pustaka* p = pustaka_sektor(sektor);
  if (!p) return std::nullopt;
  return p->versi;
}

// ---------------------------------------------------------------- reference prices

namespace {

BarisAcuan baris_acuan_dasar(const json& baris, std::string_view awalan) {
  BarisAcuan b;
  b.nama = teks_atau_kosong(elemen(baris, 0));
  b.satuan = teks_atau_kosong(elemen(baris, 1));
  // The unit's comparison key is computed once here, so that matching need not normalise the
  // reference unit again.
  b.kunci = kunci_satuan(b.satuan);
  const json& harga = elemen(baris, 2);
  if (!harga.is_number()) rusak(std::string(awalan) + ": harga " + b.nama + " bukan angka");
  b.harga = harga.get<double>();
  return b;
}

// {"dari": "Tukang", "kali": 1.25, "sumber": "..."} of a wage set by rule; a
// row without one is priced by itself.
void baca_aturan_upah(const json& aturan, BarisAcuan& b, std::string_view awalan) {
  if (aturan.is_null()) return;
  // `value` returns a copy, and binding it to a const reference keeps that copy alive to the end
  // of the function. A rule that is not an object gives two nulls, which the next check refuses.
  const json& dari = aturan.is_object() ? aturan.value("dari", json()) : json();
  const json& kali = aturan.is_object() ? aturan.value("kali", json()) : json();
  // Written as "not greater than 0" so that a zero or negative factor is refused along with a
  // missing one; a wage rule is taken whole or not at all.
  if (!dari.is_string() || !kali.is_number() || !(kali.get<double>() > 0))
    rusak(std::string(awalan) + ": aturan upah " + b.nama + " tidak lengkap");
  b.aturan_dari = dari.get<std::string>();
  b.aturan_kali = kali.get<double>();
  b.aturan_sumber = teks_atau_kosong(aturan.value("sumber", json()));
}

Pola kompilasi_acuan(const std::string& pola, std::string_view awalan) {
  auto h = Pola::kompilasi(pola);
  if (!h) rusak(std::string(awalan) + ": " + h.pesan());
  return std::move(*h);
}

}  // namespace

// Keeps provinces and places in document order, which matters to lookups that take the first
// match.
std::vector<ProvinsiIkk> urai_tabel_ikk(const json& tabel) {
  constexpr std::string_view RUSAK = "tabel IKK rusak";
  if (!tabel.is_array()) rusak(std::string(RUSAK) + ": bukan larik");
  std::vector<ProvinsiIkk> hasil;
  for (const json& prov : tabel) {
    ProvinsiIkk p{teks_atau_kosong(elemen(prov, 0)), {}};
    const json& daftar = elemen(prov, 1);
    if (!daftar.is_array()) rusak(std::string(RUSAK) + ": daftar " + p.provinsi + " bukan larik");
    for (const json& pasangan : daftar) {
      LokasiIkk l{teks_atau_kosong(elemen(pasangan, 0)), 0};
      // A pair without a second element also reads as null, and so counts as a place without an
      // index. The NaN stored for it equals nothing, not even itself, so readers must test for it
      // with `isnan` rather than compare.
      const json& ikk = elemen(pasangan, 1);
      // null: a listed place whose index is not published; it has no index.
      if (ikk.is_null()) l.ikk = std::numeric_limits<double>::quiet_NaN();
      else if (!ikk.is_number()) rusak(std::string(RUSAK) + ": IKK " + l.nama + " bukan angka");
      else l.ikk = ikk.get<double>();
      p.lokasi.push_back(std::move(l));
    }
    hasil.push_back(std::move(p));
  }
  return hasil;
}

// Tolerant, unlike the price parsers: a missing list gives an empty map and an incomplete entry is
// skipped, because these reasons only explain a missing price and never enter a calculation.
AlasanTidakDiisi tidak_diisi_dari(const json& d) {
  AlasanTidakDiisi peta;
  if (!d.is_object()) return peta;
  auto daftar = d.find("tidak_diisi");
  if (daftar == d.end() || !daftar->is_array()) return peta;
  for (const json& e : *daftar) {
    if (!e.is_object()) continue;
    auto kode = e.find("kode");
    auto alasan = e.find("alasan");
    if (kode == e.end() || alasan == e.end() || !kode->is_string() || !alasan->is_string()) continue;
    peta.emplace(kode->get<std::string>(), alasan->get<std::string>());
  }
  return peta;
}

AcuanHarga urai_acuan_ck(std::string_view dokumen_teks) {
  constexpr std::string_view RUSAK = "acuan harga rusak";
  const json d = urai_json(dokumen_teks, RUSAK);
  AcuanHarga a;
  for (const json& baris : larik_wajib(d, "acuan", RUSAK)) {
    BarisAcuan b = baris_acuan_dasar(baris, RUSAK);
    const json& pola = elemen(baris, 3);
    if (!pola.is_string()) rusak(std::string(RUSAK) + ": pola " + b.nama + " bukan teks");
    std::string teks = pola.get<std::string>();
    // Escaped slashes become plain ones before compiling: `a\/b` turns into `a/b`. Each
    // replacement shortens the text by one character, so the loop ends.
    for (std::size_t p; (p = teks.find("\\/")) != std::string::npos;) teks.replace(p, 2, "/");
    b.pola = kompilasi_acuan(teks, "pola acuan");
    baca_aturan_upah(elemen(baris, 5), b, RUSAK);
    a.acuan.push_back(std::move(b));
  }
  a.ikk = urai_tabel_ikk(larik_wajib(d, "ikk", RUSAK));
  a.tidak_diisi = tidak_diisi_dari(d);
  return a;
}

// Here a row may carry a pattern, a list of codes, or both, and neither is required. No index
// table or wage rule is read, so `ikk` stays empty in the result.
AcuanHarga urai_acuan_bm(std::string_view dokumen_teks) {
  constexpr std::string_view RUSAK = "acuan harga BM rusak";
  const json d = urai_json(dokumen_teks, RUSAK);
  AcuanHarga a;
  for (const json& baris : larik_wajib(d, "acuan", RUSAK)) {
    BarisAcuan b = baris_acuan_dasar(baris, RUSAK);
    const json& pola = elemen(baris, 3);
    if (pola.is_string()) b.pola = kompilasi_acuan(pola.get<std::string>(), "pola acuan BM");
    const json& kode = elemen(baris, 4);
    if (kode.is_array())
      for (const json& k : kode) b.kode.push_back(teks_atau_kosong(k));
    a.acuan.push_back(std::move(b));
  }
  a.tidak_diisi = tidak_diisi_dari(d);
  return a;
}

// An absent document gives a reference set without rows, so callers get a usable object and simply
// find no match. A malformed one throws, and the next call tries again because the static was not
// initialised.
const AcuanHarga& muat_acuan_ck() {
  static const AcuanHarga a = [] {
    auto d = dokumen_bawaan(berkas_data::ACUAN_CK);
    return d ? urai_acuan_ck(*d) : AcuanHarga{};
  }();
  return a;
}

const AcuanHarga& muat_acuan_bm() {
  static const AcuanHarga a = [] {
    auto d = dokumen_bawaan(berkas_data::ACUAN_BM);
    return d ? urai_acuan_bm(*d) : AcuanHarga{};
  }();
  return a;
}

// ---------------------------------------------------------------- water resources

namespace {
constexpr std::string_view RUSAK_A4 = "harga A.4 rusak";

// Prices are keyed by the document's own member names. Every entry needs a numeric price, or the
// whole document is refused; the remaining details are optional, and a page number that is not
// whole is left out.
HargaA4 harga_a4_dari(const json& d) {
  constexpr std::string_view RUSAK = RUSAK_A4;
  const json& harga = anggota(d, "harga");
  if (!harga.is_object()) rusak(std::string(RUSAK) + ": \"harga\" bukan objek");
  HargaA4 peta;
  peta.reserve(harga.size());
  for (const auto& [kode, isi] : harga.items()) {
    const json& h = anggota(isi, "harga");
    if (!h.is_number()) rusak(std::string(RUSAK) + ": harga " + kode + " bukan angka");
    EntriA4 e;
    e.harga = h.get<double>();
    e.kode_a4 = teks_atau_kosong(anggota(isi, "kode_a4"));
    e.asal = teks_opsional(anggota(isi, "asal")).value_or("A.4");
    e.hal = bulat_64(anggota(isi, "hal"));
    e.konversi = teks_opsional(anggota(isi, "konversi"));
    peta[kode] = std::move(e);
  }
  return peta;
}
}  // namespace

HargaA4 urai_harga_a4(std::string_view dokumen_teks) { return harga_a4_dari(urai_json(dokumen_teks, RUSAK_A4)); }

namespace {
// The A.4 document is parsed once for its prices and its list of the unpriced.
struct DokumenA4 {
  HargaA4 harga;
  AlasanTidakDiisi tidak_diisi;
};

// Whichever of the two getters below is called first pays for the parse. They also share its
// failure: if one price is malformed, the list of reasons is not available either.
const DokumenA4& dokumen_a4() {
  static const DokumenA4 a4 = [] {
    auto d = dokumen_bawaan(berkas_data::HARGA_A4);
    if (!d) return DokumenA4{};
    const json isi = urai_json(*d, RUSAK_A4);
    return DokumenA4{harga_a4_dari(isi), tidak_diisi_dari(isi)};
  }();
  return a4;
}
}  // namespace

const HargaA4& muat_harga_a4_sda() { return dokumen_a4().harga; }

const AlasanTidakDiisi& muat_tidak_diisi_a4() { return dokumen_a4().tidak_diisi; }

// Checks syntax only. The shape of the names and corrections is checked where they are applied to
// the library.
json urai_lampiran_iv(std::string_view dokumen_teks) { return urai_json(dokumen_teks, "lampiran-iv.json rusak"); }

const json* muat_lampiran_iv() {
  // The return type is spelt out because the two returns differ in type, none and a document, and
  // a lambda cannot deduce one from both.
  static const std::optional<json> l = []() -> std::optional<json> {
    auto d = dokumen_bawaan(berkas_data::LAMPIRAN_IV);
    if (!d) return std::nullopt;
    return urai_lampiran_iv(*d);
  }();
  return l ? &*l : nullptr;
}

// ---------------------------------------------------------------- project templates

namespace {

constexpr std::string_view RUSAK_CONTOH = "contoh proyek rusak";

// The fixed order of the templates; keys not listed rank after them.
constexpr std::string_view URUTAN_CONTOH[] = {"r1",          "r2",          "gk2",          "rkb",
                                              "rhb",         "mck",         "pgr",          "sda-saluran",
                                              "sda-bendung", "sda-revetmen", "sda-sumur"};
// Must stay above the last listed position, now 10, or unlisted templates would mix with the
// listed ones.
constexpr int PERINGKAT_LAIN = 99;

int peringkat_contoh(std::string_view kunci) {
  for (std::size_t i = 0; i < std::size(URUTAN_CONTOH); ++i)
    if (URUTAN_CONTOH[i] == kunci) return static_cast<int>(i);
  return PERINGKAT_LAIN;
}

// The key's prefix decides the field: "sda-sumur" gives "sda", "r1" gives "ck". A key with any
// other beginning also falls to "ck".
std::string sektor_contoh(std::string_view kunci) {
  if (kunci.starts_with("bm")) return "bm";
  if (kunci.starts_with("sda")) return "sda";
  return "ck";
}

// Accepts two forms of an item: an object with named members, or a short array of code, volume and
// description. The short form leaves the other optional fields unset. A missing volume is 0 in
// both.
ItemContoh urai_item_contoh(const json& item, const std::string& kunci) {
  ItemContoh i;
  if (item.is_object()) {
    i.kode = teks_atau_kosong(anggota(item, "k"));
    i.volume = angka_opsional(anggota(item, "v")).value_or(0.0);
    i.uraian = teks_opsional(anggota(item, "u"));
    i.satuan = teks_opsional(anggota(item, "s"));
    i.jenis = teks_opsional(anggota(item, "j"));
    i.cat = teks_opsional(anggota(item, "cat"));
    i.harga = angka_opsional(anggota(item, "h"));
    i.regu = angka_opsional(anggota(item, "regu"));
    const json& a5 = anggota(item, "a5");
    if (a5.is_array()) {
      // The size is checked first because `a5[0]` and `a5[1]` below do no bounds check on a const
      // array. Elements after the second are ignored.
      if (a5.size() < 2) rusak(std::string(RUSAK_CONTOH) + ": a5 " + kunci + " kurang dari dua unsur");
      i.a5 = std::make_pair(teks_atau_kosong(a5[0]), angka_opsional(a5[1]).value_or(0.0));
    }
  } else {
    i.kode = teks_atau_kosong(elemen(item, 0));
    i.volume = angka_opsional(elemen(item, 1)).value_or(0.0);
    i.uraian = teks_opsional(elemen(item, 2));
  }
  return i;
}

}  // namespace

// Only "bag" and the item list in each of its parts are required; other missing values become
// empty text or stay unset. The template's key is put into the error text, since many templates
// share one document.
ContohProyek urai_contoh_proyek(const std::string& kunci, const json& contoh) {
  ContohProyek c;
  c.kunci = kunci;
  c.sektor = sektor_contoh(kunci);
  c.n = teks_atau_kosong(anggota(contoh, "n"));
  c.ket = teks_atau_kosong(anggota(contoh, "ket"));
  c.kt = angka_opsional(anggota(contoh, "kt"));
  c.oh = angka_opsional(anggota(contoh, "oh"));
  c.maks_regu = angka_opsional(anggota(contoh, "maks_regu"));
  c.total_a5 = angka_opsional(anggota(contoh, "total_a5"));
  c.hal = bulat_64(anggota(contoh, "hal"));
  for (const json& bagian : larik_wajib(contoh, "bag", std::string(RUSAK_CONTOH) + " " + kunci)) {
    BagianContoh b{teks_atau_kosong(elemen(bagian, 0)), {}};
    const json& item = elemen(bagian, 1);
    if (!item.is_array()) rusak(std::string(RUSAK_CONTOH) + ": pekerjaan " + kunci + " bukan larik");
    for (const json& i : item) b.item.push_back(urai_item_contoh(i, kunci));
    c.bag.push_back(std::move(b));
  }
  return c;
}

// Later documents win when a key occurs twice: `sda` replaces `bm`, which replaces `ck`. An absent
// document contributes nothing, so with none at all the list is empty.
std::vector<ContohProyek> susun_contoh_proyek(std::optional<std::string_view> ck, std::optional<std::string_view> bm,
                                              std::optional<std::string_view> sda) {
  json gabung = ck ? urai_json(*ck, RUSAK_CONTOH) : json::object();
  for (const auto& teks : {bm, sda}) {
    if (!teks) continue;
    json d = urai_json(*teks, RUSAK_CONTOH);
    if (!d.is_object()) rusak(std::string(RUSAK_CONTOH) + ": dokumen bukan objek");
    // Checked before the assignment below, where a null would silently become an object and an
    // array would raise the JSON library's own error instead of `DataRusak`.
    if (!gabung.is_object()) rusak(std::string(RUSAK_CONTOH) + ": dokumen bukan objek");
    for (auto& [k, v] : d.items()) gabung[k] = std::move(v);
  }
  // Still needed after the loop: when `ck` is the only document given, no check inside it has run.
  if (!gabung.is_object()) rusak(std::string(RUSAK_CONTOH) + ": dokumen bukan objek");

  // The merged object lists its keys in ascending byte order; the stable sort
  // keeps that order among templates of equal rank.
  std::vector<ContohProyek> daftar;
  for (const auto& [k, v] : gabung.items()) daftar.push_back(urai_contoh_proyek(k, v));
  // For example "mck" has rank 5 and comes before "sda-saluran" at 7, while keys beginning with
  // "bm" share the last rank and follow in byte order.
  std::stable_sort(daftar.begin(), daftar.end(), [](const ContohProyek& a, const ContohProyek& b) {
    return peringkat_contoh(a.kunci) < peringkat_contoh(b.kunci);
  });
  return daftar;
}

// Merged and sorted once on first use; an error in any of the three documents withholds the whole
// list, not just that field's templates.
const std::vector<ContohProyek>& muat_contoh_proyek() {
  static const std::vector<ContohProyek> d = susun_contoh_proyek(
      dokumen_bawaan(berkas_data::CONTOH_CK), dokumen_bawaan(berkas_data::CONTOH_BM), dokumen_bawaan(berkas_data::CONTOH_SDA));
  return d;
}

}  // namespace inti
