// TitleScene's pictures. seinae.png is the ring plasma's wall: rows are read
// by a sum of distances and columns by an angle, both wrapping, so the
// picture is built from functions periodic in 256 both ways: strong colour
// bands along the rows (violet, magenta, orange, gold, lime) bent by a wave
// along the columns, and soft spokes. title.png is "VIRL" in extruded chrome
// with "a quastel production" under it, inside the window the scene reads
// (rows 45..194, columns 30..284), clear of its edges because it shakes.
#include <cmath>

#include "common/data_names.h"
#include "pictures/groups.h"
#include "pictures/lettering.h"
#include "scenes/scene_pictures.h"

namespace gen {

int fitTextSize(const std::string& text, Face face, int tracking, int maxWidth, int maxHeight);
void paintChromeLetters(Canvas& canvas, const Mask& text, Colour glow, float outline);

namespace {

constexpr float kTwoPi = 6.2831853f;

RgbPicture makePlasmaWall() {
  const std::vector<Colour> bands = {rgb8(20, 4, 48),    rgb8(96, 28, 190),  rgb8(214, 52, 168),
                                     rgb8(255, 120, 40), rgb8(255, 226, 140), rgb8(126, 222, 16),
                                     rgb8(16, 70, 60),   rgb8(60, 10, 90)};
  Canvas canvas(256, 256);
  canvas.shadeAll(2, [&](float u, float v) {
    const float a = u / 256.0f, d = v / 256.0f;  // both wrap at 1
    const float bend = 0.05f * std::sin(kTwoPi * 3 * a) + 0.025f * std::sin(kTwoPi * (5 * a + 2 * d));
    Colour c = cyclicRamp(bands, 2 * d + bend);
    const float spokes = 0.5f + 0.5f * std::cos(kTwoPi * (4 * a + d));
    const float ripple = 0.5f + 0.5f * std::cos(kTwoPi * (16 * d + 2 * a));
    c = scale(c, 0.72f + 0.2f * spokes + 0.12f * ripple);
    return c;
  });
  return toColourPicture(canvas);
}

}  // namespace

PictureList makeTitlePictures() {
  constexpr int kW = virl::kTitlePicture.minWidth, kH = 240;
  Canvas canvas(kW, kH);
  const int size = fitTextSize("VIRL", Face::SansBold, 8, 214, 104);
  const Mask word = textField("VIRL", Face::SansBold, size, 8, kW, kH, 154, 104);
  int x0, y0, x1, y1;
  inkBox(word, x0, y0, x1, y1);
  // Extrusion: the letters stacked down and right, dark violet to ember.
  constexpr int kDepth = 9;
  for (int k = kDepth; k >= 1; --k) {
    const Mask step = shiftMask(word, (k + 1) / 2, k);
    const float t = float(k) / kDepth;
    paintOutline(canvas, step, 1.6f, mix(rgb8(150, 40, 20), rgb8(24, 6, 40), t));
  }
  paintChromeLetters(canvas, word, rgb8(255, 120, 30), 2.4f);

  const Mask tag = textField("a quastel production", Face::SansBold, 12, 2, kW, kH, 157, 172);
  paintShadow(canvas, tag, 1, 2, 2, rgb8(8, 0, 18), 0.8f);
  paintOutline(canvas, tag, 1.5f, rgb8(18, 6, 38));
  paintSolid(canvas, tag, rgb8(150, 236, 30));
  return {{dataFileName(virl::kWallPicture.path), makePlasmaWall()},
          {dataFileName(virl::kTitlePicture.path), toColourPicture(canvas)},
          {dataFileName(virl::kTitleAlphaPicture.path), toAlphaPicture(canvas)}};
}

}  // namespace gen
