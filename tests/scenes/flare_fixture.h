// The flare the credits, logo overlay, flower and flare scene tests draw
// with: a 16x16 sprite fixture, and the additive tinted blend those scenes
// must produce with it.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/color.h"

namespace virl::test {

// The fixture flare: texel (row j, column i) = green ((j * 16 + i) % 64), blue 1,
// except texel (0, 0), black, and texel (0, 1) = 0x0700 (green 56, blue 0),
// whose low 8 bits are zero, so the 2D scenes skip it as black.
std::vector<uint16_t> fixtureFlare();

// dst plus tint weighted by g/64, each channel saturating.
Rgb565 addTinted(Rgb565 dst, Rgb565 tint, int g);

}  // namespace virl::test
