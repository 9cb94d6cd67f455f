#include "dasar/lib.h"

#include "dasar/angka_argumen.h"
#include "dasar/masukan.h"

#include <sys/random.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace inti {

Galat gagal(std::string pesan) { return Galat{std::move(pesan)}; }

Galat galat_db(const GalatDb& g) { return Galat{"Galat database: " + g.pesan}; }

const json& ambil_nilai(const json& args, std::string_view kunci) {
  static const json kosong;
  if (!args.is_object()) return kosong;
  auto it = args.find(kunci);
  if (it == args.end()) return kosong;
  return *it;
}


std::string ambil_teks_rapi(const json& args, std::string_view kunci) {
  auto t = ambil_teks(args, kunci);
  return t ? potong_spasi(*t) : std::string();
}

Hasil<std::string> wajib_teks(const json& args, std::string_view kunci, std::string_view label) {
  std::string hasil = ambil_teks_rapi(args, kunci);
  if (hasil.empty()) return gagal(std::string(label) + " wajib diisi.");
  return hasil;
}

std::optional<double> nilai_angka(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return baca_angka(v.get_ref<const std::string&>());
  return std::nullopt;
}

double angka_json(const json& v) { return nilai_angka(v).value_or(0); }

namespace {
thread_local PenjagaArgumen* penjaga_aktif = nullptr;

struct LabelArgumen {
  std::string_view kunci, label;
};
// Names the screens show for the arguments users type most.
constexpr LabelArgumen LABEL_ARGUMEN[] = {
    {"hs_manual", "Harga satuan"}, {"harga", "Harga"},       {"volume", "Volume"},  {"koef", "Koefisien"},
    {"minggu", "Minggu"},          {"hari", "Hari"},         {"durasi", "Durasi"},  {"mulai", "Mulai"},
    {"ikk", "IKK"},                {"oh", "Overhead"},       {"ppn", "PPN"},        {"rhs", "Pagu (RHS)"},
    {"tahun", "Tahun"},            {"regu", "Regu"},         {"faktor", "Faktor"},  {"jumlah", "Jumlah"},
    {"uraian", "Uraian"},          {"satuan", "Satuan"},     {"nama", "Nama"},      {"kode", "Kode"},
    {"catatan", "Catatan"},        {"pendahulu", "Pendahulu"}, {"jenis_biaya", "Jenis biaya"},
    {"bagian_id", "Bagian"},       {"item_id", "Pekerjaan"},
};

std::string label_argumen(std::string_view kunci) {
  for (const auto& l : LABEL_ARGUMEN)
    if (l.kunci == kunci) return std::string(l.label);
  return "Nilai \"" + std::string(kunci) + "\"";
}

// The JSON type of a value as the user would name it, and the value itself
// where it is short enough to show.
std::string jenis_nilai(const json& v) {
  if (v.is_number()) return "angka " + angka_koma(v.get<double>());
  if (v.is_string()) return "teks";
  if (v.is_boolean()) return v.get<bool>() ? "nilai benar" : "nilai salah";
  if (v.is_array()) return "daftar";
  return "objek";
}

// Records the first finding of the operation being run.
void laporkan(SalahArgumen jenis, std::string_view kunci, std::string teks) {
  if (penjaga_aktif && !penjaga_aktif->temuan)
    penjaga_aktif->temuan = TemuanArgumen{jenis, std::string(kunci), std::move(teks)};
}

// A value present under a key of the request's own arguments, of a type the
// accessor does not take.
void laporkan_jenis(const json& args, std::string_view kunci, const json& v, SalahArgumen jenis) {
  if (v.is_null() || !penjaga_aktif || penjaga_aktif->args != &args) return;
  laporkan(jenis, kunci, jenis_nilai(v));
}
}  // namespace

PenjagaArgumen::PenjagaArgumen(const json* a) : args(a), lama_(penjaga_aktif) { penjaga_aktif = this; }
PenjagaArgumen::~PenjagaArgumen() { penjaga_aktif = lama_; }

