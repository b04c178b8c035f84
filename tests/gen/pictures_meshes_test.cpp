// The mesh files the build wrote into data/: read by the strict reader and by
// the program's own ASE loader with the counts its scenes give, with unit
// normals, texture coordinates inside the picture, faces wound outwards, and
// sizes that fit their scenes when the program draws them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "3d/mesh.h"
#include "driver/tables.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "common/data_names.h"
#include "meshes/ase.h"
#include "meshes/meshes.h"
#include "scenes/scene_meshes.h"
#include "scenes/scene_pictures.h"

namespace {

using virl::kCubeMesh;
using virl::kFlowerMesh;
using virl::kSpiderMesh;

// A std::string argument is taken as a bare file name and only joined to the data directory. A C
// string picks the overload below, which strips the program's path first, so the type of the
// argument decides which happens.
std::string dataPath(const std::string& name) { return std::string(VIRL_DATA_DIR) + "/" + name; }
// The build's copy of a file the program opens as "data/<name>".
std::string dataPath(const char* programPath) { return dataPath(gen::dataFileName(programPath)); }

// A file that can't be opened gives an empty string, not an error, so callers have to check the
// text before trusting it. Binary mode keeps tabs and line ends exactly as written.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MeshFiles, StrictSyntaxCountsNormalsAndTextureCoordinates) {
  for (const virl::MeshNeed& rule : virl::kSceneMeshes) {
    SCOPED_TRACE(rule.path);
    const std::string text = readFile(dataPath(rule.path));
    ASSERT_FALSE(text.empty());
    gen::MeshData m;
    // Both the strict reader and checkMeshText answer with a message, and an empty one means the
    // text was accepted. This is an ASSERT because the checks below rely on m being filled.
    ASSERT_EQ(gen::readAseStrict(text, m), "");
    EXPECT_EQ(int(m.vertices.size()), rule.vertices);
    EXPECT_EQ(int(m.faces.size()), rule.faces);
    EXPECT_EQ(int(m.texCoords.size()), rule.texCoords);
    // The tolerance leaves room for rounded decimals: three components of 0.577350 give a length
    // of about 0.9999995.
    for (const gen::Vec3& n : m.normals) EXPECT_NEAR(gen::length(n), 1.0, 1e-4);
    for (const auto& t : m.texCoords) {
      EXPECT_GE(t[0], 0.0); EXPECT_LE(t[0], 1.0);
      EXPECT_GE(t[1], 0.0); EXPECT_LE(t[1], 1.0);
    }
    EXPECT_EQ(gen::checkMeshText(gen::dataFileName(rule.path), text), "");
  }
}

// The checks the generator runs before writing must catch broken meshes.
TEST(MeshFiles, ChecksRejectBrokenText) {
  const std::string cubeName = gen::dataFileName(kCubeMesh.path);
  const std::string cube = readFile(dataPath(cubeName));
  // The untouched cube has to pass first; otherwise a complaint in the loop would say nothing
  // about the replacement made there.
  ASSERT_EQ(gen::checkMeshText(cubeName, cube), "");
  struct Case { const char* what; std::string from, to; };
  // Each case swaps one piece of text for another. The first strings must match the generated file
  // to the tab and space, so a change in the generator's layout has to be repeated here.
  const Case cases[] = {
      {"a face wound inwards", "A:    0 B:    4 C:    6", "A:    0 B:    6 C:    4"},
      {"a face index past the vertices", "A:    0 B:    4 C:    6", "A:    0 B:    4 C:    8"},
      {"a texture coordinate past 1", "*MESH_TVERT 3\t1.0000", "*MESH_TVERT 3\t1.5000"},
      {"a normal that is not unit length", "*MESH_VERTEXNORMAL 0\t-0.577350", "*MESH_VERTEXNORMAL 0\t-0.977350"},
      {"a face line the loader would misread", "CA:    1\t *MESH_SMOOTHING 1", "CA:    1\t *MESH_SMOOTHING 1,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t at = cube.find(c.from);
    // Without a match nothing would be spoilt, so a stale search string stops the test here.
    ASSERT_NE(at, std::string::npos);
    // A fresh copy for each case keeps the faults apart, so a complaint can only come from this
    // one replacement.
    std::string spoilt = cube;
    spoilt.replace(at, c.from.size(), c.to);
    EXPECT_NE(gen::checkMeshText(cubeName, spoilt), "");
  }
}

class ProgramMeshes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The final 0 keeps a driver already set in the environment. Both variables must be in place
    // before the first Screen::instance(), because SDL reads them when it initialises.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    virl::Screen::instance();
    virl::buildTables(nullptr);
  }
  // Places the camera as the scenes do: looking at the origin from `distance`.
  static void placeCamera(virl::Fixed distance) {
    virl::Camera& camera = *virl::Screen::instance()->camera;
    // The Screen and its camera are shared by the whole suite, so the camera is reset to drop
    // whatever an earlier test left in it.
    camera = virl::Camera{};
    camera.angleY = -0x4000;
    // The product of two 16.16 values needs 64 bits: 0x18000 times 0x10000 is 0x180000000, and the
    // shift brings it back to 0x18000.
    camera.x = virl::Fixed((int64_t(distance) * virl::cosTable[0]) >> 16);
    camera.z = virl::Fixed((int64_t(distance) * virl::sinTable[0]) >> 16);
    camera.update();
  }
};

