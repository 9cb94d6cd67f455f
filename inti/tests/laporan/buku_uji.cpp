#include "laporan/buku_uji.h"

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace uji {

std::string bagian_zip(const std::string& isi, const std::string& nama) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* src = zip_source_buffer_create(isi.data(), isi.size(), 0, &ze);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
  zip_error_fini(&ze);
  if (!z) {
    if (src) zip_source_free(src);
    return {};
  }
  std::string hasil;
  zip_stat_t st;
  if (zip_stat(z, nama.c_str(), 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(z, nama.c_str(), 0)) {
      hasil.resize(st.size);
      zip_fread(f, hasil.data(), st.size);
      zip_fclose(f);
    }
  }
  zip_close(z);
  return hasil;
}

std::map<std::string, SelXml> sel_lembar(const std::string& xml) {
  static const std::regex sel(R"re(<c r="([A-Z]+[0-9]+)"((?: [a-z]+="[^"]*")*)(?:/>|>(.*?)</c>))re");
  static const std::regex atribut(R"re( ([a-z]+)="([^"]*)")re");
  static const std::regex rumus("<f>(.*?)</f>");
  static const std::regex nilai("<v>(.*?)</v>");
  std::map<std::string, SelXml> hasil;
  for (std::sregex_iterator it(xml.begin(), xml.end(), sel), akhir; it != akhir; ++it) {
    SelXml c;
    const std::string attr = (*it)[2];
    for (std::sregex_iterator a(attr.begin(), attr.end(), atribut); a != akhir; ++a) {
      if ((*a)[1] == "t") c.t = (*a)[2];
      if ((*a)[1] == "s") c.s = (*a)[2];
    }
    const std::string dalam = (*it)[3];
    std::smatch m;
    if (std::regex_search(dalam, m, rumus)) c.f = m[1];
    if (std::regex_search(dalam, m, nilai)) c.v = m[1];
    hasil[(*it)[1]] = c;
  }
  return hasil;
}

namespace {

void simpan_keluar(const std::string& berkas, const std::string& isi) {
  const char* folder = std::getenv("POLTEVRA_BUKU_KELUAR");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  std::ofstream(std::filesystem::path(folder) / berkas, std::ios::binary) << isi;
}

}  // namespace

void simpan_untuk_periksa(const std::string& nama, const std::string& isi) { simpan_keluar(nama + ".xlsx", isi); }

void simpan_ubahan_untuk_periksa(const std::string& nama, const std::string& ubahan_json) {
  simpan_keluar(nama + ".ubah.json", ubahan_json);
}

}  // namespace uji
