// The SDL 1.2 calls the shared engine code makes, over the Windows window
// (win_window.h): the event queue takes the window's messages in before it
// is read, the caption is the window's title, and key repeat is the
// system's own (the values asked for are only kept).
#include "sdl/SDL.h"
#include "win/win_window.h"

namespace {
int repeatDelay = 0, repeatInterval = 0;
}  // namespace

extern "C" {

int SDL_PollEvent(SDL_Event* event) {
  virl::win::pumpMessages();
  if (!event) return virl::win::eventWaiting() ? 1 : 0;  // only asked whether one waits
  return virl::win::popEvent(*event) ? 1 : 0;
}

int SDL_PushEvent(SDL_Event* event) { return event && virl::win::pushEvent(*event) ? 0 : -1; }

void SDL_WM_SetCaption(const char* title, const char* /*icon*/) {
  if (title) virl::win::setWindowTitle(title);
}

int SDL_EnableKeyRepeat(int delay, int interval) {
  repeatDelay = delay;
  repeatInterval = interval;
  return 0;
}

void SDL_GetKeyRepeat(int* delay, int* interval) {
  if (delay) *delay = repeatDelay;
  if (interval) *interval = repeatInterval;
}

const char* SDL_GetError(void) { return "Windows refused"; }

}  // extern "C"
