// The meshes the scenes load and the exact counts each is read with: the
// loader takes a file only when it holds these many vertices, faces and
// texture vertices. This table is the one place the counts are written: the
// scenes load with it, the generator builds and checks its mesh files against
// it, and the tests and the fuzzer read it.
#pragma once
#include <cstdint>

namespace virl {

struct MeshNeed {
  const char* path;
  int32_t vertices;
  int32_t faces;      // faces, and texture faces (one per face)
  int32_t texCoords;  // texture vertices
};

inline constexpr MeshNeed kCubeMesh{"data/cube", 8, 12, 12};          // GreetsScene: one wall cell
inline constexpr MeshNeed kSpiderMesh{"data/spid", 186, 384, 209};    // SpiderScene
inline constexpr MeshNeed kFlowerMesh{"data/flow", 60, 116, 70};      // FlowerScene
inline constexpr MeshNeed kSceneMeshes[] = {kCubeMesh, kSpiderMesh, kFlowerMesh};

}  // namespace virl
