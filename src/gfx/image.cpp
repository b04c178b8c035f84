// Pictures: blank pictures and the loading failure. Loading a PNG file is per
// platform: image_load_desktop.cpp (SDL_image), src/web/web_image_load.cpp.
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

Image::Image(int32_t w, int32_t h) {
  width = w;
  height = h;
  pixelCount = w * h;
  pixelStore = std::make_unique<Rgb565[]>(static_cast<size_t>(pixelCount));  // value-initialised: black
  pixels = pixelStore.get();
}

}  // namespace virl
