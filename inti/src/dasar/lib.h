// Helpers every operation uses: the result type, argument accessors,
// times and identifiers, meta keys, the savepoint guard, unit keys and
// the number texts users read and type.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "dasar/db.h"

namespace inti {

using json = nlohmann::json;

// A failure: one Indonesian message, shown to the user as it stands.
struct Galat {
  std::string pesan;
};

// Either a value or a failure message. Converts from `Galat` so that
// `return gagal("...")` works in any function returning a Hasil.
template <class T>
class Hasil {
 public:
  Hasil(T v) : isi_(std::in_place_index<0>, std::move(v)) {}
  Hasil(Galat g) : isi_(std::in_place_index<1>, std::move(g)) {}

  bool ok() const { return isi_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& operator*() { return std::get<0>(isi_); }
  const T& operator*() const { return std::get<0>(isi_); }
  T* operator->() { return &std::get<0>(isi_); }
  const T* operator->() const { return &std::get<0>(isi_); }
  T& nilai() { return std::get<0>(isi_); }
  const T& nilai() const { return std::get<0>(isi_); }
  const std::string& pesan() const { return std::get<1>(isi_).pesan; }
  Galat galat() const { return std::get<1>(isi_); }

 private:
  std::variant<T, Galat> isi_;
};

using HasilOperasi = Hasil<json>;
using HasilKosong = Hasil<std::monostate>;
inline HasilKosong berhasil() { return HasilKosong(std::monostate{}); }
// A real as JSON: a number when finite, otherwise null.
inline json angka_json(double x) { return std::isfinite(x) ? json(x) : json(nullptr); }
// The answer of operations that only confirm.
inline json jawab_ok() { return json{{"ok", true}}; }

Galat gagal(std::string pesan);
// "Galat database: " followed by the library's text.
Galat galat_db(const GalatDb& g);

// Argument accessors: arguments that are not an object have no keys; a value
// of the wrong JSON type counts as missing.
std::optional<std::string> ambil_teks(const json& args, std::string_view kunci);
// The text under a key, trimmed; "" when it is missing or no text.
std::string ambil_teks_rapi(const json& args, std::string_view kunci);
Hasil<std::string> wajib_teks(const json& args, std::string_view kunci, std::string_view label);
std::optional<double> ambil_angka(const json& args, std::string_view kunci);
std::optional<double> nilai_angka(const json& v);
// A stored number: `nilai_angka`, and 0 for anything that does not read as one.
double angka_json(const json& v);
std::optional<bool> ambil_bool(const json& args, std::string_view kunci);
// The value under a key, or null when missing or the arguments are no object.
const json& ambil_nilai(const json& args, std::string_view kunci);

// Unicode White_Space trimming at both ends.
std::string potong_spasi(std::string_view s);
// The same as a view into `s`, for comparing without a copy.
std::string_view bagian_tanpa_spasi(std::string_view s);
bool spasi_unicode(char32_t c);
// Full Unicode lower/upper casing.
std::string huruf_kecil(std::string_view s);
std::string huruf_besar(std::string_view s);

std::string kunci_satuan(std::string_view satuan);

// Milliseconds since 1970 as decimal text.
std::string waktu_sekarang();
// Random UUID version 4, 36 lower-case characters.
std::string uuid_baru();

std::optional<GalatDb> tandai_diubah(const Db& db, std::string_view proyek_id);
std::optional<GalatDb> simpan_meta(const Db& db, std::string_view kunci, const json& nilai);
// A settings document kept in meta: an empty object when the key is absent or
// its value is not a readable JSON object (a damaged or hand-edited file keeps
// the rest of the project usable); only a database fault is an error.
Hasil<json> baca_meta_objek(const Db& db, std::string_view kunci);
// Compact JSON text with keys in ascending order; non-finite numbers as null.
// A part made by json_siap, as the value itself, a member of it or a member
// of one of its members, is written as it stands.
std::string json_ringkas(const json& v);
// A part of an answer already written as compact JSON text (a list of
// thousands of rows written out row by row as each is built, so that no tree
// of all of them is held). Only json_ringkas writes it as JSON; the engine
// reads one back with urai_json_siap.
json json_siap(std::string teks);
bool adalah_json_siap(const json& v);
// The value of such a part; any other value as it is.
json urai_json_siap(const json& v);

// Arrays and objects a request from the screens may nest. Copying, comparing
// and writing a value recurse once per level; far deeper text from outside
// would overflow the stack.
inline constexpr int KEDALAMAN_MAKS_PERMINTAAN = 256;
// Parses JSON text whose arrays and objects nest at most `kedalaman_maks`
// levels; deeper text is refused without building it.
std::optional<json> urai_json_terbatas(std::string_view teks, int kedalaman_maks);
// The JSON text of a request from the screens or the driver, within
// KEDALAMAN_MAKS_PERMINTAAN levels. Deeper text fails with its own message,
// text that is no JSON with `pesan_bukan_json`.
HasilOperasi urai_permintaan(std::string_view teks, std::string_view pesan_bukan_json);

// Savepoint guard: left behind unfinished, it rolls the savepoint back.
struct PenjagaTx {
  sqlite3* db;
  bool selesai = false;
  explicit PenjagaTx(const Db& d) : db(d.h()) {}
  PenjagaTx(const PenjagaTx&) = delete;
  PenjagaTx& operator=(const PenjagaTx&) = delete;
  ~PenjagaTx();
};
void batalkan_tx(PenjagaTx& p);

// Runs `kerja` between "SAVEPOINT tx" and "RELEASE tx"; a failure (or an
// exception) rolls the savepoint back and the failure is returned as it is.
template <class T, class F>
Hasil<T> dalam_tx(const Db& db, F&& kerja) {
  if (auto g = jalankan_sql(db, "SAVEPOINT tx")) return galat_db(*g);
  PenjagaTx jaga(db);
  Hasil<T> h = kerja();
  if (!h.ok()) return h;
  // A failed release (disk full, busy file) must not leave the transaction open:
  // the guard stays armed until the release has succeeded.
  if (auto g = jalankan_sql(db, "RELEASE tx")) return galat_db(*g);
  jaga.selesai = true;
  return h;
}
template <class F>
HasilOperasi dalam_tx(const Db& db, F&& kerja) {
  return dalam_tx<json>(db, std::forward<F>(kerja));
}

// Whether a database schema ("" for main, or a fixed "nama." prefix of an
// attached one) holds triggers or views. Ours hold none: in a file from
// outside they are its maker's code, and reading a view runs it.
Hasil<bool> ada_kode_asing(const Db& db, std::string_view awalan_skema = "");

Hasil<std::pair<std::string, double>> baris_teks_angka(const Kueri& q);
Hasil<std::map<std::string, std::string>> kumpulkan_peta_teks(Kueri& q);

// ---- Number texts (decimal comma, thousands point) ----
std::string angka_koma(double x);
std::string format_angka(double x);
std::string angka_ringkas(double x);
std::string format_jumlah(double x);
std::optional<double> baca_angka(std::string_view teks);

// Shortest round-trip text in plain positional notation ("-0" kept).
std::string angka_pendek(double x);

}  // namespace inti
