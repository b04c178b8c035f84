// Mesh::drawTextured and Mesh::drawSpan: the skip rules, winding, the strict
// depth test, span stepping, the OR-formed texel index, environment mapping,
// pictures too small to index, edge steps through the reciprocal of the
// height, and agreement of random faces with the drawing steps written out
// one statement at a time.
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

// Checks textured faces and spans in two ways: fixed cases with pixels worked out by hand, and
// random input compared bit for bit with a second, plainer implementation, WrittenSteps. The
// fixture gives each test a clean screen and a loaded mesh whose texture, envMap and current
// texels are one 256x256 picture. A test that draws repeatedly has to clean the screen in between,
// because depth left by one draw can reject the pixels of the next. drawTextured picks the texels
// for each face itself, while a direct drawSpan call uses whatever setTexels last stored.
class MeshTexturedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = testing::cleanScreen();
    // Each texel holds its own index, so a drawn colour tells which texel was read: column 10, row
    // 3 gives 3 * 256 + 10 = 778.
    picture = testing::indexPicture(256, 256);
    mesh.texture = picture.get();
    mesh.envMap = picture.get();
    mesh.setTexels(picture.get());
    mesh.loaded = true;
  }
  // One textured face 0, 1, 2 whose texture coordinates are all (u, v).
  void setTriangle(ProjectedCorner a, ProjectedCorner b, ProjectedCorner c, Fixed u = 10 << 16,
                   Fixed v = 3 << 16) {
    testing::setProjected(mesh, {a, b, c});
    testing::setFaces(mesh, {Face{0, 1, 2, 0}});
    // One entry serves all three corners, so u and v stay constant over the face. With the
    // defaults every drawn pixel is 778, which is not black, and counting non-black pixels
    // measures coverage.
    mesh.texCoords.assign(1, TexCoord{u, v});
    mesh.texCoordCount = 1;
  }
  Rgb565 pixelAt(int x, int y) const { return screen->pixels[y * kScreenWidth + x]; }
  Fixed depthAt(int x, int y) const { return screen->depth[y * kScreenWidth + x]; }

  Screen* screen = nullptr;
  // Owns the picture for the whole test, while the mesh is handed only its address. A test that
  // points the mesh at a local picture must not draw with it after that picture is gone.
  std::unique_ptr<Image> picture;
  Mesh mesh;
};

TEST_F(MeshTexturedTest, DrawsNothingUntilLoaded) {
  setTriangle({0, 0, 65536}, {0, 10, 65536}, {10, 0, 65536});
  mesh.loaded = false;
  mesh.drawTextured();
  EXPECT_EQ(testing::countNonBlack(screen), 0);
  mesh.loaded = true;
  mesh.drawTextured();
  // Row k covers columns 0 to 9 - k because the right end is excluded: 10 + 9 + ... + 1 = 55.
  EXPECT_EQ(testing::countPixels(screen, 3 * 256 + 10), 55);
}

TEST_F(MeshTexturedTest, SkipRules) {
  // The cases sit on both sides of each limit. With columns -10, -3 and 1 just one pixel is drawn:
  // in row 10 the span runs from -7 to 1 and shows column 0. Columns 320, 400, 500 pass the face's
  // own test, which needs all corners beyond 320, but each of their spans has both ends past 319.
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
    testing::cleanScreen();
    setTriangle(c.a, c.b, c.c);
    mesh.drawTextured();
    EXPECT_EQ(testing::countNonBlack(screen) > 0, c.drawn) << c.what;
  }
}

