// The per-vertex and per-face entries of a mesh as the ASE reader stores them
// and the draw code reads them: positions, normals and texture coordinates in
// 16.16, indices into the vertex and texture-vertex arrays. Plain values only,
// so the generator can read its meshes into the same arrays as the program.
#pragma once
#include <cstdint>

#include "3d/fixed.h"

namespace virl {

struct Vertex {
  Fixed x = 0, y = 0, z = 0;        // model-space position
  Fixed nx = 0, ny = 0, nz = 0;     // model-space normal, from the file
  Fixed vnx = 0, vny = 0, vnz = 0;  // normal rotated by mesh and camera (Mesh::transform)
};

struct Face {
  int32_t a = 0, b = 0, c = 0;  // indices into vertices
  int32_t material = 0;         // 1 = environment-mapped
};

struct TexCoord {
  Fixed u = 0, v = 0;  // texel column and row
};

struct TexFace {
  int32_t ta = 0, tb = 0, tc = 0;  // indices into texCoords for corners a, b, c
};

}  // namespace virl
