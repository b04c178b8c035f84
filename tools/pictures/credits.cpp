// credits-NAME.png and their opacities: one credit per picture, centred on the
// screen centre (160, 120) because each zooms out from there: the role small in
// lime, a thin rule, the name large in warm chrome, over a dark translucent
// halo that keeps them readable over the flares. The outermost rows and
// columns stay transparent, so the scaled picture never shows a cut edge.
#include <iterator>

#include "common/data_names.h"
#include "pictures/groups.h"
#include "pictures/lettering.h"
#include "scenes/scene_pictures.h"

namespace gen {

int fitTextSize(const std::string& text, Face face, int tracking, int maxWidth, int maxHeight);

namespace {

Colour warm(float t) {
  return ramp({rgb8(255, 246, 214), rgb8(255, 198, 130), rgb8(255, 138, 44), rgb8(214, 72, 8)}, t);
}

// The colour picture of one credit; its opacity picture goes to alphaOut.
RgbPicture credit(const std::string& name, const std::string& role, RgbPicture& alphaOut) {
  constexpr int kW = virl::kCreditPictures[0].minWidth, kH = 240;
  Canvas canvas(kW, kH);
  const int size = fitTextSize(name, Face::SansBold, 0, 236, 60);
  const Mask nameMask = textField(name, Face::SansBold, size, 0, kW, kH, 160, 130);
  const Mask roleMask = textField(role, Face::SansBold, 17, 6, kW, kH, 160, 92);
  const Mask both = maxMask(nameMask, roleMask);
  int x0, y0, x1, y1;
  inkBox(nameMask, x0, y0, x1, y1);

  paintGlow(canvas, both, 9, 10, rgb8(16, 2, 26), 0.6f);
  paintGlow(canvas, nameMask, 2, 6, rgb8(255, 110, 20), 0.45f);
  paintOutline(canvas, both, 2.0f, rgb8(22, 6, 36));
  const Mask light = embossLight(nameMask, 2.5f);
  canvas.paint(nameMask, 0, 0, [&](int x, int y) {
    Colour c = warm((float(y) - y0) / float(std::max(1, y1 - y0)));
    const float l = light.get(x, y);
    return l > 0 ? mix(c, rgb8(255, 255, 255), l * 0.6f) : scale(c, 1 + l * 0.4f);
  });
  paintSolid(canvas, roleMask, rgb8(160, 238, 40));
  auto lime = [](float, float) { return rgb8(118, 220, 4); };
  paintCapsule(canvas, 160 - 46, 107, 160 + 46, 107, 0.9f, lime);
  alphaOut = toAlphaPicture(canvas);
  return toColourPicture(canvas);
}

}  // namespace

PictureList makeCreditsPictures() {
  const std::pair<const char*, const char*> credits[] = {
      {"ostrel", "code"}, {"bamwick", "music"}, {"tedro", "graphics"}, {"ilvane", "3D"}};
  PictureList colours, alphas;
  static_assert(std::size(credits) == std::size(virl::kCreditPictures));
  for (size_t k = 0; k < std::size(credits); ++k) {
    RgbPicture alpha;
    colours.push_back({dataFileName(virl::kCreditPictures[k].path), credit(credits[k].first, credits[k].second, alpha)});
    alphas.push_back({dataFileName(virl::kCreditAlphaPictures[k].path), alpha});
  }
  for (auto& a : alphas) colours.push_back(std::move(a));
  return colours;
}

}  // namespace gen
