// One turn of the player: the frame when due, then every queued event;
// pausing and seeking keep the song time, the music and the frame grid in step.
#include "player/player.h"

#include <SDL.h>

#include <algorithm>

#include "driver/demo_main.h"
#include "driver/main_loop.h"
#include "base/ticks.h"
#include "gfx/screen.h"

namespace virl {
namespace {

// Frames a seek lets the preparation run ahead of play: two patterns.
constexpr uint32_t kPrepareLeadFrames = 2 * kPatternMs / kFramePeriodMs;
// Timeline frames prepared in one spare moment (about half a millisecond each).
constexpr uint32_t kPrepareChunkFrames = 12;

// Frames lie on the song's grid: frame k is due when song time reaches
// k * 33 ms, so it shows what the offline render shows at that song time, and
// a scene that counts frames counts one per grid point. Moving song time (a
// pause, a seek, the sound's clock) moves the grid with it (SongTiming).

// Shows the paused frame, with the overlay and "PAUSED" when the overlay is
// on. Only the frame's dirty band is presented again (the overlay lies in it):
// the rows outside it stay as the window showed them.
void showPaused(Production& production, PlayerState& state) {
  Screen* screen = Screen::instance();
  std::copy(state.pausedFrame.begin(), state.pausedFrame.end(), screen->pixels);
  if (production.scheduler->debugOverlay) production.scheduler->drawOverlay();
  screen->fullUpdate = false;
  screen->present();
}

void pause(Production& production, PlayerState& state) {
  Screen* screen = Screen::instance();
  production.scheduler->timing.pause(ticksNow());
  production.music.pause();
  state.pausedFrame.assign(screen->pixels, screen->pixels + kScreenPixels);
  showPaused(production, state);
}

void resume(Production& production, PlayerState& state) {
  FrameScheduler& scheduler = *production.scheduler;
  Screen* screen = Screen::instance();
  const uint32_t now = ticksNow();
  // The frame as it was before "PAUSED" went over it: the next frame may read it.
  std::copy(state.pausedFrame.begin(), state.pausedFrame.end(), screen->pixels);
  scheduler.timing.resume(now, shownFrame(production));
  production.music.resume();
}

// Replaces the picture by timeline frame `frame` and moves song time and music there.
void seekTo(Production& production, PlayerState& state, uint32_t frame) {
  FrameScheduler& scheduler = *production.scheduler;
  Screen* screen = Screen::instance();
  state.seek->goToFrame(frame);
  ++state.seeks;
  const uint32_t songMs = frame * kFramePeriodMs;
  scheduler.timing.seekTo(songMs, ticksNow(), frame + 1);
  production.music.seekMs(songMs);
  if (scheduler.timing.paused()) state.pausedFrame.assign(screen->pixels, screen->pixels + kScreenPixels);
  state.seek->presentShown(scheduler.debugOverlay);
}

// The song time the picture stands at: the latest frame's.
uint32_t shownSongMs(const Production& production) { return production.scheduler->songMs; }

// The first frame of the pattern position that frame lies in.
uint32_t patternStartOf(uint32_t frame) {
  const int32_t position = positionAt(frame * kFramePeriodMs);
  while (frame > 0 && positionAt((frame - 1) * kFramePeriodMs) == position) --frame;
  return frame;
}

// True on the press of a once-per-press key, false on its repeats and release.
bool pressedOnce(const SDL_Event& event, PlayerState& state, PlayerAction action) {
  const uint32_t key = 1u << static_cast<uint32_t>(action);
  if (event.type == SDL_KEYUP) {
    state.heldKeys &= ~key;
    return false;
  }
  const bool first = !(state.heldKeys & key);
  state.heldKeys |= key;
  return first;
}

void handleEvent(const SDL_Event& event, PlayerState& state, Production& production) {
  if (handleDemoEvent(event, *production.scheduler)) state.quit = true;
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_p && playerPaused(production))
    showPaused(production, state);
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  if (event.key.keysym.sym == SDLK_RETURN) {
    const bool pressed = event.type == SDL_KEYDOWN;
    if (pressed && !state.returnHeld && (event.key.keysym.mod & KMOD_ALT)) Screen::instance()->toggleFullscreen();
    state.returnHeld = pressed;
    return;
  }
  const PlayerCommand command = actionForKey(event.key.keysym.sym);
  if (command.action != PlayerAction::None && pressedOnce(event, state, command.action))
    playerAct(production, state, command);
}

}  // namespace

PlayerCommand actionForKey(int32_t keySymbol) {
  if (keySymbol >= SDLK_0 && keySymbol <= SDLK_9)
    return {PlayerAction::Tenth, static_cast<uint32_t>(keySymbol - SDLK_0)};
  switch (keySymbol) {
    case SDLK_SPACE:
    case SDLK_k: return {PlayerAction::TogglePause, 0};
    case SDLK_LEFT: return {PlayerAction::PatternBack, 0};
    case SDLK_RIGHT: return {PlayerAction::PatternForward, 0};
    case SDLK_HOME: return {PlayerAction::First, 0};
    case SDLK_END: return {PlayerAction::Last, 0};
    case SDLK_COMMA: return {PlayerAction::FrameBack, 0};
    case SDLK_PERIOD: return {PlayerAction::FrameForward, 0};
    case SDLK_m: return {PlayerAction::ToggleMute, 0};
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return {PlayerAction::AudioDelayLess, 0};
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return {PlayerAction::AudioDelayMore, 0};
    default: return {};
  }
}

