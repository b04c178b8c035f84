// GreetsScene: start angles, camera placement, the picture window (first
// fill, refill only on a column change, wrap), the fall, the exit slide,
// drawing, and greetings pictures too small to read. Cubes come from the
// generated data/cube.
#include <gtest/gtest.h>

#include <algorithm>

#include "3d/mesh.h"
#include "base/random.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "scene_support.h"
#include "scenes/greets_scene.h"
#include "support/png_fixture.h"
#include "support/tables_fixture.h"

using namespace virl;
using namespace virl::test;

namespace {

// Greetings pixel (x, y) = y*512 + x + 1: never black, names its column and row.
Rgb565 greetsPixel(int i) { return static_cast<Rgb565>(i + 1); }
// The largest value in use, column 511 of row 14, is 14 * 512 + 512 = 7680, so it fits a 16-bit
// pixel without wrapping.
int pictureAt(int column, int row) { return row * 512 + column + 1; }

// The pixel value uses a fixed stride of 512 whatever the width, so a narrower picture still names
// the same column and row.
void writeGreets(int width, int height) {
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = greetsPixel(y * 512 + x);
  ASSERT_TRUE(fixture::writePngRgb565("data/greets.png", width, height, pixels));
}

class GreetsSceneTest : public ::testing::Test {
 protected:
  // The scene is built last because its constructor needs the tables, the picture and the cube
  // mesh, and draws its random angles from the seed set just before it.
  void SetUp() override {
    fixture::ensureTables();
    PatternBuilder().install();
    advanceClockTo(8, 0);
    screen = Screen::instance();
    folder = std::make_unique<FixtureFolder>("greets");
    writeGreets(512, 15);
    // GTEST_SKIP returns from SetUp and the test body is not run. The scene pointer is then still
    // null, which reset() in TearDown accepts.
    if (!FixtureFolder::copyGenerated("cube")) GTEST_SKIP() << "generated data/cube missing";
    demoSrand(3);
    scene = std::make_unique<GreetsScene>();
  }
  void TearDown() override {
    scene.reset();
    folder.reset();
  }

