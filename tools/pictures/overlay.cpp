// logo-overlay.png and its opacity: an upright strip for the left half of the
// screen, laid over the orange sunbursts. A translucent dark violet panel runs
// the full height (over the bars and frame lines too) with two lime edge
// lines; at the top an emblem, a lime ring around a chrome star; below it the
// group name "quastel" reading upwards in chrome. Columns from 150 on are
// left transparent: the scene only shows columns 0..159.
#include <cmath>

#include "common/data_names.h"
#include "pictures/groups.h"
#include "pictures/lettering.h"
#include "scenes/scene_pictures.h"

namespace gen {

int fitTextSize(const std::string& text, Face face, int tracking, int maxWidth, int maxHeight);
void paintChromeLetters(Canvas& canvas, const Mask& text, Colour glow, float outline);

PictureList makeOverlayPictures() {
  constexpr int kW = virl::kOverlayPicture.minWidth, kH = virl::kOverlayPicture.minHeight;
  constexpr int kPanelRight = 104;
  Canvas canvas(kW, kH);
  // Panel: dark violet, a little lighter towards its middle, fading out on the left edge's first pixels.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kPanelRight; ++x) {
      const float t = float(x) / kPanelRight;
      const Colour c = mix(rgb8(14, 4, 30), rgb8(40, 12, 72), std::sin(t * 3.14159f) * 0.8f);
      canvas.blend(x, y, c, 0.84f);
    }
  auto lime = [](float, float) { return rgb8(118, 220, 4); };
  auto limeDim = [](float, float) { return rgb8(70, 140, 10); };
  paintCapsule(canvas, kPanelRight + 0.5f, -4, kPanelRight + 0.5f, kH + 4, 1.2f, lime);
  paintCapsule(canvas, kPanelRight + 7.5f, -4, kPanelRight + 7.5f, kH + 4, 0.6f, limeDim);

  // Emblem: lime ring with tick marks around an eight-pointed chrome star.
  const float cx = kPanelRight / 2.0f, cy = 42;
  Mask ring(kW, kH), star(kW, kH);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < kPanelRight; ++x) {
      float sumRing = 0, sumStar = 0;
      for (int s = 0; s < 16; ++s) {
        const float px = x + (s % 4 + 0.5f) / 4 - cx, py = y + (s / 4 + 0.5f) / 4 - cy;
        const float r = std::sqrt(px * px + py * py), a = std::atan2(py, px);
        const bool onRing = std::fabs(r - 30) < 2.2f;
        const bool tick = r > 33 && r < 38 && std::fabs(std::remainder(a, 3.14159265f / 6)) < 0.05f;
        sumRing += (onRing || tick) ? 1.0f : 0.0f;
        // Star: radius swings between 9 and 25 over eight points.
        const float edge = 9 + 16 * std::pow(std::fabs(std::cos(a * 4)), 6.0f);
        sumStar += r < edge ? 1.0f : 0.0f;
      }
      ring.at(x, y) = sumRing / 16;
      star.at(x, y) = sumStar / 16;
    }
  paintOutline(canvas, ring, 1.2f, rgb8(10, 2, 22));
  paintSolid(canvas, ring, rgb8(130, 230, 10));
  paintChromeLetters(canvas, star, rgb8(255, 140, 40), 1.4f);

  // The name, reading upwards.
  const int size = fitTextSize("quastel", Face::SansBold, 2, 140, 70);
  const Mask flat = renderText("quastel", Face::SansBold, size, 2, 0);
  const Mask upright = rotateMaskLeft(flat);
  const Mask name = placeMask(upright, kW, kH, int(cx - upright.width / 2.0f),
                              int(156 - upright.height / 2.0f));
  paintChromeLetters(canvas, name, rgb8(150, 70, 255), 2.0f);
  return {{dataFileName(virl::kOverlayPicture.path), toColourPicture(canvas)},
          {dataFileName(virl::kOverlayAlphaPicture.path), toAlphaPicture(canvas)}};
}

}  // namespace gen
