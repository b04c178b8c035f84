// The desktop's side of the Screen: the SDL window, presentation (with
// whole-pixel enlargement when the mode asks for it) and fullscreen switching.
// The parts every platform shares are in screen_frame.cpp; the browser's
// window side is src/web/web_screen.cpp.
#include "gfx/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/screen_scale.h"

namespace virl {
namespace {
[[noreturn]] void failVideo() {
  std::printf("Unable to set video: %s\n", SDL_GetError());
  std::exit(1);
}
}  // namespace

Screen::Screen(int w, int h, int bitsPerPixel, const ScreenMode& screenMode) : mode(screenMode) {
  mode.scale = std::clamp(mode.scale, 1, kMaxScreenScale);
  // The depth buffer and every drawing routine hold 320x240 exactly.
  if (w != kScreenWidth || h != kScreenHeight) {
    std::printf("Unable to set video: the screen is %dx%d only, not %dx%d\n", kScreenWidth, kScreenHeight, w, h);
    std::exit(1);
  }
  // A hidden Screen draws on SDL's dummy video driver even where a display
  // exists (SDL reads the variable when its video starts).
  if (mode.hidden) setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(0) < 0) {
    std::printf("Unable to init SDL: %s\n", SDL_GetError());
    std::exit(1);
  }
  std::atexit(SDL_Quit);
  width = w;
  height = h;
  pixelCount = w * h;
  if (mode.hidden) mode.ownBuffer = true;
  const bool enlarged = mode.scale != 1 || mode.fullscreen;
  if (!enlarged && !mode.ownBuffer) {
    // The plain window: one call, drawn into directly when the surface allows.
    surface = SDL_SetVideoMode(w, h, bitsPerPixel, 0);
    if (!surface) failVideo();
    // The new surface's memory is not cleared by the SDL layer, and the
    // constructor shows it whole: black, not whatever the allocator held.
    SDL_FillRect(surface, nullptr, 0);
  } else {
    // Remember the desktop's size while SDL still reports it (a video mode
    // replaces it with the window's), so fullscreen can be entered later too.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      if (const SDL_VideoInfo* info = SDL_GetVideoInfo()) {
        displayWidth = info->current_w;
        displayHeight = info->current_h;
      }
    }
    if (!openVideo()) failVideo();
  }
  format = surface->format;
  // Draw straight into the surface when it is the unenlarged frame with packed
  // rows and needs no lock; otherwise into a packed buffer that present() copies out.
  if (!enlarged && !mode.ownBuffer && surface->pitch == w * 2 && !SDL_MUSTLOCK(surface)) {
    pixels = static_cast<Rgb565*>(surface->pixels);
  } else {
    packedPixels.assign(static_cast<size_t>(pixelCount), 0);
    pixels = packedPixels.data();
  }
  fpsStartTicks = 0;
  fpsFrameCount = 0;
  fpsLastCount = 0;
  camera = std::make_unique<Camera>();
  clearDepth(kFarDepth);
  if (!packedPixels.empty()) copyRowsToSurface(0, height);
  if (!mode.hidden) SDL_UpdateRect(surface, 0, 0, surface->w, surface->h);
  dirtyTop = 0;
  dirtyHeight = kScreenHeight;
  fullUpdate = true;
}

Screen::~Screen() {
  camera.reset();
  SDL_Quit();
}

bool Screen::openVideo() {
  const int32_t frameW = kScreenWidth, frameH = kScreenHeight;
  SDL_Surface* opened = nullptr;
  if (mode.fullscreen) {
    // The display's own size, so the SDL layer does not stretch (it would blur);
    // the frame is enlarged here by the largest whole factor that fits.
    const int32_t fullW = displayWidth >= frameW ? displayWidth : frameW * mode.scale;
    const int32_t fullH = displayHeight >= frameH ? displayHeight : frameH * mode.scale;
    opened = SDL_SetVideoMode(fullW, fullH, 16, SDL_FULLSCREEN);
  } else {
    opened = SDL_SetVideoMode(frameW * mode.scale, frameH * mode.scale, 16, 0);
  }
  if (!opened || opened->format->BytesPerPixel != 2) return false;
  const int32_t fit = std::min(opened->w / frameW, opened->h / frameH);
  if (fit < 1) return false;
  surface = opened;
  scale = std::min(mode.fullscreen ? fit : mode.scale, kMaxScreenScale);
  originX = (surface->w - frameW * scale) / 2;
  originY = (surface->h - frameH * scale) / 2;
  SDL_FillRect(surface, nullptr, 0);  // black borders around the centred frame
  return true;
}

bool Screen::toggleFullscreen() {
  if (packedPixels.empty()) return false;  // `pixels` is the surface and would move
  mode.fullscreen = !mode.fullscreen;
  if (!openVideo()) {
    mode.fullscreen = !mode.fullscreen;  // keep what worked before
    if (!openVideo()) failVideo();
  }
  format = surface->format;
  copyRowsToSurface(0, height);
  SDL_UpdateRect(surface, 0, 0, surface->w, surface->h);
  return true;
}

FrameView Screen::shownFrame() const {
  const auto* base = static_cast<const uint8_t*>(surface->pixels) +
                     static_cast<ptrdiff_t>(originY) * surface->pitch + originX * 2;
  return FrameView{base, surface->pitch};
}

void Screen::copyRowsToSurface(int top, int rows) {
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) return;
  auto* origin = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(originY) * surface->pitch +
                 originX * 2;
  enlargeRows(pixels, top, rows, scale, origin, surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void Screen::present() {
  int32_t top = 0, rows = 0;
  rowsToPresent(top, rows);
  if (rows > 0) {
    if (!packedPixels.empty()) copyRowsToSurface(top, rows);
    if (!mode.hidden) SDL_UpdateRect(surface, originX, originY + top * scale, width * scale, rows * scale);
  }
  fullUpdate = false;
}

}  // namespace virl
