// The browser program. Once it has loaded, the page calls virl_web_load: the
// start-up's first part (the production's pictures, meshes, maps and the
// loading bar's steps) runs while the visitor looks at the poster, in slices
// between which the browser gets its turn (no slice much over
// kLoadingSliceMs). The start button's press calls virl_web_start: the
// start-up's second part (the song's start, the music through Web Audio;
// the first part too if it has not run, as for "play again"); then a timer
// drives the main loop, sleeping to the next point of the 33 ms grid (one
// frame period while paused): a wake runs one turn when a frame is due, more
// only while frames are overdue, and the tab does nothing in between
// (animation frames would wake it twice per frame at 60 Hz, once for
// nothing). When the show ends (the timeline's end or Escape released) the
// shutdown runs and the page
// offers to play again, which starts a new run from the beginning. The keys
// of the desktop work here too (overlay, pause, seek): the page turns its
// keys, controls and media keys into the player's actions, through one door
// (virl_web_act).
// Song time is the program's: the scheduler's song timing on the clock
// the page provides (virl_web_now_ms, the heard clock). The page keeps no copy;
// it asks for song time through virl_web_song_ms when it needs it (pausing
// the track) and for the shown frame's through virl_web_shown_ms.
// Seeks: the spare time left in a wake once its frame is drawn
// prepares the whole timeline once, early in the run (the cursor runs ahead
// of play to the end, saving every half-pattern start on its way), so that any seek
// afterwards draws at most half a pattern of frames from a saved point. Each
// frame of the show is thus drawn twice in all, once on the preparation's
// cursor and once live, never more; play never passes a saved point the
// cursor has not already saved. A seek further than the preparation has come
// (early in a run) and a link start walk their way to the frame in slices
// between the browser's turns instead of in one long task.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/loading_yield.h"
#include "driver/demo_main.h"
#include "driver/loading_console.h"
#include "player/player.h"
#include "base/random.h"
#include "base/ticks.h"
#include "gfx/screen.h"
#include "web/web_page_library.h"
#include "web/web_screen.h"

