// Fuzz harness of the ASE mesh loader: the bytes are a mesh file, read from
// memory with the vertex, face and texture-vertex counts of each of the
// program's three meshes. A file the loader accepts must keep the invariants
// the draw code trusts: every corner index inside its array.
#include <cstdio>
#include <cstdlib>

#include "3d/mesh.h"
#include "fuzz_support.h"
#include "scenes/scene_meshes.h"

namespace {

using Counts = virl::MeshNeed;

void checkLoaded(const virl::Mesh& mesh, const Counts& counts) {
  if (!mesh.loaded || mesh.vertices.size() != size_t(counts.vertices) || mesh.projX.size() != mesh.vertices.size())
    std::abort();
  for (int32_t i = 0; i < counts.faces; ++i) {
    const virl::Face& f = mesh.faces[size_t(i)];
    const virl::TexFace& t = mesh.texFaces[size_t(i)];
    if (f.a < 0 || f.a >= counts.vertices || f.b < 0 || f.b >= counts.vertices || f.c < 0 || f.c >= counts.vertices ||
        t.ta < 0 || t.ta >= counts.texCoords || t.tb < 0 || t.tb >= counts.texCoords || t.tc < 0 ||
        t.tc >= counts.texCoords || f.material < 0)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  virl::fuzz::openHeadlessScreen();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const Counts& counts : virl::kSceneMeshes) {
    // fmemopen needs a buffer it may own; the empty file is a one-byte buffer opened empty.
    std::FILE* file = fmemopen(const_cast<uint8_t*>(size > 0 ? data : reinterpret_cast<const uint8_t*>("")),
                               size > 0 ? size : 1, "r");
    if (!file) std::abort();
    if (size == 0) std::fgetc(file);  // at end: an empty file
    virl::Mesh mesh;
    if (mesh.loadAse(file, nullptr, nullptr, counts.vertices, counts.faces, counts.texCoords))
      checkLoaded(mesh, counts);
    std::fclose(file);
  }
  return 0;
}
