// Font: fixed-size glyph cells cut from one sheet picture. Glyph g = code -
// firstChar sits at (cellWidth*(g%16), cellHeight*(g/16)) in the sheet; sheet
// pixels of 0xF81F (pure magenta) are transparent. Glyph 0 (the space) and
// codes outside firstChar..lastChar draw nothing but still advance the pen.
#pragma once
#include <cstdint>
#include <memory>

#include "gfx/image.h"

namespace virl {

constexpr Rgb565 kFontTransparent = 0xF81F;

// The production's font sheet and how it is cut: 8x9 cells, characters
// 32..102, each character one column nearer its predecessor than a cell. The
// generator draws the sheet to these numbers.
struct FontSheet {
  const char* path;
  int32_t cellWidth, cellHeight, spacing, firstChar, lastChar;
};
constexpr FontSheet kProductionFont{"data/font.png", 8, 9, -1, 32, 102};

class Font {
 public:
  // Loads the sheet; a missing file, or a sheet too small to hold every glyph
  // cell, ends the process with "error loading <path>".
  Font(const char* path, int32_t cellWidth, int32_t cellHeight, int32_t spacing, int32_t firstChar,
       int32_t lastChar);

  // True when sheet holds 16 glyph cells per row and every row the glyph of
  // lastChar needs: the check the constructor makes after loading.
  static bool sheetFits(const Image& sheet, int32_t cellWidth, int32_t cellHeight, int32_t firstChar,
                        int32_t lastChar);

  // Draws text with its first character's top-left corner at (x, y). Newline
  // moves down cellHeight + 1 rows and back to x. Glyph pixels outside the
  // 320x240 screen are clipped.
  void drawText(int32_t x, int32_t y, const char* text) const;

  int32_t cellWidth;
  int32_t cellHeight;
  int32_t spacing;
  int32_t firstChar;
  int32_t lastChar;
  std::unique_ptr<Image> picture;
};

}  // namespace virl
