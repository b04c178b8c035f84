// Fixed-point arithmetic of the 3D pipeline.
// Fixed: signed 16.16 in 32 bits (65536 = 1.0). fixedMul forms the signed 64-bit
// product, shifts it right arithmetically by 16 and keeps the low 32 bits (wraps).
#pragma once
#include <cstdint>

namespace virl {

using Fixed = int32_t;

constexpr int kFixedShift = 16;
constexpr Fixed kFixedOne = 1 << kFixedShift;

// whole units as 16.16; the bits above 32 are dropped, as the machine's shift does.
constexpr Fixed toFixed(int32_t whole) {
  return static_cast<Fixed>(static_cast<uint32_t>(whole) << kFixedShift);
}
// whole units as 16.16 in 64 bits, for positions compared with wide sums.
constexpr int64_t toFixed(int64_t whole) { return whole * kFixedOne; }
// The whole part of a 16.16 value, rounded down (an arithmetic shift).
constexpr int32_t fixedFloor(Fixed value) { return value >> kFixedShift; }
constexpr int64_t fixedFloor(int64_t value) { return value >> kFixedShift; }

inline Fixed fixedMul(Fixed a, Fixed b) {
  const int64_t product = static_cast<int64_t>(a) * static_cast<int64_t>(b);
  return static_cast<Fixed>(static_cast<uint32_t>(static_cast<uint64_t>(product >> kFixedShift)));
}

// 32-bit wrapping sum and difference without signed overflow.
inline int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// floor(sqrt(a)) for any unsigned 32-bit a, bit by bit. On a 16.16 value the
// result is the square root in 8.8.
uint32_t fixedSqrt(uint32_t a);

// Approximate angle of (x, y) in 16.16 radians, -pi..pi, sign following y.
Fixed fixedAtan2(Fixed y, Fixed x);

}  // namespace virl
