// Image: a picture as a packed row-major array of Rgb565 pixels in the Screen's
// format, pixel (x, y) at y*width + x. Loaded from a PNG file or created blank.
// Opacity pictures ("-alpha.png") are ordinary Images read through their 6-bit
// green channel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gfx/color.h"

namespace virl {

// Pictures wider or taller than this are refused before decoding: the
// largest the program reads is 640 pixels wide, and a file claiming more
// would only make the decoder allocate without need.
constexpr int32_t kMaxPictureSide = 4096;
// Picture files larger than this are refused, their reading stopped just
// past it (the largest the program reads is well under a megabyte).
constexpr size_t kMaxPngBytes = 16u << 20;

class Image {
 public:
  // Loads a PNG picture and converts it to the Screen's format. On failure
  // prints "error loading <path>" and ends the process with status 1.
  explicit Image(const char* path);
  // A blank picture of w x h black pixels. Negative sizes, or more pixels than
  // pixelCount holds, give an empty picture (0 x 0).
  Image(int32_t w, int32_t h);
  // An empty picture, to be filled by load().
  Image() = default;

  // Loads a PNG picture (at most kMaxPictureSide pixels each way) and
  // converts it to the Screen's format; false on any failure, leaving the
  // picture empty. The path constructor is this plus the loading error.
  // The file is read here; the platform decodes it (gfx/image_decode.h).
  bool load(const char* path);

  // Takes w x h pixels from rows, row y starting y * pitchBytes bytes in
  // (rows may be padded past w pixels). False, leaving the picture empty,
  // unless each side is 1..kMaxPictureSide and pitchBytes holds a row.
  bool fillRows(int32_t w, int32_t h, const void* rows, size_t pitchBytes);
  // Empties the picture (0 x 0, no pixels).
  void clear();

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
