// TitleScene: a ring plasma under the title picture in the letterbox band.
// Every band pixel reads the 256x256 wall picture at row (sum of its distances
// to four drifting wave sources - 15 x time) and column (its angle around the
// fourth source - that distance). The title is opacity-blended on top and
// shakes sideways after each note 1 with amplitudes 20, 18, ..., 2 pixels.
// Maps: 512x512 int32, cell (row, col) at row*512 + col, centre (256, 256);
// distances in whole pixels (<= 255), angles in 1/256 turn (0..255).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "3d/fixed.h"
#include "base/moving_state.h"

namespace virl {

class Image;

constexpr int32_t kPolarMapSize = 512;

// The title's plain moving fields (see base/moving_state.h).
struct TitleSceneState {
  int32_t time = 0;               // song time in 32 ms units
  int32_t shakePhase = 0;         // low 16 bits are an Angle
  Fixed shakeAmplitude = 0;       // pixels, 16.16: 20.0 at a note, less 2.0 per update
  int32_t shakeOffset = 0;        // whole pixels the title moves sideways this frame
  bool noteState = false;         // note 1 seen in the latest update
  bool previousNoteState = false; // the same one update earlier
  uint8_t reserved[6] = {};       // no padding bytes
};
static_assert(kMovingBase<TitleSceneState>);

class TitleScene : public TitleSceneState {
 public:
  // Builds both maps, then loads "data/seinae.png", "data/title.png" and
  // "data/title-alpha.png". A wall picture under 65,536 pixels or a title
  // picture under 320x195 ends the program with the loading error.
  TitleScene();
  ~TitleScene();
  // elapsedMs: milliseconds since the music started.
  void update(uint32_t elapsedMs);
  // Plasma on rows 50..189, title over it, dirty band rows 48..190, bars on
  // fullUpdate frames, frame lines.
  void render();

  // What a saved point copies: the state above; the maps and pictures stay.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<TitleSceneState&>(*this), "TitleSceneState");
  }

  std::vector<int32_t> distanceMap;  // kPolarMapSize^2, 0..255 pixels
  std::vector<int32_t> angleMap;     // kPolarMapSize^2, 0..255 (1/256 turn)
  std::unique_ptr<Image> wallPicture;   // 256x256 texture, texel (u, v) at v*256 + u
  std::unique_ptr<Image> titlePicture;  // read with rows of 320 pixels
  std::unique_ptr<Image> titleAlpha;    // opacity of titlePicture, same layout
};

// Tripwire: a TitleScene is its state, two maps and three pictures. A new
// member changes the size: a plain field goes in TitleSceneState, anything
// else is listed in visitMoving when it changes during play, then counted here.
static_assert(sizeof(TitleScene) == sizeof(TitleSceneState) + 2 * sizeof(std::vector<int32_t>) +
                                        3 * sizeof(std::unique_ptr<Image>));

}  // namespace virl
