// The few SDL 1.2 names the shared engine code uses (events, key symbols,
// the caption, key repeat, the tick count), declared for the Windows build,
// which links no SDL: src/win/win_sdl.cpp implements the calls over the
// window's message queue. The values are SDL 1.2's, so a key symbol means
// the same on every platform. The surface and pixel format are only ever
// held as pointers by the shared code and stay incomplete here.
#pragma once
#include <cstdint>

using Uint8 = uint8_t;
using Uint16 = uint16_t;
using Uint32 = uint32_t;

struct SDL_Surface;
struct SDL_PixelFormat;

enum SDLKey : int32_t {
  SDLK_UNKNOWN = 0,
  SDLK_RETURN = 13,
  SDLK_ESCAPE = 27,
  SDLK_SPACE = 32,
  SDLK_PLUS = 43,
  SDLK_COMMA = 44,
  SDLK_MINUS = 45,
  SDLK_PERIOD = 46,
  SDLK_0 = 48,
  SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5, SDLK_6, SDLK_7, SDLK_8,
  SDLK_9 = 57,
  SDLK_EQUALS = 61,
  SDLK_a = 97,
  SDLK_f = 102,
  SDLK_k = 107,
  SDLK_m = 109,
  SDLK_p = 112,
  SDLK_z = 122,
  SDLK_KP_MINUS = 269,
  SDLK_KP_PLUS = 270,
  SDLK_UP = 273,
  SDLK_DOWN = 274,
  SDLK_RIGHT = 275,
  SDLK_LEFT = 276,
  SDLK_HOME = 278,
  SDLK_END = 279,
  SDLK_LAST = 323,  // past every key symbol
};

enum SDLMod : uint32_t {
  KMOD_NONE = 0x0000,
  KMOD_LALT = 0x0100,
  KMOD_RALT = 0x0200,
  KMOD_ALT = KMOD_LALT | KMOD_RALT,
};

enum : uint8_t { SDL_NOEVENT = 0, SDL_ACTIVEEVENT, SDL_KEYDOWN, SDL_KEYUP, SDL_QUIT = 12 };
enum : uint8_t { SDL_RELEASED = 0, SDL_PRESSED = 1 };

struct SDL_keysym {
  uint8_t scancode;
  int32_t sym;  // an SDLKey
  uint32_t mod;  // SDLMod bits
  uint16_t unicode;
};

struct SDL_KeyboardEvent {
  uint8_t type;
  uint8_t which;
  uint8_t state;
  SDL_keysym keysym;
};

union SDL_Event {
  uint8_t type;
  SDL_KeyboardEvent key;
};

extern "C" {
// The next queued event, 1 when there was one (the window's messages are
// taken in first); with a null event only says whether one waits.
int SDL_PollEvent(SDL_Event* event);
// Adds an event at the queue's end: 0, or -1 when the queue is full.
int SDL_PushEvent(SDL_Event* event);
void SDL_WM_SetCaption(const char* title, const char* icon);
// The key repeat is the system's own; the values asked for are kept and read back.
int SDL_EnableKeyRepeat(int delay, int interval);
void SDL_GetKeyRepeat(int* delay, int* interval);
const char* SDL_GetError(void);
}
