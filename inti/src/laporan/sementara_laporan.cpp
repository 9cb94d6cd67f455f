#include "laporan/sementara_laporan.h"

namespace inti {

Hasil<std::string> buat_excel_lengkap(const Db&, const json&) { return gagal("Ekspor Excel belum tersedia."); }

}  // namespace inti
