// Additive flare sprites of the 2D scenes (credits and flare scene): the 16x16
// sprite "data/flarealpha16.png", read with a row length of 16, is added onto
// the frame buffer tinted with a colour. Its 6-bit green channel g weighs the
// tint: each destination channel becomes min(dst + ((tint * g) >> 6), maximum),
// maxima 31 for red and blue and 63 for green, so flares saturate and never
// carry into the neighbouring channel. Texels whose low 8 bits are zero count
// as black and are skipped. Only the linear frame-buffer index is tested, so a
// sprite crossing the left or right screen edge continues on the neighbouring
// row; rows above 0 or below 239 are dropped.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/color.h"
#include "scenes/scene_pictures.h"

namespace virl {

constexpr int32_t kFlareSize = kFlarePicture.minWidth;  // sprite width, height and row length
constexpr const char* kFlarePath = kFlarePicture.path;
static_assert(kFlarePicture.minHeight == kFlareSize, "the sprite is square");

// The sprite's weights, read once: g for every texel, 0 for the black texels
// (low 8 bits zero), which then add nothing, exactly as if they were skipped.
class FlareStamp {
 public:
  // sprite holds at least 16x16 pixels, row length 16.
  explicit FlareStamp(const Rgb565* sprite);

  // Adds the sprite with its top-left corner at screen column left, row top
  // onto the 320x240 frame buffer.
  void add(Rgb565* pixels, int32_t left, int32_t top, Rgb565 tint) const;

 private:
  uint16_t weights[kFlareSize * kFlareSize] = {};  // 0..63, row-major, row length 16
};

}  // namespace virl
