// The desktop's real clock: SDL's millisecond tick count since SDL_Init.
#include <SDL.h>

#include "base/ticks.h"

namespace virl {

uint32_t realTicks() { return SDL_GetTicks(); }

}  // namespace virl
