// Reading back the workbooks the writer makes: parts of the archive and the
// cells of a sheet as stored (formula, cached value, style, type).
#pragma once

#include <cstdint>
#include <map>
#include <string>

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
// "harapan": {"Sheet!C20": x, …}}.
void simpan_ubahan_untuk_periksa(const std::string& nama, const std::string& ubahan_json);

}  // namespace uji
