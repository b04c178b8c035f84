// FeedbackScene: a 320x140 picture fed back into itself every frame. The front
// picture is zoomed by 65536/60000 (about 1.092) around its centre into the
// other buffer, 30 violet sparks on Lissajous paths are added, and on frames
// 2, 3, 6, 7, ... the front picture is first sprinkled with 1,200 grey dots and
// blurred in place. Shown letterboxed on screen rows 50..189; during song
// position 0 the band opens from the middle of the screen.
// Buffers: packed rows of 320 Rgb565 pixels, pixel (x, y) at y*320 + x.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "base/moving_state.h"
#include "gfx/color.h"

namespace virl {

constexpr int32_t kFeedbackWidth = 320;
constexpr int32_t kFeedbackHeight = 140;
constexpr int32_t kFeedbackPixels = kFeedbackWidth * kFeedbackHeight;  // 44,800
constexpr int32_t kSparkCount = 30;

struct Spark {
  int32_t phase[4] = {};  // phase counters; low 16 bits are an Angle
  int32_t speed[4] = {};  // added to the phase of the same index every update, 100..499
};

// The feedback band's plain moving fields (see base/moving_state.h).
struct FeedbackSceneState {
  std::array<Spark, kSparkCount> sparks;
  int32_t frameCount = 0;    // updates run so far
  bool frontIsA = true;      // bufferA holds the latest finished picture
  uint8_t reserved[3] = {};  // no padding bytes
};
static_assert(kMovingBase<FeedbackSceneState>);

class FeedbackScene : public FeedbackSceneState {
 public:
  // Clears both pictures and draws the spark phases and speeds from demoRand.
  FeedbackScene();
  // elapsedMs is not used: the picture advances one step per call.
  void update(uint32_t elapsedMs);
  // Copies the front picture to screen rows 50..189, sets the dirty band and
  // draws the letterbox (bars only on fullUpdate frames).
  void render();

  // The picture render shows.
  Rgb565* front() { return frontIsA ? bufferA.get() : bufferB.get(); }

  std::unique_ptr<Rgb565[]> bufferA;  // kFeedbackPixels
  std::unique_ptr<Rgb565[]> bufferB;  // kFeedbackPixels

  // What a saved point copies: the state above and both pictures.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<FeedbackSceneState&>(*this), "FeedbackSceneState");
    visitor.span(bufferA.get(), kFeedbackPixels, "FeedbackScene::bufferA");
    visitor.span(bufferB.get(), kFeedbackPixels, "FeedbackScene::bufferB");
  }

  // 1,200 grey dots added on a random walk through the picture.
  static void sprinkleDots(Rgb565* picture);
  // Four-neighbour blur in place over pixels 322..44,479; green is stored one
  // bit higher than its 5-bit average, so blurred greens are even.
  static void blurInPlace(Rgb565* picture);

 private:
  // Nearest-neighbour magnification of source into destination.
  static void zoom(const Rgb565* source, Rgb565* destination);
  // One spark (centre and four arms) added into picture, or nothing when its
  // centre lies outside columns 2..318 and rows 2..138.
  static void drawSpark(const Spark& spark, Rgb565* picture);
};

// Tripwire: a FeedbackScene is its state and two pictures. A new member
// changes the size: a plain field goes in FeedbackSceneState, anything else
// is listed in visitMoving when it changes during play, then counted here.
static_assert(sizeof(FeedbackScene) == sizeof(FeedbackSceneState) + 2 * sizeof(std::unique_ptr<Rgb565[]>));

}  // namespace virl
