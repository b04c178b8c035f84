// One turn of the player: the frame when due, then every queued event;
// pausing and seeking keep the song time, the music and the frame grid in step.
#include "app/player.h"

#include <SDL.h>

#include <algorithm>

#include "driver/demo_main.h"
#include "driver/main_loop.h"
#include "base/ticks.h"
#include "gfx/screen.h"

namespace virl {
namespace {

// Keys that act once per press; key repeat sends further presses without releases.
enum HeldKey : uint32_t { kSpaceKey = 1, kLeftKey = 2, kRightKey = 4, kHomeKey = 8 };

// Frames a seek lets the preparation run ahead of play: two patterns.
constexpr uint32_t kPrepareLeadFrames = 2 * kPatternMs / kFramePeriodMs;
// Timeline frames prepared in one spare moment (about half a millisecond each).
constexpr uint32_t kPrepareChunkFrames = 12;

// Moves the frame grid past `now` by whole periods: the grid points that went
// by while paused or seeking are skipped instead of drawn back to back.
void skipPassedGridPoints(FrameScheduler& scheduler, uint32_t now) {
  if (scheduler.nextFrameTicks < now) {
    const uint32_t behind = now - scheduler.nextFrameTicks;
    scheduler.nextFrameTicks += (behind + kFramePeriodMs - 1) / kFramePeriodMs * kFramePeriodMs;
  }
}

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
  state.paused = true;
  state.pausedAtTicks = ticksNow();
  production.scheduler->paused = true;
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
  scheduler.musicStartTicks += now - state.pausedAtTicks;  // song time stood still
  skipPassedGridPoints(scheduler, now);
  scheduler.paused = false;
  state.paused = false;
  production.music.resume();
}

// Replaces the picture by timeline frame `frame` and moves song time and music there.
void seekTo(Production& production, PlayerState& state, uint32_t frame) {
  FrameScheduler& scheduler = *production.scheduler;
  Screen* screen = Screen::instance();
  state.seek->goToFrame(frame);
  const uint32_t songMs = frame * kFramePeriodMs;
  const uint32_t now = ticksNow();
  scheduler.musicStartTicks = now - songMs;
  skipPassedGridPoints(scheduler, now);
  production.music.seekMs(songMs);
  if (state.paused) {
    state.pausedAtTicks = now;
    state.pausedFrame.assign(screen->pixels, screen->pixels + kScreenPixels);
  }
  state.seek->presentShown(scheduler.debugOverlay);
}

// The song time the picture stands at: the latest frame's.
uint32_t shownSongMs(const Production& production) { return production.scheduler->songMs; }

// True on the press of a once-per-press key, false on its repeats and release.
bool pressedOnce(const SDL_Event& event, PlayerState& state, uint32_t key) {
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
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_p && state.paused) showPaused(production, state);
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  switch (event.key.keysym.sym) {
    case SDLK_RETURN: {
      const bool pressed = event.type == SDL_KEYDOWN;
      if (pressed && !state.returnHeld && (event.key.keysym.mod & KMOD_ALT))
        Screen::instance()->toggleFullscreen();
      state.returnHeld = pressed;
      break;
    }
    case SDLK_SPACE:
      if (pressedOnce(event, state, kSpaceKey)) {
        if (state.paused) resume(production, state);
        else pause(production, state);
      }
      break;
    case SDLK_LEFT:
      if (pressedOnce(event, state, kLeftKey)) {
        const uint32_t ms = shownSongMs(production);
        seekTo(production, state, state.seek->frameAt(ms > kPatternMs ? ms - kPatternMs : 0));
      }
      break;
    case SDLK_RIGHT:
      if (pressedOnce(event, state, kRightKey))
        seekTo(production, state, state.seek->frameAt(shownSongMs(production) + kPatternMs));
      break;
    case SDLK_HOME:
      if (pressedOnce(event, state, kHomeKey)) seekTo(production, state, 0);
      break;
    default:
      break;
  }
}

}  // namespace

bool playerTurn(Production& production, PlayerState& state) {
  FrameScheduler& scheduler = *production.scheduler;
  if (!state.seek) state.seek = std::make_unique<TimelineSeek>(production);  // the timeline's start
  if (!state.paused) scheduler.runFrame();
  if (scheduler.sceneMask & kMaskQuit) state.quit = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event, state, production);
  return !state.quit;
}

uint32_t msUntilNextFrame(const Production& production, const PlayerState& state) {
  if (state.paused) return kFramePeriodMs;
  return production.scheduler->msUntilDue(ticksNow());
}

void useSpareTime(Production& production, PlayerState& state) {
  if (!state.seek || state.paused) return;
  state.seek->prepareAhead(shownSongMs(production) / kFramePeriodMs, kPrepareLeadFrames,
                           kPrepareChunkFrames);
}

}  // namespace virl
