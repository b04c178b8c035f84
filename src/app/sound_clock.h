// The desktop player's sound clock: keeps song time on the sample being
// heard. Before every turn it takes the new readings of the sound, either
// the server's (PulseAudio latency of the program's own stream, with the
// frames the mixer had handed out at that moment) or, without them, the
// mixer's own count (a buffer just mixed is heard once the one buffer the
// device holds has played), and lets SoundSync move the song's start and the
// frame grid (moveSongStart). Nothing moves while paused. After a seek (and
// at the start) the picture waits at its frame until the first reading of
// the new place; after a resume it goes on at once, since the sound picks up
// where it was. The overlay's note shows the manual delay in force and the
// latency measured. Song time runs ahead of the sound by the time a frame
// takes from its song time to the screen (drawing and presenting, measured
// frame by frame), so frames are seen when their sound is heard. SDL's dummy
// and disk drivers play nothing: with them song time stays on the clock as
// before. While the device takes no sound (no buffer mixed for
// two and a half buffer periods, or the server's readings heard the song
// stand still) song time stands, and the first frame waits
// until the mixer has gone past the buffers that fill the device at the start. Desktop only:
// sound_clock_desktop.cpp.
#pragma once
#include <cstdint>

#include "app/pulse_latency.h"
#include "player/sound_sync.h"

namespace virl {

struct Production;
struct PlayerState;

class SoundClock {
 public:
  // Starts the server's readings where SDL plays through PulseAudio.
  void begin();
  // Before a turn: new readings in, the song's start steered.
  void beforeTurn(Production& production, const PlayerState& state);
  // After a turn that drew a frame, at nowTicks once it is on the screen:
  // how long after its song time it got there (the presentation lead).
  void framePresented(const Production& production, uint32_t nowTicks);

 private:
  void restart(bool hold);
  void takeReadings(uint32_t epoch);
  void describe(Production& production, int32_t delayMs);

  PulseLatency pulse;
  SoundSync sync;
  bool active = false;           // a real device plays (not SDL's dummy or disk driver)
  bool pulseOn = false;
  bool fromPulse = false;        // the server's readings have come: the mixer's count alone is no longer used
  bool holding = true;           // the picture waits for the first reading (start, seek)
  bool wasPaused = false;
  bool wasStalled = false;
  uint32_t beganAtTicks = 0;
  bool soundMoving = false;      // the server's latest readings heard the song move on
  uint32_t movingReadings = 0;   // consecutive pairs of readings that did
  uint32_t previousAtTicks = 0;
  double previousHeardMs = 0;
  uint32_t previousEpoch = 0;    // the music's epoch of the previous reading (0: none yet)
  double presentLeadMs = 0;      // a frame's way from its song time to the screen, smoothed
  uint32_t stallSongMs = 0;      // song time when the device stalled
  uint32_t seeksSeen = 0;
  uint32_t mixesSeen = 0;        // the latest mixed buffer taken as a reading
  uint32_t serialSeen = 0;       // the latest server answer taken
  uint32_t latencyMs = 0;        // the latest latency measured (device buffer, or the server's)
  int32_t notedDelayMs = -1;     // what the overlay's note shows
  uint32_t notedLatencyMs = UINT32_MAX;
};

}  // namespace virl
