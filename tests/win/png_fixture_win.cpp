// The PNG fixture writer of the Windows build, which has no libpng: the
// Windows program's own zlib encoder (src/win/png_encode.h).
#include <cstdio>

#include "support/png_fixture.h"
#include "win/png_encode.h"

namespace virl::fixture {

// Unpacks each 32-bit pixel into 3 or 4 bytes, red first, and hands the packed buffer to
// encodePng; writePngRgb565 widens its pixels with colourFor565 and takes the same path without
// alpha.
bool writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels,
              bool withAlpha) {
  const int channels = withAlpha ? 4 : 3;
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * channels);
  // Pixels beyond width * height are dropped and missing ones stay zero, so a mismatched vector
  // never writes past the buffer.
  for (size_t i = 0; i < pixels.size() && i * channels < bytes.size(); ++i) {
    const uint32_t p = pixels[i];
    uint8_t* out = &bytes[i * channels];
    if (withAlpha) {
      out[0] = static_cast<uint8_t>(p >> 24);
      out[1] = static_cast<uint8_t>(p >> 16);
      out[2] = static_cast<uint8_t>(p >> 8);
      out[3] = static_cast<uint8_t>(p);
    } else {
      out[0] = static_cast<uint8_t>(p >> 16);
      out[1] = static_cast<uint8_t>(p >> 8);
      out[2] = static_cast<uint8_t>(p);
    }
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = encodePng(file, width, height, channels, bytes.data());
  // fclose stands first so the file is closed even after a failed encode; its flush can fail too.
  return std::fclose(file) == 0 && written;
}

bool writePngRgb565(const std::string& path, int width, int height, const std::vector<Rgb565>& pixels) {
  std::vector<uint32_t> rgb(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) rgb[i] = colourFor565(pixels[i]);
  return writePng(path, width, height, rgb);
}

}  // namespace virl::fixture
