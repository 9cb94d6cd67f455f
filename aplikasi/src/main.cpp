// Start-up of one edition's program. The desktop shell comes later; for now
// the program names its edition and exits.
#include <cstdio>

#include "edisi.h"

int main() {
  const inti::Edisi* e = inti::edisi_dari_kode(POLTEVRA_EDISI);
  if (!e) return 1;
  std::printf("%s\n", e->nama.c_str());
  return 0;
}
