// The plain main loop: runFrame, then every queued event, turn after turn.
#include "driver/main_loop.h"

#include "driver/demo_main.h"

namespace virl {

void runMainLoop(Production& production) {
  FrameScheduler& scheduler = *production.scheduler;
  bool quit = false;
  while (!quit) {
    scheduler.runFrame();
    // The mask keeps its value between frames, so this also holds on turns that draw nothing.
    // Events already queued are still drained before the loop ends.
    if (scheduler.sceneMask & kMaskQuit) quit = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (handleDemoEvent(event, scheduler)) quit = true;
  }
}

// Escape quits on release, whereas p acts on press and never asks to quit.
bool handleDemoEvent(const SDL_Event& event, FrameScheduler& scheduler) {
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_p) scheduler.debugOverlay = !scheduler.debugOverlay;
  if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) return true;
  return event.type == SDL_QUIT;
}

}  // namespace virl
