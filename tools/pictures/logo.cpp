// quastel-logo-png.png and its opacity: the group name "quastel" in chrome
// letters with a dark outline, a violet glow and a drop shadow, and a small
// lime "presents" under it. Everything lies inside the band the opening shows
// (rows 51..188, columns 15..309) with clear margins, because the rows jitter
// sideways by up to 10 pixels.
#include "common/data_names.h"
#include "pictures/groups.h"
#include "pictures/lettering.h"
#include "scenes/scene_pictures.h"

namespace gen {

// Largest pixel size at which text fits into maxWidth x maxHeight.
int fitTextSize(const std::string& text, Face face, int tracking, int maxWidth, int maxHeight) {
  // The rendered size grows with the pixel size: binary search for the largest that fits.
  int lo = 6, hi = maxHeight * 2;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    const Mask m = renderText(text, face, mid, tracking);
    if (m.width <= maxWidth && m.height <= maxHeight) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// Chrome letters: shadow, glow, outline, then the embossed chrome face.
void paintChromeLetters(Canvas& canvas, const Mask& text, Colour glow, float outline) {
  int x0, y0, x1, y1;
  inkBox(text, x0, y0, x1, y1);
  paintShadow(canvas, text, 4, 5, 4, rgb8(8, 0, 18), 0.8f);
  paintGlow(canvas, text, 2, 9, glow, 0.45f);
  paintOutline(canvas, text, outline, rgb8(18, 6, 38));
  const Mask light = embossLight(text, 3);
  canvas.paint(text, 0, 0, [&](int x, int y) {
    Colour c = chrome((float(y) - y0) / float(std::max(1, y1 - y0)));
    const float l = light.get(x, y);
    if (l > 0) c = mix(c, rgb8(255, 255, 255), l * 0.7f);
    else c = scale(c, 1 + l * 0.45f);
    return c;
  });
}

PictureList makeLogoPictures() {
  constexpr int kW = virl::kLogoPicture.minWidth, kH = 240;
  Canvas canvas(kW, kH);
  const int size = fitTextSize("quastel", Face::SansBold, -3, 252, 92);
  const Mask word = textField("quastel", Face::SansBold, size, -3, kW, kH, 162, 110);
  paintChromeLetters(canvas, word, rgb8(150, 70, 255), 2.2f);

  const Mask presents = textField("presents", Face::SansBold, 15, 4, kW, kH, 162, 163);
  int px0, py0, px1, py1;
  inkBox(presents, px0, py0, px1, py1);
  // Lime rules either side of "presents", like the frame lines.
  const float ruleY = (py0 + py1) / 2.0f + 0.5f;
  auto lime = [](float, float) { return rgb8(132, 226, 20); };
  paintShadow(canvas, presents, 2, 2, 2, rgb8(8, 0, 18), 0.7f);
  paintOutline(canvas, presents, 1.5f, rgb8(18, 6, 38));
  paintSolid(canvas, presents, rgb8(170, 240, 60));
  paintCapsule(canvas, 70, ruleY, float(px0) - 12, ruleY, 1.0f, lime);
  paintCapsule(canvas, float(px1) + 12, ruleY, 254, ruleY, 1.0f, lime);
  return {{dataFileName(virl::kLogoPicture.path), toColourPicture(canvas)},
          {dataFileName(virl::kLogoAlphaPicture.path), toAlphaPicture(canvas)}};
}

}  // namespace gen
