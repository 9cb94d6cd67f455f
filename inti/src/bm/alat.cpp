#include "bm/alat.h"

namespace inti::bm {

std::optional<std::pair<std::string, std::string>> baris_pasangan_teks(Kueri& q) {
  if (!q.baris()) return std::nullopt;
  if (q.null(0) || q.null(1)) {
    q.setel_galat(GalatDb{"Invalid column type Null", SQLITE_MISMATCH});
    return std::nullopt;
  }
  return std::make_pair(q.teks(0), q.teks(1));
}

}  // namespace inti::bm
