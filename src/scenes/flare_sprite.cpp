// Additive flare sprite: per texel one skip test, one index test and three
// saturating channel additions.
#include "scenes/flare_sprite.h"

#include "gfx/screen.h"

namespace virl {

void addFlareSprite(Rgb565* pixels, const Rgb565* sprite, int32_t left, int32_t top, Rgb565 tint) {
  const int32_t tintRed = tint >> 11;
  const int32_t tintGreen = (tint >> 5) & 63;
  const int32_t tintBlue = tint & 31;
  for (int32_t j = 0; j < kFlareSize; ++j) {
    const int32_t rowStart = (top + j) * kScreenWidth + left;
    for (int32_t i = 0; i < kFlareSize; ++i) {
      const Rgb565 texel = sprite[j * kFlareSize + i];
      if ((texel & 0xFF) == 0) continue;  // black texel
      const int32_t target = rowStart + i;
      if (target < 0 || target >= kScreenPixels) continue;
      const int32_t g = (texel >> 5) & 63;
      const Rgb565 dst = pixels[target];
      int32_t red = (dst >> 11) + ((tintRed * g) >> 6);
      int32_t green = ((dst >> 5) & 63) + ((tintGreen * g) >> 6);
      int32_t blue = (dst & 31) + ((tintBlue * g) >> 6);
      if (red > 31) red = 31;
      if (green > 63) green = 63;
      if (blue > 31) blue = 31;
      pixels[target] = static_cast<Rgb565>((red << 11) | (green << 5) | blue);
    }
  }
}

}  // namespace virl
