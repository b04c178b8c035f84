// Geometry helpers for building closed meshes from rings of vertices: bands
// between two rings, caps, smooth normals, and the checks that a set of faces
// is a closed, consistently wound surface enclosing positive volume.
#pragma once
#include <string>
#include <vector>

#include "meshes/mesh_data.h"

namespace gen {

// Faces of the band between ring p and ring q (vertex indices into mesh),
// each ring ordered counter-clockwise about `axis`. The outward side is
// (direction around the rings) x (direction from p to q): for a tube whose
// rings run along the axis, away from the axis. Rings may have different
// counts; the band has p.size() + q.size() triangles.
void zipRings(MeshData& mesh, const std::vector<int>& p, const std::vector<int>& q, Vec3 axis,
              int material);
// Closes a ring that ends a surface with a fan to a pole vertex.
void capToPole(MeshData& mesh, const std::vector<int>& ring, int pole, bool atStart, int material);
// Closes a ring that starts a surface with a flat fan (no extra vertex).
void capFlatStart(MeshData& mesh, const std::vector<int>& ring, int material);

// Area-weighted average of the face normals around each vertex, normalised.
void computeNormals(MeshData& mesh);

// "" when the faces [first, last) of mesh, together with `extra` faces, form a
// closed surface on which every edge is used once in each direction and whose
// signed volume is positive; otherwise the reason.
std::string checkClosedOutward(const MeshData& mesh, size_t first, size_t last,
                               const std::vector<MeshFace>& extra = {});

}  // namespace gen
