// The operation dispatcher: one table of every operation name the write
// wrapper and the screens may use, and a registry of handlers that each
// subsystem fills from its own source file.
//
// Registering a handler (in the module's .cpp, at namespace scope):
//
//   #include "sesi/operasi.h"
//   namespace inti {
//   namespace {
//   HasilOperasi rks_daftar(const Db& koneksi, const json& args) { ... }
//   DAFTARKAN_OPERASI("rks.daftar", rks_daftar);
//   }  // namespace
//   }  // namespace inti
//
// A handler that needs only the arguments or only the connection registers a
// captureless lambda that adapts it. The engine is linked whole (OBJECT
// library), so a registrar in any module of `inti` runs before `main`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

using PenanganOperasi = HasilOperasi (*)(const Db& koneksi, const json& args);

// How the write wrapper treats an operation.
enum class SifatOperasi {
  tulis,             // recorded write: snapshot first, undo entry on success
  baca,              // read-only: no snapshot
  pustaka_pengguna,  // edits the user-library file, which undo does not cover
  ditolak,           // needs several projects per file: refused for the screens
};

struct InfoOperasi {
  std::string_view nama;
  SifatOperasi sifat;
  std::string_view label;  // undo label of a recorded write, empty otherwise
};

inline constexpr std::string_view LABEL_BAWAAN = "Perubahan";

// Every operation name, in byte order of the names.
const std::vector<InfoOperasi>& tabel_operasi();
// The entry whose name equals `nama` byte for byte, or null.
const InfoOperasi* cari_operasi(std::string_view nama);
// The undo label of a recorded write; "Perubahan" for a name without one.
std::string_view label_urung(std::string_view nama);
// The argument key that carries the open project's id: "id" or "proyek_id".
std::string_view kunci_id_proyek(std::string_view nama);

// Adds a handler for a name of the table. A name outside the table, or one
// registered twice, is kept out of the dispatch and reported by
// `masalah_pendaftaran` (the test suite checks that it is empty).
void daftarkan_operasi(std::string_view nama, PenanganOperasi penangan);
std::vector<std::string> masalah_pendaftaran();
bool operasi_terdaftar(std::string_view nama);

struct PendaftarOperasi {
  PendaftarOperasi(std::string_view nama, PenanganOperasi penangan) { daftarkan_operasi(nama, penangan); }
};

#define POLTEVRA_GABUNG_(a, b) a##b
#define POLTEVRA_GABUNG(a, b) POLTEVRA_GABUNG_(a, b)
#define DAFTARKAN_OPERASI(nama, penangan) \
  static const ::inti::PendaftarOperasi POLTEVRA_GABUNG(pendaftar_operasi_, __COUNTER__) { nama, penangan }

// Runs one operation on `koneksi`, without the write wrapper: no snapshot,
// no project id added. For the wrapper, the session, and handlers that build
// their answer from other operations. Unknown name: "Operasi tidak dikenal: "
// + name; a table name whose subsystem has not registered a handler yet:
// "Operasi belum tersedia: " + name.
HasilOperasi jalankan_operasi(const Db& koneksi, std::string_view nama, const json& args);

// Replaces the handler of a table name while the object lives (for tests).
class PenanganPengganti {
 public:
  PenanganPengganti(std::string_view nama, PenanganOperasi penangan);
  ~PenanganPengganti();
  PenanganPengganti(const PenanganPengganti&) = delete;
  PenanganPengganti& operator=(const PenanganPengganti&) = delete;

 private:
  std::string nama_;
  PenanganOperasi lama_;
};

}  // namespace inti
