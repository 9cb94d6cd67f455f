// Zip archives held in memory. Reading: as both the spreadsheet reader and
// the model import get them, other people's files, so every entry is inflated
// no further than the size the archive records for it.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/lib.h"

namespace inti {

struct TutupZip {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct TutupEntriZip {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipMemori = std::unique_ptr<zip_t, TutupZip>;
using EntriZip = std::unique_ptr<zip_file_t, TutupEntriZip>;

// Read-only over `isi`, which must outlive it; nothing when it is no zip.
ZipMemori buka_zip_memori(std::string_view isi);

// The inflated size the archive records for an entry; none without one.
std::optional<std::uint64_t> ukuran_entri_zip(zip_t* z, zip_uint64_t indeks);

enum class AkhirEntri { utuh, rusak, melebihi, dihentikan };
// Hands an opened entry to `terima` piece by piece. More than `batas` bytes
// is `melebihi`; `rusak` leaves libzip's reason in zip_file_get_error(f);
// `terima` answering false is `dihentikan`.
AkhirEntri alirkan_entri_zip(zip_file_t* f, std::uint64_t batas,
                             const std::function<bool(std::string_view)>& terima);

// Writing: an archive assembled in memory whose entries are deflated as their
// text arrives, so that a large part is never held whole. Entries keep the
// order they were started in unless `susun` is given another one.
class ZipTulis {
 public:
  ZipTulis();
  ~ZipTulis();
  ZipTulis(const ZipTulis&) = delete;
  ZipTulis& operator=(const ZipTulis&) = delete;

  // Starts an entry, ending the one still open.
  HasilKosong mulai(std::string nama);
  HasilKosong tulis(std::string_view potongan);
  HasilKosong akhiri();
  HasilKosong tambah(std::string nama, std::string_view isi);
  std::size_t jumlah() const { return entri_.size(); }
  // Drops the entries from index `n` on, so that a later save can write them anew.
  void buang_sejak(std::size_t n);
  // The archive with its entries in `urutan` (indices as started, each once).
  Hasil<std::string> susun(const std::vector<std::size_t>& urutan) const;

 private:
  struct Entri {
    std::string nama;
    std::uint32_t crc = 0;
    std::uint64_t ukuran = 0;
    std::string padat;  // the deflated bytes
  };
  HasilKosong kempa(int flush);

  std::vector<Entri> entri_;
  std::unique_ptr<z_stream> z_;
  bool terbuka_ = false;
};

}  // namespace inti
