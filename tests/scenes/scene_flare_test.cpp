// FlareScene: the scroll from the song clock and where it stops, the block
// copy of the background, the flares' additive blend with its skips, the wrap
// onto the next row at the right edge and the loss of rows above the screen.
// Pictures that are too small: scene_bad_picture_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/random.h"
#include "driver/tables.h"
#include "flare_fixture.h"
#include "gfx/screen.h"
#include "scene_support.h"
#include "scenes/flare_scene.h"
#include "support/tables_fixture.h"

namespace virl {
namespace {

using test::advanceClockTo;
using test::fixtureFlare;
using test::FixtureFolder;
using test::writePicture;

// Background pixel i: its own index, distinct over 204 rows, so a window that
// starts on the wrong row shows.
uint16_t backgroundPixel(int i) { return static_cast<uint16_t>(i & 0xFFFF); }

class FlareSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::ensureTables();
    test::PatternBuilder().install();
    demoSrand(1);
  }
  // Writes the fixture pictures with a background of the given height and enters the folder.
  void makeFixture(int backgroundRows) {
    folder = std::make_unique<FixtureFolder>("flare");
    writePicture("borgitytsi.png", 320, backgroundRows, backgroundPixel);
    writePicture("flarealpha16.png", 16, 16, fixtureFlare());
  }
  // Moves every flare far below the screen, where nothing of it is drawn.
  static void hideFlares(FlareScene& scene) {
    for (FlareSprite& f : scene.flares) f.y = 1000 << 16;
  }
  std::unique_ptr<FixtureFolder> folder;
};

TEST_F(FlareSceneTest, ConstructorDrawsColourPlaceAndAngleInOrder) {
  makeFixture(400);
  FlareScene scene;
  demoSrand(1);
  const int m = demoRand() % 128;
  const int x = demoRand() % 280 + 20;
  const int y = demoRand() % 200 + 20;
  const int angle = demoRand() % 65535;
  const int q = (m + 128) >> 2;
  EXPECT_EQ(scene.flares[0].x, x << 16);
  EXPECT_EQ(scene.flares[0].y, y << 16);
  EXPECT_EQ(scene.flares[0].colour, 0xF800 | (q << 5) | (q >> 2));
  EXPECT_EQ(scene.flares[0].angle, angle);
  for (const FlareSprite& f : scene.flares) {
    EXPECT_EQ(f.colour >> 11, 31);
    EXPECT_GE((f.colour >> 5) & 63, 32);
    EXPECT_GE(f.x, 20 << 16);
    EXPECT_LE(f.x, 299 << 16);
    EXPECT_GE(f.y, 20 << 16);
    EXPECT_LE(f.y, 219 << 16);
  }
}

struct ScrollCase {
  int backgroundRows;
  int position;
  int row;
  int expectedScroll;
};

class FlareScrollTest : public FlareSceneTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(FlareScrollTest, FollowsTheSongRowsAndStopsAtTheLastScreenful) {
  const ScrollCase c = GetParam();
  makeFixture(c.backgroundRows);
  FlareScene scene;
  advanceClockTo(c.position, c.row);
  scene.update(0);
  EXPECT_EQ(scene.scrollRow, c.expectedScroll);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlareScrollTest,
    ::testing::Values(ScrollCase{811, 28, 0, 60}, ScrollCase{811, 28, 1, 61}, ScrollCase{811, 29, 0, 188},
                      ScrollCase{811, 31, 127, 571},
                      // A 300-row picture stops at 60: it stands still through the slot.
                      ScrollCase{300, 28, 0, 60}, ScrollCase{300, 28, 1, 60}, ScrollCase{300, 31, 127, 60},
                      // Shorter pictures are valid and never move.
                      ScrollCase{260, 28, 0, 20}, ScrollCase{260, 30, 64, 20}, ScrollCase{240, 29, 5, 0},
                      // A taller picture stops at its own last screenful.
                      ScrollCase{400, 28, 99, 159}, ScrollCase{400, 28, 100, 160}, ScrollCase{400, 28, 101, 160}));

