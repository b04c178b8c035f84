// Rgb565 pixel type and per-channel colour arithmetic.
// Rgb565: red bits 15..11 (0..31), green bits 10..5 (0..63), blue bits 4..0 (0..31).
// Factors and weights are in 1/256 units (256 = 1.0). Each channel is formed as
// a 16.16 value, clamped at its maximum and shifted down, so no channel carries
// into its neighbour.
#pragma once
#include <cstdint>

namespace virl {

using Rgb565 = uint16_t;

// colour * factor/256 per channel, each clamped at its maximum. factor >= 0.
Rgb565 rgbScale(Rgb565 colour, int32_t factor);

// a + b per channel, each clamped at its maximum.
Rgb565 rgbAddSaturate(Rgb565 a, Rgb565 b);

// a * weight/256 + b * (weight XOR 256)/256 per channel, clamped. For weights
// 0..255 b is weighted by 1 + weight/256; weight 256 returns a, 0 returns b.
Rgb565 rgbBlend(Rgb565 a, Rgb565 b, int32_t weight);

}  // namespace virl
