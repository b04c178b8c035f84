// SpiderScene: drawn right after FeedbackScene, over its picture. In song
// positions 0..3 it blends the group logo over the opening band, each row
// jittering sideways from a note 11 until the next note-off; from position 4
// on it draws the environment-mapped spider mesh, turning steadily, between
// dark grey bars, and on each rising edge of note 1 the camera lunges towards
// it (pulse 30,000 -> 0 in steps of 10,000) while the spider makes an extra turn.
// Logo and opacity pictures are read with rows of 320 pixels at the screen's
// own coordinates; the environment picture is a 256x256 texture.
#pragma once
#include <cstdint>
#include <memory>

#include "3d/fixed.h"
#include "3d/mesh.h"
#include "base/moving_state.h"

namespace virl {

class Image;
class Mesh;

// The spider scene's plain moving fields (see base/moving_state.h).
struct SpiderSceneState {
  Fixed pulse = 0;                 // lunge towards the spider: 30,000 at the note, -10,000 per update, >= 0
  bool noteState = false;          // note 1 seen by the latest update from position 4 on
  bool previousNoteState = false;  // the same one such update earlier
  bool pulseStarted = false;       // the latest update saw note 1 start
  bool logoJitter = false;         // logo rows shift randomly: set by note 11, cleared by a note-off
};
static_assert(kMovingBase<SpiderSceneState>);

class SpiderScene : public SpiderSceneState {
 public:
  // Loads "data/env.png", "data/quastel-logo-png.png" and
  // "data/quastel-logo-png-alpha.png", then the mesh "data/spid". An
  // environment picture under 256x256 or a logo picture under 320x189 ends
  // the program with the loading error.
  SpiderScene();
  ~SpiderScene();
  // elapsedMs is not used: the scene follows the song clock's notes.
  void update(uint32_t elapsedMs);
  void render();

  std::unique_ptr<Image> envPicture;   // texture and environment map of the spider
  std::unique_ptr<Image> logoPicture;  // 320 pixels a row, screen coordinates
  std::unique_ptr<Image> logoAlpha;    // opacity of logoPicture, same layout
  std::unique_ptr<Mesh> spider;

  // What a saved point copies: the state above and the spider mesh's.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<SpiderSceneState&>(*this), "SpiderSceneState");
    if (spider) spider->visitMoving(visitor);
  }

 private:
  void renderSpider();
  // Logo rows h + 1 .. 238 - h, h being the opening band's bar height.
  void renderLogo(int32_t barHeight);
};

// Tripwire: a SpiderScene is its state, three pictures and the mesh. A new
// member changes the size: a plain field goes in SpiderSceneState, anything
// else is listed in visitMoving when it changes during play, then counted here.
static_assert(sizeof(SpiderScene) == sizeof(SpiderSceneState) + 4 * sizeof(std::unique_ptr<Image>));

}  // namespace virl
