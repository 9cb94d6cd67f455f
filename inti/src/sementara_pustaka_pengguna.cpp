#include "sementara_pustaka_pengguna.h"

namespace inti {

std::string awalan_pengguna(const Db& koneksi) {
  Kueri q(koneksi, "SELECT count(*) FROM pragma_database_list WHERE name = 'pengguna'");
  return q.baris() && q.bulat(0) > 0 ? "pengguna." : "";
}

HasilKosong pasang_pustaka_pengguna(Sesi&) { return berhasil(); }

HasilOperasi pustaka_info(Sesi&, const json&) { return gagal("Operasi belum tersedia: pustaka.info"); }
HasilOperasi pustaka_ekspor(Sesi&, const json&) { return gagal("Operasi belum tersedia: pustaka.ekspor"); }
HasilOperasi pustaka_impor(Sesi&, const json&) { return gagal("Operasi belum tersedia: pustaka.impor"); }

}  // namespace inti
