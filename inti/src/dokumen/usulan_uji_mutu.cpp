// The field rules that propose quality tests are not part of the engine yet:
// until they are, every field proposes nothing and the plan holds only the
// rows the user adds.
#include "dokumen/uji_mutu.h"

namespace inti {

Hasil<UsulanRencanaUji> susun_usulan_uji_mutu(const Db&, std::string_view) { return UsulanRencanaUji{}; }

}  // namespace inti
