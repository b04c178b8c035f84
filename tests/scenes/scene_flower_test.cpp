// FlowerScene: bursts of 20 particles on every frame that finds note 1 (slots
// 1..20 first, a ring of 200), the particle step and gravity, the camera
// orbit that keeps the flower straight ahead, and the background pan and its
// cap. Pictures that are too small: scene_bad_picture_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/random.h"
#include "flare_fixture.h"
#include "flower_fixture.h"
#include "gfx/screen.h"
#include "scene_support.h"
#include "scenes/flower_scene.h"
#include "support/tables_fixture.h"

namespace virl {
namespace {

using test::advanceClockTo;
using test::FixtureFolder;
using test::fixtureFlare;
using test::PatternBuilder;
using test::writeFlowerMesh;
using test::writePicture;

// Background pixel (x, y): x in the low 10 bits, y mod 64 above.
uint16_t backgroundPixel(int i) { return static_cast<uint16_t>(((i / 640 % 64) << 10) | (i % 640)); }
// Multiplying by 7, an odd number, keeps the 65,536 texels of the 256x256 picture distinct after
// the cut to 16 bits.
uint16_t texturePixel(int i) { return static_cast<uint16_t>(i * 7); }

class FlowerSceneTest : public ::testing::Test {
 protected:
  // No pattern is installed here, so each test calls installNotes itself, with an empty list where
  // it wants no burst.
  void SetUp() override {
    fixture::ensureTables();
    demoSrand(1);
  }
  // Note 1 on the given rows of position 24, channel 3.
  void installNotes(std::initializer_list<int> rows) {
    PatternBuilder builder;
    for (int row : rows) builder.note(24, 3, row, 1);
    builder.install();
  }
  // Has to run before a FlowerScene is built. The background is 640 columns wide, so at the
  // largest pan of 319 the last screen column shows picture column 638, still inside the row.
  void makeFixture() {
    folder = std::make_unique<FixtureFolder>("flower");
    writePicture("flower.png", 256, 256, texturePixel);
    writePicture("flarealpha16.png", 16, 16, fixtureFlare());
    writePicture("kukkatausta.png", 640, 240, backgroundPixel);
    writeFlowerMesh("data/flow");
  }
  // Sums the flags, which equals the number of live particles only while a flag is 0 or 1.
  static int aliveCount(const FlowerScene& scene) {
    int n = 0;
    for (uint8_t a : scene.particles->alive) n += a;
    return n;
  }
  // A fixture member outlives the locals of a test body, so the folder is still there when the
  // scene is destroyed.
  std::unique_ptr<FixtureFolder> folder;
};

TEST_F(FlowerSceneTest, FirstBurstSpawnsParticles1To20FromTheRandomSequence) {
  installNotes({10});
  makeFixture();
  FlowerScene scene;
  advanceClockTo(24, 5);
  scene.update(100000);
  EXPECT_EQ(aliveCount(scene), 0);
  advanceClockTo(24, 11);  // rows 5..10 include the note
  // Reseeding just before the update makes the burst start at a known point of the sequence,
  // whatever was drawn earlier.
  demoSrand(5);
  scene.update(100033);
  // Slot 0 stays dead and nextParticle ends at 20, so it names the last slot filled and a burst
  // starts one past it.
  for (int k = 0; k < 200; ++k) ASSERT_EQ(scene.particles->alive[k], k >= 1 && k <= 20) << k;
  EXPECT_EQ(scene.nextParticle, 20);

  // Replays the draws from the same seed: six per particle, position before velocity, x before y
  // before z. An extra or reordered draw breaks the comparison. The values are still the raw
  // draws, so a new particle is not stepped in the update that spawns it.
  demoSrand(5);
  for (int k = 1; k <= 20; ++k) {
    const Vertex& p = scene.particles->vertices[k];
    const Vector3& v = scene.particles->velocities[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(p.x, demoRand() % 600 - 300);
    EXPECT_EQ(p.y, demoRand() % 600 - 300);
    EXPECT_EQ(p.z, demoRand() % 600 - 300);
    EXPECT_EQ(v.x, demoRand() % 6000 - 3000);
    EXPECT_EQ(v.y, demoRand() % 6000 - 3000);
    EXPECT_EQ(v.z, demoRand() % 3000 + 20000);
  }
}

TEST_F(FlowerSceneTest, EveryTriggerFrameBurstsAlsoOnConsecutiveFrames) {
  installNotes({10, 11});
  makeFixture();
  FlowerScene scene;
  // A window runs from the previous clock row up to, but not including, the current one. The
  // updates below see rows 9 and 10, then 11, then 12, which gives 20, 40 and still 40 particles.
  advanceClockTo(24, 9);
  scene.update(0);
  advanceClockTo(24, 11);
  scene.update(33);
  EXPECT_EQ(aliveCount(scene), 20);
  advanceClockTo(24, 12);
  scene.update(66);
  EXPECT_EQ(aliveCount(scene), 40);
  EXPECT_EQ(scene.nextParticle, 40);
  advanceClockTo(24, 13);
  scene.update(99);
  EXPECT_EQ(aliveCount(scene), 40);
}

TEST_F(FlowerSceneTest, SlotsFormARingParticleZeroOnTheTenthBurst) {
  installNotes({20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30});
  makeFixture();
  FlowerScene scene;
  advanceClockTo(24, 20);
  scene.update(0);
  // Burst n sees only row 19 + n. Nine bursts fill slots 1..180; the tenth fills 181..199 and
  // wraps to slot 0, which completes the 200.
  for (int burst = 1; burst <= 11; ++burst) {
    advanceClockTo(24, 20 + burst);
    scene.update(33 * burst);
    EXPECT_EQ(scene.particles->alive[0], burst >= 10 ? 1 : 0) << burst;
  }
  EXPECT_EQ(scene.nextParticle, 20);  // the eleventh burst overwrote slots 1..20
  EXPECT_EQ(aliveCount(scene), 200);
}

TEST_F(FlowerSceneTest, ParticlesStepByTheOldVelocityThenFall) {
  installNotes({10});
  makeFixture();
  FlowerScene scene;
  advanceClockTo(24, 9);
  scene.update(0);
  advanceClockTo(24, 11);
  scene.update(33);
  // Copies, because the next update changes the particle in place.
  const Vertex start = scene.particles->vertices[1];
  const Vector3 velocity = scene.particles->velocities[1];
  advanceClockTo(24, 12);
  scene.update(66);
  const Vertex& p = scene.particles->vertices[1];
  // The factor is 10000/65536 and the shift rounds down: 20000 moves a particle by 3051, -3000 by
  // -458.
  auto step = [](int32_t v) { return static_cast<int32_t>((static_cast<int64_t>(v) * 10000) >> 16); };
  EXPECT_EQ(p.x, start.x + step(velocity.x));
  EXPECT_EQ(p.y, start.y + step(velocity.y));
  EXPECT_EQ(p.z, start.z + step(velocity.z));
  // Gravity comes after the move. Applied first, a z velocity of 20000 would drop to 19450 and the
  // step would be 2967 instead of 3051.
  EXPECT_EQ(scene.particles->velocities[1].z, velocity.z - 550);
  EXPECT_EQ(scene.particles->velocities[1].x, velocity.x);
  // Dead particles do not move.
  EXPECT_EQ(scene.particles->vertices[21].z, 0);
}

TEST_F(FlowerSceneTest, CameraCirclesWithTheFlowerStraightAhead) {
  installNotes({});
  makeFixture();
  FlowerScene scene;
  advanceClockTo(24, 0);
  // 140 steps of 500 go past a full turn of 65,536: step 131 gives 65500 and step 132 wraps to
  // 464. The projected values are read without a render, so update has to do the projection.
  for (int n = 1; n <= 140; ++n) {
    scene.update(static_cast<uint32_t>(n * 33));
    EXPECT_EQ(scene.orbitAngle, (n * 500) & 0xFFFF);
    // Vertex 0 sits at the flower's origin: centre column, 1.5 units deep.
    EXPECT_NEAR(scene.flowerMesh->projX[0], 160, 1) << n;
    EXPECT_NEAR(scene.flowerMesh->projZ[0], 98304, 64) << n;
  }
}

// The scroll is 16.16 fixed point; its whole part is the first picture column.
struct ScrollCase {
  uint32_t sinceStartMs;
  int32_t scroll;
  int firstColumn;  // picture column shown at screen column 0
};

class FlowerScrollTest : public FlowerSceneTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(FlowerScrollTest, PansFromTheFirstUpdateAndStopsAtColumn319) {
  const ScrollCase c = GetParam();
  installNotes({});
  makeFixture();
  FlowerScene scene;
  advanceClockTo(24, 0);
  // A start far from zero shows that the pan counts from this update and not from song time 0.
  scene.update(100000);  // the scene's first update fixes the start
  EXPECT_EQ(scene.scroll, 0);
  scene.update(100000 + c.sinceStartMs);
  EXPECT_EQ(scene.scroll, c.scroll);
  Screen* screen = Screen::instance();
  scene.render();
  EXPECT_EQ(screen->dirtyTop, 0);
  EXPECT_EQ(screen->dirtyHeight, 240);
  // Screen corners, far from the small flower.
  EXPECT_EQ(screen->pixels[0], backgroundPixel(c.firstColumn));
  EXPECT_EQ(screen->pixels[319], backgroundPixel(c.firstColumn + 319));
  EXPECT_EQ(screen->pixels[239 * 320 + 319], backgroundPixel(239 * 640 + c.firstColumn + 319));
}

// The pan gains 900 per millisecond. After 1000 ms it is 900000, column 13. At 23228 ms it is
// 20905200, still column 318; one millisecond later 20906100 would pass 319 << 16 = 20905984, so
// the cap holds it there.
INSTANTIATE_TEST_SUITE_P(Cases, FlowerScrollTest,
                         ::testing::Values(ScrollCase{0, 0, 0}, ScrollCase{1000, 900000, 13},
                                           ScrollCase{23228, 20905200, 318},
                                           ScrollCase{23229, 0x13F0000, 319},
                                           ScrollCase{60000, 0x13F0000, 319}));

TEST_F(FlowerSceneTest, RenderAddsLiveFlaresOverTheBackground) {
  installNotes({10});
  makeFixture();
  FlowerScene scene;
  advanceClockTo(24, 9);
  scene.update(0);
  scene.render();
  // A copy, since the second render draws into the same screen. All updates pass time 0, so the
  // pan stays at column 0 and both frames share one background.
  std::vector<Rgb565> before(Screen::instance()->pixels, Screen::instance()->pixels + kScreenPixels);
  advanceClockTo(24, 11);
  scene.update(0);
  for (int n = 0; n < 10; ++n) scene.update(0);  // the burst rises away from the flower
  scene.render();
  const Rgb565* pixels = Screen::instance()->pixels;
  const int px = scene.particles->projX[1], py = scene.particles->projY[1];
  // These must be fatal checks: px and py index the pixel arrays below. The margin of 8 also keeps
  // the 16-pixel sprite clear of the screen edges.
  ASSERT_GE(px, 8);
  ASSERT_LE(px, 311);
  ASSERT_GE(py, 8);
  ASSERT_LE(py, 231);
  // Flares only add light: every channel at the flare's centre is at least the background's.
  const Rgb565 under = before[py * 320 + px], lit = pixels[py * 320 + px];
  // Without this check the three comparisons below would also pass if no flare were drawn. They go
  // channel by channel because a larger packed value can hide a smaller green or blue.
  EXPECT_NE(lit, under);
  EXPECT_GE(lit >> 11, under >> 11);
  EXPECT_GE((lit >> 5) & 63, (under >> 5) & 63);
  EXPECT_GE(lit & 31, under & 31);
  EXPECT_EQ(pixels[0], before[0]);
}

}  // namespace
}  // namespace virl
