// Rgb565 channel arithmetic: the listed results, including the clamps that keep
// a channel from carrying into its neighbour and rgbBlend's 1 + weight/256 for b.
#include <gtest/gtest.h>

#include "gfx/color.h"

namespace virl {
namespace {

struct ScaleCase {
  Rgb565 colour;
  int32_t factor;
  Rgb565 expected;
};

TEST(RgbScale, ListedResults) {
  const ScaleCase cases[] = {
      {0x7A3D, 127, 0x390E},  // 15, 17, 29 become 7, 8, 14 (floor)
      {0x8410, 128, 0x4208},  // half grey
      {0xFFFF, 512, 0xFFFF},  // clamped, no carry between channels
      {0xFFFF, 256, 0xFFFF},  // factor 1.0 keeps the colour
      {0x7A3D, 0, 0x0000},
      {0x0801, 768, 0x1803},  // red 1 -> 3, blue 1 -> 3, green stays 0
      {0x0020, 16384, 0x07E0},  // green 1 x 64 clamps at 63, red and blue stay 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(rgbScale(c.colour, c.factor), c.expected) << std::hex << c.colour << " x " << std::dec << c.factor;
}

TEST(RgbAddSaturate, ListedResults) {
  const Rgb565 cases[][3] = {
      {0x7A3D, 0x390E, 0xB33F},  // blue 29 + 14 clamps at 31
      {0xFFFF, 0x0821, 0xFFFF},
      {0xF800, 0x0800, 0xF800},  // red overflow does not spill into anything
      {0x07E0, 0x0020, 0x07E0},  // green overflow does not reach red
      {0x001F, 0x0001, 0x001F},  // blue overflow does not reach green
      {0x1234, 0x0000, 0x1234},
  };
  for (const auto& c : cases) EXPECT_EQ(rgbAddSaturate(c[0], c[1]), c[2]) << std::hex << c[0] << " + " << c[1];
}

TEST(RgbScale, ProductsWrapAt32Bits) {
  // 2^24 / 256 as a 16.16 factor is 2^32, which wraps to 0 in 32 bits; the
  // arithmetic wraps like the machine's instead of overflowing.
  EXPECT_EQ(rgbScale(0x0821, 1 << 24), 0x0000);
}

struct BlendCase {
  Rgb565 a;
  Rgb565 b;
  int32_t weight;
  Rgb565 expected;
};

TEST(RgbBlend, ListedResults) {
  const BlendCase cases[] = {
      {0xFD90, 0xFB40, 0, 0xFB40},    // b alone
      {0xFD90, 0xFB40, 256, 0xFD90},  // a alone
      {0xFD90, 0xFB40, 255, 0xFFEF},  // green and red clamped
      {0xFD90, 0xFB40, 128, 0xFFA8},
      {0xFB40, 0x0000, 252, 0xF320},  // with b = 0: a x weight/256
      {0xFB40, 0x0000, 128, 0x79A0},
      {0x0000, 0x8410, 128, 0xC618},  // b weighted by 1.5, not 0.5
  };
  for (const auto& c : cases)
    EXPECT_EQ(rgbBlend(c.a, c.b, c.weight), c.expected)
        << std::hex << c.a << ", " << c.b << std::dec << ", weight " << c.weight;
}

}  // namespace
}  // namespace virl
