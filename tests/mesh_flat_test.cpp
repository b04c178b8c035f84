// Mesh::drawFlat: winding, area shading with its channel spill, the covered
// pixels, and agreement with a row-by-row scan of the same triangle.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "3d/mesh.h"
#include "mesh_test_support.h"

namespace virl {
namespace {

using testing::ProjectedCorner;

// One face 0, 1, 2 over the given screen corners.
void setTriangle(Mesh& mesh, ProjectedCorner a, ProjectedCorner b, ProjectedCorner c) {
  // The order of a, b and c sets the winding: drawFlat fills a face whose corners run
  // counter-clockwise on screen, as (0, 0), (0, 10), (10, 0) do, and drops the reverse.
  testing::setProjected(mesh, {a, b, c});
  testing::setFaces(mesh, {Face{0, 1, 2, 0}});
}

// The right end of each row and the bottom row are left out, so row y covers columns 0 to 9 - y
// and the total is 10 + 9 + ... + 1 = 55 pixels.
TEST(MeshFlat, FillsTheUpperLeftTriangleWithoutLastRowAndColumn) {
  Screen* screen = testing::cleanScreen();
  Mesh mesh;
  setTriangle(mesh, {0, 0, 0}, {0, 10, 0}, {10, 0, 0});
  mesh.drawFlat(0xFFFF, 0, 0);
  int covered = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inside = y <= 9 && x <= 9 - y;
      const Rgb565 pixel = screen->pixels[y * kScreenWidth + x];
      ASSERT_EQ(pixel != 0, inside) << x << ", " << y;
      covered += pixel != 0;
    }
  EXPECT_EQ(covered, 55);
}

// Exchanging two corners of the filled triangle turns its signed area positive. The other two
// cases have area 0, one because all rows are equal, one because two corners coincide, and must be
// dropped as well.
TEST(MeshFlat, SkipsClockwiseAndFlatFaces) {
  const ProjectedCorner cases[][3] = {
      {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}},    // reversed winding
      {{0, 5, 0}, {10, 5, 0}, {20, 5, 0}},    // all on one row
      {{50, 50, 0}, {50, 50, 0}, {60, 70, 0}},
  };
  for (const auto& c : cases) {
    Screen* screen = testing::cleanScreen();
    Mesh mesh;
    setTriangle(mesh, c[0], c[1], c[2]);
    mesh.drawFlat(0xFFFF, 0, 0);
    EXPECT_EQ(testing::countNonBlack(screen), 0);
  }
}

// Each channel is scaled by D / 128 and rounded down, where D, the third corner's x times legY, is
// twice the area in pixels. White at D = 64 gives red 15, green 31 and blue 15, which pack to
// 31727.
TEST(MeshFlat, ShadesByDoubledArea) {
  const struct {
    ProjectedCorner c;  // third corner; the others are (0, 0) and (0, legY)
    int32_t legY;
    Rgb565 colour, shade;
  } shades[] = {
      {{16, 0, 0}, 8, 0xFFFF, 0xFFFF},                 // D = 128: the colour itself
      {{8, 0, 0}, 8, 0xFFFF, 31727},                   // D = 64
      {{16, 0, 0}, 16, 31, 62},                        // D = 256: blue 62 spills into green
      {{16, 0, 0}, 8, (1 << 11) | (2 << 5) | 3, (1 << 11) | (2 << 5) | 3},
      {{8, 0, 0}, 8, (3 << 11) | (5 << 5) | 7, (1 << 11) | (2 << 5) | 3},  // halves round down
      {{16, 0, 0}, 16, 0xF800, 0xF000},                // red 62: the top bit is lost
      {{32, 0, 0}, 32, 1 << 5, 8 << 5},                // green 1 times 8
  };
  for (const auto& s : shades) {
    Screen* screen = testing::cleanScreen();
    Mesh mesh;
    setTriangle(mesh, {0, 0, 0}, {0, s.legY, 0}, s.c);
    mesh.drawFlat(s.colour, 0, 0);
    EXPECT_EQ(screen->pixels[0], s.shade) << s.colour << " over " << s.c.x << "x" << s.legY;
  }
}

