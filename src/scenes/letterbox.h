// Letterbox painting shared by the band scenes: dark grey bars above and below
// the picture band and the two yellow-green frame lines. Every row is a full
// screen row of 320 pixels; callers pass row numbers inside 0..239.
#pragma once
#include <cstdint>

#include "gfx/color.h"

namespace virl {

constexpr Rgb565 kBarColour = 0x1082;        // red 2, green 4, blue 2
constexpr Rgb565 kFrameLineColour = 0x76C0;  // red 14, green 54, blue 0
constexpr int32_t kBandTopLine = 50;         // the band's pictures cover rows 50..189
constexpr int32_t kBandBottomLine = 190;

// Height of each bar of the opening band: 120 - row while that exceeds 50
// during song position 0 (the band opens from the middle of the screen by one
// row per song row), otherwise 50.
int32_t openingBarHeight(int32_t position, int32_t row);

// Fills rowCount full rows starting at firstRow with colour.
void fillRows(Rgb565* pixels, int32_t firstRow, int32_t rowCount, Rgb565 colour);

// Paints the bars: rows 0..topRows-1 and rowCount rows from bottomFirstRow.
void paintBars(Rgb565* pixels, int32_t topRows, int32_t bottomFirstRow, int32_t bottomRows);

// Draws the two frame lines on rows topRow and bottomRow.
void paintFrameLines(Rgb565* pixels, int32_t topRow, int32_t bottomRow);

// The usual letterbox: bars on rows 0..49 and 190..239 when paintBarRows is
// set, then the frame lines on rows 50 and 190 (the bottom line covers the
// bar's first row).
void paintLetterbox(Rgb565* pixels, bool paintBarRows);

}  // namespace virl
