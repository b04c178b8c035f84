// Song time from the sound being heard. Readings say at which tick song time
// 0 was heard (the tick a sample was heard at, less its song time); the
// median of the latest few, plus the manual audio delay, is where the song's
// start (musicStartTicks) should be. steer(), once per frame, moves the start
// there: a difference of up to one frame period is slewed at most
// kSlewMsPerFrame a frame (the picture runs a little slower or faster, never
// backwards), a larger one that would take song time back (a move to a
// slower device) is followed kFollowMsPerFrame a frame, so the picture never
// stands for it, and the first reading after a restart is taken at once
// (after a start, seek or resume). Song time behind the sound by
// more than kSlewForwardMs is put ahead at once too: a step forward never
// shows a frame twice or song time going back (the next frame only comes
// sooner), and the picture catches up with the sound at once (a start, pause, resume or seek,
// after which the old readings describe another place). Song time never
// passes what the mixer has handed to the device (earliestStart).
// Platform-neutral; the desktop loop feeds it (sound_clock_desktop.cpp).
#pragma once
#include <cstdint>

namespace virl {

// The manual audio delay's range, -kAudioDelayLimitMs..kAudioDelayLimitMs (ms;
// positive: the sound is heard later than measured, so the picture waits).
constexpr int32_t kAudioDelayLimitMs = 1000;

class SoundSync {
 public:
  static constexpr int kReadings = 7;           // median of the latest readings
  static constexpr int32_t kStepBeyondMs = 33;  // larger differences are taken at once
  static constexpr int32_t kSlewMsPerFrame = 2;
  static constexpr int32_t kSlewForwardMs = 4;  // song time behind by more: put ahead at once
  // Song time ahead of the sound by more than kStepBeyondMs while it plays on
  // (a move to a slower device): followed this much a frame, so the picture
  // runs slower instead of standing (each frame at most this much late).
  static constexpr int32_t kFollowMsPerFrame = 10;

  // Forgets the readings; the next one is taken at once.
  void restart();
  // Forgets the readings (they describe another device); the next ones are
  // followed as any others, by a slew or a step forward.
  void forget();
  // One reading: the tick (ms, with its fraction) at which song time 0 was heard.
  void observe(double startTick);
  // True once a reading has come since the latest restart.
  bool settled() const { return count > 0; }
  // The song's start for this frame, from the current one. delayMs > 0: the
  // sound is heard later than measured, so the picture waits that much.
  // earliestStart: a start before it would put song time past what the
  // mixer has handed out (now less the handed song time).
  // nowTicks paces the slew (at most kSlewMsPerFrame per frame period).
  // leadMs puts song time that much further ahead of the sound, on top of
  // the delay clamped to its range (the time a frame takes to the screen).
  uint32_t steer(uint32_t musicStartTicks, int32_t delayMs, uint32_t earliestStart, uint32_t nowTicks,
                 int32_t leadMs = 0);
  // The readings' start less the current one after the latest steer (ms;
  // positive: song time is ahead of the sound).
  int32_t lastDifference() const { return difference; }

 private:
  double readings[kReadings] = {};
  int count = 0;  // readings held, at most kReadings
  int next = 0;   // where the next reading goes
  bool stepNext = true;
  int32_t difference = 0;
  uint32_t lastSlewTicks = 0;
};

}  // namespace virl
