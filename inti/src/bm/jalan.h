// Road-works section data: the record of the road section kept in the
// project under meta "proyek.jalan".
#pragma once

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti::bm {

// The stored record; no row, or a text that is not JSON, reads as an empty object.
HasilOperasi baca_data_jalan(const Db& db);

}  // namespace inti::bm
