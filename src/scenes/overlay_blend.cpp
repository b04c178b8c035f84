// Overlay blend: the opacity decisions are folded into per-pixel weights at
// build time, so a frame runs one branch-free formula per pixel.
#include "scenes/overlay_blend.h"

#include "gfx/screen.h"
#include "scenes/alpha_blend.h"

namespace virl {

// Both pictures are read with the same rowLength, which must be at least columnCount, but the
// results are packed at columnCount per row.
OverlayBlend::OverlayBlend(const Image& picture, const Image& alpha, int32_t rowLength, int32_t columnCount,
                           int32_t rowCount)
    : columns(columnCount), rows(rowCount) {
  const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
  keep.resize(count);
  redBlueShare.resize(count);
  greenShare.resize(count);
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < columns; ++x) {
      const size_t k = static_cast<size_t>(y * columns + x);
      const uint32_t src = picture.pixels[y * rowLength + x];
      const uint32_t a = static_cast<uint32_t>(opacityOf(alpha.pixels[y * rowLength + x]));
      // With 63 raised to 64, keep becomes 0 and the shift by 6 returns the picture pixel exactly;
      // opacity 0 keeps 64/64 of the screen.
      const uint32_t srcWeight = a == 63 ? 64 : a;  // opaque: the picture pixel itself
      keep[k] = 64 - srcWeight;
      // Red and blue can share one product: blue reaches at most 31 * 64 = 1984, which stays below
      // red's lowest bit, 2048. Green lies between them and needs its own.
      redBlueShare[k] = (src & kRedBlueFields) * srcWeight;
      greenShare[k] = (src & kGreenField) * srcWeight;
    }
  }
}

void OverlayBlend::draw(Rgb565* pixels) const {
  for (int32_t y = 0; y < rows; ++y) {
    Rgb565* out = pixels + y * kScreenWidth;
    const size_t rowStart = static_cast<size_t>(y * columns);
    const uint32_t* screenWeight = keep.data() + rowStart;
    const uint32_t* redBlue = redBlueShare.data() + rowStart;
    const uint32_t* green = greenShare.data() + rowStart;
    for (int32_t x = 0; x < columns; ++x) {
      const uint32_t dst = out[x];
      const uint32_t redBlueSum = (dst & kRedBlueFields) * screenWeight[x] + redBlue[x];
      const uint32_t greenSum = (dst & kGreenField) * screenWeight[x] + green[x];
      // The masks drop fraction bits that slide into the field below. Blue 31 under blue 10 at
      // opacity 32 gives (992 + 320) >> 6 = 20.
      out[x] = static_cast<Rgb565>(((redBlueSum >> 6) & kRedBlueFields) | ((greenSum >> 6) & kGreenField));
    }
  }
}

}  // namespace virl
