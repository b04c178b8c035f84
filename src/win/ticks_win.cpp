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

uint64_t monotonicMicros() {
  const int64_t perSecond = counter().frequency.QuadPart;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // The counter itself, not since the first reading: Wine runs it on the
  // system's CLOCK_MONOTONIC_RAW, which a measuring tool can read too.
  // Whole seconds and the rest apart, so the product cannot overflow.
  return static_cast<uint64_t>(now.QuadPart / perSecond * 1'000'000 + now.QuadPart % perSecond * 1'000'000 / perSecond);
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
