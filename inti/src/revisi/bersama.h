// Helpers shared by the revision, ceiling and review-note modules.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// Column checks for the rows read here. A project file comes from outside: a
// value of the wrong type in a column is a database error, not a value
// quietly converted into something the row never said.
enum class JenisKolom {
  teks,        // text
  teks_null,   // text or NULL
  angka,       // integer or real
  bulat,       // integer
  bulat_null,  // integer or NULL
};

// The first column (from 0) whose value does not fit, as a database error.
std::optional<Galat> periksa_kolom(const Kueri& q, std::initializer_list<JenisKolom> jenis);

// One column an operation may change, with its fixed statement: the column
// name never comes from the arguments.
struct KolomTetap {
  const char* kunci;
  const char* sql;
};

// Marks the project changed, then answers `jawab`.
HasilOperasi tandai_lalu_jawab(const Db& koneksi, std::string_view proyek_id, json jawab);

}  // namespace inti
