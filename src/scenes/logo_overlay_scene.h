// LogoOverlayScene (song positions 16-19): two drifting polar-mapped sunbursts
// fill the letterbox band, the logo overlay picture lies over the left half.
// The burst texture is 256x256 Rgb565, texel (column u = angle, row v =
// distance) at v * 256 + u, rebuilt by every update. The two 512x512 maps are
// precomputed once: distanceMap holds the texture row in the high byte and
// angleMap the column in the low byte, so distanceMap[i] | angleMap[i] is the
// texel index of map cell i (row r, column c at r * 512 + c, centre (256, 256)).
// A burst read from map position (bx, by) is centred on screen (256 - bx, 256 - by).
#pragma once
#include <cstdint>
#include <memory>

#include "base/moving_state.h"
#include "gfx/color.h"
#include "gfx/image.h"
#include "scenes/overlay_blend.h"

namespace virl {

constexpr int32_t kBurstMapSize = 512;
constexpr int32_t kBurstTextureSize = 256;

// The logo overlay's plain moving fields (see base/moving_state.h).
struct LogoOverlaySceneState {
  int32_t time = 0;             // song time in 4 ms units
  int32_t burst1X = 0;          // map column at screen column 0, 0..140
  int32_t burst1Y = 0;          // map row at screen row 0, 120..160
  int32_t burst1Phase = 1000;   // Angle of the first burst's path
  int32_t burst2X = 0;          // 0..140
  int32_t burst2Y = 0;          // 50..230
  int32_t burst2Phase = 16000;  // Angle of the second burst's path
  int32_t reserved = 0;         // no padding bytes
};
static_assert(kMovingBase<LogoOverlaySceneState>);

class LogoOverlayScene : public LogoOverlaySceneState {
 public:
  LogoOverlayScene();
  void update(uint32_t elapsedMs);
  void render();

  std::unique_ptr<uint16_t[]> distanceMap;    // texture row << 8, rows 2..183 in use
  std::unique_ptr<uint16_t[]> angleMap;       // texture column, 1/256 turn, 0..255
  std::unique_ptr<Rgb565[]> burstTexture;     // 256x256, see above
  std::unique_ptr<Image> overlayPicture;      // 320x240, left 160 columns used
  std::unique_ptr<Image> overlayAlpha;        // its opacity, same layout
  std::unique_ptr<OverlayBlend> overlay;      // the left 160 columns of both, ready to lay over

  // What a saved point copies: the state above and the burst texture, which
  // each update redraws.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<LogoOverlaySceneState&>(*this), "LogoOverlaySceneState");
    visitor.span(burstTexture.get(), kBurstTextureSize * kBurstTextureSize, "LogoOverlayScene::burstTexture");
  }

 private:
  // rgbBlend results by the weight's whole part (0..255), computed once: the
  // core blend of the two core colours and the fade with its fourth-power fall-off.
  Rgb565 coreRamp[256] = {};
  Rgb565 fadeRamp[256] = {};

  void buildMaps();
  void buildRamps();
  void buildBurstTexture(int32_t time4ms);
};

// Tripwire: a LogoOverlayScene is its state, the maps, the texture, the
// pictures and the two ramps. A new member changes the size: a plain field
// goes in LogoOverlaySceneState, anything else is listed in visitMoving when
// it changes during play, then counted here.
static_assert(sizeof(LogoOverlayScene) ==
              sizeof(LogoOverlaySceneState) + 6 * sizeof(std::unique_ptr<Image>) + 2 * 256 * sizeof(Rgb565));

}  // namespace virl
