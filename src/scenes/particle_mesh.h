// ParticleMesh: a Mesh whose vertices are free particles, each drawn as an
// additive 16x16 flare tinted with its colour, depth-tested at its centre only.
// The owner spawns and moves particles by writing the arrays directly.
#pragma once
#include <cstdint>
#include <vector>

#include "3d/mesh.h"

namespace virl {

class ParticleMesh : public Mesh {
 public:
  explicit ParticleMesh(int32_t count);
  // Draws the flares of live particles whose centre is on screen and nearer
  // than the depth there. Draws nothing without a flare picture of at least 16x16.
  void draw();

  // A particle mesh moves its particles' arrays besides the mesh's own.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    Mesh::visitMoving(visitor);
    visitor.elements(colours, "ParticleMesh::colours");
    visitor.elements(alive, "ParticleMesh::alive");
    visitor.elements(velocities, "ParticleMesh::velocities");
  }

  std::vector<Rgb565> colours;
  std::vector<uint8_t> alive;       // 0 or 1
  std::vector<Vector3> velocities;  // per-update motion in the mesh's own axes
};

// Tripwire: a ParticleMesh is its Mesh and three arrays; a new member
// belongs in visitMoving and in this count.
static_assert(sizeof(ParticleMesh) == sizeof(Mesh) + 3 * sizeof(std::vector<Rgb565>));

}  // namespace virl
