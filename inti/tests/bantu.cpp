/*
 * Gives the tests their fixtures: temporary folders, databases, zip archives, application states
 * and two ways of sending requests. `panggil` and `panggil_gagal` go through the session lock and
 * dispatcher as the window does, while the `op` methods of the fixtures run an operation straight
 * on a database with no session. Setup helpers that return a value throw when they fail, because
 * the fatal assertions need a void function; void helpers assert.
 */
#include "bantu.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "dasar/edisi.h"
#include "dasar/skema.h"
#include "pustaka/pustaka.h"
#include "sesi/operasi.h"

namespace uji {

FolderSementara::FolderSementara() {
  // `mkdtemp` writes the chosen letters over the X's, so it needs a writable buffer that outlives
  // `p`.
  std::string pola = (std::filesystem::temp_directory_path() / "poltevra-uji-XXXXXX").string();
  char* p = mkdtemp(pola.data());
  if (!p) throw std::runtime_error("mkdtemp gagal");
  p_ = p;
}

FolderSementara::~FolderSementara() {
  std::error_code ec;
  // The `error_code` form does not throw on a failed removal; an exception leaving a destructor
  // would end the whole test run.
  std::filesystem::remove_all(p_, ec);
}

std::string baca_berkas(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inti::Db db_memori() {
  inti::Db db;
  auto g = inti::buka_memori(db);
  if (g) throw std::runtime_error(g->pesan);
  return db;
}

inti::Db db_berkas(const std::string& path) {
  inti::Db db;
  auto g = inti::buka_db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);
  if (g) throw std::runtime_error(g->pesan);
  return db;
}

void exec(const inti::Db& db, const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db.h(), sql, nullptr, nullptr, &err);
  // `err` stays null on success, and the text is copied before it is freed for use in the
  // assertion below.
  std::string pesan = err ? err : "";
  sqlite3_free(err);
  // A fatal assertion only leaves this helper; the calling test goes on after the recorded
  // failure.
  ASSERT_EQ(rc, SQLITE_OK) << pesan << "\n" << sql;
}

std::unique_ptr<inti::Keadaan> keadaan(const std::string& edisi, const std::filesystem::path& folder) {
  const inti::Edisi* e = inti::edisi_dari_kode(edisi);
  if (!e) throw std::runtime_error("edisi tidak dikenal: " + edisi);
  auto k = inti::buat_keadaan(*e, folder, std::nullopt);
  if (!k) throw std::runtime_error(k.pesan());
  return std::move(*k);
}

inti::json panggil(inti::Keadaan& k, std::string_view nama, const inti::json& args) {
  auto h = inti::jalankan_terkunci(k, nama, args);
  EXPECT_TRUE(h.ok()) << nama << ": " << (h.ok() ? "" : h.pesan());
  return h.ok() ? inti::urai_json_siap(*h) : inti::json();
}

std::string panggil_gagal(inti::Keadaan& k, std::string_view nama, const inti::json& args) {
  auto h = inti::jalankan_terkunci(k, nama, args);
  EXPECT_FALSE(h.ok()) << nama << " berhasil: " << (h.ok() ? h->dump() : "");
  return h.ok() ? std::string() : h.pesan();
}

