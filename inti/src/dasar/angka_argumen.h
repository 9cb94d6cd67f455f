// Arguments an operation cannot use as sent: number text that does not read
// as one number, and a value of the wrong JSON type (a number where a text
// belongs, a list where a number belongs). The accessors `ambil_teks` and
// `ambil_angka` give absent for them as for missing values, and report them
// to the active guard; the dispatcher then refuses the request with the
// field's message instead of answering ok for a change it never made, or
// silently clearing or zeroing the value. Missing and null values are no
// finding: null is the explicit "clear".
#pragma once

#include <optional>
#include <string>

#include "dasar/lib.h"

namespace inti {

enum class SalahArgumen { angka_tak_terbaca, bukan_teks, bukan_angka };

struct TemuanArgumen {
  SalahArgumen jenis;
  std::string kunci, teks;  // `teks`: the value as sent, when it is shown
};

// Watches the arguments one operation reads; nested guards each see only
// their own operation. The type is checked only for the request's own
// arguments (`args`): stored documents read with the same accessors may
// hold other types, which their readers handle themselves.
class PenjagaArgumen {
 public:
  explicit PenjagaArgumen(const json* args = nullptr);
  ~PenjagaArgumen();
  PenjagaArgumen(const PenjagaArgumen&) = delete;
  PenjagaArgumen& operator=(const PenjagaArgumen&) = delete;
  const json* args;
  std::optional<TemuanArgumen> temuan;
  // The field's refusal, naming the value as sent.
  std::string pesan() const;

 private:
  PenjagaArgumen* lama_;
};

}  // namespace inti
