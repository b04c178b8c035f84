// GreetsScene: the cube wall of greetings; see the header.
#include "scenes/scene_meshes.h"
#include "scenes/scene_pictures.h"
#include "scenes/greets_scene.h"

#include <algorithm>

#include "3d/mesh.h"
#include "base/random.h"
#include "driver/tables.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr const char* kGreetsPath = kGreetsPicture.path;
constexpr Fixed kCubeFocalLength = 0xC80000;  // 200.0: smaller than the loader's 250.0

constexpr int32_t kGreetsRowLength = kGreetsPicture.minWidth;
// The mask also wraps negative columns: -1 & 511 is 511.
constexpr int32_t kGreetsColumnMask = kGreetsRowLength - 1;
static_assert((kGreetsRowLength & kGreetsColumnMask) == 0, "columns wrap with a mask");
static_assert(kGreetsPicture.minHeight == kWallRows, "one picture row per row of cubes");

constexpr Fixed kWallDistance = 0x20000;  // 2.0 units in front of the camera
constexpr int32_t kSlidePosition = 11;
constexpr int32_t kSlideAfterRow = 64;
constexpr int32_t kSlideStep = 10;
constexpr int32_t kScrollPerMs = 1000;  // 16.16 picture columns per millisecond

}  // namespace

GreetsScene::GreetsScene() {
  blankPicture = std::make_unique<Image>(1, 1);
  greetsPicture = std::make_unique<Image>(kGreetsPath);
  requireSize(*greetsPicture, kGreetsPath, kGreetsRowLength, kWallRows);

  for (int32_t i = 0; i < kCubeCount; ++i) {
    cubes[i] = std::make_unique<Mesh>(kCubeMesh.path, blankPicture.get(), blankPicture.get(), kCubeMesh.vertices,
                                      kCubeMesh.faces, kCubeMesh.texCoords);
    Mesh& cube = *cubes[i];
    cube.angleX = i * 2500;
    cube.angleY = demoRand() % 12000;  // Y drawn before Z
    cube.angleZ = demoRand() % 12000;
    cube.focalLength = kCubeFocalLength;
  }

  for (int32_t i = 0; i < kWallCells; ++i) {
    cellColour[i] = 0;
    // Cells lie 13 pixels apart across and 14 down: cell 23 is row 1, column 1, at x 13 - 135 =
    // -122 and y 14 - 100 = -86.
    cellX[i] = (i % kWallColumns) * 13 - 135;
    cellY[i] = (i / kWallColumns) * 14 - 100;
    slideX[i] = 0;
    // Cell 0 starts 6,750 above its place and cell 329 just 170 above, so the wall fills from the
    // bottom right upwards.
    entryY[i] = 20 * i - 6750;
  }
}

// Defaulted here because the header merely declares Image, and unique_ptr needs the complete type
// to delete it.
GreetsScene::~GreetsScene() = default;

void GreetsScene::update(uint32_t elapsedMs) {
  const SongClock* clock = SongClock::instance();
  const int32_t row = clock->row();
  const int32_t position = clock->position();

  if (!started) {
    // The camera is placed once and never moved again.
    started = true;
    Camera& camera = *Screen::instance()->camera;
    camera.angleX = 0;
    camera.angleY = -0x10000;  // -0x4000 - 0xC000
    camera.angleZ = 0;
    // 64-bit product: 2.0 times 1.0 in 16.16 is 2^33. At 0xC000, three quarters of a turn, cosine
    // is 0 and sine -1, so the camera lands at z = -2.0.
    camera.x = static_cast<Fixed>(fixedFloor(static_cast<int64_t>(kWallDistance) * cosTable[0xC000]));
    camera.y = 0;
    camera.z = static_cast<Fixed>(fixedFloor(static_cast<int64_t>(kWallDistance) * sinTable[0xC000]));
    camera.update();
    startMs = elapsedMs;
  }

  for (auto& cube : cubes) {
    cube->angleX = wrapAdd(cube->angleX, 100);
    cube->angleY = wrapAdd(cube->angleY, 500);
    cube->angleZ = wrapAdd(cube->angleZ, 320);
    cube->transform();
  }

  const bool sliding = position == kSlidePosition && row > kSlideAfterRow;
  for (int32_t i = 0; i < kWallCells; ++i) {
    if (sliding) {
      slideX[i] -= kSlideStep;
    } else if (entryY[i] < 0) {
      // The gap shrinks by a fifth per update: -6,750, -5,400, -4,320. From -5 the step is 1 and
      // at -4 it is 0, so cells come to rest at -4.
      entryY[i] += (-entryY[i]) / 5;  // truncated: the fall stops between -4 and 0
    }
  }

  // The window column from the previous update's scroll; refill only when it moved.
  const int32_t column = fixedFloor(scroll);
  const int32_t previousColumn = fixedFloor(previousScroll);
  // A new scene passes this test on its first update: previousScroll is -1, which floors to column
  // -1 against column 0, so the cells get their colours before they are drawn.
  if (column != previousColumn) {
    const Rgb565* picture = greetsPicture->pixels;
    for (int32_t r = 0; r < kWallRows; ++r)
      for (int32_t w = 0; w < kWallColumns; ++w)
        cellColour[r * kWallColumns + w] = picture[r * kGreetsRowLength + ((column + w) & kGreetsColumnMask)];
  }

  previousScroll = scroll;
  // One column takes 65,536 / 1000, about 65.5 ms. The 32-bit wrap spans 65,536 columns, a
  // multiple of 512, so the picture continues without a jump.
  scroll = static_cast<int32_t>((elapsedMs - startMs) * static_cast<uint32_t>(kScrollPerMs));  // wraps in 32 bits
}

void GreetsScene::render() {
  Screen* screen = Screen::instance();
  std::fill(screen->pixels, screen->pixels + kScreenPixels, Rgb565{0});
  screen->dirtyTop = 0;
  screen->dirtyHeight = kScreenHeight;
  // Cells reuse the 16 cubes transformed by update(): cell 17 draws cube 1. The mask works as i %
  // 16 because 16 is a power of two. With entryY resting at -4, the + 6 leaves a cell 2 pixels
  // below cellY.
  for (int32_t i = 0; i < kWallCells; ++i)
    cubes[i & (kCubeCount - 1)]->drawFlat(static_cast<Rgb565>(cellColour[i] & 0xFFFF), cellX[i] + slideX[i],
                                          cellY[i] + entryY[i] + 6);
}

}  // namespace virl