TEST_F(MeshTexturedTest, OnlyStrictlyNearerPixelsAreWritten) {
  // The triangle lies at constant depth 65536, so the stored value alone decides: equal or nearer
  // by one unit keeps the old pixel, farther by one unit lets the new one in.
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

// Columns left of the screen still advance u, v and z. After the five steps from -5 to 0, u is 5 *
// 2 = 10 and z is 80 - 50 = 30, the first pair expected below.
TEST_F(MeshTexturedTest, SpanStartingLeftOfTheScreenIsAlreadyStepped) {
  // u runs 0..16 (2 per column), z 80..0 (-10 per column) over columns -5..3.
  for (bool reversed : {false, true}) {
    testing::cleanScreen();
    // The same span with its ends exchanged must give identical pixels, which holds only if u, v
    // and z are swapped along with the columns.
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

TEST_F(MeshTexturedTest, TexelIndexIsFormedWithOrAndMasked) {
  // The index is ((v >> 16) << 8 | (u >> 16)) & 65535. For u = 257 and v = 1 that is 256 | 257 =
  // 257, where a sum would give 513. For u = -1 all bits are already set, so v no longer matters.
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
    // A span one column wide shows the starting u and v before any step is added, so only the
    // index calculation is tested.
    mesh.drawSpan(100, 101, 50, c.u, c.v, c.u, c.v, 0, 0);
    EXPECT_EQ(pixelAt(100, 50), c.index) << c.u << ", " << c.v;
  }
}

TEST_F(MeshTexturedTest, EnvironmentMapsFromCameraSpaceNormals) {
  setTriangle({0, 0, 65536}, {0, 10, 65536}, {10, 0, 65536});
  mesh.faces[0].material = 1;
  // drawTextured reads these normals directly and transform is not run here, so they are set by
  // hand. U = 256.0 and V = 128.0 give 128 * 256 | 256 = 33024.
  for (Vertex& v : mesh.vertices) {
    v.vnx = 65536;  // U = 256.0
    v.vny = 0;      // V = 128.0
  }
  auto env = testing::indexPicture(256, 256);
  // In the fixture's own picture this texel holds 33024, so a distinct colour proves that envMap
  // was read and not texture.
  env->pixels[33024] = 0xABCD;
  mesh.envMap = env.get();
  mesh.drawTextured();
  EXPECT_EQ(mesh.texels, env->pixels);
  EXPECT_EQ(testing::countPixels(screen, 0xABCD), 55);
}

// The masked index reaches 65535, so a picture needs 65536 texels. 255 x 256 has 65280 and is
// refused as a whole, leaving depth untouched too, although texels is still switched to it.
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
    // small dies at the end of each pass, so both pointers go back to the fixture's picture before
    // the next case replaces just one of them.
    mesh.texture = mesh.envMap = picture.get();
  }
  // The last case left material 1, which would read the valid envMap and draw. Material 0 makes
  // the face depend on the null texture.
  mesh.faces[0].material = 0;
  mesh.texture = nullptr;
  mesh.drawTextured();
  EXPECT_EQ(testing::countNonBlack(screen), 0);
}

