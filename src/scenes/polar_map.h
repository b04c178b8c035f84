// The polar maps of the title and the logo overlay: 512 x 512 cells around
// the centre (256, 256), each with its whole-pixel distance from the centre
// (the integer square root of dx^2 + dy^2, rounded down) and its angle in
// 1/256 turns, 0..255 (the arithmetic shift rounds down, so negative angles
// wrap to 128..255 under the mask). The distance depends on |dx| and |dy|
// alone, 0..256 each way: its roots are taken once per pair, for a quarter
// of the cells. A loading point (base/loading_yield.h) comes every 32 rows.
#pragma once
#include <cstdint>
#include <vector>

#include "3d/fixed.h"
#include "base/loading_yield.h"

namespace virl {

constexpr int32_t kPolarSide = 512;
constexpr int32_t kPolarCentre = 256;

// Calls cell(index, distance, turns) for every cell, row by row: index is
// row * 512 + column, distance a whole number of pixels, turns 0..255.
template <class Cell>
void forEachPolarCell(Cell&& cell) {
  constexpr int64_t kTurnsPerRadian256 = 2670176;  // 256 / 2pi in 16.16
  constexpr int32_t kReach = kPolarCentre + 1;       // |dx| and |dy| run 0..256
  constexpr int32_t kRowsPerYield = 32;              // 16384 cells between two loading points
  std::vector<uint32_t> roots(static_cast<size_t>(kReach) * kReach);
  for (int32_t a = 0; a < kReach; ++a)
    for (int32_t b = 0; b < kReach; ++b) roots[static_cast<size_t>(a * kReach + b)] = fixedSqrt(static_cast<uint32_t>(a * a + b * b));
  for (int32_t r = 0; r < kPolarSide; ++r) {
    if (r % kRowsPerYield == 0) loadingYield();
    const int32_t dy = r - kPolarCentre;
    const uint32_t* rootRow = roots.data() + (dy < 0 ? -dy : dy) * kReach;
    for (int32_t col = 0; col < kPolarSide; ++col) {
      const int32_t dx = col - kPolarCentre;
      const int64_t turns = (static_cast<int64_t>(fixedAtan2(dy, dx)) * kTurnsPerRadian256) >> 32;
      cell(r * kPolarSide + col, rootRow[dx < 0 ? -dx : dx], static_cast<int32_t>(turns & 255));
    }
  }
}

}  // namespace virl