namespace virl {
namespace {

// Turns run back to back within one wake while frames are due
// (after the loading, the grid catches up with the clock, as on the desktop),
// but for no longer than this, so the page stays responsive.
constexpr double kTurnsBudgetMs = 8;

// A link start's pause after reaching its frame (see startAt).
constexpr uint32_t kSettleMs = 50;

// The preparation's share of a wake: it runs only while this much
// is left before the next frame is due (in practice right after a frame), and
// for about this long, in one chunk sized by the time a prepared frame took so
// far. Few long chunks rather than many short ones: each chunk puts the live
// state aside and back, which costs as much as a dozen frames.
constexpr double kPrepareBudgetMs = 14;
constexpr uint32_t kChunkGapMs = 20;
constexpr uint32_t kPrepareMaxChunk = 200;

// The program's state between the page's calls: the run in progress and what
// is measured of it. One object, named by what it holds; a run's fields are
// set anew by virl_web_start, the costs stay readable after its end.
// Invariant: running implies a production whose start-up has finished.
struct WebProgram {
  std::unique_ptr<Production> production;  // loaded ahead of a run (virl_web_load) or the run's; null otherwise
  bool loading = false;                    // the production's loading is under way (between slices)
  bool running = false;                    // a run is in progress: its start-up has finished, the main loop runs
  double sliceStartMs = 0;                 // when the loading's current slice began (emscripten_get_now)
  PlayerState loop;                        // the run's loop state (its seek points refer to the run)
  double prepareMsPerFrame = 1;            // the latest measured cost of one prepared frame, ms
  double prepareSpentMs = 0;               // the run's time spent preparing, ms
  double turnsSpentMs = 0;                 // the run's time in turns (drawing and presenting frames), ms
  bool prepareOn = true;                   // off while a frame waits for its sound, or to measure the cost
  bool catchingUp = false;                 // a link start walks its way to its frame (startAt)
  bool walking = false;                    // a far seek walks its way to its frame (loopStep)
  uint32_t walkFrame = 0;                  // the far seek's frame
  bool walkResumes = false;                // the far seek stopped the music, which goes on from its frame
  PlayerCommand pendingAct;                // the latest action asked for meanwhile, carried out after
};
WebProgram program;

// The loading's slices: at each of its points (loadingYield: a step of the
// loading bar, a picture, pieces of a picture's decoding, of a map, of a
// mesh) the browser gets its turn once the slice has run this long. At 6x
// CPU throttling a point comes every few ms, so no task runs much longer;
// a turn costs a fraction of a ms (virl_web_yield), so the loading takes
// hardly longer in slices than in one piece.
constexpr double kLoadingSliceMs = 15;

void yieldWhenSliceIsOver() {
  if (emscripten_get_now() - program.sliceStartMs < kLoadingSliceMs) return;
  virl_web_yield();
  program.sliceStartMs = emscripten_get_now();
}

// Tells the page how far the loading bar has come (the start button counts it).
void stepShown() { virl_web_loading_step(LoadingConsole::instance()->stepCount, kLoadingSteps); }

// Runs part of the start-up in slices (see yieldWhenSliceIsOver).
template <class Part>
void inSlices(Part&& part) {
  setLoadingYield(yieldWhenSliceIsOver);
  LoadingConsole::instance()->afterStep = stepShown;
  program.sliceStartMs = emscripten_get_now();
  part();
  LoadingConsole::instance()->afterStep = nullptr;
  setLoadingYield(nullptr);
}

// A new production, loaded: the sequence starts anew, as in a new process.
void loadNewProduction() {
  program.loading = true;
  demoSrand(1);  // every run starts the sequence anew, as a new process would
  Screen::configure(ScreenMode{});
  program.production = std::make_unique<Production>();
  inSlices([] { loadProduction(*program.production); });
  program.loading = false;
}

// One turn; false once the show has ended and the run is shut down.
bool turn() {
  const FrameScheduler& scheduler = *program.production->scheduler;
  const uint32_t due = scheduler.timing.nextDueTicks();
  const uint32_t now = ticksNow();
  const bool goOn = playerTurn(*program.production, program.loop);
  if (scheduler.timing.nextDueTicks() != due) virl_web_frame_drawn(due, now);
  if (goOn) return true;
  emscripten_cancel_main_loop();
  shutDown(*program.production);
  program.loop = PlayerState{};
  program.production.reset();
  program.running = false;
  virl_web_show_ended();
  return false;
}

// Prepares seeking: timeline frames on the cursor, ahead to the end, in a
// chunk that fits the budget.
void prepare() {
  TimelineSeek& seek = *program.loop.seek;
  if (!program.prepareOn || seek.preparedFrames() >= seek.lastFrame() + 1) return;
  if (msUntilNextFrame(*program.production) < kChunkGapMs) return;
  uint32_t chunk = static_cast<uint32_t>(kPrepareBudgetMs / program.prepareMsPerFrame);
  if (chunk < 1) chunk = 1;
  if (chunk > kPrepareMaxChunk) chunk = kPrepareMaxChunk;
  const double start = emscripten_get_now();
  // The chunk as measured so far, and never past the budget: a stretch of
  // costlier frames (a scene heavier than the last) ends the chunk early.
  const uint32_t drawn = seek.prepareAhead(shownFrame(*program.production), seek.lastFrame() + 1, chunk,
                                           emscripten_get_now, start + kPrepareBudgetMs);
  if (drawn > 0) program.prepareMsPerFrame = (emscripten_get_now() - start) / drawn;
  program.prepareSpentMs += emscripten_get_now() - start;
}

// A timer set to the grid point wakes up to a millisecond early by the audio
// clock (the two clocks are read apart); sleeping again for that millisecond
// costs a wake and, as a browser stretches short chained timers to 4 ms, a
// late frame. Waking this much later instead halved the median lateness
// (2 ms after the grid point instead of 4 on a loaded machine).
constexpr uint32_t kWakeMarginMs = 1;

// A walk (a link start's way to its frame, a far seek's) is drawn in slices
// of about this long, the browser given a turn between them, so the page
// answers meanwhile (the way to 2:00 is 3600 frames: about 4 s of drawing at
// 6x CPU throttling).
constexpr double kCatchUpSliceMs = 25;
constexpr uint32_t kCatchUpMaxChunk = 400;

// A seek to a frame further than this beyond the prepared ones (early in a
// run, before the preparation has come so far) walks its way there in slices
// instead of drawing it in one task (at 6x CPU throttling a frame of the way
// costs about 1 ms).
constexpr uint32_t kFarSeekFrames = 40;

// One slice of the walk under way: frames until kCatchUpSliceMs have passed
// (a frame more at most); true once the walk has reached its frame.
bool walkSlice() {
  return program.loop.seek->walk(kCatchUpMaxChunk, emscripten_get_now, emscripten_get_now() + kCatchUpSliceMs);
}

// An action for the player: kept for later while a walk is under way (the
// latest one), a far seek started as a walk, anything else carried out now.
// A far seek stops the picture where it is (no turns run meanwhile) and the
// music with it; the walk goes to the frame before the seek's, so that the
// seek itself then draws its one frame from the walk's end.
void act(PlayerCommand command) {
  Production& production = *program.production;
  if (program.catchingUp || program.walking) {
    program.pendingAct = command;
    return;
  }
  uint32_t frame = 0;
  if (seekTarget(production, program.loop, command, frame) &&
      frame > program.loop.seek->preparedFrames() + kFarSeekFrames) {
    program.walking = true;
    program.walkFrame = frame;
    program.walkResumes = !playerPaused(production);
    if (program.walkResumes) production.music.pause();
    program.loop.seek->startWalk(frame - 1);
    return;
  }
  playerAct(production, program.loop, command);
}

// The action kept while a walk was under way, now that it has ended.
void takePendingAct() {
  const PlayerCommand pending = program.pendingAct;
  program.pendingAct = PlayerCommand{};
  if (pending.action != PlayerAction::None) act(pending);
}

// A wake while a far seek walks its way: one slice; once there, the seek, the
// music going on from its frame (resumed first, so that the seek's start of
// the track is the one heard), and the action asked for meanwhile.
void walkWake() {
  if (walkSlice()) {
    program.walking = false;
    Production& production = *program.production;
    if (program.walkResumes) production.music.resume();
    playerAct(production, program.loop, PlayerCommand{PlayerAction::SeekMs, program.walkFrame * kFramePeriodMs});
    takePendingAct();
  }
  virl_web_after_wake();
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
}

// One wake of the timer: the turns due, the preparation of seeks in the time
// left, then the timer set to the next grid point (Emscripten counts its delay
// from the start of the wake); while a far seek walks, a slice of its way.
void loopStep() {
  if (program.walking) {
    walkWake();
    return;
  }
  const double start = emscripten_get_now();
  while (turn() && msUntilNextFrame(*program.production) == 0 && emscripten_get_now() - start < kTurnsBudgetMs) {
  }
  if (!program.production) return;
  program.turnsSpentMs += emscripten_get_now() - start;
  prepare();
  virl_web_after_wake();
  const uint32_t wait = msUntilNextFrame(*program.production);
  const double spentMs = emscripten_get_now() - start;
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT,
                                  static_cast<int>((wait > 0 ? wait + kWakeMarginMs : 0) + spentMs));
}

// Brings the run to the frame at or before song time songMs (a link to a
// moment): the seek walks its way there from the timeline's start in slices,
// saving the points it passes (the preparation goes on from there), and shows
// the frame. Then the real clock takes over with song time and the music
// continuing from the next grid point. The main loop does not run yet and the
// page hands over no actions before the start-up has finished, so the
// production is the walk's alone; an action that came all the same is carried
// out once the frame is there (virl_web_act).
void startAt(uint32_t songMs) {
  FrameScheduler& scheduler = *program.production->scheduler;
  TimelineSeek& seek = *program.loop.seek;
  const uint32_t frame = seek.frameAt(songMs);
  program.catchingUp = true;
  seek.startWalk(frame);
  do virl_web_yield();  // each slice a task of its own, the first too (the start-up's end came before it)
  while (!walkSlice());
  program.catchingUp = false;
  seek.presentShown(scheduler.debugOverlay);
  // The browser shows the frame and brings its audio clock up to date before
  // the clock is read.
  emscripten_sleep(kSettleMs);
  const uint32_t next = (frame + 1) * kFramePeriodMs;
  scheduler.timing.seekTo(next, ticksNow(), frame + 1);
  program.production->music.seekMs(next);
  takePendingAct();
}

}  // namespace
}  // namespace virl

