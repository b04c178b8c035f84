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
#include "base/moving_state.h"
#include "gfx/image.h"
#include "scenes/particle_mesh.h"

namespace virl {

constexpr int32_t kFlowerParticleCount = 200;
constexpr int32_t kFlowerBurstSize = 20;

// The flower scene's plain moving fields (see base/moving_state.h).
struct FlowerSceneState {
  int32_t swayPhase = 0;     // += 200 per update; low 16 bits an Angle
  Fixed scroll = 0;          // background column, at most 319.0
  uint32_t startMs = 0;      // elapsedMs of the first update
  int32_t orbitAngle = 0;    // camera's Angle around the flower, 0..65535
  int32_t nextParticle = 0;  // slot spawned most recently, 0..199
  bool started = false;      // set by the first update
  uint8_t reserved[3] = {};  // no padding bytes
};
static_assert(kMovingBase<FlowerSceneState>);

class FlowerScene : public FlowerSceneState {
 public:
  FlowerScene();
  void update(uint32_t elapsedMs);
  void render();

  std::unique_ptr<Mesh> flowerMesh;           // "data/flow"
  std::unique_ptr<ParticleMesh> particles;    // 200 particles, a ring of slots
  std::unique_ptr<Image> flare;               // 16x16 flare sprite of the particles
  std::unique_ptr<Image> flowerPicture;       // 256x256 texture and environment picture
  std::unique_ptr<Image> backgroundPicture;   // 640 wide, >= 240 rows

  // What a saved point copies: the state above, the flower's and the particles'.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<FlowerSceneState&>(*this), "FlowerSceneState");
    if (flowerMesh) flowerMesh->visitMoving(visitor);
    if (particles) particles->visitMoving(visitor);
  }

 private:
  void moveParticles();
  void spawnBurst();
};

// Tripwire: a FlowerScene is its state, two meshes and three pictures. A new
// member changes the size: a plain field goes in FlowerSceneState, anything
// else is listed in visitMoving when it changes during play, then counted here.
static_assert(sizeof(FlowerScene) == sizeof(FlowerSceneState) + 5 * sizeof(std::unique_ptr<Image>));

}  // namespace virl
