// The desktop player's loop: turns, and between them a sleep that ends shortly
// before the next grid point. The frame grid itself is unchanged: a frame is
// drawn on the first turn after its grid point has passed. The loop sleeps
// through all but the last millisecond in one piece, then in short naps while
// it watches the millisecond clock, so a frame starts a fraction of a
// millisecond after it is due and the process is idle in between. Events are
// drained every turn, so no input waits longer than one frame period. When a
// frame has just been drawn and enough time remains, the spare time first
// prepares seeking a little further. Before every turn the sound clock
// (sound_clock.h) keeps song time on the sound being heard. With
// VIRL_FRAME_LOG=FILE in the environment, every presented frame is logged
// for measuring sound against picture (player/frame_log.h, bench/audio_sync).
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/player_loop.h"
#include "player/frame_log.h"
#include "player/player.h"
#include "app/sound_clock.h"
#include "base/ticks.h"
#include "driver/demo_main.h"

namespace virl {
namespace {

constexpr uint32_t kLongestSleepMs = 33;  // one frame period: input is read at least this often
constexpr long kNapNs = 200'000;          // 0.2 ms naps across the last millisecond

void sleepNs(long ns) {
  timespec span{ns / 1'000'000'000, ns % 1'000'000'000};
  while (nanosleep(&span, &span) != 0) {
  }
}

}  // namespace

void runPlayerLoop(Production& production, const PlayerLoopSettings& settings) {
  PlayerState state;
  state.audioDelayMs = std::clamp(settings.audioDelayMs, -kAudioDelayLimitMs, kAudioDelayLimitMs);
  // Seeking starts from the timeline's start, set up before the sound clock
  // first holds the picture (setting it up takes a while).
  state.seek = std::make_unique<TimelineSeek>(production);
  DesktopSoundClock sound;
  sound.begin();
  FrameLog log;
  for (;;) {
    sound.beforeTurn(production, state);
    const bool goOn = playerTurn(production, state);
    if (state.drewFrame) {
      sound.framePresented(production, ticksNow());
      log.frame(production.scheduler->songMs);
    }
    if (!goOn) break;
    if (msUntilNextFrame(production) >= kPrepareGapMs) useSpareTime(production, state);
    uint32_t wait = msUntilNextFrame(production);
    if (wait > kLongestSleepMs) wait = kLongestSleepMs;
    if (wait > 1) sleepNs(static_cast<long>(wait - 1) * 1'000'000);
    else if (wait == 1) sleepNs(kNapNs);
  }
}

}  // namespace virl
