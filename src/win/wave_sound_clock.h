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
// the sound queued ahead of the heard frame. Pure: the player's loop
// (winapp/player_loop_win.cpp) gathers the inputs and applies the output.
#pragma once
#include <cstdint>

#include "player/sound_sync.h"
#include "win/wave_clock.h"

namespace virl {

// What one turn knows.
struct WaveClockInputs {
  uint32_t nowTicks = 0;
  bool soundLoaded = true;   // the track is loaded (otherwise nothing is heard)
  WaveReading reading;       // the device's latest position
  bool paused = false;
  uint32_t seeks = 0;        // PlayerState::seeks: a change is a seek
  int32_t audioDelayMs = 0;  // the manual delay in force
  uint32_t songStartTicks = 0;
  uint32_t shownSongMs = 0;  // the song time of the frame on the screen
  bool drawnAny = false;     // a frame has been drawn
};

// What the turn does.
struct WaveClockOutput {
  bool moveStart = false;  // move the song's start (and the grid) to songStartTicks
  uint32_t songStartTicks = 0;
  bool holding = false;    // the picture waits at its frame for the sound
  bool noteChanged = false;
};

class WaveSoundClock {
 public:
  // One turn, before it draws.
  WaveClockOutput step(const WaveClockInputs& in);
  // After a turn that drew a frame: how long after its song time it reached the screen.
  void framePresented(int32_t tookMs);
  // The overlay's line.
  const char* note() const { return noteText; }

 private:
  bool describe(int32_t delayMs);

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
  char noteText[32] = {};
};

}  // namespace virl