std::string PenjagaArgumen::pesan() const {
  if (!temuan) return {};
  const std::string label = label_argumen(temuan->kunci);
  switch (temuan->jenis) {
    case SalahArgumen::angka_tak_terbaca:
      return label + " bukan satu angka yang jelas: \"" + temuan->teks +
             "\". Tulis angka seperti 1.250,5 atau 0,025; kosongkan untuk menghapus nilai yang boleh kosong.";
    case SalahArgumen::bukan_teks:
      return label + " harus berupa teks, bukan " + temuan->teks + ". Tidak ada yang diubah.";
    case SalahArgumen::bukan_angka:
      return label + " harus berupa angka, bukan " + temuan->teks + ". Tidak ada yang diubah.";
  }
  return {};
}

std::optional<std::string> ambil_teks(const json& args, std::string_view kunci) {
  const json& v = ambil_nilai(args, kunci);
  if (!v.is_string()) {
    laporkan_jenis(args, kunci, v, SalahArgumen::bukan_teks);
    return std::nullopt;
  }
  return v.get<std::string>();
}

std::optional<double> ambil_angka(const json& args, std::string_view kunci) {
  const json& v = ambil_nilai(args, kunci);
  auto x = nilai_angka(v);
  if (x) return x;
  if (!v.is_string())
    laporkan_jenis(args, kunci, v, SalahArgumen::bukan_angka);
  else if (!bagian_tanpa_spasi(v.get_ref<const std::string&>()).empty())
    laporkan(SalahArgumen::angka_tak_terbaca, kunci, v.get<std::string>());
  return x;
}

std::optional<bool> ambil_bool(const json& args, std::string_view kunci) {
  const json& v = ambil_nilai(args, kunci);
  if (!v.is_boolean()) return std::nullopt;
  return v.get<bool>();
}

bool spasi_unicode(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

namespace {

// Decodes one UTF-8 code point; invalid bytes come back as themselves
// (value >= 0x110000 marks them) so nothing is lost when re-encoding.
struct KodeTitik {
  char32_t c;
  std::size_t panjang;
};

KodeTitik baca_titik(std::string_view s, std::size_t i) {
  UChar32 c;
  int32_t j = static_cast<int32_t>(i);
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), j, static_cast<int32_t>(s.size()), c);
  if (c < 0) return {0x110000u + static_cast<unsigned char>(s[i]), 1};
  return {static_cast<char32_t>(c), static_cast<std::size_t>(j) - i};
}

bool ascii_saja(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ubah_huruf(std::string_view s, bool besar) {
  // Plain ASCII maps letter by letter under the root locale: no trip through
  // UTF-16, which the schedule pays for every component and description.
  if (ascii_saja(s)) {
    std::string keluar(s);
    for (char& c : keluar)
      if (besar ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
    return keluar;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  if (besar)
    u.toUpper(icu::Locale::getRoot());
  else
    u.toLower(icu::Locale::getRoot());
  std::string keluar;
  u.toUTF8String(keluar);
  return keluar;
}

}  // namespace

std::string huruf_kecil(std::string_view s) { return ubah_huruf(s, false); }
std::string huruf_besar(std::string_view s) { return ubah_huruf(s, true); }

std::string potong_spasi(std::string_view s) { return std::string(bagian_tanpa_spasi(s)); }

std::string_view bagian_tanpa_spasi(std::string_view s) {
  // Most names begin and end with a visible ASCII character: nothing to decode.
  auto tampak_ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80 && !spasi_unicode(static_cast<unsigned char>(c)); };
  if (!s.empty() && tampak_ascii(s.front()) && tampak_ascii(s.back())) return s;
  std::size_t awal = 0;
  while (awal < s.size()) {
    auto k = baca_titik(s, awal);
    if (!spasi_unicode(k.c)) break;
    awal += k.panjang;
  }
  std::size_t akhir = awal;
  for (std::size_t i = awal; i < s.size();) {
    auto k = baca_titik(s, i);
    i += k.panjang;
    if (!spasi_unicode(k.c)) akhir = i;
  }
  return s.substr(awal, akhir - awal);
}

std::string kunci_satuan(std::string_view satuan) {
  std::string t = huruf_kecil(satuan);
  // Superscript digits become plain digits.
  for (auto [dari, ke] : {std::pair<std::string_view, char>{"\u00b3", '3'}, {"\u00b2", '2'}}) {
    for (std::size_t p; (p = t.find(dari)) != std::string::npos;) t.replace(p, dari.size(), 1, ke);
  }
  for (std::size_t p; (p = t.find("unit")) != std::string::npos;) t.erase(p, 4);
  std::string keluar;
  for (std::size_t i = 0; i < t.size();) {
    auto k = baca_titik(t, i);
    bool buang = spasi_unicode(k.c) || k.c == U'\'' || k.c == U'\u2019' || k.c == U'.' || k.c == U'/';
    if (!buang) keluar.append(t, i, k.panjang);
    i += k.panjang;
  }
  return keluar;
}

std::string waktu_sekarang() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  if (ms <= 0) return "0";
  return std::to_string(ms);
}

