// The trade's words for the AHSP search and the bill-of-quantities matching:
// abbreviations written with a point, English and trade phrases, words the
// annexes write otherwise, and the root forms of Indonesian words. The table
// is the built-in sinonim-cari.json.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dasar/normal.h"

namespace inti {

// A normalised text with each abbreviation spelt out ("pek." → "pekerjaan")
// and each phrase of the table as one word ("prime coat" → "prime_coat"),
// whose forms `perluas_kata_kunci` gives.
std::string baca_kata_dagang(std::string_view teks_normal);

// Adds to each keyword the forms the library writes it in: the table's (a row
// naming a field only there) and its root forms (`bentuk_akar`).
void perluas_kata_kunci(std::vector<KataKunci>& kunci, std::string_view sektor);

// The method a text asks for: "mekanis" (excavator, equipment), "manual"
// (by hand), or empty when it names none.
std::string_view cara_kerja(std::string_view teks_normal);

// A kind of work the field's library holds no analysis for ("atap
// polycarbonate"), named by the word of the text that shows it.
struct PekerjaanTakDimuat {
  std::string pekerjaan;
  std::string kata;
};

// The kind of work of the table's list that a normalised text names, for
// the field; none when it names none. Meant for a text no analysis matches
// in full: "bagian ujung w beam" is held, "pagar w beam baru" is not.
std::optional<PekerjaanTakDimuat> pekerjaan_tak_dimuat(std::string_view teks_normal, std::string_view sektor);

// The search note for it: what is missing and how to price it.
std::string catatan_tak_dimuat(const PekerjaanTakDimuat& t, std::string_view versi);

}  // namespace inti
