// The full Excel workbook of a project: the linked estimate sheets, the
// report sheets and the field's attachment sheets, in their tab order.
#pragma once

#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// The XLSX bytes. `args` holds `proyek_id` and is handed on unchanged to the
// report bundle, the purchasing list and the attachment sheets.
Hasil<std::string> buat_excel_lengkap(const Db& koneksi, const json& args);

// "RAB - {name}.xlsx" with each character a file name cannot hold made "-".
std::string nama_berkas_excel(const json& nama_proyek);

// "ekspor.excel": {data: the workbook as Base64, nama: the proposed file name}.
HasilOperasi ekspor_excel(const Db& koneksi, const json& args);

}  // namespace inti
