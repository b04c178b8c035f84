// ParticleMesh: construction state, the centre tests (alive, on screen,
// strictly nearer), the frame-buffer-linear clipping of the sprite and the
// saturating additive tint.
#include <gtest/gtest.h>

#include <memory>

#include "scenes/particle_mesh.h"
#include "support/mesh_fixtures.h"
#include "support/tables_fixture.h"

namespace virl {
namespace {

class ParticleMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::ensureTables();
    screen = testing::cleanScreen();
    flare = std::make_unique<Image>(16, 16);
    for (int i = 0; i < 256; ++i) flare->pixels[i] = 63 << 5;  // full weight everywhere
    particles.texture = flare.get();
  }
  // Particle k alive, projected to (x, y) at depth z, tinted white.
  void place(int k, int32_t x, int32_t y, Fixed z = 65536, Rgb565 colour = 0xFFFF) {
    particles.alive[k] = 1;
    particles.colours[k] = colour;
    particles.projX[k] = x;
    particles.projY[k] = y;
    particles.projZ[k] = z;
  }
  Rgb565 pixelAt(int x, int y) const { return screen->pixels[y * kScreenWidth + x]; }

  Screen* screen = nullptr;
  std::unique_ptr<Image> flare;
  ParticleMesh particles{3};
};

TEST_F(ParticleMeshTest, StartsWithDeadParticlesAtTheOrigin) {
  EXPECT_EQ(particles.vertexCount, 3);
  EXPECT_EQ(particles.noNormals, 1);
  EXPECT_EQ(particles.focalLength, 16384000);
  EXPECT_EQ(particles.faceCount, 0);
  EXPECT_TRUE(particles.faces.empty());
  EXPECT_FALSE(particles.loaded);
  ASSERT_EQ(particles.vertices.size(), 3u);
  ASSERT_EQ(particles.projZ.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(particles.alive[k], 0);
    EXPECT_EQ(particles.colours[k], 0);
    EXPECT_EQ(particles.velocities[k].y, 0);
    EXPECT_EQ(particles.vertices[k].z, 0);
  }
  EXPECT_EQ(particles.pixels, screen->pixels);
  EXPECT_EQ(particles.depthBuffer, screen->depth);
}

TEST_F(ParticleMeshTest, ANegativeCountGivesNoParticles) {
  for (int32_t count : {-1, INT32_MIN}) {
    ParticleMesh none(count);
    EXPECT_EQ(none.vertexCount, 0) << count;
    EXPECT_TRUE(none.vertices.empty()) << count;
    EXPECT_TRUE(none.projX.empty()) << count;
    none.texture = flare.get();
    none.transform();
    none.draw();  // nothing to draw, nothing read
  }
}

TEST_F(ParticleMeshTest, CentreDecidesWhetherTheFlareIsDrawn) {
  const struct {
    const char* what;
    int32_t x, y;
    Fixed z;
    bool alive, drawn;
  } cases[] = {
      {"alive in front", 100, 100, 65536, true, true},
      {"dead", 100, 100, 65536, false, false},
      {"column 320", 320, 100, 65536, true, false},
      {"row 240", 100, 240, 65536, true, false},
      {"column -1", -1, 100, 65536, true, false},
      {"row -1", 100, -1, 65536, true, false},
      {"column 319", 319, 100, 65536, true, true},
      {"same depth as the surface", 100, 100, kFarDepth, true, false},
      {"behind the surface", 100, 100, kFarDepth + 1, true, false},
  };
  for (const auto& c : cases) {
    testing::cleanScreen();
    place(1, c.x, c.y, c.z);
    particles.alive[1] = c.alive;
    particles.draw();
    EXPECT_EQ(testing::countNonBlack(screen) > 0, c.drawn) << c.what;
    EXPECT_EQ(screen->depth[100 * kScreenWidth + 100], kFarDepth) << c.what << ": no depth is written";
  }
}

