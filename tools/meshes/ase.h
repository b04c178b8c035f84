// ASCII scene export (ASE) text of a mesh: the writer, a strict reader that
// checks the whole structure, and a reader that scans the text exactly as
// the program's loader does (same keywords, same scan formats, same
// fixed-point conversion), so the generator sees what the program will see.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "meshes/mesh_data.h"

namespace gen {

constexpr double kAseUnitsPerModelUnit = 50.0;

// The mesh as ASE text: scene, one material, one geometry object.
std::string writeAse(const MeshData& mesh);

// Parses text strictly: balanced braces, declared counts equal to the entries
// present, entries numbered 0.. in order, the face syntax
// "N: A: a B: b C: c AB: n BC: n CA: n *MESH_SMOOTHING n *MESH_MTLID m",
// indices in range, one normal per vertex (repeats must agree). "" on success,
// else the reason; out holds the mesh in model units.
std::string readAseStrict(const std::string& text, MeshData& out);

// What the program's loader stores, in its own fixed-point units (16.16).
struct LoadedMesh {
  struct Vertex { int32_t x, y, z, nx, ny, nz; };
  struct Face { int32_t a, b, c, material; };
  struct TexCoord { int32_t u, v; };
  struct TexFace { int32_t ta, tb, tc; };
  std::vector<Vertex> vertices;
  std::vector<Face> faces;
  std::vector<TexCoord> texCoords;
  std::vector<TexFace> texFaces;
  // Entries the scan met, which may exceed the arrays (the extra ones are dropped here).
  int vertexEntries = 0, faceEntries = 0, texCoordEntries = 0, texFaceEntries = 0;
  bool normalIndexOutOfRange = false;
};
LoadedMesh loadLikeProgram(const std::string& text, int vertexCount, int faceCount, int texCoordCount);

}  // namespace gen
