// One turn of the main loop: the frame when due, then every queued event.
#include "driver/main_loop.h"

#include <SDL.h>

#include "driver/demo_main.h"
#include "driver/ticks.h"
#include "gfx/screen.h"

namespace virl {
namespace {

void handleEvent(const SDL_Event& event, LoopState& state, FrameScheduler& scheduler) {
  if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) state.quit = true;
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_p)
    scheduler.debugOverlay = !scheduler.debugOverlay;
  if (event.type == SDL_QUIT) state.quit = true;
  if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_RETURN) {
    const bool pressed = event.type == SDL_KEYDOWN;
    if (pressed && !state.returnHeld && (event.key.keysym.mod & KMOD_ALT))
      Screen::instance()->toggleFullscreen();
    state.returnHeld = pressed;
  }
}

}  // namespace

bool mainLoopTurn(Production& production, LoopState& state) {
  FrameScheduler& scheduler = *production.scheduler;
  scheduler.runFrame();
  if (scheduler.sceneMask & kMaskQuit) state.quit = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event, state, scheduler);
  return !state.quit;
}

uint32_t msUntilNextFrame(const Production& production) {
  return production.scheduler->msUntilDue(ticksNow());
}

}  // namespace virl
