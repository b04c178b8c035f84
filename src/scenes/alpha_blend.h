// Opacity blending of a picture over the screen. The opacity picture's 6-bit
// green channel a = (pixel >> 5) & 63 weighs the picture pixel at the same
// index: a = 63 copies it, a = 0 keeps the screen pixel, otherwise each channel
// becomes (dst * (64 - a) + src * a) >> 6 (rounded down; never exceeds the
// channel maximum, so no channel carries into its neighbour).
#pragma once
#include <cstdint>

#include "gfx/color.h"

namespace virl {

// 6-bit opacity held in an opacity picture pixel.
inline int32_t opacityOf(Rgb565 alphaPixel) { return (alphaPixel >> 5) & 63; }

// dst and src mixed per channel with weight a/64 on src; a in 1..62.
inline Rgb565 blendChannels(Rgb565 dst, Rgb565 src, int32_t a) {
  const int32_t keep = 64 - a;
  const int32_t red = ((dst >> 11) * keep + (src >> 11) * a) >> 6;
  const int32_t green = (((dst >> 5) & 63) * keep + ((src >> 5) & 63) * a) >> 6;
  const int32_t blue = ((dst & 31) * keep + (src & 31) * a) >> 6;
  return static_cast<Rgb565>((red << 11) | (green << 5) | blue);
}

// One picture pixel over one screen pixel with the opacity read from alphaPixel.
inline void blendPixel(Rgb565& dst, Rgb565 src, Rgb565 alphaPixel) {
  const int32_t a = opacityOf(alphaPixel);
  if (a == 63) {
    dst = src;
  } else if (a != 0) {
    dst = blendChannels(dst, src, a);
  }
}

// count picture pixels src[i] over dst[i], opacities alpha[i].
inline void blendSpan(Rgb565* dst, const Rgb565* src, const Rgb565* alpha, int32_t count) {
  for (int32_t i = 0; i < count; ++i) blendPixel(dst[i], src[i], alpha[i]);
}

}  // namespace virl
