// The few SDL calls that the shared driver code makes, implemented over the
// page instead of an SDL library (the browser build links none). The event
// queue stays empty: the page hands its keys and controls to the player as
// actions (virl_web_act), so the player's turn finds no events to drain. The
// caption is the page's title, and key repeat is the browser's own.
#include <SDL.h>

#include "web/web_page_library.h"

extern "C" {

int SDL_PollEvent(SDL_Event* /*event*/) { return 0; }

void SDL_WM_SetCaption(const char* title, const char* /*icon*/) {
  if (title) virl_web_set_title(title);
}

int SDL_EnableKeyRepeat(int /*delay*/, int /*interval*/) { return 0; }

const char* SDL_GetError(void) { return "the browser refused"; }

}  // extern "C"
