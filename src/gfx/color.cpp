// Rgb565 channel arithmetic with 16.16 intermediates clamped per channel.
#include "gfx/color.h"

#include "3d/fixed.h"

namespace virl {
namespace {

constexpr int32_t kMax5 = toFixed(31);  // red and blue maximum as 16.16
constexpr int32_t kMax6 = toFixed(63);  // green maximum as 16.16

inline int32_t red(Rgb565 c) { return c >> 11; }
inline int32_t green(Rgb565 c) { return (c >> 5) & 63; }
inline int32_t blue(Rgb565 c) { return c & 31; }

inline int32_t clampTo(int32_t v, int32_t max) { return v > max ? max : v; }

// 32-bit product and sum that wrap like the machine's, without signed overflow.
inline int32_t mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline Rgb565 pack(int32_t r16, int32_t g16, int32_t b16) {
  return static_cast<Rgb565>((fixedFloor(r16) << 11) | (fixedFloor(g16) << 5) | fixedFloor(b16));
}

}  // namespace

Rgb565 rgbScale(Rgb565 colour, int32_t factor) {
  const int32_t f16 = mul32(factor, 256);  // factor/256 as a 16.16 fraction
  return pack(clampTo(mul32(red(colour), f16), kMax5), clampTo(mul32(green(colour), f16), kMax6),
              clampTo(mul32(blue(colour), f16), kMax5));
}

Rgb565 rgbAddSaturate(Rgb565 a, Rgb565 b) {
  int32_t r = red(a) + red(b), g = green(a) + green(b), bl = blue(a) + blue(b);
  if (r > 31) r = 31;
  if (g > 63) g = 63;
  if (bl > 31) bl = 31;
  return static_cast<Rgb565>((r << 11) | (g << 5) | bl);
}

Rgb565 rgbBlend(Rgb565 a, Rgb565 b, int32_t weight) {
  const int32_t wa = mul32(weight, 256);  // weight of a, 16.16
  const int32_t wb = wa ^ 65536;          // weight of b: 1 + weight/256 below 256, 0 at 256
  return pack(clampTo(add32(mul32(red(a), wa), mul32(red(b), wb)), kMax5),
              clampTo(add32(mul32(green(a), wa), mul32(green(b), wb)), kMax6),
              clampTo(add32(mul32(blue(a), wa), mul32(blue(b), wb)), kMax5));
}

}  // namespace virl
