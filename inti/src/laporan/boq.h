// The tender bill of quantities: one sheet "BoQ" with the sections and work
// items of the estimate, empty unit-price cells for the bidders and the
// formulas that turn their prices into amounts, VAT and the grand total.
#pragma once

#include <string>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "laporan/excel_tulis.h"

namespace inti {

// The XLSX bytes for the project named by `proyek_id` in `args`.
Hasil<std::string> buat_excel_boq(const Db& koneksi, const json& args);
// The sheet written from a report bundle into a new workbook.
HasilKosong tulis_buku_boq(xlsx::BukuKerja& buku, const json& data);

}  // namespace inti
