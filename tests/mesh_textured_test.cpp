// Mesh::drawTextured and Mesh::drawSpan: the skip rules, winding, the strict
// depth test, span stepping, the OR-formed texel index, environment mapping,
// pictures too small to index, and agreement with a row-by-row, column-by-
// column scan of random faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "3d/mesh.h"
#include "mesh_test_support.h"

namespace virl {
namespace {

using testing::ProjectedCorner;

// Each test gets a new mesh, but the screen is shared and has to be cleaned. The tests read a
// drawn pixel's value as the index of the texel it came from. `picture` is declared before `mesh`,
// so it is destroyed after the mesh that points to it.
class MeshTexturedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = testing::cleanScreen();
    picture = testing::indexPicture(256, 256);
    mesh.texture = picture.get();
    mesh.envMap = picture.get();
    // drawTextured selects the texels itself; this assignment serves the tests that call drawSpan
    // directly.
    mesh.texels = picture->pixels;
    mesh.loaded = true;
  }
  // One textured face 0, 1, 2 whose texture coordinates are all (u, v).
  void setTriangle(ProjectedCorner a, ProjectedCorner b, ProjectedCorner c, Fixed u = 10 << 16,
                   Fixed v = 3 << 16) {
    testing::setProjected(mesh, {a, b, c});
    testing::setFaces(mesh, {Face{0, 1, 2, 0}});
    // With one coordinate for all corners the texture steps are zero, so every covered pixel shows
    // the same texel, by default 3 * 256 + 10 = 778.
    mesh.texCoords.assign(1, TexCoord{u, v});
    mesh.texCoordCount = 1;
  }
  Rgb565 pixelAt(int x, int y) const { return screen->pixels[y * kScreenWidth + x]; }
  Fixed depthAt(int x, int y) const { return screen->depth[y * kScreenWidth + x]; }

  Screen* screen = nullptr;
  std::unique_ptr<Image> picture;
  Mesh mesh;
};

// Drawing the same face again with the flag set shows that the blank first frame came from the
// flag and not from the geometry.
TEST_F(MeshTexturedTest, DrawsNothingUntilLoaded) {
  setTriangle({0, 0, 65536}, {0, 10, 65536}, {10, 0, 65536});
  mesh.loaded = false;
  mesh.drawTextured();
  EXPECT_EQ(testing::countNonBlack(screen), 0);
  mesh.loaded = true;
  mesh.drawTextured();
  EXPECT_EQ(testing::countPixels(screen, 3 * 256 + 10), 55);
}

// A single negative depth drops the face, while 0 is accepted. On the left, all three columns must
// be 0 or less for a skip, so one corner at column 1 is enough to draw. A face starting at column
// 320 has no pixel on screen, the last column being 319.
TEST_F(MeshTexturedTest, SkipRules) {
  const struct {
    const char* what;
    ProjectedCorner a, b, c;
    bool drawn;
  } cases[] = {
      {"counter-clockwise", {0, 0, 65536}, {0, 10, 65536}, {10, 0, 65536}, true},
      {"clockwise", {0, 0, 65536}, {10, 0, 65536}, {0, 10, 65536}, false},
      {"one corner at depth -1", {0, 0, 65536}, {0, 10, -1}, {10, 0, 65536}, false},
      {"one corner at depth 0", {0, 0, 65536}, {0, 10, 0}, {10, 0, 65536}, true},
      {"columns -10, -3, 0", {-10, 0, 65536}, {-3, 20, 65536}, {0, 10, 65536}, false},
      {"columns -10, -3, 1", {-10, 0, 65536}, {-3, 20, 65536}, {1, 10, 65536}, true},
      {"columns 321, 400, 500", {321, 0, 65536}, {400, 20, 65536}, {500, 10, 65536}, false},
      {"columns 320, 400, 500", {320, 0, 65536}, {400, 20, 65536}, {500, 10, 65536}, false},
      {"rows above the screen", {0, -30, 65536}, {0, -10, 65536}, {10, -30, 65536}, false},
  };
  for (const auto& c : cases) {
    // Needed for every case: pixels from the previous one would be counted, and its depths could
    // hide the new face.
    testing::cleanScreen();
    setTriangle(c.a, c.b, c.c);
    mesh.drawTextured();
    EXPECT_EQ(testing::countNonBlack(screen) > 0, c.drawn) << c.what;
  }
}

