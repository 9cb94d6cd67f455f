// The summary of the open project that the screens refresh their frame from.
#pragma once

#include "dasar/lib.h"
#include "sesi/sesi.h"

namespace inti {

// The status's keys the session alone knows (origin, file, history, flags),
// those computed from the project null: what a save that wrote its file
// answers when the project cannot be read back just then.
json status_sesi(const Sesi& sesi);
// The 21-key status object; null without an open project. Reads only.
HasilOperasi berkas_status(const Sesi& sesi);

}  // namespace inti