TEST_F(MeshTexturedTest, SpansOfAPictureTooSmallToIndexDrawNothing) {
  // Every texel the span reads lies inside even the smallest picture: only the
  // count of texels behind the pointer stops it.
  const struct {
    int32_t w, h;
    int drawn;
  } cases[] = {{256, 256, 10}, {255, 256, 0}, {16, 16, 0}, {1, 1, 0}};
  for (const auto& c : cases) {
    testing::cleanScreen();
    Image small(c.w, c.h);
    mesh.setTexels(&small);
    mesh.drawSpan(0, 10, 5, 0, 0, 0, 0, 0, 0);  // texel 0 on columns 0..9
    // Written depth is counted instead of colour, since texel 0 may be black and a drawn pixel
    // would then go unnoticed.
    EXPECT_EQ(testing::countDepthWritten(screen), c.drawn) << c.w << "x" << c.h;
  }
  testing::cleanScreen();
  mesh.setTexels(nullptr);
  mesh.drawSpan(0, 10, 5, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(testing::countDepthWritten(screen), 0);
}

TEST_F(MeshTexturedTest, SlopedEdgesStepThroughTheReciprocalOfTheirHeight) {
  // Edges three rows high and three columns wide: through r = 65536 / 3 = 21845
  // an edge moves 65535 per row, not 65536, so a rightward edge reaches each
  // next column one row later. Only the edge A->B divides directly. Rows 0..5,
  // columns 0..3, '#' drawn.
  const struct {
    const char* what;
    ProjectedCorner a, b, c;
    // In the first case the edge A->C stands at 65535 in row 1, still column 0, so that row is
    // empty. In row 2 it stands at 131070, column 1, and column 0 is drawn.
    const char* rows[6];
  } cases[] = {
      {"A->C (0, 0) to (3, 3) through r",
       {0, 0, 65536}, {0, 3, 65536}, {3, 3, 65536},
       {"....", "....", "#...", "....", "....", "...."}},
      {"B->C (0, 1) to (3, 4) through r",
       {0, 0, 65536}, {0, 1, 65536}, {3, 4, 65536},
       {"....", "....", "#...", ".#..", "....", "...."}},
      {"A->B (0, 0) to (3, 3) divided directly",
       {0, 0, 65536}, {0, 6, 65536}, {3, 3, 65536},
       {"....", "#...", "##..", "###.", "##..", "#..."}},
  };
  for (const auto& c : cases) {
    testing::cleanScreen();
    setTriangle(c.a, c.b, c.c);
    mesh.drawTextured();
    int drawn = 0;
    for (int row = 0; row < 6; ++row)
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(pixelAt(x, row) != 0, c.rows[row][x] == '#') << c.what << ": column " << x << ", row " << row;
        drawn += c.rows[row][x] == '#';
      }
    // The loop above looks only at a window of 4 by 6 pixels. The total shows that nothing was
    // drawn outside it.
    EXPECT_EQ(testing::countNonBlack(screen), drawn) << c.what << ": pixel count";
  }
}

// ---- Reference: the drawing steps as written, one statement per line. ----
// Corner values are 32-bit; differences and sums wrap in 32 bits; every
// product is fixedMul; every division is a signed 64-bit division truncated
// toward zero whose low 32 bits are used.

int32_t low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// The sum is formed in 64 bits and then cut to 32, so overflow wraps without undefined behaviour:
// 2147483647 + 1 gives -2147483648.
int32_t add32(int32_t a, int32_t b) { return low32(int64_t{a} + b); }
int32_t sub32(int32_t a, int32_t b) { return low32(int64_t{a} - b); }
// The shift rounds toward minus infinity, so mul(-1, 1) is -1 and not 0. div64 truncates toward
// zero, which is why the two must not be exchanged.
int32_t mul(int32_t a, int32_t b) { return low32((int64_t{a} * b) >> 16); }
int32_t div64(int64_t a, int64_t b) { return low32(a / b); }
constexpr int64_t kTwoTo32 = int64_t{1} << 32;

// Draws into its own buffers and only reads the mesh, so it can run before Mesh draws the same
// scene. It does not check picture sizes: every picture used needs 65536 texels.
class WrittenSteps {
 public:
  explicit WrittenSteps(const Mesh& m) : mesh(m) {}

  std::vector<Rgb565> pixels = std::vector<Rgb565>(kScreenPixels, 0);
  std::vector<Fixed> depth = std::vector<Fixed>(kScreenPixels, kFarDepth);
  // Set by drawFace for each face. A caller that uses drawSpan directly must set it first.
  const Rgb565* texels = nullptr;

