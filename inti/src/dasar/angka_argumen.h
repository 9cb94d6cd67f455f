// Number arguments sent as text that do not read as one number. The argument
// accessor `ambil_angka` gives absent for missing, null or blank values (the
// explicit "clear") and for such text alike; the text is also reported to the
// active guard, and the dispatcher refuses the request with the field's
// message instead of silently clearing or zeroing the value.
#pragma once

#include <optional>
#include <string>

namespace inti {

struct AngkaTakTerbaca {
  std::string kunci, teks;
};

// Watches the number arguments one operation reads; nested guards each see
// only their own operation.
class PenjagaAngka {
 public:
  PenjagaAngka();
  ~PenjagaAngka();
  PenjagaAngka(const PenjagaAngka&) = delete;
  PenjagaAngka& operator=(const PenjagaAngka&) = delete;
  std::optional<AngkaTakTerbaca> temuan;
  // The field's refusal, naming the text as sent.
  std::string pesan() const;

 private:
  PenjagaAngka* lama_;
};

}  // namespace inti
