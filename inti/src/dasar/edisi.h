// The three editions and what kind of file a path holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace inti {

struct Edisi {
  std::string kode;
  std::string nama;
  std::string ekstensi;
  std::string kunci_lama;
  std::string warna;
  std::vector<std::string> fitur;
  uint32_t application_id;
};

const std::vector<Edisi>& tabel_edisi();
const Edisi* edisi_dari_kode(std::string_view kode);
const Edisi* edisi_dari_kunci_lama(std::string_view kunci);
// The refusal for a file of another edition.
std::string pesan_edisi_lain(const Edisi& berkas);

// What a path holds: a current project (its edition code), a 2.x project
// (its format tag) or anything else.
struct BerkasVersi3 {
  std::string edisi;
};
struct BerkasVersi2 {
  std::string format;
};
struct BukanProyek {};
using JenisBerkas = std::variant<BerkasVersi3, BerkasVersi2, BukanProyek>;

JenisBerkas kenali_berkas(const std::string& path);

}  // namespace inti
