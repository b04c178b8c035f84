// Restarting and saving the sequence of base/random.h (demoRand itself is
// inline there).
#include "base/random.h"

namespace virl {

void demoSrand(uint32_t seed) { demoRandSeed = seed; }

uint32_t demoRandState() { return demoRandSeed; }

}  // namespace virl
