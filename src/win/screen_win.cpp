// The Windows program's side of the Screen: the engine draws into the
// Screen's own packed 320x240 buffer; present() copies the dirty band (or
// the whole frame) into the shown frame and hands those rows to the window
// (win_window.h), which enlarges them and repaints from the shown frame when
// Windows asks. A hidden Screen (the offline renderer) keeps the shown frame
// up to date and opens no window. There is no SDL surface: `surface` and
// `format` stay null, and `scale` is the window's.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/screen.h"
#include "gfx/screen_scale.h"
#include "win/win_window.h"

namespace virl {
namespace {
// One Screen exists at a time; the frame as the window shows it.
Rgb565 shownPixels[kScreenPixels];
}  // namespace

Screen::Screen(int w, int h, int /*bitsPerPixel*/, const ScreenMode& screenMode) : mode(screenMode) {
  mode.scale = std::clamp(mode.scale, 1, kMaxScreenScale);
  if (w != kScreenWidth || h != kScreenHeight) {
    std::printf("Unable to set video: the screen is %dx%d only, not %dx%d\n", kScreenWidth, kScreenHeight, w, h);
    std::exit(1);
  }
  mode.ownBuffer = true;
  if (win::noWindow()) mode.hidden = true;
  width = w;
  height = h;
  pixelCount = w * h;
  packedPixels.assign(static_cast<size_t>(pixelCount), 0);
  pixels = packedPixels.data();
  std::memset(shownPixels, 0, sizeof shownPixels);
  if (!mode.hidden) {
    if (!win::openWindow(mode.scale, mode.fullscreen)) {
      std::printf("Unable to set video: Windows would not open a window\n");
      std::exit(1);
    }
    scale = win::shownScale();
  }
  fpsStartTicks = 0;
  fpsFrameCount = 0;
  fpsLastCount = 0;
  camera = std::make_unique<Camera>();
  clearDepth(kFarDepth);
  copyRowsToSurface(0, height);
  dirtyTop = 0;
  dirtyHeight = kScreenHeight;
  fullUpdate = true;
}

Screen::~Screen() {
  camera.reset();
  if (!mode.hidden) win::closeWindow();
}

bool Screen::openVideo() { return true; }

bool Screen::toggleFullscreen() {
  if (mode.hidden) return false;
  mode.fullscreen = !mode.fullscreen;
  win::toggleFullscreen();
  scale = win::shownScale();
  return true;
}

FrameView Screen::shownFrame() const {
  return FrameView{reinterpret_cast<const uint8_t*>(shownPixels), kScreenWidth * 2};
}

void Screen::copyRowsToSurface(int top, int rows) {
  std::memcpy(shownPixels + top * kScreenWidth, pixels + top * kScreenWidth,
              static_cast<size_t>(rows) * kScreenWidth * sizeof(Rgb565));
  if (!mode.hidden) win::showRows(shownPixels, top, rows);
}

void Screen::present() {
  int32_t top = 0, rows = 0;
  rowsToPresent(top, rows);
  if (rows > 0) copyRowsToSurface(top, rows);
  fullUpdate = false;
  // Windows asks a program that leaves its messages waiting whether it hangs:
  // the loading bar's presents take them in too.
  if (!mode.hidden) win::pumpMessages();
}

}  // namespace virl
