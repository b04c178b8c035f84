// GreetsScene: the greetings picture as a wall of 22 x 15 spinning cubes on
// black. Cell i (row i / 22, column i % 22) is one picture pixel drawn
// flat-shaded in its colour by cube i % 16, shifted on screen to the cell's
// place. The cubes fall in from above at the start, the picture window
// scrolls through the wall about 15.3 columns a second (wrapping at the
// picture's 512 columns), and from row 65 of position 11 the wall slides out
// to the left. The greetings picture is read with rows of 512 pixels.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "3d/fixed.h"
#include "3d/mesh.h"
#include "base/moving_state.h"

namespace virl {

class Image;
class Mesh;

constexpr int32_t kWallColumns = 22;
constexpr int32_t kWallRows = 15;
constexpr int32_t kWallCells = kWallColumns * kWallRows;  // 330
constexpr int32_t kCubeCount = 16;

// The greetings wall's plain moving fields (see base/moving_state.h).
struct GreetsSceneState {
  std::array<int32_t, kWallCells> cellColour{};  // low 16 bits: Rgb565 from the picture
  std::array<int32_t, kWallCells> cellX{};       // screen offset of the cell, -135..138
  std::array<int32_t, kWallCells> cellY{};       // screen offset of the cell, -100..96
  std::array<int32_t, kWallCells> slideX{};      // exit slide: 0, then -10 per update
  std::array<int32_t, kWallCells> entryY{};      // fall: 20*i - 6,750 at start, shrinking towards 0
  Fixed scroll = 0;              // picture window column: (elapsedMs - startMs) * 1000
  int32_t previousScroll = -1;   // scroll before the latest update
  uint32_t startMs = 0;          // elapsedMs of the first update
  bool started = false;          // an update has run
  uint8_t reserved[3] = {};      // no padding bytes
};
static_assert(kMovingBase<GreetsSceneState>);

class GreetsScene : public GreetsSceneState {
 public:
  // Creates the blank cube picture, loads "data/greets.png" (narrower than 512
  // or under 15 rows ends the program with the loading error), loads the 16
  // cubes from "data/cube" with their random start angles and fills the cells.
  GreetsScene();
  ~GreetsScene();
  // elapsedMs: milliseconds since the music started.
  void update(uint32_t elapsedMs);
  // Clears the screen and draws every cell; the dirty band is the whole screen.
  void render();

  std::array<std::unique_ptr<Mesh>, kCubeCount> cubes;
  std::unique_ptr<Image> blankPicture;           // 1x1 black: the cubes' (unused) texture
  std::unique_ptr<Image> greetsPicture;          // 512 pixels a row, at least 15 rows

  // What a saved point copies: the state above and every cube's.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<GreetsSceneState&>(*this), "GreetsSceneState");
    for (auto& cube : cubes)
      if (cube) cube->visitMoving(visitor);
  }
};

// Tripwire: a GreetsScene is its state, the cubes and two pictures. A new
// member changes the size: a plain field goes in GreetsSceneState, anything
// else is listed in visitMoving when it changes during play, then counted here.
static_assert(sizeof(GreetsScene) == sizeof(GreetsSceneState) + (kCubeCount + 2) * sizeof(std::unique_ptr<Image>));

}  // namespace virl