  void drawSpan(int32_t startX, int32_t endX, int32_t row, int32_t startU, int32_t startV, int32_t endU,
                int32_t endV, int32_t startZ, int32_t endZ) {
    // 1.
    if (startX < 0 && endX < 0) return;
    if (startX > 319 && endX > 319) return;
    if (row < 0 || row > 239) return;
    // 2.
    if (startX > endX) {
      std::swap(startX, endX);
      std::swap(startU, endU);
      std::swap(startV, endV);
      std::swap(startZ, endZ);
    }
    // 3.
    const int64_t n = int64_t{endX} - startX;
    int32_t du = 0, dv = 0, dz = 0;
    if (n > 0) {
      // n = 1 gives 65536, so a single step covers the whole difference. Above 65536 columns the
      // quotient is 0 and u, v and z stay constant along the span.
      const int32_t r = div64(kTwoTo32, n * 65536);
      du = mul(sub32(endU, startU), r);
      dv = mul(sub32(endV, startV), r);
      dz = mul(sub32(endZ, startZ), r);
    }
    // 4.
    if (startX >= endX) return;
    // 5. The one addition to the text: columns off the screen are not
    // written even when the clip range reaches past it (the text would write
    // into the neighbouring rows or outside the buffer).
    int32_t u = startU, v = startV, z = startZ;
    for (int32_t x = startX; x < endX; ++x) {
      const int64_t cell = int64_t{row} * 320 + x;
      // The column limits are tested before the depth cell is read. Otherwise a column off the
      // screen would index a neighbouring row or leave the buffer.
      if (mesh.clipLeft <= x && x < mesh.clipRight && x >= 0 && x <= 319 &&
          z < depth[static_cast<size_t>(cell)]) {
        depth[static_cast<size_t>(cell)] = z;
        const int32_t index = (((v >> 16) << 8) | (u >> 16)) & 65535;
        pixels[static_cast<size_t>(cell)] = texels[index];
      }
      // Stepping happens for hidden and rejected columns too, so the values at a visible column do
      // not depend on clipping or on the depth test.
      u = add32(u, du);
      v = add32(v, dv);
      z = add32(z, dz);
    }
  }

  void drawTextured() {
    if (!mesh.loaded) return;
    for (int32_t i = 0; i < mesh.faceCount; ++i) drawFace(i);
  }

 private:
  struct Corner {
    int32_t x, y, z, u, v;
  };
  // Holds no y, because the edges advance together with the row counter in drawFace.
  struct EdgeValues {
    int32_t x = 0, z = 0, u = 0, v = 0;
    void startAt(const Corner& c) { x = c.x, z = c.z, u = c.u, v = c.v; }
  };
  // The zeros matter: an edge of no height is never divided and keeps them, and the comparison of
  // dx still has a defined value.
  struct Gradients {
    int32_t dx = 0, dz = 0, du = 0, dv = 0;
  };
  static void step(EdgeValues& e, const Gradients& g) {
    e.x = add32(e.x, g.dx);
    e.z = add32(e.z, g.dz);
    e.u = add32(e.u, g.du);
    e.v = add32(e.v, g.dv);
  }

