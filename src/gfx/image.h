// Image: a picture as a packed row-major array of Rgb565 pixels in the Screen's
// format, pixel (x, y) at y*width + x. Loaded from a PNG file or created blank.
// Opacity pictures ("-alpha.png") are ordinary Images read through their 6-bit
// green channel.
#pragma once
#include <cstdint>
#include <memory>

#include "gfx/color.h"

namespace virl {

class Image {
 public:
  // Loads a PNG picture and converts it to the Screen's format. On failure
  // prints "error loading <path>" and ends the process with status 1.
  explicit Image(const char* path);
  // A blank picture of w x h black pixels.
  Image(int32_t w, int32_t h);

  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  int32_t pixelCount = 0;
  std::unique_ptr<Rgb565[]> pixelStore;
  Rgb565* pixels = nullptr;  // pixelStore.get()
  int32_t width = 0;
  int32_t height = 0;
};

// Ends the process with "error loading <path>" and status 1.
[[noreturn]] void failLoading(const char* path);

// Ends the process with the loading error unless image holds at least
// minWidth x minHeight pixels (pictures that scenes read with fixed row lengths).
void requireSize(const Image& image, const char* path, int32_t minWidth, int32_t minHeight);

}  // namespace virl
