// The Windows program's one window and its event queue. The window shows
// the 320x240 frame enlarged by a whole factor (GDI, StretchDIBits with
// nearest pixels), or fills the monitor with the largest whole factor that
// fits, centred on black; it repaints the last frame shown whenever Windows
// asks (WM_PAINT). Key presses and releases and the window's close button
// become SDL 1.2 events (sdl/SDL.h) in a fixed queue, which the shared
// player drains with SDL_PollEvent. Only the thread that opened the window
// calls these functions.
#pragma once
#include <cstdint>

#include "gfx/color.h"

union SDL_Event;

namespace virl::win {

// From now on no window opens: every Screen draws as a hidden one, as on
// SDL's dummy video driver (the unit tests, which have no display).
void useNoWindow();
bool noWindow();

// Opens the window (client area 320*scale x 240*scale, or the monitor when
// fullscreen) and shows it black. False when Windows refuses.
bool openWindow(int32_t scale, bool fullscreen);
// Closes the window if it is open.
void closeWindow();
bool windowOpen();
// The title bar's text (UTF-8).
void setWindowTitle(const char* title);
// Shows rows [top, top + rows) of frame (packed rows of 320 pixels), which
// stays the frame a repaint shows: it must live until the window closes.
void showRows(const Rgb565* frame, int32_t top, int32_t rows);
// Switches between window and fullscreen and shows the whole frame again.
void toggleFullscreen();
// The enlargement in effect (in fullscreen, the one that fits the monitor).
int32_t shownScale();
// Takes in the window's waiting messages (keys, close, repaint).
void pumpMessages();

// The event queue (at most kQueueLength waiting; later ones are dropped).
constexpr int kQueueLength = 256;
bool pushEvent(const SDL_Event& event);
bool popEvent(SDL_Event& event);
bool eventWaiting();
// The key symbol (SDL 1.2) for a Windows virtual key, 0 for keys the program leaves alone.
int32_t keySymbolFor(uint32_t virtualKey);

}  // namespace virl::win
