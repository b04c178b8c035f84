// The Windows player's loop: turns until the show ends, sleeping between
// them, with the sound clock (wave_sound_clock.h) keeping song time on the
// sound being heard. main runs it between startUp and shutDown.
#pragma once
#include <cstdint>

namespace virl {

struct Production;

// Runs turns until the show ends or the user quits; audioDelayMs (the
// manual delay to start with) is clamped to +-kAudioDelayLimitMs.
void runWindowsPlayerLoop(Production& production, int32_t audioDelayMs);

}  // namespace virl
