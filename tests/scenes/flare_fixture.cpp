// The flare sprite fixture and the additive tinted blend.
#include "flare_fixture.h"

namespace virl::test {

std::vector<uint16_t> fixtureFlare() {
  std::vector<uint16_t> sprite(256);
  // Blue 1 keeps the low byte non-zero where green is a multiple of 8: texel 8 is 0x0101.
  for (int t = 0; t < 256; ++t) sprite[t] = static_cast<uint16_t>(((t % 64) << 5) | 1);
  sprite[0] = 0;
  sprite[1] = 0x0700;
  return sprite;
}

Rgb565 addTinted(Rgb565 dst, Rgb565 tint, int g) {
  // Only the tint's share is rounded down: red 31 at g 56 adds 1736 >> 6 = 27.
  int red = (dst >> 11) + (((tint >> 11) * g) >> 6);
  int green = ((dst >> 5) & 63) + ((((tint >> 5) & 63) * g) >> 6);
  int blue = (dst & 31) + (((tint & 31) * g) >> 6);
  red = red > 31 ? 31 : red;
  green = green > 63 ? 63 : green;
  blue = blue > 31 ? 31 : blue;
  return static_cast<Rgb565>((red << 11) | (green << 5) | blue);
}

}  // namespace virl::test