std::string uuid_baru() {
  std::array<unsigned char, 16> b{};
  std::size_t terisi = 0;
  while (terisi < b.size()) {
    ssize_t n = getrandom(b.data() + terisi, b.size() - terisi, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The random source failing is an internal fault, not a user error.
      throw std::runtime_error("getrandom gagal");
    }
    terisi += static_cast<std::size_t>(n);
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static constexpr char hex[] = "0123456789abcdef";
  std::string s;
  s.reserve(36);
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
    s.push_back(hex[b[i] >> 4]);
    s.push_back(hex[b[i] & 0x0f]);
  }
  return s;
}

std::optional<GalatDb> tandai_diubah(const Db& db, std::string_view proyek_id) {
  return jalankan_sql(db, "UPDATE proyek SET diubah = ?2 WHERE id = ?1", proyek_id, waktu_sekarang());
}

namespace {

// Marks a binary value as JSON text (the bytes of "JS").
constexpr std::uint64_t SUBTIPE_JSON_SIAP = 0x4A53;
// The levels json_ringkas looks into for such parts: the answer, its members
// and theirs.
constexpr int TINGKAT_JSON_SIAP = 2;

void tulis_json(std::string& keluar, const json& v) {
  nlohmann::detail::serializer<json> s(nlohmann::detail::output_adapter<char, std::string>(keluar), ' ',
                                       json::error_handler_t::replace);
  s.dump(v, false, false, 0);
}

bool ada_json_siap(const json& v, int tingkat) {
  if (adalah_json_siap(v)) return true;
  if (!v.is_object() || tingkat >= TINGKAT_JSON_SIAP) return false;
  for (const auto& [k, isi] : v.items())
    if (ada_json_siap(isi, tingkat + 1)) return true;
  return false;
}

// The same text as tulis_json; parts written ahead go in as they stand.
void tulis_json_siap(std::string& keluar, const json& v, int tingkat) {
  if (adalah_json_siap(v)) {
    const json::binary_t& b = v.get_binary();
    keluar.append(reinterpret_cast<const char*>(b.data()), b.size());
    return;
  }
  if (!v.is_object() || tingkat >= TINGKAT_JSON_SIAP) {
    tulis_json(keluar, v);
    return;
  }
  keluar += '{';
  bool pertama = true;
  for (const auto& [k, isi] : v.items()) {
    if (!pertama) keluar += ',';
    pertama = false;
    tulis_json(keluar, json(k));
    keluar += ':';
    tulis_json_siap(keluar, isi, tingkat + 1);
  }
  keluar += '}';
}

}  // namespace

namespace {

// A buffer grown past this is let go after use rather than kept.
constexpr std::size_t PENAMPUNG_MAKS = std::size_t{32} << 20;

}  // namespace

