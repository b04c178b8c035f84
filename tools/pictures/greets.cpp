// greets.png: a 512 x 15 line of coloured text on black, one pixel per
// spinning cube of the greetings wall. Each name gets its own bright colour
// (the cubes shade every colour down by their size, so only full colours
// read); antialiased edges become dimmer cubes. A star opens the line so the
// wall that falls in at the start shows it; names are of invented groups.
// The picture wraps at 512 columns, so the line ends in black.
#include <cmath>

#include "common/data_names.h"
#include "pictures/groups.h"
#include "pictures/lettering.h"
#include "scenes/scene_pictures.h"

namespace gen {

namespace {

constexpr int kWidth = virl::kGreetsPicture.minWidth, kHeight = virl::kGreetsPicture.minHeight;

// A five-pointed star of about 13 pixels, centred at (cx, 7).
Mask starMask(float cx) {
  Mask m(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = int(cx) - 8; x <= int(cx) + 8; ++x) {
      float sum = 0;
      for (int s = 0; s < 16; ++s) {
        const float px = x + (s % 4 + 0.5f) / 4 - cx, py = y + (s / 4 + 0.5f) / 4 - 7.5f;
        const float r = std::sqrt(px * px + py * py);
        const float a = std::atan2(px, -py);  // 0 points up
        const float sector = std::remainder(a, 6.2831853f / 5);
        const float edge = 3.2f + 3.8f * (1 - std::fabs(sector) / (6.2831853f / 10));
        sum += r < edge ? 1.0f : 0.0f;
      }
      if (x >= 0 && x < kWidth) m.at(x, y) = sum / 16;
    }
  return m;
}

}  // namespace

PictureList makeGreetsPictures() {
  const char* names[] = {"ZELKOPH", "ULMARA", "TROVAMI", "KVEELO", "NOSPARI"};
  const Colour colours[] = {rgb8(150, 255, 20), rgb8(255, 220, 30), rgb8(255, 130, 20),
                            rgb8(255, 70, 170), rgb8(170, 110, 255)};
  Canvas canvas(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) canvas.blend(x, y, Colour{}, 1.0f);

  float pen = 11;
  for (int i = 0; i < 5; ++i) {
    const Mask text = renderText(names[i], Face::SansBold, 15, 1, 0);
    if (pen + 13 + float(text.width) > kWidth - 12) break;  // keep a black gap before the wrap
    const Colour starColour = i == 0 ? rgb8(255, 255, 255) : rgb8(255, 200, 120);
    paintSolid(canvas, starMask(pen), starColour);
    pen += 13;
    // Cap height 11 rows, placed on rows 2..12. Coverage drives brightness with
    // a slight lift, so edges dim without vanishing.
    const Mask placed = placeMask(text, kWidth, kHeight, int(pen), 2);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        canvas.blend(x, y, colours[i], std::pow(clamp01(placed.get(x, y)), 0.6f));
    pen += float(text.width) + 13;
  }
  RgbPicture picture = toColourPictureExact(canvas);
  // Text pixels only: coverage below a quarter is black, so no cube glows faintly.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = picture.at(x, y);
      if (std::max({p[0], p[1], p[2]}) < 64) p[0] = p[1] = p[2] = 0;
    }
  return {{dataFileName(virl::kGreetsPicture.path), picture}};
}

}  // namespace gen
