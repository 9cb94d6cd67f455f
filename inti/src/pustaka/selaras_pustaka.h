// A project's stored resources meeting the field's current library. A price
// row keeps its code only while the library names the same resource there;
// otherwise an analysis added from the library would be priced with another
// resource's price.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "pustaka/pustaka.h"

namespace inti {

// Whether two name-and-unit pairs are one resource: case, spacing and
// punctuation of a name, and the spellings of a unit, do not part them.
bool sumber_daya_sama(std::string_view nama_a, std::string_view satuan_a, std::string_view nama_b,
                      std::string_view satuan_b);
// Whether a stored price row (its code, name and unit) names another resource
// than the library now holds under that code (a road file's M02 "Pasir
// Pasang" where the annex has M02 "Batu Kali"). The one rule of both an old
// file's import and every opening, so that what an import keeps on the
// library's code is not split off again when the saved file is opened. Names
// were written by hand and the libraries renamed much, so a name sharing a
// word with the library's ("Semen portland" and "Semen (PC)"), a labourer
// under another common name ("Buruh" for "Pekerja", by the man-day) or a row
// without a name of its own still counts as the same resource: only a
// different unit or no word in common parts them.
bool sumber_daya_lain(std::string_view kode, std::string_view nama, std::string_view satuan, const SumberDaya& sd);
// The n-th code (from 1) for a resource kept apart from library code `kode`:
// "M02-lama", "M02-lama2", …
std::string kode_dipisah(std::string_view kode, std::size_t n);

struct KodeDipindah {
  std::string kode;       // as the project stored it
  std::string kode_baru;  // where it is now
  std::string nama;
  std::string satuan;
  std::string nama_pustaka;  // what the library now names `kode`; empty when the library lacks the code
};

struct HasilSelaras {
  // The library now names another resource under the code: the stored one
  // moves to a code of its own, its analyses and price with it.
  std::vector<KodeDipindah> dipisah;
  // The library holds the same resource (name and unit) under another code
  // the project does not use: the stored one takes that code.
  std::vector<KodeDipindah> diganti;
  bool kosong() const { return dipisah.empty() && diganti.empty(); }
};

// Brings the project's price rows onto the library's codes; a typed
// component only ever moves apart, never onto a library code. Opens no
// savepoint; callers run it inside theirs.
Hasil<HasilSelaras> selaraskan_sumber_daya(const Db& koneksi, std::string_view proyek_id, const Pustaka& pustaka);

// {"dipisah": [...], "diganti": [...]}, each entry kode, kode_baru, nama, satuan, nama_pustaka.
json selaras_json(const HasilSelaras& h);

}  // namespace inti
