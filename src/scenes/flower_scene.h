// FlowerScene (song positions 24-27): the camera circles a swaying, textured
// flower mesh in front of a wide background that pans sideways and stops; on
// every frame that note 1 plays, 20 particles burst out of the flower and fall
// back under gravity as additive flares, hidden where the flower is nearer.
// Particle positions and velocities are Fixed in the particle mesh's own axes;
// scroll is a Fixed background column (16.16), 0..319.0.
#pragma once
#include <cstdint>
#include <memory>

#include "3d/mesh.h"
#include "gfx/image.h"
#include "scenes/particle_mesh.h"

namespace virl {

constexpr int32_t kFlowerParticleCount = 200;
constexpr int32_t kFlowerBurstSize = 20;

class FlowerScene {
 public:
  FlowerScene();
  void update(uint32_t elapsedMs);
  void render();

  std::unique_ptr<Mesh> flowerMesh;           // "data/flow"
  std::unique_ptr<ParticleMesh> particles;    // 200 particles, a ring of slots
  std::unique_ptr<Image> flare;               // 16x16 flare sprite of the particles
  int32_t swayPhase = 0;                      // += 200 per update; low 16 bits an Angle
  int32_t scroll = 0;                         // Fixed background column, at most 319.0
  bool started = false;                       // set by the first update
  uint32_t startMs = 0;                       // elapsedMs of the first update
  std::unique_ptr<Image> flowerPicture;       // 256x256 texture and environment picture
  std::unique_ptr<Image> backgroundPicture;   // 640 wide, >= 240 rows
  int32_t orbitAngle = 0;                     // camera's Angle around the flower, 0..65535
  int32_t nextParticle = 0;                   // slot spawned most recently, 0..199

 private:
  void moveParticles();
  void spawnBurst();
};

}  // namespace virl
