// Tick source switch: the platform's real clock or a virtual millisecond counter.
// The switch and the virtual count are atomic: the sound's threads (the
// mixer's hook, the server's readings) read the clock too.
#include "base/ticks.h"

#include <atomic>

namespace virl {
namespace {
std::atomic<bool> virtualActive{false};
std::atomic<uint32_t> virtualNowMs{0};
}  // namespace

uint32_t ticksNow() {
  return virtualActive.load(std::memory_order_relaxed) ? virtualNowMs.load(std::memory_order_relaxed) : realTicks();
}

void useVirtualTicks(uint32_t nowMs) {
  virtualNowMs.store(nowMs, std::memory_order_relaxed);
  virtualActive.store(true, std::memory_order_relaxed);
}

void setVirtualTicks(uint32_t nowMs) { virtualNowMs.store(nowMs, std::memory_order_relaxed); }

void useRealTicks() { virtualActive.store(false, std::memory_order_relaxed); }

bool virtualTicksActive() { return virtualActive.load(std::memory_order_relaxed); }

}  // namespace virl
