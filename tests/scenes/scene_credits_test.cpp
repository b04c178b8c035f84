// CreditsScene: the first update without a picture, the hand-over window and a
// frame gap that misses it, the placement of a credit on its hand-over frame,
// the picture drawn over rows 0..238 only, the order in which the flares join
// and their respawn box with inclusive bounds. Pictures that are too small:
// scene_bad_picture_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "flare_fixture.h"
#include "gfx/screen.h"
#include "scene_support.h"
#include "scenes/credits_scene.h"
#include "support/tables_fixture.h"

namespace virl {
namespace {

using test::FixtureFolder;
using test::fixtureFlare;
using test::writePicture;

const char* const kNames[4] = {"ostrel", "bamwick", "tedro", "ilvane"};

// Credit k pixel i: distinct per credit and per pixel within a row and a column.
std::vector<uint16_t> creditPicture(int k) {
  std::vector<uint16_t> pixels(320 * 239);
  for (int i = 0; i < 320 * 239; ++i) pixels[i] = static_cast<uint16_t>((k << 14) | ((i / 320) << 6 ^ (i % 320)));
  return pixels;
}

// Opaque everywhere except a transparent and a half-opaque pixel on row 7.
uint16_t creditAlphaPixel(int i) {
  if (i == 7 * 320 + 20) return 0;
  if (i == 7 * 320 + 21) return 16 << 5;
  return 63 << 5;
}

class CreditsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::ensureTables();
    test::PatternBuilder().install();
    demoSrand(1);
  }
  void makeFixture(uint16_t (*alphaPixel)(int) = creditAlphaPixel) {
    folder = std::make_unique<FixtureFolder>("credits");
    for (int k = 0; k < 4; ++k) {
      writePicture(std::string("credits-") + kNames[k] + ".png", 320, 239, creditPicture(k));
      writePicture(std::string("credits-") + kNames[k] + "-alpha.png", 320, 239, alphaPixel);
    }
    writePicture("flarealpha16.png", 16, 16, fixtureFlare());
  }
  // Particles stay inactive so that only the band, bars and picture show.
  static void quietFlares(CreditsScene& scene) {
    for (FlareParticle& p : scene.particles) p.active = false;
  }
  std::unique_ptr<FixtureFolder> folder;
};

uint16_t pictureAt(int k, int x, int y) { return creditPicture(k)[y * 320 + x]; }

TEST_F(CreditsSceneTest, FirstUpdateHasProgressZeroAndDrawsNoPictureTheNextIsMagnified) {
  makeFixture();
  CreditsScene scene;
  scene.update(50000);
  EXPECT_EQ(scene.credits[0].startMs, 50000);
  EXPECT_EQ(scene.credits[0].progress, 0);
  quietFlares(scene);
  Screen* screen = Screen::instance();
  scene.render();
  EXPECT_EQ(screen->dirtyTop, 0);
  EXPECT_EQ(screen->dirtyHeight, 240);
  const Rgb565* pixels = screen->pixels;
  for (int x = 0; x < 320; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(pixels[0 * 320 + x], 0x1082);
    EXPECT_EQ(pixels[49 * 320 + x], 0x1082);
    EXPECT_EQ(pixels[50 * 320 + x], 0x76C0);
    EXPECT_EQ(pixels[51 * 320 + x], 0x3028);
    EXPECT_EQ(pixels[189 * 320 + x], 0x3028);
    EXPECT_EQ(pixels[190 * 320 + x], 0x76C0);
    EXPECT_EQ(pixels[239 * 320 + x], 0x1082);
  }

  // 33 ms later: progress 1056, the whole screen samples picture columns 157..162.
  scene.update(50033);
  EXPECT_EQ(scene.credits[0].progress, 1056);
  scene.render();
  EXPECT_EQ(pixels[0], pictureAt(0, 157, 118));
  EXPECT_EQ(pixels[238 * 320 + 319], pictureAt(0, 162, 121));
  EXPECT_EQ(pixels[239 * 320 + 0], 0x1082);  // row 239 is never covered
}

