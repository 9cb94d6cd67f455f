/*
 * Checks the stored types of a row's columns against the expected ones, and finishes a write by
 * marking the project changed before its answer goes out.
 */
#include "revisi/bersama.h"

#include <string>

#include "dasar/galat_kolom.h"

namespace inti {

namespace {

bool cocok(int jenis, JenisKolom harap) {
  switch (harap) {
    case JenisKolom::teks: return jenis == SQLITE_TEXT;
    case JenisKolom::teks_null: return jenis == SQLITE_TEXT || jenis == SQLITE_NULL;
    case JenisKolom::angka: return jenis == SQLITE_INTEGER || jenis == SQLITE_FLOAT;
    case JenisKolom::bulat: return jenis == SQLITE_INTEGER;
    case JenisKolom::bulat_null: return jenis == SQLITE_INTEGER || jenis == SQLITE_NULL;
  }
  return false;
}

}  // namespace

std::optional<Galat> periksa_kolom(const Kueri& q, std::initializer_list<JenisKolom> jenis) {
  int k = 0;
  for (JenisKolom j : jenis) {
    // Stops at the first misfit. Columns are read from 0 but named from 1, so a wrong value in
    // column 0 is reported as "kolom ke-1".
    if (!cocok(q.jenis(k), j))
      return galat_db(galat_jenis_kolom("kolom ke-" + std::to_string(k + 1)));
    ++k;
  }
  return std::nullopt;
}

HasilOperasi tandai_lalu_jawab(const Db& koneksi, std::string_view proyek_id, json jawab) {
  // A failed mark replaces the prepared answer with the database error.
  if (auto g = tandai_diubah(koneksi, proyek_id)) return galat_db(*g);
  return jawab;
}

}  // namespace inti
