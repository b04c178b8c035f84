// The browser program. The page calls virl_web_start on the start button's
// press: the shared start-up runs with the loading bar (each step handed to
// the browser to paint) and starts the music through Web Audio; then a timer
// drives the main loop, sleeping to the next point of the 33 ms grid (one
// frame period while paused): a wake runs one turn when a frame is due, more
// only while frames are overdue, and the tab does nothing in between
// (animation frames would wake it twice per frame at 60 Hz, once for
// nothing). When the show ends (the timeline's end or Escape released) the
// shutdown runs and the page
// offers to play again, which starts a new run from the beginning. The keys
// of the desktop work here too (overlay, pause, seek). Unlike the desktop, the
// spare time between frames does not prepare seeks ahead of play: that would
// draw every frame twice and cost the tab about a third more CPU time; a seek
// here draws its way from the start of the timeline instead.
#include <emscripten.h>

#include <cstdint>
#include <memory>

#include "driver/demo_main.h"
#include "app/player.h"
#include "base/random.h"
#include "base/ticks.h"
#include "gfx/screen.h"
#include "web/web_page.h"
#include "web/web_screen.h"

namespace virl {
namespace {

// The track the shared start-up loads; named here too so that decoding starts
// as soon as the page is ready, before the press, instead of when the start-up
// asks for it.
constexpr const char* kMusicPath = "data/tirrowave.ogg";

// Turns run back to back within one wake while frames are due
// (after the loading, the grid catches up with the clock, as on the desktop),
// but for no longer than this, so the page stays responsive.
constexpr double kTurnsBudgetMs = 8;

std::unique_ptr<Production> production;  // the run in progress, null between runs
PlayerState loopState;                      // the run's loop state (its seek points refer to the run)

// One turn; false once the show has ended and the run is shut down.
bool turn() {
  const FrameScheduler& scheduler = *production->scheduler;
  const uint32_t due = scheduler.nextFrameTicks;
  const uint32_t now = ticksNow();
  const bool goOn = playerTurn(*production, loopState);
  if (scheduler.nextFrameTicks != due) virl_web_frame_drawn(due, now);
  if (goOn) return true;
  emscripten_cancel_main_loop();
  shutDown(*production);
  loopState = PlayerState{};
  production.reset();
  virl_web_show_ended();
  return false;
}

// A timer set to the grid point wakes up to a millisecond early by the audio
// clock (the two clocks are read apart); sleeping again for that millisecond
// costs a wake and, as a browser stretches short chained timers to 4 ms, a
// late frame. Waking this much later instead halved the median lateness
// (2 ms after the grid point instead of 4 on a loaded machine).
constexpr uint32_t kWakeMarginMs = 1;

// One wake of the timer: the turns due, then the timer set to the next grid
// point (Emscripten counts its delay from the start of the wake).
void loopStep() {
  const double start = emscripten_get_now();
  while (turn() && msUntilNextFrame(*production, loopState) == 0 && emscripten_get_now() - start < kTurnsBudgetMs) {
  }
  if (!production) return;
  const uint32_t wait = msUntilNextFrame(*production, loopState);
  const double spentMs = emscripten_get_now() - start;
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT,
                                  static_cast<int>((wait > 0 ? wait + kWakeMarginMs : 0) + spentMs));
}

// Test hook: brings the run to song time songMs exactly as an on-time run
// would be there. Frames 0 .. songMs / 33 are drawn on a virtual clock, as the
// offline renderer draws them; then the real clock takes over with song time
// and the music continuing from the next grid point.
void fastForward(uint32_t songMs) {
  FrameScheduler& scheduler = *production->scheduler;
  const uint32_t frames = songMs / kFramePeriodMs + 1;
  scheduler.musicStartTicks = 1;
  scheduler.nextFrameTicks = 0;
  for (uint32_t k = 0; k < frames; ++k) {
    useVirtualTicks(1 + k * kFramePeriodMs);
    scheduler.runFrame();
  }
  useRealTicks();
  const uint32_t now = ticksNow();
  scheduler.musicStartTicks = now - frames * kFramePeriodMs;
  scheduler.nextFrameTicks = now;
  production->music.seekMs(frames * kFramePeriodMs);
}

}  // namespace
}  // namespace virl

// fromMs 0 plays from the start; anything else is the test hook above.
extern "C" EMSCRIPTEN_KEEPALIVE void virl_web_start(uint32_t fromMs) {
  using namespace virl;
  if (production) return;
  demoSrand(1);  // every run starts the sequence anew, as a new process would
  Screen::configure(ScreenMode{});
  production = std::make_unique<Production>();
  loopState = PlayerState{};
  setPresentYields(true);
  startUp(*production, Sound::Play);
  setPresentYields(false);
  loopState.seek = std::make_unique<TimelineSeek>(*production);  // seeking starts from here: the timeline's start
  if (fromMs > 0) fastForward(fromMs);
  emscripten_set_main_loop(loopStep, 0, 0);
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
}

// Runs once the program and its data are loaded, before the start button can
// be pressed.
int main() {
  virl_web_music_load(virl::kMusicPath);
  return 0;
}
