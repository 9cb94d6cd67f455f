// Reading back the workbooks the writer makes: parts of the archive and the
// cells of a sheet as stored (formula, cached value, style, type).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bantu.h"
#include "sesi/operasi.h"

namespace uji {

struct SelXml {
  std::string t, s, f, v;  // type, style index, formula (without "="), stored value
};

// The text of one part of an XLSX archive held in memory ("" when missing).
std::string bagian_zip(const std::string& zip, const std::string& nama);
// The cells of a worksheet part by their A1 reference.
std::map<std::string, SelXml> sel_lembar(const std::string& xml);
// Keeps a written workbook for the spreadsheet-program check when
// POLTEVRA_BUKU_KELUAR names a folder; does nothing otherwise.
void simpan_untuk_periksa(const std::string& nama, const std::string& isi);
// Beside that workbook, a change to make in it before recalculating and the
// values cells must then show: {"sel": "Sheet!E12", "nilai": n,
// "harapan": {"Sheet!C20": x, …}}; input cells left empty for the user are
// filled with {"isian": {"Sheet!E12": n, …}} instead of "sel" and "nilai".
void simpan_ubahan_untuk_periksa(const std::string& nama, const std::string& ubahan_json);

// A written workbook read back: tabs in order, cells per sheet, shared texts.
struct BukuBaca {
  std::vector<std::string> lembar;
  std::map<std::string, std::map<std::string, SelXml>> sel;
  std::vector<std::string> teks_bersama;
  std::string buku_xml;

  const SelXml& c(const std::string& lembar_, const std::string& ref) const;
  // The text of a text cell, else its stored value.
  std::string teks(const std::string& lembar_, const std::string& ref) const;
  std::string rumus(const std::string& lembar_, const std::string& ref) const { return c(lembar_, ref).f; }
};
BukuBaca baca_buku(const std::string& isi);
// Every range of every formula that is reversed or holds its own cell.
std::vector<std::string> rentang_salah(const BukuBaca& b);

// The whole-export tests run on one template project of each field.
struct ContohSektor {
  const char* sektor;
  const char* contoh;
};
inline constexpr ContohSektor CONTOH_TIGA_SEKTOR[] = {{"ck", "r1"}, {"bm", "bm-jbl"}, {"sda", "sda-saluran"}};
inline std::string nama_sektor(const ::testing::TestParamInfo<ContohSektor>& i) { return i.param.sektor; }

// A template project of the parameter's field in Kota Bandung, in a fresh
// in-memory database; `op` sends its "proyek_id".
class ProyekContohSektor : public ::testing::TestWithParam<ContohSektor> {
 protected:
  void buat(const std::string& nama);
  inti::HasilOperasi op(std::string_view nama, inti::json args = inti::json::object());
  inti::Db db = db_memori();
  std::string proyek;
};

}  // namespace uji
