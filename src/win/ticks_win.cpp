// The Windows program's real clock: the performance counter in whole
// milliseconds since its first reading (wrapping like SDL's tick count), and
// the same with its fraction (win_ticks.h).
#include <windows.h>

#include <cmath>

#include "base/ticks.h"
#include "win/win_ticks.h"

namespace virl {
namespace {

struct Counter {
  Counter() {
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
  }
  LARGE_INTEGER frequency{}, start{};
};

const Counter& counter() {
  static const Counter started;
  return started;
}

}  // namespace

uint32_t realTicks() {
  const Counter& counter = virl::counter();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const int64_t elapsed = now.QuadPart - counter.start.QuadPart;
  // Whole seconds and the rest apart, so the product cannot overflow.
  const int64_t perSecond = counter.frequency.QuadPart;
  const int64_t ms = elapsed / perSecond * 1000 + elapsed % perSecond * 1000 / perSecond;
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

double preciseRealTicks() {
  const Counter& counter = virl::counter();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const int64_t elapsed = now.QuadPart - counter.start.QuadPart;
  const int64_t perSecond = counter.frequency.QuadPart;
  const double ms = static_cast<double>(elapsed / perSecond) * 1000.0 +
                    static_cast<double>(elapsed % perSecond) * 1000.0 / static_cast<double>(perSecond);
  // Wrapped like the tick count, so the two stay comparable.
  return std::fmod(ms, 4294967296.0);
}

}  // namespace virl
