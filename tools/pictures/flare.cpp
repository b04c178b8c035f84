// flarealpha16.png: a 16x16 soft round glow, grey, its brightness the glow's
// strength: a bright core inside a wide quadratic fall-off that reaches zero
// before the cell's edge, so the corner texels are exactly black.
#include <cmath>

#include "common/data_names.h"
#include "pictures/groups.h"
#include "pictures/pixel_font.h"
#include "pictures/raster.h"
#include "scenes/scene_pictures.h"

namespace gen {

PictureList makeFontPictures() { return {{dataFileName(virl::kProductionFont.path), makeFontSheet()}}; }

PictureList makeFlarePictures() {
  constexpr int kSize = virl::kFlarePicture.minWidth;
  static_assert(virl::kFlarePicture.minHeight == kSize, "the sprite is square");
  constexpr float kCentre = kSize / 2;  // the corner shared by the four middle texels
  constexpr float kRadius = kCentre - 0.4f;  // glow reaches zero here, inside the half width
  auto strength = [](float r) {
    if (r >= kRadius) return 0.0f;
    const float t = 1.0f - (r * r) / (kRadius * kRadius);
    return 0.72f * t * t + 0.28f * std::exp(-r * r / 3.0f);
  };
  std::vector<float> glow(kSize * kSize);
  float peak = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float sum = 0;  // 4 x 4 sub-samples around the sprite's centre
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const float dx = x + (sx + 0.5f) / 4 - kCentre, dy = y + (sy + 0.5f) / 4 - kCentre;
          sum += strength(std::sqrt(dx * dx + dy * dy));
        }
      glow[size_t(y * kSize + x)] = sum / 16;
      peak = std::max(peak, sum / 16);
    }
  // Normalised so the four centre texels are full strength.
  RgbPicture out(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int v = std::min(255, int(std::lround(glow[size_t(y * kSize + x)] / peak * 255)));
      uint8_t* p = out.at(x, y);
      p[0] = p[1] = p[2] = uint8_t(v);
    }
  return {{dataFileName(virl::kFlarePicture.path), out}};
}

}  // namespace gen
