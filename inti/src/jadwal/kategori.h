// Work categories of the three fields: the key by which the built-in
// predecessor rules know what kind of work an item is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inti {

std::optional<std::string> kategori_ck(std::string_view uraian, std::string_view nama_bagian);
std::optional<std::string> kategori_bm(std::string_view kode);
std::optional<std::string> kategori_sda(std::string_view kode);

// The largest storey a lower-cased text mentions after "lantai".
std::optional<uint32_t> nomor_lantai(std::string_view teks);
std::optional<uint32_t> lantai_pekerjaan(std::optional<uint32_t> dari_uraian, std::string_view nama_bagian);
std::optional<uint32_t> angka_awal(std::string_view teks);
// The code is longer than the prefix, begins with it, and an ASCII letter follows.
bool awalan_huruf(std::string_view kode, std::string_view awalan);

}  // namespace inti
