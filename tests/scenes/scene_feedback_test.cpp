// FeedbackScene: the dot/blur frame pattern, the in-place blur, the zoom
// mapping, spark placement and clipping, and the opening letterbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/random.h"
#include "driver/tables.h"
#include "gfx/screen.h"
#include "scene_support.h"
#include "scenes/feedback_scene.h"
#include "scenes/letterbox.h"
#include "support/tables_fixture.h"

using namespace virl;
using virl::test::advanceClockTo;
using virl::fixture::ensureTables;
using virl::test::PatternBuilder;

namespace {

// Phases that put a spark at row 220, far below the band, so it is never drawn.
void hideSpark(Spark& spark) {
  spark.phase[0] = 0;
  spark.phase[1] = 0;
  spark.phase[2] = 0xC000;  // sinTable = +1.0: +60 rows
  spark.phase[3] = 0x8000;  // cosTable = +1.0: +40 rows
  std::fill(std::begin(spark.speed), std::end(spark.speed), 0);
}

Rgb565* backBuffer(FeedbackScene& scene) { return scene.frontIsA ? scene.bufferB.get() : scene.bufferA.get(); }

// Number of demoRand draws one update of the scene consumes (up to 2000).
int drawsConsumedBy(FeedbackScene& scene) {
  demoSrand(99);
  scene.update(0);
  const int next = demoRand();
  demoSrand(99);
  for (int n = 0; n < 2000; ++n)
    if (demoRand() == next) return n;
  return -1;
}

class FeedbackSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureTables();
    PatternBuilder().install();
    demoSrand(1);
  }
};

TEST_F(FeedbackSceneTest, FirstUpdateDrawsSparksOnlyAndLeavesTheOldPictureBlack) {
  FeedbackScene scene;
  scene.update(0);
  // The old front picture got no dots, the new one holds nothing but spark pixels.
  const Rgb565* old = backBuffer(scene);
  EXPECT_TRUE(std::all_of(old, old + kFeedbackPixels, [](Rgb565 p) { return p == 0; }));
  const Rgb565* shown = scene.front();
  const auto lit = std::count_if(shown, shown + kFeedbackPixels, [](Rgb565 p) { return p != 0; });
  EXPECT_GT(lit, 0);
  EXPECT_LE(lit, kSparkCount * 5);
  EXPECT_EQ(scene.frameCount, 1);
  EXPECT_FALSE(scene.frontIsA);
}

TEST_F(FeedbackSceneTest, DotsAndBlurRunOnFramesTwoAndThreeOfEveryFour) {
  FeedbackScene scene;
  const int expectedDraws[] = {0, 0, 1200, 1200, 0, 0, 1200, 1200, 0};
  for (int frame = 0; frame < 9; ++frame) EXPECT_EQ(drawsConsumedBy(scene), expectedDraws[frame]) << frame;
}

TEST_F(FeedbackSceneTest, BlurReadsLeftAndUpperNeighboursAlreadyBlurred) {
  std::vector<Rgb565> picture(kFeedbackPixels, 0);
  picture[1000] = 0xF800;  // red 31 at column 40, row 3
  FeedbackScene::blurInPlace(picture.data());
  EXPECT_EQ(picture[680], 7 << 11);   // above: 31 / 4 from its lower neighbour
  EXPECT_EQ(picture[999], 7 << 11);   // left: 31 / 4 from its right neighbour
  EXPECT_EQ(picture[1000], 3 << 11);  // (7 + 7) / 4 from the blurred left and upper pixels
  EXPECT_EQ(picture[1001], 1 << 11);  // (3 + 1) / 4 from blurred left and upper pixels, not 31 / 4
  // Below: its upper neighbour is the blurred 3, its left one got 7 / 4 from row 3.
  EXPECT_EQ(picture[1319], 1 << 11);
  EXPECT_EQ(picture[1320], 1 << 11);
}

TEST_F(FeedbackSceneTest, BlurCoversPixels322To44479AndStoresGreenShifted) {
  std::vector<Rgb565> picture(kFeedbackPixels, 0xFFFF);
  FeedbackScene::blurInPlace(picture.data());
  // White: red 31, green 252 / 8 = 31 stored as 62, blue 31.
  EXPECT_EQ(picture[321], 0xFFFF);
  EXPECT_EQ(picture[322], 0xFFDF);
  EXPECT_EQ(picture[20000], 0xFFDF);
  EXPECT_EQ(picture[44479], 0xFFDF);
  EXPECT_EQ(picture[44480], 0xFFFF);
}

// The blur on random pictures against the rule taken one pixel at a time:
// in index order over pixels 322..44479, each channel of the four neighbours
// summed (left and upper ones as already blurred), red and blue divided by 4,
// green by 8 and stored one bit higher, each clamped to 31.
TEST_F(FeedbackSceneTest, BlurMatchesThePixelByPixelRuleOnRandomPictures) {
  uint32_t seed = 99;
  for (int trial = 0; trial < 4; ++trial) {
    std::vector<Rgb565> picture(kFeedbackPixels);
    for (Rgb565& p : picture) {
      seed = seed * 1664525u + 1013904223u;
      // Trials 2 and 3 use bright pictures, where the clamps bite.
      p = static_cast<Rgb565>((seed >> 16) | (trial >= 2 ? 0xE71C : 0));
    }
    std::vector<Rgb565> expected = picture;
    for (int i = 322; i <= 44479; ++i) {
      const int n[4] = {expected[i - 1], expected[i + 1], expected[i - 320], expected[i + 320]};
      int red = 0, green = 0, blue = 0;
      for (int v : n) {
        red += v >> 11;
        green += (v >> 5) & 63;
        blue += v & 31;
      }
      expected[i] = static_cast<Rgb565>((std::min(31, red / 4) << 11) | (std::min(31, green / 8) << 6) |
                                        std::min(31, blue / 4));
    }
    FeedbackScene::blurInPlace(picture.data());
    for (int i = 0; i < kFeedbackPixels; ++i) ASSERT_EQ(picture[i], expected[i]) << "trial " << trial << " pixel " << i;
  }
}

