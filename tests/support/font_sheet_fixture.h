// A font sheet fixture in which every pixel tells where it came from, so a
// drawn glyph pixel names the sheet pixel it was copied from.
#pragma once
#include <string>

#include "gfx/color.h"

namespace virl::fixture {

// A font sheet of 16 x 5 cells of 8 x 9 pixels (128 x 45) in which every
// pixel tells where it came from: fontSheetPixel(x, y) = 0x2000 | y << 7 | x,
// except two pixels of the letter B's cell (glyph 34 at (16, 18)): (18, 21) is
// the transparent 0xF81F and (21, 24) is 0xF81E, which is drawn.
Rgb565 fontSheetPixel(int x, int y);
// Writes that sheet as a PNG, cut or padded to width x height.
void writeFontSheet(const std::string& path, int width = 128, int height = 45);

}  // namespace virl::fixture
