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

// count picture pixels src[i] over dst[i], opacities alpha[i], written
// without branches and in 16-bit arithmetic so that the
// compiler draws the span in vector lanes (every product and sum fits: a
// channel of at most 63 times weights summing to 64). The mix with a = 0
// gives dst exactly ((dst * 64) >> 6); only a = 63 differs from the mix and
// takes src instead.
inline void blendSpan(Rgb565* dst, const Rgb565* src, const Rgb565* alpha, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t d = dst[i], s = src[i];
    const uint16_t a = static_cast<uint16_t>(opacityOf(alpha[i]));
    const uint16_t keep = static_cast<uint16_t>(64 - a);
    const uint16_t red = static_cast<uint16_t>(static_cast<uint16_t>((d >> 11) * keep + (s >> 11) * a) >> 6);
    const uint16_t green =
        static_cast<uint16_t>(static_cast<uint16_t>(((d >> 5) & 63) * keep + ((s >> 5) & 63) * a) >> 6);
    const uint16_t blue = static_cast<uint16_t>(static_cast<uint16_t>((d & 31) * keep + (s & 31) * a) >> 6);
    const uint16_t mixed = static_cast<uint16_t>((red << 11) | (green << 5) | blue);
    dst[i] = a == 63 ? s : mixed;
  }
}

}  // namespace virl
