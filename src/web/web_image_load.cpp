// The browser's picture decoding, which the Windows program shares: the
// file's bytes (read whole by Image::load; in the browser from the packaged
// data, Emscripten's file system) are decoded by the project's own PNG
// decoder, which converts colours exactly as the desktop's SDL conversion
// does (checked against it by a unit test of the desktop build). The
// browser's own image decoder is not used: drawing through a canvas may
// alter pixels. The decoding pauses between its pieces where the start-up
// lets it (loadingYield), so a large picture is no long task.
#include "base/loading_yield.h"
#include "gfx/image.h"
#include "gfx/image_decode.h"
#include "gfx/screen.h"
#include "web/png_decoder.h"

namespace virl {

bool decodePngInto(const uint8_t* bytes, size_t size, Image& image) {
  Screen::instance();  // pictures load after the Screen exists, as on the desktop
  DecodedPicture picture;
  if (!decodePng(bytes, size, picture, loadingYield)) return false;
  return image.fillRows(picture.width, picture.height, picture.pixels.data(),
                        static_cast<size_t>(picture.width) * sizeof(Rgb565));
}

}  // namespace virl
