// The summary of the open project that the screens refresh their frame from.
#pragma once

#include "dasar/lib.h"
#include "sesi/sesi.h"

namespace inti {

// The 21-key status object; null without an open project. Reads only.
HasilOperasi berkas_status(const Sesi& sesi);

}  // namespace inti
