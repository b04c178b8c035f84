// TitleScene: polar maps, the plasma's texel choice, the title at rest and
// shaken, opacity blending and the letterbox. Pictures that are too small:
// scene_bad_picture_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "driver/tables.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "scene_support.h"
#include "scenes/letterbox.h"
#include "scenes/title_scene.h"
#include "support/png_fixture.h"
#include "support/tables_fixture.h"

using namespace virl;
using namespace virl::test;

namespace {

constexpr Rgb565 kOpaque = 63 << 5;  // opacity picture pixel with green 63

// Wall texel (u, v) holds the value v*256 + u, so a screen pixel names its texel.
Rgb565 wallTexel(int i) { return static_cast<Rgb565>(i); }
// Title pixel: asymmetric in x and y, never equal to its neighbours.
Rgb565 titlePixel(int i) { return static_cast<Rgb565>(0x8000 | ((i / 320) << 9) | (i % 320)); }

void writeTitlePictures(int wallW, int wallH, int titleW, int titleH, int alphaW, int alphaH) {
  ASSERT_TRUE(fixture::writePngRgb565("data/seinae.png", wallW, wallH, fixture::makePicture(wallW, wallH, wallTexel)));
  ASSERT_TRUE(fixture::writePngRgb565("data/title.png", titleW, titleH, fixture::makePicture(titleW, titleH, titlePixel)));
  ASSERT_TRUE(fixture::writePngRgb565("data/title-alpha.png", alphaW, alphaH,
                             fixture::makePicture(alphaW, alphaH, [](int) { return kOpaque; })));
}

class TitleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::ensureTables();
    PatternBuilder().install();
    screen = Screen::instance();
  }

  Rgb565 at(int x, int y) const { return screen->pixels[y * kScreenWidth + x]; }
  void fillScreen(Rgb565 v) { std::fill(screen->pixels, screen->pixels + kScreenPixels, v); }
  static void setOpacity(TitleScene& scene, Rgb565 alphaPixel) {
    std::fill(scene.titleAlpha->pixels, scene.titleAlpha->pixels + scene.titleAlpha->pixelCount, alphaPixel);
  }

  Screen* screen = nullptr;
};

TEST_F(TitleSceneTest, PolarMapsHoldWholeDistancesAndQuarterTurns) {
  FixtureFolder folder("title");
  writeTitlePictures(256, 256, 320, 195, 320, 195);
  TitleScene scene;
  struct Cell {
    int row, col, distance, angle;
  };
  const Cell cells[] = {
      {256, 256, 0, 63},    // the zero vector points along +y
      {0, 256, 255, 192},   // 256 above the centre: distance clamped, a quarter turn back
      {256, 300, 44, 1},    // right of the centre
      {306, 306, 70, 32},   // down-right diagonal: floor(sqrt(5000))
      {256, 0, 255, 127},   // left of the centre
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(scene.distanceMap[c.row * kPolarMapSize + c.col], c.distance) << c.row << "," << c.col;
    EXPECT_EQ(scene.angleMap[c.row * kPolarMapSize + c.col], c.angle) << c.row << "," << c.col;
  }
}

TEST_F(TitleSceneTest, PlasmaReadsTheWallAtDistanceSumAndAngle) {
  FixtureFolder folder("title");
  writeTitlePictures(256, 256, 320, 195, 320, 195);
  TitleScene scene;
  setOpacity(scene, 0);
  scene.update(0);
  scene.render();
  // At time 0 every source sits at map column 80 + x and row y + 100 - amplitudeY.
  // Screen (176, 100) lies straight above all four: distances 116, 136, 146 and
  // 126 (sum 524, so row 12) and the fourth source's angle is 192 (column 192 - 126).
  EXPECT_EQ(at(176, 100), 12 * 256 + 66);
  // 32 ms later the rows scroll by 15.
  scene.update(32);
  scene.render();
  EXPECT_EQ(at(176, 100) >> 8, (12 - 15) & 255);
}