TEST_F(ProgramMeshes, LoadWithTheCountsTheScenesGive) {
  const std::string envPath = dataPath(virl::kEnvPicture.path);
  // Declared before the meshes that are given its address, so it is destroyed after them.
  const virl::Image env(envPath.c_str());
  for (const virl::MeshNeed& rule : virl::kSceneMeshes) {
    SCOPED_TRACE(rule.path);
    const std::string path = dataPath(rule.path);
    const virl::Mesh mesh(path.c_str(), &env, &env, rule.vertices, rule.faces, rule.texCoords);
    ASSERT_TRUE(mesh.loaded);
    for (const virl::Vertex& v : mesh.vertices) {
      // A unit normal is 65536 long in 16.16. The sum is taken in double because 65536 squared is
      // already 2^32, and the tolerance of 16 is about 0.00024 of a unit.
      const double n = std::sqrt(double(v.nx) * v.nx + double(v.ny) * v.ny + double(v.nz) * v.nz);
      EXPECT_NEAR(n, 65536.0, 16.0);
    }
    for (const virl::Face& f : mesh.faces) {
      EXPECT_LT(f.a, rule.vertices); EXPECT_LT(f.b, rule.vertices); EXPECT_LT(f.c, rule.vertices);
      if (std::string_view(rule.path) == kSpiderMesh.path) {
        EXPECT_EQ(f.material, 1);
      }
    }
    for (const virl::TexFace& t : mesh.texFaces) {
      EXPECT_LT(t.ta, rule.texCoords); EXPECT_LT(t.tb, rule.texCoords); EXPECT_LT(t.tc, rule.texCoords);
    }
    for (const virl::TexCoord& t : mesh.texCoords) {
      // Texture coordinates are 16.16 pixel positions here, so their whole part must stay within 0
      // to 255.
      EXPECT_GE(t.u, 0); EXPECT_LE(t.u, 255 << 16);
      EXPECT_GE(t.v, 0); EXPECT_LE(t.v, 255 << 16);
    }
  }
}

// Screen pixels that differ from the fill value after drawing.
int drawnPixels(virl::Rgb565 fill) {
  const virl::Screen* screen = virl::Screen::instance();
  int n = 0;
  // Each comparison adds 0 or 1. A pixel drawn in the fill colour itself is not counted, so the
  // fill should be a colour the mesh hardly uses.
  for (int i = 0; i < 320 * 240; ++i) n += screen->pixels[i] != fill;
  return n;
}