TEST(MeshFlat, DisplacesAndClipsPixelByPixel) {
  Screen* screen = testing::cleanScreen();
  Mesh mesh;
  setTriangle(mesh, {0, 0, 0}, {0, 10, 0}, {10, 0, 0});
  mesh.drawFlat(0xFFFF, -5, 235);  // left of column 0 and below row 239 in part
  int covered = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      // Maps the screen pixel back to the undisplaced triangle. Row r has 10 - r pixels, the first
      // five fall left of the screen, and only rows 0 to 4 lie above row 240, so 5 - r remain in
      // each.
      const int r = y - 235, col = x + 5;
      const bool inside = r >= 0 && r <= 9 && col <= 9 - r;
      ASSERT_EQ(screen->pixels[y * kScreenWidth + x] != 0, inside) << x << ", " << y;
      covered += inside;
    }
  EXPECT_EQ(covered, 5 + 4 + 3 + 2 + 1);
}

TEST(MeshFlat, LaterFacesCoverEarlierOnes) {
  Screen* screen = testing::cleanScreen();
  Mesh mesh;
  testing::setProjected(mesh, {{0, 0, 0}, {0, 16, 0}, {16, 0, 0}, {8, 8, 0}});
  testing::setFaces(mesh, {Face{0, 1, 2, 0}, Face{0, 1, 2, 0}, Face{0, 3, 2, 0}});
  mesh.drawFlat(31, 0, 0);
  // Faces 0 and 1 shade 62 (D = 256); face 2 (D = 128) repaints its part with 31.
  EXPECT_EQ(screen->pixels[0], 31);
  // Row 12 of faces 0 and 1 spans columns 0 to 3, while face 2 ends at row 7, so the earlier shade
  // survives here.
  EXPECT_EQ(screen->pixels[12 * kScreenWidth + 1], 62);
}

