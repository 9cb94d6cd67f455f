/*
 * Converts a project file of the older program, itself an SQLite database, into a project of this
 * engine. The bytes are checked, copied to a temporary file and opened read-only, which yields one
 * JSON document. One conversion object then writes the project, prices, own analyses, sections,
 * items and detail tables from it. The steps share that object's state and need their order, since
 * writing the prices also settles which codes are renamed. Odd input mostly becomes a warning in
 * the answer, while a database error ends the run. Purchasing settings are carried over
 * separately, using the renamed codes from that answer.
 */
#include "berkas/impor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "dasar/base64.h"
#include "harga/belanja.h"
#include "berkas/berkas.h"
#include "berkas/ekspor.h"
#include "pustaka/harga_acuan.h"
#include "sesi/operasi.h"
#include "berkas/proyek_op.h"
#include "pustaka/pustaka.h"
#include "pustaka/selaras_pustaka.h"
#include "dasar/normal.h"
#include "dasar/satuan.h"
#include "rab/analisa.h"
#include "rab/rab.h"
#include "rab/rincian.h"

namespace inti {

namespace {

// ---------------------------------------------------------------- reading the file

constexpr std::string_view PESAN_BUKAN_PROYEK = "Ini bukan file proyek Poltevra (.poltevra).";
constexpr std::string_view PESAN_RUSAK = "File .poltevra rusak atau tidak bisa dibuka.";
constexpr std::string_view PESAN_TANPA_RAB = "File .poltevra tidak berisi data RAB.";

// The header of an SQLite database takes 100 bytes. Input shorter than that is refused early, so
// the header slice and the two version bytes can be reached without further checks.
constexpr std::size_t UKURAN_MIN_BERKAS = 100;
// The length is given because the signature ends in a zero byte; built from the literal alone, the
// view would stop before it and hold 15 bytes.
constexpr std::string_view KEPALA_SQLITE{"SQLite format 3\0", 16};
constexpr int64_t FORMAT_TERBARU_DIBACA = 1;
// File format version bytes of the database header: 1 rollback journal, 2 write-ahead log.
constexpr std::size_t POSISI_VERSI_TULIS = 18;
constexpr std::size_t POSISI_VERSI_BACA = 19;
constexpr char VERSI_JURNAL = 1;
constexpr char VERSI_WAL = 2;

// Links the format name in the file's meta table to the key prefix of its stored values: the
// document lies under the prefix plus "-v1", the project list under the prefix plus "-plist".
struct FormatLama {
  std::string_view format;
  std::string_view kunci;  // the old screens' storage key of the edition
};
constexpr std::array<FormatLama, 3> FORMAT_LAMA{
    {{"poltevra-project", "rab-ahsp"}, {"poltevra-bm-project", "rab-bm"}, {"poltevra-sda-project", "rab-sda"}}};

// A signed whole number written as text: an optional sign, then decimal digits only.
std::optional<int64_t> bulat_teks(std::string_view t) {
  // from_chars takes a minus sign but no plus, so the plus is removed here. What follows it must
  // not be another sign: "+5" gives 5, while "+-5" and a lone "+" give none.
  if (t.starts_with('+')) {
    t.remove_prefix(1);
    if (t.empty() || t[0] == '-') return std::nullopt;
  }
  int64_t n = 0;
  auto [akhir, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // A number too large for 64 bits and an empty text show in `ec`; trailing characters, as in
  // "12a", show in `akhir` stopping before the end.
  if (ec != std::errc() || akhir != t.data() + t.size()) return std::nullopt;
  return n;
}

// The temporary copy is removed whatever happens to the read, with any side
// files the database library may have left beside it.
struct BerkasSementara {
  std::string jalur;
  ~BerkasSementara() {
    for (const char* akhiran : {"", "-journal", "-wal", "-shm"}) ::unlink((jalur + akhiran).c_str());
  }
};

// The copy is made a rollback-journal database: its write-ahead log, if the
// file had one, was never part of the content, and a read-only connection
// could not set one up.
std::optional<std::string> tulis_sementara(const std::string& jalur, std::string_view isi) {
  // O_EXCL refuses a name that already exists, and mode 0600 keeps the copy of the user's project
  // closed to other accounts.
  int fd = ::open(jalur.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return teks_galat_sistem(errno);
  // Only the first 100 bytes are copied, so that the version bytes can be changed; the rest is
  // written straight from the caller's view. The caller must have checked the length, as indexing
  // bytes 18 and 19 depends on it.
  std::string kepala(isi.substr(0, UKURAN_MIN_BERKAS));
  for (std::size_t i : {POSISI_VERSI_TULIS, POSISI_VERSI_BACA})
    if (kepala[i] == VERSI_WAL) kepala[i] = VERSI_JURNAL;
  auto g = tulis_semua(fd, kepala);
  if (!g) g = tulis_semua(fd, isi.substr(UKURAN_MIN_BERKAS));
  if (::close(fd) != 0 && !g) g = teks_galat_sistem(errno);
  return g;
}

// A meta value stored as text; a failing statement, no row or another type is none.
std::optional<std::string> meta_lama(const Db& db, std::string_view kunci) {
  Kueri q(db, "SELECT value FROM meta WHERE key = ?1");
  q.ikat(1, kunci);
  if (!q.baris() || q.jenis(0) != SQLITE_TEXT) return std::nullopt;
  return q.teks(0);
}

// A stored value of the old screens, parsed; none when it is missing or not JSON.
std::optional<json> kv_lama(const Db& db, const std::string& kunci) {
  Kueri q(db, "SELECT value FROM kv WHERE ns = 'legacy.ls' AND key = ?1");
  q.ikat(1, kunci);
  if (!q.baris() || q.null(0)) return std::nullopt;
  return urai_json_lama(q.teks(0));
}

// The recorded total of the project with id `pid`. The first entry with that id decides: if its
// total is no number the answer is none, even if a later entry repeats the id.
std::optional<double> total_proyek(const json& daftar, const std::string& pid) {
  if (!daftar.is_array()) return std::nullopt;
  for (const json& p : daftar) {
    if (!p.is_object()) continue;
    const json& id = ambil_nilai(p, "id");
    if (!id.is_string() || id.get_ref<const std::string&>() != pid) continue;
    const json& tot = ambil_nilai(p, "tot");
    if (tot.is_number()) return tot.get<double>();
    return std::nullopt;
  }
  return std::nullopt;
}

// Only a check that rejects tells anything here: a schema that cannot be read
// fails the format check just after.
bool berkode_asing(const Db& db) {
  auto h = periksa_skema_asing(db);
  return !h && h.pesan() == PESAN_SKEMA_ASING;
}

// The first failing check gives the message, in the order schema, format name, format version,
// document. A missing project list is no failure: it only leaves the recorded total unknown.
Hasil<BerkasLama> baca_db_lama(const Db& db) {
  if (berkode_asing(db)) return gagal(std::string(PESAN_SKEMA_ASING));
  auto format = meta_lama(db, "format");
  const FormatLama* f = nullptr;
  for (const auto& c : FORMAT_LAMA)
    if (format && *format == c.format) f = &c;
  if (!f) return gagal(std::string(PESAN_BUKAN_PROYEK));

  // A version that is missing or is no whole number counts as 0 and passes; only a number above
  // the newest readable format is refused.
  const int64_t versi = bulat_teks(meta_lama(db, "format_version").value_or("")).value_or(0);
  if (versi > FORMAT_TERBARU_DIBACA)
    return gagal("File dibuat Poltevra versi lebih baru (format " + std::to_string(versi) +
                 "); perbarui aplikasi Poltevra.");

  const std::string kunci(f->kunci);
  auto dokumen = kv_lama(db, kunci + "-v1");
  if (!dokumen) return gagal(std::string(PESAN_TANPA_RAB));
  const json daftar = kv_lama(db, kunci + "-plist").value_or(json::array());

  const json& pid = ambil_nilai(*dokumen, "pid");
  BerkasLama b;
  // `pid` refers into the document, so the total must be looked up before the document is moved
  // into the result below.
  b.total_tercatat = total_proyek(daftar, pid.is_string() ? pid.get<std::string>() : std::string());
  b.judul = meta_lama(db, "title").value_or("");
  b.versi_app = meta_lama(db, "app_version").value_or("");
  // Counts at least 1, because one document has been read even when the list is empty or missing.
  b.jumlah_proyek = daftar.is_array() ? std::max<int64_t>(1, static_cast<int64_t>(daftar.size())) : 1;
  b.dokumen = std::move(*dokumen);
  return b;
}

// ---------------------------------------------------------------- converting

constexpr std::string_view NAMA_PROYEK_BAWAAN = "Proyek dari Poltevra";
constexpr std::string_view NAMA_BAGIAN_BAWAAN = "Pekerjaan";
constexpr std::string_view LOKASI_LAIN = "_lain";
constexpr std::string_view KODE_SMKK = "SMKK";
constexpr std::string_view KODE_MOBILISASI_BAWAAN = "LS.1.2";
constexpr std::string_view JUDUL_SMKK = "Rincian biaya penerapan SMKK";
constexpr std::string_view JUDUL_MOBILISASI = "Rincian mobilisasi";
constexpr std::string_view SUMBER_LAMA = "Dari Poltevra lama";
constexpr std::string_view SUMBER_LAMA_ACUAN = "Dari Poltevra lama (harga acuan × IKK)";
constexpr std::string_view CATATAN_ANALISA_LAMA = "Dari file Poltevra lama";
// Below this the recorded and the converted totals agree.
constexpr double SELISIH_COCOK = 0.01;
constexpr std::array<std::string_view, 3> URUTAN_SEKTOR = {"ck", "bm", "sda"};

struct VersiLama {
  std::string_view versi;
  std::string_view sektor;
};
// Every library version an earlier release or a 2.x file carried, and the
// field each belongs to; the current versions are read from the libraries.
constexpr std::array<VersiLama, 14> VERSI_LAMA{{{"SDA-SE47-2026-r3", "sda"},
                                               {"SDA-SE47-2026-r4", "sda"},
                                               {"SDA-SE47-2026-r5", "sda"},
                                               {"SDA-SE47-2026-r6", "sda"},
                                               {"SDA-SE47-2026-r7", "sda"},
                                               {"SE47-2026-r3", "sda"},
                                               {"SE47-2026-r4", "ck"},
                                               {"SE47-2026-r5", "ck"},
                                               {"SE47-2026-r6", "ck"},
                                               {"SE47-2026-r7", "ck"},
                                               {"SE182-2025-r1", "ck"},
                                               {"BM-2026.2", "bm"},
                                               {"BM-2026.3", "bm"},
                                               {"BM-2026.4", "bm"}}};

// A JSON integer (not a real, even a whole one), as the old screens wrote counts and flags.
std::optional<int64_t> bulat_json(const json& v) {
  // In this JSON library an unsigned number also passes as an integer. The unsigned case is
  // therefore kept apart and compared with the largest signed value, since a plain conversion
  // would turn a huge count negative.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return static_cast<int64_t>(v.get<uint64_t>());
  return std::nullopt;
}

// Both kinds of integer must be accepted: the parser stores 3 as unsigned, whereas a value set
// from a signed C++ integer is stored as signed. Negative numbers and reals give none.
std::optional<std::size_t> bulat_tak_negatif_json(const json& v) {
  if (v.is_number_unsigned()) return v.get<std::size_t>();
  if (v.is_number_integer() && v.get<int64_t>() >= 0) return static_cast<std::size_t>(v.get<int64_t>());
  return std::nullopt;
}

// The raw string of a field; none for any other type.
std::optional<std::string> teks_mentah(const json& obj, std::string_view kunci) {
  const json& v = ambil_nilai(obj, kunci);
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

// Gives the trimmed text, or "" for a value that is not a string, so a number stored where text
// belongs reads as empty.
std::string teks_field(const json& obj, std::string_view kunci) { return teks_json(ambil_nilai(obj, kunci)); }
double angka_field(const json& obj, std::string_view kunci) { return angka_json(ambil_nilai(obj, kunci)); }

// Static, so that the reference stays valid after the call; a conversion may hold it for its whole
// run.
const json& objek_kosong() {
  static const json kosong = json::object();
  return kosong;
}

// Reads anything but an array as an empty one, so callers can loop without a check. The reference
// points into `obj` or at the static value, so `obj` must outlive its use.
const json& larik(const json& obj, std::string_view kunci) {
  static const json kosong = json::array();
  const json& v = ambil_nilai(obj, kunci);
  return v.is_array() ? v : kosong;
}

// An own analysis counts only when its `u` is a non-zero integer or true.
bool dipakai(const json& u) {
  if (u.is_boolean()) return u.get<bool>();
  auto n = bulat_json(u);
  return n && *n != 0;
}

// Codes in order of first appearance, each once.
struct DaftarUnik {
  std::vector<std::string> urutan;
  std::unordered_set<std::string> isi;
  void tambah(const std::string& k) {
    if (isi.insert(k).second) urutan.push_back(k);
  }
  bool ada(const std::string& k) const { return isi.contains(k); }
};

std::string gabung(const std::vector<std::string>& daftar, std::string_view pemisah) {
  std::string s;
  for (std::size_t i = 0; i < daftar.size(); ++i) {
    if (i > 0) s += pemisah;
    s += daftar[i];
  }
  return s;
}

// Finds the document's field from its library version, first among the current libraries, then in
// the table of earlier versions. The library returned is the one loaded for that field now, which
// may be newer than the document's; jalankan warns when the two versions differ.
Hasil<const Pustaka*> pustaka_dokumen(const std::string& dbv, std::string& sektor) {
  sektor.clear();
  for (auto s : URUTAN_SEKTOR)
    if (versi_pustaka_sektor(s) == dbv) {
      sektor = s;
      break;
    }
  if (sektor.empty())
    for (const auto& v : VERSI_LAMA)
      if (v.versi == dbv) sektor = v.sektor;
  if (sektor.empty()) return gagal("Pustaka AHSP \"" + dbv + "\" di file ini belum dikenal aplikasi ini.");
  const Pustaka* p = pustaka_sektor(sektor);
  if (!p) return gagal("Pustaka AHSP sektor ini belum tersedia.");
  return p;
}

// A file made on another field's library belongs to that edition: converted
// here it would become a road project inside the building application, say.
// A database no edition made (no "edisi" row) takes any field.
HasilKosong periksa_edisi_dokumen(const Db& koneksi, const std::string& dbv, std::string_view sektor) {
  Kueri q(koneksi, "SELECT v FROM meta WHERE k = 'edisi'");
  // No row and a failed query both end up here; only the second is an error.
  if (!q.baris()) return q.ok() ? berhasil() : HasilKosong(galat_db(q.galat()));
  if (q.jenis(0) != SQLITE_TEXT || q.teks(0) == sektor) return berhasil();
  const Edisi* kini = edisi_dari_kode(q.teks(0));
  const Edisi* berkas = edisi_dari_kode(sektor);
  // A code that names no known edition, on either side, lets the file through.
  if (!kini || !berkas) return berhasil();
  return gagal("Berkas ini memakai pustaka AHSP " + dbv + " milik " + berkas->nama + ", sedangkan aplikasi ini " +
               kini->nama + ". Buka dengan aplikasi " + berkas->nama + ".");
}

// The state of one conversion. The connection, document, settings and library are held by
// reference and the maps point into them, so all four must outlive the object and the document
// must not change during the run. Lists and warnings are only ever added to, so each run needs a
// new object.
struct Konversi {
  Konversi(const Db& k, const json& d, const json& s, const Pustaka& p, std::string sk)
      : koneksi(k), dok(d), set(s), pustaka(p), sektor(std::move(sk)) {}

  const Db& koneksi;
  const json& dok;
  const json& set;
  const Pustaka& pustaka;
  std::string sektor;
  std::vector<std::string> peringatan;

  std::unordered_map<std::string, const json*> harga_lama;
  std::unordered_map<std::string, const SumberDaya*> sumber_daya;
  // The own analyses in force: here in file order, for writing, and below by code, for looking up.
  std::vector<const json*> analisa_sendiri;
  std::unordered_map<std::string, const json*> kode_sendiri;
  // What the estimate's items lead to: analysis codes, the resource codes of their components, and
  // item codes that neither the library nor the file can explain.
  DaftarUnik analisa_dipakai, sd_dipakai, tak_dikenal;
  std::unordered_set<std::string> sd_pustaka;  // used by the library's analyses
  // Old codes whose resource the library now holds under that code no more:
  // the file's row moves to its own code ("M02-lama"), its own analyses with it.
  std::unordered_map<std::string, std::string> kode_dipisahkan;
  std::unordered_map<std::string, std::string> peta_bagian;
  // The first section created. It takes the items when the file lists no sections at all.
  std::optional<std::string> bagian_bawaan;
  std::string waktu;
  KepalaProyek kepala;
  std::string nama;

  bool dikenal(const std::string& kode) const {
    return cari_ahsp_pustaka(pustaka, kode) != nullptr || kode_sendiri.contains(kode);
  }

  void petakan_harga() {
    for (const json& h : larik(dok, "hsd"))
      if (auto k = teks_mentah(h, "k")) harga_lama[*k] = &h;
    for (const auto& sd : pustaka.sd) sumber_daya.emplace(sd.kode, &sd);
  }

  // Selects the own analyses that are in force. A code the library also holds is left to the
  // library, with a warning, and of two own analyses with one code the first is kept. The item
  // steps ask the library first as well, so the choice made here and the lookups there agree.
  void pilih_analisa_sendiri() {
    for (const json& a : larik(dok, "ahsp")) {
      std::string kode = teks_field(a, "k");
      if (kode.empty() || !dipakai(ambil_nilai(a, "u"))) continue;
      if (cari_ahsp_pustaka(pustaka, kode)) {
        peringatan.push_back("Analisa buatan sendiri " + kode +
                             " memakai kode AHSP PUPR; seperti di Poltevra lama, yang dipakai AHSP PUPR.");
        continue;
      }
      if (kode_sendiri.contains(kode)) continue;
      kode_sendiri.emplace(kode, &a);
      analisa_sendiri.push_back(&a);
    }
  }

  // A project field of the old file (`tanpa_nilai` when it has none, as
  // the old program read it), or null (the new project's default) with a
  // warning when it is no number or outside the limits every other way in
  // applies.
  json angka_proyek(std::string_view kunci, std::string_view label, json tanpa_nilai) {
    const json& v = ambil_nilai(set, kunci);
    if (v.is_null()) return tanpa_nilai;
    auto x = nilai_angka(v);
    std::optional<std::string> cacat;
    if (!x) cacat = "bukan angka";
    else cacat = cacat_angka_proyek(kunci, *x);
    if (!cacat) return *x;
    peringatan.push_back(std::string(label) + " di berkas lama (" + (v.is_string() ? v.get<std::string>() : v.dump()) +
                         ") tidak dipakai: " + *cacat + " Dipakai nilai bawaan; periksa di Data proyek.");
    return nullptr;
  }

  // Creates the project through the "proyek.buat" operation instead of inserting rows here, then
  // loads its header by the id in the answer. Later steps put that id on the rows they write, so
  // nothing else can be written before this.
  HasilKosong buat_proyek() {
    const std::string loc = teks_field(set, "loc");
    std::string lokasi;
    json ikk = nullptr;
    // Only this marker takes the index from the file, and an index of zero or less is dropped. A
    // location the list knows is passed on as it stands; an unknown one leaves the field empty and
    // adds a warning.
    if (loc == LOKASI_LAIN) {
      ikk = angka_proyek("ikk", "IKK", nullptr);
      if (ikk.is_number() && !(ikk.get<double>() > 0)) ikk = nullptr;
    } else if (provinsi_dari_lokasi(loc)) {
      lokasi = loc;
    } else if (!loc.empty()) {
      peringatan.push_back("Lokasi \"" + loc + "\" tidak ada di daftar IKK; isi lokasi di Data proyek.");
    }
    nama = teks_field(set, "proyek");
    if (nama.empty()) nama = NAMA_PROYEK_BAWAAN;
    auto tahun = bulat_teks(teks_field(set, "ta"));
    // Overhead, tax and rounding missing from the old file are passed as 0, not null, because null
    // would bring in the new project's defaults and change the total.
    json args = {{"nama", nama},
                 {"jenis", "pemerintah"},
                 {"sektor", sektor},
                 {"lokasi", lokasi},
                 {"ikk", ikk},
                 {"pemilik", teks_field(set, "client")},
                 {"tahun", tahun ? json(*tahun) : json(nullptr)},
                 {"oh", angka_proyek("oh", "Overhead", 0)},
                 {"ppn", angka_proyek("ppn", "PPN", 0)},
                 {"rhs", angka_proyek("rhs", "Pembulatan harga satuan", 0)}};
    auto h = jalankan_operasi(koneksi, "proyek.buat", args);
    if (!h) return h.galat();
    auto k = muat_proyek(koneksi, ambil_teks(*h, "id").value_or(""));
    if (!k) return k.galat();
    kepala = std::move(*k);
    return berhasil();
  }

  // Walks the items and gathers, in order of first use, their analyses and the resources these
  // need. Later steps write only what is gathered here, so a price row or own analysis that no
  // item leads to is not carried over.
  void kumpulkan_yang_dipakai() {
    std::unordered_set<std::string> dilihat;
    for (const json& item : larik(dok, "rab")) {
      std::string kode = teks_field(item, "a");
      if (!dilihat.insert(kode).second) continue;
      if (const AhspPustaka* a = cari_ahsp_pustaka(pustaka, kode)) {
        analisa_dipakai.tambah(kode);
        // A library component names its resource by position in the library's list, not by code.
        for (const auto& k : a->komponen) {
          sd_dipakai.tambah(pustaka.sd[k.sd].kode);
          sd_pustaka.insert(pustaka.sd[k.sd].kode);
        }
      } else if (auto s = kode_sendiri.find(kode); s != kode_sendiri.end()) {
        analisa_dipakai.tambah(kode);
        for (const json& k : larik(*s->second, "c")) sd_dipakai.tambah(teks_field(k, "k"));
      }
    }
  }

  // Every resource code the file or the library names: a price row, a
  // library resource, a component of any of the file's own analyses.
  std::unordered_set<std::string> kode_terpakai() const {
    std::unordered_set<std::string> kode(sd_dipakai.isi);
    for (const auto& [k, _] : harga_lama) kode.insert(k);
    for (const auto& [k, _] : sumber_daya) kode.insert(k);
    for (const json& a : larik(dok, "ahsp"))
      for (const json& k : larik(a, "c")) kode.insert(teks_field(k, "k"));
    return kode;
  }

  // The codes the file uses for another resource than the library does now,
  // each given a code of its own that neither the file nor the library uses.
  void pisahkan_kode_lain() {
    std::vector<std::string> disebut;
    std::unordered_set<std::string> terpakai = kode_terpakai();
    for (const std::string& kode : sd_dipakai.urutan) {
      auto h = harga_lama.find(kode);
      auto sd = sumber_daya.find(kode);
      // A split needs both sides: without a price row the file has nothing to move, and without a
      // library resource there is nothing to clash with.
      if (h == harga_lama.end() || sd == sumber_daya.end()) continue;
      if (!sumber_daya_lain(kode, teks_field(*h->second, "n"), teks_field(*h->second, "s"), *sd->second)) continue;
      std::string baru;
      // Tries n = 1, 2 and so on until a code is free: if the first candidate "M02-lama" is taken,
      // the one for n = 2 is tried. The chosen code joins the taken ones at once, so a later split
      // in this loop cannot receive it too.
      for (std::size_t n = 1; baru.empty() || terpakai.contains(baru); ++n) baru = kode_dipisah(kode, n);
      terpakai.insert(baru);
      disebut.push_back(kode + " \"" + teks_field(*h->second, "n") + "\" (pustaka: \"" + sd->second->nama + "\") \u2192 " +
                        baru);
      // The new code is moved away here, so this must stay the last use of `baru`.
      kode_dipisahkan.emplace(kode, std::move(baru));
    }
    if (!disebut.empty())
      peringatan.push_back(std::to_string(disebut.size()) + " kode harga di berkas kini berarti sumber daya lain di pustaka " +
                           pustaka.versi + ": " + gabung(disebut, "; ") +
                           ". Harga berkas disimpan pada kode baru itu (analisa buatan sendiri ikut) dan tidak menghargai "
                           "analisa pustaka; isi harga kode pustakanya di Harga dasar.");
  }

  // Callers set `kustom` for a resource the library does not hold as such: one split off to a new
  // code, or one only the file knows.
  HasilKosong sisipkan_harga(const std::string& kode, const std::string& nama_sd, const std::string& satuan,
                             const std::string& jenis, double harga, bool otomatis, std::string_view sumber, bool kustom) {
    if (auto g = jalankan_sql(koneksi,
                              "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, "
                              "kustom) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)",
                              kepala.id, kode, nama_sd, satuan, jenis, harga, otomatis, sumber, waktu, kustom))
      return galat_db(*g);
    return berhasil();
  }

  // Base prices exactly as the old file holds them.
  Hasil<int64_t> tulis_harga() {
    // Must come first: the loop below asks for each code whether it was split, and the own
    // analyses written afterwards take their component codes from the same map.
    pisahkan_kode_lain();
    int64_t belum_berharga = 0;
    for (const std::string& kode : sd_dipakai.urutan) {
      auto it_h = harga_lama.find(kode);
      const json* h = it_h == harga_lama.end() ? nullptr : it_h->second;
      auto it_s = sumber_daya.find(kode);
      const SumberDaya* sd = it_s == sumber_daya.end() ? nullptr : it_s->second;
      const json& el = h ? *h : objek_kosong();

      std::string nama_sd = teks_field(el, "n");
      // A name that is blank or merely repeats the code tells the user nothing, so the library's
      // name is used, or the code when the library has no such resource.
      if (nama_sd.empty() || nama_sd == kode) nama_sd = sd ? sd->nama : kode;
      std::string satuan = teks_field(el, "s");
      if (satuan.empty() && sd) satuan = sd->satuan;
      std::string jenis;
      // The library's kind outranks the file's. For a resource only the file knows, its kind
      // counts if it is A, B or C; otherwise the kind is derived from the code.
      if (sd) {
        jenis = sd->jenis;
      } else {
        auto t = teks_mentah(el, "t");
        jenis = t && (*t == "A" || *t == "B" || *t == "C") ? *t : jenis_dari_kode(kode);
      }
      const double harga = angka_field(el, "h");
      // Only the integer 1 marks an automatic price; true and 1.0 are no JSON integers and read as
      // not automatic.
      const bool otomatis = bulat_json(ambil_nilai(el, "a")) == std::optional<int64_t>(1);
      std::string_view sumber = "";
      // A row without a positive price names no source.
      if (harga > 0) sumber = otomatis ? SUMBER_LAMA_ACUAN : SUMBER_LAMA;
      if (auto lain = kode_dipisahkan.find(kode); lain != kode_dipisahkan.end()) {
        // The library's resource stays unpriced under its code; the file's
        // price stays with the file's resource.
        if (sd_pustaka.contains(kode)) {
          // One old code can thus become two rows: the library's resource at price 0, written only
          // if a library analysis in use needs it, and the file's resource under the new code.
          if (auto h = sisipkan_harga(kode, sd->nama, sd->satuan, sd->jenis, 0, false, "", false); !h) return h.galat();
          ++belum_berharga;
        }
        // The kind is worked out again from the file, because `jenis` holds that of the library's
        // resource, which is a different one.
        auto t = teks_mentah(el, "t");
        const std::string jenis_lama = t && (*t == "A" || *t == "B" || *t == "C") ? *t : jenis_dari_kode(kode);
        if (auto h = sisipkan_harga(lain->second, nama_sd, satuan, jenis_lama, harga, otomatis, sumber, true); !h)
          return h.galat();
        continue;
      }
      // Zero and negative prices both count as unpriced in the number returned for the warning.
      if (!(harga > 0)) ++belum_berharga;
      if (auto h = sisipkan_harga(kode, nama_sd, satuan, jenis, harga, otomatis, sumber, sd == nullptr); !h)
        return h.galat();
    }
    return belum_berharga;
  }

  // An own analysis's component as the file meant it.
  std::string kode_komponen(const std::string& kode) const {
    auto it = kode_dipisahkan.find(kode);
    return it == kode_dipisahkan.end() ? kode : it->second;
  }

  // Writes the own analyses that some item uses, their components numbered from 0 in file order.
  // Component codes go through the renames: where the file's M02 was split off to "M02-lama", the
  // component must name "M02-lama", or it would take the price of the library's resource.
  HasilKosong tulis_analisa_sendiri() {
    for (const json* a : analisa_sendiri) {
      const std::string kode = teks_field(*a, "k");
      if (!analisa_dipakai.ada(kode)) continue;
      if (auto g = jalankan_sql(koneksi,
                                "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber, catatan) VALUES "
                                "(?1,?2,?3,?4,?5,'proyek',?6)",
                                kepala.id, kode, teks_field(*a, "n"), teks_field(*a, "s"), teks_field(*a, "d"),
                                CATATAN_ANALISA_LAMA))
        return galat_db(*g);
      int64_t urut = 0;
      for (const json& k : larik(*a, "c")) {
        if (auto g =
                jalankan_sql(koneksi,
                             "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) VALUES "
                             "(?1,?2,?3,?4,?5,?6)",
                             kepala.id, kode, urut++, kode_komponen(teks_field(k, "k")), angka_field(k, "q"),
                             teks_mentah(k, "n")))
          return galat_db(*g);
      }
    }
    return berhasil();
  }

  // Creates the sections that hold items, in the old order, and maps old ids to new ones. With
  // sections S1, S2 and S3 and items in S2 and in a lost section X, S2 is used directly and S1
  // receives the lost item, so both are created; S3 is counted as empty and only mentioned in a
  // warning.
  HasilKosong buat_bagian() {
    const json& bag = larik(dok, "bag");
    std::unordered_set<std::string> id_lama, dipakai_bagian;
    for (const json& b : bag) id_lama.insert(teks_field(b, "id"));
    bool ada_yatim = false;
    for (const json& item : larik(dok, "rab")) {
      std::string b = teks_field(item, "b");
      if (id_lama.contains(b))
        dipakai_bagian.insert(b);
      else
        ada_yatim = true;
    }
    // Items whose section is gone go to the first section of the old file.
    if (ada_yatim && !bag.empty()) dipakai_bagian.insert(teks_field(bag[0], "id"));

    int64_t kosong = 0;
    for (const json& b : bag)
      if (!dipakai_bagian.contains(teks_field(b, "id"))) ++kosong;
    if (kosong > 0)
      peringatan.push_back(std::to_string(kosong) + " bagian pekerjaan kosong di Poltevra lama tidak dibawa.");

    for (const json& b : bag) {
      std::string id = teks_field(b, "id");
      if (!dipakai_bagian.contains(id)) continue;
      std::string nama_bagian = teks_field(b, "n");
      auto baru = tambah_bagian(koneksi, kepala.id, nama_bagian.empty() ? NAMA_BAGIAN_BAWAAN : nama_bagian);
      if (!baru) return baru.galat();
      peta_bagian[id] = *baru;
      if (!bagian_bawaan) bagian_bawaan = *baru;
    }
    return berhasil();
  }

  // Tries the item's own section, then the file's first section, which buat_bagian has created if
  // any item lost its own. The last resort, for a file without sections, is one section made on
  // demand and kept for the items that follow.
  Hasil<std::string> bagian_item(const json& item) {
    if (auto it = peta_bagian.find(teks_field(item, "b")); it != peta_bagian.end()) return it->second;
    const json& bag = larik(dok, "bag");
    if (!bag.empty())
      if (auto it = peta_bagian.find(teks_field(bag[0], "id")); it != peta_bagian.end()) return it->second;
    if (!bagian_bawaan) {
      auto baru = tambah_bagian(koneksi, kepala.id, NAMA_BAGIAN_BAWAAN);
      if (!baru) return baru.galat();
      bagian_bawaan = *baru;
    }
    return *bagian_bawaan;
  }

  // Writes the items in file order and returns how many had volume details. Those details are not
  // converted, only the total volume is, and jalankan tells the user so.
  Hasil<int64_t> tulis_item() {
    int64_t dengan_backup = 0;
    for (const json& item : larik(dok, "rab")) {
      auto bagian = bagian_item(item);
      if (!bagian) return bagian.galat();
      const std::string kode = teks_field(item, "a");
      const double volume = angka_field(item, "v");
      const std::string uraian = teks_field(item, "u");
      if (!larik(item, "bv").empty()) ++dengan_backup;
      if (dikenal(kode)) {
        // A blank description is passed as none, not as empty text.
        auto h = tambah_item_ahsp(koneksi, kepala, *bagian, kode, volume,
                                  uraian.empty() ? std::nullopt : std::optional<std::string>(uraian));
        if (!h) return h.galat();
        continue;
      }
      // Unknown codes are free items at Rp 0, as the old program counted them.
      auto urut = hitung_urut_berikut(koneksi, KUERI_URUT_ITEM, *bagian);
      if (!urut) return urut.galat();
      const std::string teks =
          (uraian.empty() ? std::string(NAMA_BAGIAN_BAWAAN) : uraian) + " (kode " + kode + " tidak dikenal)";
      // Written directly, since there is no analysis to link: the analysis code is NULL, the unit
      // empty and the price a manual 0. The unknown code lives on only in the description, where
      // the user can find it.
      if (auto g =
              jalankan_sql(koneksi,
                           "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, "
                           "hs_manual, jenis_biaya, dibuat, diubah) VALUES (?1,?2,?3,?4,NULL,?5,'',?6,0,'lain',?7,?7)",
                           uuid_baru(), kepala.id, *bagian, *urut, teks, volume, waktu))
        return galat_db(*g);
      tak_dikenal.tambah(kode);
    }
    return dengan_backup;
  }

  Hasil<bool> ada_harga(std::string_view kode) {
    Kueri q(koneksi, "SELECT count(*) FROM harga WHERE proyek_id = ?1 AND kode = ?2");
    q.ikat(1, kepala.id).ikat(2, kode);
    if (!q.baris()) return galat_db(q.galat());
    return q.bulat(0) > 0;
  }

  // Each old row is an array of a group number, two texts and two numbers. A row with fewer than
  // five entries, or whose group is no whole number of zero or more, is skipped without a warning.
  // The function passed in turns the number into a group name, as the two tables name their groups
  // differently.
  static std::vector<BarisRincian> baris_rincian(const json& rows, std::string (*nama_kelompok)(std::size_t)) {
    std::vector<BarisRincian> hasil;
    if (!rows.is_array()) return hasil;
    for (const json& r : rows) {
      if (!r.is_array() || r.size() < 5) continue;
      auto kelompok = bulat_tak_negatif_json(r[0]);
      if (!kelompok) continue;
      hasil.push_back({nama_kelompok(*kelompok), teks_json(r[1]), teks_json(r[2]), angka_json(r[3]), angka_json(r[4])});
    }
    return hasil;
  }

  // Saves the two detail tables. Each needs a price row for its code in this project, so the
  // prices must have been written before, and at least one usable row; otherwise the table is left
  // out silently.
  HasilKosong tulis_rincian() {
    const json& smkk = ambil_nilai(set, "smkk");
    const json& on = ambil_nilai(smkk, "on");
    // Only an explicit false switches this table off; a missing `on`, or one of another type,
    // leaves it on.
    if (smkk.is_object() && !(on.is_boolean() && !on.get<bool>())) {
      auto ada = ada_harga(KODE_SMKK);
      if (!ada) return ada.galat();
      auto baris = baris_rincian(ambil_nilai(smkk, "rows"), nama_komponen_smkk);
      if (*ada && !baris.empty()) {
        auto h = simpan_rincian(koneksi, kepala.id, KODE_SMKK, JUDUL_SMKK, true, baris, false);
        if (!h) return h.galat();
      }
    }
    const json& mob = ambil_nilai(ambil_nilai(set, "mob"), "rows");
    if (mob.is_array()) {
      auto baris = baris_rincian(mob, nama_kelompok_mobilisasi);
      // The table's code is the first key of `sa`, or the default when `sa` is empty or no object.
      // Keys "B" and "A" give "A", whatever their order in the file.
      const json& sa = ambil_nilai(set, "sa");
      // Object keys are held in byte order: the first is the smallest.
      const std::string kode = sa.is_object() && !sa.empty() ? sa.begin().key() : std::string(KODE_MOBILISASI_BAWAAN);
      if (!baris.empty()) {
        auto ada = ada_harga(kode);
        if (!ada) return ada.galat();
        if (*ada) {
          auto h = simpan_rincian(koneksi, kepala.id, kode, JUDUL_MOBILISASI, false, baris, false);
          if (!h) return h.galat();
        }
      }
    }
    return berhasil();
  }

  // Runs the steps in the order their data needs: lookup maps, then the project, whose id the rows
  // carry, then the codes in use, prices, analyses, sections, items and detail tables. The total
  // is computed at the end from what was stored, not from the file, so comparing it with the
  // recorded total puts the conversion itself to the test.
  HasilOperasi jalankan(const std::string& dbv) {
    petakan_harga();
    pilih_analisa_sendiri();
    if (auto h = buat_proyek(); !h) return h.galat();
    // Taken once, so the rows inserted directly by this object carry the same time.
    waktu = waktu_sekarang();
    kumpulkan_yang_dipakai();
    auto belum_berharga = tulis_harga();
    if (!belum_berharga) return belum_berharga.galat();
    if (auto h = tulis_analisa_sendiri(); !h) return h.galat();
    if (auto h = buat_bagian(); !h) return h.galat();
    auto dengan_backup = tulis_item();
    if (!dengan_backup) return dengan_backup.galat();

    // Counts distinct codes, not items: three items with one unknown code give 1.
    if (!tak_dikenal.urutan.empty())
      peringatan.push_back(std::to_string(tak_dikenal.urutan.size()) + " kode pekerjaan tidak ada di pustaka " +
                           pustaka.versi + " (" + gabung(tak_dikenal.urutan, ", ") +
                           "); dibawa sebagai item bebas Rp 0, sama seperti hitungan Poltevra lama.");
    if (*belum_berharga > 0)
      peringatan.push_back(std::to_string(*belum_berharga) + " komponen belum berharga di file; isi di Harga dasar.");
    if (*dengan_backup > 0)
      peringatan.push_back(std::to_string(*dengan_backup) +
                           " pekerjaan punya rincian (back-up) volume di Poltevra lama; yang dibawa volume totalnya "
                           "saja.");

    if (auto h = tulis_rincian(); !h) return h.galat();

    if (dbv != pustaka.versi)
      peringatan.push_back("Berkas memakai pustaka AHSP " + dbv + "; versi ini memakai " + pustaka.versi +
                           ". Koefisien AHSP PUPR dibaca dari pustaka " + pustaka.versi +
                           " (perbaikan nama/satuan), harga dasar tetap persis dari berkas.");

    auto rab = hitung_rab(koneksi, kepala.id);
    if (!rab) return rab;
    auto daftar = daftar_rincian_proyek(koneksi, kepala.id);
    if (!daftar) return daftar;
    json rincian = json::array();
    for (const json& r : *daftar)
      rincian.push_back({{"baris", larik(r, "baris").size()},
                         {"judul", ambil_nilai(r, "judul")},
                         {"kode", ambil_nilai(r, "kode")},
                         {"total", ambil_nilai(r, "total")}});
    // Old code to new code, in the shape that impor_atur_lama takes as `dipisah`.
    json dipisah = json::object();
    for (const auto& [lama, baru] : kode_dipisahkan) dipisah[lama] = baru;
    return json{{"dipisah", std::move(dipisah)},
                {"id", kepala.id},
                {"jumlah_item", ambil_nilai(*rab, "jumlah_item")},
                {"nama", nama},
                {"peringatan", peringatan},
                {"rincian", std::move(rincian)},
                {"sektor", sektor},
                {"total", ambil_nilai(*rab, "total")}};
  }
};

// Below one cent apart. Both totals are large sums: the rounding of their
// difference must not let a recorded total one cent off pass as equal.
bool total_cocok(double tercatat, double total) {
  const double skala = std::max(std::fabs(tercatat), std::fabs(total));
  // Narrows the limit by a few rounding steps of the larger total. For 1000 and 1000.01 the binary
  // difference comes out just under 0.01 and would pass as equal; the margin of about 9e-13 makes
  // it fail. The cap keeps the limit at 0.009 or more, however large the totals are.
  const double galat_pembulatan = std::min(4 * skala * std::numeric_limits<double>::epsilon(), SELISIH_COCOK / 10);
  return std::fabs(tercatat - total) < SELISIH_COCOK - galat_pembulatan;
}

std::filesystem::path folder_sementara_sistem() {
  std::error_code ec;
  auto p = std::filesystem::temp_directory_path(ec);
  // With the error code the lookup does not throw when no temporary folder can be found, and the
  // usual path is taken instead.
  return ec ? std::filesystem::path("/tmp") : p;
}

}  // namespace

// ---------------------------------------------------------------- interfaces

std::string teks_json(const json& v) { return v.is_string() ? potong_spasi(v.get_ref<const std::string&>()) : ""; }

// Keeps the strings of an array untrimmed, unlike teks_json, and drops entries of other types.
std::vector<std::string> daftar_teks_json(const json& v) {
  std::vector<std::string> hasil;
  if (!v.is_array()) return hasil;
  for (const json& e : v)
    if (e.is_string()) hasil.push_back(e.get<std::string>());
  return hasil;
}

std::optional<json> urai_json_lama(std::string_view teks) {
  // The size is checked before parsing, so an oversized text costs no parsing work; the depth
  // limit then guards against deeply nested input.
  if (teks.size() > UKURAN_MAKS_DOKUMEN_LAMA) return std::nullopt;
  return urai_json_terbatas(teks, KEDALAMAN_MAKS_DOKUMEN_LAMA);
}

Hasil<BerkasLama> baca_berkas_lama(std::string_view isi) { return baca_berkas_lama(isi, folder_sementara_sistem()); }

Hasil<BerkasLama> baca_berkas_lama(std::string_view isi, const std::filesystem::path& folder_sementara) {
  // The minimum length checked here is what tulis_sementara relies on when it changes the header
  // bytes.
  if (isi.size() < UKURAN_MIN_BERKAS || isi.substr(0, KEPALA_SQLITE.size()) != KEPALA_SQLITE)
    return gagal(std::string(PESAN_BUKAN_PROYEK));
  if (isi.size() > UKURAN_MAKS_BERKAS_LAMA)
    return gagal("File tidak bisa dibaca: berkas lebih dari " + std::to_string(UKURAN_MAKS_BERKAS_LAMA >> 20) + " MB.");
  // The random name keeps imports running at the same time apart. The object exists before the
  // file is written, so a copy that failed half-way is removed too.
  BerkasSementara sementara{(folder_sementara / ("poltevra-impor-" + uuid_baru() + ".db")).string()};
  if (auto g = tulis_sementara(sementara.jalur, isi)) return gagal("File tidak bisa dibaca: " + *g);
  // Declared after the temporary file and therefore destroyed before it, so the connection is gone
  // when the file and its side files are removed.
  Db db;
  if (buka_db(sementara.jalur, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, db)) return gagal(std::string(PESAN_RUSAK));
  return baca_db_lama(db);
}

// Settles the library and the edition before anything is written, so a refused file leaves the
// database untouched. It opens no transaction itself: a caller that wants all or nothing must wrap
// it, as impor_poltevra does.
HasilOperasi impor_proyek_lama(const Db& koneksi, const json& dokumen) {
  const std::string dbv = teks_field(dokumen, "dbv");
  std::string sektor;
  auto pustaka = pustaka_dokumen(dbv, sektor);
  if (!pustaka) return pustaka.galat();
  if (auto h = periksa_edisi_dokumen(koneksi, dbv, sektor); !h) return h.galat();
  const json& set = ambil_nilai(dokumen, "set");
  // Settings that are no object are replaced by an empty one, so a damaged file converts as if it
  // had none.
  Konversi k(koneksi, dokumen, set.is_object() ? set : objek_kosong(), **pustaka, sektor);
  return k.jalankan(dbv);
}

// Carries over the purchasing settings and the per-row choices, then moves the choices of split
// codes to their new codes. The move must come last, because the choices are first saved under the
// old codes. `dipisah` is the map from the conversion's answer; entries that are not text are
// passed over. The saves are separate steps, so undoing a partial run is up to the caller.
HasilKosong impor_atur_lama(const Db& koneksi, const json& dokumen, const json& dipisah) {
  const json& bo = ambil_nilai(ambil_nilai(dokumen, "set"), "bo");
  if (bo.is_object())
    if (auto g = simpan_meta(koneksi, "belanja.atur", tulis_atur_belanja(baca_atur_belanja(bo)))) return galat_db(*g);
  const json& buy = ambil_nilai(dokumen, "buy");
  if (buy.is_object() && !buy.empty())
    if (auto g = simpan_meta(koneksi, KUNCI_META_BELANJA_BARIS, buy)) return galat_db(*g);
  // A row's choices were made for the file's resource, which a split moved to a code of its own.
  if (dipisah.is_object())
    for (const auto& [lama, baru] : dipisah.items())
      if (baru.is_string())
        if (auto h = pindahkan_pengaturan_kode(koneksi, lama, baru.get<std::string>()); !h) return h;
  return berhasil();
}

HasilOperasi impor_poltevra(const Db& koneksi, const json& args) {
  auto isi = wajib_teks(args, "isi", "Isi file");
  if (!isi) return isi.galat();
  auto data = base64_urai(*isi);
  if (!data) return gagal("Isi file tidak valid.");
  auto berkas = baca_berkas_lama(*data);
  if (!berkas) return berkas.galat();
  // One savepoint around the conversion: a failure part-way leaves no half project behind.
  auto h = dalam_tx(koneksi, [&]() { return impor_proyek_lama(koneksi, berkas->dokumen); });
  if (!h) return h;
  // Refers into the result, so the fields added below are part of what is returned.
  json& jawab = *h;
  const auto& tercatat = berkas->total_tercatat;
  jawab["tercatat"] = tercatat ? angka_json(*tercatat) : json(nullptr);
  const json& total = ambil_nilai(jawab, "total");
  // Has three outcomes: null when the file recorded no total, otherwise true or false. A recorded
  // 1000 against a converted 1000.004 gives true, against 1000.01 false.
  jawab["cocok"] = tercatat ? json(total.is_number() && total_cocok(*tercatat, total.get<double>())) : json(nullptr);
  jawab["versi_app"] = berkas->versi_app;
  jawab["judul_file"] = berkas->judul;
  if (berkas->jumlah_proyek > 1)
    jawab["peringatan"].push_back("File berisi " + std::to_string(berkas->jumlah_proyek) +
                                  " proyek; yang dibuka hanya proyek yang terakhir aktif.");
  return h;
}

DAFTARKAN_OPERASI("impor.poltevra", impor_poltevra);

}  // namespace inti
