// Fixtures shared by the tests of the credits, logo overlay, flower and flare
// scenes: the 16x16 flare sprite, picture writing and the additive flare
// arithmetic the scenes must produce.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/color.h"

namespace virl::test {

// The fixture flare: texel (row j, column i) = green ((j * 16 + i) % 64), blue 1,
// except texel (0, 0), black, and texel (0, 1) = 0x0700 (green 56, blue 0),
// whose low 8 bits are zero, so the 2D scenes skip it as black.
std::vector<uint16_t> fixtureFlare();

// Writes an Rgb565 picture of width x height under data/ with pixel i = pick(i).
void writePicture(const std::string& name, int width, int height, uint16_t (*pick)(int));
void writePicture(const std::string& name, int width, int height, const std::vector<uint16_t>& pixels);

// dst plus tint weighted by g/64, each channel saturating.
Rgb565 addTinted(Rgb565 dst, Rgb565 tint, int g);

}  // namespace virl::test
