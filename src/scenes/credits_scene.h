// CreditsScene (song positions 12-15): four credit pictures zoom out one after
// another from the screen centre over 500 additive flares streaming out of the
// centre inside the letterbox band. progress, left, top and step are Fixed
// (16.16): the picture is sampled every `step` source pixels starting at
// (left, top), so it shows at 1/progress of its size with its centre (160, 120)
// on the screen centre. Flare positions are Fixed screen coordinates of the
// sprite's top-left corner.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "3d/fixed.h"
#include "base/moving_state.h"
#include "gfx/color.h"
#include "gfx/image.h"
#include "scenes/flare_sprite.h"

namespace virl {

constexpr int32_t kCreditCount = 4;
constexpr int32_t kCreditFlareCount = 500;

struct CreditRecord {
  const Image* picture = nullptr;  // not owned
  const Image* alpha = nullptr;    // its opacity picture, not owned
  Fixed progress = 0;              // source pixels per screen pixel
  Fixed left = 0;                  // picture column at screen column 0
  Fixed top = 0;                   // picture row at screen row 0
  Fixed step = 0;                  // sampling step used by render
  int32_t boostTime = 0;           // ms since the boost began, 0 before
  int32_t startMs = -1;            // song ms at which the credit became current
  int32_t boostStartMs = -1;       // song ms at which the boost began
  int32_t reserved = 0;            // no padding bytes (see base/moving_state.h)
};

// Columns [first, end) of one row of an opacity picture hold every pixel whose
// opacity is above 0 (first >= end: the row is wholly transparent).
struct OpaqueSpan {
  int32_t first = 0;
  int32_t end = 0;
};

struct FlareParticle {
  Fixed x = 0;         // screen column
  Fixed y = 0;         // screen row
  int32_t angle = 0;   // direction; low 16 bits are an Angle
  Fixed speed = 0;     // distance per update, signed
  Rgb565 colour = 0;   // tint: red 31, green 48..63, blue 16..31
  bool active = false;
  uint8_t reserved = 0;  // no padding bytes
};

// The credits' plain moving fields (see base/moving_state.h).
struct CreditsSceneState {
  CreditRecord credits[kCreditCount];
  FlareParticle particles[kCreditFlareCount];
  int32_t currentCredit = 0;  // 0..3
  int32_t spawnIndex = 0;     // particle activated most recently, 0..499
};
static_assert(kMovingBase<CreditsSceneState>);

class CreditsScene : public CreditsSceneState {
 public:
  CreditsScene();
  void update(uint32_t elapsedMs);
  void render();

  std::unique_ptr<Image> pictures[kCreditCount];  // 320 wide, >= 239 rows
  std::unique_ptr<Image> alphas[kCreditCount];    // opacity of the matching picture
  std::unique_ptr<Image> flare;
  std::unique_ptr<FlareStamp> flareStamp;  // the flare's texels that add light
  std::vector<OpaqueSpan> opaqueSpans[kCreditCount];  // per sampled row of each opacity picture

  // What a saved point copies: the state above (the spans are fixed at start-up).
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<CreditsSceneState&>(*this), "CreditsSceneState");
  }

 private:
  void moveParticles();
  void drawCredit(Rgb565* pixels) const;
};

// Tripwire: a CreditsScene is its state, ten pictures and the opaque spans. A
// new member changes the size: a plain field goes in CreditsSceneState,
// anything else is listed in visitMoving when it changes during play, then
// counted here.
static_assert(sizeof(CreditsScene) == sizeof(CreditsSceneState) + (2 * kCreditCount + 2) * sizeof(std::unique_ptr<Image>) +
                                         kCreditCount * sizeof(std::vector<OpaqueSpan>));

}  // namespace virl
