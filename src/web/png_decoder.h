// PNG decoding to Rgb565 for the browser build, which has no libpng: 8-bit
// greyscale, RGB, palette, greyscale+alpha and RGBA pictures, not interlaced,
// at most kMaxPictureSide pixels each way (checked in the header, before
// anything is allocated). Colours convert as the desktop's SDL conversion to
// 16 bits does: each channel keeps its top bits (red >> 3, green >> 2,
// blue >> 3); a picture's own alpha is dropped. Chunk CRCs and the zlib
// checksum are verified; any other kind of PNG, and every damaged file the
// desktop's loader refuses (a second PLTE, IDAT chunks split by another
// chunk, an incomplete Huffman code), is refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/color.h"
#include "gfx/image.h"

namespace virl {

struct DecodedPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Rgb565> pixels;  // row-major, width * height
};

// Decodes the PNG file held in data[0..size). False, leaving picture empty,
// when it is not a PNG this decoder reads or is damaged. pause (null: none) is
// called between pieces of the work (each deflate block, every kPauseRows
// rows filtered or converted), so that a caller can hand the thread back in
// between; it changes nothing of the result.
constexpr int32_t kPauseRows = 64;
bool decodePng(const uint8_t* data, size_t size, DecodedPicture& picture, void (*pause)() = nullptr);

}  // namespace virl
