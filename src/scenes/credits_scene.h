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

#include "gfx/color.h"
#include "gfx/image.h"
#include "scenes/flare_sprite.h"

namespace virl {

constexpr int32_t kCreditCount = 4;
constexpr int32_t kCreditFlareCount = 500;

struct CreditRecord {
  const Image* picture = nullptr;  // not owned
  const Image* alpha = nullptr;    // its opacity picture, not owned
  int32_t progress = 0;            // Fixed source pixels per screen pixel
  int32_t left = 0;                // Fixed picture column at screen column 0
  int32_t top = 0;                 // Fixed picture row at screen row 0
  int32_t step = 0;                // Fixed sampling step used by render
  int32_t boostTime = 0;           // ms since the boost began, 0 before
  int32_t startMs = -1;            // song ms at which the credit became current
  int32_t boostStartMs = -1;       // song ms at which the boost began
};

// Columns [first, end) of one row of an opacity picture hold every pixel whose
// opacity is above 0 (first >= end: the row is wholly transparent).
struct OpaqueSpan {
  int32_t first = 0;
  int32_t end = 0;
};

struct FlareParticle {
  int32_t x = 0;       // Fixed screen column
  int32_t y = 0;       // Fixed screen row
  int32_t angle = 0;   // direction; low 16 bits are an Angle
  int32_t speed = 0;   // Fixed distance per update, signed
  Rgb565 colour = 0;   // tint: red 31, green 48..63, blue 16..31
  bool active = false;
};

class CreditsScene {
 public:
  CreditsScene();
  void update(uint32_t elapsedMs);
  void render();

  std::unique_ptr<Image> pictures[kCreditCount];  // 320 wide, >= 239 rows
  std::unique_ptr<Image> alphas[kCreditCount];    // opacity of the matching picture
  CreditRecord credits[kCreditCount];
  int32_t currentCredit = 0;  // 0..3
  FlareParticle particles[kCreditFlareCount];
  int32_t spawnIndex = 0;  // particle activated most recently, 0..499
  std::unique_ptr<Image> flare;
  std::unique_ptr<FlareStamp> flareStamp;  // the flare's texels that add light
  std::vector<OpaqueSpan> opaqueSpans[kCreditCount];  // per sampled row of each opacity picture

 private:
  void moveParticles();
  void drawCredit(Rgb565* pixels) const;
};

}  // namespace virl