uint32_t shownFrame(const Production& production) { return shownSongMs(production) / kFramePeriodMs; }

void moveSongStart(Production& production, uint32_t songStartTicks) {
  production.scheduler->timing.moveSongStart(songStartTicks, ticksNow());
}

bool playerPaused(const Production& production) { return production.scheduler->timing.paused(); }

bool seekTarget(const Production& production, const PlayerState& state, PlayerCommand command, uint32_t& frame) {
  if (!state.seek) return false;
  const TimelineSeek& seek = *state.seek;
  const uint32_t ms = shownSongMs(production);
  const bool paused = playerPaused(production);
  switch (command.action) {
    case PlayerAction::PatternBack:
      frame = seek.frameAt(ms > kPatternMs ? ms - kPatternMs : 0);
      return true;
    case PlayerAction::PatternForward:
      frame = seek.frameAt(ms + kPatternMs);
      return true;
    case PlayerAction::First:
      frame = 0;
      return true;
    case PlayerAction::Last:
      frame = patternStartOf(seek.lastFrame());
      return true;
    case PlayerAction::FrameBack:
      if (!paused || ms < kFramePeriodMs) return false;
      frame = seek.frameAt(ms - kFramePeriodMs);
      return true;
    case PlayerAction::FrameForward:
      if (!paused) return false;
      frame = seek.frameAt(ms + kFramePeriodMs);
      return true;
    case PlayerAction::Tenth:
      if (command.arg > 9) return false;
      frame = (seek.lastFrame() + 1) * command.arg / 10;
      return true;
    case PlayerAction::SeekMs:
      frame = seek.frameAt(command.arg);
      return true;
    default:
      return false;
  }
}

void playerAct(Production& production, PlayerState& state, PlayerCommand command) {
  if (!state.seek) return;
  uint32_t frame = 0;
  if (seekTarget(production, state, command, frame)) {
    seekTo(production, state, frame);
    return;
  }
  const bool paused = playerPaused(production);
  switch (command.action) {
    case PlayerAction::TogglePause:
      if (paused) resume(production, state);
      else pause(production, state);
      break;
    case PlayerAction::PatternBack:
    case PlayerAction::PatternForward:
    case PlayerAction::First:
    case PlayerAction::Last:
    case PlayerAction::FrameBack:
    case PlayerAction::FrameForward:
    case PlayerAction::Tenth:
    case PlayerAction::SeekMs:
      break;  // seeks (seekTarget); here only those that do nothing now: a frame step while playing, a tenth past 9
    case PlayerAction::ToggleMute:
      production.music.setMuted(!production.music.muted());
      break;
    case PlayerAction::AudioDelayLess:
      state.audioDelayMs = std::max(state.audioDelayMs - kAudioDelayStepMs, -kAudioDelayLimitMs);
      break;
    case PlayerAction::AudioDelayMore:
      state.audioDelayMs = std::min(state.audioDelayMs + kAudioDelayStepMs, kAudioDelayLimitMs);
      break;
    case PlayerAction::ToggleOverlay:
      production.scheduler->debugOverlay = !production.scheduler->debugOverlay;
      if (paused) showPaused(production, state);
      break;
    case PlayerAction::Quit:
      state.quit = true;
      break;
    case PlayerAction::None:
      break;
  }
}

bool playerTurn(Production& production, PlayerState& state) {
  FrameScheduler& scheduler = *production.scheduler;
  if (!state.seek) state.seek = std::make_unique<TimelineSeek>(production);  // the timeline's start
  if (!state.onSongGrid) {
    // The first turn: the frame of the song time now is due at once, the rest
    // on the song's grid (no run of frames back to back from a grid at tick 0).
    const int32_t songNow = static_cast<int32_t>(scheduler.timing.songMsAt(ticksNow()));
    scheduler.timing.dueAtFrame(songNow > 0 ? static_cast<uint32_t>(songNow) / kFramePeriodMs : 0);
    state.onSongGrid = true;
  }
  state.drewFrame = scheduler.runFrame();  // never while paused
  if (scheduler.sceneMask & kMaskQuit) state.quit = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event, state, production);
  return !state.quit;
}

uint32_t msUntilNextFrame(const Production& production) { return production.scheduler->timing.msUntilDue(ticksNow()); }

void useSpareTime(Production& production, PlayerState& state) {
  if (!state.seek || playerPaused(production)) return;
  state.seek->prepareAhead(shownSongMs(production) / kFramePeriodMs, kPrepareLeadFrames,
                           kPrepareChunkFrames);
}

}  // namespace virl
