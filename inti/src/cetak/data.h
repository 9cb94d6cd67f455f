// The print data: everything the printable document is composed from, in one read.
#pragma once

#include <string_view>

#include "dasar/db.h"
#include "dasar/lib.h"

namespace inti {

// The report bundle of one project: the estimate, analyses, prices,
// requirements, schedule, volumes, sources, labour, revisions, ceiling,
// review notes, clauses, safety costs and local content.
HasilOperasi kumpulkan_laporan(const Db& db, const json& args);

// The comparison the settings ask for, else the default pair; null when
// there is nothing to compare. Its items are the changed ones only.
HasilOperasi pilih_banding_revisi(const Db& db, std::string_view proyek_id, std::string_view dari,
                                  std::string_view ke);

// The print data: the bundle with what only the print shows. The schedule's
// item list in it is JSON text written ahead (json_siap): its readers in the
// engine take it with urai_json_siap.
HasilOperasi cetak_data(const Db& db, const json& args);

}  // namespace inti
