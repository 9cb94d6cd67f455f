#include "sementara_contoh.h"

namespace inti {

json daftar_contoh_info() { return json::array(); }

HasilKosong isi_dari_contoh(const Db&, const std::string&, const std::string&) {
  return gagal("Contoh proyek tidak ditemukan.");
}

}  // namespace inti
