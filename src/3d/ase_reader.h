// ASE reader: the vertex, face, texture-vertex, texture-face and vertex-normal
// entries of an ASCII scene export, read into arrays of the counts the caller
// gives. Entries are stored in file order. Positions are file units / 50,
// texture coordinates texels 0..255, normals unit length, all in 16.16.
// The file is read as whitespace-separated tokens. The file must match the
// counts exactly and every index must lie inside its array; anything else is
// bad data, so the draw code can trust the arrays. The program's meshes load
// through it (Mesh::loadAse), and the generator reads every mesh it writes back
// through it before writing.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "3d/mesh_entries.h"

namespace virl {

// Reads file into the arrays, sized here to the counts: true when the file
// holds exactly vertexCount vertices, faceCount faces and texture faces and
// texCoordCount texture vertices with every number and index in range; false
// on bad data (the arrays then hold what was read so far). pause (null:
// none) is called after every kAsePauseEntries entries read, so that a caller
// can hand the thread back in between; it changes nothing of what is read.
constexpr int32_t kAsePauseEntries = 1024;
bool readAseMesh(std::FILE* file, int32_t vertexCount, int32_t faceCount, int32_t texCoordCount,
                 std::vector<Vertex>& vertices, std::vector<Face>& faces, std::vector<TexCoord>& texCoords,
                 std::vector<TexFace>& texFaces, void (*pause)() = nullptr);

}  // namespace virl
