// SpiderScene: logo rows per bar height, the row jitter and its note rules,
// the lunge on note 1, and the spider face's bars and dirty band. The spider
// mesh is the generated data/spid. Pictures that are too small:
// scene_bad_picture_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "3d/mesh.h"
#include "base/random.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "scene_support.h"
#include "scenes/letterbox.h"
#include "scenes/spider_scene.h"
#include "support/png_fixture.h"
#include "support/tables_fixture.h"

using namespace virl;
using namespace virl::test;

namespace {

// Opacity sits in the six green bits, so 63 there is the maximum.
constexpr Rgb565 kOpaque = 63 << 5;
// The top bit is clear, while logo pixels and environment texels have it set, so a sentinel that
// survives marks a pixel neither of them touched.
constexpr Rgb565 kSentinel = 0x5555;

// Logo pixel: top bit set (never the sentinel), row and column recoverable.
Rgb565 logoPixel(int i) { return static_cast<Rgb565>(0x8000 | (((i / 320) << 8) ^ (i % 320))); }
// Red is 31 in each texel, which lets the mesh test recognise environment pixels by their red bits
// alone.
Rgb565 envTexel(int i) { return static_cast<Rgb565>(0xF800 | (i & 0x7FF)); }

// ASSERT_TRUE needs a void function and returns only from this helper. SetUp carries on after a
// failed write, but googletest then leaves out the test body because a fatal failure is recorded.
void writeSpiderPictures(int envW, int envH, int logoW, int logoH, int alphaW, int alphaH) {
  ASSERT_TRUE(fixture::writePngRgb565("data/env.png", envW, envH, fixture::makePicture(envW, envH, envTexel)));
  ASSERT_TRUE(fixture::writePngRgb565("data/quastel-logo-png.png", logoW, logoH, fixture::makePicture(logoW, logoH, logoPixel)));
  ASSERT_TRUE(fixture::writePngRgb565("data/quastel-logo-png-alpha.png", alphaW, alphaH,
                             fixture::makePicture(alphaW, alphaH, [](int) { return kOpaque; })));
}

class SpiderSceneTest : public ::testing::Test {
 protected:
  // The order matters: the folder first, then the pictures and the mesh, and last the scene that
  // loads them. The skip returns before the scene is built, so scene is still null when TearDown
  // runs. The logo's 189 rows end at row 188, the last row the scene shows.
  void SetUp() override {
    fixture::ensureTables();
    PatternBuilder().install();
    screen = Screen::instance();
    folder = std::make_unique<FixtureFolder>("spider");
    writeSpiderPictures(256, 256, 320, 189, 320, 189);
    if (!FixtureFolder::copyGenerated("spid")) GTEST_SKIP() << "generated data/spid missing";
    scene = std::make_unique<SpiderScene>();
  }
  // The scene goes before the folder its files came from.
  void TearDown() override {
    scene.reset();
    folder.reset();
  }

  // Does not check x: a column outside 0..319 would read a neighbouring row.
  Rgb565 at(int x, int y) const { return screen->pixels[y * kScreenWidth + x]; }
  void fillScreen(Rgb565 v) { std::fill(screen->pixels, screen->pixels + kScreenPixels, v); }

