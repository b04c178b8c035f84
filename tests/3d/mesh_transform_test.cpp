// Mesh::transform: angle reduction, rotation order, translation through the
// camera, normals and the projection's rounding, focal length and depth 0.
#include <gtest/gtest.h>

#include "3d/mesh.h"
#include "support/mesh_fixtures.h"
#include "support/tables_fixture.h"

namespace virl {
namespace {

// Mesh angles at table index 0 give exactly the identity rotation.
class MeshTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::ensureTables();
    screen = testing::cleanScreen();
    Camera& camera = *screen->camera;
    Matrix3::identity(camera.matrix);
  }
  Vertex at(Fixed x, Fixed y, Fixed z) {
    Vertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
  }
  Screen* screen = nullptr;
};

TEST_F(MeshTransformTest, ProjectsListedVertices) {
  const struct {
    Fixed x, y, z, focal;
    int32_t column, row;
  } cases[] = {
      {0, 0, 65536, 16384000, 160, 120},
      {65536, 65536, 65536, 16384000, 410, 370},  // off screen, still stored
      {-1, -1, 65536, 16384000, 159, 119},        // rounded toward minus infinity
      {32768, 0, 131072, 13107200, 210, 120},     // q = 100.0
      {-65536, 32768, 131072, 16384000, 35, 182},
      {65536, 0, -65536, 16384000, -90, 120},     // behind the camera: mirrored
  };
  for (const auto& c : cases) {
    Mesh mesh;
    testing::setVertices(mesh, {at(c.x, c.y, c.z)});
    mesh.focalLength = c.focal;
    mesh.transform();
    EXPECT_EQ(mesh.projX[0], c.column) << c.x << ", " << c.y << ", " << c.z;
    EXPECT_EQ(mesh.projY[0], c.row) << c.x << ", " << c.y << ", " << c.z;
    EXPECT_EQ(mesh.projZ[0], c.z);
  }
}

TEST_F(MeshTransformTest, DepthZeroProjectsAsTheSmallestPositiveDepth) {
  const Fixed focals[] = {16384000, 13107200, 16384001, -16384000};
  for (Fixed focal : focals) {
    Mesh mesh;
    testing::setVertices(mesh, {at(3 << 16, -(5 << 16), 0), at(3 << 16, -(5 << 16), 1), at(0, 0, 0)});
    mesh.focalLength = focal;
    mesh.transform();
    EXPECT_EQ(mesh.projX[0], mesh.projX[1]) << focal;
    EXPECT_EQ(mesh.projY[0], mesh.projY[1]) << focal;
    EXPECT_EQ(mesh.projZ[0], 0);
    EXPECT_EQ(mesh.projX[2], 160);
    EXPECT_EQ(mesh.projY[2], 120);
  }
  // 250.0 * 2^32 has no low 32 bits: the vertex lands on the centre.
  Mesh mesh;
  testing::setVertices(mesh, {at(3 << 16, -(5 << 16), 0)});
  mesh.focalLength = 16384000;
  mesh.transform();
  EXPECT_EQ(mesh.projX[0], 160);
  EXPECT_EQ(mesh.projY[0], 120);
}

TEST_F(MeshTransformTest, StoresReducedAnglesAndTheMeshRotation) {
  Mesh mesh;
  mesh.angleX = 70000;
  mesh.angleY = -16384;
  mesh.angleZ = 65536 * 3 + 5;
  mesh.transform();  // no vertices: only the angles and matrix change
  EXPECT_EQ(mesh.angleX, 4464);
  EXPECT_EQ(mesh.angleY, 49152);
  EXPECT_EQ(mesh.angleZ, 5);
  Matrix3 expected;
  Matrix3::fromAngles(expected, sinTable[4464], sinTable[49152], sinTable[5], cosTable[4464], cosTable[49152],
                      cosTable[5]);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(mesh.matrix.m[i], expected.m[i]) << i;
}

TEST_F(MeshTransformTest, MeshRotatesFirstAndCameraSecond) {
  // Camera: an exact quarter turn about X (y -> z). Mesh: table angles 0, 0,
  // 16384, which with the half turns of index 0 about X and Y is a quarter turn
  // taking x to y. Mesh first: x -> y -> z. Camera first would give x -> y.
  Camera& camera = *screen->camera;
  Matrix3::fromAngles(camera.matrix, 65536, 0, 0, 0, 65536, 65536);
  Mesh mesh;
  testing::setVertices(mesh, {at(65536, 0, 0)});
  mesh.angleZ = 16384;
  mesh.posY = 4 << 16;  // through the camera: (0, 4, 0) -> (0, 0, 4)
  mesh.focalLength = 16384000;
  mesh.transform();
  EXPECT_EQ(mesh.projX[0], 160);
  EXPECT_EQ(mesh.projY[0], 120);
  EXPECT_NEAR(mesh.projZ[0], 5 << 16, 2);
}

TEST_F(MeshTransformTest, CameraTranslationIsAddedBeforeTheCameraRotation) {
  Camera& camera = *screen->camera;
  Matrix3::fromAngles(camera.matrix, 65536, 0, 0, 0, 65536, 65536);  // y -> z
  camera.y = 2 << 16;
  Mesh mesh;
  testing::setVertices(mesh, {at(0, 0, 0)});
  mesh.posX = 1 << 16;
  mesh.posY = 1 << 16;
  mesh.focalLength = 16384000;
  mesh.transform();
  EXPECT_EQ(mesh.projZ[0], 3 << 16);
  EXPECT_EQ(mesh.projX[0], 160 + 83);  // 250 / 3 = 83.33 pixels to the right
  EXPECT_EQ(mesh.projY[0], 120);
}

TEST_F(MeshTransformTest, NormalsTurnWithMeshAndCameraUnlessSwitchedOff) {
  Camera& camera = *screen->camera;
  Matrix3::fromAngles(camera.matrix, 0, 0, 65536, 65536, 65536, 0);  // x -> y
  for (int32_t noNormals : {0, 1}) {
    Mesh mesh;
    Vertex v = at(0, 0, 65536);
    v.nx = 65536;
    v.ny = 0;
    v.nz = 12345;
    v.vnx = 7;
    v.vny = 8;
    v.vnz = 9;
    testing::setVertices(mesh, {v});
    mesh.noNormals = noNormals;
    mesh.focalLength = 16384000;
    mesh.transform();
    const Vertex& out = mesh.vertices[0];
    if (noNormals) {
      EXPECT_EQ(out.vnx, 7);
      EXPECT_EQ(out.vny, 8);
      EXPECT_EQ(out.vnz, 9);
    } else {
      EXPECT_EQ(out.vnx, 0);
      EXPECT_EQ(out.vny, 65536);
      EXPECT_EQ(out.vnz, 12345);
    }
    EXPECT_EQ(mesh.projZ[0], 65536);
  }
}

}  // namespace
}  // namespace virl
