// Steering the song's start toward the sound's readings: the median, then a
// step or a slew. Tick arithmetic is modulo 2^32, like the tick count; differences
// are taken as signed 32-bit values.
#include "player/sound_sync.h"

#include <algorithm>
#include <cmath>

#include "driver/frame_scheduler.h"

namespace virl {

void SoundSync::restart() {
  count = 0;
  next = 0;
  stepNext = true;
}

void SoundSync::forget() {
  count = 0;
  next = 0;
}

void SoundSync::observe(double startTick) {
  readings[next] = startTick;
  next = (next + 1) % kReadings;
  if (count < kReadings) ++count;
}

uint32_t SoundSync::steer(uint32_t musicStartTicks, int32_t delayMs, uint32_t earliestStart, uint32_t nowTicks,
                          int32_t leadMs) {
  delayMs = std::clamp(delayMs, -kAudioDelayLimitMs, kAudioDelayLimitMs) - leadMs;
  uint32_t start = musicStartTicks;
  if (count > 0) {
    double sorted[kReadings];
    std::copy(readings, readings + count, sorted);
    // The median (of an even count, the later middle).
    const int rank = count / 2;
    std::nth_element(sorted, sorted + rank, sorted + count);
    // As a tick; readings are near the current start, so the distance is
    // small and the wrap of the tick count is harmless.
    const double picked = sorted[rank];
    const uint32_t target = static_cast<uint32_t>(static_cast<int64_t>(std::llround(picked))) +
                            static_cast<uint32_t>(delayMs);
    const int32_t error = static_cast<int32_t>(target - musicStartTicks);
    difference = error;
    // error < 0: the sound's start is earlier, song time is behind it.
    if (stepNext || error < -kSlewForwardMs) {
      start = target;
      stepNext = false;
    } else if ((error > 1 || error < -1) &&
               nowTicks - lastSlewTicks >= kFramePeriodMs + (error > kStepBeyondMs ? kFollowMsPerFrame : 0)) {
      // A follow makes the frame it falls in that much longer: one per such frame.
      const int32_t most = error > kStepBeyondMs ? kFollowMsPerFrame : kSlewMsPerFrame;
      start = musicStartTicks + static_cast<uint32_t>(std::clamp(error, -kSlewMsPerFrame, most));
      lastSlewTicks = nowTicks;
    }
  }
  // Never ahead of what has been handed out: a stalled device holds the picture.
  if (static_cast<int32_t>(earliestStart - start) > 0) start = earliestStart;
  return start;
}

}  // namespace virl