// A large answer (a schedule of 10.000 items is 13 MB of text) written into
// a string that doubles as it grows lands each time in fresh memory the
// kernel hands out page by page, twice the text in all, where a small one
// reuses memory already held. Each thread writes into a buffer kept between
// calls; the answer is one copy of the finished text.
std::string json_ringkas(const json& v) {
  thread_local std::string keluar;
  keluar.clear();
  if (ada_json_siap(v, 0))
    tulis_json_siap(keluar, v, 0);
  else
    tulis_json(keluar, v);
  std::string hasil(keluar);
  if (keluar.capacity() > PENAMPUNG_MAKS) std::string().swap(keluar);
  return hasil;
}

json json_siap(std::string teks) {
  return json::binary(json::binary_t::container_type(teks.begin(), teks.end()), SUBTIPE_JSON_SIAP);
}

bool adalah_json_siap(const json& v) {
  return v.is_binary() && v.get_binary().has_subtype() && v.get_binary().subtype() == SUBTIPE_JSON_SIAP;
}

json urai_json_siap(const json& v) {
  if (!adalah_json_siap(v)) return v;
  const json::binary_t& b = v.get_binary();
  return json::parse(b.begin(), b.end(), nullptr, false);
}

namespace {

// Whether brackets outside strings nest deeper than `kedalaman_maks`. Where
// the text is JSON up to some point, this sees at least the nesting the
// parser opens before that point, so "no" means the limit cannot trip.
bool bisa_terlalu_dalam(std::string_view teks, int kedalaman_maks) {
  int buka = 0;
  bool dalam_teks = false;
  for (size_t i = 0; i < teks.size(); ++i) {
    const char c = teks[i];
    if (dalam_teks) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        dalam_teks = false;
    } else if (c == '"') {
      dalam_teks = true;
    } else if (c == '[' || c == '{') {
      if (++buka > kedalaman_maks) return true;
    } else if (c == ']' || c == '}') {
      --buka;
    }
  }
  return false;
}

