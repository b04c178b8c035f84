// Tick source switch: the platform's real clock or a virtual millisecond counter.
#include "base/ticks.h"

namespace virl {
namespace {
bool virtualActive = false;
uint32_t virtualNowMs = 0;
}  // namespace

uint32_t ticksNow() { return virtualActive ? virtualNowMs : realTicks(); }

void useVirtualTicks(uint32_t nowMs) {
  virtualActive = true;
  virtualNowMs = nowMs;
}

void setVirtualTicks(uint32_t nowMs) { virtualNowMs = nowMs; }

void useRealTicks() { virtualActive = false; }

bool virtualTicksActive() { return virtualActive; }

}  // namespace virl