TEST_F(CreditsSceneTest, NaturalSizeMapsOneToOneExceptColumn319AndRow239) {
  makeFixture();
  CreditsScene scene;
  quietFlares(scene);
  // progress 65536: 2048 ms after the start, before any boost.
  scene.update(1000);
  scene.update(3048);
  ASSERT_EQ(scene.credits[0].progress, 65536);
  EXPECT_EQ(scene.credits[0].left, 0);
  EXPECT_EQ(scene.credits[0].top, 0);
  quietFlares(scene);
  scene.render();
  const Rgb565* pixels = Screen::instance()->pixels;
  const std::vector<uint16_t> picture = creditPicture(0);
  for (int y = 0; y < 239; ++y)
    for (int x = 0; x < 319; ++x) {
      if (y == 7 && (x == 20 || x == 21)) continue;
      ASSERT_EQ(pixels[y * 320 + x], picture[y * 320 + x]) << x << "," << y;
    }
  // Column 319 (source 319.0) is outside the sampled columns: border, band or line stay.
  EXPECT_EQ(pixels[10 * 320 + 319], 0x1082);
  EXPECT_EQ(pixels[50 * 320 + 319], 0x76C0);
  EXPECT_EQ(pixels[100 * 320 + 319], 0x3028);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(pixels[239 * 320 + x], 0x1082) << x;
  // Opacity 0 keeps the border; opacity 16 mixes a quarter of the picture into it.
  EXPECT_EQ(pixels[7 * 320 + 20], 0x1082);
  const Rgb565 src = pictureAt(0, 21, 7);
  const int red = (2 * 48 + (src >> 11) * 16) >> 6;
  const int green = (4 * 48 + ((src >> 5) & 63) * 16) >> 6;
  const int blue = (2 * 48 + (src & 31) * 16) >> 6;
  EXPECT_EQ(pixels[7 * 320 + 21], (red << 11) | (green << 5) | blue);
}

// Opacity in patches: every third row empty, the others opaque over a band of
// columns that moves with the row, half-opaque at the band's edges.
uint16_t patchyAlphaPixel(int i) {
  const int x = i % 320, y = i / 320;
  if (y % 3 == 0) return 0;
  const int from = (y * 37) % 250;
  if (x < from || x >= from + 60) return 0;
  if (x == from || x == from + 59) return 20 << 5;
  return 63 << 5;
}

// Every screen pixel as the scaling reads it: rows 0..238 and all 320 columns,
// each tested against the sampled range, blended by its opacity.
std::vector<Rgb565> scaledReference(std::vector<Rgb565> screen, const std::vector<uint16_t>& picture, int32_t left,
                                    int32_t top, int32_t step) {
  for (int y = 0; y < 239; ++y) {
    const int64_t sy = static_cast<int64_t>(top) + static_cast<int64_t>(y) * step;
    if (sy < 0 || sy >= (239 << 16)) continue;
    for (int x = 0; x < 320; ++x) {
      const int64_t sx = static_cast<int64_t>(left) + static_cast<int64_t>(x) * step;
      if (sx < 0 || sx >= (319 << 16)) continue;
      const int s = static_cast<int>(sy >> 16) * 320 + static_cast<int>(sx >> 16);
      const int a = (patchyAlphaPixel(s) >> 5) & 63;
      Rgb565& d = screen[y * 320 + x];
      const Rgb565 src = picture[s];
      if (a == 63) {
        d = src;
      } else if (a != 0) {
        const int red = ((d >> 11) * (64 - a) + (src >> 11) * a) >> 6;
        const int green = (((d >> 5) & 63) * (64 - a) + ((src >> 5) & 63) * a) >> 6;
        const int blue = ((d & 31) * (64 - a) + (src & 31) * a) >> 6;
        d = static_cast<Rgb565>((red << 11) | (green << 5) | blue);
      }
    }
  }
  return screen;
}

TEST_F(CreditsSceneTest, ScalingMatchesPixelByPixelSamplingAtEverySize) {
  makeFixture(patchyAlphaPixel);
  CreditsScene scene;
  quietFlares(scene);
  const std::vector<uint16_t> picture = creditPicture(2);
  Screen* screen = Screen::instance();
  scene.currentCredit = 2;
  // Magnified, slightly magnified, natural, shrunk, tiny, and the hand-over size.
  for (int32_t progress : {1, 1056, 30000, 47000, 65536, 81920, 200000, 1000000, 1638399}) {
    CreditRecord& r = scene.credits[2];
    r.progress = 0;  // no picture: the band, bars and lines alone
    scene.render();
    const std::vector<Rgb565> under(screen->pixels, screen->pixels + kScreenPixels);
    r.progress = progress;
    r.step = progress;
    r.left = 10485760 - 160 * progress;
    r.top = 7864320 - 120 * progress;
    scene.render();
    const std::vector<Rgb565> expected = scaledReference(under, picture, r.left, r.top, r.step);
    for (int k = 0; k < kScreenPixels; ++k) ASSERT_EQ(screen->pixels[k], expected[k]) << progress << " at " << k;
  }
}

