// PNG pictures of a 320x240 Rgb565 frame: 8-bit RGB, channels widened by
// repeating their top bits, enlarged by a whole factor (nearest neighbour).
#pragma once
#include <cstdint>

#include "gfx/screen.h"

namespace virl {

// Writes the frame at scale (1..8) to path. False if the file cannot be written.
bool writeFramePng(const char* path, const FrameView& frame, int32_t scale);

}  // namespace virl
