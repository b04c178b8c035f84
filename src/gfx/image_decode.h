// The platform's side of picture loading: Image::load reads the file whole
// (at most kMaxPngBytes) and hands its bytes here. The desktop decodes with
// SDL_image (image_load_desktop.cpp), the browser with the project's own
// decoder (src/web/web_image_load.cpp); both convert to the Screen's Rgb565
// format and end with Image::fillRows, so a picture loads to the same pixels
// on both.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/image.h"

namespace virl {

// Decodes the PNG file held in bytes[0..size) into image (via fillRows).
// False on any failure; the caller empties the picture then.
bool decodePngInto(const uint8_t* bytes, size_t size, Image& image);

}  // namespace virl
