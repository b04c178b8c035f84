// Whole-pixel (nearest-neighbour) enlargement of the Screen's packed frame:
// source pixel (x, y) becomes the scale x scale block at (x*scale, y*scale).
// The source is packed rows of 320 Rgb565 pixels; the destination is any
// 16-bit surface, addressed by its own pitch in bytes.
#pragma once
#include <cstdint>

#include "gfx/color.h"

namespace virl {

constexpr int32_t kMaxScreenScale = 8;  // 2560x1920: larger than any screen needs

// Enlarges source rows [top, top + rows) of the 320-wide frame by scale
// (1..8) into dst, where dst is the destination address of frame pixel (0, 0)
// and consecutive destination rows are dstPitchBytes apart. Writes exactly
// rows * scale destination rows of 320 * scale pixels.
void enlargeRows(const Rgb565* frame, int32_t top, int32_t rows, int32_t scale, uint8_t* dst,
                 int32_t dstPitchBytes);

}  // namespace virl
