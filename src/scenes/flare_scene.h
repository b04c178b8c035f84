// FlareScene (song positions 28-31): a 320-pixel-wide background picture,
// taller than the screen, scrolls up one picture row per song row, under 40
// additive flares drifting on large circles. Flare positions are Fixed (16.16)
// screen coordinates of the sprite's top-left corner.
#pragma once
#include <cstdint>
#include <memory>

#include "gfx/color.h"
#include "gfx/image.h"
#include "scenes/flare_sprite.h"

namespace virl {

constexpr int32_t kFlareSceneFlareCount = 40;

struct FlareSprite {
  int32_t x = 0;       // Fixed screen column of the top-left corner
  int32_t y = 0;       // Fixed screen row of the top-left corner
  int32_t colour = 0;  // Rgb565 tint: red 31, green 32..63, blue 8..15
  int32_t angle = 0;   // direction of motion; low 16 bits are an Angle
};

class FlareScene {
 public:
  FlareScene();
  void update(uint32_t elapsedMs);
  void render();

  std::unique_ptr<Image> backgroundPicture;  // "data/borgitytsi.png", 320 wide, >= 240 rows
  std::unique_ptr<Image> flare;              // 16x16 sprite
  int32_t scrollRow = 0;                     // picture row at the top of the screen, 0..height-240
  FlareSprite flares[kFlareSceneFlareCount];
  std::unique_ptr<FlareStamp> flareStamp;  // the flare's texels that add light
};

}  // namespace virl