// Nothing when the text is no JSON or nests deeper than `kedalaman_maks`;
// `terlalu_dalam` tells the two apart.
std::optional<json> urai_dengan_batas(std::string_view teks, int kedalaman_maks, bool& terlalu_dalam) {
  terlalu_dalam = false;
  // The parser with a callback walks an object's members again each time one
  // of them ends, quadratic in a record of thousands of items; text that
  // cannot reach the limit takes the plain parser, which builds the same value.
  if (!bisa_terlalu_dalam(teks, kedalaman_maks)) {
    json v = json::parse(teks, nullptr, /*allow_exceptions=*/false);
    if (v.is_discarded()) return std::nullopt;
    return v;
  }
  // The parser keeps its own stack on the heap; the callback sees the depth
  // of every opening bracket and drops what lies too deep.
  auto periksa = [&](int kedalaman, json::parse_event_t e, json&) {
    if ((e == json::parse_event_t::object_start || e == json::parse_event_t::array_start) &&
        kedalaman >= kedalaman_maks)
      terlalu_dalam = true;
    return !terlalu_dalam;
  };
  json v = json::parse(teks, periksa, /*allow_exceptions=*/false);
  if (terlalu_dalam || v.is_discarded()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<json> urai_json_terbatas(std::string_view teks, int kedalaman_maks) {
  bool terlalu_dalam;
  return urai_dengan_batas(teks, kedalaman_maks, terlalu_dalam);
}

HasilOperasi urai_permintaan(std::string_view teks, std::string_view pesan_bukan_json) {
  bool terlalu_dalam;
  auto v = urai_dengan_batas(teks, KEDALAMAN_MAKS_PERMINTAAN, terlalu_dalam);
  if (v) return std::move(*v);
  if (terlalu_dalam)
    return gagal("Permintaan tidak sah: susunan JSON lebih dalam dari " + std::to_string(KEDALAMAN_MAKS_PERMINTAAN) +
                 " tingkat.");
  return gagal(std::string(pesan_bukan_json));
}

std::optional<GalatDb> simpan_meta(const Db& db, std::string_view kunci, const json& nilai) {
  return jalankan_sql(db, "INSERT INTO meta(k, v) VALUES (?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                      kunci, json_ringkas(nilai));
}

Hasil<json> baca_meta_objek(const Db& db, std::string_view kunci) {
  Kueri q(db, "SELECT v FROM meta WHERE k = ?1");
  q.ikat(1, kunci);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return json::object();
  }
  if (q.jenis(0) != SQLITE_TEXT) return json::object();
  json v = urai_json_simpanan(q.teks(0));
  if (!v.is_object()) return json::object();
  return v;
}

void batalkan_tx(PenjagaTx& p) {
  // Errors of the rollback itself are dropped: the caller reports its own failure.
  sqlite3_exec(p.db, "ROLLBACK TO tx; RELEASE tx", nullptr, nullptr, nullptr);
  p.selesai = true;
}

PenjagaTx::~PenjagaTx() {
  if (!selesai) batalkan_tx(*this);
}

namespace {
Galat galat_jenis_kolom() { return gagal("Galat database: jenis kolom tidak sesuai"); }
}  // namespace

Hasil<bool> ada_kode_asing(const Db& db, std::string_view awalan_skema) {
  Kueri q(db, "SELECT count(*) FROM " + std::string(awalan_skema) +
                  "sqlite_master WHERE type IN ('trigger', 'view')");
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0) > 0;
}

Hasil<std::pair<std::string, double>> baris_teks_angka(const Kueri& q) {
  int j1 = q.jenis(1);
  if (q.jenis(0) != SQLITE_TEXT || (j1 != SQLITE_INTEGER && j1 != SQLITE_FLOAT)) return galat_jenis_kolom();
  return std::make_pair(q.teks(0), q.angka(1));
}

Hasil<std::map<std::string, std::string>> kumpulkan_peta_teks(Kueri& q) {
  std::map<std::string, std::string> peta;
  while (q.baris()) {
    if (q.null(0) || q.null(1)) return galat_jenis_kolom();
    peta[q.teks(0)] = q.teks(1);
  }
  if (!q.ok()) return galat_db(q.galat());
  return peta;
}

// ---------------------------------------------------------------- numbers

namespace {

std::string tulis_tetap(double x, int desimal) {
  std::array<char, 400> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, desimal);
  return std::string(buf.data(), r.ptr);
}

std::optional<std::string> kata_tak_hingga(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  return std::nullopt;
}

// Inserts "." between groups of three digits, from the right.
std::string kelompokkan(std::string_view digit) {
  std::string s;
  const std::size_t n = digit.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) s.push_back('.');
    s.push_back(digit[i]);
  }
  return s;
}

// Whole part grouped, decimals after a comma; `teks` is positional with "." as point.
std::string gaya_indonesia(std::string_view teks) {
  std::string_view tanda;
  if (!teks.empty() && teks[0] == '-') {
    tanda = "-";
    teks.remove_prefix(1);
  }
  auto titik = teks.find('.');
  std::string hasil = std::string(tanda) + kelompokkan(teks.substr(0, titik));
  if (titik != std::string_view::npos) hasil += "," + std::string(teks.substr(titik + 1));
  return hasil;
}

}  // namespace

std::string angka_pendek(double x) {
  if (auto k = kata_tak_hingga(x)) return *k;
  std::array<char, 400> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
  return std::string(buf.data(), r.ptr);
}

std::string angka_koma(double x) {
  std::string s = angka_pendek(x);
  if (auto p = s.find('.'); p != std::string::npos) s[p] = ',';
  return s;
}

std::string format_angka(double x) {
  if (auto k = kata_tak_hingga(x)) return *k;
  double y = std::round(x * 10000.0) / 10000.0;
  return gaya_indonesia(angka_pendek(y));
}

