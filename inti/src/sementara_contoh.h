// STAND-IN until the project templates are loaded; the template work
// replaces this file. Until then there are no templates.
#pragma once

#include <string>

#include "db.h"
#include "lib.h"

namespace inti {

// The "contoh" list of "info": one {"id", "nama", "item", "keterangan"} per template.
json daftar_contoh_info();
// Fills a freshly inserted project from the template `kunci` (sections,
// items, template settings); "Contoh proyek tidak ditemukan." for an unknown key.
HasilKosong isi_dari_contoh(const Db& koneksi, const std::string& proyek_id, const std::string& kunci);

}  // namespace inti
