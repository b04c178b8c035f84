// The program's one millisecond clock. Normally SDL's tick count; a renderer or
// a test can put a virtual clock behind it, which only it advances. Every
// reader (frame grid, song time, fps counter) goes through ticksNow(), so no
// other part of the engine knows which clock is behind it.
#pragma once
#include <cstdint>

namespace virl {

// Current tick count in milliseconds (unsigned 32-bit, wraps like SDL_GetTicks).
uint32_t ticksNow();

// Switches to a virtual clock that stands at nowMs until moved.
void useVirtualTicks(uint32_t nowMs);
// Moves the virtual clock (only meaningful after useVirtualTicks).
void setVirtualTicks(uint32_t nowMs);
// Back to SDL's real clock.
void useRealTicks();
bool virtualTicksActive();

}  // namespace virl
