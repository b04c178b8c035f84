// Additive flare sprite. A sprite row that lies wholly inside the frame buffer
// is added as one run of 16 pixels with plain per-channel arithmetic (the
// compiler turns it into vector code); a row partly outside tests the linear
// index of every texel.
#include "scenes/flare_sprite.h"

#include "gfx/screen.h"

namespace virl {
namespace {

// One pixel plus the tint weighted by g/64, each channel saturating. Every
// product is at most 63 x 63 and every sum at most 126, so all of it fits in
// 16 bits, which lets the compiler work on eight pixels at a time.
inline uint16_t weighted(uint16_t channel, uint16_t g) {
  return static_cast<uint16_t>(static_cast<uint16_t>(channel * g) >> 6);  // rounded down
}

inline Rgb565 addTinted(uint16_t dst, uint16_t tintRed, uint16_t tintGreen, uint16_t tintBlue, uint16_t g) {
  uint16_t red = static_cast<uint16_t>((dst >> 11) + weighted(tintRed, g));
  uint16_t green = static_cast<uint16_t>(((dst >> 5) & 63) + weighted(tintGreen, g));
  uint16_t blue = static_cast<uint16_t>((dst & 31) + weighted(tintBlue, g));
  red = red < 31 ? red : 31;
  green = green < 63 ? green : 63;
  blue = blue < 31 ? blue : 31;
  return static_cast<Rgb565>((red << 11) | (green << 5) | blue);
}

}  // namespace

FlareStamp::FlareStamp(const Rgb565* sprite) {
  for (int32_t t = 0; t < kFlareSize * kFlareSize; ++t) {
    const Rgb565 texel = sprite[t];
    weights[t] = (texel & 0xFF) == 0 ? 0 : static_cast<uint16_t>((texel >> 5) & 63);  // black: nothing added
  }
}

void FlareStamp::add(Rgb565* pixels, int32_t left, int32_t top, Rgb565 tint) const {
  const uint16_t tintRed = tint >> 11;
  const uint16_t tintGreen = (tint >> 5) & 63;
  const uint16_t tintBlue = tint & 31;
  for (int32_t j = 0; j < kFlareSize; ++j) {
    const int32_t rowStart = (top + j) * kScreenWidth + left;  // linear index of sprite column 0
    const uint16_t* weight = weights + j * kFlareSize;
    if (rowStart >= 0 && rowStart + kFlareSize <= kScreenPixels) {
      Rgb565* out = pixels + rowStart;
      for (int32_t i = 0; i < kFlareSize; ++i) out[i] = addTinted(out[i], tintRed, tintGreen, tintBlue, weight[i]);
      continue;
    }
    for (int32_t i = 0; i < kFlareSize; ++i) {
      const int32_t target = rowStart + i;
      if (target < 0 || target >= kScreenPixels) continue;
      pixels[target] = addTinted(pixels[target], tintRed, tintGreen, tintBlue, weight[i]);
    }
  }
}

}  // namespace virl
