// The desktop's real clock: SDL's millisecond tick count since SDL_Init;
// and CLOCK_MONOTONIC for the measuring logs.
#include <SDL.h>
#include <time.h>

#include "base/ticks.h"

namespace virl {

uint32_t realTicks() { return SDL_GetTicks(); }

uint64_t monotonicMicros() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

}  // namespace virl