// All corners have depth 65536, so every pixel is tested with exactly that value. Equal depth
// loses, which means that of two coinciding faces the first drawn stays visible. A rejected pixel
// must leave the stored depth alone.
TEST_F(MeshTexturedTest, OnlyStrictlyNearerPixelsAreWritten) {
  const struct {
    Fixed stored;
    bool drawn;
  } cases[] = {{65536, false}, {65537, true}, {65535, false}};
  for (const auto& c : cases) {
    testing::cleanScreen(c.stored);
    setTriangle({0, 0, 65536}, {0, 10, 65536}, {10, 0, 65536});
    mesh.drawTextured();
    EXPECT_EQ(pixelAt(2, 2) != 0, c.drawn) << c.stored;
    EXPECT_EQ(depthAt(2, 2), c.drawn ? 65536 : c.stored);
  }
}

// The five columns left of the screen still advance the values: at column 0, u is 5 * 2 = 10 and z
// is 80 - 5 * 10 = 30. Passing the ends in reverse must give the same pixels, so the coordinates
// and depths have to be swapped along with the columns.
TEST_F(MeshTexturedTest, SpanStartingLeftOfTheScreenIsAlreadyStepped) {
  // u runs 0..16 (2 per column), z 80..0 (-10 per column) over columns -5..3.
  for (bool reversed : {false, true}) {
    // Without this the second pass would meet its own depths, write nothing and be judged by the
    // first pass's pixels.
    testing::cleanScreen();
    if (reversed)
      mesh.drawSpan(3, -5, 7, 16 << 16, 3 << 16, 0, 3 << 16, 0, 80 << 16);
    else
      mesh.drawSpan(-5, 3, 7, 0, 3 << 16, 16 << 16, 3 << 16, 80 << 16, 0);
    const struct {
      int x;
      Rgb565 texel;
      Fixed z;
    } expected[] = {{0, 3 * 256 + 10, 30 << 16}, {1, 3 * 256 + 12, 20 << 16}, {2, 3 * 256 + 14, 10 << 16}};
    for (const auto& e : expected) {
      EXPECT_EQ(pixelAt(e.x, 7), e.texel) << e.x;
      EXPECT_EQ(depthAt(e.x, 7), e.z) << e.x;
    }
    EXPECT_EQ(testing::countNonBlack(screen), 3) << "column 3, the larger end, is not drawn";
  }
}

