#include "laporan/buku_uji.h"

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <regex>

#include "dasar/skema.h"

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

const SelXml& BukuBaca::c(const std::string& lembar_, const std::string& ref) const {
  static const SelXml kosong;
  auto l = sel.find(lembar_);
  if (l == sel.end()) return kosong;
  auto it = l->second.find(ref);
  return it == l->second.end() ? kosong : it->second;
}

std::string BukuBaca::teks(const std::string& lembar_, const std::string& ref) const {
  const SelXml& s = c(lembar_, ref);
  if (s.t == "s") return teks_bersama.at(std::stoul(s.v));
  return s.v;
}

namespace {

std::string tanpa_escape(std::string s) {
  for (auto [dari, ke] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
    for (std::size_t p = 0; (p = s.find(dari, p)) != std::string::npos; p += std::strlen(ke))
      s.replace(p, std::strlen(dari), ke);
  return s;
}

}  // namespace

BukuBaca baca_buku(const std::string& isi) {
  BukuBaca b;
  b.buku_xml = bagian_zip(isi, "xl/workbook.xml");
  static const std::regex lembar(R"re(<sheet name="([^"]*)")re");
  for (std::sregex_iterator it(b.buku_xml.begin(), b.buku_xml.end(), lembar), akhir; it != akhir; ++it)
    b.lembar.push_back(tanpa_escape((*it)[1]));
  for (std::size_t i = 0; i < b.lembar.size(); ++i) {
    auto sel = sel_lembar(bagian_zip(isi, "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml"));
    for (auto& [ref, s] : sel) s.f = tanpa_escape(s.f);
    b.sel[b.lembar[i]] = std::move(sel);
  }
  const std::string sst = bagian_zip(isi, "xl/sharedStrings.xml");
  static const std::regex si("<si>(?:<t[^>]*>([^<]*)</t>)?</si>");
  for (std::sregex_iterator it(sst.begin(), sst.end(), si), akhir; it != akhir; ++it)
    b.teks_bersama.push_back(tanpa_escape((*it)[1]));
  return b;
}

namespace {

int nomor_kolom(const std::string& huruf) {
  int k = 0;
  for (char ch : huruf) k = k * 26 + (ch - 'A' + 1);
  return k;
}

}  // namespace

// Every range of every formula: not reversed, and not holding its own cell.
std::vector<std::string> rentang_salah(const BukuBaca& b) {
  static const std::regex rentang(R"re((?:'([^']+)'!|([A-Za-z]+)!)?\$?([A-Z]+)\$?([0-9]+):\$?([A-Z]+)\$?([0-9]+))re");
  static const std::regex sel_ref(R"re(([A-Z]+)([0-9]+))re");
  std::vector<std::string> salah;
  for (const auto& [lembar, sel] : b.sel)
    for (const auto& [ref, s] : sel) {
      if (s.f.empty()) continue;
      std::smatch m;
      std::regex_match(ref, m, sel_ref);
      const int kol = nomor_kolom(m[1]), bar = std::stoi(m[2]);
      for (std::sregex_iterator it(s.f.begin(), s.f.end(), rentang), akhir; it != akhir; ++it) {
        const auto& r = *it;
        const int k1 = nomor_kolom(r[3]), b1 = std::stoi(r[4]), k2 = nomor_kolom(r[5]), b2 = std::stoi(r[6]);
        const std::string lain = r[1].matched ? r[1].str() : r[2].str();
        if (b2 < b1 || k2 < k1) salah.push_back(lembar + "!" + ref + " terbalik: " + s.f);
        if ((lain.empty() || lain == lembar) && k1 <= kol && kol <= k2 && b1 <= bar && bar <= b2)
          salah.push_back(lembar + "!" + ref + " memuat dirinya: " + s.f);
      }
    }
  return salah;
}

void ProyekContohSektor::buat(const std::string& nama) {
  ASSERT_FALSE(inti::siapkan_skema(db));
  auto h = inti::jalankan_operasi(db, "proyek.buat", {{"nama", nama}, {"sektor", GetParam().sektor},
                                                      {"lokasi", "Kota Bandung"}, {"contoh", GetParam().contoh}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  proyek = (*h)["id"].get<std::string>();
}

inti::HasilOperasi ProyekContohSektor::op(std::string_view nama, inti::json args) {
  args["proyek_id"] = proyek;
  return inti::jalankan_operasi(db, nama, args);
}

}  // namespace uji
