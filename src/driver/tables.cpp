// Table builder. The angle is accumulated in double precision from
// -3.141592653589 (pi to 12 decimals) in steps of 2*3.141592653589/65536;
// each entry is 65536*sin(angle) truncated toward zero.
#include "driver/tables.h"

#include <cmath>

namespace virl {

int32_t sinTable[kTableSize];
int32_t cosTable[kTableSize];

void buildTables(void (*onStep)()) {
  double angle = -3.141592653589;
  const double angleStep = 9.587379924282837e-05;  // 2 * 3.141592653589 / 65536
  for (int i = 0; i < kTableSize; ++i) {
    sinTable[i] = static_cast<int32_t>(65536.0 * std::sin(angle));  // truncates toward zero
    angle += angleStep;  // accumulated, not recomputed from i
    if (i % 4096 == 0 && onStep) onStep();
  }
  for (int i = 0; i < kTableSize; ++i) cosTable[i] = sinTable[(i + 16384) & kTableMask];
  if (onStep) onStep();
}

}  // namespace virl
