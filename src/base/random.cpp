// Linear congruential generator with the C standard's example constants.
// The state wraps modulo 2^32 (unsigned arithmetic, no overflow).
#include "base/random.h"

namespace virl {
namespace {
uint32_t randState = 1;
}

int demoRand() {
  randState = randState * 1103515245u + 12345u;
  return static_cast<int>((randState / 65536u) % 32768u);
}

void demoSrand(uint32_t seed) { randState = seed; }

uint32_t demoRandState() { return randState; }

}  // namespace virl
