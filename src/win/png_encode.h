// A small PNG encoder over zlib for the Windows build (which has no libpng):
// 8-bit RGB or RGBA, no interlace, every row with filter type 0, the image
// data deflated in one zlib stream and written as IDAT chunks.
#pragma once
#include <cstdint>
#include <cstdio>

namespace virl {

// Writes a width x height picture whose rows of width * channels bytes
// (channels 3: RGB, 4: RGBA) lie one after another at pixels. False when
// writing fails.
bool encodePng(std::FILE* file, int32_t width, int32_t height, int32_t channels, const uint8_t* pixels);

}  // namespace virl