// The scan as a plain row loop over every row of the triangle, for comparison.
void referenceFlat(std::vector<Rgb565>& out, ProjectedCorner c0, ProjectedCorner c1, ProjectedCorner c2,
                   Rgb565 colour) {
  // 16.16 product: the shift rounds towards minus infinity, and only the low 32 bits are kept.
  const auto fm = [](int64_t a, int64_t b) { return static_cast<int32_t>(static_cast<uint32_t>((a * b) >> 16)); };
  const auto w = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
  // Twice the signed area in 16.16, wrapped to 32 bits. Large faces depend on the wrap: legs of
  // 200 by 200 give -40000.0, which becomes +25536.0, so the face is skipped. A wider type here
  // would disagree for such faces.
  const int32_t cross =
      w(int64_t{fm(w(int64_t{c1.x - c0.x} * 65536), w(int64_t{c2.y - c0.y} * 65536))} -
        fm(w(int64_t{c2.x - c0.x} * 65536), w(int64_t{c1.y - c0.y} * 65536)));
  if (cross >= 0) return;
  const int32_t p = w(-int64_t{cross});
  // With D = 128, p >> 4 is 8.0; times 31 that is 248.0, and the shift by 19 returns 31. Green has
  // one more bit, hence its different pair of shifts.
  const int32_t red = fm(p >> 4, (colour >> 11) * 65536) >> 19;
  const int32_t green = fm(p >> 5, ((colour >> 5) & 63) * 65536) >> 18;
  const int32_t blue = fm(p >> 4, (colour & 31) * 65536) >> 19;
  // The channels are not masked before packing, so a blue of 62 sets green's lowest bit; the cast
  // drops whatever red pushes above bit 15.
  const Rgb565 shade = static_cast<Rgb565>((static_cast<uint32_t>(red) << 11) |
                                           (static_cast<uint32_t>(green) << 5) | static_cast<uint32_t>(blue));
  // Sorts the corners by row. This must follow the area test, because each swap reverses the
  // winding.
  if (c1.y < c0.y) std::swap(c0, c1);
  if (c2.y < c1.y) std::swap(c1, c2);
  if (c1.y < c0.y) std::swap(c0, c1);
  const auto slope = [](int32_t dx, int32_t dy) { return dy == 0 ? 0 : static_cast<int32_t>(int64_t{dx} * 65536 / dy); };
  const int32_t sAB = slope(c1.x - c0.x, c1.y - c0.y);
  const int32_t sBC = slope(c2.x - c1.x, c2.y - c1.y);
  const int32_t sAC = slope(c2.x - c0.x, c2.y - c0.y);
  int32_t accAB = 0, accBC = 0, accAC = 0;
  // Takes the edges in either order and excludes the larger one. Clipping is per pixel, so a
  // partly visible row keeps its true ends.
  const auto row = [&](int32_t y, int32_t e1, int32_t e2) {
    if (y < 0 || y > 239) return;
    for (int32_t x = std::min(e1, e2); x < std::max(e1, e2); ++x)
      if (x >= 0 && x <= 319) out[static_cast<size_t>(y * 320 + x)] = shade;
  };
  int32_t y = c0.y;
  // Each row is drawn before the edges step, so the first one uses the corner's exact column.
  for (; y < c1.y; ++y) {
    row(y, c0.x + (accAB >> 16), c0.x + (accAC >> 16));
    accAB = w(int64_t{accAB} + sAB);
    accAC = w(int64_t{accAC} + sAC);
  }
  // Edge AC runs the full height and keeps its accumulator from the upper half; only BC starts
  // afresh, at the middle corner.
  for (; y < c2.y; ++y) {
    row(y, c1.x + (accBC >> 16), c0.x + (accAC >> 16));
    accBC = w(int64_t{accBC} + sBC);
    accAC = w(int64_t{accAC} + sAC);
  }
}

TEST(MeshFlat, MatchesARowByRowScan) {
  std::mt19937 random(20240611);
  // The near range puts corners at columns -60 to 380 and, after the 3 / 4 scaling, rows -45 to
  // 285, so faces often cross the screen's borders. Every third trial uses the far range, where
  // areas can wrap.
  std::uniform_int_distribution<int32_t> near(-60, 380), far(-3000, 3000);
  std::vector<Rgb565> expected(kScreenPixels);
  int drawnTrials = 0;
  for (int trial = 0; trial < 600; ++trial) {
    Screen* screen = testing::cleanScreen();
    std::fill(expected.begin(), expected.end(), 0);
    auto& pick = trial % 3 == 0 ? far : near;
    ProjectedCorner c[3];
    for (auto& corner : c) corner = {pick(random), pick(random) * 3 / 4, 0};
    const Rgb565 colour = static_cast<Rgb565>(random());
    Mesh mesh;
    setTriangle(mesh, c[0], c[1], c[2]);
    mesh.drawFlat(colour, 0, 0);
    referenceFlat(expected, c[0], c[1], c[2], colour);
    // The whole frame is compared at once; the pixel loop runs only on a mismatch, to name the
    // first differing pixel.
    if (std::memcmp(screen->pixels, expected.data(), sizeof(Rgb565) * kScreenPixels) != 0) {
      for (int i = 0; i < kScreenPixels; ++i)
        ASSERT_EQ(screen->pixels[i], expected[static_cast<size_t>(i)])
            << "trial " << trial << " pixel " << i % 320 << ", " << i / 320;
    }
    // Two blank frames also match, so trials that put something on the screen are counted
    // separately.
    drawnTrials += testing::countNonBlack(screen) > 0;
  }
  EXPECT_GT(drawnTrials, 200);  // the comparison saw real faces
}

}  // namespace
}  // namespace virl
