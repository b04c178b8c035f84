// Fixtures shared by the tests of the credits, logo overlay, flower and flare
// scenes: a per-test fixture folder name, the 16x16 flare sprite, picture
// writing, the additive flare arithmetic the scenes must produce, and sending
// standard output to standard error so death tests can read the loading error.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/color.h"

namespace virl::test {

// "<base>_<test name>" with characters unfit for a folder name replaced, so
// tests that run in parallel never share a fixture folder.
std::string folderForThisTest(const std::string& base);

// The fixture flare: texel (row j, column i) = green ((j * 16 + i) % 64), blue 1,
// except texel (0, 0), black, and texel (0, 1) = 0x0700 (green 56, blue 0),
// whose low 8 bits are zero, so the 2D scenes skip it as black.
std::vector<uint16_t> fixtureFlare();

// Writes an Rgb565 picture of width x height under data/ with pixel i = pick(i).
void writePicture(const std::string& name, int width, int height, uint16_t (*pick)(int));
void writePicture(const std::string& name, int width, int height, const std::vector<uint16_t>& pixels);

// dst plus tint weighted by g/64, each channel saturating.
Rgb565 addTinted(Rgb565 dst, Rgb565 tint, int g);

// Points standard output at standard error (loading errors are printed to stdout).
void stdoutToStderr();

}  // namespace virl::test
