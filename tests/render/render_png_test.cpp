// Frame pictures: every output pixel is the widened colour of its source
// pixel at whole-pixel enlargement, read back through the PNG decoder the
// program itself uses; an unwritable path is reported.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "render/png_writer.h"

namespace virl {
namespace {

TEST(FramePng, WholePixelBlocksOfWidenedColours) {
  std::vector<Rgb565> frame(kScreenPixels);
  // Red follows the column, green both axes and blue the row, so a shifted pixel, swapped axes or
  // exchanged channels change the colours read back.
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      frame[y * kScreenWidth + x] = static_cast<Rgb565>((x & 31) << 11 | ((x + 2 * y) & 63) << 5 | (y & 31));
  frame[0] = 0xFFFF;  // the maxima widen to 255, zero stays 0
  frame[1] = 0x0000;
  const FrameView view{reinterpret_cast<const uint8_t*>(frame.data()), kScreenWidth * 2};
  for (int32_t scale : {1, 3}) {
    const std::string path = "frame_png_test_" + std::to_string(scale) + ".png";
    ASSERT_TRUE(writeFramePng(path.c_str(), view, scale));
    SDL_Surface* picture = IMG_Load(path.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    ASSERT_EQ(picture->w, 320 * scale);
    ASSERT_EQ(picture->h, 240 * scale);
    // The loop below steps three bytes per pixel, so any other pixel size has to stop the test
    // here.
    ASSERT_EQ(picture->format->BytesPerPixel, 3);
    SDL_LockSurface(picture);
    for (int y = 0; y < picture->h; ++y) {
      // Rows are found through the pitch, since SDL may pad them beyond 3 * w bytes.
      const auto* row = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch;
      for (int x = 0; x < picture->w; ++x) {
        // The bytes are joined lowest first, as a little-endian 24-bit pixel; SDL_GetRGB then
        // applies the surface's own masks, so RGB and BGR layouts both work.
        uint32_t value = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(value, picture->format, &r, &g, &b);
        // At scale 3, output columns 3..5 all divide down to source column 1.
        const Rgb565 p = frame[(y / scale) * kScreenWidth + x / scale];
        const int r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
        // For example, r5 = 16 gives 128 | 4 = 132.
        ASSERT_EQ(r, (r5 << 3) | (r5 >> 2)) << scale << ": " << x << "," << y;
        ASSERT_EQ(g, (g6 << 2) | (g6 >> 4)) << scale << ": " << x << "," << y;
        ASSERT_EQ(b, (b5 << 3) | (b5 >> 2)) << scale << ": " << x << "," << y;
      }
    }
    SDL_UnlockSurface(picture);
    SDL_FreeSurface(picture);
    std::remove(path.c_str());
  }
}

TEST(FramePng, UnwritablePathIsReported) {
  std::vector<Rgb565> frame(kScreenPixels, 0);
  const FrameView view{reinterpret_cast<const uint8_t*>(frame.data()), kScreenWidth * 2};
  EXPECT_FALSE(writeFramePng("no_such_folder/frame.png", view, 1));
}

}  // namespace
}  // namespace virl
