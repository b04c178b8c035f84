// Mesh::drawFlat: winding, area shading with its channel spill, the covered
// pixels, and agreement of random faces with the drawing steps written out one
// statement at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "3d/mesh.h"
#include "support/mesh_fixtures.h"

namespace virl {
namespace {

using testing::ProjectedCorner;

// One face 0, 1, 2 over the given screen corners.
void setTriangle(Mesh& mesh, ProjectedCorner a, ProjectedCorner b, ProjectedCorner c) {
  testing::setProjected(mesh, {a, b, c});
  testing::setFaces(mesh, {Face{0, 1, 2, 0}});
}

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
  EXPECT_EQ(screen->pixels[12 * kScreenWidth + 1], 62);
}

// The drawing steps as written, one statement per line: corners displaced,
// the facing test, the shade, the sort, the slopes and the scan with three
// accumulators, for every face in array order. Sums wrap in 32 bits.
void referenceFlat(std::vector<Rgb565>& out, const std::vector<ProjectedCorner>& corners,
                   const std::vector<Face>& faces, Rgb565 colour, int32_t deltaX, int32_t deltaY) {
  const auto w = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); };
  const auto fm = [&](int32_t a, int32_t b) { return w((int64_t{a} * b) >> 16); };
  for (const Face& face : faces) {
    // 1.
    int32_t x[3], y[3];
    const int32_t vertex[3] = {face.a, face.b, face.c};
    for (int k = 0; k < 3; ++k) {
      x[k] = w(int64_t{deltaX} + corners[static_cast<size_t>(vertex[k])].x);
      y[k] = w(int64_t{deltaY} + corners[static_cast<size_t>(vertex[k])].y);
    }
    // 2.
    const auto times65536 = [&](int32_t a, int32_t b) { return w(int64_t{w(int64_t{a} - b)} * 65536); };
    const int32_t cross = w(int64_t{fm(times65536(x[1], x[0]), times65536(y[2], y[0]))} -
                            fm(times65536(x[2], x[0]), times65536(y[1], y[0])));
    if (cross >= 0) continue;
    // 3.
    const int32_t p = w(-int64_t{cross});
    const int32_t red = fm(p >> 4, (colour >> 11) * 65536) >> 19;
    const int32_t green = fm(p >> 5, ((colour >> 5) & 63) * 65536) >> 18;
    const int32_t blue = fm(p >> 4, (colour & 31) * 65536) >> 19;
    const Rgb565 shade = static_cast<Rgb565>((static_cast<uint32_t>(red) << 11) |
                                             (static_cast<uint32_t>(green) << 5) | static_cast<uint32_t>(blue));
    // 4.
    const auto swapCorners = [&](int i, int j) {
      std::swap(x[i], x[j]);
      std::swap(y[i], y[j]);
    };
    if (y[1] < y[0]) swapCorners(0, 1);
    if (y[2] < y[1]) swapCorners(1, 2);
    if (y[1] < y[0]) swapCorners(0, 1);
    const int32_t xA = x[0], yA = y[0], xB = x[1], yB = y[1], xC = x[2], yC = y[2];
    // 5.
    const auto slope = [&](int32_t dx, int32_t dy) { return dy == 0 ? 0 : w(int64_t{dx} * 65536 / dy); };
    const int32_t sAB = slope(xB - xA, yB - yA);
    const int32_t sBC = slope(xC - xB, yC - yB);
    const int32_t sAC = slope(xC - xA, yC - yA);
    // 6.
    int32_t accAB = 0, accBC = 0, accAC = 0;
    const auto row = [&](int32_t yRow, int32_t end1, int32_t end2) {
      if (yRow < 0 || yRow > 239) return;
      const int32_t left = std::min(end1, end2), right = std::max(end1, end2);
      for (int32_t col = left; col < right; ++col)
        if (col >= 0 && col <= 319) out[static_cast<size_t>(yRow * 320 + col)] = shade;
    };
    int32_t yRow = yA;
    while (yRow < yB) {
      row(yRow, xA + (accAB >> 16), xA + (accAC >> 16));
      yRow += 1;
      accAB = w(int64_t{accAB} + sAB);
      accAC = w(int64_t{accAC} + sAC);
    }
    yRow = yB;
    while (yRow < yC) {
      row(yRow, xB + (accBC >> 16), xA + (accAC >> 16));
      yRow += 1;
      accBC = w(int64_t{accBC} + sBC);
      accAC = w(int64_t{accAC} + sAC);
    }
  }
}

// Random faces near the screen, far beyond it and small ones with edges of
// 1 to 3 rows, two or three per call sharing corners, with displacements.
TEST(MeshFlat, MatchesTheWrittenStepsOnRandomFaces) {
  std::mt19937 random(20240611);
  const auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  std::vector<Rgb565> expected(kScreenPixels);
  int drawnTrials = 0;
  for (int trial = 0; trial < 600; ++trial) {
    Screen* screen = testing::cleanScreen();
    std::fill(expected.begin(), expected.end(), 0);
    const int kind = trial % 3;  // 0 far, 1 near, 2 small
    const int32_t baseX = in(-20, 340), baseY = in(-10, 250);
    std::vector<ProjectedCorner> corners(4);
    for (auto& c : corners) {
      if (kind == 0) c = {in(-3000, 3000), in(-2250, 2250), 0};
      if (kind == 1) c = {in(-60, 380), in(-45, 285), 0};
      if (kind == 2) c = {baseX + in(-40, 40), baseY + in(-3, 3), 0};
    }
    std::vector<Face> faces;
    for (int f = in(2, 3); f > 0; --f) faces.push_back(Face{in(0, 3), in(0, 3), in(0, 3), 0});
    const int32_t deltaX = trial % 4 == 0 ? in(-200, 200) : 0, deltaY = trial % 4 == 0 ? in(-150, 150) : 0;
    const Rgb565 colour = static_cast<Rgb565>(random());
    Mesh mesh;
    testing::setProjected(mesh, corners);
    testing::setFaces(mesh, faces);
    mesh.drawFlat(colour, deltaX, deltaY);
    referenceFlat(expected, corners, faces, colour, deltaX, deltaY);
    if (std::memcmp(screen->pixels, expected.data(), sizeof(Rgb565) * kScreenPixels) != 0) {
      for (int i = 0; i < kScreenPixels; ++i)
        ASSERT_EQ(screen->pixels[i], expected[static_cast<size_t>(i)])
            << "trial " << trial << " pixel " << i % 320 << ", " << i / 320;
    }
    drawnTrials += testing::countNonBlack(screen) > 0;
  }
  EXPECT_GT(drawnTrials, 120);  // the comparison saw real faces
}

}  // namespace
}  // namespace virl