std::string angka_ringkas(double x) {
  if (auto k = kata_tak_hingga(x)) return *k;
  double r = std::round(x);
  if (std::fabs(x - r) < 1e-9) {
    constexpr double batas = 9223372036854775807.0;
    int64_t n;
    if (r >= batas)
      n = std::numeric_limits<int64_t>::max();
    else if (r <= -batas)
      n = std::numeric_limits<int64_t>::min();
    else
      n = static_cast<int64_t>(r);
    return std::to_string(n);
  }
  std::string s = tulis_tetap(x, 1);
  if (auto p = s.find('.'); p != std::string::npos) s[p] = ',';
  return s;
}

std::string format_jumlah(double x) {
  if (auto k = kata_tak_hingga(x)) return *k;
  std::string s = tulis_tetap(std::fabs(x), 4);
  auto titik = s.find('.');
  std::string utuh = s.substr(0, titik);
  std::string pecahan = titik == std::string::npos ? "" : s.substr(titik + 1);
  while (!pecahan.empty() && pecahan.back() == '0') pecahan.pop_back();
  std::string hasil = (x < 0 ? "-" : "") + kelompokkan(utuh);
  if (!pecahan.empty()) hasil += "," + pecahan;
  return hasil;
}

namespace {

bool semua_digit(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A text whose points all separate thousands: 1.234, -12.345.678. A lone
// "0" before the point makes it a decimal point: "0.025" is a coefficient,
// never 25.
bool titik_ribuan(std::string_view t) {
  if (!t.empty() && t[0] == '-') t.remove_prefix(1);
  if (t.starts_with("0.")) return false;
  std::size_t bagian = 0;
  std::size_t awal = 0;
  while (true) {
    auto p = t.find('.', awal);
    std::string_view potong = t.substr(awal, p == std::string_view::npos ? std::string_view::npos : p - awal);
    if (!semua_digit(potong)) return false;
    if (bagian == 0 ? (potong.empty() || potong.size() > 3) : potong.size() != 3) return false;
    ++bagian;
    if (p == std::string_view::npos) break;
    awal = p + 1;
  }
  return bagian >= 2;
}

void hapus_semua(std::string& s, char c) { std::erase(s, c); }

// Prices are often typed or pasted with their currency: "Rp 125.000",
// "Rp. 1.250,5", "rp:5000".
std::string_view tanpa_rupiah(std::string_view t) {
  if (t.size() < 2 || (t[0] != 'R' && t[0] != 'r') || (t[1] != 'P' && t[1] != 'p')) return t;
  t.remove_prefix(2);
  if (!t.empty() && (t[0] == '.' || t[0] == ':')) t.remove_prefix(1);
  return t;
}

}  // namespace

std::optional<double> baca_angka(std::string_view teks) {
  std::string t = potong_spasi(tanpa_rupiah(potong_spasi(teks)));
  hapus_semua(t, ' ');
  if (t.empty()) return std::nullopt;
  auto koma = t.rfind(',');
  auto titik = t.rfind('.');
  bool ada_koma = koma != std::string::npos, ada_titik = titik != std::string::npos;
  if (ada_koma && ada_titik) {
    if (titik < koma) {
      hapus_semua(t, '.');
      std::replace(t.begin(), t.end(), ',', '.');
    } else {
      hapus_semua(t, ',');
    }
  } else if (ada_titik) {
    if (titik_ribuan(t)) hapus_semua(t, '.');
  } else if (ada_koma) {
    std::replace(t.begin(), t.end(), ',', '.');
  }
  std::string_view v = t;
  if (!v.empty() && v[0] == '+') {
    v.remove_prefix(1);
    if (!v.empty() && v[0] == '-') return std::nullopt;
  }
  if (v.empty()) return std::nullopt;
  // No exponent: "2e3" is letters in a number field, which the screens refuse
  // as typed; read here it would store 2.000 behind the user's back. from_chars
  // accepts the words inf and nan; they are refused below.
  double x = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), x, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(x)) return std::nullopt;
  return x;
}

}  // namespace inti