TEST_F(FeedbackSceneTest, ZoomMagnifiesAroundTheCentre) {
  FeedbackScene scene;
  for (Spark& spark : scene.sparks) hideSpark(spark);
  Rgb565* source = scene.front();
  for (int i = 0; i < kFeedbackPixels; ++i) source[i] = static_cast<Rgb565>(i);  // value = index
  scene.update(0);
  const Rgb565* zoomed = scene.front();
  struct Sample {
    int x, y, sourceX, sourceY;
  };
  const Sample samples[] = {{0, 0, 13, 5}, {319, 139, 305, 133}, {160, 70, 160, 70}, {1, 0, 14, 5}, {0, 1, 13, 6}};
  for (const Sample& s : samples)
    EXPECT_EQ(zoomed[s.y * kFeedbackWidth + s.x], s.sourceY * kFeedbackWidth + s.sourceX) << s.x << "," << s.y;
}

// cosTable index whose value puts 40 x cos at the given whole row offset.
int cosIndexForRowOffset(int offset) {
  for (int i = 0; i < kTableSize; ++i)
    if (((40 * cosTable[i]) >> 16) == offset) return i;
  return -1;
}

TEST_F(FeedbackSceneTest, SparkIsDrawnWithArmsOrSkippedWhole) {
  struct Case {
    const char* name;
    int phase3;  // phases 0..2 are 0
    int centreX, centreY;
    bool drawn;
  };
  const Case cases[] = {
      {"zero phases", 0, 130, 80, true},
      {"row 138", cosIndexForRowOffset(18), 130, 138, true},
      {"row 139", cosIndexForRowOffset(19), 130, 139, false},
  };
  for (const Case& c : cases) {
    ASSERT_GE(c.phase3, 0) << c.name;
    FeedbackScene scene;
    for (Spark& spark : scene.sparks) hideSpark(spark);
    Spark& spark = scene.sparks[7];
    std::fill(std::begin(spark.phase), std::end(spark.phase), 0);
    spark.phase[3] = c.phase3;
    scene.update(0);
    const Rgb565* picture = scene.front();
    const int m = c.centreY * kFeedbackWidth + c.centreX;
    if (c.drawn) {
      EXPECT_EQ(picture[m], 0x7A3D) << c.name;
      for (int arm : {m + 1, m - 1, m + kFeedbackWidth, m - kFeedbackWidth}) EXPECT_EQ(picture[arm], 0x390E) << c.name;
      EXPECT_EQ(std::count(picture, picture + kFeedbackPixels, 0), kFeedbackPixels - 5) << c.name;
    } else {
      EXPECT_EQ(std::count(picture, picture + kFeedbackPixels, 0), kFeedbackPixels) << c.name;
    }
  }
}

TEST_F(FeedbackSceneTest, SparksAddSaturating) {
  FeedbackScene scene;
  for (Spark& spark : scene.sparks) {
    std::fill(std::begin(spark.phase), std::end(spark.phase), 0);
    std::fill(std::begin(spark.speed), std::end(spark.speed), 0);
  }
  scene.update(0);
  // Thirty centres on one pixel: every channel saturates; the arms too (30 x 14 > 31).
  const Rgb565* picture = scene.front();
  EXPECT_EQ(picture[80 * kFeedbackWidth + 130], 0xFFFF);
  EXPECT_EQ(picture[80 * kFeedbackWidth + 131], 0xFFFF);
}

TEST_F(FeedbackSceneTest, OpeningBandBarsLinesAndDirtyBand) {
  struct Case {
    int position, row;
    int barHeight;
    int dirtyTop, dirtyHeight;
  };
  const Case cases[] = {
      {0, 0, 120, 119, 2}, {0, 69, 51, 50, 140}, {0, 70, 50, 49, 142}, {1, 0, 50, 49, 142}, {20, 3, 50, 49, 142},
  };
  FeedbackScene scene;
  Rgb565* picture = scene.front();
  for (int i = 0; i < kFeedbackPixels; ++i) picture[i] = static_cast<Rgb565>(i * 7 + 3);
  Screen* screen = Screen::instance();
  for (const Case& c : cases) {
    for (bool fullUpdate : {true, false}) {
      advanceClockTo(c.position, c.row);
      std::fill(screen->pixels, screen->pixels + kScreenPixels, 0x5555);
      screen->fullUpdate = fullUpdate;
      scene.render();
      const int h = c.barHeight;
      EXPECT_EQ(screen->dirtyTop, c.dirtyTop) << c.row;
      EXPECT_EQ(screen->dirtyHeight, c.dirtyHeight) << c.row;
      for (int y = 0; y < kScreenHeight; ++y) {
        // The band rows 50..189 always get the picture; bars and lines go over it.
        Rgb565 expected = 0x5555;
        if (y >= 50 && y < 190) expected = static_cast<Rgb565>(((y - 50) * kFeedbackWidth + 17) * 7 + 3);
        if (fullUpdate && (y < h || y > kScreenHeight - h)) expected = kBarColour;
        if (y == h || y == kScreenHeight - h) expected = kFrameLineColour;
        ASSERT_EQ(screen->pixels[y * kScreenWidth + 17], expected)
            << "position " << c.position << " row " << c.row << " screen row " << y << " full " << fullUpdate;
      }
    }
  }
}

}  // namespace