// Loads the production ahead of the press (see the head comment); resolves
// once it is loaded. Called once the program has loaded; nothing while a
// production is loaded or loading, or a run is in progress. The page calls
// virl_web_start only after this has resolved (one async call at a time).
extern "C" EMSCRIPTEN_KEEPALIVE void virl_web_load() {
  using namespace virl;
  if (program.production || program.loading) return;
  loadNewProduction();
}

// fromMs 0 plays from the start; anything else starts at the frame at or
// before that song time (a link to a moment), the same
// frame the offline render shows there. The production loaded ahead is
// used; without one (play again) it is loaded first.
extern "C" EMSCRIPTEN_KEEPALIVE void virl_web_start(uint32_t fromMs) {
  using namespace virl;
  if (program.running || program.loading) return;
  virl_web_yield();  // the press's task ends here: making the audio context in it took long enough
  if (!program.production) loadNewProduction();
  program.loop = PlayerState{};
  program.pendingAct = PlayerCommand{};
  program.walking = false;
  program.prepareMsPerFrame = 1;
  program.prepareSpentMs = 0;
  program.turnsSpentMs = 0;
  inSlices([] { startShow(*program.production, Sound::Play); });
  program.running = true;
  program.loop.seek = std::make_unique<TimelineSeek>(*program.production);  // seeking starts from here: the timeline's start
  if (fromMs > 0) startAt(fromMs);  // a time past the show (a link can say anything) starts at the last frame
  emscripten_set_main_loop(loopStep, 0, 0);
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
}

