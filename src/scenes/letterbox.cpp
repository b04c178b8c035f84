// Letterbox bars and frame lines: plain row fills of the Screen's packed rows.
#include "scenes/letterbox.h"

#include <algorithm>

#include "gfx/screen.h"

namespace virl {

int32_t openingBarHeight(int32_t position, int32_t row) {
  constexpr int32_t kOpeningMiddleRow = 120;
  // The bar shrinks to its final height without a jump: row 69 gives 51, row 70 falls through to
  // 50.
  if (position == 0 && kOpeningMiddleRow - row > kBandTopLine) return kOpeningMiddleRow - row;
  return kBandTopLine;
}

// Nothing is clipped here, so the rows must lie on the screen; a rowCount of 0 paints nothing.
void fillRows(Rgb565* pixels, int32_t firstRow, int32_t rowCount, Rgb565 colour) {
  Rgb565* start = pixels + firstRow * kScreenWidth;
  std::fill(start, start + rowCount * kScreenWidth, colour);
}

void paintBars(Rgb565* pixels, int32_t topRows, int32_t bottomFirstRow, int32_t bottomRows) {
  fillRows(pixels, 0, topRows, kBarColour);
  fillRows(pixels, bottomFirstRow, bottomRows, kBarColour);
}

void paintFrameLines(Rgb565* pixels, int32_t topRow, int32_t bottomRow) {
  fillRows(pixels, topRow, 1, kFrameLineColour);
  fillRows(pixels, bottomRow, 1, kFrameLineColour);
}

// The lines come last, or the bottom bar would erase the one on row 190. They are repainted on
// each call because band drawing can cover row 50.
void paintLetterbox(Rgb565* pixels, bool paintBarRows) {
  if (paintBarRows) paintBars(pixels, kBandTopLine, kBandBottomLine, kScreenHeight - kBandBottomLine);
  paintFrameLines(pixels, kBandTopLine, kBandBottomLine);
}

}  // namespace virl