TEST_F(CreditsSceneTest, BoostStartsOnTheUpdateAfterProgressPasses80000) {
  makeFixture();
  CreditsScene scene;
  scene.update(0);
  scene.update(2500);  // progress 80000: not above the threshold
  EXPECT_EQ(scene.credits[0].progress, 80000);
  scene.update(2501);  // 80032 now, but the check saw 80000
  EXPECT_EQ(scene.credits[0].boostStartMs, -1);
  EXPECT_EQ(scene.credits[0].progress, 80032);
  scene.update(2534);  // boost begins here, with boostTime 0
  EXPECT_EQ(scene.credits[0].boostStartMs, 2534);
  EXPECT_EQ(scene.credits[0].progress, 2534 * 32);
  scene.update(2567);
  EXPECT_EQ(scene.credits[0].boostTime, 33);
  EXPECT_EQ(scene.credits[0].progress, 2567 * 32 + 33 * 512);
}

// Progress moves in steps of 32 (ms x 32 plus boost ms x 512), so the window
// 1,638,401..1,966,079 is entered at 1,638,432 and left after 1,966,048.
struct HandOverCase {
  uint32_t songMs;  // with the credit started at 0 and no boost: progress = 32 x songMs
  bool handsOver;
};

class CreditsHandOverTest : public CreditsSceneTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(CreditsHandOverTest, HandsOverOnlyInsideTheWindow) {
  const HandOverCase c = GetParam();
  makeFixture();
  CreditsScene scene;
  scene.update(0);
  scene.update(c.songMs);  // one frame gap from progress 0
  EXPECT_EQ(scene.credits[0].progress, static_cast<int32_t>(c.songMs * 32));
  EXPECT_EQ(scene.currentCredit, c.handsOver ? 1 : 0);
  if (c.handsOver) {
    EXPECT_EQ(scene.credits[1].progress, 30000);
    EXPECT_EQ(scene.credits[1].startMs, static_cast<int32_t>(c.songMs));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreditsHandOverTest,
                         ::testing::Values(HandOverCase{51200, false},  // 1,638,400 = 25.0
                                           HandOverCase{51201, true},   // 1,638,432
                                           HandOverCase{55000, true},   // 1,760,000
                                           HandOverCase{61439, true},   // 1,966,048
                                           HandOverCase{61440, false},  // 1,966,080 = 30.0
                                           HandOverCase{90000, false}));

TEST_F(CreditsSceneTest, HandOverFrameDrawsTheNextCreditCentredAtProgress30000) {
  makeFixture();
  CreditsScene scene;
  scene.update(0);
  scene.update(55000);
  ASSERT_EQ(scene.currentCredit, 1);
  const CreditRecord& next = scene.credits[1];
  EXPECT_EQ(next.step, 30000);
  EXPECT_EQ(next.left, 10485760 - 160 * 30000);
  EXPECT_EQ(next.top, 7864320 - 120 * 30000);
  quietFlares(scene);
  scene.render();
  const Rgb565* pixels = Screen::instance()->pixels;
  // left 86.76, top 65.07, step 0.4578: screen (0, 0) samples (86, 65), the centre stays on (160, 120).
  EXPECT_EQ(pixels[0], pictureAt(1, 86, 65));
  EXPECT_EQ(pixels[120 * 320 + 160], pictureAt(1, 160, 120));
  // The next update measures from the hand-over.
  scene.update(55033);
  EXPECT_EQ(scene.credits[1].progress, 33 * 32);
  EXPECT_EQ(scene.currentCredit, 1);
}

TEST_F(CreditsSceneTest, FrameGapOverTheWindowStopsThePictureAndNoCreditFollows) {
  makeFixture();
  CreditsScene scene;
  uint32_t ms = 0;
  scene.update(ms);
  // Ordinary frames until the next one would reach the window.
  while (scene.credits[0].progress + 33 * (32 + 512) < 1638401) scene.update(ms += 33);
  ASSERT_EQ(scene.currentCredit, 0);
  quietFlares(scene);
  scene.render();
  const Rgb565* pixels = Screen::instance()->pixels;
  EXPECT_EQ(pixels[120 * 320 + 160], pictureAt(0, 160, 120));  // still drawn, tiny, at the centre
  // A long gap jumps past 30.0.
  scene.update(ms += 700);
  EXPECT_GT(scene.credits[0].progress, 1966079);
  EXPECT_EQ(scene.currentCredit, 0);
  scene.update(ms += 33);
  EXPECT_EQ(scene.currentCredit, 0);
  quietFlares(scene);
  scene.render();
  EXPECT_EQ(pixels[120 * 320 + 160], 0x3028);
}

TEST_F(CreditsSceneTest, TheFourthCreditNeverHandsOn) {
  makeFixture();
  CreditsScene scene;
  uint32_t ms = 0;
  for (int frames = 0; frames < 1000; ++frames) scene.update(ms += 33);
  EXPECT_EQ(scene.currentCredit, 3);
  EXPECT_GT(scene.credits[3].progress, 1966079);
  quietFlares(scene);
  scene.render();
  EXPECT_EQ(Screen::instance()->pixels[120 * 320 + 160], 0x3028);
}

TEST_F(CreditsSceneTest, ParticleOneJoinsFirstAndParticleZeroOnThe500thUpdate) {
  makeFixture();
  CreditsScene scene;
  scene.update(0);
  for (int k = 0; k < 500; ++k) ASSERT_EQ(scene.particles[k].active, k == 1) << k;
  for (int n = 2; n < 500; ++n) scene.update(n * 33);
  EXPECT_FALSE(scene.particles[0].active);
  EXPECT_EQ(scene.spawnIndex, 499);
  scene.update(500 * 33);
  EXPECT_TRUE(scene.particles[0].active);
  EXPECT_EQ(scene.spawnIndex, 0);
  for (const FlareParticle& p : scene.particles) EXPECT_TRUE(p.active);
}

struct RespawnCase {
  const char* what;
  int32_t x, y;
  bool respawns;
};

class CreditsRespawnTest : public CreditsSceneTest, public ::testing::WithParamInterface<RespawnCase> {};

TEST_P(CreditsRespawnTest, LeavingTheInclusiveBoxRelaunchesFromTheCentre) {
  const RespawnCase c = GetParam();
  makeFixture();
  CreditsScene scene;
  FlareParticle& p = scene.particles[7];  // update activates particle 1, not this one
  p.active = true;
  p.x = c.x;
  p.y = c.y;
  p.speed = 0;  // stays where it is put
  p.angle = 1234;
  demoSrand(77);
  scene.update(0);
  if (!c.respawns) {
    EXPECT_EQ(p.x, c.x) << c.what;
    EXPECT_EQ(p.y, c.y) << c.what;
    EXPECT_EQ(p.angle, 1434) << c.what;
    return;
  }
  demoSrand(77);
  int32_t speed = demoRand() & 0xFFFF;
  if (demoRand() % 100 > 50) speed = -speed;
  const int32_t angle = demoRand() % 65535;
  EXPECT_EQ(p.x, 160 << 16) << c.what;
  EXPECT_EQ(p.y, 120 << 16) << c.what;
  EXPECT_EQ(p.speed, speed) << c.what;
  EXPECT_EQ(p.angle, angle) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreditsRespawnTest,
    ::testing::Values(RespawnCase{"right bound 303.0 stays", 303 << 16, 100 << 16, false},
                      RespawnCase{"bottom bound 203.0 stays", 100 << 16, 203 << 16, false},
                      RespawnCase{"left bound 0 stays", 0, 100 << 16, false},
                      RespawnCase{"top bound 30.0 stays", 100 << 16, 30 << 16, false},
                      RespawnCase{"29.99 respawns", 100 << 16, (30 << 16) - 655, true},
                      RespawnCase{"just right of 303.0 respawns", (303 << 16) + 1, 100 << 16, true},
                      RespawnCase{"just below 203.0 respawns", 100 << 16, (203 << 16) + 1, true},
                      RespawnCase{"left of 0 respawns", -1, 100 << 16, true}));

TEST_F(CreditsSceneTest, ParticlesMoveAlongTheirAngleAndAccelerate) {
  makeFixture();
  CreditsScene scene;
  FlareParticle& p = scene.particles[9];
  p.active = true;
  p.x = 160 << 16;
  p.y = 120 << 16;
  p.speed = -20000;
  p.angle = 0x14000;  // a quarter turn past a whole one: sin -1.0 at index 0x4000
  scene.update(0);
  // sinTable[0x4000] = -65536, cosTable[0x4000] = 0 up to rounding.
  EXPECT_EQ(p.x, (160 << 16) + 20000);
  EXPECT_NEAR(p.y, 120 << 16, 1);
  EXPECT_EQ(p.speed, -20752);  // floor(-20000 * 68000 / 65536 = -20751.95)
  EXPECT_EQ(p.angle, 0x14000 + 200);
}

TEST_F(CreditsSceneTest, FlaresAreAddedInTheBandAndCutByTheBars) {
  makeFixture();
  CreditsScene scene;
  quietFlares(scene);
  FlareParticle& p = scene.particles[3];
  p.active = true;
  p.x = 100 << 16;
  p.y = 40 << 16;  // sprite rows 40..55: rows up to 50 are covered by the bar and the line
  p.colour = 0xFE10;
  scene.render();
  const Rgb565* pixels = Screen::instance()->pixels;
  const std::vector<uint16_t> sprite = fixtureFlare();
  EXPECT_EQ(pixels[45 * 320 + 105], 0x1082);
  EXPECT_EQ(pixels[50 * 320 + 105], 0x76C0);
  EXPECT_EQ(pixels[53 * 320 + 105], test::addTinted(0x3028, 0xFE10, (sprite[13 * 16 + 5] >> 5) & 63));
}

}  // namespace
}  // namespace virl
