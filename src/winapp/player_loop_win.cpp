// The Windows player's loop, in the manner of the desktop's: a frame starts
// on the first turn after its grid point has passed; between turns the loop
// sleeps through all but the last millisecond (the timer period is 1 ms,
// timeBeginPeriod in main), then gives up its time slice until the frame is
// due. Events are drained every turn, so no input waits longer than one frame
// period; spare time after a frame prepares seeking further ahead. With
// VIRL_FRAME_LOG=FILE in the environment, every presented frame is logged
// for measuring sound against picture (player/frame_log.h; under Wine the
// performance counter it reads is CLOCK_MONOTONIC_RAW).
#include "winapp/player_loop_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/ticks.h"
#include "driver/demo_main.h"
#include "player/frame_log.h"
#include "player/player.h"
#include "driver/music.h"
#include "win/wave_sound_clock.h"

namespace virl {
namespace {

constexpr uint32_t kLongestSleepMs = 33;  // one frame period: input is read at least this often

// The sound clock's turn: its inputs gathered, its output applied.
void steerBySound(WaveSoundClock& sound, Production& production, const PlayerState& state) {
  FrameScheduler& scheduler = *production.scheduler;
  WaveClockInputs in;
  in.soundLoaded = production.music.loaded();
  in.paused = scheduler.timing.paused();
  in.seeks = state.seeks;
  in.audioDelayMs = state.audioDelayMs;
  in.songStartTicks = scheduler.timing.songStartTicks();
  in.shownSongMs = scheduler.songMs;
  in.drawnAny = scheduler.sceneMask != 1;  // 1: the start value, before the first frame
  in.reading = waveReading();
  in.nowTicks = ticksNow();
  const WaveClockOutput out = sound.step(in);
  if (out.moveStart) moveSongStart(production, out.songStartTicks);
  if (out.noteChanged)
    std::snprintf(scheduler.overlayNote, sizeof scheduler.overlayNote, "%s", sound.note());
}

}  // namespace

void runWindowsPlayerLoop(Production& production, int32_t audioDelayMs) {
  PlayerState state;
  state.audioDelayMs = std::clamp(audioDelayMs, -kAudioDelayLimitMs, kAudioDelayLimitMs);
  state.seek = std::make_unique<TimelineSeek>(production);
  WaveSoundClock sound;
  FrameLog log;
  for (;;) {
    steerBySound(sound, production, state);
    const bool goOn = playerTurn(production, state);
    if (state.drewFrame) {
      const FrameScheduler& scheduler = *production.scheduler;
      sound.framePresented(static_cast<int32_t>(ticksNow() - (scheduler.timing.songStartTicks() + scheduler.songMs)));
      log.frame(production.scheduler->songMs);
    }
    if (!goOn) break;
    if (msUntilNextFrame(production) >= kPrepareGapMs) useSpareTime(production, state);
    uint32_t wait = msUntilNextFrame(production);
    if (wait > kLongestSleepMs) wait = kLongestSleepMs;
    if (wait > 1) Sleep(wait - 1);
    else if (wait == 1) Sleep(0);
  }
}

}  // namespace virl
