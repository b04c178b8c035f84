// PNG pictures for tests that feed the picture loaders fixtures of their own,
// written with libpng: 8-bit RGB (or RGBA), pixels row-major, given as
// 0xRRGGBB (0xRRGGBBAA with alpha) or as Rgb565 values widened so that
// loading the file gives back exactly the same values (colourFor565).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/color.h"

namespace virl::fixture {

// Writes a width x height RGB (or RGBA) PNG. False when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels,
              bool withAlpha = false);

// The 0xRRGGBB colour whose conversion to Rgb565 is exactly v.
inline uint32_t colourFor565(Rgb565 v) {
  const uint32_t r = static_cast<uint32_t>(v >> 11) << 3;
  const uint32_t g = static_cast<uint32_t>((v >> 5) & 63) << 2;
  const uint32_t b = static_cast<uint32_t>(v & 31) << 3;
  return (r << 16) | (g << 8) | b;
}

// Writes Rgb565 pixels as an RGB PNG that loads back as the same values.
bool writePngRgb565(const std::string& path, int width, int height, const std::vector<Rgb565>& pixels);

// A picture of width x height Rgb565 pixels where pixel i = pick(i).
template <typename Pick>
std::vector<Rgb565> makePicture(int width, int height, Pick pick) {
  std::vector<Rgb565> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<Rgb565>(pick(static_cast<int>(i)));
  return pixels;
}

}  // namespace virl::fixture
