// Analyses an annex prints that the built-in library leaves out, each with
// its title, the reason and the printed page (tak-disajikan.json, built from
// the review files of the library generators). Searching one by code or
// words says it is not served and why, so that the estimator prices it as an
// own analysis instead of taking the search's silence for a missing work.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/lib.h"

namespace inti {

namespace berkas_data {
inline constexpr std::string_view TAK_DISAJIKAN = "tak-disajikan.json";
}

struct TakDisajikan {
  std::string kode;
  std::string judul;  // empty where the transcription gives none
  std::string alasan;
  std::optional<int> halaman;  // printed page; none where the review file lacks it
  std::string judul_normal;    // normalised once: every search compares against it
};

// The left-out analyses of one field ("ck", "bm", "sda"); empty for another
// field or without the document.
const std::vector<TakDisajikan>& daftar_tak_disajikan(std::string_view sektor);
// The left-out analysis of exactly this code, or none.
const TakDisajikan* tak_disajikan_kode(std::string_view sektor, std::string_view kode);
// "Analisa … tidak disajikan di pustaka <versi>: <alasan> (<lampiran>, hlm. N). …"
std::string pesan_tak_disajikan(std::string_view sektor, const TakDisajikan& t, std::string_view versi);

// The left-out analyses matching a search text by code or by every keyword,
// at most `batas`, as {"kode", "uraian", "alasan", "halaman", "sumber",
// "pesan"}; "jumlah" counts them all.
struct CariTakDisajikan {
  json hasil = json::array();
  std::size_t jumlah = 0;
};
CariTakDisajikan cari_tak_disajikan(std::string_view sektor, std::string_view q, std::string_view versi,
                                    std::size_t batas);

// Adds what `cari_tak_disajikan` finds to a search answer ("tak_disajikan",
// "tak_disajikan_jumlah"); where the library found nothing, its note says
// these are not served instead of sending the estimator to a free item.
void tambah_tak_disajikan(json& jawaban, std::string_view sektor, std::string_view q, std::string_view versi);

}  // namespace inti
