// The browser's side of the Screen: the engine draws into the Screen's own
// packed 320x240 buffer; present() copies the dirty band (or the whole frame)
// into the shown frame, which is what the page's canvas holds, and hands the
// page, as RGBA, only the rows of that band that differ from what the canvas
// shows (none when the frame did not change): each row handed over costs the
// tab a conversion and a copy. A new Screen shows its first frame whole, as
// the canvas may still hold the previous run's last one. Enlargement, centring and fullscreen are
// the page's business (CSS scaling by whole pixels), so `scale` stays 1 and
// there is no SDL surface: `surface` and `format` stay null.
// A hidden Screen (the hash tool under Node) keeps the shown frame up to date
// and never calls the page.
#include "web/web_screen.h"

#include <emscripten.h>

#include <cstring>

#include "base/loading_yield.h"
#include "gfx/screen.h"
#include "web/web_page_library.h"

namespace virl {
namespace {
// One Screen exists at a time; its shown frame and the rows converted for the canvas.
Rgb565 shownPixels[kScreenPixels];
uint32_t canvasWords[kScreenPixels];  // RGBA bytes, a word a pixel
bool canvasMatchesShown = false;  // the canvas holds the shown frame (false until a Screen's first present)
double presentMs = 0;             // time spent in present(), for presentSpentMs

// Widens the rows [top, top + rows) of the shown frame to RGBA: each channel's
// top bits repeated into its low bits, so 0 stays 0 and the maximum becomes 255
// (and the top bits of each byte give back the Rgb565 value). Written as one
// little-endian word a pixel (R in the low byte, opaque alpha in the high), so
// the compiler turns the loop into vector lanes.
void widenRows(int top, int rows) {
  uint32_t* out = canvasWords + top * kScreenWidth;
  const Rgb565* in = shownPixels + top * kScreenWidth;
  const int count = rows * kScreenWidth;
  for (int i = 0; i < count; ++i) {
    const uint32_t p = in[i];
    const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    out[i] = ((r << 3) | (r >> 2)) | (((g << 2) | (g >> 4)) << 8) | (((b << 3) | (b >> 2)) << 16) | 0xff000000u;
  }
}
}  // namespace

Screen::Screen(int w, int h, int /*bitsPerPixel*/, const ScreenMode& screenMode) : mode(screenMode) {
  mode.ownBuffer = true;
  width = w;
  height = h;
  pixelCount = w * h;
  packedPixels.assign(static_cast<size_t>(pixelCount), 0);
  pixels = packedPixels.data();
  std::memset(shownPixels, 0, sizeof shownPixels);
  fpsStartTicks = 0;
  fpsFrameCount = 0;
  fpsLastCount = 0;
  camera = std::make_unique<Camera>();
  clearDepth(kFarDepth);
  canvasMatchesShown = false;
  copyRowsToSurface(0, height);
  dirtyTop = 0;
  dirtyHeight = kScreenHeight;
  fullUpdate = true;
}

Screen::~Screen() { camera.reset(); }

bool Screen::openVideo() { return true; }

bool Screen::toggleFullscreen() {
  if (!mode.hidden) webToggleFullscreen();
  return true;
}

FrameView Screen::shownFrame() const {
  return FrameView{reinterpret_cast<const uint8_t*>(shownPixels), kScreenWidth * 2};
}

void Screen::copyRowsToSurface(int top, int rows) {
  constexpr size_t kRowBytes = kScreenWidth * sizeof(Rgb565);
  // The first and last changed rows of the band, [first, last).
  int first = top + rows, last = top;
  for (int y = top; y < top + rows; ++y) {
    if (std::memcmp(shownPixels + y * kScreenWidth, pixels + y * kScreenWidth, kRowBytes) == 0) continue;
    if (first > y) first = y;
    last = y + 1;
  }
  if (!canvasMatchesShown) {
    first = top;
    last = top + rows;
  }
  if (first >= last) return;
  std::memcpy(shownPixels + first * kScreenWidth, pixels + first * kScreenWidth,
              static_cast<size_t>(last - first) * kRowBytes);
  if (mode.hidden) return;
  canvasMatchesShown = canvasMatchesShown || (top == 0 && rows == kScreenHeight);
  widenRows(first, last - first);
  webShowRows(reinterpret_cast<const uint8_t*>(canvasWords), first, last - first);
}

void Screen::present() {
  const double start = emscripten_get_now();
  int32_t top = 0, rows = 0;
  rowsToPresent(top, rows);
  if (rows > 0) copyRowsToSurface(top, rows);
  fullUpdate = false;
  presentMs += emscripten_get_now() - start;
  if (!mode.hidden) loadingYield();  // a step of the loading bar: the browser may paint it
}

double presentSpentMs() { return presentMs; }

}  // namespace virl
