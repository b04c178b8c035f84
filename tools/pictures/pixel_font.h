// The production's own 8x9 pixel font sheet (font.png): 16 cells per row,
// characters 32..102, pure magenta where transparent. Letters a..f are the
// pieces of the loading bar, each a full 8 pixels wide.
// The cut is the program's (gfx/font.h).
#pragma once
#include "gfx/font.h"
#include "pictures/png_io.h"

namespace gen {

constexpr int kFontCellWidth = virl::kProductionFont.cellWidth;
constexpr int kFontCellHeight = virl::kProductionFont.cellHeight;
constexpr int kFontFirstChar = virl::kProductionFont.firstChar;
constexpr int kFontLastChar = virl::kProductionFont.lastChar;
constexpr int kFontSheetWidth = 16 * kFontCellWidth;  // 16 cells per row
constexpr int kFontSheetHeight = ((kFontLastChar - kFontFirstChar) / 16 + 1) * kFontCellHeight;

RgbPicture makeFontSheet();

}  // namespace gen
