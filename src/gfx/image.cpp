// Pictures: blank pictures, loading a file (read whole here, within
// kMaxPngBytes; decoded per platform behind gfx/image_decode.h:
// image_load_desktop.cpp with SDL_image, src/web/web_image_load.cpp with the
// project's own decoder), the pixel fill both decoders end with, and the
// loading failure.
#include "gfx/image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/loading_yield.h"
#include "base/whole_file.h"
#include "gfx/image_decode.h"

namespace virl {

void failLoading(const char* path) {
  std::printf("error loading %s\n", path);
  std::exit(1);
}

void requireSize(const Image& image, const char* path, int32_t minWidth, int32_t minHeight) {
  if (image.width < minWidth || image.height < minHeight) failLoading(path);
}

Image::Image(const char* path) {
  if (!load(path)) failLoading(path);
}

bool Image::load(const char* path) {
  clear();
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, kMaxPngBytes, bytes)) return false;
  if (decodePngInto(bytes.data(), bytes.size(), *this)) {
    loadingYield();  // a picture is a piece of a scene's loading: the platform may pause after it
    return true;
  }
  clear();
  return false;
}

bool Image::fillRows(int32_t w, int32_t h, const void* rows, size_t pitchBytes) {
  clear();
  const size_t rowBytes = static_cast<size_t>(w) * sizeof(Rgb565);
  if (w < 1 || w > kMaxPictureSide || h < 1 || h > kMaxPictureSide || pitchBytes < rowBytes) return false;
  width = w;
  height = h;
  pixelCount = w * h;  // at most kMaxPictureSide squared
  pixelStore = std::make_unique<Rgb565[]>(static_cast<size_t>(pixelCount));
  pixels = pixelStore.get();
  const auto* src = static_cast<const uint8_t*>(rows);
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(pixels + static_cast<size_t>(y) * w, src + static_cast<size_t>(y) * pitchBytes, rowBytes);
  return true;
}

void Image::clear() {
  pixelStore.reset();
  pixels = nullptr;
  width = height = pixelCount = 0;
}

Image::Image(int32_t w, int32_t h) {
  // A size that cannot be held is a caller's mistake; an empty picture is
  // safe for every reader, which checks sizes before reading.
  if (w < 0 || h < 0 || int64_t{w} * h > INT32_MAX) return;
  width = w;
  height = h;
  pixelCount = w * h;
  pixelStore = std::make_unique<Rgb565[]>(static_cast<size_t>(pixelCount));  // value-initialised: black
  pixels = pixelStore.get();
}

}  // namespace virl
