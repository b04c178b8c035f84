// Screen: the 320 x 240 Rgb565 surface, depth clearing with a raw Fixed, the
// fps counter's one-second windows and presentation of the dirty band.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "base/ticks.h"
#include "gfx/screen.h"

namespace virl {
namespace {

TEST(ScreenSurface, IsPackedRgb565) {
  Screen* screen = Screen::instance();
  EXPECT_EQ(screen, Screen::instance());
  EXPECT_EQ(screen->width, 320);
  EXPECT_EQ(screen->getWidth(), 320);
  EXPECT_EQ(screen->height, 240);
  EXPECT_EQ(screen->pixelCount, 76800);
  ASSERT_NE(screen->format, nullptr);
  EXPECT_EQ(screen->format->BitsPerPixel, 16);
  EXPECT_EQ(screen->format->Rmask, 0xF800u);
  EXPECT_EQ(screen->format->Gmask, 0x07E0u);
  EXPECT_EQ(screen->format->Bmask, 0x001Fu);
  ASSERT_NE(screen->camera, nullptr);
  // Every pixel of the packed frame can be written (the sanitizer build checks the bounds).
  for (int i = 0; i < kScreenPixels; ++i) screen->pixels[i] = static_cast<Rgb565>(i);
  EXPECT_EQ(screen->pixels[kScreenPixels - 1], static_cast<Rgb565>(kScreenPixels - 1));
}

TEST(ScreenDepth, ClearDepthTakesARawFixed) {
  Screen* screen = Screen::instance();
  screen->clearDepth(100);  // about 0.0015, not 100.0
  for (int i = 0; i < kScreenPixels; ++i) ASSERT_EQ(screen->depth[i], 100) << i;
  screen->clearDepth(kFarDepth);
  EXPECT_EQ(screen->depth[0], 65536000);
  EXPECT_EQ(screen->depth[kScreenPixels - 1], 65536000);
}

TEST(ScreenPresent, ClearsTheFullUpdateFlag) {
  Screen* screen = Screen::instance();
  screen->fullUpdate = true;
  screen->present();
  EXPECT_FALSE(screen->fullUpdate);
  screen->dirtyTop = 48;
  screen->dirtyHeight = 143;
  screen->present();
  EXPECT_FALSE(screen->fullUpdate);
  EXPECT_EQ(screen->dirtyTop, 48);  // the band stays until a scene sets it again
  EXPECT_EQ(screen->dirtyHeight, 143);
}

TEST(ScreenFps, CountsCallsInOneSecondWindows) {
  Screen* screen = Screen::instance();
  screen->fpsStartTicks = 0;
  screen->fpsLastCount = 0;
  screen->fpsFrameCount = 0;
  useVirtualTicks(5000);
  EXPECT_EQ(screen->fps(), 0);  // closes the empty window that began at 0
  EXPECT_EQ(screen->fpsStartTicks, 5000u);
  for (int i = 0; i < 30; ++i) {
    setVirtualTicks(5000 + i * 33);
    EXPECT_EQ(screen->fps(), 0);
  }
  setVirtualTicks(6000);  // exactly 1000 ms still counts in the old window
  EXPECT_EQ(screen->fps(), 0);
  setVirtualTicks(6001);
  EXPECT_EQ(screen->fps(), 31);  // this call is not counted in the new window
  setVirtualTicks(7001);
  EXPECT_EQ(screen->fps(), 31);
  setVirtualTicks(7002);
  EXPECT_EQ(screen->fps(), 1);
  useRealTicks();
}

// Any size but 320x240 would overrun the depth buffer and the drawing code's
// 320-pixel rows: it ends the process like a failed video mode.
TEST(ScreenDeathTest, OnlyTheSizeOfTheDepthBufferIsBuilt) {
  const struct {
    int w, h;
  } sizes[] = {{640, 480}, {321, 240}, {320, 241}, {160, 120}, {-320, -240}};
  for (const auto& size : sizes) {
    EXPECT_EXIT(
        {
          dup2(2, 1);
          Screen screen(size.w, size.h, 16);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "^Unable to set video: the screen is 320x240 only")
        << size.w << "x" << size.h;
  }
}

}  // namespace
}  // namespace virl
