// The browser's picture loading: the file is read whole from the packaged
// data (Emscripten's file system) and decoded by the project's own PNG
// decoder, which converts colours exactly as the desktop's SDL conversion does
// (checked against it by a unit test of the desktop build). The browser's own
// image decoder is not used: drawing through a canvas may alter pixels.
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/image.h"
#include "gfx/screen.h"
#include "web/png_decoder.h"

namespace virl {
namespace {

// The whole file, or false when it cannot be read or is longer than
// kMaxPngBytes (reading stops there rather than holding all of it).
bool readWholeFile(const char* path, std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  bytes.clear();
  uint8_t chunk[16384];
  size_t got = 0;
  while (bytes.size() <= kMaxPngBytes && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  const bool ok = !std::ferror(file) && bytes.size() <= kMaxPngBytes;
  std::fclose(file);
  return ok;
}

}  // namespace

bool Image::load(const char* path) {
  pixelStore.reset();
  pixels = nullptr;
  width = height = pixelCount = 0;
  Screen::instance();  // pictures load after the Screen exists, as on the desktop
  std::vector<uint8_t> bytes;
  DecodedPicture picture;
  if (!readWholeFile(path, bytes) || !decodePng(bytes.data(), bytes.size(), picture)) return false;
  if (picture.width < 1 || picture.width > kMaxPictureSide || picture.height < 1 || picture.height > kMaxPictureSide)
    return false;
  width = picture.width;
  height = picture.height;
  pixelCount = width * height;
  pixelStore = std::make_unique<Rgb565[]>(static_cast<size_t>(pixelCount));
  pixels = pixelStore.get();
  std::memcpy(pixels, picture.pixels.data(), static_cast<size_t>(pixelCount) * sizeof(Rgb565));
  return true;
}

}  // namespace virl
