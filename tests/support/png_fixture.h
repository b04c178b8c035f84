// Test fixtures: writes small PNG pictures (8-bit RGB, no compression) so
// tests can feed the PNG-only picture loader their own asymmetric pictures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace virl::test {

// Writes width x height pixels given as 0xRRGGBB, row-major. False on an I/O failure.
bool writePngRgb(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb);

// Writes Rgb565 pixels widened so that loading the file gives back exactly the same values.
bool writePngRgb565(const std::string& path, int width, int height, const std::vector<uint16_t>& pixels);

// A picture of width x height Rgb565 pixels where pixel i = pick(i).
template <typename Pick>
std::vector<uint16_t> makePicture(int width, int height, Pick pick) {
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(pick(static_cast<int>(i)));
  return pixels;
}

}  // namespace virl::test
