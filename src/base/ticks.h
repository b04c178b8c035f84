// The program's one millisecond clock. Normally the platform's real clock
// (realTicks: SDL's tick count on the desktop, ticks_desktop.cpp); a renderer
// or a test can put a virtual clock behind it, which only it advances. Every
// reader (frame grid, song time, fps counter) goes through ticksNow(), so no
// other part of the engine knows which clock is behind it.
#pragma once
#include <cstdint>

namespace virl {

// Current tick count in milliseconds (unsigned 32-bit, wraps like SDL_GetTicks).
uint32_t ticksNow();
// The platform's real millisecond clock, one implementation per platform.
uint32_t realTicks();
// The system's monotonic clock in microseconds, as measuring tools outside
// the program read it (CLOCK_MONOTONIC on Linux; the performance counter on
// Windows; the page's clock in a browser). Only for logs that such tools
// line up with what they record: the program's own timing uses ticksNow().
uint64_t monotonicMicros();

// Switches to a virtual clock that stands at nowMs until moved.
void useVirtualTicks(uint32_t nowMs);
// Moves the virtual clock (only meaningful after useVirtualTicks).
void setVirtualTicks(uint32_t nowMs);
// Back to the real clock.
void useRealTicks();
bool virtualTicksActive();

}  // namespace virl
