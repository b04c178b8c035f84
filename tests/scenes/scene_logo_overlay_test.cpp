// LogoOverlayScene: the packing of the two polar maps, the burst texture's
// core, fourth-power fade and black tail, the burst paths, the band as the
// smaller of two texels, the overlay on the left half only, the bars painted
// only on a full-update frame. Pictures that are too small:
// scene_bad_picture_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "driver/tables.h"
#include "gfx/color.h"
#include "gfx/screen.h"
#include "scene_support.h"
#include "scenes/logo_overlay_scene.h"
#include "support/tables_fixture.h"

namespace virl {
namespace {

using test::FixtureFolder;
using test::writePicture;

constexpr Rgb565 kPoison = 0x1234;

uint16_t overlayPixel(int i) { return static_cast<uint16_t>(0x8000 | ((i % 320) << 4) | (i / 320 % 16)); }

// Opacity by column: 0..39 opaque, 40..79 transparent, 80..159 every opacity
// 0..63 in turn along the row, the right half opaque again (and never used).
int overlayOpacity(int x, int y) {
  if (x < 40 || x >= 160) return 63;
  if (x < 80) return 0;
  return (x + y) % 64;
}
uint16_t overlayAlphaPixel(int i) { return static_cast<uint16_t>(overlayOpacity(i % 320, i / 320) << 5); }

class LogoOverlaySceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::ensureTables();
    test::PatternBuilder().install();
  }
  void makeFixture() {
    folder = std::make_unique<FixtureFolder>("logo");
    writePicture("logo-overlay.png", 320, 240, overlayPixel);
    writePicture("logo-overlay-alpha.png", 320, 240, overlayAlphaPixel);
  }
  std::unique_ptr<FixtureFolder> folder;
};

// Texel of a core row n of h rows, and of fade row n of a fade of length rows.
Rgb565 coreTexel(int n, int h) { return rgbBlend(0xFD90, 0xFB40, (65280 - n * (65280 / h)) >> 8); }
Rgb565 fadeTexel(int n, int length) {
  int k = (65280 - n * (65280 / length)) >> 8;
  k = (k * k) >> 8;
  k = (k * k) >> 8;
  return rgbBlend(0xFB40, 0x0000, k);
}

TEST_F(LogoOverlaySceneTest, MapsPackTextureRowAndColumnIntoSeparateBytes) {
  makeFixture();
  LogoOverlayScene scene;
  struct Cell {
    int dx, dy;
    uint16_t texel;  // row << 8 | column
  };
  // Row: half the whole-pixel distance plus 2; column: angle in 1/256 turn,
  // +x is 0, +y (down) 63, -x 127, -y 192.
  const Cell cells[] = {{0, 0, 0x023F},   {100, 0, 0x3400},   {0, 100, 0x343F},    {0, -100, 0x34C0},
                        {-100, 0, 0x347F}, {-1, 0, 0x025F},  {3, -4, 0x04D8},     {-200, 50, 0x6972},
                        {255, 255, 0xB620}, {-256, -256, 0xB7A0}};
  for (const Cell& c : cells) {
    const int i = (256 + c.dy) * 512 + 256 + c.dx;
    EXPECT_EQ(scene.distanceMap[i] | scene.angleMap[i], c.texel) << c.dx << "," << c.dy;
  }
  int lowest = 255, highest = 0;
  for (int i = 0; i < 512 * 512; ++i) {
    ASSERT_EQ(scene.distanceMap[i] & 0xFF, 0) << i;
    ASSERT_EQ(scene.angleMap[i] & 0xFF00, 0) << i;
    lowest = std::min(lowest, scene.distanceMap[i] >> 8);
    highest = std::max(highest, scene.distanceMap[i] >> 8);
  }
  EXPECT_EQ(lowest, 2);
  EXPECT_EQ(highest, 183);
}

