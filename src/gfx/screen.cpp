// Screen construction, presentation, depth clearing and the fps counter.
#include "gfx/screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/ticks.h"

namespace virl {
namespace {
Screen* screenInstance = nullptr;
}

Screen* Screen::instance() {
  if (!screenInstance) screenInstance = new Screen(kScreenWidth, kScreenHeight, 16);
  return screenInstance;
}

void Screen::destroyInstance() {
  delete screenInstance;
  screenInstance = nullptr;
}

Screen::Screen(int w, int h, int bitsPerPixel) {
  if (SDL_Init(0) < 0) {
    std::printf("Unable to init SDL: %s\n", SDL_GetError());
    std::exit(1);
  }
  std::atexit(SDL_Quit);
  surface = SDL_SetVideoMode(w, h, bitsPerPixel, 0);
  if (!surface) {
    std::printf("Unable to set video: %s\n", SDL_GetError());
    std::exit(1);
  }
  width = w;
  height = h;
  pixelCount = w * h;
  format = surface->format;
  // Draw straight into the surface when its rows are packed and it needs no lock;
  // otherwise into a packed buffer that present() copies out.
  if (surface->pitch == w * 2 && !SDL_MUSTLOCK(surface)) {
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
  SDL_UpdateRect(surface, 0, 0, width, height);
  dirtyTop = 0;
  dirtyHeight = kScreenHeight;
  fullUpdate = true;
}

Screen::~Screen() {
  camera.reset();
  SDL_Quit();
}

void Screen::copyRowsToSurface(int top, int rows) {
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) return;
  auto* dst = static_cast<uint8_t*>(surface->pixels);
  for (int y = top; y < top + rows; ++y)
    std::memcpy(dst + static_cast<size_t>(y) * surface->pitch, pixels + y * width,
                static_cast<size_t>(width) * 2);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void Screen::present() {
  int top = 0, rows = height;
  if (!fullUpdate) {
    // Every scene keeps its band inside the screen; clamping only guards the
    // update rectangle against a wrong value.
    top = dirtyTop < 0 ? 0 : dirtyTop;
    const int bottom = dirtyTop + dirtyHeight > height ? height : dirtyTop + dirtyHeight;
    rows = bottom - top;
  }
  if (rows > 0) {
    if (!packedPixels.empty()) copyRowsToSurface(top, rows);
    SDL_UpdateRect(surface, 0, top, width, rows);
  }
  fullUpdate = false;
}

void Screen::clearDepth(Fixed value) {
  for (int i = 0; i < pixelCount; ++i) depth[i] = value;
}

int32_t Screen::fps() {
  const uint32_t nowMs = ticksNow();
  if (nowMs - fpsStartTicks > 1000) {
    fpsStartTicks = nowMs;
    fpsLastCount = fpsFrameCount;
    fpsFrameCount = 0;
    return fpsLastCount;
  }
  ++fpsFrameCount;
  return fpsLastCount;
}

}  // namespace virl
