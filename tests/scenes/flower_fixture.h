// The flower mesh fixture the flower scene tests load in place of the
// generated one: the flower's counts on a tiny ring, so the scene builds
// without the generated data and its particles stay easy to follow.
#pragma once
#include <string>

namespace virl::test {

// Writes a mesh of the flower's counts (60 vertices, 116 faces, 70 texture
// vertices) to path: vertex 0 at the model origin, the rest on a ring of
// radius 2 file units (0.04 model units), faces fanned around vertex 0.
// A failed write fails the test.
void writeFlowerMesh(const std::string& path);

}  // namespace virl::test
