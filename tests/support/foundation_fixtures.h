// Small fixture files for the foundation tests: PNG pictures written with
// libpng, pattern data, and a scratch folder that holds its own data/.
// Colours are given as 0xRRGGBB (or 0xRRGGBBAA for pictures with alpha);
// colourFor565 picks the 8-bit colour that converts back to exactly one Rgb565.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/color.h"

namespace virl::fixture {

// Writes a width x height RGB (or RGBA) PNG; pixels row-major.
void writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels,
              bool withAlpha = false);

// The 0xRRGGBB colour whose conversion to Rgb565 is exactly v.
inline uint32_t colourFor565(Rgb565 v) {
  const uint32_t r = static_cast<uint32_t>(v >> 11) << 3;
  const uint32_t g = static_cast<uint32_t>((v >> 5) & 63) << 2;
  const uint32_t b = static_cast<uint32_t>(v & 31) << 3;
  return (r << 16) | (g << 8) | b;
}

// A font sheet of 16 x 5 cells of 8 x 9 pixels (128 x 45) in which every
// pixel tells where it came from: fontSheetPixel(x, y) = 0x2000 | y << 7 | x,
// except two pixels of the letter B's cell (glyph 34 at (16, 18)): (18, 21) is
// the transparent 0xF81F and (21, 24) is 0xF81E, which is drawn.
Rgb565 fontSheetPixel(int x, int y);
void writeFontSheet(const std::string& path, int width = 128, int height = 45);

// Writes raw bytes to a file.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh folder named after the running test, with an empty data/ inside,
// made under the current folder; the process works inside it until the object
// goes away, which removes it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return dirPath; }

 private:
  std::string dirPath;
  std::string previousDir;
};

}  // namespace virl::fixture
