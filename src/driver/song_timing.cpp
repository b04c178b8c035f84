// SongTiming: song time's start, the frame grid and pausing.
#include "driver/song_timing.h"

namespace virl {

void SongTiming::dueAtFrame(uint32_t frame) {
  // Due once the clock passes nextDue: one tick before the grid point, so the
  // frame comes when song time reaches it exactly.
  const uint32_t dueTick = songStart + frame * kFramePeriodMs;
  nextDue = dueTick > 0 ? dueTick - 1 : 0;
}

void SongTiming::seekTo(uint32_t songMs, uint32_t nowTicks, uint32_t nextFrame) {
  songStart = nowTicks - songMs;
  dueAtFrame(nextFrame);
  if (isPaused) pausedAt = nowTicks;
}

void SongTiming::moveSongStart(uint32_t startTicks, uint32_t nowTicks) {
  const int32_t shift = static_cast<int32_t>(startTicks - songStart);  // wraps: a signed difference of ticks
  songStart = startTicks;
  nextDue += static_cast<uint32_t>(shift);
  if (shift < -static_cast<int32_t>(kFramePeriodMs) && static_cast<int32_t>(nowTicks - nextDue) > 0)
    dueAtFrame((nowTicks - startTicks) / kFramePeriodMs);
}

void SongTiming::pause(uint32_t nowTicks) {
  isPaused = true;
  pausedAt = nowTicks;
}

void SongTiming::resume(uint32_t nowTicks, uint32_t shownFrame) {
  songStart += nowTicks - pausedAt;  // song time stood still
  isPaused = false;
  dueAtFrame(shownFrame + 1);
}

bool SongTiming::takeDueFrame(uint32_t nowTicks) {
  if (isPaused || !(nextDue < nowTicks)) return false;
  nextDue += kFramePeriodMs;  // the grid never resets: late frames follow back to back
  return true;
}

uint32_t SongTiming::msUntilDue(uint32_t nowTicks) const {
  if (isPaused) return kFramePeriodMs;
  return nextDue < nowTicks ? 0 : nextDue - nowTicks + 1;
}

}  // namespace virl
