// Mesh::transform: mesh rotation combined with the camera, translation through
// the camera matrix, camera-space normals and the perspective projection to
// whole screen pixels (centre 160, 120; +X right, +Y down, +Z away). No
// clipping: a vertex behind the camera projects mirrored through the centre.
#include "3d/mesh.h"
#include "driver/tables.h"
#include "gfx/screen.h"

namespace virl {
namespace {
constexpr int32_t kCentreX = 160;
constexpr int32_t kCentreY = 120;
}  // namespace

void Mesh::transform() {
  Matrix3::rotationFromStoredAngles(matrix, angleX, angleY, angleZ);

  const Camera& camera = *screen->camera;
  // Mesh rotation first, camera rotation second.
  Matrix3 combined;
  Matrix3::multiply(combined, matrix);
  Matrix3::multiply(combined, camera.matrix);

  Vertex origin;
  origin.x = wrapAdd(camera.x, posX);
  origin.y = wrapAdd(camera.y, posY);
  origin.z = wrapAdd(camera.z, posZ);
  Vector3 translation;
  Matrix3::transformVertex(origin, translation, camera.matrix);

  const int64_t focalScaled = static_cast<int64_t>(focalLength) * kFixedOne;  // 32.32, exact
  for (int32_t i = 0; i < vertexCount; ++i) {
    Vertex& v = vertices[static_cast<size_t>(i)];
    Vector3 p;
    Matrix3::transformVertex(v, p, combined);
    const Fixed x = wrapAdd(p.x, translation.x);
    const Fixed y = wrapAdd(p.y, translation.y);
    const Fixed z = wrapAdd(p.z, translation.z);
    if (noNormals == 0) {
      Vector3 normal{v.nx, v.ny, v.nz};
      Matrix3::transformVector(normal, normal, combined);
      v.vnx = normal.x;
      v.vny = normal.y;
      v.vnz = normal.z;
    }
    // A vertex exactly at the camera's depth is divided as if at the smallest
    // positive depth (1/65536) so the projection stays defined; projZ keeps 0.
    const int64_t divisor = z == 0 ? 1 : z;
    // focal / depth in 16.16, truncated toward zero, low 32 bits kept.
    const Fixed q = static_cast<Fixed>(static_cast<uint32_t>(focalScaled / divisor));
    // The arithmetic shift rounds toward minus infinity.
    projX[static_cast<size_t>(i)] = (fixedMul(q, x) >> kFixedShift) + kCentreX;
    projY[static_cast<size_t>(i)] = (fixedMul(q, y) >> kFixedShift) + kCentreY;
    projZ[static_cast<size_t>(i)] = z;
  }
}

}  // namespace virl
