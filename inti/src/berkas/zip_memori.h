// Zip archives held in memory, as both the spreadsheet reader and the model
// import get them: other people's files, so every entry is inflated no
// further than the size the archive records for it.
#pragma once

#include <zip.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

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

}  // namespace inti
