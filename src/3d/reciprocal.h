// Division-free forms of the two quotients the rasterizers take per edge and
// per span, each giving exactly the truncated quotient of the division it
// replaces:
//   reciprocal16(n)        = 65536 / n              (n >= 1), the 16.16 reciprocal
//   columnsPerRow(c, rows) = c * 65536 / rows       truncated toward zero, low 32 bits
// Small arguments are answered from tables (multiply and shift); others divide.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "3d/fixed.h"

namespace virl {

constexpr int32_t kReciprocalCount = 1024;  // table entries for n = 1..1023

// kReciprocal16[n] = 65536 / n; kRowMagic[n] = ceil(2^41 / n). Entry 0 unused.
extern const std::array<Fixed, kReciprocalCount> kReciprocal16;
extern const std::array<uint64_t, kReciprocalCount> kRowMagic;

inline Fixed reciprocal16(int64_t n) {
  if (n < kReciprocalCount) return kReciprocal16[static_cast<std::size_t>(n)];
  return n > kFixedOne ? 0 : kFixedOne / static_cast<int32_t>(n);
}

// For |c| < 2^15 and rows < 2^10: with M = ceil(2^41 / rows) = (2^41 + e) / rows,
// e < rows, the product |c| * 65536 * M / 2^41 exceeds the exact quotient by
// less than |c| * 65536 * e / (rows * 2^41) < 1 / rows, which never reaches the
// next integer; so (|c| * M) >> 25 is the truncated quotient.
inline Fixed columnsPerRow(int32_t columns, int32_t rows) {
  if (rows > 0 && rows < kReciprocalCount && columns > -32768 && columns < 32768) {
    const uint64_t magnitude = static_cast<uint64_t>(columns < 0 ? -columns : columns);
    const Fixed q = static_cast<Fixed>((magnitude * kRowMagic[static_cast<std::size_t>(rows)]) >> 25);
    return columns < 0 ? -q : q;
  }
  const int64_t dividend = static_cast<int64_t>(columns) * kFixedOne;
  return static_cast<Fixed>(static_cast<uint32_t>(dividend / rows));
}

}  // namespace virl
