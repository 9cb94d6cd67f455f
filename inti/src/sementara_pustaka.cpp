#include "sementara_pustaka.h"

namespace inti {

std::optional<std::string> versi_pustaka_sektor(std::string_view) { return std::nullopt; }

std::optional<std::string> provinsi_dari_lokasi(std::string_view) { return std::nullopt; }

std::optional<double> ikk_efektif(const KepalaProyek& kepala) { return kepala.ikk; }

}  // namespace inti