  void drawFace(int32_t i) {
    const Face& face = mesh.faces[static_cast<size_t>(i)];
    const int32_t vertex[3] = {face.a, face.b, face.c};
    const TexFace& texFace = mesh.texFaces[static_cast<size_t>(i)];
    const int32_t texCorner[3] = {texFace.ta, texFace.tb, texFace.tc};
    Corner c[3];
    // 1.
    for (int k = 0; k < 3; ++k) {
      const size_t v = static_cast<size_t>(vertex[k]);
      // The product wraps for far-off corners: column 40000 becomes -1673527296, so it counts as
      // left of the screen in the tests below.
      c[k].x = low32(int64_t{mesh.projX[v]} * 65536);
      c[k].y = low32(int64_t{mesh.projY[v]} * 65536);
      c[k].z = mesh.projZ[v];
    }
    // 2.
    for (int k = 0; k < 3; ++k) {
      const Vertex& vx = mesh.vertices[static_cast<size_t>(vertex[k])];
      const TexCoord& t = mesh.texCoords[static_cast<size_t>(texCorner[k])];
      // 8388608 is 128.0 in 16.16, so a normal component from -1.0 to 1.0 maps to 0.0 to 256.0. A
      // component of 0.5 gives 64 + 128 = 192.0.
      c[k].u = face.material == 1 ? add32(mul(8388608, vx.vnx), 8388608) : t.u;
      c[k].v = face.material == 1 ? add32(mul(8388608, vx.vny), 8388608) : t.v;
    }
    texels = face.material == 1 ? mesh.envMap->pixels : mesh.texture->pixels;
    // 3.
    if (c[0].z < 0 || c[1].z < 0 || c[2].z < 0) return;
    if (c[0].x <= 0 && c[1].x <= 0 && c[2].x <= 0) return;
    if (c[0].x > 20971520 && c[1].x > 20971520 && c[2].x > 20971520) return;
    // 4.
    const int32_t cross = sub32(mul(sub32(c[1].x, c[0].x), sub32(c[2].y, c[0].y)),
                                mul(sub32(c[2].x, c[0].x), sub32(c[1].y, c[0].y)));
    // Zero is skipped as well, which drops faces with repeated corners. The product has to be
    // taken before the sort, since exchanging two corners flips its sign.
    if (cross >= 0) return;
    // 5.
    if (c[1].y < c[0].y) std::swap(c[0], c[1]);
    if (c[2].y < c[1].y) std::swap(c[1], c[2]);
    if (c[1].y < c[0].y) std::swap(c[0], c[1]);
    const Corner& A = c[0];
    const Corner& B = c[1];
    const Corner& C = c[2];
    // 6.
    Gradients ab, ac, bc;
    const int32_t heightAB = sub32(B.y, A.y);
    // Guards the division as well as the loop below. Heights are multiples of 65536, so one row
    // gives r = 65536 and three rows give 21845.
    if (heightAB > 0) {
      const int32_t r = div64(kTwoTo32, heightAB);
      ab.dz = mul(sub32(B.z, A.z), r);
      ab.du = mul(sub32(B.u, A.u), r);
      ab.dv = mul(sub32(B.v, A.v), r);
      // Divided directly, unlike the other AB values: three columns over three rows give exactly
      // 65536, where the reciprocal would give 65535.
      ab.dx = div64(int64_t{sub32(B.x, A.x)} * 65536, heightAB);
    }
    const int32_t heightAC = sub32(C.y, A.y);
    if (heightAC > 0) {
      const int32_t r = div64(kTwoTo32, heightAC);
      ac.du = mul(sub32(C.u, A.u), r);
      ac.dv = mul(sub32(C.v, A.v), r);
      ac.dx = mul(sub32(C.x, A.x), r);
      // On this edge it is depth that divides directly, while x goes through r. Using one method
      // for both would change the low bits and break the exact comparison.
      ac.dz = div64(int64_t{sub32(C.z, A.z)} * 65536, heightAC);
    }
    const int32_t heightBC = sub32(C.y, B.y);
    if (heightBC > 0) {
      const int32_t r = div64(kTwoTo32, heightBC);
      bc.du = mul(sub32(C.u, B.u), r);
      bc.dv = mul(sub32(C.v, B.v), r);
      bc.dz = mul(sub32(C.z, B.z), r);
      bc.dx = mul(sub32(C.x, B.x), r);
    }
    // 7.
    const bool acStarts = ab.dx > ac.dx;
    // 8.
    int64_t y = A.y;
    int32_t row = A.y / 65536;
    EdgeValues edgeAB, edgeAC, edgeBC;
    edgeAB.startAt(A);
    edgeAC.startAt(A);
    // Row B belongs to the second loop and row C to neither, so no row is drawn twice where the
    // halves meet.
    while (y < B.y) {
      // clipTop and clipBottom are compared in 16.16, while clipLeft and clipRight are whole
      // columns: the full screen is 240 << 16 rows but 320 columns.
      if (mesh.clipTop <= y && y < mesh.clipBottom) {
        const EdgeValues& s = acStarts ? edgeAC : edgeAB;
        const EdgeValues& e = acStarts ? edgeAB : edgeAC;
        drawSpan(s.x >> 16, e.x >> 16, row, s.u, s.v, e.u, e.v, s.z, e.z);
      }
      row += 1;
      y += 65536;
      // Outside the clip test, so rows above the range still move the edges to their right place.
      step(edgeAB, ab);
      step(edgeAC, ac);
    }
    // Starts exactly at the corner and so drops the rounding gathered along AB. edgeAC is not
    // restarted; it runs on through both halves.
    edgeBC.startAt(B);
    while (y < C.y) {
      if (mesh.clipTop <= y && y < mesh.clipBottom) {
        const EdgeValues& s = acStarts ? edgeAC : edgeBC;
        const EdgeValues& e = acStarts ? edgeBC : edgeAC;
        drawSpan(s.x >> 16, e.x >> 16, row, s.u, s.v, e.u, e.v, s.z, e.z);
      }
      row += 1;
      y += 65536;
      step(edgeBC, bc);
      step(edgeAC, ac);
    }
  }