  Screen* screen = nullptr;
  std::unique_ptr<FixtureFolder> folder;
  std::unique_ptr<GreetsScene> scene;
};

// Seeding with 3 again replays the constructor's draws: two per cube, Y and then Z. The X angle
// takes none, so a draw added for it would shift all later cubes.
TEST_F(GreetsSceneTest, CubesDrawTheirStartAnglesYBeforeZ) {
  demoSrand(3);
  for (int i = 0; i < kCubeCount; ++i) {
    const Mesh& cube = *scene->cubes[i];
    EXPECT_EQ(cube.angleX, i * 2500);
    EXPECT_EQ(cube.angleY, demoRand() % 12000) << i;
    EXPECT_EQ(cube.angleZ, demoRand() % 12000) << i;
    // 0xC80000 is 200.0 in 16.16 fixed point.
    EXPECT_EQ(cube.focalLength, 0xC80000);
  }
  // Cell index is row * 22 + column, so 21 ends the first row and 329 ends the last. Columns lie
  // 13 apart: -135 + 21 * 13 = 138. The entry heights fit a step of 20 per cell: -6750 + 329 * 20
  // = -170.
  EXPECT_EQ(scene->cellX[0], -135);
  EXPECT_EQ(scene->cellX[21], 138);
  EXPECT_EQ(scene->cellY[329], 96);
  EXPECT_EQ(scene->entryY[0], -6750);
  EXPECT_EQ(scene->entryY[329], -170);
}

TEST_F(GreetsSceneTest, FirstUpdatePlacesTheCameraOnceAndFillsTheFirstWindow) {
  scene->update(42000);
  Camera& camera = *screen->camera;
  EXPECT_EQ(camera.x, 0);
  EXPECT_EQ(camera.y, 0);
  EXPECT_EQ(camera.z, 131072);
  EXPECT_EQ(scene->startMs, 42000u);
  EXPECT_EQ(scene->scroll, 0);
  for (int r = 0; r < kWallRows; ++r)
    for (int w = 0; w < kWallColumns; ++w) ASSERT_EQ(scene->cellColour[r * 22 + w], pictureAt(w, r)) << r << "," << w;

  // A marker value: if a later update placed the camera again, 777 would be lost.
  camera.x = 777;
  scene->update(42100);
  EXPECT_EQ(camera.x, 777);
  EXPECT_EQ(scene->startMs, 42000u);
}

TEST_F(GreetsSceneTest, WindowRefillsOnlyWhenTheColumnChanges) {
  scene->update(1000);
  // 0xBEEF lies above 7680, the largest picture value, so it survives only if the window is not
  // refilled.
  scene->cellColour[0] = 0xBEEF;
  // An update picks its column from the scroll left by the previous one and then stores the new
  // scroll, 1000 per millisecond. That is why the scroll of 66,000 set at 1066 shows as column 1
  // only at 1067.
  scene->update(1065);  // column of scroll 0: unchanged
  EXPECT_EQ(scene->scroll, 65000);
  EXPECT_EQ(scene->cellColour[0], 0xBEEF);
  scene->update(1066);  // column of scroll 65,000: still 0
  EXPECT_EQ(scene->cellColour[0], 0xBEEF);
  scene->update(1067);  // column of scroll 66,000: 1
  EXPECT_EQ(scene->cellColour[0], pictureAt(1, 0));
  EXPECT_EQ(scene->cellColour[14 * 22 + 21], pictureAt(22, 14));
}

TEST_F(GreetsSceneTest, WindowWrapsAroundThePictureWidth) {
  scene->update(0);
  // The update uses this stored scroll for the window before replacing it, so the window starts at
  // column 491: cell 20 reads column 511 and cell 21 wraps to 0.
  scene->scroll = 491 << 16;
  scene->update(10);
  for (int r = 0; r < kWallRows; ++r) {
    EXPECT_EQ(scene->cellColour[r * 22 + 0], pictureAt(491, r));
    EXPECT_EQ(scene->cellColour[r * 22 + 20], pictureAt(511, r));
    EXPECT_EQ(scene->cellColour[r * 22 + 21], pictureAt(0, r));
  }
}

TEST_F(GreetsSceneTest, FallShrinksByAFifthTruncated) {
  struct Case {
    int before, after;
  };
  // Each height loses a fifth of itself, with the division truncated towards zero: -6750 loses
  // -1350 and becomes -5400. From -4 to -1 the fifth is 0, so the height stays there and does not
  // reach 0.
  const Case cases[] = {{-6750, -5400}, {-5, -4}, {-4, -4}, {-1, -1}, {-10, -8}, {0, 0}, {-170, -136}};
  for (size_t k = 0; k < std::size(cases); ++k) scene->entryY[k] = cases[k].before;
  scene->update(0);
  for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(scene->entryY[k], cases[k].after) << cases[k].before;
  for (int i = 0; i < kWallCells; ++i) EXPECT_EQ(scene->slideX[i], 0);
}

TEST_F(GreetsSceneTest, WallSlidesOutFromRow65OfPosition11) {
  struct Step {
    int position, row;
    int slide;   // slideX of every cell after the update
    int entry0;  // entryY of cell 0 after the update
  };
  // The steps run on one scene and build on each other. From row 65 the slide takes over and the
  // fall freezes at -4320. The slide moves 10 per update, not per row: the jump from row 66 to 127
  // adds only one step.
  const Step steps[] = {
      {11, 63, 0, -5400}, {11, 64, 0, -4320}, {11, 65, -10, -4320}, {11, 66, -20, -4320}, {11, 127, -30, -4320},
  };
  for (const Step& s : steps) {
    advanceClockTo(s.position, s.row);
    scene->update(60000);
    // A stride of 47 samples eight cells and ends exactly on the last one, 7 * 47 = 329.
    for (int i = 0; i < kWallCells; i += 47) ASSERT_EQ(scene->slideX[i], s.slide) << s.row << " cell " << i;
    EXPECT_EQ(scene->entryY[0], s.entry0) << s.row;
  }
}

TEST_F(GreetsSceneTest, RenderClearsAndDrawsEveryCell) {
  std::fill(screen->pixels, screen->pixels + kScreenPixels, 0x5555);
  std::fill(scene->entryY.begin(), scene->entryY.end(), 0);  // the wall in place
  scene->update(0);
  // A partial dirty band is set first, so the checks show that render itself widens it to the
  // whole screen.
  screen->dirtyTop = 49;
  screen->dirtyHeight = 142;
  scene->render();
  EXPECT_EQ(screen->dirtyTop, 0);
  EXPECT_EQ(screen->dirtyHeight, 240);
  EXPECT_EQ(std::count(screen->pixels, screen->pixels + kScreenPixels, 0x5555), 0);
  const auto lit = std::count_if(screen->pixels, screen->pixels + kScreenPixels, [](Rgb565 p) { return p != 0; });
  // A loose lower bound, an average of 20 lit pixels for each of the 330 cells, which leaves room
  // for how the cubes are turned.
  EXPECT_GT(lit, 330 * 20);

  // Slid far off to the left, the wall leaves the screen black.
  std::fill(scene->slideX.begin(), scene->slideX.end(), -1000);
  scene->render();
  EXPECT_EQ(std::count(screen->pixels, screen->pixels + kScreenPixels, 0), kScreenPixels);
}

// Builds its own folder rather than using the fixture, whose SetUp would construct a scene from a
// good picture. No cube mesh is copied here, so the expected message also requires the picture to
// be checked before the cubes are loaded.
TEST(GreetsScenePictures, TooSmallPictureEndsTheProgram) {
  fixture::ensureTables();
  const std::pair<int, int> sizes[] = {{511, 15}, {512, 14}};
  for (const auto& [width, height] : sizes) {
    FixtureFolder folder("greets_small");
    writeGreets(width, height);
    EXPECT_EXIT(
        {
          printLoadingErrorsToStderr();
          GreetsScene scene;
        },
        ::testing::ExitedWithCode(1), "^error loading data/greets.png\n$")
        << width << "x" << height;
  }
}

}  // namespace
