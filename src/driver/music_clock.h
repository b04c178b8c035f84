// The desktop music's own clock: how far into the track the mixer has handed
// sound to the device, counted on SDL's audio thread by SDL_mixer's post-mix
// hook (installed when the device opens), which sees every mixed buffer.
// The count is the track position after the latest buffer: it starts at 0
// with play(), stands still while paused, and a seek sets it to the new place,
// each under the audio lock, so no buffer is counted against the wrong place.
// Any thread may read it without a lock (musicProgress); it changes only with
// a mixed buffer or a start, pause, resume or seek. Desktop only (the browser
// reads its audio clock instead).
#pragma once
#include <cstdint>

namespace virl {

struct MusicProgress {
  uint32_t epoch = 0;         // changes with every start, pause, resume and seek
  uint32_t playing = 0;       // 1: started and not paused
  uint32_t handedFrames = 0;  // track position after the latest buffer mixed, frames at 22050 Hz
  uint32_t mixedAtTicks = 0;  // tick count (ms, ticksNow) when that buffer was mixed; 0 before the first
  uint32_t mixes = 0;         // buffers mixed since the device opened
};

// The latest state; consistent (one buffer's or one call's values).
MusicProgress musicProgress();

}  // namespace virl