  const Mesh& mesh;
};

// Random faces of three kinds: near the screen, far beyond it, and small ones
// whose edges are 1 to 3 rows high (heights that do not divide 65536 make the
// reciprocal and the direct division differ). Clip ranges include ones wider
// than the screen.
TEST_F(MeshTexturedTest, MatchesTheWrittenStepsOnRandomFaces) {
  // A fixed seed repeats the same trials on each run, so a reported trial number can be examined
  // again.
  std::mt19937 random(77031);
  const auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  auto env = testing::indexPicture(256, 256);
  // i * 7 + 1 never equals i modulo 65536, because 6 * i + 1 is odd. A face that reads the wrong
  // picture at the right index is therefore noticed.
  for (int32_t i = 0; i < env->pixelCount; ++i) env->pixels[i] = static_cast<Rgb565>(i * 7 + 1);
  mesh.envMap = env.get();
  int drawnTrials = 0;
  for (int trial = 0; trial < 600; ++trial) {
    testing::cleanScreen();
    const int kind = trial % 3;  // 0 near, 1 small, 2 near or far
    const int32_t spread = kind == 2 && trial % 5 == 0 ? 1200 : 200;
    const int32_t baseX = in(-20, 340), baseY = in(-10, 250);
    std::vector<ProjectedCorner> corners(5);
    for (auto& c : corners) {
      // About one corner in ten lies within three units of depth 0, to reach the rejection of
      // negative depth and the acceptance of 0.
      const Fixed z = in(0, 9) == 0 ? in(-3, 3) : in(1 << 14, 20 << 16);
      c = kind == 1 ? ProjectedCorner{baseX + in(-40, 40), baseY + in(-3, 3), z}
                    : ProjectedCorner{in(160 - spread, 160 + spread), in(120 - spread, 120 + spread), z};
    }
    testing::setProjected(mesh, corners);
    for (auto& v : mesh.vertices) {
      v.vnx = in(-80000, 80000);
      v.vny = in(-80000, 80000);
    }
    std::vector<Face> faces;
    // Corners are drawn with repetition, so some faces have no area. About one in three uses the
    // environment map.
    for (int f = 0; f < 4; ++f) faces.push_back(Face{in(0, 4), in(0, 4), in(0, 4), in(0, 2) == 0 ? 1 : 0});
    testing::setFaces(mesh, faces);
    mesh.texCoords.clear();
    for (int k = 0; k < 6; ++k)
      mesh.texCoords.push_back(TexCoord{in(-300 << 16, 600 << 16), in(-300 << 16, 600 << 16)});
    mesh.texCoordCount = 6;
    for (auto& t : mesh.texFaces) t = TexFace{in(0, 5), in(0, 5), in(0, 5)};
    const int clip = trial % 4;  // 0 the screen, 1 inside it, 2 wider than it
    mesh.clipLeft = clip == 1 ? in(0, 100) : clip == 2 ? in(-50, 0) : 0;
    mesh.clipRight = clip == 1 ? in(200, 320) : clip == 2 ? in(320, 400) : 320;
    mesh.clipTop = clip == 1 ? in(-100 << 16, 100 << 16) : clip == 2 ? in(-50 << 16, 0) : 0;
    mesh.clipBottom = clip == 1 ? in(150 << 16, 300 << 16) : clip == 2 ? in(240 << 16, 400 << 16) : 240 << 16;

    WrittenSteps written(mesh);
    written.drawTextured();
    mesh.drawTextured();
    // The block compare is quick for matching trials. Only on a mismatch does the loop search for
    // the first differing pixel, to name its column and row.
    if (std::memcmp(screen->pixels, written.pixels.data(), sizeof(Rgb565) * kScreenPixels) != 0 ||
        std::memcmp(screen->depth, written.depth.data(), sizeof(Fixed) * kScreenPixels) != 0) {
      for (int p = 0; p < kScreenPixels; ++p) {
        ASSERT_EQ(screen->pixels[p], written.pixels[static_cast<size_t>(p)])
            << "trial " << trial << " pixel " << p % 320 << ", " << p / 320;
        ASSERT_EQ(screen->depth[p], written.depth[static_cast<size_t>(p)])
            << "trial " << trial << " depth " << p % 320 << ", " << p / 320;
      }
    }
    drawnTrials += testing::countNonBlack(screen) > 0;
  }
  EXPECT_GT(drawnTrials, 250);  // the comparison saw real faces
}

