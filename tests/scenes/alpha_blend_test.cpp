// The opacity blend of a picture over the screen, checked against the rule
// written out plainly per pixel: opacity 63 copies the picture pixel, 0 keeps
// the screen pixel, anything else mixes each channel as
// (screen * (64 - a) + picture * a) >> 6. Every opacity meets channel
// extremes and random pixels, in spans of lengths that do and do not fill
// whole vector lanes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <algorithm>
#include "scenes/alpha_blend.h"

namespace virl {
namespace {

Rgb565 expectedBlend(Rgb565 screen, Rgb565 picture, int a) {
  if (a == 63) return picture;
  if (a == 0) return screen;
  const int r = ((screen >> 11) * (64 - a) + (picture >> 11) * a) >> 6;
  const int g = (((screen >> 5) & 63) * (64 - a) + ((picture >> 5) & 63) * a) >> 6;
  const int b = ((screen & 31) * (64 - a) + (picture & 31) * a) >> 6;
  return static_cast<Rgb565>((r << 11) | (g << 5) | b);
}

// The opacity picture keeps its weight in the green bits; the other bits must not matter.
Rgb565 opacityPixel(int a, uint32_t noise) { return static_cast<Rgb565>((a << 5) | (noise & 0xF81F)); }

TEST(AlphaBlend, EveryOpacityOverExtremesAndRandomPixels) {
  const std::vector<Rgb565> extremes = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0821, 0xF7DE, 0x8410};
  std::vector<Rgb565> screen, picture, alpha, expected;
  uint32_t seed = 12345;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
  for (int a = 0; a < 64; ++a) {
    for (Rgb565 s : extremes)
      for (Rgb565 p : extremes) {
        screen.push_back(s);
        picture.push_back(p);
        alpha.push_back(opacityPixel(a, next() >> 8));
      }
    for (int n = 0; n < 500; ++n) {
      screen.push_back(static_cast<Rgb565>(next() >> 16));
      picture.push_back(static_cast<Rgb565>(next() >> 16));
      alpha.push_back(opacityPixel(a, next() >> 8));
    }
  }
  for (size_t i = 0; i < screen.size(); ++i) expected.push_back(expectedBlend(screen[i], picture[i], (alpha[i] >> 5) & 63));

  // One long span, and the same pixels in short spans of every length up to 17.
  std::vector<Rgb565> whole = screen;
  blendSpan(whole.data(), picture.data(), alpha.data(), static_cast<int32_t>(whole.size()));
  std::vector<Rgb565> pieces = screen;
  size_t at = 0;
  for (int32_t length = 1; at < pieces.size(); length = length % 17 + 1) {
    const int32_t count = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(length), pieces.size() - at));
    blendSpan(pieces.data() + at, picture.data() + at, alpha.data() + at, count);
    at += static_cast<size_t>(count);
  }
  for (size_t i = 0; i < screen.size(); ++i) {
    ASSERT_EQ(whole[i], expected[i]) << "pixel " << i << " screen " << screen[i] << " picture " << picture[i]
                                     << " opacity " << ((alpha[i] >> 5) & 63);
    ASSERT_EQ(pieces[i], expected[i]) << "pixel " << i << " in short spans";
  }
}

TEST(AlphaBlend, AnEmptySpanTouchesNothing) {
  Rgb565 screen[2] = {0x1234, 0x5678};
  const Rgb565 picture[2] = {0xFFFF, 0xFFFF};
  const Rgb565 alpha[2] = {0x07E0, 0x07E0};
  blendSpan(screen, picture, alpha, 0);
  EXPECT_EQ(screen[0], 0x1234);
  EXPECT_EQ(screen[1], 0x5678);
}

}  // namespace
}  // namespace virl