TEST_F(LogoOverlaySceneTest, TextureColumnsAreCoreThenFourthPowerFadeThenBlack) {
  makeFixture();
  LogoOverlayScene scene;
  for (uint32_t songMs : {0u, 4321u, 77777u, 190000u}) {
    std::fill(scene.burstTexture.get(), scene.burstTexture.get() + 65536, kPoison);
    scene.update(songMs);
    int shortest = 256, longest = 0;
    for (int u = 0; u < 256; ++u) {
      auto texel = [&](int row) { return scene.burstTexture[row * 256 + u]; };
      // Every core texel keeps red at 31; the first fade texel (weight 252) has red 30.
      int h = 0;
      while (h < 256 && (texel(h) >> 11) == 31) ++h;
      ASSERT_GE(h, 32) << songMs << " column " << u;
      ASSERT_LE(h, 69) << songMs << " column " << u;
      shortest = std::min(shortest, h);
      longest = std::max(longest, h);
      for (int n = 0; n < h; ++n) ASSERT_EQ(texel(n), coreTexel(n, h)) << u << " core row " << n;
      ASSERT_EQ(texel(h), 0xF320) << u;
      const int fadeEnd = std::min(h + 200, 255);  // the last fade row is min(h + 199, 254)
      for (int row = h; row < fadeEnd; ++row)
        ASSERT_EQ(texel(row), fadeTexel(row - h, fadeEnd - h)) << u << " fade row " << row;
      for (int row = fadeEnd; row < 256; ++row) ASSERT_EQ(texel(row), 0) << u << " row " << row;
    }
    EXPECT_LT(shortest, longest) << "core lengths vary with the angle at " << songMs;
  }
}

TEST_F(LogoOverlaySceneTest, CoreLengthAtSongStartColumnZero) {
  makeFixture();
  LogoOverlayScene scene;
  scene.update(0);
  // s = sin(0) - cos(0) = 1.0, v = 25, A = 64: h = (25 * 64 >> 8) + 32 = 38.
  EXPECT_EQ(scene.burstTexture[37 * 256] >> 11, 31);
  EXPECT_EQ(scene.burstTexture[38 * 256], 0xF320);
  EXPECT_EQ(scene.burstTexture[0], 0xFFEF);  // weight 255 on the first core row
}

struct PhaseCase {
  uint32_t songMs;
  int burst1X, burst1Y, burst2X, burst2Y;
  int nextPhase1, nextPhase2;
};

class LogoOverlayPhaseTest : public LogoOverlaySceneTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(LogoOverlayPhaseTest, PositionsFromThePhasesBeforeTheyAdvanceBySongTime) {
  const PhaseCase c = GetParam();
  makeFixture();
  LogoOverlayScene scene;
  scene.update(c.songMs);
  EXPECT_EQ(scene.burst1X, c.burst1X);
  EXPECT_EQ(scene.burst1Y, c.burst1Y);
  EXPECT_EQ(scene.burst2X, c.burst2X);
  EXPECT_EQ(scene.burst2Y, c.burst2Y);
  EXPECT_EQ(scene.burst1Phase, c.nextPhase1);
  EXPECT_EQ(scene.burst2Phase, c.nextPhase2);
}

// Phase 1000: sin -0.0957, cos -0.9954; phase 16000: sin -0.9993, cos -0.0368.
// Positions are 70 or 140 minus the floor of amplitude times the table value.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogoOverlayPhaseTest,
    ::testing::Values(PhaseCase{0, 77, 160, 140, 144, 900, 16000},
                      PhaseCase{255, 77, 160, 140, 144, 900, 16000},
                      PhaseCase{25600, 77, 160, 140, 144, 800, 16100},
                      // Large song times wrap the phases to 16 bits.
                      PhaseCase{256u * 70000u, 77, 160, 140, 144, (1000 - 70000 - 100) & 0xFFFF,
                                (16000 + 70000) & 0xFFFF}));

TEST_F(LogoOverlaySceneTest, BurstPathsKeepEveryMapReadInside) {
  makeFixture();
  LogoOverlayScene scene;
  for (uint32_t ms = 85000; ms < 110000; ms += 33) {
    scene.update(ms);
    ASSERT_GE(scene.burst1X, 0);
    ASSERT_LE(scene.burst1X, 140);
    ASSERT_GE(scene.burst1Y, 120);
    ASSERT_LE(scene.burst1Y, 160);
    ASSERT_GE(scene.burst2X, 0);
    ASSERT_LE(scene.burst2X, 140);
    ASSERT_GE(scene.burst2Y, 50);
    ASSERT_LE(scene.burst2Y, 230);
  }
}

