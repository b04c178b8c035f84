// The Screen's parts that every platform shares: the singleton, the rows a
// present copies, depth clearing and the fps counter. The window side (constructor, present,
// fullscreen) is per platform: screen_desktop.cpp, src/web/web_screen.cpp.
#include "base/ticks.h"
#include "gfx/screen.h"

namespace virl {
namespace {
Screen* screenInstance = nullptr;
ScreenMode nextMode;  // the mode instance() creates the Screen with
}  // namespace

void Screen::configure(const ScreenMode& mode) { nextMode = mode; }

Screen* Screen::instance() {
  if (!screenInstance) screenInstance = new Screen(kScreenWidth, kScreenHeight, 16, nextMode);
  return screenInstance;
}

void Screen::destroyInstance() {
  delete screenInstance;
  screenInstance = nullptr;
}

void Screen::rowsToPresent(int32_t& top, int32_t& rows) const {
  top = 0;
  rows = height;
  if (!fullUpdate) {
    // Every scene keeps its band inside the screen; clamping only guards the
    // update rectangle against a wrong value.
    top = dirtyTop < 0 ? 0 : dirtyTop;
    const int32_t bottom = dirtyTop + dirtyHeight > height ? height : dirtyTop + dirtyHeight;
    rows = bottom - top;
  }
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