TEST_F(MeshTexturedTest, EmptyAndOffScreenSpansDrawNothing) {
  const struct {
    int32_t startX, endX, row;
  } cases[] = {{5, 5, 10}, {-9, -1, 10}, {320, 400, 10}, {0, 50, -1}, {0, 50, 240}};
  for (const auto& c : cases) {
    testing::cleanScreen();
    mesh.drawSpan(c.startX, c.endX, c.row, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(testing::countNonBlack(screen), 0) << c.startX << ".." << c.endX << " row " << c.row;
  }
}

// The index is ((row << 8) | column) & 65535. Column 256 with row 128 gives 0x0100 | 0x8000 =
// 33024; column 257 with row 1 gives 0x0101 | 0x0100 = 257, where a sum would give 513. Row 300
// becomes 76800, which the mask cuts to 11264 = 44 * 256.
TEST_F(MeshTexturedTest, TexelIndexIsFormedWithOrAndMasked) {
  const struct {
    Fixed u, v;
    Rgb565 index;
  } cases[] = {
      {10 << 16, 3 << 16, 778},
      {(10 << 16) + 65535, (3 << 16) + 65535, 778},  // fractions are dropped
      {256 << 16, 128 << 16, 33024},                  // column 256 sets a row bit
      {257 << 16, 1 << 16, 257},                      // OR, not 256 + 257
      {3 << 16, 300 << 16, 44 * 256 + 3},             // rows wrap modulo 256
      {-(1 << 16), 5 << 16, 65535},                   // a negative column sets every bit
      {-(2 << 16), 200 << 16, 65534},
      {5 << 16, -(1 << 16), 65280 + 5},
  };
  for (const auto& c : cases) {
    testing::cleanScreen();
    // One column wide with equal ends, so the pixel shows the index of the start coordinates
    // without any stepping.
    mesh.drawSpan(100, 101, 50, c.u, c.v, c.u, c.v, 0, 0);
    EXPECT_EQ(pixelAt(100, 50), c.index) << c.u << ", " << c.v;
  }
}

// Each normal component n maps to 128 + 128 * n, so (1.0, 0) gives column 256 and row 128, which
// the OR turns into texel 33024. Only that texel is marked, and the triangle's own texture
// coordinates must play no part.
TEST_F(MeshTexturedTest, EnvironmentMapsFromCameraSpaceNormals) {
  setTriangle({0, 0, 65536}, {0, 10, 65536}, {10, 0, 65536});
  mesh.faces[0].material = 1;
  for (Vertex& v : mesh.vertices) {
    v.vnx = 65536;  // U = 256.0
    v.vny = 0;      // V = 128.0
  }
  auto env = testing::indexPicture(256, 256);
  env->pixels[33024] = 0xABCD;
  mesh.envMap = env.get();
  mesh.drawTextured();
  EXPECT_EQ(mesh.texels, env->pixels);
  EXPECT_EQ(testing::countPixels(screen, 0xABCD), 55);
}

// A masked index can reach 65535, so a picture needs 256 x 256 pixels; 255 x 256 has only 65280.
// The face is then dropped without touching the depth, though `texels` is still set to the small
// picture.
TEST_F(MeshTexturedTest, PicturesTooSmallToIndexAreNotRead) {
  const struct {
    int32_t material, w, h;
  } cases[] = {{0, 255, 256}, {0, 1, 1}, {1, 256, 255}};
  for (const auto& c : cases) {
    testing::cleanScreen();
    setTriangle({0, 0, 65536}, {0, 10, 65536}, {10, 0, 65536});
    mesh.faces[0].material = c.material;
    Image small(c.w, c.h);
    (c.material == 1 ? mesh.envMap : mesh.texture) = &small;
    mesh.drawTextured();
    EXPECT_EQ(testing::countNonBlack(screen), 0) << c.w << "x" << c.h;
    EXPECT_EQ(depthAt(2, 2), kFarDepth);
    EXPECT_EQ(mesh.texels, small.pixels);
    // `small` is destroyed at the end of this pass, so neither pointer may keep its address.
    mesh.texture = mesh.envMap = picture.get();
  }
  // The last case left the face environment-mapped; material 0 makes the null texture the picture
  // it asks for.
  mesh.faces[0].material = 0;
  mesh.texture = nullptr;
  mesh.drawTextured();
  EXPECT_EQ(testing::countNonBlack(screen), 0);
}

// ---- Reference: the scan exactly as a plain row loop and column loop. ----

int32_t w32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
int32_t fm(int32_t a, int32_t b) { return w32((int64_t{a} * b) >> 16); }

// Draws into buffers of its own and only reads the mesh, so it can run before drawTextured on the
// same input without affecting it.
struct Reference {
  std::vector<Rgb565> pixels = std::vector<Rgb565>(kScreenPixels, 0);
  std::vector<Fixed> depth = std::vector<Fixed>(kScreenPixels, kFarDepth);
  const Mesh* mesh = nullptr;
  const Rgb565* texels = nullptr;

  void span(int32_t sx, int32_t ex, int32_t row, int32_t su, int32_t sv, int32_t eu, int32_t ev, int32_t sz,
            int32_t ez) {
    if ((sx < 0 && ex < 0) || (sx > 319 && ex > 319) || row < 0 || row > 239) return;
    if (sx > ex) {
      std::swap(sx, ex);
      std::swap(su, eu);
      std::swap(sv, ev);
      std::swap(sz, ez);
    }
    const int64_t n = int64_t{ex} - sx;
    int32_t du = 0, dv = 0, dz = 0;
    if (n > 0) {
      // 65536 / n as a truncated reciprocal. The rounding is part of the expected result: over 3
      // columns r is 21845, and a difference of 3.0 gives a step of 65535, just under 1.0.
      // Dividing directly would give 65536 and pick other texels.
      const int32_t r = w32((int64_t{1} << 32) / (n * 65536));
      du = fm(w32(int64_t{eu} - su), r);
      dv = fm(w32(int64_t{ev} - sv), r);
      dz = fm(w32(int64_t{ez} - sz), r);
    }
    if (sx >= ex) return;
    int32_t u = su, v = sv, z = sz;
    for (int32_t x = sx; x < ex; ++x) {
      // This is the only column check in the loop, so the clip range must stay within 0 to 320 or
      // `cell` would leave its row.
      if (mesh->clipLeft <= x && x < mesh->clipRight) {
        const size_t cell = static_cast<size_t>(row * 320 + x);
        if (z < depth[cell]) {
          depth[cell] = z;
          pixels[cell] = texels[(static_cast<uint32_t>((v >> 16) << 8) | static_cast<uint32_t>(u >> 16)) & 65535];
        }
      }
      // Stepping happens for clipped and hidden columns too; otherwise the values at later columns
      // would lag behind.
      u = w32(int64_t{u} + du);
      v = w32(int64_t{v} + dv);
      z = w32(int64_t{z} + dz);
    }
  }

  struct Corner {
    int32_t x, y, z, u, v;
  };
  // Values on the current row, with the amounts added per row; the sums wrap at 32 bits.
  struct Edge {
    int32_t x, z, u, v, dx, dz, du, dv;
    void step() {
      x = w32(int64_t{x} + dx);
      z = w32(int64_t{z} + dz);
      u = w32(int64_t{u} + du);
      v = w32(int64_t{v} + dv);
    }
  };

  // The long edge divides its depth difference directly, the short edges multiply by the
  // reciprocal. For 3.0 over 3 rows that is 65536 against 65535, enough to change a strict depth
  // comparison, so the two must not be unified.
  static Edge edge(const Corner& p, const Corner& q, bool directZ) {
    Edge e{p.x, p.z, p.u, p.v, 0, 0, 0, 0};
    const int32_t h = w32(int64_t{q.y} - p.y);
    // A flat edge keeps zero steps, which also avoids dividing by zero.
    if (h > 0) {
      const int32_t r = w32((int64_t{1} << 32) / h);
      e.dz = directZ ? w32(int64_t{w32(int64_t{q.z} - p.z)} * 65536 / h) : fm(w32(int64_t{q.z} - p.z), r);
      e.du = fm(w32(int64_t{q.u} - p.u), r);
      e.dv = fm(w32(int64_t{q.v} - p.v), r);
      e.dx = w32(int64_t{w32(int64_t{q.x} - p.x)} * 65536 / h);
    }
    return e;
  }

  void draw() {
    for (int32_t i = 0; i < mesh->faceCount; ++i) {
      const Face& f = mesh->faces[static_cast<size_t>(i)];
      const int32_t idx[3] = {f.a, f.b, f.c};
      const int32_t t[3] = {mesh->texFaces[i].ta, mesh->texFaces[i].tb, mesh->texFaces[i].tc};
      Corner c[3];
      for (int k = 0; k < 3; ++k) {
        const size_t vi = static_cast<size_t>(idx[k]);
        c[k].x = w32(int64_t{mesh->projX[vi]} * 65536);
        c[k].y = w32(int64_t{mesh->projY[vi]} * 65536);
        c[k].z = mesh->projZ[vi];
        if (f.material == 1) {
          // 8388608 is 128.0, so a component from -1.0 to 1.0 lands on 0 to 256.0.
          c[k].u = w32(int64_t{fm(8388608, mesh->vertices[vi].vnx)} + 8388608);
          c[k].v = w32(int64_t{fm(8388608, mesh->vertices[vi].vny)} + 8388608);
        } else {
          c[k].u = mesh->texCoords[static_cast<size_t>(t[k])].u;
          c[k].v = mesh->texCoords[static_cast<size_t>(t[k])].v;
        }
      }
      texels = (f.material == 1 ? mesh->envMap : mesh->texture)->pixels;
      if (c[0].z < 0 || c[1].z < 0 || c[2].z < 0) continue;
      if (c[0].x <= 0 && c[1].x <= 0 && c[2].x <= 0) continue;
      // 20971520 is column 320.0. A face with a corner exactly there passes, and its spans are
      // rejected later.
      if (c[0].x > 20971520 && c[1].x > 20971520 && c[2].x > 20971520) continue;
      const int32_t cross = w32(int64_t{fm(w32(int64_t{c[1].x} - c[0].x), w32(int64_t{c[2].y} - c[0].y))} -
                                fm(w32(int64_t{c[2].x} - c[0].x), w32(int64_t{c[1].y} - c[0].y)));
      if (cross >= 0) continue;
      // Whole corners are swapped, so depth and texture coordinates move with the position. The
      // winding has been tested by now, as swapping would reverse it.
      if (c[1].y < c[0].y) std::swap(c[0], c[1]);
      if (c[2].y < c[1].y) std::swap(c[1], c[2]);
      if (c[1].y < c[0].y) std::swap(c[0], c[1]);
      Edge ab = edge(c[0], c[1], false), ac = edge(c[0], c[2], true), bc = edge(c[1], c[2], false);
      // Decides only which edge is passed as the start. If the guess is reversed, as can happen
      // with a flat AB whose dx is 0, span swaps the ends back.
      const bool acStarts = ab.dx > ac.dx;
      int64_t y = c[0].y;
      // Corners lie on whole rows, so the division is exact for negative rows too.
      int32_t row = c[0].y / 65536;
      for (; y < c[1].y; y += 65536, ++row) {
        // The clip rows are 16.16 like y, top included and bottom excluded. They may reach beyond
        // the screen; span rejects those rows.
        if (mesh->clipTop <= y && y < mesh->clipBottom) {
          const Edge& s = acStarts ? ac : ab;
          const Edge& e = acStarts ? ab : ac;
          span(s.x >> 16, e.x >> 16, row, s.u, s.v, e.u, e.v, s.z, e.z);
        }
        // Outside the clip test, so that rows above the window still move the edges.
        ab.step();
        ac.step();
      }
      // AC, y and row carry on from the upper half; BC begins at the middle corner.
      for (; y < c[2].y; y += 65536, ++row) {
        if (mesh->clipTop <= y && y < mesh->clipBottom) {
          const Edge& s = acStarts ? ac : bc;
          const Edge& e = acStarts ? bc : ac;
          span(s.x >> 16, e.x >> 16, row, s.u, s.v, e.u, e.v, s.z, e.z);
        }
        bc.step();
        ac.step();
      }
    }
  }
};

TEST_F(MeshTexturedTest, MatchesARowByRowScan) {
  std::mt19937 random(77031);
  const auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  auto env = testing::indexPicture(256, 256);
  // i * 7 + 1 differs from i for every texel, even modulo 65536, so reading the wrong picture
  // shows up.
  for (int32_t i = 0; i < env->pixelCount; ++i) env->pixels[i] = static_cast<Rgb565>(i * 7 + 1);
  mesh.envMap = env.get();
  int drawnTrials = 0;
  for (int trial = 0; trial < 400; ++trial) {
    testing::cleanScreen();
    const bool far = trial % 10 == 0;
    const int32_t spread = far ? 1200 : 200;
    std::vector<ProjectedCorner> corners(5);
    std::vector<Vertex> normals(5);
    // About one corner in ten gets a depth from -3 to 3, around the limit of the skip rule; the
    // others lie between 0.25 and 20.0.
    for (auto& c : corners)
      c = {in(160 - spread, 160 + spread), in(120 - spread, 120 + spread),
           in(0, 9) == 0 ? in(-3, 3) : in(1 << 14, 20 << 16)};
    testing::setProjected(mesh, corners);
    for (auto& v : mesh.vertices) {
      // 80000 is about 1.22, so mapped coordinates run from about -28 to 284 and also test indices
      // outside the picture.
      v.vnx = in(-80000, 80000);
      v.vny = in(-80000, 80000);
    }
    std::vector<Face> faces;
    // Three faces share five corners, so they can overlap and test each other's depths. Repeated
    // corners give area 0 and must be skipped.
    for (int f = 0; f < 3; ++f) faces.push_back(Face{in(0, 4), in(0, 4), in(0, 4), in(0, 2) == 0 ? 1 : 0});
    testing::setFaces(mesh, faces);
    mesh.texCoords.clear();
    for (int k = 0; k < 6; ++k) mesh.texCoords.push_back(TexCoord{in(-300 << 16, 600 << 16), in(-300 << 16, 600 << 16)});
    mesh.texCoordCount = 6;
    for (auto& t : mesh.texFaces) t = TexFace{in(0, 5), in(0, 5), in(0, 5)};
    // One trial in four uses a smaller window, whose top and bottom may lie off the screen.
    const bool clipped = trial % 4 == 1;
    mesh.clipLeft = clipped ? in(0, 100) : 0;
    mesh.clipRight = clipped ? in(200, 320) : 320;
    mesh.clipTop = clipped ? in(-100 << 16, 100 << 16) : 0;
    mesh.clipBottom = clipped ? in(150 << 16, 300 << 16) : 240 << 16;

    Reference reference;
    reference.mesh = &mesh;
    reference.draw();
    mesh.drawTextured();
    // Depth is compared as well, since a wrong depth can leave the picture unchanged.
    if (std::memcmp(screen->pixels, reference.pixels.data(), sizeof(Rgb565) * kScreenPixels) != 0 ||
        std::memcmp(screen->depth, reference.depth.data(), sizeof(Fixed) * kScreenPixels) != 0) {
      for (int p = 0; p < kScreenPixels; ++p) {
        ASSERT_EQ(screen->pixels[p], reference.pixels[static_cast<size_t>(p)])
            << "trial " << trial << " pixel " << p % 320 << ", " << p / 320;
        ASSERT_EQ(screen->depth[p], reference.depth[static_cast<size_t>(p)])
            << "trial " << trial << " depth " << p % 320 << ", " << p / 320;
      }
    }
    drawnTrials += testing::countNonBlack(screen) > 0;
  }
  EXPECT_GT(drawnTrials, 150);  // the comparison saw real faces
}

}  // namespace
}  // namespace virl
