// Whole-pixel enlargement: every scale from 1 to 8 writes exact blocks of the
// source pixels for the requested rows only, through any pitch, and nothing
// else; a scaled or fullscreen Screen presents its band enlarged and centred
// (checked in a child process, which gets a Screen of its own).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gfx/screen.h"
#include "gfx/screen_scale.h"

namespace virl {
namespace {

constexpr uint16_t kSentinel = 0xA5A5;

std::vector<Rgb565> patternFrame() {
  std::vector<Rgb565> frame(kScreenPixels);
  for (int i = 0; i < kScreenPixels; ++i) frame[i] = static_cast<Rgb565>(i * 2654435761u >> 13);
  return frame;
}

TEST(EnlargeRows, ExactBlocksOfTheRequestedRowsOnly) {
  const std::vector<Rgb565> frame = patternFrame();
  struct Case {
    int32_t scale, top, rows;
  };
  const Case cases[] = {{1, 0, 240}, {2, 48, 143}, {3, 0, 240}, {4, 239, 1}, {5, 7, 3}, {8, 100, 40}};
  for (const Case& c : cases) {
    // Two spare pixels at the end of every destination row, and a spare row
    // above and below the enlarged frame.
    const int32_t pitchPixels = 320 * c.scale + 2;
    const int32_t surfaceRows = 240 * c.scale + 2;
    std::vector<uint16_t> surface(static_cast<size_t>(pitchPixels) * surfaceRows, kSentinel);
    auto* origin = reinterpret_cast<uint8_t*>(surface.data() + pitchPixels);
    enlargeRows(frame.data(), c.top, c.rows, c.scale, origin, pitchPixels * 2);
    for (int32_t y = 0; y < surfaceRows; ++y) {
      const int32_t frameRow = y - 1;  // surface row 0 is the spare row above
      const bool presented =
          frameRow >= c.top * c.scale && frameRow < (c.top + c.rows) * c.scale;
      for (int32_t x = 0; x < pitchPixels; ++x) {
        const uint16_t got = surface[static_cast<size_t>(y) * pitchPixels + x];
        if (presented && x < 320 * c.scale) {
          ASSERT_EQ(got, frame[(frameRow / c.scale) * 320 + x / c.scale])
              << "scale " << c.scale << " at " << x << "," << frameRow;
        } else {
          ASSERT_EQ(got, kSentinel) << "scale " << c.scale << " wrote outside at " << x << "," << y;
        }
      }
    }
  }
}

// Runs body in a child process (gtest re-runs the test binary for it), where
// the Screen singleton can be created with the mode under test. The child ends
// with _Exit: the result is all it reports (no exit handlers, so the leak
// check of a sanitizer build does not judge SDL's own allocations there).
template <typename Body>
void inChildProcess(Body body) {
  EXPECT_EXIT(
      {
        Screen::destroyInstance();
        std::_Exit(body() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ScaledScreen, PresentsTheBandEnlarged) {
  inChildProcess([] {
    Screen::configure(ScreenMode{.scale = 3});
    Screen* screen = Screen::instance();
    if (screen->surface->w != 960 || screen->surface->h != 720 || screen->width != 320 ||
        screen->shownScale() != 3)
      return false;
    if (screen->pixels == static_cast<Rgb565*>(screen->surface->pixels)) return false;  // drawn apart from the surface
    const std::vector<Rgb565> frame = patternFrame();
    for (int i = 0; i < kScreenPixels; ++i) screen->pixels[i] = frame[i];
    screen->fullUpdate = false;
    screen->dirtyTop = 48;
    screen->dirtyHeight = 143;
    screen->present();
    const FrameView surface{static_cast<const uint8_t*>(screen->surface->pixels), screen->surface->pitch};
    for (int32_t y = 0; y < 720; ++y) {
      const bool inBand = y / 3 >= 48 && y / 3 < 191;
      for (int32_t x = 0; x < 960; ++x) {
        const Rgb565 expected = inBand ? frame[(y / 3) * 320 + x / 3] : 0;  // outside: still black
        if (surface.row(y)[x] != expected) return false;
      }
    }
    return true;
  });
}

TEST(ScaledScreen, FullscreenCentresTheLargestWholeScale) {
  inChildProcess([] {
    Screen::configure(ScreenMode{.scale = 2, .fullscreen = true});
    Screen* screen = Screen::instance();
    const int32_t w = screen->surface->w, h = screen->surface->h;
    const int32_t scale = screen->shownScale();
    // The dummy display is larger than 320x240; the scale is the largest that fits.
    if (scale < 1 || 320 * scale > w || 240 * scale > h) return false;
    if (320 * (scale + 1) <= w && 240 * (scale + 1) <= h && scale < kMaxScreenScale) return false;
    for (int i = 0; i < kScreenPixels; ++i) screen->pixels[i] = 0xFFFF;
    screen->present();
    const FrameView surface{static_cast<const uint8_t*>(screen->surface->pixels), screen->surface->pitch};
    const int32_t left = (w - 320 * scale) / 2, top = (h - 240 * scale) / 2;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const bool inside = x >= left && x < left + 320 * scale && y >= top && y < top + 240 * scale;
        if (surface.row(y)[x] != (inside ? 0xFFFF : 0)) return false;
      }
    // Back to a window of the chosen scale, which shows the frame again.
    if (!screen->toggleFullscreen() || screen->surface->w != 640 || screen->surface->h != 480) return false;
    const FrameView window{static_cast<const uint8_t*>(screen->surface->pixels), screen->surface->pitch};
    return window.row(479)[639] == 0xFFFF && screen->shownScale() == 2;
  });
}

TEST(ScaledScreen, HiddenScreenShowsOnlyPresentedRows) {
  inChildProcess([] {
    Screen::configure(ScreenMode{.ownBuffer = true, .hidden = true});
    Screen* screen = Screen::instance();
    for (int i = 0; i < kScreenPixels; ++i) screen->pixels[i] = 0x1111;
    screen->present();  // the first present copies everything
    for (int i = 0; i < kScreenPixels; ++i) screen->pixels[i] = 0x2222;
    screen->dirtyTop = 10;
    screen->dirtyHeight = 5;
    screen->present();
    const FrameView shown = screen->shownFrame();
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 320; ++x)
        if (shown.row(y)[x] != (y >= 10 && y < 15 ? 0x2222 : 0x1111)) return false;
    return true;
  });
}

TEST(ScaledScreen, PlainWindowDrawsIntoTheSurfaceAndCannotToggle) {
  inChildProcess([] {
    Screen::configure(ScreenMode{});
    Screen* screen = Screen::instance();
    return screen->pixels == static_cast<Rgb565*>(screen->surface->pixels) && !screen->toggleFullscreen() &&
           screen->surface->w == 320;
  });
}

}  // namespace
}  // namespace virl
