// The few SDL calls that the shared driver code makes, implemented over the
// page instead of an SDL library (the browser build links none): the event
// queue carries the page's key events, the caption is the page's title, and
// key repeat is the browser's own. Only what the driver reads is filled in:
// the event type, the key symbol and the Alt modifier.
#include <SDL.h>

#include <cstring>

#include "web/web_page_library.h"

namespace {

// The page's key code as SDL's key symbol.
SDL_Keycode keySymbol(int32_t key) {
  switch (key) {
    case 1: return SDLK_LEFT;
    case 2: return SDLK_RIGHT;
    case 3: return SDLK_HOME;
    case 4: return SDLK_END;
    default: return key;  // Escape, Return, Space, letters, digits, ',' and '.' are their own codes
  }
}

}  // namespace

extern "C" {

int SDL_PollEvent(SDL_Event* event) {
  const int32_t next = virl_web_next_key();
  if (next == 0) return 0;
  if (!event) return 1;  // SDL's way to ask whether an event is waiting (this one is dropped)
  std::memset(event, 0, sizeof *event);
  event->type = (next & (1 << 16)) ? SDL_KEYDOWN : SDL_KEYUP;
  event->key.keysym.sym = keySymbol(next & 0xFFFF);
  event->key.keysym.mod = (next & (1 << 17)) ? KMOD_LALT : KMOD_NONE;
  return 1;
}

void SDL_WM_SetCaption(const char* title, const char* /*icon*/) {
  if (title) virl_web_set_title(title);
}

int SDL_EnableKeyRepeat(int /*delay*/, int /*interval*/) { return 0; }

const char* SDL_GetError(void) { return "the browser refused"; }

}  // extern "C"