// The page's one door into the player: one action (PlayerAction's value and
// its argument) between the timer's wakes, for a key, a control or a media
// key alike; nothing outside a run. The audio delay's actions are refused:
// the page keeps the delay on its own clock.
extern "C" EMSCRIPTEN_KEEPALIVE void virl_web_act(int32_t action, uint32_t arg) {
  using namespace virl;
  if (!program.running || !program.loop.seek || action <= 0 || action > static_cast<int32_t>(PlayerAction::Quit) ||
      action == static_cast<int32_t>(PlayerAction::AudioDelayLess) ||
      action == static_cast<int32_t>(PlayerAction::AudioDelayMore))
    return;  // the page keeps the audio delay itself
  act(PlayerCommand{static_cast<PlayerAction>(action), arg});
}

// The song time of the frame the picture stands at (grid time after a seek);
// -1 outside a run.
extern "C" EMSCRIPTEN_KEEPALIVE double virl_web_shown_ms() {
  using namespace virl;
  if (!program.running || !program.loop.seek) return -1;
  return program.production->scheduler->songMs;
}

// Song time now, in ms: the page's clock (virl_web_now_ms) less the music
// start; 0 outside a run. During a pause it runs on (resuming moves the music
// start on by the pause): the page reads it as the pause begins. The music start is a 32-bit tick count: read as
// signed, as song time 0 lies before the clock's start after a seek ahead
// early in a run.
extern "C" EMSCRIPTEN_KEEPALIVE double virl_web_song_ms() {
  using namespace virl;
  if (!program.running) return 0;
  return virl_web_now_ms() - static_cast<double>(static_cast<int32_t>(program.production->scheduler->timing.songStartTicks()));
}

extern "C" EMSCRIPTEN_KEEPALIVE int32_t virl_web_paused() {
  return virl::program.running && virl::playerPaused(*virl::program.production) ? 1 : 0;
}

// Turns the preparation of seeks off (on) from now on: the page holds it
// while a frame waits for its sound, and a measuring script turns it off to
// measure what it costs (through the page's test hook).
extern "C" EMSCRIPTEN_KEEPALIVE void virl_web_set_prepare(int32_t on) { virl::program.prepareOn = on != 0; }

// What tests and measuring scripts read of the program, as one JSON text in a
// buffer kept for the next call (the page's test hook, virlHook.measures):
//   {"preparedFrames": frames the seek preparation has covered (the whole show once done),
//    "savedBytes": bytes held by the timeline's saved points,
//    "prepareMs": the run's time spent preparing seeks, ms,
//    "turnsMs": the run's time in the timer's turns (frames drawn and handed to the page), ms,
//    "presentMs": of that and everything else, the time spent presenting frames since the start, ms,
//    "lastFrame": the last frame a seek goes to,
//    "lastPatternFrame": the first frame of the last pattern position (the End key's)}
// Nothing of the page's own path calls it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* virl_web_measures() {
  using namespace virl;
  static std::string text;
  const TimelineSeek* seek = program.loop.seek.get();
  const uint32_t lastFrame = timelineFrameCount() - 2;
  uint32_t lastPattern = lastFrame;
  while (lastPattern > 0 && positionAt((lastPattern - 1) * kFramePeriodMs) == positionAt(lastFrame * kFramePeriodMs))
    --lastPattern;
  text = "{\"preparedFrames\":" + std::to_string(seek ? seek->preparedFrames() : 0);
  text += ",\"savedBytes\":" + std::to_string(seek ? seek->savedBytes() : 0);
  text += ",\"prepareMs\":" + std::to_string(program.prepareSpentMs);
  text += ",\"turnsMs\":" + std::to_string(program.turnsSpentMs);
  text += ",\"presentMs\":" + std::to_string(presentSpentMs());
  text += ",\"lastFrame\":" + std::to_string(lastFrame);
  text += ",\"lastPatternFrame\":" + std::to_string(lastPattern) + "}";
  return text.c_str();
}

// Runs once the program and its data are loaded, before the start button can
// be pressed.
int main() {
  virl_web_music_load(virl::kMusicPath);
  return 0;
}
