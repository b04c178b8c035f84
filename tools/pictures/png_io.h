// PNG files of the generator: 8-bit RGB pictures written with libpng, with no
// time stamp or text chunk, so the same pixels always give the same bytes.
// Pixels are packed rows of R, G, B bytes, row 0 first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes, row-major

  RgbPicture() = default;
  RgbPicture(int w, int h) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3, 0) {}
  uint8_t* at(int x, int y) { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
  const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
  // The pixel as the program sees it after conversion to RGB565 (drops low bits).
  uint16_t rgb565(int x, int y) const {
    const uint8_t* p = at(x, y);
    return uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
  }
};

// Writes an 8-bit RGB PNG; false with a message on stderr naming the file.
bool writePng(const std::string& path, const RgbPicture& picture);

// Reads any 8-bit PNG into RGB (alpha dropped, grey expanded); false on failure.
bool readPng(const std::string& path, RgbPicture& picture);

}  // namespace gen