TEST_F(TitleSceneTest, TitleAtRestLandsFiveRowsLowerInPlace) {
  FixtureFolder folder("title");
  writeTitlePictures(256, 256, 320, 195, 320, 195);
  TitleScene scene;
  scene.update(1000);
  setOpacity(scene, 0);
  screen->fullUpdate = false;
  scene.render();
  const std::vector<Rgb565> plasma(screen->pixels, screen->pixels + kScreenPixels);
  setOpacity(scene, kOpaque);
  scene.render();
  EXPECT_EQ(scene.shakeOffset, 0);
  for (int y = 51; y <= 199; ++y) {
    if (y == 190) continue;  // frame line
    for (int x : {29, 30, 157, 284, 285}) {
      const bool title = x >= 30 && x <= 284;
      const Rgb565 expected = title ? titlePixel((y - 5) * 320 + x) : plasma[y * kScreenWidth + x];
      ASSERT_EQ(at(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(TitleSceneTest, ShakeAmplitudesFallByTwoOverTenFrames) {
  struct Case {
    const char* name;
    int32_t phase;
    std::vector<int> noteRows;  // rows of position 4 holding note 1
    std::vector<int> offsets;   // one per update; update k sees the rows [10 + k, 11 + k)
  };
  const Case cases[] = {
      {"one note, sine +1", 0xC000, {10}, {20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0, 0}},
      {"one note, sine -1", 0x4000, {10}, {-20, -18, -16, -14, -12, -10, -8, -6, -4, -2, 0, 0}},
      {"notes on two updates in a row", 0xC000, {10, 11}, {20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0, 0}},
      {"a note during the shake restarts it", 0xC000, {10, 14}, {20, 18, 16, 14, 20, 18, 16, 14, 12, 10, 8, 6}},
  };
  FixtureFolder folder("title");
  writeTitlePictures(256, 256, 320, 195, 320, 195);
  for (const Case& c : cases) {
    PatternBuilder pattern;
    for (int row : c.noteRows) pattern.note(4, 3, row, 1);
    pattern.note(4, 5, 9, 2);  // other notes never shake
    pattern.install();
    TitleScene scene;
    scene.shakePhase = c.phase;  // song time 0 keeps the phase where it is
    advanceClockTo(4, 9);
    scene.update(0);
    EXPECT_EQ(scene.shakeOffset, 0) << c.name;
    for (size_t k = 0; k < c.offsets.size(); ++k) {
      advanceClockTo(4, 10 + static_cast<int>(k));
      advanceClockTo(4, 11 + static_cast<int>(k));
      scene.update(0);
      EXPECT_EQ(scene.shakeOffset, c.offsets[k]) << c.name << " update " << k;
    }
  }
}

TEST_F(TitleSceneTest, ShakenTitleMovesSideways) {
  FixtureFolder folder("title");
  writeTitlePictures(256, 256, 320, 195, 320, 195);
  TitleScene scene;
  scene.shakeOffset = -20;  // render reads the offset the latest update left
  scene.render();
  EXPECT_EQ(at(10, 100), titlePixel(95 * 320 + 30));
  EXPECT_EQ(at(264, 100), titlePixel(95 * 320 + 284));
}

TEST_F(TitleSceneTest, OpacityZeroKeepsThirtyTwoAveragesSixtyThreeCopies) {
  FixtureFolder folder("title");
  writeTitlePictures(256, 256, 320, 195, 320, 195);
  TitleScene scene;
  // Plasma of one colour (red 10, green 40, blue 3); title pixel red 31, green 5, blue 20.
  const Rgb565 plasma = (10 << 11) | (40 << 5) | 3;
  const Rgb565 title = (31 << 11) | (5 << 5) | 20;
  std::fill(scene.wallPicture->pixels, scene.wallPicture->pixels + scene.wallPicture->pixelCount, plasma);
  std::fill(scene.titlePicture->pixels, scene.titlePicture->pixels + scene.titlePicture->pixelCount, title);
  for (int i = 0; i < scene.titleAlpha->pixelCount; ++i) {
    const int x = i % 320;
    scene.titleAlpha->pixels[i] = x < 100 ? 0 : x < 200 ? (32 << 5) : kOpaque;
  }
  scene.update(0);
  scene.render();
  EXPECT_EQ(at(50, 120), plasma);
  EXPECT_EQ(at(150, 120), (20 << 11) | (22 << 5) | 11);  // halves of 41, 45 and 23, rounded down
  EXPECT_EQ(at(250, 120), title);
}

TEST_F(TitleSceneTest, LetterboxOnFirstFrameAndDirtyBand) {
  FixtureFolder folder("title");
  writeTitlePictures(256, 256, 320, 195, 320, 195);
  TitleScene scene;
  scene.update(0);
  for (bool fullUpdate : {true, false}) {
    fillScreen(0x5555);
    screen->fullUpdate = fullUpdate;
    scene.render();
    EXPECT_EQ(screen->dirtyTop, 48);
    EXPECT_EQ(screen->dirtyHeight, 143);
    for (int y : {0, 48, 191, 195, 238}) {
      const bool titleRow = y >= 191 && y <= 199;
      const Rgb565 unpainted = titleRow ? titlePixel((y - 5) * 320 + 100) : 0x5555;
      EXPECT_EQ(at(100, y), fullUpdate ? kBarColour : unpainted) << y << " full " << fullUpdate;
    }
    EXPECT_EQ(at(100, 49), 0x5555);
    EXPECT_EQ(at(100, 239), 0x5555);
    EXPECT_EQ(at(100, 50), kFrameLineColour);
    EXPECT_EQ(at(319, 190), kFrameLineColour);
  }
}

TEST_F(TitleSceneTest, WallPictureIsCheckedByPixelCount) {
  FixtureFolder folder("title");
  writeTitlePictures(128, 512, 320, 195, 320, 195);  // 65,536 pixels in another shape
  TitleScene scene;
  EXPECT_EQ(scene.wallPicture->pixelCount, 65536);
}

}  // namespace
