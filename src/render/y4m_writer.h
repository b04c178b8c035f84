// YUV4MPEG2 output of 320x240 Rgb565 frames, enlarged by a whole factor
// (nearest neighbour) before the 4:2:0 conversion so colour edges stay on
// pixel boundaries. Colour: BT.601 matrix, limited range (Y 16..235, Cb/Cr
// 16..240), chroma sited in the centre of each 2x2 block (C420jpeg), frame rate
// exactly 1000:33 to match the program's 33 ms frame grid.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gfx/screen.h"

namespace virl {

// The limited-range BT.601 values of one Rgb565 pixel, its channels widened
// to 8 bits by repeating their top bits.
struct Yuv {
  uint8_t y, cb, cr;
};
Yuv rgb565ToYuv(Rgb565 pixel);

class Y4mWriter {
 public:
  // Writes to out (not owned) frames of 320*scale x 240*scale; scale 1..8.
  Y4mWriter(std::FILE* out, int32_t scale);

  // The stream header; once, before the first frame. False on a write error.
  bool writeHeader();
  // Converts and writes one frame. False on a write error.
  bool writeFrame(const FrameView& frame);

  // The planes of the latest frame (tests read them).
  const std::vector<uint8_t>& lumaPlane() const { return luma; }
  const std::vector<uint8_t>& cbPlane() const { return cb; }
  const std::vector<uint8_t>& crPlane() const { return cr; }
  int32_t outWidth() const { return width; }
  int32_t outHeight() const { return height; }

 private:
  void convert(const FrameView& frame);
  void convertUnscaled(const FrameView& frame);  // scale 1: straight 2x2 blocks
  void convertEnlarged(const FrameView& frame);  // scale 2..8: through per-pixel source values

  std::FILE* out;
  int32_t scale;
  int32_t width, height;                // output size
  std::vector<uint8_t> luma, cb, cr;  // width x height, then (width/2) x (height/2) each
  std::vector<uint8_t> sourceLuma;     // 320x240: luma of each source pixel
  std::vector<int16_t> sourceCb, sourceCr;  // 320x240: unnormalised chroma of each source pixel
  std::vector<int16_t> sourceColumn;  // per output column: the source column it shows
};

}  // namespace virl
