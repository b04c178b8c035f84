// Scalar fixed-point functions: the bit-by-bit integer square root and the
// rational angle approximation. Integer arithmetic only.
#include "3d/fixed.h"

namespace virl {

uint32_t fixedSqrt(uint32_t a) {
  // r holds twice the root found so far, shifted to the bit under test; all
  // arithmetic is unsigned 32-bit.
  uint32_t r = 0;
  if (a >= 0x40000000u) {
    a -= 0x40000000u;
    r = 0x10000u;
  }
  for (int k = 14; k >= 1; --k) {
    const uint32_t t = (r + (1u << k)) << k;
    if (a >= t) {
      a -= t;
      r |= 1u << (k + 1);
    }
  }
  if (a >= r + 1) r |= 2u;
  return r >> 1;
}

Fixed fixedAtan2(Fixed y, Fixed x) {
  constexpr int64_t kQuarterPi = 51471;       // pi/4 in 16.16
  constexpr int64_t kThreeQuarterPi = 154415; // 3pi/4 in 16.16
  // Differences, sums and |y| + 1 are formed in 64 bits: every divisor is then
  // at least 1, also for y = INT32_MIN or x near the 32-bit limits.
  const int64_t ay = (y < 0 ? -static_cast<int64_t>(y) : static_cast<int64_t>(y)) + 1;
  const int64_t x64 = x;
  Fixed angle;
  if (x >= 0) {
    // Quotient truncated toward zero, low 32 bits kept.
    const Fixed q = static_cast<Fixed>(static_cast<uint32_t>((x64 - ay) * 65536 / (x64 + ay)));
    angle = wrapSub(static_cast<Fixed>(kQuarterPi), fixedMul(q, static_cast<Fixed>(kQuarterPi)));
  } else {
    const Fixed q = static_cast<Fixed>(static_cast<uint32_t>((x64 + ay) * 65536 / (ay - x64)));
    angle = wrapSub(static_cast<Fixed>(kThreeQuarterPi), fixedMul(q, static_cast<Fixed>(kQuarterPi)));
  }
  return y < 0 ? wrapSub(0, angle) : angle;
}

}  // namespace virl
