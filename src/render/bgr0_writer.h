// Raw lossless frames for an encoder: each 320x240 Rgb565 frame enlarged by a
// whole factor (every pixel a scale x scale block) and written as packed
// 8-bit B, G, R, 0 bytes per pixel (ffmpeg's "bgr0"), rows top to bottom,
// without header or frame marker. Channels are widened to 8 bits exactly as
// in the PNG pictures, so a lossless encoding of these frames decodes to the
// screenshot's pixels.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gfx/screen.h"

namespace virl {

class Bgr0Writer {
 public:
  // Writes to out (not owned) frames of 320*scale x 240*scale; scale 1..8.
  Bgr0Writer(std::FILE* out, int32_t scale);

  // Converts and writes one frame. False on a write error.
  bool writeFrame(const FrameView& frame);

  int32_t outWidth() const { return kScreenWidth * scale; }
  int32_t outHeight() const { return kScreenHeight * scale; }

 private:
  std::FILE* out;
  int32_t scale;
  std::vector<uint8_t> row;  // one output row: 4 bytes per output pixel
};

}  // namespace virl
