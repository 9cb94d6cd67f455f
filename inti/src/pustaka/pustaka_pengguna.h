// The user library ("Pustaka saya"): a SQLite file per edition in the data
// folder, attached to the open project's connection as `pengguna`; exporting
// and merging whole library files; browsing and editing its entries.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "sesi/sesi.h"

namespace inti {

inline constexpr std::string_view FORMAT_PUSTAKA_PENGGUNA = "poltevra-rab-3-pustaka";
inline constexpr std::string_view PESAN_PUSTAKA_TIDAK_TERSEDIA = "Pustaka pengguna tidak tersedia.";
inline constexpr std::string_view PESAN_PUSTAKA_SIBUK = "berkas pustaka sedang ditulis jendela lain";
inline constexpr std::string_view PESAN_TULIS_PUSTAKA_SIBUK =
    "Pustaka perusahaan sedang dipakai jendela atau program lain, jadi tidak ada yang disimpan ke pustaka. Coba "
    "lagi sebentar lagi.";

// Makes sure the user library is attached to the open project's connection;
// nothing to do without a project, without a library path or when attached.
// A library another window is writing is waited for (`Sesi::tunggu_pustaka`).
HasilKosong pasang_pustaka_pengguna(Sesi& sesi);
// The same with its own wait: 0 tries once, for a command that must not wait.
// A failure is kept in the session (`Sesi::pustaka_alasan`).
HasilKosong pasang_pustaka_pengguna(Sesi& sesi, std::chrono::milliseconds tunggu);
// How long the working connection waits for the library outside library
// writes: a commit elsewhere, never a program holding it.
inline constexpr std::chrono::milliseconds TUNGGU_BACA_PUSTAKA{250};
// Before every command. Nothing of the project may wait on the library file:
// a library another program holds (or that became unreadable) is let go,
// since every statement of the connection would otherwise wait for it the
// moment the connection has to read the schemas again; the library tables
// are then the project's own until it can be attached again, which is tried
// here without waiting (a damaged file only once it changed). True when a
// project is open with its library attached and readable.
bool jaga_pustaka_pengguna(Sesi& sesi);
// Lets the attached library go, e.g. around a save, whose copy makes the
// connection read every schema again.
void lepas_pustaka_pengguna(Sesi& sesi);
// A project is open and the session has a library path, yet the library is
// not attached (it could not be: another window held it, or it is damaged);
// the library tables then are the project's own.
bool pustaka_terputus(const Sesi& sesi);
// Before operation `nama` with `args` runs: one that writes the library
// attaches it again when it fell off, and is refused when it still cannot be,
// rather than writing the project's own tables, where no other project sees it.
HasilKosong siapkan_tulis_pustaka(Sesi& sesi, std::string_view nama, const json& args);
// Whether operation `nama` with `args` writes the library.
bool menulis_pustaka(std::string_view nama, const json& args);
// A write to the attached library holds the library's write lock from its
// start: taken before the write reads anything, so that a window writing the
// library is waited for (`Sesi::tunggu_pustaka`) rather than refused at once.
// Still held after the wait, or readers still inside when the write commits:
// refused with `PESAN_TULIS_PUSTAKA_SIBUK`. Both end with the connection
// outside any transaction when they fail; `batal_tulis_pustaka` ends it too.
HasilKosong mulai_tulis_pustaka(Sesi& sesi);
HasilKosong selesai_tulis_pustaka(const Db& koneksi);
void batal_tulis_pustaka(const Db& koneksi);
// "pengguna." while the library file is attached, else "" (the project's own
// copies of the library tables). Also the test whether it is attached.
std::string awalan_pengguna(const Db& koneksi);
// The format tag of a library database; the database error (as `galat_db`)
// also when the row is missing or not text.
Hasil<std::string> baca_format_pustaka_pengguna(const Db& koneksi);

// Session commands "pustaka.info", "pustaka.ekspor", "pustaka.impor" (the
// caller has checked that a project is open).
HasilOperasi pustaka_info(Sesi& sesi, const json& args);
HasilOperasi pustaka_ekspor(Sesi& sesi, const json& args);
HasilOperasi pustaka_impor(Sesi& sesi, const json& args);

// Merges schema `impor` into schema `pengguna` in one savepoint; answers the
// numbers of analyses and components added.
HasilOperasi gabung_pustaka(const Db& koneksi);
// The next free code after `awalan` ("AP." or "KU.") in `tabel` of schema `pengguna`.
Hasil<std::string> kode_baru_pustaka(const Db& koneksi, std::string_view tabel, std::string_view awalan);

// The entry operations "pustaka.komponen", "pustaka.lihat", "pustaka.hapus"
// and "pustaka.ubah", on the attached library or the project's own tables.
HasilOperasi pustaka_komponen(const Db& koneksi, const json& args);
HasilOperasi pustaka_lihat(const Db& koneksi, const json& args);
HasilOperasi pustaka_hapus(const Db& koneksi, const json& args);
HasilOperasi pustaka_ubah(const Db& koneksi, const json& args);

// Rows of the library tables, read strictly: a column of another storage
// type (a NULL among them) is a database error.
struct KomponenPt {
  std::string kode, nama, satuan, jenis;
  double harga = 0;
  std::string dibuat, diubah;
};
struct AnalisaPt {
  std::string kode, uraian, satuan, kelompok, catatan;
  std::optional<std::string> asal;
  std::string dibuat, diubah;
};
struct AnalisaPtKomp {
  int64_t urut = 0;
  std::string kode, nama, satuan, jenis;
  double koef = 0;
};

// Each steps `q` once: the row, none at the end, or the `galat_db` message.
// Columns in the order kode, nama, satuan, jenis, harga, dibuat, diubah.
Hasil<std::optional<KomponenPt>> baris_komponen_pt(Kueri& q);
// kode, uraian, satuan, kelompok, catatan, asal, dibuat, diubah.
Hasil<std::optional<AnalisaPt>> baris_analisa_pt(Kueri& q);
// urut, kode, nama, satuan, jenis, koef.
Hasil<std::optional<AnalisaPtKomp>> baris_analisa_pt_komp(Kueri& q);

}  // namespace inti