std::string isi_db(const inti::Db& db) {
  sqlite3_int64 n = 0;
  // With flags 0 SQLite returns its own allocated copy, which is freed here once the bytes are in
  // `s`.
  unsigned char* p = sqlite3_serialize(db.h(), "main", &n, 0);
  if (!p) throw std::runtime_error("sqlite3_serialize gagal");
  std::string s(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
  sqlite3_free(p);
  constexpr std::size_t COOKIE = 40, PANJANG_COOKIE = 4;
  if (s.size() >= COOKIE + PANJANG_COOKIE) s.replace(COOKIE, PANJANG_COOKIE, PANJANG_COOKIE, '\0');
  return s;
}

std::string buat_zip(const std::vector<std::pair<std::string, std::string>>& bagian) {
  zip_error_t galat;
  zip_error_init(&galat);
  zip_source_t* sumber = zip_source_buffer_create(nullptr, 0, 0, &galat);
  zip_t* z = zip_open_from_source(sumber, ZIP_TRUNCATE, &galat);
  if (!z) throw std::runtime_error("zip");
  // `zip_close` gives up the archive's reference to the source; the extra one taken here keeps the
  // finished bytes readable afterwards.
  zip_source_keep(sumber);
  for (const auto& [nama, isi] : bagian) {
    // The last argument 0 leaves ownership with the caller: libzip reads these bytes only in
    // `zip_close`, so `bagian` must stay alive until then.
    zip_source_t* s = zip_source_buffer(z, isi.data(), isi.size(), 0);
    if (zip_file_add(z, nama.c_str(), s, ZIP_FL_OVERWRITE) < 0) throw std::runtime_error("zip add");
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip close");
  zip_stat_t st;
  // The size is known only after closing, when the archive has been written into the source.
  zip_source_stat(sumber, &st);
  std::string hasil(st.size, '\0');
  zip_source_open(sumber);
  zip_source_read(sumber, hasil.data(), hasil.size());
  zip_source_close(sumber);
  zip_source_free(sumber);
  zip_error_fini(&galat);
  return hasil;
}

std::string baris_teks(const inti::Db& db, const char* sql) {
  inti::Kueri q(db, sql);
  if (!q.baris()) return "(tidak ada)";
  std::string t;
  // A row of NULL and 'a' gives "NULL|a"; an empty text gives nothing between the bars, so the two
  // stay distinguishable.
  for (int i = 0; i < q.kolom(); ++i) t += (i ? "|" : "") + (q.null(i) ? std::string("NULL") : q.teks(i));
  return t;
}

void UjiProyekP::isi(const char* sql) {
  ASSERT_FALSE(inti::siapkan_skema(db));
  exec(db, sql);
}

inti::HasilOperasi UjiProyekP::op(std::string_view nama, inti::json args) {
  // `args` is a copy, so the caller's object is untouched; a "proyek_id" already in it is
  // overwritten.
  args["proyek_id"] = "p";
  return inti::jalankan_operasi(db, nama, args);
}

void UjiProyek::buat(const std::string& nama, const std::string& lokasi, const std::string& sektor) {
  ASSERT_FALSE(inti::siapkan_skema(db));
  auto h = inti::jalankan_operasi(db, "proyek.buat", {{"nama", nama}, {"lokasi", lokasi}, {"sektor", sektor}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  // `op`, `ok` and `pesan` send this id, so `buat` has to run before them.
  pid = (*h)["id"];
}

inti::HasilOperasi UjiProyek::op(std::string_view nama, inti::json args) {
  args["proyek_id"] = pid;
  return inti::jalankan_operasi(db, nama, args);
}

inti::json UjiProyek::ok(std::string_view nama, const inti::json& args) {
  auto h = op(nama, args);
  EXPECT_TRUE(h.ok()) << nama << " " << args.dump() << ": " << (h.ok() ? "" : h.pesan());
  return h.ok() ? *h : inti::json();
}

std::string UjiProyek::pesan(std::string_view nama, const inti::json& args) {
  auto h = op(nama, args);
  EXPECT_FALSE(h.ok()) << nama << " " << args.dump() << " berhasil";
  return h.ok() ? std::string() : h.pesan();
}

// "NYA 1 x 2,5 mm²" gives "nya1x2,5mm" and "NYA 1 x 25 mm²" gives "nya1x25mm". A comma counts only
// between two digits, so "pipa, 2" gives "pipa2".
std::string kunci_nama(const std::string& nama) {
  std::string k;
  for (std::size_t i = 0; i < nama.size(); ++i) {
    // `isalnum` is undefined for negative values, which bytes above 127 would be as plain `char`.
    const auto c = static_cast<unsigned char>(nama[i]);
    const bool koma_desimal = c == ',' && i > 0 && i + 1 < nama.size() &&
                              std::isdigit(static_cast<unsigned char>(nama[i - 1])) &&
                              std::isdigit(static_cast<unsigned char>(nama[i + 1]));
    if (std::isalnum(c) || koma_desimal) k += static_cast<char>(std::tolower(c));
  }
  return k;
}

std::string kode_tak_di_pustaka(const std::string& kode) {
  return "Kode AHSP " + kode + " tidak ada di pustaka " + inti::versi_pustaka_sektor("ck").value_or("") + ".";
}

}  // namespace uji
