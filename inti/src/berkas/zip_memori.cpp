#include "berkas/zip_memori.h"

#include <array>

namespace inti {

namespace {

constexpr std::size_t kPotonganBaca = 64 * 1024;

}  // namespace

ZipMemori buka_zip_memori(std::string_view isi) {
  zip_error_t galat;
  zip_error_init(&galat);
  zip_source_t* sumber = zip_source_buffer_create(isi.data(), isi.size(), 0, &galat);
  zip_t* z = sumber ? zip_open_from_source(sumber, ZIP_RDONLY, &galat) : nullptr;
  if (sumber && !z) zip_source_free(sumber);
  zip_error_fini(&galat);
  return ZipMemori(z);
}

std::optional<std::uint64_t> ukuran_entri_zip(zip_t* z, zip_uint64_t indeks) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, indeks, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
  return st.size;
}

AkhirEntri alirkan_entri_zip(zip_file_t* f, std::uint64_t batas,
                             const std::function<bool(std::string_view)>& terima) {
  std::array<char, kPotonganBaca> buf;
  std::uint64_t total = 0;
  while (true) {
    const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
    if (n < 0) return AkhirEntri::rusak;
    if (n == 0) return AkhirEntri::utuh;
    total += static_cast<std::uint64_t>(n);
    if (total > batas) return AkhirEntri::melebihi;
    if (!terima(std::string_view(buf.data(), static_cast<std::size_t>(n)))) return AkhirEntri::dihentikan;
  }
}

}  // namespace inti
