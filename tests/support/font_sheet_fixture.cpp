// The font sheet fixture, written through the PNG fixture writer.
#include "support/font_sheet_fixture.h"

#include <cstdlib>
#include <vector>

#include "support/png_fixture.h"

namespace virl::fixture {

// Below column 128 and row 64 each ordinary pixel has its own value: (3, 1) gives 0x2083. The two
// special pixels differ only in the lowest bit.
Rgb565 fontSheetPixel(int x, int y) {
  if (x == 18 && y == 21) return 0xF81F;
  if (x == 21 && y == 24) return 0xF81E;
  return static_cast<Rgb565>(0x2000 | (y << 7) | (x & 127));
}

void writeFontSheet(const std::string& path, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = colourFor565(fontSheetPixel(x, y));
  // Aborts, since a plain helper has no result to report failure through.
  if (!writePng(path, width, height, pixels)) std::abort();
}

}  // namespace virl::fixture
