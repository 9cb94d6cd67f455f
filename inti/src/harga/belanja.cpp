#include "harga/belanja.h"

namespace inti {

namespace {

struct KunciAtur {
  const char* kunci;
  double AturBelanja::*isian;
};

constexpr KunciAtur KUNCI_ATUR[] = {
    {"rit", &AturBelanja::rit}, {"sak", &AturBelanja::sak}, {"lk", &AturBelanja::lk},
    {"cat", &AturBelanja::cat}, {"lb", &AturBelanja::lb},   {"lp", &AturBelanja::lp},
};

}  // namespace

AturBelanja baca_atur_belanja(const json& nilai) {
  AturBelanja atur;
  if (!nilai.is_object()) return atur;
  for (const auto& k : KUNCI_ATUR) {
    auto it = nilai.find(k.kunci);
    if (it == nilai.end()) continue;
    double x = angka_json(*it);
    if (x > 0) atur.*k.isian = x;
  }
  return atur;
}

json tulis_atur_belanja(const AturBelanja& atur) {
  json o = json::object();
  for (const auto& k : KUNCI_ATUR) o[k.kunci] = atur.*k.isian;
  return o;
}

}  // namespace inti
