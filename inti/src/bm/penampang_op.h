// Cross-section runs of a road project (table `penampang`) and their
// transfer into cut and fill work items of the estimate.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::bm {

// One row of `penampang` as loaded; the caller holds its id.
struct RuasPenampang {
  std::string proyek_id;
  std::string nama;
  std::string data;
  double faktor = 1;
  std::string kode_galian;
  std::string kode_timbunan;
  std::optional<std::string> item_galian;
  std::optional<std::string> item_timbunan;
};

// "Data penampang tidak ditemukan." for an unknown id.
Hasil<RuasPenampang> muat_penampang(const Db& db, std::string_view id);
// The fixed 300 m sample survey text the screen offers.
std::string contoh_penampang();
// The first section, in estimate order, whose name holds "tanah".
Hasil<std::optional<std::string>> cari_bagian_tanah(const Db& db, std::string_view proyek_id);
// The item's volume becomes the sum of its back-up rows, not below 0.
HasilKosong hitung_ulang_volume_item(const Db& db, std::string_view item_id);

HasilOperasi penampang_daftar(const Db& db, const json& args);
HasilOperasi penampang_baca(const Db& db, const json& args);
HasilOperasi penampang_simpan(const Db& db, const json& args);
HasilOperasi penampang_kirim(const Db& db, const json& args);
HasilOperasi penampang_hapus(const Db& db, const json& args);

// Every given run computed, in the given order, for the printed document; the
// first run that cannot be read fails the whole list with its message.
HasilOperasi susun_cetak_penampang(const Db& db, const std::vector<std::string>& ids);

}  // namespace inti::bm
