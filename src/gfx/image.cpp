// Pictures: blank pictures, the path constructor and the loading failure.
// Loading a PNG file (Image::load) is per platform: image_load_desktop.cpp
// (SDL_image), src/web/web_image_load.cpp (the project's own decoder).
#include "gfx/image.h"

#include <cstdio>
#include <cstdlib>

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
