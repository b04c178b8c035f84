// The production's own 8x9 pixel font sheet (font.png): 16 cells per row,
// characters 32..102, pure magenta where transparent. Letters a..f are the
// pieces of the loading bar, each a full 8 pixels wide.
#pragma once
#include "pictures/png_io.h"

namespace gen {

constexpr int kFontCellWidth = 8;
constexpr int kFontCellHeight = 9;
constexpr int kFontFirstChar = 32;
constexpr int kFontLastChar = 102;
constexpr int kFontSheetWidth = 128;
constexpr int kFontSheetHeight = 45;

RgbPicture makeFontSheet();

}  // namespace gen