TEST_F(LogoOverlaySceneTest, BandShowsTheSmallerOfTheTwoTexels) {
  makeFixture();
  LogoOverlayScene scene;
  // Texel values fall with the index, so the farther burst wins where it is the smaller.
  for (int i = 0; i < 65536; ++i) scene.burstTexture[i] = static_cast<Rgb565>(0xFFFF - i);
  scene.burst1X = 60;
  scene.burst1Y = 140;  // centre at screen (196, 116)
  scene.burst2X = 10;
  scene.burst2Y = 60;  // centre at screen (246, 196): below the band
  scene.render();
  const Rgb565* pixels = Screen::instance()->pixels;
  auto texelIndex = [&](int bx, int by, int x, int y) {
    const int cell = (by + y) * 512 + bx + x;
    return scene.distanceMap[cell] | scene.angleMap[cell];
  };
  for (int y = 51; y < 190; ++y)
    for (int x = 160; x < 320; ++x) {
      const int far = std::max(texelIndex(60, 140, x, y), texelIndex(10, 60, x, y));
      ASSERT_EQ(pixels[y * 320 + x], 0xFFFF - far) << x << "," << y;
    }
  // At the first burst's centre the second burst's texel is the smaller one.
  EXPECT_EQ(pixels[116 * 320 + 196], 0xFFFF - texelIndex(10, 60, 196, 116));
  EXPECT_LT(pixels[116 * 320 + 196], 0xFFFF - 0x023F);
}

TEST_F(LogoOverlaySceneTest, BarsOnlyOnAFullUpdateFrameLinesAlwaysOverlayOnTheLeftHalf) {
  makeFixture();
  LogoOverlayScene scene;
  scene.update(70000);
  Screen* screen = Screen::instance();
  for (bool full : {false, true}) {
    std::fill(screen->pixels, screen->pixels + kScreenPixels, kPoison);
    screen->fullUpdate = full;
    screen->dirtyTop = 0;
    screen->dirtyHeight = 240;
    scene.render();
    EXPECT_EQ(screen->dirtyTop, 48);
    EXPECT_EQ(screen->dirtyHeight, 192);
    const Rgb565* pixels = screen->pixels;
    const Rgb565 bar = full ? 0x1082 : kPoison;
    for (int x = 40; x < 320; ++x) {
      if (x >= 80 && x < 160) continue;  // partly covered by the overlay
      SCOPED_TRACE(x);
      EXPECT_EQ(pixels[0 * 320 + x], bar);
      EXPECT_EQ(pixels[49 * 320 + x], bar);
      EXPECT_EQ(pixels[50 * 320 + x], 0x76C0);
      EXPECT_EQ(pixels[190 * 320 + x], 0x76C0);
      EXPECT_EQ(pixels[191 * 320 + x], bar);
      EXPECT_EQ(pixels[239 * 320 + x], bar);
    }
    // Opaque overlay columns show the picture on every row, the bars included.
    for (int y : {0, 50, 120, 190, 239})
      for (int x : {0, 39}) EXPECT_EQ(pixels[y * 320 + x], overlayPixel(y * 320 + x)) << x << "," << y;
    // Columns 80..159 mix the picture into what lies below by their opacity.
    const Rgb565 under = full ? 0x1082 : kPoison;
    for (int y : {0, 10, 49, 200})
      for (int x = 80; x < 160; ++x) {
        const int a = overlayOpacity(x, y);
        const Rgb565 src = overlayPixel(y * 320 + x);
        const int red = ((under >> 11) * (64 - a) + (src >> 11) * a) >> 6;
        const int green = (((under >> 5) & 63) * (64 - a) + ((src >> 5) & 63) * a) >> 6;
        const int blue = ((under & 31) * (64 - a) + (src & 31) * a) >> 6;
        const Rgb565 mixed = a == 63 ? src : static_cast<Rgb565>((red << 11) | (green << 5) | blue);
        ASSERT_EQ(pixels[y * 320 + x], mixed) << x << "," << y << " opacity " << a;
      }
  }
}

}  // namespace
}  // namespace virl