TEST_F(ParticleMeshTest, SpriteIsClippedAsOneLinearBuffer) {
  place(0, 0, 0);
  particles.draw();
  // Sprite rows 8..15 land on screen rows 0..7, columns 0..7; its columns left
  // of the screen on rows 1..7 continue at the end of rows 0..6.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inside = (y <= 7 && x <= 7) || (y <= 6 && x >= 312);
      EXPECT_EQ(pixelAt(x, y) != 0, inside) << x << ", " << y;
    }
  EXPECT_EQ(testing::countNonBlack(screen), 8 * 8 + 7 * 8);

  // At the bottom right the sprite stops at the last pixel of the buffer.
  testing::cleanScreen();
  place(0, 319, 239);
  particles.draw();
  EXPECT_NE(pixelAt(319, 239), 0);
  EXPECT_NE(pixelAt(0, 239), 0);  // sprite column 9 of row 238 wraps to the next row
  EXPECT_EQ(testing::countNonBlack(screen), 16 * 8 + 9);  // rows 231..238 whole, row 239 to its end
}

TEST_F(ParticleMeshTest, AddsTheTintWeightedByGreenAndSaturates) {
  // The sprite centre (column 8 of row 8) lands on the particle's pixel.
  flare->pixels[8 * 16 + 8] = 0;        // column 100: green 0
  flare->pixels[8 * 16 + 9] = 32 << 5;  // column 101: green 32
  flare->pixels[8 * 16 + 10] = 0xF81F;  // column 102: red and blue only, weight 0
  const struct {                        // column 103 keeps green 63
    Rgb565 tint, before;
    int column;
    Rgb565 after;
  } cases[] = {
      {0xFFFF, 0x1234, 100, 0x1234},                                           // green 0 leaves the pixel
      {0xFFFF, 0, 103, (30 << 11) | (62 << 5) | 30},                           // t * 63 / 64, rounded down
      {(10 << 11) | (20 << 5) | 31, 0, 101, (5 << 11) | (10 << 5) | 15},       // half, rounded down
      {0xFFFF, 0xFFFF, 103, 0xFFFF},                                           // white stays white
      {(1 << 11) | (1 << 5) | 1, 0, 103, 0},                                   // 1 * 63 / 64 is 0
      {0xFFFF, (20 << 11) | (40 << 5) | 25, 103, (31 << 11) | (63 << 5) | 31},  // each channel saturates
      {0xFFFF, 0, 102, 0},
  };
  for (const auto& c : cases) {
    testing::cleanScreen();
    for (int x = 99; x <= 104; ++x) screen->pixels[50 * kScreenWidth + x] = c.before;
    place(0, 100, 50, 65536, c.tint);
    particles.draw();
    EXPECT_EQ(pixelAt(c.column, 50), c.after) << std::hex << c.tint << " on " << c.before;
  }
}

TEST_F(ParticleMeshTest, DrawsNothingWithoutAFullFlarePicture) {
  place(0, 100, 100);
  const struct {
    int32_t w, h;
  } sizes[] = {{15, 16}, {16, 15}, {1, 1}};
  for (const auto& s : sizes) {
    Image small(s.w, s.h);
    for (int i = 0; i < small.pixelCount; ++i) small.pixels[i] = 0xFFFF;
    particles.texture = &small;
    particles.draw();
    EXPECT_EQ(testing::countNonBlack(screen), 0) << s.w << "x" << s.h;
  }
  particles.texture = nullptr;
  particles.draw();
  EXPECT_EQ(testing::countNonBlack(screen), 0);
  Image wide(32, 16);  // larger pictures are read as 16 pixels per row
  wide.pixels[16] = 63 << 5;  // the second row's first pixel
  particles.texture = &wide;
  particles.draw();
  EXPECT_NE(pixelAt(92, 93), 0);
  EXPECT_EQ(testing::countNonBlack(screen), 1);
}

TEST_F(ParticleMeshTest, TransformProjectsParticlesLikeVertices) {
  particles.vertices[2].x = 65536;
  particles.vertices[2].z = 2 << 16;
  particles.vertices[2].vnx = 77;
  particles.alive[2] = 1;
  particles.colours[2] = 0xFFFF;
  particles.transform();
  EXPECT_EQ(particles.projX[2], 160 + 125);
  EXPECT_EQ(particles.projY[2], 120);
  EXPECT_EQ(particles.vertices[2].vnx, 77);
  particles.draw();
  EXPECT_NE(pixelAt(285, 120), 0);
  // The dead particles at the origin project to depth 0 on the centre but are not drawn.
  EXPECT_EQ(pixelAt(160, 120), 0);
}

}  // namespace
}  // namespace virl