TEST_F(FlareSceneTest, RenderCopiesTheWindowAtTheScrollRowAndPresentsAllRows) {
  makeFixture(400);
  FlareScene scene;
  hideFlares(scene);
  advanceClockTo(28, 40);
  scene.update(0);
  ASSERT_EQ(scene.scrollRow, 100);
  Screen* screen = Screen::instance();
  screen->dirtyTop = 48;
  screen->dirtyHeight = 10;
  scene.render();
  EXPECT_EQ(screen->dirtyTop, 0);
  EXPECT_EQ(screen->dirtyHeight, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(screen->pixels[y * 320 + x], backgroundPixel((y + 100) * 320 + x)) << x << "," << y;
}

TEST_F(FlareSceneTest, UpdateMovesEachFlareOnePixelAlongItsTurningDirection) {
  makeFixture(400);
  FlareScene scene;
  scene.flares[3].angle = 0x10000 + 0x4000;  // only the low 16 bits count
  const int32_t x = scene.flares[3].x, y = scene.flares[3].y;
  advanceClockTo(28, 0);
  scene.update(0);
  EXPECT_EQ(scene.flares[3].x, x + sinTable[0x4000]);
  EXPECT_EQ(scene.flares[3].y, y + cosTable[0x4000]);
  EXPECT_EQ(scene.flares[3].angle, 0x10000 + 0x4000 + 100);
}

// One flare of tint T on a black picture at (left, top); the rest hidden.
struct FlarePlacement {
  const char* what;
  int left;
  int top;
};

class FlareSpriteTest : public FlareSceneTest, public ::testing::WithParamInterface<FlarePlacement> {};

TEST_P(FlareSpriteTest, AddsTheTintedSpriteByLinearIndex) {
  const FlarePlacement c = GetParam();
  folder = std::make_unique<FixtureFolder>("flare");
  writePicture("borgitytsi.png", 320, 240, std::vector<uint16_t>(320 * 240, 0x0841));
  const std::vector<uint16_t> sprite = fixtureFlare();
  writePicture("flarealpha16.png", 16, 16, sprite);
  FlareScene scene;
  hideFlares(scene);
  const Rgb565 tint = 0xFBE9;  // red 31, green 31, blue 9
  scene.flares[5].x = c.left << 16;
  scene.flares[5].y = c.top << 16;
  scene.flares[5].colour = tint;
  scene.render();

  std::vector<Rgb565> expected(320 * 240, 0x0841);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      const uint16_t t = sprite[j * 16 + i];
      const int target = (c.top + j) * 320 + c.left + i;
      if ((t & 0xFF) == 0 || target < 0 || target >= 320 * 240) continue;
      expected[target] = test::addTinted(0x0841, tint, (t >> 5) & 63);
    }
  const Rgb565* pixels = Screen::instance()->pixels;
  for (int k = 0; k < 320 * 240; ++k) ASSERT_EQ(pixels[k], expected[k]) << c.what << " at " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Places, FlareSpriteTest,
    ::testing::Values(FlarePlacement{"inside", 100, 100},
                      // Columns 10..15 of the sprite pass column 319 and land at the start of the next row.
                      FlarePlacement{"right edge", 310, 100},
                      // Columns 0..5 land at the end of the row above.
                      FlarePlacement{"left edge", -6, 100},
                      // Rows above row 0 are lost; row -1's right part lands nowhere either.
                      FlarePlacement{"top", 40, -4},
                      // Rows below row 239 are lost.
                      FlarePlacement{"bottom", 200, 230}));

TEST_F(FlareSceneTest, RightEdgeCrossingContinuesOneRowLower) {
  folder = std::make_unique<FixtureFolder>("flare");
  writePicture("borgitytsi.png", 320, 240, std::vector<uint16_t>(320 * 240, 0));
  writePicture("flarealpha16.png", 16, 16, fixtureFlare());
  FlareScene scene;
  hideFlares(scene);
  scene.flares[0].x = 310 << 16;
  scene.flares[0].y = 100 << 16;
  scene.flares[0].colour = 0xF800;
  scene.render();
  const Rgb565* pixels = Screen::instance()->pixels;
  // Sprite row 2, column 12 (green 44): not at column 322 of row 102 but at column 2 of row 103.
  EXPECT_EQ(pixels[103 * 320 + 2], static_cast<Rgb565>(((31 * 44) >> 6) << 11));
  EXPECT_EQ(pixels[102 * 320 + 319], static_cast<Rgb565>(((31 * 41) >> 6) << 11));  // column 9
  // Sprite row 0, column 10 (green 10) starts row 101; row 100 keeps its left end.
  EXPECT_EQ(pixels[101 * 320 + 0], static_cast<Rgb565>(((31 * 10) >> 6) << 11));
  EXPECT_EQ(pixels[100 * 320 + 0], 0);
}

TEST_F(FlareSceneTest, OverlappingFlaresSaturateEachChannel) {
  folder = std::make_unique<FixtureFolder>("flare");
  writePicture("borgitytsi.png", 320, 240, std::vector<uint16_t>(320 * 240, 0x0000));
  writePicture("flarealpha16.png", 16, 16, fixtureFlare());
  FlareScene scene;
  hideFlares(scene);
  for (int k = 0; k < 3; ++k) {
    scene.flares[k].x = 50 << 16;
    scene.flares[k].y = 60 << 16;
    scene.flares[k].colour = 0xFFF8;  // red 31, green 63, blue 24
  }
  scene.render();
  const Rgb565* pixels = Screen::instance()->pixels;
  // Texel (3, 15): green 63. Each flare adds red 30, green 62, blue 23: saturated after two.
  EXPECT_EQ(pixels[63 * 320 + 65], 0xFFFF);
  // Texel (0, 2): green 2. Each adds red 0, green 1, blue 0: three flares give green 3.
  EXPECT_EQ(pixels[60 * 320 + 52], 3 << 5);
}

}  // namespace
}  // namespace virl
