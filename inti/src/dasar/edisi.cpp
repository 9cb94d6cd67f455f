/*
 * Holds the table of editions and works out which one a project file belongs to. Lookups scan the
 * table by code or by older format key, and kenali_berkas reads a file's meta table to sort it
 * into version 3, version 2 or no project.
 */
#include "dasar/edisi.h"

#include "dasar/db.h"

namespace inti {

namespace {
// Four ASCII letters read as a big-endian number.
constexpr uint32_t id_aplikasi(const char (&h)[5]) {
  // "POLG" becomes 0x504F4C47.
  return (uint32_t(uint8_t(h[0])) << 24) | (uint32_t(uint8_t(h[1])) << 16) | (uint32_t(uint8_t(h[2])) << 8) |
         uint32_t(uint8_t(h[3]));
}
constexpr std::string_view AWALAN_NAMA = "Poltevra ";
constexpr std::string_view FORMAT_PROYEK = "poltevra-rab-3";
}  // namespace

// The table is built once and never changes, so the Edisi pointers handed out by the lookups stay
// valid.
const std::vector<Edisi>& tabel_edisi() {
  static const std::vector<Edisi> t{
      {"ck", "Poltevra Cipta Karya", "poltevra", "poltevra-project", "#1f3a5f", {"ifc_gedung"}, id_aplikasi("POLG")},
      {"bm",
       "Poltevra Bina Marga",
       "poltevrabm",
       "poltevra-bm-project",
       "#b45309",
       {"penampang_sta", "produktivitas_alat", "sewa_alat", "mobilisasi", "ifc_jalan"},
       id_aplikasi("POLB")},
      {"sda",
       "Poltevra Sumber Daya Air",
       "poltevrasda",
       "poltevra-sda-project",
       "#0f766e",
       {"sewa_alat_sda", "penampang_sda", "ifc_sda"},
       id_aplikasi("POLS")},
  };
  return t;
}

const Edisi* edisi_dari_kode(std::string_view kode) {
  for (const auto& e : tabel_edisi())
    if (e.kode == kode) return &e;
  return nullptr;
}

const Edisi* edisi_dari_kunci_lama(std::string_view kunci) {
  for (const auto& e : tabel_edisi())
    if (e.kunci_lama == kunci) return &e;
  return nullptr;
}

std::string pesan_edisi_lain(const Edisi& berkas) {
  std::string_view pendek = berkas.nama;
  while (pendek.starts_with(AWALAN_NAMA)) pendek.remove_prefix(AWALAN_NAMA.size());
  return "Berkas ini proyek " + std::string(pendek) + " (." + berkas.ekstensi + "). Buka dengan aplikasi " +
         berkas.nama + ".";
}

JenisBerkas kenali_berkas(const std::string& path) {
  Db db;
  // Opened read-only without the create flag, so a missing path fails instead of leaving a new
  // file behind.
  if (buka_db(path, SQLITE_OPEN_READONLY, db)) return BukanProyek{};
  {
    // The two formats name their meta columns differently (k and v, key and value). On a file
    // without these columns the query fails, baris() gives false and the next check runs.
    Kueri q(db, "SELECT v FROM meta WHERE k = 'format'");
    if (q.baris() && q.teks(0) == FORMAT_PROYEK) {
      // Without an edisi row the file counts as "ck"; a code that is present is passed on without
      // checking it against the table.
      Kueri e(db, "SELECT v FROM meta WHERE k = 'edisi'");
      if (e.baris()) return BerkasVersi3{e.teks(0)};
      return BerkasVersi3{"ck"};
    }
  }
  Kueri q(db, "SELECT value FROM meta WHERE key = 'format'");
  if (q.baris()) {
    std::string f = q.teks(0);
    if (edisi_dari_kunci_lama(f)) return BerkasVersi2{f};
  }
  return BukanProyek{};
}

}  // namespace inti
