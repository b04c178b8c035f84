// The flower mesh fixture.
#include "flower_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace virl::test {

// ASSERT_NE needs a void function and leaves only this one, so after a failed open the caller
// still runs on.
void writeFlowerMesh(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fprintf(file, "*MESH {\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0.0 0.0 0.0\n");
  // Both coordinates step through -2, -0.6667, 0.6667 and 2, so positions repeat every 16
  // vertices: 17 lies on 1.
  for (int i = 1; i < 60; ++i)
    std::fprintf(file, "*MESH_VERTEX %d %.4f %.4f 0.0\n", i, 2.0 * ((i % 4) - 1.5) / 1.5, 2.0 * ((i / 4 % 4) - 1.5) / 1.5);
  std::fprintf(file, "}\n*MESH_FACE_LIST {\n");
  // The modulo keeps B and C within 1..59: face 58 joins 59 back to 1, and face 59 starts the fan
  // again.
  for (int f = 0; f < 116; ++f)
    std::fprintf(file,
                 "*MESH_FACE %d: A: 0 B: %d C: %d AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID %d\n", f,
                 1 + f % 59, 1 + (f + 1) % 59, f % 2);
  std::fprintf(file, "}\n*MESH_TVERTLIST {\n");
  for (int t = 0; t < 70; ++t) std::fprintf(file, "*MESH_TVERT %d %.4f %.4f 0.0\n", t, t / 70.0, 1.0 - t / 70.0);
  std::fprintf(file, "}\n*MESH_TFACELIST {\n");
  // Indices wrap at 70, so face 69 takes 69, 0, 1.
  for (int f = 0; f < 116; ++f) std::fprintf(file, "*MESH_TFACE %d %d %d %d\n", f, f % 70, (f + 1) % 70, (f + 2) % 70);
  std::fprintf(file, "}\n*MESH_NORMALS {\n");
  for (int i = 0; i < 60; ++i) std::fprintf(file, "*MESH_VERTEXNORMAL %d 0.0 0.0 1.0\n", i);
  std::fprintf(file, "}\n}\n");
  std::fclose(file);
}

}  // namespace virl::test
