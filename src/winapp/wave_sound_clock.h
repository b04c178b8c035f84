// The Windows player's sound clock: keeps song time on the sample being
// heard, read from the sound device's played position (win/wave_clock.h)
// before every turn; each new step of the device's count is a reading for
// SoundSync, which moves the song's start
// and the frame grid (moveSongStart). Readings count once the device is
// seen playing (the heard frame moving on with the clock over two readings
// in a row); until then, after a seek and at the start the picture waits
// at its frame, and after a resume or while the device stalls song time
// stands. Song time never passes what has been handed to the device. As on
// the desktop, song time leads the sound by the time a frame takes to reach
// the screen, plus a few ms, so frames are seen when their sound is heard.
// Nothing moves while paused. The overlay's note shows the manual delay and
// the sound queued ahead of the heard frame.
#pragma once
#include <cstdint>

#include "player/sound_sync.h"

namespace virl {

struct Production;
struct PlayerState;

class WaveSoundClock {
 public:
  // Before a turn: a new reading in, the song's start steered.
  void beforeTurn(Production& production, const PlayerState& state);
  // After a turn that drew a frame, at nowTicks once it is on the screen.
  void framePresented(const Production& production, uint32_t nowTicks);

 private:
  void describe(Production& production, int32_t delayMs);

  SoundSync sync;
  bool holding = true;
  bool wasPaused = false;
  bool wasStalled = false;
  bool soundMoving = false;
  uint32_t movingReadings = 0;
  uint32_t previousEpoch = 0;
  uint32_t stepsSeen = 0;        // steps of the device's count taken in this epoch
  double previousAtTicks = 0;    // the latest step's moment and frame
  uint32_t previousHeard = 0;
  uint32_t seeksSeen = 0;
  uint32_t stallSongMs = 0;
  double presentLeadMs = 0;
  uint32_t latencyMs = 0;
  int32_t notedDelayMs = -1;
  uint32_t notedLatencyMs = UINT32_MAX;
};

}  // namespace virl
