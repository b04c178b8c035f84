// Rgb565 widened to 8 bits per channel for pictures and video: each channel's
// top bits are repeated below it, so 0 stays 0 and the maximum becomes 255.
#pragma once
#include <cstdint>

#include "gfx/color.h"

namespace virl {

struct Rgb8 {
  int32_t r, g, b;  // 0..255
};

inline Rgb8 widenRgb565(Rgb565 p) {
  const int32_t r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
  return Rgb8{(r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2)};
}

}  // namespace virl
