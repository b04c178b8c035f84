// Bitmap font drawing: per glyph pixel one comparison against the transparent
// value; pixels that would land outside the screen are skipped.
#include "gfx/font.h"

#include "gfx/screen.h"

namespace virl {

Font::Font(const char* path, int32_t cellWidth_, int32_t cellHeight_, int32_t spacing_,
           int32_t firstChar_, int32_t lastChar_)
    : cellWidth(cellWidth_),
      cellHeight(cellHeight_),
      spacing(spacing_),
      firstChar(firstChar_),
      lastChar(lastChar_),
      picture(std::make_unique<Image>(path)) {
  // Image's path constructor has already ended the process if the file could not be loaded, so the
  // sizes tested here are those of a loaded sheet. drawText relies on this test and reads cells
  // without bounds checks.
  if (!sheetFits(*picture, cellWidth, cellHeight, firstChar, lastChar)) failLoading(path);
}

bool Font::sheetFits(const Image& sheet, int32_t cellWidth, int32_t cellHeight, int32_t firstChar,
                     int32_t lastChar) {
  const int32_t lastGlyph = lastChar - firstChar;
  // For characters 32 to 102 the last glyph is 70, and 70 / 16 + 1 gives 5 rows; with 8x9 cells
  // the sheet must be at least 128x45.
  const int32_t rowsNeeded = lastGlyph / 16 + 1;
  return sheet.width >= 16 * cellWidth && sheet.height >= rowsNeeded * cellHeight;
}

void Font::drawText(int32_t x, int32_t y, const char* text) const {
  Screen* screen = Screen::instance();
  const int32_t w = screen->getWidth();
  const int32_t h = screen->height;
  Rgb565* dst = screen->pixels;
  const Rgb565* sheet = picture->pixels;
  const int32_t sheetWidth = picture->width;
  int32_t pen = 0;
  for (const char* p = text; *p; ++p) {
    // Bytes from 0x80 up become negative here, which makes g negative for a firstChar of 0 or
    // more.
    const int32_t ch = static_cast<signed char>(*p);
    if (ch == 10) {
      y += cellHeight + 1;
      pen = 0;
      continue;
    }
    // With firstChar 32, 'A' (65) is glyph 33: column 1, row 2, cell corner (8, 18) for 8x9 cells.
    // A code above lastChar gives -32 and is skipped.
    const int32_t g = ch <= lastChar ? ch - firstChar : -firstChar;
    if (g > 0) {
      const int32_t cellX = cellWidth * (g % 16);
      const int32_t cellY = cellHeight * (g / 16);
      for (int32_t j = 0; j < cellWidth; ++j) {
        const int32_t sx = x + pen + j;
        if (sx < 0 || sx >= w) continue;
        for (int32_t t = 0; t < cellHeight; ++t) {
          const int32_t sy = y + t;
          if (sy < 0 || sy >= h) continue;
          const Rgb565 texel = sheet[(cellY + t) * sheetWidth + cellX + j];
          if (texel != kFontTransparent) dst[sy * w + sx] = texel;
        }
      }
    }
    pen += cellWidth + spacing;
  }
}

}  // namespace virl
