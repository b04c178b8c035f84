// The sine and cosine tables the drawing code reads, built once per test
// process whichever test needs them first.
#pragma once
#include "driver/tables.h"

namespace virl::fixture {

inline void ensureTables() {
  static bool built = false;
  if (!built) {
    buildTables(nullptr);
    built = true;
  }
}

}  // namespace virl::fixture
