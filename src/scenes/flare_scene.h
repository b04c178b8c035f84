// FlareScene (song positions 28-31): a 320-pixel-wide background picture,
// taller than the screen, scrolls up one picture row per song row, under 40
// additive flares drifting on large circles. Flare positions are Fixed (16.16)
// screen coordinates of the sprite's top-left corner.
#pragma once
#include <cstdint>
#include <memory>

#include "3d/fixed.h"
#include "base/moving_state.h"
#include "gfx/color.h"
#include "gfx/image.h"
#include "scenes/flare_sprite.h"

namespace virl {

constexpr int32_t kFlareSceneFlareCount = 40;

struct FlareSprite {
  Fixed x = 0;         // screen column of the top-left corner
  Fixed y = 0;         // screen row of the top-left corner
  int32_t colour = 0;  // Rgb565 tint: red 31, green 32..63, blue 8..15
  int32_t angle = 0;   // direction of motion; low 16 bits are an Angle
};

// The flare field's plain moving fields (see base/moving_state.h).
struct FlareSceneState {
  FlareSprite flares[kFlareSceneFlareCount];
  int32_t scrollRow = 0;  // picture row at the top of the screen, 0..height-240
  int32_t reserved = 0;   // no padding bytes
};
static_assert(kMovingBase<FlareSceneState>);

class FlareScene : public FlareSceneState {
 public:
  FlareScene();
  void update(uint32_t elapsedMs);
  void render();

  std::unique_ptr<Image> backgroundPicture;  // "data/borgitytsi.png", 320 wide, >= 240 rows
  std::unique_ptr<Image> flare;              // 16x16 sprite
  std::unique_ptr<FlareStamp> flareStamp;  // the flare's texels that add light

  // What a saved point copies: the state above.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<FlareSceneState&>(*this), "FlareSceneState");
  }
};

// Tripwire: a FlareScene is its state and three pictures. A new member
// changes the size: a plain field goes in FlareSceneState, anything else is
// listed in visitMoving when it changes during play, then counted here.
static_assert(sizeof(FlareScene) == sizeof(FlareSceneState) + 3 * sizeof(std::unique_ptr<Image>));

}  // namespace virl
