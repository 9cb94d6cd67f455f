// Purchasing list: the project-wide sizes that turn requirements into
// purchase units.
#pragma once

#include "dasar/lib.h"

namespace inti {

// Truck load (m³), cement bag (kg), timber piece (m), paint package (kg),
// reinforcing bar (m) and pipe (m).
struct AturBelanja {
  double rit = 7;
  double sak = 50;
  double lk = 4;
  double cat = 5;
  double lb = 12;
  double lp = 4;
};

// Each key of an object that reads as a number above 0; every other key, and
// every key of a value that is no object, keeps its default.
AturBelanja baca_atur_belanja(const json& nilai);
// The stored form of meta "belanja.atur".
json tulis_atur_belanja(const AturBelanja& atur);

}  // namespace inti
