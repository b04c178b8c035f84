// The greetings cube: a cube of edge 0.088 units centred on the origin. Seen
// at focal length 200 from 2.0 units it spans 8.8 pixels face-on and up to
// about 15 across a diagonal, about 12 on average as it spins: the wall's
// cells, 13 x 14 pixels apart, close up. The six faces share a 3 x 2 atlas of
// texture coordinates (a 4 x 3 grid of 12 texture vertices).
#include "common/data_names.h"
#include "meshes/mesh_build.h"
#include "meshes/shapes.h"
#include "scenes/scene_meshes.h"

namespace gen {

MeshData buildCube() {
  constexpr double kHalf = 0.044;
  MeshData mesh;
  mesh.name = dataFileName(virl::kCubeMesh.path);
  for (int i = 0; i < 8; ++i)
    mesh.vertices.push_back({(i & 1) ? kHalf : -kHalf, (i & 2) ? kHalf : -kHalf, (i & 4) ? kHalf : -kHalf});
  for (int gy = 0; gy <= 2; ++gy)
    for (int gx = 0; gx <= 3; ++gx) mesh.texCoords.push_back({gx / 3.0, gy / 2.0});

  // Each face: the corners whose coordinate bit `axis` equals `side`, walked round the square.
  int face = 0;
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side <= 1; ++side, ++face) {
      const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
      const int base = side << axis;
      std::array<int, 4> quad = {base, base | (1 << a1), base | (1 << a1) | (1 << a2), base | (1 << a2)};
      const Vec3 v0 = mesh.vertices[size_t(quad[0])], v1 = mesh.vertices[size_t(quad[1])],
                 v2 = mesh.vertices[size_t(quad[2])];
      if (dot(cross(v1 - v0, v2 - v0), v0 + v2) < 0) std::swap(quad[1], quad[3]);  // face outwards
      const int cx = face % 3, cy = face / 3;
      const std::array<int, 4> tex = {cy * 4 + cx, cy * 4 + cx + 1, (cy + 1) * 4 + cx + 1, (cy + 1) * 4 + cx};
      mesh.faces.push_back({quad[0], quad[1], quad[2], 0});
      mesh.texFaces.push_back({tex[0], tex[1], tex[2]});
      mesh.faces.push_back({quad[0], quad[2], quad[3], 0});
      mesh.texFaces.push_back({tex[0], tex[2], tex[3]});
    }
  // Corner normals point along the diagonals, as a smoothed export gives them.
  for (const Vec3& v : mesh.vertices) mesh.normals.push_back(normalized(v));
  return mesh;
}

}  // namespace gen