// Spans straight from the caller, with ends and lengths the faces rarely give:
// far off the screen, long enough for a zero reciprocal, reversed.
TEST_F(MeshTexturedTest, SpansMatchTheWrittenSteps) {
  std::mt19937 random(4242);
  const auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  for (int trial = 0; trial < 1000; ++trial) {
    // Half of the trials start from one random depth over the whole screen, so the depth test can
    // reject part of a span instead of passing all of it.
    testing::cleanScreen(in(0, 1) == 0 ? kFarDepth : in(0, 40 << 16));
    const int32_t reach = trial % 8 == 0 ? 100000 : 400;
    const int32_t sx = in(-reach, reach), ex = in(-reach, reach), row = in(-2, 241);
    // The limits of 2^30 on both sides let a difference reach 2^31, which wraps to -2^31, so
    // wrapping in the slopes is compared too.
    const int32_t su = in(-(1 << 30), 1 << 30), sv = in(-(1 << 30), 1 << 30), eu = in(-(1 << 30), 1 << 30),
                  ev = in(-(1 << 30), 1 << 30), sz = in(-10 << 16, 50 << 16), ez = in(-10 << 16, 50 << 16);
    mesh.clipLeft = trial % 3 == 0 ? in(-40, 160) : 0;
    mesh.clipRight = trial % 3 == 0 ? in(160, 400) : 320;
    WrittenSteps written(mesh);
    // The starting depth varies by trial, so it is copied before either side draws. WrittenSteps
    // alone would begin at kFarDepth.
    std::memcpy(written.depth.data(), screen->depth, sizeof(Fixed) * kScreenPixels);
    written.texels = mesh.texels;
    written.drawSpan(sx, ex, row, su, sv, eu, ev, sz, ez);
    mesh.drawSpan(sx, ex, row, su, sv, eu, ev, sz, ez);
    ASSERT_EQ(std::memcmp(screen->pixels, written.pixels.data(), sizeof(Rgb565) * kScreenPixels), 0)
        << "trial " << trial;
    ASSERT_EQ(std::memcmp(screen->depth, written.depth.data(), sizeof(Fixed) * kScreenPixels), 0)
        << "trial " << trial;
  }
}

}  // namespace
}  // namespace virl
