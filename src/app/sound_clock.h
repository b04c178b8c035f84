// The desktop's side of the sound clock (player/sound_clock.h): before every
// turn it gathers the step's inputs (the mixer's count, the PulseAudio
// server's latest reading of the program's own stream, the tick count, the
// player's state) and applies its output (the song's start through the
// player's moveSongStart, how often the server is asked, the overlay's note).
// SDL's dummy and disk drivers play nothing: with them song time stays on the
// clock. Desktop only: sound_clock_desktop.cpp.
#pragma once
#include <cstdint>

#include "app/pulse_latency.h"
#include "player/sound_clock.h"

namespace virl {

struct Production;
struct PlayerState;

class DesktopSoundClock {
 public:
  // Starts the server's readings where SDL plays through PulseAudio.
  void begin();
  // Before a turn: new readings in, the song's start steered.
  void beforeTurn(Production& production, const PlayerState& state);
  // After a turn that drew a frame, at nowTicks once it is on the screen.
  void framePresented(const Production& production, uint32_t nowTicks);

 private:
  PulseLatency pulse;
  bool pulseOn = false;
  SoundClock clock;
};

}  // namespace virl
