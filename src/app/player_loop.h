// The desktop's real-time player loop: turns until the show ends, sleeping
// between them instead of polling, with the sound clock keeping song time on
// the sound being heard. main runs it between startUp and shutDown.
#pragma once
#include <cstdint>

namespace virl {

struct Production;

// What the command line sets for the loop.
struct PlayerLoopSettings {
  int32_t audioDelayMs = 0;  // the manual audio delay to start with (--audio-delay)
};

// Runs turns until the show ends or the user quits; the delay is clamped to
// +-kAudioDelayLimitMs.
void runPlayerLoop(Production& production, const PlayerLoopSettings& settings);

}  // namespace virl
