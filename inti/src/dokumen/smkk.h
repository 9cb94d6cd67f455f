// Construction-safety (SMKK) cost plan.
#pragma once

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// The SMKK settings document (meta "smkk.atur"): no row or text that is not
// JSON gives an empty object.
HasilOperasi baca_atur_smkk(const Db& db);

}  // namespace inti