TEST_F(ProgramMeshes, SpiderFillsMuchOfTheScreenFromEveryAngle) {
  const std::string envPath = dataPath(virl::kEnvPicture.path), path = dataPath(kSpiderMesh.path);
  const virl::Image env(envPath.c_str());
  virl::Mesh spider(path.c_str(), &env, &env, kSpiderMesh.vertices, kSpiderMesh.faces, kSpiderMesh.texCoords);
  placeCamera(0x18000);  // 1.5 units, as the spider scene
  virl::Screen* screen = virl::Screen::instance();
  for (int turn = 0; turn < 6; ++turn) {
    SCOPED_TRACE(turn);
    spider.angleX = turn * 7000;
    spider.angleY = turn * 11000;
    spider.transform();
    // Picture and depth are both cleared every turn; leftovers of the previous pose would widen
    // the box measured below or hide parts of the new one.
    std::fill(screen->pixels, screen->pixels + 320 * 240, virl::Rgb565(0x0841));
    screen->clearDepth(0x1E0000);
    spider.drawTextured();
    // The box starts inside out, so an empty screen gives a span of -241 and fails the size check.
    int x0 = 320, y0 = 240, x1 = -1, y1 = -1;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if (screen->pixels[y * 320 + x] != 0x0841) {
          x0 = std::min(x0, x); y0 = std::min(y0, y);
          x1 = std::max(x1, x); y1 = std::max(y1, y);
        }
    EXPECT_GT(std::max(x1 - x0, y1 - y0), 150) << "the spider should fill much of the screen";
    EXPECT_GT(drawnPixels(0x0841), 3000);
    EXPECT_GT(x0, 0);  // but stays whole on it
    EXPECT_LT(x1, 319);
  }
}

TEST_F(ProgramMeshes, CubesCloseUpTheGreetingsWall) {
  const virl::Image blank(1, 1);
  const std::string path = dataPath(kCubeMesh.path);
  virl::Mesh cube(path.c_str(), &blank, &blank, kCubeMesh.vertices, kCubeMesh.faces, kCubeMesh.texCoords);
  cube.focalLength = 0xC80000;  // 200.0, as the greetings scene
  placeCamera(0x20000);         // 2.0 units
  virl::Screen* screen = virl::Screen::instance();
  double widthSum = 0;
  constexpr int kTurns = 24;
  for (int turn = 0; turn < kTurns; ++turn) {
    cube.angleX = turn * 2500;
    cube.angleY = turn * 3100;
    cube.angleZ = turn * 1700;
    cube.transform();
    std::fill(screen->pixels, screen->pixels + 320 * 240, virl::Rgb565(0));
    cube.drawFlat(0xFFFF, 0, 0);
    int x0 = 320, x1 = -1;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if (screen->pixels[y * 320 + x] != 0) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
        }
    ASSERT_GE(x1, x0) << "turn " << turn << " draws nothing";
    // Both edge columns count: columns 100 to 111 make a width of 12.
    widthSum += x1 - x0 + 1;
    // Even face-on the shade stays below full white: no channel overflows.
    for (int i = 0; i < 320 * 240; ++i) ASSERT_TRUE(screen->pixels[i] == 0 || (screen->pixels[i] >> 11) < 31);
  }
  // Dividing by kTurns is right because the ASSERT above ends the test at the first empty turn.
  // The limits mean a sum between 216 and 336 over the 24 turns.
  const double mean = widthSum / kTurns;
  EXPECT_GT(mean, 9.0);
  EXPECT_LT(mean, 14.0) << "cells are 13 pixels apart";
}

TEST_F(ProgramMeshes, FlowerStandsUprightInItsScene) {
  const std::string texPath = dataPath(virl::kFlowerPicture.path), path = dataPath(kFlowerMesh.path);
  const virl::Image texture(texPath.c_str());
  virl::Mesh flower(path.c_str(), &texture, &texture, kFlowerMesh.vertices, kFlowerMesh.faces,
                    kFlowerMesh.texCoords);
  flower.move(0, 35000, 0);
  placeCamera(0x18000);
  flower.angleX = 0x4000;
  flower.transform();
  virl::Screen* screen = virl::Screen::instance();
  std::fill(screen->pixels, screen->pixels + 320 * 240, virl::Rgb565(0x0841));
  screen->clearDepth(0x1E0000);
  flower.drawTextured();
  // If nothing is drawn, these starting values fail both checks at the end.
  int top = 240, bottom = -1;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (screen->pixels[y * 320 + x] != 0x0841) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // The stem's foot near the bottom of the screen, the petals high above it.
  EXPECT_GT(bottom, 190);
  EXPECT_LT(top, 70);
}

}  // namespace
