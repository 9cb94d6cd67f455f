#include "sementara_pustaka_pengguna.h"

namespace inti {

HasilKosong pasang_pustaka_pengguna(Sesi&) { return berhasil(); }

HasilOperasi pustaka_info(Sesi&, const json&) { return gagal("Operasi belum tersedia: pustaka.info"); }
HasilOperasi pustaka_ekspor(Sesi&, const json&) { return gagal("Operasi belum tersedia: pustaka.ekspor"); }
HasilOperasi pustaka_impor(Sesi&, const json&) { return gagal("Operasi belum tersedia: pustaka.impor"); }

}  // namespace inti
