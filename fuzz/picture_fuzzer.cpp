// Fuzz harness of picture loading through the program's own path (PNG head
// check, SDL_image decoding, conversion to the Screen's Rgb565), then every
// scene's size check and the font sheet's. A picture a check accepts must
// really hold the pixels that reader goes on to read: the last one is read
// here, and the font draws every glyph from the sheet.
#include <cstdlib>

#include "fuzz_support.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "scenes/scene_pictures.h"

namespace {

volatile uint32_t sink;  // keeps the reads below

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  virl::fuzz::openHeadlessScreen();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = virl::fuzz::writeScratchFile(data, size);
  virl::Image picture;
  if (!picture.load(path)) {
    if (picture.pixels || picture.pixelCount != 0) std::abort();
    return 0;
  }
  if (picture.width < 1 || picture.height < 1 || picture.pixelCount != picture.width * picture.height)
    std::abort();
  for (const virl::PictureNeed& need : virl::kScenePictures) {
    if (!virl::pictureFits(picture, need)) continue;
    // The last pixel the scene reads with its row length, and with its flat count.
    if (need.minWidth > 0) sink = picture.pixels[(need.minHeight - 1) * picture.width + need.minWidth - 1];
    if (need.minPixels > 0) sink = picture.pixels[need.minPixels - 1];
  }
  if (virl::Font::sheetFits(picture, 8, 9, 32, 102)) {
    const virl::Font font(path, 8, 9, -1, 32, 102);
    static const char kText[] = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefg\n~";
    font.drawText(5, 5, kText);
  }
  return 0;
}
