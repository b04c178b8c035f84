// The desktop's side of the sound clock (player/sound_clock.h): before every
// turn it gathers the step's inputs (the mixer's count, the PulseAudio
// server's latest reading of the program's own stream, the tick count, the
// player's state) and applies its output (the song's start through the
// player's moveSongStart, how often the server is asked, the overlay's note).
// When the server goes away the show goes on silently and the note says so;
// when a server is back, the sound is opened again (on a thread of its own:
// Music::beginReopen) and goes on at song time.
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
  // The server's connection: lost, or back (the sound is reopened).
  void followServer(Production& production);
  // A reopening's end, once its thread is done: the track started at song time.
  void finishReopening(Production& production, uint32_t nowTicks);
  static constexpr uint32_t kReopenEveryMs = 500;  // reopenings begin at most this often (one that failed is tried again)

  PulseLatency pulse;
  bool pulseOn = false;
  bool serverLost = false;
  bool reopenDue = false;
  uint32_t connectionsSeen = 0;
  uint32_t triedAtTicks = 0;
  uint32_t reopenings = 0;
  SoundClock clock;
};

}  // namespace virl