  Screen* screen = nullptr;
  std::unique_ptr<FixtureFolder> folder;
  std::unique_ptr<SpiderScene> scene;
};

TEST_F(SpiderSceneTest, LogoRowsFollowTheBarHeight) {
  struct Case {
    int position, row;
    int firstRow, lastRow;  // firstRow > lastRow: no row drawn
  };
  // The first row is 121 minus the song row and the last is 118 plus it, until row 70: row 69
  // gives 52..187 and row 70 gives 51..188. From then on the range stays, as position 3 shows. At
  // row 0 the range is empty.
  const Case cases[] = {{0, 0, 121, 118}, {0, 69, 52, 187}, {0, 70, 51, 188}, {3, 127, 51, 188}};
  for (const Case& c : cases) {
    advanceClockTo(c.position, c.row);
    fillScreen(kSentinel);
    scene->render();
    for (int y = 0; y < kScreenHeight; ++y) {
      const bool drawn = y >= c.firstRow && y <= c.lastRow;
      ASSERT_EQ(at(100, y), drawn ? logoPixel(y * 320 + 100) : kSentinel) << c.row << " screen row " << y;
      if (!drawn) continue;
      // Columns 15..309 are drawn. The margins leave room for the jitter: a shift of -5 starts at
      // column 10 and one of +10 ends at 319.
      ASSERT_EQ(at(14, y), kSentinel);
      ASSERT_EQ(at(15, y), logoPixel(y * 320 + 15));
      ASSERT_EQ(at(309, y), logoPixel(y * 320 + 309));
      ASSERT_EQ(at(310, y), kSentinel);
    }
  }
}

TEST_F(SpiderSceneTest, JitterShiftsEachRowByOneRandomDraw) {
  advanceClockTo(1, 0);
  scene->logoJitter = true;
  fillScreen(kSentinel);
  // The same seed is set before the render and again before the check, so the loop replays one
  // draw per visible row from top to bottom. An extra draw would misalign the rows after it.
  demoSrand(5);
  scene->render();
  demoSrand(5);
  int shifted = 0;
  for (int y = 51; y <= 188; ++y) {
    const int shift = (demoRand() & 15) - 5;  // -5..+10
    shifted += shift != 0;
    ASSERT_EQ(at(15 + shift, y), logoPixel(y * 320 + 15)) << y;
    ASSERT_EQ(at(309 + shift, y), logoPixel(y * 320 + 309)) << y;
    if (shift > 0) {
      ASSERT_EQ(at(14 + shift, y), kSentinel) << y;
    }
  }
  // A draw whose low four bits are 5 gives no shift, so about 129 of the 138 rows should move. The
  // bound catches a jitter that hardly shifts anything.
  EXPECT_GT(shifted, 100);
}

// A cell holds the note number plus one, so note 11 is stored as 12, and 255 is note-off. Note-off
// wins over note 11 in the same window, whichever row comes first.
TEST_F(SpiderSceneTest, JitterFollowsNoteElevenAndNoteOff) {
  struct Case {
    const char* name;
    bool before;
    std::vector<std::pair<int, uint8_t>> cells;  // (row, cell value) in position 1, window [10, 12)
    bool after;
  };
  const Case cases[] = {
      {"note 11 turns it on", false, {{10, 12}}, true},
      {"note-off turns it off", true, {{11, 255}}, false},
      {"note 11 and note-off in one window leave it off", false, {{10, 12}, {11, 255}}, false},
      {"note-off before note 11 in one window leaves it off", true, {{10, 255}, {11, 12}}, false},
      {"other notes change nothing", true, {{10, 2}, {11, 11}}, true},
      {"other notes change nothing while off", false, {{10, 13}}, false},
  };
  for (const Case& c : cases) {
    PatternBuilder pattern;
    for (const auto& [row, value] : c.cells) pattern.cell(1, 4, row, value);
    pattern.install();
    // Two clock moves set the window: the first fixes its start at row 10, the second its open end
    // at row 12.
    advanceClockTo(1, 10);
    advanceClockTo(1, 12);
    // The cases share one scene, so the flag is set anew each time. The odd camera value would
    // show any write by update.
    scene->logoJitter = c.before;
    screen->camera->x = 12345;
    scene->update(0);
    EXPECT_EQ(scene->logoJitter, c.after) << c.name;
    EXPECT_EQ(screen->camera->x, 12345) << c.name << ": the logo face leaves the camera alone";
  }
}

TEST_F(SpiderSceneTest, JitterStaysOnUntilALaterNoteOff) {
  // The two cells lie in different channels, 0 and 9, so the note-off need not come from the
  // channel that played the note.
  PatternBuilder().cell(2, 0, 10, 12).cell(2, 9, 13, 255).install();
  const bool expected[] = {true, true, true, false, false};  // windows [10,11) .. [14,15)
  advanceClockTo(2, 10);
  for (int k = 0; k < 5; ++k) {
    advanceClockTo(2, 11 + k);
    scene->update(0);
    EXPECT_EQ(scene->logoJitter, expected[k]) << k;
  }
}

// A lunge puts the camera 30000 ahead of its rest at -98304 (-1.5 units), and later updates take
// back 10000 each until it rests again. It starts only if the update before saw no note 1: rows 10
// and 11 give one lunge, rows 10 and 12 give two.
TEST_F(SpiderSceneTest, LungeMovesTheCameraAndTurnsTheSpider) {
  struct Case {
    const char* name;
    std::vector<int> noteRows;     // rows of position 20 holding note 1
    std::vector<Fixed> cameraX;    // one per update; update k sees rows [10 + k, 11 + k)
    std::vector<int> extraTurns;   // 1 where the update adds 10,000 to the Y angle
  };
  const Case cases[] = {
      {"one note", {10}, {-68304, -78304, -88304, -98304, -98304}, {1, 0, 0, 0, 0}},
      {"notes on two updates in a row: one lunge", {10, 11}, {-68304, -78304, -88304, -98304, -98304}, {1, 0, 0, 0, 0}},
      {"a new note restarts the lunge", {10, 12}, {-68304, -78304, -68304, -78304, -88304}, {1, 0, 1, 0, 0}},
      {"no note", {}, {-98304, -98304, -98304}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    PatternBuilder pattern;
    for (int row : c.noteRows) pattern.note(20, 2, row, 1);
    pattern.install();
    // A new scene per case, so no lunge or note state carries over from the case before.
    SpiderScene fresh;
    advanceClockTo(20, 10);
    for (size_t k = 0; k < c.cameraX.size(); ++k) {
      const int angleYBefore = fresh.spider->angleY;
      const int angleXBefore = fresh.spider->angleX;
      advanceClockTo(20, 11 + static_cast<int>(k));
      fresh.update(0);
      const Camera& camera = *screen->camera;
      EXPECT_EQ(camera.x, c.cameraX[k]) << c.name << " update " << k;
      EXPECT_EQ(camera.y, 0);
      EXPECT_EQ(camera.z, 0) << c.name;
      EXPECT_EQ(camera.angleY, 0xC000) << c.name;  // -0x4000 reduced to 16 bits
      EXPECT_EQ(fresh.pulseStarted, c.extraTurns[k] == 1) << c.name << " update " << k;
      // The difference is masked to 16 bits, so the check holds even if the angle wraps. The usual
      // turn is 400, and 10400 on the update that starts a lunge.
      EXPECT_EQ((fresh.spider->angleY - angleYBefore) & 0xFFFF, 400 + 10000 * c.extraTurns[k]) << c.name;
      EXPECT_EQ((fresh.spider->angleX - angleXBefore) & 0xFFFF, 120) << c.name;
      EXPECT_EQ(fresh.spider->angleZ, 0);
    }
  }
}

TEST_F(SpiderSceneTest, SpiderFaceDrawsBarsMeshAndWholeScreenBand) {
  advanceClockTo(20, 0);
  advanceClockTo(20, 1);
  scene->update(0);
  fillScreen(kSentinel);
  // Depth and dirty band get wrong values on purpose, so the checks pass only if render itself
  // sets them.
  screen->clearDepth(77);
  screen->dirtyTop = 49;
  screen->dirtyHeight = 142;
  scene->render();
  EXPECT_EQ(screen->dirtyTop, 0);
  EXPECT_EQ(screen->dirtyHeight, 240);
  // Corners lie outside the spider: bars above row 50 and from row 191, the
  // band rows untouched, the depth cleared to 30.0.
  for (int y : {0, 49, 191, 239}) EXPECT_EQ(at(0, y), kBarColour) << y;
  for (int y : {50, 120, 190}) EXPECT_EQ(at(0, y), kSentinel) << y;
  EXPECT_EQ(screen->depth[0], 0x1E0000);
  // The mesh itself: some band pixels now hold environment texels.
  int meshPixels = 0;
  // Counts full red in rows 50..190. The sentinel's red is 10, so untouched pixels do not count.
  for (int i = 50 * kScreenWidth; i < 191 * kScreenWidth; ++i) meshPixels += (screen->pixels[i] & 0xF800) == 0xF800;
  EXPECT_GT(meshPixels, 500);
}

}  // namespace
