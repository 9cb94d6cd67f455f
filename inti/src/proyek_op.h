// Project records: the header every computation starts from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db.h"
#include "lib.h"

namespace inti {

struct KepalaProyek {
  std::string id;
  std::string sektor;
  std::string lokasi;
  std::optional<double> ikk;
  double oh = 10;
  double ppn = 11;
  double rhs = 0;
};

Hasil<KepalaProyek> muat_proyek(const Db& db, std::string_view id);

}  // namespace inti
