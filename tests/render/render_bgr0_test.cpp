// Raw bgr0 frames for the lossless capture: byte order B, G, R, 0; channels
// widened to 8 bits by repeating their top bits; every pixel a whole
// scale x scale block; exactly 320*scale x 240*scale x 4 bytes per frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "render/bgr0_writer.h"

namespace virl {
namespace {

// Four pixels of different colours in the top-left 2x2 corner, black elsewhere.
std::vector<Rgb565> cornerFrame() {
  std::vector<Rgb565> frame(kScreenPixels, 0);
  frame[0] = 0xF800;                 // red
  frame[1] = 0x001F;                 // blue
  frame[kScreenWidth] = 0x07E0;      // green
  frame[kScreenWidth + 1] = 0x7BEF;  // r 15, g 31, b 15
  return frame;
}

TEST(Bgr0Frames, ChannelsOrderAndBlocks) {
  struct Pixel {
    uint8_t b, g, r;
  };
  // 5-bit c widens to (c << 3) | (c >> 2), 6-bit to (c << 2) | (c >> 4).
  const Pixel red{0, 0, 255}, blue{255, 0, 0}, green{0, 255, 0}, grey{123, 125, 123}, black{0, 0, 0};
  for (int32_t scale : {1, 2, 3}) {
    SCOPED_TRACE(scale);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Bgr0Writer writer(file, scale);
    const std::vector<Rgb565> frame = cornerFrame();
    ASSERT_TRUE(writer.writeFrame(FrameView{reinterpret_cast<const uint8_t*>(frame.data()), kScreenWidth * 2}));
    const size_t width = static_cast<size_t>(kScreenWidth) * scale, height = static_cast<size_t>(kScreenHeight) * scale;
    std::vector<uint8_t> bytes(width * height * 4 + 1);
    std::rewind(file);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), width * height * 4);  // nothing more
    std::fclose(file);
    // Output pixel (x, y) shows source pixel (x / scale, y / scale).
    for (size_t y = 0; y < 3 * static_cast<size_t>(scale); ++y) {
      for (size_t x = 0; x < 3 * static_cast<size_t>(scale); ++x) {
        const size_t sx = x / scale, sy = y / scale;
        const Pixel expected = sx > 1 || sy > 1 ? black
                               : sy == 0        ? (sx == 0 ? red : blue)
                                                : (sx == 0 ? green : grey);
        const uint8_t* p = bytes.data() + (y * width + x) * 4;
        EXPECT_EQ(p[0], expected.b) << x << "," << y;
        EXPECT_EQ(p[1], expected.g) << x << "," << y;
        EXPECT_EQ(p[2], expected.r) << x << "," << y;
        EXPECT_EQ(p[3], 0) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace virl
